// Stretch mode of image objects: the image shows the handles of one stretch
// tool instead of its transform handles; the mode lives in the image's record.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/KVGraphicsView.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

namespace {

constexpr int kOpGraffiti = 304;
constexpr int kOpErase = 305;

} // namespace

bool CKVMainWindow::getStretchMode()
{
    CKVRootObject *obj = getSelectedObject();
    return obj && obj->GetType() == OT_IMAGE && obj->getObjectData()->stretchMode;
}

void CKVMainWindow::setStretchMode(bool transform)
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj || obj->GetType() != OT_IMAGE)
        return;
    obj->getObjectData()->stretchMode = transform;
    if (!transform)
        restoreImageHandles(obj);
}

void CKVMainWindow::setStretchMode(bool stretch_transform, const QString &transform_tool)
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj || obj->GetType() != OT_IMAGE)
        return;
    if (d->services.framework)
        d->services.framework->setGlobalParam(QStringLiteral("transform_tool"), transform_tool);
    if (stretch_transform)
        applyStretchMode(obj, transform_tool);
    else
        restoreImageHandles(obj);
    CObjectData *data = obj->getObjectData();
    data->stretchMode = true;
    data->transformTool = transform_tool;
    if (data->stretchModeName.isEmpty())
        data->stretchModeName = QStringLiteral("FREE");
}

void CKVMainWindow::restoreImageHandles(CKVRootObject *obj)
{
    if (!obj)
        return;
    for (int action = 21; action <= 27; ++action)
        obj->setHandlesDisable(action, false);
    obj->setHandlesDisable(20, false);
    obj->setHandlesDisable(2, false);
    if (CKVGraphicsView *view = getCurrentDrawView()) {
        const int code = d->services.framework ? d->services.framework->getOperationCode() : 0;
        view->resetDocumentMode(code == kOpGraffiti || code == kOpErase ? 0 : 1);
    }
}

void CKVMainWindow::resetImageEditHandles()
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (obj && obj->GetType() == OT_IMAGE && obj->getObjectData()->stretchMode)
            restoreImageHandles(obj);
    }
}
