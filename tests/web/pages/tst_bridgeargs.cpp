#include "TestFixtures.h"
#include "TestMain.h"

#include "web/bridge/BridgeArgs.h"
#include "web/bridge/BridgeFront.h"

#include <QJSEngine>

#include <QtTest>

class TestBridgeArgs : public QObject
{
    Q_OBJECT

private slots:
    void objects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        QTest::newRow("object") << QStringLiteral("{\"a\":1}") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("array") << QStringLiteral("[1,2]") << false;
        QTest::newRow("number") << QStringLiteral("12") << false;
        QTest::newRow("cut short") << QStringLiteral("{\"a\":") << false;
        QTest::newRow("trailing text") << QStringLiteral("{} x") << false;
    }
    void objects()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        QJsonObject object{{QStringLiteral("left"), 1}};
        QCOMPARE(bridgeargs::readObject(text, &object), parsed);
        if (!parsed)
            QVERIFY(object.isEmpty());
    }

    void hugeArgumentsAreRefusedUnread()
    {
        QString text = QStringLiteral("{\"a\":\"");
        text += QString(bridgeargs::kMaxArgumentLength, QLatin1Char('x'));
        text += QStringLiteral("\"}");
        QJsonObject object;
        QVERIFY(!bridgeargs::readObject(text, &object));
    }

    void membersByType()
    {
        const QJsonObject object{{QStringLiteral("s"), QStringLiteral("x")}, {QStringLiteral("n"), 3}};
        QCOMPARE(bridgeargs::text(object, QStringLiteral("s")), QStringLiteral("x"));
        QCOMPARE(bridgeargs::text(object, QStringLiteral("n")), QString());
        QVERIFY(!bridgeargs::hasText(object, QStringLiteral("n")));
        QVERIFY(!bridgeargs::hasText(object, QStringLiteral("missing")));
    }

    void dataUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("png data url") << QStringLiteral("data:image/png;base64,aGVsbG8=") << QByteArray("hello");
        QTest::newRow("bare base64") << QStringLiteral("aGVsbG8=") << QByteArray("hello");
        QTest::newRow("first marker counts") << QStringLiteral("data:,base64,aGk=") << QByteArray("hi");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void dataUrls()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, bytes);
        QCOMPARE(bridgeargs::dataUrlBytes(url), bytes);
    }

    // Keys ascend and nothing is spaced; no keys is "{}".
    void answers()
    {
        QCOMPARE(bridgeargs::answer({}), QStringLiteral("{}"));
        QCOMPARE(bridgeargs::answer({{QStringLiteral("width"), 1920.0}, {QStringLiteral("height"), 1080.0}}),
                 QStringLiteral("{\"height\":1080,\"width\":1920}"));
        QCOMPARE(bridgeargs::answer({{QStringLiteral("result"), QStringLiteral("test")}, {QStringLiteral("code"), 0}}),
                 QStringLiteral("{\"code\":0,\"result\":\"test\"}"));
    }

    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("picture") << QStringLiteral("cloud picture.png") << true;
        QTest::newRow("no suffix") << QStringLiteral("README") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("climbs") << QStringLiteral("../../.bashrc") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("folder part") << QStringLiteral("sub/a.png") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\a.png") << false;
        QTest::newRow("trailing slash") << QStringLiteral("a.png/") << false;
        QTest::newRow("control character") << QStringLiteral("a\nb.png") << false;
        QTest::newRow("too long") << QString(256, QLatin1Char('a')) << false;
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(bridgeargs::isPlainFileName(name), plain);
    }

    void freeNamesNeverOverwrite()
    {
        vmctest::TempFolder folder;
        const QString root = QFileInfo(folder.file(QStringLiteral("x"))).absolutePath() + QLatin1Char('/');
        QCOMPARE(bridgeargs::freeFileName(root, QStringLiteral("a.png")), root + QStringLiteral("a.png"));
        folder.write(QStringLiteral("a.png"), "1");
        folder.write(QStringLiteral("a (2).png"), "2");
        QCOMPARE(bridgeargs::freeFileName(root, QStringLiteral("a.png")), root + QStringLiteral("a (3).png"));
    }

    void cacheNamesFollowTheAddress()
    {
        const QString a = bridgeargs::resourceCacheName(QStringLiteral("https://p.test/x/file.qwd"));
        const QString b = bridgeargs::resourceCacheName(QStringLiteral("https://p.test/y/file.qwd"));
        QVERIFY(a != b);
        QVERIFY(a.endsWith(QLatin1String(".qwd")));
        QCOMPARE(a, bridgeargs::resourceCacheName(QStringLiteral("https://p.test/x/file.qwd")));
        QVERIFY(bridgeargs::isPlainFileName(a));
        // A suffix that is no short plain word is left off.
        const QString odd = bridgeargs::resourceCacheName(QStringLiteral("https://p.test/a.p%2Fng"));
        QVERIFY(bridgeargs::isPlainFileName(odd));
        QVERIFY(!odd.contains(QLatin1Char('.')));
        QVERIFY(bridgeargs::isPlainFileName(bridgeargs::resourceCacheName(QStringLiteral("https://p.test/.."))));
    }

    // What the page's function receives is the text itself, whatever it holds.
    void scriptCalls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("token") << QStringLiteral("walker-token-1");
        QTest::newRow("quote and code") << QStringLiteral("\");window.stolen=1;//");
        QTest::newRow("backslash") << QStringLiteral("a\\\"b");
        QTest::newRow("new line") << QStringLiteral("a\nb\r");
        QTest::newRow("line separators") << QString(QStringLiteral("a") + QChar(0x2028) + QChar(0x2029) + QStringLiteral("b"));
        QTest::newRow("empty") << QString();
    }
    void scriptCalls()
    {
        QFETCH(QString, text);
        const QString call = bridgeargs::scriptCall(QStringLiteral("onLogin"), {text, QStringLiteral("v3")});
        QVERIFY(call.startsWith(QLatin1String("onLogin(\"")));
        QVERIFY(!call.contains(QChar(0x2028)));
        QJSEngine engine;
        const QJSValue got = engine.evaluate(QStringLiteral("var stolen = 0; function onLogin(a, b) { return a + '|' + b; } ")
                                             + call);
        QVERIFY2(!got.isError(), qPrintable(got.toString()));
        QCOMPARE(got.toString(), text + QStringLiteral("|v3"));
        QCOMPARE(engine.globalObject().property(QStringLiteral("stolen")).toInt(), 0);
    }

    void origins_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("same");
        const QString site = QStringLiteral("https://127.0.0.1:8443");
        QTest::newRow("a page of the site") << QStringLiteral("https://127.0.0.1:8443/pages/a.html?x=1") << site << true;
        QTest::newRow("another port") << QStringLiteral("https://127.0.0.1:8444/") << site << false;
        QTest::newRow("plain http") << QStringLiteral("http://127.0.0.1:8443/") << site << false;
        QTest::newRow("another name for it") << QStringLiteral("https://localhost:8443/") << site << false;
        QTest::newRow("a longer host") << QStringLiteral("https://127.0.0.1.evil.test:8443/") << site << false;
        QTest::newRow("user part") << QStringLiteral("https://127.0.0.1:8443@evil.test/") << site << false;
        QTest::newRow("local file") << QStringLiteral("file:///pages/a.html") << QStringLiteral("file:///") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,x") << site << false;
        QTest::newRow("default port") << QStringLiteral("https://Api.Test/x") << QStringLiteral("https://api.test:443") << true;
        QTest::newRow("empty page") << QString() << site << false;
    }
    void origins()
    {
        QFETCH(QString, page);
        QFETCH(QString, site);
        QFETCH(bool, same);
        QCOMPARE(CBridgeOrigins::sameOrigin(QUrl(page), QUrl(site)), same);
    }

    void printPackets_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("packetSize");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("dataLength");
        QTest::newRow("one full packet") << 0x2000000 << 0x2000000 << 0 << 1 << 1 << 0x2000000;
        QTest::newRow("after the last") << 0x2000000 << 0x2000000 << 1 << 1 << 1 << 0;
        QTest::newRow("one more character") << 0x2000001 << 0x2000000 << 1 << 2 << 2 << 1;
        QTest::newRow("small packets, middle") << 10 << 4 << 1 << 3 << 2 << 4;
        QTest::newRow("small packets, rest") << 10 << 4 << 2 << 3 << 3 << 2;
        QTest::newRow("nothing prepared") << 0 << 4 << 0 << 0 << 0 << 0;
        QTest::newRow("negative index") << 10 << 4 << -1 << 3 << -1 << 0;
    }
    void printPackets()
    {
        QFETCH(int, length);
        QFETCH(int, packetSize);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, next);
        QFETCH(int, dataLength);
        QString text(length, QLatin1Char('A'));
        if (length > 0)
            text[length - 1] = QLatin1Char('Z');
        const bridgeargs::PrintPacket packet = bridgeargs::printPacket(text, index, packetSize);
        QCOMPARE(packet.count, count);
        QCOMPARE(packet.nextIndex, next);
        QCOMPARE(packet.data.size(), dataLength);
        if (dataLength > 0)
            QCOMPARE(packet.data, text.mid(index * packetSize, dataLength));
    }
};

VMC_TEST_CLASS(TestBridgeArgs)
#include "tst_bridgeargs.moc"
