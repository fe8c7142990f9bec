#pragma once

#include "zopsdutil/PsdTypes.h"
#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QString>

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
    // Owned by the reader; made by background decoding, which this reader does
    // not start yet, so it stays null.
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

    bool readThumbnail(QImageEx &out);
    bool readCompositImage(QImageEx &out);

    QString errorText() const;
    void setReadLimits(const ZO_ReadLimits &limits);
    ZO_ReadLimits readLimits() const;
    ZO_ReadStats readStats() const;

private:
    bool openSource(bool opened);
    bool fail(int code, const QString &text);

    std::unique_ptr<zopsd::ParserState> d;
};
