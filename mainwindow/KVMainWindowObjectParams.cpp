// The panels' records of the selected object: shape, text and art-text
// parameters and the shadow, refreshed from the object whenever it is selected.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/ZoToolController.h"

#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QColor>
#include <QDataStream>
#include <QMutexLocker>

namespace {

bool isShapeRecordType(int type)
{
    switch (type) {
    case OT_VECTOR_LEGACY:
    case OT_MATH:
    case OT_SIMPLE_LINE:
    case OT_ARROW_LINE:
    case OT_BEZIER_PEN:
    case OT_SVG_SHAPE:
    case OT_SVG:
        return true;
    default:
        return false;
    }
}

// The fill record an object reports as "fill_data", read into the panel keys:
// "fill_type", and for a gradient its stops, kind and end points. Bytes that
// are no fill record add nothing.
QVariantMap fillKeysOf(const QVariantMap &attributes, bool withGradient)
{
    QVariantMap keys;
    const QVariant data = attributes.value(QStringLiteral("fill_data"));
    if (!data.isValid())
        return keys;
    const QByteArray bytes = data.toByteArray();
    QDataStream stream(bytes);
    CPageBgProp fill;
    if (!fill.load(stream))
        return keys;
    keys.insert(QStringLiteral("fill_type"), fill.fillType());
    if (withGradient && fill.fillType() == CPageBgProp::FillGradient) {
        QVariantList stops;
        const QGradientStops gradient = fill.stops();
        for (const QGradientStop &stop : gradient)
            stops.append(QVariantMap{{QStringLiteral("position"), stop.first},
                                     {QStringLiteral("color"), stop.second.name(QColor::HexArgb)}});
        keys.insert(QStringLiteral("fill_stops"), stops);
        keys.insert(QStringLiteral("fill_radient_type"), fill.gradientKind());
        keys.insert(QStringLiteral("fill_beginx"), fill.beginPos().x());
        keys.insert(QStringLiteral("fill_beginy"), fill.beginPos().y());
        keys.insert(QStringLiteral("fill_endx"), fill.endPos().x());
        keys.insert(QStringLiteral("fill_endy"), fill.endPos().y());
    }
    keys.insert(QStringLiteral("fill_record_color"), fill.color());
    return keys;
}

// A tool's colour from the window's colour record, opaque; the text "red"
// when the record has no entry for key.
QVariant toolColourOf(const QVariantMap &colorInfo, const QString &key)
{
    const QVariant entry = colorInfo.value(key);
    if (!entry.isValid())
        return QStringLiteral("red");
    QColor colour(entry.toMap().value(QStringLiteral("color")).toString());
    colour.setAlpha(255);
    return colour;
}

void insertAll(QVariantMap &into, const QVariantMap &from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        into.insert(it.key(), it.value());
}

// The panels' defaults shared by the text and art-text records.
QVariantMap textRecordDefaults()
{
    return {{QStringLiteral("defaultword"), 0},
            {QStringLiteral("font_family"), trText("IDS_TEXT_DEFAULT_FONT1", "")},
            {QStringLiteral("font_bold"), false},
            {QStringLiteral("font_italic"), false},
            {QStringLiteral("font_letterspacing"), 100},
            {QStringLiteral("font_rowspacing"), 100},
            {QStringLiteral("pen_width"), 1},
            {QStringLiteral("pen_color"), QStringLiteral("#00000000")},
            {QStringLiteral("fill_color"), QStringLiteral("#FFFF0000")},
            {QStringLiteral("shadow_enable"), false},
            {QStringLiteral("shadow_color"), QStringLiteral("#80000000")},
            {QStringLiteral("shadow_offsetX"), 0},
            {QStringLiteral("shadow_offsetY"), 0},
            {QStringLiteral("textalignment"), 1}};
}

} // namespace

QVariantMap CKVMainWindow::getShapeParam()
{
    QVariantMap &shape = d->records.shapeAttribute;
    CKVRootObject *obj = getSelectedObject();
    if (obj && isShapeRecordType(obj->GetType())) {
        const int type = obj->GetType();
        shape.clear();
        obj->getAllAttributes(shape);
        if (type == OT_SIMPLE_LINE)
            shape.insert(QStringLiteral("linesymbol"), true);
        else
            shape.remove(QStringLiteral("linesymbol"));
        if (type == OT_ARROW_LINE)
            shape.remove(QStringLiteral("penstyle"));
        else
            shape.insert(QStringLiteral("penstyle"), true);
        shape.insert(QStringLiteral("sign_init"), false);
        QVariantMap fill = fillKeysOf(shape, true);
        const QVariant recordColour = fill.take(QStringLiteral("fill_record_color"));
        insertAll(shape, fill);
        if (recordColour.isValid() && currentTool() == CZoToolController::BEZIER_PEN)
            shape.insert(QStringLiteral("fill_color"), recordColour);
    } else if (shape.isEmpty()) {
        QVariantMap remembered;
        {
            QMutexLocker lock(&d->records.userRecordMutex);
            remembered = d->records.userOperRecord.value(QStringLiteral("signparam")).toMap();
        }
        const int index = remembered.value(QStringLiteral("sign_shape_index"), 0).toInt();
        shape.insert(QStringLiteral("index"), index);
        if (index == 2 && remembered.value(QStringLiteral("pen_width"), 0).toInt() < 10) {
            // The arrow is drawn at least 10 wide; the remembered record follows.
            shape.insert(QStringLiteral("pen_width"), 10);
            remembered.insert(QStringLiteral("pen_width"), 10);
            setShapeParam(remembered);
            setUserOperRecord({{QStringLiteral("signparam"), remembered}});
        } else {
            shape.insert(QStringLiteral("pen_width"), remembered.value(QStringLiteral("pen_width"), 2));
        }
        shape.insert(QStringLiteral("pen_color"),
                     remembered.value(QStringLiteral("pen_color"),
                                      toolColourOf(d->records.colorInfo, QStringLiteral("sign_color"))));
        shape.insert(QStringLiteral("fill_type"), remembered.value(QStringLiteral("fill_type"), 0));
        shape.insert(QStringLiteral("pen_style"), remembered.value(QStringLiteral("pen_style"), 1));
        shape.insert(QStringLiteral("sign_init"), true);
        if (remembered.contains(QStringLiteral("fill_color"))) {
            shape.insert(QStringLiteral("fill_color"), remembered.value(QStringLiteral("fill_color")));
        } else {
            QColor opaque = toolColourOf(d->records.colorInfo, QStringLiteral("sign_fillcolor")).value<QColor>();
            opaque.setAlpha(255);
            shape.insert(QStringLiteral("fill_color"), opaque);
        }
        shape.insert(QStringLiteral("is_fill_enable"), remembered.value(QStringLiteral("is_fill_enable"), false));
    }
    emit updateShapeAttribute();
    return shape;
}

QVariantMap CKVMainWindow::getTextParam()
{
    QVariantMap &text = d->records.textAttribute;
    if (text.isEmpty()) {
        text = textRecordDefaults();
        text.insert(QStringLiteral("font_pointsize"), 20);
        text.insert(QStringLiteral("text_horizontal"), true);
    }
    CKVRootObject *obj = getSelectedObject();
    if (obj && obj->GetType() == OT_TEXT) {
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        insertAll(text, attributes);
        QVariantMap fill = fillKeysOf(text, false);
        fill.remove(QStringLiteral("fill_record_color"));
        insertAll(text, fill);
        refreshShadowState(obj);
        emit updateTextAttribute();
    }
    return text;
}

QVariantMap CKVMainWindow::getArttextParam()
{
    QVariantMap &art = d->records.arttextAttribute;
    if (art.isEmpty())
        art = textRecordDefaults();
    CKVRootObject *obj = getSelectedObject();
    if (obj && obj->GetType() == OT_ART_TEXT) {
        art.clear();
        obj->getAllAttributes(art);
        QVariantMap fill = fillKeysOf(art, true);
        fill.remove(QStringLiteral("fill_record_color"));
        insertAll(art, fill);
        emit updateArtTextAttribute();
        refreshShadowState(obj);
    }
    return art;
}

void CKVMainWindow::refreshShadowState(CKVRootObject *obj)
{
    if (!obj)
        return;
    d->records.shadowAttribute = obj->getOtherParams();
    emit updateShadowAttribute();
    const QVariantMap &shadow = d->records.shadowAttribute;
    emit objectSwitched(shadow.size() == 1 ? false : shadow.value(QStringLiteral("shadow_enable")).toBool());
}
