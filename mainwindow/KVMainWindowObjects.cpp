// The current page, the selected and current objects, and the small object
// services the notifications rely on.

#include "mainwindow/KVMainWindowPrivate.h"
#include "imaging/channels/KvChannelUIControl.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/KVGraphicsView.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerNameManager.h>
#include <framework/ObjectTypes.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDataStream>
#include <QGraphicsItem>
#include <QPainter>
#include <QThread>
#include <QUrlQuery>
#include <QGraphicsScene>

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

IKvPage *CKVMainWindow::getCurrentPage()
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    CKVGraphicsView *view = d->services.currentView;
    if (!document || !view)
        return nullptr;
    IKvPage *page = document->getPage(document->getCurrentPageIndex());
    if (page && !view->getPage())
        view->setPage(page);
    return page;
}

CKVGraphicsView *CKVMainWindow::currentGraphicsView() const
{
    return d->services.currentView;
}

CLayerListController *CKVMainWindow::layerListController() const
{
    return d->layerList;
}

CKVRootObject *CKVMainWindow::currentObject() const
{
    return d->notice.currentObject;
}

void CKVMainWindow::setCurrentObject(CKVRootObject *obj)
{
    d->notice.currentObject = obj;
}

void CKVMainWindow::updateObjectInfo(CKVRootObject *obj)
{
    if (!obj)
        return;
    const QPointF pos = obj->getPos();
    const QSizeF size = obj->getSize();
    d->records->setObjInfo({{QStringLiteral("angle"), obj->getRotate()},
                            {QStringLiteral("width"), size.width()},
                            {QStringLiteral("height"), size.height()},
                            {QStringLiteral("PosX"), pos.x()},
                            {QStringLiteral("PosY"), pos.y()}});
    emit updateObjInfo();
}

void CKVMainWindow::parseSettingsJson(const QString &json, QVariantList &list)
{
    list.clear();
    const QJsonArray settings =
        QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("settings")).toArray();
    for (const QJsonValue &element : settings) {
        const QJsonObject setting = element.toObject();
        if (setting.contains(QStringLiteral("id")) && setting.contains(QStringLiteral("value")))
            list.append(setting.toVariantMap());
    }
}

void CKVMainWindow::setDocumentModified(bool modified, IDocument *doc)
{
    IFramework *framework = d->services.framework;
    if (!framework)
        return;
    if (!doc)
        doc = framework->getCurrentDocument();
    // The document list has one row per open document, in tab order.
    int row = -1;
    for (int i = 0; i < documentCount(); ++i) {
        if (documentAt(i) == doc) {
            row = i;
            break;
        }
    }
    if (doc && row >= 0 && row < d->qml.documentList->length())
        d->qml.documentList->setProperty(row, QStringLiteral("modify"),
                                         modified ? QStringLiteral("*") : QString());
}

void CKVMainWindow::setCreatingImage(bool creating)
{
    d->notice.creatingImage = creating;
}

bool CKVMainWindow::isCreatingImage() const
{
    return d->notice.creatingImage;
}

QList<CKVRootObject *> CKVMainWindow::getSiblingObjects(CKVRootObject *obj)
{
    if (!obj)
        return {};
    if (CKVRootObject *parent = obj->parentObject())
        return parent->getChildObjects(3);
    IKvPage *page = getCurrentPage();
    return page ? page->getAllObjects(true, false) : QList<CKVRootObject *>();
}

// ---- delete, group, merge, lock ------------------------------------------------------

namespace {

bool isNonEmptyGroup(CKVRootObject *obj)
{
    return obj && obj->GetType() == OT_GROUP && !obj->getChildObjects(3).isEmpty();
}

bool isProgramDisplayKind(CKVRootObject *obj)
{
    const int type = obj ? obj->GetType() : 0;
    return type == OT_VP_LIST || type == OT_VP_VARIABLE || type == OT_VP_TIMER;
}

// Frees the number of a layer that carries a default name ("Blank image 3"), so
// the next new layer gets it again.
void freeDefaultLayerNumber(CKVRootObject *obj, IDocument *document)
{
    const QString name = obj->getOtherParams(QStringLiteral("object_name")).toString();
    const QString prefix = obj->GetType() == OT_TEXT ? trText("IDS_FILE_TEXT", "")
                                                     : trText("IDS_USER_NULL_IMAGENAME", "Blank image");
    if (prefix.isEmpty())
        return;
    const int number = UtilFunction::numberAfterPrefix(name, prefix);
    if (number < 0)
        return;
    UtilFunction::removeLayerNumber(number);
    if (document && obj->GetType() != OT_TEXT)
        CLayerNameManager::setNextNumber(document, UtilFunction::getNextLayerNumber(), prefix);
}

} // namespace

void CKVMainWindow::doDeleteObj()
{
    CLayerListController *layers = d->layerList;
    layers->setBeforeCmdList(false);
    IKvPage *page = getCurrentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    CKVRootObject *first = selected.value(0);
    if (first && first->isMaskObject())
        first = first->bodyObject();
    if (first) {
        const bool groupWithLayers = std::any_of(selected.begin(), selected.end(), isNonEmptyGroup);
        if (groupWithLayers) {
            const int answer = showMessage(trText("IDS_SETUP_MSG_TITLE", "Message"),
                                           trText("IDS_MESSAGE_DELETEGROUP",
                                                  "Delete the group layer and everything in it?"),
                                           QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
            if (answer == 0)
                deleteObj();
        } else if (!hasVisibleDialog() && !isProgramDisplayKind(first)) {
            deleteObj();
        }
    }
    layers->setAfterCmdList();
}

void CKVMainWindow::deleteObj()
{
    MainWindowServices &s = d->services;
    IFramework *framework = s.framework;
    CKVGraphicsView *view = s.currentView;
    const int operation = framework ? framework->getOperationCode() : 0;
    if ((operation == 304 || operation == 305) && view) {
        CKVRootObject *painter = view->getActivePainter();
        // The painter object takes the delete itself (its own pixels).
        if (painter && painter->getActionProperty(231, 0, 0).toBool())
            return;
    }
    if (view && !(s.brushController && s.brushController->isBusy())) {
        if (view->getActivePainter())
            view->finishActivePainter();
        if (s.brushController)
            view->releasePainterViewport();
    }
    IKvPage *page = getCurrentPage();
    CKVRootObject *single = page ? page->getSelectedObjects().value(0) : nullptr;
    if (single && single->GetType() == OT_GROUP && single->isLocked())
        return;
    if (operation == OP_SELECTION && page && page->hasSelectionRegion() && single
        && single->GetType() == OT_IMAGE) {
        // Seam clearing the pixels under a marquee, for canvas tools: the delete key on a
        // picture with a selection region logs and clears nothing.
        writeLog(QStringLiteral("clearing the selected pixels: not available yet"));
        return;
    }
    emit notifyCacheObjectListIndexs();
    const QList<CKVRootObject *> objects = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    if (!objects.isEmpty() && framework) {
        IDocument *document = page->getDocument();
        for (CKVRootObject *obj : objects) {
            freeDefaultLayerNumber(obj, document);
            if (obj->GetType() == OT_TEXT)
                obj->SetSpecialProperty(SP_TEXT_END_EDIT, QByteArray(), false);
            CKVRootObject *parent = obj->parentObject();
            if (parent && parent->GetType() == OT_SVG) {
                obj->setParentObject(nullptr, false);
                if (QGraphicsItem *item = obj->GetGraphicsItemPtr())
                    item->setParentItem(nullptr);
            }
        }
        framework->beginUndoGroup(trText("IDS_ITEM_DELETE", "Delete"));
        programObjectsDeleted(objects);
        setCreatingImage(true);
        page->removeObjects(objects, true);
        setCreatingImage(false);
        framework->endUndoGroup();
        page->afterDelete(objects);
    }
    if (QGraphicsScene *scene = page ? page->getScene() : nullptr)
        scene->update();
    refreshLayerList();
}

void CKVMainWindow::deleteLayer()
{
    IFramework *framework = d->services.framework;
    IKvPage *page = framework ? framework->pageOfObject(d->notice.currentObject) : nullptr;
    if (!page)
        return;
    const QList<CKVRootObject *> objects = page->getSelectedObjects();
    if (objects.isEmpty())
        return;
    for (CKVRootObject *obj : objects)
        freeDefaultLayerNumber(obj, page->getDocument());
    framework->beginUndoGroup(QStringLiteral("IDS_ITEM_DELETE"));
    programObjectsDeleted(objects);
    setCreatingImage(true);
    page->deleteObjects(objects);
    setCreatingImage(false);
    framework->endUndoGroup();
    refreshLayerList();
}

void CKVMainWindow::doCreateGroupObject(int selectedCount, bool bShortCut)
{
    if (!d->services.framework || !getCurrentPage() || (bShortCut && selectedCount == 0))
        return;
    // Warp mode is never on in this build, so there is no warp to leave first.
    d->layerList->doCreateGroupObject(selectedCount, bShortCut);
}

bool CKVMainWindow::mergerSelectedObjects()
{
    return d->layerList->mergerSelectedObjects();
}

bool CKVMainWindow::canMergeSelectObjects()
{
    IKvPage *page = getCurrentPage();
    return page && page->canMerge(page->getSelectedObjects());
}

bool CKVMainWindow::lockSelectedObjects()
{
    d->layerList->lockSelectLayers();
    return true;
}

int CKVMainWindow::getGroupChildCounts(const QString &objId)
{
    CKVRootObject *obj = objId.isEmpty() ? nullptr : findObjectById(objId);
    return obj ? int(obj->getChildObjects(3).size()) : 0;
}

QImage CKVMainWindow::layerThumbnail(const QString &id, const QSize &requestedSize)
{
    const QSize size = requestedSize.isValid() && !requestedSize.isEmpty()
                           ? requestedSize.boundedTo(QSize(512, 512))
                           : QSize(64, 64);
    QImage thumbnail(size, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    if (QThread::currentThread() != thread())
        return thumbnail;
    const QString key = QUrlQuery(id.mid(id.indexOf(QLatin1Char('?')) + 1)).queryItemValue(QStringLiteral("objId"));
    CKVRootObject *obj = key.isEmpty() ? nullptr : findObjectById(key);
    IFramework *framework = d->services.framework;
    IKvPage *page = obj && framework ? framework->pageOfObject(obj) : nullptr;
    const QImage picture = page ? page->objectImage(obj, true, false) : QImage();
    if (picture.isNull())
        return thumbnail;
    const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&thumbnail);
    painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    return thumbnail;
}

void CKVMainWindow::updateLayerOrChannelItem(CKVRootObject *obj, int)
{
    if (!obj)
        return;
    if (!obj->isChannelObject())
        refreshLayerList();
    else if (CKvChannelUIControl *channels = d->services.channelControl)
        channels->updateChannelImages(obj);
}

void CKVMainWindow::switchToPage(int index)
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getPage(index) : nullptr;
    if (!page)
        return;
    if (document->getCurrentPageIndex() != index) {
        if (IKvPage *old = document->getPage(document->getCurrentPageIndex()))
            old->clearSelection();
        document->setCurrentPageIndex(index, false);
    }
    if (CKVGraphicsView *view = d->services.currentView)
        view->setPage(page);
    d->layerList->setCurrentPage(page);
    fitPageInView();
}

QString CKVMainWindow::currentCursorName() const
{
    return d->ui.cursorName;
}

void CKVMainWindow::setActiveAction(int action, CKVRootObject *obj)
{
    if (!obj)
        obj = getRootObject();
    if (!takesActiveAction(obj))
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(action);
    }
    QDataStream in(bytes);
    obj->SetAttribute(ATTR_ACTIVE_ACTION, in, true);
}

void CKVMainWindow::createOriginalThumbnail()
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page || document->getProperty(QLatin1String(DocumentKey::HasThumbnail)).toBool())
        return;
    // Once per document: later edits never replace the first picture.
    const QImage thumbnail = page->thumbnail(256, 256, true);
    document->setProperty(QLatin1String(DocumentKey::OriginalThumbnail), thumbnail);
    if (!thumbnail.isNull())
        document->setProperty(QLatin1String(DocumentKey::HasThumbnail), true);
}
