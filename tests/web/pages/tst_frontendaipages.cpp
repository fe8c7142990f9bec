// The front-end controller's AI creation centre, AI painting panel, activity
// page and enterprise-account page over a window, with the fake back end's
// pages: their sizes and places, the token only into pages on the configured
// site, the painting panel's key lock, picture information and cookie
// clearing, the activity page's answers and the enterprise account handed to
// the login form.

#include "FakeBackend.h"
#include "FakeBackendPages.h"
#include "FakeBridgeHost.h"
#include "FakeFrontendHost.h"
#include "PageScript.h"
#include "TestFixtures.h"
#include "TestMain.h"
#include "TrustedHome.h"
#include "WebFixture.h"
#include "tst_settingfixture.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "web/FrontendController.h"
#include "web/bridge/BridgeFront.h"
#include "web/bridge/BridgeJS.h"
#include "web/dialogs/FrontendPages.h"
#include "web/dialogs/KVHomeSallowenSystem.h"
#include "web/dialogs/KVWebSallowenSystemDlg.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;
using vmctest::FakeRequest;

namespace frontendpagestest {

namespace {

using webpagestest::evaluate;

// The tests handle dialogs and panels alike through this. Any other widget, or a null pointer,
// gives a null page.
QWebEnginePage *pageOf(QWidget *view)
{
    if (auto *dialog = qobject_cast<CKVWebSallowenSystemDlg *>(view))
        return dialog->webView()->page();
    if (auto *panel = qobject_cast<CKVHomeSallowenSystem *>(view))
        return panel->webView()->page();
    return nullptr;
}

// What the program ran in an AI page, once its channel is up.
QStringList aiCalls(QWidget *view)
{
    // A page that hasn't set the variable yet gives an empty list, so the tests can poll this
    // while it loads.
    return evaluate(pageOf(view), QStringLiteral("aiCalls")).toStringList();
}

// Polled before a test talks to the bridge or checks that a page was told nothing.
bool channelUp(QWidget *view)
{
    return evaluate(pageOf(view), QStringLiteral("typeof window.bridge === 'object'")).toBool();
}

// text as a script string literal.
QString literal(const QString &text)
{
    // A JSON document can't be a bare text, so the text is wrapped in an array and the two square
    // brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b".
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The window's side of the bridge as far as these pages go: it forwards to
// the front-end controller as the main window's bridge host does.
class ControllerBridgeHost : public bridgetest::FakeBridgeHost
{
public:
    // The controller is kept as a plain pointer and has to outlive this host; the tests declare it
    // first.
    explicit ControllerBridgeHost(CFrontendController *controller)
        : frontend(controller)
    {
    }
    void uploadActivityPicture(const QString &path, const QString &no, const QString &name) override
    {
        frontend->upLocalPictureToAlbum(path, no, name);
    }
    // Takes the back end's answer back to the controller, which passes it on to the activity page.
    void activityResult(const QString &json) override { frontend->onUpLocalPicture(json.toUtf8()); }
    void enterpriseAccount(const QString &account, const QString &password) override
    {
        // The login form listens to this signal of the controller; the tests put a spy in its
        // place.
        emit frontend->showEnterpriseAccountInfo(account, password);
    }
    void closeEnterpriseAccountDialog() override { frontend->closeGetEnterpriseAccountDialog(); }

    CFrontendController *frontend;
};

} // namespace

// The server and the settings store are shared by all tests, while the window and the pages over
// it are built anew in each, so what a host recorded belongs to one test.
class TestFrontendAiPages : public QObject
{
    Q_OBJECT

private slots:
    // The order is fixed: the server's port is known once it exists, its address goes into the
    // environment and the settings text, and the permitted sites are read from the finished store.
    void initTestCase()
    {
        QString why;
        // A machine where the test home can't be made skips the tests and names the reason.
        if (!m_home.make(&why))
            QSKIP(qPrintable(why));
        m_server = std::make_unique<vmctest::FakeBackend>();
        m_server->setResponder([this](const FakeRequest &request) {
            FakeAnswer answer;
            // Stands before the page answers and reads the member at the time of the request, so a
            // test can choose the upload's answer after the server has started.
            if (request.path == "/api/v1/pc/activety/photo/save")
                return m_uploadAnswer;
            if (vmctest::answerPageRequest(request, &answer))
                return answer;
            // An address no page needs is answered with an error.
            return FakeAnswer::error(404);
        });
        // Kept for cleanupTestCase(), because the variable belongs to the process and not to this
        // class.
        m_savedBackEnd = qgetenv("VMC_BACKEND_URL");
        qputenv("VMC_BACKEND_URL", m_server->baseUrl().toUtf8());
        QByteArray ini = settingtest::standardIni();
        ini += "AigcWebUrl=" + m_server->baseUrl().toUtf8() + "/aigc\n";
        ini += "AccountCenterUrl=" + m_server->baseUrl().toUtf8() + "/enterprise\n";
        m_store = std::make_unique<settingtest::StoreFixture>(ini);
        // Fixes the sizes that depend on the screen: the creation centre is nine tenths of it,
        // 1728 x 972, on whatever display the test runs.
        m_store->store()->useScreenSize(QSize(1920, 1080));
        CBridgeFront::useSettingsOrigins();
    }
    void cleanupTestCase()
    {
        // Taken down in the reverse order of setting up, with the bridge let go first.
        BridgeJS::GetInstance()->setHost(nullptr);
        m_store.reset();
        m_server.reset();
        qputenv("VMC_BACKEND_URL", m_savedBackEnd);
    }
    // The token contains a quotation mark, tok"en, so a place that forgets to escape it shows at
    // once: it has to reach scripts unchanged and addresses as tok%22en. Tests that want the login
    // gate log the user off first.
    void init() { m_store->store()->setUserInfo(QStringLiteral("{\"token\":\"tok\\\"en\",\"nickName\":\"ann\"}")); }
    void cleanup()
    {
        // The bridge hosts are locals of the tests and already gone at this point, so the bridge
        // has to drop its pointer before the next test.
        BridgeJS::GetInstance()->setHost(nullptr);
        m_store->store()->setUserLogon(false);
    }

    void creatorCenter()
    {
        // The host's window counts as 1600 x 900 at (300, 100) on the screen; the expected places
        // are worked out from that.
        FakeHost host;
        CFrontendPages pages(&host);
        m_store->store()->setUserLogon(false);
        // Refused at the login gate: nothing is built.
        pages.showAigcCreatorCenterDialog();
        QCOMPARE(host.gates, 1);
        QVERIFY(!pages.creatorCenterDialog());

        host.gateAnswer = true;
        pages.showAigcCreatorCenterDialog();
        CKVWebSallowenSystemDlg *centre = pages.creatorCenterDialog();
        QVERIFY(centre && centre->isVisible());
        // The centre is larger than the window and still centred on it: (1600 - 1728) / 2 is -64,
        // plus 300 gives 236, and (900 - 972) / 2 is -36, plus 100 gives 64.
        QCOMPARE(centre->geometry(), QRect((1600 - 1728) / 2 + 300, (900 - 972) / 2 + 100, 1728, 972));
        QCOMPARE(centre->dragBounds(), QRect(300, 100, 1600, 900));
        QVERIFY(pages.dimOverlay() && pages.dimOverlay()->isVisible());
        // False is noted when the centre opens and true when it closes, so the list shows both the
        // number of changes and their order.
        QCOMPARE(host.realTime, QList<bool>{false});
        // The token goes in as a string literal once the page has loaded.
        QTRY_COMPARE_WITH_TIMEOUT(aiCalls(centre), QStringList{QStringLiteral("login tok\"en")}, 30000);
        // The same token as in the script call, here percent-encoded inside the part after the
        // hash.
        QCOMPARE(centre->webView()->url().fragment(QUrl::FullyEncoded),
                 QStringLiteral("/making?version=v3&token=tok%22en&from=pcWeb"));

        // Closing lifts the overlay and brings the real-time AI back; a second
        // call shows the same page as it was.
        centre->onButtonClose();
        QVERIFY(!centre->isVisible());
        QVERIFY(!pages.dimOverlay()->isVisible());
        QCOMPARE(host.realTime, (QList<bool>{false, true}));
        pages.showAigcCreatorCenterDialog();
        QCOMPARE(pages.creatorCenterDialog(), centre);
        QVERIFY(centre->isVisible());
        // A reload would have started a new page with a call list of its own; the single login
        // shows that the old page is still there.
        QCOMPARE(aiCalls(centre), QStringList{QStringLiteral("login tok\"en")});

        // A page it was led to on another host gets no token.
        const QUrl foreign(QStringLiteral("https://localhost:%1/aigc/#/making").arg(m_server->serverPort()));
        centre->webView()->load(foreign);
        QTRY_COMPARE_WITH_TIMEOUT(centre->webView()->url(), foreign, 30000);
        // The address changes before the page's scripts have run. An empty list means something
        // only when the channel is up, as it could be empty from being asked too early.
        QTRY_VERIFY_WITH_TIMEOUT(channelUp(centre), 30000);
        QCOMPARE(aiCalls(centre), QStringList());

        // Logging out closes it.
        m_store->store()->setUserLogon(false);
        // No call to the pages is needed: the change of the logon state is enough to close the
        // centre.
        QVERIFY(!centre->isVisible());
        // The second pair comes from showing the centre again and from closing it through the
        // logout.
        QCOMPARE(host.realTime, (QList<bool>{false, true, false, true}));
    }

    void paintingPanelPlaceAndKeyLock()
    {
        FakeHost host;
        CFrontendPages pages(&host);
        // The page index stays on the editing page until a panel exists.
        pages.setPageIndex(0);
        // The 0 just set is ignored, and the index reads 1, the editing page.
        QCOMPARE(pages.getPageIndex(), 1);
        // The very first call loads the address even when asked to reload.
        pages.showAigcPaintingRight(true);
        CKVHomeSallowenSystem *panel = pages.paintingPanel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->parentWidget(), &host.window);
        // The panel takes the right edge below the top 130 pixels: x is 1600 - 360 = 1240 and the
        // height 900 - 130 = 770. Its parent is the window, so the window's own position isn't
        // added.
        QCOMPARE(panel->geometry(), QRect(1600 - 360, 130, 360, 900 - 130));
        QCOMPARE(CFrontendPages::paintingPanelRect(QSize(1600, 900)), panel->geometry());
        // The window's keys go to the page while it loads, and come back
        // once it has loaded over the editing page.
        QCOMPARE(host.keyLocks, QList<bool>{true});
        // The second entry, the release, comes with the end of loading, so the size of this list
        // also tells whether the page has loaded.
        QTRY_COMPARE_WITH_TIMEOUT(host.keyLocks, (QList<bool>{true, false}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(aiCalls(panel), QStringList{QStringLiteral("login tok\"en")}, 30000);
        QCOMPARE(panel->webView()->url().fragment(QUrl::FullyEncoded), QStringLiteral("/creating?token=tok%22en&from=pc"));

        // On the home page: a reload keeps the lock, the panel follows the
        // window but shows only over the editing page.
        pages.setPageIndex(0);
        QCOMPARE(pages.getPageIndex(), 0);
        // The spy stands before the reload, so it can't catch the first load.
        QSignalSpy loaded(panel, &CKVHomeSallowenSystem::webLoadFinished);
        pages.showAigcPaintingRight(true);
        QCOMPARE(pages.paintingPanel(), panel);
        QVERIFY(loaded.wait(30000));
        // The lists are equal to those before the reload: over the home page, loading adds no
        // entry.
        QCOMPARE(host.keyLocks, (QList<bool>{true, false}));
        pages.showOrHidAiPaintingRight(false);
        QVERIFY(!panel->isVisible());
        // Resized while the panel is hidden, so the new place has to be found when it is shown
        // again.
        host.window.resize(1400, 800);
        pages.showOrHidAiPaintingRight(true);
        // Asked to show, it stays hidden because the page index is still 0.
        QVERIFY(!panel->isVisible());
        pages.setPageIndex(1);
        pages.showOrHidAiPaintingRight(true);
        QVERIFY(panel->isVisible());
        // For the 1400 x 800 window x is 1040 and the height 670.
        QCOMPARE(panel->geometry(), QRect(1400 - 360, 130, 360, 800 - 130));
        // The view inside has to follow the panel and fill it completely.
        QCOMPARE(panel->webView()->size(), QSize(360, 800 - 130));

        // The apostrophe would end a script text in single quotes; it has to arrive in the page
        // unchanged.
        pages.aiPaintingSwitch(QStringLiteral("txt'toimg"));
        QTRY_VERIFY_WITH_TIMEOUT(aiCalls(panel).contains(QStringLiteral("menu txt'toimg")), 30000);
    }

    // What the panel's page is told on loading, by the material list's type.
    void paintingPanelPictureInformation_data()
    {
        QTest::addColumn<QString>("material");
        QTest::addColumn<QStringList>("calls");
        // Each row starts with the login, so the token is in the page before a menu or a picture
        // is spoken of.
        const QString login = QStringLiteral("login tok\"en");
        QTest::newRow("none") << QString() << QStringList{login};
        QTest::newRow("AI painting") << QStringLiteral("aiPainting") << QStringList{login};
        QTest::newRow("line art") << QStringLiteral("LineArtColor")
                                  << QStringList{login, QStringLiteral("info {\"type\":\"network\"}")};
        QTest::newRow("picture from picture") << QStringLiteral("PicMakePic")
                                              << QStringList{login, QStringLiteral("menu imgtoimg")};
        // This type does what the row above does and then sends the reference picture's
        // information; the order is part of the expected list.
        QTest::newRow("with a reference") << QStringLiteral("PicMakePicKey")
                                          << QStringList{login, QStringLiteral("menu imgtoimg"),
                                                         QStringLiteral("info {\"type\":\"reference\"}")};
    }
    void paintingPanelPictureInformation()
    {
        QFETCH(QString, material);
        QFETCH(QStringList, calls);
        FakeHost host;
        host.material = material;
        CFrontendPages pages(&host);
        // Before the page has loaded nothing goes in.
        pages.buildPaintingImageData(QStringLiteral("network"));
        pages.showAigcPaintingRight(false);
        CKVHomeSallowenSystem *panel = pages.paintingPanel();
        // One entry for the lock and one for its release: the page has finished loading.
        QTRY_COMPARE_WITH_TIMEOUT(host.keyLocks.size(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(aiCalls(panel), calls, 30000);
    }

    // The painting panel's end logs every page out: the default profile's
    // cookies go, with the other AI windows.
    void deletingTheAiWindowsClearsCookies()
    {
        // Three windows are opened, so that the deletion is seen to reach the centre, the cloud
        // space and the painting panel.
        FakeHost host;
        CFrontendPages pages(&host);
        pages.showAigcCreatorCenterDialog();
        pages.showCloudSpaceDialog(false, 0, 1);
        pages.showAigcPaintingRight(false);
        // Belongs to the creation centre and must not be used after deleteAiWindowObjects().
        QWebEnginePage *page = pages.creatorCenterDialog()->webView()->page();
        QTRY_VERIFY_WITH_TIMEOUT(channelUp(pages.creatorCenterDialog()), 30000);
        const QUrl site(m_server->baseUrl());
        const QNetworkCookie cookie(QByteArrayLiteral("session"), QByteArrayLiteral("walker"));
        QWebEngineCookieStore *store = QWebEngineProfile::defaultProfile()->cookieStore();
        // Sets the cookie again at each try, since setting works in the background and an earlier
        // clearing might still remove it.
        const auto pageHasCookie = [&] {
            store->setCookie(cookie, site);
            return evaluate(page, QStringLiteral("document.cookie")).toString().contains(QLatin1String("session=walker"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(pageHasCookie(), 30000);
        // A page that stays open sees its cookies go.
        CKVWebSallowenSystemDlg witness(800, 600, QString(), true);
        witness.show();
        witness.loadUrl(m_server->baseUrl() + QStringLiteral("/aigc/#/witness"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(channelUp(&witness), 30000);
        // The cookie has to be visible here first; otherwise the empty text at the end would prove
        // nothing.
        QVERIFY(evaluate(witness.webView()->page(), QStringLiteral("document.cookie")).toString().contains(QLatin1String("session=walker")));

        pages.deleteAiWindowObjects();
        QVERIFY(!pages.creatorCenterDialog());
        QVERIFY(!pages.paintingPanel());
        QVERIFY(!pages.cloudSpaceDialog());
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(witness.webView()->page(), QStringLiteral("document.cookie")).toString().isEmpty(),
                                 30000);
    }

    void activityPageOnlyOnConfiguredSites_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the back end") << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("a foreign site") << QStringLiteral("localhost") << false;
    }
    void activityPageOnlyOnConfiguredSites()
    {
        QFETCH(QString, host);
        QFETCH(bool, opens);
        FakeHost window;
        // The address comes from the window and already has a query, so the token must be joined
        // to it with "&".
        window.activity = QStringLiteral("https://%1:%2/pages/activity.html?id=7").arg(host).arg(m_server->serverPort());
        CFrontendPages pages(&window);
        pages.showCorvathActivitieDialog();
        // The activity page never asks the login gate, whether the site is accepted or refused.
        QCOMPARE(window.gates, 0);
        CKVWebSallowenSystemDlg *activity = pages.activityDialog();
        // A refused address builds no dialog at all.
        QCOMPARE(bool(activity), opens);
        if (!opens)
            return;
        QVERIFY(activity->isVisible());
        QVERIFY(!activity->isModal());
        QCOMPARE(activity->businessId(), QStringLiteral("weSallowenLogin"));
        // This gives (325, 75): centred in the window's own coordinates, without the 300 and 100
        // added for the creation centre.
        QCOMPARE(activity->geometry(), QRect((1600 - 950) / 2, (900 - 750) / 2, 950, 750));
        QTRY_VERIFY_WITH_TIMEOUT(channelUp(activity), 30000);
        QCOMPARE(activity->webView()->url().query(QUrl::FullyEncoded), QStringLiteral("id=7&token=tok%22en"));
        // Each call builds it anew.
        QPointer<CKVWebSallowenSystemDlg> first(activity);
        pages.showCorvathActivitieDialog();
        // Checked right after the call, without an event loop in between: the old dialog is
        // deleted at once.
        QVERIFY(!first);
        QVERIFY(pages.activityDialog());
    }

    // The page asks for the page picture; the answer of the upload, or the
    // failure answer, comes back through getJsonDataRes.
    void activityAnswers_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<FakeAnswer>("upload");
        QTest::addColumn<QString>("answer");
        // This text is made in the program. The first three rows pair it with an upload answer of
        // code 0, so an upload made by mistake would show as a different text.
        const QString failure = QStringLiteral("{\"code\":101,\"data\":\"File generation failed, please try again!\"}");
        QTest::newRow("not JSON") << QStringLiteral("not json") << QStringLiteral("page.png")
                                  << FakeAnswer::envelope(0) << failure;
        QTest::newRow("no activity number") << QStringLiteral("{\"name\":\"x\"}") << QStringLiteral("page.png")
                                            << FakeAnswer::envelope(0) << failure;
        QTest::newRow("no picture") << QStringLiteral("{\"activetyno\":\"a1\",\"name\":\"x\"}") << QString()
                                    << FakeAnswer::envelope(0) << failure;
        // The page sees the back end's code and its message, the latter under the name "result".
        QTest::newRow("uploaded") << QStringLiteral("{\"activetyno\":\"a1\",\"name\":\"x\"}") << QStringLiteral("page.png")
                                  << FakeAnswer::envelope(0, QJsonValue(), QStringLiteral("saved"))
                                  << QStringLiteral("{\"code\":0,\"result\":\"saved\"}");
        QTest::newRow("refused") << QStringLiteral("{\"activetyno\":\"a1\",\"name\":\"x\"}") << QStringLiteral("page.png")
                                 << FakeAnswer::envelope(3, QJsonValue(), QStringLiteral("activity over"))
                                 << QStringLiteral("{\"code\":3,\"result\":\"activity over\"}");
        // An answer that is not JSON reaches the page as a text, never as script.
        QTest::newRow("not JSON from the back end")
            << QStringLiteral("{\"activetyno\":\"a1\",\"name\":\"x\"}") << QStringLiteral("page.png")
            << FakeAnswer::bytes("1);document.title='taken'//", "text/plain")
            << QStringLiteral("\"1);document.title='taken'//\"");
    }
    // Follows a request all the way round: the page calls getJsonData, the bridge host passes the
    // picture to the controller, the controller uploads it, and the server's answer, or the
    // failure text, goes back into the page's activityResults.
    void activityAnswers()
    {
        QFETCH(QString, request);
        QFETCH(QString, picture);
        QFETCH(FakeAnswer, upload);
        QFETCH(QString, answer);
        // Set before the page is opened, as the responder reads it when the upload arrives.
        m_uploadAnswer = upload;
        FakeHost window;
        window.activity = m_server->baseUrl() + QStringLiteral("/pages/activity.html?id=7");
        CFrontendPages pages(&window);
        CFrontendController controller;
        // The pages are declared before the controller and the controller before the bridge host,
        // so each is destroyed before what it points to.
        controller.setPages(&pages);
        ControllerBridgeHost bridgeHost(&controller);
        vmctest::TempFolder folder;
        // The row without a picture leaves the host's file name as it is, so there is nothing to
        // upload.
        if (!picture.isEmpty())
            bridgeHost.activityFile = folder.write(picture, QByteArray("png"));
        BridgeJS::GetInstance()->setHost(&bridgeHost);

        controller.showCorvathActivitieDialog();
        CKVWebSallowenSystemDlg *activity = pages.activityDialog();
        QVERIFY(activity);
        QWebEnginePage *page = activity->webView()->page();
        QTRY_VERIFY_WITH_TIMEOUT(channelUp(activity), 30000);
        evaluate(page, QStringLiteral("bridge.getJsonData(%1)").arg(literal(request)));
        const auto results = [page] {
            return evaluate(page, QStringLiteral("JSON.stringify(activityResults)")).toString();
        };
        // The answers are compared as an array with one element, so a second answer, or none,
        // fails too.
        QTRY_COMPARE_WITH_TIMEOUT(results(), QLatin1Char('[') + answer + QLatin1Char(']'), 30000);
        // The last row's answer tries to set the title; the old title shows that it was not run.
        QCOMPARE(evaluate(page, QStringLiteral("document.title")).toString(), QStringLiteral("activity"));
    }

    // The enterprise-account page hands an account to the login form and
    // closes; whatever it sends, the login page comes back.
    void enterpriseAccount_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("account");
        QTest::newRow("an account") << QStringLiteral("{\"code\":1,\"account\":\"ent\",\"password\":\"p\\\"w\"}")
                                    << QStringList{QStringLiteral("ent"), QStringLiteral("p\"w")};
        // From here on the rows are refused, and each changes one thing: broken JSON, an empty or
        // missing password, another code, or the code as a text instead of a number.
        QTest::newRow("not JSON") << QStringLiteral("{code:1") << QStringList();
        QTest::newRow("empty password") << QStringLiteral("{\"code\":1,\"account\":\"ent\",\"password\":\"\"}")
                                        << QStringList();
        QTest::newRow("no password") << QStringLiteral("{\"code\":1,\"account\":\"ent\"}") << QStringList();
        QTest::newRow("code 0") << QStringLiteral("{\"code\":0,\"account\":\"ent\",\"password\":\"pw\"}")
                                << QStringList();
        QTest::newRow("code as text") << QStringLiteral("{\"code\":\"1\",\"account\":\"ent\",\"password\":\"pw\"}")
                                      << QStringList();
    }
    void enterpriseAccount()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, account);
        FakeHost window;
        CFrontendPages pages(&window);
        CFrontendController controller;
        controller.setPages(&pages);
        ControllerBridgeHost bridgeHost(&controller);
        BridgeJS::GetInstance()->setHost(&bridgeHost);
        QSignalSpy accounts(&controller, &CFrontendController::showEnterpriseAccountInfo);
        QRect seen;
        QString fragment;
        // The page is driven from the dialog's own loop: once its channel is
        // up it hands the text over.
        QTimer::singleShot(0, this, [&] {
            CKVWebSallowenSystemDlg *dialog = pages.enterpriseAccountDialog();
            seen = dialog->geometry();
            // The page changes its title when it is ready; handing the text over earlier would
            // find no bridge.
            connect(dialog->webView(), &QWebEngineView::titleChanged, dialog, [&, dialog](const QString &title) {
                if (title != QLatin1String("enterprise ready"))
                    return;
                // Noted while the page is still open, for the comparison after the dialog has
                // closed.
                fragment = dialog->webView()->url().fragment(QUrl::FullyEncoded);
                dialog->runJavaScript(QStringLiteral("bridge.getEnterpriseAccountJsonData(%1)").arg(literal(json)));
            });
        });
        // A page that never answers ends the modal dialog all the same.
        bool stalled = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] {
            stalled = true;
            pages.closeGetEnterpriseAccountDialog();
        });
        // Started before the blocking call, because the timer can fire only from the dialog's own
        // loop.
        guard.start(30000);
        controller.showGetEnterpriseAccountDialog();
        QVERIFY(!stalled);
        // Closing hides the dialog but keeps the object, so it can still be asked.
        QVERIFY(!pages.enterpriseAccountDialog()->isVisible());
        // Whole-number division: (1600 - 465) / 2 is 567, plus 300 gives 867, and (900 - 520) / 2
        // is 190, plus 100 gives 290.
        QCOMPARE(seen, QRect((1600 - 465) / 2 + 300, (900 - 520) / 2 + 100, 465, 520));
        QCOMPARE(fragment, QStringLiteral("/front/applyorganizeuser?id=000000&info=kestrova"));
        // The same for all rows: a refused text brings the login page back just as an account
        // does.
        QCOMPARE(window.loginReshown, 1);
        if (account.isEmpty()) {
            QCOMPARE(accounts.count(), 0);
        } else {
            QCOMPARE(accounts.count(), 1);
            QCOMPARE(accounts.first().at(0).toString(), account.at(0));
            // The password comes out as p"w, with the escaping of the JSON text removed.
            QCOMPARE(accounts.first().at(1).toString(), account.at(1));
        }
    }

private:
    // Declared first and therefore destroyed last, after the server and the store.
    webpagestest::TrustedHome m_home;
    std::unique_ptr<vmctest::FakeBackend> m_server;
    std::unique_ptr<settingtest::StoreFixture> m_store;
    QByteArray m_savedBackEnd;
    // Keeps the value of the last row that set it; activityAnswers() sets its own before each run.
    FakeAnswer m_uploadAnswer = FakeAnswer::envelope(0);
};

VMC_XVFB_TEST_CLASS(TestFrontendAiPages)

} // namespace frontendpagestest

#include "tst_frontendaipages.moc"
