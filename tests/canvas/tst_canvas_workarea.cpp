/*
 * Checks the layout arithmetic, page switching and view list of CWorkAreaController against one
 * fake that plays both of its host interfaces. A test sets the fake's fields, calls the
 * controller, then reads back widget geometry, signals and the ordered log in calls. Controller
 * and fake are built anew for each data row, so ruler, page and tab state never carries over. The
 * same figures run through the expected values: at ratios of 1 with an empty work-area map, the
 * canvas loses 48 on the left, 80 at the top and 360 on the right of the window, and shown rulers
 * take 16 more from the left and top.
 */
#include "TestMain.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/WorkAreaHost.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A window of a given size with the settings' ratios and work-area values as
// the test sets them; its canvas views and floating widgets are children of
// a plain widget, and it writes down what it is asked to do.
class FakeWorkAreaHost : public IWorkAreaLayoutHost, public IWorkAreaPageHost
{
public:
    QRect window{0, 0, 1920, 1080};
    // A non-zero offset makes a position left in window coordinates differ from a global one, so a
    // forgotten mapToGlobal would fail the test.
    QPoint globalOffset{100, 50};
    float wr = 1.0f;
    float hr = 1.0f;
    // Empty means the controller falls back to its default measures; a test inserts just the keys
    // it wants to override.
    QVariantMap area;
    QVariantMap rulerState;
    // Requests in the order they arrive. Tests compare the whole list, so an extra, missing or
    // reordered call fails them.
    QStringList calls;
    // Parent of the widgets made by the fake and, in the tests, of the folder tree and the image
    // viewer. Deleting it deletes its remaining children, so the raw pointers in the maps below
    // stay good as long as the fake does.
    std::unique_ptr<QWidget> parent = std::make_unique<QWidget>();
    // A QPointer turns null when its widget is destroyed, so these getters cannot hand out a
    // dangling pointer.
    QPointer<QWidget> toolbar;
    QPointer<QWidget> tree;
    QPointer<QWidget> viewer;
    QMap<QString, QWidget *> containers;
    QMap<QString, QWidget *> dialogViews;
    QSet<int> openPages;
    // Set by init() once the controller exists; createGraphicsView needs it to register new views.
    CWorkAreaController *controller = nullptr;
    CKVGraphicsView *current = nullptr;
    CKVGraphicsView *initial = nullptr;
    int pageIndex = 0;
    // The value that counts as no cursor chosen yet. Laying out the edit page with it makes the
    // controller ask for the select tool, so tests that expect only "layers" set another name.
    QString cursor = QStringLiteral("init");
    bool largeWindow = false;
    bool selected = false;
    bool painting = false;

    QRect windowGeometry() const override { return window; }
    QPoint mapToGlobal(const QPoint &point) const override { return point + globalOffset; }
    float widthRatio() const override { return wr; }
    float heightRatio() const override { return hr; }
    QVariantMap workArea() const override { return area; }
    void storeRulerState(bool showRuler, const QString &pageName) override
    {
        // Overwritten by each call, so it shows the latest state only; an empty map means the
        // controller never stored one.
        rulerState = {{QStringLiteral("showRuler"), showRuler}, {QStringLiteral("pageName"), pageName}};
    }
    void storeRightPanelSize(const QString &panelSize, const QString &tabId) override
    {
        calls << QStringLiteral("panelSize(%1,%2)").arg(panelSize, tabId);
    }
    void refreshRulers() override {}
    QWidget *materialToolbar(bool create) override
    {
        // Creates the bar on the first request with create set and returns the same one
        // afterwards. Without create, the result is null until then.
        if (!toolbar && create)
            toolbar = new QWidget(parent.get());
        return toolbar;
    }
    QWidget *folderTree() const override { return tree; }
    void closeFolderTree() override { calls << QStringLiteral("closeFolderTree"); }
    QWidget *imageViewer() const override { return viewer; }
    QWidget *dialogContainer(const QString &qmlName) const override { return containers.value(qmlName); }
    QWidget *dialogView(const QString &qmlName) const override { return dialogViews.value(qmlName); }
    bool isPageOpen(WorkAreaPage page) const override { return openPages.contains(int(page)); }

    CKVGraphicsView *currentView() const override { return current; }
    CKVGraphicsView *initialView() const override { return initial; }
    CKVGraphicsView *createGraphicsView(IDocument *) override
    {
        // Registers the view and makes it current but does not show it, so a test that finds it
        // shown knows the controller did that.
        auto *view = new CKVGraphicsView(nullptr, parent.get());
        controller->addView(view);
        current = view;
        return view;
    }
    int currentToolType() const override { return 0; }
    void showProgramTitle() override { calls << QStringLiteral("title"); }
    int mainPageIndex() const override { return pageIndex; }
    void setMainPageIndex(int index) override { pageIndex = index; }
    void leaveMaskEditing() override { calls << QStringLiteral("leaveMask"); }
    // The bool is written as a digit, so the log reads realTimeAI(1) for show and realTimeAI(0)
    // for hide.
    void showRealTimeAIWindows(bool show) override { calls << QStringLiteral("realTimeAI(%1)").arg(show); }
    void notifyRealTimeAIImagePos() override { calls << QStringLiteral("realTimeAIPos"); }
    bool realTimeAILargeWindowShown() const override { return largeWindow; }
    void reloadPartnerHomePage() override { calls << QStringLiteral("partner"); }
    void hidePartnerHomePage() override { calls << QStringLiteral("hidePartner"); }
    bool hasSelectedObject() const override { return selected; }
    bool isPaintingOperation() const override { return painting; }
    QString cursorName() const override { return cursor; }
    void doSelectObject() override { calls << QStringLiteral("select"); }
    void attachLayerListToCurrentPage() override { calls << QStringLiteral("layers"); }

    // A dialog page's container and view, children of the window.
    QWidget *addDialog(const QString &qmlName, const QRect &geometry)
    {
        auto *container = new QWidget(parent.get());
        container->setGeometry(geometry);
        containers.insert(qmlName, container);
        // The view is a child of its container, so its geometry is relative to the container and
        // starts at (0, 0) when it fills it.
        dialogViews.insert(qmlName, new QWidget(container));
        return container;
    }
};

} // namespace

class TestWorkAreaController : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again for each of its data rows.
    void init()
    {
        m_host = std::make_unique<FakeWorkAreaHost>();
        // The one fake is passed twice, as the layout host and as the page host, so both kinds of
        // request end up in the same log.
        m_area = std::make_unique<CWorkAreaController>(m_host.get(), m_host.get());
        m_host->controller = m_area.get();
    }

    void cleanup()
    {
        // The controller was given plain pointers to the fake, so it has to go first.
        m_area.reset();
        m_host.reset();
    }

    // The canvas rectangle: panels and bars scaled by the ratios, each product
    // truncated; the rulers take their band from the rectangle, not the size.
    void canvasRectangle_data()
    {
        QTest::addColumn<float>("wr");
        QTest::addColumn<float>("hr");
        QTest::addColumn<QVariantMap>("area");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("rulers");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QSize>("size");
        const QSize full(1920, 1080);
        // 1920 - 48 - 360 = 1512 and 1080 - 80 = 1000 give the size. The rulers move the rectangle
        // by 16 to (64, 96) and shrink it to 1496 x 984, while the size stays as it was.
        QTest::newRow("defaults with rulers")
            << 1.0f << 1.0f << QVariantMap() << full << true << QRect(64, 96, 1496, 984) << QSize(1512, 1000);
        QTest::newRow("defaults without rulers")
            << 1.0f << 1.0f << QVariantMap() << full << false << QRect(48, 80, 1512, 1000) << QSize(1512, 1000);
        // Horizontal measures follow wr and vertical ones hr: 48, 360 and 16 become 36, 270 and
        // 12, while 80 and 16 become 40 and 8. So the width is 1366 - 36 - 270 = 1060, less 12 for
        // the ruler = 1048, and the height is 768 - 40 = 728, less 8 = 720.
        QTest::newRow("scaled down") << 0.75f << 0.5f << QVariantMap() << QSize(1366, 768) << true
                                     << QRect(48, 48, 1048, 720) << QSize(1060, 728);
        // Each measure is cut to an integer before it is subtracted: 16 * 0.6667 = 10.67 counts as
        // 10 and 80 * 0.6667 = 53.3 as 53. That puts the corner at (32 + 10, 53 + 10) = (42, 63);
        // rounding would give 43 and 64.
        QTest::newRow("products truncated") << 0.6667f << 0.6667f << QVariantMap() << QSize(1280, 720) << true
                                            << QRect(42, 63, 998, 657) << QSize(1008, 667);
        // All four values replace defaults: 1920 - 60 - 680 = 1180 wide and 1080 - 100 - 40 = 940
        // high.
        const QVariantMap wide{{"rightPanelWidth", 680}, {"footBarHeight", 40}, {"left", 60}, {"top", 100}};
        QTest::newRow("program panel and foot bar")
            << 1.0f << 1.0f << wide << full << false << QRect(60, 100, 1180, 940) << QSize(1180, 940);
        // The offsets take the place of the 16 on each axis separately. An explicit 0 is honoured
        // and not read as a missing value, so the top stays at 80 while the left becomes 48 + 30 =
        // 78.
        const QVariantMap offsets{{"x_offset", 30}, {"y_offset", 0}};
        QTest::newRow("ruler offsets") << 1.0f << 1.0f << offsets << full << true << QRect(78, 80, 1482, 1000)
                                       << QSize(1512, 1000);
        // Nothing is clamped: 300 - 48 - 360 = -108 and 60 - 80 = -20 come out as they are, so
        // code using these results has to expect negative sizes.
        QTest::newRow("window narrower than the panels") << 1.0f << 1.0f << QVariantMap() << QSize(300, 60) << false
                                                         << QRect(48, 80, -108, -20) << QSize(-108, -20);
    }

    void canvasRectangle()
    {
        QFETCH(float, wr);
        QFETCH(float, hr);
        QFETCH(QVariantMap, area);
        QFETCH(QSize, window);
        QFETCH(bool, rulers);
        QFETCH(QRect, rect);
        QFETCH(QSize, size);
        m_host->wr = wr;
        m_host->hr = hr;
        m_host->area = area;
        // The window sits away from the origin although the expected rectangles do not move, which
        // shows that the result is relative to the window.
        m_host->window = QRect(QPoint(200, 100), window);
        m_area->setRulerShown(rulers);

        QRect viewRect;
        QSize viewSize;
        QVERIFY(m_area->calcViewGeometry(m_host->window, viewRect, viewSize));
        QCOMPARE(viewRect, rect);
        QCOMPARE(viewSize, size);
        QCOMPARE(m_area->canvasRect(), rect);
        const QVariantMap para = m_area->getGraphicsViewPara();
        QCOMPARE(para.value("width").toInt(), rect.width());
        QCOMPARE(para.value("height").toInt(), rect.height());

        // The same figures must come out when only a widget's size is given.
        QWidget widget;
        widget.resize(window);
        QVERIFY(m_area->calcViewGeometryForWidget(&widget, viewRect, viewSize));
        QCOMPARE(viewRect, rect);
        QCOMPARE(viewSize, size);
    }

    // With the real-time AI large window the canvas keeps the left half of its
    // area: 1920 x 1080, ratios 1, the default work area: 748 wide without the
    // ruler, 740 (plus the ruler's 16) with it, as the result view beside it.
    void largeWindowHalvesTheCanvas_data()
    {
        QTest::addColumn<bool>("rulers");
        QTest::addColumn<QRect>("rect");
        // Half of the usual 1512 less 8 is 748. With the ruler, half of 1496 less 8 is 740. The
        // height is not halved.
        QTest::newRow("without the ruler") << false << QRect(48, 80, 748, 1000);
        QTest::newRow("with the ruler") << true << QRect(48 + 16, 80 + 16, 740, 1000 - 16);
    }
    void largeWindowHalvesTheCanvas()
    {
        QFETCH(bool, rulers);
        QFETCH(QRect, rect);
        m_host->wr = 1;
        m_host->hr = 1;
        m_host->area = QVariantMap();
        m_host->window = QRect(QPoint(0, 0), QSize(1920, 1080));
        m_area->setRulerShown(rulers);
        m_host->largeWindow = true;
        QRect viewRect;
        QSize viewSize;
        QVERIFY(m_area->calcViewGeometry(m_host->window, viewRect, viewSize));
        QCOMPARE(viewRect, rect);
        // Clearing the flag must bring back the full width on the next calculation, so the halving
        // leaves nothing behind in the controller.
        m_host->largeWindow = false;
        QVERIFY(m_area->calcViewGeometry(m_host->window, viewRect, viewSize));
        QCOMPARE(viewRect.width(), 1920 - 48 - 360 - (rulers ? 16 : 0));
    }

    // The edit page gives the current view the canvas rectangle and shows it;
    // the first layout takes the select tool while no cursor was chosen.
    void editPageLayout_data()
    {
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("no cursor yet") << QStringLiteral("init") << QStringList{"select", "layers"};
        QTest::newRow("tool cursor") << QStringLiteral("brush") << QStringList{"layers"};
    }

    void editPageLayout()
    {
        QFETCH(QString, cursor);
        QFETCH(QStringList, calls);
        CKVGraphicsView view(nullptr, m_host->parent.get());
        // Hidden explicitly, so that the isHidden check below proves the layout showed the view.
        view.hide();
        m_host->current = &view;
        m_host->cursor = cursor;
        m_area->setRulerShown(true);
        QSignalSpy sizes(m_area.get(), &CWorkAreaController::updateViewPageSize);

        m_area->setCurrentPage(CWorkAreaController::kEditPage);
        QCOMPARE(view.geometry(), QRect(64, 96, 1496, 984));
        QVERIFY(!view.isHidden());
        QCOMPARE(sizes.count(), 1);
        // The signal carries the size without the ruler band taken off, 1512 x 1000, and not the
        // 1496 x 984 the view was given.
        QCOMPARE(sizes.first(), (QVariantList{1512, 1000}));
        QCOMPARE(m_host->calls, calls);
        QCOMPARE(m_host->rulerState.value("pageName").toString(), CWorkAreaController::kEditPage);
        QCOMPARE(m_host->rulerState.value("showRuler").toBool(), true);

        // Leaving the edit page hides the view but reports no new size, so the signal count stays
        // at 1.
        m_area->setCurrentPage(QStringLiteral("KvHome"));
        QVERIFY(view.isHidden());
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(m_area->currentPageName(), QStringLiteral("KvHome"));
    }

    // Full-window pages take the whole window, the browse page its right
    // edge; without one, the photo dialogs keep to the right edge. The folder
    // tree stays left of the right panel unless the page-more page is open.
    void floatingWidgetsFollowTheWindow_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("qmlName");
        QTest::addColumn<QRect>("container");
        QTest::addColumn<int>("treeX");
        // The page keeps its own width of 300 and is moved to 1600 - 300 = 1300 at full height.
        // The tree, 200 wide, ends where the right panel begins: 1600 - 360 - 200 = 1040.
        QTest::newRow("browse") << int(WorkAreaPage::Browse) << "KvBrowseCtrl.qml" << QRect(1300, 0, 300, 900)
                                << 1040;
        QTest::newRow("puzzle") << int(WorkAreaPage::Puzzle) << "PuzzleMain.qml" << QRect(0, 0, 1600, 900) << 1040;
        // With this page open the tree is not moved and keeps the x of 5 it was created with.
        QTest::newRow("page more") << int(WorkAreaPage::PageMore) << "KvPageMoreMain.qml" << QRect(0, 0, 1600, 900)
                                   << 5;
        // A page of -1 means that none is open. The dialog then only changes its x; its y of 40
        // and its size of 300 x 200 are kept.
        QTest::newRow("photo dialog") << -1 << "KvObjectPhotoBrightness.qml" << QRect(1300, 40, 300, 200) << 1040;
    }

    void floatingWidgetsFollowTheWindow()
    {
        QFETCH(int, page);
        QFETCH(QString, qmlName);
        QFETCH(QRect, container);
        QFETCH(int, treeX);
        m_host->window = QRect(0, 0, 1600, 900);
        CKVGraphicsView view(nullptr, m_host->parent.get());
        m_host->current = &view;
        QWidget *dialog = m_host->addDialog(qmlName, QRect(5, 40, 300, 200));
        m_host->tree = new QWidget(m_host->parent.get());
        m_host->tree->setGeometry(5, 30, 200, 400);
        if (page >= 0)
            m_host->openPages.insert(page);

        m_area->setCurrentPage(CWorkAreaController::kEditPage);
        QCOMPARE(dialog->geometry(), container);
        if (page >= 0)
            QCOMPARE(m_host->dialogViews.value(qmlName)->geometry(), QRect(QPoint(0, 0), container.size()));
        QCOMPARE(m_host->tree->geometry(), QRect(treeX, 30, 200, 400));
    }

    // Without a canvas view the layout only records the page.
    void layoutWithoutAView()
    {
        // The cursor is still "init" here, yet not even the select tool is requested, because the
        // layout steps are skipped when there is no current view.
        m_area->setCurrentPage(CWorkAreaController::kEditPage);
        QCOMPARE(m_area->currentPageName(), CWorkAreaController::kEditPage);
        QVERIFY(m_host->calls.isEmpty());
    }

    void browserWidth_data()
    {
        QTest::addColumn<float>("wr");
        QTest::addColumn<QString>("panelSize");
        QTest::addColumn<int>("width");
        QTest::newRow("max") << 1.0f << "max" << 360;
        QTest::newRow("min") << 1.0f << "min" << 52;
        // Only "max" gives the wide panel; any other text, the empty one included, is treated like
        // "min".
        QTest::newRow("any other text") << 1.0f << "" << 52;
        QTest::newRow("max scaled") << 0.75f << "max" << 270;
        // 52 * 0.7 = 36.4, cut to 36.
        QTest::newRow("min truncated") << 0.7f << "min" << 36;
    }

    void browserWidth()
    {
        QFETCH(float, wr);
        QFETCH(QString, panelSize);
        QFETCH(int, width);
        m_host->wr = wr;
        // The window's own position of (10, 10) must not appear in the result, as the container is
        // placed in window coordinates.
        m_host->window = QRect(10, 10, 1600, 900);
        QWidget *container = m_host->addDialog(QStringLiteral("KvBrowseCtrl.qml"), QRect());
        m_host->viewer = new QWidget(m_host->parent.get());

        m_area->setBrowserSize(panelSize);
        QCOMPARE(container->geometry(), QRect(1600 - width, 0, width, 900));
        QCOMPARE(m_host->dialogViews.value("KvBrowseCtrl.qml")->geometry(), QRect(0, 0, width, 900));
        // The viewer gets what the browser leaves: 1600 - 360 = 1240 at "max" and 1600 - 52 = 1548
        // at "min".
        QCOMPARE(m_host->viewer->size(), QSize(1600 - width, 900));
    }

    // The material list tool bar: as high as the canvas less 32, 70 wide, to
    // the left of the right panel below the top bar, in global coordinates.
    void materialToolbar_data()
    {
        QTest::addColumn<float>("ratio");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("position");
        // x is 1920 - 360 - 70 = 1490 and the height 1000 - 32 = 968; the added 100 and 50 are the
        // fake's global offset.
        QTest::newRow("design size") << 1.0f << QSize(70, 968) << QPoint(1490 + 100, 122 + 50);
        // The margin of 32 is scaled as well: 1080 - 40 - 16 = 1024 high, and x is 1920 - 180 - 35
        // = 1705.
        QTest::newRow("half size") << 0.5f << QSize(35, 1024) << QPoint(1705 + 100, 61 + 50);
    }

    void materialToolbar()
    {
        QFETCH(float, ratio);
        QFETCH(QSize, size);
        QFETCH(QPoint, position);
        m_host->wr = ratio;
        m_host->hr = ratio;
        m_area->showMaterialListToolbar();
        QVERIFY(m_host->toolbar);
        QVERIFY(m_area->isMaterialListToolbarShown());
        QCOMPARE(m_host->toolbar->size(), size);
        QCOMPARE(m_host->toolbar->pos(), position);
        QCOMPARE(m_area->materialToolbarRect().size(), size);
        QVERIFY(!m_host->toolbar->isHidden());

        m_area->hideMaterialListToolbar();
        QVERIFY(!m_area->isMaterialListToolbarShown());
        QVERIFY(m_host->toolbar->isHidden());
    }

    // The page switch: what each page shows or hides, and the page the rulers read.
    void pageSwitch_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("rulerPage");
        QTest::addColumn<int>("materialSignals");
        // Home is the one page here that reloads the partner view and closes the folder tree.
        QTest::newRow("home") << 0 << QStringList{"leaveMask", "partner", "closeFolderTree", "realTimeAI(0)"}
                              << "KvHome" << 0;
        // The partner home view lies over the window: any other page hides it.
        QTest::newRow("edit") << 1 << QStringList{"leaveMask", "realTimeAI(1)", "hidePartner"} << "KvImageCombine" << 1;
        QTest::newRow("browse") << 3 << QStringList{"leaveMask", "realTimeAI(0)", "hidePartner"} << "KvPagePlaceholder"
                                << 0;
        QTest::newRow("batch") << 4 << QStringList{"leaveMask", "realTimeAI(0)", "hidePartner"} << "KvPagePlaceholder"
                               << 0;
    }

    void pageSwitch()
    {
        QFETCH(int, index);
        QFETCH(QStringList, calls);
        QFETCH(QString, rulerPage);
        QFETCH(int, materialSignals);
        // Starts on a page that no row switches to, so each row is a real change and must emit
        // mainPageChanged.
        m_host->pageIndex = 2;
        // Shown beforehand so that the check below can tell keeping the bar, on page 1, from
        // hiding it on the others.
        m_area->showMaterialListToolbar();
        QSignalSpy pages(m_area.get(), &CWorkAreaController::mainPageChanged);
        QSignalSpy materials(m_area.get(), &CWorkAreaController::backHomeShowMaterialList);

        m_area->setPageIndex(index);
        QCOMPARE(m_host->calls, calls);
        QCOMPARE(m_host->pageIndex, index);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.first().first().toInt(), index);
        QCOMPARE(materials.count(), materialSignals);
        QCOMPARE(m_host->rulerState.value("pageName").toString(), rulerPage);
        QCOMPARE(m_area->isMaterialListToolbarShown(), index == 1);

        // The same page again announces nothing; an index out of range does nothing.
        m_area->setPageIndex(index);
        QCOMPARE(pages.count(), 1);
        // The repeated switch above is judged by its signal alone, so whatever it logged is
        // dropped before the out-of-range calls.
        m_host->calls.clear();
        m_area->setPageIndex(5);
        m_area->setPageIndex(-1);
        QVERIFY(m_host->calls.isEmpty());
        QCOMPARE(m_host->pageIndex, index);
    }

    // The ruler switch lays the edit page out again only while it is shown.
    void rulerSwitch()
    {
        CKVGraphicsView view(nullptr, m_host->parent.get());
        m_host->current = &view;
        // Off the edit page the switch is remembered but no layout runs, hence the empty ruler
        // state; page 1 then lays the view out at once.
        m_host->pageIndex = 0;
        m_area->showRulerbar(true);
        QVERIFY(m_area->isRulerShown());
        QVERIFY(m_host->rulerState.isEmpty());
        m_host->pageIndex = 1;
        m_area->showRulerbar(false);
        QCOMPARE(view.geometry(), QRect(48, 80, 1512, 1000));
        QCOMPARE(m_host->rulerState.value("showRuler").toBool(), false);
    }

    // Entering or leaving the program tab stores the panel size and is
    // remembered until taken; other tab changes are not.
    void rightPanelTab_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("switched");
        QTest::newRow("into the program tab") << "addObject" << "programObject" << true;
        QTest::newRow("out of the program tab") << "programObject" << "layers" << true;
        QTest::newRow("between other tabs") << "addObject" << "layers" << false;
        QTest::newRow("program tab again") << "programObject" << "programObject" << false;
    }

    void rightPanelTab()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, switched);
        m_area->setRightPanelCurTabId(QStringLiteral("normal"), from);
        // Setting the starting tab may itself count as a switch when it is the program tab, so the
        // flag is taken and the log cleared before the change under test.
        m_area->takeProgramPanelSwitched();
        m_host->calls.clear();

        m_area->setRightPanelCurTabId(QStringLiteral("max"), to);
        QCOMPARE(m_area->rightPanelTabId(), to);
        QCOMPARE(m_host->calls, switched ? QStringList{QStringLiteral("panelSize(max,%1)").arg(to)} : QStringList());
        QCOMPARE(m_area->takeProgramPanelSwitched(), switched);
        // Taking the flag also resets it, so a second call finds nothing.
        QVERIFY(!m_area->takeProgramPanelSwitched());

        // Toggling the panel size sets the flag again, but only while the program tab is the
        // current one.
        m_area->panelSwitchMinMax();
        QCOMPARE(m_area->takeProgramPanelSwitched(), to == QLatin1String("programObject"));
    }

    // A document's view: the current one is hidden, the new one shown and
    // found in the list; hiding them all includes the start-up view.
    void documentViews()
    {
        m_host->parent->show();
        CKVGraphicsView initial(nullptr, m_host->parent.get());
        initial.show();
        m_host->initial = &initial;
        m_host->current = &initial;
        // The return value is the new view's index in the list. The start-up view is not in that
        // list, so the first document gets 0.
        QCOMPARE(m_area->addDocumentView(nullptr), 0);
        QVERIFY(initial.isHidden());
        CKVGraphicsView *first = m_host->current;
        QVERIFY(!first->isHidden());
        QCOMPARE(m_area->addDocumentView(nullptr), 1);
        QVERIFY(first->isHidden());
        // Already registered by the fake's createGraphicsView, so adding it again is refused and
        // the list stays at two.
        QVERIFY(!m_area->addView(first));
        QCOMPARE(m_area->views().size(), 2);

        m_area->setFocusToView();
        m_area->hideFocusGraphicsView();
        QVERIFY(m_host->current->isHidden());
        m_area->showFocusGraphicsView();
        QVERIFY(!m_host->current->isHidden());

        // Shown again because addDocumentView had hidden it, so that hideMyView has something to
        // hide.
        initial.show();
        m_area->hideMyView();
        QVERIFY(initial.isHidden());
        for (const QPointer<CKVGraphicsView> &view : m_area->views())
            QVERIFY(view->isHidden());
        // The log is never cleared in this test, so all the steps above together ask for the
        // program title exactly once.
        QCOMPARE(m_host->calls, QStringList{"title"});

        m_area->removeView(first);
        QCOMPARE(m_area->views().size(), 1);
        m_area->clearViews();
        QVERIFY(m_area->views().isEmpty());
    }

    // updateWorkArea lays the edit page out and tells the real-time AI later.
    void workAreaUpdate()
    {
        CKVGraphicsView view(nullptr, m_host->parent.get());
        m_host->current = &view;
        // Any name but "init" keeps the select request out of the log.
        m_host->cursor = QStringLiteral("brush");
        m_area->updateWorkArea();
        QCOMPARE(m_area->currentPageName(), CWorkAreaController::kEditPage);
        QCOMPARE(m_host->calls, QStringList{"layers"});
        // The notice comes only after updateWorkArea has returned, so this runs the event loop
        // until it arrives, for at most 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(m_host->calls, (QStringList{"layers", "realTimeAIPos"}), 5000);
    }

private:
    std::unique_ptr<FakeWorkAreaHost> m_host;
    std::unique_ptr<CWorkAreaController> m_area;
};

VMC_TEST_CLASS(TestWorkAreaController)
#include "tst_canvas_workarea.moc"
