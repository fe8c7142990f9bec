/*
 * Drives the real main window through its channel panel, then checks both the list model and the
 * pixels of the canvas. The shared fixture opens a picture, the tab is switched on through its QML
 * property, and the channel control then adds, selects and hides entries. QML items are looked up
 * by object name and polled with timeouts, because they appear only as the event loop runs. The
 * environment variable is set before the start and unset after the program has stopped.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "imaging/channels/KvChannelUIControl.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QDir>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

QQuickItem *findItem(QQuickWidget *view, const char *name)
{
    // Null until the QML root has loaded or while the item is missing, so callers can poll it.
    return view->rootObject() ? view->rootObject()->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
}

} // namespace

// The channel tab of the real window with the "channel" functions on: a
// picture's colour channels, two alpha channels and a spot colour, red hidden.
class TestMainWindowChannelShot : public QObject
{
    Q_OBJECT

private slots:
    void channelPanel()
    {
        qputenv("VMC_ENABLE_FUNCTIONS", "channel,alpha_spot_channel");
        mwtest::QmlMessageCatcher catcher;
        CKvCallback callback;
        IFramework *framework = nullptr;
        CKVMainWindow *window = nullptr;
        vmctest::TempFolder folder;
        QVERIFY(mwtest::startPictureWindow(framework, &callback, window, folder));
        CKvChannelUIControl *control = window->channelUIControl();
        QVERIFY(control);
        QQuickWidget *main = window->mainView();
        QTRY_VERIFY_WITH_TIMEOUT(findItem(main, "channelTab"), 20000);
        QQuickItem *tab = findItem(main, "channelTab");
        QVERIFY(tab->isVisible());
        tab->setProperty("checked", true);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(main, "channelList"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(findItem(main, "channelList")->property("count").toInt(), 4, 20000);

        // The same map is added twice, yet the rows must read Alpha 1 and Alpha 2, so the names do
        // not come from the map.
        const QVariantMap alpha{{"channel_name", QString()}, {"channel_type", 3}, {"channel_show", false},
                                {"channel_selected", true}, {"color_indicate", 1},
                                {"channel_color", QColor(255, 0, 0)}, {"channel_transparent", 50}};
        control->addChannel(alpha);
        control->addChannel(alpha);
        control->setCreateSpotParams(QStringLiteral("Spot 1"), QColor(200, 0, 200), 60);
        control->clickSelect(0);
        // Row 1 is the red channel: hiding it must clear channel_show there and remove red from
        // the canvas.
        control->clickVisible(1);
        QTRY_COMPARE_WITH_TIMEOUT(findItem(main, "channelList")->property("count").toInt(), 7, 20000);
        CObjectListModel *model = window->channelListModel();
        QCOMPARE(model->get(4, "channel_name").toString(), QStringLiteral("Alpha 1"));
        QCOMPARE(model->get(5, "channel_name").toString(), QStringLiteral("Alpha 2"));
        QCOMPARE(model->get(6, "channel_name").toString(), QStringLiteral("Spot 1"));
        QCOMPARE(model->get(1, "channel_show").toBool(), false);
        QVERIFY(findItem(main, "channelButtons")->isVisible());

        QImage shot;
        // The assignment sits inside the polled condition, so shot keeps the first grab that is
        // not null.
        QTRY_VERIFY_WITH_TIMEOUT(!(shot = main->grabFramebuffer()).isNull(), 20000);
        shot = shot.convertToFormat(QImage::Format_ARGB32);
        CKVGraphicsView *view = window->currentGraphicsView();
        QVERIFY(view);
        {
            QPainter painter(&shot);
            // The canvas is a separate widget, so it is painted in at its offset from the QML
            // view: origins (300, 80) and (0, 30) in the window give (300, 50).
            painter.drawPixmap(view->mapTo(window, QPoint()) - main->mapTo(window, QPoint()), view->grab());
        }
        const QString shots = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QVERIFY(shot.save(shots + QStringLiteral("/mainwindow-channel-panel.png")));
        }
        // The light grey picture shows without its red on the canvas.
        const QImage canvas = view->grab().toImage();
        const QColor middle = canvas.pixelColor(canvas.width() / 2, canvas.height() / 2);
        QCOMPARE(middle.red(), 0);
        QVERIFY(middle.green() > 200);

        // Read before the window is deleted, since the list comes from it.
        QVERIFY2(window->qmlWarnings().isEmpty(), qPrintable(window->qmlWarnings().join('\n')));
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));
        delete window;
        mwtest::stopProgram();
        qunsetenv("VMC_ENABLE_FUNCTIONS");
    }
};

VMC_XVFB_TEST_CLASS(TestMainWindowChannelShot)
#include "tst_mainwindow_channelshot.moc"
