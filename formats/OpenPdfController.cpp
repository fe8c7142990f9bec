/*
 * Lists the pages of a PDF file with thumbnails, tracks which pages are picked, and renders single
 * pages cut to one of their page boxes. buildOpenPdfViewModel fills the row model, thumbnails and
 * box list; the click methods then change the rows and m_selectedList, from which getSelectMaxSize
 * derives the size sent to the dialog. setParaForOpen replaces the working parameters with the
 * confirmed ones, and the render methods copy what they need under m_mutex and draw without
 * holding it. The mutex is not recursive, so a method has to release it before calling another one
 * that locks.
 */
#include "formats/OpenPdfController.h"

#include "formats/PdfPageBoxes.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QMutexLocker>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPainter>
#include <QRectF>

#include <cmath>

namespace {

// The first three keys also stand in the role list given to initRoles in the constructor, so a
// renamed key has to change in both places.
const QString kSelected = QStringLiteral("selected_flag");
const QString kSortId = QStringLiteral("sortId");
const QString kNumberId = QStringLiteral("numberId");
const QString kSize = QStringLiteral("size");

// Thumbnails fit into 128 x 128 pixels.
constexpr double kThumbSide = 128.0;
// A rendered page (4 bytes a pixel before a 16-bit conversion doubles it) and
// its sides stay below these; larger requests are refused before rendering.
constexpr qint64 kMaxPageBytes = qint64(1) << 31;
constexpr int kMaxPageSide = 32767;

// The key is read as Latin-1 and the default text as UTF-8; without a translator the default text
// is returned.
QString trText(const char *key, const char *defaultText)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    return translator ? translator->getString(QLatin1String(key), QString::fromUtf8(defaultText))
                      : QString::fromUtf8(defaultText);
}

// Both limits are inclusive. The width is widened to 64 bits before multiplying, so the product
// cannot overflow: at 4 bytes a pixel 23170 x 23170 gives 2147395600 bytes and passes, while 23171
// x 23171 gives 2147580964 and is refused.
bool pixelsFit(const QSize &size, int bytesPerPixel)
{
    return size.width() >= 1 && size.height() >= 1 && size.width() <= kMaxPageSide && size.height() <= kMaxPageSide
           && qint64(size.width()) * size.height() * bytesPerPixel <= kMaxPageBytes;
}

// The renderer leaves what the page does not paint transparent; a page is
// printed on white paper, as PDF readers show it.
void onPaper(QImage &image)
{
    // The white sheet has the size of the image, so drawing at 0,0 covers it exactly and
    // half-transparent edges blend into white.
    QImage paper(image.size(), QImage::Format_ARGB32_Premultiplied);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    painter.end();
    image = paper;
}

// Renders page index of the file so that the box `chosen` (points, the file's
// coordinates, y upwards) fills `target` pixels, and cuts that box out. The
// renderer draws the crop box, so the cut is taken in the crop box's frame.
QImage renderBox(const QString &path, int index, const QVariantMap &boxes, QRectF chosen, const QSize &target,
                 int bytesPerPixel)
{
    // Refuses an impossible target before the file is opened; the size of the whole page is tested
    // separately below, once the scale is known.
    if (target.width() < 1 || target.height() < 1 || !pixelsFit(target, bytesPerPixel))
        return QImage();
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::NoError || index < 0 || index >= document.pageCount())
        return QImage();
    const QSizeF pageSize = document.pageSize(index);
    QRectF crop = boxes.value(QStringLiteral("CropBox")).toRectF();
    // A page turned by its /Rotate (or a box the renderer does not agree with)
    // is rendered whole: the cut needs the crop box's own frame.
    const bool sameFrame = !crop.isNull() && std::fabs(crop.width() - pageSize.width()) < 1.0
                           && std::fabs(crop.height() - pageSize.height()) < 1.0;
    if (!sameFrame) {
        crop = QRectF(QPointF(0, 0), pageSize);
        chosen = crop;
    }
    // A null box means the whole crop box. Anything reaching outside the crop box is trimmed,
    // because the renderer draws nothing there to cut from.
    chosen = chosen.isNull() ? crop : chosen.intersected(crop);
    if (chosen.width() <= 0 || chosen.height() <= 0)
        return QImage();
    // The scale makes the chosen box, not the page, fill the target. With a crop box of 600 x 800
    // points, a chosen box of 300 x 400 and a target of 600 x 800 pixels, both factors are 2 and
    // the page is rendered at 1200 x 1600.
    const double sx = target.width() / chosen.width();
    const double sy = target.height() / chosen.height();
    const QSize full(qRound(crop.width() * sx), qRound(crop.height() * sy));
    // A small box can need a huge page although the target itself is modest: a box one twentieth
    // of the crop box's width, shown 2000 pixels wide, asks for a page 40000 pixels wide, which is
    // over the side limit.
    if (!pixelsFit(full, 4)) {
        writeLog(QStringLiteral("PDF page %1 of %2: %3 x %4 pixels are too many")
                     .arg(index + 1)
                     .arg(path)
                     .arg(full.width())
                     .arg(full.height()));
        return QImage();
    }
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdf::RenderAnnotations);
    QImage rendered = document.render(index, full, options);
    if (rendered.isNull())
        return QImage();
    onPaper(rendered);
    const int x = qRound((chosen.x() - crop.x()) * sx);
    // PDF y runs upwards and image y downwards, so the cut starts at the distance from the top of
    // the crop box to the top of the chosen box. For the box at (50, 100) of 300 x 400 points in a
    // 600 x 800 crop box at scale 2, x is 100 and y is (800 - 100 - 400) * 2 = 600.
    const int y = qRound((crop.y() + crop.height() - chosen.y() - chosen.height()) * sy);
    // Rounding the offset and the page size separately can push the cut a pixel past the edge.
    // Intersecting keeps copy() from padding with empty pixels, so the result may be slightly
    // smaller than the target.
    const QRect cut = QRect(x, y, target.width(), target.height()).intersected(rendered.rect());
    return cut == rendered.rect() ? rendered : rendered.copy(cut);
}

} // namespace

COpenPdfController::COpenPdfController(QObject *parent)
    : QObject(parent)
    , m_viewModel(new CObjectListModel(this))
{
    m_viewModel->initRoles(QStringLiteral("imageUrl,numberId,sortId,selected_flag"));
}

COpenPdfController::~COpenPdfController() = default;

bool COpenPdfController::isAvailable() const
{
    return true;
}

// Indices 0 and 2 both give the crop box. A missing "pdf_box" parameter reads as 0 and so means
// the crop box too; the empty name of an unknown index finds no box, and callers then use their
// own fallback.
QString COpenPdfController::getBoxName(int index)
{
    switch (index) {
    case 0:
    case 2:
        return QStringLiteral("CropBox");
    case 1:
        return QStringLiteral("MediaBox");
    case 3:
        return QStringLiteral("BleedBox");
    case 4:
        return QStringLiteral("TrimBox");
    case 5:
        return QStringLiteral("ArtBox");
    default:
        return QString();
    }
}

QVariant COpenPdfController::param(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_params.value(key);
}

QVariantMap COpenPdfController::boxesOfPage(int k) const
{
    QMutexLocker lock(&m_mutex);
    return k >= 0 && k < m_boxList.size() ? m_boxList.at(k).toMap() : QVariantMap();
}

// The page count of the renderer decides the length of the list: pages the box reader did not
// deliver get their page size for every box, and surplus ones are ignored. The file is read before
// the lock is taken, so the mutex is held just for the assignment.
void COpenPdfController::buildBoxList(const QString &path, const QList<QSizeF> &pageSizes)
{
    const QList<QVariantMap> read = PdfPageBoxes::readFile(path);
    QVariantList boxes;
    for (int k = 0; k < pageSizes.size(); ++k) {
        const QRectF page(QPointF(0, 0), pageSizes.at(k));
        QVariantMap entry = k < read.size() ? read.at(k) : QVariantMap();
        // A page whose boxes cannot be read is its size.
        if (entry.value(QStringLiteral("MediaBox")).toRectF().isNull()) {
            entry.clear();
            for (const QString &name : PdfPageBoxes::boxNames())
                entry.insert(name, page);
        }
        boxes.append(entry);
    }
    QMutexLocker lock(&m_mutex);
    m_boxList = boxes;
}

void COpenPdfController::buildOpenPdfViewModel(const QString &pdfPath)
{
    QPdfDocument document;
    // Returning here, before any member is touched, keeps the previous page list and parameters
    // intact.
    if (document.load(pdfPath) != QPdfDocument::NoError) {
        writeLog(QStringLiteral("PDF file ") + pdfPath + QStringLiteral(" cannot be opened"));
        return;
    }
    QList<QSizeF> sizes;
    for (int i = 0; i < document.pageCount(); ++i)
        sizes.append(document.pageSize(i));
    // This call locks the mutex itself, so it stays outside the locked block that follows.
    buildBoxList(pdfPath, sizes);
    {
        QMutexLocker lock(&m_mutex);
        m_pdfPath = pdfPath;
        m_params.insert(QStringLiteral("pdf_dpi"), 300);
        m_params.insert(QStringLiteral("pdf_box"), 0);
    }
    if (m_viewModel->length() > 0)
        m_viewModel->clear();
    m_thumbs.clear();

    // Stays at -1 x -1 for a document without pages, and that is then the size the signal carries.
    QSizeF start(-1, -1);
    for (int i = 0; i < sizes.size(); ++i) {
        const QSizeF s = sizes.at(i);
        if (i == 0) {
            QMutexLocker lock(&m_mutex);
            m_params.insert(QStringLiteral("pdf_size"), s);
            // Points are 1/72 inch, so a 595 x 842 page at 300 dpi becomes about 2479 x 3508
            // pixels.
            start = s * 300.0 / 72.0;
        }
        QSizeF thumb = s;
        // Pages of at most 16384 square points keep one pixel per point. A 595 x 842 page is
        // scaled to about 90 x 128.
        if (s.width() * s.height() > kThumbSide * kThumbSide)
            thumb = s.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatio);
        const QSize pixels = thumb.toSize();
        // A very long, thin page can round to zero pixels on one side: 10 x 5000 points scales to
        // a width of 0.256. It gets no thumbnail but still gets its row.
        if (pixels.width() > 0 && pixels.height() > 0) {
            QImage thumbImage = document.render(i, pixels);
            onPaper(thumbImage);
            m_thumbs.insert(i, thumbImage);
        }
        // The image address carries the page index from 0, while numberId counts from 1. The size
        // is kept in points as the fallback of getSelectMaxSize.
        const QVariantMap row{{QStringLiteral("imageUrl"), QStringLiteral("image://CodeImg/pdfView?portraitId=%1").arg(i)},
                              {kNumberId, i + 1},
                              {kSortId, i == 0 ? 1 : 0},
                              {kSelected, i == 0},
                              {kSize, s}};
        m_viewModel->append(row);
        if (i == 0) {
            QMutexLocker lock(&m_mutex);
            m_selectedList.append(row);
        }
    }
    document.close();
    // Emitted with the mutex released, since a directly connected slot may call back into a method
    // that locks it.
    emit notifPdfBeenObtained(qRound(start.width()), qRound(start.height()));
}

QImageEx COpenPdfController::getOpenPdfThumb(int iKey) const
{
    return m_thumbs.value(iKey);
}

// The snapshot lets a long render go on while the GUI thread changes parameters or clears the
// list. An index without boxes gives an empty map, which makes chosenBox null and ends the render
// before the file is opened.
COpenPdfController::RenderJob COpenPdfController::renderJob(int iKey) const
{
    QMutexLocker lock(&m_mutex);
    RenderJob job;
    job.path = m_pdfPath;
    job.boxes = iKey >= 0 && iKey < m_boxList.size() ? m_boxList.at(iKey).toMap() : QVariantMap();
    job.params = m_params;
    return job;
}

QRectF COpenPdfController::RenderJob::chosenBox() const
{
    const QRectF box = boxes.value(getBoxName(params.value(QStringLiteral("pdf_box")).toInt())).toRectF();
    return box.isNull() ? boxes.value(QStringLiteral("CropBox")).toRectF() : box;
}

QImageEx COpenPdfController::getOpenPdfImage(int iKey)
{
    const RenderJob job = renderJob(iKey);
    const QRectF box = job.chosenBox();
    if (box.isNull())
        return QImageEx();
    // The 64-bit format needs 8 bytes a pixel, so the size check below has to count double.
    const bool sixteen = job.params.value(QStringLiteral("pdf_bit")).toInt() == 1;
    QSizeF target(job.params.value(QStringLiteral("pdf_width")).toInt(),
                  job.params.value(QStringLiteral("pdf_height")).toInt());
    // An explicit width and height win over the resolution. If either is missing, the box is
    // scaled by the dpi, and a missing or non-positive dpi counts as 72, one pixel per point.
    if (target.width() <= 0 || target.height() <= 0) {
        const int dpi = job.params.value(QStringLiteral("pdf_dpi")).toInt();
        target = box.size() * (dpi > 0 ? dpi : 72) / 72.0;
    } else if (job.params.value(QStringLiteral("pdf_locked")).toBool()) {
        // The locked ratio fits the box inside the requested size: 595 x 842 points into 1000 x
        // 1000 gives 707 x 1000. Unlocked, the page is stretched to the exact size asked for.
        target = box.size().scaled(target, Qt::KeepAspectRatio);
    }
    QImage image = renderBox(job.path, iKey, job.boxes, box, target.toSize(), sixteen ? 8 : 4);
    if (image.isNull())
        return QImageEx();
    // Keep every colour: 32-bit ARGB, or 64-bit RGBA for 16 bits a channel.
    image = image.convertToFormat(sixteen ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    return QImageEx(image);
}

// Ignores the size, dpi and bit parameters but still honours "pdf_box".
QImageEx COpenPdfController::getOpenPdfSingleImage(int iKey)
{
    const RenderJob job = renderJob(iKey);
    const QRectF box = job.chosenBox();
    if (box.isNull())
        return QImageEx();
    const QImage image = renderBox(job.path, iKey, job.boxes, box, box.size().toSize(), 4);
    return image.isNull() ? QImageEx() : QImageEx(image.convertToFormat(QImage::Format_ARGB32));
}

// Width and height are maximised independently, so one portrait page of 595 x 842 and one
// landscape page of 842 x 595 give 842 x 842. With nothing selected the result is 0 x 0. The call
// also stores the maximum, in points, as "pdf_size".
QSize COpenPdfController::getSelectMaxSize()
{
    QMutexLocker lock(&m_mutex);
    const int dpi = m_params.value(QStringLiteral("pdf_dpi")).toInt();
    const QString name = getBoxName(m_params.value(QStringLiteral("pdf_box")).toInt());
    float maxW = 0;
    float maxH = 0;
    for (const QVariant &entry : qAsConst(m_selectedList)) {
        const QVariantMap row = entry.toMap();
        const int k = row.value(kNumberId).toInt() - 1;
        // The box is looked up afresh by page number, so a changed "pdf_box" takes effect for
        // pages that were picked earlier.
        QRectF r = k >= 0 && k < m_boxList.size() ? m_boxList.at(k).toMap().value(name).toRectF() : QRectF();
        const QSizeF size = r.isNull() ? row.value(kSize).toSizeF() : r.size();
        maxW = std::max(maxW, float(size.width()));
        maxH = std::max(maxH, float(size.height()));
    }
    m_params.insert(QStringLiteral("pdf_size"), QSizeF(maxW, maxH));
    return QSize(qRound(maxW * dpi / 72.0), qRound(maxH * dpi / 72.0));
}

void COpenPdfController::setDpi(int dpi)
{
    {
        // The inner scope ends the lock before getSelectMaxSize takes it again; holding it across
        // that call would deadlock.
        QMutexLocker lock(&m_mutex);
        m_params.insert(QStringLiteral("pdf_dpi"), dpi);
    }
    const QSize s = getSelectMaxSize();
    emit notifPdfBeenObtained(s.width(), s.height());
}

void COpenPdfController::setBox(int index)
{
    {
        QMutexLocker lock(&m_mutex);
        m_params.insert(QStringLiteral("pdf_box"), index);
    }
    const QSize s = getSelectMaxSize();
    emit notifPdfBeenObtained(s.width(), s.height());
}

// Locks the mutex itself, so callers must not hold it.
void COpenPdfController::replaceRow(int index, const QVariantMap &row)
{
    QMutexLocker lock(&m_mutex);
    m_viewModel->modifyItem(index, row);
}

// Closes the gap in the picking order after a page is dropped: with sortId 1, 2, 3, 4 and curIndex
// 2, the last two become 2 and 3. The copies in m_selectedList keep their old sortId, which
// getSelectMaxSize does not read.
void COpenPdfController::openPdfDecPicIndex(int curIndex)
{
    for (int i = 0; i < m_viewModel->length(); ++i) {
        QVariantMap row = m_viewModel->get(i);
        const int sortId = row.value(kSortId).toInt();
        if (sortId > curIndex) {
            row.insert(kSortId, sortId - 1);
            replaceRow(i, row);
        }
    }
}

void COpenPdfController::openPdfClickImage(int index, bool bAdd)
{
    if (index < 0 || index >= m_viewModel->length())
        return;
    QVariantMap row = m_viewModel->get(index);
    row.insert(kSelected, bAdd);
    replaceRow(index, row);
    {
        QMutexLocker lock(&m_mutex);
        if (bAdd) {
            m_selectedList.append(row);
        } else {
            for (int i = 0; i < m_selectedList.size(); ++i) {
                // Matched by page number and not by whole row, because the flag and sortId of the
                // model row may differ from the copy stored when it was picked.
                if (m_selectedList.at(i).toMap().value(kNumberId).toInt() == index + 1) {
                    m_selectedList.removeAt(i);
                    break;
                }
            }
        }
    }
    const QSize s = getSelectMaxSize();
    // Dropping the last selected page gives 0 x 0, which is not reported.
    if (s.width() > 0 && s.height() > 0)
        emit notifPdfBeenObtained(s.width(), s.height());
}

void COpenPdfController::openPdfClickSingleImage(int index)
{
    // Clearing comes first, also for an index out of range, which therefore leaves nothing
    // selected. The row is read afterwards so that it starts from the cleared state.
    openPdfSelectOrClearAll(false, 0);
    if (index < 0 || index >= m_viewModel->length())
        return;
    QVariantMap row = m_viewModel->get(index);
    row.insert(kSelected, true);
    row.insert(kSortId, 1);
    replaceRow(index, row);
    QMutexLocker lock(&m_mutex);
    m_selectedList.append(row);
}

void COpenPdfController::openPdfSelectOrClearAll(bool bOr, int count)
{
    // Selecting starts from an empty selection, so pages already picked are not listed twice and
    // sortId restarts at 1.
    if (bOr)
        openPdfSelectOrClearAll(false, 0);
    for (int index = 0; index < m_viewModel->length(); ++index) {
        QVariantMap row = m_viewModel->get(index);
        if (bOr) {
            // count takes up part of the limit: with count 3, rows 0 to 16 are selected and row 17
            // stops the loop with the message. The rows selected up to then stay selected.
            if (index + count >= kDocumentLimit) {
                emit notifyShowMessage(trText("IDS_SETUP_MSG_TITLE", "Message"),
                                       trText("IDS_DOCUMENT_OPEN_PDF_MAX",
                                              "Up to 20 documents can be opened at the same time, please close "
                                              "some documents and try again!"),
                                       QStringLiteral("OK"), QStringLiteral("INFO"));
                return;
            }
            row.insert(kSelected, true);
            row.insert(kSortId, index + 1);
            replaceRow(index, row);
            // Locked after replaceRow, which needs the mutex for itself.
            QMutexLocker lock(&m_mutex);
            m_selectedList.append(row);
        } else {
            row.insert(kSelected, false);
            row.insert(kSortId, 0);
            replaceRow(index, row);
        }
    }
    if (!bOr) {
        QMutexLocker lock(&m_mutex);
        m_selectedList.clear();
    }
    const QSize s = getSelectMaxSize();
    if (s.width() > 0 && s.height() > 0)
        emit notifPdfBeenObtained(s.width(), s.height());
}

// m_pdfPath is kept, but with the box list empty a later render finds no box and returns a null
// image.
void COpenPdfController::pdfViewModelClear()
{
    m_viewModel->clear();
    m_thumbs.clear();
    QMutexLocker lock(&m_mutex);
    m_params.clear();
    m_selectedList.clear();
    m_boxList.clear();
    m_indexList.clear();
}

void COpenPdfController::setParaForOpen(const QVariantMap &params)
{
    // Collected from the row flags in row order, so pages picked as 5, 0, 2 give 0, 2, 5.
    QList<int> indices;
    for (int i = 0; i < m_viewModel->length(); ++i) {
        if (m_viewModel->get(i, kSelected).toBool())
            indices.append(i);
    }
    QMutexLocker lock(&m_mutex);
    // Replaces the whole map instead of merging: a key the dialog leaves out is gone and reads as
    // 0 or empty afterwards.
    m_params = params;
    m_indexList = indices;
}

int COpenPdfController::getDpi() const
{
    return param(QStringLiteral("pdf_dpi")).toInt();
}

QString COpenPdfController::getFileName() const
{
    return param(QStringLiteral("pdf_name")).toString();
}

QList<int> COpenPdfController::getSelectIndexList() const
{
    QMutexLocker lock(&m_mutex);
    return m_indexList;
}
