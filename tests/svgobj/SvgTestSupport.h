#pragma once

#include <svgobj/svgobj.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdlib>

// Renders and compares pictures for the SVG tests: ours, the toolkit's own SVG
// renderer and the command-line renderer, each onto white at the same size.
namespace svgtest {

inline QString dataPath(const QString &name)
{
    return QStringLiteral(SVGDOM_TEST_DATA "/") + name;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QImage white(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

inline QImage renderOurs(const QByteArray &svg, int size = 256)
{
    QImage img = white(size);
    QZoSvgTinyDocument doc;
    if (doc.load(svg)) {
        QPainter p(&img);
        doc.render(&p, QRectF(0, 0, size, size));
    }
    return img;
}

inline QImage renderToolkit(const QByteArray &svg, int size = 256)
{
    QImage img = white(size);
    QSvgRenderer renderer(svg);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPainter p(&img);
    renderer.render(&p, QRectF(0, 0, size, size));
    return img;
}

inline bool haveCommand(const char *name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// Null when the command-line renderer is missing or fails.
inline QImage renderCommandLine(const QByteArray &svg, int size = 256)
{
    if (!haveCommand("rsvg-convert"))
        return QImage();
    QProcess proc;
    proc.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-w"), QString::number(size), QStringLiteral("-h"), QString::number(size),
                QStringLiteral("-a"), QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-f"),
                QStringLiteral("png")});
    if (!proc.waitForStarted(30000))
        return QImage();
    proc.write(svg);
    proc.closeWriteChannel();
    if (!proc.waitForFinished(60000) || proc.exitCode() != 0)
        return QImage();
    QImage out = QImage::fromData(proc.readAllStandardOutput(), "PNG");
    if (out.isNull())
        return out;
    // Narrow documents come back narrower: centre them on a square like ours.
    QImage square = white(size);
    QPainter p(&square);
    p.drawImage((size - out.width()) / 2, (size - out.height()) / 2, out);
    return square;
}

// Share of pixels (0..1) whose channels differ by more than 64.
inline double offShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 off = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) > 64 || std::abs(qGreen(p[col]) - qGreen(q[col])) > 64
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > 64 || std::abs(qAlpha(p[col]) - qAlpha(q[col])) > 64)
                ++off;
        }
    }
    return double(off) / (qint64(x.width()) * x.height());
}

} // namespace svgtest
