/*
 * Saves pictures and copies files through QSaveFile: both functions return false at the first step
 * that fails, and the target changes at commit.
 */
#include "batch/BatchSave.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

bool batchSaveImage(const QImage &image, const QString &path, int quality)
{
    if (image.isNull())
        return false;
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // Checked before the file is opened, so a suffix without a writer touches nothing on the disk.
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    QImage written = image;
    if ((format == "jpg" || format == "jpeg") && image.hasAlphaChannel()) {
        // JPEG has no transparency: what shows through is white.
        written = QImage(image.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the fill must come before the painting.
        written.fill(Qt::white);
        QPainter painter(&written);
        painter.drawImage(0, 0, image);
    }
    if (!writer.write(written)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool batchCopyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[1 << 16];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        // A read error is kept apart from the end of the file, which gives 0; taking it for the
        // end would commit a cut-off copy.
        if (got < 0) {
            out.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
        if (out.write(buffer, got) != got) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}
