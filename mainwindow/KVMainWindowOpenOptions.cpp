// The PDF, EPS and RAW open options, their loading threads and the GUI steps
// those threads hand over; the batch view's file kind and the recursive file
// lister of the open dialogs.
//
// A loading thread never touches documents, pages, objects, translations or
// widgets: it renders, then asks the GUI thread for each step through a queued
// signal and waits on a CLoaderStepHandshake, which a cancel or a time limit
// can end only while the GUI has not taken the step up.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "document/DocumentController.h"
#include "document/DocumentOpenController.h"
#include "document/LayerListController.h"
#include "formats/AdvanceRawReader.h"
#include "formats/EpsReader.h"
#include "formats/OpenPdfController.h"
#include "mainwindow/EpsLoadingThread.h"
#include "mainwindow/LoaderStepHandshake.h"
#include "mainwindow/PdfLoadingThread.h"
#include "ui/KvPageData.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <framework/UndoRedo.h>

#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QTime>
#include <QTimer>

#include <atomic>

namespace {

const char kPdfOptionPage[] = "KvPdfFileOpenDialog.qml";
const char kEpsOptionPage[] = "KvOpenEPSOption.qml";
const char kRawOptionPage[] = "KvRawImageOpen.qml";
const char kLoaderProgressPage[] = "KvProgressDialog.qml";
constexpr int kPdfDocumentLimit = 20;

// Why a loading thread stopped early (CDocumentOpenController::State::loaderStopReason).
enum LoaderStop { StopNone = 0, StopFailed = 1, StopCancelled = 2, StopTimedOut = 3, StopDocumentLimit = 4 };

std::atomic<int> s_loaderStepTimeoutMs{60000};

QString modalResultOf(const QVariantMap &results)
{
    return results.value(QStringLiteral("modal_result")).toString();
}

// Runs a nested event loop until the thread has ended.
void runUntilFinished(QThread &thread)
{
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread.start();
    loop.exec();
    thread.wait();
}

} // namespace

void CKVMainWindow::setLoaderStepTimeout(int milliseconds)
{
    s_loaderStepTimeoutMs.store(milliseconds > 0 ? milliseconds : 60000);
}

COpenPdfController *CKVMainWindow::openPdfController() const
{
    if (d->openController->state().pdfControllerOverride)
        return d->openController->state().pdfControllerOverride;
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getOpenPdfController() : nullptr;
}

void CKVMainWindow::setOpenPdfController(COpenPdfController *controller)
{
    d->openController->state().pdfControllerOverride = controller;
}

CAdvanceRawReader *CKVMainWindow::rawReader() const
{
    if (d->openController->state().rawReaderOverride)
        return d->openController->state().rawReaderOverride;
    return d->services.rawReader;
}

void CKVMainWindow::setRawReader(CAdvanceRawReader *reader)
{
    d->openController->state().rawReaderOverride = reader;
}

// A file named on the command line waits until the window has started.
static void waitForWindowStartup(const CKVMainWindow *window)
{
    if (window->isStartupComplete())
        return;
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- PDF ---------------------------------------------------------------------------

bool CKVMainWindow::doOpenPdfFileOption(const QString &filePath, bool bSingleMode)
{
    const QString path = ::toLocalPath(filePath);
    const QFileInfo info(path);
    COpenPdfController *pdf = openPdfController();
    if (!pdf || !pdf->isAvailable()) {
        const QString kind = info.suffix().toUpper();
        showFormatNotAvailable(kind.isEmpty() ? QStringLiteral("PDF") : kind, path);
        return false;
    }
    setCurDirectory(info.absolutePath());
    emit updateFolderInfo();
    setSaveDirectory(info.absolutePath());
    const QString pageData = KvPageData::build({{QStringLiteral("file"), path},
                                                {QStringLiteral("fileName"), info.fileName()},
                                                {QStringLiteral("count"), QString::number(documentCount())},
                                                {QStringLiteral("mode"), bSingleMode ? QStringLiteral("1")
                                                                                     : QStringLiteral("0")}});
    showDialog(QLatin1String(kPdfOptionPage), pageData, true, 0, 0, width(), height(), true);
    return waitDialogResult(QLatin1String(kPdfOptionPage)) == QLatin1String("confirm");
}

int CKVMainWindow::loadPdfDocuments(const QString &path, const QString &objectType)
{
    CDocumentOpenController::State &s = d->openController->state();
    // The thread reads the plan below while it runs: a second load waits its turn.
    if (s.pdfHandshake) {
        writeLog(QStringLiteral("PDF pages of ") + path + QStringLiteral(": another PDF is still loading"));
        return 0;
    }
    COpenPdfController *pdf = openPdfController();
    if (!pdf || !pdf->isAvailable()) {
        showFormatNotAvailable(QStringLiteral("PDF"), path);
        s.loadReady = true;
        return 0;
    }
    // What the thread needs is read here, on the GUI thread: it never reads the page list.
    s.pdfPlan.clear();
    const CObjectListModel *pages = pdf->getOpenPdfViewModel();
    bool anyChosen = false;
    for (int index : pdf->getSelectIndexList()) {
        const bool selected = pages && pages->get(index, QStringLiteral("selected_flag")).toBool();
        anyChosen = anyChosen || selected;
        s.pdfPlan.append({index, selected});
    }
    if (!anyChosen) {
        pdf->pdfViewModelClear();
        s.loadReady = true;
        return 2;
    }
    s.pdfFileName = pdf->getFileName();
    s.pdfDpi = pdf->getDpi();
    s.pdfRenderer = pdf;
    s.loaderStopReason.storeRelease(StopNone);
    s.pdfHandshake = std::make_shared<CLoaderStepHandshake>();

    setLoadingGoesOn(true);
    showProgressDialog(0);
    bool succeeded = false;
    {
        PdfLoadingThread thread(path, false, objectType, this);
        runUntilFinished(thread);
        succeeded = thread.succeeded();
    }
    s.pdfHandshake.reset();
    s.pdfRenderer = nullptr;
    pdf->pdfViewModelClear();
    if (isProgressDialogVisible())
        closeDialog(QLatin1String(kLoaderProgressPage));
    s.pdfLoadSucceeded = succeeded;
    s.loadReady = true;

    const int stop = s.loaderStopReason.loadAcquire();
    if (stop == StopFailed || stop == StopTimedOut) {
        if (stop == StopTimedOut)
            writeLog(QStringLiteral("PDF pages of ") + path + QStringLiteral(": the window did not take a page up"));
        emit notifyShowMessage(trText("IDS_OPEN_FILE_FAILED", "Can't open this file:") + QStringLiteral(" %1").arg(path));
    }
    if (!isLoadingGoesOn() || stop == StopCancelled)
        return 2;
    if (succeeded) {
        saveUsageRecord(path);
        return 2;
    }
    return 1;
}

bool CKVMainWindow::loadPdfPages(const QString &path, bool isObject, const QString &)
{
    // Runs on the PDF loading thread: the plan was set before it started and
    // stays unchanged until it ends.
    CDocumentOpenController::State &s = d->openController->state();
    const std::shared_ptr<CLoaderStepHandshake> handshake = s.pdfHandshake;
    COpenPdfController *pdf = s.pdfRenderer;
    if (!handshake || !pdf)
        return false;
    auto stop = [&s](int reason) {
        s.loaderStopReason.testAndSetOrdered(StopNone, reason);
        return false;
    };
    auto cancelled = [this]() { return !isLoadingGoesOn() || QThread::currentThread()->isInterruptionRequested(); };
    // A cancel stops before a page's document is made; a page whose document
    // exists is always placed, so no empty document is left behind.
    auto interrupted = []() { return QThread::currentThread()->isInterruptionRequested(); };
    auto handOver = [&](const std::function<bool()> &giveUp) {
        const auto outcome = handshake->wait(giveUp, s_loaderStepTimeoutMs.load());
        if (outcome == CLoaderStepHandshake::Outcome::Done)
            return true;
        stop(outcome == CLoaderStepHandshake::Outcome::TimedOut ? StopTimedOut : StopCancelled);
        return false;
    };

    const QFileInfo named(s.pdfFileName.isEmpty() ? path : s.pdfFileName);
    const QString suffix = named.suffix().isEmpty() ? QStringLiteral("pdf") : named.suffix();
    const QString baseName = named.completeBaseName();
    const int dotsPerMetre = qRound(s.pdfDpi * 39.37);
    const int n = s.pdfPlan.size();
    int k = 0;
    for (const auto &entry : s.pdfPlan) {
        ++k;
        if (!entry.selected)
            continue;
        if (cancelled())
            return stop(StopCancelled);
        QImageEx picture = pdf->getOpenPdfImage(entry.index);
        if (picture.isNull())
            return stop(StopFailed);
        if (cancelled())
            return stop(StopCancelled);
        if (dotsPerMetre > 0) {
            picture.setDotsPerMeterX(dotsPerMetre);
            picture.setDotsPerMeterY(dotsPerMetre);
        }
        handshake->begin();
        emit notifyCreatePdfDoc();
        if (!handOver(cancelled))
            return false;
        IKvPage *page = handshake->page();
        if (!page)
            return stop(StopFailed);
        const QString name = QStringLiteral("%1-%2.%3").arg(baseName).arg(entry.index + 1).arg(suffix);
        handshake->begin();
        // The picture stays here until the GUI thread has finished with it.
        emit notifyInsertPdfImage(page, &picture, name, isObject);
        if (!handOver(interrupted))
            return false;
        int percent = int(k * 100.0 / n);
        if (percent >= 100)
            percent -= 1;
        emit notifyImageProcessProgress(percent);
    }
    emit notifyImageProcessProgress(100);
    return true;
}

void CKVMainWindow::createPdfDoc()
{
    const std::shared_ptr<CLoaderStepHandshake> handshake = d->openController->state().pdfHandshake;
    if (!handshake || !handshake->claim())
        return;
    // Cancelled after the thread asked: no document for this page.
    if (!isLoadingGoesOn()) {
        d->openController->state().loaderStopReason.testAndSetOrdered(StopNone, StopCancelled);
        handshake->finish(nullptr);
        return;
    }
    if (documentCount() >= kPdfDocumentLimit) {
        d->openController->state().loaderStopReason.testAndSetOrdered(StopNone, StopDocumentLimit);
        emit notifyPdfDocumentCount();
        handshake->finish(nullptr);
        return;
    }
    handle_for_createDocument();
    handshake->finish(getCurrentPage());
}

void CKVMainWindow::PdfDocumentCount()
{
    showQmlMessage(trText("IDS_MSGBOX_INFO_TITLE", "Message"),
                   trText("IDS_DOCMENT_COUNT_WARNING", "Currently only 20 documents are supported!"),
                   QStringLiteral("warning"), true);
}

void CKVMainWindow::insertPdfImage(IKvPage *page, QImageEx *image, QString strName, bool)
{
    // The picture belongs to the loading thread, which waits while the step is ours.
    const std::shared_ptr<CLoaderStepHandshake> handshake = d->openController->state().pdfHandshake;
    if (!handshake || !handshake->claim())
        return;
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document || !page || !image || image->isNull() || document->getCurrentPage() != page) {
        handshake->finish(nullptr);
        return;
    }
    if (image->isCmyk()) {
        document->setColorMode(1);
        d->records.docInfo.insert(QStringLiteral("docColorSpace"), 1);
    }
    CPageBgProp background(page);
    background.m_bPageBackground = true;
    background.setData(CPageBgProp::FillColor, {{QStringLiteral("color"), QStringLiteral("#ffffff")},
                                                {QStringLiteral("alpha"), 255}});
    page->setBackground(background);

    const int resolution = int(image->dotsPerMeterX() / 39.37 + 0.5);
    int w = image->width();
    int h = image->height();
    const bool clamped = w < 350 || w > 2048 || h < 350 || h > 2048;
    if (clamped)
        clampPageSize(w, h);
    const QFileInfo named(strName);
    d->records.docInfo.insert(QStringLiteral("docWidth"), w);
    d->records.docInfo.insert(QStringLiteral("docHeight"), h);
    d->records.docInfo.insert(QStringLiteral("docRatio"), resolution);
    d->records.docInfo.insert(QStringLiteral("docName"), named.completeBaseName());
    setWindowTitle(named.fileName());
    // The page's name is not a file: the document keeps no path, so saving asks for one.
    document->setProperty(QLatin1String(DocumentKey::DocName), named.fileName());
    document->setDpi(resolution);
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    page->setNamedProperty(QLatin1String(PageKey::PageDpi), resolution);
    updateDocSize(w, h, false);

    if (CKVRootObject *obj = framework->createImageObject(OT_IMAGE, *image, -1, true)) {
        obj->setOtherParams(QStringLiteral("object_name"), named.completeBaseName());
        setCreatingImage(true);
        page->addObject(obj, QPointF((w - image->width()) / 2, (h - image->height()) / 2), true, true);
        setCreatingImage(false);
    }
    document->setLoading(0);
    if (clamped)
        showCanvasAdjustedMessage();
    d->ui.zoomIndex = -100;
    changeViewZoom(-100, false);
    CUndoRedo::GetInstance()->clear();
    emit undoredoStatusChanged(framework->canUndo(), framework->canRedo());
    if (CKVGraphicsView *view = d->services.currentView) {
        view->setVisible(true);
        view->centerScrollBars(false);
    }
    document->setModified(false);
    markDocumentSaved(document);
    if (d->ui.mainPageIndex != 1) {
        emit switchEditPage();
        setPageIndex(1);
    }
    notifyDocumentChanged(true);
    d->layerList->setCurrentPage(page);
    buildHistoricalData(strName);
    handshake->finish(page);
}

bool CKVMainWindow::insertSinglePdfPage(const QString &path)
{
    COpenPdfController *pdf = openPdfController();
    if (!pdf)
        return false;
    const QList<int> chosen = pdf->getSelectIndexList();
    if (chosen.isEmpty())
        return false;
    const int index = chosen.first();
    auto finish = [this, pdf](bool result) {
        pdf->pdfViewModelClear();
        emit notifyImageProcessProgress(100);
        emit notifyImageProcessFinished();
        return result;
    };
    if (!pdf->getOpenPdfViewModel()->get(index, QStringLiteral("selected_flag")).toBool())
        return finish(true);
    QImageEx picture = pdf->getOpenPdfSingleImage(index);
    const QString failed = trText("IDS_OPEN_FILE_FAILED", "Can't open this file:") + QStringLiteral(" %1").arg(path);
    if (picture.isNull()) {
        emit notifyShowMessage(failed);
        return finish(false);
    }
    picture.setDotsPerMeterX(2834);
    picture.setDotsPerMeterY(2834);
    IFramework *framework = d->services.framework;
    IKvPage *page = getCurrentPage();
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
    setCreatingImage(true);
    const bool added = page->addObject(obj, QPointF(0, 0), true, true);
    setCreatingImage(false);
    document->setModified(true);
    d->layerList->setCurrentPage(page);
    return finish(added);
}

// ---- EPS ---------------------------------------------------------------------------

bool CKVMainWindow::openEpsOptions(const QString &path, bool modeEnable)
{
    CDocumentOpenController::State &s = d->openController->state();
    waitForWindowStartup(this);
    if (s.epsLoading) {
        writeLog(QStringLiteral("EPS file ") + path + QStringLiteral(": another EPS is still loading"));
        s.loadReady = true;
        return false;
    }
    d->documentController->setEpsFilePath(path);
    writeLog(QStringLiteral("epsFilePath:") + path);
    const QString local = ::toLocalPath(path);
    std::unique_ptr<CEpsReader> reader = CEpsReader::create();
    if (!reader->isAvailable()) {
        showFormatNotAvailable(QStringLiteral("EPS"), local);
        s.loadReady = true;
        return false;
    }
    const QSizeF box = reader->open(local, 0, -1) ? reader->boundingBoxSize() : QSizeF(-1, -1);
    if (!box.isValid()) {
        emit notifyShowMessage(trText("IDS_OPEN_FILE_FAILED", "Can't open this file:") + local);
        s.loadReady = true;
        return false;
    }
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    const int colourIndex = modeEnable ? 1 : (document ? document->getColorMode() + 1 : 1);
    const QString pageData =
        KvPageData::build({{QStringLiteral("modeEnable"), modeEnable ? QStringLiteral("1") : QStringLiteral("0")},
                           {QStringLiteral("modeIndex"), QString::number(colourIndex)}});
    showDialog(QLatin1String(kEpsOptionPage), pageData, true, 0, 0, width(), height(), true);
    const QVariantMap results = waitDialogResultMap(QLatin1String(kEpsOptionPage));
    const bool confirmed = modalResultOf(results) == QLatin1String("confirm");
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

bool CKVMainWindow::confirmOpenEps(const QString &width, const QString &height, const QString &resolution, int model,
                                   int antiAliasing)
{
    // The thread reads the path and the insert context while it runs.
    if (d->openController->state().epsLoading) {
        writeLog(QStringLiteral("EPS file ") + d->documentController->epsFilePath()
                 + QStringLiteral(": another EPS is still loading"));
        return true;
    }
    d->openController->state().epsLoading = true;
    d->openController->state().loaderStopReason.storeRelease(StopNone);
    setLoadingGoesOn(true);
    showProgressDialog(0);
    {
        EpsLoadingThread thread(width, height, resolution, model, antiAliasing, this);
        runUntilFinished(thread);
    }
    d->openController->state().epsLoading = false;
    if (isProgressDialogVisible())
        closeDialog(QLatin1String(kLoaderProgressPage));
    if (d->openController->state().loaderStopReason.loadAcquire() == StopFailed)
        emit notifyShowMessage(trText("IDS_OPEN_FILE_FAILED", "Can't open this file:")
                               + ::toLocalPath(d->documentController->epsFilePath()));
    return true;
}

void CKVMainWindow::openEpsFile(const QString &width, const QString &height, const QString &resolution, int model,
                                int antiAliasing)
{
    // Runs on the EPS loading thread. The path and the insert context were set
    // before it started.
    CDocumentOpenController::State &s = d->openController->state();
    const QString path = ::toLocalPath(d->documentController->epsFilePath());
    std::unique_ptr<CEpsReader> reader = CEpsReader::create();
    QImageEx picture;
    if (reader->open(path, resolution.toInt(), model, antiAliasing))
        picture = reader->readImage(width.toInt(), height.toInt());
    if (picture.isNull()) {
        s.loaderStopReason.testAndSetOrdered(StopNone, StopFailed);
    } else if (isLoadingGoesOn() && !QThread::currentThread()->isInterruptionRequested()) {
        // The receiving slot owns the picture.
        if (s.epsInsert)
            emit notifyInsertEpsObject(path, true, s.epsObjectType, new QImageEx(picture));
        else
            emit notifyInsertEpsImage(new QImageEx(picture), width, height, resolution, model);
    }
    emit notifyImageProcessProgress(100);
}

QString CKVMainWindow::getEpsSize(int option)
{
    if (option != 1 && option != 2)
        return QString();
    std::unique_ptr<CEpsReader> reader = CEpsReader::create();
    if (!reader->open(::toLocalPath(d->documentController->epsFilePath()), 0, -1))
        return QString();
    const QSizeF box = reader->boundingBoxSize();
    if (!box.isValid())
        return QString();
    const double points = option == 1 ? box.width() : box.height();
    return QString::number(points * 300.0 / 72.0, 'g', 6);
}

// ---- RAW ---------------------------------------------------------------------------

bool CKVMainWindow::doOpenRawImageOption(const QString &filePath)
{
    const QString path = ::toLocalPath(filePath);
    CAdvanceRawReader *raw = rawReader();
    if (!raw || !raw->isAvailable()) {
        showFormatNotAvailable(QStringLiteral("RAW"), path);
        return false;
    }
    waitForWindowStartup(this);
    const QString folder = QFileInfo(path).absolutePath();
    setCurDirectory(folder);
    emit updateFolderInfo();
    setSaveDirectory(folder);
    showDialog(QLatin1String(kRawOptionPage), KvPageData::build({{QStringLiteral("file"), path}}), true, 0, 0,
               width(), height(), true);
    return waitDialogResult(QLatin1String(kRawOptionPage)) == QLatin1String("confirm");
}

int CKVMainWindow::loadRawDocument(const QString &path)
{
    CDocumentOpenController::State &s = d->openController->state();
    s.loadReady = true;
    CAdvanceRawReader *raw = rawReader();
    QImageEx picture;
    if (!raw || !raw->getResultImage(picture) || picture.isNull())
        return 0;
    if (!placeLoadedImage(picture, false, path))
        return 0;
    if (auto afterLoad = s.afterLoad)
        afterLoad(true);
    return 2;
}

bool CKVMainWindow::isPdfLoadSucceeded() const
{
    return d->openController->state().pdfLoadSucceeded;
}

// ---- the costume editor's document ---------------------------------------------------

void CKVMainWindow::initAnimatedPortraitDocument(const QImage &image)
{
    CDocumentOpenController::State &s = d->openController->state();
    IFramework *framework = d->services.framework;
    s.portraitReturnIndex = d->workArea->views().indexOf(d->services.currentView);
    if (!framework || image.isNull())
        return;
    if (!placeLoadedImage(image, false, QString()))
        return;
    writeLog(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))
             + QStringLiteral(" CKVMainWindow::handle_for_afterLoadImage"));
    IDocument *document = framework->getCurrentDocument();
    if (!document) {
        emit switchToHomePage();
        setPageIndex(0);
        return;
    }
    document->setPath(QString());
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    CUndoRedo::GetInstance()->clear();
    notifyDocumentChanged(false);
    document->setModified(false);
    markDocumentSaved(document);
    if (d->ui.mainPageIndex != 1) {
        emit switchEditPage();
        setPageIndex(1);
    }
    document->setLoading(0);
    CKVGraphicsView *view = d->services.currentView;
    if (view) {
        view->setVisible(true);
        const QSize viewport = view->viewport()->size();
        const bool tooBig = viewport.width() < image.width() || viewport.height() < image.height();
        d->ui.zoomIndex = tooBig ? -100 : d->canvas.lastZoomIndex;
        changeViewZoom(d->ui.zoomIndex, false);
    }
    if (IKvPage *page = getCurrentPage())
        d->layerList->setCurrentPage(page);
    updateHistoryListModel();
    refreshPageRatios();
}

// ---- batch view kind and the file lister --------------------------------------------

void CKVMainWindow::getPageMoreType(const QString &type)
{
    d->openController->setBatchType(type);
}

// Seam `CKVMainWindow::notifyFolderChanged`, for material library: logs and emits
// `folderListingRequested(folder, filter)`; nothing lists the folder.
void CKVMainWindow::notifyFolderChanged(const QString &folder, bool, const QString &fileFormat)
{
    writeLog(QStringLiteral("listing ") + folder + QStringLiteral(" (") + fileFormat
             + QStringLiteral("): the folder scanner is not available yet"));
    emit folderListingRequested(folder, fileFormat);
}

QStringList CKVMainWindow::listFilesBySuffix(const QString &folder, const QStringList &suffixes)
{
    return CDocumentOpenController::listFilesBySuffix(folder, suffixes);
}
