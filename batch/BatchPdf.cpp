/*
 * Builds one PDF from a list of pictures or PDFs, and turns PDF pages into numbered PNG files.
 * Both jobs talk only to IBatchJobSteps, read their options from the command map and test for a
 * stop after each picture or page. The PDF job draws through PdfOutput, which leaves the target
 * file untouched until commit(), so a stop or failure drops the whole result. The PNG job writes
 * page by page, and what it wrote before a stop remains. The BatchPdf helpers hold the rules for
 * names, sizes and refusals.
 */
#include "batch/BatchPdf.h"

#include "batch/BatchJob.h"
#include "batch/BatchJobSteps.h"
#include "batch/BatchSave.h"
#include "util/KVLog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// Pages in a row that are not in the file before a document's rest is given up.
constexpr int kMissingPagesRun = 100;

// 300 dots per inch, in dots per metre.
constexpr int kPdfDotsPerMetre = 11811;

// The product is taken in 64 bits: 100000 x 100000 would overflow an int and could pass for a
// small picture.
bool renderable(const QSize &size)
{
    return size.width() > 0 && size.height() > 0
           && qint64(size.width()) * size.height() <= BatchPdf::kMaxPagePixels;
}

// A page exactly as large as `points`, portrait, without margins.
QPageLayout exactLayout(const QSizeF &points, QPageSize::SizeMatchPolicy match = QPageSize::ExactMatch,
                        QPageSize::Unit unit = QPageSize::Point)
{
    // Portrait means here that the sides are not swapped, so a wide picture of 800 x 600 gets a
    // page 800 wide and 600 high.
    return QPageLayout(QPageSize(points, unit, QString(), match), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

// A page as rendered, on white paper: the renderer leaves the paper clear.
QImage renderOnPaper(QPdfDocument &document, int page, const QSize &size)
{
    // Tested before rendering, so that a page claiming a huge size costs no memory; an empty size
    // ends here too.
    if (!renderable(size))
        return QImage();
    const QImage rendered = document.render(page, size);
    if (rendered.isNull())
        return rendered;
    QImage paper(rendered.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, rendered);
    painter.end();
    return paper;
}

// A path that ends in a slash has no file name; the whole path is then shown, so the failed list
// still tells which source it was.
QString nameOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

// One output PDF: its pages begun as pictures come, each page's layout set
// just before the page starts.
class PdfOutput
{
public:
    PdfOutput(const QString &path, const QString &type) : m_file(path), m_type(type) {}

    // QSaveFile writes to a temporary file until commit(). The writer is made only after that file
    // is open, so writer() and draw() may be used only when this returned true.
    bool open()
    {
        if (!m_file.open(QIODevice::WriteOnly))
            return false;
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setResolution(300);
        return true;
    }
    QPdfWriter &writer() { return *m_writer; }
    int pages() const { return m_pages; }

    // Draws a picture on a page of its own; `layout`, when valid, is that
    // page's layout. False when painting could not start.
    bool draw(const QImage &image, const QPageLayout &layout)
    {
        // A layout applies to the page started next, so it is set before begin() or newPage(). An
        // invalid one leaves the layout of the page before in force.
        if (layout.isValid())
            m_writer->setPageLayout(layout);
        // begin() starts the first page by itself; calling newPage() there as well would leave an
        // empty page in front.
        if (m_pages == 0) {
            if (!m_painter.begin(m_writer.get()))
                return false;
        } else {
            m_writer->newPage();
        }
        // Width and height are read after the page has started, so they belong to the layout just
        // set.
        const QRect target = BatchPdf::placement(m_type, image.size(), QSize(m_writer->width(), m_writer->height()));
        m_painter.drawImage(target, image, image.rect());
        ++m_pages;
        return true;
    }
    // Ends the file; true when it took its name complete.
    bool commit()
    {
        // The order matters: ending the painter completes the PDF, the writer lets go of the file,
        // and only then may the file take its final name.
        if (m_painter.isActive())
            m_painter.end();
        m_writer.reset();
        return m_file.commit();
    }
    // Drops what was written: the file keeps what it held before.
    void discard()
    {
        // Cancelled first, so that whatever the painter and writer still put out while ending
        // cannot reach the target.
        m_file.cancelWriting();
        if (m_painter.isActive())
            m_painter.end();
        m_writer.reset();
    }

private:
    // The painter uses the writer and the writer uses the file. Members are destroyed in reverse
    // order, so each goes before the one it depends on.
    QSaveFile m_file;
    QString m_type;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    // Pages drawn so far; zero also tells draw() to begin the painter, and tells the job that
    // there is nothing to commit.
    int m_pages = 0;
};

// The first page's layout by page type, before any picture is drawn.
void setFirstLayout(QPdfWriter &writer, const QVariantMap &command, const QString &type)
{
    if (type == QLatin1String("A4Center") || type == QLatin1String("A4Stretch")) {
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(command.value(QStringLiteral("hv_type")).toInt() == 0 ? QPageLayout::Landscape
                                                                                        : QPageLayout::Portrait);
    } else if (type == QLatin1String("Custom")) {
        // 1 is inches and 2 millimetres; any other value, or none, is points.
        const int unit = command.value(QStringLiteral("unit")).toInt();
        const QPageSize::Unit pageUnit = unit == 1 ? QPageSize::Inch
                                         : unit == 2 ? QPageSize::Millimeter
                                                     : QPageSize::Point;
        const QSizeF size(command.value(QStringLiteral("width")).toInt(),
                          command.value(QStringLiteral("height")).toInt());
        // The fuzzy match lets a size very close to a standard one count as that standard size.
        const QPageLayout layout = exactLayout(size, QPageSize::FuzzyMatch, pageUnit);
        // A size that makes no page, such as 0 x 0, leaves the default page in place, and the job
        // goes on.
        if (layout.isValid())
            writer.setPageLayout(layout);
        else
            writeLog(QStringLiteral("batch PDF: custom page size refused: %1 x %2").arg(size.width()).arg(size.height()));
    }
}

} // namespace

namespace BatchPdf {

// The ending is compared without regard to case: report.PDF stays, report becomes report.pdf and
// report.v2 becomes report.v2.pdf.
QString outputPath(const QString &folder, const QString &fileName)
{
    QString path = folder + QLatin1Char('/') + fileName;
    if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

QRect placement(const QString &type, const QSize &image, const QSize &area)
{
    const int w = image.width();
    const int h = image.height();
    const int W = area.width();
    const int H = area.height();
    // An Original page was made to the picture's size, so the picture fills it: 600 pixels wide
    // gives a page of 600 points, which is 2500 dots at 300 dpi. An empty picture also ends here,
    // before its sides are divided by.
    if (type == QLatin1String("Original") || w <= 0 || h <= 0)
        return QRect(0, 0, W, H);
    // Centred at its own size only when smaller both ways: 500 x 500 on 1000 x 2000 lands at (250,
    // 750). A larger picture is fitted below.
    if (type == QLatin1String("A4Center") && w < W && h < H)
        return QRect((W - w) / 2, (H - h) / 2, w, h);
    // The side that fills more of the area sets the scale, and the picture is centred along the
    // other. Fitted into 1000 x 2000, a 500 x 500 picture has 0.5 against 0.25, so it becomes 1000
    // x 1000 at (0, 500). Small pictures are enlarged.
    if (double(w) / W > double(h) / H) {
        const double height = double(W) / w * h;
        return QRect(0, int((H - height) * 0.5), W, int(height));
    }
    const double width = double(H) / h * w;
    return QRect(int((W - width) * 0.5), 0, int(width), H);
}

// Points are 1/72 inch. A page of 595.3 x 841.9 at 300 dpi is rounded to 595 x 842, gives the box
// 2479 x 3508, and is fitted into it as 2478 x 3508. An empty result makes renderOnPaper() refuse
// the page.
QSize renderSize(const QSizeF &points, int resolution)
{
    const QSize whole(qRound(points.width()), qRound(points.height()));
    const QSize box(int(qint64(whole.width()) * resolution / 72), int(qint64(whole.height()) * resolution / 72));
    if (whole.isEmpty() || box.isEmpty())
        return QSize();
    return whole.scaled(box, Qt::KeepAspectRatio);
}

// Number 7 with width 3, base "scan" and connector "_" gives scan_007.png. The width is a minimum:
// 1000 is written in full.
QString pageName(const QString &folder, const QString &base, const QString &connector, long long number, int width)
{
    return QStringLiteral("%1/%2%3%4.%5")
        .arg(folder, base, connector, QString::number(number).rightJustified(width, QLatin1Char('0')),
             QStringLiteral("png"));
}

// 72 and 300 themselves are accepted. An empty answer means no objection; an absent resolution
// reads as 0 and is refused.
Text resolutionRefusal(int resolution)
{
    if (resolution < 72)
        return {QStringLiteral("IDS_BATCH_RESOLUTION_LESS_THAN"), QStringLiteral("Resolution cannot be less than 72")};
    if (resolution > 300)
        return {QStringLiteral("IDS_BATCH_RESOLUTION_GREATER_THAN"),
                QStringLiteral("Resolution cannot be greater than 300")};
    return {};
}

// Goes by the file ending alone and opens nothing. One source with another ending refuses the
// whole list before the resolution is looked at.
Text pdf2PngRefusal(const QVariantMap &command, const QStringList &sources)
{
    for (const QString &source : sources) {
        if (QFileInfo(source).suffix().toLower() != QLatin1String("pdf"))
            return {QStringLiteral("IDS_BATCH_PDF_PNG_FAILED"), QStringLiteral("PdfToPng failed:")};
    }
    return resolutionRefusal(command.value(QStringLiteral("resolution")).toInt());
}

// -1 stands for a file that is not there or does not load, as distinct from a document that
// reports 0 pages.
int pageCount(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return -1;
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::NoError)
        return -1;
    return document.pageCount();
}

// Foretells which page files a run would write and returns the first that is already there, or a
// null string. It must number pages as runBatchPdf2Png() does: each readable PDF takes as many
// numbers as it has pages, an unreadable one takes none.
QString firstExistingPage(const QVariantMap &command, const QStringList &sources,
                          const std::function<QString(const QString &)> &folderOf)
{
    const QString serial = command.value(QStringLiteral("serialNum")).toString();
    const QString prefix = command.value(QStringLiteral("fileName")).toString()
                           + command.value(QStringLiteral("connector")).toString();
    const QString suffix = QStringLiteral(".png");
    long long counter = serial.toLongLong();
    // Each folder is read once; a PDF claiming many pages costs no more
    // than the folder's own files.
    QHash<QString, QStringList> listings;
    for (const QString &source : sources) {
        const int pages = pageCount(source);
        if (pages <= 0)
            continue;
        const QString folder = folderOf(source);
        auto listing = listings.find(folder);
        if (listing == listings.end())
            listing = listings.insert(folder, QDir(folder).entryList(QDir::Files | QDir::Hidden));
        long long found = -1;
        QString foundName;
        for (const QString &name : *listing) {
            // At least one character must remain between prefix and ending; this also keeps the
            // two from overlapping in a short name.
            if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() <= prefix.size() + suffix.size())
                continue;
            const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
            bool ok = false;
            const long long number = digits.toLongLong(&ok);
            // The number must lie in this PDF's range, be the lowest so far, and be spelled as
            // pageName() would spell it. With serial "001" and 3 pages, 001 to 003 match, while 1
            // and 0002 do not.
            if (!ok || number < counter || number >= counter + pages || (found >= 0 && number > found)
                || QString::number(number).rightJustified(serial.size(), QLatin1Char('0')) != digits)
                continue;
            found = number;
            foundName = name;
        }
        if (found >= 0)
            return folder + QLatin1Char('/') + foundName;
        counter += pages;
    }
    return QString();
}

} // namespace BatchPdf

// Sources are drawn in list order, and one that cannot be read is listed without ending the job.
// After opening, every way out must either commit or discard the output, and ends with one closing
// call to the steps.
void runBatchGenPdf(IBatchJobSteps &steps, const QVariantMap &command)
{
    writeLog(QStringLiteral("CBatchProcess::batchProcessGenPDF()"));
    const QStringList sources = steps.sources();
    const int n = sources.size();
    const QString type = command.value(QStringLiteral("type")).toString();
    const QString folder = command.value(QStringLiteral("isSourceDir")).toBool()
                               ? QFileInfo(sources.value(0)).path()
                               : command.value(QStringLiteral("destDir")).toString();
    const QString path =
        steps.claimOutput(BatchPdf::outputPath(folder, command.value(QStringLiteral("filename")).toString()));
    writeLog(QStringLiteral("dest:") + path + QStringLiteral(", type:") + type);

    PdfOutput output(path, type);
    // Must come before open(), as the save file does not create its folder.
    QDir().mkpath(folder);
    if (!output.open()) {
        steps.message(QStringLiteral("IDS_OPEN_FILE_FAILED"), QStringLiteral("Open file failed:"), path);
        steps.progress(n, n);
        return;
    }
    setFirstLayout(output.writer(), command, type);
    const bool original = type == QLatin1String("Original");
    // The first source decides for the whole list whether the sources are read as PDFs or as
    // pictures.
    const bool pdfPass = QFileInfo(sources.value(0)).suffix().toLower() == QLatin1String("pdf");
    QStringList failed;
    steps.progress(0, n);

    // Tested after a picture or page is done. When it answers true, the output is gone and the
    // abort is sent, so the caller has only to return.
    auto stopped = [&] {
        if (steps.running())
            return false;
        output.discard();
        steps.abort();
        return true;
    };
    auto cannotPaint = [&] {
        output.discard();
        steps.message(QStringLiteral("IDS_OPEN_FILE_FAILED"), QStringLiteral("Open file failed:"), path);
        steps.progress(n, n);
    };

    for (int i = 0; i < n; ++i) {
        const QString listed = sources.at(i);
        const QString source = steps.replayMode() ? steps.replaySource(listed) : listed;
        if (!pdfPass) {
            const QImage image = QFileInfo(source).isFile() ? steps.loadImage(source) : QImage();
            if (image.isNull()) {
                failed << nameOf(listed);
            } else {
                // Only Original gives each picture its own page size; an invalid layout keeps the
                // one from setFirstLayout().
                const QPageLayout layout = original ? exactLayout(image.size()) : QPageLayout();
                if (!output.draw(image, layout))
                    return cannotPaint();
            }
            if (stopped())
                return;
            steps.progress(i + 1, n);
            continue;
        }

        QPdfDocument document;
        if (!QFileInfo(source).isFile() || document.load(source) != QPdfDocument::NoError
            || document.pageCount() < 1) {
            failed << nameOf(listed);
            if (stopped())
                return;
            continue;
        }
        bool pageFailed = false;
        int missing = 0;
        for (int page = 0; page < document.pageCount(); ++page) {
            // The page size in points is used as pixels: a page of 612 x 792 points is rendered at
            // 612 x 792.
            const QSize size = document.pageSize(page).toSize();
            // Counts pages in a row, so one page that is there starts the count again. The
            // document is given up at the 101st missing page, not at the 100th.
            missing = size.isEmpty() ? missing + 1 : 0;
            if (missing > kMissingPagesRun) {
                pageFailed = true;
                break;
            }
            QImage image = renderOnPaper(document, page, size);
            if (image.isNull()) {
                pageFailed = true;
            } else {
                image.setDotsPerMeterX(kPdfDotsPerMetre);
                image.setDotsPerMeterY(kPdfDotsPerMetre);
                // The first page drawn sets the page size for every type.
                const QPageLayout layout =
                    original || output.pages() == 0 ? exactLayout(image.size()) : QPageLayout();
                if (!output.draw(image, layout))
                    return cannotPaint();
            }
            if (stopped())
                return;
        }
        // The source is listed once, however many of its pages failed; the pages that could be
        // drawn stay in the output.
        if (pageFailed)
            failed << nameOf(listed);
        steps.progress(i + 1, n);
    }

    if (output.pages() == 0) {
        // Nothing to show for the file: no file, and the sources are named.
        output.discard();
        // With no sources at all nothing has failed, so the output's own name is listed. The list
        // is thus never empty, and no success text is needed.
        steps.finish(failed.isEmpty() ? QStringList(nameOf(path)) : failed, QString(), QString());
        return;
    }
    // Writing can still fail here, for instance on a full disk; the message then takes the place
    // of finish().
    if (!output.commit()) {
        steps.message(QStringLiteral("IDS_OPEN_FILE_FAILED"), QStringLiteral("Open file failed:"), path);
        steps.progress(n, n);
        return;
    }
    steps.finish(failed, QStringLiteral("IDS_BATCH_PDF_SUCCESS"), QStringLiteral("PDF file success:"));
}

// Numbers run on across the sources: with serial "001", a first PDF of 3 pages takes 001 to 003
// and the next begins at 004. Failed pages are listed and the run goes on.
void runBatchPdf2Png(IBatchJobSteps &steps, const QVariantMap &command)
{
    const QStringList sources = steps.sources();
    const int n = sources.size();
    const bool sourceDir = command.value(QStringLiteral("isSourceDir")).toBool();
    const bool saveSubDir = command.value(QStringLiteral("idSaveSubDir")).toBool();
    const QString destDir = command.value(QStringLiteral("destDir")).toString();
    const QString baseFolder = sourceDir ? QFileInfo(sources.value(0)).path() : destDir;
    const QString base = command.value(QStringLiteral("fileName")).toString();
    const QString connector = command.value(QStringLiteral("connector")).toString();
    const QString serial = command.value(QStringLiteral("serialNum")).toString();
    const int resolution = command.value(QStringLiteral("resolution")).toInt();

    // Refused before the first progress report, so nothing has been started or written.
    const BatchPdf::Text refused = BatchPdf::resolutionRefusal(resolution);
    if (!refused.isEmpty()) {
        steps.message(refused.id, refused.english, QString());
        return;
    }
    // There are 39.37 inches in a metre: 300 dpi gives 11811, and 72 dpi gives 2834 after
    // truncation.
    const int dotsPerMetre = int(resolution * 39.37);
    long long counter = serial.toLongLong();
    QStringList failed;
    steps.progress(0, n);

    for (int k = 0; k < n; ++k) {
        const QString listed = sources.at(k);
        const QString source = steps.replayMode() ? steps.replaySource(listed) : listed;
        QPdfDocument document;
        // A PDF that does not open takes no numbers, so the next one continues where the last
        // readable one ended.
        if (!QFileInfo(source).isFile() || document.load(source) != QPdfDocument::NoError) {
            writeLog(QStringLiteral("PDF to pictures: cannot open ") + source);
            failed << nameOf(listed);
            if (!steps.running()) {
                steps.abort();
                return;
            }
            steps.progress(k + 1, n);
            continue;
        }
        // The listed path is used, not the replayed one, so the sub-folder follows the place the
        // source was gathered from.
        const QString folder = saveSubDir ? steps.subFolder(destDir, listed) : baseFolder;
        QDir().mkpath(folder);
        const int pages = document.pageCount();
        int unwritten = 0;
        int missing = 0;
        for (int i = 0; i < pages; ++i) {
            // Numbered by position in the document: a page that fails leaves a gap, and later
            // pages keep their numbers.
            const QString name = BatchPdf::pageName(folder, base, connector, counter + i, serial.size());
            const QSizeF points = document.pageSize(i);
            // A page tree that claims more pages than the file holds: after
            // a run of pages that are not there, the rest are not looked for.
            missing = points.isEmpty() ? missing + 1 : 0;
            if (missing > kMissingPagesRun) {
                // Counts this page and all after it. If only the first 10 of 1000 pages are there,
                // 100 are counted one by one, the run ends at index 110 and adds 890, which makes
                // 990.
                unwritten += pages - i;
                break;
            }
            const QSize size = BatchPdf::renderSize(points, resolution);
            QImage image = renderOnPaper(document, i, size);
            bool written = false;
            if (!image.isNull()) {
                image.setDotsPerMeterX(dotsPerMetre);
                image.setDotsPerMeterY(dotsPerMetre);
                // Claimed only once there is a picture, so a page that did not render takes no
                // name.
                const QString output = steps.claimOutput(name);
                written = batchSaveImage(image, output);
            }
            // A damaged file may claim any number of pages: the list names
            // the first few that were not written.
            if (!written && ++unwritten <= 10)
                failed << nameOf(name);
            if (!steps.running()) {
                steps.abort();
                return;
            }
        }
        // The total stands beside the source's name, as in "big.pdf (990)", and includes the ten
        // pages already named.
        if (unwritten > 10)
            failed << nameOf(listed) + QStringLiteral(" (%1)").arg(unwritten);
        // Moves by the claimed page count even when the rest was given up, which keeps the
        // numbering in step with firstExistingPage().
        counter += pages;
        steps.progress(k + 1, n);
    }
    steps.finish(failed, QStringLiteral("IDS_BATCH_PDF2PNG_SUCCESS"), QStringLiteral("PdfToPng success:"));
}

void batchProcessGenPDF(CBatchJob &job)
{
    CBatchJobSteps steps(job);
    runBatchGenPdf(steps, job.params());
}

void batchProcessPdf2Png(CBatchJob &job)
{
    CBatchJobSteps steps(job);
    runBatchPdf2Png(steps, job.params());
}
