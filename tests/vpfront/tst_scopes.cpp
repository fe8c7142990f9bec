/*
 * Tests how variables, lists and broadcast messages are added, renamed, deleted and moved between
 * the document, its pages and its objects, and how list files are read and written. A typical test
 * plants program JSON with vpjson::setProgram, calls the controller f.vp, then reads the stored
 * text back through vpjson::programOf and the helpers below. NoticeLog and QSignalSpy see what is
 * announced on the way. Undo steps are counted as differences from an earlier count, because the
 * undo stack is reached through a process-wide instance.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "vpfront/VPScopeBlocks.h"

#include <framework/UndoRedo.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using vptest::j;
using vptest::program;

namespace {

// Text that is not a JSON object gives an empty object, so a broken program shows up as a failed
// comparison on default values.
QJsonObject parsed(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The first block with the id is returned, or an empty object when there is none. Chained lookups
// on that empty object end in an empty string, so a comparison with an empty string also holds for
// a missing block; compare blockIds first, as deleteOneOfTwoKeepsBlocks does.
QJsonObject blockOf(const QString &text, const QString &id)
{
    // toArray returns its array by value, so the loop keeps it alive even though the parsed object
    // it came from is gone by then.
    for (const QJsonValue &block : parsed(text).value("blocks").toArray())
        if (block.toObject().value("id").toString() == id)
            return block.toObject();
    return {};
}

// The ids keep the order of the stored array, so comparing this list checks the order of the
// blocks as well as which ones are left.
QStringList blockIds(const QString &text)
{
    QStringList ids;
    for (const QJsonValue &block : parsed(text).value("blocks").toArray())
        ids << block.toObject().value("id").toString();
    return ids;
}

// The fixed icon 1 and default value 0 come back as the "1,0" in the expected notices. isGlobal is
// a number, 0 or 1, as it is in the stored records.
QVariantMap variable(const QString &name, int isGlobal)
{
    return {{"name", name}, {"icon", 1}, {"defaultvalue", "0"}, {"isGlobal", isGlobal}};
}

} // namespace

// Variables, lists and broadcast messages of programs, and the list files.
class TestScopes : public QObject
{
    Q_OBJECT

private slots:
    // The other object holds a list called score, so both rows also cover a variable meeting a
    // list of the same name. Visibility alone decides the outcome.
    void nameClashes_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("added");
        QTest::newRow("visible object on another page") << false << false;
        QTest::newRow("hidden object on another page") << true << true;
    }
    void nameClashes()
    {
        QFETCH(bool, hidden);
        QFETCH(bool, added);
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        IKvPage *second = f.doc->createPage();
        f.doc->insertPage(1, second);
        auto *dog = new fwtest::TestShapeObject;
        second->addObject(dog, QPointF(), false, false);
        vpjson::setProgram(dog, j("{'lists':[{'name':'score'}]}"));
        dog->setVisible(!hidden, false);
        f.select(nullptr);
        // The padded name has to clash with the plain score in the visible row, so surrounding
        // spaces must not make a name distinct.
        QCOMPARE(f.vp.addVariable(variable(" score ", 1), true), added);
        // A local name may not hide a global one.
        f.select(cat);
        // Replacing the document's program brings both rows to the same state, whether or not the
        // add above succeeded.
        vpjson::setProgram(f.doc, j("{'variables':[{'name':'score'}]}"));
        QVERIFY(!f.vp.addVariable(variable("score", 0), false));
        // A refused add may not even leave the skeleton program that a first successful add
        // writes.
        QVERIFY(vpjson::programOf(cat).isEmpty());
    }

    // Starts from an object without a program, then adds a local variable, a global list and a
    // global variable, so that the queries have to tell scope and kind apart.
    void addToEmptyObjectAndQuery()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        f.select(cat);
        vptest::NoticeLog log(f.doc);
        const int steps = CUndoRedo::GetInstance()->count();
        QVERIFY(f.vp.addVariable(variable("speed", 0), false));
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        const QJsonObject stored = parsed(vpjson::programOf(cat));
        // The first record creates the object's program, which carries the object's GUID as its id
        // and a volume of 100.
        QCOMPARE(stored.value("id").toString(), cat->getObjectGUID());
        QCOMPARE(stored.value("volume").toInt(), 100);
        QCOMPARE(stored.value("variables").toArray().size(), 1);
        // The notice ends with the owner's GUID for a local record; the global ones end with an
        // empty field, as in the list notice below.
        QCOMPARE(log.notices(), QStringList{"variableAdded:speed,1,0,,false," + cat->getObjectGUID()});
        // The second argument makes the record global, the third one, false, makes it a list. The
        // notice joins the items with a bar, so a and b read a|b.
        QVERIFY(f.vp.addVariable({{"name", "bag"}, {"bgcolor", "#027AFF"}, {"defaultvalue", QStringList{"a", "b"}}},
                                 true, false));
        QCOMPARE(log.notices().last(), QStringLiteral("listAdded:bag,#027AFF,a|b,false,"));
        QVERIFY(f.vp.addVariable(variable("speed2", 1), true));
        // The list bag is missing here because only variables are returned. getVariablesEx gives
        // the same names, each with true when it is global.
        QCOMPARE(f.vp.getVariables(), (QStringList{"speed", "speed2"}));
        QCOMPARE(f.vp.getVariablesEx(), (QVariantMap{{"speed", false}, {"speed2", true}}));
        QCOMPARE(f.vp.getVariableInfo("bag", false).value("defaultvalue").toStringList(), (QStringList{"a", "b"}));
        // Deleting the object's own variable is one step with its notice.
        QVERIFY(f.vp.deleteVariable("speed"));
        QCOMPARE(log.notices().last(), "variableRemoved:speed,false," + cat->getObjectGUID());
        // The second delete finds no such variable and reports false.
        QVERIFY(!f.vp.deleteVariable("speed"));
    }

    // While another variable remains, a statement block that used the deleted one stays with an
    // emptied choice, and only the reporter that showed it is removed. Deleting the last variable
    // goes further, see deleteLastRelinksStacks.
    void deleteOneOfTwoKeepsBlocks()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        vpjson::setProgram(f.doc, j("{'variables':[{'name':'a'},{'name':'b'}]}"));
        // The reporter's id is also a key of every record: only links to it go.
        vpjson::setProgram(cat, j("{'blocks':["
                                  "{'id':'s1','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'a'}},"
                                  "'inputs':{'VALUE':{'value':'5','extern':'next'}},'next':'s2'},"
                                  "{'id':'next','opcode':'data_value','fields':{'VARIABLE':{'value':'a'}},'parent':'s1'},"
                                  "{'id':'s2','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'b'}},"
                                  "'parent':'s1','next':''}]}"));
        QVERIFY(f.vp.deleteVariable("a"));
        const QString text = vpjson::programOf(cat);
        QCOMPARE(blockIds(text), (QStringList{"s1", "s2"}));
        const QJsonObject s1 = blockOf(text, "s1");
        QCOMPARE(s1.value("fields").toObject().value("VARIABLE").toObject().value("value").toString(), QString());
        // VALUE was linked to the removed reporter, whose id is "next", so the link has to be
        // emptied.
        QCOMPARE(s1.value("inputs").toObject().value("VALUE").toObject().value("extern").toString(), QString());
        // The key called next still points to s2: a removal that matched the bare word instead of
        // the link's value would have damaged it.
        QCOMPARE(s1.value("next").toString(), QStringLiteral("s2"));
        QCOMPARE(blockOf(text, "s2").value("fields").toObject().value("VARIABLE").toObject().value("value").toString(),
                 QStringLiteral("b"));
    }

    // With no variable left, the blocks that need one are removed and their neighbours joined up.
    // Of the 11 planted blocks v1 to v4 go, and r1 and r2 go with v2 because they are nested in
    // its input, which leaves 5.
    void deleteLastRelinksStacks()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        vpjson::setProgram(f.doc, j("{'variables':[{'name':'a'}]}"));
        // v1 tops a stack; v2 is the first block in a mouth, v3 the first in
        // the second mouth, v4 sits between two blocks.
        vpjson::setProgram(cat, j("{'blocks':["
            "{'id':'v1','opcode':'data_showvariable','blockType':0,'topLevel':true,'parent':'','next':'c1'},"
            "{'id':'c1','opcode':'control_forever','blockType':3,'parent':'v1','next':'',"
            " 'inputs':{'SUBSTACK':{'value':'','extern':'v2'}}},"
            "{'id':'v2','opcode':'data_changevariableby','blockType':0,'parent':'c1','next':'m1',"
            " 'inputs':{'VALUE':{'value':'1','extern':'r1'}}},"
            "{'id':'r1','opcode':'operator_add','blockType':12,'parent':'v2','inputs':{'NUM1':{'value':'','extern':'r2'}}},"
            "{'id':'r2','opcode':'operator_round','blockType':12,'parent':'r1'},"
            "{'id':'m1','opcode':'motion_movesteps','blockType':0,'parent':'v2','next':'e1'},"
            "{'id':'e1','opcode':'control_if_else','blockType':4,'parent':'m1','next':'',"
            " 'inputs':{'SUBSTACK':{'value':'','extern':''},'SUBSTACK2':{'value':'','extern':'v3'}}},"
            "{'id':'v3','opcode':'data_hidevariable','blockType':0,'parent':'e1','next':'m2'},"
            "{'id':'m2','opcode':'motion_turnright','blockType':0,'parent':'v3','next':'v4'},"
            "{'id':'v4','opcode':'data_setvariableto','blockType':0,'parent':'m2','next':'m3'},"
            "{'id':'m3','opcode':'motion_turnleft','blockType':0,'parent':'v4','next':''}]}"));
        const int steps = CUndoRedo::GetInstance()->count();
        QVERIFY(f.vp.deleteVariable("a"));
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        const QString text = vpjson::programOf(cat);
        // The ids are expected in sorted order, not as planted, where m1 comes before e1.
        QCOMPARE(blockIds(text), (QStringList{"c1", "e1", "m1", "m2", "m3"}));
        const QJsonObject c1 = blockOf(text, "c1");
        // c1 followed v1, so it becomes the top of the stack: its parent is emptied and topLevel,
        // which it was planted without, is set.
        QCOMPARE(c1.value("parent").toString(), QString());
        QVERIFY(c1.value("topLevel").toBool());
        // v2 was first in the mouth of c1, so the mouth takes v2's successor m1, and m1 names c1
        // as its parent. The same happens below in the second mouth of e1, where m2 replaces v3.
        QCOMPARE(c1.value("inputs").toObject().value("SUBSTACK").toObject().value("extern").toString(), QStringLiteral("m1"));
        QCOMPARE(blockOf(text, "m1").value("parent").toString(), QStringLiteral("c1"));
        QCOMPARE(blockOf(text, "e1").value("inputs").toObject().value("SUBSTACK2").toObject().value("extern").toString(),
                 QStringLiteral("m2"));
        QCOMPARE(blockOf(text, "m2").value("parent").toString(), QStringLiteral("e1"));
        // Removing v4 from between m2 and m3 has to mend both directions, next on m2 and parent on
        // m3.
        QCOMPARE(blockOf(text, "m2").value("next").toString(), QStringLiteral("m3"));
        QCOMPARE(blockOf(text, "m3").value("parent").toString(), QStringLiteral("m2"));
        // A single undo restores the removed blocks together with the old links.
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(blockIds(vpjson::programOf(cat)).size(), 11);
    }

    // The rename has to reach objects on both pages and the second page's own program, yet undo as
    // a whole. The three programs share one text, so one expected value serves for each of them.
    void globalRenameIsOneStep()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        IKvPage *second = f.doc->createPage();
        f.doc->insertPage(1, second);
        auto *dog = new fwtest::TestShapeObject;
        second->addObject(dog, QPointF(), false, false);
        vpjson::setProgram(f.doc, j("{'variables':[{'name':'a','icon':1,'defaultvalue':'0','isGlobal':1}]}"));
        const QString setA = j("{'blocks':[{'id':'s','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'a'}}}]}");
        vpjson::setProgram(cat, setA);
        vpjson::setProgram(dog, setA);
        vpjson::setProgram(second, setA);
        vptest::NoticeLog log(f.doc);
        const int steps = CUndoRedo::GetInstance()->count();
        QVERIFY(f.vp.updateVariable("a", variable("z", 1)));
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        for (const QString &text : {vpjson::programOf(cat), vpjson::programOf(dog), vpjson::programOf(second)})
            QCOMPARE(blockOf(text, "s").value("fields").toObject().value("VARIABLE").toObject().value("value").toString(),
                     QStringLiteral("z"));
        QCOMPARE(f.vp.getVariables(), QStringList{"z"});
        CUndoRedo::GetInstance()->undo();
        // Undo must give back the exact stored text, not merely an equal JSON value.
        QCOMPARE(vpjson::programOf(dog), setA);
        QCOMPARE(vpjson::programOf(cat), setA);
        QCOMPARE(f.vp.getVariables(), QStringList{"a"});
        // Undoing announces the reverse rename, from z to a, so listeners can follow without
        // knowing that it was an undo.
        QCOMPARE(log.notices(), (QStringList{"variableChanged:a,z,1,0,,false,", "variableChanged:z,a,1,0,,false,"}));
        // A taken new name or a missing record changes nothing.
        QVERIFY(!f.vp.updateVariable("missing", variable("q", 1)));
        // The name q is free, so the refusal is due to the record, which holds nothing but a name.
        QVERIFY(!f.vp.updateVariable("a", {{"name", "q"}}));
    }

    // Loading a document lifts variables and lists from its pages into the document. Names are
    // compared within a kind: the first page's variable a moves, the second page's variable a then
    // finds its name taken and stays, while the list a is free to move.
    void openingMovesPageRecordsByKind()
    {
        vptest::Fixture f;
        IKvPage *second = f.doc->createPage();
        f.doc->insertPage(1, second);
        vpjson::setProgram(f.page, j("{'variables':[{'name':'a','defaultvalue':'1'}],'broadcasts':[{'name':'m'}]}"));
        vpjson::setProgram(second, j("{'variables':[{'name':'a','defaultvalue':'2'}],"
                                     "'lists':[{'name':'a','defaultvalue':['x']}]}"));
        f.vp.loadDocument();
        // Once its last variable has moved, the page loses the whole variables key. Broadcast
        // messages stay with their page.
        QCOMPARE(vpjson::programOf(f.page), program("{'broadcasts':[{'name':'m'}]}"));
        // The list shares the variable's name and is moved; the second page's
        // variable a keeps its items on its page.
        QCOMPARE(vpjson::programOf(second), program("{'variables':[{'name':'a','defaultvalue':'2'}]}"));
        // The default value 1 shows that the first page's variable is the one that moved. Moved
        // records gain isGlobal 1, which the planted ones lacked.
        QCOMPARE(vpjson::programOf(f.doc),
                 program("{'lists':[{'name':'a','defaultvalue':['x'],'isGlobal':1}],"
                         "'variables':[{'name':'a','defaultvalue':'1','isGlobal':1}]}"));
    }

    // A stored run-time value is found by a key made from the variable's name and its owner, so a
    // rename has to carry the value to the new key and a removal has to drop it.
    void documentKeepsValuesByName()
    {
        vptest::Fixture f;
        const QVariantMap command{{"VALUE", "n"}, {"OBJGUID", "obj"}, {"BEPAGE", false}};
        const QString key = f.doc->programVariableKey(command);
        f.doc->storeProgramVariable(key, nullptr, "7");
        vpnotices::recordChanged(f.doc, {{"name", "n"}}, {{"name", "m"}}, true, false, "obj");
        QString value;
        QVERIFY(!f.doc->keptProgramVariable(key, value));
        // This command leaves out BEPAGE, and its key must still match the owner's, so a missing
        // entry counts the same as false.
        QVERIFY(f.doc->keptProgramVariable(f.doc->programVariableKey({{"VALUE", "m"}, {"OBJGUID", "obj"}}), value));
        QCOMPARE(value, QStringLiteral("7"));
        vpnotices::variableRemoved(f.doc, "m", false, "obj");
        QVERIFY(!f.doc->keptProgramVariable(f.doc->programVariableKey({{"VALUE", "m"}, {"OBJGUID", "obj"}}), value));
    }

    void messages()
    {
        vptest::Fixture f;
        const QString first = CKVVPController::defaultMsgName();
        CUndoRedo *undo = CUndoRedo::GetInstance();
        int steps = undo->count();
        // Giving a page its default message must not add an undo step, unlike the messages a user
        // adds or deletes.
        f.vp.addPageDefaultMsg(f.page, false);
        QCOMPARE(undo->count(), steps);
        QCOMPARE(f.vp.getMsg(), QStringList{first});
        QVERIFY(f.vp.getMsg(false).isEmpty());
        QVERIFY(f.vp.addMsg("go", QString()));
        QVERIFY(f.vp.addMsg("stop", QString()));
        // The newest message comes first and the default one stays last.
        QCOMPARE(f.vp.getMsg(), (QStringList{"stop", "go", first}));
        steps = undo->count();
        // A duplicate name is refused without leaving an empty undo step behind.
        QVERIFY(!f.vp.addMsg("go", QString()));
        QCOMPARE(undo->count(), steps);

        // Deleting go resets the choices of the page and of a hidden object in one step.
        CKVRootObject *cat = f.addShape("cat");
        cat->setVisible(false, false);
        const QString choosesGo = j("{'blocks':[{'id':'b','opcode':'event_broadcast',"
                                    "'fields':{'BROADCAST_OPTION':{'value':'go'}}}]}");
        vpjson::setProgram(cat, choosesGo);
        QJsonObject page = parsed(vpjson::programOf(f.page));
        // The blocks are inserted into the page's present program, since replacing it would lose
        // the messages added above.
        page.insert("blocks", parsed(choosesGo).value("blocks"));
        vpjson::setProgram(f.page, vpjson::compact(page));
        QSignalSpy changed(&f.vp, &CKVVPController::notifyMsgListChanged);
        f.vp.deleteMsg({"go"});
        // steps dates from before the programs were planted, so this also shows that setProgram
        // itself adds no undo step.
        QCOMPARE(undo->count(), steps + 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.vp.getMsg(), (QStringList{"stop", first}));
        for (const QString &text : {vpjson::programOf(cat), vpjson::programOf(f.page)})
            QCOMPARE(blockOf(text, "b").value("fields").toObject().value("BROADCAST_OPTION").toObject()
                         .value("value").toString(), first);
        undo->undo();
        QCOMPARE(vpjson::programOf(cat), choosesGo);
        QCOMPARE(f.vp.getMsg(), (QStringList{"stop", "go", first}));
        // A program that does not parse takes no message.
        vpjson::setProgram(f.page, "{broken");
        QVERIFY(!f.vp.addMsg("x", QString()));
        // Reading is as tolerant as adding is strict: the unreadable program simply has no
        // messages.
        QVERIFY(f.vp.getMsg().isEmpty());
    }

    // Given a block's id, addMsg also selects the new message in that block, and the signal passes
    // the id on as its second argument. The page starts without a broadcasts entry, so that has to
    // be created too.
    void addMessageFromBlock()
    {
        vptest::Fixture f;
        vpjson::setProgram(f.page, j("{'blocks':[{'id':'b','fields':{'BROADCAST_OPTION':{'value':'x'}}}]}"));
        QSignalSpy changed(&f.vp, &CKVVPController::notifyMsgListChanged);
        QVERIFY(f.vp.addMsg("hello", "b"));
        QCOMPARE(blockOf(vpjson::programOf(f.page), "b").value("fields").toObject().value("BROADCAST_OPTION")
                     .toObject().value("value").toString(), QStringLiteral("hello"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).toString(), QStringLiteral("b"));
    }

    void listFileRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("items");
        // The literal is split after the byte order mark because the a that follows is a hex digit
        // and would be read as part of the escape. Items are trimmed, the blank line is dropped,
        // and the comma stays inside its item despite the csv name.
        QTest::newRow("BOM and CRLF") << QByteArray("\xEF\xBB\xBF" "a\n b \n\n\xC3\xA4,c\n") << true << true
                                      << QStringList{"a", "b", QString::fromUtf8("\xC3\xA4,c")};
        QTest::newRow("blank lines") << QByteArray("  \n\n") << false << true << QStringList{};
        QTest::newRow("1000 characters") << QByteArray(1000, 'x') << false << true << QStringList{QString(1000, 'x')};
        // One character over the limit of 1000 rejects the whole file: the valid first line a is
        // not returned either.
        QTest::newRow("1001 characters") << QByteArray("a\n") + QByteArray(1001, 'x') << false << false << QStringList{};
    }
    void listFileRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, crlf);
        QFETCH(bool, ok);
        QFETCH(QStringList, items);
        QTemporaryDir dir;
        const QString path = dir.filePath("items.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (crlf) {
            if (QStandardPaths::findExecutable("unix2dos").isEmpty())
                QSKIP("unix2dos is not installed");
            QCOMPARE(QProcess::execute("unix2dos", {"-q", "-k", "-m", path}), 0);
            // Each of the 4 line feeds gains a carriage return, so a file that has not grown was
            // not converted and the row would prove nothing.
            QVERIFY(QFile(path).size() > content.size());
        }
        // Starting from the opposite of the expected result makes the test fail if readListFile
        // leaves the flag untouched.
        bool read = !ok;
        QCOMPARE(CKVVPController::readListFile(path, &read), items);
        QCOMPARE(read, ok);
    }

    // Writes a list, reads it back through the same window, then tries a target that cannot be
    // created. PromptWindow supplies the file name and the answer, and keeps the message boxes for
    // counting.
    void listExport()
    {
        vptest::Fixture f;
        vptest::PromptWindow window;
        f.vp.setMainWindow(&window);
        QTemporaryDir dir;
        // Nothing to export asks for no file.
        f.vp.exportListItems({});
        QCOMPARE(window.boxes.size(), 1);
        window.file = dir.filePath("out.csv");
        f.vp.exportListItems({"one", "two, three", "four"});
        // The count is still 1, so a successful export shows no box.
        QCOMPARE(window.boxes.size(), 1);
        QFile written(window.file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Items are joined by line feeds with none at the end, and the comma is not quoted, which
        // matches how readListFile splits the text.
        QCOMPARE(written.readAll(), QByteArray("one\ntwo, three\nfour"));
        // Answer 0 agrees to the import, so the file just written must come back unchanged.
        window.answer = 0;
        QCOMPARE(f.vp.importListItems(), (QStringList{"one", "two, three", "four"}));
        window.answer = 1; // No keeps the rows
        QVERIFY(f.vp.importListItems().isEmpty());
        // A target whose parent is a file: a warning, and nothing left behind.
        window.file = dir.filePath("out.csv/inner.csv");
        const int before = window.boxes.size();
        f.vp.exportListItems({"x"});
        QCOMPARE(window.boxes.size(), before + 1);
        QDir listing(dir.path());
        QCOMPARE(listing.entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"out.csv"});
        QVERIFY(!CKVVPController::writeListFile(window.file, {"x"}));
    }
};

VMC_TEST_CLASS(TestScopes)
#include "tst_scopes.moc"
