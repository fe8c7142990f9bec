/*
 * Takes named operations from page objects and the framework and turns them into calls on the
 * host, the page or the framework. objectOperation handles the simple names itself, sends text
 * events on to handleTextOperation by their sub_operator, and leaves the remaining names to
 * handleOtherObjectOperation, which first switches image editing off. Parameters arrive in a
 * QVariantMap, so a missing entry reads as zero, false or empty unless a default is given. The one
 * state kept between calls is the key of the alignment reference object.
 */
#include "objects/ObjectOpsController.h"

#include "objects/ObjectOpsHost.h"
#include "objects/ObjectTexts.h"
#include "ui/KVMsgBox.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QColor>
#include <QDataStream>
#include <QPolygon>
#include <QRegion>

namespace {

// A generated polygon is created with this object type, and its shape is then set through this
// property as the bytes from polygonPropertyBytes.
constexpr int kPolygonObjectType = 10310;
constexpr int kPolygonProperty = 5004;
constexpr int kPainterActivatedProperty = 1103;
// Operation codes exchanged with the framework: the text events compare against and set them, and
// the painter activation sets the brush or the eraser one.
constexpr int kOpsSelectCode = 91;
constexpr int kOpsTextCode = 300;
constexpr int kOpsBrushCode = 304;
constexpr int kOpsEraserCode = 305;

// horizontal matters only when no direction matches, including an empty one; the cursor then
// follows the writing direction of the text.
QString textCursorForDirection(const QString &direction, bool horizontal)
{
    if (direction == QLatin1String("tl_or_br"))
        return QStringLiteral("SizeFDiagCursor");
    if (direction == QLatin1String("tc_or_bc"))
        return QStringLiteral("SizeVerCursor");
    if (direction == QLatin1String("tr_or_br"))
        return QStringLiteral("SizeBDiagCursor");
    if (direction == QLatin1String("cr_or_cl"))
        return QStringLiteral("SizeHorCursor");
    if (direction == QLatin1String("edit_move"))
        return QStringLiteral("text-edit-move");
    return horizontal ? QStringLiteral("text-horizontal-in") : QStringLiteral("text-vertical-in");
}

} // namespace

CObjectOpsController::CObjectOpsController(IObjectOpsHost *host)
    : m_host(host)
{
}

QByteArray CObjectOpsController::polygonPropertyBytes(const QList<QPoint> &points, float angle, QRectF *bounds)
{
    // The box comes from the filled region of the points rather than from their plain minimum and
    // maximum. Without points it is empty and the record below holds a count of 0.
    const QRectF rect = QRectF(QRegion(QPolygon(points.toVector()), Qt::OddEvenFill).boundingRect());
    if (bounds)
        *bounds = rect;
    const QPointF topLeft = rect.topLeft();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The reader depends on this exact order and on these types. QDataStream writes the float
    // angle in double precision by default, so it takes eight bytes, not four.
    out << qint32(2) << QPointF(0, 0) << QSizeF(rect.width(), rect.height()) << angle << qint32(50)
        << qint32(points.size());
    // Points are made relative to the box corner: with the corner at (10, 20), the point (40, 60)
    // is written as (30, 40). The page position is given separately through bounds.
    for (const QPoint &point : points)
        out << QPointF(point.x() - topLeft.x(), point.y() - topLeft.y());
    out << qint32(0);
    return bytes;
}

void CObjectOpsController::objectOperation(CKVRootObject *obj, const QString &name, const QVariantMap &params)
{
    if (name == QLatin1String(ObjectOperationName::GeneratePolygon)) {
        IKvPage *page = m_host->currentPage();
        IFramework *framework = m_host->framework();
        if (!page || !framework)
            return;
        // The points are stored under the keys "0", "1" and so on up to pointcount - 1. A missing
        // count gives no points, and a missing key gives the point (0, 0).
        const int count = params.value(QStringLiteral("pointcount")).toInt();
        QList<QPoint> points;
        for (int i = 0; i < count; ++i)
            points.append(params.value(QString::number(i)).toPoint());
        QRectF rect;
        const QByteArray bytes =
            polygonPropertyBytes(points, params.value(QStringLiteral("angle")).toFloat(), &rect);
        CKVRootObject *polygon = framework->createObject(kPolygonObjectType, -1, true, nullptr);
        if (!polygon)
            return;
        polygon->setMyPenColor(QColor(QStringLiteral("red")));
        polygon->setMyPenWidth(5);
        // The object is placed at the box corner, which puts the relative points of the property
        // back where they were given.
        page->addObject(polygon, rect.topLeft(), false, false);
        polygon->SetSpecialProperty(kPolygonProperty, bytes, false);
    } else if (name == QLatin1String(ObjectOperationName::ConfirmRotate)
               || name == QLatin1String(ObjectOperationName::PositionChanged)) {
        m_host->notifyObjectPosition(obj);
    } else if (name == QLatin1String(ObjectOperationName::ItemSelectedHasChanged)) {
        // The key is kept instead of the pointer, so an object deleted later leaves no dangling
        // pointer. A null obj clears the reference.
        m_alignReferenceKey = obj ? obj->getObjectKey() : QString();
    } else if (name == QLatin1String(ObjectOperationName::MergeSelectedObjects)) {
        m_host->mergeSelectedObjects();
    } else if (name == QLatin1String(ObjectOperationName::TextOperation)) {
        handleTextOperation(obj, params);
    } else if (name == QLatin1String(ObjectOperationName::ArtTextProperty)) {
        m_host->artTextRecord() = params;
        m_host->artTextRecordChanged();
    } else if (name == QLatin1String(ObjectOperationName::LockSelectedObjects)) {
        m_host->lockSelectedObjects();
    } else if (name == QLatin1String(ObjectOperationName::SelectionToImage)) {
        m_host->objectAdded(obj);
    } else if (name == QLatin1String(ObjectOperationName::ImageToSelection)) {
        m_host->objectListChanged(obj);
    } else if (name == QLatin1String(ObjectOperationName::ScribblePreview)) {
        m_host->updateLayerOrChannelItem(obj, params.value(QStringLiteral("maskFlag"), 0).toInt());
    } else if (name == QLatin1String(ObjectOperationName::SelectionInfoChanged)) {
        m_host->publishSelectionInfo(params);
    } else if (name == QLatin1String(ObjectOperationName::ExitPainter)) {
        m_host->exitPainter();
    } else if (name == QLatin1String(ObjectOperationName::CloneBrushAltKey)) {
        m_host->showCloneBrushWarning();
    } else if (name == QLatin1String(ObjectOperationName::TurnOffMagneticPreview)) {
        m_host->turnOffMagneticPreview();
    } else {
        handleOtherObjectOperation(obj, name, params);
    }
}

void CObjectOpsController::handleTextOperation(CKVRootObject *obj, const QVariantMap &params)
{
    // Without this check a missing sub_operator would read as 0 and could be taken for an event.
    if (!params.contains(QStringLiteral("sub_operator")))
        return;
    const int sub = params.value(QStringLiteral("sub_operator")).toInt();
    IFramework *framework = m_host->framework();
    switch (sub) {
    case TEXT_OP_ATTRIBUTES:
        m_host->textRecord() = params;
        m_host->textRecordChanged();
        break;
    case TEXT_OP_MISSING_FONTS:
        m_host->showFontNotFound(params.value(QStringLiteral("familys")).toStringList());
        break;
    case TEXT_OP_TOOL_ENDED:
        // The text tool stays chosen while the framework goes to the select code, so tool and code
        // differ on purpose here. The end of editing below looks for this state.
        m_host->chooseTool(IObjectOpsHost::Tool::Text);
        if (framework)
            framework->setOperationCode(kOpsSelectCode, true, 0);
        m_host->setToolCursor(QStringLiteral("select"));
        break;
    case TEXT_OP_EDITING: {
        const bool editing = params.value(QStringLiteral("editflag")).toBool();
        m_host->updateTextLayerName(obj, editing);
        // Shortcuts are off during editing, so that typed keys reach the text instead of starting
        // commands.
        m_host->setShortcutsEnabled(!editing);
        // When editing ends with the framework already on the select code, the window's tool is
        // brought in line with it. The select and eyedropper tools are left as they are.
        if (!editing && framework && framework->getOperationCode() == kOpsSelectCode
            && !m_host->selectOrStrawToolActive())
            m_host->chooseTool(IObjectOpsHost::Tool::Select);
        break;
    }
    case TEXT_OP_CARET_ORIENTATION:
        m_host->setToolCursor(params.value(QStringLiteral("horizontal")).toBool()
                                  ? QStringLiteral("text-horizontal-in")
                                  : QStringLiteral("text-vertical-in"));
        break;
    case TEXT_OP_DIRECTION_QUERY:
        if (framework && framework->getOperationCode() == kOpsTextCode) {
            // Reads the parameters that TEXT_OP_REMEMBER_PARAMETERS stores under the same key;
            // with nothing stored the text counts as horizontal.
            const QVariantMap textParams = m_host->userOperRecord().value(QStringLiteral("textparam")).toMap();
            const bool horizontal = textParams.value(QStringLiteral("text_horizontal"), true).toBool();
            m_host->setToolCursor(horizontal ? QStringLiteral("text-horizontal") : QStringLiteral("text-vertical"));
        } else {
            m_host->setToolCursor(QStringLiteral("select"));
        }
        break;
    case TEXT_OP_REMEMBER_PARAMETERS: {
        QVariantMap copy = params;
        // sub_operator only names the event and must not be stored as a text parameter. If nothing
        // else was sent, the remembered parameters stay untouched.
        copy.remove(QStringLiteral("sub_operator"));
        if (copy.isEmpty())
            break;
        m_host->rememberUserRecord({{QStringLiteral("textparam"), copy}});
        m_host->userRecordChanged();
        break;
    }
    case TEXT_OP_RESIZE_CURSOR:
        if (params.contains(QStringLiteral("direction")))
            m_host->setToolCursor(textCursorForDirection(params.value(QStringLiteral("direction")).toString(),
                                                         params.value(QStringLiteral("horizontal")).toBool()));
        break;
    default:
        break;
    }
}

void CObjectOpsController::handleOtherObjectOperation(CKVRootObject *obj, const QString &name,
                                                      const QVariantMap &params)
{
    // This runs for every name that reaches this method, even one that matches nothing below.
    m_host->activateImageEditing(false);
    const int xOffset = params.value(QStringLiteral("xOffset")).toInt();
    const int yOffset = params.value(QStringLiteral("yOffset")).toInt();
    const int width = params.value(QStringLiteral("width")).toInt();
    const int height = params.value(QStringLiteral("height")).toInt();
    // The scales default to 1.0 because the 0 of a missing entry would shrink the content to
    // nothing.
    const double widthScale = params.value(QStringLiteral("widthScale"), 1.0).toDouble();
    const double heightScale = params.value(QStringLiteral("heightScale"), 1.0).toDouble();
    if (name == QLatin1String(ObjectOperationName::CanvasCrop)) {
        m_host->cutCanvas(xOffset, yOffset, widthScale, heightScale, width, height);
        m_host->hideCutter();
    } else if (name == QLatin1String(ObjectOperationName::UndoCrop)) {
        // Undoing moves the canvas back by the opposite offset, so 30 becomes -30, and takes the
        // size from old_width and old_height. The scales are passed on as they arrive, not
        // inverted here.
        m_host->cutCanvas(-xOffset, -yOffset, widthScale, heightScale,
                          params.value(QStringLiteral("old_width")).toInt(),
                          params.value(QStringLiteral("old_height")).toInt());
    } else if (name == QLatin1String(ObjectOperationName::UpdatePainterUI)) {
        activatePainterFor(obj);
    }
    if (name == QLatin1String(ObjectOperationName::OperationRequireImageObject))
        askForImageObject(params);
}

void CObjectOpsController::activatePainterFor(CKVRootObject *obj)
{
    IFramework *framework = m_host->framework();
    // The host refuses while a painter is active, so a repeated request changes nothing.
    if (!obj || !m_host->canActivatePainter() || !framework)
        return;
    framework->setOperationCode(m_host->eraseMode() ? kOpsEraserCode : kOpsBrushCode, false, 0);
    framework->setGlobalParam(QStringLiteral("painter_status"), QStringLiteral("on"));
    // Selecting again is skipped when obj is already the selected object; without a page the
    // activation still goes on.
    if (obj != m_host->selectedObject()) {
        if (IKvPage *page = m_host->currentPage())
            page->selectObject(obj);
    }
    // The view gets its painter before the object and QML are told, so both hear of a painter that
    // is already set.
    m_host->setActivePainter(obj);
    obj->SetSpecialProperty(kPainterActivatedProperty, QByteArray(), false);
    m_host->painterActivated();
}

void CObjectOpsController::askForImageObject(const QVariantMap &params)
{
    const QString info = params.value(QStringLiteral("translatorinfo")).toString();
    const QString text = CKVTranslator::GetInstance()->getString(info, QString());
    // Without query the message is only a warning with a confirm button, and nothing is converted.
    if (!params.value(QStringLiteral("query")).toBool()) {
        m_host->showMsgBox(objectText("IDS_MSGBOX_WARN_TITLE", "warning"), text, CKVMsgBox::ButtonConfirm,
                           CKVMsgBox::IconAlert);
        return;
    }
    // Any result other than yes, such as closing the box, leaves the selection as it is.
    if (m_host->showMsgBox(objectText("IDS_MSGBOX_INFO_TITLE", "info"), text, CKVMsgBox::ButtonYesNo,
                           CKVMsgBox::IconQuestion)
        != CKVMsgBox::ResultYes)
        return;
    m_host->convertSelectionToImage();
}

CKVRootObject *CObjectOpsController::alignReferenceObject()
{
    // The object is looked up anew on each call, so callers must expect null and should not keep
    // the pointer.
    return m_alignReferenceKey.isEmpty() ? nullptr : m_host->findObjectByKey(m_alignReferenceKey);
}
