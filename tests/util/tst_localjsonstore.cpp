// The local copies of downloaded lists over a settings store in private
// folders: plain names only, the "id" a kind's own list gets, and canvas
// preset replies that replace the list only when every preset has a size.

#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/LocalJsonStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Each test builds its own StoreFixture before it calls CLocalJsonStore and keeps it in scope to
// the end, since save, read and remove are static and take no store of their own.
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
        // 65 characters are too many even though the character itself is a plain one, so length is
        // refused apart from content. The row proves that 65 is over the limit, not where the
        // limit lies.
        QTest::newRow("too long") << QString(65, QLatin1Char('a')) << "" << false;
    }

    void names()
    {
        QFETCH(QString, fileType);
        QFETCH(QString, fileName);
        QFETCH(bool, kept);
        settingtest::StoreFixture store;
        const QString text = QStringLiteral("{\"id\":\"7\"}");
        // A refused name has to fail twice: save reports false, and the read below gives an empty
        // string instead of a file from outside the store.
        QCOMPARE(CLocalJsonStore::save(fileType, text, fileName), kept);
        // Trimmed because the text comes back with a line break at its end. The sample already
        // carries an "id", so nothing is added to it and the rest must match exactly.
        QCOMPARE(CLocalJsonStore::read(fileType, fileName).trimmed(), kept ? text : QString());
    }

    // A kind's own list without an "id" reads with "id" "1"; a named list and
    // text that is not JSON are handled as they stand (the latter reads empty).
    // Reading a missing list leaves its empty folder; an array and a named
    // list that is not JSON come back as they were saved.
    void listsReadAsStored()
    {
        settingtest::StoreFixture store;
        QCOMPARE(CLocalJsonStore::read(QStringLiteral("canvas_size")), QString());
        // The kind is joined straight onto dataDir(), which therefore has to end with a slash. The
        // read above must come first, as it is what makes this folder.
        QDir folder(store.dataDir() + QStringLiteral("canvas_size"));
        QVERIFY(folder.exists());
        QVERIFY(folder.isEmpty());
        // An array has no place for an "id", so even a kind's own list keeps its text here and
        // gains only the final line break.
        QVERIFY(CLocalJsonStore::save(QStringLiteral("canvas_size"), QStringLiteral("[1,{\"a\":2}]")));
        QCOMPARE(CLocalJsonStore::read(QStringLiteral("canvas_size")), QStringLiteral("[1,{\"a\":2}]\n"));
        QVERIFY(CLocalJsonStore::save(QStringLiteral("canvas_size"), QStringLiteral("{broken"), QStringLiteral("raw")));
        QCOMPARE(CLocalJsonStore::read(QStringLiteral("canvas_size"), QStringLiteral("raw")), QStringLiteral("{broken\n"));
        // Removing takes the kind's own file only.
        QVERIFY(CLocalJsonStore::remove(QStringLiteral("canvas_size")));
        // The file went with the first call, so a second removal reports false, as does a kind
        // that climbs out of the folder.
        QVERIFY(!CLocalJsonStore::remove(QStringLiteral("canvas_size")));
        QVERIFY(!CLocalJsonStore::remove(QStringLiteral("../canvas_size")));
        QCOMPARE(folder.entryList(QDir::Files), QStringList{QStringLiteral("raw.json")});
    }

    // Saving the online pictures' index drops the lists it no longer names.
    void onlineImageIndexPrunesItsFolder_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("left");
        // The files planted before the save, which is also what must be left when nothing is
        // pruned. notes.txt stays in each row because it is not a .json list, and
        // online_image.json because it is the index being saved.
        const QStringList all{"5.json", "7.json", "notes.txt", "online_image.json"};
        QTest::newRow("named by jsonId") << "[{\"jsonId\":\"7\"}]" << ""
                                         << QStringList{"7.json", "notes.txt", "online_image.json"};
        // Only a string counts as a jsonId: the bare "7" is no object and the last entry holds the
        // number 7, so 7.json goes as well as 5.json.
        QTest::newRow("entries that are no objects") << "[5,\"7\",null,{\"jsonId\":7}]" << ""
                                                     << QStringList{"notes.txt", "online_image.json"};
        // An object or broken text is no index, so it names nothing and must delete nothing, yet
        // the save itself still succeeds.
        QTest::newRow("not an array") << "{\"jsonId\":\"x\"}" << "" << all;
        QTest::newRow("not JSON") << "[{" << "" << all;
        // Taken as the index, an empty array would clear both lists. Saved under the name "9" it
        // is just another file, so the folder gains 9.json and loses nothing.
        QTest::newRow("a named list") << "[]" << "9" << (QStringList(all) << "9.json");
    }
    void onlineImageIndexPrunesItsFolder()
    {
        QFETCH(QString, index);
        QFETCH(QString, fileName);
        QFETCH(QStringList, left);
        settingtest::StoreFixture store;
        // Written directly and before the save, which does the pruning. This path must lead to the
        // same folder as dataDir() plus "online_image" below.
        for (const char *name : {"5.json", "7.json", "notes.txt", "online_image.json"})
            store.write(QStringLiteral("XDG_DATA_HOME/velmoracode/online_image/") + QLatin1String(name), "[]");
        QVERIFY(CLocalJsonStore::save(QStringLiteral("online_image"), index, fileName));
        // entryList sorts by name, while the last row appends "9.json" after "online_image.json",
        // so the expected names need the same order.
        left.sort();
        QCOMPARE(QDir(store.dataDir() + QStringLiteral("online_image")).entryList(QDir::Files, QDir::Name), left);
    }

    void kindListGetsAnId_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("empty");
        QTest::newRow("without id") << "" << "{\"type\":1}" << "1" << false;
        QTest::newRow("with id") << "" << "{\"id\":\"4\"}" << "4" << false;
        // No "id" is added to a named list. The expected empty string is what a missing key gives
        // through toString().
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
        // Text that does not parse is saved but reads back empty, so there is no object to look
        // into for that row.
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
        // The reply carries its id inside "data", but the check below finds "9" at the top level
        // of the stored list, so the outer envelope with "code" is not kept around it.
        QTest::newRow("good") << "{\"code\":0,\"data\":{\"id\":\"9\",\"model\":[{\"list\":[{\"w\":16,\"h\":9}]}]}}"
                              << true;
    }

    void canvasPresetReplies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, accepted);
        settingtest::StoreFixture store;
        // An older list is in place first, so that a refused reply can be told from one that wiped
        // the list: the id must still be "old" afterwards.
        QVERIFY(CLocalJsonStore::save(QStringLiteral("canvas_size"), QStringLiteral("{\"id\":\"old\"}")));
        QCOMPARE(CLocalJsonStore::acceptCanvasPresetReply(reply), accepted);
        const QJsonObject now =
            QJsonDocument::fromJson(CLocalJsonStore::read(QStringLiteral("canvas_size")).toUtf8()).object();
        QCOMPARE(now.value("id").toString(), accepted ? QStringLiteral("9") : QStringLiteral("old"));
    }
};

VMC_TEST_CLASS(TestLocalJsonStore)
#include "tst_localjsonstore.moc"
