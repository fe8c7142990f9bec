// libFuzzer harness: a creative collage cell's region path. The first four
// bytes choose the transform (scale and offsets, signed), the rest is the
// template's path texts, one per line. The outline is read, then used as the
// clip of a small cell as the collage writer does; nothing may crash, hang or
// read out of bounds, whatever the texts hold.

#include "document/PuzzleRegionPath.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    PuzzleRegionTransform transform;
    transform.scale = double(int8_t(data[0])) / 8.0;
    transform.offset = QPointF(int8_t(data[1]), int8_t(data[2]));
    transform.origin = QPointF(int8_t(data[3]), -int8_t(data[3]));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 4), int(size - 4));
    const QPainterPath path = puzzleRegionPath(text.split(QLatin1Char('\n')), transform);

    QImage cell(48, 48, QImage::Format_ARGB32);
    cell.fill(0);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::blue);
    painter.setClipPath(path);
    painter.fillRect(cell.rect(), Qt::red);
    return 0;
}
