#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"

#include <QQuickWidget>
#include <QtTest>

namespace {

// Number of distinct colours in a grid of samples; a blank picture has one.
int sampledColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

void saveShot(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(image.save(folder + QLatin1Char('/') + name));
}

} // namespace

class TestMainWindowScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowShows()
    {
        mwtest::QmlMessageCatcher catcher;
        mwtest::startProgram();
        auto *window = new CKVMainWindow;
        window->resize(window->minimumSize());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // The page is painted once the grab shows more than the background.
        QImage home;
        QTRY_VERIFY_WITH_TIMEOUT(sampledColours(home = window->grab().toImage()) > 3, 20000);
        QVERIFY(!home.isNull());
        saveShot(home, QStringLiteral("mainwindow-home.png"));

        window->setPageIndex(1);
        QImage edit;
        QTRY_VERIFY_WITH_TIMEOUT((edit = window->grab().toImage()) != home && sampledColours(edit) > 3, 20000);
        saveShot(edit, QStringLiteral("mainwindow-edit.png"));

        QVERIFY2(window->qmlWarnings().isEmpty(), qPrintable(window->qmlWarnings().join('\n')));
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));
        delete window;
        mwtest::stopProgram();
    }

    void commandLineFileShowsItsMessage()
    {
        mwtest::startProgram();
        auto *window = new CKVMainWindow;
        window->resize(window->minimumSize());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QImage before;
        QTRY_VERIFY_WITH_TIMEOUT(sampledColours(before = window->grab().toImage()) > 3, 20000);

        // Opening documents is not built: the file named at start-up is not
        // dropped silently, a message page says so.
        window->processArgument({QStringLiteral("/tmp/holiday.png")});
        QWidget *page = window->dialogContainer(QStringLiteral("KvMessageDialog.qml"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), 20000);
        QVERIFY(window->getMessageboxParam().value(QStringLiteral("text")).toString().contains(
            QLatin1String("holiday.png")));
        QImage shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown = window->grab().toImage()) != before && sampledColours(shown) > 3, 20000);
        saveShot(shown, QStringLiteral("mainwindow-commandline-file.png"));

        window->closeDialog(QString());
        delete window;
        mwtest::stopProgram();
    }
};

VMC_XVFB_TEST_CLASS(TestMainWindowScreenshot)
#include "tst_mainwindow_screenshot.moc"
