/*
 * Checks the zoom arithmetic of CZoToolController and its tool switching when it has no window.
 * The two zoom functions are called without an instance: stepZoom changes a scale by a factor of
 * 0.9, while nextZoomLevel moves along fixed levels. Both must turn even useless input into a
 * usable scale. The last test follows the stored tool type and its change signal through accepted
 * and ignored requests.
 */
#include "TestMain.h"

#include "canvas/ZoToolController.h"

#include <QtTest>

#include <limits>

class TestZoomSteps : public QObject
{
    Q_OBJECT

private slots:
    void stepZoom_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("zoomIn");
        QTest::addColumn<float>("expected");
        // 0.92 / 0.9 = 1.022 would jump past 1, so the step stops there; likewise 1.08 * 0.9 =
        // 0.972 in the next row.
        QTest::newRow("snaps to 1 from below") << 0.92f << true << 1.0f;
        QTest::newRow("snaps to 1 from above") << 1.08f << false << 1.0f;
        QTest::newRow("in from 1") << 1.0f << true << float(1.0 / 0.9);
        QTest::newRow("out from 2") << 2.0f << false << float(2.0 * 0.9);
        // 0.01 * 0.9 = 0.009 falls below the range of 0.01 to 200 and is brought back to its end.
        QTest::newRow("lower limit kept") << 0.01f << false << 0.01f;
        QTest::newRow("upper limit kept") << 200.0f << true << 200.0f;
        QTest::newRow("zero raised") << 0.0f << true << 0.01f;
        QTest::newRow("negative raised") << -3.0f << false << 0.01f;
        // NaN fails every ordered comparison, so a plain range check would let it through; it has
        // to come out as the lower limit.
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << true << 0.01f;
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << false << 200.0f;
    }

    void stepZoom()
    {
        QFETCH(float, scale);
        QFETCH(bool, zoomIn);
        QFETCH(float, expected);
        QCOMPARE(CZoToolController::stepZoom(scale, zoomIn), expected);
    }

    void nextZoomLevel_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("zoomIn");
        QTest::addColumn<float>("expected");
        QTest::newRow("1 in") << 1.0f << true << 2.0f;
        QTest::newRow("1 out") << 1.0f << false << 0.667f;
        QTest::newRow("150 in") << 150.0f << true << 200.0f;
        QTest::newRow("200 in stays") << 200.0f << true << 200.0f;
        QTest::newRow("0.01 out stays") << 0.01f << false << 0.01f;
        // A scale between two levels goes to the nearest one in the chosen direction: from 0.3 up
        // to 0.333 or down to 0.25.
        QTest::newRow("between levels in") << 0.3f << true << 0.333f;
        QTest::newRow("between levels out") << 0.3f << false << 0.25f;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << true << 0.02f;
    }

    void nextZoomLevel()
    {
        QFETCH(float, scale);
        QFETCH(bool, zoomIn);
        QFETCH(float, expected);
        QCOMPARE(CZoToolController::nextZoomLevel(scale, zoomIn), expected);
    }

    void switchesWithoutAWindow()
    {
        CZoToolController tools;
        QSignalSpy changed(&tools, &CZoToolController::toolTypeChanged);
        // Outside a zoom tool this call changes nothing and emits nothing, as the signal count of
        // 1 after the next switch confirms.
        tools.setZoomTool(CZoToolController::ZOOMOUT);
        QCOMPARE(tools.getToolType(), int(CZoToolController::SELECT));
        tools.setToolType(CZoToolController::ZOOMOUT);
        QVERIFY(tools.isZoomTool());
        QCOMPARE(changed.count(), 1);
        // Numbers that do not select a tool leave the current one in place and emit no signal.
        for (int none : {5, 12, 17, 24, -1}) {
            tools.setToolType(none);
            QCOMPARE(tools.getToolType(), int(CZoToolController::ZOOMOUT));
        }
        QCOMPARE(changed.count(), 1);
        // Tools that need the window refuse without one, after storing the switch.
        tools.setToolType(CZoToolController::LIQUEFY);
        QCOMPARE(tools.getToolType(), int(CZoToolController::LIQUEFY));
    }
};

VMC_TEST_CLASS(TestZoomSteps)
#include "tst_canvas_zoomsteps.moc"
