#pragma once

#include "io/ByteSource.h"
#include "zopsdutil/PSDLayerRecord.h"
#include "zopsdutil/PsdTypes.h"

#include "qimageex/QImageEx.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

namespace zopsd {

// A range of the file, kept instead of its bytes until somebody asks.
struct FileRange
{
    quint64 offset = 0;
    quint64 length = 0;
};

// One channel of a layer record: where its stored bytes start (at the 2-byte
// compression field) and how many there are.
struct LayerChannel
{
    qint16 id = 0;
    quint64 offset = 0;
    quint64 length = 0;
};

// What the reader needs of a record beyond the caller-visible fields.
struct LayerLayout
{
    std::vector<LayerChannel> channels;
    QRect userMaskRect;  // canvas coordinates (channel -2)
    QRect realMaskRect;  // canvas coordinates (channel -3)
    bool hasUserMask = false;
    bool hasRealMask = false;
    quint8 realMaskDefaultColor = 0;
    quint8 density = 255;
    double feather = 0.0;
};

class DecodeJob;

// What the image resources say about the document.
struct ResourceInfo
{
    QPointF resolution{72.0, 72.0};
    // Read when first asked for: profiles can be large, and thumbnails of big
    // files should cost a few small reads.
    FileRange iccProfile;
    QList<ZO_GuideInfo> guides;
    ZO_SliceData slices;
    bool hasRealMergedData = true;
    int thumbnailId = 0; // 1036, 1033 or 0
    FileRange thumbnail;
    int alphaNameCount = -1; // -1: no names resource
    QString firstAlphaName;
    // The names of the extra channels, in file order (at most the header's
    // channel count is kept).
    QStringList alphaNames;
    int transparencyIndex = -1;
    // Global light (1037, 1049): what effects that use it show.
    double globalAngle = 120;
    double globalAltitude = 30;
};

class ParserState
{
public:
    ParserState();
    ~ParserState();
    ParserState(const ParserState &) = delete;
    ParserState &operator=(const ParserState &) = delete;

    std::unique_ptr<ByteSource> source;
    bool open = false;
    ZO_PsdHeader header;
    int fileColorMode = -1; // as stored, before 13 is derived
    ZO_ReadLimits limits;
    QString errorText;
    quint64 largestBuffer = 0;

    QByteArray palette; // Indexed: 256 red, 256 green, 256 blue
    ResourceInfo resources;
    // Layer count as stored; negative: the composite's first extra channel is
    // transparency and the colour is matted against white.
    int layerCount = 0;
    bool mergedTransparency = false; // 'Mtrn', 'Mt16' or 'Mt32' present
    FileRange imageData;
    // The layer information: inside the layer section, or the global
    // 'Lr16'/'Lr32' block of 16- and 32-bit documents.
    FileRange layerInfo;
    FileRange layerInfoWide; // 'Lr16'/'Lr32' contents
    FileRange patternBlock;  // 'Patt', 'Pat2' or 'Pat3' contents
    // Read with the layers' pixels; the files are the caller's to delete.
    QList<ZO_Pattern> patterns;
    QStringList patternFiles;

    // Layer structure, parsed on first need: 0 not yet, 1 done, -1 failed.
    int layersParsed = 0;
    // startReadData was asked for without an open document: nothing runs, so
    // the percent reads 100.
    bool readRefused = false;
    int layersError = ZO_OK;
    QString layersErrorText;
    std::vector<std::unique_ptr<PSDLayerRecord>> records;
    std::vector<LayerLayout> layouts;
    // Decoded by the job; one slot per record, written only by its own task.
    std::vector<std::unique_ptr<QImageEx>> layerImages;
    std::vector<std::unique_ptr<QImageEx>> maskImages;
    // Declared last: destroyed first, so it stops and joins before anything it
    // writes into goes away.
    std::unique_ptr<DecodeJob> job;

    bool wide() const { return header.version == 2; }
    QByteArray iccProfile()
    {
        if (!iccLoaded && source && resources.iccProfile.length > 0
            && resources.iccProfile.length <= limits.maxImageBytes) {
            QByteArray bytes(int(resources.iccProfile.length), Qt::Uninitialized);
            noteBuffer(resources.iccProfile.length);
            if (source->readAt(resources.iccProfile.offset, bytes.data(), resources.iccProfile.length))
                icc = bytes;
        }
        iccLoaded = true;
        return icc;
    }
    void retire()
    {
        if (source)
            retiredBytesRead += source->bytesRead();
        source.reset();
    }
    // Bytes read by sources already closed (a failed open drops its source).
    quint64 retiredBytesRead = 0;

    void noteBuffer(quint64 bytes)
    {
        if (bytes > largestBuffer)
            largestBuffer = bytes;
    }

private:
    bool iccLoaded = false;
    QByteArray icc;
};

// The colour planes a document of this colour mode carries before any alpha or
// spot channels (the layer decoder's planes, the header's least channel count).
inline int colourPlanesOf(int mode)
{
    switch (mode) {
    case ZO_MODE_RGB:
    case ZO_MODE_LAB:
        return 3;
    case ZO_MODE_CMYK:
        return 4;
    default:
        return 1;
    }
}

} // namespace zopsd
