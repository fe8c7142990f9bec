/*
 * Serialises layer records and channel data into big-endian bytes, and offers small helpers for
 * test images and node scripts. The channel builders supply Layer::channels, while block,
 * sectionDivider and userMask make bytes for a layer's extra and maskData; layerInfo then joins
 * everything. Counts and lengths can be overridden there without touching the bytes they describe,
 * which is how inconsistent input is made.
 */
#include "LayerFixture.h"

#include "PsdFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace layerfixture {

using psdfixture::be16;
using psdfixture::be32;
using psdfixture::be64;

Channel rawChannel(qint16 id, int width, int height, uchar value)
{
    Channel c;
    c.id = id;
    c.data = be16(0) + QByteArray(width * height, char(value));
    return c;
}

Channel rleChannel(qint16 id, int width, int height, uchar value, bool wide)
{
    // One repeat run per 128 bytes.
    QByteArray row;
    // A header byte of 1 - n repeats the next byte n times, and 0 announces one literal byte. A
    // width of 130 gives -127, value, -1, value: four bytes per row.
    for (int left = width; left > 0; left -= 128) {
        const int n = qMin(128, left);
        if (n == 1) {
            row.append(char(0));
        } else {
            row.append(char(1 - n));
        }
        row.append(char(value));
    }
    Channel c;
    c.id = id;
    c.data = be16(1);
    // The size of each row comes before the first row's data, so the table needs its own loop.
    for (int y = 0; y < height; ++y)
        c.data += wide ? be32(quint32(row.size())) : be16(quint32(row.size()));
    for (int y = 0; y < height; ++y)
        c.data += row;
    return c;
}

QByteArray block(const char *key, const QByteArray &data)
{
    QByteArray padded = data;
    if (padded.size() % 2)
        padded.append('\0');
    // The stored length includes the padding byte: three bytes of data are written as length 4.
    // The key must have at least four characters.
    return QByteArray("8BIM") + QByteArray(key, 4) + be32(quint32(padded.size())) + padded;
}

QByteArray sectionDivider(int kind)
{
    return block("lsct", be32(quint32(kind)) + QByteArray("8BIMpass"));
}

QByteArray userMask(const QRect &rect, quint8 defaultColor, quint8 flags)
{
    // Bottom and right are computed as exclusive edges, since QRect::bottom() is top + height - 1.
    // Top 3 with height 5 stores 8.
    return be32(quint32(rect.top())) + be32(quint32(rect.left())) + be32(quint32(rect.top() + rect.height()))
           + be32(quint32(rect.left() + rect.width())) + QByteArray(1, char(defaultColor)) + QByteArray(1, char(flags))
           + QByteArray(2, '\0');
}

QByteArray layerInfo(const QList<Layer> &layers, bool wide, int count)
{
    const int stored = count == -0x7fffffff - 1 ? layers.size() : count;
    // Going through qint16 and quint16 keeps a negative count in two's complement: -2 is stored as
    // 0xFFFE.
    QByteArray out = be16(quint32(quint16(qint16(stored))));
    for (const Layer &l : layers) {
        out += be32(quint32(l.top)) + be32(quint32(l.left)) + be32(quint32(l.bottom)) + be32(quint32(l.right));
        out += be16(quint32(l.channelCountOverride >= 0 ? l.channelCountOverride : l.channels.size()));
        for (const Channel &c : l.channels) {
            out += be16(quint32(quint16(c.id)));
            // Replaces the number only; the channel's real bytes are still written in full below.
            const quint64 len = c.declaredLength >= 0 ? quint64(c.declaredLength) : quint64(c.data.size());
            out += wide ? be64(len) : be32(quint32(len));
        }
        out += QByteArray("8BIM") + l.blend.leftJustified(4, ' ', true);
        out += QByteArray(1, char(l.opacity)) + QByteArray(1, char(l.clipping)) + QByteArray(1, char(l.flags)) + QByteArray(1, '\0');
        QByteArray extra = be32(quint32(l.maskData.size())) + l.maskData + be32(0);
        const QByteArray name = l.name.toLatin1().left(255);
        QByteArray pascal = QByteArray(1, char(name.size())) + name;
        // The length byte counts towards the multiple of four: "abc" needs no padding, "abcd"
        // grows from 5 to 8 bytes.
        while (pascal.size() % 4)
            pascal.append('\0');
        extra += pascal + l.extra;
        out += be32(quint32(extra.size())) + extra;
    }
    // Channel data starts after the last record and follows the same layer and channel order as
    // the lengths.
    for (const Layer &l : layers)
        for (const Channel &c : l.channels)
            out += c.data;
    return out;
}

QImageEx filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return QImageEx(image);
}

bool agPsdAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
           && QFileInfo::exists(QStringLiteral(ZOPSD_JS_DIR "/node_modules/ag-psd/package.json"));
}

QByteArray jsScript(const QString &script, const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("node"), QStringList{QStringLiteral(ZOPSD_JS_DIR "/") + script} + args);
    // A failed start, a timeout, a crash and a non-zero exit code end the same way: the script's
    // error output is logged and the result is empty.
    if (!p.waitForStarted(30000) || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

} // namespace layerfixture
