/*
 * Checks the zoom controller without a canvas or a framework. The fake window stores the zoom
 * indexes it is handed and records refresh and cursor requests, while the controller's rate and
 * index are read back directly. There are two ways into a zoom: a free rate through
 * customViewZoom() and an index through changeViewZoom(), where an index means either a table
 * entry or a fit. Signal spies catch the text and rate sent for display. The tests also cover the
 * limits, the zoom list and single zoom steps.
 */
#include "TestMain.h"

#include "canvas/CanvasViewController.h"
#include "canvas/CanvasZoomHost.h"
#include "canvas/ZoToolController.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A window without a canvas or framework: it keeps the indexes the zoom
// hands it and writes down what it is asked to refresh.
class FakeZoomHost : public ICanvasZoomHost
{
public:
    QStringList calls;
    CZoToolController tools;
    // Both indexes start at 9, the entry for 100 %, which is also the normal index the fake
    // reports.
    int lastIndex = 9;
    int uiIndex = 9;
    QString tabId;

    // With no framework and no view there is no scale to read and no area to fit into, so the
    // tests see the controller's fallback values.
    IFramework *framework() const override { return nullptr; }
    CKVGraphicsView *currentView() const override { return nullptr; }
    CKVRootObject *getSelectedObject() override { return nullptr; }
    CZoToolController *toolController() const override { return const_cast<CZoToolController *>(&tools); }
    int lastZoomIndex() const override { return lastIndex; }
    void setLastZoomIndex(int index) override { lastIndex = index; }
    void setUiZoomIndex(int index) override { uiIndex = index; }
    int zoomNormalIndex() const override { return 9; }
    QString rightPanelTabId() const override { return tabId; }
    QString cursorName() const override { return QStringLiteral("init"); }
    void createPenCursor(int, bool) override { calls << QStringLiteral("createPenCursor"); }
    void setToolCursor(const QString &name, int) override { calls << QStringLiteral("setToolCursor(%1)").arg(name); }
    void refreshRulers() override { calls << QStringLiteral("refreshRulers"); }
    bool isProgramActive() const override { return false; }
};

} // namespace

class TestCanvasViewController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host = std::make_unique<FakeZoomHost>();
        m_zoom = std::make_unique<CCanvasViewController>(m_host.get());
    }

    void cleanup()
    {
        // The controller works through a raw pointer to the host, so it is destroyed before the
        // host.
        m_zoom.reset();
        m_host.reset();
    }

    void nearestTableEntry_data()
    {
        QTest::addColumn<float>("rate");
        QTest::addColumn<int>("index");
        QTest::newRow("exact 100 %") << 1.0f << 9;
        QTest::newRow("below the table") << 0.001f << 0;
        QTest::newRow("above the table") << 500.0f << 18;
        // Entries 9 and 10 are 1.0 and 2.0, so 1.5 lies exactly halfway, and the lower index wins.
        // In the next row 1.6 is 0.4 from 2.0 but 0.6 from 1.0 and goes to 10.
        QTest::newRow("tie goes lower") << 1.5f << 9;
        QTest::newRow("nearer the upper") << 1.6f << 10;
        QTest::newRow("between small ones") << 0.07f << 3;
        QTest::newRow("exact last") << 200.0f << 18;
    }

    void nearestTableEntry()
    {
        QFETCH(float, rate);
        QFETCH(int, index);
        QCOMPARE(CCanvasViewController::nearestZoomIndex(rate), index);
    }

    // A free rate: kept, its nearest table index handed to the window, the
    // rate shown as a short percentage, the rulers refreshed.
    void freeRate_data()
    {
        QTest::addColumn<float>("rate");
        QTest::addColumn<float>("kept");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        // The rate stays at 1.5 although its nearest table entry is 1.0: the index is a hint for
        // the window and does not snap the zoom.
        QTest::newRow("plain") << 1.5f << 1.5f << QStringLiteral("150%") << 9;
        QTest::newRow("fraction") << 0.125f << 0.125f << QStringLiteral("12.5%") << 4;
        // 0.0001 is raised to the floor of 0.01, and text and index follow the raised rate: "1%"
        // and entry 0. A negative rate ends the same way.
        QTest::newRow("clamped") << 0.0001f << 0.01f << QStringLiteral("1%") << 0;
        QTest::newRow("negative") << -3.0f << 0.01f << QStringLiteral("1%") << 0;
    }

    void freeRate()
    {
        QFETCH(float, rate);
        QFETCH(float, kept);
        QFETCH(QString, text);
        QFETCH(int, index);
        QSignalSpy shown(m_zoom.get(), &CCanvasViewController::updateViewZoomRate);
        m_zoom->customViewZoom(rate, true, false, QPointF());
        QCOMPARE(m_zoom->lastZoomRate(), kept);
        QCOMPARE(m_zoom->zoomIndex(), index);
        QCOMPARE(m_host->uiIndex, index);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), text);
        // Comparing the whole list also shows that a free zoom asks for no new cursor here.
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("refreshRulers")});
    }

    // A rate that is not a number or too large changes nothing; it is only
    // shown back without text.
    void unusableRateIgnored_data()
    {
        QTest::addColumn<float>("rate");
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
        // The two ends are treated differently: a rate below the range is raised to 0.01, but one
        // this far above the largest entry of 200 is refused, not lowered to 200.
        QTest::newRow("too large") << 1000.0f;
    }

    void unusableRateIgnored()
    {
        QFETCH(float, rate);
        // Moves away from the initial 100 % first, so that an unchanged rate of 2.0 can be told
        // from a reset. The spy is created afterwards and therefore counts just the refused call.
        m_zoom->customViewZoom(2.0f, true, false, QPointF());
        QSignalSpy shown(m_zoom.get(), &CCanvasViewController::updateViewZoomRate);
        m_zoom->customViewZoom(rate, true, false, QPointF());
        QCOMPARE(m_zoom->lastZoomRate(), 2.0f);
        QCOMPARE(m_zoom->zoomIndex(), 10);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.at(0).at(0).toString().isEmpty());
    }

    void tableIndexRemembered()
    {
        QSignalSpy shown(m_zoom.get(), &CCanvasViewController::updateViewZoomRate);
        m_zoom->changeViewZoom(12);
        QCOMPARE(m_host->lastIndex, 12);
        QCOMPARE(m_zoom->lastZoomRate(), 5.0f);
        // Table entries are shown with one decimal, so 5.0 reads "500.0%", whereas a free rate
        // drops needless zeros, as in "150%".
        QCOMPARE(shown.last().at(0).toString(), QStringLiteral("500.0%"));

        // An index neither in the table nor a fit is remembered, and shown
        // without text at 100 %, but zooms nothing.
        m_zoom->changeViewZoom(-5);
        // The remembered index and the actual rate can thus disagree: the index is now -5 while
        // the zoom is still the 5.0 set by entry 12.
        QCOMPARE(m_host->lastIndex, -5);
        QCOMPARE(m_zoom->lastZoomRate(), 5.0f);
        QVERIFY(shown.last().at(0).toString().isEmpty());
        QCOMPARE(shown.last().at(1).toFloat(), 1.0f);
    }

    // Without a view to fit into, a fitted zoom goes down to its floor.
    void fitWithoutViewKeepsTheFloor()
    {
        m_zoom->changeViewZoom(CCanvasViewController::kPageFull);
        // A fit is remembered by its own constant, not by the table entry nearest to the resulting
        // rate.
        QCOMPARE(m_host->lastIndex, int(CCanvasViewController::kPageFull));
        QCOMPARE(m_zoom->lastZoomRate(), 0.01f);
        m_zoom->doAdjustViewScale();
        // The second fit replaces the remembered index, while the rate stays at the floor as there
        // is still nothing to fit into.
        QCOMPARE(m_host->lastIndex, int(CCanvasViewController::kAdjustToView));
        QCOMPARE(m_zoom->lastZoomRate(), 0.01f);
    }

    void zoomListAndRange()
    {
        const QVariantList model = m_zoom->getZoomModel();
        // Three entries that are not table rates come first, starting with the page fit, followed
        // by the 19 table entries with indexes 0 to 18.
        QCOMPARE(model.size(), 3 + 19);
        QCOMPARE(model.first().toMap().value(QStringLiteral("zoomIndex")).toInt(),
                 int(CCanvasViewController::kPageFull));
        // The table part runs from the largest rate to the smallest, the reverse of the index
        // order: 200.0 is shown as "20000.0%" at the top and 0.01 as "1.0%" at the end.
        QCOMPARE(model.at(3).toMap().value(QStringLiteral("zoomText")).toString(), QStringLiteral("20000.0%"));
        QCOMPARE(model.last().toMap().value(QStringLiteral("zoomText")).toString(), QStringLiteral("1.0%"));
        float min = 0;
        float max = 0;
        CCanvasViewController::getZoomRange(&min, &max);
        QCOMPARE(min, 0.01f);
        QCOMPARE(max, 200.0f);
        // Null pointers are allowed for both results; returning from the call is the whole check.
        CCanvasViewController::getZoomRange(nullptr, nullptr);
    }

    void stepsFollowTheScale()
    {
        // Without a framework the scale reads 100 %.
        QCOMPARE(m_zoom->getViewScaleValue(), 1.0);
        m_zoom->zoomByStep(true);
        QCOMPARE(m_zoom->lastZoomRate(), CZoToolController::nextZoomLevel(1.0f, true));
        // The step down starts from 1.0 again, not from the rate the step up has just set. Steps
        // are taken from the view scale, and without a framework that still reads 100 %.
        m_zoom->zoomByStep(false);
        QCOMPARE(m_zoom->lastZoomRate(), CZoToolController::nextZoomLevel(1.0f, false));
    }

private:
    // Declared before the controller so that it also outlives it when the members are destroyed in
    // reverse order.
    std::unique_ptr<FakeZoomHost> m_host;
    std::unique_ptr<CCanvasViewController> m_zoom;
};

VMC_TEST_CLASS(TestCanvasViewController)
#include "tst_canvas_viewcontroller.moc"
