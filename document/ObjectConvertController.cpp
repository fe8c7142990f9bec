// Conversions of the selected object and the active action of an object.

#include "document/ObjectConvertController.h"

#include "document/LayerListController.h"
#include "document/ObjectConvertHost.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDataStream>
#include <QGraphicsItem>

namespace {

constexpr int kAttrSvgRasterising = 20009;
constexpr int kAttrSvgRasterPrepare = 20003;
constexpr int kAttrConvertToPath = 10;
constexpr int kActionMergeRotation = 246;
constexpr int kConvertOpSelect = 91;
constexpr int kConvertOpBezier = 306;

// Sends value through a stream as four bytes. The buffer is rewound after writing, as the object
// would otherwise start reading at the end and find nothing.
void setSvgRasterising(CKVRootObject *obj, quint32 value, bool withPrepare)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    stream << value;
    buffer.seek(0);
    obj->SetAttribute(kAttrSvgRasterising, stream, true);
    if (withPrepare)
        obj->SetAttribute(kAttrSvgRasterPrepare, stream, true);
}

} // namespace

CObjectConvertController::CObjectConvertController(IObjectConvertHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

// The first selected object decides whether the conversion runs and how it is prepared, but the
// whole selection is handed to the page. The result is true only when the page gave back a new
// object.
bool CObjectConvertController::convertToImage(bool autoSelect)
{
    IKvPage *page = m_host.currentPage();
    CKVRootObject *obj = page ? page->getSelectedObjects().value(0) : nullptr;
    if (!obj)
        return false;
    // A group with no children to draw would give no picture.
    if (obj->GetType() == OT_GROUP && obj->getChildObjects(3).isEmpty())
        return false;
    if (obj->GetType() == OT_IMAGE)
        return false;
    IFramework *framework = m_host.framework();
    // Remembered now, because obj may be gone after the conversion and its type could no longer be
    // read. The check at the end only compares the pointer with the page's objects and does not
    // follow it.
    const bool svg = obj->GetType() == OT_SVG;
    if (svg) {
        if (framework && framework->getOperationCode() == kConvertOpBezier)
            framework->setOperationCode(kConvertOpSelect, true, 0);
        setSvgRasterising(obj, 1, true);
    }
    if (obj->GetType() == OT_TEXT || obj->GetType() == OT_ART_TEXT) {
        // Text editing ends with the text tool's own edit state; leaving the
        // text tool below ends the edit that tool holds.
        m_host.leaveTextTool();
    }
    QList<CKVRootObject *> objs;
    QList<QGraphicsItem *> items;
    // Read after the text tool was left, so the lists show the selection as that step leaves it.
    page->getSelection(objs, items);
    CKVRootObject *made = nullptr;
    // Here the new picture is selected through its graphics item and the window is told by hand.
    // The other branch puts the conversion between the layer list's before and after calls, which
    // must enclose it to record one undo step.
    if (autoSelect) {
        made = page->rasterise(objs, 0, true);
        if (made) {
            if (QGraphicsItem *item = made->GetGraphicsItemPtr())
                item->setSelected(true);
            m_host.selectionChanged({made});
        }
    } else {
        CLayerListController *layers = m_host.layerList();
        if (layers)
            layers->setBeforeCmdList(false);
        if (page->convertToImage(objs, items, 0, false, made, true) && made)
            made->doSelected(true, false);
        if (layers)
            layers->setAfterCmdList();
    }
    // The SVG object is gone when it was converted; it is told only while it lives.
    if (svg && page->getAllObjects().contains(obj))
        setSvgRasterising(obj, 0, false);
    return made != nullptr;
}

void CObjectConvertController::convertToSVGPath()
{
    CKVRootObject *obj = m_host.selectedObject();
    if (!obj)
        return;
    // An object inside a parent is never the target itself: the parent is taken when either of the
    // two is an SVG. A free object is taken when it is an SVG or a Bezier pen path. Anything else
    // leaves target null and nothing happens.
    CKVRootObject *target = nullptr;
    if (CKVRootObject *parent = obj->parentObject()) {
        if (obj->GetType() == OT_SVG || parent->GetType() == OT_SVG)
            target = parent;
    } else if (obj->GetType() == OT_SVG || (obj->GetType() == OT_MATH && obj->GetSubType() == OT_BEZIER_PEN)) {
        target = obj;
    }
    if (!target)
        return;
    // The attribute carries no data, but SetAttribute still needs a stream to read from.
    QByteArray empty;
    QDataStream stream(&empty, QIODevice::ReadOnly);
    target->SetAttribute(kAttrConvertToPath, stream, true);
}

void CObjectConvertController::doMergeRotationAttribute()
{
    IKvPage *page = m_host.currentPage();
    if (!page)
        return;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (!selected.isEmpty())
        mergeRotationAttribute(selected.first(), false, false);
}

bool CObjectConvertController::mergeRotationAttribute(CKVRootObject *obj, bool a, bool b)
{
    if (!obj || obj->GetType() != OT_IMAGE)
        return false;
    const double turn = obj->getRotate();
    // The turn is compared in whole hundredths of a degree, so full turns and tiny remainders
    // count as upright: 360 gives 72000 % 36000 = 0 and 0.004 gives 0, while -90 gives 27000 and
    // goes on.
    if (int(turn * 100 + 36000) % 36000 == 0)
        return true;
    QByteArray bytes;
    {
        // The writing stream ends with this block, before the second stream reads the same bytes.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << a << b;
    }
    QDataStream in(bytes);
    // The panels are told only when the object accepted the action.
    if (obj->setActionProperty(kActionMergeRotation, &in, 2)) {
        m_host.notifyObjectPosition(obj);
        m_host.updateObjectInfo(obj);
    }
    return true;
}

void CObjectConvertController::setActiveAction(int action, CKVRootObject *obj)
{
    if (!obj)
        obj = m_host.rootObject();
    // Asked after the fallback, so the page object has to pass this test too.
    if (!m_host.takesActiveAction(obj))
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The cast fixes the width in the stream at four bytes, whatever the size of int.
        out << qint32(action);
    }
    QDataStream in(bytes);
    obj->SetAttribute(ATTR_ACTIVE_ACTION, in, true);
}
