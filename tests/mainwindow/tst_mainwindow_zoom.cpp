/*
 * Checks how the main window turns a zoom request into a rate, a table index and a report for the
 * interface, and how large the canvas becomes. One window and one framework serve the class, and
 * init resets only the framework's zoom between rows. Reports are counted with a signal spy made
 * just before the call under test, so setup calls do not count. The fit modes need a view on a
 * page of known size, which fitModesOnAPage builds for each row and closes again.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>

#include <QSignalSpy>
#include <QtTest>

#include <limits>

class TestMainWindowZoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // Needed because the start rate matters: 300 is applied from 1.0 but ignored from 200, so a
    // rate left by an earlier row could change the outcome.
    void init() { m_framework->setZoom(1.0f, false); }

    void tableIndexes_data()
    {
        // The table runs upwards from index 0 at 1 % to index 18 at 20000 %, with 100 % in the
        // middle at 9; the rows take both ends and the middle.
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("rate");
        QTest::addColumn<QString>("lastText");
        QTest::newRow("100") << 9 << 1.0f << QStringLiteral("100.0%");
        QTest::newRow("first") << 0 << 0.01f << QStringLiteral("1.0%");
        QTest::newRow("last") << 18 << 200.0f << QStringLiteral("20000.0%");
    }

    void tableIndexes()
    {
        QFETCH(int, index);
        QFETCH(float, rate);
        QFETCH(QString, lastText);
        QSignalSpy reports(m_window, &CKVMainWindow::updateViewZoomRate);
        m_window->changeViewZoom(index, true);
        // A table index reports twice, a custom rate once (see customRates); the last report is
        // the one that must carry the final text and rate.
        QCOMPARE(reports.count(), 2);
        QCOMPARE(reports.last().at(0).toString(), lastText);
        QCOMPARE(reports.last().at(1).toFloat(), rate);
        QCOMPARE(m_framework->getZoom(), rate);
        QCOMPARE(m_window->zoomIndex(), index);
    }

    void customRates_data()
    {
        QTest::addColumn<float>("rate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("applied");
        QTest::addColumn<int>("index");
        // 1.5 lies midway between level 9 (1.0) and level 10 (2.0); the index goes to the lower
        // one while the rate itself is applied unrounded.
        QTest::newRow("150% (a tie goes down)") << 1.5f << QStringLiteral("150%") << 1.5f << 9;
        QTest::newRow("12.5% nearer 0.1") << 0.125f << QStringLiteral("12.5%") << 0.125f << 4;
        // Above the highest level of 200 but still applied; the index cannot follow and ends at
        // 18. Rates under 0.01, in the rows below, are lifted to 0.01.
        QTest::newRow("300 stores the last index") << 300.0f << QStringLiteral("30000%") << 300.0f << 18;
        QTest::newRow("zero raised") << 0.0f << QStringLiteral("1%") << 0.01f << 0;
        QTest::newRow("negative raised") << -2.0f << QStringLiteral("1%") << 0.01f << 0;
        QTest::newRow("tiny raised") << 0.001f << QStringLiteral("1%") << 0.01f << 0;
        QTest::newRow("minus infinity raised") << -std::numeric_limits<float>::infinity() << QStringLiteral("1%")
                                               << 0.01f << 0;
    }

    void customRates()
    {
        QFETCH(float, rate);
        QFETCH(QString, text);
        QFETCH(float, applied);
        QFETCH(int, index);
        QSignalSpy reports(m_window, &CKVMainWindow::updateViewZoomRate);
        m_window->customViewZoom(rate, true);
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.at(0).at(0).toString(), text);
        QCOMPARE(m_framework->getZoom(), applied);
        QCOMPARE(m_window->lastZoomRate(), applied);
        QCOMPARE(m_window->zoomIndex(), index);
    }

    void refusedRates_data()
    {
        QTest::addColumn<float>("rate");
        QTest::newRow("1000") << 1000.0f;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
    }

    void refusedRates()
    {
        QFETCH(float, rate);
        // A start at 2.0 differs from the 1.0 set by init, so the checks show that a refusal
        // leaves the rate alone rather than resetting it.
        m_window->customViewZoom(2.0f, true);
        QSignalSpy reports(m_window, &CKVMainWindow::updateViewZoomRate);
        m_window->customViewZoom(rate, true);
        QCOMPARE(reports.count(), 1);
        // A refusal is still reported, once and with an empty text, unlike a rate that is ignored
        // at the top, which reports nothing.
        QVERIFY(reports.at(0).at(0).toString().isEmpty());
        QCOMPARE(m_framework->getZoom(), 2.0f);
        QCOMPARE(m_window->zoomIndex(), 10);
    }

    void nothingAboveTheTopWhenAtTheTop()
    {
        m_window->customViewZoom(200.0f, true);
        QSignalSpy reports(m_window, &CKVMainWindow::updateViewZoomRate);
        m_window->customViewZoom(300.0f, true);
        QCOMPARE(reports.count(), 0);
        QCOMPARE(m_framework->getZoom(), 200.0f);
    }

    void zoomModel()
    {
        const QVariantList model = m_window->getZoomModel();
        // Three fit modes (-20, -19, -18) and the 19 levels make 22. Levels run from the largest
        // down, so level i stands in row 21 - i: level 9 in row 12, level 0 in row 21.
        QCOMPARE(model.size(), 22);
        QCOMPARE(model.at(0).toMap().value(QStringLiteral("zoomIndex")).toInt(), -20);
        QVERIFY(model.at(0).toMap().value(QStringLiteral("zoomText")).toString().endsWith(QStringLiteral("(Ctrl+0)")));
        QCOMPARE(model.at(1).toMap().value(QStringLiteral("zoomIndex")).toInt(), -19);
        QCOMPARE(model.at(2).toMap().value(QStringLiteral("zoomIndex")).toInt(), -18);
        QCOMPARE(model.at(3).toMap().value(QStringLiteral("zoomIndex")).toInt(), 18);
        QCOMPARE(model.at(12).toMap().value(QStringLiteral("zoomText")).toString(), QStringLiteral("100.0%"));
        QCOMPARE(model.at(20).toMap().value(QStringLiteral("zoomText")).toString(), QStringLiteral("2.5%"));
        QCOMPARE(model.at(21).toMap().value(QStringLiteral("zoomText")).toString(), QStringLiteral("1.0%"));
        float min = 0;
        float max = 0;
        m_window->getZoomRange(&min, &max);
        QCOMPARE(min, 0.01f);
        QCOMPARE(max, 200.0f);
    }

    void zoomByStepUsesTheLevels()
    {
        m_window->customViewZoom(1.0f, true);
        m_window->zoomByStep(true);
        QCOMPARE(m_framework->getZoom(), 2.0f);
        m_window->zoomByStep(false);
        // Two steps down from level 10 pass 1.0 at level 9 and end on level 8, 0.667; stepping
        // goes by level and not by a fixed factor.
        m_window->zoomByStep(false);
        QCOMPARE(m_framework->getZoom(), 0.667f);
    }

    void zoomToolToggles()
    {
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        // The tool controller belongs to the application instance, so the test first sets a known
        // tool. A second call of the same zoom goes back to SELECT.
        tools->setToolType(CZoToolController::SELECT);
        m_window->zoomIn();
        QCOMPARE(tools->getToolType(), int(CZoToolController::ZOOMIN));
        m_window->zoomIn();
        QCOMPARE(tools->getToolType(), int(CZoToolController::SELECT));
        m_window->zoomOut();
        QCOMPARE(tools->getToolType(), int(CZoToolController::ZOOMOUT));
        m_window->zoomOut();
        QCOMPARE(tools->getToolType(), int(CZoToolController::SELECT));
    }

    void fitModesOnAPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("rate");
        QTest::addColumn<QString>("text");
        // With a margin of 60 the sizes used below give (1060 - 60) / 1000 = 1 and (760 - 60) /
        // 700 = 1, so whole page, width and height agree on 1.0. Adjusting to the view gives 0.95
        // on the same page.
        QTest::newRow("page full") << -20 << 1.0f << QStringLiteral("Overall display");
        QTest::newRow("adjust to view") << -100 << 0.95f << QStringLiteral("95.0%");
        QTest::newRow("page wide") << -19 << 1.0f << QStringLiteral("Width adaptation");
        QTest::newRow("page high") << -18 << 1.0f << QStringLiteral("Height adaptation");
        // An unknown mode reports rate 1.0 with no text, yet leaves the framework's zoom at the
        // 0.5 set before the call.
        QTest::newRow("unknown mode") << -5 << 1.0f << QString();
    }

    void fitModesOnAPage()
    {
        QFETCH(int, index);
        QFETCH(float, rate);
        QFETCH(QString, text);
        IDocument *document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(document);
        document->getPage(0)->setRect(QRectF(0, 0, 1000, 700));
        CKVGraphicsView *view = m_window->createGraphicsView(document);
        view->resize(1060, 760);
        m_framework->setZoom(0.5f, false);

        QSignalSpy reports(m_window, &CKVMainWindow::updateViewZoomRate);
        // -100 is this test's own mark for doAdjustViewScale and is not passed to changeViewZoom.
        if (index == -100)
            m_window->doAdjustViewScale();
        else
            m_window->changeViewZoom(index, false);
        QCOMPARE(reports.last().at(0).toString(), text);
        QCOMPARE(reports.last().at(1).toFloat(), rate);
        QCOMPARE(m_framework->getZoom(), index == -5 ? 0.5f : rate);
        if (index != -5)
            QCOMPARE(view->transform().m11(), qreal(rate));
        if (index == -100)
            QCOMPARE(m_window->zoomIndex(), 9);
        m_framework->closeDocument(document);
    }

    void fitModesWithoutDocumentUseAPlainPage()
    {
        CKVGraphicsView *view = m_window->currentGraphicsView();
        view->resize(360, 660);
        m_window->changeViewZoom(-20, false);
        // (360 - 60) / 300 across, (660 - 60) / 300 down: the smaller wins.
        QCOMPARE(m_framework->getZoom(), 1.0f);
    }

    void canvasRectangle_data()
    {
        QTest::addColumn<bool>("rulers");
        QTest::newRow("rulers") << true;
        QTest::newRow("no rulers") << false;
    }

    // With the design ratios 1 (a 1920 x 1080 screen) the rectangles are
    // (64, 96, 1496, 984) with rulers and (48, 80, 1512, 1000) without.
    void canvasRectangle()
    {
        QFETCH(bool, rulers);
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        setting->setShowRuler(rulers ? QStringLiteral("y") : QStringLiteral("n"));
        // The window reads the ruler setting when it is built; the work area is read after.
        CKVMainWindow window;
        const float wr = setting->getObjectWidthRatio();
        const float hr = setting->getObjectHeightRatio();
        const QVariantMap area = setting->getWorkArea();
        auto value = [&area](const char *key, int fallback) {
            return area.contains(QLatin1String(key)) ? area.value(QLatin1String(key)).toFloat() : float(fallback);
        };
        const int left = int(wr * value("left", 48));
        const int top = int(hr * value("top", 80));
        // With ratios 1 and the fallback values this is 1920 - 360 - 48 = 1512 by 1080 - 0 - 80 =
        // 1000. Each product is cut to a whole number before the subtraction.
        const QSize size(1920 - int(wr * value("rightPanelWidth", 360)) - left,
                         1080 - int(hr * value("footBarHeight", 0)) - top);
        const int dx = rulers ? int(wr * value("x_offset", 16)) : 0;
        const int dy = rulers ? int(hr * value("y_offset", 16)) : 0;

        QRect viewRect;
        QSize viewSize;
        QVERIFY(window.calcViewGeometry(QRect(0, 0, 1920, 1080), viewRect, viewSize));
        QCOMPARE(viewSize, size);
        // The rulers take dx and dy from the left and top of the view rectangle only; viewSize
        // keeps the full area, 1512 by 1000 against 1496 by 984.
        QCOMPARE(viewRect, QRect(left + dx, top + dy, size.width() - dx, size.height() - dy));
        // The fixed numbers hold just for ratios of 1 and the default left and panel widths; with
        // other settings the computed comparison above stands alone.
        if (rulers && qFuzzyCompare(wr, 1.0f) && qFuzzyCompare(hr, 1.0f) && area.value("left", 48).toInt() == 48
            && area.value("rightPanelWidth", 360).toInt() == 360)
            QCOMPARE(viewRect, QRect(64, 96, 1496, 984));
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowZoom)
#include "tst_mainwindow_zoom.moc"
