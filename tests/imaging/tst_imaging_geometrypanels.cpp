// The header bar's geometry panels with a fake window: what each entry puts in
// place before its panel opens, where the panel opens, and what stops it.

#include "TestMain.h"

#include "imaging/GeometryPanelController.h"
#include "imaging/GeometryPanelHost.h"
#include "util/KVAppSetting.h"

#include <QtTest>

namespace {

// Runs the geometry panel controller against a fake window that notes requests as text and answers
// queries from plain fields. A test sets the fields, calls openGeometryPanel() and compares the
// noted calls, so both the steps and their order are checked. Queries such as hasDocument() leave
// no note; the panel's size is kept apart from the text. Further tests check that a panel fits
// small windows and that nothing at all is requested without a document.
class FakeGeometryPanelHost : public IGeometryPanelHost
{
public:
    bool endWarpForPanel() override
    {
        calls << "end warp";
        return !warpKept;
    }
    bool hasDocument() const override { return document; }
    void selectSelectTool() override { calls << "select tool"; }
    // arg() takes the bool as a number, so the text ends in 0 or 1, as the expected lists have it.
    void setTabAddObject(bool on) override { calls << QStringLiteral("tab adds %1").arg(on); }
    void setCutCanvasOriginalSize() override { calls << "cutter to canvas"; }
    void setCutterVisible(bool visible) override { calls << QStringLiteral("cutter %1").arg(visible); }
    void setShortcutsEnabled(bool enabled) override { calls << QStringLiteral("shortcuts %1").arg(enabled); }
    bool isSupportFunction(const QString &name) const override { return offered.contains(name); }
    bool hasWarpTools() const override { return warpTools; }
    bool restartWarp() override
    {
        calls << "restart warp";
        return !warpKept;
    }
    void selectDeformTool(const QString &kind) override { calls << "deform " + kind; }
    bool isWarpModeOn(bool) const override { return modeTakes; }
    QSize windowSize() const override { return window; }
    void showPanel(const QString &page, const QString &pageData, int x, int y, int width, int height) override
    {
        // The two-string arg() fills %1 and %2 in one go; x and y then take %3 and %4, the lowest
        // markers left.
        calls << QStringLiteral("show %1 [%2] %3,%4").arg(page, pageData).arg(x).arg(y);
        size = QSize(width, height);
    }

    QStringList calls;
    QStringList offered;
    // Makes both endWarpForPanel() and restartWarp() answer false, as if the running warp stayed.
    bool warpKept = false;
    bool warpTools = true;
    bool modeTakes = true;
    bool document = true;
    // entries() computes its expected position and height from 1400 and 900, so the numbers must
    // change together.
    QSize window = QSize(1400, 900);
    QSize size;
};

} // namespace

class TestGeometryPanels : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("warpKept");
        QTest::addColumn<bool>("warpTools");
        QTest::addColumn<bool>("modeTakes");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QSize>("cardSize"); // before the display's scale
        // 96 is the panel's top. The left edge depends on the display's scale, so %1 is filled in
        // by entries().
        const QString canvasPanel = "show KvCanvasAdjustProcessPanel.qml [] %1,96";
        QTest::newRow("canvas") << "canvas" << QStringList() << false << true << true << true
                                << QStringList{"end warp", canvasPanel} << QSize(520, 760);
        QTest::newRow("canvas, warp kept") << "canvas" << QStringList() << true << true << true << false
                                           << QStringList{"end warp"} << QSize();
        // Warp tools and warp mode are both off here, and crop opens all the same. The shortcuts
        // go off only after the panel is shown.
        QTest::newRow("crop") << "crop" << QStringList() << false << false << false << true
                              << QStringList{"end warp", "select tool", "tab adds 0", "cutter to canvas",
                                             "cutter 1", "show KvCanvasCuttingProcessPanel.qml [] %1,96",
                                             "shortcuts 0"}
                              << QSize(420, 420);
        QTest::newRow("crop, warp kept") << "crop" << QStringList() << true << true << true << false
                                         << QStringList{"end warp"} << QSize();
        QTest::newRow("free warp") << "warp" << QStringList{"warp"} << false << true << true << true
                                   << QStringList{"restart warp", "deform warp",
                                                  "show KvObjectPhotoTransformPanel.qml [type=warp] %1,96"}
                                   << QSize(360, 240);
        // Offering newFreeWarp is enough for warp but not for control_warp, as a later row shows.
        QTest::newRow("free warp offered as the new one")
            << "warp" << QStringList{"newFreeWarp"} << false << true << true << true
            << QStringList{"restart warp", "deform warp", "show KvObjectPhotoTransformPanel.qml [type=warp] %1,96"}
            << QSize(360, 240);
        QTest::newRow("control warp") << "control_warp" << QStringList{"control_warp"} << false << true << true
                                      << true
                                      << QStringList{"restart warp", "deform control_warp",
                                                     "show KvObjectPhotoTransformPanel.qml [type=control_warp] %1,96"}
                                      << QSize(360, 240);
        QTest::newRow("control warp not offered by the new one")
            << "control_warp" << QStringList{"newFreeWarp"} << false << true << true << false << QStringList()
            << QSize();
        // Refused before the running warp is touched: the expected list is empty, unlike the next
        // two rows, where the refusal comes after a call.
        QTest::newRow("warp without tools") << "warp" << QStringList{"warp"} << false << false << true << false
                                            << QStringList() << QSize();
        QTest::newRow("other warp kept") << "warp" << QStringList{"warp"} << true << true << true << false
                                         << QStringList{"restart warp"} << QSize();
        QTest::newRow("mode did not take") << "warp" << QStringList{"warp"} << false << true << false << false
                                           << QStringList{"restart warp", "deform warp"} << QSize();
        // The name is offered and still refused, so being offered is not enough for a panel.
        QTest::newRow("unknown") << "rotate" << QStringList{"rotate"} << false << true << true << false
                                 << QStringList() << QSize();
    }

    void panelsEndAboveTheWindowBottom_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("window");
        for (const char *name : {"canvas", "crop"}) {
            for (const QSize &window : {QSize(1280, 800), QSize(1366, 768), QSize(1024, 600), QSize(1920, 1080)})
                QTest::addRow("%s, %dx%d", name, window.width(), window.height()) << QString::fromLatin1(name) << window;
        }
    }

    // However small the window, a panel starts below the header and ends a
    // margin above the window's bottom edge.
    void panelsEndAboveTheWindowBottom()
    {
        QFETCH(QString, name);
        QFETCH(QSize, window);
        FakeGeometryPanelHost host;
        host.window = window;
        CGeometryPanelController panels(&host);
        QVERIFY(panels.openGeometryPanel(name));
        // A size never set has height -1 and would pass the next check, so that case is ruled out
        // first.
        QVERIFY(host.size.height() > 0);
        // With a top of 96 and a margin of 24, a window 600 high leaves 480 for the panel, less
        // than the canvas card's 760.
        QVERIFY2(CGeometryPanelController::kPanelTop + host.size.height()
                     <= window.height() - CGeometryPanelController::kPanelMargin,
                 qPrintable(QString::number(host.size.height())));
    }

    // Without a document no panel opens, and nothing is put in place for one.
    void nothingWithoutADocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("canvas") << "canvas";
        QTest::newRow("crop") << "crop";
        QTest::newRow("warp") << "warp";
    }

    void nothingWithoutADocument()
    {
        QFETCH(QString, name);
        FakeGeometryPanelHost host;
        host.offered = QStringList{"warp"};
        host.document = false;
        CGeometryPanelController panels(&host);
        QVERIFY(!panels.openGeometryPanel(name));
        QVERIFY2(host.calls.isEmpty(), qPrintable(host.calls.join(", ")));
    }

    void entries()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, offered);
        QFETCH(bool, warpKept);
        QFETCH(bool, warpTools);
        QFETCH(bool, modeTakes);
        QFETCH(bool, opened);
        QFETCH(QStringList, calls);
        QFETCH(QSize, cardSize);
        FakeGeometryPanelHost host;
        host.offered = offered;
        host.warpKept = warpKept;
        host.warpTools = warpTools;
        host.modeTakes = modeTakes;
        CGeometryPanelController panels(&host);
        QCOMPARE(panels.openGeometryPanel(name), opened);

        // At the window's top right, the card scaled up (never down) to the display.
        const double wr = qMax(1.0, double(CKVAppSetting::GetInstance()->getObjectWidthRatio()));
        const double hr = qMax(1.0, double(CKVAppSetting::GetInstance()->getObjectHeightRatio()));
        // Cut to whole pixels; a ratio of 1.25 makes the canvas card 520 * 1.25 = 650 wide.
        const int width = int(cardSize.width() * wr);
        for (QString &call : calls) {
            // Only the show texts carry a %1. With a margin of 24 and no scaling the canvas panel
            // starts at 1400 - 520 - 24 = 856; a card too wide for the window starts at 0.
            if (call.startsWith(QLatin1String("show ")))
                call = call.arg(qMax(0, 1400 - width - CGeometryPanelController::kPanelMargin));
        }
        QCOMPARE(host.calls, calls);
        // The height is capped at 900 - 96 - 24 = 780: the canvas card keeps its 760 at ratio 1,
        // while 1.25 would make it 950 and is cut to 780. Refused rows have no size to compare.
        if (opened)
            QCOMPARE(host.size, QSize(width, qMin(int(cardSize.height() * hr), 900 - 96 - 24)));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT to
// link.
VMC_TEST_CLASS(TestGeometryPanels)
#include "tst_imaging_geometrypanels.moc"
