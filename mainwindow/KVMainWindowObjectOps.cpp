// What page objects and the framework ask the window to do on their behalf:
// text editing events, cursors, crops, painter activation, polygons built from
// points, selection information and messages that need the user.

#include "mainwindow/KVMainWindowPrivate.h"
#include "imaging/KvWarpUIControl.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/PainterController.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowToolHost.h"
#include "ui/KVMsgBox.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QPolygon>
#include <QRegion>
#include <QTimer>

namespace {

constexpr int kPolygonObjectType = 10310;
constexpr int kPolygonProperty = 5004;
constexpr int kPainterActivatedProperty = 1103;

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

QByteArray CKVMainWindow::polygonPropertyBytes(const QList<QPoint> &points, float angle, QRectF *bounds)
{
    const QRectF rect = QRectF(QRegion(QPolygon(points.toVector()), Qt::OddEvenFill).boundingRect());
    if (bounds)
        *bounds = rect;
    const QPointF topLeft = rect.topLeft();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(2) << QPointF(0, 0) << QSizeF(rect.width(), rect.height()) << angle << qint32(50)
        << qint32(points.size());
    for (const QPoint &point : points)
        out << QPointF(point.x() - topLeft.x(), point.y() - topLeft.y());
    out << qint32(0);
    return bytes;
}

void CKVMainWindow::objectOperation(CKVRootObject *obj, QString name, QVariantMap params)
{
    if (name == QLatin1String(ObjectOperationName::GeneratePolygon)) {
        IKvPage *page = getCurrentPage();
        IFramework *framework = d->services.framework;
        if (!page || !framework)
            return;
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
        page->addObject(polygon, rect.topLeft(), false, false);
        polygon->SetSpecialProperty(kPolygonProperty, bytes, false);
    } else if (name == QLatin1String(ObjectOperationName::ConfirmRotate)
               || name == QLatin1String(ObjectOperationName::PositionChanged)) {
        notifyObjectPosition(obj);
    } else if (name == QLatin1String(ObjectOperationName::ItemSelectedHasChanged)) {
        d->shell.alignReferenceKey = obj ? obj->getObjectKey() : QString();
    } else if (name == QLatin1String(ObjectOperationName::MergeSelectedObjects)) {
        d->layerList->mergerSelectedObjects();
    } else if (name == QLatin1String(ObjectOperationName::TextOperation)) {
        handleTextOperation(obj, params);
    } else if (name == QLatin1String(ObjectOperationName::ArtTextProperty)) {
        d->records.arttextAttribute = params;
        emit updateArtTextAttribute();
    } else if (name == QLatin1String(ObjectOperationName::LockSelectedObjects)) {
        d->layerList->lockSelectLayers();
    } else if (name == QLatin1String(ObjectOperationName::SelectionToImage)) {
        objectAdded(obj, 0, nullptr);
    } else if (name == QLatin1String(ObjectOperationName::ImageToSelection)) {
        objectListChanged(obj);
    } else if (name == QLatin1String(ObjectOperationName::ScribblePreview)) {
        updateLayerOrChannelItem(obj, params.value(QStringLiteral("maskFlag"), 0).toInt());
    } else if (name == QLatin1String(ObjectOperationName::SelectionInfoChanged)) {
        d->records.selectionInfo = params;
        emit selectionInfoChanged();
    } else if (name == QLatin1String(ObjectOperationName::ExitPainter)) {
        deactivatePainter(true);
    } else if (name == QLatin1String(ObjectOperationName::CloneBrushAltKey)) {
        showCloneBrushWarning();
    } else if (name == QLatin1String(ObjectOperationName::TurnOffMagneticPreview)) {
        emit notifyTurnOffMagneticPreview();
    } else {
        handleOtherObjectOperation(obj, name, params);
    }
}

void CKVMainWindow::handleTextOperation(CKVRootObject *obj, const QVariantMap &params)
{
    if (!params.contains(QStringLiteral("sub_operator")))
        return;
    const int sub = params.value(QStringLiteral("sub_operator")).toInt();
    IFramework *framework = d->services.framework;
    switch (sub) {
    case TEXT_OP_ATTRIBUTES:
        d->records.textAttribute = params;
        emit updateTextAttribute();
        break;
    case TEXT_OP_MISSING_FONTS:
        showFontNotFoundDlg(params.value(QStringLiteral("familys")).toStringList(), QVariantMap());
        break;
    case TEXT_OP_TOOL_ENDED:
        if (CZoToolController *tools = toolController())
            tools->setToolType(CZoToolController::TEXT, QVariantMap(), true);
        if (framework)
            framework->setOperationCode(kOpSelect, true, 0);
        setToolCursor(QStringLiteral("select"), 0);
        break;
    case TEXT_OP_EDITING: {
        const bool editing = params.value(QStringLiteral("editflag")).toBool();
        updateTextLayerName(obj, editing);
        d->ui.shortcutsEnabled = !editing;
        const int tool = currentTool();
        if (!editing && framework && framework->getOperationCode() == kOpSelect
            && tool != CZoToolController::SELECT && tool != CZoToolController::STRAWTOOL) {
            if (CZoToolController *tools = toolController())
                tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
        }
        break;
    }
    case TEXT_OP_CARET_ORIENTATION:
        setToolCursor(params.value(QStringLiteral("horizontal")).toBool() ? QStringLiteral("text-horizontal-in")
                                                                           : QStringLiteral("text-vertical-in"),
                      0);
        break;
    case TEXT_OP_DIRECTION_QUERY:
        if (framework && framework->getOperationCode() == kOpText) {
            const QVariantMap textParams = userOperRecord().value(QStringLiteral("textparam")).toMap();
            const bool horizontal = textParams.value(QStringLiteral("text_horizontal"), true).toBool();
            setToolCursor(horizontal ? QStringLiteral("text-horizontal") : QStringLiteral("text-vertical"), 0);
        } else {
            setToolCursor(QStringLiteral("select"), 0);
        }
        break;
    case TEXT_OP_REMEMBER_PARAMETERS: {
        QVariantMap copy = params;
        copy.remove(QStringLiteral("sub_operator"));
        if (copy.isEmpty())
            break;
        setUserOperRecord({{QStringLiteral("textparam"), copy}});
        emit updateUserOperRecord();
        break;
    }
    case TEXT_OP_RESIZE_CURSOR:
        if (params.contains(QStringLiteral("direction")))
            setToolCursor(textCursorForDirection(params.value(QStringLiteral("direction")).toString(),
                                                 params.value(QStringLiteral("horizontal")).toBool()),
                          0);
        break;
    default:
        break;
    }
}

void CKVMainWindow::handleOtherObjectOperation(CKVRootObject *obj, const QString &name, const QVariantMap &params)
{
    if (CKVMainWindowToolHost *host = d->canvas.toolHost)
        host->doActivateImageEditing(false);
    const int xOffset = params.value(QStringLiteral("xOffset")).toInt();
    const int yOffset = params.value(QStringLiteral("yOffset")).toInt();
    const int width = params.value(QStringLiteral("width")).toInt();
    const int height = params.value(QStringLiteral("height")).toInt();
    const double widthScale = params.value(QStringLiteral("widthScale"), 1.0).toDouble();
    const double heightScale = params.value(QStringLiteral("heightScale"), 1.0).toDouble();
    if (name == QLatin1String(ObjectOperationName::CanvasCrop)) {
        doCutCanvasImpl(xOffset, yOffset, widthScale, heightScale, width, height);
        doSetCutterVisable(false);
    } else if (name == QLatin1String(ObjectOperationName::UndoCrop)) {
        doCutCanvasImpl(-xOffset, -yOffset, widthScale, heightScale,
                        params.value(QStringLiteral("old_width")).toInt(),
                        params.value(QStringLiteral("old_height")).toInt());
    } else if (name == QLatin1String(ObjectOperationName::UpdatePainterUI)) {
        activatePainterFor(obj);
    }
    if (name == QLatin1String(ObjectOperationName::OperationRequireImageObject))
        askForImageObject(params);
}

void CKVMainWindow::activatePainterFor(CKVRootObject *obj)
{
    CKVGraphicsView *view = d->services.currentView;
    IFramework *framework = d->services.framework;
    if (!obj || !view || view->getActivePainter() || !framework)
        return;
    framework->setOperationCode(eraseMode() ? kOpEraser : kOpBrush, false, 0);
    framework->setGlobalParam(QStringLiteral("painter_status"), QStringLiteral("on"));
    if (obj != getSelectedObject()) {
        if (IKvPage *page = getCurrentPage())
            page->selectObject(obj);
    }
    view->setActivePainter(obj);
    obj->SetSpecialProperty(kPainterActivatedProperty, QByteArray(), false);
    d->painter->setPainterMode(1);
    emit painterSelectedChanged(1);
}

void CKVMainWindow::askForImageObject(const QVariantMap &params)
{
    const QString info = params.value(QStringLiteral("translatorinfo")).toString();
    const QString text = translate(info, QString());
    if (!params.value(QStringLiteral("query")).toBool()) {
        showMsgBox(trText("IDS_MSGBOX_WARN_TITLE", "warning"), text, CKVMsgBox::ButtonConfirm,
                   CKVMsgBox::IconAlert);
        return;
    }
    if (showMsgBox(trText("IDS_MSGBOX_INFO_TITLE", "info"), text, CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion)
        != CKVMsgBox::ResultYes)
        return;
    doMenuproConvertToImage(true);
    CZoToolController *tools = toolController();
    if (!tools)
        return;
    if (tools->getToolType() == CZoToolController::ADJUSTPEN && tools->isEraserPen()) {
        if (CKVMainWindowToolHost *host = d->canvas.toolHost)
            host->doActivateImageEditing(true);
        setParamForImageSelect(QVariantMap());
    } else if (tools->getToolType() == CZoToolController::DEFORM) {
        const QString deform = tools->getToolParams().value(QStringLiteral("deformtype")).toString();
        CKvWarpUIControl *warp = warpUIControl();
        if (warp && deform == QLatin1String("warp"))
            warp->initDefaultBezierPoint();
        else if (warp && deform == QLatin1String("control_warp"))
            warp->initDefaultControlWarpPoint();
    }
}

CKVRootObject *CKVMainWindow::alignReferenceObject()
{
    return d->shell.alignReferenceKey.isEmpty() ? nullptr : findObjectByKey(d->shell.alignReferenceKey);
}
