/*
 * Checks the numbering helpers of UtilFunction: the next layer number, the number behind a name
 * prefix, the next painter number and the step for a value. The layer and painter helpers keep
 * state between calls, so those tests depend on the order of their calls. The two table-driven
 * tests take their rows from the slot of the same name ending in _data.
 */
#include "TestMain.h"

#include "util/UtilFunction.h"

#include <QtTest>

#include <limits>

class TestUtilNumbering : public QObject
{
    Q_OBJECT

private slots:
    void layerNumbers()
    {
        UtilFunction::setLayerNumbers({3, 7, 5});
        QCOMPARE(UtilFunction::getNextLayerNumber(), 8);
        // The result is the highest number left plus one: without 7 the list is 3 and 5, so 6
        // follows and the gap at 4 stays unused.
        UtilFunction::removeLayerNumber(7);
        QCOMPARE(UtilFunction::getNextLayerNumber(), 6);
        UtilFunction::removeLayerNumber(42);
        QCOMPARE(UtilFunction::getNextLayerNumber(), 6);
        // Negative numbers count like an empty list: one above -1 would be 0, but numbering starts
        // at 1.
        UtilFunction::setLayerNumbers({-4, -1});
        QCOMPARE(UtilFunction::getNextLayerNumber(), 1);
        // Removal takes out one of the two equal entries, so a 2 is left and 3 follows.
        UtilFunction::setLayerNumbers({2, 2});
        UtilFunction::removeLayerNumber(2);
        QCOMPARE(UtilFunction::getNextLayerNumber(), 3);
        UtilFunction::setLayerNumbers({});
        QCOMPARE(UtilFunction::getNextLayerNumber(), 1);
    }

    void numberAfterPrefix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("expected");
        QTest::newRow("Layer 12") << "Layer 12" << "Layer" << 12;
        QTest::newRow("Layer3") << "Layer3" << "Layer" << 3;
        QTest::newRow("Background") << "Background" << "Layer" << -1;
        QTest::newRow("Layer x") << "Layer x" << "Layer" << -1;
        QTest::newRow("lower case") << "layer 2" << "Layer" << -1;
        QTest::newRow("prefix only") << "Layer" << "Layer" << -1;
        QTest::newRow("custom painter") << "custom painter 4" << "custom painter" << 4;
    }

    void numberAfterPrefix()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(int, expected);
        QCOMPARE(UtilFunction::numberAfterPrefix(name, prefix), expected);
    }

    void painterNumber()
    {
        QCOMPARE(UtilFunction::getNextPainterNumber(), 1);
        UtilFunction::setNextPainterNumber(9);
        QCOMPARE(UtilFunction::getNextPainterNumber(), 9);
    }

    void numberStep_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("step");
        QTest::newRow("9") << 9 << 1;
        QTest::newRow("10") << 10 << 5;
        QTest::newRow("-49") << -49 << 5;
        QTest::newRow("50") << 50 << 10;
        QTest::newRow("199") << 199 << 25;
        QTest::newRow("200") << 200 << 50;
        QTest::newRow("300") << 300 << 100;
        // The magnitude of this value does not fit an int, so a plain negation would overflow.
        QTest::newRow("int min") << std::numeric_limits<int>::min() << 100;
    }

    void numberStep()
    {
        QFETCH(int, value);
        QFETCH(int, step);
        QCOMPARE(UtilFunction::getNumberStep(value), step);
    }
};

VMC_TEST_CLASS(TestUtilNumbering)
#include "tst_utilnumbering.moc"
