// The update query, the version comparison and the start-up thread against
// the fake back end: the fields of each answer, redirects and their limits,
// the time-outs and the stop, and what reaches the GUI thread.

#include "TestMain.h"
#include "NetFixture.h"
#include "StartUpFixture.h"

#include "net/http/HttpItem.h"
#include "net/update/FileUpdateRequestController.h"
#include "net/update/StartUpHost.h"
#include "net/update/StartUpThread.h"
#include "net/update/UpgradeBusiness.h"
#include "util/KVAppSetting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <QtTest>

using vmctest::FakeAnswer;
using vmctest::FakeBackend;
using starttest::kUpgrade;
using starttest::kUserInfo;
using starttest::offer;
using starttest::RecordingHost;
using starttest::StartUpFixture;

namespace {

// Runs the thread to its end (with a window, so that it does its work).
void runThread(CStartUpThread &thread)
{
    // The window lives only as long as this call, so the function waits for the thread to end
    // before it returns and the pointer goes stale.
    QWidget window;
    thread.setMainWindow(&window);
    // The window is set before the start, so that the thread finds it at once; noWindowNoWork()
    // covers a start without one.
    thread.start();
    // The server answers on this thread: wait with its events running.
    QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 30000);
    // The thread can be finished while calls it queued for this thread are still undelivered. This
    // pass delivers them, which matters most to tests that expect no call at all.
    QCoreApplication::processEvents();
}

} // namespace

// Drives the update query on the test's own thread, without CStartUpThread, and checks the version
// comparison as plain function calls.
class TestUpdateQuery : public QObject
{
    Q_OBJECT

    QList<UpdateQueryResult> m_results;

    // Sends one query and returns when it is over, so the tests read m_results without waiting. A
    // list rather than a single result lets them tell no handler call from one or several.
    void ask(FakeBackend &server, const QByteArray &path = kUpgrade)
    {
        // failures() asks twice and all data rows share this object, so results of an earlier
        // query must not be counted again.
        m_results.clear();
        FileUpdateRequestController query;
        query.setResultHandler([this](const UpdateQueryResult &r) { m_results.append(r); });
        query.requestUpdate(server.url(QString::fromLatin1(path)), QStringLiteral("3.0.1.240722"),
                            QStringLiteral("linux64"), QStringLiteral("16"));
    }

private slots:
    // Whole seconds, so that no answer a loaded machine is slow to give runs
    // into the inactivity time-out; the time-out's own test shortens them.
    void init() { CHttpItem::setSecondLength(1000); }
    // Runs after a failed test too, so the 20 set in failures() cannot leak into later tests
    // through the static setting.
    void cleanup() { CHttpItem::setSecondLength(1000); }

    // Rows with handled false leave the field list empty, because fields() returns before
    // comparing it.
    void fields_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QStringList>("fields"); // code, result, httpStatus, time, versionNum, versionMsg, EReadme, update, url
        // With code 0 the result text is dropped, so "ignored" comes out empty. The outer time
        // "t0" is not used either: time is read from inside data, as the next row shows with "t1".
        QTest::newRow("offer") << QByteArray("{\"code\":0,\"result\":\"ignored\",\"time\":\"t0\",\"data\":{\"versionNum\":\"3.0.1.240801\",\"versionMsg\":\"m\",\"EReadme\":\"r\",\"update\":1,\"url\":\"https://x/s.bin\"}}")
                               << true << QStringList{"0", "", "0", "", "3.0.1.240801", "m", "r", "1", "https://x/s.bin"};
        QTest::newRow("refused with data") << QByteArray("{\"code\":5,\"result\":\"no\",\"httpStatus\":403,\"time\":\"t0\",\"data\":{\"versionNum\":\"1.2.3.4\",\"time\":\"t1\"}}")
                                           << true << QStringList{"5", "no", "403", "t1", "1.2.3.4", "", "", "0", ""};
        // A missing code counts as 0, and missing fields come out as empty text or 0.
        QTest::newRow("no code") << QByteArray("{\"data\":{\"versionMsg\":\"x\"}}") << true
                                 << QStringList{"0", "", "0", "", "", "x", "", "0", ""};
        // Values of the wrong type are not converted: code "7" gives 0, versionNum 3 gives empty
        // text and update "1" gives 0. The handler still runs.
        QTest::newRow("mistyped") << QByteArray("{\"code\":\"7\",\"data\":{\"versionNum\":3,\"update\":\"1\",\"url\":[]}}") << true
                                  << QStringList{"0", "", "0", "", "", "", "", "0", ""};
        // A body that is not a JSON object never reaches the handler, not even as an error result.
        QTest::newRow("not json") << QByteArray("<html>busy</html>") << false << QStringList();
        QTest::newRow("not an object") << QByteArray("[1,2]") << false << QStringList();
    }

    void fields()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, handled);
        QFETCH(QStringList, fields);
        FakeBackend server;
        server.answer(kUpgrade, FakeAnswer::json(body));
        ask(server);
        // This check must come before first(), which needs a non-empty list.
        QCOMPARE(m_results.size(), handled ? 1 : 0);
        if (!handled)
            return;
        const UpdateQueryResult &r = m_results.first();
        // The inner parentheses keep the commas of the braced list from splitting the macro's
        // arguments. Numbers are turned into text so that one comparison covers all nine fields.
        QCOMPARE((QStringList{QString::number(r.code), r.result, QString::number(r.httpStatus), r.time, r.versionNum,
                              r.versionMsg, r.EReadme, QString::number(r.update), r.url}),
                 fields);
        const vmctest::FakeRequest request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The raw query string is compared, so the order of the three parameters is fixed as well
        // as their values.
        QCOMPARE(request.query, QByteArray("versionNum=3.0.1.240722&osType=linux64&source=16"));
    }

    // The requests column counts the first query too, so a chain followed to its end makes hops +
    // 1 requests.
    void redirects_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("http");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("handled");
        QTest::newRow("one") << 1 << false << 2 << 1;
        QTest::newRow("five") << 5 << false << 6 << 1;
        // The query and /hop/1 to /hop/5 make six requests; the sixth redirect, from /hop/5 to
        // /hop/6, is not followed.
        QTest::newRow("six: a loop") << 6 << false << 6 << 0;
        QTest::newRow("to http") << 1 << true << 1 << 0;
    }

    // At most five redirects, each to https; the handler runs once, for the end.
    void redirects()
    {
        QFETCH(int, hops);
        QFETCH(bool, http);
        QFETCH(int, requests);
        QFETCH(int, handled);
        FakeBackend server;
        const QByteArray scheme = http ? "http" : "https";
        // Builds the chain. With two hops the query's path points to /hop/1, and /hop/1 points to
        // /hop/2, where the offer waits.
        for (int i = 0; i < hops; ++i) {
            const QByteArray next = scheme + "://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/hop/"
                                    + QByteArray::number(i + 1);
            server.answer(i == 0 ? kUpgrade : "/hop/" + QByteArray::number(i), FakeAnswer::redirect(next, 307));
        }
        // The end of the chain has a good offer in every row, so a result of no handler call comes
        // from the refused redirect and not from a missing answer.
        server.answer("/hop/" + QByteArray::number(hops), offer(QStringLiteral("3.0.1.9")));
        ask(server);
        QCOMPARE(server.requests().size(), requests);
        QCOMPARE(m_results.size(), handled);
    }

    // An HTTP error, a stall past the time-out: no handler, and the call returns.
    void failures()
    {
        FakeBackend server;
        // The body alone would be a valid answer with code 0, so it is the status 500 that keeps
        // the handler from running.
        server.answer(kUpgrade, FakeAnswer::error(500, "{\"code\":0}"));
        ask(server);
        QCOMPARE(m_results.size(), 0);
        server.answer(kUpgrade, FakeAnswer::stall());
        CHttpItem::setSecondLength(20);
        QElapsedTimer clock;
        clock.start();
        ask(server);
        QCOMPARE(m_results.size(), 0);
        // The time-out is 45 seconds of 20 ms each, 900 ms; less 50 ms of slack, the call must
        // last at least 850 ms. A shorter time would mean it failed for another reason than the
        // stall.
        QVERIFY(clock.elapsed() >= 45 * 20 - 50);
    }

    void isNewVersion_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        QTest::newRow("later date") << "3.0.1.240801" << "3.0.1.240722" << true;
        QTest::newRow("another third part") << "3.0.1.240801" << "3.0.2.240722" << false;
        // If the first parts counted, 4 against 3 would make this newer. The third parts are
        // equal, so 1 against 2 in the fourth decides.
        QTest::newRow("first parts not compared") << "4.0.1.1" << "3.0.1.2" << false;
        // Compared as text, "10" would sort before "9"; this row and the next require a comparison
        // by number.
        QTest::newRow("10 after 9") << "3.0.1.10" << "3.0.1.9" << true;
        QTest::newRow("9 before 10") << "3.0.1.9" << "3.0.1.10" << false;
        QTest::newRow("same") << "3.0.1.9" << "3.0.1.9" << false;
        QTest::newRow("three parts") << "3.0.1" << "3.0.1.9" << false;
        // This row and the sign row would win with 10 against 9 if read leniently. A version that
        // is not exactly four plain numbers is never newer.
        QTest::newRow("five parts") << "3.0.1.10.1" << "3.0.1.9" << false;
        QTest::newRow("letters") << "3.0.1.abc" << "3.0.1.9" << false;
        QTest::newRow("sign") << "3.0.1.+10" << "3.0.1.9" << false;
        QTest::newRow("empty fourth") << "3.0.1." << "3.0.1.9" << false;
        // The number fits no 64-bit integer, and an overflow must not pass as a large build.
        QTest::newRow("huge build") << "3.0.1.99999999999999999999999" << "3.0.1.9" << false;
        QTest::newRow("empty current") << "3.0.1.10" << "" << false;
    }

    void isNewVersion()
    {
        QFETCH(QString, offered);
        QFETCH(QString, current);
        // QTEST takes the expected value from the row's "newer" column itself, so that column is
        // not fetched.
        QTEST(upgradeBusinessImp::isNewerThan(offered, current), "newer");
    }

    void platform()
    {
        QCOMPARE(upgradeBusinessImp::getOsType(), QStringLiteral("linux64"));
        // The Windows check answers true here although the system type is linux64.
        QVERIFY(upgradeBusinessImp::isBeforeWindows10());
    }
};

// Runs the real thread against the fixture's server. RecordingHost keeps each call as a line of
// text, such as "login" or "refused 12", so a test can check both what was asked and what was
// reported, in order.
class TestStartUpThread : public QObject
{
    Q_OBJECT

private slots:
    // The update query goes first and its offer becomes one notice; nothing
    // is fetched (no request but the two). Then the good token logs on with
    // the fields of the right type, on the GUI thread.
    void updateThenLogin()
    {
        StartUpFixture f;
        RecordingHost host;
        f.store->store()->setUpdatePrompt(QStringLiteral("y"));
        f.server.answer(kUpgrade, offer(QStringLiteral("3.0.1.240801")));
        f.server.answer(kUserInfo, FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("nickName"), QStringLiteral("walker")},
                                                                       {QStringLiteral("account"), QStringLiteral("walker")},
                                                                       {QStringLiteral("headimgurl"), 5},
                                                                       {QStringLiteral("userId"), 77}}));
        // Declared after the fixture and the host, so it is destroyed before them.
        CStartUpThread thread;
        runThread(thread);
        // Waits for both calls to arrive, so that the next line can compare their order on a
        // complete list.
        QTRY_COMPARE(host.calls.size(), 2);
        QCOMPARE(host.calls, (QStringList{QStringLiteral("offer 3.0.1.240801"), QStringLiteral("login")}));
        QVERIFY(host.onGuiThread);
        QCOMPARE(f.server.requests().size(), 2);
        QCOMPARE(f.server.requests().at(0).path, kUpgrade);
        const vmctest::FakeRequest login = f.server.requests().at(1);
        QCOMPARE(login.path, kUserInfo);
        QCOMPARE(login.method, QByteArray("POST"));
        QCOMPARE(login.body, QByteArray("{}"));
        QCOMPARE(login.header("content-type"), QByteArray("application/json"));
        // The token is one query value, encoded.
        QCOMPARE(login.query, QByteArray("token=tok%20en%261"));
        // Left unencoded, the & would end the value at "tok en" and start a second parameter named
        // "1".
        QCOMPARE(login.queryValue(QStringLiteral("token")), QStringLiteral("tok en&1"));
        QVERIFY(host.profile.hasName && host.profile.name == QLatin1String("walker"));
        QVERIFY(host.profile.hasUserId && host.profile.userId == 77);
        // The avatar was sent as the number 5, so it counts as absent without spoiling the name
        // and the id.
        QVERIFY(!host.profile.hasAvatar);
        // The offered version is also kept in the shared instance, where it can be read after the
        // thread has ended.
        QCOMPARE(upgradeBusinessImp::getInstance()->version(), QStringLiteral("3.0.1.240801"));
        QCOMPARE(upgradeBusinessImp::getInstance()->readme(), QStringLiteral("no information"));
    }

    void settingsDecide_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("autoLogin");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QList<QByteArray>>("paths");
        const QList<QByteArray> both{kUpgrade, kUserInfo};
        QTest::newRow("y y") << "y" << "y" << "t" << both;
        // The prompt setting is compared by case: "Y" does not ask for updates.
        QTest::newRow("prompt Y") << "Y" << "y" << "t" << QList<QByteArray>{kUserInfo};
        // Empty settings differ in effect: an empty prompt means no update query, but an empty
        // auto-login still logs on.
        QTest::newRow("prompt empty") << "" << "" << "t" << QList<QByteArray>{kUserInfo};
        QTest::newRow("auto-login n") << "y" << "n" << "t" << QList<QByteArray>{kUpgrade};
        // Without a token no login is tried, even with auto-login on.
        QTest::newRow("no token") << "n" << "y" << "" << QList<QByteArray>();
    }

    void settingsDecide()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, autoLogin);
        QFETCH(QString, token);
        QFETCH(QList<QByteArray>, paths);
        StartUpFixture f;
        RecordingHost host;
        CKVAppSetting *s = f.store->store();
        s->setUpdatePrompt(prompt);
        s->setAutoLogin(autoLogin);
        s->setUserToken(token);
        // Both answers are ready in every row, so a path missing from the list means that the
        // thread chose not to ask.
        f.server.answer(kUpgrade, offer(QStringLiteral("3.0.1.1")));
        f.server.answer(kUserInfo, FakeAnswer::envelope(0, QJsonObject()));
        CStartUpThread thread;
        runThread(thread);
        QList<QByteArray> seen;
        for (const vmctest::FakeRequest &r : f.server.requests())
            seen << r.path;
        // The order counts too: with both on, the update query must come before the login.
        QCOMPARE(seen, paths);
    }

    void loginAnswers_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QStringList>("calls");
        // Only a numeric code other than 0 is a refusal. The rows below are neither login nor
        // refusal, so the host hears nothing.
        QTest::newRow("code 12") << FakeAnswer::envelope(12) << QStringList{"refused 12"};
        QTest::newRow("data not an object") << FakeAnswer::json("{\"code\":0,\"data\":\"walker\"}") << QStringList();
        QTest::newRow("no data") << FakeAnswer::envelope(0) << QStringList();
        // The text "0" is not taken as the number 0, so this is no login although data is an
        // object.
        QTest::newRow("code as text") << FakeAnswer::json("{\"code\":\"0\",\"data\":{}}") << QStringList();
        QTest::newRow("html") << FakeAnswer::html() << QStringList();
        QTest::newRow("500") << FakeAnswer::error(500, "{\"code\":0,\"data\":{}}") << QStringList();
        QTest::newRow("stall") << FakeAnswer::stall() << QStringList();
    }

    // A refusal, and nothing else, leaves the user logged out; a stalled
    // server ends at the time-out.
    void loginAnswers()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QStringList, calls);
        // Only the stall row waits for the time-out, and waits a short one.
        StartUpFixture f(QStringLiteral("n"), answer.kind == FakeAnswer::Stall ? 20 : 1000);
        RecordingHost host;
        f.server.answer(kUserInfo, answer);
        CStartUpThread thread;
        runThread(thread);
        // Exactly one request: no kind of bad answer makes the thread ask again.
        QCOMPARE(f.server.requests().size(), 1);
        QTRY_COMPARE(host.calls, calls);
    }

    // A stop (the program's exit) ends the wait at once, long before the time-out.
    void stopEndsTheWait()
    {
        StartUpFixture f;
        CHttpItem::setSecondLength(1000);
        RecordingHost host;
        f.server.answer(kUserInfo, FakeAnswer::stall());
        CStartUpThread thread;
        // runThread() would block until the end, and the stop has to come while the thread still
        // waits, so the steps are written out here.
        QWidget window;
        thread.setMainWindow(&window);
        thread.start();
        // The stop waits until the server has the request; sent earlier, it could end the thread
        // before there was any wait to break.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests().size(), 1, 10000);
        thread.stop();
        QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 5000);
        // A stopped login reports nothing, so an exit does not look like a refusal.
        QCOMPARE(host.calls, QStringList());
    }

    // Without a window the thread ends after waiting for one, and asks nothing.
    void noWindowNoWork()
    {
        StartUpFixture f;
        CStartUpThread thread;
        thread.start();
        // Nobody calls stop() here, so the wait for a window has to end by itself within these 5
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 5000);
        QCOMPARE(f.server.requests().size(), 0);
    }
};

// Classes with Q_OBJECT in a .cpp file need their moc output included after their definitions,
// hence the include at the end.
VMC_TEST_CLASS(TestUpdateQuery)
VMC_TEST_CLASS(TestStartUpThread)
#include "tst_startup.moc"
