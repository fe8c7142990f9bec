// The window's current document: the open documents as the views hold them,
// the current page and object, the page size and the document list's mark.

#include "document/DocumentStateController.h"

#include "document/DocumentController.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentStateHost.h"
#include "document/LayerListController.h"
#include "document/MultiPageController.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace {

// The key is read as Latin-1 and the default text as UTF-8, so the text may hold any character
// while a key has to stay within Latin-1.
QString stateText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

} // namespace

// The three references are stored, not owned, so the objects behind them must outlive the
// controller. No signals are connected here; the page strip is wired separately through
// connectPageStrip.
CDocumentStateController::CDocumentStateController(CDocumentController &documents, IDocumentStateHost &host,
                                                   IDocumentMessageHost &messages, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_host(host)
    , m_messages(messages)
{
}

// ---- the open documents ----------------------------------------------------------

int CDocumentStateController::documentCount()
{
    // Counts the documents held by views, not the framework's own list, so a document without a
    // view does not count.
    return m_host.viewDocuments().size();
}

IDocument *CDocumentStateController::documentAt(int index)
{
    // QList::value returns a null pointer for an index outside the list, so callers may pass -1 or
    // a stale index but must test the result.
    return m_host.viewDocuments().value(index);
}

int CDocumentStateController::currentDocumentIndex()
{
    IDocument *current = m_host.currentViewDocument();
    // The result is -1 both when the current view has no document and when its document is not in
    // the list.
    return current ? m_host.viewDocuments().indexOf(current) : -1;
}

// Brings everything that depends on the current document up to date in a fixed order: programs,
// current object and guides first, then the count, the list and the undo state, then the index and
// page size. Call it after the views have changed, since the count and the index are read from
// them here.
void CDocumentStateController::notifyDocumentChanged(bool exitPainter)
{
    IFramework *framework = m_host.framework();
    m_host.programDocumentChanged();
    m_host.setCurrentObject(m_host.selectedObject());
    m_host.syncHasGuide();
    const int count = documentCount();
    emit documentCountChanged(count);
    // The list model is refreshed before currentDocumentChanged goes out, so a listener that looks
    // up the row of the new index finds the list already updated.
    m_host.updateDocumentListModel();
    if (framework)
        emit undoredoStatusChanged(framework->canUndo(), framework->canRedo());
    const int index = currentDocumentIndex();
    if (count != 0) {
        emit currentDocumentChanged(index);
        // With documents open but none in the current view the index is -1, and the page size is
        // left as it was.
        if (index >= 0)
            triggerCurrentPageSizeEx();
    } else {
        // With no document left, listeners still get -1 and can clear what they show.
        emit currentDocumentChanged(-1);
    }
    if (exitPainter)
        m_host.deactivatePainter();
    if (count != 0)
        m_host.programPageSwitched();
}

void CDocumentStateController::setDocumentModified(bool modified, IDocument *doc)
{
    IFramework *framework = m_host.framework();
    if (!framework)
        return;
    if (!doc)
        doc = framework->getCurrentDocument();
    // The document list has one row per open document, in tab order.
    const int row = doc ? m_host.viewDocuments().indexOf(doc) : -1;
    // The row comes from the views and the list is a separate model that may be shorter for a
    // moment. With three views and two rows, row 2 fails the length test and nothing is written.
    CObjectListModel *list = m_host.documentListModel();
    if (row >= 0 && list && row < list->length())
        list->setProperty(row, QStringLiteral("modify"), modified ? QStringLiteral("*") : QString());
}

// ---- records of opened files -----------------------------------------------------

bool CDocumentStateController::checkUpdateFileRecords(const QString &fileName)
{
    // isFile is false for a folder as well as for a missing path, so both lead to the message and
    // the reload of the records.
    if (QFileInfo(::toLocalPath(fileName)).isFile())
        return true;
    m_messages.showMsgBox(stateText("IDS_MSGBOX_INFO_TITLE", "info"),
                          stateText("IDS_OPEN_SELECTED_PROJECT_NO",
                                    "Cannot open the selected project because the file cannot be found."),
                          CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
    m_host.reloadUsageRecords();
    return false;
}

void CDocumentStateController::buildHistoricalData(const QString &fileName)
{
    IFramework *framework = m_host.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    m_host.updateHistoryListModel();
    // An original thumbnail is made only once per document; when the property already holds an
    // image, neither the creation nor the delayed signal runs.
    if (document->getProperty(QLatin1String(DocumentKey::OriginalThumbnail)).value<QImage>().isNull()) {
        m_host.createOriginalThumbnail();
        // The timer has this object as its context, so the call is dropped if the controller is
        // destroyed within the 300 ms. Only the file name is captured, not the document pointer,
        // which could be gone by then.
        QTimer::singleShot(300, this, [this, fileName]() { upOriginalThumbnail(fileName); });
    }
}

void CDocumentStateController::upOriginalThumbnail(const QString &fileName)
{
    IFramework *framework = m_host.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    // An empty name keeps the stored original name, and the signal below still goes out with it.
    // Otherwise an online document takes its DocName and a local one the last part of the path:
    // "/a/b/plan.png" gives "plan.png".
    if (!fileName.isEmpty()) {
        if (document->getProperty(QLatin1String(DocumentKey::IsOnline)).toBool())
            document->setProperty(QLatin1String(DocumentKey::OriginalDocName),
                                  document->getProperty(QLatin1String(DocumentKey::DocName)));
        else
            document->setProperty(QLatin1String(DocumentKey::OriginalDocName), QFileInfo(fileName).fileName());
    }
    emit notifyHistoryShowThumbnail(document->getProperty(QLatin1String(DocumentKey::OriginalDocName)).toString());
}

// ---- pages -----------------------------------------------------------------------

IKvPage *CDocumentStateController::currentPage()
{
    IFramework *framework = m_host.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    // No page is handed out while the run window is busy, so the callers here, such as the page
    // size updates, do nothing during that time.
    if (m_host.isRunWindowBusy() || !document || !m_host.currentView())
        return nullptr;
    IKvPage *page = document->getPage(document->getCurrentPageIndex());
    // This getter has a side effect: the current view may take over the page it returns.
    if (page)
        m_host.adoptViewPage(page);
    return page;
}

// Works on the framework's current document, so that must be set before the call. A null page for
// the index leaves the document and the view untouched.
void CDocumentStateController::switchToPage(int index)
{
    IFramework *framework = m_host.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getPage(index) : nullptr;
    if (!page)
        return;
    // When the index is already current, only the selection and index steps are skipped; the view
    // and layer list still get the page, which a freshly loaded document needs.
    if (document->getCurrentPageIndex() != index) {
        // The old page is found through the current index, so its selection must be cleared before
        // the index changes.
        if (IKvPage *old = document->getPage(document->getCurrentPageIndex()))
            old->clearSelection();
        document->setCurrentPageIndex(index, false);
    }
    m_host.setViewPage(page);
    if (CLayerListController *layers = m_host.layerList())
        layers->setCurrentPage(page);
    m_host.fitPageInView();
}

void CDocumentStateController::triggerCurrentPageSize()
{
    if (IKvPage *page = currentPage()) {
        // The conversion to int cuts off the fraction: 210.9 becomes 210.
        const QSizeF size = page->getSize();
        emit updateCurPageSize(int(size.width()), int(size.height()));
    }
}

void CDocumentStateController::triggerCurrentPageSizeEx()
{
    IKvPage *page = currentPage();
    if (!page)
        return;
    const QSizeF size = page->getSize();
    const int w = int(size.width());
    const int h = int(size.height());
    // The test follows the conversion, so a side of 0.6 counts as 0 and neither the signals nor
    // the records change.
    if (w <= 0 || h <= 0)
        return;
    emit updateCurPageSize(w, h);
    m_host.setDocInfoValue(QStringLiteral("docWidth"), w);
    m_host.setDocInfoValue(QStringLiteral("docHeight"), h);
    // The value stored under docRatio is the document's resolution, not a width to height ratio.
    if (IDocument *document = m_host.framework() ? m_host.framework()->getCurrentDocument() : nullptr)
        m_host.setDocInfoValue(QStringLiteral("docRatio"), document->getDpi());
    emit updateDocInfo();
}

void CDocumentStateController::updateDocSize(int width, int height, bool keepZoom)
{
    m_host.setDocInfoValue(QStringLiteral("docWidth"), width);
    m_host.setDocInfoValue(QStringLiteral("docHeight"), height);
    IFramework *framework = m_host.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    // The height test prevents a division by zero; 800 by 600 gives the strip a ratio of about
    // 1.33.
    if (document && height > 0) {
        if (CMultiPageController *pages = m_host.multiPageController())
            pages->setAspectRatio(document->getCurrentPageIndex(), double(width) / double(height));
    }
    emit updateDocInfo();
    if (IKvPage *page = currentPage()) {
        // The document pointer needs no test here, because currentPage returns null when there is
        // no current document.
        document->setSize(QSizeF(width, height));
        // The scene is three times the page in each direction with the page in the middle: 800 by
        // 600 gives a scene from (-800, -600) measuring 2400 by 1800, leaving one page of room on
        // every side.
        page->setSceneRect(QRectF(-width, -height, 3 * width, 3 * height));
        page->setRect(QRectF(0, 0, width, height));
    }
    if (!keepZoom)
        m_host.restoreLastZoom();
    m_host.recenterCurrentView();
    m_host.setEditState(true);
}

// ---- objects ---------------------------------------------------------------------

void CDocumentStateController::updateObjectInfo(CKVRootObject *obj)
{
    if (!obj)
        return;
    const QPointF pos = obj->getPos();
    const QSizeF size = obj->getSize();
    // The whole map is stored before updateObjInfo is emitted, so listeners read one consistent
    // set of values.
    m_host.setObjInfo({{QStringLiteral("angle"), obj->getRotate()},
                       {QStringLiteral("width"), size.width()},
                       {QStringLiteral("height"), size.height()},
                       {QStringLiteral("PosX"), pos.x()},
                       {QStringLiteral("PosY"), pos.y()}});
    emit updateObjInfo();
}

void CDocumentStateController::updateLayerOrChannelItem(CKVRootObject *obj)
{
    if (!obj)
        return;
    if (!obj->isChannelObject())
        m_host.refreshLayerList();
    else
        m_host.updateChannelImages(obj);
}

// ---- the canvas views follow the window -----------------------------------------

void CDocumentStateController::updateViewStatusLine()
{
    IDocument *document = m_host.currentViewDocument();
    if (!document)
        return;
    IKvPage *page = document->getCurrentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    // An empty selection and one of several objects both pass null, so the status line then names
    // no object.
    m_host.updateViewInfoLabel(selected.size() == 1 ? selected.first() : nullptr);
}

void CDocumentStateController::mainPageChanged(int index)
{
    QWidget *view = m_host.currentView();
    // A view without a document is left alone, whatever page is shown.
    if (view && m_host.currentViewDocument())
        view->setVisible(index == 1);
}
