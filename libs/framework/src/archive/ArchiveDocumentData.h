#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The content of "kestrova.main" as plain values: what the document code
// converts its model to before saving and builds its model from after loading.

// A chunk this build does not know, kept byte for byte and written back.
struct CArchiveChunk
{
    quint32 tag = 0;
    QByteArray bytes;

    bool operator==(const CArchiveChunk &other) const { return tag == other.tag && bytes == other.bytes; }
};

struct CArchivePageData
{
    QVariantMap header;               // 'PGHD': "guid", "rect", "sceneRect", "properties", "background", "centre"
    QList<QByteArray> objectRecords;  // 'OBJS': framed records, parents before children, back to front
    QByteArray sliceRecord;           // 'SLCE': the slice object's framed record; empty = none
    QString penKey;                   // 'PENL': resource key of the pen layer; "" = none
    QVariantList channelRows;         // 'CHNL': the page's channel list rows
    QList<QByteArray> channelRecords; // 'CHNL': framed records of the channel objects
    QList<CArchiveChunk> unknownChunks;
};

struct CArchiveDocumentData
{
    QVariantMap header; // 'DOCH': "guid", "size", "dpi", "colorMode", "initialColorMode", "properties", "currentPage"
    QList<CArchivePageData> pages;
    QList<CArchiveChunk> unknownChunks;
    // Set only when an old native file was opened from its preview picture
    // alone: the document is then one page holding this picture as an image
    // object, and everything above is empty.
    QImage importedPicture;

    bool isPictureOnly() const { return !importedPicture.isNull(); }
};
