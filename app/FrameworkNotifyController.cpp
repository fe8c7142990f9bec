// The framework's named notifications, apart from the codes of notify()
// (FrameworkNotifyControllerCodes.cpp).

#include "app/FrameworkNotifyController.h"

#include "app/FrameworkNoticeTargets.h"
#include "app/FrameworkNotifyHost.h"
#include "app/KVAppInstance.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "objects/TextFontHelper.h"
#include "ui/DrawPanel.h"
#include "util/KVTranslator.h"
#include "vpfront/KVVPController.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QGraphicsItem>
#include <QImage>

// The four pointers are stored without taking ownership. The window, the targets and the layer
// controller are used below without null checks, so they must be valid for as long as notices
// arrive.
CFrameworkNotifyController::CFrameworkNotifyController(IFrameworkNotifyHost *window, IFrameworkNoticeTargets *targets,
                                                       IFrameworkProgressHost *progress, CLayerListController *layers,
                                                       QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_targets(targets)
    , m_progress(progress)
    , m_layers(layers)
{
}

CFrameworkNotifyController::~CFrameworkNotifyController() = default;

// Hands out the live record, not a copy: setting motionPathPending and motionPathOwner through it
// makes the next objectAdded treat its object as a motion path.
FrameworkNotifyState &CFrameworkNotifyController::state()
{
    return m_state;
}

void CFrameworkNotifyController::selectionChanged(const QList<CKVRootObject *> &objects)
{
    m_layers->onObjectSelectionChanged(objects);
    m_targets->clickAdjustLayer(false);
    // Only an emptied selection while creatingImage is set goes on to the controller below, and
    // then only if it is not running and has no current program.
    if (!objects.isEmpty() || !m_state.creatingImage)
        return;
    CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController();
    if (vp && !vp->isRunning() && vp->currentProgramName().isEmpty())
        vp->objectSelectChanged();
}

void CFrameworkNotifyController::refreshRulers()
{
    if (CDrawPanel *rulers = m_window->drawPanel()) {
        rulers->setSelectedObject(m_state.currentObject);
        rulers->setCursorPos(nullptr);
    }
}

void CFrameworkNotifyController::refreshLayerList()
{
    m_layers->updateAllLayers();
}

void CFrameworkNotifyController::arrangeObject(CKVRootObject *obj, int kind)
{
    if (!obj)
        return;
    // A mask is arranged through the object it belongs to. That body can be null, hence the second
    // check of obj below.
    if (obj->isMaskObject())
        obj = obj->bodyObject();
    IKvPage *page = m_window->currentPage();
    if (!obj || !page)
        return;
    // Leaves before the refresh and the reselection below, since obj may no longer exist after a
    // delete.
    if (kind == ARRANGE_DELETE) {
        m_targets->doDeleteObj();
        return;
    }
    // The range test relies on the four stacking kinds lying between ARRANGE_TOP and
    // ARRANGE_BOTTOM; a kind outside it only refreshes the list and selects the object.
    if (kind >= ARRANGE_TOP && kind <= ARRANGE_BOTTOM)
        arrangeInStack(page, obj, kind);
    refreshLayerList();
    obj->doSelected(true, 0);
}

void CFrameworkNotifyController::arrangeInStack(IKvPage *page, CKVRootObject *obj, int kind)
{
    page->selectObject(obj);
    // The siblings run from the bottom of the stack to the top, so index 0 is the lowest object
    // and last the highest.
    const QList<CKVRootObject *> siblings = m_window->siblingObjects(obj);
    const QList<CKVRootObject *> moved{obj};
    const int index = siblings.indexOf(obj);
    const int last = siblings.size() - 1;

    // The object ends directly below the anchor, or on top without one.
    bool move = false;
    CKVRootObject *anchor = nullptr;
    QString undoName;
    switch (kind) {
    case ARRANGE_TOP:
        move = siblings.value(last) != obj;
        undoName = QStringLiteral("IDS_ITEM_MOVETOP");
        break;
    case ARRANGE_UP:
        move = index != last;
        // Two places up, because the object lands below the anchor: in A, B, C, D, moving B up
        // takes D as anchor and gives A, C, B, D. Moving C up finds no entry at index 4, so the
        // anchor is null and C goes on top.
        anchor = siblings.value(index + 2);
        undoName = QStringLiteral("IDS_ITEM_MOVEUP");
        break;
    case ARRANGE_DOWN:
        move = index > 0 && index < siblings.size() && siblings.at(index - 1);
        // The lower neighbour is the anchor: in A, B, C, moving C down puts it directly below B
        // and gives A, C, B.
        anchor = move ? siblings.at(index - 1) : nullptr;
        undoName = QStringLiteral("IDS_ITEM_MOVEDOWN");
        break;
    case ARRANGE_BOTTOM:
        move = !siblings.isEmpty() && siblings.first() != obj;
        anchor = siblings.value(0);
        undoName = QStringLiteral("IDS_ITEM_MOVEBOTTOM");
        break;
    default:
        break;
    }
    // An object already at the end it should move towards leaves move false, so no move under the
    // undo name is requested.
    if (move)
        page->moveObjectsInStack(obj->parentObject(), anchor, moved, true, undoName, true);
}

void CFrameworkNotifyController::objectAdded(CKVRootObject *obj)
{
    if (!obj)
        return;
    FrameworkNotifyState &n = m_state;
    if (n.motionPathPending && n.motionPathOwner) {
        CKVRootObject *owner = n.motionPathOwner;
        if (obj->motionCanBePath()) {
            m_targets->appendMotionRow(QVariantMap{{QStringLiteral("used"), true},
                                                   {QStringLiteral("guid"), obj->getObjectGUID()},
                                                   {QStringLiteral("duration"), 5000}});
            // The row has to be appended first, since this call writes the finished list back to
            // the owner.
            m_targets->setMotionList(owner);
            obj->setShowContent(true, false, false, true);
            // One step below the owner in z-order, so that the path does not cover the object that
            // follows it.
            obj->setZorder(owner->getZorder() - 1.0, -1, 0);
            if (IKvPage *page = m_window->currentPage())
                page->selectObject(owner);
            if (QGraphicsItem *item = owner->GetGraphicsItemPtr())
                item->setSelected(true);
            // The path is drawn: back to the selection tool (0 = SELECT).
            if (CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController())
                tools->setToolType(0, QVariantMap(), true);
            m_targets->doAfterToolChanged(91);
        }
    }
    // Cleared whatever the outcome: the first object added uses up the wait, even if it cannot
    // serve as a path, and later objects are not taken for one.
    n.motionPathPending = false;
    n.motionPathOwner = nullptr;

    // Main page 3 skips the rulers and the layer list, as the two list notices below do.
    if (m_window->mainPageIndex() != 3)
        objectAddedOnPage(obj);
}

void CFrameworkNotifyController::objectAddedOnPage(CKVRootObject *obj)
{
    refreshRulers();
    m_layers->objectAdded(obj);
    IFramework *framework = m_window->framework();
    const int operation = framework ? framework->getOperationCode() : -1;
    // Every type but OT_SVG ends inside this block, so only an SVG object becomes currentObject
    // and raises selectObjCountChanged here.
    if (obj->GetType() != OT_SVG) {
        // A text object the text tool just placed goes straight into editing.
        CTextFontHelper *text = CTextFontHelper::instance();
        if (obj->GetType() == OT_TEXT && operation == OP_TEXT && !text->queryTextState(3, obj)) {
            // The page selection is emptied before the object enters text editing.
            if (IKvPage *page = m_window->currentPage())
                page->clearSelection();
            text->updateTextAttribute(obj);
            obj->SetSpecialProperty(SP_TEXT_EDIT, QByteArray(), false);
        }
        return;
    }

    if (operation == OP_BEZIER_PEN) {
        m_window->setToolCursor(QStringLiteral("bezier_pen_normal"), 0);
        emit objectSelectionChanged(QStringLiteral("sign"));
        if (IKvPage *page = m_window->currentPage()) {
            // An object drawn with the Bezier pen is spread over the whole page, starting at its
            // origin.
            obj->setPos(QPointF(0, 0), false);
            obj->setSize(page->getRect().size(), false, true);
        }
    }
    m_state.currentObject = obj;
    // The attribute has no content of its own; the empty stream only fills the parameter.
    QByteArray none;
    QDataStream stream(&none, QIODevice::ReadOnly);
    obj->SetAttribute(ATTR_JUST_ADDED, stream, true);
    emit selectObjCountChanged();
}

void CFrameworkNotifyController::layerListChanged()
{
    if (m_window->mainPageIndex() == 3)
        return;
    refreshRulers();
    refreshLayerList();
}

void CFrameworkNotifyController::objectListChanged()
{
    if (m_window->mainPageIndex() == 3)
        return;
    refreshRulers();
    refreshLayerList();
}

QString CFrameworkNotifyController::translate(const QString &id, const QString &def) const
{
    return CKVTranslator::GetInstance()->getString(id, def);
}

void CFrameworkNotifyController::editObject(CKVRootObject *obj)
{
    if (obj)
        obj->SetSpecialProperty(SP_START_EDIT, QByteArray(), false);
}

void CFrameworkNotifyController::objectPropertyNotice(CBaseObject *item, int propertyId, const QString &text)
{
    CKVRootObject *obj = item;
    // The position, opacity and histogram displays follow the window's selected object alone.
    // Notices about other objects, or about null, skip them and reach only the two layer calls at
    // the end.
    if (obj && obj == m_window->getSelectedObject()) {
        switch (propertyId) {
        case PN_GEOMETRY:
            m_targets->notifyObjectPosition(obj);
            break;
        case PN_OPACITY:
            emit updateOpacity();
            if (obj->GetType() == OT_EFFECTLAYER)
                emit notifyEffectLayerParamChanged();
            break;
        case PN_PREVIEW:
            m_layers->getLayerListModel()->setHistogramUrl(obj);
            break;
        default:
            break;
        }
    }
    m_layers->onObjectNotify(obj, propertyId, text);
    m_layers->objectPropertyChanged(item, propertyId, text);
}

void CFrameworkNotifyController::thumbnailNotice(int code)
{
    IFramework *framework = m_window->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (code != 5001 || !document)
        return;
    // Makes the notice work once per document: as soon as the property holds an image, later
    // notices end here.
    if (!document->getProperty(QLatin1String(DocumentKey::OriginalThumbnail)).value<QImage>().isNull())
        return;
    m_targets->createOriginalThumbnail();
    emit notifyHistoryShowThumbnail(document->getProperty(QLatin1String(DocumentKey::OriginalDocName)).toString());
}

CKVRootObject *CFrameworkNotifyController::findObjectByKey(const QString &key)
{
    IKvPage *page = m_window->currentPage();
    if (!page)
        return nullptr;
    // A registered object counts only while it is still on the page.
    CKVRootObject *registered = m_state.keyRegistry.value(key);
    // The order of the tests matters. The registry keeps plain pointers and may hold an object
    // that has since been deleted, so the pointer is first looked for among the page's objects and
    // only then followed to getObjectKey(). The key is compared because it may have changed since
    // the object was registered.
    if (registered && page->getAllObjects().contains(registered) && registered->getObjectKey() == key)
        return registered;
    return page->findObjectByKey(key);
}

void CFrameworkNotifyController::registerObjectKey(CKVRootObject *obj)
{
    // A null object is accepted and ignored, so callers can pass an optional mask straight in.
    if (obj)
        m_state.keyRegistry.insert(obj->getObjectKey(), obj);
}
