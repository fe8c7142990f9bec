/*
 * Brings pictures, PDF pages, EPS drawings and RAW pictures into documents, with file decoding and
 * the rendering of PDF documents and EPS drawings done off the GUI thread and the placing done on
 * it. The option methods ask the user first; the loaders then show the progress page, run their
 * work and leave the outcome in the open controller's state, in a return value and in
 * m_loaderStopReason, which keeps the first reason that stopped a load. PDF pages go to the GUI
 * thread step by step through a handshake, while an EPS picture is sent over once by signal. Plain
 * pictures wait in a local event loop and end in placeLoadedImage, which RAW pictures and the
 * costume document use as well. An insert of several files also decodes the coming ones ahead in a
 * pool of its own. The loading-goes-on flag has to be set before a worker starts, since the worker
 * reads it to notice a cancel.
 */
#include "document/DocumentLoadController.h"

#include "document/DocumentController.h"
#include "document/DocumentReadyHost.h"
#include "document/DocumentLoadHost.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentOpenController.h"
#include "document/DocumentOpenHost.h"
#include "document/DocumentViewHost.h"
#include "document/DocumentWindowHost.h"
#include "document/LayerListController.h"
#include "document/LoaderStepHandshake.h"
#include "ui/KvPageData.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <framework/UndoRedo.h>

#include <qexif/QExifImageHeader.h>
#include <qimageex/QImageEx.h>
#include <zozada/MaskBounds.h>

#include <utility>
#include <QColor>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QTime>
#include <QTimer>

#include <atomic>
#include <deque>
#include <mutex>

namespace {

const char kPdfOptionPage[] = "KvPdfFileOpenDialog.qml";
const char kEpsOptionPage[] = "KvOpenEPSOption.qml";
const char kRawOptionPage[] = "KvRawImageOpen.qml";
const char kLoaderProgressPage[] = "KvProgressDialog.qml";

// Pictures whose pixels would take more than this are refused before decoding.
constexpr qint64 kMaxPixelBytes = qint64(1) << 31;
// EPS drawings of this many pixels or more are not rendered.
constexpr qint64 kMaxEpsPixels = 1000000000;

// Atomic because the PDF loading thread reads it at the start of each wait while another thread
// may set it.
std::atomic<int> s_loaderStepTimeoutMs{60000};

QMutex s_hookMutex;
std::function<void()> s_decodeHook;

// Hands out a copy, so the hook runs without the lock and may be replaced while a decode is still
// using the old one.
std::function<void()> decodeHook()
{
    QMutexLocker lock(&s_hookMutex);
    return s_decodeHook;
}

// A channel of a loaded picture as the page holds its channels: of the
// page's size, the picture's values where the object stands, 0 elsewhere.
QImage channelOverPage(const QImage &channel, const QRectF &pageRect, CKVRootObject *obj)
{
    const QSize pageSize = pageRect.size().toSize();
    // The object's place counted from the page's corner: an object at (100, 50) of 200 x 300
    // covers that rectangle of the channel, and the channel is scaled into it.
    const QRectF place(obj->getPos() - pageRect.topLeft(), obj->getSize());
    // An object that covers the page exactly needs no painting, so its channel keeps its values
    // untouched.
    if (channel.size() == pageSize && place.toRect() == QRect(QPoint(), pageSize))
        return channel;
    QImage canvas(pageSize, QImage::Format_RGB32);
    // A page with an empty size, or one too large for memory, gives no canvas; painting on it
    // would fail, so a null picture goes back.
    if (canvas.isNull())
        return QImage();
    canvas.fill(Qt::black);
    {
        // The inner block ends the painter before the canvas is converted below.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, channel.convertToFormat(QImage::Format_RGB32));
    }
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

// What the decoding task hands back; read by the GUI thread only after the
// task has signalled that it ended.
struct DecodeResult
{
    // Stays null when the file could not be read or the load was cancelled; the other fields are
    // then at their defaults too.
    QImage image;
    QByteArray exif;
    QList<QImage> channels;
    // The file stores CMYK: the reader hands RGB pixels and says nothing of it.
    bool cmyk = false;
};

// The metadata segments come before the pixels; this much of the file holds them.
constexpr qint64 kMetadataHeadBytes = 512 * 1024;

// A file that cannot be opened gives an empty block, which the placing treats as a picture without
// metadata.
QByteArray metadataOfFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QExifImageHeader::metadataBlock(file.read(kMetadataHeadBytes)) : QByteArray();
}

// The file's picture as a picture object holds it, with its extra channels and
// its metadata block (any thread). Sixteen bits a channel become eight.
DecodeResult decodeFile(const QString &path)
{
    DecodeResult result;
    QImageReader reader(path);
    // Must be set before read(): it turns the pixels as the file's orientation tag asks. The size
    // passed to readExtraChannels below is therefore the turned one.
    reader.setAutoTransform(true);
    result.image = reader.read();
    // Formats of 32 bits or fewer pass as they are. A 64-bit picture with alpha becomes ARGB32,
    // one without becomes RGB32.
    if (result.image.depth() > 32)
        result.image = result.image.convertToFormat(result.image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                                   : QImage::Format_RGB32);
    // An unreadable file is not opened three more times for its channels, metadata and colour
    // kind.
    if (!result.image.isNull()) {
        result.channels = QImageEx::readExtraChannels(path, result.image.size(), result.image.hasAlphaChannel(),
                                                      kMaxPixelBytes);
        result.exif = metadataOfFile(path);
        result.cmyk = QImageEx::isCmykFile(path);
    }
    return result;
}

// The raster kinds that an insert hands to the picture loader whatever their
// name says; anything else (drawings, documents, animations, damaged files)
// takes its own road and is not decoded ahead.
bool decodesAhead(const QString &path)
{
    static const QByteArrayList kinds = {"png", "jpeg", "jpg", "bmp", "webp", "tiff", "tif", "ppm", "pgm", "pbm"};
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is tested as well, because imageFormat below goes by the content: a PNG named
    // "a.svg" is left out, while a JPEG named "a.png" is taken.
    if (suffix == QLatin1String("gif") || suffix == QLatin1String("svg") || suffix == QLatin1String("svgz"))
        return false;
    // An unreadable file has an empty format, which is not in the list.
    return kinds.contains(QImageReader::imageFormat(path).toLower());
}

// Pictures decoded ahead of the one being placed, at most, and their pixels' bytes at most.
constexpr int kDecodeAheadPictures = 8;
// At four bytes a pixel, an 8000 x 8000 picture takes 256,000,000 bytes, so four of them fit into
// this 1 GiB and a fifth has to wait.
constexpr qint64 kDecodeAheadBytes = qint64(1) << 30;

QString trText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// A dialog that ended without a result gives an empty text, which differs from "confirm" and so
// counts as a refusal.
QString modalResultOf(const QVariantMap &results)
{
    return results.value(QStringLiteral("modal_result")).toString();
}

// The grey of each pixel (11:16:5 of red, green and blue), its alpha kept: an
// inserted drawing stays transparent around its lines.
QImage greyKeepingAlpha(const QImage &image)
{
    // ARGB32 keeps the colours unmultiplied, so the grey does not depend on the alpha, and its
    // four bytes a pixel are what the QRgb pointer below expects.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = line[x];
            // The weights add up to 32, so white stays 255 and nothing overflows a byte. Pure red
            // gives 255 * 11 / 32 = 87.
            const int g = (qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5) / 32;
            line[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
    return grey;
}

int resolutionOf(const QImage &image)
{
    // Dots per metre turned into dots per inch and rounded: 2835 gives 72 and 11811 gives 300. A
    // picture that names no resolution counts as 72.
    return image.dotsPerMeterX() > 0 ? int(image.dotsPerMeterX() * 2.54 / 100 + 0.5) : 72;
}

} // namespace

// The hosts and controllers are kept as references, so they have to outlive this object.
CDocumentLoadController::CDocumentLoadController(CDocumentController &documents, CDocumentOpenController &open,
                                                 IDocumentWindowHost &window, IDocumentViewHost &view,
                                                 IDocumentMessageHost &messages, IDocumentOpenHost &openHost,
                                                 IDocumentLoadHost &load, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_open(open)
    , m_window(window)
    , m_view(view)
    , m_messages(messages)
    , m_openHost(openHost)
    , m_load(load)
{
}

// One picture of the running insert decoded ahead: the decoding thread writes
// the result, then sets done; the GUI thread reads the result only after done.
struct CDocumentLoadController::DecodeAhead
{
    // The place in m_aheadFiles; by it takeDecodedAhead finds the entry of the file now being
    // placed.
    int index = 0;
    QString path;
    // Width times height times 4 from the file's header, known before decoding and counted against
    // kDecodeAheadBytes.
    qint64 bytes = 0;
    DecodeResult result;
    // Stored with release and loaded with acquire, which makes the finished result visible to the
    // thread that sees true.
    std::atomic<bool> done{false};
};

// The controller a decoding task tells that its picture is ready; null once
// the controller is going (the task then tells no one).
struct CDocumentLoadController::AheadOwner
{
    // Held while the pointer is cleared and also while a task uses it, so the controller cannot go
    // between a task's null test and its call.
    std::mutex mutex;
    CDocumentLoadController *controller = nullptr;
};

// The entries handed to the decoding threads. A task carries nothing of its
// own: it takes its entry here, under a lock every thread sees.
struct CDocumentLoadController::AheadJob
{
    // Both are shared pointers: a task can finish its work even when the insert has dropped the
    // entry or the controller has gone.
    std::shared_ptr<AheadOwner> owner;
    std::shared_ptr<DecodeAhead> entry;
};

struct CDocumentLoadController::AheadJobs
{
    std::mutex mutex;
    // Taken from the front, so pictures start decoding in the order in which they will be placed.
    std::deque<AheadJob> waiting;
};

CDocumentLoadController::AheadJobs &CDocumentLoadController::aheadJobs()
{
    // One list for all controllers, made on first use. A task may therefore take another
    // controller's entry, which does no harm because the entry brings its own owner.
    static AheadJobs jobs;
    return jobs;
}

CDocumentLoadController::~CDocumentLoadController()
{
    // Set only once something has been decoded ahead. The pointer is cleared first, so tasks still
    // running tell no one, and then the pool is waited for.
    if (m_aheadOwner) {
        std::lock_guard<std::mutex> lock(m_aheadOwner->mutex);
        m_aheadOwner->controller = nullptr;
    }
    m_aheadFiles.clear();
    if (m_decodePool)
        m_decodePool->waitForDone();
}

void CDocumentLoadController::setLoaderStepTimeout(int milliseconds)
{
    // Zero or less brings back the 60 seconds; a wait without a limit cannot be set. A new value
    // counts from the next wait on.
    s_loaderStepTimeoutMs.store(milliseconds > 0 ? milliseconds : 60000);
}

// The hook runs on the decoding thread just before a file is decoded, in single loads and in those
// ahead. An empty function switches it off.
void CDocumentLoadController::setDecodeHook(std::function<void()> hook)
{
    QMutexLocker lock(&s_hookMutex);
    s_decodeHook = std::move(hook);
}

QString CDocumentLoadController::openFailedText(const QString &path) const
{
    return trText("IDS_OPEN_FILE_FAILED", "Can't open this file:") + QStringLiteral(" %1").arg(path);
}

// A file named on the command line waits until the window has started.
void CDocumentLoadController::waitForWindowStartup()
{
    if (m_load.isStartupComplete())
        return;
    // Events go on being handled during this half second, so other loads can start meanwhile;
    // callers check for a running load after it.
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- PDF ---------------------------------------------------------------------------

bool CDocumentLoadController::openPdfOptions(const QString &filePath, bool singleMode)
{
    const QString path = ::toLocalPath(filePath);
    const QFileInfo info(path);
    const std::shared_ptr<IDocumentPdfPages> pdf = m_load.pdfPages();
    // Without a PDF reader the user is told by the file's own suffix, "PDF" standing in when it
    // has none.
    if (!pdf || !pdf->isAvailable()) {
        const QString kind = info.suffix().toUpper();
        m_open.showFormatNotAvailable(kind.isEmpty() ? QStringLiteral("PDF") : kind, path);
        return false;
    }
    m_openHost.setCurrentFolder(info.absolutePath());
    m_window.setSaveDirectory(info.absolutePath());
    const QString pageData = KvPageData::build({{QStringLiteral("file"), path},
                                                {QStringLiteral("fileName"), info.fileName()},
                                                {QStringLiteral("count"), QString::number(m_window.documentCount())},
                                                {QStringLiteral("mode"), singleMode ? QStringLiteral("1")
                                                                                    : QStringLiteral("0")}});
    // Only asks. The pages picked stay with the shared pages object, where loadPdfDocuments and
    // insertSinglePdfPage read them.
    return modalResultOf(m_load.runOptionDialog(QLatin1String(kPdfOptionPage), pageData)) == QLatin1String("confirm");
}

// Returns 0 when nothing was started, 2 for a finished or cancelled load or when no page was
// ticked, and 1 when the load stopped for another reason.
int CDocumentLoadController::loadPdfDocuments(const QString &path, const QString &objectType)
{
    CDocumentOpenController::State &s = m_open.state();
    // The thread reads the plan below while it runs: a second load waits its turn.
    if (m_pdfHandshake) {
        writeLog(QStringLiteral("PDF pages of ") + path + QStringLiteral(": another PDF is still loading"));
        // loadReady is left alone here, because the load that is still running will set it.
        return 0;
    }
    const std::shared_ptr<IDocumentPdfPages> pdf = m_load.pdfPages();
    if (!pdf || !pdf->isAvailable()) {
        m_open.showFormatNotAvailable(QStringLiteral("PDF"), path);
        s.loadReady = true;
        return 0;
    }
    // What the thread needs is read here, on the GUI thread: it never reads the page list.
    m_pdfPlan.clear();
    bool anyChosen = false;
    // Unticked pages go into the plan as well: loadPdfPages skips them but counts them in its
    // percentage.
    for (int index : pdf->chosenPages()) {
        const bool selected = pdf->isPageSelected(index);
        anyChosen = anyChosen || selected;
        m_pdfPlan.append({index, selected});
    }
    // With nothing ticked the load ends before the progress page or the thread comes up.
    if (!anyChosen) {
        pdf->clearPages();
        s.loadReady = true;
        return 2;
    }
    m_pdfFileName = pdf->fileName();
    m_pdfDpi = pdf->dpi();
    m_pdfRenderer = pdf;
    // Cleared before the thread starts. Reasons are only put in place of StopNone, so one left
    // from an earlier load would hide the new one.
    m_loaderStopReason.storeRelease(StopNone);
    // Its presence also marks a running PDF load, which the test at the top relies on.
    m_pdfHandshake = std::make_shared<CLoaderStepHandshake>();

    m_load.setLoadingGoesOn(true);
    m_load.showProgressDialog();
    // The handshake, the plan and the chosen pages may go only once this call is back, since the
    // thread works with them.
    const bool succeeded = m_load.runPdfLoadingThread(path, objectType);
    m_pdfHandshake.reset();
    m_pdfRenderer.reset();
    pdf->clearPages();
    if (m_load.isProgressDialogVisible())
        m_openHost.closeDialog(QLatin1String(kLoaderProgressPage));
    m_pdfLoadSucceeded = succeeded;
    s.loadReady = true;

    const int stop = m_loaderStopReason.loadAcquire();
    // Just these two reasons are told here. A cancel needs no message, and the document limit has
    // already been told by createPdfDoc.
    if (stop == StopFailed || stop == StopTimedOut) {
        if (stop == StopTimedOut)
            writeLog(QStringLiteral("PDF pages of ") + path + QStringLiteral(": the window did not take a page up"));
        emit notifyShowMessage(openFailedText(path));
    }
    // A cancel can also show only in the flag, when it came after the last check of the thread.
    if (!m_openHost.isLoadingGoesOn() || stop == StopCancelled)
        return 2;
    if (succeeded) {
        m_window.saveUsageRecord(path);
        return 2;
    }
    return 1;
}

// Takes two steps with the GUI thread for each ticked page: createPdfDoc makes a document and
// gives its page, then insertPdfImage fills it. The next page is rendered after both have ended,
// so one picture at a time is held.
bool CDocumentLoadController::loadPdfPages(const QString &path, bool isObject, const QString &)
{
    // Runs on the PDF loading thread: the plan was set before it started and
    // stays unchanged until it ends.
    const std::shared_ptr<CLoaderStepHandshake> handshake = m_pdfHandshake;
    const std::shared_ptr<IDocumentPdfPages> pdf = m_pdfRenderer;
    if (!handshake || !pdf)
        return false;
    // Keeps the first reason and drops later ones, and returns false so that a caller can leave
    // with it in one line.
    auto stop = [this](int reason) {
        m_loaderStopReason.testAndSetOrdered(StopNone, reason);
        return false;
    };
    auto cancelled = [this]() {
        return !m_openHost.isLoadingGoesOn() || QThread::currentThread()->isInterruptionRequested();
    };
    // A cancel stops before a page's document is made; a page whose document
    // exists is always placed, so no empty document is left behind.
    auto interrupted = []() { return QThread::currentThread()->isInterruptionRequested(); };
    // Waits until the GUI thread finishes the step, giveUp says to stop, or the time is over; the
    // last two are noted as the reason.
    auto handOver = [&](const std::function<bool()> &giveUp) {
        const auto outcome = handshake->wait(giveUp, s_loaderStepTimeoutMs.load());
        if (outcome == CLoaderStepHandshake::Outcome::Done)
            return true;
        stop(outcome == CLoaderStepHandshake::Outcome::TimedOut ? StopTimedOut : StopCancelled);
        return false;
    };

    // The picked file's own name is preferred to the path passed in. From "book.pdf" the third
    // page, index 2, is named "book-3.pdf".
    const QFileInfo named(m_pdfFileName.isEmpty() ? path : m_pdfFileName);
    const QString suffix = named.suffix().isEmpty() ? QStringLiteral("pdf") : named.suffix();
    const QString baseName = named.completeBaseName();
    // 72 dots per inch give 72 * 39.37 = 2834.64, rounded to 2835.
    const int dotsPerMetre = qRound(m_pdfDpi * 39.37);
    const int n = m_pdfPlan.size();
    int k = 0;
    for (const auto &entry : m_pdfPlan) {
        ++k;
        if (!entry.selected)
            continue;
        if (cancelled())
            return stop(StopCancelled);
        QImageEx picture = pdf->renderPage(entry.index);
        if (picture.isNull())
            return stop(StopFailed);
        // Asked again because rendering can take long and a cancel may have come meanwhile; no
        // document exists for the page yet.
        if (cancelled())
            return stop(StopCancelled);
        if (dotsPerMetre > 0) {
            picture.setDotsPerMeterX(dotsPerMetre);
            picture.setDotsPerMeterY(dotsPerMetre);
        }
        // The step is opened before the signal goes out, so the slot finds something to claim
        // however soon it runs.
        handshake->begin();
        emit notifyCreatePdfDoc();
        if (!handOver(cancelled))
            return false;
        IKvPage *page = handshake->page();
        // createPdfDoc finishes with null on a cancel or at the document limit. Its reason was set
        // first and stays; StopFailed counts only when there was none.
        if (!page)
            return stop(StopFailed);
        const QString name = QStringLiteral("%1-%2.%3").arg(baseName).arg(entry.index + 1).arg(suffix);
        handshake->begin();
        // The picture stays here until the GUI thread has finished with it.
        emit notifyInsertPdfImage(page, &picture, name, isObject);
        if (!handOver(interrupted))
            return false;
        // Unticked pages count too: the first of three gives 33. The last would give 100 and is
        // lowered to 99, as 100 is reported once after the loop.
        int percent = int(k * 100.0 / n);
        if (percent >= 100)
            percent -= 1;
        emit notifyImageProcessProgress(percent);
    }
    emit notifyImageProcessProgress(100);
    return true;
}

void CDocumentLoadController::createPdfDoc()
{
    const std::shared_ptr<CLoaderStepHandshake> handshake = m_pdfHandshake;
    // Claiming fails when the thread has given the step up, so a signal that arrives late makes no
    // document.
    if (!handshake || !handshake->claim())
        return;
    // Cancelled after the thread asked: no document for this page.
    if (!m_openHost.isLoadingGoesOn()) {
        m_loaderStopReason.testAndSetOrdered(StopNone, StopCancelled);
        handshake->finish(nullptr);
        return;
    }
    if (m_window.documentCount() >= kPdfDocumentLimit) {
        // The reason is stored before finish() wakes the thread, which looks at it next.
        m_loaderStopReason.testAndSetOrdered(StopNone, StopDocumentLimit);
        emit notifyPdfDocumentCount();
        handshake->finish(nullptr);
        return;
    }
    m_window.createDocument();
    // createDocument has made the new document current, so this is its page and the one the
    // picture is meant for.
    handshake->finish(m_view.currentPage());
}

void CDocumentLoadController::showPdfDocumentLimit()
{
    // The number 20 is written in the text and not taken from kPdfDocumentLimit; a new limit needs
    // a new text in the translations as well.
    m_messages.showQmlMessage(trText("IDS_MSGBOX_INFO_TITLE", "Message"),
                              trText("IDS_DOCMENT_COUNT_WARNING", "Currently only 20 documents are supported!"),
                              QStringLiteral("warning"), true);
}

void CDocumentLoadController::insertPdfImage(IKvPage *page, QImageEx *image, const QString &strName, bool)
{
    // The picture belongs to the loading thread, which waits while the step is ours.
    const std::shared_ptr<CLoaderStepHandshake> handshake = m_pdfHandshake;
    if (!handshake || !handshake->claim())
        return;
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    // The page must still be the current one, as the calls below work on the current document and
    // view. After a claim each way out calls finish(), or the thread would wait until its time is
    // over.
    if (!document || !page || !image || image->isNull() || document->getCurrentPage() != page) {
        handshake->finish(nullptr);
        return;
    }
    if (image->isCmyk()) {
        document->setColorMode(1);
        m_window.setDocInfoValue(QStringLiteral("docColorSpace"), 1);
    }
    CPageBgProp background(page);
    background.m_bPageBackground = true;
    background.setData(CPageBgProp::FillColor, {{QStringLiteral("color"), QStringLiteral("#ffffff")},
                                                {QStringLiteral("alpha"), 255}});
    page->setBackground(background);

    // Back from dots per metre to dots per inch: 2835 / 39.37 + 0.5 is 72.5, cut to 72.
    const int resolution = int(image->dotsPerMeterX() / 39.37 + 0.5);
    int w = image->width();
    int h = image->height();
    // One side outside 350 to 2048 is enough: 3000 x 1000 is adjusted. The new size is for the
    // page, while the picture object is made from the unchanged picture.
    const bool clamped = w < 350 || w > 2048 || h < 350 || h > 2048;
    if (clamped)
        CDocumentController::clampPageSize(w, h);
    const QFileInfo named(strName);
    m_window.setDocInfoValue(QStringLiteral("docWidth"), w);
    m_window.setDocInfoValue(QStringLiteral("docHeight"), h);
    m_window.setDocInfoValue(QStringLiteral("docRatio"), resolution);
    m_window.setDocInfoValue(QStringLiteral("docName"), named.completeBaseName());
    m_window.setWindowTitle(named.fileName());
    // The page's name is not a file: the document keeps no path, so saving asks for one.
    document->setProperty(QLatin1String(DocumentKey::DocName), named.fileName());
    document->setDpi(resolution);
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    page->setNamedProperty(QLatin1String(PageKey::PageDpi), resolution);
    m_view.updateDocSize(w, h, false);

    if (CKVRootObject *obj = framework->createImageObject(OT_IMAGE, *image, -1, true)) {
        obj->setOtherParams(QStringLiteral("object_name"), named.completeBaseName());
        m_load.setCreatingImage(true);
        // Centres the picture on the page: 100 wide on a page of 350 starts at 125. A picture
        // wider than its page gets a negative start and sticks out evenly on both sides.
        page->addObject(obj, QPointF((w - image->width()) / 2, (h - image->height()) / 2), true, true);
        m_load.setCreatingImage(false);
    }
    document->setLoading(0);
    if (clamped)
        m_load.showCanvasAdjustedMessage();
    m_load.setZoomIndex(-100);
    m_view.changeViewZoom(-100, false);
    // The steps that built the page are not the user's, so the history is emptied after them; for
    // the same reason the document is marked unmodified further down.
    CUndoRedo::GetInstance()->clear();
    m_window.updateUndoRedoStatus();
    m_openHost.showCurrentView();
    m_view.centerScrollBars();
    document->setModified(false);
    m_window.markDocumentSaved(document);
    m_window.showEditPage();
    m_window.notifyDocumentChanged(true);
    if (CLayerListController *layers = m_window.layerList())
        layers->setCurrentPage(page);
    m_window.buildHistoricalData(strName);
    // Comes last: once the thread is released it goes on and its picture is destroyed, so image
    // must not be used after this.
    handshake->finish(page);
}

bool CDocumentLoadController::insertSinglePdfPage(const QString &path)
{
    const std::shared_ptr<IDocumentPdfPages> pdf = m_load.pdfPages();
    if (!pdf)
        return false;
    const QList<int> chosen = pdf->chosenPages();
    if (chosen.isEmpty())
        return false;
    // Only the first of the chosen pages is inserted, rendered right here without a thread or a
    // handshake.
    const int index = chosen.first();
    // Ends the load on the ways out below: the chosen pages are dropped, the progress goes to 100
    // and the end is announced.
    auto finish = [this, pdf](bool result) {
        pdf->clearPages();
        emit notifyImageProcessProgress(100);
        m_window.notifyImageProcessFinished();
        return result;
    };
    // An unticked page counts as done with nothing inserted.
    if (!pdf->isPageSelected(index))
        return finish(true);
    QImageEx picture = pdf->renderSinglePage(index);
    const QString failed = openFailedText(path);
    if (picture.isNull()) {
        emit notifyShowMessage(failed);
        return finish(false);
    }
    // About 72 dots per inch, as 2834 * 0.0254 is 71.98. It has to be set before the image object
    // is made from the picture.
    picture.setDotsPerMeterX(2834);
    picture.setDotsPerMeterY(2834);
    IFramework *framework = m_window.framework();
    IKvPage *page = m_view.currentPage();
    if (!page) {
        emit notifyShowMessage(failed);
        return finish(false);
    }
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return finish(false);
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, picture, -1, true);
    if (!obj)
        return finish(false);
    obj->setOtherParams(QStringLiteral("object_name"), QFileInfo(path).completeBaseName());
    m_load.setCreatingImage(true);
    const bool added = page->addObject(obj, QPointF(0, 0), true, true);
    m_load.setCreatingImage(false);
    // Unlike the pages opened as documents, an insert is a change of the user's document and
    // leaves it modified.
    document->setModified(true);
    if (CLayerListController *layers = m_window.layerList())
        layers->setCurrentPage(page);
    return finish(added);
}

// ---- EPS ---------------------------------------------------------------------------

bool CDocumentLoadController::openEpsOptions(const QString &path, bool modeEnable)
{
    CDocumentOpenController::State &s = m_open.state();
    waitForWindowStartup();
    // Tested after the startup wait, whose event loop may have started another EPS, and before
    // setEpsFilePath, because the running thread reads that path.
    if (s.epsLoading) {
        writeLog(QStringLiteral("EPS file ") + path + QStringLiteral(": another EPS is still loading"));
        s.loadReady = true;
        return false;
    }
    m_documents.setEpsFilePath(path);
    writeLog(QStringLiteral("epsFilePath:") + path);
    const QString local = ::toLocalPath(path);
    std::unique_ptr<IDocumentEpsReader> reader = m_load.createEpsReader();
    if (!reader->isAvailable()) {
        m_open.showFormatNotAvailable(QStringLiteral("EPS"), local);
        s.loadReady = true;
        return false;
    }
    // This reader is opened just for the drawing's size. A failed open is turned into an invalid
    // size, so both failures take the same way out.
    const QSizeF box = reader->open(local, 0, -1, 1) ? reader->boundingBoxSize() : QSizeF(-1, -1);
    if (!box.isValid()) {
        emit notifyShowMessage(trText("IDS_OPEN_FILE_FAILED", "Can't open this file:") + local);
        s.loadReady = true;
        return false;
    }
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    // The page's index is one above the document's colour mode: mode 0 selects 1 and mode 1
    // selects 2. When the choice is free, or there is no document, 1 is selected.
    const int colourIndex = modeEnable ? 1 : (document ? document->getColorMode() + 1 : 1);
    const QString pageData =
        KvPageData::build({{QStringLiteral("modeEnable"), modeEnable ? QStringLiteral("1") : QStringLiteral("0")},
                           {QStringLiteral("modeIndex"), QString::number(colourIndex)}});
    const QVariantMap results = m_load.runOptionDialog(QLatin1String(kEpsOptionPage), pageData);
    const bool confirmed = modalResultOf(results) == QLatin1String("confirm");
    // The load runs inside this call, so loadReady below is set only after it has ended.
    if (confirmed) {
        confirmOpenEps(results.value(QStringLiteral("width")).toString(),
                       results.value(QStringLiteral("height")).toString(),
                       results.value(QStringLiteral("resolution")).toString(),
                       results.value(QStringLiteral("model")).toInt(),
                       results.value(QStringLiteral("antiAliasing")).toInt());
    }
    s.loadReady = true;
    return confirmed;
}

// Returns true on both ways out, so the result says nothing about the drawing; failures reach the
// user as messages.
bool CDocumentLoadController::confirmOpenEps(const QString &width, const QString &height, const QString &resolution,
                                             int model, int antiAliasing)
{
    // The thread reads the path and the insert context while it runs.
    CDocumentOpenController::State &s = m_open.state();
    if (s.epsLoading) {
        writeLog(QStringLiteral("EPS file ") + m_documents.epsFilePath()
                 + QStringLiteral(": another EPS is still loading"));
        return true;
    }
    // Guards the time in which the thread reads the path and the insert context; it is taken back
    // as soon as the thread has ended.
    s.epsLoading = true;
    m_loaderStopReason.storeRelease(StopNone);
    m_load.setLoadingGoesOn(true);
    m_load.showProgressDialog();
    m_load.runEpsLoadingThread(width, height, resolution, model, antiAliasing);
    s.epsLoading = false;
    if (m_load.isProgressDialogVisible())
        m_openHost.closeDialog(QLatin1String(kLoaderProgressPage));
    // StopRefused is left out because openEpsFile has already told the user why.
    if (m_loaderStopReason.loadAcquire() == StopFailed)
        emit notifyShowMessage(trText("IDS_OPEN_FILE_FAILED", "Can't open this file:")
                               + ::toLocalPath(m_documents.epsFilePath()));
    return true;
}

void CDocumentLoadController::openEpsFile(const QString &width, const QString &height, const QString &resolution,
                                          int model, int antiAliasing)
{
    // Runs on the EPS loading thread. The path and the insert context were set
    // before it started; the loader waits for the thread to end, so every
    // early return closes its progress page as well.
    const CDocumentOpenController::State &s = m_open.state();
    if (m_documents.epsFilePath().isEmpty())
        return;
    const QString path = ::toLocalPath(m_documents.epsFilePath());
    bool wideOk = false;
    bool highOk = false;
    bool dpiOk = false;
    // Whole numbers are asked for: " 800 " is taken as 800, while "12.5" or an empty field fails
    // and the load is refused.
    const int w = width.trimmed().toInt(&wideOk);
    const int h = height.trimmed().toInt(&highOk);
    resolution.trimmed().toInt(&dpiOk);
    if (!wideOk || !highOk || !dpiOk || w <= 0 || h <= 0) {
        m_loaderStopReason.testAndSetOrdered(StopNone, StopRefused);
        emit notifyShowWarning(trText("IDS_MSGBOX_WARN_TITLE", ""),
                               trText("IDS_EPS_EMPTY_MSG", "Invalid numeric entry."));
        emit notifyImageProcessProgress(100);
        return;
    }
    std::unique_ptr<IDocumentEpsReader> reader = m_load.createEpsReader();
    if (!reader->open(path, resolution.toInt(), model, antiAliasing)) {
        // No message from here: confirmOpenEps shows it once the thread has ended and the progress
        // page is closed.
        m_loaderStopReason.testAndSetOrdered(StopNone, StopFailed);
        emit notifyImageProcessProgress(100);
        return;
    }
    // Counted in 64 bits, as the product of two ints can overflow. 30000 x 20000 is 600,000,000
    // pixels, under the pixel limit, but its 2,400,000,000 bytes exceed 2^31, so it is refused
    // with the second text.
    const qint64 pixels = qint64(w) * qint64(h);
    if (pixels >= kMaxEpsPixels || pixels * 4 > kMaxPixelBytes) {
        m_loaderStopReason.testAndSetOrdered(StopNone, StopRefused);
        emit notifyShowMessage(pixels >= kMaxEpsPixels
                                   ? trText("IDS_FILE_PIXELS_EXCEEDS_ONE_BILLION",
                                            "The total number of pixels in the open image exceeds 1 billion")
                                         + QLatin1Char('.')
                                   : trText("IDS_IMAGE_TOO_LARGE", "The picture is too large to open: %1").arg(path));
        emit notifyImageProcessProgress(100);
        return;
    }
    QImageEx picture = reader->readImage(w, h);
    if (picture.isNull()) {
        m_loaderStopReason.testAndSetOrdered(StopNone, StopFailed);
    } else if (m_openHost.isLoadingGoesOn() && !QThread::currentThread()->isInterruptionRequested()) {
        // The receiving slot owns the picture.
        if (s.epsInsert) {
            // Inserted drawings get what the document road gives them after
            // it: grey for the grey model, and exactly the size asked for.
            if (model == 0)
                picture = QImageEx(greyKeepingAlpha(picture));
            // The reader may return another size than the one asked for; the proportions are given
            // up here so that the object gets exactly w x h.
            if (picture.size() != QSize(w, h))
                picture = QImageEx(picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            emit notifyInsertEpsObject(path, true, s.epsObjectType, new QImageEx(picture));
        } else {
            // The entered texts go along, because the receiver still has the document to make from
            // them.
            emit notifyInsertEpsImage(new QImageEx(picture), width, height, resolution, model);
        }
    }
    emit notifyImageProcessProgress(100);
}

QString CDocumentLoadController::epsSize(int option)
{
    if (option != 1 && option != 2)
        return QString();
    std::unique_ptr<IDocumentEpsReader> reader = m_load.createEpsReader();
    if (!reader->open(::toLocalPath(m_documents.epsFilePath()), 0, -1, 1))
        return QString();
    const QSizeF box = reader->boundingBoxSize();
    if (!box.isValid())
        return QString();
    // Option 1 is the width and 2 the height. Points are 1/72 inch and the answer is in pixels at
    // 300 per inch: 612 points give 2550. It has at most six digits, so 595.28 points give
    // "2480.33".
    const double points = option == 1 ? box.width() : box.height();
    return QString::number(points * 300.0 / 72.0, 'g', 6);
}

// ---- RAW ---------------------------------------------------------------------------

bool CDocumentLoadController::openRawOptions(const QString &filePath)
{
    const QString path = ::toLocalPath(filePath);
    if (!m_load.isRawReaderAvailable()) {
        m_open.showFormatNotAvailable(QStringLiteral("RAW"), path);
        return false;
    }
    waitForWindowStartup();
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is remembered even when the dialog is then cancelled.
    m_openHost.setCurrentFolder(folder);
    m_window.setSaveDirectory(folder);
    const QVariantMap results =
        m_load.runOptionDialog(QLatin1String(kRawOptionPage), KvPageData::build({{QStringLiteral("file"), path}}));
    return modalResultOf(results) == QLatin1String("confirm");
}

int CDocumentLoadController::loadRawDocument(const QString &path)
{
    CDocumentOpenController::State &s = m_open.state();
    // Set at the start, so it holds on each of the returns below.
    s.loadReady = true;
    QImageEx picture;
    if (!m_load.takeRawImage(picture) || picture.isNull())
        return 0;
    // Cleared before the check, so a refused one leaves no mark from earlier. Set again only after
    // it passed, and placeLoadedImage then gives the profile to the new document.
    s.profileChecked = false;
    if (!m_openHost.checkRawProfile(path, picture.getIccProfile(), s.checkedProfile)) {
        // Tells the opener that the user turned the picture down, which a plain 0 would not
        // distinguish from a failure.
        s.openCancelled = true;
        return 0;
    }
    s.profileChecked = true;
    if (!placeLoadedImage(picture, false, path))
        return 0;
    // Called through a copy, so the callback may replace the one in the state while it runs.
    if (auto afterLoad = s.afterLoad)
        afterLoad(true);
    return 2;
}

// ---- pictures ----------------------------------------------------------------------

bool CDocumentLoadController::loadImageWithProgress(const QString &fileName, bool insert, const QString &,
                                                    QImage *image)
{
    CDocumentOpenController::State &s = m_open.state();
    // A picture already in memory is placed at once, without a progress page, a thread or a size
    // check.
    if (image) {
        const bool placed = placeLoadedImage(*image, insert, fileName);
        s.loadReady = true;
        return placed;
    }

    // The header's size is trusted only to refuse: a claim of more than 2 GiB of
    // pixels is never decoded.
    {
        // The inner block closes the header's reader before the file is opened again for decoding.
        QImageReader header(fileName);
        const QSize size = header.size();
        // At four bytes a pixel 23000 x 23000 passes with 2,116,000,000 bytes and 24000 x 24000 is
        // refused with 2,304,000,000. A header without a size is let through, and the decoding
        // decides.
        if (size.isValid() && qint64(size.width()) * qint64(size.height()) * 4 > kMaxPixelBytes) {
            const QString text = trText("IDS_IMAGE_TOO_LARGE", "The picture is too large to open: %1").arg(fileName);
            // An open tells it when it ends; an insert has no such end and tells it here.
            if (insert)
                showInsertFailure(text);
            else
                s.loadFailureText = text;
            s.loadReady = true;
            return false;
        }
    }

    // Set here, before the task can run, so that a cancel that comes at once is kept.
    m_load.setLoadingGoesOn(true);
    m_load.showProgressDialog();
    auto result = std::make_shared<DecodeResult>();
    QEventLoop loop;
    // Queued on purpose: the branch for a picture decoded ahead announces the end before
    // loop.exec() runs. A direct quit() would be lost there and the loop would not end.
    connect(this, &CDocumentLoadController::imageProcessFinished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // This may wait in an event loop of its own until the picture is ready, so the cancel flag is
    // read after it.
    if (const std::shared_ptr<DecodeAhead> ahead = takeDecodedAhead(fileName)) {
        // Decoded ahead by the running insert: what the task below would have read.
        if (m_openHost.isLoadingGoesOn())
            *result = std::move(ahead->result);
        emit notifyImageProcessProgress(100);
        m_window.notifyImageProcessFinished();
    } else {
        QRunnable *task = QRunnable::create([this, result, fileName]() {
            if (std::function<void()> hook = decodeHook())
                hook();
            // Asked before and after the decoding. Cancelled before, the file is not read at all;
            // cancelled during it, the picture is dropped. Either way result->image stays null.
            if (m_openHost.isLoadingGoesOn()) {
                DecodeResult decoded = decodeFile(fileName);
                if (m_openHost.isLoadingGoesOn())
                    *result = std::move(decoded);
            }
            emit notifyImageProcessProgress(100);
            m_window.notifyImageProcessFinished();
        });
        QThreadPool::globalInstance()->start(task);
    }
    loop.exec();
    if (m_load.isProgressDialogVisible())
        m_openHost.closeDialog(QLatin1String(kLoaderProgressPage));
    bool placed = false;
    // A null picture with the flag still up means an unreadable file and not a cancel. Only an
    // insert tells it here.
    if (insert && m_openHost.isLoadingGoesOn() && result->image.isNull())
        showInsertFailure(trText("IDS_MSGBOX_ERRORREAD", "Cannot read this file:") + QStringLiteral(" %1").arg(fileName));
    if (m_openHost.isLoadingGoesOn() && !result->image.isNull())
        placed = placeLoadedImage(result->image, insert, fileName, result->exif, result->channels,
                                  result->cmyk);
    s.loadReady = true;
    return placed;
}

void CDocumentLoadController::showInsertFailure(const QString &text)
{
    m_messages.showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", "Warning"), text, QStringLiteral("warning"), true);
}

// For pictures that come without a file's metadata: RAW pictures, those given in memory and the
// costume's.
bool CDocumentLoadController::placeLoadedImage(const QImage &image, bool insert, const QString &path)
{
    return placeLoadedImage(image, insert, path, QByteArray());
}

bool CDocumentLoadController::placeLoadedImage(const QImage &image, bool insert, const QString &path,
                                               const QByteArray &exif, const QList<QImage> &channels,
                                               bool cmyk)
{
    IFramework *framework = m_window.framework();
    if (!framework || image.isNull())
        return false;
    // The new document has to exist before the current document and page are fetched, or the
    // picture would go to the old one.
    if (!insert)
        m_window.createDocument();
    IDocument *document = framework->getCurrentDocument();
    IKvPage *page = m_view.currentPage();
    if (!document || !page)
        return false;
    // A document the open makes carries the profile its colour check settled.
    CDocumentOpenController::State &s = m_open.state();
    // exchange() uses the settled profile up, so the next open cannot inherit it. For an insert
    // the test stops at its first half and leaves the mark alone.
    if (!insert && std::exchange(s.profileChecked, false))
        document->setIccProfile(std::exchange(s.checkedProfile, QByteArray()));
    if (!insert && cmyk) {
        document->setColorMode(1);
        document->setInitialColorMode(1);
        m_window.setDocInfoValue(QStringLiteral("docColorSpace"), 1);
    }
    // An inserted picture loses its transparent margins; the offset keeps its
    // visible content where it would have been. Extra channels cover the whole
    // picture, so a picture with them keeps its margins.
    QImage picture = image;
    QPoint offset;
    if (insert && channels.isEmpty() && picture.hasAlphaChannel()) {
        // A 400 x 300 picture visible only in 100 x 80 pixels from (50, 20) is cut to these, and
        // the offset becomes (50, 20).
        const QRect visible = getMaskImageBouder(picture, false);
        // A fully transparent picture has no visible part and is kept whole; cutting it would
        // leave an empty picture.
        if (!visible.isEmpty() && visible.size() != picture.size()) {
            picture = picture.copy(visible);
            offset = visible.topLeft();
        }
    }
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, picture, -1, true);
    if (!obj)
        return false;
    int resolution = resolutionOf(image);
    if (!exif.isEmpty()) {
        // The metadata goes with the cut picture, the one the object was made from.
        QImageEx tagged(picture);
        tagged.setExifData(exif);
        m_load.setObjectExifData(tagged, obj);
        // The block's resolution, when it gives one, is the object's.
        if (const CObjectData *record = obj->getObjectData(); record && record->dpiX > 0)
            resolution = record->dpiX;
    }
    m_load.setCreatingImage(true);
    const bool added = m_load.addImageObject(obj, insert, QStringLiteral("image"), resolution, path, QString(), offset);
    m_load.setCreatingImage(false);
    for (int i = 0; i < channels.size(); ++i) {
        // The object's place is known only after it was added, so the channels come after
        // addImageObject. If adding failed, the channel is used as it was read.
        const QImage grey = added ? channelOverPage(channels.at(i), page->getRect(), obj) : channels.at(i);
        // Channel names count from 1, so the first is "alpha1".
        if (CKVRootObject *channel =
                page->addChannel(grey, QStringLiteral("alpha%1").arg(i + 1), 0, QColor(255, 0, 0, 255), 50))
            page->channelUpdate(channel, false);
    }
    if (added) {
        finishOnlineFeature();
        m_load.finishAddedOnlineResult();
        document->setProperty(QStringLiteral("zoom_CanvasPageWidth"), obj->getSize().width());
        document->setProperty(QStringLiteral("zoom_CanvasPageHeight"), obj->getSize().height());
    } else {
        // No page took the object, so it is released here and must not be touched below.
        obj->Release();
    }
    if (!insert)
        document->setLoading(0);
    if (CLayerListController *layers = m_window.layerList())
        layers->setCurrentPage(page);
    return added;
}

void CDocumentLoadController::finishOnlineFeature()
{
    // A reference into the shared state: clearing it makes sure the tool opens once and not again
    // with the next picture. Types not named here are left as they are.
    QString &appType = m_open.state().lastAppType;
    if (appType == QLatin1String("BuckleSeal")) {
        // The binarisation page clears the app type itself.
        m_view.changeViewZoom(9, true);
        emit notifyShowBinarization();
    } else if (appType == QLatin1String("BuckleFigure") || appType == QLatin1String("SplitTheSky")) {
        // The type is cleared before the slots run, while the signal still carries the old value.
        emit notifyShowOnlineCutout(std::exchange(appType, QString()));
    } else if (appType == QLatin1String("SuperResolution")) {
        appType.clear();
        emit notifyShowOnlineSuperPoints();
    } else if (appType == QLatin1String("SmartBeauty")) {
        appType.clear();
        emit notifyShowSmartBeauty();
    }
}

// ---- the costume editor's document ---------------------------------------------------

void CDocumentLoadController::initAnimatedPortraitDocument(const QImage &image)
{
    IFramework *framework = m_window.framework();
    // Noted before placeLoadedImage brings a new view to the front. Closing the costume's document
    // uses it to find the way back.
    m_documents.setPortraitReturnIndex(m_load.currentViewIndex());
    if (!framework || image.isNull())
        return;
    if (!placeLoadedImage(image, false, QString()))
        return;
    writeLog(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))
             + QStringLiteral(" CKVMainWindow::handle_for_afterLoadImage"));
    IDocument *document = framework->getCurrentDocument();
    if (!document) {
        m_openHost.showHomePage();
        return;
    }
    // Without a path the document is not tied to any file.
    document->setPath(QString());
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    // The costume is its picture's place, not the margins a small picture gets on its page.
    if (IKvPage *page = document->getCurrentPage(); page && !page->objects().isEmpty())
        document->setNamedValue(QLatin1String(DocumentKey::CostumeArea),
                                page->objects().first()->getRotateObjPos().boundingRect());
    // Placing the picture is no step of the user's: the history is emptied and the document marked
    // as unmodified and saved.
    CUndoRedo::GetInstance()->clear();
    m_window.notifyDocumentChanged(false);
    document->setModified(false);
    m_window.markDocumentSaved(document);
    m_documents.selectImageObject();
    m_window.showEditPage();
    document->setLoading(0);
    // An invalid size: there is no current view.
    const QSize viewport = m_load.viewportSize();
    if (viewport.isValid()) {
        m_openHost.showCurrentView();
        // One side too large is enough: a 1200 x 600 picture in a 1000 x 800 view uses -100.
        // Otherwise the ready host's default zoom is taken, or the last one used when there is no
        // such host.
        const bool tooBig = viewport.width() < image.width() || viewport.height() < image.height();
        IDocumentReadyHost *ready = m_documents.readyHost();
        const int zoom = tooBig ? -100 : ready ? ready->defaultZoomIndex() : m_load.lastZoomIndex();
        m_load.setZoomIndex(zoom);
        m_view.changeViewZoom(zoom, false);
    }
    IKvPage *page = m_view.currentPage();
    CLayerListController *layers = m_window.layerList();
    if (page && layers) {
        // Names are given before setCurrentPage, so the layer list is filled with them.
        layers->nameUnnamedLayers(page);
        layers->setCurrentPage(page);
    }
    m_window.updateHistoryListModel();
    m_load.refreshPageRatios();
}

// ---- inserting several files -------------------------------------------------------

int CDocumentLoadController::insertImageFiles(const QStringList &files, const QString &objectType,
                                              const std::function<void(int)> &beforeEach)
{
    // One insert at a time: a second one asked for while a picture of the
    // first loads is refused, as a picture load is then.
    if (m_aheadCurrent >= 0)
        return 0;
    // The files are kept in a member, as scheduleDecodeAhead goes through them on each turn of the
    // loop.
    m_aheadFiles = files;
    m_aheadNext = 0;
    m_ahead.clear();
    int inserted = 0;
    // The member itself counts, because the loader further down asks takeDecodedAhead for the
    // picture at this place. -1 means that no insert is running.
    for (m_aheadCurrent = 0; m_aheadCurrent < files.size(); ++m_aheadCurrent) {
        scheduleDecodeAhead();
        if (beforeEach)
            beforeEach(m_aheadCurrent);
        // A file that fails is not counted and does not stop the ones after it.
        if (m_open.doLoadImage(files.at(m_aheadCurrent), objectType, QString()))
            ++inserted;
    }
    m_aheadCurrent = -1;
    m_aheadFiles.clear();
    // Whatever is still decoding is read no more; its thread ends on its own.
    m_ahead.clear();
    return inserted;
}

// Runs before each picture and refills what placing the last one has freed. The picture to be
// placed now may be among the entries too: on the first turn decoding starts with file 0.
void CDocumentLoadController::scheduleDecodeAhead()
{
    // A file that took another road leaves what was decoded for it.
    while (!m_ahead.isEmpty() && m_ahead.first()->index < m_aheadCurrent)
        m_ahead.removeFirst();
    qint64 bytes = 0;
    for (const std::shared_ptr<DecodeAhead> &entry : qAsConst(m_ahead))
        bytes += entry->bytes;
    while (m_aheadNext < m_aheadFiles.size() && m_ahead.size() < kDecodeAheadPictures) {
        // Converted here because takeDecodedAhead compares this path with the one the loader asks
        // for.
        const QString path = ::toLocalPath(m_aheadFiles.at(m_aheadNext));
        // Each picture stays under the picture budget (the loader refuses it
        // then); together they stay under the window's, one always allowed.
        const QSize size = decodesAhead(path) ? QImageReader(path).size() : QSize();
        // The size comes from the header without decoding. Files that take another road have no
        // valid size here and are passed over for good.
        const qint64 pictureBytes = size.isValid() ? qint64(size.width()) * qint64(size.height()) * 4 : 0;
        if (!size.isValid() || pictureBytes > kMaxPixelBytes) {
            ++m_aheadNext;
            continue;
        }
        // Leaves m_aheadNext where it is, so the picture is tried again on the next turn. A 15000
        // x 15000 picture takes 900,000,000 bytes and keeps a second one like it waiting until it
        // is taken out.
        if (!m_ahead.isEmpty() && bytes + pictureBytes > kDecodeAheadBytes)
            break;
        auto entry = std::make_shared<DecodeAhead>();
        entry->index = m_aheadNext++;
        entry->path = path;
        entry->bytes = pictureBytes;
        bytes += pictureBytes;
        m_ahead.append(entry);
        // Pool and owner are made with the first picture and kept for later inserts. Four cores
        // give four threads, sixteen give eight, and an unknown number gives one.
        if (!m_decodePool) {
            m_aheadOwner = std::make_shared<AheadOwner>();
            m_aheadOwner->controller = this;
            m_decodePool = std::make_unique<QThreadPool>();
            m_decodePool->setMaxThreadCount(qBound(1, QThread::idealThreadCount(), kDecodeAheadPictures));
        }
        {
            // The entry is listed before its task starts, so each task finds one waiting. The lock
            // is given up before start().
            std::lock_guard<std::mutex> lock(aheadJobs().mutex);
            aheadJobs().waiting.push_back({m_aheadOwner, entry});
        }
        m_decodePool->start(QRunnable::create(&CDocumentLoadController::decodeNextAhead));
    }
}

// Runs on the decoding threads: one task for each entry handed over, taken in turn.
void CDocumentLoadController::decodeNextAhead()
{
    AheadJob job;
    {
        std::lock_guard<std::mutex> lock(aheadJobs().mutex);
        if (aheadJobs().waiting.empty())
            return;
        // Moved out under the lock; the long decoding then runs without it, so the other threads
        // can take their entries.
        job = std::move(aheadJobs().waiting.front());
        aheadJobs().waiting.pop_front();
    }
    if (std::function<void()> hook = decodeHook())
        hook();
    job.entry->result = decodeFile(job.entry->path);
    // Has to follow the result, since the GUI thread may move the picture out as soon as it sees
    // true.
    job.entry->done.store(true, std::memory_order_release);
    // Told through a queued call rather than a signal emitted here: the
    // controller's thread connects to decodedAhead while these threads run,
    // and emitting it there too keeps its connections on one thread.
    std::lock_guard<std::mutex> lock(job.owner->mutex);
    // The lock is held until the call is queued, so the destructor cannot pass in between. A call
    // still queued when the controller is destroyed is dropped by Qt.
    if (CDocumentLoadController *controller = job.owner->controller)
        QMetaObject::invokeMethod(controller, [controller] { emit controller->decodedAhead(); }, Qt::QueuedConnection);
}

std::shared_ptr<CDocumentLoadController::DecodeAhead> CDocumentLoadController::takeDecodedAhead(const QString &path)
{
    // Null tells the loader to decode the file itself. That is the case outside an insert and for
    // files that were not decoded ahead.
    if (m_aheadCurrent < 0)
        return nullptr;
    while (!m_ahead.isEmpty() && m_ahead.first()->index < m_aheadCurrent)
        m_ahead.removeFirst();
    // The path is compared too, because another file may be loaded while this place of the insert
    // is current.
    if (m_ahead.isEmpty() || m_ahead.first()->index != m_aheadCurrent || m_ahead.first()->path != path)
        return nullptr;
    // Taken off the list, so its bytes no longer count and the caller may move the picture out.
    const std::shared_ptr<DecodeAhead> entry = m_ahead.takeFirst();
    if (!entry->done.load(std::memory_order_acquire)) {
        QEventLoop loop;
        connect(this, &CDocumentLoadController::decodedAhead, &loop, &QEventLoop::quit);
        // The signal does not say which picture is ready, so the entry's own mark is asked after
        // each one. A picture finished just before exec() is not missed, as its signal comes
        // through the event queue and still ends the loop.
        while (!entry->done.load(std::memory_order_acquire))
            loop.exec();
    }
    return entry;
}
