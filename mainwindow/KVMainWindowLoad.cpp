// Loading pictures into documents: the dispatcher by format, the decoding
// task behind the progress page, and the steps around every load.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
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
    MainWindowDocumentState &s = d->documents;
    writeLog(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))
             + QStringLiteral(" CKVMainWindow::handle_for_afterLoadImage"));
    // A load refused for a reason of its own says so; a cancelled one says nothing.
    const QString own = std::exchange(s.loadFailureText, QString());
    if (!bOk && !own.isEmpty()) {
        showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", "Warning"), own, QStringLiteral("warning"), true);
    } else if (!bOk && isLoadingGoesOn()) {
        if (checkDiskSpace(true)) {
            showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                           trText("IDS_MSGBOX_ERRORREAD", "Cannot read this file:") + QStringLiteral(" %1").arg(path),
                           QStringLiteral("warning"), true);
        }
    }
    if (bOk && bUpdateFolder) {
        setCurDirectory(QFileInfo(path).absolutePath());
        emit updateFolderInfo();
        setSaveDirectory(QFileInfo(path).absolutePath());
    }
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document) {
        emit switchToHomePage();
        setPageIndex(0);
        return;
    }
    if (bOk) {
        if (fromType == 1) {
            QString name = trText("IDS_USER_NULL_IMAGENAME", "unnamed");
            if (!name.isEmpty()) {
                name += QLatin1Char(' ') + QString::number(d->ui.nextUntitledNumber++);
                document->setProperty(QLatin1String(DocumentKey::DocName), name);
            }
        } else if (fromType == 2) {
            if (!s.editTitle.isEmpty())
                document->setProperty(QLatin1String(DocumentKey::DocName),
                                      QString(s.editTitle + QString::number(s.editTitleCounter++)));
        } else {
            document->setPath(path);
            document->setProperty(QLatin1String(DocumentKey::DocName), QFileInfo(path).fileName());
        }
        document->setProperty(QLatin1String(DocumentKey::IsOnline), fromType == 1);
        CUndoRedo::GetInstance()->clear();
        markDocumentSaved(document);
        notifyDocumentChanged(false);
        document->setModified(false);
        if (d->ui.mainPageIndex != 1) {
            emit switchEditPage();
            setPageIndex(1);
        }
        if (CKVGraphicsView *view = d->services.currentView)
            view->setVisible(true);
    }
}

bool CKVMainWindow::doLoadImage(const QString &strFileName, const QString &strObjectType, const QString &strBaseName)
{
    MainWindowDocumentState &s = d->documents;
    if (!s.loadReady)
        return false;
    s.loadReady = false;
    if (d->ui.mainPageIndex != 1) {
        emit switchEditPage();
        setPageIndex(1);
    }
    s.afterLoad = [](bool) {};
    const QString path = ::toLocalPath(strFileName);
    return doLoadImageEx(path, true, strObjectType, nullptr, strBaseName) != 0;
}

int CKVMainWindow::doLoadImageEx(const QString &fileName, bool bInsert, const QString &objectType, QImage *image,
                                 const QString &baseName)
{
    MainWindowDocumentState &s = d->documents;
    writeLog(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" CKVMainWindow::doLoadImageEx ")
             + fileName);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty()) {
        s.loadReady = true;
        return 0;
    }
    QString format = suffix;
    const QString byContent = QString::fromLatin1(QImageReader::imageFormat(fileName));
    if (!byContent.isEmpty() && byContent.compare(suffix, Qt::CaseInsensitive) != 0)
        format = byContent.toLower();

    static const QStringList nativeKinds = {QStringLiteral("qvd"), QStringLiteral("qvt"), QStringLiteral("zqd"),
                                            QStringLiteral("zqt")};
    if (bInsert && nativeKinds.contains(format)) {
        // The preview of an old native archive is read in memory, never through a shared file.
        QImage preview;
        if (getBrumellePreviewImage(preview, fileName) && !preview.isNull())
            return loadImageWithProgress(fileName, bInsert, objectType, &preview, baseName) ? 1 : 0;
    }

    if (format == QLatin1String("pdf") || format == QLatin1String("ai")) {
        if (!bInsert)
            return loadPdfDocuments(fileName, objectType);
        s.loadReady = true;
        if (!doOpenPdfFileOption(fileName, true))
            return 2;
        if (insertSinglePdfPage(fileName)) {
            saveUsageRecord(fileName);
            return 2;
        }
        return 1;
    }
    if (!image && (format == QLatin1String("eps") || format == QLatin1String("epsi"))) {
        // One EPS load at a time: its thread reads the context set here.
        if (s.epsLoading) {
            s.loadReady = true;
            return 0;
        }
        if (!bInsert)
            handle_for_createDocument();
        s.epsInsert = bInsert;
        s.epsObjectType = objectType;
        return openEpsOptions(fileName, false) ? 1 : 0;
    }
    if (!image && !bInsert && isRawImageFile(fileName))
        return loadRawDocument(fileName);
    if (format == QLatin1String("svg")) {
        const int result = loadSvgObject(fileName, bInsert, objectType, QStringLiteral("open"), baseName);
        if (result)
            saveUsageRecord(fileName);
        return result;
    }

    // Seam PSD, GIF and compressed SVG on the open road, for file formats: such a file opens
    // nothing and the user gets "%1 files cannot be opened yet: %2".
    QString unavailable;
    if (format == QLatin1String("psd") || format == QLatin1String("psb"))
        unavailable = QStringLiteral("PSD");
    else if (suffix == QLatin1String("gif"))
        unavailable = QStringLiteral("GIF");
    else if (format == QLatin1String("svgz"))
        unavailable = QStringLiteral("SVGZ");
    if (!unavailable.isEmpty()) {
        s.loadReady = true;
        s.loadFailureText = trText("IDS_FORMAT_NOT_AVAILABLE", "%1 files cannot be opened yet: %2").arg(unavailable, fileName);
        return 0;
    }
    return loadImageWithProgress(fileName, bInsert, objectType, image, baseName) ? 1 : 0;
}

bool CKVMainWindow::loadImageWithProgress(const QString &fileName, bool bInsert, const QString &objectType,
                                          QImage *image, const QString &)
{
    MainWindowDocumentState &s = d->documents;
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
