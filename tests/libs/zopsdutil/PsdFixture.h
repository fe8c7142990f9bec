#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QVector>

// Builds PSD and PSB files byte by byte, so tests can make the exact structure
// a case needs, sound or hostile.
namespace psdfixture {

QByteArray be16(quint32 v);
QByteArray be32(quint32 v);
QByteArray be64(quint64 v);

enum Compression { Raw = 0, Rle = 1, Zip = 2, ZipPredict = 3 };

struct Doc
{
    int version = 1;
    int width = 4;
    int height = 3;
    int channels = 3;
    int depth = 8;
    int mode = 3;
    QByteArray colorModeData;
    QList<QPair<int, QByteArray>> resources;
    int layerCount = 0;            // written as a layer-info block when non-zero
    QByteArray layerInfoBody;      // when set: the whole layer information (count, records, channels)
    QByteArray extraLayerSection;  // appended global additional information
    bool noLayerSection = false;
    Compression compression = Raw;
    // One plane per channel, each height rows of the depth's row bytes.
    QVector<QByteArray> planes;
    // Replaces the whole image-data section after the compression field.
    QByteArray imageDataOverride;
    bool overrideImageData = false;
};

// Plane of one value (8-bit samples).
QByteArray plane8(const Doc &doc, uchar value);
// Row bytes of one channel at the document's depth.
int rowBytes(const Doc &doc);

QByteArray resource(int id, const QByteArray &data);
QByteArray resolution(quint32 hFixed, quint16 hUnit, quint32 vFixed, quint16 vUnit);
QByteArray guides(const QList<QPair<qint32, quint8>> &locationAndDirection);
// Thumbnail resource around JPEG bytes; declaredLength replaces the stored
// JPEG length when >= 0.
QByteArray thumbnail(const QByteArray &jpeg, int width, int height, qint64 declaredLength = -1);
QByteArray jpeg(const QImage &image);
QByteArray unicodeString(const QString &text);
// A zlib stream of `data`.
QByteArray zlibOf(const QByteArray &data, int level = 9);
// A zlib stream of `size` zero bytes, made a megabyte at a time: a composite
// of gigabytes claimed by a file of a few hundred kilobytes.
QByteArray zerosZlib(qint64 size);

QByteArray build(const Doc &doc);
// The composite encoded as the document says, without the 2-byte compression field.
QByteArray encodeImageData(const Doc &doc);

} // namespace psdfixture
