#pragma once

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <qimageex/QImageEx.h>

#include <memory>

class CKvColorspaceUIControl;

// The camera-RAW reader ("rawReader" of "KvRawImageOpen.qml"): decodes a RAW
// file with libkdcraw on a thread of its own while the dialog changes the
// development settings, so that a preview and its histograms follow them.
// Only the newest settings are decoded: a change during a decode cancels it
// and the loop starts again with them. One mutex guards the requested
// settings, the decoded picture, the histograms and the decision to go on
// or to end, so a change that comes while the loop ends starts it anew.
class CAdvanceRawReader : public QThread
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap cameraInfo READ cameraInfo NOTIFY cameraInfoChanged)

public:
    static constexpr int kBins = 256;

    explicit CAdvanceRawReader(QObject *parent = nullptr);
    ~CAdvanceRawReader() override;

    virtual bool isAvailable() const;

    // Starts or restarts decoding path with the dialog's settings map; an
    // empty path does nothing.
    Q_INVOKABLE void readWithThread(const QString &path, const QVariantMap &settings, bool getHistogram = true);
    // The next readWithThread decodes even when its settings equal the last.
    Q_INVOKABLE void initForNewRawFile();
    // Identifies the file and fills "cameraInfo"; false when it is no RAW file.
    Q_INVOKABLE bool getCameraInfoForQml(const QString &path);
    QVariantMap cameraInfo() const;

    // The picture decoded last, without waiting (null or older while a decode runs).
    void getPreviewImage(QImage &out) const;
    // Waits until the decoding has ended and hands out its picture (32-bit
    // ARGB, or 64-bit RGBA for 16 bits); false when there is none.
    virtual bool getResultImage(QImageEx &image);
    // Draws the four histograms (white, red, green, blue) into out at the
    // size ("width", "height") of params; an empty size leaves out untouched.
    void getHistogramImage(QImage &out, const QVariantMap &params) const;
    // The ICC profile of the requested output space: 1 sRGB, 2 Adobe RGB
    // (1998) compatible, 3 Wide Gamut RGB, 4 ProPhoto RGB from the RGB
    // profiles, else the file of "outputProfile"; empty when none.
    QByteArray getRgbProfileData(CKvColorspaceUIControl *colourControl) const;
    // The profile name of an output space; empty for none.
    static QString outputProfileName(int outputColorSpace);

    // The dialog's "expoCorrectionShift" (-5..5) as the decoder's shift (0..100).
    static double exposureShift(double x);
    // The requested settings, as a map of the dialog's keys (for checks).
    QVariantMap requestedSettings() const;
    // libkdcraw's output (8 or 16 bits a channel, three channels) as a picture.
    static QImage pictureOfPixels(const QByteArray &data, int width, int height, bool sixteenBits);

signals:
    void readedPercent(int percent);
    void openRawFileFailed();
    // A user-visible text.
    void notifyFailedMessage(const QString &message);
    void cameraInfoChanged();

protected:
    void run() override;
    // Called on the reader thread before each decode (after readedPercent(0)).
    virtual void aboutToDecode() {}

private:
    struct Private;
    std::unique_ptr<Private> d;
    mutable QMutex m_mutex;
};
