#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"

#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

// The edit page inside the main scene's loader, or null while it is not built.
QObject *editPage(CKVMainWindow *window)
{
    QQuickItem *root = window->mainView() ? window->mainView()->rootObject() : nullptr;
    QObject *loader = root ? root->findChild<QObject *>(QStringLiteral("editPageLoader")) : nullptr;
    return loader ? loader->property("item").value<QObject *>() : nullptr;
}

} // namespace

// A start shows the home page without building the edit page, the larger part
// of the scene: it is built after the first frame, or at once when the edit
// page is shown before any (a start with a file to open). A window each.
class TestMainWindowEditPageLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        mwtest::startProgram();
    }

    void cleanupTestCase() { mwtest::stopProgram(); }

    void builtOnceTheHomePageIsDrawn()
    {
        CKVMainWindow window;
        QVERIFY(window.mainView()->rootObject());
        QCOMPARE(window.mainPageIndex(), 0);
        // Nothing has been drawn before the window is shown.
        QVERIFY(!editPage(&window));
        window.resize(1400, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(editPage(&window));
        QVERIFY(editPage(&window)->findChild<QObject *>(QStringLiteral("widgetPanel")));
        QCOMPARE(window.mainPageIndex(), 0);
    }

    void builtAtOnceWhenShownFirst()
    {
        CKVMainWindow window;
        QVERIFY(!editPage(&window));
        window.setPageIndex(1);
        QVERIFY(editPage(&window));
        QVERIFY(editPage(&window)->findChild<QObject *>(QStringLiteral("toolPalette")));
    }
};

VMC_TEST_CLASS(TestMainWindowEditPageLoad)
#include "tst_mainwindow_editpageload.moc"
