// The request item against the fake back end: one report per request, the
// inactivity time-out, the online gate, the token-expired hook and what the
// forms put on the wire.

#include "TestMain.h"
#include "NetFixture.h"

#include "net/http/HttpItem.h"
#include "net/http/TokenExpiryHost.h"

#include <QPointer>
#include <QtTest>

using nettest::NetFixture;
using vmctest::FakeAnswer;

namespace {

// Collects what the completions report. The lists grow instead of being overwritten, so a request
// that reported twice shows as a size of 2.
struct Report
{
    QList<QNetworkReply::NetworkError> errors;
    QList<QByteArray> bodies;
    QStringList order;

    // The callable keeps the address of this Report, so the Report must not be moved or copied in
    // place of the original while a request can still answer.
    CHttpItem::Completion done()
    {
        return [this](QNetworkReply::NetworkError error, QByteArray body) {
            errors.append(error);
            bodies.append(body);
            order.append(QStringLiteral("done"));
        };
    }
};

// Appends to the same list as Report::done(), which turns the sequence of the two calls into
// something a test can compare.
class CountingHost : public ITokenExpiryHost
{
public:
    explicit CountingHost(QStringList *order) : m_order(order) {}
    ~CountingHost() override = default;
    void onTokenExpired() override
    {
        ++count;
        m_order->append(QStringLiteral("expired"));
    }
    int count = 0;

private:
    // Borrowed, not owned: the list has to outlive the host.
    QStringList *m_order;
};

const CHttpItem::Headers kJson{{QStringLiteral("Accept"), QStringLiteral("application/json")}};

} // namespace

class TestHttpItem : public QObject
{
    Q_OBJECT

private slots:
    void reportsOnceAndDeletesItself_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("body");
        // An HTTP error comes as Qt's error for it, its body dropped.
        QTest::newRow("500 with JSON") << FakeAnswer::json("{\"code\":0,\"data\":{}}", 500) << 45
                                       << int(QNetworkReply::InternalServerError) << QByteArray();
        QTest::newRow("404") << FakeAnswer::error(404) << 45 << int(QNetworkReply::ContentNotFoundError)
                             << QByteArray();
        // An error of 0 is QNetworkReply::NoError, and with it the body has to come through
        // unchanged.
        QTest::newRow("200") << FakeAnswer::json("{\"code\":0}") << 45 << 0 << QByteArray("{\"code\":0}");
        // Nothing for a whole interval: the time-out reports, the late answer is dropped.
        QTest::newRow("time-out then late finish") << FakeAnswer::json("{\"code\":0}").late(3000) << 5
                                                   << int(QNetworkReply::TimeoutError) << QByteArray();
        // A progress report inside every interval keeps the request alive.
        QTest::newRow("trickle") << FakeAnswer::trickle("abcdefghijklmnopqrst", 60) << 25 << 0
                                 << QByteArray("abcdefghijklmnopqrst");
    }
    void reportsOnceAndDeletesItself()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(int, timeout);
        QFETCH(int, error);
        QFETCH(QByteArray, body);
        NetFixture f;
        f.server.answer("/x", answer);
        QObject layer;
        Report report;
        // The QPointer turns null when the item is destroyed, which is how the test sees that the
        // item deleted itself.
        QPointer<CHttpItem> item = new CHttpItem(&layer);
        item->sendRequest(f.server.url(QStringLiteral("/x")), kJson, false, QString(), QString(), report.done(), {},
                          timeout);
        // Waiting for the deletion rather than for the first report leaves room for a second
        // report to arrive before the count is checked.
        QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), 10000);
        // This check also guards the first() calls below: QCOMPARE leaves the test on a mismatch,
        // so they are not reached with an empty list.
        QCOMPARE(report.errors.size(), 1);
        QCOMPARE(int(report.errors.first()), error);
        QCOMPARE(report.bodies.first(), body);
    }

    void offlineSendsNothing()
    {
        NetFixture f(nettest::iniWith("OnlineMode=false\n"));
        // Proves that the ini line took effect. With the store still online, the rest of the test
        // would say nothing about the gate.
        QVERIFY(!f.store()->isOnlineMode());
        // Both paths have an answer ready, so a missing request cannot be put down to the back end
        // lacking one.
        f.server.answer("/gated", FakeAnswer::json("{}"));
        f.server.answer("/open", FakeAnswer::json("{}"));
        QObject layer;
        Report gated;
        Report open;
        QPointer<CHttpItem> json = new CHttpItem(&layer);
        json->sendRequest(f.server.url(QStringLiteral("/gated")), kJson, true, QStringLiteral("application/json"),
                          QStringLiteral("{}"), gated.done(), {}, 45);
        QPointer<CHttpItem> form = new CHttpItem(&layer);
        form->postForm(f.server.url(QStringLiteral("/gated")), {}, {}, QString(), gated.done(), {}, 45);
        // An ungated form goes out all the same; once it answered, the gated ones had their chance.
        auto *typed = new CHttpItem(&layer);
        typed->postTypedFileForm(f.server.url(QStringLiteral("/open")), {}, QString(), open.done(), {}, 45);
        QTRY_COMPARE(open.errors.size(), 1);
        // Counts all requests on the server. The two gated items were started before the open one,
        // so a total of one means neither of them went out.
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests().first().path, QByteArray("/open"));
        // A held back request does not call its completion either, so a caller cannot count on
        // done() while the store is offline.
        QVERIFY(gated.errors.isEmpty());
        // The idle items live until their layer goes.
        QVERIFY(json && form);
    }

    void tokenExpiredRunsFirst()
    {
        NetFixture f;
        // The reply is a normal HTTP answer whose envelope carries code 12; the expiry shows in
        // the JSON and not in the transport.
        f.server.answer("/x", FakeAnswer::envelope(12, QJsonValue(), QStringLiteral("expired")));
        Report report;
        // The host gets report.order, so "expired" and "done" land in one list in the order in
        // which they happen.
        CountingHost host(&report.order);
        CHttpItem::setTokenExpiryHost(&host);
        QObject layer;
        QPointer<CHttpItem> item = new CHttpItem(&layer);
        item->sendRequest(f.server.url(QStringLiteral("/x")), kJson, true, QStringLiteral("application/json"),
                          QString(), report.done(), {}, 45);
        QTRY_VERIFY(item.isNull());
        // The hook is static and outlives this test, while host is a local variable, so the
        // pointer is taken back before host goes out of scope.
        CHttpItem::setTokenExpiryHost(nullptr);
        QCOMPARE(host.count, 1);
        QCOMPARE(report.order, (QStringList{QStringLiteral("expired"), QStringLiteral("done")}));
        // The expired token is not turned into a network error: the completion gets 0 and the
        // envelope, and reads code 12 for itself.
        QCOMPARE(int(report.errors.first()), 0);
        QVERIFY(report.bodies.first().contains("\"code\":12"));
    }

    void addressesGoOutOverHttps_data()
    {
        QTest::addColumn<bool>("form");
        QTest::newRow("request") << false;
        QTest::newRow("form") << true;
    }
    void addressesGoOutOverHttps()
    {
        QFETCH(bool, form);
        NetFixture f;
        f.server.answer("/Path", FakeAnswer::json("{}"));
        QString address = f.server.url(QStringLiteral("/Path?q=1"));
        address.replace(QStringLiteral("https://"), form ? QStringLiteral("http://") : QStringLiteral("HTTP://"));
        QObject layer;
        Report report;
        auto *item = new CHttpItem(&layer);
        if (form)
            item->postForm(address, {}, {}, QString(), report.done(), {}, 45);
        else
            item->sendRequest(address, kJson, false, QString(), QString(), report.done(), {}, 45);
        QTRY_COMPARE(report.errors.size(), 1);
        QCOMPARE(int(report.errors.first()), 0);
        // The capital P and the query have to survive, so the rewrite may touch the scheme but not
        // lower-case or cut the rest.
        QCOMPARE(f.server.requests().first().target, QByteArray("/Path?q=1"));
        QCOMPARE(f.server.handshakes(), 1);
    }

    void formsPutTheirPartsInOrder()
    {
        NetFixture f;
        f.server.answer("/f", FakeAnswer::json("{}"));
        const QString picture = f.write(QStringLiteral("pics/face.png"), QByteArrayLiteral("PNGDATA"));
        const QString mask = f.write(QStringLiteral("pics/mask.png"), QByteArrayLiteral("MASK"));
        QObject layer;
        Report report;
        const QString url = f.server.url(QStringLiteral("/f"));
        // Inserted out of order: the fields go out sorted by name, as UTF-8.
        CHttpItem::Fields fields;
        fields.insert(QStringLiteral("zeta"), QStringLiteral("1"));
        fields.insert(QStringLiteral("alpha"), QStringLiteral("Grüße ✓"));
        (new CHttpItem(&layer))->postFormWithMask(url, {}, fields, picture, mask, report.done(), {}, 45);
        (new CHttpItem(&layer))->uploadFile(url, {}, picture, QStringLiteral("café.png"), QStringLiteral("up.png"),
                                            QStringLiteral("abc"), 7, report.done(), {}, 45);
        // style_image stays unset here, to see what the form does with a picture that is not
        // given.
        StylizeParams style;
        style.image = picture;
        style.style_ratio = 0.1234567;
        style.color_ratio = 2;
        (new CHttpItem(&layer))->postStylizeForm(url, {}, style, report.done(), {}, 45);
        // The three forms share one Report, as the number of answers is all that is needed before
        // the requests are inspected.
        QTRY_COMPARE(report.errors.size(), 3);

        QList<vmctest::FakeRequest> sent = f.server.requests();
        // The three requests may arrive in any order, so they are told apart by their number of
        // parts: 4 for the masked form, 6 for the upload, 10 for the stylize form. A new part that
        // makes two of these equal would break the indexes below.
        std::sort(sent.begin(), sent.end(), [](const auto &a, const auto &b) { return a.parts.size() < b.parts.size(); });
        const vmctest::FakeRequest &masked = sent.at(0);
        QCOMPARE(masked.partNames(), (QList<QByteArray>{"alpha", "zeta", "file", "maskfile"}));
        QCOMPARE(masked.part("alpha")->body, QStringLiteral("Grüße ✓").toUtf8());
        QCOMPARE(masked.part("file")->fileName, QByteArray("face.png"));
        QCOMPARE(masked.part("file")->body, QByteArray("PNGDATA"));
        QCOMPARE(masked.part("maskfile")->fileName, QByteArray("mask.png"));

        const vmctest::FakeRequest &upload = sent.at(1);
        QCOMPARE(upload.partNames(), (QList<QByteArray>{"name", "md5", "size", "chunk", "chunks", "file"}));
        // In Latin-1 the é is the single byte e9, where UTF-8 would give two. The text fields of
        // postFormWithMask go out as UTF-8, so the two forms differ here.
        QCOMPARE(upload.part("name")->body, QByteArray("caf\xe9.png")); // Latin-1
        QCOMPARE(upload.part("file")->fileName, QByteArray("up.png"));

        const vmctest::FakeRequest &stylize = sent.at(2);
        QCOMPARE(stylize.partNames(),
                 (QList<QByteArray>{"image", "width", "height", "style_channels", "style_image", "style_image_width",
                                    "style_image_height", "style_ratio", "color_ratio", "image_styled_type"}));
        // An unset picture still travels as a file part with an empty name and an empty body.
        // hasFileName is what separates an empty file name from none at all.
        QVERIFY(stylize.part("style_image")->hasFileName);
        QCOMPARE(stylize.part("style_image")->fileName, QByteArray());
        QCOMPARE(stylize.part("style_image")->body, QByteArray());
        // Numbers go out with six significant digits and no trailing zeros: 0.1234567 becomes
        // "0.123457" and 2 stays "2".
        QCOMPARE(stylize.part("style_ratio")->body, QByteArray("0.123457"));
        QCOMPARE(stylize.part("color_ratio")->body, QByteArray("2"));
    }
};

VMC_TEST_CLASS(TestHttpItem)
#include "tst_httpitem.moc"
