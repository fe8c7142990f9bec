/*
 * Keeps the layer panel's rows and selection in step with the current page. Most changes just
 * leave marks (rows to refresh, rebuild all, selection changed) and start a short timer, whose
 * handler timerUpdateList applies them together. Selections arrive from the canvas through
 * onObjectSelectionChanged and from the panel through selectLayer and selectMultiLayers, and both
 * meet in m_selected. The flags m_updating, m_selectingFromPanel and m_locking tell the canvas
 * handler whether to ignore a notice, add to the selection or replace it. setCurrentPage drops the
 * marks and the selection of the old page before it takes up the new one.
 */
#include "document/LayerListController.h"

#include "document/LayerListHost.h"
#include "document/LayerListModel.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerNameManager.h>
#include <framework/ObjectTypes.h>

#include <QColor>
#include <QGraphicsScene>
#include <QImage>
#include <QUndoStack>
#include <QWidget>

namespace {

const QString kObjectName = QStringLiteral("object_name");

// The name a new layer of this kind gets: drawn shapes and texts by their
// kind, everything else as a blank image.
QString newLayerName(CKVRootObject *obj, IKvPage *page)
{
    const int type = obj->GetType();
    // An SVG object counts as a shape by its subtype alone; other SVG objects are named like
    // images.
    const bool shape = type == OT_MATH || (type == OT_SVG && obj->GetSubType() == OT_SVG_SHAPE);
    CKVTranslator *translator = CKVTranslator::GetInstance();
    if (shape)
        return CLayerNameManager::getNewKindName(
            translator->getString(QStringLiteral("IDS_LAYERLIST_SHAPENAME"), QStringLiteral("Shape")), page);
    if (type == OT_TEXT || type == OT_ART_TEXT)
        return CLayerNameManager::getNewKindName(
            translator->getString(QStringLiteral("IDS_LAYERLIST_TEXTNAME"), QStringLiteral("Text")), page);
    return CLayerNameManager::getNewBlankImageName(page);
}
// Set by setLayerName and read by getLayerName: once it is true, a text layer no longer shows its
// own text as its name.
const QString kNameChangedByHand = QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY");

// Object notices the layer list follows (IFrameworkNotify::objectPropertyNotice ids).
enum LayerNotice {
    kNoticeRowA = 103,
    kNoticeRowB = 106,
    kNoticeRowC = 107,
    kNoticeLockChanged = 108,
    kNoticePreview = PN_ROW_THUMBNAIL,
    kNoticeLinked = 1008,
    kNoticePlaceAtInsertPoint = 2003,
};

} // namespace

CLayerListController::CLayerListController(QObject *parent)
    : QObject(parent)
    , m_layerModel(nullptr)
    , m_selectedModel(nullptr)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    CLayerNameManager::setDefaultName(
        translator->getString(QStringLiteral("IDS_USER_NULL_IMAGENAME"), QStringLiteral("Blank image")),
        translator->getString(QStringLiteral("IDS_LAYERLIST_GROUPNAME"), QStringLiteral("Group")));
    m_layerModel = new CLayerListModel(this);
    m_selectedModel = new CLayerListModel(this);
    const QString roles = QString::fromLatin1(CLayerListModel::kRoleNames);
    m_layerModel->initRoles(roles);
    m_selectedModel->initRoles(roles);
    // Single shot: the timer runs again only after a new change calls scheduleRefresh.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(100);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CLayerListController::timerUpdateList);
}

CLayerListController::~CLayerListController()
{
    // The page holds a pointer to this controller from setCurrentPage, so it must be taken back
    // before the controller goes.
    if (livePage())
        livePage()->setLayerSelectionSaver(nullptr);
}

void CLayerListController::setMainWindow(ILayerListHost *window)
{
    m_window = window;
    m_windowWidget = window ? window->windowWidget() : nullptr;
    m_layerModel->setMainWindow(window);
    m_selectedModel->setMainWindow(window);
}

ILayerListHost *CLayerListController::mainWindow() const
{
    // The widget stands for the window's life: without it the stored host pointer is not handed
    // out.
    return m_windowWidget ? m_window : nullptr;
}

CLayerListModel *CLayerListController::getLayerListModel() const
{
    return m_layerModel;
}

CLayerListModel *CLayerListController::getSelectedLayerModel() const
{
    return m_selectedModel;
}

IKvPage *CLayerListController::currentPage() const
{
    return livePage();
}

IKvPage *CLayerListController::livePage() const
{
    // A page dies with its document; its scene goes with it.
    return m_pageScene ? m_page : nullptr;
}

// ---- refresh -----------------------------------------------------------------------

void CLayerListController::scheduleRefresh()
{
    // A running timer is not restarted, so a steady stream of changes cannot put the refresh off.
    // A change at 0 ms and another at 90 ms are both shown at 100 ms.
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

bool CLayerListController::isRefreshPending() const
{
    return m_refreshTimer.isActive();
}

void CLayerListController::markLayerForUpdate(CKVRootObject *obj)
{
    // A row is listed once however often it is marked. A null object marks no row but still
    // schedules a refresh.
    if (obj && !m_rowsToRefresh.contains(obj))
        m_rowsToRefresh.append(obj);
    scheduleRefresh();
}

void CLayerListController::markLayersForUpdate(const QList<CKVRootObject *> &objects)
{
    for (CKVRootObject *obj : objects) {
        if (obj && !m_rowsToRefresh.contains(obj))
            m_rowsToRefresh.append(obj);
    }
    scheduleRefresh();
}

void CLayerListController::updateAllLayers()
{
    m_rebuildAll = true;
    scheduleRefresh();
}

// Applies the collected marks in a fixed order: dead page, vanished layers, opened groups, row
// rebuild, selection, single rows, then scroll position. The rebuild must precede the selection
// and row steps, which look objects up among the current rows.
void CLayerListController::timerUpdateList()
{
    m_refreshTimer.stop();
    // The page died with its document while m_page still points at it. Setting no page clears the
    // rows and the selection that referred to it.
    if (m_page && !livePage())
        setCurrentPage(nullptr);
    // Selection notices raised by the steps below would come back through onObjectSelectionChanged
    // and alter the list in the middle of the refresh. Each way out must clear this flag again.
    m_updating = true;
    const bool selectionChanged = m_selectionChanged;
    // A model in the middle of a reset cannot be changed. The marks are left as they are, so the
    // next scheduled refresh still finds them.
    if (m_layerModel->isResetting()) {
        m_updating = false;
        return;
    }
    // Layers that left the page since (a delete, an undo) are no longer selected.
    if (!m_selected.isEmpty()) {
        const QList<CKVRootObject *> onPage = livePage() ? livePage()->getAllObjects() : QList<CKVRootObject *>();
        // Runs backwards so that a removal does not shift the entries still to be checked. Entries
        // are only compared as pointers here, since a removed layer may no longer exist.
        for (int i = m_selected.size() - 1; i >= 0; --i) {
            if (!onPage.contains(m_selected.at(i))) {
                m_selected.removeAt(i);
                m_selectionAnnounced = false;
            }
        }
    }
    bool rebuilt = false;
    // A selected layer inside a folded group has no visible row until the group opens, and opening
    // it changes the rows. Without a new selection this is skipped, so a refresh for another
    // reason leaves folded groups alone.
    if (selectionChanged && m_layerModel->expandAncestorGroups(m_selected))
        m_rebuildAll = true;
    if (m_rebuildAll) {
        m_layerModel->updateAllList();
        m_rebuildAll = false;
        rebuilt = true;
    }
    CKVRootObject *current = nullptr;
    if (selectionChanged) {
        // With several layers selected, the body behind each selected mask drops its mask
        // selection states, and its row is marked so that the change shows.
        if (m_selected.size() > 1) {
            for (CKVRootObject *obj : qAsConst(m_selected)) {
                CKVRootObject *body = obj->isMaskObject() ? obj->bodyObject() : nullptr;
                if (!body)
                    continue;
                body->setMaskSelectState(1, false);
                body->setMaskSelectState(255, false);
                if (!m_rowsToRefresh.contains(body))
                    m_rowsToRefresh.append(body);
            }
        }
        m_layerModel->updateSelection(m_selected);
        m_selectionChanged = false;
        // The row last chosen decides which layer is current; if that row no longer holds an
        // object, the first selected layer takes its place.
        if (!m_selected.isEmpty())
            current = m_layerModel->getLayerObject(m_lastSelectedRow) ? m_layerModel->getLayerObject(m_lastSelectedRow)
                                                                      : m_selected.first();
    }
    // The window hears of a selection it was not told of yet.
    if ((rebuilt || selectionChanged) && !m_selectionAnnounced)
        emit selectedLayersChanged(m_selected);
    m_selectionAnnounced = true;
    // The list is copied and emptied first, so rows marked while these are being announced are
    // kept for the next refresh.
    const QList<CKVRootObject *> rows = m_rowsToRefresh;
    m_rowsToRefresh.clear();
    for (CKVRootObject *obj : rows)
        m_layerModel->notifyRowChanged(m_layerModel->rowOfObject(obj));

    // Without a fresh selection the page's first selected object serves as current; value(0) gives
    // null when there is none.
    if (!current && livePage())
        current = livePage()->getSelectedObjects().value(0);
    // Nothing to scroll to, but the one-time scroll mark and the updating flag must still be
    // cleared, as at the normal end.
    if (!current) {
        m_layerModel->updateEnableStates();
        m_noPositioning = false;
        m_updating = false;
        return;
    }
    // A refresh of single rows does not scroll the panel. The range anchor moves under the same
    // condition, so suppressing the scroll also leaves the anchor where it was.
    if (!m_noPositioning && (rebuilt || selectionChanged)) {
        const int row = m_layerModel->rowOfObject(current);
        if (row >= 0) {
            setLastSelectedRow(row);
            emit notifyLayerPositioning(row);
        }
    }
    m_noPositioning = false;
    m_layerModel->setHistogramUrl(current);
    m_layerModel->updateEnableStates();
    m_updating = false;
}

void CLayerListController::updateLayerItem(CKVRootObject *obj)
{
    if (!obj)
        return;
    // The preview id changes before the row is announced, so whoever reads the row then gets the
    // new id.
    m_layerModel->bumpPreviewId(obj);
    // The row shows the new picture at once; the refresh announces it again.
    m_layerModel->notifyRowChanged(m_layerModel->rowOfObject(obj));
    markLayerForUpdate(obj);
    // A changed mask renews the row of the body it belongs to as well.
    if (obj->isMaskObject()) {
        if (CKVRootObject *body = obj->bodyObject()) {
            m_layerModel->bumpPreviewId(body);
            m_layerModel->notifyRowChanged(m_layerModel->rowOfObject(body));
            markLayerForUpdate(body);
        }
    }
}

// ---- current page ------------------------------------------------------------------

void CLayerListController::setCurrentPage(IKvPage *page)
{
    // A dead page makes livePage() null, so a call with null would look like "same page" and skip
    // the clearing. This test forces the change.
    const bool stale = m_page && !livePage();
    if (page != livePage() || stale) {
        if (livePage()) {
            // Mask editing belongs to the page it started on.
            if (livePage()->currentMaskEdit())
                livePage()->endMaskEdit();
            // The old page must let go of this controller before the new one is given it.
            livePage()->setLayerSelectionSaver(nullptr);
        }
        if (page)
            page->setLayerSelectionSaver(this);
        m_selected.clear();
        m_rowsToRefresh.clear();
        m_rebuildAll = false;
        m_selectionChanged = false;
        // m_page still names the old page here, so that page is the one told it has no current
        // layer.
        if (m_lastSelectedRow != -1) {
            m_lastSelectedRow = -1;
            if (livePage())
                livePage()->setCurrentLayer(nullptr);
        }
        // The scene is stored together with the page because livePage() judges by it whether the
        // page is still there.
        m_page = page;
        m_pageScene = page ? page->getScene() : nullptr;
        m_layerModel->setPage(page);
        m_selectedModel->setPage(page);
        m_layerModel->reloadRows();
        m_selectedModel->setRowObjects({});
        // Stays -1 for a page without an undo stack.
        m_lastUndoIndex = -1;
        // The new page may already have selected objects; they become the panel's selection and
        // are announced by the next refresh.
        if (page) {
            for (CKVRootObject *obj : page->getSelectedObjects())
                appendSelected(obj);
            markSelectionChanged();
            // A page visited before keeps its record, so coming back to it does not lose the
            // selections stored for its commands.
            if (!m_commandSelections.contains(page))
                m_commandSelections.insert(page, PageRecord());
            if (QUndoStack *stack = page->undoStack()) {
                bool connected = false;
                // Each stack is connected once, however often its page becomes current; a second
                // connection would call undoIndexChanged twice per step. Entries of stacks that
                // are gone are dropped on the way, from the end so that the indexes stay right.
                for (int i = m_connectedStacks.size() - 1; i >= 0; --i) {
                    if (!m_connectedStacks.at(i))
                        m_connectedStacks.removeAt(i);
                    else if (m_connectedStacks.at(i) == stack)
                        connected = true;
                }
                if (!connected) {
                    connect(stack, &QUndoStack::indexChanged, this, &CLayerListController::undoIndexChanged);
                    m_connectedStacks.append(stack);
                }
                // Starts from where the stack stands now, so steps made before this visit do not
                // look new.
                m_lastUndoIndex = stack->index();
            }
        }
    } else if (page) {
        // The same page again: its rows are read anew, the selection kept.
        m_layerModel->reloadRows();
        m_layerModel->updateSelection(m_selected);
    }
    scheduleRefresh();
}

void CLayerListController::removePage(IKvPage *page)
{
    // Null pages and pages other than the current one are left alone.
    if (!page || page != livePage())
        return;
    m_commandSelections.remove(page);
    setCurrentPage(nullptr);
}

// ---- selection ---------------------------------------------------------------------

void CLayerListController::appendSelected(CKVRootObject *obj)
{
    // Keeps the order in which layers were chosen and lets each in once. The order matters because
    // timerUpdateList may fall back to the first entry.
    if (obj && !m_selected.contains(obj))
        m_selected.append(obj);
}

void CLayerListController::markSelectionChanged()
{
    // The two marks go together: the refresh must update the panel and must also tell the window.
    // onObjectSelectionChanged emits the signal itself and therefore sets the second one the other
    // way.
    m_selectionChanged = true;
    m_selectionAnnounced = false;
}

void CLayerListController::setLastSelectedRow(int row)
{
    if (row == m_lastSelectedRow)
        return;
    // The page's current layer follows this row, so other code must change the row through here or
    // tell the page itself, as the places that reset it to -1 do.
    m_lastSelectedRow = row;
    if (livePage())
        livePage()->setCurrentLayer(m_layerModel->getLayerObject(row));
}

bool CLayerListController::isMaskEditing() const
{
    // The panel's selection methods do nothing while this is true, so a click in the list cannot
    // pull the selection away from the mask being edited.
    return livePage() && livePage()->currentMaskEdit();
}

QList<CKVRootObject *> CLayerListController::getSelectedLayers() const
{
    // Empty as soon as the page is gone, even before the refresh has cleared the stored list.
    return livePage() ? m_selected : QList<CKVRootObject *>();
}

QList<CKVRootObject *> CLayerListController::selectedLayers() const
{
    return m_selected;
}

int CLayerListController::layerCount() const
{
    return m_layerModel->rowCount();
}

int CLayerListController::indexOfLayer(CKVRootObject *obj) const
{
    return m_layerModel->rowOfObject(obj);
}

void CLayerListController::onObjectSelectionChanged(const QList<CKVRootObject *> &objects)
{
    // The notice was caused by the refresh or by showLayer, or the caller asked for silence
    // through igoreSelectionChanged.
    if (m_updating)
        return;
    // A canvas selection replaces the old one. During a lock the old one is kept, and during a
    // panel choice the objects are only added, unless the notice is empty, which clears the list.
    if (!m_locking && (!m_selectingFromPanel || objects.isEmpty())) {
        for (CKVRootObject *obj : qAsConst(m_selected)) {
            if (obj && obj->isMaskObject())
                markLayerForUpdate(obj->bodyObject());
        }
        // The rows losing their selection are marked before the list that names them is emptied.
        markLayersForUpdate(m_selected);
        m_selected.clear();
        // A panel choice keeps the last row, because selectMultiLayers needs it as the anchor of
        // its range.
        if (!m_selectingFromPanel && m_lastSelectedRow != -1) {
            m_lastSelectedRow = -1;
            if (livePage())
                livePage()->setCurrentLayer(nullptr);
        }
    }
    for (CKVRootObject *obj : objects)
        appendSelected(obj);
    // A layer chosen on the canvas inside a folded group opens the group.
    if (m_layerModel->expandAncestorGroups(objects))
        m_layerModel->updateAllList();
    // Comes after a possible rebuild, since opening a group moves the rows below it.
    if (!m_selectingFromPanel && !objects.isEmpty()) {
        const int row = m_layerModel->rowOfObject(objects.first());
        if (row >= 0)
            setLastSelectedRow(row);
    }
    // The panel and the window follow at once, so a click on the canvas shows
    // in the list before the next refresh.
    m_layerModel->updateSelection(m_selected);
    m_selectedModel->setRowObjects(m_selected);
    emit selectedLayersChanged(m_selected);
    // The refresh still has to scroll to the layer, but the signal has just been emitted, so it is
    // marked as announced and not sent twice.
    m_selectionChanged = true;
    m_selectionAnnounced = true;
    scheduleRefresh();
}

void CLayerListController::selectLayer(int index, bool bMutiSelected)
{
    if (!livePage() || isMaskEditing())
        return;
    // A negative index clears the selection.
    if (index < 0) {
        livePage()->clearSelection();
        m_selected.clear();
        markSelectionChanged();
        scheduleRefresh();
    } else if (CKVRootObject *obj = m_layerModel->getLayerObject(index)) {
        // While this is set, notices raised by doSelected add to m_selected instead of replacing
        // it, so layers chosen earlier survive.
        m_selectingFromPanel = true;
        if (!bMutiSelected) {
            livePage()->clearSelection();
            m_selected.clear();
        }
        // With multi-selection this toggles: if rows 2 and 4 are selected, choosing 4 again leaves
        // 2. Without it the list was just emptied, so the layer ends up selected.
        if (!m_selected.contains(obj)) {
            obj->doSelected(true, false);
            appendSelected(obj);
        } else {
            obj->doSelected(false, false);
            // Notices during a panel choice only add objects, so a deselected layer has to be
            // taken out by hand.
            m_selected.removeAll(obj);
        }
        markSelectionChanged();
        m_selectingFromPanel = false;
        if (bMutiSelected)
            scheduleRefresh();
        else
            m_layerModel->updateSelection(m_selected);
    }
    // Index -1 also removes the range anchor, so a following range selection starts at row 0.
    if (index != m_lastSelectedRow)
        setLastSelectedRow(index);
}

void CLayerListController::selectLayer(CKVRootObject *pObject, bool bMutiSelected, bool bLocatedByMenu)
{
    if (!livePage() || isMaskEditing())
        return;
    if (!pObject) {
        // A null object clears a single selection but leaves a multiple one as it is.
        if (!bMutiSelected) {
            livePage()->clearSelection();
            m_selected.clear();
            markSelectionChanged();
            scheduleRefresh();
        }
        return;
    }
    // A choice from the menu is handled like one on the canvas: a selection notice then replaces
    // the list and moves the last row to the layer.
    m_selectingFromPanel = !bLocatedByMenu;
    if (!bMutiSelected) {
        livePage()->clearSelection();
        m_selected.clear();
    }
    if (!m_selected.contains(pObject)) {
        pObject->doSelected(true, false);
        appendSelected(pObject);
    } else {
        pObject->doSelected(false, false);
        m_selected.removeAll(pObject);
    }
    markSelectionChanged();
    m_selectingFromPanel = false;
    // The menu path needs the refresh, because that is where the panel is told which row to scroll
    // to.
    if (bMutiSelected || bLocatedByMenu)
        scheduleRefresh();
    else
        m_layerModel->updateSelection(m_selected);
}

// Selects the rows between the last chosen one and index, in either direction: anchor 5 and index
// 2 select rows 2 to 5. An index outside the list just clears the selection.
void CLayerListController::selectMultiLayers(int index)
{
    if (!livePage() || isMaskEditing())
        return;
    m_selectingFromPanel = true;
    // Keeps the refresh from scrolling and from moving the last row, so the next range starts from
    // the same anchor.
    m_noPositioning = true;
    livePage()->clearSelection();
    m_selected.clear();
    if (index >= 0 && index < m_layerModel->rowCount()) {
        // The anchor may be -1 or lie beyond a list that has become shorter; row 0 is used then.
        const int anchor = m_lastSelectedRow >= 0 && m_lastSelectedRow < m_layerModel->rowCount() ? m_lastSelectedRow
                                                                                                  : 0;
        for (int row = qMin(anchor, index); row <= qMax(anchor, index); ++row) {
            CKVRootObject *obj = m_layerModel->getLayerObject(row);
            if (!obj)
                continue;
            obj->doSelected(true, false);
            appendSelected(obj);
        }
    }
    markSelectionChanged();
    m_selectingFromPanel = false;
    scheduleRefresh();
}

void CLayerListController::updateLastSelIndex(int nLastSelIndex)
{
    setLastSelectedRow(nLastSelIndex);
}

void CLayerListController::updateLayerSelectedModel(int curIndex)
{
    // A negative index fills the model with the whole selection, any other with that one layer, or
    // with nothing when the row has no object.
    if (curIndex < 0) {
        m_selectedModel->setRowObjects(m_selected);
        return;
    }
    CKVRootObject *obj = m_layerModel->getLayerObject(curIndex);
    m_selectedModel->setRowObjects(obj ? QList<CKVRootObject *>{obj} : QList<CKVRootObject *>());
}

void CLayerListController::igoreSelectionChanged(bool bIgore)
{
    // The same flag guards the refresh, so onObjectSelectionChanged returns at once while it is
    // set.
    m_updating = bIgore;
}

// ---- visibility, lock, names -------------------------------------------------------

void CLayerListController::showLayer(int index, bool bShow)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(index);
    if (!livePage() || !obj)
        return;
    // Showing or hiding a layer must not scroll the panel; the next refresh uses this up.
    m_noPositioning = true;
    m_updating = true;
    m_layerModel->showLayer(index, bShow, true);
    // The selection itself is unchanged, but whoever shows the selected layers has to read their
    // visibility again.
    if (m_selected.contains(obj))
        emit selectedLayersChanged(m_selected);
    m_updating = false;
}

void CLayerListController::doHideLayerByShortCut()
{
    CKVRootObject *first = m_selected.value(0);
    // A mask is shown and hidden through its body, so both the row and the present state are taken
    // from the body. The first selected layer decides; the others are not touched.
    if (first && first->isMaskObject())
        first = first->bodyObject();
    const int row = m_layerModel->rowOfObject(first);
    if (row >= 0)
        showLayer(row, !first->isShowContent());
}

void CLayerListController::lockLayer(int index, bool bLock)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(index);
    if (!obj)
        return;
    // Leaving early comes before this call, so setBeforeCmdList and setAfterCmdList stay paired
    // around the command.
    setBeforeCmdList(false);
    // Keeps the selection notice below from emptying m_selected.
    m_locking = true;
    obj->setLocked(bLock, true, true);
    m_layerModel->onLayerLockChanged(obj);
    // Every panel reads the lock state again.
    if (livePage())
        onObjectSelectionChanged(livePage()->getSelectedObjects());
    m_locking = false;
    setAfterCmdList();
}

void CLayerListController::lockSelectLayers()
{
    IFramework *framework = GetFramework();
    if (!livePage() || !framework || m_selected.isEmpty())
        return;
    // Locks them all, or unlocks them when every one is locked already.
    bool allLocked = true;
    // One unlocked layer is enough to lock them all: with two locked and one free, the first call
    // locks the third and the next call unlocks all three.
    for (CKVRootObject *obj : qAsConst(m_selected))
        allLocked = allLocked && obj->isLocked();
    // A copy, because notices raised while locking may change m_selected during the loop.
    const QList<CKVRootObject *> layers = m_selected;
    setBeforeCmdList(false);
    m_locking = true;
    // The group makes one undo step of the lock, however many layers it covers.
    framework->beginUndoGroup(QStringLiteral("IDS_COMMAND_PROPERTY"));
    framework->lockObjects(layers, !allLocked);
    framework->endUndoGroup();
    for (CKVRootObject *obj : layers)
        m_layerModel->onLayerLockChanged(obj);
    m_locking = false;
    setAfterCmdList();
}

QString CLayerListController::getLayerName(CKVRootObject *obj) const
{
    if (!obj)
        return QString();
    QString name = obj->getOtherParams(kObjectName).toString();
    // A text layer goes by its own text until someone renames it. A layer stored as "Text 1" that
    // contains "Hello" is listed as "Hello", and an empty text brings "Text 1" back.
    if (obj->GetType() == OT_TEXT && !obj->getOtherParams(kNameChangedByHand).toBool()) {
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        const QString text = attributes.value(QStringLiteral("text")).toString();
        if (!text.isEmpty())
            name = text;
    }
    return name;
}

void CLayerListController::setLayerName(int nIndex, const QString &name)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(nIndex);
    // Compares with the stored name, not the one shown, so an unchanged name makes no undo step.
    if (!obj || obj->getOtherParams(kObjectName).toString() == name)
        return;
    // One undo step holding both keys.
    obj->setOtherParams(QVariantMap{{kObjectName, name}, {kNameChangedByHand, true}}, true);
    m_layerModel->notifyRowChanged(nIndex);
}

void CLayerListController::onObjectAdded(CKVRootObject *obj)
{
    // An object that already has a name keeps it; only a nameless one is named by its kind.
    if (obj && obj->getOtherParams(kObjectName).toString().isEmpty())
        obj->setOtherParams(kObjectName, newLayerName(obj, livePage()));
    updateAllLayers();
}

// Unlike onObjectAdded, this gives every nameless object a blank image name, whatever its kind,
// and schedules no refresh.
void CLayerListController::nameUnnamedLayers(IKvPage *page)
{
    if (!page)
        return;
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (obj && obj->getOtherParams(kObjectName).toString().isEmpty())
            obj->setOtherParams(kObjectName, CLayerNameManager::getNewBlankImageName(page));
    }
}

// ---- notices -----------------------------------------------------------------------

void CLayerListController::onObjectNotify(CKVRootObject *obj, int code, const QString &)
{
    // Notices about objects on other pages are dropped, since their rows are not in this list.
    if (!obj || !livePage() || GetFramework() == nullptr || GetFramework()->pageOfObject(obj) != livePage())
        return;
    switch (code) {
    case kNoticeLockChanged:
        m_layerModel->onLayerLockChanged(obj);
        break;
    case kNoticeRowA:
    case kNoticeRowB:
    case kNoticeRowC:
        markLayerForUpdate(obj);
        break;
    // A mask's preview is renewed through its body's row, and the mask itself is marked too. For
    // an object that is no mask, body is null and marking it merely schedules the refresh.
    case kNoticePreview: {
        CKVRootObject *body = obj->isMaskObject() ? obj->bodyObject() : nullptr;
        updateLayerItem(body ? body : obj);
        markLayerForUpdate(body);
        markLayerForUpdate(obj);
        break;
    }
    case kNoticeLinked:
        // The page keeps two lists of linked objects, asked for by the flag; the rows of both are
        // refreshed along with the object's own.
        for (bool which : {false, true}) {
            for (CKVRootObject *linked : livePage()->linkedObjects(obj, which))
                markLayerForUpdate(linked);
        }
        markLayerForUpdate(obj);
        break;
    case kNoticePlaceAtInsertPoint:
        // Moving the object is a command like locking, so it stands between the same pair of
        // calls.
        setBeforeCmdList(false);
        livePage()->placeAtInsertTarget(obj, true, false, true);
        setAfterCmdList();
        break;
    default:
        break;
    }
}

void CLayerListController::objectPropertyChanged(QGraphicsItem *, int, const QString &)
{
    updateAllLayers();
}

bool CLayerListController::onObjectPropertyChanged(int kind, CKVRootObject *, int code)
{
    // Other kinds and codes leave the list alone; the answer is true either way.
    if ((kind == 1 || kind == 2) && (code == 1004 || code == 1016 || code == 1017 || code == 1101))
        updateAllLayers();
    return true;
}

void CLayerListController::onLayerChanged(int)
{
    updateAllLayers();
}

void CLayerListController::onLayerListChanged(int)
{
    updateAllLayers();
}

// ---- blank picture -----------------------------------------------------------------

CKVRootObject *CLayerListController::createBlankImage(const QString &name, int width, int height,
                                                      const QColor &colour, bool undo, bool select)
{
    IKvPage *page = currentPage();
    IFramework *framework = GetFramework();
    if (!page || !framework || width <= 0 || height <= 0)
        return nullptr;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, image, -1, true);
    if (!obj)
        return nullptr;
    // The name is set before the object joins the page, so onObjectAdded finds it and does not
    // replace it with a generated one.
    obj->setOtherParams(kObjectName, name);
    if (!page->addObject(obj, QPointF(0, 0), undo, select))
        return nullptr;
    updateAllLayers();
    return obj;
}
