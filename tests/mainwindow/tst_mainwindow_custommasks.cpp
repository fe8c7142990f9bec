/*
 * Runs the right panel's two mask buttons in a real main window with nobody logged on. A small
 * grey picture is written to a temporary folder and opened once, and every test shares that
 * window, its tool controller and the two buttons found in the QML tree. One test changes the tool
 * and watches the selection button. The other clicks each button, cancels the login page from a
 * timer, then checks the message box, the mask folder and the selected shape. The tool and the
 * selection are reset after each row, so rows do not depend on each other.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDir>
#include <QGraphicsItem>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QtTest>

// The right panel's roads to a custom mask from what is not a picture: the
// pixel selection while a selection tool is current, the selected shape or
// Bezier path. Both save through the image selection, which asks for a
// logged-on user first; nobody logs on here.
class TestMainWindowCustomMasks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        QVERIFY(m_folder.isValid());
        QImage picture(240, 180, QImage::Format_RGB32);
        picture.fill(QColor(250, 250, 250));
        const QString path = m_folder.file(QStringLiteral("canvas.png"));
        QVERIFY(picture.save(path));
        // The picture must be on disk by now, as the window opens it by path; 1 is the result the
        // tests take as opened.
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->setPageIndex(1);
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        // The macro evaluates the assignment again on each poll, so the member ends up holding the
        // button once the QML tree has created it. A null result just means another try until the
        // time runs out.
        QTRY_VERIFY((m_fromSelection = root->findChild<QQuickItem *>(QStringLiteral("selectionToMask"))));
        QTRY_VERIFY((m_fromShape = root->findChild<QQuickItem *>(QStringLiteral("shapeToMask"))));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup()
    {
        // Runs after each data row, failed ones too. Going back to SELECT hides the selection
        // button, so the next row starts from a known panel.
        m_tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
        if (IKvPage *page = m_window->getCurrentPage())
            page->clearSelection();
    }

    // The selection button shows with the selection tools only.
    void selectionButtonFollowsTheTool_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("shown");
        QTest::newRow("rectangle selection") << int(CZoToolController::SELECTION) << true;
        QTest::newRow("lasso") << int(CZoToolController::LASSO) << true;
        QTest::newRow("polygon") << int(CZoToolController::POLYGON) << true;
        QTest::newRow("select") << int(CZoToolController::SELECT) << false;
        QTest::newRow("brush") << int(CZoToolController::NEWGRAFFITI) << false;
    }
    void selectionButtonFollowsTheTool()
    {
        QFETCH(int, tool);
        QFETCH(bool, shown);
        m_tools->setToolType(tool, QVariantMap(), true);
        // Polled rather than compared at once, since the panel may follow the tool only after some
        // events have run.
        QTRY_COMPARE(m_fromSelection->isVisible(), shown);
    }

    // Logged out, each road shows the login page once; closed without a
    // logon, no mask is written and the failure is told in a box. The shape
    // is selected again afterwards.
    void logonComesFirst_data()
    {
        QTest::addColumn<bool>("shape");
        QTest::newRow("from the selection") << false;
        QTest::newRow("from a shape") << true;
    }
    void logonComesFirst()
    {
        QFETCH(bool, shape);
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        // Stays null on the selection row, and so also tells the end of the test whether there is
        // a shape to remove.
        CKVRootObject *drawn = nullptr;
        QQuickItem *button = m_fromSelection;
        if (shape) {
            drawn = m_framework->createObject(OT_SVG, -1, true);
            QVERIFY(drawn);
            drawn->SetSubType(OT_SVG_SHAPE);
            QVERIFY(page->addObject(drawn, QPointF(20, 20), true, false));
            drawn->setSize(QSizeF(80, 60), false, true);
            // Clearing first leaves the new shape as the only selected object, which is what
            // brings up the shape button.
            page->clearSelection();
            drawn->GetGraphicsItemPtr()->setSelected(true);
            button = m_fromShape;
        } else {
            m_tools->setToolType(CZoToolController::SELECTION, QVariantMap(), true);
        }
        QTRY_VERIFY(button->isVisible());
        // On the selection row the shape button must be hidden; on the shape row this holds
        // whatever the button does.
        QVERIFY(!m_fromShape->isVisible() || shape);

        const QString folder = m_window->getCustomMaskObjectPath();
        QVERIFY(!folder.isEmpty());
        // Listed before the click, so a mask file added or removed by the failed attempt makes the
        // later comparison fail. The listing is sorted by name by default, which makes the two
        // lists comparable.
        const QStringList before = QDir(folder).entryList({QStringLiteral("*_l.png")}, QDir::Files);
        const QString loginPage = QStringLiteral("KvLoginDlg.qml");
        int loginsShown = 0;
        // The timer also fires inside a nested event loop, so the login page is answered even if
        // the click handler waits for it. Each tick that finds the page adds one; the count stays
        // at 1 only if closing removes the page before the next tick, 10 ms later.
        QTimer loginCloser;
        connect(&loginCloser, &QTimer::timeout, m_window, [&]() {
            if (m_window->dialogView(loginPage)) {
                ++loginsShown;
                m_window->closeDialog(loginPage, {{QStringLiteral("modal_result"), QStringLiteral("cancel")}});
            }
        });
        loginCloser.start(10);
        QTest::mouseClick(m_window->mainView(), Qt::LeftButton, Qt::NoModifier, mwtest::centreOf(button));
        QTRY_COMPARE(loginsShown, 1);
        QTRY_VERIFY(m_window->dialogView(mwtest::kMessagePage));
        loginCloser.stop();
        const QVariantMap message = m_window->getMessageboxParam();
        QCOMPARE(message.value(QStringLiteral("type")).toString(), QStringLiteral("info"));
        QCOMPARE(message.value(QStringLiteral("text")).toString(), QStringLiteral("filed for create custom mask"));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*_l.png")}, QDir::Files), before);
        if (shape) {
            QCOMPARE(m_window->getSelectedObject(), drawn);
            QVERIFY(m_window->isShapeOrBezierpenSelected());
        }
        QQuickWidget *view = m_window->dialogView(mwtest::kMessagePage);
        // Queued before the wait below, which blocks: the key press is delivered once the waiting
        // loop runs.
        QTimer::singleShot(0, m_window, [view]() { mwtest::pressKey(view, Qt::Key_Escape); });
        m_window->waitDialogResult(mwtest::kMessagePage);
        // The document is shared by all tests, so the shape is deselected and taken out again.
        if (drawn) {
            page->clearSelection();
            page->removeObject(drawn, false);
        }
    }

private:
    // A member, so the address handed to the framework stays valid until the program has been
    // stopped.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    QQuickItem *m_fromSelection = nullptr;
    QQuickItem *m_fromShape = nullptr;
    vmctest::TempFolder m_folder;
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included below it.
VMC_TEST_CLASS(TestMainWindowCustomMasks)
#include "tst_mainwindow_custommasks.moc"
