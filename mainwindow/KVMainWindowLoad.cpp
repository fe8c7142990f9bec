// Loading pictures into documents: the dispatcher by format, the decoding
// task behind the progress page, and the steps around every load.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "document/DocumentOpenController.h"
#include "document/LayerListController.h"
#include "imaging/effects/ImageProcessTask.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>
#include <framework/ZipUtil.h>

#include <QBuffer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QThreadPool>
#include <QTime>

namespace {

// Pictures whose pixels would take more than this are refused before decoding.
constexpr qint64 kMaxPixelBytes = qint64(1) << 31;

QMutex s_hookMutex;
std::function<void()> s_decodeHook;

std::function<void()> decodeHook()
{
    QMutexLocker lock(&s_hookMutex);
    return s_decodeHook;
}

// What the decoding task hands back; read by the GUI thread only after the
// task has signalled that it ended.
struct DecodeResult
{
    QImage image;
};

int resolutionOf(const QImage &image)
{
    return image.dotsPerMeterX() > 0 ? int(image.dotsPerMeterX() * 2.54 / 100 + 0.5) : 72;
}

} // namespace

void CKVMainWindow::setDecodeHook(std::function<void()> hook)
{
    QMutexLocker lock(&s_hookMutex);
    s_decodeHook = std::move(hook);
}

void CKVMainWindow::handle_for_createDocument()
{
    IFramework *framework = d->services.framework;
    if (!framework)
        return;
    IDocument *document = framework->newDocument(1, QString());
    if (!document)
        return;
    document->setLoading(1);
    if (CKVGraphicsView *old = d->services.currentView) {
        if (old->document())
            old->document()->setDocumentMode(0);
        old->hide();
    }
    framework->setCurrentDocument(document);
    CKVGraphicsView *view = createGraphicsView(document);
    view->setVisible(d->ui.mainPageIndex == 1);
}

void CKVMainWindow::handle_for_afterLoadImage(bool bOk, const QString &path, bool bUpdateFolder, int fromType)
{
    d->openController->afterLoadImage(bOk, path, bUpdateFolder, fromType);
}

bool CKVMainWindow::doLoadImage(const QString &strFileName, const QString &strObjectType, const QString &strBaseName)
{
    return d->openController->doLoadImage(strFileName, strObjectType, strBaseName);
}

int CKVMainWindow::doLoadImageEx(const QString &fileName, bool bInsert, const QString &objectType, QImage *image,
                                 const QString &baseName)
{
    return d->openController->doLoadImageEx(fileName, bInsert, objectType, image, baseName);
}

bool CKVMainWindow::loadImageWithProgress(const QString &fileName, bool bInsert, const QString &objectType,
                                          QImage *image, const QString &)
{
    CDocumentOpenController::State &s = d->openController->state();
    Q_UNUSED(objectType)
    if (image) {
        const bool placed = placeLoadedImage(*image, bInsert, fileName);
        s.loadReady = true;
        return placed;
    }

    // The header's size is trusted only to refuse: a claim of more than 2 GiB of
    // pixels is never decoded.
    {
        QImageReader header(fileName);
        const QSize size = header.size();
        if (size.isValid() && qint64(size.width()) * qint64(size.height()) * 4 > kMaxPixelBytes) {
            s.loadFailureText = trText("IDS_IMAGE_TOO_LARGE", "The picture is too large to open: %1").arg(fileName);
            s.loadReady = true;
            return false;
        }
    }

    // Set here, before the task can run, so that a cancel that comes at once is kept.
    setLoadingGoesOn(true);
    showProgressDialog(0);
    auto result = std::make_shared<DecodeResult>();
    QEventLoop loop;
    connect(this, &CKVMainWindow::notifyImageProcessFinished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QThreadPool::globalInstance()->start(new ImageProcessTask([this, result, fileName]() {
        if (std::function<void()> hook = decodeHook())
            hook();
        if (isLoadingGoesOn()) {
            QImageReader reader(fileName);
            reader.setAutoTransform(true);
            QImage decoded = reader.read();
            if (decoded.format() == QImage::Format_RGBX64)
                decoded = decoded.convertToFormat(QImage::Format_ARGB32);
            if (isLoadingGoesOn())
                result->image = std::move(decoded);
        }
        emit notifyImageProcessProgress(100);
        emit notifyImageProcessFinished();
    }));
    loop.exec();
    if (isProgressDialogVisible())
        closeDialog(QStringLiteral("KvProgressDialog.qml"));
    bool placed = false;
    if (isLoadingGoesOn() && !result->image.isNull())
        placed = placeLoadedImage(result->image, bInsert, fileName);
    s.loadReady = true;
    return placed;
}

bool CKVMainWindow::placeLoadedImage(const QImage &image, bool bInsert, const QString &path)
{
    IFramework *framework = d->services.framework;
    if (!framework || image.isNull())
        return false;
    if (!bInsert)
        handle_for_createDocument();
    IDocument *document = framework->getCurrentDocument();
    IKvPage *page = getCurrentPage();
    if (!document || !page)
        return false;
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, image, -1, true);
    if (!obj)
        return false;
    setCreatingImage(true);
    const bool added = addImageObject(obj, bInsert, QStringLiteral("image"), resolutionOf(image), path, QString());
    setCreatingImage(false);
    if (!added)
        obj->Release();
    if (!bInsert)
        document->setLoading(0);
    d->layerList->setCurrentPage(page);
    return added;
}
