/*
 * Draws a text or picture watermark on the listed images and saves the results. runBatchWatermark
 * reads the settings and the watermark picture once, then names, loads, draws and saves image by
 * image. Text is measured anew for an image because its pixel size follows the source's size; a
 * picture is fitted to the cells of a grid laid over the image. batchDrawWatermark handles both
 * kinds and changes the image in place.
 */
#include "batch/BatchWatermark.h"

#include "batch/BatchJob.h"
#include "batch/BatchJobSteps.h"
#include "batch/BatchSave.h"
#include "util/KVLog.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kMargin = 20;

// The size a reader gives with the file's orientation applied; invalid when
// the reader cannot tell.
QSize orientedSize(QImageReader &reader)
{
    // size() tells the stored size without the orientation, so the sides are swapped here: a photo
    // stored as 4000x3000 with a quarter turn gives 3000x4000.
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

// The number of cells along one side. A text density of 0 or less is passed on as it is, and
// batchDrawWatermark then draws nothing.
int gridCount(const CBatchWatermarkSettings &settings, bool pictureMode)
{
    if (pictureMode)
        return settings.pictureSize == 1 ? 5 : settings.pictureSize == 2 ? 3 : 1;
    return settings.sudoku() ? 3 : settings.density;
}

} // namespace

CBatchWatermarkSettings CBatchWatermarkSettings::fromMap(const QVariantMap &command)
{
    CBatchWatermarkSettings s;
    s.text = command.value(QStringLiteral("watermarkText")).toString();
    s.picture = command.value(QStringLiteral("watermarkPic")).toString();
    s.type = command.value(QStringLiteral("watermarkType")).toString();
    s.position = command.value(QStringLiteral("watermarkPosType")).toString();
    // sudoku() is asked of s itself, so its answer rests on the fields filled above. Otherwise the
    // index is -1, outside the 0 to 8 that the drawing accepts.
    s.sudokuIndex = s.sudoku() ? command.value(QStringLiteral("sudokuIndex")).toInt() : -1;
    s.fontPixelSize = command.value(QStringLiteral("fontPixelSize")).toInt();
    s.fontFamily = command.value(QStringLiteral("fontFamily")).toString();
    s.bold = command.value(QStringLiteral("bFontBold")).toBool();
    s.italic = command.value(QStringLiteral("bFontItalic")).toBool();
    s.underline = command.value(QStringLiteral("bFontUnderline")).toBool();
    s.color = QColor(command.value(QStringLiteral("hexColor")).toString());
    s.angle = command.value(QStringLiteral("textAngle")).toInt();
    s.transparency = command.value(QStringLiteral("transparency")).toDouble();
    s.density = command.value(QStringLiteral("density")).toInt();
    s.pictureSize = command.value(QStringLiteral("waterPicSize")).toInt();
    return s;
}

QFont CBatchWatermarkSettings::font(int pixelSize) const
{
    QFont font(fontFamily);
    // QFont refuses a pixel size of 0 or less, so a missing size becomes 1.
    font.setPixelSize(qMax(1, pixelSize));
    font.setWeight(bold ? 75 : 50);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// The line with the widest bounding box is chosen, but its horizontal advance is returned. Leading
// counts between lines: three lines of height 20 with leading 2 give 64. Empty text is one line of
// width 0.
QSize batchWatermarkTextSize(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = 0;
    int width = 0;
    for (const QString &line : lines) {
        const int bounds = metrics.boundingRect(line).width();
        if (bounds > widest) {
            widest = bounds;
            width = metrics.horizontalAdvance(line);
        }
    }
    const int count = lines.size();
    return QSize(width, count * metrics.height() + (count - 1) * metrics.leading());
}

// Keeps the text's share of a large picture, as if its size had been chosen on a view fitted into
// 800x800. For 4000x3000 the fit is 800x600 and the ratio 3000 / 600 = 5, so 30 becomes 150. The
// sides are divided as integers, so the width is used from 2:1 upwards.
int batchWatermarkPixelSize(int plainPixelSize, const QSize &sourceSize)
{
    if (!sourceSize.isValid() || qint64(sourceSize.width()) * sourceSize.height() <= 640000)
        return plainPixelSize;
    const QSize fit = sourceSize.scaled(800, 800, Qt::KeepAspectRatio);
    // A very long strip can shrink to a side of 0, which must not become a divisor: 100000x10 fits
    // as 800x0.
    if (fit.isEmpty())
        return plainPixelSize;
    const double ratio = sourceSize.width() / sourceSize.height() >= 2
                             ? double(sourceSize.width()) / fit.width()
                             : double(sourceSize.height()) / fit.height();
    return int(plainPixelSize * ratio);
}

// Learns the picture's size and leaves the pixels to fitted, which reads them at the size needed.
// A native document is loaded here and held in m_document instead.
CBatchWatermarkPicture::CBatchWatermarkPicture(const QString &path, Loader documentLoader) : m_path(path)
{
    if (path.isEmpty())
        return;
    if (CBatchJob::isNativeDocument(QFileInfo(path).suffix().toLower())) {
        // Kept apart from the previews the sources unpack on their way.
        m_document = documentLoader ? documentLoader(path) : QImage();
        m_size = m_document.size();
        return;
    }
    QImageReader reader(path);
    m_size = orientedSize(reader);
    // A reader that cannot tell the size must still give a picture.
    if (!m_size.isValid() || !reader.canRead()) {
        QImageReader decode(path);
        decode.setAutoTransform(true);
        m_size = decode.read().size();
    }
}

// Gives the largest size that fits the cell with the proportions kept: 1000x500 in a 200x200 cell
// gives 200x100, and small pictures are enlarged. Null when the cell is empty, a side shrinks to 0
// or the file cannot be read.
QImage CBatchWatermarkPicture::fitted(const QSize &cell) const
{
    if (isNull() || cell.isEmpty())
        return QImage();
    const QSize size = m_size.scaled(cell, Qt::KeepAspectRatio);
    if (size.isEmpty())
        return QImage();
    if (!m_document.isNull())
        return m_document.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImageReader reader(m_path);
    reader.setAutoTransform(true);
    // The scaled size applies before the orientation turns the picture.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    reader.setScaledSize(turned ? size.transposed() : size);
    QImage image = reader.read();
    if (image.size() != size && !image.isNull())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Answers false only for a null image. Having nothing to draw counts as success, so the caller
// saves the image unmarked. textSize must be measured with the same font.
bool batchDrawWatermark(QImage &image, const CBatchWatermarkSettings &settings, const QFont &font,
                        const QSize &textSize, const CBatchWatermarkPicture *picture)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return false;
    const bool pictureMode = picture && !picture->isNull();
    const int n = gridCount(settings, pictureMode);
    if (n < 1)
        return true;
    const int w = image.width() - 2 * kMargin;
    const int h = image.height() - 2 * kMargin;
    // Integer cells: a 1040x840 image leaves 1000x800 inside the margins, so a grid of 5 has cells
    // of 200x160. An image side of 40 or less gives cells of 0 or less, for which fitted answers
    // null.
    const int cellW = w / n;
    const int cellH = h / n;
    const QImage stamp = pictureMode ? picture->fitted(QSize(cellW, cellH)) : QImage();
    if (pictureMode && stamp.isNull())
        return true;
    if (!pictureMode && settings.text.isEmpty())
        return true;

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    if (!pictureMode) {
        painter.setPen(settings.color);
        painter.setFont(font);
    }
    // Transparency is a percentage: 0 draws solid, 30 gives an opacity of 0.7, 100 shows nothing.
    painter.setOpacity((100.0 - settings.transparency) / 100.0);
    const auto drawAt = [&](int x, int y) {
        // Moved before it is turned, so the turn is about the point x, y. A picture is centred
        // there, while text has its top left corner there. QPainter turns clockwise, hence the
        // minus for a counter-clockwise angle.
        painter.translate(x, y);
        painter.rotate(-settings.angle);
        if (pictureMode)
            painter.drawImage(QRect(-stamp.width() / 2, -stamp.height() / 2, stamp.width(), stamp.height()), stamp);
        else
            painter.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop, settings.text);
        painter.resetTransform();
    };

    if (settings.sudoku()) {
        const int index = settings.sudokuIndex;
        if (index < 0 || index > 8)
            return true;
        // Cells count row by row: index 5 is column 2 of row 1, the right end of the middle row.
        const int c = index % 3;
        const int r = index / 3;
        if (!pictureMode) {
            // The anchor lies 0, 1.5 or 3 cells from the margin, and the text is pulled back by
            // nothing, half or all of its width. With cells of 300 and text 200 wide, 20, 470 and
            // 920 become 20, 370 and 720.
            int x = int(std::trunc(cellW * 1.5 * c + 20.0));
            int y = int(std::trunc(cellH * 1.5 * r + 20.0));
            x -= c == 1 ? textSize.width() / 2 : c == 2 ? textSize.width() : 0;
            y -= r == 1 ? textSize.height() / 2 : r == 2 ? textSize.height() : 0;
            drawAt(x, y);
        } else if (settings.pictureSize == 1) {
            // The grid has five cells a side here, and the nine places use columns and rows 0, 2
            // and 4.
            drawAt(2 * c * cellW + kMargin + cellW / 2, 2 * r * cellH + kMargin + cellH / 2);
        } else if (settings.pictureSize == 2) {
            drawAt(c * cellW + kMargin + cellW / 2, r * cellH + kMargin + cellH / 2);
        } else {
            drawAt(kMargin + cellW / 2, kMargin + cellH / 2);
        }
        return true;
    }
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // The centre of a cell; text is moved back by half its size so that its unturned box
            // is centred there.
            const int cx = cellW / 2 + kMargin + c * cellW;
            const int cy = cellH / 2 + kMargin + r * cellH;
            if (pictureMode)
                drawAt(cx, cy);
            else
                drawAt(cx - textSize.width() / 2, cy - textSize.height() / 2);
        }
    }
    return true;
}

QPair<QString, QString> batchWatermarkRefusal(const QVariantMap &command)
{
    if (command.value(QStringLiteral("watermarkText")).toString().isEmpty()
        && command.value(QStringLiteral("watermarkPic")).toString().isEmpty())
        return {QStringLiteral("IDS_BATCH_WATERMARK_EMPTY"), QStringLiteral("Watermark is empty,please add watermark!")};
    if (CBatchWatermarkSettings::fromMap(command).implicit())
        return {QStringLiteral("IDS_BATCH_WATERMARK_IMPLICIT"),
                QStringLiteral("This watermark type is not supported.")};
    return {};
}

void runBatchWatermark(IBatchJobSteps &steps, const QVariantMap &command)
{
    writeLog(QStringLiteral("CBatchProcess::batchProcessWatermark()"));
    const QStringList sources = steps.sources();
    const int n = sources.size();
    const CBatchWatermarkSettings settings = CBatchWatermarkSettings::fromMap(command);
    if (!batchWatermarkRefusal(command).first.isEmpty()) {
        // The manager refuses these before a job starts.
        writeLog(QStringLiteral("batch watermark refused: no watermark or an unsupported type"));
        steps.progress(n, n);
        return;
    }
    const QString destDir = command.value(QStringLiteral("destDir")).toString();
    const bool sourceDir = command.value(QStringLiteral("isSourceDir")).toBool();
    const bool overwrite = command.value(QStringLiteral("isOverwrite")).toBool();
    const bool saveSubDir = command.value(QStringLiteral("idSaveSubDir")).toBool();
    // With "isSourceDir" the results go beside the first source, also those of sources from other
    // folders, unless "idSaveSubDir" is set.
    const QString firstFolder = n > 0 ? QFileInfo(sources.first()).path() : QString();
    const CBatchWatermarkPicture picture(settings.picture, [&steps](const QString &path) { return steps.loadImage(path); });
    const bool pictureMode = !picture.isNull();
    const QString mark = steps.label(QStringLiteral("IDS_LABEL_WATERMARK"), QStringLiteral("Watermark"));
    const QString conversion = steps.label(QStringLiteral("IDS_LABEL_CONVERSION"), QStringLiteral("Conversion"));
    QStringList failed;
    steps.progress(0, n);

    for (int i = 0; i < n; ++i) {
        const QString listed = sources.at(i);
        const QString name = QFileInfo(listed).fileName();
        const QString failedName = name.isEmpty() ? listed : name;
        // In replay mode the file read can differ from the listed path, which stays the key for
        // the sub-folder, the failure list and setReplayOutput.
        const QString source = steps.replayMode() ? steps.replaySource(listed) : listed;
        const QFileInfo info(source);
        if (info.fileName().isEmpty() || !info.isFile()) {
            failed << failedName;
            steps.progress(i + 1, n);
            continue;
        }
        const QString folder = saveSubDir ? steps.subFolder(destDir, listed) : sourceDir ? firstFolder : destDir;
        QString base = info.completeBaseName();
        QString suffix = info.suffix();
        const QString lower = suffix.toLower();
        const bool converted = CBatchJob::isNativeDocument(lower) || lower == QLatin1String("psd")
                               || lower == QLatin1String("gif");
        if (converted) {
            // With the fallback labels a.gif becomes a-Conversion.jpg, or
            // a-Conversion-Watermark.jpg beside the sources without overwrite.
            base = QStringLiteral("%1-%2").arg(base, conversion);
            suffix = QStringLiteral("jpg");
        }
        QString output = sourceDir && !overwrite ? QStringLiteral("%1/%2-%3.%4").arg(folder, base, mark, suffix)
                                                 : QStringLiteral("%1/%2.%3").arg(folder, base, suffix);
        if (CBatchJob::isNativeDocument(lower) || lower == QLatin1String("psd"))
            output = steps.uniqueFileName(output);
        writeLog(QStringLiteral("src:") + source + QStringLiteral(", dest:") + output);

        QImage image = steps.loadImage(source);
        if (image.isNull()) {
            // A null image can come from a stop as well as from a bad file, and a stop must not be
            // listed as a failure.
            if (!steps.running()) {
                steps.abort();
                return;
            }
            failed << failedName;
            steps.progress(i + 1, n);
            continue;
        }
        QFont font;
        QSize textSize;
        if (!pictureMode) {
            QImageReader reader(source);
            // Measured on the file, not on the loaded image. If the reader knows no size for it,
            // the plain font size is used.
            const int pixels = batchWatermarkPixelSize(settings.fontPixelSize, orientedSize(reader));
            font = settings.font(pixels);
            textSize = batchWatermarkTextSize(settings.text, font);
        }
        bool ok = batchDrawWatermark(image, settings, font, textSize, pictureMode ? &picture : nullptr);
        if (ok) {
            // Claimed after the drawing succeeded, so an image that fails before this takes no
            // name.
            output = steps.claimOutput(output);
            ok = batchSaveImage(image, output);
        }
        if (!ok)
            failed << failedName;
        else if (steps.replayMode())
            steps.setReplayOutput(listed, output);
        if (!steps.running()) {
            steps.abort();
            return;
        }
        steps.progress(i + 1, n);
    }
    steps.finish(failed, QStringLiteral("IDS_BATCH_WATERMARK_SUCCESS"), QStringLiteral("Add watermark file success:"));
}

void batchProcessWatermark(CBatchJob &job)
{
    CBatchJobSteps steps(job);
    runBatchWatermark(steps, job.params());
}
