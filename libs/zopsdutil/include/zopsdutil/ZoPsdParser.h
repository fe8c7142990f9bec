#pragma once

#include "zopsdutil/PSDLayerRecord.h"
#include "zopsdutil/PsdTypes.h"
#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>

class QImageEx;

namespace zopsd {
class ParserState;
}

// Reader of one PSD or PSB document. Opening reads the header, the colour-mode
// data and the image resources and only locates the layer and image-data
// sections, so sizes and thumbnails of multi-gigabyte files cost a few small
// reads. Files are untrusted: every length is checked against its enclosing
// block and the limits, and failures are reported through errorCode, never by
// a crash. One object belongs to one thread at a time.
class ZOPSDUTIL_EXPORT CZoPsdParser
{
public:
    CZoPsdParser();
    ~CZoPsdParser();
    CZoPsdParser(const CZoPsdParser &) = delete;
    CZoPsdParser &operator=(const CZoPsdParser &) = delete;

    // Written before openPsd: the profile assumed for CMYK and multichannel data
    // when the file embeds none.
    QByteArray assumedIccProfile;
    // ZoPsdError of the last failed operation; ZO_OK while all went well.
    int errorCode = ZO_OK;
    // Owned by the reader; set by the decoding job (startReadData), null when
    // the document has no usable composite.
    QImageEx *compositeImage = nullptr;

    bool openPsd(const QString &path);
    bool openPsdData(const QByteArray &bytes);
    void closePsd();

    const ZO_PsdHeader *getPsdHeader() const;
    int getPsdColorMode() const;
    QSize getPsdSize() const;
    QPointF getResolution() const;
    QByteArray getIccProfile() const;
    QList<ZO_GuideInfo> getGuideLineInfo() const;
    ZO_SliceData getSliceData() const;
    // Resource 1057: false when the writer says the composite is not the real
    // merged image; true when the file does not say.
    bool hasRealMergedData() const;

    // The names of the composite's extra channels (alpha and spot channels,
    // not the transparency), one per channel in file order, empty where the
    // file names none. startReadData hands the channels themselves with the
    // composite (QImageEx::getChannelsImage).
    QStringList getAlphaChannelNames() const;

    bool readThumbnail(QImageEx &out);
    bool readCompositImage(QImageEx &out);

    // Layers. Keys are 1-based positions in the file's bottom-up record order,
    // group dividers included. The structure is parsed on first need; pixels
    // come from the decoding job.
    bool hasTextLayer();
    // Starts decoding on the reader's own threads and returns: with withLayers
    // every layer image and mask, then the composite. A second call is ignored.
    // Until percent 100 only getReadedPercent and cancelLoad should be called;
    // any other call waits for the job first.
    void startReadData(bool withLayers);
    // 0 before startReadData; monotonic; 100 when nothing runs any more.
    int getReadedPercent() const;
    // Stops decoding and waits for its threads; errorCode is left as it is.
    void cancelLoad();
    // n = 0 decodes inline on the calling thread.
    void setDecodeThreads(int n);
    // Maps the font names of text layers (PostScript names) to a family and
    // a style for every reader made afterwards; null restores the default,
    // which splits the name at its last "-". Set it before reading.
    static void setFontNameResolver(std::function<QPair<QString, QString>(const QString &postScriptName)> resolver);

    QList<PSDLayerRecord *> getLayerInfo() const;
    QList<ZO_GroupInfo> getGroupInfo() const;
    QImageEx *getLayerImage(int key) const;
    bool hasPixelMask(int key) const;
    // rect is relative to the layer's own top-left (canvas for groups and
    // adjustment layers); density 0-255 and feather in pixels.
    QImageEx *getLayerMaskImage(int key, QRect &rect, quint8 &density, double &feather) const;
    // The layers as a chain of images for the window, after decoding (it
    // waits for the job; without one, layers come without pixels): one image
    // per layer that is not a group record, bottom-up, linked by next(), each
    // placed by its offset and carrying its PsdLayerData. With two or more
    // such layers the head is a copy of the composite; otherwise the single
    // layer is the head. The head carries the guides, every group's
    // PsdGroupData and the CMYK flag. totalLayers gets the number of layers.
    // The caller owns every image of the chain; null when there is none.
    QImageEx *takeLayerChain(int &totalLayers);

    // The document's patterns, read with the layers' pixels (startReadData
    // with withLayers), and the PNG files written for them in the system's
    // temporary folder, one per pattern with an image, in the same order.
    // The caller deletes the files.
    QList<ZO_Pattern> getPatterns() const;
    QStringList getTmpPatternFiles() const;

    QString errorText() const;
    void setReadLimits(const ZO_ReadLimits &limits);
    ZO_ReadLimits readLimits() const;
    ZO_ReadStats readStats() const;

private:
    bool openSource(bool opened);
    bool ensureLayers() const;
    void waitForJob() const;
    void readPatterns();
    int m_decodeThreads = -1;
    bool fail(int code, const QString &text);

    std::unique_ptr<zopsd::ParserState> d;
};
