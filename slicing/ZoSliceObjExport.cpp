// The slice export: one image file per exported slice, cut out of the page
// drawn once, and an HTML page that lays the images out in a table so that a
// browser shows the whole page again. Whatever could not be written is told
// to the user in one message at the end.

#include "slicing/ZoSliceObj.h"

#include "slicing/SliceHost.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <gifwriter/GifWriter.h>
#include <qimageex/QImageEx.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace {

// The spacer's one name, in the images folder and in the page.
const QString kSpacerName = QStringLiteral("spacer.gif");
// The skin's spacer picture: a one-pixel transparent GIF.
const QString kSpacerSource = QStringLiteral("delimiter.gif");
// A slice wider or higher than this is no slice of a page.
constexpr int kLargestSliceSide = 30000;

// These numbers are compared with the integer in the output_mode option, so they must not be
// reordered. A missing option reads as 0 and writes both.
enum OutputMode { HtmlAndImages = 0, ImagesOnly = 1, HtmlOnly = 2 };
// Matched against the output_slice option in the same way; a missing option means all slices.
enum OutputSlices { AllSlices = 0, UserSlices = 1, SelectedSlices = 2 };

QString exportText(const char *key, const QString &fallback)
{
    return CKVTranslator::GetInstance()->getString(QString::fromLatin1(key), fallback);
}

// The names of one export, derived from the chosen file.
struct ExportNames
{
    // Splits the chosen path once, so that files and references agree. For /out/shop.v2.png the
    // base is shop (up to the first dot) and the suffix png (after the last), giving
    // /out/shop.html and /out/images/shop_01.png.
    explicit ExportNames(const QString &filePath)
    {
        const QFileInfo info(filePath);
        folder = info.absolutePath();
        images = folder + QStringLiteral("/images/");
        base = info.fileName().section(QLatin1Char('.'), 0, 0);
        suffix = info.suffix();
        page = QStringLiteral("%1/%2.%3").arg(folder, base, QStringLiteral("html"));
    }
    QString imageFile(int index) const
    {
        // All parts go in with a single arg call, so a %1 inside a folder or file name stays plain
        // text.
        return QStringLiteral("%1%2_%3.%4").arg(images, base, CZoSliceObj::exportNumber(index), suffix);
    }
    // The reference in the page, escaped for HTML.
    QString imageReference(int index) const
    {
        // Relative to the page, which lies beside the images folder. The number must come from the
        // same index as in imageFile, or the page would point to a file that was not written.
        return QStringLiteral("images/%1_%2.%3")
            .arg(base.toHtmlEscaped(), CZoSliceObj::exportNumber(index), suffix.toHtmlEscaped());
    }
    QString folder;
    QString images;
    QString base;
    QString suffix;
    QString page;
};

// Copies the wanted slices in list order with their index unchanged, since file names depend on
// it. An unknown choice yields an empty list.
SliceList chooseExported(const SliceList &list, int choice)
{
    SliceList out;
    for (const CSliceItem &item : list) {
        if (choice == AllSlices || (choice == UserSlices && item.type == CSliceItem::USER_SLICE)
            || (choice == SelectedSlices && item.bSelect))
            out.append(item);
    }
    return out;
}

QString htmlImageLine(const QString &reference, const QString &width, const QString &height)
{
    // Closes the table cell as well; the caller has to write the opening td before it.
    return QStringLiteral("\t\t\t<img src=\"%1\" width=\"%2\" height=\"%3\" alt=></td>\n").arg(reference, width, height);
}

// The number of grid lines a slice spans: from `from` to the edge at `end`
// (past the last edge when `end` is none of them).
int htmlSpan(const QList<int> &edges, int from, qint64 end)
{
    if (edges.isEmpty())
        return 1;
    // The edges hold only where slices begin, so the end of the last column or row is not among
    // them and j then stops at the list's size. With edges 0, 100, 250, a slice from 100 to 400
    // spans 3 - 1 = 2, and one from 0 to 100 spans 1. The start must be one of the edges.
    int j = 0;
    while (j < edges.size() && edges.at(j) != end)
        ++j;
    return j - edges.indexOf(from);
}

} // namespace

QString CZoSliceObj::exportNumber(int index)
{
    // Widened before adding 1, so the largest int does not overflow. Index 0 becomes 01 and index
    // 9 becomes 10.
    const qint64 n = qint64(index) + 1;
    return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n);
}

// Gathers the distinct left or top edges of all slices, not only the exported ones, because the
// table grid has to fit the whole page. The sorting works on a copy, leaving the object's list in
// its order. The page writer subtracts neighbouring edges, so it relies on this order and on the
// absence of repeats.
void CZoSliceObj::collectSliceEdges(bool leftEdges, QList<int> &edges) const
{
    SliceList sorted = m_listAllSlice;
    std::stable_sort(sorted.begin(), sorted.end(), [leftEdges](const CSliceItem &a, const CSliceItem &b) {
        return leftEdges ? rectLessByColumn(a.rcSlice, b.rcSlice) : rectLessByRow(a.rcSlice, b.rcSlice);
    });
    for (const CSliceItem &item : sorted) {
        const int edge = leftEdges ? item.rcSlice.left() : item.rcSlice.top();
        if (!edges.contains(edge))
            edges.append(edge);
    }
}

// Writes a still picture as an animation of one frame whose size equals that of the whole
// animation.
bool CZoSliceObj::saveSliceGif(const QImage &image, const QString &path)
{
    CGifFrame frame;
    frame.image = image;
    frame.width = image.width();
    frame.height = image.height();
    CGifAnimation animation;
    animation.width = frame.width;
    animation.height = frame.height;
    animation.colorResolution = 8;
    animation.frameCount = 1;
    animation.frames.append(frame);
    return saveGifAnimation(path, animation, image.size(), nullptr);
}

// Lays the slices of exportList out as a table on the grid of all edges. Slices that are also in
// exportedSlices show their image; the others show the spacer stretched to their size, so the
// layout holds even when only some were exported. The list has to run row by row, since a new
// table row starts whenever the top edge changes.
bool CZoSliceObj::writeSliceHtml(const QString &filePath, const SliceList &exportList,
                                 const SliceList &exportedSlices)
{
    const ExportNames names(filePath);
    const QString spacer = QStringLiteral("images/") + kSpacerName;
    const QSizeF size = objectSize();
    QList<int> columnEdges;
    QList<int> rowEdges;
    collectSliceEdges(true, columnEdges);
    collectSliceEdges(false, rowEdges);

    QString html;
    QTextStream out(&html);
    // The page is first built in memory. The table is one pixel wider and higher than the page,
    // 1921 for 1920, to make room for a spacer column on the right and a spacer row at the bottom.
    out << "<html>\n"
        << "<head>\n"
        << QStringLiteral("<title>%1</title>\n").arg(QString())
        << QStringLiteral("<meta http-equiv=\"%1\" content=\"%2\">\n")
               .arg(QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8"))
        << "</head>\n"
        << QStringLiteral("<body bgcolor=\"%1\" leftmargin=\"%2\" topmargin=\"%3\" marginwidth=\"%4\" "
                          "marginheight=\"%5\">\n")
               .arg(QStringLiteral("#FFFFFF"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("0"))
        << QStringLiteral("<table id=\"%1\" width=\"%2\" height=\"%3\" border=\"%4\" cellpadding=\"%5\" "
                          "cellspacing=\"%6\">\n")
               .arg(QStringLiteral("_01"), QString::number(size.width() + 1, 'g', 6),
                    QString::number(size.height() + 1, 'g', 6), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("0"));

    int row = 0;
    for (int n = 0; n < exportList.size(); ++n) {
        const CSliceItem &slice = exportList.at(n);
        const QRect r = slice.rcSlice;
        if (n == 0)
            out << "\t<tr>\n";
        // Matched by rectangle, so the two lists need not have the same length or positions.
        const bool exported = std::any_of(exportedSlices.begin(), exportedSlices.end(),
                                          [&r](const CSliceItem &item) { return item.rcSlice == r; });
        // A new top edge ends the running row with a spacer one pixel wide and as high as that
        // grid row, which keeps the row's height even where its cells span several rows. With row
        // edges 0, 100, 250 the first row gets a spacer 100 high.
        if (r.top() != row) {
            const int k = rowEdges.indexOf(row);
            const int next = k + 1 < rowEdges.size() ? rowEdges.at(k + 1) : int(size.height());
            out << "\t\t<td>\n"
                << htmlImageLine(spacer, QStringLiteral("1"), QString::number(next - row)) << "\t</tr>\n"
                << "\t<tr>\n";
            // Must be updated before the row span is computed, as the span is counted from this
            // edge.
            row = r.top();
        }
        // Added in 64 bits so that a far edge cannot overflow. A slice from 0 to 250 over the row
        // edges 0, 100, 250 gets a span of 2.
        const int rowSpan = htmlSpan(rowEdges, row, qint64(r.top()) + r.height());
        const int columnSpan = columnEdges.isEmpty() ? 1 : htmlSpan(columnEdges, r.left(), qint64(r.left()) + r.width());
        if (columnSpan > 1 && rowSpan > 1)
            out << QStringLiteral("\t\t<td colspan=\"%1\" rowspan=\"%2\">\n").arg(columnSpan).arg(rowSpan);
        else if (columnSpan > 1)
            out << QStringLiteral("\t\t<td colspan=\"%1\">\n").arg(columnSpan);
        else if (rowSpan > 1)
            out << QStringLiteral("\t\t<td rowspan=\"%1\">\n").arg(rowSpan);
        else
            out << "\t\t<td>\n";
        out << htmlImageLine(exported ? names.imageReference(slice.index) : spacer, QString::number(r.width()),
                             QString::number(r.height()));
        // After the last slice its row is closed by the usual spacer, and a final row one pixel
        // high pins the column widths. Column edges 0, 100, 250 on a page 400 wide give spacers of
        // 100, 150 and 150.
        if (n == exportList.size() - 1) {
            out << "\t\t<td>\n"
                << htmlImageLine(spacer, QStringLiteral("1"), QString::number(r.height())) << "\t</tr>\n"
                << "\t<tr>\n";
            for (int c = 0; c < columnEdges.size(); ++c) {
                const int width = c + 1 < columnEdges.size() ? columnEdges.at(c + 1) - columnEdges.at(c)
                                                             : int(size.width() - columnEdges.at(c));
                out << "\t\t<td>\n" << htmlImageLine(spacer, QString::number(width), QStringLiteral("1"));
            }
            out << "\t</tr>\n";
        }
    }
    out << "</table>\n"
        << "</body>\n"
        << "</html>\n";
    out.flush();

    // QSaveFile replaces an existing page only at commit, so a failed or short write leaves the
    // old one as it was.
    QSaveFile file(names.page);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // UTF-8, as the page's meta line announces.
    const QByteArray bytes = html.toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

// Checks for existing files and asks first, then writes the spacer, the images and the page. A
// single failure does not stop the rest: its path is collected in failed and reported at the end.
// False means either that the user declined or that something was not written.
bool CZoSliceObj::exportSlices(const QVariantMap &options)
{
    ISliceHost *h = host();
    const int format = options.value(QStringLiteral("format")).toInt();
    const QString filePath = options.value(QStringLiteral("filePath")).toString();
    const ExportNames names(filePath);
    QStringList failed;
    bool gifFailed = false;
    // Only logged here; files that cannot be written into the folder turn up in failed one by one.
    if (!QDir().mkpath(names.images))
        writeLog(QStringLiteral("slice export: the folder %1 cannot be made").arg(names.images));

    const bool useProfile = options.value(QStringLiteral("sRGB")).toBool();
    const int mode = options.value(QStringLiteral("output_mode")).toInt();
    // A mode outside the known three writes neither images nor a page.
    const bool writeImages = mode == HtmlAndImages || mode == ImagesOnly;
    const bool writePage = mode == HtmlAndImages || mode == HtmlOnly;
    const QByteArray profile =
        useProfile && h ? h->iccProfile(QStringLiteral("sRGB IEC61966-2.1")) : QByteArray();
    const SliceList exported = chooseExported(m_listExportSlice, options.value(QStringLiteral("output_slice")).toInt());

    // One question for everything that would be overwritten.
    bool overwrite = false;
    // Keeps the answer in overwrite, so a yes given for the images also covers the page. Without a
    // host nobody can be asked, and that counts as a no.
    auto ask = [h, &overwrite]() {
        overwrite = h
                    && h->showMessage(exportText("IDS_SETUP_MSG_TITLE", QStringLiteral("Message")),
                                      exportText("IDS_BATCH_SAME_FILENAME",
                                                 QStringLiteral("Target file existed, overwrite?")),
                                      QStringLiteral("YESNO"), QStringLiteral("WARNING"))
                           == 0;
        return overwrite;
    };
    if (writeImages) {
        for (const CSliceItem &item : exported) {
            if (QFile::exists(names.imageFile(item.index))) {
                if (!ask())
                    return false;
                // The first existing file is enough to ask; the answer holds for the others.
                break;
            }
        }
    }
    if (writePage && !overwrite && QFile::exists(names.page) && !ask())
        return false;

    // Every page refers to the spacer: it is written with every page.
    if (writePage) {
        const QString spacer = names.images + kSpacerName;
        const QString source = h ? h->commonSkinFolder() + kSpacerSource : QString();
        // A spacer already in the folder is kept as it is, since its content does not vary between
        // exports.
        if (!QFile::exists(spacer) && (source.isEmpty() || !QFile::copy(source, spacer)))
            failed << spacer;
    }

    // Set after the questions, so they appear with the normal cursor. Override cursors are
    // stacked, so no return may come between this line and the restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (writeImages && !exported.isEmpty()) {
        // The page is drawn once for all slices, and only when at least one image is wanted.
        const QImage page = h ? h->currentPageImage() : QImage();
        for (const CSliceItem &item : exported) {
            const QString file = names.imageFile(item.index);
            const QRect r = item.rcSlice;
            // If the page could not be drawn, every slice lands in failed, so the message names
            // each file.
            if (page.isNull() || r.isEmpty() || r.width() > kLargestSliceSide || r.height() > kLargestSliceSide) {
                failed << file;
                continue;
            }
            // Format 0 reduces the cut to a palette of at most 256 colours; any other value gives
            // 32 bit colour without transparency.
            QImageEx image = page.copy(r).convertToFormat(format == 0 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
            if (useProfile)
                image.setIccProfile(profile);
            // The file's suffix, not the format option, picks the writer. For the others, QImage
            // derives the file type from the name and uses its default quality.
            if (names.suffix == QLatin1String("gif")) {
                if (!saveSliceGif(image, file)) {
                    failed << file;
                    gifFailed = true;
                }
            } else if (!image.save(file, nullptr, -1)) {
                failed << file;
            }
        }
    }
    // The full list shapes the table, while the chosen slices decide which cells get a picture.
    if (writePage && !writeSliceHtml(filePath, m_listExportSlice, exported))
        failed << names.page;
    QApplication::restoreOverrideCursor();

    if (failed.isEmpty())
        return true;
    writeLog(QStringLiteral("slice export: not written: %1").arg(failed.join(QStringLiteral(", "))));
    if (h) {
        QStringList lines;
        if (gifFailed)
            lines << exportText("IDS_EXPORT_GIF_FAILED", QString());
        lines << exportText("IDS_EXPORT_SLICE_FAILED", QStringLiteral("These files could not be written:"));
        // The message shows at most ten paths and then an ellipsis; the log line above holds them
        // all.
        constexpr int kListed = 10;
        for (int i = 0; i < failed.size() && i < kListed; ++i)
            lines << QDir::toNativeSeparators(failed.at(i));
        if (failed.size() > kListed)
            lines << QStringLiteral("…");
        // Drops texts that came back empty, so the message has no blank lines.
        lines.removeAll(QString());
        h->showQmlMessage(exportText("IDS_MSGBOX_INFO_TITLE", QStringLiteral("info")), lines.join(QLatin1Char('\n')),
                          QStringLiteral("info"));
    }
    return false;
}
