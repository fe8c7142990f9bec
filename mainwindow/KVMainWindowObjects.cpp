// The current page, the selected and current objects, and the small object
// services the notifications rely on; the page's delete, group, merge and lock
// commands live in objects/PageObjectServices.h.

#include "mainwindow/KVMainWindowPrivate.h"
#include "imaging/channels/KvChannelUIControl.h"

#include "canvas/KVGraphicsView.h"
#include "document/LayerListController.h"
#include "objects/PageObjectServices.h"
#include "ui/ObjectListModel.h"
#include "util/SettingsJson.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>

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
    SettingsJson::parseRows(json, list);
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
    return d->pageObjects->getSiblingObjects(obj);
}

// ---- delete, group, merge, lock (objects/PageObjectServices.h) ----------------------

void CKVMainWindow::doDeleteObj()
{
    d->pageObjects->doDeleteObj();
}

void CKVMainWindow::deleteObj()
{
    d->pageObjects->deleteObj();
}

void CKVMainWindow::deleteLayer()
{
    d->pageObjects->deleteLayer();
}

void CKVMainWindow::doCreateGroupObject(int selectedCount, bool bShortCut)
{
    d->pageObjects->doCreateGroupObject(selectedCount, bShortCut);
}

bool CKVMainWindow::mergerSelectedObjects()
{
    return d->pageObjects->mergerSelectedObjects();
}

bool CKVMainWindow::canMergeSelectObjects()
{
    return d->pageObjects->canMergeSelectObjects();
}

bool CKVMainWindow::lockSelectedObjects()
{
    return d->pageObjects->lockSelectedObjects();
}

int CKVMainWindow::getGroupChildCounts(const QString &objId)
{
    return d->pageObjects->getGroupChildCounts(objId);
}

QImage CKVMainWindow::layerThumbnail(const QString &id, const QSize &requestedSize)
{
    return d->pageObjects->layerThumbnail(id, requestedSize);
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
    d->pageObjects->createOriginalThumbnail();
}
