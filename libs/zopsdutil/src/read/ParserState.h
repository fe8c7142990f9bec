#pragma once

#include "io/ByteSource.h"
#include "zopsdutil/PsdTypes.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <memory>

namespace zopsd {

// A range of the file, kept instead of its bytes until somebody asks.
struct FileRange
{
    quint64 offset = 0;
    quint64 length = 0;
};

// What the image resources say about the document.
struct ResourceInfo
{
    QPointF resolution{72.0, 72.0};
    QByteArray iccProfile;
    QList<ZO_GuideInfo> guides;
    ZO_SliceData slices;
    bool hasRealMergedData = true;
    int thumbnailId = 0; // 1036, 1033 or 0
    FileRange thumbnail;
    int alphaNameCount = -1; // -1: no names resource
    QString firstAlphaName;
    int transparencyIndex = -1;
};

class ParserState
{
public:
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

    bool wide() const { return header.version == 2; }
    void noteBuffer(quint64 bytes)
    {
        if (bytes > largestBuffer)
            largestBuffer = bytes;
    }
};

} // namespace zopsd
