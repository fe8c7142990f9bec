#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <cstdint>

// Colour modes as the header stores them, plus 13: a multichannel document of
// four or more channels, read as CMYK (callers treat 4 and 13 alike).
enum ZoPsdColorMode {
    ZO_MODE_BITMAP = 0,
    ZO_MODE_GRAYSCALE = 1,
    ZO_MODE_INDEXED = 2,
    ZO_MODE_RGB = 3,
    ZO_MODE_CMYK = 4,
    ZO_MODE_MULTICHANNEL = 7,
    ZO_MODE_DUOTONE = 8,
    ZO_MODE_LAB = 9,
    ZO_MODE_MULTICHANNEL_CMYK = 13
};

enum ZoPsdError {
    ZO_OK = 0,
    ZO_ERR_OPEN = 1,        // missing or unreadable
    ZO_ERR_FORMAT = 2,      // not PSD/PSB
    ZO_ERR_UNSUPPORTED = 3, // depth, mode or channel count
    ZO_ERR_DAMAGED = 4,     // structure breaks a bound
    ZO_ERR_LIMIT = 5,       // size or memory limit
    ZO_ERR_IO = 6           // read failed while decoding
};

struct ZO_PsdHeader
{
    int version = 0; // 1 PSD, 2 PSB
    int channels = 0;
    int height = 0;
    int width = 0;
    int depth = 0;
    int colorMode = -1;
};

struct ZO_GroupInfo
{
    QString name;
    int parentKey = 0;
    int key = 0;
};

// Reader's guide: direction 0 vertical, 1 horizontal; position in whole pixels.
struct ZO_GuideInfo
{
    int direction = 0;
    int position = 0;
};

// Writer's guide: position in 1/32 pixel as stored.
struct ZO_GUIDE
{
    qint32 position = 0;
    quint8 direction = 0;
};

struct ZO_SliceItem
{
    qint32 id = -1;
    qint32 groupId = -1;
    qint32 origin = 0;
    qint32 associatedLayerId = -1;
    QString name;
    qint32 type = 1;
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    QString url;
    QString target;
    QString message;
    QString altTag;
    bool cellTextIsHtml = false;
    QString cellText;
    qint32 horizontalAlignment = 0;
    qint32 verticalAlignment = 0;
    quint8 alpha = 0;
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
};

// version 0 = the file has no slices.
struct ZO_SliceData
{
    qint32 version = 0;
    qint32 top = 0;
    qint32 left = 0;
    qint32 bottom = 0;
    qint32 right = 0;
    QString groupName;
    qint32 sliceCount = 0;
    QList<ZO_SliceItem> slices;
    QVariantMap descriptor;
};

// Bounds applied to untrusted files. Defaults fit every legitimate document.
struct ZO_ReadLimits
{
    quint64 maxImageBytes = 0x7fffffffULL;           // one decoded image (QImage's own limit)
    quint64 maxTotalBytes = 12ULL * 1024 * 1024 * 1024; // everything decoded for one document
    int maxRecords = 65535;
    int maxChannels = 56;
    int maxGuides = 10000;
    int maxSlices = 10000;
    int maxThumbnailSide = 4096;
    int maxDescriptorDepth = 32;
    quint64 maxEngineDataBytes = 16ULL * 1024 * 1024;
    int maxPatterns = 4096;
    // Layers of more pixels are read a band of rows at a time, so what decoding
    // holds besides the layer's image stays small however large the layer is.
    quint64 bandThresholdPixels = 16ULL << 20;
};

// Lower bounds for readers that only need a preview (a thumbnail, a picture
// an effect works on): a zip-compressed file of under a megabyte may still
// claim a composite of gigabytes.
inline ZO_ReadLimits ZO_PreviewReadLimits()
{
    ZO_ReadLimits limits;
    limits.maxImageBytes = 256ULL * 1024 * 1024;
    limits.maxTotalBytes = 512ULL * 1024 * 1024;
    return limits;
}

// What one reader has read and allocated so far (for bounds checks and benchmarks).
struct ZO_ReadStats
{
    quint64 bytesRead = 0;
    quint64 largestBuffer = 0;
};
