// The current page, the selected and current objects, and the small object
// services the notifications rely on.

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/KVGraphicsView.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>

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
    QVariantMap &info = d->records.objInfo;
    info.insert(QStringLiteral("angle"), obj->getRotate());
    info.insert(QStringLiteral("width"), size.width());
    info.insert(QStringLiteral("height"), size.height());
    info.insert(QStringLiteral("PosX"), pos.x());
    info.insert(QStringLiteral("PosY"), pos.y());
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

void CKVMainWindow::drawLineForPath()
{
    d->notice.motionPathPending = true;
    d->notice.motionPathOwner = getSelectedObject();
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

void CKVMainWindow::doDeleteObj()
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.isEmpty())
        return;
    const bool hasGroup = std::any_of(selected.begin(), selected.end(),
                                      [](CKVRootObject *obj) { return obj && obj->GetType() == OT_GROUP; });
    if (hasGroup) {
        CKVTranslator *translator = CKVTranslator::GetInstance();
        CKVMsgBox box(this, CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion);
        box.setTitle(translator->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")));
        box.setMessage(translator->getString(QStringLiteral("IDS_MESSAGE_DELETEGROUP"),
                                             QStringLiteral("Delete the group with all its layers?")));
        if (box.exec() != CKVMsgBox::ResultYes)
            return;
    }
    setCreatingImage(true);
    page->removeObjects(selected, true);
    setCreatingImage(false);
    refreshLayerList();
}

void CKVMainWindow::updateLayerOrChannelItem(CKVRootObject *obj, int)
{
    // Channel objects have no panel in this build (the "channel" function is off).
    if (obj && !obj->isChannelObject())
        refreshLayerList();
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
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(action);
    }
    QDataStream in(bytes);
    obj->SetAttribute(ATTR_ACTIVE_ACTION, in, false);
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
