// The front-end controller's pages over a window: the scalable pop-up's size
// and place, the cloud space behind the login gate with the token and the
// upload button given to its page (and nothing to a page it was led to), the
// dim overlay, and cloud printing with the shortcuts off while it runs.

#include "TestFixtures.h"
#include "TestMain.h"

#include "FakeBackend.h"
#include "FakeFrontendHost.h"
#include "TrustedHome.h"
#include "tst_settingfixture.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "web/dialogs/FrontendPages.h"
#include "web/dialogs/KVWebSallowenSystemDlg.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;
using vmctest::FakeRequest;

namespace frontendpagestest {

const QByteArray kCloudPage =
    "<html><head><title>loaded</title><script>"
    "function onLogin(token) { document.title += '|login ' + token; }"
    "function showCloudUploadHere(show, count) { document.title += '|upload ' + show + ' ' + count; }"
    "</script></head><body>cloud</body></html>";

class TestFrontendPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString why;
        if (!m_home.make(&why))
            QSKIP(qPrintable(why));
        m_server = std::make_unique<vmctest::FakeBackend>();
        m_server->setResponder([](const FakeRequest &) { return FakeAnswer::html(kCloudPage); });
        QByteArray ini = settingtest::standardIni();
        ini += "AccountCenterUrl=" + m_server->baseUrl().toUtf8() + "\n";
        ini += "CloudPrinting=" + m_server->baseUrl().toUtf8() + "\n";
        m_store = std::make_unique<settingtest::StoreFixture>(ini);
        m_store->store()->useScreenSize(QSize(1920, 1080));
    }
    void cleanupTestCase()
    {
        m_store.reset();
        m_server.reset();
    }
    void cleanup() { m_store->store()->setUserLogon(false); }

    // 80 x 50 per cent of a 1600 x 900 window, centred on its size wherever it stands.
    void popUpSizeAndPlace()
    {
        FakeHost host;
        CFrontendPages pages(&host);
        QRect seen;
        QTimer::singleShot(0, &pages, [&] {
            CKVWebSallowenSystemDlg *pop = pages.popWindow();
            QVERIFY(pop && pop->isVisible());
            seen = pop->geometry();
            QCOMPARE(pop->businessId(), QStringLiteral("webNewUserRight"));
            QCOMPARE(pop->dragBounds(), QRect(300, 100, 1600, 900));
            pop->close();
        });
        pages.showScalablePopWindow(80, 50, m_server->url(QStringLiteral("/pop")));
        QCOMPARE(seen, QRect(160, 225, 1280, 450));
    }

    void cloudSpaceBehindTheLoginGate()
    {
        FakeHost host;
        CFrontendPages pages(&host);
        // Refused: nothing is built.
        pages.showCloudSpaceDialog(true, 0, 1);
        QCOMPARE(host.gates, 1);
        QVERIFY(!pages.cloudSpaceDialog());

        host.gateAnswer = true;
        pages.showCloudSpaceDialog(true, 0, 1);
        CKVWebSallowenSystemDlg *cloud = pages.cloudSpaceDialog();
        QVERIFY(cloud && cloud->isVisible());
        QCOMPARE(cloud->geometry(), QRect((1600 - 1445) / 2 + 300, (900 - 813) / 2 + 100, 1445, 813));
        QCOMPARE(pages.getOpenCloudSpaceLabel(), 0);
        // The token goes in as a string literal, then the pending upload button.
        QTRY_COMPARE_WITH_TIMEOUT(cloud->webView()->title(), QStringLiteral("loaded|login tok\"en|upload 1 1"), 20000);
        QCOMPARE(cloud->webView()->url().fragment(QUrl::FullyEncoded),
                 QStringLiteral("/front/Cloud?token=tok%22en&vtype=kestrova"));
        // Open again: the button's script runs at once.
        pages.showCloudSpaceDialog(true, 1, 3);
        QCOMPARE(host.gates, 2);
        QTRY_COMPARE_WITH_TIMEOUT(cloud->webView()->title(),
                                  QStringLiteral("loaded|login tok\"en|upload 1 1|upload 1 3"), 10000);
        QCOMPARE(pages.getOpenCloudSpaceLabel(), 1);

        // Hidden and shown with the dim overlay behind it.
        pages.showOrHidCloudSpace(true);
        QWidget *overlay = pages.dimOverlay();
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(overlay->parentWidget(), &host.window);
        QCOMPARE(overlay->geometry(), QRect(0, 0, 1600, 900));
        QVERIFY(overlay->styleSheet().contains(QStringLiteral("rgba(0,0,0,192)")));
        pages.showOrHidCloudSpace(false);
        QVERIFY(!overlay->isVisible());
        QVERIFY(!cloud->isVisible());
        QCOMPARE(host.realTime, (QList<bool>{false, true}));

        // A page it was led to on another host gets no token on loading.
        const QUrl foreign(QStringLiteral("https://localhost:%1/elsewhere").arg(QUrl(m_server->baseUrl()).port()));
        cloud->webView()->load(foreign);
        QTRY_COMPARE_WITH_TIMEOUT(cloud->webView()->url(), foreign, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(cloud->webView()->title(), QStringLiteral("loaded"), 20000);
        pages.showOrHidCloudSpaceUpBtn(false, 0);
        QTRY_COMPARE_WITH_TIMEOUT(cloud->webView()->title(), QStringLiteral("loaded|upload 0 0"), 10000);

        // Logging out closes it.
        cloud->show();
        m_store->store()->setUserLogon(false);
        emit m_store->store()->afterUserLogout();
        QVERIFY(!cloud->isVisible());
    }

    void cloudPrintingNeedsALoginAndStopsTheShortcuts()
    {
        FakeHost host;
        CFrontendPages pages(&host);
        pages.showCloudPrintingDialog();
        QCOMPARE(host.loginPages, 1);
        QVERIFY(host.shortcuts.isEmpty());
        m_store->store()->setUserInfo(QStringLiteral("{\"token\":\"t\",\"nickName\":\"ann\"}"));
        QList<bool> during;
        QTimer::singleShot(0, &pages, [&] {
            CKVWebSallowenSystemDlg *print = pages.cloudPrintingDialog();
            during = host.shortcuts;
            QCOMPARE(print->size(), QSize(1200, 800));
            QCOMPARE(print->titleLabel()->text(), QStringLiteral("Cloud print"));
            print->close();
        });
        pages.showCloudPrintingDialog();
        QCOMPARE(during, QList<bool>{false});
        QCOMPARE(host.shortcuts, (QList<bool>{false, true}));
    }

private:
    webpagestest::TrustedHome m_home;
    std::unique_ptr<vmctest::FakeBackend> m_server;
    std::unique_ptr<settingtest::StoreFixture> m_store;
};

VMC_XVFB_TEST_CLASS(TestFrontendPages)

} // namespace frontendpagestest

#include "tst_frontendpages.moc"
