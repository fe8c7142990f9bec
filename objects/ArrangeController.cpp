// Stacking order, alignment, mirroring, rotation and scaling of the selected object.

#include "objects/ArrangeController.h"

#include "objects/ArrangeHost.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QtMath>

CArrangeController::CArrangeController(IArrangeHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CArrangeController::~CArrangeController() = default;

void CArrangeController::arrangeFirstLayer(int mode)
{
    if (m_host->framework() && m_host->currentPage()) {
        if (CKVRootObject *first = m_host->selectedLayers().value(0))
            m_host->arrangeObject(first, mode);
    }
    // Refreshed even when nothing was moved, be it for want of a framework, a page or a selected
    // layer.
    m_host->updateGroupRightAdjust();
}

void CArrangeController::alignObject(int mode)
{
    IKvPage *page = m_host->currentPage();
    // Another mode is ignored. The selected object is passed on as it is, null included.
    if (page && mode >= 0 && mode <= 8)
        page->align(m_host->selectedObject(), mode);
}

void CArrangeController::mirror()
{
    CKVRootObject *obj = m_host->selectedObject();
    IFramework *framework = m_host->framework();
    if (obj && framework)
        framework->mirror(obj);
}

void CArrangeController::flip()
{
    CKVRootObject *obj = m_host->selectedObject();
    IFramework *framework = m_host->framework();
    if (obj && framework)
        framework->flip(obj);
}

void CArrangeController::rotate(int degree)
{
    // In C++ the remainder keeps the sign, so 360 is added before the second one: -90 gives 270,
    // while -360 and 720 give 0 and do nothing.
    if ((degree % 360 + 360) % 360 == 0)
        return;
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    obj->rotateObj(degree, true);
    m_host->notifyObjectPosition(obj);
    // An animated picture or a video may fill the canvas only unturned, so a turn can change what
    // supportFillCanvas() answers.
    m_host->supportFillCanvasChanged();
}

void CArrangeController::setRotate(int degree)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    // rotateObj() turns by an amount, so the difference is passed: from 30.5 to 45 it is 14.5, and
    // from 30.5 to 31 nothing happens. The difference is not wrapped: from 350 to 10 it is -340.
    const double now = obj->getRotate();
    if (qAbs(now - degree) >= 1) {
        obj->rotateObj(degree - now, true);
        m_host->notifyObjectPosition(obj);
    }
}

void CArrangeController::scaleObject(int mode, int value)
{
    IKvPage *page = m_host->currentPage();
    if (page && mode >= 0 && mode <= 3)
        page->scale(m_host->selectedObject(), mode, value);
}

bool CArrangeController::supportFillCanvas()
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return false;
    switch (obj->GetType()) {
    case OT_IMAGE:
        return true;
    case OT_ANIMATED_IMAGE:
    case OT_VIDEO:
        // An exact comparison: an angle of 0.5, or a full turn reported as 360, answers false.
        return obj->getRotate() == 0.0;
    default:
        return false;
    }
}
