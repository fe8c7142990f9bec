// The local copies of downloaded lists over a settings store in private
// folders: plain names only, the "id" a kind's own list gets, and canvas
// preset replies that replace the list only when every preset has a size.

#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/LocalJsonStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestLocalJsonStore : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("kept");
        QTest::newRow("kind") << "canvas_size" << "" << true;
        QTest::newRow("kind and name") << "fonts" << "list-2" << true;
        QTest::newRow("climbing kind") << "../escape" << "" << false;
        QTest::newRow("climbing name") << "fonts" << "../../x" << false;
        QTest::newRow("slash") << "a/b" << "" << false;
        QTest::newRow("too long") << QString(65, QLatin1Char('a')) << "" << false;
    }

    void names()
    {
        QFETCH(QString, fileType);
        QFETCH(QString, fileName);
        QFETCH(bool, kept);
        settingtest::StoreFixture store;
        const QString text = QStringLiteral("{\"id\":\"7\"}");
        QCOMPARE(CLocalJsonStore::save(fileType, text, fileName), kept);
        QCOMPARE(CLocalJsonStore::read(fileType, fileName).trimmed(), kept ? text : QString());
    }

    // A kind's own list without an "id" reads with "id" "1"; a named list and
    // text that is not JSON are handled as they stand (the latter reads empty).
    void kindListGetsAnId_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("empty");
        QTest::newRow("without id") << "" << "{\"type\":1}" << "1" << false;
        QTest::newRow("with id") << "" << "{\"id\":\"4\"}" << "4" << false;
        QTest::newRow("named list") << "named" << "{\"type\":1}" << "" << false;
        QTest::newRow("not json") << "" << "{broken" << "" << true;
    }

    void kindListGetsAnId()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, saved);
        QFETCH(QString, id);
        QFETCH(bool, empty);
        settingtest::StoreFixture store;
        QVERIFY(CLocalJsonStore::save(QStringLiteral("presets"), saved, fileName));
        const QString text = CLocalJsonStore::read(QStringLiteral("presets"), fileName);
        QCOMPARE(text.isEmpty(), empty);
        if (!empty)
            QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).object().value("id").toString(), id);
    }

    void canvasPresetReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("not json") << "not json" << false;
        QTest::newRow("error code") << "{\"code\":3,\"data\":{\"model\":[{\"list\":[]}]}}" << false;
        QTest::newRow("no data") << "{\"code\":0}" << false;
        QTest::newRow("no models") << "{\"code\":0,\"data\":{\"model\":[]}}" << false;
        QTest::newRow("zero width") << "{\"code\":0,\"data\":{\"model\":[{\"list\":[{\"w\":0,\"h\":5}]}]}}" << false;
        QTest::newRow("missing height") << "{\"code\":0,\"data\":{\"model\":[{\"list\":[{\"w\":4}]}]}}" << false;
        QTest::newRow("good") << "{\"code\":0,\"data\":{\"id\":\"9\",\"model\":[{\"list\":[{\"w\":16,\"h\":9}]}]}}"
                              << true;
    }

    void canvasPresetReplies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, accepted);
        settingtest::StoreFixture store;
        QVERIFY(CLocalJsonStore::save(QStringLiteral("canvas_size"), QStringLiteral("{\"id\":\"old\"}")));
        QCOMPARE(CLocalJsonStore::acceptCanvasPresetReply(reply), accepted);
        const QJsonObject now =
            QJsonDocument::fromJson(CLocalJsonStore::read(QStringLiteral("canvas_size")).toUtf8()).object();
        QCOMPARE(now.value("id").toString(), accepted ? QStringLiteral("9") : QStringLiteral("old"));
    }
};

VMC_TEST_CLASS(TestLocalJsonStore)
#include "tst_localjsonstore.moc"
