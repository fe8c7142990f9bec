// Pages of the current document reached from the window: new blank pages,
// deleting pages, the pictures of PDF and EPS pages handed in by their
// readers, and the small page and folder accessors QML reads.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/KVGraphicsView.h"
#include "document/LayerListController.h"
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
#include <qimageex/QImageEx.h>

#include <QFileInfo>
#include <QGraphicsScene>

namespace {

constexpr int kMinPageDpi = 30;

// The background of a page made from a PDF page (white) or an EPS picture (transparent).
CPageBgProp pictureBackground(bool white)
{
    CPageBgProp background;
    background.m_bPageBackground = true;
    if (white) {
        background.m_nFillType = CPageBgProp::FillColor;
        background.setColor(QColor(255, 255, 255, 255));
        background.setFillEnable(true);
    } else {
        background.m_nFillType = CPageBgProp::FillNone;
        background.setColor(QColor(255, 0, 0, 255));
        background.setFillEnable(false);
        background.setUseTransparentImage(true);
    }
    return background;
}

} // namespace

// ---- PDF and EPS pictures -------------------------------------------------------------

void CKVMainWindow::insertEpsImage(QImageEx *image, QString width, QString height, QString resolution, int model)
{
    // The picture was made for this call: it goes once its object exists.
    const std::unique_ptr<QImageEx> owned(image);
    const int w0 = width.toInt();
    const int h0 = height.toInt();
    const int dpi = qMax(resolution.toInt(), kMinPageDpi);
    if (!image || image->isNull() || !checkOpenDocumentCount())
        return;
    // A "file:" address names a local path; cutting characters off one would make it relative.
    QString path = d->documents.epsFilePath;
    if (path.startsWith(QLatin1String("file:")))
        path = ::toLocalPath(path);
    for (int i = 0; i < documentCount(); ++i) {
        if (IDocument *open = documentAt(i); open && !path.isEmpty() && open->getPath() == path) {
            switchDocument(i);
            return;
        }
    }
    if (w0 <= 0 || h0 <= 0) {
        showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       trText("IDS_IMAGE_EMPTY_SIZE", "The picture has no width or height and cannot be placed:")
                           + QLatin1Char(' ') + path,
                       QStringLiteral("warning"), true);
        return;
    }
    handle_for_createDocument();
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    document->setPath(path);
    CUndoRedo::GetInstance()->clear();
    document->setModified(false);
    if (image->isCmyk()) {
        document->setColorMode(1);
        document->setInitialColorMode(1);
        d->records.docInfo.insert(QStringLiteral("docColorSpace"), 1);
    }
    notifyDocumentChanged(true);
    if (d->ui.mainPageIndex != 1) {
        emit switchEditPage();
        setPageIndex(1);
    }
    IKvPage *page = getCurrentPage();
    CKVRootObject *obj = page ? framework->createImageObject(OT_IMAGE, *image, -1, true) : nullptr;
    if (!obj) {
        document->setLoading(0);
        return;
    }
    obj->setSize(QSizeF(w0, h0), false, true);
    if (obj->getOtherParams(QStringLiteral("object_name")).toString().isEmpty())
        obj->setOtherParams(QStringLiteral("object_name"), QFileInfo(path).completeBaseName());
    const CPageBgProp background = pictureBackground(false);
    page->setBackground(background);
    framework->setPageBackground(page, background, false);
    int w = w0;
    int h = h0;
    const bool adjusted = w < 350 || w > 2048 || h < 350 || h > 2048;
    if (adjusted)
        clampPageSize(w, h);
    d->records.docInfo.insert(QStringLiteral("docWidth"), w);
    d->records.docInfo.insert(QStringLiteral("docHeight"), h);
    d->records.docInfo.insert(QStringLiteral("docRatio"), dpi);
    document->setDpi(dpi);
    document->setSize(QSizeF(w, h));
    page->setRect(QRectF(0, 0, w, h));
    page->setSceneRect(QRectF(-w, -h, 3 * w, 3 * h));
    updateDocSize(w, h, false);
    const QSizeF size = obj->getSize();
    page->addObject(obj, QPointF((w - size.width()) / 2, (h - size.height()) / 2), true, true);
    document->setLoading(0);
    changeViewZoom(-100, false);
    if (CKVGraphicsView *view = d->services.currentView)
        view->centerScrollBars(false);
    if (adjusted)
        showQmlMessage(trText("IDS_MSGBOX_INFO_TITLE", "Message"),
                       trText("IDS_CANVAS_AUTO_ADJUSTED", "Canvas auto adjusted"), QStringLiteral("toast"), true);
    if (model == 0)
        // Seam grey conversion of an EPS picture opened in grey, for image adjustments:
        // `insertEpsImage` with model 0 logs; the picture keeps its colours.
        writeLog(QStringLiteral("insertEpsImage: the grey conversion comes with the image effects; "
                                "the picture keeps its colours"));
    CUndoRedo::GetInstance()->clear();
    updateUndoRedoStatus();
    markDocumentSaved(document);
    document->setModified(false);
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    if (!path.endsWith(QLatin1String("kestrova.main")))
        saveUsageRecord(path);
    d->records.docInfo.insert(QStringLiteral("docName"), QFileInfo(path).completeBaseName());
    setWindowTitle(QFileInfo(path).fileName());
    updateDocSize(w, h, false);
    d->layerList->setCurrentPage(page);
    buildHistoricalData(path);
    emit notifyImageProcessFinished();
}

void CKVMainWindow::insertEpsObject(const QString &strPath, bool bSuccess, const QString &strName, QImageEx *image)
{
    const std::unique_ptr<QImageEx> owned(image);
    if (!image)
        return;
    loadImageWithProgress(strPath, bSuccess, strName, image, QString());
}

// ---- new and deleted pages ----------------------------------------------------------

void CKVMainWindow::insertPage(int nIndex)
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = getCurrentPage();
    if (!document || !page)
        return;
    const int count = document->getPageCount();
    IKvPage *added = document->createPage(0);
    if (CKVGraphicsView *view = d->services.currentView)
        view->resetDocumentMode(0);
    if (added) {
        // The new page keeps the document's resolution, as the others do.
        QVariant dpi = document->getProperty(QStringLiteral("docDpi"));
        if (!dpi.isValid())
            dpi = document->getDpi();
        page->setNamedProperty(QLatin1String(PageKey::PageDpi), dpi);
        added->setNamedProperty(QLatin1String(PageKey::PageDpi), dpi);
        document->insertPage(nIndex >= 0 && nIndex < count ? nIndex : count - 1, added);
    }
    updateDocSize(int(page->getSize().width()), int(page->getSize().height()), false);
    doSelectObject();
    emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
    d->layerList->setCurrentPage(getCurrentPage());
    d->records.playRangeMax = document->getPageCount();
    emit playRangeMaxChanged();
    refreshPageRatios();
    if (added)
        programPageAdded(added);
    emit notifyUpdatePageScene(-1);
}

void CKVMainWindow::deletePage(int nIndex)
{
    IKvPage *page = getCurrentPage();
    if (page && !page->getSelectedObjects().isEmpty()) {
        if (CKVGraphicsView *view = d->services.currentView)
            view->resetDocumentMode(0);
    }
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    programPageDeleted(document->getPage(nIndex));
    framework->deletePage(nIndex, 0);
    d->layerList->setCurrentPage(getCurrentPage());
    triggerCurrentPageSizeEx();
    d->records.playRangeMax = document->getPageCount();
    emit playRangeMaxChanged();
    refreshPageRatios();
    programPageSwitched();
    emit notifyUpdatePageScene(-1);
}

// ---- accessors ---------------------------------------------------------------------

int CKVMainWindow::getCurrentPageIndex()
{
    IDocument *document = getCurrentDocument();
    return document ? document->getCurrentPageIndex() + 1 : 1;
}

QString CKVMainWindow::getCurrentFolder()
{
    return curDirectory();
}

QString CKVMainWindow::getCurFolderOfPictures()
{
    CObjectListModel *photos = d->qml.photoList.get();
    if (!photos || photos->length() == 0)
        return d->insert.browserDefaultFolder;
    const QString url = photos->get(0).value(QStringLiteral("image_url")).toString();
    if (url.isEmpty())
        return QString();
    return QFileInfo(::toLocalPath(url)).absolutePath();
}

QString CKVMainWindow::getDropImageName()
{
    return d->insert.dropImageName;
}

void CKVMainWindow::aMultiPageListOf(QGraphicsScene **multiPageScen, QImage &dstImage, QSizeF &ImageSizeF)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    if (multiPageScen)
        *multiPageScen = page->getScene();
    ImageSizeF = page->getSize();
    const QImage picture = page->render(page->getRect(), QColor(255, 255, 255, 0), 0);
    if (picture.width() > 250 || picture.height() > 150)
        dstImage = picture.scaled(250, 150, Qt::KeepAspectRatio, Qt::FastTransformation);
}

IDocument *CKVMainWindow::getCurrentDocument()
{
    IFramework *framework = d->services.framework;
    return framework ? framework->getCurrentDocument() : nullptr;
}

QImageEx CKVMainWindow::getCurImage()
{
    IKvPage *page = getCurrentPage();
    return page ? QImageEx(page->renderImage(true, true)) : QImageEx();
}

void CKVMainWindow::setEpsFilePath(const QString &path)
{
    d->documents.epsFilePath = path;
}
