// Stacking order, alignment, mirroring, rotation and scaling of the selected object.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDebug>
#include <QtMath>

namespace {

void arrangeFirstLayer(CKVMainWindow *window, CLayerListController *layers, IFramework *framework, int mode)
{
    if (framework && window->getCurrentPage()) {
        const QList<CKVRootObject *> selected = layers->getLayerListModel()->getSelectedObjects(false);
        if (CKVRootObject *first = selected.value(0))
            window->arrangeObject(0, first, mode);
    }
    window->updateGroupRightAdjust();
}

} // namespace

void CKVMainWindow::doMenuFormatLayertop()
{
    arrangeFirstLayer(this, d->layerList, d->services.framework, ARRANGE_TOP);
}

void CKVMainWindow::doMenuFormatLayerup()
{
    arrangeFirstLayer(this, d->layerList, d->services.framework, ARRANGE_UP);
}

void CKVMainWindow::doMenuFormatLayerdown()
{
    arrangeFirstLayer(this, d->layerList, d->services.framework, ARRANGE_DOWN);
}

void CKVMainWindow::doMenuFormatLayerbottom()
{
    arrangeFirstLayer(this, d->layerList, d->services.framework, ARRANGE_BOTTOM);
}

void CKVMainWindow::alignObject(int aligneMode)
{
    IKvPage *page = getCurrentPage();
    if (page && aligneMode >= 0 && aligneMode <= 8)
        page->align(getSelectedObject(), aligneMode);
}

void CKVMainWindow::alignMultiObjects(const QString &align)
{
    if (IKvPage *page = getCurrentPage())
        page->multiAlign(align, nullptr);
}

void CKVMainWindow::mirror()
{
    CKVRootObject *obj = getSelectedObject();
    if (obj && d->services.framework)
        d->services.framework->mirror(obj);
}

void CKVMainWindow::flip()
{
    CKVRootObject *obj = getSelectedObject();
    if (obj && d->services.framework)
        d->services.framework->flip(obj);
}

void CKVMainWindow::rotate(int degree)
{
    if ((degree % 360 + 360) % 360 == 0)
        return;
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    obj->rotateObj(degree, true);
    notifyObjectPosition(obj);
    emit supportFillCanvasChanged();
}

void CKVMainWindow::setRotate(int degree)
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    const double now = obj->getRotate();
    if (qAbs(now - degree) >= 1) {
        obj->rotateObj(degree - now, true);
        notifyObjectPosition(obj);
    }
}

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
    IKvPage *page = getCurrentPage();
    if (page && scaleMode >= 0 && scaleMode <= 3)
        page->scale(getSelectedObject(), scaleMode, value);
}

bool CKVMainWindow::supportFillCanvas() const
{
    CKVRootObject *obj = const_cast<CKVMainWindow *>(this)->getSelectedObject();
    if (!obj)
        return false;
    switch (obj->GetType()) {
    case OT_IMAGE:
        return true;
    case OT_ANIMATED_IMAGE:
    case OT_VIDEO:
        return obj->getRotate() == 0.0;
    default:
        return false;
    }
}
