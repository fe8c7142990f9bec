/*
 * Runs the real main window and judges it by grabbed pictures, dialog state and a document that is
 * saved and reopened. Every test starts the program, shows a window at its minimum size and waits
 * for its exposure, then deletes that window before stopping the program. Painting has no fixed
 * moment, so the tests poll grabs until enough colours appear. The pictures are kept only on
 * request, through an environment variable.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QQuickWidget>
#include <QtTest>

namespace {

// Number of distinct colours in a grid of samples; a blank picture has one.
int sampledColours(const QImage &image)
{
    // Reads every seventh pixel both ways, so a 700 x 350 picture costs 100 x 50 = 5000 reads. A
    // null image skips the loops and gives 0, which fails the callers' "> 3" test just as a blank
    // one does.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// Does nothing unless the folder variable is set. The suffix of the name picks the file format.
// QVERIFY normally returns from this helper only, so after a failed save the calling test is
// marked failed but runs on.
void saveShot(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(image.save(folder + QLatin1Char('/') + name));
}

// Returns the first match in the page's own order, or null when there is none, so callers check
// the result before using it.
CKVRootObject *firstOfType(IKvPage *page, int type)
{
    for (CKVRootObject *obj : page->getAllObjects())
        if (obj->GetType() == type)
            return obj;
    return nullptr;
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
        // The macro evaluates its expression again on each try, so the assignment inside it leaves
        // in home the very grab that passed.
        QTRY_VERIFY_WITH_TIMEOUT(sampledColours(home = window->grab().toImage()) > 3, 20000);
        QVERIFY(!home.isNull());
        saveShot(home, QStringLiteral("mainwindow-home.png"));

        window->setPageIndex(1);
        QImage edit;
        // The old page already has more than three colours, so the colour count alone could pass
        // before the switch is painted. Differing from home rules that out.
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
        // Only the file name is looked for, so the wording around it may change freely.
        QVERIFY(window->getMessageboxParam().value(QStringLiteral("text")).toString().contains(
            QLatin1String("holiday.png")));
        QImage shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown = window->grab().toImage()) != before && sampledColours(shown) > 3, 20000);
        saveShot(shown, QStringLiteral("mainwindow-commandline-file.png"));

        window->closeDialog(QString());
        delete window;
        mwtest::stopProgram();
    }
    // A page's variable and timer displays, written by the framework, come back
    // where they were when the window opens the file.
    void savedProgramDisplaysReopenInPlace()
    {
        mwtest::startInstance();
        IFramework *framework = mwtest::startProgram();
        // The framework gets the address of this local, so it has to stay in scope until
        // stopProgram.
        CKvCallback callback;
        framework->setObjectCallback(&callback);
        auto *window = new CKVMainWindow;
        window->resize(window->minimumSize());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("displays.qwd"));
        IDocument *written = framework->newDocument(1, QString());
        IKvPage *page = written->getCurrentPage();
        CKVRootObject *variable = framework->createObject(OT_VP_VARIABLE, -1, true, nullptr);
        QVERIFY(variable);
        variable->setOtherParams(QStringLiteral("vp_name"), QStringLiteral("score"));
        variable->setOtherParams(QStringLiteral("vp_scope_page"), true);
        variable->setOtherParams(QStringLiteral("vp_owner"), page->getGuid());
        QVERIFY(page->addObject(variable, QPointF(260, 40), false, false));
        written->doCommand(QVariantMap()); // the timer display
        CKVRootObject *timer = firstOfType(page, OT_VP_TIMER);
        QVERIFY(timer);
        // Read back from the page and copied before closeDocument, so the later comparison needs
        // neither the old objects nor the 260, 40 passed to addObject.
        const QPointF variableAt = variable->getPos();
        const QPointF timerAt = timer->getPos();
        QCOMPARE(written->save(path), 1);
        framework->closeDocument(written);

        window->openDocument(path);
        QCOMPARE(window->lastOpenResult(), 1);
        // The written document was made through the framework and closed, so the reopened one is
        // alone and sits at index 0.
        QCOMPARE(window->documentCount(), 1);
        IKvPage *opened = window->documentAt(0)->getCurrentPage();
        CKVRootObject *variableAgain = firstOfType(opened, OT_VP_VARIABLE);
        CKVRootObject *timerAgain = firstOfType(opened, OT_VP_TIMER);
        QVERIFY(variableAgain && timerAgain);
        QCOMPARE(variableAgain->getPos(), variableAt);
        QCOMPARE(timerAgain->getPos(), timerAt);
        QVERIFY(variableAgain->isVisible());
        QVERIFY(timerAgain->isVisible());
        QCOMPARE(variableAgain->getOtherParams(QStringLiteral("vp_name")).toString(), QStringLiteral("score"));

        window->setPageIndex(1);
        QImage shown;
        QTRY_VERIFY_WITH_TIMEOUT(sampledColours(shown = window->grab().toImage()) > 3, 20000);
        QVERIFY(shown.save(folder.file(QStringLiteral("displays-reopened.png")), "PNG"));
        saveShot(shown, QStringLiteral("mainwindow-displays-reopened.png"));

        window->documentAt(0)->setModified(false);
        delete window;
        mwtest::stopProgram();
    }
};

VMC_XVFB_TEST_CLASS(TestMainWindowScreenshot)
#include "tst_mainwindow_screenshot.moc"
