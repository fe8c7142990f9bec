// Pages of the current document: new blank pages, deleting pages, the
// documents made from PDF and EPS pictures handed in by their readers, and
// the small page accessors the window forwards.

#include "document/DocumentController.h"

#include "document/DocumentMessageHost.h"
#include "document/DocumentViewHost.h"
#include "document/DocumentWindowHost.h"
#include "document/LayerListController.h"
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
#include <qimageex/QImageEx.h>

#include <QFileInfo>

#include <memory>

namespace {

constexpr int kMinPageDpi = 30;
constexpr int kMinPageSide = 350;
constexpr int kMaxPageSide = 2048;

QString documentText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// The background of a page made from an EPS picture: transparent.
CPageBgProp transparentPictureBackground()
{
    CPageBgProp background;
    background.m_bPageBackground = true;
    background.m_nFillType = CPageBgProp::FillNone;
    background.setColor(QColor(255, 0, 0, 255));
    background.setFillEnable(false);
    background.setUseTransparentImage(true);
    return background;
}

} // namespace

CDocumentController::CDocumentController(IDocumentWindowHost &window, IDocumentViewHost &view,
                                         IDocumentMessageHost &messages, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_view(view)
    , m_messages(messages)
{
}

void CDocumentController::clampPageSize(int &width, int &height)
{
    // The original sides are kept because width or height is overwritten before the other side is
    // computed from both of them.
    const int w = width;
    const int h = height;
    // A side of zero or less leaves both values untouched, which also rules out a division by zero
    // below.
    if (w <= 0 || h <= 0)
        return;
    if (w > kMaxPageSide) {
        width = kMaxPageSide;
        // 4096 x 1024 becomes 2048 x 512. For 4096 x 400 the height would be 200 and is raised to
        // 350, so the ratio gives way to the minimum. The 64-bit product avoids an int overflow
        // for heights from 1048576 on.
        height = qMax(int(qint64(h) * kMaxPageSide / w), kMinPageSide);
    } else if (h > kMaxPageSide) {
        height = kMaxPageSide;
        width = qMax(int(qint64(w) * kMaxPageSide / h), kMinPageSide);
    } else if (w < kMinPageSide) {
        width = kMinPageSide;
        // A small page grows by the same rule: 200 x 300 becomes 350 x 525.
        height = qMin(int(qint64(h) * kMinPageSide / w), kMaxPageSide);
    } else if (h < kMinPageSide) {
        height = kMinPageSide;
        width = qMin(int(qint64(w) * kMinPageSide / h), kMaxPageSide);
    }
}

// ---- PDF and EPS pictures -------------------------------------------------------------

void CDocumentController::insertEpsImage(QImageEx *image, const QString &width, const QString &height,
                                         const QString &resolution, int model)
{
    // The picture was made for this call: it goes once its object exists.
    const std::unique_ptr<QImageEx> owned(image);
    // Text that is not a whole number yields 0, which leads to the warning about a missing size
    // further down.
    const int w0 = width.toInt();
    const int h0 = height.toInt();
    // An empty or unreadable resolution becomes 0 and is raised to 30.
    const int dpi = qMax(resolution.toInt(), kMinPageDpi);
    // The picture is tested first, so a missing or null one ends the call without the message that
    // checkOpenDocumentCount may show.
    if (!image || image->isNull() || !checkOpenDocumentCount())
        return;
    // A "file:" address names a local path; cutting characters off one would make it relative.
    QString path = m_epsFilePath;
    if (path.startsWith(QLatin1String("file:")))
        path = ::toLocalPath(path);
    for (int i = 0; i < m_window.documentCount(); ++i) {
        // An empty path matches no open document, so a picture without a file goes on to a
        // document of its own.
        if (IDocument *open = m_window.documentAt(i); open && !path.isEmpty() && open->getPath() == path) {
            m_window.switchDocument(i);
            return;
        }
    }
    // The size is checked before createDocument, so a picture that cannot be placed leaves no
    // empty document behind.
    if (w0 <= 0 || h0 <= 0) {
        m_messages.showQmlMessage(documentText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                                  documentText("IDS_IMAGE_EMPTY_SIZE",
                                               "The picture has no width or height and cannot be placed:")
                                      + QLatin1Char(' ') + path,
                                  QStringLiteral("warning"), true);
        return;
    }
    m_window.createDocument();
    IFramework *framework = m_window.framework();
    // The new document is reached as the framework's current one, so createDocument has to make it
    // current before it returns.
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    document->setPath(path);
    // Making the document must not be something the user can undo. The history is cleared again at
    // the end for the steps that follow.
    CUndoRedo::GetInstance()->clear();
    document->setModified(false);
    if (image->isCmyk()) {
        document->setColorMode(1);
        document->setInitialColorMode(1);
        m_window.setDocInfoValue(QStringLiteral("docColorSpace"), 1);
    }
    m_window.notifyDocumentChanged(true);
    m_window.showEditPage();
    // The page is asked for only now, after the new document and the edit page are in place.
    IKvPage *page = m_view.currentPage();
    CKVRootObject *obj = page ? framework->createImageObject(OT_IMAGE, *image, -1, true) : nullptr;
    if (!obj) {
        // Loading has to be ended on this early way out as well as after the object is added.
        document->setLoading(0);
        return;
    }
    // The object gets the size the caller asked for, not its pixel count and not the adjusted page
    // size computed below.
    obj->setSize(QSizeF(w0, h0), false, true);
    // A name that is already there is kept. Otherwise the file name without its last suffix is
    // used, so "logo.v2.eps" gives "logo.v2".
    if (obj->getOtherParams(QStringLiteral("object_name")).toString().isEmpty())
        obj->setOtherParams(QStringLiteral("object_name"), QFileInfo(path).completeBaseName());
    const CPageBgProp background = transparentPictureBackground();
    page->setBackground(background);
    framework->setPageBackground(page, background, false);
    int w = w0;
    int h = h0;
    // One side outside 350 to 2048 is enough: 3000 x 1500 gives a page of 2048 x 1024. The flag is
    // kept for the message shown once the document is ready.
    const bool adjusted = w < kMinPageSide || w > kMaxPageSide || h < kMinPageSide || h > kMaxPageSide;
    if (adjusted)
        clampPageSize(w, h);
    m_window.setDocInfoValue(QStringLiteral("docWidth"), w);
    m_window.setDocInfoValue(QStringLiteral("docHeight"), h);
    m_window.setDocInfoValue(QStringLiteral("docRatio"), dpi);
    document->setDpi(dpi);
    document->setSize(QSizeF(w, h));
    page->setRect(QRectF(0, 0, w, h));
    // The scene is three pages wide and high with the page in its middle: for 1000 x 800 it runs
    // from (-1000, -800) to (2000, 1600).
    page->setSceneRect(QRectF(-w, -h, 3 * w, 3 * h));
    m_view.updateDocSize(w, h, false);
    const QSizeF size = obj->getSize();
    // The object is centred on the page. One larger than the page gets a negative offset and
    // overhangs evenly: 3000 x 1500 on 2048 x 1024 is placed at (-476, -238).
    page->addObject(obj, QPointF((w - size.width()) / 2, (h - size.height()) / 2), true, true);
    document->setLoading(0);
    m_view.changeViewZoom(-100, false);
    m_view.centerScrollBars();
    if (adjusted)
        m_messages.showQmlMessage(documentText("IDS_MSGBOX_INFO_TITLE", "Message"),
                                  documentText("IDS_CANVAS_AUTO_ADJUSTED", "Canvas auto adjusted"),
                                  QStringLiteral("toast"), true);
    // A drawing opened in grey becomes a grey picture.
    if (model == 0) {
        // The grey conversion works on the selected picture, so the object has to be selected
        // first.
        page->selectObject(obj);
        m_window.makeSelectedPictureGrey();
    }
    // Clearing after the object was added and perhaps turned grey keeps those steps out of the
    // undo history. The status is refreshed afterwards so that it shows the emptied history.
    CUndoRedo::GetInstance()->clear();
    m_window.updateUndoRedoStatus();
    m_window.markDocumentSaved(document);
    // The modified mark is taken off again here because the steps since the first reset changed
    // the document.
    document->setModified(false);
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    if (!path.endsWith(QLatin1String("kestrova.main")))
        m_window.saveUsageRecord(path);
    // The document name drops the last suffix while the window title keeps it: "logo.v2" against
    // "logo.v2.eps".
    m_window.setDocInfoValue(QStringLiteral("docName"), QFileInfo(path).completeBaseName());
    m_window.setWindowTitle(QFileInfo(path).fileName());
    m_view.updateDocSize(w, h, false);
    if (CLayerListController *layers = m_window.layerList())
        layers->setCurrentPage(page);
    m_window.buildHistoricalData(path);
    m_window.notifyImageProcessFinished();
}

void CDocumentController::insertEpsObject(const QString &path, bool success, const QString &name, QImageEx *image)
{
    // The picture is deleted when this call returns, so loadImageWithProgress may use the pointer
    // only while it runs.
    const std::unique_ptr<QImageEx> owned(image);
    if (!image)
        return;
    m_window.loadImageWithProgress(path, success, name, image);
}

// ---- new and deleted pages ----------------------------------------------------------

void CDocumentController::insertPage(int index)
{
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = m_view.currentPage();
    if (!document || !page)
        return;
    // The count is taken before the new page goes in, so the index test below refers to the old
    // pages.
    const int count = document->getPageCount();
    IKvPage *added = document->createPage(0);
    m_view.resetDocumentMode(0);
    if (added) {
        // The new page keeps the document's resolution, as the others do.
        QVariant dpi = document->getProperty(QStringLiteral("docDpi"));
        // A document without the "docDpi" property supplies its own resolution instead.
        if (!dpi.isValid())
            dpi = document->getDpi();
        // The page that was current gets the same value as the new one, so the two cannot differ
        // in resolution.
        page->setNamedProperty(QLatin1String(PageKey::PageDpi), dpi);
        added->setNamedProperty(QLatin1String(PageKey::PageDpi), dpi);
        // With three pages, index 1 is used as it stands, while -1 or 3 becomes 2. insertPageAfter
        // relies on this fallback and corrects it for the last page.
        document->insertPage(index >= 0 && index < count ? index : count - 1, added);
    }
    m_view.updateDocSize(int(page->getSize().width()), int(page->getSize().height()), false);
    m_view.doSelectObject();
    m_view.objectSelectionChanged(QStringLiteral("adjustcanvas"));
    // The current page is asked for again because page still points to the one that was current on
    // entry.
    if (CLayerListController *layers = m_window.layerList())
        layers->setCurrentPage(m_view.currentPage());
    m_window.setPlayRangeMax(document->getPageCount());
    refreshPageRatios();
    if (added)
        m_window.programPageAdded(added);
    m_view.updatePageScene(-1);
}

void CDocumentController::insertPageAfter(int index)
{
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document || !m_view.currentPage())
        return;
    // This snapshot is the only means of telling the new page from the old ones, since insertPage
    // does not return it.
    const QList<IKvPage *> before = document->pages();
    insertPage(index + 1);
    const QList<IKvPage *> after = document->pages();
    // With three pages and index 1, insertPage(2) has already used the wanted slot. With index 2
    // it is asked for 3, falls back to slot 2, and the page still has to be moved to the end.
    if (index + 1 < before.size())
        return;
    for (int at = 0; at < after.size(); ++at) {
        // The page missing from the snapshot is the new one. If no page was created, the loop
        // finds nothing and moves nothing.
        if (!before.contains(after.at(at))) {
            if (at != after.size() - 1)
                framework->movePage(at, after.size() - 1, 0);
            break;
        }
    }
}

void CDocumentController::deletePage(int index)
{
    // The mode is reset while the selected objects still exist, and only when the current page has
    // some.
    IKvPage *page = m_view.currentPage();
    if (page && !page->getSelectedObjects().isEmpty())
        m_view.resetDocumentMode(0);
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    // The block programs get the page's pointer before the framework deletes the page; afterwards
    // it could no longer be looked up by this index.
    m_window.programPageDeleted(document->getPage(index));
    framework->deletePage(index, 0);
    // The layer list is pointed at whichever page is current after the deletion, so it does not
    // keep showing the deleted one.
    if (CLayerListController *layers = m_window.layerList())
        layers->setCurrentPage(m_view.currentPage());
    m_view.triggerCurrentPageSize();
    m_window.setPlayRangeMax(document->getPageCount());
    refreshPageRatios();
    m_window.programPageSwitched();
    m_view.updatePageScene(-1);
}

// ---- accessors ---------------------------------------------------------------------

IDocument *CDocumentController::currentDocument()
{
    IFramework *framework = m_window.framework();
    return framework ? framework->getCurrentDocument() : nullptr;
}

int CDocumentController::currentPageIndex()
{
    IDocument *document = currentDocument();
    // The framework counts from 0 and callers from 1, so index 0 is returned as 1. The result
    // without a document is the same as for the first page.
    return document ? document->getCurrentPageIndex() + 1 : 1;
}

QImageEx CDocumentController::currentImage()
{
    IKvPage *page = m_view.currentPage();
    return page ? QImageEx(page->renderImage(true, true)) : QImageEx();
}

void CDocumentController::multiPageListOf(QGraphicsScene **scene, QImage &thumbnail, QSizeF &size)
{
    IKvPage *page = m_view.currentPage();
    // Without a page the three outputs keep the caller's values, so the caller should initialise
    // them.
    if (!page)
        return;
    if (scene)
        *scene = page->getScene();
    size = page->getSize();
    // The background colour has alpha 0, so areas without content stay transparent instead of
    // turning white.
    const QImage picture = page->render(page->getRect(), QColor(255, 255, 255, 0), 0);
    if (picture.width() > 250 || picture.height() > 150)
        thumbnail = picture.scaled(250, 150, Qt::KeepAspectRatio, Qt::FastTransformation);
}
