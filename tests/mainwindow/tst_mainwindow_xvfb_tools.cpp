/*
 * Presses the QML tool buttons of a shown main window, and points at the canvas, with xdotool,
 * then polls the tool controller, the page and the picture for the effect. initTestCase paints a
 * picture, opens it and finds its object on the page, which the tests then share along with the
 * window. Item names are turned into screen positions by qmlItem() and clickItem(), picture pixels
 * by onScreen(). The tests run in the order they are declared and keep what earlier ones did to
 * the picture, so one that relies on the original colours has to come before those that change
 * them.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "imaging/KvWarpUIControl.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

namespace {

// What the screen shows, for a person to look at (VMC_SCREENSHOT_DIR keeps it).
void toolsScreenshot(const QString &name)
{
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR")
                               ? QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))
                               : QDir::tempPath();
    const QString shot = QDir(folder).filePath(name);
    // execute() waits for the program and returns nonzero if it cannot be started, so a missing
    // tool only costs the message, not the test.
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) == 0)
        qInfo("screenshot: %s", qPrintable(shot));
}

const QColor kBackground(250, 250, 250);
const QColor kSquare(208, 48, 48);
const QColor kDisc(48, 96, 208);

} // namespace

// The tool bar's magic wand, paint bucket, eyedropper and perspective warp
// buttons, pressed with the pointer on a shown window: each tool does its work
// on a picture of a square and a disc.
class TestMainWindowXvfbTools : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    // Not deleted by this class: initTestCase finds it on the page, and the tests select it there
    // again before they use a tool on it.
    CKVRootObject *m_picture = nullptr;
    vmctest::TempFolder m_folder;

    // An item of the main view by name, also among the items a Repeater made
    // (they are visual children only).
    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        // The view has no root object until its QML is loaded, so null counts as not found and
        // callers can poll.
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

    QQuickItem *qmlItem(const char *name) const
    {
        QQuickWidget *view = m_window->mainView();
        return view ? findItem(view->rootObject(), QLatin1String(name)) : nullptr;
    }

    // A left click on the middle of a QML item of the main view.
    bool clickItem(const char *name)
    {
        QQuickItem *item = qmlItem(name);
        // A hidden item keeps its geometry, so a click at its place would reach whatever is shown
        // there; refuse instead.
        if (!item || !item->isVisible())
            return false;
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const QPoint at = m_window->mainView()->mapToGlobal(middle.toPoint());
        return mwtest::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                QStringLiteral("click"), QStringLiteral("1")});
    }

    // Where a pixel of the picture shows on the screen.
    QPoint onScreen(const QPointF &pixel) const
    {
        CKVGraphicsView *view = m_window->currentGraphicsView();
        // Scene coordinates match picture pixels here, offset by the page's corner; the half moves
        // the point to the middle of the pixel. With a page at (0, 0), pixel (40, 40) becomes
        // (40.5, 40.5).
        const QPointF scene = m_window->getCurrentPage()->getRect().topLeft() + pixel + QPointF(0.5, 0.5);
        // mapFromScene() applies the view's zoom and scrolling and answers in viewport
        // coordinates, so the viewport has to do the mapping to the screen, not the view.
        return view->viewport()->mapToGlobal(view->mapFromScene(scene));
    }

    bool clickPicture(const QPointF &pixel)
    {
        const QPoint at = onScreen(pixel);
        return mwtest::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                QStringLiteral("click"), QStringLiteral("1")});
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        m_window = new CKVMainWindow;
        qApp->installEventFilter(m_window);
        QVERIFY(m_folder.isValid());

        QImage picture(480, 360, QImage::Format_RGB32);
        picture.fill(kBackground);
        QPainter painter(&picture);
        // Covers x 60 to 219 and y 60 to 199. The disc spans about 280 to 440 across, so a strip
        // of plain background separates the two shapes.
        painter.fillRect(QRect(60, 60, 160, 140), kSquare);
        // Without an outline, and without antialiasing, which QPainter leaves off by default, each
        // shape has one flat colour up to its edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDisc);
        painter.drawEllipse(QPoint(360, 200), 80, 80);
        painter.end();
        const QString path = m_folder.file(QStringLiteral("shapes.png"));
        QVERIFY(picture.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->setPageIndex(1);
        m_window->activateWindow();
        // Key presses from xdotool go to the window with the focus, so the window has to be active
        // before the tests start.
        QTRY_VERIFY(m_window->isActiveWindow());
        for (CKVRootObject *obj : m_window->getCurrentPage()->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                m_picture = obj;
        }
        QVERIFY(m_picture);
        QTRY_VERIFY(qmlItem("tool_magic") && qmlItem("tool_magic")->isVisible());
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QTRY_VERIFY(view && view->isVisible() && view->viewport()->width() > 200);
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // Choosing the rectangle selection opens its shape pop-up; the very next
    // drag on the canvas closes the pop-up and still draws the selection.
    void firstDragAfterChoosingTheSelection()
    {
        IKvPage *page = m_window->getCurrentPage();
        page->clearSelection();
        // Starting from MOVE makes the check below prove something: SELECTION is then a result of
        // the click and not left from before.
        m_window->setAction(CZoToolController::MOVE);
        QVERIFY(clickItem("tool_1"));
        QTRY_COMPARE(m_tools->getToolType(), int(CZoToolController::SELECTION));
        QTRY_VERIFY(QApplication::activePopupWidget());
        const QPoint from = onScreen(QPointF(40, 40));
        const QPoint to = onScreen(QPointF(200, 150));
        // The button goes down alone, with no motion yet, since the press itself has to close the
        // pop-up. Press, moves and release are separate xdotool calls, so the button stays down
        // between them.
        QVERIFY(mwtest::xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                                 QStringLiteral("mousedown"), QStringLiteral("1")}));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        for (int step = 1; step <= 4; ++step) {
            // At one screen pixel per picture pixel the drag is 160 × 110, so each step goes 40 to
            // the right and 27 or 28 down; step 4 lands exactly on the end point.
            const QPoint at = from + (to - from) * step / 4;
            QVERIFY(mwtest::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
        }
        QVERIFY(mwtest::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        // Within a pixel or two of the dragged rectangle, as the pointer lands.
        const auto dragged = [page] {
            const QRect r = page->getSelectionRect();
            return qAbs(r.left() - 40) <= 2 && qAbs(r.top() - 40) <= 2 && qAbs(r.width() - 160) <= 2
                   && qAbs(r.height() - 110) <= 2;
        };
        QTRY_VERIFY(dragged());
    }

    // The wand takes the square, the bucket pours into it, the eyedropper
    // reads the disc.
    void wandBucketAndEyedropper()
    {
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(clickItem("tool_magic"));
        QTRY_COMPARE(m_tools->getToolType(), int(CZoToolController::SELECTION));
        QTRY_VERIFY(page->getSelectionObject());
        QTRY_COMPARE(page->getSelectionObject()->getActionProperty(230).toString(), QStringLiteral("magic"));
        // (140, 130) is the middle of the square, and the selection must then fit the square to
        // the pixel, without the tolerance the drag test allows.
        QVERIFY(clickPicture(QPointF(140, 130)));
        QTRY_COMPARE(page->getSelectionRect(), QRect(60, 60, 160, 140));
        toolsScreenshot(QStringLiteral("velmoracode-tools-wand.png"));

        // The picture becomes the selected and current object again so that the bucket has
        // something to pour into, while the wand's selection still limits where the paint goes.
        page->selectObject(m_picture);
        m_window->setCurrentObject(m_picture);
        QVERIFY(clickItem("tool_4"));
        QTRY_COMPARE(m_tools->getToolType(), int(CZoToolController::BUCKETPEN));
        QTRY_COMPARE(page->getSelectionObject()->getActionProperty(230).toString(), QStringLiteral("bucket"));
        QVERIFY(clickPicture(QPointF(140, 130)));
        QTRY_VERIFY(m_picture->getImage().pixelColor(140, 130) != kSquare);
        // The test does not set the paint colour, so it reads what was poured in the middle and
        // expects the same near the corner at (70, 70).
        const QColor poured = m_picture->getImage().pixelColor(140, 130);
        QCOMPARE(m_picture->getImage().pixelColor(70, 70), poured);
        // Outside the selection nothing changes.
        QCOMPARE(m_picture->getImage().pixelColor(30, 30), kBackground);
        QCOMPARE(m_picture->getImage().pixelColor(360, 200), kDisc);
        toolsScreenshot(QStringLiteral("velmoracode-tools-bucket.png"));

        QSignalSpy picked(m_window, &CKVMainWindow::strawToolSyncColor);
        QVERIFY(clickItem("tool_21"));
        QTRY_COMPARE(m_tools->getToolType(), int(CZoToolController::STRAWTOOL));
        const QPoint disc = onScreen(QPointF(360, 200));
        QVERIFY(mwtest::xdotool({QStringLiteral("mousemove"), QString::number(disc.x() - 5), QString::number(disc.y())}));
        QVERIFY(mwtest::xdotool({QStringLiteral("mousemove"), QString::number(disc.x()), QString::number(disc.y())}));
        toolsScreenshot(QStringLiteral("velmoracode-tools-eyedropper.png"));
        QVERIFY(mwtest::xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(!picked.isEmpty());
        QCOMPARE(picked.last().at(0).toString(), QStringLiteral("pancolor"));
        // rgb() leaves the alpha out of the comparison. Only the last signal counts, so earlier
        // ones, if there are any, do not matter.
        QCOMPARE(picked.last().at(1).value<QColor>().rgb(), kDisc.rgb());
    }

    // A tool's key chooses it as its button would; the bucket only with a picture to pour into.
    void keysChooseTheTools_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("pictureSelected");
        // The tool expected once the key is handled. MOVE, which the test sets beforehand, stands
        // for a key that must change nothing.
        QTest::addColumn<int>("tool");
        QTest::newRow("bucket") << "g" << true << int(CZoToolController::BUCKETPEN);
        QTest::newRow("bucket without a picture") << "g" << false << int(CZoToolController::MOVE);
        QTest::newRow("eyedropper") << "i" << true << int(CZoToolController::STRAWTOOL);
        QTest::newRow("transform") << "ctrl+t" << true << int(CZoToolController::DEFORM);
    }

    void keysChooseTheTools()
    {
        QFETCH(QString, key);
        QFETCH(bool, pictureSelected);
        QFETCH(int, tool);
        IKvPage *page = m_window->getCurrentPage();
        page->clearSelection();
        if (pictureSelected) {
            page->selectObject(m_picture);
            m_window->setCurrentObject(m_picture);
        }
        m_window->setAction(CZoToolController::MOVE);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::MOVE));
        // The key goes to the widget with the focus, so the canvas gets it rather than some text
        // field.
        m_window->currentGraphicsView()->setFocus();
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), key}));
        if (tool == int(CZoToolController::MOVE)) {
            // Nothing to wait for but the key itself: the window has handled it once
            // a later key has gone through.
            QSignalSpy straw(m_window, &CKVMainWindow::notifyDoStrawTool);
            QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("i")}));
            QTRY_COMPARE(straw.count(), 1);
            QTRY_COMPARE(m_tools->getToolType(), int(CZoToolController::STRAWTOOL));
            // With g refused, the eyedropper replaces MOVE. Had the bucket been chosen in between,
            // the old type would be BUCKETPEN instead. Polling for MOVE itself would prove
            // nothing, as it was already set before the key.
            QCOMPARE(m_tools->getToolTypeOld(), int(CZoToolController::MOVE));
            return;
        }
        QTRY_COMPARE(m_tools->getToolType(), tool);
    }

    // The transform tool offers the perspective warp; apply and cancel end it.
    void perspectiveFromTheToolBar_data()
    {
        // The object name of the button that ends the warp, kept as bytes because qmlItem() takes
        // a const char *.
        QTest::addColumn<QByteArray>("finish");
        QTest::newRow("apply") << QByteArray("perspectiveApplyButton");
        QTest::newRow("cancel") << QByteArray("perspectiveCancelButton");
    }

    void perspectiveFromTheToolBar()
    {
        QFETCH(QByteArray, finish);
        IKvPage *page = m_window->getCurrentPage();
        page->clearSelection();
        page->selectObject(m_picture);
        m_window->setCurrentObject(m_picture);
        QVERIFY(clickItem("tool_13"));
        QTRY_COMPARE(m_tools->getToolType(), int(CZoToolController::DEFORM));
        // The bar's row places a button that has just appeared on its next layout.
        QTRY_VERIFY(qmlItem("perspectiveButton") && qmlItem("perspectiveButton")->isVisible()
                    && qmlItem("perspectiveButton")->x() > 0);
        QVERIFY(clickItem("perspectiveButton"));
        QTRY_VERIFY(m_window->isPerspectiveWarp());
        QTRY_VERIFY(qmlItem(finish.constData())->isVisible() && qmlItem(finish.constData())->x() > 0);
        QVERIFY(!qmlItem("perspectiveButton")->isVisible());
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view->enterHintLabel() && view->enterHintLabel()->isVisible());
        toolsScreenshot(QStringLiteral("velmoracode-tools-perspective.png"));
        QVERIFY(clickItem(finish.constData()));
        // Both ways of ending have to bring the start button back and hide the hint; the test does
        // not look at the picture itself.
        QTRY_VERIFY(!m_window->isPerspectiveWarp());
        QTRY_VERIFY(qmlItem("perspectiveButton")->isVisible());
        QVERIFY(!view->enterHintLabel()->isVisible());
    }

    // Where the build offers the warps, the transform tool's bar starts them;
    // Save as from the header bar ends the free warp before it writes, so the
    // file holds the warped picture and no grid.
    void warpFromTheToolBarEndsBeforeSaveAs()
    {
        CKvWarpUIControl *warp = m_window->warpUIControl();
        QVERIFY(warp);
        IKvPage *page = m_window->getCurrentPage();
        page->clearSelection();
        page->selectObject(m_picture);
        m_window->setCurrentObject(m_picture);

        // Not offered by the shipped table.
        qunsetenv("VMC_ENABLE_FUNCTIONS");
        // The test before may leave DEFORM chosen, so step to SELECT first to make the click a
        // real change of tool.
        m_tools->setToolType(CZoToolController::SELECT, QVariantMap(), false);
        QVERIFY(clickItem("tool_13"));
        QTRY_COMPARE(m_tools->getToolType(), int(CZoToolController::DEFORM));
        QTRY_VERIFY(qmlItem("perspectiveButton") && qmlItem("perspectiveButton")->isVisible());
        QVERIFY(qmlItem("warpToolButton") && !qmlItem("warpToolButton")->isVisible());
        QVERIFY(!qmlItem("control_warpToolButton")->isVisible());

        qputenv("VMC_ENABLE_FUNCTIONS", "warp,newFreeWarp,control_warp");
        // QVERIFY returns from the function when it fails, so a scope guard clears the variable on
        // each way out and later code does not see the warps enabled.
        const auto unset = qScopeGuard([] { qunsetenv("VMC_ENABLE_FUNCTIONS"); });
        // The bar reads the table again when the tool changes.
        m_tools->setToolType(CZoToolController::SELECT, QVariantMap(), false);
        m_tools->setToolType(CZoToolController::DEFORM, QVariantMap(), false);
        QTRY_VERIFY(qmlItem("warpToolButton")->isVisible() && qmlItem("warpToolButton")->x() > 0);
        QVERIFY(qmlItem("control_warpToolButton")->isVisible());
        QVERIFY(clickItem("warpToolButton"));
        QTRY_VERIFY(warp->isFreeWarp());
        QTRY_VERIFY(!qmlItem("warpToolButton")->isVisible());

        const QString saved = m_folder.file(QStringLiteral("warped-save-as.png"));
        // The hook answers in place of the file dialog, which nobody could close here. It reports
        // the chosen filter through selected and returns the path, held by copy because the lambda
        // outlives this statement.
        CKVMainWindow::setSaveFileDialogHook([saved](const QString &, const QString &, const QString &,
                                                     QString *selected) {
            *selected = QStringLiteral("PNG File(*.png)");
            return saved;
        });
        // The hook is static and would stay set for other windows. Guards run in reverse order, so
        // the hook goes before the variable.
        const auto unhook = qScopeGuard([] { CKVMainWindow::setSaveFileDialogHook({}); });
        QTRY_VERIFY(qmlItem("saveAsButton") && qmlItem("saveAsButton")->isVisible());
        QVERIFY(clickItem("saveAsButton"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 10000);
        // Checked at once, without polling: by the time the file exists the warp has to be over,
        // since it ends before the writing.
        QVERIFY(!warp->isWarpMode());
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("warp_state")), QStringLiteral("close"));
        QVERIFY(!QImage(saved).isNull());
        m_tools->setToolType(CZoToolController::SELECT, QVariantMap(), false);
    }
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbTools)

#include "tst_mainwindow_xvfb_tools.moc"
