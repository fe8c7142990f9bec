#pragma once

#include "qimageex/QImageEx.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// Builds the layer information of a document byte by byte (records, then
// channel data), sound or hostile, for PsdFixture's Doc::layerInfoBody.
namespace layerfixture {

struct Channel
{
    qint16 id = 0;
    QByteArray data;             // compression field and stored bytes
    qint64 declaredLength = -1;  // replaces the stored length when >= 0
};

struct Layer
{
    qint32 top = 0, left = 0, bottom = 0, right = 0;
    QList<Channel> channels;
    QByteArray blend = "norm";
    quint8 opacity = 255;
    quint8 clipping = 0;
    quint8 flags = 0;
    QByteArray maskData; // the mask block's contents (its length is written before it)
    QString name;
    QByteArray extra;    // additional-information blocks
    int channelCountOverride = -1;
};

// Raw 8-bit channel of one value.
Channel rawChannel(qint16 id, int width, int height, uchar value);
// PackBits channel of one value, with row counts of 2 (PSD) or 4 (PSB) bytes.
Channel rleChannel(qint16 id, int width, int height, uchar value, bool wide);
QByteArray block(const char *key, const QByteArray &data);
QByteArray sectionDivider(int kind);
QByteArray userMask(const QRect &rect, quint8 defaultColor, quint8 flags);
// count: the stored record count (negative allowed); INT_MIN = layers.size().
QByteArray layerInfo(const QList<Layer> &layers, bool wide, int count = -0x7fffffff - 1);

// An image of one colour.
QImageEx filled(int w, int h, QRgb colour);

// Whether node and ag-psd (tests/js) are installed.
bool agPsdAvailable();
// Runs a script of tests/js with node; its standard output, or empty on failure.
QByteArray jsScript(const QString &script, const QStringList &args);

} // namespace layerfixture
