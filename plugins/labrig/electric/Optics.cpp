// The optical bracket and the candle.

#include "plugins/labrig/electric/Optics.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SVGObj.h>
#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace TemplateMarkup;

namespace {

// Draws an optical bracket and a candle from built-in SVG text and changes their height through a
// handle at the foot. The markup names its movable parts and the later code finds them by those
// ids, so an id and its lookup must change together. A drag reaches updateSVG, which stretches the
// body, lowers the foot and enlarges the canvas by one distance, then reports the height as a
// percentage. The settings panel goes the other way, from a percentage to setControlValue. In
// SetAttribute, id 2804 takes a snapshot of the adjustable state and 2805 puts it back.
const CApparatusRegistration bracketRegistration(606, &createApparatus<COpticalBracket>);
const CApparatusRegistration candleRegistration(607, &createApparatus<CCandle>);

const QString kBracketDirectionId = QStringLiteral("idBracketDirection");
const QString kHeightId = QStringLiteral("idPosValue");
const QString kFoot = QStringLiteral("control_1");

void growNumber(QZoSvgNode *n, const char *name, double d)
{
    // A missing element is skipped, and so is NaN or infinity, which would stay in the attribute
    // and spoil later additions.
    if (n && std::isfinite(d))
        n->setNumAttribute(QLatin1String(name), n->numAttribute(QLatin1String(name)) + d);
}

} // namespace

// ---- optical bracket ----

COpticalBracket::COpticalBracket(CSVGObj *owner) : CAttribute(owner)
{
}

// All four holder views are in the markup, and applyIntAttributes leaves one visible. The tilted
// ones turn about 29.739, 17.01, the middle of the holder's lower edge, so they stay seated on the
// post. The post ends at 21.01 + 49.988 = 70.998, the centre line of the base's top ellipse, which
// is why post and base must move by equal amounts.
QString COpticalBracket::getSVG()
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"59.672px\" height=\"82.126px\" viewBox=\"0 0 59.672 82.126\">"
               "<defs><linearGradient id=\"postShade\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"#808080\"/>"
               "<stop offset=\"0.5\" stop-color=\"#E6E6E6\"/><stop offset=\"1\" stop-color=\"#808080\"/></linearGradient></defs>"
               "<g id=\"down_part\" y=\"0\"><path id=\"down1\" d=\"M4.155,70.998 L4.155,76.5 A25.584,4.666 0 0 0 55.323,76.5 "
               "L55.323,70.998 Z\" fill=\"#4D4D4D\" stroke=\"#1A1A1A\" stroke-width=\"0.5\"/>"
               "<ellipse id=\"down2\" cx=\"29.739\" cy=\"70.998\" rx=\"25.584\" ry=\"4.666\" fill=\"#808080\" stroke=\"#1A1A1A\" "
               "stroke-width=\"0.5\"/></g>"
               "<rect id=\"body\" x=\"28.389\" y=\"21.01\" width=\"2.701\" height=\"49.988\" fill=\"url(#postShade)\" "
               "stroke=\"#4D4D4D\" stroke-width=\"0.3\"/>"
               "<rect x=\"27.739\" y=\"17.01\" width=\"4\" height=\"4\" fill=\"#4D4D4D\"/>"
               "<g id=\"rotate_1\"><polygon points=\"17.739,1 21.739,1 21.739,13 37.739,13 37.739,1 41.739,1 41.739,17.01 "
               "17.739,17.01\" fill=\"#666666\" stroke=\"#1A1A1A\" stroke-width=\"0.5\"/></g>"
               "<g id=\"rotate_2\"><polygon points=\"17.739,1 21.739,1 21.739,13 37.739,13 37.739,1 41.739,1 41.739,17.01 "
               "17.739,17.01\" transform=\"rotate(45 29.739 17.01)\" fill=\"#666666\" stroke=\"#1A1A1A\" "
               "stroke-width=\"0.5\"/></g>"
               "<g id=\"rotate_3\"><rect x=\"27.739\" y=\"1\" width=\"4\" height=\"16.01\" fill=\"#666666\" stroke=\"#1A1A1A\" "
               "stroke-width=\"0.5\"/></g>"
               "<g id=\"rotate_4\"><polygon points=\"17.739,1 21.739,1 21.739,13 37.739,13 37.739,1 41.739,1 41.739,17.01 "
               "17.739,17.01\" transform=\"rotate(-45 29.739 17.01)\" fill=\"#666666\" stroke=\"#1A1A1A\" "
               "stroke-width=\"0.5\"/></g>")
           + roundControl(kFoot, 30, 71, 8, QStringLiteral("y_from=\"30\" y_to=\"100\""), 4) + QStringLiteral("</svg>");
}

QString COpticalBracket::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CAttribute::getPropName(id);
}

void COpticalBracket::initAttributes()
{
    addAttribute(kHolder, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_BRACKET_LOCATION"), QColor(0, 0, 0, 255), false, 0);
}

// The bytes hold the number of choices, a second integer and then the labels, and the order of
// writing is the format. The labels follow rotate_1 to rotate_4, so a label's index is the holder
// value it stands for.
QByteArray COpticalBracket::getIntPropExtra()
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    out << qint32(4) << qint32(0) << QStringLiteral("IDS_SVG_PHYSICAL_BRACKET_POSITIVE")
        << QStringLiteral("IDS_SVG_PHYSICAL_BRACKET_TURN_45_DEGREES_CLOCKWISE") << QStringLiteral("IDS_SVG_PHYSICAL_BRACKET_SIDE")
        << QStringLiteral("IDS_SVG_PHYSICAL_BRACKET_TURN_45_DEGREES_COUNTERCLOCKWISE");
    return extra;
}

void COpticalBracket::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kHolder).nValue;
    // A value outside 0 to 3 leaves the views as they are; without this exit the loop would hide
    // all four. In range, value 2 shows rotate_3 and hides the rest.
    if (value < 0 || value > 3)
        return;
    for (int k = 0; k < 4; ++k) {
        if (QZoSvgNode *rotation = node(QStringLiteral("rotate_%1").arg(k + 1)))
            rotation->setVisible(k == value);
    }
}

// Accepts the foot handle and returns false for any other control or none. A drag of 10 takes the
// post's height from 49.988 to 59.988 and the base's y from 0 to 10, so the two stay joined; the
// sideways part of the drag is dropped.
bool COpticalBracket::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control || control != node(kFoot))
        return false;
    const double dy = std::isfinite(delta.y()) ? delta.y() : 0;
    growNumber(node(QStringLiteral("body")), "height", dy);
    growNumber(node(QStringLiteral("down_part")), "y", dy);
    resizeSVG(0, dy, fit);
    updateItem();
    if (!m_bSettingByCode)
        notifySetting();
    return true;
}

void COpticalBracket::notifySetting()
{
    notifyOneSetting(kHeightId, controlPercent(kFoot, false));
}

void COpticalBracket::setControlValue(double y)
{
    moveControl(kFoot, false, y, true, m_bSettingByCode);
}

bool COpticalBracket::GetSettingArray(QJsonArray &out)
{
    // The list position is the stored value, so these labels must keep the order of the rotate
    // groups; SetSettingArray reads the choice back as a number.
    if (m_attributes.contains(kHolder))
        out.append(CBaseObject::GetSettingJsonComboBox(
            kBracketDirectionId, QStringLiteral("IDS_PHYSICSOBJ_DIRECTION"), m_attributes.value(kHolder).nValue, {},
            {QStringLiteral("IDS_PHYSICSOBJ_BRACKET_POSITIVE"), QStringLiteral("IDS_PHYSICSOBJ_BRACKET_POSI45"),
             QStringLiteral("IDS_PHYSICSOBJ_BRACKET_SIDE"), QStringLiteral("IDS_PHYSICSOBJ_BRACKET_NEGA45")}));
    out.append(positionInput(kHeightId, QStringLiteral("IDS_PHYSICSOBJ_BRACKET_HEIGHT"), controlPercent(kFoot, false)));
    return true;
}

bool COpticalBracket::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    // Text that is no number turns into 0 here, which is the upright holder.
    if (settings.contains(kBracketDirectionId))
        setIntAttribute(kHolder, settings.value(kBracketDirectionId).toInt(), bRecord, bUndo);
    if (settings.contains(kHeightId))
        setControlValue(controlFromPercent(kFoot, false, settings.value(kHeightId)));
    return true;
}

bool COpticalBracket::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    // The base class runs first, so a snapshot taken at 2804 includes whatever it changed. The
    // restore passes false for both record and undo, and it relies on an earlier 2804 because the
    // saved fields start at 0.
    const bool done = CAttribute::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_nSavedDirection = m_attributes.value(kHolder).nValue;
        m_dSavedY = controlValue(kFoot, false);
    } else if (id == 2805) {
        setIntAttribute(kHolder, m_nSavedDirection, false, false);
        setControlValue(m_dSavedY);
    }
    return done;
}

// ---- candle ----

CCandle::CCandle(CSVGObj *owner) : CAttribute(owner)
{
}

// The wick and the flame carry no id and do not reach below the body's top edge at 55.113. A drag
// adds height at the bottom, so they need no adjustment.
QString CCandle::getSVG()
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"42px\" height=\"189px\" viewBox=\"0 0 42 189\">"
               "<path id=\"down_part\" d=\"M38.373,171.945 c0,5,-7.723,9,-17.25,9 c-9.527,0,-17.25,-4,-17.25,-9 z\" "
               "fill=\"#F2F2F2\" stroke=\"#000000\"/>"
               "<rect id=\"body\" x=\"3.873\" y=\"55.113\" width=\"34.5\" height=\"120\" fill=\"#FFFFFF\" stroke=\"#000000\"/>"
               "<ellipse cx=\"21.123\" cy=\"55.113\" rx=\"17.25\" ry=\"4\" fill=\"#F2F2F2\" stroke=\"#000000\"/>"
               "<line x1=\"21.123\" y1=\"55.113\" x2=\"21.123\" y2=\"44\" stroke=\"#333333\" stroke-width=\"1.5\"/>"
               "<path d=\"M21.123,4 C30,20 33,32 21.123,46 C9,32 12,20 21.123,4 Z\" fill=\"#FBB03B\"/>"
               "<path d=\"M21.123,18 C26,27 27,35 21.123,44 C15,35 16,27 21.123,18 Z\" fill=\"#FFF200\"/>")
           + roundControl(kFoot, 16.935, 176.613, 9, QStringLiteral("y_from=\"75\" y_to=\"300\"")) + QStringLiteral("</svg>");
}

QString CCandle::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CAttribute::getPropName(id);
}

bool CCandle::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control || control != node(kFoot))
        return false;
    const double dy = std::isfinite(delta.y()) ? delta.y() : 0;
    growNumber(node(QStringLiteral("body")), "height", dy);
    // After its first point the outline uses relative curves, so shifting that point carries the
    // whole foot along: a drag of 10 moves the start from 171.945 to 181.945 and leaves the shape
    // unchanged.
    if (QZoSvgNode *foot = node(QStringLiteral("down_part")))
        foot->setAttribute(QStringLiteral("d"), changePathBeginPoint(foot->attribute(QStringLiteral("d")), 0, dy));
    resizeSVG(0, dy, fit);
    updateItem();
    if (!m_bSettingByCode)
        notifySetting();
    return true;
}

double CCandle::getControlValue()
{
    return controlValue(kFoot, false);
}

void CCandle::setControlValue(double y)
{
    moveControl(kFoot, false, y, true, m_bSettingByCode);
}

void CCandle::notifySetting()
{
    notifyOneSetting(kHeightId, controlPercent(kFoot, false));
}

bool CCandle::GetSettingArray(QJsonArray &out)
{
    out.append(positionInput(kHeightId, QStringLiteral("IDS_PHYSICSOBJ_HEIGHT"), controlPercent(kFoot, false)));
    return true;
}

// The height change takes no record or undo flag, so both arguments stay unnamed.
bool CCandle::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    if (settings.contains(kHeightId))
        setControlValue(controlFromPercent(kFoot, false, settings.value(kHeightId)));
    return true;
}

bool CCandle::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CAttribute::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804)
        m_dSavedY = getControlValue();
    else if (id == 2805)
        setControlValue(m_dSavedY);
    return done;
}
