/*
 * Checks the QML panels around the canvas in a shown window: tool tips, the document tab, the
 * layer panel's edge, group rows and the canvas-size panel. Most pointer input goes straight to
 * the main view's scene through sendMouse, so no xdotool is needed, and items are found by their
 * object names. Layout and tool tips follow later than the call that causes them, so most
 * measurements are retried until they hold. Tests that change the window's size, the settings'
 * screen size or the panel's width put them back, since the tests share one window.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QQmlEngine>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

#include <functional>

namespace {

// The visible buttons under `item`, in item order.
void collectButtons(QQuickItem *item, QList<QQuickItem *> &buttons)
{
    // An invisible item takes its whole subtree out of the list.
    if (!item || !item->isVisible())
        return;
    // Compared by class name, which needs none of Qt's private headers.
    if (item->inherits("QQuickAbstractButton")) {
        buttons.append(item);
        // Stops at a button, so parts nested inside it aren't counted again.
        return;
    }
    for (QQuickItem *child : item->childItems())
        collectButtons(child, buttons);
}

// The window's shared tool tip (every attached tool tip of an engine shows
// through one), or null before the first one was asked for.
QObject *sharedToolTip(QQuickWidget *view)
{
    // Looks at the engine's direct children only.
    for (QObject *child : view->engine()->children()) {
        if (child->inherits("QQuickToolTip"))
            return child;
    }
    return nullptr;
}

// A plain mouse event sent to the view's scene, as the X server's pointer gives it.
void sendMouse(QQuickWidget *view, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    // Static, so the times go on rising from call to call, 16 ms apart, as with a real pointer.
    // Handlers that judge by time would otherwise see all events at the same moment.
    static ulong time = 1000;
    // A move changes no button, so it carries none here; the ones held down are told apart through
    // `buttons`. A release names the left button but has none held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view->mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier);
    event.setTimestamp(time += 16);
    // The quick window holds the widget's scene, so `at` is in scene coordinates. sendEvent
    // returns only after the event was handled.
    QCoreApplication::sendEvent(view->quickWindow(), &event);
}

// The rectangle of `item` in the window's coordinates.
QRect windowRectOf(QWidget *window, QQuickWidget *view, QQuickItem *item)
{
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Rounded outwards to whole pixels: 10.4 to 20.2 becomes 10 to 21. A button that sticks out by
    // a fraction therefore counts as outside.
    return scene.toAlignedRect().translated(view->mapTo(window, QPoint()));
}

} // namespace

// The panels around the canvas in a shown window: their buttons tell what
// they do when the pointer rests on them, the layer panel's edge widens it,
// its group rows carry their names and the canvas-size panel fits the window.
class TestMainWindowXvfbPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mwtest::startPictureWindow(m_framework, &m_callback, m_window, m_folder));
        m_window->resize(1280, 800);
        m_view = m_window->mainView();
        QVERIFY(m_view);
        // The panels' items may come after the view itself, and the tests look them up by name.
        QTRY_VERIFY(mwtest::findItem(m_view->rootObject(), QStringLiteral("layerButtons")));
    }

    void cleanupTestCase() { mwtest::stopWindow(m_window); }

    // At the window's least width the header bar still leaves the open
    // document's tab its room.
    void documentTabFitsTheHeaderBar()
    {
        m_window->resize(m_window->minimumWidth(), m_window->height());
        QQuickItem *strip = mwtest::findItem(m_view->rootObject(), QStringLiteral("documentTabs"));
        QVERIFY(strip);
        QQuickItem *tab = nullptr;
        // Looks the tab up again at each try, since it may not have been made yet.
        QTRY_VERIFY((tab = mwtest::findItem(strip, QStringLiteral("documentTab"))) && tab->width() > 0);
        // The strip is measured only after the new width has reached the view; before that it
        // would pass at the old, wider size.
        QTRY_COMPARE(m_view->width(), m_window->minimumWidth());
        QTRY_VERIFY2(strip->width() >= tab->width(),
                     qPrintable(QStringLiteral("strip %1, tab %2").arg(strip->width()).arg(tab->width())));
        m_window->resize(1280, 800);
    }

    void buttonsShowTheirToolTips_data()
    {
        QTest::addColumn<QString>("area");
        // The fewest visible buttons the area may have, so an area that came up empty can't pass.
        QTest::addColumn<int>("least");
        QTest::newRow("left tool bar") << "toolPalette" << 19;
        QTest::newRow("layer panel's buttons") << "layerButtons" << 6;
        QTest::newRow("layer panel's tabs") << "layerPanel" << 2;
        QTest::newRow("header bar") << "headerBar" << 6;
        QTest::newRow("page panel") << "pagePanel" << 5;
    }

    // Each button of the area shows a tool tip of its own while the pointer
    // rests on it.
    void buttonsShowTheirToolTips()
    {
        QFETCH(QString, area);
        QFETCH(int, least);
        QQuickItem *root = mwtest::findItem(m_view->rootObject(), area);
        QVERIFY(root);
        QList<QQuickItem *> buttons;
        collectButtons(root, buttons);
        QVERIFY2(buttons.size() >= least, qPrintable(QString::number(buttons.size())));
        int hovered = 0;
        for (QQuickItem *button : qAsConst(buttons)) {
            // Only for the failure messages, to tell which button it was.
            const QString name = button->objectName() + QLatin1Char(' ') + button->property("text").toString();
            const QString text = button->property("toolTipText").toString();
            // Asked of the disabled and the hidden-by-scrolling buttons too, before those are
            // passed over.
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(QStringLiteral("no tool tip: ") + name));
            // A disabled button takes no hover, nor one scrolled out of its strip.
            const QRectF sight = root->mapRectToScene(QRectF(0, 0, root->width(), root->height()));
            if (!button->isEnabled() || !sight.contains(mwtest::centreOf(button)))
                continue;
            ++hovered;
            // Off the button first, so that the rest starts anew.
            sendMouse(m_view, QEvent::MouseMove, QPointF(2, m_view->height() - 2), Qt::NoButton);
            sendMouse(m_view, QEvent::MouseMove, mwtest::centreOf(button), Qt::NoButton);
            QTRY_VERIFY2_WITH_TIMEOUT(button->property("hovered").toBool(), qPrintable(name), 3000);
            QObject *tip = nullptr;
            // All areas share one tool tip, which may still show the last button's text. Being
            // visible isn't enough; the text has to be this button's.
            QTRY_VERIFY2_WITH_TIMEOUT((tip = sharedToolTip(m_view)) && tip->property("visible").toBool()
                                          && tip->property("text").toString()
                                                 == button->property("toolTipText").toString(),
                                      qPrintable(QStringLiteral("not shown: ") + name), 5000);
        }
        sendMouse(m_view, QEvent::MouseMove, QPointF(2, m_view->height() - 2), Qt::NoButton);
        // Half is enough because some buttons are disabled or scrolled away: of 19 in the tool
        // bar, 9 have to be hovered. Without this, an area with none enabled would pass untested.
        QVERIFY(hovered >= least / 2);
    }

    void headerBarToolTipsNameTheShortcut()
    {
        QQuickItem *save = mwtest::findItem(m_view->rootObject(), QStringLiteral("saveButton"));
        QQuickItem *saveAs = mwtest::findItem(m_view->rootObject(), QStringLiteral("saveAsButton"));
        QVERIFY(save && saveAs);
        const QString saveKey = m_window->getShortCutKeyData(QStringLiteral("FUNC_SAVE"));
        const QString saveAsKey = m_window->getShortCutKeyData(QStringLiteral("FUNC_SAVE_AS_FILE"));
        // The text "Ctrl+S" is also the start of one like "Ctrl+Shift+S", so the same check suits
        // both keys.
        QVERIFY(saveKey.contains(QLatin1String("Ctrl+S")));
        QVERIFY(saveAsKey.contains(QLatin1String("Ctrl+S")));
        // Read as the pointer comes to each.
        for (QQuickItem *button : {save, saveAs}) {
            // The tool tip is the button's text with the shortcut's text right behind it; any
            // space or bracket has to come with the latter.
            const QString expected = button->property("text").toString() + (button == save ? saveKey : saveAsKey);
            sendMouse(m_view, QEvent::MouseMove, mwtest::centreOf(button), Qt::NoButton);
            QTRY_COMPARE(button->property("toolTipText").toString(), expected);
        }
        sendMouse(m_view, QEvent::MouseMove, QPointF(2, m_view->height() - 2), Qt::NoButton);
    }

    void layerPanelEdgeMakesNoGuide_data()
    {
        // Pixels from the panel's right edge, negative towards the inside, so both sides of the
        // border are tried.
        QTest::addColumn<int>("offset");
        QTest::newRow("just inside the panel") << -2;
        QTest::newRow("on the edge") << 0;
        QTest::newRow("just over the ruler") << 2;
    }

    // With the rulers shown, a drag that starts at the panel's edge widens the
    // panel; the ruler beside it lays no guide.
    void layerPanelEdgeMakesNoGuide()
    {
        QFETCH(int, offset);
        m_window->showRulerbar(true);
        QQuickItem *panel = mwtest::findItem(m_view->rootObject(), QStringLiteral("layerPanel"));
        QVERIFY(panel);
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // Kept to compare with and to put the panel back afterwards.
        const int leftBefore = setting->getWorkArea().value(QStringLiteral("left")).toInt();
        const bool guidesBefore = m_window->hasGuide();
        QTRY_VERIFY(panel->width() > 0);
        // Halfway down the right edge, in scene coordinates, as sendMouse expects.
        const QPointF edge = panel->mapToScene(QPointF(panel->width(), panel->height() / 2));
        const QPointF from = edge + QPointF(offset, 0);
        sendMouse(m_view, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Ten moves of 6 pixels, 60 in all, with the button held throughout.
        for (int step = 1; step <= 10; ++step)
            sendMouse(m_view, QEvent::MouseMove, from + QPointF(6 * step, 0), Qt::LeftButton);
        sendMouse(m_view, QEvent::MouseButtonRelease, from + QPointF(60, 0), Qt::NoButton);
        QCOMPARE(m_window->hasGuide(), guidesBefore);
        // Stricter than the line before: there may be no guide at all, not even one from an
        // earlier row.
        QVERIFY(!m_window->hasGuide());
        // Asks for more than 30 of the 60 pixels dragged, because the stored value is not in plain
        // window pixels; groupRowShowsItsName scales it by the screen's width.
        QTRY_VERIFY(setting->getWorkArea().value(QStringLiteral("left")).toInt() > leftBefore + 30);
        setting->setLeftPanelSize(leftBefore);
        // The setting alone doesn't move the panel; this lays the window out by it again.
        m_window->updateWorkArea();
        m_window->showRulerbar(false);
    }

    // A group row shows the group's name beside its fold button, in the
    // panel's default width on a 1280 x 800 screen.
    void groupRowShowsItsName()
    {
        CKVAppSetting *store = CKVAppSetting::GetInstance();
        const QSize storedScreen(store->getScreenWidth(), store->getScreenHeight());
        const QSize windowSize = m_window->size();
        // The panels take their size from the settings' screen size, not just from the window, so
        // both are changed.
        store->useScreenSize(QSize(1280, 800));
        m_window->resize(1280, 800);
        // A failed check returns from the test at once; the guard puts both sizes back on that
        // path as well.
        auto restore = qScopeGuard([&] {
            store->useScreenSize(storedScreen);
            m_window->resize(windowSize);
        });
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        page->selectObject(page->getAllObjects().first(), false);
        // Groups the object selected just above, so the selection has to come first.
        m_window->doCreateGroupObject(1, true);
        CKVRootObject *group = nullptr;
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_GROUP)
                group = obj;
        }
        QVERIFY(group);
        QQuickItem *groupRow = nullptr;
        // Walks the whole item tree again at each try, since the new group's row appears only
        // after the panel has updated.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            QList<QQuickItem *> rows;
            // A std::function, because the walk has to call itself by name.
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("layerRow") && item->isVisible()
                    && item->property("isGroup").toBool())
                    rows.append(item);
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(m_view->rootObject());
            // Null when no row was found yet, which makes the wait go on.
            groupRow = rows.value(0);
            return groupRow != nullptr;
        }(), 5000);
        // Searched from the group's row, so that another layer's label can't be taken.
        QQuickItem *label = mwtest::findItem(groupRow, QStringLiteral("layerName"));
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(label->property("text").toString(), group->getOtherParams(QStringLiteral("object_name")).toString());
        QVERIFY(!label->property("text").toString().isEmpty());
        // Room for a few letters of it at least, cut with its whole name in the tool tip.
        // The resize reaches the panel's layout through the window system: the
        // panel is measured once it has its width for the smaller screen.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->size(), QSize(1280, 800), 15000);
        QQuickItem *panel = mwtest::findItem(m_view->rootObject(), QStringLiteral("layerPanel"));
        QVERIFY(panel);
        // The stored widths are meant for a screen 1920 wide and shrink with it. With a stored
        // left of 350, 350 * 2/3 gives 233 and 48 * 2/3 gives 32, so the panel should be 201 wide.
        const double ratio = 1280.0 / 1920.0;
        const int left = store->getWorkArea().value(QStringLiteral("left")).toInt();
        const int panelWidth = int(left * ratio) - int(48 * ratio);
        // One pixel of leeway for rounding.
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(panel->width() - panelWidth) <= 1,
                                  qPrintable(QStringLiteral("%1 of %2").arg(panel->width()).arg(panelWidth)), 15000);
        // A row wider than the panel would hide its end, so the label's width below would prove
        // nothing.
        QTRY_VERIFY2_WITH_TIMEOUT(groupRow->width() <= panel->width(), qPrintable(QString::number(groupRow->width())), 15000);
        QTRY_VERIFY2_WITH_TIMEOUT(label->width() >= 24, qPrintable(QString::number(label->width())), 15000);
        // Takes the group away again, so later tests meet the page without it.
        m_window->undo();
    }

    void canvasPanelButtonsShow_data()
    {
        // Each size is used for the settings' screen and for the window alike.
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1280 x 800") << QSize(1280, 800);
        QTest::newRow("1366 x 768") << QSize(1366, 768);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }

    // The canvas-size panel opens with Cancel and Confirm whole in the window.
    void canvasPanelButtonsShow()
    {
        QFETCH(QSize, screen);
        CKVAppSetting *store = CKVAppSetting::GetInstance();
        const QSize storedScreen(store->getScreenWidth(), store->getScreenHeight());
        const QSize windowSize = m_window->size();
        store->useScreenSize(screen);
        m_window->resize(screen);
        // The panel is opened only when the window has its new size, so it is laid out for that
        // one.
        QTRY_COMPARE(m_window->size(), screen);
        const QString page = QStringLiteral("KvCanvasAdjustProcessPanel.qml");
        QVERIFY(m_window->openGeometryPanel(QStringLiteral("canvas")));
        QQuickWidget *view = m_window->dialogView(page);
        QVERIFY(view);
        // Ready means that the panel's QML loaded without errors.
        QCOMPARE(view->status(), QQuickWidget::Ready);
        const QRect windowRect(QPoint(), m_window->size());
        // Brought into the window's coordinates, the same that windowRectOf gives, so the
        // rectangles can be compared.
        const QRect viewRect(view->mapTo(m_window, QPoint()), view->size());
        for (const char *name : {"dialogCancelButton", "dialogConfirmButton"}) {
            QQuickItem *button = mwtest::findItem(view->rootObject(), QLatin1String(name));
            QVERIFY(button);
            QTRY_VERIFY_WITH_TIMEOUT(button->isVisible() && button->height() > 0, 3000);
            // Each button has to lie whole in the panel and whole in the window: the panel could
            // cut it off, or itself reach past the window's edge. The rectangle is taken anew at
            // each try while the layout settles.
            QTRY_VERIFY2_WITH_TIMEOUT(viewRect.contains(windowRectOf(m_window, view, button))
                                          && windowRect.contains(windowRectOf(m_window, view, button)),
                                      qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in the panel %6,%7 %8x%9")
                                                     .arg(QLatin1String(name))
                                                     .arg(windowRectOf(m_window, view, button).x())
                                                     .arg(windowRectOf(m_window, view, button).y())
                                                     .arg(button->width())
                                                     .arg(button->height())
                                                     .arg(viewRect.x())
                                                     .arg(viewRect.y())
                                                     .arg(viewRect.width())
                                                     .arg(viewRect.height())),
                                      3000);
        }
        // Closed before the sizes go back, so that the next row opens a fresh panel.
        m_window->closeDialog(page);
        store->useScreenSize(storedScreen);
        m_window->resize(windowSize);
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    QQuickWidget *m_view = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbPanels)
#include "tst_mainwindow_xvfb_panels.moc"
