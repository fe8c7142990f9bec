// Documents of the framework singleton: making and closing them, the current
// document, page navigation of the current document and the canvas zoom.

#include "Framework.h"

#include "Document.h"
#include "Page.h"
#include "commands/PageBackgroundCommand.h"

#include "framework/IFrameworkNotify.h"
#include "framework/KVRootObject.h"
#include "framework/UndoRedo.h"

#include <QGraphicsScene>
#include <QScrollBar>

#include <utility>

CFramework::~CFramework()
{
    // Each document closes its pages: a page clears its undo stack before it
    // releases its objects, so no command outlives what it points at.
    m_currentDocument = nullptr;
    // The active stack belongs to a document, so it is detached before the documents go. Emptying
    // the list first also means that a lookup during the deletes finds nothing half destroyed.
    CUndoRedo::GetInstance()->setActiveStack(nullptr);
    qDeleteAll(std::exchange(m_documents, {}));
}

// Finds the implementation object by comparing addresses. The argument is not dereferenced, so
// null or a foreign pointer simply gives null. The cast matters because the interface part of a
// CDocument may lie at another address than the object itself.
CDocument *CFramework::documentOf(IDocument *doc) const
{
    for (CDocument *document : m_documents) {
        if (static_cast<IDocument *>(document) == doc)
            return document;
    }
    return nullptr;
}

// The caller sends its notice itself when this returns false. While suspended, the calls 9, 9, 8
// leave the list as 9, 8 and each returns true, so a burst of changes costs one notice per slot.
bool CFramework::deferLayerNotice(int slot)
{
    if (m_view.updatesSuspended == 0)
        return false;
    if (!m_view.deferredLayerNotices.contains(slot))
        m_view.deferredLayerNotices.append(slot);
    return true;
}

// --- documents --------------------------------------------------------------------

IDocument *CFramework::newDocument(int kind, const QString &key)
{
    // The new document is added to the list but not made current here; that takes a call of
    // setCurrentDocument().
    auto *document = new CDocument(kind, key);
    m_documents.append(document);
    return document;
}

bool CFramework::closeDocument(IDocument *doc)
{
    CDocument *document = documentOf(doc);
    if (!document)
        return false;
    // The entry leaves the list, and the current pointer and active stack are cleared, before the
    // delete. Code reached from the document's destructor then cannot find it through the
    // framework.
    m_documents.removeOne(document);
    if (m_currentDocument == doc) {
        m_currentDocument = nullptr;
        CUndoRedo::GetInstance()->setActiveStack(nullptr);
    }
    delete document;
    return true;
}

IDocument *CFramework::getCurrentDocument()
{
    return currentDocumentOrNull();
}

// Switches the document and its undo stack together. The sink is told last, so a handler that asks
// for the current document or uses undo already meets the new one.
void CFramework::setCurrentDocument(IDocument *doc)
{
    CDocument *document = documentOf(doc);
    if (doc && !document)
        return; // not one of ours
    // Choosing the current document again sends no notice, but its undo stack is made active again
    // in case another one took its place.
    if (m_currentDocument == doc) {
        if (document)
            document->activateUndoStack();
        return;
    }
    m_currentDocument = document;
    if (!document) {
        CUndoRedo::GetInstance()->setActiveStack(nullptr);
        return;
    }
    document->activateUndoStack();
    if (m_services.sink)
        m_services.sink->notify(NC_PAGE_SWITCHED_BY_DOCUMENT, 0, nullptr, 0);
}

QList<IDocument *> CFramework::documents()
{
    QList<IDocument *> result;
    result.reserve(m_documents.size());
    for (CDocument *document : m_documents)
        result.append(document);
    return result;
}

// --- tool and page background ----------------------------------------------------

void CFramework::setOperationCode(int code, bool userChoice, int extra)
{
    // The edit is ended before the code changes, because ending it may still depend on the old
    // tool. Choosing the same tool again also ends the edit and notifies the sink.
    if (userChoice) {
        // A pending edit ends under the tool that started it.
        CDocument *document = documentOf(currentDocumentOrNull());
        if (CPage *page = document ? document->currentCPage() : nullptr) {
            page->endCreationDrag();
            page->endMaskEdit();
        }
    }
    m_tools.operationCode = code;
    if (userChoice && m_services.sink)
        m_services.sink->notify(NC_OPERATION_CODE_CHANGED, code, nullptr, 0);
}

bool CFramework::setPageBackground(IKvPage *page, const CPageBgProp &background, bool undo)
{
    // The cast also turns a null page into a false result.
    auto *own = dynamic_cast<CPage *>(page);
    if (!own)
        return false;
    // The command is given the old background along with the new one, so it must be built before
    // anything changes the page.
    if (undo)
        own->pushCommand(new CPageBackgroundCommand(own, own->getBackground(), background), false);
    else
        own->setBackground(background);
    return true;
}

// --- page navigation (current document) -------------------------------------------

bool CFramework::hasNextPage(int reserved)
{
    IDocument *doc = currentDocumentOrNull();
    // With 3 pages, index 1 gives 2 < 3 and true, while index 2 gives 3 < 3 and false.
    return doc && doc->getCurrentPageIndex() + 1 < doc->getPageCount();
}

bool CFramework::hasPrevPage(int reserved)
{
    IDocument *doc = currentDocumentOrNull();
    return doc && doc->getCurrentPageIndex() > 0;
}

void CFramework::nextPage(int reserved)
{
    // The check also proves that a current document exists, which is why the next line can use the
    // pointer without a test.
    if (hasNextPage())
        gotoPage(currentDocumentOrNull()->getCurrentPageIndex() + 1);
}

void CFramework::prevPage(int reserved)
{
    if (hasPrevPage())
        gotoPage(currentDocumentOrNull()->getCurrentPageIndex() - 1);
}

void CFramework::gotoPage(int index, int reserved)
{
    IDocument *doc = currentDocumentOrNull();
    if (doc && index >= 0 && index < doc->getPageCount())
        doc->setCurrentPageIndex(index);
}

void CFramework::deletePage(int index, int reserved)
{
    if (IDocument *doc = currentDocumentOrNull())
        doc->removePage(index);
}

void CFramework::movePage(int from, int to, int reserved)
{
    if (IDocument *doc = currentDocumentOrNull())
        doc->movePage(from, to);
}

void CFramework::movePages(const QList<int> &from, int target, int reserved)
{
    // The lookup yields null when no document is current, and the call then does nothing.
    if (CDocument *document = documentOf(currentDocumentOrNull()))
        document->movePages(from, target);
}

// --- zoom -------------------------------------------------------------------------

void CFramework::notifyZoomChanging()
{
    // Handles and pens are drawn at 1/zoom: the visible page re-places them.
    CDocument *document = documentOf(currentDocumentOrNull());
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return;
    const QList<CKVRootObject *> all = page->getAllObjects();
    for (CKVRootObject *obj : all)
        obj->updataHandlePosition();
    page->getScene()->update();
}

// Scales the view around a viewport point. Example: at zoom 1 with no scroll, anchor (100, 50)
// lies on scene point (100, 50). At zoom 2 that point maps to (200, 100) if the scroll is
// unchanged, so the drift is (100, 50) and the bars advance by that much.
void CFramework::setCanvasZoom(float zoom, int anchorX, int anchorY)
{
    // The zoom becomes the view's scale, which has to be invertible for the next mapping from
    // viewport to scene.
    if (!qIsFinite(zoom) || zoom <= 0)
        return;
    setZoom(zoom, false);
    if (QGraphicsView *view = m_services.view.data()) {
        // The scene point under the anchor stays under it: scale, then scroll
        // by the distance it drifted.
        const QPointF anchor(anchorX, anchorY);
        // Must be read before the transform changes, as it depends on the old scale and scroll.
        const QPointF scenePoint = view->viewportTransform().inverted().map(anchor);
        const QGraphicsView::ViewportAnchor oldAnchor = view->transformationAnchor();
        // With another anchor mode the view would scroll on its own during setTransform(), on top
        // of the correction below. The previous mode is put back right after.
        view->setTransformationAnchor(QGraphicsView::NoAnchor);
        view->setTransform(QTransform::fromScale(zoom, zoom));
        view->setTransformationAnchor(oldAnchor);
        const QPointF drift = view->viewportTransform().map(scenePoint) - anchor;
        QScrollBar *h = view->horizontalScrollBar();
        QScrollBar *v = view->verticalScrollBar();
        h->setValue(h->value() + qRound(drift.x()));
        v->setValue(v->value() + qRound(drift.y()));
    }
    // Runs even without a view and comes last, so the handles are placed for the final zoom.
    notifyZoomChanging();
}
