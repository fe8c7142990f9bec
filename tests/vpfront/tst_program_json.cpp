/*
 * Checks the functions that read and edit program texts, the JSON in which a page or an object
 * keeps its variables, lists and blocks. Most cases pass a text in and compare the text or records
 * that come back, so they need no controller. Covered are appending, removing, replacing and
 * finding scope records, extracting block records, resetting broadcast options, following extern
 * links between blocks, and collecting the names of a page's objects. Single-quoted texts go
 * through the fixture's helpers before use.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "vpfront/VPProgramJson.h"

#include <QtTest>

using vptest::j;
using vptest::program;

// The walkers over program texts: scope records, block records, extern links.
class TestProgramJson : public QObject
{
    Q_OBJECT

private slots:
    void appendScopeRecord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withObject");
        QTest::addColumn<bool>("isVar");
        QTest::addColumn<QString>("expected");
        // An empty text is a valid start: the array is created and a volume of 100 is added.
        QTest::newRow("page from empty") << QString() << false << true
                                         << program("{'variables':[{'name':'a'}],'volume':100}");
        // An existing volume of 40 is overwritten with 100, and the new record goes behind the one
        // already there. With isVar false the array is "lists".
        QTest::newRow("volume reset") << j("{'volume':40,'lists':[{'name':'x'}]}") << false << false
                                      << program("{'lists':[{'name':'x'},{'name':'a'}],'volume':100}");
        // Appending does not look for the name first. The object is passed too, but its header is
        // not written, because the text is not empty.
        QTest::newRow("duplicate kept") << j("{'variables':[{'name':'a'}]}") << true << true
                                        << program("{'variables':[{'name':'a'},{'name':'a'}],'volume':100}");
        // Only an empty text gets the object's header. Its numbers are strings with six
        // significant digits: 0.1 + 0.2 becomes 0.3 and 1234567 becomes 1.23457e+06.
        QTest::newRow("object header from empty")
            << QString() << true << true
            << j("{'id':'GUID','name':'cat','zOrder':ZORDER,'visible':true,'x':'0.3','y':'1.23457e+06',"
                       "'width':'100','height':'50','rotate':'0','variables':[{'name':'a'}],'volume':100}");
    }
    void appendScopeRecord()
    {
        QFETCH(QString, text);
        QFETCH(bool, withObject);
        QFETCH(bool, isVar);
        QFETCH(QString, expected);
        vptest::Fixture f;
        CKVRootObject *obj = f.addShape(QStringLiteral("cat"), QPointF(0.1 + 0.2, 1234567));
        const QString result = vpjson::appendScopeRecord(text, {{"name", "a"}}, withObject ? obj : nullptr, isVar);
        // The GUID and z-order are known only once the shape exists, so the table holds
        // placeholders. Texts without them pass through unchanged.
        expected.replace("GUID", obj->getObjectGUID());
        expected.replace("ZORDER", QString::number(obj->getZorder()));
        // Comparing parsed values makes the order of the members irrelevant. The check for spaces
        // below then covers the compact form, and works because no name or value in the table
        // contains one.
        QCOMPARE(vpjson::parse(result), vpjson::parse(expected));
        QVERIFY(!result.contains(' '));
    }

    void scopeRecordEdits_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Two records share the name "a"; their icons 1 and 2 tell which of them an edit has
        // touched.
        const QString two = j("{'variables':[{'name':'a','icon':1},{'name':'b'},{'name':'a','icon':2}]}");
        // One call removes one record, the first match, so the "a" with icon 2 stays.
        QTest::newRow("remove first of two") << "remove" << two
                                             << program("{'variables':[{'name':'b'},{'name':'a','icon':2}]}");
        // An empty result reports that nothing was found; the caller does not get the old text
        // back.
        QTest::newRow("remove missing") << "remove" << two << QString();
        QTest::newRow("remove from empty") << "remove" << QString() << QString();
        // The first "a" is taken out and "c" is appended, so the order b, a, c shows that the new
        // record does not take the old place.
        QTest::newRow("replace moves to end")
            << "replace" << two << program("{'variables':[{'name':'b'},{'name':'a','icon':2},{'name':'c'}]}");
        QTest::newRow("replace missing") << "replace" << j("{'variables':[{'name':'b'}]}") << QString();
    }
    void scopeRecordEdits()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The row's title selects the name to look for: a title with "missing" searches for "zz",
        // the others for "a". Renaming a row can therefore change what it tests.
        const bool missing = QString(QTest::currentDataTag()).contains("missing");
        const QString name = missing ? QStringLiteral("zz") : QStringLiteral("a");
        QVariantMap replaced;
        const QString result = operation == "remove"
                                   ? vpjson::removeScopeRecord(text, name, true)
                                   : vpjson::replaceScopeRecord(text, name, {{"name", "c"}}, true, &replaced);
        // Here the exact text counts, unlike in the append test, so member order and spacing are
        // part of the result.
        QCOMPARE(result, expected);
        // The record that was taken out is handed back whole, with icon 1, which again proves that
        // it was the first match.
        if (operation == "replace" && !missing)
            QCOMPARE(replaced, (QVariantMap{{"name", "a"}, {"icon", 1}}));
    }

    void findAndNames()
    {
        const QString text = j("{'lists':[{'name':'b'},{'bgcolor':'red'},{'name':'a'},{'name':'b','x':1}]}");
        QVariantMap record;
        QVERIFY(vpjson::findScopeRecord(text, "b", false, &record));
        // The second "b" has an extra member x; its absence shows that the search stops at the
        // first match.
        QCOMPARE(record, (QVariantMap{{"name", "b"}}));
        QVERIFY(vpjson::findScopeRecord(text, "", false, &record)); // a record without a name
        // With isVar true the search looks in "variables", which this text does not have, although
        // "lists" holds a "b".
        QVERIFY(!vpjson::findScopeRecord(text, "b", true, &record));
        // Being map keys, the two records named "b" give one entry, and the record without a name
        // gives the empty key.
        QCOMPARE(vpjson::scopeNames(text, true, false), (QMap<QString, bool>{{"", true}, {"a", true}, {"b", true}}));
        // A text that cannot be parsed yields no names instead of an error.
        QVERIFY(vpjson::scopeNames("not json", true, false).isEmpty());
    }

    void blockRecordsLeaveOutRecordsWithoutId()
    {
        const QString text = j("{'blocks':[{'id':'b','y':'2','x':'1'},{'id':''},{'opcode':'x'},{'id':'a'}]}");
        // An empty id counts as no id. The remaining records keep their order, b before a, but the
        // members inside a record come out sorted, so x moves before y.
        QCOMPARE(vpjson::blockRecordsOf(text), (QStringList{j("{'id':'b','x':'1','y':'2'}"), j("{'id':'a'}")}));
        QVERIFY(vpjson::blockRecordsOf(j("{'variables':[]}")).isEmpty());
        QVERIFY(vpjson::blockRecordsOf(QStringLiteral("{broken")).isEmpty());
    }

    void broadcastOptionsReset()
    {
        QString text = j("{'blocks':[{'id':'a','fields':{'BROADCAST_OPTION':{'value':'go'}}},"
                         "{'id':'b','fields':{'BROADCAST_OPTION':{'value':'stay'}}}]}");
        // The text is edited in place. Only options whose value is in the list change, so "go"
        // becomes "message1" and "stay" is kept.
        QVERIFY(vpjson::resetBroadcastOptions(text, {"go"}, "message1"));
        QCOMPARE(text, program("{'blocks':[{'id':'a','fields':{'BROADCAST_OPTION':{'value':'message1'}}},"
                               "{'id':'b','fields':{'BROADCAST_OPTION':{'value':'stay'}}}]}"));
        QString none = j("{'volume':1}");
        // False says that no option was reset, yet the text is still written back, now with an
        // empty "blocks" array. The volume keeps its 1, unlike after appending a scope record.
        QVERIFY(!vpjson::resetBroadcastOptions(none, {"go"}, "message1"));
        QCOMPARE(none, program("{'blocks':[],'volume':1}"));
    }

    void externLinks_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("externs");
        QTest::addColumn<QStringList>("tree");
        // An empty extern is listed among the direct links but leads nowhere, so the tree holds x
        // and then y, which x links to.
        const QString plain = j("{'top':{'id':'top','inputs':{'A':{'extern':''},'B':{'extern':'x'}}},"
                                "'x':{'id':'x','inputs':{'N':{'extern':'y'}}},'y':{'id':'y'}}");
        QTest::newRow("empty extern kept in order") << plain << QStringList{"", "x"} << QStringList{"x", "y"};
        // Both children of a block are listed before the walk descends: p, q, p1, q1 and not p,
        // p1, q, q1.
        const QString wide = j("{'top':{'id':'top','inputs':{'A':{'extern':'p'},'B':{'extern':'q'}}},"
                               "'p':{'id':'p','inputs':{'C':{'extern':'p1'}}},'q':{'id':'q','inputs':{'C':{'extern':'q1'}}}}");
        QTest::newRow("children first, then each subtree") << wide << QStringList{"p", "q"}
                                                           << QStringList{"p", "q", "p1", "q1"};
        // c links back to the start and to itself. The walk must add neither again, or it would
        // never end; the start block is not part of its own tree.
        const QString cycle = j("{'top':{'id':'top','inputs':{'A':{'extern':'c'}}},"
                                "'c':{'id':'c','inputs':{'B':{'extern':'top'},'C':{'extern':'c'}}}}");
        QTest::newRow("a cycle ends the walk") << cycle << QStringList{"c"} << QStringList{"c"};
        QTest::newRow("missing id") << j("{}") << QStringList() << QStringList();
    }
    void externLinks()
    {
        QFETCH(QString, index);
        QFETCH(QStringList, externs);
        QFETCH(QStringList, tree);
        QMap<QString, QVariantMap> blocks;
        const QVariantMap all = vptest::v(index).toMap();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            blocks.insert(it.key(), it.value().toMap());
        // For the "missing id" row there is no "top", so externIds gets an empty record and must
        // answer an empty list.
        QCOMPARE(vpjson::externIds(blocks.value("top").value("inputs").toMap().isEmpty() ? QVariantMap()
                                                                                        : blocks.value("top")),
                 externs);
        QStringList out;
        vpjson::collectExternTree(blocks, "top", out);
        QCOMPARE(out, tree);
    }

    void roleNames()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        CKVRootObject *unnamed = f.addShape();
        CKVRootObject *hidden = f.addShape("hidden");
        // Hidden objects and groups must be missing from both lists, which is why one of each is
        // on the page.
        hidden->setVisible(false, false);
        CKVRootObject *twin = f.addShape("cat");
        auto *group = new fwtest::FakeObject(OT_GROUP);
        f.page->addObject(group, QPointF(), false, false);
        QStringList names, guids;
        vpjson::collectRoleNames(f.page->objects(), false, names, guids);
        // The shape without a name appears under its GUID. Equal names are kept twice, and the
        // GUIDs at the same positions tell the two cats apart.
        QCOMPARE(names, (QStringList{"cat", unnamed->getObjectGUID(), "cat"}));
        QCOMPARE(guids, (QStringList{cat->getObjectGUID(), unnamed->getObjectGUID(), twin->getObjectGUID()}));
        names.clear();
        guids.clear();
        vpjson::collectRoleNames(f.page->objects(), true, names, guids);
        // With true the names are the GUIDs themselves, so the two lists are identical.
        QCOMPARE(names, guids);
    }
};

VMC_TEST_CLASS(TestProgramJson)
#include "tst_program_json.moc"
