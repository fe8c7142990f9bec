/*
 * Checks that CKVGraphicsView takes its menus and its handling of a left press from the state its
 * window reports through ICanvasViewHost. A test copies a row's values into the plain fields of a
 * fake window, passes the fake to the view with setMainWindow, then builds the selection and
 * object menus or sends the press. Results are read from the returned menus, the view's signal and
 * state, and the lists in which the fake logs calls back from the view. The view is given a plain
 * pointer to the fake, so the fake is declared first and destroyed last.
 */
#include "TestMain.h"

#include "canvas/CanvasViewHost.h"
#include "canvas/KVGraphicsView.h"
#include "util/KVAppSetting.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// The window as the canvas view sees it, with a log of the menu requests.
class FakeCanvasWindow : public ICanvasViewHost
{
public:
    QWidget *windowWidget() override { return widget.get(); }
    bool isProgressDialogVisible() const override { return progress; }
    bool getFilterState() const override { return false; }
    void refreshFilterPreview() override {}
    bool getSpacePressed() const override { return space; }
    int indexOfLayer(CKVRootObject *) const override { return -1; }
    int layerMaskType() const override { return maskType; }
    bool isPerspectiveWarp() const override { return false; }
    int layerCount() const override { return 0; }
    bool layerFlag(const QString &) const override { return false; }
    bool isProgramRunning() const override { return programRunning; }
    // Answers with the function's own name, so a test can read from an entry's text which shortcut
    // was looked up.
    QString shortcutSuffix(const QString &function) const override { return " (" + function + ")"; }
    // Keeps the pointer and adds nothing to the menu, which lets the test check that the very menu
    // it got back was passed here.
    void addLayerChooser(QMenu *menu, const QPointF &) override { choosers.append(menu); }
    void addPluginSubMenu(QMenu *menu, int itemWidth) override { pluginMenus.append({menu, itemWidth}); }

    // Held by pointer so that a test can delete the widget while the host object lives on;
    // windowWidget() then returns null, which is what a closed window looks like to the view.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    bool progress = false;
    bool space = false;
    int maskType = -1;
    bool programRunning = false;
    QList<QMenu *> choosers;
    QList<QPair<QMenu *, int>> pluginMenus;
};

} // namespace

class TestCanvasViewHost : public QObject
{
    Q_OBJECT

private slots:
    void menusFollowTheWindow_data()
    {
        QTest::addColumn<bool>("hasWindow");
        QTest::addColumn<bool>("windowClosed");
        QTest::addColumn<int>("maskType");
        QTest::addColumn<bool>("programRunning");
        QTest::addColumn<bool>("selectionMenu");
        QTest::addColumn<bool>("objectMenu");
        QTest::newRow("no window") << false << false << -1 << false << false << false;
        QTest::newRow("window closed") << true << true << -1 << false << false << false;
        // A mask type of 1 suppresses both menus, while the -1 of the other rows stands for no
        // mask being edited.
        QTest::newRow("mask edited") << true << false << 1 << false << false << false;
        // A running program withholds only the object menu; the selection menu is still built.
        QTest::newRow("program running") << true << false << -1 << true << true << false;
        QTest::newRow("idle") << true << false << -1 << false << true << true;
    }

    // The view builds its menus only for a live window that is not masking or running programs.
    void menusFollowTheWindow()
    {
        QFETCH(bool, hasWindow);
        QFETCH(bool, windowClosed);
        QFETCH(int, maskType);
        QFETCH(bool, programRunning);
        QFETCH(bool, selectionMenu);
        QFETCH(bool, objectMenu);
        FakeCanvasWindow window;
        window.maskType = maskType;
        window.programRunning = programRunning;
        CKVGraphicsView view(nullptr);
        if (hasWindow)
            view.setMainWindow(&window);
        if (windowClosed)
            window.widget.reset();

        // A null result means the view declined to build the menu. Otherwise the test owns it and
        // deletes it before the view goes.
        std::unique_ptr<QMenu> selection(view.buildSelectionMenu());
        QCOMPARE(bool(selection), selectionMenu);
        if (selection) {
            // The window's shortcut keys follow the entry's text.
            QVERIFY(selection->actions().last()->text().endsWith(QStringLiteral(" (FUNC_CUSTOM_MASKS)")));
        }
        std::unique_ptr<QMenu> object(view.buildObjectMenu());
        QCOMPARE(bool(object), objectMenu);
        // The window adds the layers under the pointer to the object menu it is building, and only then.
        QCOMPARE(window.choosers, objectMenu ? QList<QMenu *>{object.get()} : QList<QMenu *>());
        // It appends the plug-ins submenu last, its entries as wide as the menu's items.
        QCOMPARE(window.pluginMenus.size(), objectMenu ? 1 : 0);
        if (objectMenu) {
            // The expected width comes from the same application setting rather than a fixed
            // number, so the check holds at any ratio: 1.0 gives 220, 0.8 gives int(0.8 * 225) =
            // 180.
            const double w = CKVAppSetting::GetInstance()->getObjectWidthRatio();
            QCOMPARE(window.pluginMenus.first().first, object.get());
            QCOMPARE(window.pluginMenus.first().second, int(w * (w >= 1.0 ? 220 : 225)));
        }
    }

    void pressFollowsTheWindow_data()
    {
        QTest::addColumn<bool>("progress");
        QTest::addColumn<bool>("space");
        QTest::addColumn<int>("pressesReported");
        QTest::addColumn<bool>("handPending");
        QTest::newRow("plain press") << false << false << 1 << false;
        QTest::newRow("space held") << false << true << 1 << true;
        // Space is held here too, so the false in the last column shows that the progress page
        // stops the hand as well as the press report.
        QTest::newRow("progress page up") << true << true << 0 << false;
    }

    // A progress page takes the canvas's presses; Space turns a left press into the hand.
    void pressFollowsTheWindow()
    {
        QFETCH(bool, progress);
        QFETCH(bool, space);
        QFETCH(int, pressesReported);
        QFETCH(bool, handPending);
        FakeCanvasWindow window;
        window.progress = progress;
        window.space = space;
        CKVGraphicsView view(nullptr);
        // The size leaves the point (50, 50) of the simulated press well inside the viewport.
        view.resize(200, 150);
        view.setMainWindow(&window);
        int presses = 0;
        // Adding the bool counts presses only, since a release would add 0.
        connect(&view, &CKVGraphicsView::mouseButtonChanged, this, [&presses](bool pressed) { presses += pressed; });
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QCOMPARE(presses, pressesReported);
        QCOMPARE(view.isHandDragPending(), handPending);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it; it
// holds the meta-object through which QtTest finds the slots.
VMC_TEST_CLASS(TestCanvasViewHost)
#include "tst_canvas_viewhost.moc"
