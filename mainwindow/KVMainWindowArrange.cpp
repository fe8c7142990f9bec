// Stacking order, alignment, mirroring, rotation and scaling of the selected
// object: forwards to the arrange controller; the selection as a whole is
// aligned by the object manager.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowArrangeHost.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "document/ObjectManager.h"
#include "objects/ArrangeController.h"

#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDebug>

// The four layer commands differ only in the constant they pass. The controller is fetched from
// the arrange host at each call and used without a test, so controllerOf() has to deliver one for
// this window.
void CKVMainWindow::doMenuFormatLayertop()
{
    CKVMainWindowArrangeHost::controllerOf(this)->arrangeFirstLayer(ARRANGE_TOP);
}

void CKVMainWindow::doMenuFormatLayerup()
{
    CKVMainWindowArrangeHost::controllerOf(this)->arrangeFirstLayer(ARRANGE_UP);
}

void CKVMainWindow::doMenuFormatLayerdown()
{
    CKVMainWindowArrangeHost::controllerOf(this)->arrangeFirstLayer(ARRANGE_DOWN);
}

void CKVMainWindow::doMenuFormatLayerbottom()
{
    CKVMainWindowArrangeHost::controllerOf(this)->arrangeFirstLayer(ARRANGE_BOTTOM);
}

void CKVMainWindow::alignObject(int aligneMode)
{
    CKVMainWindowArrangeHost::controllerOf(this)->alignObject(aligneMode);
}

// Bypasses the arrange controller used by alignObject(): the object manager aligns several objects
// together, and the null first argument names no particular object.
void CKVMainWindow::alignMultiObjects(const QString &align)
{
    d->services->objectManager()->alignObjects(nullptr, align);
}

void CKVMainWindow::mirror()
{
    CKVMainWindowArrangeHost::controllerOf(this)->mirror();
}

void CKVMainWindow::flip()
{
    CKVMainWindowArrangeHost::controllerOf(this)->flip();
}

void CKVMainWindow::rotate(int degree)
{
    CKVMainWindowArrangeHost::controllerOf(this)->rotate(degree);
}

void CKVMainWindow::setRotate(int degree)
{
    CKVMainWindowArrangeHost::controllerOf(this)->setRotate(degree);
}

// The degree goes to setRotate() as it is and is not added to the present angle: for an object at
// 30, a call with 45 asks for 45, not 75. Without a selected object nothing happens; the object is
// otherwise needed only for the log line.
void CKVMainWindow::setRotateRelative(int degree)
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    qDebug().noquote() << "old =" << obj->getRotate() << ",new =" << degree;
    setRotate(degree);
}

void CKVMainWindow::scaleObject(int scaleMode, int value)
{
    CKVMainWindowArrangeHost::controllerOf(this)->scaleObject(scaleMode, value);
}

bool CKVMainWindow::supportFillCanvas() const
{
    // The cast is needed because controllerOf() takes a non-const window, while this query is
    // const for its callers.
    return CKVMainWindowArrangeHost::controllerOf(const_cast<CKVMainWindow *>(this))->supportFillCanvas();
}
