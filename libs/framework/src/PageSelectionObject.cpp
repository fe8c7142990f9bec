// CPage's pixel selection: the selection object, made when the selection tool
// first runs on the page, and the queries that read its region.

#include "Page_p.h"

#include "SelectionObject.h"

#include "framework/BlockEngine.h"
#include "framework/IFramework.h"
#include "framework/ObjectTypes.h"

#include <QGraphicsSceneMouseEvent>

CKVRootObject *CPage::getSelectionObject()
{
    return d->selectionObject;
}

QRect CPage::getSelectionRect()
{
    return d->selectionObject ? d->selectionObject->regionRect() : QRect(0, 0, 0, 0);
}

bool CPage::hasSelectionRegion()
{
    return d->selectionObject && d->selectionObject->hasRegion();
}

QImage CPage::getSelectionMask()
{
    return d->selectionObject ? d->selectionObject->mask() : QImage();
}

void CPage::setSelectionHighlight(bool on, int mode, const QColor &colour)
{
    // The settings live on the page, not on the selection object, so they can be set before one
    // exists and are still there after dropSelectionObject. An object that exists is only asked to
    // repaint.
    d->highlightOn = on;
    d->highlightMode = mode;
    d->highlightColour = colour;
    if (d->selectionObject)
        d->selectionObject->update();
}

void CPage::getSelectionHighlight(bool &on, int &mode, QColor &colour)
{
    on = d->highlightOn;
    mode = d->highlightMode;
    colour = d->highlightColour;
}

void CPage::onSelectionToolWithoutSelection()
{
    // A second call keeps the first object and its region. With no scene nothing is made, so a
    // later call can still make it.
    if (d->selectionObject || !d->scene)
        return;
    d->selectionObject = new CSelectionObject(this);
    d->scene->addItem(d->selectionObject);
}

bool CPage::routeSelectionInput(QGraphicsSceneMouseEvent *event)
{
    IFramework *framework = GetFramework();
    // The object outlasts a change of tool, so its existence alone does not mean the tool is
    // active; the operation code is checked as well. False leaves the event to the caller.
    if (!d->selectionObject || !framework || !framework->isEnabled()
        || framework->getOperationCode() != OP_SELECTION)
        return false;
    return d->selectionObject->handleMouse(event);
}

bool CPage::routeSelectionKey(QKeyEvent *event, bool press)
{
    IFramework *framework = GetFramework();
    if (!d->selectionObject || !framework || !framework->isEnabled()
        || framework->getOperationCode() != OP_SELECTION)
        return false;
    return d->selectionObject->handleKey(event, press);
}

CKVRootObject *CPage::selectionHandleObject()
{
    IFramework *framework = GetFramework();
    // Needs a region, unlike the input routes, but does not ask whether the framework is enabled.
    if (!d->selectionObject || !d->selectionObject->hasRegion() || !framework
        || framework->getOperationCode() != OP_SELECTION)
        return nullptr;
    return d->selectionObject;
}

void CPage::dropSelectionObject()
{
    // The pointer is cleared before the destructor runs, so page queries made during destruction
    // find no object. Deleting null does nothing, so a repeated call is harmless.
    delete std::exchange(d->selectionObject, nullptr);
}
