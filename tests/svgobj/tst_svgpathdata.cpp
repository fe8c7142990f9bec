/*
 * Checks the SVG path data class by driving it with short path strings and comparing text,
 * geometry and error positions. Table-driven tests pair a slot with its _data twin, and Qt Test
 * runs the slot once per row, fetching columns by name. Text goes through parse into segments,
 * which are then written back, turned into a QPainterPath or edited in place. Failed parses matter
 * as much as good ones, because the segments read before the error must survive.
 */
#include "TestMain.h"

#include <svgobj/SvgPathData.h>

#include <QtTest>

Q_DECLARE_METATYPE(QVector<QPointF>)

namespace {

// Ignores the result of parse, so for bad input this gives the text of whatever was read before
// the error. The test methods that fetch a column called written hide this function with a local
// variable.
QString written(const QString &d)
{
    CSvgPathData data;
    CSvgPathData::parse(d, data);
    return data.toString();
}

} // namespace

class TestSvgPathData : public QObject
{
    Q_OBJECT

private slots:
    // errorPos is a zero-based index into d, or -1 when the whole string must parse. The written
    // column is the normal form: a comma between arguments, a space between segments and a command
    // letter on each segment.
    void parse_data()
    {
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("errorPos");

        QTest::newRow("absolute lines") << "M10 20 L30 40 H50 V60 Z" << "M10,20 L30,40 H50 V60 Z" << -1;
        QTest::newRow("relative lines") << "m10 20 l30 40 h50 v60 z" << "m10,20 l30,40 h50 v60 z" << -1;
        QTest::newRow("minus separates") << "M10-20L-5-5" << "M10,-20 L-5,-5" << -1;
        QTest::newRow("dot separates") << "M.5.5l.25-.25" << "M0.5,0.5 l0.25,-0.25" << -1;
        QTest::newRow("exponents") << "M1e2,2E-1 L1.5e+1 0" << "M100,0.2 L15,0" << -1;
        // Extra pairs after a moveto are linetos, and the writer spells out the L. The case
        // carries over too, so m gives l in the next row.
        QTest::newRow("implicit lineto after moveto") << "M0 0 10 10 20 0" << "M0,0 L10,10 L20,0" << -1;
        QTest::newRow("implicit relative lineto") << "m0 0 10 10" << "m0,0 l10,10" << -1;
        QTest::newRow("repeated curves") << "M0 0C1 1 2 2 3 3 4 4 5 5 6 6" << "M0,0 C1,1,2,2,3,3 C4,4,5,5,6,6" << -1;
        QTest::newRow("smooth curves") << "M0 0 S1 1 2 2 s1 1 2 2" << "M0,0 S1,1,2,2 s1,1,2,2" << -1;
        QTest::newRow("quadratics") << "M0 0Q1 1 2 0T4 0t2 0q1 1 2 0" << "M0,0 Q1,1,2,0 T4,0 t2,0 q1,1,2,0" << -1;
        QTest::newRow("arc flags packed") << "M0 0a1 1 0 00 1 1" << "M0,0 a1,1,0,0,0,1,1" << -1;
        // Arc flags are single digits that need no separator: 1110 reads as flag 1, flag 1, then x
        // = 10.
        QTest::newRow("arc flags and coordinate packed") << "M0 0A5 5 0 1110 10" << "M0,0 A5,5,0,1,1,10,10" << -1;
        QTest::newRow("commas between groups") << "M0,0,10,10" << "M0,0 L10,10" << -1;
        QTest::newRow("spaces everywhere") << "  M 1 , 2\n\tL 3 4  " << "M1,2 L3,4" << -1;
        QTest::newRow("empty") << "" << "" << -1;
        QTest::newRow("must start with moveto") << "L10 10" << "" << 0;
        // Index 10 is the end of the string, where the second number was expected. The incomplete
        // L is dropped whole and only M10,10 stays.
        QTest::newRow("missing number") << "M10 10 L20" << "M10,10" << 10;
        QTest::newRow("unknown command keeps segments before") << "M0 0 L1 1 X2 2" << "M0,0 L1,1" << 10;
        // A comma promises another number, so the error is placed on the comma itself, here index
        // 9, and not on the end or the next command.
        QTest::newRow("trailing comma") << "M0 0 L1 1," << "M0,0 L1,1" << 9;
        QTest::newRow("comma before command") << "M0 0, L1 1" << "M0,0" << 4;
        QTest::newRow("bad arc flag") << "M0 0 A1 1 0 2 0 5 5" << "M0,0" << 12;
        QTest::newRow("number after close") << "M0 0 L1 1 Z 5" << "M0,0 L1,1 Z" << 12;
        QTest::newRow("lone sign") << "M0 0 L- 1" << "M0,0" << 6;
        QTest::newRow("too large") << "M0 0 L1e10 0" << "M0,0" << 6;
        // 1e308 fits in a double but is already refused at index 6, so the parser's limit is
        // tighter than the type's and 1e999 is never reached.
        QTest::newRow("overflow") << "M0 0 L1e308 0 L1e999 0" << "M0,0" << 6;
        QTest::newRow("underflow reads as zero") << "M1e-400 0" << "M0,0" << -1;
        QTest::newRow("not a number") << "M0 0 LNaN 0" << "M0,0" << 6;
    }

    void parse()
    {
        QFETCH(QString, d);
        QFETCH(QString, written);
        QFETCH(int, errorPos);
        CSvgPathData data;
        // Starts at a value no row expects, so a parse that succeeds without writing -1 fails the
        // comparison below.
        int pos = -2;
        QCOMPARE(CSvgPathData::parse(d, data, &pos), errorPos < 0);
        QCOMPARE(pos, errorPos);
        QCOMPARE(data.toString(), written);
        // What we write reads back to the same segments.
        CSvgPathData again;
        // Holds for the error rows too, since their expected text is just the good leading part,
        // or empty, and must parse without error.
        QVERIFY(CSvgPathData::parse(written, again));
        QVERIFY(again == data);
    }

    void painterPath_data()
    {
        QTest::addColumn<QString>("d");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QPointF>("end");

        QTest::newRow("lines") << "M10 20 L30 40 h10 v-50" << QRectF(10, -10, 30, 50) << QPointF(40, -10);
        // Z moves the current point back to (10,10), so the relative l5 0 ends at (15,10).
        QTest::newRow("close returns to start") << "M10 10 L20 10 L20 20 Z l5 0" << QRectF(10, 10, 10, 10) << QPointF(15, 10);
        QTest::newRow("half circle arc") << "M0 0 A10 10 0 0 1 20 0" << QRectF(0, -10, 20, 10) << QPointF(20, 0);
        QTest::newRow("half circle arc other sweep") << "M0 0 A10 10 0 0 0 20 0" << QRectF(0, 0, 20, 10) << QPointF(20, 0);
        // The ends are 20 apart, so a radius of 1 cannot reach. Both radii grow to 10, which gives
        // the same half circle as the sweep 1 row above.
        QTest::newRow("radii too small are scaled up") << "M0 0 A1 1 0 0 1 20 0" << QRectF(0, -10, 20, 10) << QPointF(20, 0);
        QTest::newRow("zero radius draws a line") << "M0 0 A0 5 0 0 1 20 10" << QRectF(0, 0, 20, 10) << QPointF(20, 10);
        // 1e-313 is not zero but is too small for normal double precision, so a plain test against
        // zero would not catch this case.
        QTest::newRow("vanishing radius draws a line") << "M0 0 A10 1e-313 0 0 1 20 10" << QRectF(0, 0, 20, 10) << QPointF(20, 10);
        QTest::newRow("large arc") << "M0 10 A10 10 0 1 1 10 0" << QRectF(-10, -10, 20, 20) << QPointF(10, 0);
        // S mirrors the control point (10,10) about (10,0) to get (10,-10). Each curve reaches
        // three quarters of its control height, hence -7.5 to 7.5.
        QTest::newRow("smooth cubic mirrors") << "M0 0 C0 10 10 10 10 0 S20 -10 20 0" << QRectF(0, -7.5, 20, 15) << QPointF(20, 0);
        QTest::newRow("smooth quadratic mirrors") << "M0 0 Q5 10 10 0 T20 0" << QRectF(0, -5, 20, 10) << QPointF(20, 0);
        QTest::newRow("partial data still drawn") << "M0 0 L10 10 L" << QRectF(0, 0, 10, 10) << QPointF(10, 10);
    }

    void painterPath()
    {
        QFETCH(QString, d);
        QFETCH(QRectF, bounds);
        QFETCH(QPointF, end);
        CSvgPathData data;
        // The result is ignored on purpose of the last row, which fails to parse but must still
        // draw its first line.
        CSvgPathData::parse(d, data);
        const QPainterPath path = data.toPainterPath();
        const QRectF got = path.boundingRect();
        // The tolerance is wider here than for the end point because QPainterPath holds arcs as
        // Bezier curves, which only approximate a circle.
        QVERIFY2(std::abs(got.left() - bounds.left()) < 1e-3 && std::abs(got.top() - bounds.top()) < 1e-3
                     && std::abs(got.right() - bounds.right()) < 1e-3
                     && std::abs(got.bottom() - bounds.bottom()) < 1e-3,
                 qPrintable(QStringLiteral("bounds %1 %2 %3 %4").arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())));
        QVERIFY(std::abs(path.currentPosition().x() - end.x()) < 1e-9);
        QVERIFY(std::abs(path.currentPosition().y() - end.y()) < 1e-9);
    }

    void edits_data()
    {
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected");

        // Only positions shift: H takes the x offset, V the y offset, and an arc moves its end
        // point while radii, rotation and flags stay.
        QTest::newRow("translate absolute") << "M1 2 L3 4 H5 V6 A1 1 0 0 1 7 8 Z" << "translate"
                                            << "M11,22 L13,24 H15 V26 A1,1,0,0,1,17,28 Z";
        // A leading m has no earlier point to be relative to, so it acts as absolute and takes the
        // offset. Shifting the later relative segments as well would move them twice.
        QTest::newRow("translate relative keeps all but leading m") << "m1 2 l3 4 h5 v6 M0 0 l1 1" << "translate"
                                                                   << "m11,22 l3,4 h5 v6 M10,20 l1,1";
        // Only the first point changes and L3,4 stays put. In the relative row the text after m is
        // also unchanged, but there the rest of the drawing follows the start.
        QTest::newRow("move start absolute") << "M1 2 L3 4" << "moveStart" << "M11,22 L3,4";
        QTest::newRow("move start relative") << "m1 2 l3 4" << "moveStart" << "m11,22 l3,4";
        QTest::newRow("move start without moveto") << "" << "moveStart" << "";
        QTest::newRow("stretch below absolute") << "M0 0 L10 0 L10 10 L0 10 Z" << "stretch0"
                                                << "M0,0 L10,0 L10,15 L0,15 Z";
        // With 1 as the second argument the upper points go up by 5, where 0 sends the lower
        // points down by 5. Either way the height grows from 10 to 15.
        QTest::newRow("stretch above absolute") << "M0 0 L10 0 L10 10 L0 10 Z" << "stretch1"
                                                << "M0,-5 L10,-5 L10,10 L0,10 Z";
        QTest::newRow("stretch below relative") << "m0 0 h10 v10 h-10 z" << "stretch0"
                                                << "m0,0 h10 v15 h-10 z";
        QTest::newRow("stretch above relative") << "m0 0 h10 v10 h-10 z" << "stretch1"
                                                << "m0,-5 h10 v15 h-10 z";
        // The points lie at y = 0, 10 and 0. Only the middle one moves, to 15, so the last offset
        // must become -15 to get back to 0.
        QTest::newRow("stretch keeps later relative places") << "M0 0 l0 10 l5 -10" << "stretch0"
                                                             << "M0,0 l0,15 l5,-15";
    }

    void edits()
    {
        QFETCH(QString, d);
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        CSvgPathData data;
        QVERIFY(CSvgPathData::parse(d, data));
        // An operation name not matched here falls through to the last branch, so a misspelt row
        // would run as stretch1.
        if (operation == QLatin1String("translate"))
            data.translate(10, 20);
        else if (operation == QLatin1String("moveStart"))
            data.moveStart(10, 20);
        else if (operation == QLatin1String("stretch0"))
            data.stretchBelow(5, 0);
        else
            data.stretchBelow(5, 1);
        QCOMPARE(data.toString(), expected);
    }

    void translateKeepsShape()
    {
        // Mixed absolute and relative commands: the drawing moves as a whole.
        CSvgPathData data;
        // Starts with a relative m and mixes both cases with smooth and arc segments, so an offset
        // applied twice or missed would change the bounds.
        QVERIFY(CSvgPathData::parse(QStringLiteral("m5 5 l10 0 C20 5 20 10 15 15 s-5 5 -10 0 a3 3 0 0 1 -3 -3 z"), data));
        const QRectF before = data.toPainterPath().boundingRect();
        data.translate(7, -3);
        const QRectF after = data.toPainterPath().boundingRect();
        QVERIFY(std::abs(after.left() - before.left() - 7) < 1e-9);
        QVERIFY(std::abs(after.top() - before.top() + 3) < 1e-9);
        QVERIFY(std::abs(after.width() - before.width()) < 1e-9);
    }

    void fromPainterPath()
    {
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(10, 0);
        path.cubicTo(10, 5, 5, 10, 0, 10);
        // QPainterPath stores the close as a plain line back to (0,0). The expected text has Z and
        // no L0,0, so the conversion has to recognise that line.
        path.closeSubpath();
        path.moveTo(0.1, 1e-7);
        path.lineTo(3, 3);
        const QString d = CSvgPathData::fromPainterPath(path);
        QCOMPARE(d, QStringLiteral("M0,0 L10,0 C10,5,5,10,0,10 Z M0.1,1e-07 L3,3"));
        CSvgPathData data;
        QVERIFY(CSvgPathData::parse(d, data));
        QCOMPARE(data.toPainterPath().boundingRect(), path.boundingRect());
    }

    void numbersAreExact_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("third") << 1.0 / 3;
        QTest::newRow("tiny") << 1.2345678901234567e-300;
        QTest::newRow("negative") << -123456.789012345;
        QTest::newRow("large") << 987654321.5;
    }

    void numbersAreExact()
    {
        QFETCH(double, value);
        CSvgPathData data;
        // Builds the segment directly, so the value reaches the writer without having passed
        // through the parser first.
        data.setSegments({{QLatin1Char('M'), {value, -value}}});
        CSvgPathData back;
        QVERIFY(CSvgPathData::parse(data.toString(), back));
        QCOMPARE(back.segments().first().args.at(0), value);
        QCOMPARE(back.segments().first().args.at(1), -value);
        // Parsing the text and writing it again must give the same characters, so repeated saving
        // does not make numbers drift.
        QCOMPARE(written(data.toString()), data.toString());
    }

    void pointLimit()
    {
        // A path past the point limit stops there instead of growing without bound.
        QString d = QStringLiteral("M0 0");
        // Each added pair takes four characters. The spare 100 covers the ten extra pairs and the
        // opening M0 0, so the string is allocated once.
        d.reserve(CSvgPathData::kMaxPoints * 4 + 100);
        for (int i = 0; i < CSvgPathData::kMaxPoints + 10; ++i)
            d += QStringLiteral(" 1 1");
        CSvgPathData data;
        int pos = -1;
        QVERIFY(!CSvgPathData::parse(d, data, &pos));
        QVERIFY(pos > 0);
        // Stopping at the limit counts as a parse error with a position, yet the points read so
        // far are kept and may not exceed the limit.
        QVERIFY(data.pointCount() <= CSvgPathData::kMaxPoints);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a source file. Without
// it the class's meta-object code would be missing at link time.
VMC_TEST_CLASS(TestSvgPathData)
#include "tst_svgpathdata.moc"
