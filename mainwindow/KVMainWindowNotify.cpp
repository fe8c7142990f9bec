// The framework's named notifications (IFrameworkNotify), apart from the codes
// of notify().

#include "mainwindow/KVMainWindowPrivate.h"
#include "imaging/KvAdjustLayerUIControl.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "objects/TextFontHelper.h"
#include "ui/DrawPanel.h"
#include "vpfront/KVVPController.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>

void CKVMainWindow::selectionChanged(QList<CKVRootObject *> objects)
{
    d->layerList->onObjectSelectionChanged(objects);
    if (d->services.adjustLayerControl)
        d->services.adjustLayerControl->clickAdjustLayer(false);
    if (!objects.isEmpty() || !d->notice.creatingImage)
        return;
    CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController();
    if (vp && !vp->isRunning() && vp->currentProgramName().isEmpty())
        vp->objectSelectChanged();
}

void CKVMainWindow::refreshRulers()
{
    if (CDrawPanel *rulers = getDrawPanel()) {
        rulers->setSelectedObject(d->notice.currentObject);
        rulers->setCursorPos(nullptr);
    }
}

void CKVMainWindow::arrangeObject(int, CKVRootObject *obj, int kind)
{
    if (!obj)
        return;
    if (obj->isMaskObject())
        obj = obj->bodyObject();
    IKvPage *page = getCurrentPage();
    if (!obj || !page)
        return;
    if (kind == ARRANGE_DELETE) {
        doDeleteObj();
        return;
    }
    if (kind >= ARRANGE_TOP && kind <= ARRANGE_BOTTOM)
        arrangeInStack(page, obj, kind);
    refreshLayerList();
    obj->doSelected(true, 0);
}

void CKVMainWindow::arrangeInStack(IKvPage *page, CKVRootObject *obj, int kind)
{
    page->selectObject(obj);
    const QList<CKVRootObject *> siblings = getSiblingObjects(obj);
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
        anchor = siblings.value(index + 2);
        undoName = QStringLiteral("IDS_ITEM_MOVEUP");
        break;
    case ARRANGE_DOWN:
        move = index > 0 && index < siblings.size() && siblings.at(index - 1);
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
    if (move)
        page->moveObjectsInStack(obj->parentObject(), anchor, moved, true, undoName, true);
}

QGraphicsView *CKVMainWindow::currentView()
{
    return d->services.currentView;
}

void CKVMainWindow::objectAdded(CKVRootObject *obj, int, void *)
{
    if (!obj)
        return;
    MainWindowNotifyState &n = d->notice;
    if (n.motionPathPending && n.motionPathOwner) {
        CKVRootObject *owner = n.motionPathOwner;
        if (obj->motionCanBePath()) {
            d->qml.motionList->append(QVariantMap{{QStringLiteral("used"), true},
                                                  {QStringLiteral("guid"), obj->getObjectGUID()},
                                                  {QStringLiteral("duration"), 5000}});
            setMotionList(owner);
            obj->setShowContent(true, false, false, true);
            obj->setZorder(owner->getZorder() - 1.0, -1, 0);
            if (IKvPage *page = getCurrentPage())
                page->selectObject(owner);
            if (QGraphicsItem *item = owner->GetGraphicsItemPtr())
                item->setSelected(true);
            // The path is drawn: back to the selection tool (0 = SELECT).
            if (CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController())
                tools->setToolType(0, QVariantMap(), true);
            doAfterToolChanged(91);
        }
    }
    n.motionPathPending = false;
    n.motionPathOwner = nullptr;

    if (d->ui.mainPageIndex != 3)
        handleObjectAddedOnPage(obj);
}

void CKVMainWindow::handleObjectAddedOnPage(CKVRootObject *obj)
{
    refreshRulers();
    d->layerList->objectAdded(obj);
    IFramework *framework = d->services.framework;
    const int operation = framework ? framework->getOperationCode() : -1;
    if (obj->GetType() != OT_SVG) {
        // A text object the text tool just placed goes straight into editing.
        CTextFontHelper *text = CTextFontHelper::instance();
        if (obj->GetType() == OT_TEXT && operation == OP_TEXT && !text->queryTextState(3, obj)) {
            if (IKvPage *page = getCurrentPage())
                page->clearSelection();
            text->updateTextAttribute(obj);
            obj->SetSpecialProperty(SP_TEXT_EDIT, QByteArray(), false);
        }
        return;
    }

    if (operation == OP_BEZIER_PEN) {
        setToolCursor(QStringLiteral("bezier_pen_normal"), 0);
        emit objectSelectionChanged(QStringLiteral("sign"));
        if (IKvPage *page = getCurrentPage()) {
            obj->setPos(QPointF(0, 0), false);
            obj->setSize(page->getRect().size(), false, true);
        }
    }
    d->notice.currentObject = obj;
    QByteArray none;
    QDataStream stream(&none, QIODevice::ReadOnly);
    obj->SetAttribute(ATTR_JUST_ADDED, stream, true);
    emit selectObjCountChanged();
}

void CKVMainWindow::layerListChanged(int)
{
    if (d->ui.mainPageIndex == 3)
        return;
    refreshRulers();
    refreshLayerList();
}

void CKVMainWindow::objectListChanged(CKVRootObject *)
{
    if (d->ui.mainPageIndex == 3)
        return;
    refreshRulers();
    refreshLayerList();
}

void CKVMainWindow::refreshLayerList()
{
    d->layerList->updateAllLayers();
}

QString CKVMainWindow::translate(QString id, QString def)
{
    return CKVTranslator::GetInstance()->getString(id, def);
}

void CKVMainWindow::editObject(int, CKVRootObject *obj)
{
    if (obj)
        obj->SetSpecialProperty(SP_START_EDIT, QByteArray(), false);
}

void CKVMainWindow::refreshLayers()
{
    refreshLayerList();
}

void CKVMainWindow::objectPropertyNotice(CBaseObject *item, int propertyId, QString text)
{
    CKVRootObject *obj = item;
    if (obj && obj == getSelectedObject()) {
        switch (propertyId) {
        case PN_GEOMETRY:
            notifyObjectPosition(obj);
            break;
        case PN_OPACITY:
            emit updateOpacity();
            if (obj->GetType() == OT_EFFECTLAYER)
                emit notifyEffectLayerParamChanged();
            break;
        case PN_PREVIEW:
            d->layerList->getLayerListModel()->setHistogramUrl(obj);
            break;
        default:
            break;
        }
    }
    d->layerList->onObjectNotify(obj, propertyId, text);
    d->layerList->objectPropertyChanged(item, propertyId, text);
}

void CKVMainWindow::thumbnailNotice(int, int code, QString)
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (code != 5001 || !document)
        return;
    if (!document->getProperty(QLatin1String(DocumentKey::OriginalThumbnail)).value<QImage>().isNull())
        return;
    createOriginalThumbnail();
    emit notifyHistoryShowThumbnail(document->getProperty(QLatin1String(DocumentKey::OriginalDocName)).toString());
}

CKVRootObject *CKVMainWindow::findObjectByKey(const QString &key)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return nullptr;
    // A registered object counts only while it is still on the page.
    CKVRootObject *registered = d->notice.keyRegistry.value(key);
    if (registered && page->getAllObjects().contains(registered) && registered->getObjectKey() == key)
        return registered;
    return page->findObjectByKey(key);
}
