// The measuring, force and spring apparatus: rulers and the caliper, springs
// and the spring balance, pulleys, forces and hooked weights.

#include "TestMain.h"

#include "LabrigTestSupport.h"

#include "plugins/labrig/base/Attribute.h"
#include "plugins/labrig/forces/Forces.h"
#include "plugins/labrig/forces/Pulleys.h"
#include "plugins/labrig/forces/Springs.h"
#include "plugins/labrig/electric/Coils.h"
#include "plugins/labrig/electric/Charges.h"
#include "plugins/labrig/electric/Cores.h"
#include "plugins/labrig/electric/Fields.h"
#include "plugins/labrig/electric/Lenses.h"
#include "plugins/labrig/electric/Magnets.h"
#include "plugins/labrig/electric/Meters.h"
#include "plugins/labrig/electric/Optics.h"
#include "plugins/labrig/electric/Switches.h"
#include "plugins/labrig/electric/Symbols.h"
#include "plugins/labrig/measures/Markers.h"
#include "plugins/labrig/mechanics/Blocks.h"
#include "plugins/labrig/mechanics/Fluids.h"
#include "plugins/labrig/measures/Measures.h"

#include "SvgTestSupport.h"

#include <framework/JsonUtil.h>

#include <QtTest>

#include <cmath>

using labrigtest::Harness;

namespace {

// One step of a case: "drag:<control>:<dx>:<dy>", "set:<setting id>:<text>",
// "undo", or empty for none.
void act(CWBLabrig *obj, const QString &action)
{
    // An empty action still splits into one empty part, so part.first() can be read without a size
    // test. It then matches none of the three words and reaches the last branch, which accepts it
    // because the whole text is empty.
    const QStringList part = action.split(QLatin1Char(':'));
    // A drag needs exactly four parts and a set at least three. A step with too few parts, or with
    // an unknown first word, falls through to the last branch and fails with its own text as the
    // message. The value of a set is joined again from its third part on, so
    // "set:idTextContent:a:b" sends "a:b" whole. QVERIFY returns from this helper alone: the row
    // is marked failed, but the caller goes on to its next step.
    if (part.first() == QLatin1String("drag") && part.size() == 4)
        Harness::drag(obj, part.at(1).toInt(), QPointF(part.at(2).toDouble(), part.at(3).toDouble()), true, 1);
    else if (part.first() == QLatin1String("set") && part.size() >= 3)
        QVERIFY(obj->SetSettingJson(Harness::settingJson(part.at(1), part.mid(2).join(QLatin1Char(':'))), false, true));
    else if (part.first() == QLatin1String("undo"))
        CUndoRedo::GetInstance()->undo();
    else
        QVERIFY2(action.isEmpty(), qPrintable(action));
}

// What one check names: "<node>.<attribute>", "<stem>#count", "<node>.left",
// ".top", ".bottom", ".centreY" (document bounds), "<node>.visible", ".stroke",
// ".fill", "<setting id>@setting", "@height" (of the canvas).
QString observed(CWBLabrig *obj, const QString &what)
{
    // The canvas names belong to no node, so they are matched whole before the text is taken
    // apart. They read the view box of the document as it stands after the steps, which is how the
    // rows see a canvas that was refitted. Twelve significant digits leave the rounding far below
    // the 1e-3 that expect() allows.
    if (what == QLatin1String("@left"))
        return QString::number(obj->svgBase()->document()->viewBox().left(), 'g', 12);
    if (what == QLatin1String("@top"))
        return QString::number(obj->svgBase()->document()->viewBox().top(), 'g', 12);
    if (what == QLatin1String("@width"))
        return QString::number(obj->svgBase()->document()->viewBox().width(), 'g', 12);
    if (what == QLatin1String("@height"))
        return QString::number(obj->svgBase()->document()->viewBox().height(), 'g', 12);
    // The suffix is cut off by its length, six characters here: "line#count" asks for the count of
    // "line". A new suffix needs its own length in chopped(), and its test has to stand before the
    // split at the dot, since these names carry no dot to split at.
    if (what.endsWith(QLatin1String("#count")))
        return QString::number(Harness::countOf(obj, what.chopped(6)));
    // "@setting" has eight characters, so "idPosValue@setting" asks for "idPosValue". The answer
    // is the panel's text, which can differ from the drawing: an ammeter given 0.009 reads "0.00"
    // here while its needle has its own angle.
    if (what.endsWith(QLatin1String("@setting")))
        return Harness::setting(obj, what.chopped(8));
    // The last dot parts the node from the name, so "line_11.y2" becomes the node "line_11" and
    // the name "y2". The node "top" of the springs and the name "top" do not clash: "top.visible"
    // looks up a node, "fill.top" asks for an upper edge.
    const int dot = what.lastIndexOf(QLatin1Char('.'));
    QZoSvgNode *n = Harness::node(obj, what.left(dot));
    // A missing node is an answer and not a failure. Rows use it to state that something is gone
    // or was not made, as in "text_60.value=<no node>". The text is no number, so expect()
    // compares it letter by letter.
    if (!n)
        return QStringLiteral("<no node>");
    const QString name = what.mid(dot + 1);
    // The names handled from here on are computed and hide an attribute of the same name. The
    // rest, such as "y2", "width", "rotate_angle" or "x_to", falls through to the node's attribute
    // at the end. The edges come from the document bounds, so a node inside a moved group shows
    // the move: the caliper's line_203 has its left edge at 75.01 when new and at 39.01 with the
    // jaws closed.
    if (name == QLatin1String("left"))
        return QString::number(n->bounds().left(), 'g', 12);
    if (name == QLatin1String("top"))
        return QString::number(n->bounds().top(), 'g', 12);
    if (name == QLatin1String("bottom"))
        return QString::number(n->bounds().bottom(), 'g', 12);
    if (name == QLatin1String("centreY"))
        return QString::number(n->bounds().center().y(), 'g', 12);
    // "point1" asks for the corner with index 1, counted from 0. The two coordinates are joined
    // with a comma and so do not parse as a number: a row has to write them exactly as arg()
    // prints a double, with six significant digits, as in "229.25,18.59". An index past the last
    // corner gives an empty text, which differs from such a pair and so fails the row.
    if (name.startsWith(QLatin1String("point"))) {
        const QPolygonF points = n->points();
        const int k = name.mid(5).toInt();
        return k < points.size() ? QStringLiteral("%1,%2").arg(points.at(k).x()).arg(points.at(k).y()) : QString();
    }
    // Colours are written with their alpha first, in lower case, and compared as text. A fill that
    // is switched off therefore reads "#00000000", and a row has to give eight hex digits even for
    // an opaque colour.
    if (name == QLatin1String("fill"))
        return n->fill().color().name(QColor::HexArgb);
    // Visibility is asked of the node and turned into 1 or 0, so a row does not depend on how, or
    // whether, the drawing writes the attribute down.
    if (name == QLatin1String("visible"))
        return n->isVisible() ? QStringLiteral("1") : QStringLiteral("0");
    if (name == QLatin1String("stroke"))
        return n->strokeColor().name(QColor::HexArgb);
    return n->attribute(name);
}

// Checks "a=b; c=d": numbers to 1e-3, other text exactly.
void expect(CWBLabrig *obj, const QString &checks)
{
    // Empty parts are skipped, so a closing semicolon does no harm. The semicolon is the separator
    // without exception: an expected value cannot contain one.
    for (const QString &check : checks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The first equals sign parts the name from the value, so a value may hold further ones.
        // Both sides are trimmed, which lets the rows put a space after a semicolon or break the
        // text over several string literals.
        const int eq = check.indexOf(QLatin1Char('='));
        const QString what = check.left(eq).trimmed();
        const QString want = check.mid(eq + 1).trimmed();
        const QString got = observed(obj, what);
        bool a = false, b = false;
        const double x = got.toDouble(&a), y = want.toDouble(&b);
        // The number comparison applies when both sides parse as numbers; a number against a text
        // is compared as text and fails. So 22.8333 passes for "22.833", being about 0.0003 away.
        // It also means that "0.30" and "0.3" count as equal here: rows that care about the number
        // of decimals need a text comparison, as in meterReports().
        const bool same = a && b ? std::abs(x - y) < 1e-3 : got == want;
        // The first check that fails ends the loop, so the later checks of that row are not
        // reported. The message gives the name, the value found and then the value wanted.
        QVERIFY2(same, qPrintable(QStringLiteral("%1: %2, not %3").arg(what, got, want)));
    }
}

// Equal texts, or where they part; with `slack`, numbers may differ by that
// share (a value recomputed from a stored drawing rounds differently).
QByteArray firstDifference(const QByteArray &a, const QByteArray &b, double slack = 0)
{
    // With a slack the comparison has two stages. First both texts are reduced to their frame,
    // with a "#" for each number, and the frames must be equal. Then the numbers are compared pair
    // by pair in order. Pairing makes sense after the first stage alone, because equal frames put
    // the numbers of both texts at matching places.
    if (slack > 0) {
        // The pattern also matches digits inside ids and colours, so "line_12" is the frame
        // "line_#" with the number 12. A renumbered node is still found, since 12 and 13 differ by
        // far more than the small slack the tests pass. The expression is static, so it is
        // compiled once for the run.
        static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?(e-?\\d+)?"));
        const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
        QString restX = x, restY = y;
        restX.replace(number, QStringLiteral("#"));
        restY.replace(number, QStringLiteral("#"));
        // Differing frames mean that a node, an attribute or a letter differs. The frames are
        // compared again without a slack, which returns the excerpt around the first difference;
        // the numbers in it show as "#".
        if (restX != restY)
            return firstDifference(restX.toUtf8(), restY.toUtf8());
        auto i = number.globalMatch(x), j = number.globalMatch(y);
        while (i.hasNext() && j.hasNext()) {
            const double u = i.next().captured().toDouble(), v = j.next().captured().toDouble();
            // The slack is a share of the larger of the two numbers, but of at least 1. With
            // 1e-12, two values near 196 may differ by about 1.96e-10, and two values near zero by
            // 1e-12. Without the floor of 1, a rounding rest of 1e-17 against 0 would count as a
            // full difference.
            if (std::abs(u - v) > slack * std::max({1.0, std::abs(u), std::abs(v)}))
                return QByteArray::number(u, 'g', 17) + " vs " + QByteArray::number(v, 'g', 17);
        }
        return QByteArray();
    }
    // Without a slack the texts are compared byte by byte. If one text is the beginning of the
    // other, the loop stops at the shorter end and the size test below still reports them as
    // different.
    int i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    if (i == a.size() && i == b.size())
        return QByteArray();
    // The excerpt starts up to 80 bytes before the difference and is at most 200 bytes long. A
    // difference at byte 100 shows bytes 20 to 219; one at byte 30 starts at 0, because the start
    // is held at zero.
    const int from = std::max(0, i - 80);
    return a.mid(from, 200) + "\n  vs\n" + b.mid(from, 200);
}

// This is a macro and not a function, so that QVERIFY2 returns from the test that uses it and
// reports that test's line. The difference is held in a local variable because constData() points
// into it. The do and while make the whole a single statement, and the ## before __VA_ARGS__ drops
// the comma when no slack is given.
#define COMPARE_TEXT(a, b, ...)                                                                                        \
    do {                                                                                                               \
        const QByteArray difference = firstDifference((a), (b), ##__VA_ARGS__);                                        \
        QVERIFY2(difference.isEmpty(), difference.constData());                                                        \
    } while (false)

// A change of the kind: a drag of its control, or for a kind without controls
// (control 0) its fill switched to `on`.
void change(CWBLabrig *obj, int control, const QPointF &by, bool on = false)
{
    // With a control, the flag `on` has no effect and the movement decides. Without one, the
    // movement has no effect and the flag decides, so rows of such kinds can leave both movements
    // empty.
    if (control > 0) {
        Harness::drag(obj, control, by);
        return;
    }
    // Kinds without controls change a setting of theirs.
    const int type = obj->svgBase()->svgTypeId();
    // This is the choice for kinds that no branch below takes, such as the propeller (300). The
    // value for `on` false has to differ from what a new object has: snapshotRestore() changes an
    // object this way and then demands that its record is no longer the first one. A new propeller
    // is filled, so "false" is a real change.
    QString id = QStringLiteral("idIfFill"), value = on ? "true" : "false";
    // The order of the tests matters. The last branch takes the types from 700 up, so the symbols
    // with a label, a switch state or a bell have to be picked out before it. Both values of a
    // pair differ from the new state: a new battery reads 1.5V, and the two texts here are a long
    // label and 2V. The long one also widens the canvas, so that the refit is part of the round
    // trip.
    if (type == 700 || type == 701 || type == 710 || type == 713) {
        id = QStringLiteral("idTextContent");
        value = on ? "2V" : "a label wider than its symbol";
    } else if (type == 702) {
        id = QStringLiteral("idSwitchState");
        value = on ? "0" : "2";
    } else if (type == 703) {
        id = QStringLiteral("idSwitchIsConnected");
        value = on ? "false" : "true";
    } else if (type == 400) {
        id = QStringLiteral("idSwitchIsConnected");
        value = on ? "false" : "true";
    } else if (type == 401) {
        id = QStringLiteral("idExtCircleColor");
        value = on ? "#ff00ff00" : "#ffff0000";
    } else if (type == 705) {
        id = QStringLiteral("idBellIsRinging");
        value = on ? "0" : "1";
    } else if (type >= 700) {
        // The remaining symbols from 700 up have no state of their own to change, so they take a
        // pen colour. A new kind with a number in this range that does not know idPenColor needs a
        // branch above this one.
        id = QStringLiteral("idPenColor");
        value = on ? "#ff0000ff" : "#ffff0000";
    }
    // The result is not looked at here. A test that depends on the change having happened has to
    // check it itself, as snapshotRestore() does by comparing records.
    obj->SetSettingJson(Harness::settingJson(id, value), false, false);
}

// Rows of the kinds that keep nothing of their own for a restore, after those of kinds_data.
void staticKinds()
{
    // These rows fill the columns that kinds_data() declares: type, control, the two movements,
    // the stem and the count of restore notices. kinds_data() must therefore run first, in the
    // same _data slot. Control 0 sends change() to its settings branch.
    for (int symbol : {602, 605, 704, 706, 707, 708, 709, 712, 714})
        QTest::addRow("symbol %d", symbol) << symbol << 0 << QPointF() << QPointF() << "" << 0;
    // The rows from here on are used by the round trip, reload and export tests, but not by
    // snapshotRestore_data(), which calls kinds_data() alone. A kind moves from here to
    // kinds_data() once a restore brings back everything its change touches.
    QTest::newRow("lamp") << 402 << 0 << QPointF() << QPointF() << "" << 0;
    // The knob keeps its turn only in the drawing: a restore does not bring it back.
    QTest::newRow("knob turned") << 401 << 1 << QPointF(30, 30) << QPointF(-20, 10) << "" << 0;
    // The charges keep their size and colour for a restore (chargeRestore), not the tip.
    QTest::newRow("charge tip") << 508 << 1 << QPointF(30, 30) << QPointF(-20, -10) << "" << 0;
    // A restore leaves the needle in its new direction.
    QTest::newRow("needle turned") << 510 << 1 << QPointF(-60, 80) << QPointF(20, -20) << "" << 0;
    // The size handle of the charge and the electron is control 2, and the tip is control 1. They
    // have separate rows because each changes different nodes. chargeRestore() covers what happens
    // to the size when the kept state is brought back.
    QTest::newRow("charge size") << 508 << 2 << QPointF(0, 10) << QPointF(0, -5) << "" << 0;
    QTest::newRow("electron tip") << 509 << 1 << QPointF(-30, 40) << QPointF(10, -10) << "" << 0;
    QTest::newRow("electron size") << 509 << 2 << QPointF(0, 10) << QPointF(0, -5) << "" << 0;
}

// No attribute of any node reads as not a number or infinite.
bool allFinite(CWBLabrig *obj)
{
    // This is a plain, case-sensitive search for letters in the recorded drawing, where a bad
    // number would be printed as "nan" or "inf". It does not tell numbers from names: a label or a
    // node id that contains either run of letters would make the test fail too.
    const QByteArray text = obj->svgBase()->document()->toSvg(SvgWriteMode::Record);
    return !text.contains("nan") && !text.contains("inf");
}

} // namespace

// Runs the measuring, force, electric and optical kinds through one set of tests: tables of steps
// and expected values, reports at creation, and round trips shared by all rows of kinds_data(). Qt
// calls a slot named X_data first to declare the columns and rows, then X once per row with init()
// and cleanup() around it. The tests take objects from the harness, act on them through the panel
// or a drag, and read back the drawing, the notices in the sink and the undo stack. Since the
// class with Q_OBJECT lives in a source file, the moc output is included at the end.
class TestLabrigMechanics : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls init() before each data row, not once per slot, so a row begins with a new page,
    // sink and harness. Rows may therefore run alone or in another order.
    void init() { m_h = std::make_unique<Harness>(); }
    // The harness goes at the end of the row and not when the next one is made. Otherwise
    // assigning the new harness in init() would build it while the old one still lives. Pointers
    // to objects from make() are not to be kept beyond the row.
    void cleanup() { m_h.reset(); }

    // Cases of each kind: steps, then what the drawing and the panel show,
    // how many notices the steps sent and how many undo steps they left.
    void cases_data()
    {
        // The types given here must be those that QFETCH names in cases(); Qt aborts the row if
        // they differ. A row streams its values in this order: type, steps, checks, notices, undo
        // steps.
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("checks");
        // The last two numbers of a row tell apart who made a change. In the ruler rows a drag
        // sends one notice and leaves one undo step, while a value from the panel leaves the undo
        // step but sends no notice. Kinds whose one change shifts the range of another setting
        // send notices for a panel value as well.
        QTest::addColumn<int>("notices");
        QTest::addColumn<int>("undoSteps");

        // ---- ruler and vernier caliper ----
        QTest::newRow("ruler: 53 marks, labels 0 to 5")
            << 109 << QStringList()
            << "line#count=53; line_1.y2=28; line_11.y2=28; line_51.y2=28; line_6.y2=22.833; line_46.y2=22.833;"
               "line_52.y2=18.833; line_53.x1=163.667; text_50.value=5; text_50.x=154; text_10.x=34; text_60.value=<no node>;"
               "idPosValue@setting=14"
            << 0 << 0;
        // The marks stand 3 units apart: line_2 is at 10.667 and line_53 at 10.667 + 51 * 3 =
        // 163.667. A drag of 30 therefore adds 30 / 3 = 10 marks, 53 to 63, and the width goes
        // from 166 to 196. A label comes with each tenth mark, so 6 appears as text_60, and the
        // mark after it, line_61, is a long one reaching 28.
        QTest::newRow("ruler: 30 units longer, 10 marks and one label")
            << 109 << QStringList{"drag:1:30:0"} << "line#count=63; text_60.value=6; line_61.y2=28; rect.width=196"
            << 1 << 1;
        // Shortening has to remove the generated nodes and not just hide them, hence the wish for
        // no node. A hidden line_54 would still be counted by a later save.
        QTest::newRow("ruler: and back")
            << 109 << QStringList{"drag:1:30:0", "drag:1:-30:0"}
            << "line#count=53; text_60.x=<no node>; line_54.x1=<no node>" << 2 << 2;
        // The undo itself sends a notice, which makes two together with the drag. The index of the
        // undo stack is back at 0 although the step is still there to be redone.
        QTest::newRow("ruler: undo of a stretch")
            << 109 << QStringList{"drag:1:30:0", "undo"} << "line#count=53; rect.width=166" << 2 << 0;
        QTest::newRow("ruler: panel 0, the shortest") << 109 << QStringList{"set:idPosValue:0"}
                                                      << "control_1.x=50; idPosValue@setting=0; line#count=16" << 0 << 1;
        // The panel's 0 to 100 spans handle positions 50 to 800, that is 7.5 units a step. The
        // next row goes outside on purpose: -100 gives 50 - 750 = -700, which is taken as it is.
        QTest::newRow("ruler: panel 100, the longest")
            << 109 << QStringList{"set:idPosValue:100"} << "control_1.x=800; idPosValue@setting=100" << 0 << 1;
        // The handle is not held at its range here, so the length would be negative. Two marks
        // remain as the least, and the second is still 3 units after the first at 10.667.
        QTest::newRow("ruler: panel -100 keeps two marks")
            << 109 << QStringList{"set:idPosValue:-100"} << "control_1.x=-700; line#count=2; line_2.x1=10.667" << 0 << 1;
        QTest::newRow("ruler: scale colour, marks only")
            << 109 << QStringList{"set:idScaleColor:#ff102030"}
            << "line_1.stroke=#ff102030; line_53.stroke=#ff102030; rect.stroke=#ff2e3192" << 0 << 1;
        QTest::newRow("caliper: open 36 units at creation")
            << 110 << QStringList() << "control_1.x=75.01; line_203.left=75.01; line_21.x1=73.01; line_202.x1=435.01;"
                                       "line_253.x1=174.01; idPosValue@setting=8"
            << 0 << 0;
        // A new caliper has its handle at 75.01 and the closed position is 39.01, so closing moves
        // the jaw by -36. The two layers carry that offset, while line_203, a node drawn inside
        // one of them, shows the sum in its document bounds.
        QTest::newRow("caliper: panel 0 closes the jaws")
            << 110 << QStringList{"set:idPosValue:0"} << "control_1.x=39.01; layer2.x=-36; layer0.x=-36; line_203.left=39.01"
            << 0 << 1;
        // A drag of 100 takes the handle from 75.01 to 175.01 and the layer offset to 100. The 40
        // given for the vertical is there to show that the row still finds the handle at y 95.
        QTest::newRow("caliper: a jaw drag is reported")
            << 110 << QStringList{"drag:1:100:40"} << "control_1.x=175.01; control_1.y=95; layer2.x=100; idPosValue@setting=32"
            << 1 << 1;
        // The ids run up to line_253 but there is no line_20, which leaves 252 marks. Code that
        // goes through the marks by number has to cope with that gap, so the row checks both
        // neighbours, 19 and 21, and the last one.
        QTest::newRow("caliper: 252 marks recoloured, labels not")
            << 110 << QStringList{"set:idScaleColor:#ff00ff00"}
            << "line_1.stroke=#ff00ff00; line_2.stroke=#ff00ff00; line_19.stroke=#ff00ff00; line_21.stroke=#ff00ff00;"
               "line_253.stroke=#ff00ff00; line_20.stroke=<no node>"
            << 0 << 1;

        // ---- wire and coils ----
        QTest::newRow("wire: the curve through its four points")
            << 500 << QStringList() << "path.d=M4,4C4,96,96,4,96,96; @left=0; @height=100" << 0 << 0;
        // The right end moves from 96 to 296 and the canvas is 300 wide, 4 beyond the end, the
        // same margin the first point keeps on the left. The wire has no panel value for its
        // length, so the drag leaves an undo step but no notice.
        QTest::newRow("wire: an end far right widens the canvas")
            << 500 << QStringList{"drag:4:200:0"} << "path.d=M4,4C4,96,96,4,296,96; @left=0; @width=300" << 0 << 1;
        QTest::newRow("coil: five turns, both leads")
            << 501 << QStringList() << "spring_ellipse#count=5; top.visible=1; bottom1.visible=1; idLeadCount@setting=1" << 0 << 0;
        // Both nodes of each lead are checked, since the ring and its lead are separate nodes that
        // have to be switched together. The next row switches them back on, which shows that they
        // were hidden and not removed.
        QTest::newRow("coil: no leads")
            << 501 << QStringList{"set:idLeadCount:0"} << "top.visible=0; top1.visible=0; bottom.visible=0; bottom1.visible=0"
            << 0 << 1;
        QTest::newRow("coil: leads again")
            << 501 << QStringList{"set:idLeadCount:0", "set:idLeadCount:1"} << "top.visible=1; bottom1.visible=1" << 0 << 2;
        QTest::newRow("solenoid: six turns, arrows up the first lead")
            << 502 << QStringList()
            << "line#count=6; path_1_6.visible=1; path_2_7.visible=<no node>; line_arrow3.visible=1; line_arrow4.visible=1;"
               "line_arrow7.visible=1; line_arrow8.visible=1; line_arrow1.visible=0; line_arrow6.visible=0;"
               "idCurrentDirection@setting=1"
            << 0 << 0;
        QTest::newRow("solenoid: direction 0")
            << 502 << QStringList{"set:idCurrentDirection:0"}
            << "line_arrow1.visible=1; line_arrow2.visible=1; line_arrow5.visible=1; line_arrow6.visible=1; line_arrow3.visible=0;"
               "line_arrow8.visible=0"
            << 0 << 1;
        // Lengthening by 20 adds one turn. A turn consists of a line and two arcs, and the second
        // arc of the last turn is missing when there is no turn after it: path_2_7 does not exist
        // at six lines and does at seven.
        QTest::newRow("solenoid: 20 longer, one turn more")
            << 502 << QStringList{"drag:1:20:0"} << "line#count=7; path_1_7.visible=1; path_2_7.visible=1; line_7.x1=137.923"
            << 1 << 1;
        QTest::newRow("solenoid: and back")
            << 502 << QStringList{"drag:1:20:0", "drag:1:-20:0"} << "line#count=6; path_1_7.visible=<no node>" << 2 << 2;
        // The drag asks for far more than the range allows and the handle stops at 70. Two turns
        // are the least that is drawn, and line_3 must be gone, not hidden.
        QTest::newRow("solenoid: at the least length two turns")
            << 502 << QStringList{"drag:1:-500:0"} << "control_1.x=70; line#count=2; line_3.x1=<no node>" << 1 << 1;
        // Moving the end of a lead changes how far the core may be moved, so one drag sends two
        // notices. It is still one undo step: notices and undo steps are counted apart for this
        // reason.
        QTest::newRow("solenoid: a lead's end reports the core's range")
            << 502 << QStringList{"drag:3:0:20"} << "line_first.y2=146.364; line_arrow1.y1=103.8835" << 2 << 1;
        // Setting a value from the panel is normally not reported back, because the panel already
        // knows it. The one notice here is for the other setting, whose range has changed with the
        // lead.
        QTest::newRow("solenoid: a panel lead still reports the core's range")
            << 502 << QStringList{"set:idPosLeftValue:50"} << "idPosLeftValue@setting=50" << 1 << 1;
        // The previous row but one gives the lead: 146.364 after a drag of 20, so 126.364 when
        // new. The core handle stops 15 above that, at 111.364. The other way round the lead's
        // handle now starts at 130.864, which is 19.5 below the core handle, so neither can pass
        // the other.
        QTest::newRow("solenoid: the core stops 15 above the shorter lead")
            << 502 << QStringList{"drag:2:0:500"} << "control_2.y=111.364; control_3.y_from=130.864" << 1 << 1;

        // ---- circuit symbols ----
        QTest::newRow("battery: 1.5V above the symbol")
            << 700 << QStringList()
            << "textInput.value=1.5V; textInput.fill=#ff2e3192; @top=-25; @height=53; @width=28; idTextContent@setting=1.5V;"
               "idTextColor@setting=#ff2e3192"
            << 0 << 0;
        // The long label widens the canvas first, so the row would fail if the width could only
        // grow. With a short label the width comes back to the symbol's own 28.
        QTest::newRow("battery: a short label keeps the symbol's width")
            << 700 << QStringList{"set:idTextContent:a label wider than its symbol", "set:idTextContent:1V"}
            << "textInput.value=1V; @width=28; @left=0" << 0 << 2;
        // The undo has to bring back the width along with the text. It is the undo that sends the
        // single notice; the panel change before it sends none.
        QTest::newRow("battery: a long label undone")
            << 700 << QStringList{"set:idTextContent:a label wider than its symbol", "undo"}
            << "textInput.value=1.5V; @width=28; idTextContent@setting=1.5V" << 1 << 0;
        QTest::newRow("battery: label colour")
            << 700 << QStringList{"set:idTextColor:#ffff0000"} << "textInput.fill=#ffff0000; idTextColor@setting=#ffff0000"
            << 0 << 1;
        QTest::newRow("battery pack: 3.0V") << 701 << QStringList() << "textInput.value=3.0V; textInput.x=5; @width=48" << 0 << 0;
        QTest::newRow("capacitor: 10uF") << 713 << QStringList() << "textInput.value=10uF; @top=-25" << 0 << 0;
        QTest::newRow("resistor: 10\u03A9") << 710 << QStringList() << "textInput.value=10\u03A9; idTextContent@setting=10\u03A9"
                                          << 0 << 0;
        QTest::newRow("slide rheostat: 10\u03A9, slider at 48")
            << 711 << QStringList() << "textInput.value=10\u03A9; idPosValue@setting=48; line_1.x2=77.537" << 0 << 0;
        // The slider runs from 15.136 at 0 to 55.094 at 100, a span of 39.958. The line and the
        // arrow end 3.7 to the right of the handle's position: 15.136 + 3.7 = 18.836.
        QTest::newRow("slide rheostat: 0 from the panel, unreported")
            << 711 << QStringList{"set:idPosValue:0"}
            << "control_1.x=15.136; line_arrow1.x1=18.836; line_1.x1=18.836; idPosValue@setting=0" << 0 << 1;
        QTest::newRow("slide rheostat: 100 from the panel")
            << 711 << QStringList{"set:idPosValue:100"} << "control_1.x=55.094; line_arrow2.x2=58.794; idPosValue@setting=100"
            << 0 << 1;
        // No limit is applied to a value from the panel: 15.136 + 1.5 * 39.958 = 75.073, and
        // reading it back gives 150 again. Code that relies on the slider being inside the
        // resistor has to allow for this.
        QTest::newRow("slide rheostat: 150 is not clamped")
            << 711 << QStringList{"set:idPosValue:150"} << "control_1.x=75.073; idPosValue@setting=150" << 0 << 1;
        // The new slider is at 34.627, so the drag leads to 24.627. That is (24.627 - 15.136) /
        // 39.958 = 0.2375, and the reading is 23: percentages are cut, not rounded.
        QTest::newRow("slide rheostat: a drag reports the slider")
            << 711 << QStringList{"drag:1:-10:0"} << "control_1.x=24.627; idPosValue@setting=23" << 1 << 1;
        QTest::newRow("two-way switch: closed on the upper contact")
            << 702 << QStringList() << "line_1.visible=1; line_2.visible=0; line_3.visible=0" << 0 << 0;
        QTest::newRow("two-way switch: 2, the lower contact")
            << 702 << QStringList{"set:idSwitchState:2"} << "line_1.visible=0; line_2.visible=0; line_3.visible=1" << 0 << 1;
        QTest::newRow("two-way switch: 0, open")
            << 702 << QStringList{"set:idSwitchState:0"} << "line_1.visible=0; line_2.visible=1; line_3.visible=0" << 0 << 1;
        // A state outside 0 to 2 leaves the three blades as they were, here on the lower contact,
        // because no blade belongs to it. It still counts as a change of the setting and so leaves
        // a second undo step.
        QTest::newRow("two-way switch: 5 is kept, the blade stays")
            << 702 << QStringList{"set:idSwitchState:2", "set:idSwitchState:5"} << "line_3.visible=1; line_1.visible=0"
            << 0 << 2;
        QTest::newRow("switch: open when new") << 703 << QStringList() << "line_1.visible=1; line_2.visible=0" << 0 << 0;
        QTest::newRow("switch: true closes") << 703 << QStringList{"set:idSwitchIsConnected:true"}
                                             << "line_1.visible=0; line_2.visible=1" << 0 << 1;
        QTest::newRow("switch: 1 closes") << 703 << QStringList{"set:idSwitchIsConnected:1"}
                                          << "line_1.visible=0; line_2.visible=1" << 0 << 1;
        // Only "true" and "1" close the switch in these rows; another text such as "yes" opens it.
        // The switch is closed first, so that the row proves an opening and not merely that
        // nothing happened.
        QTest::newRow("switch: yes opens") << 703 << QStringList{"set:idSwitchIsConnected:1", "set:idSwitchIsConnected:yes"}
                                           << "line_1.visible=1; line_2.visible=0" << 0 << 2;
        QTest::newRow("bell: silent when new") << 705 << QStringList() << "ring.visible=0" << 0 << 0;
        QTest::newRow("bell: 1 rings") << 705 << QStringList{"set:idBellIsRinging:1"} << "ring.visible=1" << 0 << 1;
        QTest::newRow("bell: yes is silent") << 705 << QStringList{"set:idBellIsRinging:1", "set:idBellIsRinging:yes"}
                                             << "ring.visible=0" << 0 << 2;

        // ---- knife switch, knob, lamp and sliding rheostat ----
        QTest::newRow("knife switch: open when new")
            << 400 << QStringList() << "off.visible=1; on.visible=0; idSwitchIsConnected@setting=false" << 0 << 0;
        QTest::newRow("knife switch: true closes")
            << 400 << QStringList{"set:idSwitchIsConnected:true"} << "off.visible=0; on.visible=1; idSwitchIsConnected@setting=true"
            << 0 << 1;
        // "0" and "false" have the same effect, and the panel reads the state back as "false"
        // whichever was sent.
        QTest::newRow("knife switch: 0 opens again")
            << 400 << QStringList{"set:idSwitchIsConnected:true", "set:idSwitchIsConnected:0"}
            << "off.visible=1; on.visible=0; idSwitchIsConnected@setting=false" << 0 << 2;
        QTest::newRow("knob: 3 o'clock, 90")
            << 401 << QStringList{"drag:1:30.001:30"} << "knob.rotate_angle=90; control_1.x=65.001; control_1.y=35" << 0 << 1;
        // The knob's centre is at 35.001, 35 and its handle rides on a circle of radius 30. A new
        // handle is at 35, 5, a thousandth left of the centre line, which is why the drags carry
        // odd thousandths: -29.999 leads to 5.001, exactly left of the centre.
        QTest::newRow("knob: 9 o'clock, -90")
            << 401 << QStringList{"drag:1:-29.999:30"} << "knob.rotate_angle=-90; control_1.x=5.001; control_1.y=35" << 0 << 1;
        // Straight down is given as -180, not 180. Angles are counted clockwise from 12 o'clock,
        // to the right up to 90 and beyond, to the left below zero, and the row fixes which of the
        // two names the bottom gets.
        QTest::newRow("knob: 6 o'clock, -180")
            << 401 << QStringList{"drag:1:0.001:60"} << "knob.rotate_angle=-180; control_1.x=35.001; control_1.y=65" << 0 << 1;
        QTest::newRow("knob: 12 o'clock, 0, 30 above the centre")
            << 401 << QStringList{"drag:1:30.001:30", "drag:1:-30:-30"} << "knob.rotate_angle=0; control_1.x=35.001; control_1.y=5"
            << 0 << 2;
        // The drag leads to 55.001, 55, which is 20 right of and 20 below the centre, so 135
        // degrees. The handle is then pushed out to the circle: 30 * 0.7071 = 21.213, giving
        // 56.214 and 56.213.
        QTest::newRow("knob: half past four, 135")
            << 401 << QStringList{"drag:1:20.001:50"} << "knob.rotate_angle=135; control_1.x=56.214; control_1.y=56.213" << 0 << 1;
        QTest::newRow("knob: a drag inside snaps back onto the circle")
            << 401 << QStringList{"drag:1:0.001:20"} << "knob.rotate_angle=0; control_1.x=35.001; control_1.y=5" << 0 << 1;
        // On the centre there is no direction to take an angle from. The knob keeps its place at
        // the top, and the undo step is recorded all the same.
        QTest::newRow("knob: a drag onto the centre keeps it up")
            << 401 << QStringList{"drag:1:0.001:30"} << "knob.rotate_angle=0; control_1.y=5" << 0 << 1;
        QTest::newRow("knob: colours")
            << 401 << QStringList{"set:idExtCircleColor:#ffff0000", "set:idIntCircleColor:#ff00ff00", "set:idScaleColor:#ff0000ff"}
            << "circle_1.fill=#ffff0000; circle_2.fill=#ff00ff00; line.stroke=#ff0000ff; idScaleColor@setting=#ff0000ff" << 0 << 3;
        QTest::newRow("rheostat: 28 when new")
            << 407 << QStringList() << "idPosValue@setting=28; sliding1.x=0.7142857; sliding2.x=0.7142857" << 0 << 0;
        // The handle runs from 38 to 157, and the slider's offset from -33 to 85. A new handle is
        // at 72, since a drag of -34 reaches exactly 38. That is 34 / 119 = 2 / 7 of the way, so
        // the offset is -33 + 118 * 2 / 7 = 0.7142857 and the reading, cut, is 28.
        QTest::newRow("rheostat: the left end reports 0")
            << 407 << QStringList{"drag:1:-34:0"} << "control_1.x=38; sliding1.x=-33; sliding2.x=-33; idPosValue@setting=0" << 1 << 1;
        QTest::newRow("rheostat: the right end reports 100")
            << 407 << QStringList{"drag:1:200:0"} << "control_1.x=157; sliding1.x=85; sliding2.x=85; idPosValue@setting=100"
            << 1 << 1;
        QTest::newRow("rheostat: 50 from the panel, unreported")
            << 407 << QStringList{"set:idPosValue:50"} << "control_1.x=97.5; sliding1.x=26; idPosValue@setting=50" << 0 << 1;
        // A text that is no number is read as 0, which is the left end. It is not refused, so it
        // leaves an undo step like a proper value.
        QTest::newRow("rheostat: no number goes to the left end")
            << 407 << QStringList{"set:idPosValue:x"} << "control_1.x=38; sliding2.x=-33" << 0 << 1;

        // ---- meters ----
        QTest::newRow("ammeter: 0.00 on 0 to 0.6 when new")
            << 403 << QStringList()
            << "pointer.rotate_angle=-51; control_1.x=14.405; control_1.y=67.257; idMeterValue@setting=0.00; idMeterGrade@setting=0"
            << 0 << 0;
        // The needle turns from -51 to 51 degrees about a pivot at 103, 139, and the handle is 114
        // from it. Upright it stands at 103, 139 - 114 = 25, which is where this drag takes it,
        // and half of 0.6 is 0.30.
        QTest::newRow("ammeter: straight above the pivot, 0.30")
            << 403 << QStringList{"drag:1:88.595:-42.257"} << "pointer.rotate_angle=0; control_1.x=103; control_1.y=25;"
                                                               "idMeterValue@setting=0.30"
            << 1 << 1;
        // A handle below the pivot has no place on the scale, so the side decides: left of the
        // pivot gives the start at -51, and right of it the end at 51. Upright is taken first, so
        // that the return to the start is a real movement.
        QTest::newRow("ammeter: left and below, the start")
            << 403 << QStringList{"drag:1:88.595:-42.257", "drag:1:-60:170"} << "pointer.rotate_angle=-51; control_1.x=14.405"
            << 2 << 2;
        QTest::newRow("ammeter: right and below, the end")
            << 403 << QStringList{"drag:1:150:150"} << "pointer.rotate_angle=51; control_1.x=191.595; idMeterValue@setting=0.60"
            << 1 << 1;
        // The angle is -51 + 102 * value / full scale. For 0.3 on 0.6 that is 0, and on 3 it is
        // -51 + 10.2 = -40.8. Changing the range keeps the value and moves the needle, and the
        // next row shows that nothing is lost on the way back.
        QTest::newRow("ammeter: 0.30 on 3 A keeps its reading")
            << 403 << QStringList{"set:idMeterValue:0.3", "set:idMeterGrade:1"}
            << "pointer.rotate_angle=-40.8; idMeterValue@setting=0.30; idMeterGrade@setting=1" << 0 << 2;
        QTest::newRow("ammeter: and back to 0.6 A")
            << 403 << QStringList{"set:idMeterValue:0.3", "set:idMeterGrade:1", "set:idMeterGrade:0"}
            << "pointer.rotate_angle=0; idMeterValue@setting=0.30; idMeterGrade@setting=0" << 0 << 3;
        // The value typed is kept even though it lies beyond 0.6. On the larger range it fits, and
        // the needle goes to -51 + 102 / 3 = -17. If the meter kept just the capped needle, this
        // row would read 0.60.
        QTest::newRow("ammeter: 1.0 typed, then 3 A shows 1.00")
            << 403 << QStringList{"set:idMeterValue:1.0", "set:idMeterGrade:1"}
            << "pointer.rotate_angle=-17; idMeterValue@setting=1.00" << 0 << 2;
        QTest::newRow("ammeter: 1.0 typed is drawn at the end")
            << 403 << QStringList{"set:idMeterValue:1.0"} << "pointer.rotate_angle=51; idMeterValue@setting=0.60" << 0 << 1;
        // 0.009 would be 0.01 if it were rounded. The two decimals are cut, so the reading stays
        // at 0.00.
        QTest::newRow("ammeter: 0.009 is 0.00")
            << 403 << QStringList{"set:idMeterValue:0.009"} << "idMeterValue@setting=0.00" << 0 << 1;
        QTest::newRow("ammeter: no number is 0")
            << 403 << QStringList{"set:idMeterValue:0.3", "set:idMeterValue:abc"} << "pointer.rotate_angle=-51" << 0 << 2;
        QTest::newRow("voltmeter: 15 V full scale")
            << 404 << QStringList{"set:idMeterGrade:1", "drag:1:150:150"} << "idMeterValue@setting=15.00" << 1 << 2;
        QTest::newRow("voltmeter: 3 V full scale")
            << 404 << QStringList{"drag:1:150:150"} << "idMeterValue@setting=3.00" << 1 << 1;
        QTest::newRow("centre-zero meter: upright, 0.0")
            << 405 << QStringList() << "pointer.rotate_angle=0; idMeterValue@setting=0.0" << 0 << 0;
        // One unit is 1.7 degrees on this meter: -12.34 * 1.7 = -20.978. The panel shows one
        // decimal, while the report of a drag has two, as meterReports() checks.
        QTest::newRow("centre-zero meter: -12.34 shows -12.3")
            << 405 << QStringList{"set:idMeterValue:-12.34"} << "pointer.rotate_angle=-20.978; idMeterValue@setting=-12.3" << 0 << 1;
        // A small negative value must not show as "-0.0". Since expect() compares numbers, this
        // row fixes the value, and the sign is not what it could tell apart.
        QTest::newRow("centre-zero meter: -0.04 shows 0.0")
            << 405 << QStringList{"set:idMeterValue:-0.04"} << "idMeterValue@setting=0.0" << 0 << 1;
        QTest::newRow("plain meter: straight up reads 3.0")
            << 406 << QStringList{"drag:1:88.595:-42.257"} << "pointer.rotate_angle=0; idMeterValue@setting=3.0" << 1 << 1;

        // ---- magnets ----
        QTest::newRow("bar magnet: red north, blue south, darker faces")
            << 504 << QStringList()
            << "left.fill=#ffff0000; right_down.fill=#ff0000ff; left_up.fill=#ffaa0000; right_up.fill=#ff0000aa;"
               "right.fill=#ff0000d4; idNorthColor@setting=#ffff0000; idSouthColor@setting=#ff0000ff; @width=150.689"
            << 0 << 0;
        // A drag of 20 at the right end makes each half 10 longer, so the join between the colours
        // moves by 10 to 75 and the south label by the full 20. The left half is 75.689 wide and
        // reaches 0.689 under the right one. The canvas grows by the same 20, from 150.689 to
        // 170.689.
        QTest::newRow("bar magnet: 20 longer, each half 10")
            << 504 << QStringList{"drag:2:20:0"}
            << "left.width=75.689; right_down.x=75; right_down.width=75.689; s.x=20; right1.x=150.69; right_up3.x=170.69;"
               "left_up2.x=75.69; control_1.x=71.191; @width=170.689; idWPosValue@setting=24"
            << 1 << 1;
        // The side and top faces are drawn at a slant, so a thicker magnet also has deeper faces
        // and a wider canvas. The extra 10 are shared between top and bottom: the canvas top goes
        // to -5, the label moves down 5 within the front, and the length handle is placed anew.
        QTest::newRow("bar magnet: 10 thicker, tops 5 deeper")
            << 504 << QStringList{"drag:1:0:10"}
            << "left.height=36.777; right_down.height=36.777; left_up3.y=-4.786; left_up3.x=97.0717; right3.y=31.991;"
               "control_2.y=22.8885; n.y=5; @height=55.277; @top=-5; @width=162.0717; idHPosValue@setting=8"
            << 1 << 1;
        QTest::newRow("bar magnet: length from the panel, unreported")
            << 504 << QStringList{"set:idWPosValue:50"} << "control_2.x=260; idWPosValue@setting=50" << 0 << 1;
        QTest::newRow("bar magnet: a colour that is none")
            << 504 << QStringList{"set:idNorthColor:nocolour"} << "idSouthColor@setting=#ff0000ff" << 0 << 1;
        QTest::newRow("U magnet: two mirror halves")
            << 505 << QStringList()
            << "path.d=M-90,0h40v90q0,50,50,50v40q-90,0,-90,-90z; path2.d=M90,0h-40v90q0,50,-50,50v40q90,0,90,-90z;"
               "@left=-90; @top=-4; @width=184; @height=188; control_2.x_to=81; control_3.x_from=59"
            << 0 << 0;
        // The arm's thickness t shapes the path: the inner curve has the radius 90 - t and the
        // foot below it the height t. At 50 the path has "h-50", "q0,40,-40,40" and "v50", where a
        // new one has 40, 50 and 40. Both add up to 90 below the arm, so the outer outline stays.
        // Thickness and width limit one another, which is why one drag sends two notices.
        QTest::newRow("U magnet: a thicker arm reports both")
            << 505 << QStringList{"drag:2:-10:0"} << "path2.d=M90,0h-50v90q0,40,-40,40v50q90,0,90,-90z; control_3.x_from=49"
            << 2 << 1;
        QTest::newRow("U magnet: thickness from the panel reports the width")
            << 505 << QStringList{"set:idPosValue:50"} << "control_2.x=39; idPosValue@setting=50" << 1 << 1;
        QTest::newRow("U magnet: length 100, the longest arms")
            << 505 << QStringList{"set:idHPosValue:100"} << "control_1.y=-1000; idHPosValue@setting=100" << 0 << 1;
        // The curve begins at y 90 whatever the length. The handle at 80 puts the arm's end at 84,
        // so 6 remain for the straight part, the "v6" in the path.
        QTest::newRow("U magnet: length 0, the shortest")
            << 505 << QStringList{"set:idHPosValue:0"} << "control_1.y=80; idHPosValue@setting=0; path.d=M-90,84h40v6q0,50,50,50v40q-90,0,-90,-90z"
            << 0 << 1;

        // ---- fields ----
        QTest::newRow("magnetic field: 8 x 5 dots")
            << 506 << QStringList()
            << "line_5_8.visible=1; line_1_1.visible=1; line_6_1.visible=<no node>; line_1_9.visible=<no node>;"
               "path_1_1.visible=0; path_5_8.visible=0; idMagneticFieldDirect@setting=1; @width=175.554"
            << 0 << 0;
        // The drag makes the field 60 wide and 45 high, which leaves three columns and two rows.
        // The symbols outside are hidden and stay in the drawing, unlike those of the electric
        // field below, so the row asks for visible=0 and not for a missing node.
        QTest::newRow("magnetic field: 60 x 45 hides from column 4 and row 3")
            << 506 << QStringList{"drag:1:-111.054:-64.979"}
            << "rect.width=60; rect.height=45; line_2_3.visible=1; line_1_4.visible=0; line_3_1.visible=0; line_5_8.visible=0"
            << 2 << 1;
        // Growing again has to show the hidden symbols and must not make second ones beside them.
        // Ids just past the first grid, row 6 and column 9, would betray surplus nodes.
        QTest::newRow("magnetic field: and back, no new nodes")
            << 506 << QStringList{"drag:1:-111.054:-64.979", "drag:1:111.054:64.979"}
            << "line_5_8.visible=1; line_1_4.visible=1; line_6_1.visible=<no node>; line_1_9.visible=<no node>" << 4 << 2;
        // One notice instead of two: the width did not change and is not reported. The height is
        // now enough for a sixth row, and here new nodes are made because the first drawing has
        // five.
        QTest::newRow("magnetic field: a drag down reports the height only")
            << 506 << QStringList{"drag:1:0:20"} << "line_6_8.visible=1; idHPosValue@setting=10" << 1 << 1;
        // Switching to crosses after a resize has to respect the smaller grid. Cross and dot share
        // a place, so inside the grid the one replaces the other, and outside it both stay hidden.
        QTest::newRow("magnetic field: crosses after a resize")
            << 506 << QStringList{"drag:1:-111.054:-64.979", "set:idMagneticFieldDirect:0"}
            << "path_2_3.visible=1; path_1_4.visible=0; path_3_1.visible=0; line_1_1.visible=0; line_2_3.visible=0" << 2 << 2;
        QTest::newRow("electric field: eight down arrows, + on top")
            << 507 << QStringList()
            << "line_1_8.visible=1; line_3_8.visible=1; line_1_9.visible=<no node>; upline_1_1.visible=0; upline_2_8.visible=0;"
               "path1.value=+; path2.value=-; idElectricFieldDirect@setting=1"
            << 0 << 0;
        // Columns that no longer fit are removed from the drawing, arrows for both directions
        // alike. The upline of the hidden direction is checked too, since a leftover there would
        // not be seen until the direction is changed.
        QTest::newRow("electric field: two columns remove the clones")
            << 507 << QStringList{"drag:1:-200:0"}
            << "rect1.width=47.184; line_1_2.visible=1; line_1_3.visible=<no node>; upline_3_3.visible=<no node>;"
               "idWPosValue@setting=0"
            << 1 << 1;
        // Five columns fit after growing by 60. They are cloned again from what remains, and the
        // missing line_1_6 shows that the number follows the width and not the number there was
        // before.
        QTest::newRow("electric field: growing again clones anew")
            << 507 << QStringList{"drag:1:-200:0", "drag:1:60:0"} << "line_1_5.visible=1; line_1_6.visible=<no node>" << 2 << 2;
        QTest::newRow("electric field: up")
            << 507 << QStringList{"set:idElectricFieldDirect:0"}
            << "upline_1_1.visible=1; upline_3_8.visible=1; line_1_1.visible=0; path1.value=-; path2.value=+" << 0 << 1;
        // An arrow consists of a shaft and the two strokes of its head. With a taller field the
        // shaft is stretched, but the head has to keep its shape: its strokes end on the plate at
        // 120.5 and start 6 above it, at 114.5. The heads of the upward arrows stay at the top
        // plate.
        QTest::newRow("electric field: 20 taller, the heads follow the bottom plate")
            << 507 << QStringList{"drag:1:0:20"}
            << "line_1_1.y2=120.5; line_2_1.y2=120.5; line_2_8.y1=114.5; upline_1_3.y2=120.5; upline_2_1.y2=3.848;"
               "rect2.y=120.5; idHPosValue@setting=9"
            << 1 << 1;

        // ---- charges ----
        QTest::newRow("charge: black, the arrow to the right")
            << 508 << QStringList() << "circle.fill=#ff000000; line_1.stroke=#ff000000; rotate1.rotate_angle=0; line_1.x2=70.429"
            << 0 << 0;
        // The handle starts 53.784 right of the charge's centre, so this drag puts it 50 straight
        // below. The angle is counted clockwise from the right, because y grows downwards: below
        // is 90 and above is -90.
        QTest::newRow("charge: a tip straight below, 90")
            << 508 << QStringList{"drag:1:-53.784:50"} << "rotate1.rotate_angle=90; line_1.x2=66.645" << 1 << 1;
        QTest::newRow("charge: a tip straight above, -90")
            << 508 << QStringList{"drag:1:-53.784:-50"} << "rotate1.rotate_angle=-90" << 1 << 1;
        QTest::newRow("charge: a tip straight left, 180")
            << 508 << QStringList{"drag:1:-103.826:0"} << "rotate1.rotate_angle=180" << 1 << 1;
        // The drag stops 3 right of the centre, at 53.784 - 50.784, which is inside the charge.
        // The handle is pushed out along its direction to 16.042 from the centre, radius plus 6:
        // 5.542 + 16.042 = 21.584.
        QTest::newRow("charge: a tip onto the charge is pushed out to r + 6")
            << 508 << QStringList{"drag:1:-50.784:0"} << "control_1.x=21.584; control_1.y=5.542; rotate1.rotate_angle=0" << 1 << 1;
        // The first drag turns the arrow down, the second leads exactly onto the centre, where no
        // direction can be worked out. The angle of 90 is kept, and the handle goes to the least
        // distance along it, 21.584 in y this time.
        QTest::newRow("charge: a tip on the centre keeps its angle")
            << 508 << QStringList{"drag:1:-53.784:50", "drag:1:0:-50"}
            << "rotate1.rotate_angle=90; control_1.x=5.542; control_1.y=21.584" << 2 << 2;
        QTest::newRow("charge: the tip closer lowers the size limit")
            << 508 << QStringList{"drag:1:-20:0"} << "control_2.y_to=33.826" << 1 << 1;
        QTest::newRow("charge: colour")
            << 508 << QStringList{"set:idElectriFilleColor:#ffff0000"} << "circle.fill=#ffff0000; line_3.stroke=#ffff0000" << 0 << 1;
        QTest::newRow("electron: minus, the arrow shown")
            << 509 << QStringList() << "line_5.visible=0; line_4.visible=1; rotate1.visible=1; control_1.visible=1" << 0 << 0;
        QTest::newRow("electron: positron")
            << 509 << QStringList{"set:idElectricNegaPosi:0"} << "line_5.visible=1" << 0 << 1;
        // The canvas is fitted to what is visible, so without the arrow just the charge remains,
        // 22.084 wide. The notice is for the change that the hidden arrow makes elsewhere in the
        // panel; the panel's own value alone would send none.
        QTest::newRow("electron: the arrow hidden, the canvas shrinks to the charge")
            << 509 << QStringList{"set:idShowDirection:false"} << "rotate1.visible=0; control_1.visible=0; @width=22.084" << 1 << 1;
        QTest::newRow("electron: and shown again")
            << 509 << QStringList{"set:idShowDirection:false", "set:idShowDirection:true"} << "rotate1.visible=1; @width=83.326"
            << 2 << 2;

        // ---- lenses ----
        QTest::newRow("biconvex lens: the face through (0, -46), (15, 0) and (0, 46)")
            << 600 << QStringList()
            << "circle_1.cx=-63.0333; circle_1.cy=0; circle_1.r=78.0333; circle_2.cx=63.0333; circle_1.visible=0;"
               "idPosValue@setting=66; @left=-19; @width=38"
            << 0 << 0;
        // The faces are arcs of circles through the two corners and the vertex. For the new lens
        // with half height 46 and bulge 15 the radius is (46 * 46 + 15 * 15) / (2 * 15) = 78.0333,
        // and the centre lies at 15 - 78.0333 = -63.0333. Here the bulge grows by 3 to 18, and
        // with the margin of 4 the canvas begins at -22. Both faces follow one handle.
        QTest::newRow("biconvex lens: a fuller bulge widens the canvas on both sides")
            << 600 << QStringList{"drag:1:3:0"} << "control_1.x=14; @left=-22; @width=44" << 1 << 1;
        // Turning the lens moves the handle to the other side of the flat face, where its range
        // runs the other way. The reading has to stay at 50 and not turn into what the old range
        // would give.
        QTest::newRow("plano-convex lens: 50 turned left reads 50")
            << 601 << QStringList{"set:idPosValue:50", "set:idLensDirection:1"} << "control_1.x=-31; idPosValue@setting=50;"
                                                                                  "idLensDirection@setting=1; lens_rect.visible=0"
            << 1 << 2;
        // A vertex level with the corners makes the three points lie on one line, and no circle
        // passes through them. The radius 0 stands for a straight face, and the drawing must not
        // contain an infinite radius, which allFinite() looks for.
        QTest::newRow("biconcave lens: a vertex on the corner's edge flattens the face")
            << 603 << QStringList{"drag:2:20:0"} << "control_2.x=16; circle_1.r=0; idPosValue@setting=100" << 1 << 1;
        QTest::newRow("biconcave lens: the vertex stays at half height")
            << 603 << QStringList{"drag:3:0:20"} << "control_3.y=112; control_2.y=56" << 0 << 1;
        // The lens keeps its middle: a bottom 20 lower goes with a top 20 higher, so moving one
        // handle also places the other.
        QTest::newRow("plano-concave lens: a lower bottom raises the top")
            << 604 << QStringList{"drag:3:0:20"} << "control_3.y=62; control_1.y=-70" << 0 << 1;
        QTest::newRow("plano-concave lens: turned left")
            << 604 << QStringList{"set:idLensDirection:1"} << "control_1.x=-40; control_2.x=-20; idLensDirection@setting=1" << 1 << 1;

        // ---- optical bracket and candle ----
        QTest::newRow("bracket: upright, 58")
            << 606 << QStringList()
            << "rotate_1.visible=1; rotate_2.visible=0; rotate_3.visible=0; rotate_4.visible=0; idPosValue@setting=58;"
               "idBracketDirection@setting=0"
            << 0 << 0;
        // The foot's handle runs from 30 to 100 and the post is 21.012 shorter than its y: 30
        // gives 8.988 and 100 gives 78.988. A new foot is at 71, so the reading is (71 - 30) / 70
        // = 0.5857, cut to 58.
        QTest::newRow("bracket: the foot up to 30, the post 8.988")
            << 606 << QStringList{"drag:1:0:-100"} << "control_1.y=30; body.height=8.988; down_part.y=-41; idPosValue@setting=0"
            << 1 << 1;
        QTest::newRow("bracket: the foot down to 100, the canvas 29 taller")
            << 606 << QStringList{"drag:1:0:100"} << "control_1.y=100; body.height=78.988; @height=111.126; idPosValue@setting=100"
            << 1 << 1;
        QTest::newRow("bracket: seen from the side")
            << 606 << QStringList{"set:idBracketDirection:2"} << "rotate_3.visible=1; rotate_1.visible=0; rotate_4.visible=0" << 0 << 1;
        // There are four views, 0 to 3. A number without a view leaves the one shown, here the
        // last, and is still recorded as an undo step. A view has to be left visible, or the
        // object could not be seen.
        QTest::newRow("bracket: 7 keeps the holder shown")
            << 606 << QStringList{"set:idBracketDirection:3", "set:idBracketDirection:7"} << "rotate_4.visible=1; rotate_1.visible=0"
            << 0 << 2;
        QTest::newRow("candle: 45") << 607 << QStringList() << "idPosValue@setting=45; body.height=120" << 0 << 0;
        // The new candle is 120 high, and at 0 it is 120 - 101.613 = 18.387. The lower part is a
        // curved path and cannot be moved by its y, so its starting point is written anew in the
        // path text.
        QTest::newRow("candle: 0 from the panel, 101.613 shorter, unreported")
            << 607 << QStringList{"set:idPosValue:0"}
            << "control_1.y=75; body.height=18.387; down_part.d=M38.373,70.332 c0,5,-7.723,9,-17.25,9 c-9.527,0,-17.25,-4,-17.25,-9 z;"
               "@height=87.387"
            << 0 << 1;
        QTest::newRow("candle: a drag reports its height")
            << 607 << QStringList{"drag:1:0:50"} << "body.height=170; idPosValue@setting=67" << 1 << 1;

        // ---- iron core and compass needle ----
        QTest::newRow("iron core: limits linked")
            << 503 << QStringList()
            << "control_4.x_to=167.986; control_2.x_from=140.748; control_3.y_to=107.237; control_1.y_from=87.611;"
               "control_3.y_from=59.37; control_4.x_from=88.9935"
            << 0 << 0;
        // The core is widened about its centre: 10 at the right handle mean 10 on the left too, so
        // the rectangle starts at -10 and is 196.987 wide, 20 more than before. The window keeps
        // its 101.511.
        QTest::newRow("iron core: 10 further right, 20 wider about the centre")
            << 503 << QStringList{"drag:2:10:0"} << "bigrect.x=-10; bigrect.width=196.987; smallrect.width=101.511; @left=-10" << 1 << 1;
        // The window is taken in at its right side and the core's left handle limit moves with it,
        // from 140.748 to 130.748. Both widths depend on each other, hence two notices for one
        // drag.
        QTest::newRow("iron core: the window's right reports both widths")
            << 503 << QStringList{"drag:4:-10:0"} << "smallrect.x=47.738; smallrect.width=81.511; control_2.x_from=130.748" << 2 << 1;
        QTest::newRow("iron core: inner width from the panel reports the outer only")
            << 503 << QStringList{"set:idPosInnerWidthValue:50"} << "idPosInnerWidthValue@setting=50" << 1 << 1;
        // The window's handle stops at 167.986, the limit that the first row of this group gives
        // for it as x_to. Without the link between the limits a wide drag would put the window
        // outside the core.
        QTest::newRow("iron core: the window never wider than the core")
            << 503 << QStringList{"drag:4:200:0"} << "control_4.x=167.986" << 2 << 1;
        QTest::newRow("needle: to the right, red towards the handle")
            << 510 << QStringList() << "rotate1.rotate_angle=0; polygon1.point1=229.25,18.59; polygon2.point1=10.75,18.59; idPosValue@setting=16"
            << 0 << 0;
        // The pivot is at x 120 and half the needle is 109.25, which gives the tips 229.25 and
        // 10.75. The polygons are drawn level and turned by the group rotate1, so a needle
        // pointing down with the handle 50 away still has its tip at 120 + 50 = 170 in its own
        // coordinates.
        QTest::newRow("needle: straight below, 90")
            << 510 << QStringList{"drag:1:-109.25:50"} << "rotate1.rotate_angle=90; polygon1.point1=170,18.59" << 0 << 1;
        QTest::newRow("needle: straight above, -90")
            << 510 << QStringList{"drag:1:-109.25:-50"} << "rotate1.rotate_angle=-90" << 0 << 1;
        QTest::newRow("needle: to the left, 180")
            << 510 << QStringList{"drag:1:-158:0"} << "rotate1.rotate_angle=180" << 0 << 1;
        // The handle is now 218.5 from the pivot, so the tips lie at 120 + 218.5 = 338.5 and 120 -
        // 218.5 = -98.5. The label on the right keeps 5 beyond its tip, and the left one 15.75,
        // which leaves room for its width.
        QTest::newRow("needle: twice as long, the labels out with the tips")
            << 510 << QStringList{"drag:1:109.25:0"} << "polygon1.point1=338.5,18.59; polygon2.point1=-98.5,18.59; textS.x=343.5; textN.x=-114.25"
            << 0 << 1;
        // A needle of length 0 would have no direction. The drag onto the pivot is dropped and the
        // former needle is kept whole, both its angle and its length.
        QTest::newRow("needle: a handle on the pivot keeps the needle")
            << 510 << QStringList{"drag:1:-109.25:0"} << "rotate1.rotate_angle=0; polygon1.point1=229.25,18.59" << 0 << 1;
        QTest::newRow("needle: no stand")
            << 510 << QStringList{"set:idShowBracket:false"}
            << "rect_bottom.visible=0; rect_center.visible=0; path_bottom.visible=0; rect_center1.visible=0; control_2.visible=0;"
               "idShowBracket@setting=false"
            << 0 << 1;
        QTest::newRow("needle: a taller stand")
            << 510 << QStringList{"drag:2:0:20"} << "rect_center.height=149.5; rect_bottom.y=196.21" << 1 << 1;

        // ---- propeller, manometer and vessel ----
        QTest::newRow("propeller: fill off, all seven parts clear")
            << 300 << QStringList{"set:idIfFill:false"} << "path_1.fill=#00000000; path_6.fill=#00000000; path_7.fill=#00000000"
            << 0 << 1;
        // A colour chosen while the fill is off is stored without being painted. The panel shows
        // it at once, and the next row shows that it appears when the fill is switched on.
        QTest::newRow("propeller: a colour while off shows on switching on")
            << 300 << QStringList{"set:idIfFill:false", "set:idEntityFillColor:#ff336699"}
            << "path_7.fill=#00000000; idEntityFillColor@setting=#ff336699" << 0 << 2;
        QTest::newRow("propeller: and on")
            << 300 << QStringList{"set:idIfFill:false", "set:idEntityFillColor:#ff336699", "set:idIfFill:true"}
            << "path_1.fill=#ff336699; path_7.fill=#ff336699" << 0 << 3;
        QTest::newRow("manometer: levels 74 and 74 at creation")
            << 301 << QStringList()
            << "idPosLeftValue@setting=74; idPosRightValue@setting=74; control_1.y=50; control_3.y=50; fill.top=54;"
               "idPosValue@setting=60; idShowLiquid@setting=true"
            << 0 << 0;
        // The bottom handle is at 212 and the level may come as near as 25, so it stops at 187.
        // This level is the right one, although its handle is the first. The left level stays at
        // 74. Two notices come from one drag, since a level also bounds the bottom.
        QTest::newRow("manometer: a level stops 25 above the bottom")
            << 301 << QStringList{"drag:1:0:500"} << "control_1.y=187; idPosRightValue@setting=0; idPosLeftValue@setting=74" << 2 << 1;
        // The limit works from the other side too. The liquid's upper edge is at 54, 4 below the
        // level handle's y of 50, and the bottom stops at 54 + 25 = 79. The outline then ends 4
        // further down, at 83.
        QTest::newRow("manometer: the bottom stops 25 below the lower level")
            << 301 << QStringList{"drag:2:0:-500"} << "control_2.y=79; border.bottom=83" << 1 << 1;
        QTest::newRow("manometer: the bottom lower, the tube longer")
            << 301 << QStringList{"drag:2:0:30"} << "control_2.y=242; border.bottom=246; @height=250; border.top=0; fill.top=54"
            << 1 << 1;
        QTest::newRow("manometer: the left level up, its liquid follows")
            << 301 << QStringList{"drag:3:0:-30"} << "control_3.y=20; fill.top=24; idPosLeftValue@setting=90" << 2 << 1;
        // The value sent is the one the bottom already has. A cut percentage stands for a small
        // span of positions, so applying it would shift the bottom slightly. The row demands that
        // nothing moves and that no undo step is left.
        QTest::newRow("manometer: the bottom's own value keeps it")
            << 301 << QStringList{"set:idPosValue:60"} << "control_2.y=212" << 0 << 0;
        QTest::newRow("manometer: no liquid") << 301 << QStringList{"set:idShowLiquid:false"} << "fill.fill=#00000000" << 0 << 1;
        QTest::newRow("vessel: 58 at creation")
            << 302 << QStringList() << "idPosValue@setting=58; control_1.x_to=156.396; control_2.x_from=96.825" << 0 << 0;
        // The depth handle moves 20 and the parts at the mouth follow by the same amount. The
        // length handle is placed with them, so that the two ranges stay in order.
        QTest::newRow("vessel: deeper filling")
            << 302 << QStringList{"drag:1:20:0"} << "rect1.width=114.825; line_2.x1=116.325; control_2.x=181.395; line_2.x2=185.895"
            << 1 << 1;
        QTest::newRow("vessel: longer and taller about the middle")
            << 302 << QStringList{"drag:3:20:10"}
            << "line_1.x2=185.895; line_3.y1=83.467; rect1.height=81.967; line_2.y1=42.483; control_1.y=37.983;"
               "control_1.x_to=176.396"
            << 0 << 1;

        // ---- shaped blocks ----
        QTest::newRow("groove: its bottom through the handle")
            << 112 << QStringList()
            << "circle_1.r=60.083; rect.height=79.724; circle_1.visible=0; rect.visible=0; idPosValue@setting=75;"
               "idPosThickValue@setting=2; control_1.y_to=175.5; control_2.y_from=155.859; idIfFill@setting=true"
            << 0 << 0;
        // The depth handle runs from 95.776 to 175.5, which is the height 79.724. A new groove has
        // the radius 60.083, so it reads 60.083 / 79.724 = 0.7536, cut to 75. At the top the
        // radius is 0 and the outline has to close without a groove.
        QTest::newRow("groove: handle at the top, no groove")
            << 112 << QStringList{"drag:1:0:-200"} << "control_1.y=95.776; circle_1.r=0; idPosValue@setting=0" << 2 << 1;
        // The groove's lowest point is at 95.776 + 60.083 = 155.859, and the block's bottom can go
        // no higher. The height that remains is exactly the radius.
        QTest::newRow("groove: the bottom stops at the groove handle")
            << 112 << QStringList{"drag:2:0:-200"} << "control_2.y=155.859; rect.height=60.083" << 2 << 1;
        QTest::newRow("groove: a panel thickness reports the depth alone")
            << 112 << QStringList{"set:idPosThickValue:50"} << "idPosThickValue@setting=50" << 1 << 1;
        QTest::newRow("groove: fill off leaves the outline")
            << 112 << QStringList{"set:idIfFill:false"} << "path.fill=#00000000; path.visible=1" << 0 << 1;
        QTest::newRow("notch: at creation")
            << 113 << QStringList()
            << "rect2.width=180; rect2.x=20; rect1.width=220; control_3.x_to=210.5; control_4.x_from=200.5; control_3.y=30.5;"
               "control_1.y_to=105.5; control_2.y_from=65.5"
            << 0 << 0;
        // The notch is centred at 110 and its handle sits on its right side. Pushed far to the
        // left it stops at the depth handle's x of 105.5, where the width is 0 and the notch
        // starts at 110. It can be closed but not turned inside out.
        QTest::newRow("notch: no width at the depth handle")
            << 113 << QStringList{"drag:3:-200:0"} << "control_3.x=105.5; rect2.width=0; rect2.x=110; control_4.x_from=110.5"
            << 2 << 1;
        // The notch reaches from 20 to 200, and the block keeps 5 on both sides: from 15 to 205,
        // which is 190 wide. Like the notch, the block is sized about its centre.
        QTest::newRow("notch: the length stops 5 beyond the notch handle")
            << 113 << QStringList{"drag:4:-200:0"} << "control_4.x=200.5; rect1.width=190; rect1.x=15" << 2 << 1;
        // The side handles sit at half the notch's depth. A notch deeper by 20 therefore moves
        // both by 10, from 30.5 to 40.5, and a drag of one handle has to place two others.
        QTest::newRow("notch: deeper, the side handles ride at half depth")
            << 113 << QStringList{"drag:1:0:20"} << "rect2.height=90; control_3.y=40.5; control_4.y=40.5" << 2 << 1;
        QTest::newRow("ramp: at creation") << 114 << QStringList() << "idPosValue@setting=64; rect2.width=114.5; circle_1.r=40"
                                           << 0 << 0;
        // Panel and handle run against each other here: 100 is the top at -4.5 and 0 the bottom at
        // 104.5. At 100 the radius is 0, and the rectangle under the ramp keeps a height of 1
        // instead of vanishing.
        QTest::newRow("ramp: panel 100, no ramp")
            << 114 << QStringList{"set:idPosValue:100"} << "control_1.y=-4.5; circle_1.r=0; rect2.height=1; idPosValue@setting=100"
            << 1 << 1;
        QTest::newRow("ramp: panel 0, at the bottom")
            << 114 << QStringList{"set:idPosValue:0"} << "control_1.y=104.5; idPosValue@setting=0" << 1 << 1;
        // The right side stays in place, so 10 more in height and width put the left edge at -10.
        // The canvas has to follow it into negative coordinates.
        QTest::newRow("ramp: 10 thicker grows to the left")
            << 114 << QStringList{"drag:2:0:10"} << "rect1.x=-10; rect1.height=120; rect1.width=230" << 2 << 1;

        // ---- scale mark and dimension marker ----
        QTest::newRow("scale mark: 1.00 at creation")
            << 111 << QStringList() << "fill_line.y1=60; textstring.value=1.00; idPosValue@setting=1.00; line_1.stroke=#ff21409a"
            << 0 << 0;
        // The long marks 1, 2 and 3 stand at 60, 150 and 240, so 90 units make one. The drag asks
        // for 500 and stops at the last mark. The printed text and the panel's value come from the
        // same position and have to agree.
        QTest::newRow("scale mark: dragged to the bottom, 3.00")
            << 111 << QStringList{"drag:1:0:500"} << "fill_line.y1=240; fill_line.y2=240; textstring.value=3.00; idPosValue@setting=3.00"
            << 1 << 1;
        QTest::newRow("scale mark: panel 2 on the middle long mark")
            << 111 << QStringList{"set:idPosValue:2"} << "fill_line.y1=150; textstring.value=2.00; control_1.y=146" << 0 << 1;
        // The scale begins at 1.00, so a smaller value is taken as its beginning. The pointer is
        // moved to 2 first, as a new one stands at 1.00 anyway and the row would prove nothing.
        QTest::newRow("scale mark: panel 0.5 taken as 1.00")
            << 111 << QStringList{"set:idPosValue:2", "set:idPosValue:0.5"} << "fill_line.y1=60; textstring.value=1.00" << 0 << 2;
        // The tip is the point with index 1; the two corners at the line stay where they are. As
        // the tip goes to -40, the canvas is widened to -44, again with a margin of 4.
        QTest::newRow("scale mark: the pointer tip alone moves")
            << 111 << QStringList{"drag:2:-50:20"} << "polygon1.point0=117.611,134.5; polygon1.point1=-40,179;"
                                                      "polygon1.point2=117.611,186; @left=-44; fill_line.y1=60"
            << 0 << 1;
        QTest::newRow("scale mark: marks recoloured, the red line not")
            << 111 << QStringList{"set:idScaleColor:#ff102030"} << "line_11.stroke=#ff102030; fill_line.stroke=#ffed1c24" << 0 << 1;
        QTest::newRow("marker: at creation")
            << 201 << QStringList() << "idPosValue@setting=83; line_center1.x1=5.833; control_4.x_to=109.0105;"
                                       "control_2.x_to=87.809; control_1.y_to=0"
            << 0 << 0;
        // The marker is sized about its middle at 113.5105, so moving the left tip 10 inwards also
        // takes the right one 10 inwards, 20 in all. The label is placed by its transform, which
        // is compared as text and has to match in each digit.
        QTest::newRow("marker: tip 10 right, 20 shorter about the middle")
            << 201 << QStringList{"drag:2:10:0"}
            << "line_left.x1=15.352; line_right.x1=211.669; line_1.x1=15.352; line_3.x1=211.669; control_1.x=11.333;"
               "control_3.x=13.127; text_0.transform=matrix(1 0 0 1 107.5356 28.0879); line_center2.x1=211.669"
            << 0 << 1;
        QTest::newRow("marker: the gap handle is reported")
            << 201 << QStringList{"drag:4:-20:0"} << "line_center1.x2=75.309; line_center2.x2=152.193; idPosValue@setting=64"
            << 1 << 1;
        // The middle is 113.5105 and the handle's half size 4.5, so the handle stops at 109.0105.
        // There the two lines meet and no gap for the label is left.
        QTest::newRow("marker: the gap handle stops in the middle")
            << 201 << QStringList{"drag:4:100:0"} << "control_4.x=109.0105; idPosValue@setting=100" << 1 << 1;
        QTest::newRow("marker: the barb handle stays below the tip handle's top")
            << 201 << QStringList{"drag:3:0:-100"} << "control_3.y=17.325; line_2.y2=21.825; line_1.y2=21.825" << 0 << 1;
        QTest::newRow("marker: and above the end lines' foot")
            << 201 << QStringList{"drag:3:0:100"} << "control_3.y=32.15" << 0 << 1;
        // The gap handle of a new marker is at 90.809, and 3 less is 87.809. Together with the row
        // before last it shows that the tip and the gap handle cannot pass one another.
        QTest::newRow("marker: the tip stays 3 left of the gap handle")
            << 201 << QStringList{"drag:2:200:0"} << "control_2.x=87.809" << 0 << 1;

        // ---- spring and spring balance ----
        QTest::newRow("spring: ten coils between the hooks")
            << 202 << QStringList()
            << "@height=243.1628; spring_ellipse#count=10; spring_up#count=10; spring_down#count=10; spring_ellipse_2.cy=73.9;"
               "spring_down_10.bottom=192.1; bottom.top=192.1; control_1.centreY=199.4; control_1.y_from=102.4;"
               "control_1.y_to=375.4; idPosValue@setting=34; idHookCount@setting=1; top.visible=1"
            << 0 << 0;
        // The spring has ten coils in each case; a longer spring has taller coils and not more of
        // them. A pull of 10 is shared out, 1 a coil. The second ellipse moves by 1.5, one for the
        // coil above it and half of its own. The handle runs over 273 units from 102.4, so 103 /
        // 273 reads 37.
        QTest::newRow("spring: 10 down, each coil one taller")
            << 202 << QStringList{"drag:1:0:10"}
            << "spring_ellipse#count=10; spring_ellipse_2.cy=75.4; spring_down_10.bottom=202.1; bottom.top=202.1;"
               "control_1.y=205.4; @height=253.1628; idPosValue@setting=37"
            << 1 << 1;
        // With ten coils a movement below one unit is not drawn. The handle has to return to
        // 195.4, or it would stand apart from the hook. The drag is still reported, so that the
        // panel learns the final value, but no undo step is left because nothing changed.
        QTest::newRow("spring: 0.6 down puts the handle back")
            << 202 << QStringList{"drag:1:0:0.6"} << "control_1.y=195.4; bottom.top=192.1; idPosValue@setting=34" << 1 << 0;
        QTest::newRow("spring: panel 50, halfway")
            << 202 << QStringList{"set:idPosValue:50"} << "control_1.y=238.9; bottom.top=235.6; idPosValue@setting=50"
            << 0 << 1;
        // The spring stands at 195.4, which reads 34 after cutting. Setting 34 leads to 102.4 +
        // 0.34 * 273 = 195.22, which is 0.18 away and below one unit. So writing back the value
        // that was read does not make the spring creep.
        QTest::newRow("spring: panel move under one unit")
            << 202 << QStringList{"set:idPosValue:34"} << "control_1.y=195.4; bottom.top=192.1" << 0 << 0;
        QTest::newRow("spring: no hooks")
            << 202 << QStringList{"set:idHookCount:0"}
            << "top.visible=0; top1.visible=0; bottom.visible=0; bottom1.visible=0; idHookCount@setting=0" << 0 << 1;
        QTest::newRow("spring: hooks again")
            << 202 << QStringList{"set:idHookCount:0", "set:idHookCount:1"}
            << "top.visible=1; top1.visible=1; bottom.visible=1; bottom1.visible=1" << 0 << 2;
        QTest::newRow("spring: hook choice 5 changes nothing")
            << 202 << QStringList{"set:idHookCount:0", "set:idHookCount:5"} << "top.visible=0; bottom1.visible=0" << 0 << 2;
        QTest::newRow("balance: 0.00 at creation")
            << 203 << QStringList() << "idPosValue@setting=0.00; layer1.y=0; fill_line.stroke=#ffde2726" << 0 << 0;
        // The whole travel is 150.438 for 5.00. The moving layers and the canvas grow by the same
        // amount, and half the reading, in the next row, gives 75.219.
        QTest::newRow("balance: the lowest hook reads 5.00")
            << 203 << QStringList{"drag:1:0:200"}
            << "idPosValue@setting=5.00; control_1.y=440.622; layer1.y=150.438; layer3.y=150.438; @height=476.438"
            << 1 << 1;
        QTest::newRow("balance: panel 2.5 halfway")
            << 203 << QStringList{"set:idPosValue:2.5"} << "idPosValue@setting=2.50; control_1.y=365.403; layer3.y=75.219"
            << 0 << 1;
        QTest::newRow("balance: case colour, the pointer stays red")
            << 203 << QStringList{"set:idEntityFillColor:#ff3366cc"}
            << "path_2.fill=#ff3366cc; path_3.fill=#ff3366cc; fill_line.stroke=#ffde2726; idEntityFillColor@setting=#ff3366cc"
            << 0 << 1;

        // ---- pulleys ----
        QTest::newRow("pulley: at creation")
            << 204 << QStringList() << "bigcircle1.r=50.209; rotate1.rotate_angle=0; idPosValue@setting=19; idHookCount@setting=1"
            << 0 << 0;
        // The hub grows in proportion to the wheel, and the bar's two ends move out by 10 on both
        // sides. The bar's handle has to go with them; otherwise the next turn would start from a
        // point off the bar.
        QTest::newRow("pulley: 10 larger")
            << 204 << QStringList{"drag:1:10:0"}
            << "bigcircle1.r=60.209; smallcircle1.r=7.607521; line_1.y1=18.717; line_2.y2=175.646; control_2.y=18.718;"
               "idPosValue@setting=23"
            << 1 << 1;
        // The bar's handle starts 64.928 above the centre at 47.112, 93.646. Moving it by that
        // much right and down puts it level with the centre on the right, at 112.04. Turning
        // changes no panel value, so no notice is sent.
        QTest::newRow("pulley: turned to the right, 90")
            << 204 << QStringList{"drag:2:64.928:64.928"} << "rotate1.rotate_angle=90; control_2.x=112.04; control_2.y=93.646"
            << 0 << 1;
        QTest::newRow("pulley: turned to the left, -90")
            << 204 << QStringList{"drag:2:-64.928:64.928"} << "rotate1.rotate_angle=-90; control_2.x=-17.816; control_2.y=93.646"
            << 0 << 1;
        QTest::newRow("pulley: turned down, 180")
            << 204 << QStringList{"drag:2:0:129.856"} << "rotate1.rotate_angle=180; control_2.x=47.112; control_2.y=158.574"
            << 0 << 1;
        // The size changes after the turn, so the handle must move out along the turned bar: x
        // grows from 112.04 to 122.04 and y stays. Working with the upright bar would move it
        // upwards instead.
        QTest::newRow("pulley: turned, then larger along the bar")
            << 204 << QStringList{"drag:2:64.928:64.928", "drag:1:10:0"} << "rotate1.rotate_angle=90; control_2.x=122.04; control_2.y=93.646"
            << 1 << 2;
        // The second drag leads onto the centre, where there is no direction. Bar and handle are
        // put back, and this drag leaves no undo step, so one remains from two drags.
        QTest::newRow("pulley: on the centre the bar keeps its turn")
            << 204 << QStringList{"drag:2:64.928:64.928", "drag:2:-64.928:0"}
            << "rotate1.rotate_angle=90; control_2.x=112.04; control_2.y=93.646" << 0 << 1;
        QTest::newRow("pulley: one hook hides the lower bar")
            << 204 << QStringList{"set:idHookCount:0"} << "path2.visible=0; line_2.visible=0; path1.visible=1; line_1.visible=1"
            << 0 << 1;
        QTest::newRow("block: at creation")
            << 205 << QStringList() << "idPosUpValue@setting=32; idPosBotValue@setting=16; path1.visible=1; @height=252.076" << 0 << 0;
        // The upper wheel's centre stays where it is. With a radius 10 larger its top goes up by
        // 10 and what hangs below moves down by 10, which adds 20 to the canvas height.
        QTest::newRow("block: upper wheel 10 larger")
            << 205 << QStringList{"drag:1:10:0"}
            << "bigcircle1.r=60.209; smallcircle1.r=15.51483; bigcircle2.cy=194.67; smallcircle2.cy=195.174; control_2.y=190.674;"
               "line_1.y1=18.717; line_1.y2=233.646; @height=272.076; idPosUpValue@setting=39"
            << 1 << 1;
        // The lower wheel hangs from the upper one, so its upper edge stays. A radius 10 larger
        // moves its centre down by 10 and its lower edge by 20. The centre comes to 194.67 as in
        // the row above, but the bar ends 10 lower.
        QTest::newRow("block: lower wheel 10 larger")
            << 205 << QStringList{"drag:2:10:0"}
            << "bigcircle2.cy=194.67; bigcircle2.r=34.619; smallcircle2.r=8.920924; control_2.y=190.674; line_1.y2=243.646;"
               "bigcircle1.r=50.209; @height=272.076; idPosBotValue@setting=22"
            << 1 << 1;
        QTest::newRow("block: lower wheel at its least, radius 0")
            << 205 << QStringList{"drag:2:-100:0"} << "control_2.x=46.709; bigcircle2.r=0; smallcircle2.r=0; bigcircle2.cy=159.69"
            << 1 << 1;
        QTest::newRow("block: no hooks") << 205 << QStringList{"set:idHookCount:0"} << "path1.visible=0; path2.visible=0" << 0 << 1;
        // Each wheel pushes down those below it: the middle centre moves by 10 and the lowest by
        // 20, the full growth in diameter, with its handle along.
        QTest::newRow("block of three: middle wheel 10 larger")
            << 206 << QStringList{"drag:2:10:0"}
            << "bigcircle2.cy=206.67; bigcircle2.r=50.619; bigcircle3.cy=289.67; control_3.y=285.674; line_1.y2=329.432;"
               "@height=357.861; idPosMidValue@setting=33"
            << 1 << 1;
        QTest::newRow("block of three: panel sizes")
            << 206 << QStringList{"set:idPosBotValue:0"} << "control_3.x=46.709; bigcircle3.r=0; idPosBotValue@setting=0" << 0 << 1;

        // ---- forces and hooked weights ----
        QTest::newRow("force: two forces and their parallelogram")
            << 200 << QStringList()
            << "rotate_1.visible=1; rotate_2.visible=1; rotate_3.visible=0; control_3.visible=0; line_dot1.visible=1;"
               "line_9.x2=208.48095; line_10.x2=208.48095; line_dot1.x1=104; line_dot1.y1=6; line_dot1.x2=208;"
               "line_dot1.y2=60; line_dot2.y1=54; idForceCount@setting=1"
            << 0 << 0;
        // The drags put the tips at 30, 0 and 0, 40 from the start. The lines end 8 before the tip
        // to leave room for the arrow head, so they are 22 and 32 long. The sum is 30, 40 with the
        // length 50, drawn as 42 at 53.13 degrees. The balancing force is as long and turned by
        // another 180. The dotted lines join both tips to the sum.
        QTest::newRow("force: 30 and 40 at right angles give 50")
            << 200 << QStringList{"drag:1:-74:-6", "drag:2:-104:-14"}
            << "line_1.x2=22; line_2.x2=32; rotate_2.rotate_angle=90; line_9.x2=42; rotate_9.rotate_angle=53.130102;"
               "line_10.x2=42; rotate_10.rotate_angle=233.130102; line_dot1.x1=30; line_dot1.y1=0; line_dot1.x2=30;"
               "line_dot1.y2=40; line_dot2.x1=0; line_dot2.y1=40; line_dot2.x2=30; line_dot2.y2=40"
            << 0 << 2;
        // With one force the resultant equals it. The tip is at 104, 6: the length is 104.172933,
        // less 8 is 96.172933, and the angle is 3.301866. There is no parallelogram then, so the
        // dotted lines go.
        QTest::newRow("force: one force, the resultant on it")
            << 200 << QStringList{"set:idForceCount:0"}
            << "rotate_2.visible=0; control_2.visible=0; line_dot1.visible=0; line_9.x2=96.172933; rotate_9.rotate_angle=3.301866;"
               "line_10.x2=96.172933; rotate_10.rotate_angle=183.301866"
            << 0 << 1;
        // Three forces have no single parallelogram, so the dotted lines are hidden here too. They
        // belong to exactly two forces, the middle one of the three choices.
        QTest::newRow("force: three forces")
            << 200 << QStringList{"set:idForceCount:2"}
            << "rotate_3.visible=1; control_3.visible=1; control_4.visible=0; line_dot1.visible=0; line_dot2.visible=0;"
               "line_9.x2=344.47695; idForceCount@setting=2"
            << 0 << 1;
        QTest::newRow("force: a tip straight left, 180")
            << 200 << QStringList{"drag:1:-154:-6"} << "rotate_1.rotate_angle=180; line_1.x2=42" << 0 << 1;
        QTest::newRow("force: a tip straight below, 90")
            << 200 << QStringList{"drag:1:-104:44"} << "rotate_1.rotate_angle=90; line_1.x2=42" << 0 << 1;
        QTest::newRow("force: a tip straight above, -90")
            << 200 << QStringList{"drag:1:-104:-56"} << "rotate_1.rotate_angle=-90; line_1.x2=42" << 0 << 1;
        // A force of length zero has no direction, and taking one would bring a rounding accident
        // into the drawing. The arrow keeps its former angle and length. The undo step is recorded
        // nonetheless.
        QTest::newRow("force: a tip on the start keeps its arrow")
            << 200 << QStringList{"drag:1:-104:-6"} << "rotate_1.rotate_angle=3.301866; line_1.x2=96.172933" << 0 << 1;
        QTest::newRow("force: colour of the forces, not of the resultant")
            << 200 << QStringList{"set:idForceColor:#ff00aa00"}
            << "line_1.stroke=#ff00aa00; path_8.fill=#ff00aa00; line_9.stroke=#ff0000ff; path_10.fill=#ffff0000" << 0 << 1;
        QTest::newRow("weight: one hook at creation")
            << 207 << QStringList()
            << "path1.visible=1; path2.visible=0; control_2.y=25.4925; control_2.x_from=21.5; control_1.y_from=29.9925;"
               "idWPosValue@setting=1; idHPosValue@setting=0; idHookCount@setting=0"
            << 0 << 0;
        // The weight grows about its middle, so 5 at the lower handle become 10 in height, and the
        // upper edge rises by 5. The width handle sits at the middle and stays at 25.4925, as does
        // the limit that depends on it.
        QTest::newRow("weight: 5 down, 10 taller about the middle")
            << 207 << QStringList{"drag:1:0:5"} << "rect.height=37.805; rect.y=11.09; control_2.y=25.4925; control_1.y_from=29.9925"
            << 1 << 1;
        // The weight's middle is at 19.5, and the handle stops at 21.5. The weight keeps a width
        // of 12.776 there, half of it on either side: 19.5 - 6.388 = 13.112.
        QTest::newRow("weight: the width stops at the middle")
            << 207 << QStringList{"drag:2:-100:0"} << "control_2.x=21.5; rect.x=13.112; rect.width=12.776; idWPosValue@setting=0"
            << 1 << 1;
        QTest::newRow("weight: both hooks") << 207 << QStringList{"set:idHookCount:1"} << "path1.visible=1; path2.visible=1"
                                            << 0 << 1;
    }
    void cases()
    {
        QFETCH(int, type);
        QFETCH(QStringList, steps);
        QFETCH(QString, checks);
        QFETCH(int, notices);
        QFETCH(int, undoSteps);
        CWBLabrig *obj = m_h->make(type);
        QVERIFY(obj && obj->svgBase());
        // The steps of a row run on the same object, so a later step starts from what the earlier
        // ones left. Values in the checks are those after the last step.
        for (const QString &step : steps)
            act(obj, step);
        // The drawing is checked before the counts, because a wrong drawing usually explains a
        // wrong count. The counts begin after make(): the ruler's row without steps wants no
        // notice, although a ruler made directly sends one, as creationNotices() lists.
        expect(obj, checks);
        QCOMPARE(m_h->sink.notices.size(), notices);
        // Steps that can be undone.
        QCOMPARE(CUndoRedo::GetInstance()->index(), undoSteps);
        // Checked for each row in addition to its own list, so that a drag onto a centre or a
        // flattened arc cannot leave a bad number in a node the row does not name.
        QVERIFY(allFinite(obj));
    }

    // What a new object reports of itself.
    void creationNotices_data()
    {
        // The count covers the whole creation, while the value is looked up in the first notice
        // alone. Rows with an empty value and a count above zero, such as the notch with 8, fix
        // the number of reports and leave their content open.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value"); // of the first notice; empty: no notice
        QTest::addColumn<int>("count");
        QTest::newRow("ruler") << 109 << "14" << 1;
        QTest::newRow("caliper") << 110 << "8" << 1;
        QTest::newRow("scale mark") << 111 << "1.00" << 1;
        QTest::newRow("marker") << 201 << "83" << 1;
        QTest::newRow("spring") << 202 << "" << 0;
        QTest::newRow("balance") << 203 << "0.00" << 1;
        QTest::newRow("pulley") << 204 << "19" << 1;
        QTest::newRow("force") << 200 << "" << 0;
        QTest::newRow("pulley block") << 205 << "32" << 2;
        QTest::newRow("weight") << 207 << "0" << 2;
        QTest::newRow("groove") << 112 << "2" << 4;
        QTest::newRow("notch") << 113 << "" << 8;
        QTest::newRow("ramp") << 114 << "" << 5;
        QTest::newRow("propeller") << 300 << "" << 0;
        QTest::newRow("manometer") << 301 << "" << 0;
        QTest::newRow("vessel") << 302 << "58" << 1;
        QTest::newRow("wire") << 500 << "" << 0;
        QTest::newRow("coil") << 501 << "" << 0;
        QTest::newRow("solenoid") << 502 << "" << 6;
        QTest::newRow("slide rheostat symbol") << 711 << "48" << 1;
        QTest::newRow("battery symbol") << 700 << "" << 0;
        QTest::newRow("sliding rheostat") << 407 << "" << 0;
        QTest::newRow("knob") << 401 << "" << 0;
        QTest::newRow("ammeter") << 403 << "" << 0;
        QTest::newRow("centre-zero meter") << 405 << "" << 0;
        QTest::newRow("bar magnet") << 504 << "4" << 1;
        QTest::newRow("U magnet") << 505 << "8" << 1;
        QTest::newRow("magnetic field") << 506 << "" << 0;
        QTest::newRow("electric field") << 507 << "" << 0;
        QTest::newRow("charge") << 508 << "" << 2;
        QTest::newRow("biconvex lens") << 600 << "66" << 1;
    }
    void creationNotices()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(int, count);
        m_h->sink.notices.clear();
        // The object is made directly and not through make(), so that its reports are counted from
        // the very beginning. The sink is emptied just before. As the harness does not hand it
        // out, the test releases it itself.
        CKVRootObject *obj = createObject_physical(0, type, true);
        QCOMPARE(m_h->sink.notices.size(), count);
        if (!value.isEmpty())
            QCOMPARE(labrigtest::SettingsSink::rows(m_h->sink.notices.first().text).first().second, value);
        obj->Release();
    }

    // Hooks travel with the wheels: out along the bar, and the bottom hook
    // twice as far as a growing lower wheel's centre.
    void pulleyHooks_data()
    {
        // The movements are in document units with y growing downwards, so -10 means up. Each row
        // drags its wheel's handle 10 to the right, which makes the radius 10 larger.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("control");
        QTest::addColumn<double>("topMove");
        QTest::addColumn<double>("bottomMove");
        QTest::newRow("pulley") << 204 << 1 << -10.0 << 10.0;
        QTest::newRow("block, upper wheel") << 205 << 1 << -10.0 << 10.0;
        QTest::newRow("block, lower wheel") << 205 << 2 << 0.0 << 20.0;
        QTest::newRow("block of three, lowest wheel") << 206 << 3 << 0.0 << 20.0;
    }
    void pulleyHooks()
    {
        QFETCH(int, type);
        QFETCH(int, control);
        QFETCH(double, topMove);
        QFETCH(double, bottomMove);
        CWBLabrig *obj = m_h->make(type);
        const QRectF top = Harness::node(obj, "path1")->bounds();
        const QRectF bottom = Harness::node(obj, "path2")->bounds();
        Harness::drag(obj, control, QPointF(10, 0));
        // Bounds before and after are compared, so the row does not depend on where the hook is
        // drawn. The upper edge stands for the top hook and the lower edge for the bottom one. For
        // the lower wheel the top hook must not move at all.
        QVERIFY(qAbs(Harness::node(obj, "path1")->bounds().top() - top.top() - topMove) < 1e-6);
        QVERIFY(qAbs(Harness::node(obj, "path2")->bounds().bottom() - bottom.bottom() - bottomMove) < 1e-6);
        CSVGPropItem *item = obj->svgBase()->propItemById(5100);
        QVERIFY(item);
        QCOMPARE(item->choices().size(), 2);
        QCOMPARE(obj->svgBase()->getPropName(5005), QStringLiteral("IDS_SVG_PHYSICAL_PULLEY_COLOR"));
    }

    // A wire stored below y 1000 (or right of x 10000, or left of the origin)
    // is fitted to its own points.
    void wireBounds_data()
    {
        QTest::addColumn<QPointF>("shift");
        QTest::newRow("below y 1000") << QPointF(0, 1500);
        QTest::newRow("right of x 10000") << QPointF(12000, 0);
        QTest::newRow("left of and above the origin") << QPointF(-400, -300);
    }
    void wireBounds()
    {
        QFETCH(QPointF, shift);
        CWBLabrig *wire = m_h->make(500);
        // The control points are moved straight in the drawing, past the drag and its limits, as
        // if a stored wire had been loaded there. The wire keeps its shape, so its box must still
        // be 100 by 100 and begin at the shift.
        for (QZoSvgNode *control : wire->svgBase()->controlPoints())
            control->translate(shift);
        // An update with a movement of zero recomputes the path and the canvas from the control
        // points as they stand. Without it the view box would still be the one from creation.
        QVERIFY(wire->svgBase()->updateSVG(Harness::node(wire, "control_1"), QPointF(), false));
        QCOMPARE(wire->svgBase()->document()->viewBox(), QRectF(shift, QSizeF(100, 100)));
    }

    void coilDensity()
    {
        // Just under a half before the cut: the coil reads 50, the spring 49.
        for (int type : {501, 202}) {
            // The handle is placed at 49.99999 percent of its range. Cutting gives 49, which is
            // what the spring reads, while the coil reads 50. The two share most of their drawing
            // but not this detail, so a common helper for the reading would have to keep both
            // results.
            CWBLabrig *obj = m_h->make(type);
            QZoSvgNode *control = Harness::node(obj, "control_1");
            const double lo = control->numAttribute("y_from"), hi = control->numAttribute("y_to");
            control->setNumAttribute("y", lo + (hi - lo) * 0.4999999);
            QCOMPARE(Harness::setting(obj, "idPosValue"), type == 501 ? QStringLiteral("50") : QStringLiteral("49"));
        }
    }

    // The battery's label widens its canvas to the label's right edge; the
    // colour travels in the framework's JSON form.
    void symbolLabel()
    {
        CWBLabrig *battery = m_h->make(700);
        auto *label = dynamic_cast<CImageTextBasic *>(battery->svgBase());
        QVERIFY(label);
        QVERIFY(battery->SetSettingJson(Harness::settingJson("idTextContent", "a label wider than its symbol"), false, true));
        // This guards the next line: if the text were no wider than the symbol's 28, the width
        // would come from the symbol and the comparison would say nothing about the label.
        QVERIFY(label->textWidth() > 28);
        QCOMPARE(battery->svgBase()->document()->viewBox().width(), label->textWidth());
        QVERIFY(battery->SetSettingJson(Harness::settingJson("idTextColor", "#ff00ff00"), false, true));
        QJsonObject json;
        QVERIFY(battery->saveJson(json));
        QCOMPARE(json.value("ImageTextBasic_textClr").toObject(), GetJsonUtil()->variantToJson(QColor(0, 255, 0)));
        QCOMPARE(json.value("ImageTextBasic_text").toString(), QStringLiteral("a label wider than its symbol"));
        // The last argument is false where a record is loaded into the object next, and true in
        // creationNotices(), which wants a complete new one. The object is not on the page, so it
        // is released at the end.
        auto *back = static_cast<CWBLabrig *>(createObject_physical(0, 700, false));
        QVERIFY(back->loadJson(json));
        auto *backLabel = static_cast<CImageTextBasic *>(back->svgBase());
        QCOMPARE(backLabel->textColour(), QColor(0, 255, 0));
        QCOMPARE(backLabel->text(), label->text());
        // The canvas is compared after loading as well, since it depends on the text: a loader
        // that set the text without fitting the canvas would fail here.
        QCOMPARE(back->svgBase()->document()->viewBox(), battery->svgBase()->document()->viewBox());
        // A colour the utility cannot read is an invalid colour, not an error.
        json.insert("ImageTextBasic_textClr", QJsonObject{{"t", "color"}, {"v", 5}});
        // Loading has to go on and succeed, so that one bad entry does not cost the user the whole
        // object. The colour that was there before must not survive either, or the drawing would
        // show a colour that the record does not contain.
        QVERIFY(back->loadJson(json));
        QVERIFY(!backLabel->textColour().isValid());
        back->Release();

        QCOMPARE(label->propItemById(5100)->dataType(), int(DT_STRING));
        QCOMPARE(label->propItemById(5100)->recordId(), 1101);
        QCOMPARE(label->propItemById(5101)->dataType(), int(DT_COLOR));
        QCOMPARE(label->propItemById(5101)->recordId(), 1102);
        QCOMPARE(label->getPropName(5002), QStringLiteral("IDS_SVG_PHYSICAL_WIRE_COLOR"));
    }

    // The state symbols' items and the lamp's fill.
    void symbolItems()
    {
        CWBLabrig *twoWay = m_h->make(702);
        // The order of the choices is the meaning of the stored number: 0 is open, 1 the upper and
        // 2 the lower contact, as the rows of cases_data() draw them. Sorting the list differently
        // would change the state of stored switches.
        QCOMPARE(twoWay->svgBase()->propItemById(5102)->recordId(), 1103);
        QCOMPARE(twoWay->svgBase()->propItemById(5102)->choices(),
                 (QStringList{"IDS_SVG_PHYSICAL_DISCONNECT", "IDS_SVG_PHYSICAL_CLOSEUP", "IDS_SVG_PHYSICAL_CLOSEDOWN"}));
        CWBLabrig *onOff = m_h->make(703);
        QCOMPARE(onOff->svgBase()->propItemById(5102)->choices(),
                 (QStringList{"IDS_SVG_PHYSICAL_CLOSE", "IDS_SVG_PHYSICAL_OPEN"}));
        CWBLabrig *bell = m_h->make(705);
        QCOMPARE(bell->svgBase()->propItemById(5101)->dataType(), int(DT_BOOL));
        QCOMPARE(bell->svgBase()->getPropName(5002), QStringLiteral("IDS_SVG_PHYSICAL_COLOR"));
        CWBLabrig *lamp = m_h->make(704);
        QVERIFY(lamp->svgBase()->optionA());
        QCOMPARE(lamp->svgBase()->getPropName(5005), QStringLiteral("IDS_SVG_PHYSICAL_LIGHTCOLOR"));
    }

    // What a drag reports: two decimals, the ranged meters cut below 0.01.
    void meterReports_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QString>("report");
        QTest::newRow("centre-zero -12.34") << 405 << -20.978 << "-12.34";
        QTest::newRow("centre-zero -0.04") << 405 << -0.068 << "-0.04";
        QTest::newRow("plain upright") << 406 << 0.0 << "3.00";
        // The angle is worked out from the value by the meter's own rule: -51 + 102 * 0.009 / 0.6
        // = -49.47. Rounded it would be reported as 0.01, so the row tells cutting from rounding.
        QTest::newRow("ammeter 0.009") << 403 << -51 + 102 * 0.009 / 0.6 << "0.00";
        QTest::newRow("ammeter 0.30") << 403 << 0.0 << "0.30";
    }
    void meterReports()
    {
        QFETCH(int, type);
        QFETCH(double, angle);
        QFETCH(QString, report);
        CWBLabrig *obj = m_h->make(type);
        // The report is asked for with a given angle and without a drag, so no handle position or
        // rounding of the mouse comes into it. The comparison is of texts, which is what fixes the
        // number of decimals.
        static_cast<CMeter *>(obj->svgBase())->notifySetting(angle);
        QCOMPARE(m_h->sink.notices.size(), 1);
        QCOMPARE(labrigtest::SettingsSink::rows(m_h->sink.notices.first().text),
                 (QList<QPair<QString, QString>>{{"idMeterValue", report}}));
    }

    // A meter saved on either range reloads on it with the same reading,
    // from the stream and from JSON; the value past the scale survives too.
    void meterRecords_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("checks");
        QTest::newRow("ammeter on 0.6 A") << 403 << QStringList{"set:idMeterValue:0.45"}
                                          << "idMeterGrade@setting=0; idMeterValue@setting=0.45";
        QTest::newRow("ammeter on 3 A") << 403 << QStringList{"set:idMeterGrade:1", "set:idMeterValue:2.4"}
                                        << "idMeterGrade@setting=1; idMeterValue@setting=2.40";
        // The panel shows 0.60 because the needle stops at the end. The record has to keep more
        // than that: 1.2 must come back when the range is changed to 3 after loading.
        QTest::newRow("ammeter past the scale") << 403 << QStringList{"set:idMeterValue:1.2"}
                                                << "idMeterGrade@setting=0; idMeterValue@setting=0.60";
        QTest::newRow("voltmeter on 15 V") << 404 << QStringList{"set:idMeterGrade:1", "set:idMeterValue:12"}
                                           << "idMeterGrade@setting=1; idMeterValue@setting=12.00";
        QTest::newRow("centre-zero meter") << 405 << QStringList{"set:idMeterValue:-12.34"} << "idMeterValue@setting=-12.3";
    }
    void meterRecords()
    {
        QFETCH(int, type);
        QFETCH(QStringList, steps);
        QFETCH(QString, checks);
        CWBLabrig *obj = m_h->make(type);
        for (const QString &step : steps)
            act(obj, step);
        auto *meter = static_cast<CMeter *>(obj->svgBase());
        QJsonObject json;
        QVERIFY(obj->saveJson(json));
        const QByteArray bytes = Harness::record(obj);
        // Both forms were saved before the loop, so they describe the same state, and the two
        // passes run the same checks. A loaded meter is compared by its panel texts first and then
        // by its exact range and angle.
        for (bool fromJson : {false, true}) {
            auto *back = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
            m_h->page->addObject(back, QPointF(200, 200), false, false);
            if (fromJson) {
                QVERIFY(back->loadJson(json));
            } else {
                QDataStream in(bytes);
                QVERIFY(back->load(in));
            }
            expect(back, checks);
            auto *reloaded = static_cast<CMeter *>(back->svgBase());
            QCOMPARE(reloaded->grade(), meter->grade());
            QCOMPARE(reloaded->angle(), meter->angle());
            // A range switch after the reload still scales the true value.
            if (type == 403) {
                // 1 minus the range swaps 0 and 1. Both meters are switched, and their readings
                // must agree, which they do only if the loaded one kept the value beyond the scale
                // and not just the needle drawn at the end.
                act(obj, QStringLiteral("set:idMeterGrade:%1").arg(1 - meter->grade()));
                act(back, QStringLiteral("set:idMeterGrade:%1").arg(1 - reloaded->grade()));
                QCOMPARE(Harness::setting(back, "idMeterValue"), Harness::setting(obj, "idMeterValue"));
                // The first meter is switched back, because the next pass compares its range and
                // angle with a freshly loaded one.
                act(obj, QStringLiteral("set:idMeterGrade:%1").arg(1 - meter->grade()));
            }
        }
    }

    // A stored range that is none of the two, or an angle that is no finite
    // number, falls back to the smaller range and the drawn needle.
    void meterBadRecord_data()
    {
        // Both columns hold variants, so that a row can give a wrong type or leave the entry out.
        // An invalid variant means that the key is not written at all, as in the last row.
        QTest::addColumn<QVariant>("grade");
        QTest::addColumn<QVariant>("angle");
        QTest::newRow("range 7") << QVariant(7) << QVariant(10.0);
        QTest::newRow("angle NaN") << QVariant(1) << QVariant(qQNaN());
        QTest::newRow("angle infinite") << QVariant(1) << QVariant(qInf());
        QTest::newRow("angle a text") << QVariant(0) << QVariant(QStringLiteral("north"));
        QTest::newRow("neither") << QVariant() << QVariant();
    }
    void meterBadRecord()
    {
        QFETCH(QVariant, grade);
        QFETCH(QVariant, angle);
        CWBLabrig *obj = m_h->make(403);
        // 0.3 of 0.6 puts the needle upright at angle 0. The fallback to the drawn needle thus
        // gives 0.0, which is easy to tell from the -51 of a new meter.
        act(obj, "set:idMeterValue:0.3");
        QByteArray bytes;
        {
            // The record is written by hand in the order in which it is loaded: magic, major and
            // minor number, the drawing, then the map of extra values. The braces end the stream
            // before the bytes are read again. If the layout changes, this has to change with it.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            QVariantMap extra{{"other", 5}};
            if (grade.isValid())
                extra.insert("meterGrade", grade);
            if (angle.isValid())
                extra.insert("meterAngle", angle);
            out << CSVGBase::kMagic << CSVGBase::kMajor << CSVGBase::kMinor
                << obj->svgBase()->document()->toSvg(SvgWriteMode::Record) << extra;
        }
        CWBLabrig *back = m_h->make(403);
        QDataStream in(bytes);
        QVERIFY(back->svgBase()->load(in));
        auto *meter = static_cast<CMeter *>(back->svgBase());
        // Range and angle are judged separately. A bad range with a good angle keeps the angle:
        // the first row ends at range 0 and angle 10. The angle counts only as a real double, so
        // the text "north" is refused by its type before its value is looked at.
        const bool gradeOk = grade == QVariant(0) || grade == QVariant(1);
        QCOMPARE(meter->grade(), gradeOk ? grade.toInt() : 0);
        const bool angleOk = angle.type() == QVariant::Double && std::isfinite(angle.toDouble());
        QCOMPARE(meter->angle(), angleOk ? angle.toDouble() : 0.0);
        QVERIFY(std::isfinite(meter->getNeedleAngle()));
        // Keys of other writers are written back.
        QCOMPARE(back->svgBase()->extra().value("other"), QVariant(5));
    }

    // One map with the whole list: an unchanged range lets the value through;
    // a changed one changes only the range.
    void meterWholeList()
    {
        CWBLabrig *obj = m_h->make(403);
        const auto both = [](const QString &grade, const QString &value) {
            return QString::fromUtf8(
                QJsonDocument(QJsonObject{{"settings", QJsonArray{QJsonObject{{"id", "idMeterGrade"}, {"value", grade}},
                                                                  QJsonObject{{"id", "idMeterValue"}, {"value", value}}}}})
                    .toJson(QJsonDocument::Compact));
        };
        QVERIFY(obj->SetSettingJson(both("0", "0.45"), false, true));
        QCOMPARE(Harness::setting(obj, "idMeterValue"), QStringLiteral("0.45"));
        // The value 2.5 would fit the new range and is still ignored. A panel that sends its whole
        // list sends the value it showed before the range changed, and taking it would overwrite
        // the reading. The expected 0.45 is the value of the first call.
        QVERIFY(obj->SetSettingJson(both("1", "2.5"), false, true));
        QCOMPARE(Harness::setting(obj, "idMeterGrade"), QStringLiteral("1"));
        QCOMPARE(Harness::setting(obj, "idMeterValue"), QStringLiteral("0.45"));
        // The range row asks the panel to fetch the list again.
        QString json;
        obj->GetSettingJson(json);
        const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8()).object().value("settings").toArray();
        // The order of the rows is part of the check: the range comes first and the value second.
        // The value's upper limit is now 3, which the panel can learn only by fetching the list
        // again.
        QCOMPARE(rows.at(0).toObject().value("refreshAfterSet"), QJsonValue(true));
        QCOMPARE(rows.at(1).toObject().value("maxvalue").toString(), QStringLiteral("3"));
    }

    // A restore brings the kept pole colours back through the attributes, so
    // the drawing, the panel and the record agree.
    void magnetRestoresColours_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("north");
        QTest::newRow("bar magnet") << 504 << "left";
        QTest::newRow("U magnet") << 505 << "path";
    }
    void magnetRestoresColours()
    {
        QFETCH(int, type);
        QFETCH(QString, north);
        CWBLabrig *obj = m_h->make(type);
        const QByteArray before = Harness::record(obj);
        QDataStream none(QByteArray{});
        // The stream is empty because these two attributes carry no data: 2804 keeps the present
        // state and 2805 brings it back. The same pair is used by the restore tests further down.
        QVERIFY(obj->SetAttribute(2804, none, false, false));
        act(obj, "set:idNorthColor:#ff00ff00");
        act(obj, "set:idSouthColor:#ff123456");
        QVERIFY(obj->SetAttribute(2805, none, false, false));
        expect(obj, north + ".fill=#ffff0000; idNorthColor@setting=#ffff0000; idSouthColor@setting=#ff0000ff");
        // Comparing the records goes further than the checks above: it would also find a colour
        // that was put back in the drawing but not in the stored attributes.
        QCOMPARE(Harness::record(obj), before);
    }

    // 2804, the size and the colours or sign changed, 2805: the charge as it
    // was (its canvas refitted, so to rounding), the attributes exactly.
    void chargeRestore_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("change");
        QTest::newRow("charge") << 508 << "set:idElectriFilleColor:#ff00ff00";
        QTest::newRow("electron") << 509 << "set:idElectricNegaPosi:0";
        QTest::newRow("electron, arrow hidden") << 509 << "set:idShowDirection:false";
    }
    void chargeRestore()
    {
        QFETCH(int, type);
        QFETCH(QString, change);
        CWBLabrig *obj = m_h->make(type);
        const QByteArray drawing = obj->svgBase()->document()->toSvg(SvgWriteMode::Record);
        QString settings;
        obj->GetSettingJson(settings);
        QDataStream none(QByteArray{});
        QVERIFY(obj->SetAttribute(2804, none, false, false));
        // Control 2 is the size handle. The size is changed together with the setting of the row,
        // so the restore has to put back two things that both affect the canvas.
        Harness::drag(obj, 2, QPointF(0, 10));
        act(obj, change);
        // The drag and the setting have left undo steps of their own. They are cleared so that the
        // count at the end shows whether the restore added one.
        CUndoRedo::GetInstance()->clear();
        QVERIFY(obj->SetAttribute(2805, none, false, false));
        // Restoring fits the canvas anew from the recomputed size, which can differ in the last
        // binary digits. The slack of 1e-12 allows for that, while a real difference in size is
        // many times larger. The panel's texts are compared exactly.
        COMPARE_TEXT(obj->svgBase()->document()->toSvg(SvgWriteMode::Record), drawing, 1e-12);
        QString back;
        obj->GetSettingJson(back);
        QCOMPARE(back, settings);
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
    }

    // The circle through three points: a horizontal first chord puts the
    // centre on its vertical bisector; a vertical chord gives none.
    void lensCircles()
    {
        QPointF c;
        double r = 0;
        // The three points lie on the circle about 0, 0 with the radius 10. The centre's y comes
        // out of a computation and may miss zero by a rounding error, so it is compared with a
        // tolerance; x is exact because it is the middle of -10 and 10.
        QVERIFY(CGenCircle::circleThroughPoints(QPointF(-10, 0), QPointF(10, 0), QPointF(0, 10), c, r));
        QCOMPARE(c.x(), 0.0);
        QVERIFY(std::abs(c.y()) < 1e-12);
        QCOMPARE(r, 10.0);
        QVERIFY(!CGenCircle::circleThroughPoints(QPointF(5, -10), QPointF(5, 0), QPointF(5, 10), c, r));
        // Direction and thickness in one map: the thickness is taken facing left.
        CWBLabrig *lens = m_h->make(601);
        const QString both = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"settings", QJsonArray{QJsonObject{{"id", "idLensDirection"}, {"value", "1"}},
                                                              QJsonObject{{"id", "idPosValue"}, {"value", "20"}}}}})
                .toJson(QJsonDocument::Compact));
        // The two settings depend on each other: the same handle position reads differently facing
        // left and right. Taking the thickness first would set it on the old side, so the result
        // of 20 shows that the direction is in force when the thickness is applied.
        QVERIFY(lens->SetSettingJson(both, false, true));
        QCOMPARE(Harness::setting(lens, "idPosValue"), QStringLiteral("20"));
        QCOMPARE(Harness::setting(lens, "idLensDirection"), QStringLiteral("1"));
    }

    void springHookChoices()
    {
        CWBLabrig *spring = m_h->make(202);
        CSVGPropItem *item = spring->svgBase()->propItemById(CSpring::kHook);
        QVERIFY(item);
        QCOMPARE(item->recordId(), 1101);
        QCOMPARE(item->choices(), (QStringList{"IDS_SVG_PHYSICAL_NO_HOOK", "IDS_SVG_PHYSICAL_HOOK_WITH_TWO_ENDS"}));
        QCOMPARE(spring->svgBase()->getPropName(5002), QStringLiteral("IDS_SVG_PHYSICAL_COLOR"));
        // The first number replaces the start's y, and the second is added to the end: 60 becomes
        // 61 and -7 becomes -8. The second control point is scaled with the height, -3.5 * 8 / 7 =
        // -4, while the first one stays. With a height of 0 there is no such ratio, which is the
        // case below.
        QCOMPARE(CSpring::rewriteCoilPath(QStringLiteral("M40,60c0.5,-1,3,-3.5,3,-7"), 61, -1),
                 QStringLiteral("M40,61c0.5,-1,3,-4,3,-8"));
        // A flat half-turn keeps its control point rather than taking NaN.
        QCOMPARE(CSpring::rewriteCoilPath(QStringLiteral("M40,60c0.5,0,3,0,3,0"), 60, 2),
                 QStringLiteral("M40,60c0.5,0,3,0,3,2"));
    }

    // The kinds of this family, each with a control and a drag that changes its length.
    void kinds_data()
    {
        // Several tests share these columns, and each fetches just those it needs. A new kind
        // added here is at once taken through the round trips, the shortening after a reload, the
        // restore and the export, so its movements have to suit all of them.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("control");
        QTest::addColumn<QPointF>("longer");
        QTest::addColumn<QPointF>("shorter");
        QTest::addColumn<QString>("stem"); // generated nodes, or empty
        // Notices of a restore (2805): the ranges it changes are reported.
        QTest::addColumn<int>("restoreNotices");
        // The second movement is made after the first, so it may be larger than a new object would
        // allow: the ruler is lengthened by 400 and then shortened by 450. Only the ruler and the
        // solenoid name a stem, the common part of the ids of their generated nodes.
        QTest::newRow("ruler") << 109 << 1 << QPointF(400, 0) << QPointF(-450, 0) << "line" << 0;
        QTest::newRow("caliper") << 110 << 1 << QPointF(200, 0) << QPointF(-150, 0) << "" << 0;
        QTest::newRow("scale mark") << 111 << 1 << QPointF(0, 120) << QPointF(0, -60) << "" << 0;
        QTest::newRow("propeller") << 300 << 0 << QPointF() << QPointF() << "" << 0;
        QTest::newRow("wire") << 500 << 4 << QPointF(120, 60) << QPointF(-200, -150) << "" << 0;
        QTest::newRow("coil") << 501 << 1 << QPointF(0, 40) << QPointF(0, -30) << "" << 0;
        QTest::newRow("solenoid") << 502 << 1 << QPointF(140, 0) << QPointF(-170, 0) << "line" << 2;
        QTest::newRow("solenoid core") << 502 << 2 << QPointF(0, 30) << QPointF(0, -20) << "" << 2;
        QTest::newRow("manometer bottom") << 301 << 2 << QPointF(0, 40) << QPointF(0, -20) << "" << 0;
        QTest::newRow("manometer level") << 301 << 1 << QPointF(0, 60) << QPointF(0, -30) << "" << 0;
        QTest::newRow("cylinder") << 302 << 3 << QPointF(30, 20) << QPointF(-20, -10) << "" << 0;
        QTest::newRow("cylinder depth") << 302 << 1 << QPointF(30, 0) << QPointF(-20, 0) << "" << 0;
        QTest::newRow("groove") << 112 << 2 << QPointF(0, 60) << QPointF(0, -30) << "" << 2;
        QTest::newRow("notch") << 113 << 4 << QPointF(60, 0) << QPointF(-30, 0) << "" << 4;
        QTest::newRow("ramp") << 114 << 2 << QPointF(0, 40) << QPointF(0, -20) << "" << 2;
        QTest::newRow("scale mark tip") << 111 << 2 << QPointF(-80, 40) << QPointF(30, -10) << "" << 0;
        QTest::newRow("marker") << 201 << 4 << QPointF(15, 0) << QPointF(-40, 0) << "" << 0;
        QTest::newRow("marker length") << 201 << 2 << QPointF(30, 0) << QPointF(-50, 0) << "" << 0;
        QTest::newRow("spring") << 202 << 1 << QPointF(0, 80) << QPointF(0, -60) << "" << 0;
        QTest::newRow("balance") << 203 << 1 << QPointF(0, 100) << QPointF(0, -50) << "" << 0;
        QTest::newRow("pulley") << 204 << 1 << QPointF(60, 0) << QPointF(-40, 0) << "" << 0;
        QTest::newRow("force") << 200 << 1 << QPointF(-60, 30) << QPointF(20, -10) << "" << 0;
        QTest::newRow("weight height") << 207 << 1 << QPointF(0, 20) << QPointF(0, -10) << "" << 0;
        QTest::newRow("weight width") << 207 << 2 << QPointF(30, 0) << QPointF(-20, 0) << "" << 0;
        QTest::newRow("pulley turned") << 204 << 2 << QPointF(80, 70) << QPointF(-30, 20) << "" << 0;
        QTest::newRow("block") << 205 << 2 << QPointF(60, 0) << QPointF(-40, 0) << "" << 0;
        QTest::newRow("block of three") << 206 << 3 << QPointF(60, 0) << QPointF(-40, 0) << "" << 0;
        for (int symbol : {700, 701, 702, 703, 705, 710, 713})
            QTest::addRow("symbol %d", symbol) << symbol << 0 << QPointF() << QPointF() << "" << 0;
        QTest::newRow("symbol 711") << 711 << 1 << QPointF(15, 0) << QPointF(-20, 0) << "" << 0;
        QTest::newRow("knife switch") << 400 << 0 << QPointF() << QPointF() << "" << 0;
        QTest::newRow("knob colour") << 401 << 0 << QPointF() << QPointF() << "" << 0;
        QTest::newRow("sliding rheostat") << 407 << 1 << QPointF(40, 0) << QPointF(-60, 0) << "" << 0;
        QTest::newRow("ammeter") << 403 << 1 << QPointF(120, -20) << QPointF(-60, 0) << "" << 0;
        QTest::newRow("bar magnet length") << 504 << 2 << QPointF(60, 0) << QPointF(-30, 0) << "" << 0;
        // Stored grids larger than twice the template's, so a count taken
        // from the template would leave symbols behind.
        QTest::newRow("magnetic field") << 506 << 1 << QPointF(300, 250) << QPointF(-420, -300) << "" << 0;
        QTest::newRow("bracket") << 606 << 1 << QPointF(0, 25) << QPointF(0, -40) << "" << 0;
        QTest::newRow("biconvex lens bulge") << 600 << 1 << QPointF(4, 0) << QPointF(-3, 0) << "" << 0;
        QTest::newRow("biconvex lens height") << 600 << 2 << QPointF(0, 20) << QPointF(0, -10) << "" << 0;
        QTest::newRow("plano-convex lens") << 601 << 1 << QPointF(10, 0) << QPointF(-8, 0) << "" << 2;
        QTest::newRow("plano-convex lens height") << 601 << 2 << QPointF(0, 20) << QPointF(0, -10) << "" << 2;
        QTest::newRow("biconcave lens") << 603 << 2 << QPointF(4, 0) << QPointF(-6, 0) << "" << 0;
        QTest::newRow("biconcave lens height") << 603 << 3 << QPointF(0, 20) << QPointF(0, -10) << "" << 0;
        QTest::newRow("plano-concave lens") << 604 << 2 << QPointF(5, 0) << QPointF(-5, 0) << "" << 2;
        QTest::newRow("plano-concave lens height") << 604 << 3 << QPointF(0, 20) << QPointF(0, -10) << "" << 2;
        QTest::newRow("iron core") << 503 << 2 << QPointF(30, 0) << QPointF(-20, 0) << "" << 2;
        QTest::newRow("iron core window") << 503 << 3 << QPointF(0, 8) << QPointF(0, -10) << "" << 2;
        QTest::newRow("needle stand") << 510 << 2 << QPointF(0, 30) << QPointF(0, -20) << "" << 0;
        QTest::newRow("candle") << 607 << 1 << QPointF(0, 60) << QPointF(0, -80) << "" << 0;
        QTest::newRow("electric field") << 507 << 1 << QPointF(300, 30) << QPointF(-420, -20) << "" << 0;
        QTest::newRow("bar magnet thickness") << 504 << 1 << QPointF(0, 30) << QPointF(0, -10) << "" << 0;
        QTest::newRow("U magnet width") << 505 << 3 << QPointF(30, 0) << QPointF(-20, 0) << "" << 2;
        QTest::newRow("U magnet length") << 505 << 1 << QPointF(0, -40) << QPointF(0, 20) << "" << 2;
        QTest::newRow("voltmeter") << 404 << 1 << QPointF(150, 150) << QPointF(-100, -50) << "" << 0;
        QTest::newRow("centre-zero meter") << 405 << 1 << QPointF(-40, 30) << QPointF(60, 10) << "" << 0;
        QTest::newRow("plain meter") << 406 << 1 << QPointF(100, -30) << QPointF(-50, 10) << "" << 0;
    }

    // Stream and JSON round trips after a length change.
    void roundTrips_data()
    {
        kinds_data();
        staticKinds();
    }
    void roundTrips()
    {
        QFETCH(int, type);
        QFETCH(int, control);
        QFETCH(QPointF, longer);
        CWBLabrig *obj = m_h->make(type);
        // The object is changed before saving, so that a loader which merely builds a new object
        // of the kind could not pass.
        change(obj, control, longer);
        const QByteArray bytes = Harness::record(obj);
        QString settings;
        obj->GetSettingJson(settings);

        auto *back = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
        QDataStream in(bytes);
        QVERIFY(back->load(in));
        COMPARE_TEXT(back->svgBase()->document()->toSvg(SvgWriteMode::Record),
                     obj->svgBase()->document()->toSvg(SvgWriteMode::Record));
        // Saving the loaded object must give the same bytes again. This also finds what the
        // drawing does not show, such as stored values that were lost or written in another form,
        // and it means that repeated loading and saving does not alter an object.
        QCOMPARE(Harness::record(back), bytes);
        QString backSettings;
        back->GetSettingJson(backSettings);
        QCOMPARE(backSettings, settings);

        QJsonObject json;
        QVERIFY(obj->saveJson(json));
        auto *fromJson = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
        QVERIFY(fromJson->loadJson(json));
        // The JSON form carries the same drawing and is compared without a slack too: no number
        // may be shortened on the way through the text.
        QCOMPARE(fromJson->svgBase()->document()->toSvg(SvgWriteMode::Record),
                 obj->svgBase()->document()->toSvg(SvgWriteMode::Record));
        back->Release();
        fromJson->Release();
    }

    // A reloaded long apparatus that is shortened matches one never saved, with
    // no generated node left over.
    void reloadThenShorten_data()
    {
        kinds_data();
        staticKinds();
    }
    void reloadThenShorten()
    {
        QFETCH(int, type);
        QFETCH(int, control);
        QFETCH(QPointF, longer);
        QFETCH(QPointF, shorter);
        QFETCH(QString, stem);
        CWBLabrig *obj = m_h->make(type);
        change(obj, control, longer);
        auto *back = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
        // The loaded objects are placed on the page because they are changed afterwards by drags.
        // In roundTrips() they are only read, and there the page is left out.
        m_h->page->addObject(back, QPointF(200, 200), false, false);
        QDataStream in(Harness::record(obj));
        QVERIFY(back->load(in));
        QJsonObject json;
        QVERIFY(obj->saveJson(json));
        auto *fromJson = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
        m_h->page->addObject(fromJson, QPointF(200, 200), false, false);
        QVERIFY(fromJson->loadJson(json));
        // The three objects get the same second change: the one that was not saved, the one from
        // the stream and the one from JSON. For kinds without a control the flag is now true,
        // which selects the other value of the pair in change().
        for (CWBLabrig *each : {obj, back, fromJson})
            change(each, control, shorter, true);
        const QByteArray drawing = obj->svgBase()->document()->toSvg(SvgWriteMode::Record);
        // The first object and the loaded ones reach the same length by different arithmetic, one
        // from values in memory and the others from numbers read back. Hence the slack here, where
        // roundTrips() has none.
        COMPARE_TEXT(back->svgBase()->document()->toSvg(SvgWriteMode::Record), drawing, 1e-12);
        COMPARE_TEXT(fromJson->svgBase()->document()->toSvg(SvgWriteMode::Record), drawing, 1e-12);
        if (!stem.isEmpty()) {
            // The pattern is anchored at both ends, so for the stem "line" it takes line_12 and
            // text_10 but neither line_arrow3 nor line_1_2. Nodes that were taken out of the tree
            // are not attached and do not count.
            const QRegularExpression generated(QStringLiteral("^(%1|text)_\\d+$").arg(stem));
            const auto nodes = back->svgBase()->document()->find(
                [&](const QZoSvgNode *n) { return n->isAttached() && generated.match(n->id()).hasMatch(); });
            const auto fresh = obj->svgBase()->document()->find(
                [&](const QZoSvgNode *n) { return n->isAttached() && generated.match(n->id()).hasMatch(); });
            QCOMPARE(nodes.size(), fresh.size());
        }
    }

    // 2804, drags, 2805: exactly as before, without a notice or an undo step.
    void snapshotRestore_data() { kinds_data(); }
    void snapshotRestore()
    {
        QFETCH(int, type);
        QFETCH(int, control);
        QFETCH(QPointF, longer);
        QFETCH(QPointF, shorter);
        CWBLabrig *obj = m_h->make(type);
        const QByteArray before = Harness::record(obj);
        const QByteArray drawing = obj->svgBase()->document()->toSvg(SvgWriteMode::Record);
        QDataStream none(QByteArray{});
        QVERIFY(obj->SetAttribute(2804, none, false, false));
        change(obj, control, longer);
        // Half of the second movement is used, so that the object does not simply return to its
        // start. For kinds without a control both calls set the same value, which is enough to
        // differ from a new object.
        change(obj, control, shorter * 0.5);
        // Without this line the test would pass for a change that had no effect, as the restore
        // would then have nothing to do.
        QVERIFY(Harness::record(obj) != before);
        CUndoRedo::GetInstance()->clear();
        // Undo steps and notices of the changes are dropped here, so that the counts at the end
        // belong to the restore alone. A few kinds do report: their restore changes the range of
        // another setting, and the last column gives the number.
        m_h->sink.notices.clear();
        QVERIFY(obj->SetAttribute(2805, none, false, false));
        COMPARE_TEXT(obj->svgBase()->document()->toSvg(SvgWriteMode::Record), drawing);
        QCOMPARE(Harness::record(obj), before);
        QFETCH(int, restoreNotices);
        QCOMPARE(m_h->sink.notices.size(), restoreNotices);
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
    }

    // What other readers make of the exported drawing is what we draw.
    void exportReadsElsewhere_data()
    {
        kinds_data();
        staticKinds();
    }
    void exportReadsElsewhere()
    {
        QFETCH(int, type);
        QFETCH(int, control);
        QFETCH(QPointF, longer);
        if (!svgtest::haveCommand("rsvg-convert"))
            QSKIP("rsvg-convert (librsvg2-bin) is not installed");
        CWBLabrig *obj = m_h->make(type);
        // A quarter of the movement is enough to leave the drawing of a new object and keeps the
        // picture small. Kinds without a control ignore the movement and change their setting.
        change(obj, control, longer * 0.25);
        // The handles belong to the editor and are not part of the exported picture. Their ids
        // begin with "control_", so a search for those letters is enough.
        QVERIFY(!obj->svgBase()->exportDrawing().contains("control_"));
        const double off = Harness::exportOffShare(obj);
        // The share is tested for being negative first, since such a value would pass the upper
        // limit below. Up to one hundredth may differ, which leaves room for the smoothing of
        // edges in two different renderers.
        QVERIFY(off >= 0);
        QVERIFY2(off <= 0.01, qPrintable(QString::number(off)));
    }

private:
    std::unique_ptr<Harness> m_h;
};

VMC_TEST_CLASS(TestLabrigMechanics)
#include "tst_labrig_mechanics.moc"
