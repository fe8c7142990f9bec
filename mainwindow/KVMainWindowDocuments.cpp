// The open road (routing a file to its loader), the open documents as a set
// (list model, switching) and closing them with the unsaved question.

#include "mainwindow/KVMainWindowPrivate.h"
#include "imaging/ImageEffectWorker.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "app/URSaveTaskScheduler.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/ZoToolController.h"
#include "document/DocumentController.h"
#include "document/DocumentListController.h"
#include "document/DocumentOpenController.h"
#include "document/LayerListController.h"
#include "document/MultiPageController.h"
#include "document/PageThumbnailView.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"
#include "util/UtilFunction.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ZipUtil.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTimer>

#include <utility>

namespace {

const char kInternalMain[] = "kestrova.main";

} // namespace

void CKVMainWindow::connectDocuments()
{
    // Files named at start-up or by a second start come through the open request.
    connect(this, &CKVMainWindow::menuFileOpenDocumet, this,
            [this](const QString &path) { openDocument(path, false, true, true, 0, QString(), QString()); });
    connect(this, &CKVMainWindow::notifyUpdatePageScene,
            static_cast<CPageSceneNotifier *>(CPageThumbnailView::pageSceneNotifier()),
            &CPageSceneNotifier::pageSceneUpdated);
    // The canvas's status line names the current document as the window's
    // record does, also after a save under a new name or a reopened tab; the
    // selection's position stays as it is.
    connect(this, &CKVMainWindow::updateDocInfo, this, [this] {
        CKVGraphicsView *view = d->services.currentView;
        IDocument *document = view ? view->document() : nullptr;
        if (!document)
            return;
        IKvPage *page = document->getCurrentPage();
        const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
        view->updateInfoLabel(selected.size() == 1 ? selected.first() : nullptr, d->records->docInfo());
    });
    // The canvas view shows only on the edit page.
    connect(this, &CKVMainWindow::mainPageChanged, this, [this](int index) {
        if (CKVGraphicsView *view = d->services.currentView; view && view->document())
            view->setVisible(index == 1);
    });
    if (CMultiPageController *pages = pageController()) {
        connect(pages, &CMultiPageController::movePageRequested, this, [this](int from, int to) {
            movePage(from, to);
            refreshPageRatios();
            emit notifyUpdatePageScene(-1);
        });
        connect(pages, &CMultiPageController::gotoPageRequested, this, &CKVMainWindow::gotoPage);
        connect(pages, &CMultiPageController::pageCopied, this, [this](int index) {
            refreshPageRatios();
            gotoPage(index + 1);
            // The copy (placed at `index`, before its original) starts
            // without programs on itself or its objects.
            IFramework *framework = d->services.framework;
            IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
            IKvPage *copy = document ? document->getPage(index) : nullptr;
            if (CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController(); vp && copy)
                vp->addPageDefaultMsg(copy, true);
            emit notifyUpdatePageScene(-1);
        });
        connect(pages, &CMultiPageController::deletePageRequested, this, &CKVMainWindow::deletePage);
        connect(pages, &CMultiPageController::playPageRequested, this, [this](int, int) {
            // Seam `CMultiPageController::playPage`, for media: the request is logged as not
            // available (there is no presentation window).
            writeLog(QStringLiteral("playing pages is not available yet"));
        });
    }
}

// ---- the open documents ------------------------------------------------------------

int CKVMainWindow::documentCount() const
{
    int count = 0;
    for (const QPointer<CKVGraphicsView> &view : d->workArea->views()) {
        if (view && view->document())
            ++count;
    }
    return count;
}

IDocument *CKVMainWindow::documentAt(int index) const
{
    int i = 0;
    for (const QPointer<CKVGraphicsView> &view : d->workArea->views()) {
        if (!view || !view->document())
            continue;
        if (i == index)
            return view->document();
        ++i;
    }
    return nullptr;
}

int CKVMainWindow::currentDocumentIndex() const
{
    CKVGraphicsView *current = d->services.currentView;
    int i = 0;
    for (const QPointer<CKVGraphicsView> &view : d->workArea->views()) {
        if (!view || !view->document())
            continue;
        if (view == current)
            return i;
        ++i;
    }
    return -1;
}

static QList<CKVGraphicsView *> documentViews(const QList<QPointer<CKVGraphicsView>> &views)
{
    QList<CKVGraphicsView *> out;
    for (const QPointer<CKVGraphicsView> &view : views) {
        if (view && view->document())
            out.append(view);
    }
    return out;
}

bool CKVMainWindow::checkOpenDocumentCount()
{
    return d->documentController->checkOpenDocumentCount();
}

void CKVMainWindow::showCanvasAdjustedMessage()
{
    d->documentController->showCanvasAdjustedMessage();
}

bool CKVMainWindow::checkUpdateFileRecords(const QString &fileName)
{
    if (QFileInfo(::toLocalPath(fileName)).isFile())
        return true;
    showMsgBox(trText("IDS_MSGBOX_INFO_TITLE", "info"),
               trText("IDS_OPEN_SELECTED_PROJECT_NO",
                      "Cannot open the selected project because the file cannot be found."),
               CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CURSaveTaskScheduler *records = instance ? instance->getURSaveTaskScheduler() : nullptr)
        records->loadRecords();
    return false;
}

bool CKVMainWindow::checkFileExists(const QString &fullFileName)
{
    return CDocumentController::checkFileExists(fullFileName);
}

bool CKVMainWindow::isRawImageFile(const QString &filePath) const
{
    return CDocumentOpenController::isRawImageFile(filePath);
}

int CKVMainWindow::lastOpenResult() const
{
    return d->openController->lastOpenResult();
}

// ---- the open road -----------------------------------------------------------------

void CKVMainWindow::openDocument(const QString &filePath, bool bClear, bool, bool bUpdateFolder, int fromType,
                                 const QString &strAppType, const QString &strBaseName)
{
    d->openController->openDocument(filePath, bClear, bUpdateFolder, fromType, strAppType, strBaseName);
}

void CKVMainWindow::openExternalDocumentImpl(const QString &filePath, bool bClear)
{
    d->openController->openExternalDocument(filePath, bClear);
}

void CKVMainWindow::openDocumentFromWeb(const QString &filePath, const QString &strAppType)
{
    d->openController->openDocumentFromWeb(filePath, strAppType);
}

int CKVMainWindow::openDocumentImpl(const QString &filePath, bool bClear, bool bUpdateFolder, int fromType,
                                    const QString &strBaseName)
{
    return d->openController->openDocumentImpl(filePath, bClear, bUpdateFolder, fromType, strBaseName);
}

void CKVMainWindow::showFormatNotAvailable(const QString &kind, const QString &path)
{
    d->openController->showFormatNotAvailable(kind, path);
}

bool CKVMainWindow::openNativeDocument(const QString &path, int &resultCode)
{
    resultCode = 1;
    IFramework *framework = d->services.framework;
    if (!framework)
        return false;
    const bool fromHome = d->ui.mainPageIndex == 0;
    QString key;
    QByteArray identity;
    bool useIdentity = false;
    if (path.endsWith(QLatin1String(kInternalMain))) {
        const QString folder = path.left(path.size() - 14);
        const int slash = folder.lastIndexOf(QLatin1Char('/'));
        key = slash >= 0 ? folder.mid(slash + 1) : QString();
    } else {
        getGuidFromDocument(identity, path);
        key = QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex());
        for (IDocument *open : framework->documents()) {
            if (open->getPath() == path) {
                writeLog(QStringLiteral("open file failed, the file with guid is opened!"));
                return false;
            }
        }
        useIdentity = true;
    }
    IDocument *document = framework->newDocument(1, key);
    if (!document)
        return false;
    document->setIdentity(identity);
    CKVGraphicsView *previous = d->services.currentView;
    if (previous)
        previous->hide();
    CKVGraphicsView *view = createGraphicsView(document);
    framework->setUpdatesSuspended(true);
    framework->setCurrentDocument(document);
    view->hide();

    int detail = 0;
    QImageEx picture;
    bool ok = document->load(path, useIdentity, true, detail, true, picture);
    if (ok) {
        // Every document opens with its own profile until colour management exists.
        document->setPath(path);
        view->setVisible(d->ui.mainPageIndex == 1);
        const QSizeF size = document->getSize();
        d->records->setDocInfoValue(QStringLiteral("docWidth"), qRound(size.width()));
        d->records->setDocInfoValue(QStringLiteral("docHeight"), qRound(size.height()));
        document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
        switchToPage(0);
        if (detail > 2)
            resultCode = 102;
        markDocumentSaved(document);
    } else {
        document->setModified(false);
        framework->setUpdatesSuspended(false);
        closeDocument(documentViews(d->workArea->views()).indexOf(view), fromHome);
        showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       trText("IDS_MSGBOX_ERRORREAD", "Cannot read this file:") + QStringLiteral(" %1").arg(path),
                       QStringLiteral("warning"), true);
        return false;
    }
    framework->setUpdatesSuspended(false);
    return true;
}

void CKVMainWindow::finishOpenedDocument(const QString &path, bool ok)
{
    d->openController->finishOpenedDocument(path, ok);
}

void CKVMainWindow::saveUsageRecord(const QString &path)
{
    if (path.endsWith(QLatin1String(kInternalMain)))
        return;
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CURSaveTaskScheduler *records = instance ? instance->getURSaveTaskScheduler() : nullptr)
        records->addRecord(path);
}

void CKVMainWindow::buildHistoricalData(const QString &fileName)
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    updateHistoryListModel();
    if (document->getProperty(QLatin1String(DocumentKey::OriginalThumbnail)).value<QImage>().isNull()) {
        createOriginalThumbnail();
        QTimer::singleShot(300, this, [this, fileName]() { upOriginalThumbnail(fileName); });
    }
}

void CKVMainWindow::upOriginalThumbnail(const QString &fileName)
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    if (!fileName.isEmpty()) {
        if (document->getProperty(QLatin1String(DocumentKey::IsOnline)).toBool())
            document->setProperty(QLatin1String(DocumentKey::OriginalDocName),
                                  document->getProperty(QLatin1String(DocumentKey::DocName)));
        else
            document->setProperty(QLatin1String(DocumentKey::OriginalDocName), QFileInfo(fileName).fileName());
    }
    emit notifyHistoryShowThumbnail(document->getProperty(QLatin1String(DocumentKey::OriginalDocName)).toString());
}

// ---- the list of open documents and switching ------------------------------------

void CKVMainWindow::updateDocumentListModel()
{
    d->listController->updateDocumentListModel();
}

void CKVMainWindow::notifyDocumentChanged(bool exitPainter)
{
    IFramework *framework = d->services.framework;
    programDocumentChanged();
    CKVRootObject *selected = getSelectedObject();
    setCurrentObject(selected);
    syncHasGuide();
    const int count = documentCount();
    emit documentCountChanged(count);
    updateDocumentListModel();
    if (framework)
        emit undoredoStatusChanged(framework->canUndo(), framework->canRedo());
    const int index = currentDocumentIndex();
    if (count != 0) {
        emit currentDocumentChanged(index);
        if (index >= 0)
            triggerCurrentPageSizeEx();
    } else {
        emit currentDocumentChanged(-1);
    }
    if (exitPainter)
        deactivatePainter(false);
    if (count != 0)
        programPageSwitched();
}

void CKVMainWindow::switchDocument(int index)
{
    d->listController->switchDocument(index);
}

void CKVMainWindow::triggerCurrentPageSize()
{
    if (IKvPage *page = getCurrentPage()) {
        const QSizeF size = page->getSize();
        emit updateCurPageSize(int(size.width()), int(size.height()));
    }
}

void CKVMainWindow::triggerCurrentPageSizeEx()
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    const QSizeF size = page->getSize();
    const int w = int(size.width());
    const int h = int(size.height());
    if (w <= 0 || h <= 0)
        return;
    emit updateCurPageSize(w, h);
    d->records->setDocInfoValue(QStringLiteral("docWidth"), w);
    d->records->setDocInfoValue(QStringLiteral("docHeight"), h);
    if (IDocument *document = d->services.framework ? d->services.framework->getCurrentDocument() : nullptr)
        d->records->setDocInfoValue(QStringLiteral("docRatio"), document->getDpi());
    emit updateDocInfo();
}

void CKVMainWindow::updateDocSize(int width, int height, bool keepZoom)
{
    d->records->setDocInfoValue(QStringLiteral("docWidth"), width);
    d->records->setDocInfoValue(QStringLiteral("docHeight"), height);
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (document && height > 0) {
        if (CMultiPageController *pages = pageController())
            pages->setAspectRatio(document->getCurrentPageIndex(), double(width) / double(height));
    }
    emit updateDocInfo();
    if (IKvPage *page = getCurrentPage()) {
        document->setSize(QSizeF(width, height));
        page->setSceneRect(QRectF(-width, -height, 3 * width, 3 * height));
        page->setRect(QRectF(0, 0, width, height));
    }
    if (!keepZoom)
        changeViewZoom(d->canvas.lastZoomIndex, false);
    if (CKVGraphicsView *view = d->services.currentView) {
        view->centerScrollBars(false);
        view->updateInfoLabel(nullptr, d->records->docInfo());
    }
    d->workArea->setEditState(true);
}

// ---- closing -----------------------------------------------------------------------

int CKVMainWindow::askSaveBeforeClose(int index)
{
    return d->listController->askSaveBeforeClose(index);
}

int CKVMainWindow::closeDocument(int index, bool bSwitchToHome)
{
    return d->listController->closeDocument(index, bSwitchToHome);
}

void CKVMainWindow::changeDocNameForAsterisk()
{
    d->documentController->changeDocNameForAsterisk();
}

// ---- temporary files ---------------------------------------------------------------

void CKVMainWindow::addTempFile(const QString &path)
{
    d->documentController->addTempFile(path);
}

void CKVMainWindow::deleteTmpFile()
{
    d->documentController->deleteTmpFile();
}

void CKVMainWindow::doCleanTmpFile(const QVariantList &filelist)
{
    d->documentController->doCleanTmpFile(filelist);
}
