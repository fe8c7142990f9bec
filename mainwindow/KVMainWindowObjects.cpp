// The current page, the selected and current objects, and the small object
// services the notifications rely on: the page switch, the current object's
// information, the layer-or-channel refresh and the document-modified mark
// live in CDocumentStateController, the active action in
// CObjectConvertController; the page's delete, group, merge and lock
// commands in objects/PageObjectServices.h.

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/KVGraphicsView.h"
#include "document/DocumentStateController.h"
#include "document/LayerListController.h"
#include "document/ObjectConvertController.h"
#include "objects/PageObjectServices.h"
#include "util/SettingsJson.h"
#include "canvas/CanvasInputController.h"
#include "canvas/WorkAreaController.h"

// Read the page afresh for each use and test it: the hosts that draw from this result return a
// null QImage when it is null.
IKvPage *CKVMainWindow::getCurrentPage()
{
    return d->documentState->currentPage();
}

CKVGraphicsView *CKVMainWindow::currentGraphicsView() const
{
    return d->workArea->currentView();
}

CLayerListController *CKVMainWindow::layerListController() const
{
    return d->layerList;
}

CKVRootObject *CKVMainWindow::currentObject() const
{
    // A plain read of the stored pointer, with no lookup, so the result is whatever
    // setCurrentObject stored last, null included.
    return d->notice.currentObject;
}

void CKVMainWindow::setCurrentObject(CKVRootObject *obj)
{
    // Stores the pointer and nothing more: the selection is not touched here and no signal is
    // emitted. A caller that also wants the object's information brought up to date must call
    // updateObjectInfo as well.
    d->notice.currentObject = obj;
}

void CKVMainWindow::updateObjectInfo(CKVRootObject *obj)
{
    d->documentState->updateObjectInfo(obj);
}

void CKVMainWindow::parseSettingsJson(const QString &json, QVariantList &list)
{
    // The rows come back through list. This step reads no state of the window, so it gives the
    // same rows whatever document is open.
    SettingsJson::parseRows(json, list);
}

void CKVMainWindow::setDocumentModified(bool modified, IDocument *doc)
{
    d->documentState->setDocumentModified(modified, doc);
}

void CKVMainWindow::setCreatingImage(bool creating)
{
    // A plain flag, not a counter. Calls of true, true, false leave it false, so nested users must
    // not each switch it off on their own.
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

// The count is the caller's figure and is passed on as given; it is not compared with the
// selection here.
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

// The second parameter is unnamed and dropped, so calls that differ only in that number do the
// same work. It stays in the signature for the callers that pass it.
void CKVMainWindow::updateLayerOrChannelItem(CKVRootObject *obj, int)
{
    d->documentState->updateLayerOrChannelItem(obj);
}

// The index is handed on without a range check at this level, so a negative or too large value
// reaches the document state controller unchanged.
void CKVMainWindow::switchToPage(int index)
{
    d->documentState->switchToPage(index);
}

QString CKVMainWindow::currentCursorName() const
{
    return d->canvas.input->cursorName();
}

void CKVMainWindow::setActiveAction(int action, CKVRootObject *obj)
{
    d->convert->setActiveAction(action, obj);
}

void CKVMainWindow::createOriginalThumbnail()
{
    d->pageObjects->createOriginalThumbnail();
}
