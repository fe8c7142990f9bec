/*
 * Drives pages of a local fake back end through real web dialogs and checks what the script bridge
 * hands to which site. The certificate database is made once, before the first page exists; around
 * each test a new server, settings store and fake host are hooked up to the shared bridge object
 * and unhooked again. A page's script calls bridge slots and leaves the results in script
 * variables, which the tests poll with evaluate(). Where a call gives no answer to wait for, an
 * answered one is sent after it: once that answer is back, the earlier call has been dispatched.
 */
#include "FakeBackendPages.h"
#include "FakeBridgeHost.h"
#include "PageScript.h"
#include "TestFixtures.h"
#include "UrlCatcher.h"
#include "TestMain.h"
#include "WebFixture.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "web/bridge/BridgeFront.h"
#include "web/bridge/BridgeJS.h"
#include "web/dialogs/KVHomeSallowenSystem.h"
#include "web/dialogs/KVWebSallowenSystemDlg.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>

using bridgetest::FakeBridgeHost;
using bridgetest::UrlCatcher;

namespace {

using webpagestest::evaluate;

// Runs a program to its end and tells whether it succeeded. A program that can't be started, one
// that takes longer than 30 seconds, a crash and a non-zero exit code all come out as false.
bool run(const QString &program, const QStringList &arguments)
{
    // The arguments go to the program as a list, without a shell, so a folder name with spaces
    // needs no quoting.
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}


} // namespace

// The fake back end's pages in the program's web dialogs, each with its own
// bridge front: pages of the back end get the token, the canvas and files;
// the same page reached as "localhost", a foreign site, gets none of them.
class TestBridgePages : public QObject
{
    Q_OBJECT

private slots:
    // Has to run before a web page exists in this process: the engine looks for its certificate
    // database under HOME, so the variable must point to the temporary home by then.
    void initTestCase()
    {
        // The web engine trusts the test authority through the NSS database
        // of a home of our own, never the user's.
        qputenv("HOME", m_home.file(QStringLiteral("home")).toUtf8());
        // The folder under the home directory where the engine looks on Linux; certutil does not
        // make missing parent folders, hence the mkpath.
        const QString nss = m_home.file(QStringLiteral("home/.pki/nssdb"));
        QVERIFY(QDir().mkpath(nss));
        // Without an empty password certutil would ask for one on the terminal and the test would
        // hang until the timeout in run().
        QVERIFY2(run(QStringLiteral("certutil"), {QStringLiteral("-N"), QStringLiteral("-d"), QStringLiteral("sql:") + nss,
                                                  QStringLiteral("--empty-password")}),
                 "certutil (libnss3-tools) could not make the database");
        // The trust flags "C,," accept the authority as an issuer of server certificates and for
        // nothing else. Without this entry the https pages of the fake server would fail to load.
        QVERIFY(run(QStringLiteral("certutil"),
                    {QStringLiteral("-A"), QStringLiteral("-d"), QStringLiteral("sql:") + nss, QStringLiteral("-n"),
                     QStringLiteral("velmoracode test authority"), QStringLiteral("-t"), QStringLiteral("C,,"),
                     QStringLiteral("-i"), vmctest::FakeBackend::authorityFolder() + QStringLiteral("/ca.crt")}));
    }

    void init()
    {
        m_web = std::make_unique<webtest::WebFixture>();
        // The responder offers each request to the page answers first; what they don't handle is
        // taken as a question about a token.
        m_web->server.setResponder([](const vmctest::FakeRequest &request) {
            vmctest::FakeAnswer answer;
            if (vmctest::answerPageRequest(request, &answer))
                return answer;
            // This is the one token that is confirmed, with code 0. Other tokens, and requests
            // without one, get code 12, so a login succeeds here just when "page-token" reaches
            // the server.
            if (request.queryValue(QStringLiteral("token")) == QLatin1String("page-token"))
                return vmctest::FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("account"), QStringLiteral("w")}});
            return vmctest::FakeAnswer::envelope(12, QJsonValue(), QStringLiteral("token has expired"));
        });
        // A fresh value drops the calls, selection and pictures that the test before left in the
        // host; the tests compare the list of calls as a whole.
        m_host = FakeBridgeHost();
        m_host.page = QImage(200, 100, QImage::Format_RGB32);
        m_host.page.fill(Qt::white);
        m_host.token = QStringLiteral("partner-sdk");
        vmctest::TempFolder &print = m_print;
        // 300 equal bytes are easy to rebuild in the test that decodes the print file's packet.
        m_host.printFile = print.write(QStringLiteral("print.png"), QByteArray(300, 'p'));
        // The bridge is one object for the whole process and is given the address of a member, so
        // cleanup() has to take it back.
        BridgeJS::GetInstance()->setHost(&m_host);
        CKVAppSetting *setting = m_web->store->store();
        setting->setUserToken(QStringLiteral("walker-token-1"));
        setting->setUserLogon(true);
        // Reads the permitted sites from the settings again, now that the fixture of this test is
        // in place.
        CBridgeFront::useSettingsOrigins();
    }
    void cleanup()
    {
        // The host goes first, so that nothing on its way through the bridge reaches it while the
        // rest is taken down.
        BridgeJS::GetInstance()->setHost(nullptr);
        // Undoes the setOrigins() of the partner tests; otherwise "localhost" would still count as
        // the partner's site in the next test.
        CBridgeFront::useSettingsOrigins();
        m_web.reset();
    }

    void pagesGetWhatTheirSiteMay_data()
    {
        // Both names lead to the same server and port, so the rows differ in nothing but the host
        // part of the page's origin.
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("ours");
        QTest::newRow("the back end") << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("a foreign site") << QStringLiteral("localhost") << false;
    }
    void pagesGetWhatTheirSiteMay()
    {
        QFETCH(QString, host);
        QFETCH(bool, ours);
        CKVWebSallowenSystemDlg dialog(1000, 700, QString(), true);
        QWebEnginePage *page = dialog.webView()->page();
        dialog.show();
        // The spy stands before loadUrl(), so a load that ends quickly isn't missed.
        QSignalSpy loaded(&dialog, &CKVWebSallowenSystemDlg::webLoadFinished);
        dialog.loadUrl(QStringLiteral("https://%1:%2/pages/bridge.html").arg(host).arg(m_web->server.serverPort()),
                       QString());
        QVERIFY(loaded.wait(60000));
        // Checked before the long wait below: a page without the channel client could not finish
        // its calls, and this gives the reason instead of a timeout.
        QVERIFY2(dialog.webView()->title() != QLatin1String("no channel"), "the page found no web channel client");
        // The end of loading says nothing about the bridge calls, whose answers arrive later; the
        // page raises bridgeDone for that.
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, QStringLiteral("bridgeDone")).toBool(), 60000);
        const QVariantMap results = evaluate(page, QStringLiteral("bridgeResults")).toMap();

        // Slots whose answers must be empty for the foreign site; the name of the slot goes into
        // the failure message.
        const QStringList guarded{QStringLiteral("getUserToken"), QStringLiteral("upDocViewCloudSpace"),
                                  QStringLiteral("upFileCloudSpace"), QStringLiteral("multipleUpFileCloudSpace"),
                                  QStringLiteral("getPrintInfo"), QStringLiteral("getPrintFile")};
        // This slot gives the same answer to both sites, which is why the other tests can use it
        // as the call that closes a series.
        QCOMPARE(results.value(QStringLiteral("checkPrintInfo")).toString(),
                 QStringLiteral("{\"code\":0,\"result\":\"test\"}"));
        // Neither site is the partner's.
        QCOMPARE(results.value(QStringLiteral("getBrexalToken")).toString(), QString());
        // No page ever gets a file outside the program's folders.
        QCOMPARE(results.value(QStringLiteral("upAigcFileCloudSpace")).toString(), QString());
        if (!ours) {
            // The foreign row ends in this block; the checks after it are for the back end's own
            // page.
            for (const QString &slot : guarded)
                QVERIFY2(results.value(slot).toString().isEmpty(), qPrintable(slot));
            QCOMPARE(results.value(QStringLiteral("getCanvasInfo")).toString(), QString());
            return;
        }
        QCOMPARE(results.value(QStringLiteral("getUserToken")).toString(), QStringLiteral("walker-token-1"));
        // Compared as text, so the order of the keys matters too: height comes before width.
        QCOMPARE(results.value(QStringLiteral("getCanvasInfo")).toString(),
                 QStringLiteral("{\"height\":1080,\"width\":1920}"));
        const QJsonObject upload =
            QJsonDocument::fromJson(results.value(QStringLiteral("upFileCloudSpace")).toString().toUtf8()).object();
        QCOMPARE(upload.value(QStringLiteral("name")).toString(), QStringLiteral("drawing.png"));
        // The page gets the picture's content as a data address and not a path on the user's disk.
        QVERIFY(upload.value(QStringLiteral("url")).toString().startsWith(QLatin1String("data:image/png;base64,")));
        const QJsonObject packet =
            QJsonDocument::fromJson(results.value(QStringLiteral("getPrintFile")).toString().toUtf8()).object();
        // The 300 bytes of the print file fit into one packet. Base64 makes 400 characters of
        // them, and decoding must give back the same 300 bytes.
        QCOMPARE(packet.value(QStringLiteral("PackageNum")).toInt(), 1);
        QCOMPARE(QByteArray::fromBase64(packet.value(QStringLiteral("PackageData")).toString().toLatin1()),
                 QByteArray(300, 'p'));
    }

    // The canvas answers of one page, asked one by one.
    void canvasAnswersReachThePage()
    {
        CKVWebSallowenSystemDlg dialog(1000, 700, QString(), true);
        QWebEnginePage *page = openBridgePage(dialog, QStringLiteral("127.0.0.1"));
        QVERIFY(page);
        QCOMPARE(ask(page, QStringLiteral("getCanvasInfo('size')")), QStringLiteral("{\"height\":1080,\"width\":1920}"));
        // The host is changed while the page stays open: the next question is answered from the
        // host's state at that time.
        m_host.selected = 1;
        m_host.object = QImage(6000, 2000, QImage::Format_ARGB32);
        m_host.object.fill(Qt::red);
        const QJsonObject image =
            QJsonDocument::fromJson(ask(page, QStringLiteral("getCanvasInfo('image')")).toUtf8()).object();
        // The 6000 x 2000 object comes back as 3000 x 1000. Both sides are halved, so the 3:1
        // proportion stays.
        QCOMPARE(image.value(QStringLiteral("imageWidth")).toInt(), 3000);
        QCOMPARE(image.value(QStringLiteral("imageHeight")).toInt(), 1000);
    }

    // Logins from pages: a foreign page's is refused unread, a broken text
    // logs nobody in, a token the back end confirms logs the user in.
    void loginsFromPages()
    {
        CKVAppSetting *setting = m_web->store->store();
        // init() leaves the user logged on; without this the later checks of the logon state would
        // prove nothing.
        setting->setUserLogon(false);
        // The signal belongs to the shared bridge, so this one spy counts the logins of both
        // dialogs below: 0 after the foreign page, then 1, then 2.
        QSignalSpy finished(BridgeJS::GetInstance(), &BridgeJS::autoLoginFinished);

        CKVWebSallowenSystemDlg foreign(1000, 700, QString(), true);
        QWebEnginePage *foreignPage = openBridgePage(foreign, QStringLiteral("localhost"));
        QVERIFY(foreignPage);
        // The token is one the server would confirm, so the site of the page is the only ground
        // for a refusal.
        evaluate(foreignPage, QStringLiteral("bridge.autoLogin('{\"token\":\"page-token\"}')"));
        // Waiting for this answer gives the login time to be dispatched; a count of 0 taken
        // straight after evaluate() could just mean "not yet".
        ask(foreignPage, QStringLiteral("checkPrintInfo('')"));
        QCOMPARE(finished.count(), 0);

        CKVWebSallowenSystemDlg dialog(1000, 700, QString(), true);
        QWebEnginePage *page = openBridgePage(dialog, QStringLiteral("127.0.0.1"));
        QVERIFY(page);
        // The text stops after a comma, with no closing brace. The token in it is good, so the
        // failure comes from the broken JSON.
        evaluate(page, QStringLiteral("bridge.autoLogin('{\"token\":\"page-token\",')"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.last().first().toBool(), false);
        QVERIFY(!setting->getUserLogon());
        // The same token in complete JSON; the nickName sent along becomes the user name checked
        // below.
        evaluate(page, QStringLiteral("bridge.autoLogin('{\"token\":\"page-token\",\"nickName\":\"pager\"}')"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
        QCOMPARE(finished.last().first().toBool(), true);
        QVERIFY(setting->getUserLogon());
        QCOMPARE(setting->getUserName(), QStringLiteral("pager"));
    }

    // A cloud-space file a page hands over opens as a document only from the
    // back end's pages; a foreign page's file is never written.
    void cloudSpaceFilesFromPages_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the back end") << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("a foreign site") << QStringLiteral("localhost") << false;
    }
    void cloudSpaceFilesFromPages()
    {
        QFETCH(QString, host);
        QFETCH(bool, opens);
        CKVWebSallowenSystemDlg dialog(1000, 700, QString(), true);
        QWebEnginePage *page = openBridgePage(dialog, host);
        QVERIFY(page);
        // The page builds the first message itself: btoa() makes the base64 content and
        // JSON.stringify() does the quoting. The two messages after it may add neither a host call
        // to the list compared below nor a running download.
        evaluate(page, QStringLiteral("bridge.getOpenCloudSpaceData(JSON.stringify({id: '3', name: 'from-cloud.qwd', "
                                      "base64: 'data:application/octet-stream;base64,' + btoa('cloud document')}));"
                                      "bridge.getAiCloudSpaceJsonData('{\"aiImage\":\"x\"}');"
                                      "bridge.tarnwickAiPublicInterface('{\"handlerType\":\"download\",\"aiImage\":\"https://127.0.0.1/a.png\"}')"));
        // The file is written and the host called while the messages are handled, so both can be
        // checked as soon as this answer is in.
        ask(page, QStringLiteral("checkPrintInfo('')"));
        // The name from the page's message is the file name in the temporary cache. It is appended
        // as it is, so the path has to end in a separator.
        const QString target = m_web->store->store()->getTempCachePath(false) + QStringLiteral("from-cloud.qwd");
        QCOMPARE(QFileInfo::exists(target), opens);
        if (opens) {
            // The order counts: the cloud space is closed before the document opens.
            QCOMPARE(m_host.calls, (QStringList{QStringLiteral("animation 0"), QStringLiteral("closeCloudSpace"),
                                                QStringLiteral("openDocument")}));
            QCOMPARE(m_host.lastOpened, target);
        } else {
            QCOMPARE(m_host.calls, QStringList());
        }
        QVERIFY(!BridgeJS::GetInstance()->downloadRunning());
    }

    // The partner's home page asks for its resources through the bridge: each
    // is downloaded once and opened with its class and name.
    void partnerHomeResources()
    {
        // Starts from the configured sites and replaces just the partner's. "localhost" is thus
        // the partner here, while it stands for a foreign site in the tests that leave the origins
        // alone.
        CBridgeOrigins origins = CBridgeOrigins::fromSettings();
        origins.partner = {QUrl(QStringLiteral("https://localhost:%1").arg(m_web->server.serverPort()))};
        CBridgeFront::setOrigins(origins);
        // Declared before the view built over it: locals go in reverse order, so the view is gone
        // before its window.
        QWidget window;
        window.resize(1200, 800);
        CKVHomeSallowenSystem home(0, 0, 1200, 800, true, &window);
        window.show();
        QSignalSpy loaded(&home, &CKVHomeSallowenSystem::webLoadState);
        home.loadUrl(QStringLiteral("https://localhost:%1/pages/partner-home.html").arg(m_web->server.serverPort()),
                     QString());
        QVERIFY(loaded.wait(60000));
        QWebEnginePage *page = home.webView()->page();
        // A click before the channel is up would find no bridge to call.
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, QStringLiteral("window.bridge !== undefined")).toBool(), 60000);
        // Goes through the view's own script call, which hands back no result here; the page's
        // loginState shows that it has run.
        home.runJavaScript(QStringLiteral("onLogin(\"t\", \"v3\")"));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, QStringLiteral("loginState")).toString(), QStringLiteral("logged in"), 30000);
        QSignalSpy ended(BridgeJS::GetInstance(), &BridgeJS::downloadEnded);
        evaluate(page, QStringLiteral("document.getElementById('sprite').click()"));
        QVERIFY(ended.wait(30000));
        // The flag is false for a download that worked: the file it left opens as a picture two
        // lines further down.
        QCOMPARE(ended.first().first().toBool(), false);
        QCOMPARE(m_host.calls.last(), QStringLiteral("resource Sprites tree"));
        QVERIFY(!QImage(m_host.lastOpened).isNull());
        // The second click is waited for through the host's calls and not through downloadEnded,
        // because the file is already there. Two opens against one request at the server show that
        // it was reused.
        evaluate(page, QStringLiteral("document.getElementById('sprite').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(m_host.calls.count(QStringLiteral("resource Sprites tree")), 2, 30000);
        QCOMPARE(m_web->server.requestsFor("/pages/partner/sprite.png").size(), 1);
    }

    // The home panel's end logs every page out: the default profile's cookies go.
    void homePanelClearsCookies()
    {
        // The cookie names no domain, so the store takes it from this address; it has to match the
        // host the page is loaded from.
        const QUrl site(m_web->server.baseUrl());
        const QNetworkCookie cookie(QByteArrayLiteral("session"), QByteArrayLiteral("walker"));
        QWebEngineCookieStore *store = QWebEngineProfile::defaultProfile()->cookieStore();
        CKVWebSallowenSystemDlg dialog(1000, 700, QString(), true);
        QWebEnginePage *page = openBridgePage(dialog, QStringLiteral("127.0.0.1"));
        QVERIFY(page);
        // An earlier panel's clearing may still be on its way: set the cookie until the page sees it.
        const auto pageHasCookie = [&] {
            store->setCookie(cookie, site);
            return evaluate(page, QStringLiteral("document.cookie")).toString().contains(QLatin1String("session=walker"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(pageHasCookie(), 30000);
        {
            // The panel is neither shown nor given a page. Leaving this block destroys it, and
            // that alone has to clear the cookies.
            QWidget window;
            CKVHomeSallowenSystem panel(0, 0, 400, 300, false, &window);
        }
        // The cookies are removed in the background, so the page that is still open is asked until
        // it has none left.
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, QStringLiteral("document.cookie")).toString().isEmpty(), 30000);
    }

    // Pages open only web and mail addresses in the browser.
    void popupsFromPages()
    {
        // Has to exist before the first popup call, as it collects the addresses that get opened.
        UrlCatcher catcher;
        CKVWebSallowenSystemDlg dialog(1000, 700, QString(), true);
        QWebEnginePage *page = openBridgePage(dialog, QStringLiteral("127.0.0.1"));
        QVERIFY(page);
        // The permitted address comes last: when it has arrived, the file, script and empty ones
        // before it have been handled as well.
        evaluate(page, QStringLiteral("bridge.popupUrlWindow('file:///etc/passwd');"
                                      "bridge.popupUrlWindow('javascript:alert(1)');"
                                      "bridge.popupUrlWindow('');"
                                      "bridge.popupUrlWindow('https://example.test/help')"));
        ask(page, QStringLiteral("checkPrintInfo('')"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/help"))});
    }

    // The partner's slots answer the partner's pages only, here in its home view.
    void partnerSlots()
    {
        CBridgeOrigins origins = CBridgeOrigins::fromSettings();
        origins.partner = {QUrl(QStringLiteral("https://localhost:%1").arg(m_web->server.serverPort()))};
        CBridgeFront::setOrigins(origins);
        QWidget window;
        window.resize(1200, 800);
        CKVHomeSallowenSystem home(0, 0, 1200, 800, true, &window);
        window.show();
        QSignalSpy loaded(&home, &CKVHomeSallowenSystem::webLoadState);
        home.loadUrl(QStringLiteral("https://localhost:%1/pages/bridge.html").arg(m_web->server.serverPort()), QString());
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QWebEnginePage *page = home.webView()->page();
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, QStringLiteral("bridgeDone")).toBool(), 60000);
        const QVariantMap results = evaluate(page, QStringLiteral("bridgeResults")).toMap();
        QCOMPARE(results.value(QStringLiteral("getBrexalToken")).toString(), QStringLiteral("partner-sdk"));
        // Being the partner's page opens the partner's slots but not those of the back end's
        // pages: the user token stays empty.
        QCOMPARE(results.value(QStringLiteral("getUserToken")).toString(), QString());
        evaluate(page, QStringLiteral("bridge.pcAutoLoginDialog()"));
        ask(page, QStringLiteral("checkPrintInfo('')"));
        // The whole list is compared, so the calls the page made by itself while loading must not
        // have left an entry either.
        QCOMPARE(m_host.calls, QStringList{QStringLiteral("partnerLogin")});
    }

private:
    // Loads the bridge test page on host into dialog and waits for its channel.
    QWebEnginePage *openBridgePage(CKVWebSallowenSystemDlg &dialog, const QString &host)
    {
        // Gives a null pointer when the load or the page's own bridge calls take longer than 60
        // seconds each; the callers test for it, since QVERIFY can't be used in a function that
        // returns a value. The page belongs to the dialog and is valid no longer than that.
        dialog.show();
        QSignalSpy loaded(&dialog, &CKVWebSallowenSystemDlg::webLoadFinished);
        dialog.loadUrl(QStringLiteral("https://%1:%2/pages/bridge.html").arg(host).arg(m_web->server.serverPort()),
                       QString());
        if (!loaded.wait(60000))
            return nullptr;
        QWebEnginePage *page = dialog.webView()->page();
        if (!QTest::qWaitFor([page] { return evaluate(page, QStringLiteral("bridgeDone")).toBool(); }, 60000))
            return nullptr;
        return page;
    }

    // The answer of one bridge call, e.g. "getCanvasInfo('size')".
    static QString ask(QWebEnginePage *page, const QString &call)
    {
        // Splits at the first bracket, so the arguments may hold brackets themselves.
        // "getCanvasInfo('size')" gives the slot getCanvasInfo and, with the last bracket chopped
        // off, the argument 'size'; the callback is then added as one more argument, with a comma
        // only if there are others.
        const QString slot = call.left(call.indexOf(QLatin1Char('(')));
        QString args = call.mid(slot.size() + 1);
        args.chop(1);
        // The variable is reset in the same script, so the answer of an earlier call can't be
        // taken for this one. The three texts are put in by a single arg() call, which leaves a
        // percent sign inside the arguments alone.
        evaluate(page, QStringLiteral("window.lastAnswer = undefined; bridge.%1(%2%3function (v) { window.lastAnswer = v; })")
                           .arg(slot, args, args.isEmpty() ? QString() : QStringLiteral(", ")));
        QVariant answer;
        (void)QTest::qWaitFor(
            [&] {
                // As long as the script variable is undefined the value is invalid and the wait
                // goes on. After 30 seconds the result is an empty text.
                answer = evaluate(page, QStringLiteral("window.lastAnswer"));
                return answer.isValid();
            },
            30000);
        return answer.toString();
    }

    // HOME points into this folder, so it has to last as long as the test object.
    vmctest::TempFolder m_home;
    vmctest::TempFolder m_print;
    std::unique_ptr<webtest::WebFixture> m_web;
    // The bridge holds this object's address between init() and cleanup().
    FakeBridgeHost m_host;
};

VMC_XVFB_TEST_CLASS(TestBridgePages)
#include "tst_bridgepages.moc"
