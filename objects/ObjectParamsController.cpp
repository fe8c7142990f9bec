/*
 * Fills the window's text, art-text and shadow maps from the selected object. The host owns these
 * maps and hands them out by reference, so an edit here is at once visible to the window, while
 * callers of the getters receive a copy. Defaults go in first, then the object's attributes, then
 * the keys unpacked from its fill bytes, so later layers win. The change signals go out after the
 * maps are filled, because listeners read the window's maps.
 */
#include "objects/ObjectParamsController.h"

#include "objects/ObjectParamsHost.h"
#include "objects/ObjectTexts.h"

#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QColor>
#include <QDataStream>

namespace {

// QMap::insert replaces an existing value, so from wins on shared keys and the other keys of into
// stay.
void insertAllKeys(QVariantMap &into, const QVariantMap &from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        into.insert(it.key(), it.value());
}

// The panels' defaults shared by the text and art-text records.
QVariantMap textRecordDefaults()
{
    // Colours are written #AARRGGBB: the pen starts fully transparent, the fill opaque red, the
    // shadow black at about half opacity (0x80 of 0xFF).
    return {{QStringLiteral("defaultword"), 0},
            {QStringLiteral("font_family"), objectText("IDS_TEXT_DEFAULT_FONT1", "")},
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

CObjectParamsController::CObjectParamsController(IObjectParamsHost *host)
    : m_host(host)
{
}

QVariantMap CObjectParamsController::fillKeysOf(const QVariantMap &attributes, bool withGradient)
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
        // Stop colours carry alpha first, so opaque red becomes "#ffff0000".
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

QVariantMap CObjectParamsController::getTextParam()
{
    QVariantMap &text = m_host->textRecord();
    // Defaults go in just once; later calls without a selected text return what the record last
    // held.
    if (text.isEmpty()) {
        text = textRecordDefaults();
        text.insert(QStringLiteral("font_pointsize"), 20);
        text.insert(QStringLiteral("text_horizontal"), true);
    }
    CKVRootObject *obj = m_host->selectedObject();
    if (obj && obj->GetType() == OT_TEXT) {
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        // Merged, not replaced: a key this object does not report keeps its earlier value.
        insertAllKeys(text, attributes);
        QVariantMap fill = fillKeysOf(text, false);
        fill.remove(QStringLiteral("fill_record_color"));
        insertAllKeys(text, fill);
        refreshShadowState(obj);
        m_host->textRecordChanged();
    }
    return text;
}

QVariantMap CObjectParamsController::getArttextParam()
{
    QVariantMap &art = m_host->artTextRecord();
    if (art.isEmpty())
        art = textRecordDefaults();
    CKVRootObject *obj = m_host->selectedObject();
    if (obj && obj->GetType() == OT_ART_TEXT) {
        // Unlike the text record, this one is emptied first, so neither defaults nor values of the
        // previous object survive.
        art.clear();
        obj->getAllAttributes(art);
        QVariantMap fill = fillKeysOf(art, true);
        fill.remove(QStringLiteral("fill_record_color"));
        insertAllKeys(art, fill);
        m_host->artTextRecordChanged();
        refreshShadowState(obj);
    }
    return art;
}

void CObjectParamsController::refreshShadowState(CKVRootObject *obj)
{
    if (!obj)
        return;
    QVariantMap &shadow = m_host->shadowRecord();
    shadow = obj->getOtherParams();
    m_host->shadowRecordChanged();
    // A map with a single entry counts as shadow off, even if that entry is "shadow_enable" =
    // true; a missing key also reads as false.
    m_host->objectSwitched(shadow.size() == 1 ? false : shadow.value(QStringLiteral("shadow_enable")).toBool());
}
