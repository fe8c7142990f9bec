// The partner platform's home view coming up while a page of the window is
// open, as at a start with a file whose probe answers during the load: the
// window raises its open pages above the home view, and nothing else, so the
// picture opened afterwards is on screen on the edit page.

#include "TestMain.h"
#include "FakeBackend.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "util/BackEndOverride.h"
#include "web/FrontendController.h"
#include "web/dialogs/KVHomeSallowenSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using vmctest::FakeAnswer;

namespace {

const QByteArray kProbe("/partner/httptest.txt");
const QColor kPictureFill(200, 120, 40);

// What the screen shows at a global point.
QColor screenColour(const QPoint &global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0) : QColor();
}

} // namespace

class TestMainWindowPartnerHome : public QObject
{
    Q_OBJECT

private:
    vmctest::FakeBackend *m_server = nullptr;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
    CKvCallback m_callback;

private slots:
    void initTestCase()
    {
        m_server = new vmctest::FakeBackend;
        QVERIFY(m_server->isListening());
        // A probe made while the window is built waits until the test lets it
        // be answered (the next probe drops it).
        m_server->answer(kProbe, FakeAnswer::stall());
        m_server->setResponder([](const vmctest::FakeRequest &) { return FakeAnswer::html(); });
        const QString conf = CBackEndOverride::filePath();
        QVERIFY(QDir().mkpath(QFileInfo(conf).path()));
        QFile file(conf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("backend=" + m_server->baseUrl().toUtf8() + "\npartner=" + m_server->url("/partner").toUtf8()
                   + "\n");
        file.close();
        // Read only when no one else may read it.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        mwtest::startInstance();
        mwtest::startProgram()->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        qApp->installEventFilter(m_window);
        m_window->setGeometry(0, 0, 1600, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(m_folder.isValid());
    }

    void cleanupTestCase()
    {
        mwtest::stopWindow(m_window);
        QFile::remove(CBackEndOverride::filePath());
        delete m_server;
    }

    void pictureOpenedAfterTheHomeViewCameUpWithAPageOpenIsOnScreen()
    {
        CFrontendController *frontend = CKVAppInstance::GetInstance()->getFrontendController();
        QVERIFY(frontend);
        QCOMPARE(m_window->getPageIndex(), 0);
        QVERIFY(!m_window->findChild<CKVHomeSallowenSystem *>());

        // The load's progress page is up when the network comes back and the probe answers.
        m_window->showDialog(mwtest::kProgressPage, QString(), false, 600, 350, 400, 200);
        QVERIFY(m_window->hasVisibleDialog());
        m_server->answer(kProbe, FakeAnswer::bytes("ok", "text/plain"));
        QSignalSpy probed(frontend, &CFrontendController::sigCheckHttpStatusFinished);
        m_window->upSallowenNetWork(true);
        QVERIFY(probed.wait());
        QCOMPARE(probed.at(0).at(0).toBool(), true);
        QVERIFY(!m_server->requestsFor(kProbe).isEmpty());
        auto *home = m_window->findChild<CKVHomeSallowenSystem *>();
        QVERIFY(home && home->isVisible());
        // The open page stays above the home view.
        QWidget *progress = m_window->dialogContainer(mwtest::kProgressPage);
        QVERIFY(progress);
        const QObjectList stacking = m_window->children();
        QVERIFY(stacking.indexOf(progress) > stacking.indexOf(home));
        m_window->closeDialog(mwtest::kProgressPage);

        QVERIFY(mwtest::openPictureInActiveWindow(m_window, m_folder.file(QStringLiteral("a.png")), kPictureFill));
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view && view->isVisible());
        QWidget *viewport = view->viewport();
        const QPoint middle = viewport->rect().center();
        // Nothing of the window lies over the canvas, and the screen shows the picture there.
        QWidget *top = m_window->childAt(viewport->mapTo(m_window, middle));
        QVERIFY2(top && (top == view || view->isAncestorOf(top)), top ? top->metaObject()->className() : "none");
        QTRY_COMPARE(screenColour(viewport->mapToGlobal(middle)), kPictureFill);
    }
};

VMC_XVFB_TEST_CLASS(TestMainWindowPartnerHome)
#include "tst_mainwindow_xvfb_partnerhome.moc"
