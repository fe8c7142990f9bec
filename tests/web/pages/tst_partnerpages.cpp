// The partner platform's windows: where the home view starts and where the
// window's size brings it, what the probe and the network do with it, the
// scripts a partner page receives on login and logout (over HTTPS from the
// fake back end, whose authority the test's own NSS database trusts), the
// search dialog's entry mode and class filter, and the naming of a clicked
// picture.

#include "TestFixtures.h"
#include "TestMain.h"

#include "FakeBackend.h"
#include "TrustedHome.h"
#include "tst_settingfixture.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "web/dialogs/KVHomeSallowenSystem.h"
#include "web/dialogs/KVWebSallowenSystemDlg.h"
#include "web/dialogs/PartnerPagesController.h"
#include "web/dialogs/PartnerPagesHost.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;
using vmctest::FakeRequest;

namespace partnerpagestest {

// Every call adds itself to the page's title, so the test sees what the page
// received and in which order.
const QByteArray kPartnerPage =
    "<html><head><title>loaded</title><script>"
    "function onLogin(token, version) { document.title += '|login ' + token + ' ' + version; }"
    "function offLogin() { document.title += '|logout'; }"
    "function letGo(id) { document.title += '|class ' + id; }"
    "</script></head><body>partner</body></html>";

class FakeHost : public IPartnerPagesHost
{
public:
    FakeHost()
    {
        parent.resize(1600, 900);
        parent.show();
    }
    QWidget *window() override { return &parent; }
    QRect windowGeometry() override { return QRect(parent.x(), parent.y(), parent.width(), parent.height()); }
    int mainPageIndex() override { return pageIndex; }
    bool hasVisibleDialog() override { return false; }
    void raiseVisibleDialogs() override {}
    QString selectedObjectId() override { return selected; }
    void saveOriginalImageData(const QString &imageType) override { originals.append(imageType); }
    void queueDownload(const QString &target, const QString &url, const QVariantMap &params) override
    {
        downloads.append({target, url, params});
    }
    QString dataPath() override { return data.path() + QLatin1Char('/'); }

    struct Download
    {
        QString target;
        QString url;
        QVariantMap params;
    };
    QWidget parent;
    int pageIndex = 0;
    QString selected;
    QStringList originals;
    QList<Download> downloads;
    vmctest::TempFolder data;
};

class TestPartnerPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString why;
        if (!m_home.make(&why))
            QSKIP(qPrintable(why));
        m_server = std::make_unique<vmctest::FakeBackend>();
        m_server->setResponder([](const FakeRequest &) { return FakeAnswer::html(kPartnerPage); });
        QByteArray ini = settingtest::standardIni();
        ini += "ASallowenUrl=" + m_server->baseUrl().toUtf8() + "\n";
        m_store = std::make_unique<settingtest::StoreFixture>(ini);
        m_store->store()->useScreenSize(QSize(1920, 1080));
    }
    void cleanupTestCase()
    {
        m_store.reset();
        m_server.reset();
    }
    void cleanup()
    {
        CKVAppSetting *setting = m_store->store();
        setting->useScreenSize(QSize(1920, 1080));
        setting->setUserLogon(false);
    }

    // The view starts beside the left column at the screen's size; the first
    // fit brings it to the window's.
    void homeViewStartsAtTheScreenAndFitsTheWindow()
    {
        FakeHost host;
        CPartnerPagesController partner(&host);
        partner.showHomeSallowenSystem(true, true);
        CKVHomeSallowenSystem *home = partner.homeView();
        QVERIFY(home);
        QCOMPARE(home->parentWidget(), &host.parent);
        QCOMPARE(home->geometry(), QRect(354, 56, 1920 - 356, 1080));
        QCOMPARE(partner.getInputType(), QStringLiteral("home"));
        // A reload asked of a view that did not exist loads the home address.
        QTRY_VERIFY(home->webView()->url().isValid());
        QVERIFY(home->webView()->url().toString().contains(QStringLiteral("indexVisualHome")));
        // A page view the window makes later stays under it once it is shown again.
        home->hide();
        QWidget laterPage(&host.parent);
        laterPage.show();
        partner.upHomeSallowenSystem();
        QCOMPARE(host.parent.children().last(), home);
        QCOMPARE(home->geometry(), QRect(356, 56, 1600 - 356, 900 - 56));
        QCOMPARE(home->webView()->size(), QSize(1600 - 356, 900 - 56));
        QVERIFY(home->isVisibleTo(&host.parent));
    }

    void probeAndNetworkShowOrHideTheView_data()
    {
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("shown");
        QTest::newRow("reached over the home page") << 0 << true << true << true;
        // Over another page the view is made only once the home page shows.
        QTest::newRow("reached over the editor") << 1 << true << false << false;
        QTest::newRow("not reached") << 0 << false << false << false;
    }
    void probeAndNetworkShowOrHideTheView()
    {
        QFETCH(int, pageIndex);
        QFETCH(bool, reached);
        QFETCH(bool, exists);
        QFETCH(bool, shown);
        FakeHost host;
        host.pageIndex = pageIndex;
        CPartnerPagesController partner(&host);
        partner.onCheckHttpStatusFinished(reached);
        QCOMPARE(partner.homeView() != nullptr, exists);
        if (!exists) {
            host.pageIndex = 0;
            partner.upHomeSallowenSystem();
            QCOMPARE(partner.homeView() != nullptr, reached);
            if (!reached)
                return;
            QVERIFY(partner.homeView()->isVisibleTo(&host.parent));
            // Leaving the home page takes the view away.
            QPointer<CKVHomeSallowenSystem> left = partner.homeView();
            partner.leaveHomePage();
            QVERIFY(!partner.homeView());
            QTRY_VERIFY(!left);
            return;
        }
        QCOMPARE(partner.homeView()->isVisibleTo(&host.parent), shown);
        // Going offline hides it; coming back online asks for a probe.
        QVERIFY(!partner.followNetwork(false, true));
        QVERIFY(!partner.homeView()->isVisibleTo(&host.parent));
        QVERIFY(!partner.followNetwork(true, false));
        QVERIFY(partner.followNetwork(true, true));
        // A page that fails to load takes the view with it; the next show makes a new one.
        QPointer<CKVHomeSallowenSystem> old = partner.homeView();
        partner.doHomeSallowenSystem(true);
        QCOMPARE(partner.homeView(), old.data());
        partner.doHomeSallowenSystem(false);
        QVERIFY(!partner.homeView());
        QTRY_VERIFY(!old);
        partner.showHomeSallowenSystem();
        QVERIFY(partner.homeView());
    }

    // The page loads, is told of the login with the token and "v3", and of the logout.
    void partnerPageSeesLoginAndLogout()
    {
        FakeHost host;
        CPartnerPagesController partner(&host);
        CKVAppSetting *setting = m_store->store();
        partner.showHomeSallowenSystem();
        CKVHomeSallowenSystem *home = partner.homeView();
        QSignalSpy loaded(home, &CKVHomeSallowenSystem::webLoadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(home->webView()->title(), QStringLiteral("loaded"), 20000);
        // The page's script names it before the view reports the load done;
        // a login between the two would reach the page from both.
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 20000);
        // A token with quotes and a backslash reaches the page as it is.
        setting->setUserInfo(QStringLiteral("{\"token\":\"t\\\"1\\\\x\",\"nickName\":\"ann\"}"));
        QTRY_COMPARE_WITH_TIMEOUT(home->webView()->title(), QStringLiteral("loaded|login t\"1\\x v3"), 10000);
        partner.offLoginSallowenSystem();
        QTRY_COMPARE_WITH_TIMEOUT(home->webView()->title(), QStringLiteral("loaded|login t\"1\\x v3|logout"), 10000);
        const FakeRequest first = m_server->requests().value(0);
        QCOMPARE(first.method, QByteArray("GET"));
    }

    // A page the view was led to that is not the platform's gets no token:
    // "localhost" stands for a foreign site.
    void foreignPageGetsNoToken()
    {
        FakeHost host;
        CPartnerPagesController partner(&host);
        partner.showHomeSallowenSystem();
        CKVHomeSallowenSystem *home = partner.homeView();
        QTRY_COMPARE_WITH_TIMEOUT(home->webView()->title(), QStringLiteral("loaded"), 20000);
        const QUrl foreign(QStringLiteral("https://localhost:%1/foreign").arg(QUrl(m_server->baseUrl()).port()));
        home->loadUrl(foreign.toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(home->webView()->url(), foreign, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(home->webView()->title(), QStringLiteral("loaded"), 20000);
        m_store->store()->setUserInfo(QStringLiteral("{\"token\":\"secret-token\",\"nickName\":\"ann\"}"));
        partner.onLoginSallowenSystem();
        // The logout script, which carries nothing, comes; the login never did.
        partner.offLoginSallowenSystem();
        QTRY_COMPARE_WITH_TIMEOUT(home->webView()->title(), QStringLiteral("loaded|logout"), 10000);
    }

    // The search dialog runs with the entry mode "resources"; "letGo" comes
    // only when the class changes, and the first call runs no script.
    void searchDialogEntryModeAndClass()
    {
        FakeHost host;
        CPartnerPagesController partner(&host);
        QStringList modes;
        QStringList titles;
        const auto closeWhenShown = [&](const QString &expectedTitle) {
            QTimer::singleShot(0, &partner, [&, expectedTitle] {
                CKVWebSallowenSystemDlg *dialog = partner.searchDialog();
                modes.append(partner.getInputType());
                if (!expectedTitle.isEmpty())
                    QTRY_COMPARE_WITH_TIMEOUT(dialog->webView()->title(), expectedTitle, 20000);
                titles.append(dialog->webView()->title());
                dialog->close();
            });
        };
        closeWhenShown(QStringLiteral("loaded"));
        partner.showSallowenSystem(QStringLiteral("7"));
        QVERIFY(partner.isSallowenDialog());
        QCOMPARE(partner.getInputType(), QStringLiteral("home"));
        QVERIFY(partner.searchDialog()->webView()->url().toString().contains(QStringLiteral("&&classid=7&&checkcode=")));
        closeWhenShown(QString());
        partner.showSallowenSystem(QStringLiteral("7"));
        closeWhenShown(QStringLiteral("loaded|class 9"));
        partner.showSallowenSystem(QStringLiteral("9"));
        QCOMPARE(modes, (QStringList{"resources", "resources", "resources"}));
        QCOMPARE(titles, (QStringList{"loaded", "loaded", "loaded|class 9"}));
    }

    void clickedPictureNames_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://127.0.0.1/a/b/pic.png" << "pic.png";
        QTest::newRow("query with a slash") << "https://127.0.0.1/a/pic.png?size=1/2" << "pic.png";
        QTest::newRow("folder") << "https://127.0.0.1/a/" << "";
        QTest::newRow("dot dot") << "https://127.0.0.1/a/%2E%2E" << "";
        QTest::newRow("encoded slash") << "https://127.0.0.1/a/..%2F..%2Fevil.png" << "evil.png";
        QTest::newRow("backslash") << "https://127.0.0.1/a/..%5Cevil.png" << "";
        QTest::newRow("original") << "https://127.0.0.1/x/original-image.jpg" << "original-image.jpg";
    }
    void clickedPictureNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(CPartnerPagesController::clickedFileName(url), name);
        FakeHost host;
        CPartnerPagesController partner(&host);
        partner.onClickUrl(QStringLiteral("pic"), url);
        QVERIFY(host.downloads.isEmpty()); // nothing selected
        host.selected = QStringLiteral("42");
        partner.onClickUrl(QStringLiteral("pic"), url);
        if (name == QLatin1String("original-image.jpg")) {
            QCOMPARE(host.originals, QStringList{QStringLiteral("pic")});
            QVERIFY(host.downloads.isEmpty());
        } else if (name.isEmpty()) {
            QVERIFY(host.downloads.isEmpty());
        } else {
            QCOMPARE(host.downloads.size(), 1);
            QCOMPARE(host.downloads.first().target, host.dataPath() + QStringLiteral("image/") + name);
            QCOMPARE(host.downloads.first().url, url);
            QCOMPARE(host.downloads.first().params,
                     (QVariantMap{{QStringLiteral("obj_id"), QStringLiteral("42")}, {QStringLiteral("imageType"), QStringLiteral("pic")}}));
        }
    }

    void scriptArgumentsAreStringLiterals()
    {
        QCOMPARE(CPartnerPagesController::scriptCall(QStringLiteral("onLogin"),
                                                     {QStringLiteral("a\"b\\c</script>\n"), QStringLiteral("v3")}),
                 QStringLiteral("onLogin(\"a\\\"b\\\\c</script>\\n\",\"v3\")"));
        QCOMPARE(CPartnerPagesController::scriptCall(QStringLiteral("letGo"), {QString(QChar(0x2028))}),
                 QStringLiteral("letGo(\"\\u2028\")"));
    }

private:
    webpagestest::TrustedHome m_home;
    std::unique_ptr<vmctest::FakeBackend> m_server;
    std::unique_ptr<settingtest::StoreFixture> m_store;
};

VMC_XVFB_TEST_CLASS(TestPartnerPages)

} // namespace partnerpagestest

#include "tst_partnerpages.moc"
