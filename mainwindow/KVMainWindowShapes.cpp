// The shape panel's parameter map: choosing the shape, line or arrow tool, the
// defaults of newly drawn shapes and lines, and the selected object's attributes.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/commands/AttributeCommand.h"

#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>
#include <util/KVLog.h>

#include <QColor>
#include <QDataStream>
#include <QMetaObject>

namespace {

// Panel index -> shape kind; kind 10 is the polygon selection, 1150 and 1151
// the simple and the arrow line.
constexpr int kShapeKinds[] = {7, 1150, 1151, 4, 16, 2, 24, 25, 9, 5, 23, 0, 3, 8, 21, 20, 10, 15, 14, 13, 6, 1};
constexpr int kShapeKindCount = int(sizeof(kShapeKinds) / sizeof(kShapeKinds[0]));
constexpr int kSmartPenIndex = 20;
constexpr int kPolygonSelectionKind = 10;
constexpr int kOpSimpleLine = 202;
constexpr int kOpArrowLine = 203;

// Shape defaults of the vector shape (10310), the shape record (1210) and the
// lines (1150 and 1100).
constexpr int kShapeKindProp = 5002;
constexpr int kShapePenColour = 5006, kShapePenWidth = 5007, kShapePenStyle = 5008;
constexpr int kShapeFillOn = 5009, kShapeFillColour = 5010;
constexpr int kRecordPenColour = 101, kRecordPenWidth = 102, kRecordPenStyle = 103;
constexpr int kLineKind = 101, kLinePenColour = 102, kLinePenWidth = 103, kLinePenStyle = 104, kLineSymbols = 105;

template<typename... Values>
void setDefault(IFramework *framework, int type, int id, const Values &...values)
{
    if (!framework)
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        (out << ... << values);
    }
    QDataStream in(bytes);
    framework->setDefaultSpecialProperty(type, id, in, false);
}

template<typename... Values>
void setLineDefault(IFramework *framework, int id, const Values &...values)
{
    setDefault(framework, OT_SIMPLE_LINE, id, values...);
    setDefault(framework, OT_LINE, id, values...);
}

// A colour as the panel sends it (a name text) or as the window keeps it.
QColor colourOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    return QColor(value.toString());
}

} // namespace

void CKVMainWindow::applyShapePenWidthDefaults(int width)
{
    setDefault(d->services.framework, OT_MATH, kShapePenWidth, qint32(width));
    setDefault(d->services.framework, OT_SHAPE, kRecordPenWidth, qint32(width));
}

void CKVMainWindow::applyLinePenWidthDefaults(int width)
{
    setLineDefault(d->services.framework, kLinePenWidth, qint32(width));
}

void CKVMainWindow::setShapeParam(const QVariantMap &params)
{
    IFramework *framework = d->services.framework;
    QVariantMap &shape = d->records.shapeAttribute;
    const QString penWidthKey = QStringLiteral("pen_width");

    if (params.contains(QStringLiteral("index"))) {
        const int index = params.value(QStringLiteral("index")).toInt();
        if (index == kSmartPenIndex) {
            // Seam smart pen of the shape panel, for canvas tools: `setShapeParam` with panel
            // index 20 calls the window's `doSelectSmartPen` by name; without it the choice is
            // logged as not available.
            if (!QMetaObject::invokeMethod(this, "doSelectSmartPen"))
                writeLog(QStringLiteral("setShapeParam: the smart pen is not available yet"));
        } else {
            if (index == 2 && shape.value(penWidthKey, 0).toInt() < 10) {
                // The arrow is drawn at least 10 wide.
                shape.insert(penWidthKey, 10);
                applyShapePenWidthDefaults(10);
                applyLinePenWidthDefaults(10);
                setShapeParam({{penWidthKey, 10}});
                setUserOperRecord({{QStringLiteral("signparam"), QVariantMap{{penWidthKey, 10}}}});
            }
            shape.insert(QStringLiteral("index"), index);
            if (index >= 0 && index < kShapeKindCount) {
                const int kind = kShapeKinds[index];
                if (kind == OT_SIMPLE_LINE) {
                    if (framework)
                        framework->setOperationCode(kOpSimpleLine, true, 0);
                    doAfterToolChanged(kOpSimpleLine);
                    setLineDefault(framework, kLineKind, qint32(0));
                } else if (kind == OT_ARROW_LINE) {
                    if (framework)
                        framework->setOperationCode(kOpArrowLine, true, 0);
                    doAfterToolChanged(kOpArrowLine);
                } else if (kind == kPolygonSelectionKind) {
                    doInsertSelection(QStringLiteral("polygon"), true, QString(), false);
                } else {
                    if (framework)
                        framework->setOperationCode(kOpShapeEdit, true, 0);
                    doAfterToolChanged(kOpShapeEdit);
                    setDefault(framework, OT_MATH, kShapeKindProp, qint32(kind));
                }
            }
        }
    }

    if (!getCurrentPage())
        return;

    if (params.contains(QStringLiteral("pen_color"))) {
        const QColor colour = colourOf(params.value(QStringLiteral("pen_color")));
        setDefault(framework, OT_MATH, kShapePenColour, colour);
        setDefault(framework, OT_SHAPE, kRecordPenColour, colour);
        setLineDefault(framework, kLinePenColour, colour);
        shape.insert(QStringLiteral("pen_color"), colour);
    }
    if (params.contains(QStringLiteral("fill_color"))) {
        const QColor colour = colourOf(params.value(QStringLiteral("fill_color")));
        setDefault(framework, OT_MATH, kShapeFillColour, colour);
        setDefault(framework, OT_MATH, kShapeFillOn, qint32(colour != QColor(Qt::transparent) ? 1 : 0));
        shape.insert(QStringLiteral("fill_color"), colour);
        if (params.contains(QStringLiteral("fill_type")))
            setFillProperty(false, params.value(QStringLiteral("fill_type")).toInt(),
                            {{QStringLiteral("color"), colour}});
    }
    if (params.contains(penWidthKey)) {
        const int width = params.value(penWidthKey).toInt();
        applyShapePenWidthDefaults(width);
        applyLinePenWidthDefaults(width);
        shape.insert(penWidthKey, width);
    }
    if (params.contains(QStringLiteral("pen_style"))) {
        const qint32 style = params.value(QStringLiteral("pen_style")).toInt();
        setDefault(framework, OT_MATH, kShapePenStyle, style);
        setDefault(framework, OT_SHAPE, kRecordPenStyle, style);
        setLineDefault(framework, kLinePenStyle, style);
        shape.insert(QStringLiteral("pen_style"), style);
    }
    if (params.contains(QStringLiteral("symbolbegin")) && params.contains(QStringLiteral("symbolend")))
        setLineDefault(framework, kLineSymbols, qint32(params.value(QStringLiteral("symbolbegin")).toInt()),
                       qint32(params.value(QStringLiteral("symbolend")).toInt()));
    if (params.contains(penWidthKey) || params.contains(QStringLiteral("pen_color"))) {
        setPenColorParams({{penWidthKey, shape.value(penWidthKey)},
                           {QStringLiteral("pen_color"), shape.value(QStringLiteral("pen_color"))}},
                          false);
        applyPenStyle(5, false);
    }

    if (CKVRootObject *obj = getSelectedObject()) {
        obj->setOtherParams(QStringLiteral("self_json"), QStringLiteral("{\"width\":100,\"height\":200}"));
        auto *command = new CAttributeCommand(obj, params);
        if (obj->setAllAttributes(params, true))
            CUndoRedo::GetInstance()->push(command);
        else
            delete command;
    }
    emit updateShapeAttribute();
}
