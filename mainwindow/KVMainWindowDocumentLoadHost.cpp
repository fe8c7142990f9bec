// The window's answers to the PDF, EPS and RAW loaders and the picture loader:
// the format readers, the progress and option pages, the loading threads.

#include "mainwindow/KVMainWindowDocumentHost.h"

#include "mainwindow/EpsLoadingThread.h"
#include "mainwindow/KVMainWindowInsertHost.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/PdfLoadingThread.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "formats/AdvanceRawReader.h"
#include "formats/EpsReader.h"
#include "formats/OpenPdfController.h"
#include "objects/InsertController.h"
#include "ui/ObjectListModel.h"
#include "canvas/CanvasViewController.h"

#include <QEventLoop>

namespace {

// Runs a nested event loop until the thread has ended.
void runUntilFinished(QThread &thread)
{
    // The loop keeps the window responsive while the thread works. The connection is made before
    // start(), so the signal cannot be missed. It is queued because quit() has no effect on a loop
    // that is not yet running: if the thread ended before exec(), a direct call would be lost and
    // exec() would never return, whereas a queued one waits in this thread's event queue until
    // exec() takes it.
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread.start();
    loop.exec();
    // finished() is emitted shortly before the thread has really stopped. The callers keep the
    // QThread on their stack, and destroying one that still runs aborts the program, so wait()
    // closes that gap.
    thread.wait();
}

// The PDF controller of one load; renderPage is called on the PDF loading thread.
class PdfPages : public IDocumentPdfPages
{
public:
    // The pointer must not be null, since the methods below use it untested. pdfPages() keeps this
    // rule by creating the object only when it has a controller.
    explicit PdfPages(COpenPdfController *pdf)
        : m_pdf(pdf)
    {
    }

    bool isAvailable() override { return m_pdf->isAvailable(); }
    QList<int> chosenPages() override { return m_pdf->getSelectIndexList(); }
    bool isPageSelected(int index) override
    {
        // Without a page model no page counts as selected. A missing flag reads as false too,
        // because an invalid QVariant converts to false.
        const CObjectListModel *pages = m_pdf->getOpenPdfViewModel();
        return pages && pages->get(index, QStringLiteral("selected_flag")).toBool();
    }
    QString fileName() override { return m_pdf->getFileName(); }
    int dpi() override { return m_pdf->getDpi(); }
    void clearPages() override { m_pdf->pdfViewModelClear(); }
    QImageEx renderPage(int index) override { return m_pdf->getOpenPdfImage(index); }
    QImageEx renderSinglePage(int index) override { return m_pdf->getOpenPdfSingleImage(index); }

private:
    // Not owned, and fixed for the life of this object. Calling setOpenPdfController() during a
    // load changes later lookups but not the pages object already handed out.
    COpenPdfController *m_pdf;
};

// Puts the application's EPS reader behind the loader's interface, so that the loader does not
// depend on CEpsReader. The calls go straight through with their arguments unchanged.
class EpsReader : public IDocumentEpsReader
{
public:
    EpsReader()
        : m_reader(CEpsReader::create())
    {
    }

    bool isAvailable() override { return m_reader->isAvailable(); }
    bool open(const QString &path, int resolution, int model, int antiAliasing) override
    {
        return m_reader->open(path, resolution, model, antiAliasing);
    }
    QSizeF boundingBoxSize() override { return m_reader->boundingBoxSize(); }
    QImageEx readImage(int width, int height) override { return m_reader->readImage(width, height); }

private:
    // Created together with this object and destroyed with it, so the reader lasts exactly as long
    // as the loader keeps the wrapper.
    std::unique_ptr<CEpsReader> m_reader;
};

} // namespace

// An override that is still alive wins. Otherwise the application instance is asked, and the
// result is null when there is no instance; callers such as pdfPages() have to allow for that.
COpenPdfController *CKVMainWindowDocumentHost::openPdfController() const
{
    if (m_pdfControllerOverride)
        return m_pdfControllerOverride;
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getOpenPdfController() : nullptr;
}

void CKVMainWindowDocumentHost::setOpenPdfController(COpenPdfController *controller)
{
    m_pdfControllerOverride = controller;
}

// The same order of choice as openPdfController(), except that the fallback is the reader held by
// the window's services.
CAdvanceRawReader *CKVMainWindowDocumentHost::rawReader() const
{
    if (m_rawReaderOverride)
        return m_rawReaderOverride;
    return m_window->d->services->rawReader();
}

void CKVMainWindowDocumentHost::setRawReader(CAdvanceRawReader *reader)
{
    m_rawReaderOverride = reader;
}

// Null means there is no PDF controller at all. A result that is not null can still answer false
// from isAvailable(), so a caller has two things to test.
std::shared_ptr<IDocumentPdfPages> CKVMainWindowDocumentHost::pdfPages()
{
    COpenPdfController *pdf = openPdfController();
    return pdf ? std::make_shared<PdfPages>(pdf) : nullptr;
}

std::unique_ptr<IDocumentEpsReader> CKVMainWindowDocumentHost::createEpsReader()
{
    return std::make_unique<EpsReader>();
}

bool CKVMainWindowDocumentHost::isRawReaderAvailable()
{
    CAdvanceRawReader *raw = rawReader();
    return raw && raw->isAvailable();
}

// A missing reader and a reader without a result both end in false, before any conversion or
// profile work. RGBA64 pictures are reduced to 8 bits a channel with their alpha kept, so a full
// channel of 65535 becomes 255; pictures in other formats keep theirs.
bool CKVMainWindowDocumentHost::takeRawImage(QImageEx &image)
{
    CAdvanceRawReader *raw = rawReader();
    if (!raw || !raw->getResultImage(image))
        return false;
    // Pages hold 8 bits a channel, as pictures of 16 bits open.
    if (image.format() == QImage::Format_RGBA64)
        image = QImageEx(image.convertToFormat(QImage::Format_ARGB32));
    // Set last because the conversion replaces image with a new QImageEx built from a plain
    // QImage. A profile attached before that step could not be relied on to survive it.
    image.setIccProfile(raw->getRgbProfileData(m_window->d->uiControls.colorspaceControl));
    return true;
}

void CKVMainWindowDocumentHost::setLoadingGoesOn(bool goesOn)
{
    m_window->setLoadingGoesOn(goesOn);
}

void CKVMainWindowDocumentHost::showProgressDialog()
{
    m_window->showProgressDialog(0);
}

bool CKVMainWindowDocumentHost::isProgressDialogVisible()
{
    return m_window->isProgressDialogVisible();
}

// The page is given the window's current width and height and must be shown before its result is
// waited for. The same page name links the two calls, so it has to match in both.
QVariantMap CKVMainWindowDocumentHost::runOptionDialog(const QString &page, const QString &pageData)
{
    m_window->showDialog(page, pageData, true, 0, 0, m_window->width(), m_window->height(), true);
    return m_window->waitDialogResultMap(page);
}

bool CKVMainWindowDocumentHost::isStartupComplete()
{
    return m_window->isStartupComplete();
}

// The thread object lives on this stack frame. succeeded() is read only after runUntilFinished()
// has returned, when the thread can no longer be writing its result.
bool CKVMainWindowDocumentHost::runPdfLoadingThread(const QString &path, const QString &objectType)
{
    PdfLoadingThread thread(path, false, objectType, m_window);
    runUntilFinished(thread);
    return thread.succeeded();
}

void CKVMainWindowDocumentHost::runEpsLoadingThread(const QString &width, const QString &height,
                                                    const QString &resolution, int model, int antiAliasing)
{
    EpsLoadingThread thread(width, height, resolution, model, antiAliasing, m_window);
    runUntilFinished(thread);
}

bool CKVMainWindowDocumentHost::addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi,
                                               const QString &path, const QString &baseName, const QPoint &offset)
{
    return m_window->addImageObject(obj, insert, kind, dpi, path, baseName, offset);
}

// Passes QPoint(), which is (0, 0), so the long form runs with no shift. Keep the placing logic
// there so that the two forms cannot drift apart.
bool CKVMainWindowDocumentHost::addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi,
                                               const QString &path, const QString &baseName)
{
    return addImageObject(obj, insert, kind, dpi, path, baseName, QPoint());
}

void CKVMainWindowDocumentHost::setObjectExifData(const QImageEx &image, CKVRootObject *object)
{
    m_window->setObjectExifData(image, object);
}

// The insert controller does the work and is given the window's insert host to act through.
void CKVMainWindowDocumentHost::finishAddedOnlineResult()
{
    m_window->d->insert->finishAddedOnlineResult(*m_window->d->insertHost);
}

void CKVMainWindowDocumentHost::setCreatingImage(bool creating)
{
    m_window->setCreatingImage(creating);
}

void CKVMainWindowDocumentHost::showCanvasAdjustedMessage()
{
    m_window->showCanvasAdjustedMessage();
}

// Sets the index that the canvas view controller shows. This is not the route of changeViewZoom(),
// which the state host uses to bring back a zoom.
void CKVMainWindowDocumentHost::setZoomIndex(int index)
{
    m_window->d->canvasView->setShownZoomIndex(index);
}

int CKVMainWindowDocumentHost::lastZoomIndex()
{
    return m_window->d->canvasView->lastZoomIndex();
}

// indexOf() compares pointers and gives -1 when the current view is not in the list.
int CKVMainWindowDocumentHost::currentViewIndex()
{
    return m_window->d->workArea->views().indexOf(m_window->d->workArea->currentView());
}

// Measures the viewport, the area inside the frame and scroll bars, because that is the space a
// page can really fill; the view's own size would be larger.
QSize CKVMainWindowDocumentHost::viewportSize()
{
    CKVGraphicsView *view = m_window->d->workArea->currentView();
    return view ? view->viewport()->size() : QSize();
}

void CKVMainWindowDocumentHost::refreshPageRatios()
{
    m_window->refreshPageRatios();
}
