// The web pages' bridge answers from the main window while it lives: the
// canvas and the page picture come from the window's document, a social
// login answer counts only from the open login page's own view, and once
// the window is gone the bridge answers as without one. The busy animation
// holds the window's web key lock; an enterprise account and an activity
// picture go on to the front-end controller.

#include "TestMain.h"
#include "FakeBackend.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"
#include "web/FrontendController.h"
#include "web/bridge/BridgeJS.h"
#include "web/dialogs/KVWebDlg.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using vmctest::FakeAnswer;

namespace {

const QByteArray kUserInfo("/api/v1/pc/getUserInfo");

QJsonObject canvasInfo(const QString &what)
{
    return QJsonDocument::fromJson(BridgeJS::GetInstance()->getCanvasInfo(what).toUtf8()).object();
}

} // namespace

class TestMainWindowBridge : public QObject
{
    Q_OBJECT

private:
    vmctest::FakeBackend *m_server = nullptr;
    QByteArray m_savedBackEnd;
    CKVMainWindow *m_window = nullptr;

private slots:
    void initTestCase()
    {
        m_server = new vmctest::FakeBackend;
        QVERIFY(m_server->isListening());
        m_savedBackEnd = qgetenv("VMC_BACKEND_URL");
        qputenv("VMC_BACKEND_URL", m_server->baseUrl().toUtf8());
        mwtest::startInstance();
        mwtest::startProgram();
        // The login page's own site is the local server too: nothing else is contacted.
        CKVAppSetting::GetInstance()->setValue(QStringLiteral("SocialLoginUrl"), m_server->baseUrl());
        m_window = new CKVMainWindow;
        m_window->setGeometry(0, 0, 1280, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
        qputenv("VMC_BACKEND_URL", m_savedBackEnd);
        delete m_server;
    }

    void canvasInfoCarriesTheWindowsCanvasAndPage()
    {
        IFramework *framework = GetFramework();
        IDocument *document = framework->newDocument(0, QString());
        framework->setCurrentDocument(document);
        m_window->createGraphicsView(document);
        m_window->updateDocumentListModel();
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        m_window->setDocInfo({{QStringLiteral("docRatio"), 72}});
        m_window->updateDocSize(320, 200, true);
        QCOMPARE(page->getRect(), QRectF(0, 0, 320, 200));

        const QJsonObject all = canvasInfo(QStringLiteral("all"));
        const QSizeF canvas = m_window->getCanvasSize();
        QVERIFY(!canvas.isEmpty());
        QCOMPARE(all.value(QStringLiteral("width")).toDouble(), canvas.width());
        QCOMPARE(all.value(QStringLiteral("height")).toDouble(), canvas.height());
        // No object selected: the picture is the page, rendered over white.
        QCOMPARE(all.value(QStringLiteral("imageWidth")).toInt(), 320);
        QCOMPARE(all.value(QStringLiteral("imageHeight")).toInt(), 200);
        const QString url = all.value(QStringLiteral("url")).toString();
        const QString prefix = QStringLiteral("data:image/png;base64,");
        QVERIFY2(url.startsWith(prefix), qPrintable(url.left(40)));
        const QImage picture = QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), "PNG");
        QCOMPARE(picture.size(), QSize(320, 200));
        QCOMPARE(picture.pixelColor(160, 100), QColor(Qt::white));

        // Size alone carries no picture.
        const QJsonObject size = canvasInfo(QStringLiteral("size"));
        QCOMPARE(size.value(QStringLiteral("width")).toDouble(), canvas.width());
        QVERIFY(!size.contains(QStringLiteral("url")));

        document->setModified(false);
        m_window->closeDocument(0);
    }

    void socialLoginCountsOnlyFromTheOpenLoginPage()
    {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        setting->setUserLogon(false);
        m_server->answer(kUserInfo,
                         FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("account"), QStringLiteral("ann@example")},
                                                             {QStringLiteral("nickName"), QStringLiteral("Ann")}}));
        m_server->clearRequests();
        const QString answer = QStringLiteral("{\"token\":\"T-1\",\"nickName\":\"ann\"}");
        // Stands for another window's page.
        QObject stranger;
        QPointer<CKVWebDlg> dialog;
        bool ranInside = false;
        const auto answerFromPages = [&] {
            ranInside = true;
            for (CKVWebDlg *open : m_window->findChildren<CKVWebDlg *>()) {
                if (open->isVisible())
                    dialog = open;
            }
            QVERIFY(dialog);
            QWebEngineView *view = dialog->findChild<QWebEngineView *>();
            QVERIFY(view);
            // Another page's bridge: nothing is asked of the back end.
            BridgeJS::GetInstance()->onWeChartLogin(answer, &stranger);
            QCoreApplication::processEvents();
            QVERIFY(m_server->requestsFor(kUserInfo).isEmpty());
            QVERIFY(dialog->isVisible());
            // The login page's own bridge: the token is confirmed, the user logged in, the page closed.
            BridgeJS::GetInstance()->onWeChartLogin(answer, view->page());
            QTRY_VERIFY(!dialog || !dialog->isVisible());
        };
        QTimer::singleShot(0, m_window, [&] {
            answerFromPages();
            // A failed check must not leave the modal page waiting.
            if (dialog && dialog->isVisible())
                dialog->close();
        });
        m_window->showWeChatLogin();
        QVERIFY(ranInside);
        QCOMPARE(m_server->requestsFor(kUserInfo).size(), 1);
        QCOMPARE(m_server->requestsFor(kUserInfo).value(0).queryValue(QStringLiteral("token")), QStringLiteral("T-1"));
        QVERIFY(setting->getUserLogon());
        QCOMPARE(setting->getUserToken(), QStringLiteral("T-1"));

        // The page is gone: a late answer logs nobody in again.
        m_server->clearRequests();
        QObject late;
        BridgeJS::GetInstance()->onWeChartLogin(QStringLiteral("{\"token\":\"T-2\",\"nickName\":\"bob\"}"), &late);
        QCoreApplication::processEvents();
        QVERIFY(m_server->requestsFor(kUserInfo).isEmpty());
        QCOMPARE(setting->getUserToken(), QStringLiteral("T-1"));
        setting->setUserLogon(false);
    }

    // While a page works the window's canvas keys stay with the page.
    void busyAnimationHoldsTheWebKeyLock()
    {
        QVERIFY(!m_window->isKeyPressBlocked());
        BridgeJS::GetInstance()->displayLoadAnimation(true);
        QVERIFY(m_window->isKeyPressBlocked());
        BridgeJS::GetInstance()->displayLoadAnimation(false);
        QVERIFY(!m_window->isKeyPressBlocked());
    }

    void enterpriseAccountAndActivityPictureReachTheController()
    {
        CFrontendController *frontend = CKVAppInstance::GetInstance()->getFrontendController();
        QVERIFY(frontend);
        QSignalSpy accounts(frontend, &CFrontendController::showEnterpriseAccountInfo);
        BridgeJS::GetInstance()->getEnterpriseAccountJsonData(
            QStringLiteral("{\"code\":1,\"account\":\"ent\",\"password\":\"pw\"}"));
        QCOMPARE(accounts.count(), 1);
        QCOMPARE(accounts.first().at(0).toString(), QStringLiteral("ent"));
        QCOMPARE(accounts.first().at(1).toString(), QStringLiteral("pw"));

        // The current page, rendered, goes to the activity album.
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        setting->setUserInfo(QStringLiteral("{\"token\":\"T-7\",\"nickName\":\"ann\"}"));
        IFramework *framework = GetFramework();
        IDocument *document = framework->newDocument(0, QString());
        framework->setCurrentDocument(document);
        m_window->createGraphicsView(document);
        m_window->updateDocumentListModel();
        BridgeJS::GetInstance()->getJsonData(QStringLiteral("{\"activetyno\":\"A-7\",\"name\":\"walk\"}"));
        const QByteArray upload("/api/v1/pc/activety/photo/save");
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsFor(upload).size(), 1, 20000);
        QByteArray number;
        bool picture = false;
        const QList<vmctest::FakePart> parts = m_server->requestsFor(upload).first().parts;
        for (const vmctest::FakePart &part : parts) {
            if (part.name == "activetyno")
                number = part.body;
            if (part.name == "image")
                picture = !QImage::fromData(part.body).isNull();
        }
        QCOMPARE(number, QByteArray("A-7"));
        QVERIFY(picture);
        document->setModified(false);
        m_window->closeDocument(0);
        setting->setUserLogon(false);
    }

    // Runs last: the window goes.
    void windowGoneLeavesTheBridgeWithoutHost()
    {
        QVERIFY(BridgeJS::GetInstance()->host());
        delete m_window;
        m_window = nullptr;
        QVERIFY(!BridgeJS::GetInstance()->host());
        QCOMPARE(BridgeJS::GetInstance()->getCanvasInfo(QStringLiteral("all")), QStringLiteral("{}"));
    }
};

VMC_XVFB_TEST_CLASS(TestMainWindowBridge)
#include "tst_mainwindow_xvfb_bridge.moc"
