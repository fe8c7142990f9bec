// Boards, balls, carts, blocks and rods.

#include "plugins/labrig/mechanics/Boards.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace TemplateMarkup;

namespace {

// Implements a hatched board, a ball with a highlight, a cart, a wooden block that reuses the
// cart's layout without wheels, and a rod that turns about a pivot. For the shapes with handles,
// updateSVG turns a handle's move into new geometry, refits the drawing and redraws it. The board,
// cart and wooden block also report settings from there, unless the move came from code. The board
// adds up move distances, whereas the others work from the handle's absolute position, so the
// board's callers must pass the exact distance moved.
const CApparatusRegistration boardRegistration(100, &createApparatus<CFlatBoard>);
const CApparatusRegistration ballRegistration(104, &createApparatus<CSmallBall>);
const CApparatusRegistration carRegistration(105, &createApparatus<CSmallCar>);
const CApparatusRegistration woodRegistration(106, &createApparatus<CWood>);
const CApparatusRegistration stickRegistration(107, &createApparatus<CStick>);

const QString kThicknessId = QStringLiteral("idPosValue");
const QString kLengthId = QStringLiteral("idPosLenValue");
const QString kHighlightId = QStringLiteral("idsShowHighlight");
const QString kWidthId = QStringLiteral("idPosWidthValue");
const QString kHeightId = QStringLiteral("idPosHeightValue");

QString cartBody(bool wheels)
{
    // The cart and the wooden block share this drawing. The wheels come first so that the body is
    // painted over them.
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"175.5px\" height=\"140.699px\" "
                                 "viewBox=\"64 78 175.5 140.699\">");
    if (wheels) {
        svg += QStringLiteral("<circle id=\"circle_1\" cx=\"99.85\" cy=\"196.85\" r=\"20.85\" fill=\"#5a5a5a\" "
                              "stroke=\"#333333\" stroke-width=\"2\"/>"
                              "<circle id=\"circle_2\" cx=\"197.85\" cy=\"196.85\" r=\"20.85\" fill=\"#5a5a5a\" "
                              "stroke=\"#333333\" stroke-width=\"2\"/>");
    }
    // The handle sits on the body's lower right corner: 65 + 170 = 235 and 79 + 97 = 176, which is
    // the centre of a 9-unit handle at 230.5, 171.5. The hidden lineClone is the pattern that
    // rebuildHatch copies, so it must stay in the drawing.
    svg += QStringLiteral("<rect id=\"rect\" x=\"65\" y=\"79\" width=\"170\" height=\"97\" fill=\"#e8c48a\" "
                          "stroke=\"#8a5a2b\" stroke-width=\"2\"/>"
                          "<line id=\"lineClone\" x1=\"64\" y1=\"78\" x2=\"150\" y2=\"150\" stroke=\"#b8864f\" "
                          "stroke-width=\"1.5\" display=\"none\"/>");
    svg += controlRect(QStringLiteral("control_1"), 230.5, 171.5, 9,
                       QStringLiteral("x_from=\"89\" x_to=\"1000\" y_from=\"103\" y_to=\"1000\""));
    svg += QStringLiteral("</svg>");
    return svg;
}

} // namespace

// ---- flat board ----

CFlatBoard::CFlatBoard(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
    m_bOutlineAllItems = true;
}

QString CFlatBoard::getSVG()
{
    // The two hatch strokes are patterns as well as drawing: the distance between them, 19.938 -
    // 9.938 = 10, becomes the spacing, and later strokes are cloned from the one before.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"194.877px\" height=\"11.129px\" "
                          "viewBox=\"0 0 192.877 11.129\">"
                          "<rect id=\"rect\" x=\"4\" y=\"2.5\" width=\"184\" height=\"2\" fill=\"#9a9a9a\" "
                          "stroke=\"#3c3c3c\" stroke-width=\"1\"/>"
                          "<line id=\"line_1\" x1=\"19.938\" y1=\"4.5\" x2=\"13.661\" y2=\"10.776\" %1/>"
                          "<line id=\"line_2\" x1=\"9.938\" y1=\"4.5\" x2=\"3.661\" y2=\"10.776\" %1/>")
               .arg(hatchStroke())
           + controlRect(QStringLiteral("control_1"), 0.5, 1, 7, QStringLiteral("y_from=\"0\" y_to=\"10\""))
           + controlRect(QStringLiteral("control_2"), 184.5, 0, 7, QStringLiteral("x_from=\"30\" x_to=\"1000\""))
           + QStringLiteral("</svg>");
}

void CFlatBoard::onSVGLoaded(bool, bool)
{
    // A zero move of the length handle resizes nothing but still runs layoutHatch, which adds
    // strokes to suit the board's length.
    if (QZoSvgNode *control = node(QStringLiteral("control_2")))
        updateSVG(control, QPointF(0, 0), false);
}

void CFlatBoard::onRecordLoaded()
{
    // The stored drawing holds the strokes it was saved with.
    int count = 0;
    // Counting stops at the first missing id, so strokes must be numbered without gaps. The result
    // is at least 2, the number layoutHatch needs as patterns.
    while (count < kMaxStrokes && node(strokeId(QStringLiteral("line"), count + 1)))
        ++count;
    m_nHatchCount = std::max(2, count);
}

void CFlatBoard::layoutHatch()
{
    QZoSvgNode *first = node(strokeId(QStringLiteral("line"), 1));
    QZoSvgNode *second = node(strokeId(QStringLiteral("line"), 2));
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    if (!first || !second || !rect)
        return;
    // The absolute value keeps the spacing positive whichever of the two strokes is further right.
    m_dHatchStep = std::abs(second->numAttribute(QStringLiteral("x1")) - first->numAttribute(QStringLiteral("x1")));
    // Written this way round, the test rejects NaN as well as 0, before the division below.
    if (!(m_dHatchStep > 0))
        return;
    // The drawn board gives 184 / 10 + 1 = 19.4, so 19 strokes. The limits are applied before the
    // conversion to int, because converting a double outside int's range is undefined; a result
    // that is not finite falls back to 2.
    const double fit = rect->numAttribute(QStringLiteral("width")) / m_dHatchStep + 1;
    int n = std::isfinite(fit) ? int(std::min(double(kMaxStrokes), std::max(0.0, std::trunc(fit)))) : 2;
    if (n > m_nHatchCount) {
        for (int k = m_nHatchCount + 1; k <= n; ++k) {
            // A stroke that already exists under this id is kept, so no id is added twice.
            if (node(strokeId(QStringLiteral("line"), k)))
                continue;
            // Each new stroke is a copy of its predecessor moved by one step, so they must be made
            // in rising order. Without a predecessor the chain ends.
            QZoSvgNode *previous = node(strokeId(QStringLiteral("line"), k - 1));
            QZoSvgNode *copy = previous ? previous->clone() : nullptr;
            if (!copy)
                break;
            copy->setAttribute(QStringLiteral("id"), strokeId(QStringLiteral("line"), k));
            copy->translate(QPointF(m_dHatchStep, 0));
            addNode(copy, strokeId(QStringLiteral("line"), k));
        }
    } else if (n < m_nHatchCount) {
        // The first two strokes are never removed, since they carry the spacing and the pattern.
        // Removing from the end keeps the numbering free of gaps for onRecordLoaded.
        n = std::max(n, 2);
        for (int k = m_nHatchCount; k > n; --k) {
            if (QZoSvgNode *stroke = node(strokeId(QStringLiteral("line"), k)))
                removeNode(stroke);
        }
    }
    m_nHatchCount = n;
}

bool CFlatBoard::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control || !node(strokeId(QStringLiteral("line"), 1)) || !node(strokeId(QStringLiteral("line"), 2)))
        return false;
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    const QString id = control->id();
    // An index of -1 marks a control with no setting here; such a move just redraws the item.
    int index = -1;
    if (id == QLatin1String("control_1")) {
        index = 0;
        // Moves below 1e-7 count as none. The height grows by the distance moved, and the strokes
        // shift by the same amount so that they stay at the board's lower edge.
        if (std::abs(delta.y()) >= 1e-7) {
            if (rect)
                rect->setNumAttribute(QStringLiteral("height"), rect->numAttribute(QStringLiteral("height")) + delta.y());
            for (int k = 1; k <= m_nHatchCount; ++k) {
                if (QZoSvgNode *stroke = node(strokeId(QStringLiteral("line"), k)))
                    stroke->translate(QPointF(0, delta.y()));
            }
            resizeSVG(0, delta.y(), fit);
        }
    } else if (id == QLatin1String("control_2")) {
        index = 1;
        // The new width is written before layoutHatch reads it. The hatch is laid out even without
        // a move, which is what onSVGLoaded relies on.
        const bool moved = std::abs(delta.x()) >= 1e-7;
        if (moved && rect)
            rect->setNumAttribute(QStringLiteral("width"), rect->numAttribute(QStringLiteral("width")) + delta.x());
        layoutHatch();
        if (moved)
            resizeSVG(delta.x(), 0, fit);
    }
    updateItem();
    // Values set from code are not reported back to the panel they came from.
    if (!m_bSettingByCode && index >= 0)
        notifySetting(index);
    return true;
}

QString CFlatBoard::settingValue(int index)
{
    // Thickness uses a scale of 0 to 10, passed as the last argument; GetSettingArray declares the
    // same range, and SetSettingArray must pass the same 10. An index other than 0 is read as the
    // length.
    if (index == 0) {
        QZoSvgNode *control = node(QStringLiteral("control_1"));
        return control ? rangeValueText(control->numAttribute(QStringLiteral("y")), getYMin(control), getYMax(control), 10)
                       : QStringLiteral("0");
    }
    QZoSvgNode *control = node(QStringLiteral("control_2"));
    return control ? rangeValueText(control->numAttribute(QStringLiteral("x")), getXMin(control), getXMax(control))
                   : QStringLiteral("0");
}

void CFlatBoard::notifySetting(int index)
{
    if (index == 0)
        notifyOneSetting(kThicknessId, settingValue(0));
    else if (index == 1)
        notifyOneSetting(kLengthId, settingValue(1));
}

bool CFlatBoard::GetSettingArray(QJsonArray &out)
{
    // The thickness is on a 0..10 scale, and declares that range.
    out.append(CBaseObject::GetSettingJsonInput(kThicknessId, QStringLiteral("IDS_PHYSICSOBJ_THICKNESS"), settingValue(0),
                                                QStringLiteral("int"), QStringLiteral("0"), QStringLiteral("10"),
                                                QString()));
    out.append(CBaseObject::GetSettingJsonInput(kLengthId, QStringLiteral("IDS_PHYSICSOBJ_LENGTH"), settingValue(1),
                                                QStringLiteral("int"), QStringLiteral("0"), QStringLiteral("100"),
                                                QString()));
    return true;
}

bool CFlatBoard::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    // A missing key leaves that dimension alone. The limits are read from the handle itself, so
    // the conversion is the reverse of settingValue.
    if (settings.contains(kThicknessId)) {
        if (QZoSvgNode *control = node(QStringLiteral("control_1")))
            setControlValue(0, rangeValueFromText(settings.value(kThicknessId), getYMin(control), getYMax(control), 10));
    }
    if (settings.contains(kLengthId)) {
        if (QZoSvgNode *control = node(QStringLiteral("control_2")))
            setControlValue(1, rangeValueFromText(settings.value(kLengthId), getXMin(control), getXMax(control)));
    }
    return true;
}

double CFlatBoard::getControlValue(int index)
{
    // The handle's raw coordinate is returned, which is what setControlValue takes, so the
    // snapshot can pass one to the other.
    if (index == 0) {
        QZoSvgNode *control = node(QStringLiteral("control_1"));
        return control ? control->numAttribute(QStringLiteral("y")) : 0;
    }
    if (index == 1) {
        QZoSvgNode *control = node(QStringLiteral("control_2"));
        return control ? control->numAttribute(QStringLiteral("x")) : 0;
    }
    return 0;
}

void CFlatBoard::setControlValue(int index, double value)
{
    if (!std::isfinite(value))
        return;
    // Any index but 0 picks the second handle here; the range check that follows turns away those
    // other than 1.
    QZoSvgNode *control = node(index == 0 ? QStringLiteral("control_1") : QStringLiteral("control_2"));
    if (!control || index < 0 || index > 1)
        return;
    // The flag is up just while updateSVG runs, which keeps it from notifying.
    m_bSettingByCode = true;
    if (index == 0) {
        // The old edge must be read before the attribute is overwritten, because updateSVG needs
        // the distance. Going from y 1 to y 4 passes 3, and a board 2 thick becomes 5.
        const double top = control->bounds().top();
        control->setNumAttribute(QStringLiteral("y"), value);
        updateSVG(control, QPointF(0, value - top), true);
    } else {
        const double left = control->bounds().left();
        control->setNumAttribute(QStringLiteral("x"), value);
        updateSVG(control, QPointF(value - left, 0), true);
    }
    m_bSettingByCode = false;
}

bool CFlatBoard::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    // Id 2804 stores both handle coordinates and id 2805 restores them. Restoring goes through
    // setControlValue so that the board, hatch and drawing size follow the handles.
    if (id == 2804) {
        m_snapshot[0] = getControlValue(0);
        m_snapshot[1] = getControlValue(1);
    } else if (id == 2805) {
        setControlValue(0, m_snapshot[0]);
        setControlValue(1, m_snapshot[1]);
    }
    return done;
}

// ---- small ball ----

CSmallBall::CSmallBall(CSVGObj *owner) : CBasic(owner)
{
    m_bOutlineAllItems = true;
}

QString CSmallBall::getSVG()
{
    // Both highlights are in the drawing, but circle_3 starts hidden and applyBoolAttributes keeps
    // it so.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
                          "<circle id=\"circle_1\" cx=\"32\" cy=\"32\" r=\"30\" fill=\"#8c8c8c\" stroke=\"#4a4a4a\" "
                          "stroke-width=\"1.5\"/>"
                          "<circle id=\"circle_2\" cx=\"40\" cy=\"40\" r=\"10\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>"
                          "<circle id=\"circle_3\" cx=\"20\" cy=\"20\" r=\"10\" fill=\"#ffffff\" fill-opacity=\"0.85\" "
                          "display=\"none\"/>"
                          "</svg>");
}

void CSmallBall::initAttributes()
{
    m_attributes.clear();
    addAttribute(kHighlight, DT_BOOL, QStringLiteral("IDS_SVG_PHYSICAL_SHOW_HIGHTLIGHTS"), QColor(0, 0, 0, 255), true, 0);
}

void CSmallBall::onSVGLoaded(bool, bool)
{
    for (const QString &id : {QStringLiteral("circle_2"), QStringLiteral("circle_3")}) {
        if (QZoSvgNode *n = node(id)) {
            n->setSwitchB(false);
            n->setSwitchC(false);
        }
    }
}

void CSmallBall::applyBoolAttributes(bool)
{
    // circle_2 follows the switch. The outline region is updated last, after both circles have
    // their final visibility.
    m_bShowHighlight = m_attributes.value(kHighlight).bValue;
    if (QZoSvgNode *n = node(QStringLiteral("circle_2")))
        n->setVisible(m_bShowHighlight);
    if (QZoSvgNode *n = node(QStringLiteral("circle_3")))
        n->setVisible(false);
    updateOutlineRegion();
}

bool CSmallBall::GetSettingArray(QJsonArray &out)
{
    out.append(switchEntry(kHighlightId, QStringLiteral("IDS_PHYSICSOBJ_BALL_HIGHLIGHT"), kHighlight));
    return true;
}

bool CSmallBall::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    // The change goes through the attribute, so the stored value and the visible circle are not
    // set separately here. Without the key nothing changes.
    if (settings.contains(kHighlightId))
        setSwitchFromText(kHighlight, settings.value(kHighlightId), bRecord, bUndo);
    return true;
}

bool CSmallBall::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_snapshot = m_attributes.value(kHighlight).bValue;
    } else if (id == 2805) {
        // The stored flag is serialised because setAttributeValue takes bytes, not a bool.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << m_snapshot;
        setAttributeValue(kHighlight, bytes, false, false);
    }
    return done;
}

// ---- cart ----

CSmallCar::CSmallCar(CSVGObj *owner) : CBasic(owner)
{
    m_bOutlineAllItems = true;
}

QString CSmallCar::getSVG()
{
    return cartBody(true);
}

void CSmallCar::storeBody()
{
    // This width is the reference for the wheels' scale in layoutBody, so it has to be taken
    // before the body is resized.
    if (QZoSvgNode *rect = node(QStringLiteral("rect")))
        m_bodyWidth = rect->numAttribute(QStringLiteral("width"));
}

void CSmallCar::onSVGLoaded(bool, bool)
{
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    if (!control)
        return;
    storeBody();
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    // Wheel positions are kept relative to the body's left edge. In the drawing they are 99.85 -
    // 65 = 34.85 and 197.85 - 65 = 132.85.
    const double left = rect ? rect->bounds().left() : 0;
    for (int i = 0; i < 2; ++i) {
        if (QZoSvgNode *wheel = node(QStringLiteral("circle_%1").arg(i + 1))) {
            m_wheelOffset[i] = wheel->numAttribute(QStringLiteral("cx")) - left;
            m_wheelRadius[i] = wheel->numAttribute(QStringLiteral("r"));
        }
    }
    // This comes after the reference sizes are stored, because the layout multiplies them. The
    // zero move means no setting is reported.
    updateSVG(control, QPointF(0, 0), false);
}

void CSmallCar::onRecordLoaded()
{
    // The strokes of the stored drawing are the ones to replace next.
    m_hatchLines.clear();
    // Five is the number of strokes rebuildHatch makes; the two loops must agree, or strokes would
    // be left behind on the next rebuild.
    for (int k = 1; k <= 5; ++k) {
        if (QZoSvgNode *stroke = node(strokeId(QStringLiteral("line"), k)))
            m_hatchLines.append(stroke);
    }
}

void CSmallCar::rebuildHatch()
{
    // Old strokes go first, because the new ones reuse their ids. Strokes that are no longer valid
    // are skipped, not removed a second time.
    for (QZoSvgNode *stroke : qAsConst(m_hatchLines)) {
        if (stroke->isValid())
            removeNode(stroke);
    }
    m_hatchLines.clear();
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    QZoSvgNode *pattern = node(QStringLiteral("lineClone"));
    if (!rect || !pattern)
        return;
    const QRectF body = rect->bounds();
    const double L = body.left(), T = body.top(), R = body.right(), B = body.bottom();
    // Strokes are spaced by a third of the body's width and height, with a margin of 5. For a body
    // of 170 by 97 at 65, 79 the steps are about 56.67 and 32.33, and the first stroke runs from
    // 126.67, 84 to 70, 116.33.
    const double E = rect->numAttribute(QStringLiteral("width")) / 3;
    const double F = rect->numAttribute(QStringLiteral("height")) / 3;
    double G = L + 5 + E, H = T + 5 + F, I = G, J = H;
    for (int j = 1; j <= 5; ++j) {
        pattern->setVisible(false);
        QZoSvgNode *stroke = pattern->clone();
        if (!stroke)
            break;
        // The pattern is hidden and so is its copy, which has to be made visible explicitly.
        stroke->setVisible(true);
        const QString id = strokeId(QStringLiteral("line"), j);
        stroke->setAttribute(QStringLiteral("id"), id);
        if (j <= 3) {
            // The margin pushes the third stroke past the body: 65 + 5 + 170 = 240 is cut back to
            // the right edge at 235, and 181 back to the bottom at 176.
            G = std::min(G, R);
            H = std::min(H, B);
            stroke->setNumAttribute(QStringLiteral("x1"), G);
            stroke->setNumAttribute(QStringLiteral("y1"), T + 5);
            stroke->setNumAttribute(QStringLiteral("x2"), L + 5);
            stroke->setNumAttribute(QStringLiteral("y2"), H);
            G += E;
            H += F;
        } else {
            // The last two strokes fill the lower right. They start from the first stroke's
            // offsets and step on their own counters, so the cut-back values above do not affect
            // them.
            stroke->setNumAttribute(QStringLiteral("x1"), R - 5);
            stroke->setNumAttribute(QStringLiteral("y1"), J);
            stroke->setNumAttribute(QStringLiteral("x2"), I);
            stroke->setNumAttribute(QStringLiteral("y2"), B - 5);
            I += E;
            J += F;
        }
        // A stroke is remembered once it has been added, so the list holds what the next rebuild
        // has to remove.
        if (addNode(stroke, id))
            m_hatchLines.append(stroke);
    }
    for (QZoSvgNode *stroke : qAsConst(m_hatchLines))
        stroke->setSwitchC(false);
}

bool CSmallCar::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    return layoutBody(control, delta, fit, true);
}

bool CSmallCar::layoutBody(QZoSvgNode *control, const QPointF &delta, bool fit, bool wheels)
{
    if (!control)
        return false;
    // Other controls change no geometry and go straight to the fitting and redraw.
    const bool corner = control->id() == QLatin1String("control_1");
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    if (corner && rect) {
        // The body's lower right corner follows the control's centre.
        const QPointF c = control->bounds().center();
        const QRectF body = rect->bounds();
        // Height and width are taken from the corner's absolute position, so calling this again
        // with the same handle gives the same body. The move's distance matters only for choosing
        // which settings to report.
        rect->setNumAttribute(QStringLiteral("height"), c.y() - body.top());
        rect->setNumAttribute(QStringLiteral("width"), c.x() - body.left());
        if (wheels) {
            // The wheels scale with the length and sit under the body's bottom edge.
            const double k = m_bodyWidth != 0 ? (c.x() - body.left()) / m_bodyWidth : 1;
            QZoSvgNode *front = node(QStringLiteral("circle_2"));
            // Both wheels are lowered by the front wheel's radius, which puts their centres on one
            // level and its top on the body's lower edge: 176 + 20.85 = 196.85 as drawn.
            const double frontRadius = m_wheelRadius[1] * k;
            for (int i = 0; i < 2; ++i) {
                QZoSvgNode *wheel = node(QStringLiteral("circle_%1").arg(i + 1));
                if (!wheel)
                    continue;
                // Sizes are scaled from the stored originals, not from the last result, so
                // rounding does not build up. A body of 340 against a stored 170 gives k = 2: the
                // first wheel moves to 65 + 69.7 = 134.7 with radius 41.7.
                wheel->setNumAttribute(QStringLiteral("cx"), body.left() + m_wheelOffset[i] * k);
                wheel->setNumAttribute(QStringLiteral("r"), m_wheelRadius[i] * k);
                wheel->setNumAttribute(QStringLiteral("cy"), c.y() + (front ? frontRadius : 0));
            }
        }
        // The hatch depends on the new body size, so it is rebuilt after the rectangle is set.
        rebuildHatch();
    }
    fitToContent(fit);
    updateItem();
    if (corner && !m_bSettingByCode) {
        // Each axis is reported when it moved, so a purely horizontal drag sends the length alone.
        if (delta.x() != 0)
            notifySetting(0);
        if (delta.y() != 0)
            notifySetting(1);
    }
    return true;
}

void CSmallCar::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    if (!control)
        return;
    const QPointF c = control->bounds().center();
    const double half = control->numAttribute(QStringLiteral("width")) / 2;
    QZoSvgNode *wheel = node(QStringLiteral("circle_1"));
    // The top left corner stays where the view box has it, as the body grows to the right and
    // downwards. The bottom allows for a whole wheel and 2 units for its outline: 176 + 41.7 + 2 =
    // 219.7 for the drawn cart.
    min = m_pSvgDoc->viewBox().topLeft();
    max = QPointF(c.x() + half, c.y() + 2 * (wheel ? wheel->numAttribute(QStringLiteral("r")) : 0) + 2);
}

QString CSmallCar::settingValue(int index)
{
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    if (!control)
        return QStringLiteral("0");
    // Index 0 is the length, read from the handle's x; any other index gives the height, read from
    // its y.
    if (index == 0)
        return rangeValueText(control->numAttribute(QStringLiteral("x")), getXMin(control), getXMax(control));
    return rangeValueText(control->numAttribute(QStringLiteral("y")), getYMin(control), getYMax(control));
}

void CSmallCar::notifySetting(int index)
{
    if (index == 0)
        notifyOneSetting(kWidthId, settingValue(0));
    else if (index == 1)
        notifyOneSetting(kHeightId, settingValue(1));
}

bool CSmallCar::GetSettingArray(QJsonArray &out)
{
    out.append(CBaseObject::GetSettingJsonInput(kWidthId, QStringLiteral("IDS_PHYSICSOBJ_LENGTH"), settingValue(0),
                                                QStringLiteral("int"), QStringLiteral("0"), QStringLiteral("100"),
                                                QString()));
    out.append(CBaseObject::GetSettingJsonInput(kHeightId, QStringLiteral("IDS_PHYSICSOBJ_HEIGHT"), settingValue(1),
                                                QStringLiteral("int"), QStringLiteral("0"), QStringLiteral("100"),
                                                QString()));
    return true;
}

void CSmallCar::moveControl(bool horizontal, double value)
{
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    if (!control || !std::isfinite(value))
        return;
    const QString name = horizontal ? QStringLiteral("x") : QStringLiteral("y");
    // The old coordinate is read before it is replaced, to give the distance moved. The flag then
    // keeps layoutBody from reporting the change back.
    const double old = control->numAttribute(name);
    control->setNumAttribute(name, value);
    m_bSettingByCode = true;
    updateSVG(control, horizontal ? QPointF(value - old, 0) : QPointF(0, value - old), true);
    m_bSettingByCode = false;
}

bool CSmallCar::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    // With no handle there is nothing to set, and the call still reports success.
    if (!control)
        return true;
    // Each dimension moves the handle along one axis, so setting one leaves the other as it was.
    if (settings.contains(kWidthId))
        moveControl(true, rangeValueFromText(settings.value(kWidthId), getXMin(control), getXMax(control)));
    if (settings.contains(kHeightId))
        moveControl(false, rangeValueFromText(settings.value(kHeightId), getYMin(control), getYMax(control)));
    return true;
}

bool CSmallCar::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    // The corner's raw position is stored, and restored one axis at a time through moveControl, so
    // the body, wheels and hatch are laid out again.
    if (id == 2804 && control) {
        m_snapshot = QPointF(control->numAttribute(QStringLiteral("x")), control->numAttribute(QStringLiteral("y")));
    } else if (id == 2805 && control) {
        moveControl(true, m_snapshot.x());
        moveControl(false, m_snapshot.y());
    }
    return done;
}

// ---- wooden block ----

CWood::CWood(CSVGObj *owner) : CSmallCar(owner)
{
}

QString CWood::getSVG()
{
    return cartBody(false);
}

void CWood::onSVGLoaded(bool, bool)
{
    // No wheel sizes are stored here, since the block's layout runs with the wheels switched off.
    storeBody();
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
}

bool CWood::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    // The same corner logic as the cart's, including hatch and notifications, but with nothing
    // below the body.
    return layoutBody(control, delta, fit, false);
}

void CWood::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    if (!control)
        return;
    const QPointF c = control->bounds().center();
    const double half = control->numAttribute(QStringLiteral("width")) / 2;
    // Without wheels the lowest point is the handle, which hangs half its size below the body: 176
    // + 4.5 = 180.5 as drawn.
    min = m_pSvgDoc->viewBox().topLeft();
    max = QPointF(c.x() + half, c.y() + half);
}

// ---- rod ----

CStick::CStick(CSVGObj *owner) : CBasic(owner)
{
}

QString CStick::getSVG()
{
    // The pivot is the middle of the rod's left end: y is 3.301 + 4 / 2 = 5.301. The handle is
    // centred on the right end, 168.521 + 162.939 = 331.46, and lies outside the group, so the
    // group's rotation does not carry it along.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"337\" height=\"13\" viewBox=\"0 0 337 13\">"
                          "<g id=\"bevel1\" rotate_x=\"168.521\" rotate_y=\"5.301\" rotate_from=\"-180\" "
                          "rotate_to=\"180\">"
                          "<rect id=\"rect\" x=\"168.521\" y=\"3.301\" width=\"162.939\" height=\"4\" fill=\"#b07a45\" "
                          "stroke=\"#6b4423\" stroke-width=\"1\"/>"
                          "</g>")
           + controlRect(QStringLiteral("control_1"), 326.96, 0.801, 9,
                         QStringLiteral("x_from=\"-1000\" x_to=\"1000\" y_from=\"-1000\" y_to=\"1000\""))
           + QStringLiteral("</svg>");
}

void CStick::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
}

bool CStick::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    if (!control)
        return false;
    if (control->id() == QLatin1String("control_1")) {
        const QPointF c = control->bounds().center();
        if (QZoSvgNode *rect = node(QStringLiteral("rect"))) {
            // The rod is always built lying flat to the right, and the group's rotation alone
            // gives it direction. Its length is the straight distance from the left end's middle
            // to the handle: a handle 30 across and 40 down gives 50.
            const double x = rect->numAttribute(QStringLiteral("x"));
            const double y = rect->numAttribute(QStringLiteral("y"));
            const double h = rect->numAttribute(QStringLiteral("height"));
            rect->setNumAttribute(QStringLiteral("width"), getDistance(x, y + h / 2, c.x(), c.y()));
        }
        if (QZoSvgNode *group = node(QStringLiteral("bevel1"))) {
            // This pivot and the point the length is measured from must coincide, or the rod's end
            // would miss the handle once it turns. The rest direction is Right because that is how
            // the rod is drawn.
            const QPointF pivot(group->numAttribute(QStringLiteral("rotate_x")),
                                group->numAttribute(QStringLiteral("rotate_y")));
            const double angle = pointAngle(pivot, c, ApparatusRest::Right);
            // An angle that is not finite is ignored and the rod keeps its last direction.
            if (std::isfinite(angle))
                group->setNumAttribute(QStringLiteral("rotate_angle"), angle);
        }
    }
    fitToContent(fit);
    updateItem();
    return true;
}

void CStick::getContentBounds(QPointF &min, QPointF &max)
{
    // Both the handle and the pivot are counted, because the handle can be dragged to any side of
    // the pivot and either one may then be the outermost point.
    widenBy(min, max, QStringLiteral("control_1"));
    if (QZoSvgNode *group = node(QStringLiteral("bevel1")))
        widenBy(min, max,
                QPointF(group->numAttribute(QStringLiteral("rotate_x")), group->numAttribute(QStringLiteral("rotate_y"))));
}
