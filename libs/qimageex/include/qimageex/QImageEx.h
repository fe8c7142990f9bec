#pragma once

#include "qimageex/PsdLayerData.h"
#include "qimageex/QImageExGlobal.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <memory>

class QIODevice;
class QImageReader;
struct QImageExData;

// A QImage that carries what travels with large and layered pictures: the layer
// record of an imported layer, the group records of a chain head, the source ICC
// profile, the CMYK origin flag, raw EXIF bytes, a progress hook for long
// decodes and a link to the next image of a layer chain.
//
// Layer chains: next() is a non-owning link. Whoever receives a chain owns
// every image of it and frees it with deleteChain(head) (or deletes each image
// itself). Copies never inherit the link.
class QIMAGEEX_EXPORT QImageEx : public QImage
{
public:
    // Called with a percentage; answering false asks the caller to stop.
    using ProgressCallback = bool (*)(void *context, int percent);

    QImageEx();
    QImageEx(const QImage &image); // NOLINT: implicit on purpose, a QImage is a QImageEx without extras
    QImageEx(int width, int height, QImage::Format format);
    QImageEx(const QSize &size, QImage::Format format);
    explicit QImageEx(const QString &fileName, const char *format = nullptr);

    // Shares pixels, deep-copies the layer and group records, copies ICC, CMYK
    // flag and EXIF; the chain link and the progress hook are not copied.
    QImageEx(const QImageEx &other);
    QImageEx &operator=(const QImageEx &other);
    QImageEx(QImageEx &&other) noexcept;
    QImageEx &operator=(QImageEx &&other) noexcept;
    ~QImageEx();

    // The image owns the record: a previous one is deleted, null detaches.
    void setPsdLayerData(PsdLayerData *data);
    PsdLayerData *getPsdLayerData() const;
    PsdLayerData *takePsdLayerData();

    void setPsdGroups(const QList<PsdGroupData> &groups);
    QList<PsdGroupData> getPsdGroups() const;

    QImageEx *next() const;
    void setNext(QImageEx *next);
    // Deletes head and every image linked after it; a cycle ends the walk.
    static void deleteChain(QImageEx *head);

    // How load reads a file. 0 and 1: as Qt does, the profile Qt keeps.
    // 2 (colour-aware): the file's ICC profile (a JPEG's too when CMYK) and the
    // CMYK flag are kept, and CMYK JPEG pixels become sRGB through the colour
    // factory (CZqLcmsManager), with the file's profile or else the default
    // CMYK one.
    void setLoadMode(int mode);
    int loadMode() const;
    // Whether load applies the file's own orientation (EXIF); off at first.
    void setAutoTransform(bool apply);
    bool autoTransform() const;
    using QImage::load;
    // With a progress hook the percentage follows the bytes read; a false
    // answer fails the load (the image stays empty).
    bool load(const QString &fileName, const char *format = nullptr);

    // The picture turned clockwise by angle degrees (quarter turns are exact,
    // the corners another angle uncovers are transparent, or white in a
    // picture without transparency); mode 0 keeps the extras (profile, CMYK
    // flag, EXIF), any other drops them. Made in row bands, reporting to the
    // progress hook after each; a false answer gives a null image.
    QImageEx rotated(double angle, unsigned mode) const;
    QImageEx rotated(int angle, int mode) const { return rotated(double(angle), unsigned(mode)); }
    // The picture scaled to width x height (the aspect mode as QImage's), in
    // row bands with the progress hook as rotated; null for an empty size.
    QImageEx scaled(int width, int height, Qt::AspectRatioMode aspectMode = Qt::IgnoreAspectRatio,
                    Qt::TransformationMode mode = Qt::FastTransformation) const;
    QImageEx scaled(const QSize &size, Qt::AspectRatioMode aspectMode = Qt::IgnoreAspectRatio,
                    Qt::TransformationMode mode = Qt::FastTransformation) const
    {
        return scaled(size.width(), size.height(), aspectMode, mode);
    }
    // Row y's pixels for writing (blue, green, red, alpha in the 32-bit formats).
    uchar *scanLineEx(int y) { return scanLine(y); }
    // A plain QImage copy of the pixels.
    QImage toImage() const { return QImage(*this); }
    // Pictures of more than kBigImagePixels pixels are never scaled whole for the screen.
    bool isBigImage() const;
    // The part rect of the picture scaled to size, made from the source pixels
    // under it only. Null when the picture is null or size or rect are empty.
    QImage scaleCrop(const QSize &size, const QRect &rect, Qt::TransformationMode mode) const;
    static constexpr qint64 kBigImagePixels = 4096LL * 4096LL;
    // Loading refuses a file whose header claims more pixels than this (the
    // program's one-picture budget, 2^31 bytes of 32-bit pixels), whatever
    // mode reads it, before a reader allocates them.
    static constexpr qint64 kMaxLoadPixels = qint64(1) << 29;

    bool isCmyk() const;
    void setCmyk(bool cmyk);

    QByteArray getIccProfile() const;
    void setIccProfile(const QByteArray &profile);

    QByteArray getExifData() const;
    void setExifData(const QByteArray &exif);

    // The file's extra channels (alpha channels beyond the colours and the
    // transparency): 8-bit grey pictures of the picture's size, in file order.
    QList<QImage> getChannelsImage() const;
    void setChannelsImage(const QList<QImage> &channels);
    // The extra channels of a TIFF file whose pixels decoded to size (the
    // first extra sample is skipped when it became the transparency). Empty
    // for other files, tiled or unusual layouts, a size that differs, and
    // when the channels would pass maxBytes in all.
    static QList<QImage> readExtraChannels(const QString &fileName, const QSize &size, bool firstIsTransparency,
                                           qint64 maxBytes);
    // Whether the file stores its colours as CMYK: a JPEG with four
    // components in its frame, a TIFF with separated (ink) samples. Readers
    // that hand back RGB pixels lose that; the document keeps it as its mode.
    static bool isCmykFile(const QString &fileName);

    void setProgressCallback(ProgressCallback callback, void *context);
    ProgressCallback progressCallback() const;
    void *progressContext() const;
    // Passes the percentage to the hook; true (go on) without a hook.
    bool reportProgress(int percent) const;

    // Writes atomically (nothing changes when the write fails), embeds the ICC
    // profile where the format and profile allow, and stores the written size in
    // the attached layer record's savedFileSize. With a progress hook the
    // percentage follows the bytes written against an estimate; a false
    // answer fails the write and commits nothing.
    bool save(const QString &fileName, const char *format = nullptr, int quality = -1) const;
    bool save(QIODevice *device, const char *format = nullptr, int quality = -1) const;

private:
    QImage imageForWriting() const;
    static QImage readWithinBudget(QImageReader &reader);

    std::unique_ptr<QImageExData> m_ex;
};

// The folder where the library looks for colour profiles (the program's
// installation folder). Thread-safe; empty until set.
QIMAGEEX_EXPORT void setIccProfilePath(const QString &folder);
QIMAGEEX_EXPORT QString iccProfilePath();

