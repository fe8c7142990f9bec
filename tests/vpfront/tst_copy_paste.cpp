/*
 * Checks how block records are renamed and relinked when they are copied, pasted, duplicated for a
 * drag or adapted to another owner. Programs are written as short JSON text with #1 to #9 standing
 * for ids, stored on a shape, and then driven through the controller in the order select, set the
 * program, select a block, copy, paste. The clipboard is shared by the whole process, so each test
 * that pastes or reads it fills it first. Results are found by opcode and by following links,
 * because the new ids can't be known in advance.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "vpfront/VPBlockData.h"
#include "vpfront/VPCopyPaste.h"

#include <framework/UndoRedo.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

using vptest::j;

namespace {

// Ids in the form the front end writes: g(1) .. g(9).
QString g(int n)
{
    // n must be a single digit: the fixed text has 35 characters and the digit makes the 36 of a
    // GUID. With 10 the result would be 37 long and no longer a valid id.
    return QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(n);
}

QString withIds(QString text)
{
    // This is plain text replacement, so #10 would become the id for #1 followed by a 0. It also
    // reaches ids inside literal values, which idInsideALiteralStays relies on.
    for (int n = 1; n <= 9; ++n)
        text.replace(QStringLiteral("#%1").arg(n), g(n));
    return j(text);
}

void putOnClipboard(const QByteArray &bytes)
{
    auto *data = new QMimeData;
    data->setData(vpcopy::mimeType(), bytes);
    // The clipboard takes ownership of the object, so it must not be deleted here. The bytes go in
    // unchecked, which lets a test supply broken JSON.
    QGuiApplication::clipboard()->setMimeData(data);
}

QVariantList clipboardBlocks()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Absent or unparsable data falls through the JSON conversions to an empty list, so callers
    // check the size before they use the first record.
    return QJsonDocument::fromJson(data->data(vpcopy::mimeType())).object().value("block_data").toArray().toVariantList();
}

// Records with the same id collapse into one entry, the last one winning. Comparing the map's size
// with the list's therefore shows whether the ids are unique.
QMap<QString, QVariantMap> byId(const QVariantList &records)
{
    QMap<QString, QVariantMap> map;
    for (const QVariant &record : records)
        map.insert(record.toMap().value("id").toString(), record.toMap());
    return map;
}

// Every link of the records names one of them (or is empty).
void verifyClosedLinks(const QMap<QString, QVariantMap> &blocks)
{
    // An empty link is accepted because the end of a stack and a top block have nothing to name. A
    // failed QVERIFY2 returns from this helper only: the test is marked as failed, but the calling
    // test function goes on.
    for (const QVariantMap &block : blocks) {
        for (const char *key : {"next", "parent"}) {
            const QString link = block.value(key).toString();
            QVERIFY2(link.isEmpty() || blocks.contains(link), qPrintable(QString(key) + " " + link));
        }
        for (const QString &link : vpjson::externIds(block))
            QVERIFY2(link.isEmpty() || blocks.contains(link), qPrintable("extern " + link));
    }
}

// A stack: #1 on top, then the loop #2 with #3 in its mouth (a reporter #4
// in #3's slot), then #5 below the loop.
const char *kStack =
    "{'blocks':["
    "{'id':'#1','opcode':'event_whenflagclicked','buckBlock':true,'topLevel':true,'parent':'','next':'#2','roleid':'#9','x':'10','y':'20','w':'100'},"
    "{'id':'#2','opcode':'control_forever','buckBlock':true,'parent':'#1','next':'#5','roleid':'#9','x':'10','y':'60','w':'120',"
    " 'inputs':{'SUBSTACK':{'value':'','extern':'#3'}}},"
    "{'id':'#3','opcode':'motion_movesteps','buckBlock':true,'parent':'#2','next':'','roleid':'#9',"
    " 'inputs':{'STEPS':{'value':'#3','extern':'#4'}}},"
    "{'id':'#4','opcode':'operator_add','buckBlock':false,'parent':'#3','roleid':'#9'},"
    "{'id':'#5','opcode':'motion_turnright','buckBlock':true,'parent':'#2','next':'','roleid':'#9'}]}";

} // namespace

// Copying blocks to the clipboard, pasting them and duplicating a tree for a drag.
class TestCopyPaste : public QObject
{
    Q_OBJECT

private slots:
    void copyTakesTheBlockAndWhatHangsBelow()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        f.select(cat);
        vpjson::setProgram(cat, withIds(kStack));
        f.vp.setSelectedBlock(g(2));
        f.vp.copyBlocks();
        const QVariantList copied = clipboardBlocks();
        // Copying from #2 takes the loop itself, #3 in its mouth, #4 in the slot of #3 and #5
        // below the loop. #1 sits above the selected block and stays behind.
        QCOMPARE(copied.size(), 4);
        const QVariantMap root = copied.first().toMap();
        QCOMPARE(root.value("opcode").toString(), QStringLiteral("control_forever"));
        // The loop's parent was #1, which isn't in the copy, so the link has to be cleared and the
        // loop has to become a top-level block.
        QCOMPARE(root.value("parent").toString(), QString());
        QVERIFY(root.value("topLevel").toBool());
        const QMap<QString, QVariantMap> blocks = byId(copied);
        QCOMPARE(blocks.size(), 4);
        for (const QString &id : blocks.keys()) {
            QVERIFY(vpcopy::isGuid(id));
            // The search covers the whole source text, so a copy may reuse neither a block id nor
            // the role id.
            QVERIFY(!withIds(kStack).contains(id));
        }
        verifyClosedLinks(blocks);
        // The loop's mouth and the reporter's slot name the copies.
        const QString mouth = root.value("inputs").toMap().value("SUBSTACK").toMap().value("extern").toString();
        QCOMPARE(blocks.value(mouth).value("opcode").toString(), QStringLiteral("motion_movesteps"));
        QCOMPARE(blocks.value(root.value("next").toString()).value("opcode").toString(),
                 QStringLiteral("motion_turnright"));
    }

    void pasteIntoAnotherOwner()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        CKVRootObject *dog = f.addShape("dog");
        f.select(cat);
        vpjson::setProgram(cat, withIds(kStack));
        f.vp.setSelectedBlock(g(1));
        f.vp.copyBlocks();
        f.select(dog);
        CUndoRedo *undo = CUndoRedo::GetInstance();
        const int steps = undo->count();
        f.vp.pasteBlocks();
        f.vp.pasteBlocks();
        QCOMPARE(undo->count(), steps + 2);
        const QMap<QString, QVariantMap> blocks = vpblocks::blockIndex(vpjson::programOf(dog));
        // The index is keyed by id, so 2 x 5 entries are possible only if the second paste shares
        // no id with the first.
        QCOMPARE(blocks.size(), 10); // two independent copies
        QVariantList records;
        for (const QVariantMap &block : blocks) {
            records << block;
            QCOMPARE(block.value("roleid").toString(), dog->getObjectGUID());
        }
        verifyClosedLinks(byId(records));
        int hats = 0;
        for (const QVariantMap &block : blocks) {
            if (block.value("opcode") == "event_whenflagclicked") {
                ++hats;
                // The hat was stored at 10, 20 and lands at 140, 50 in both pastes, so a second
                // paste is not moved further than the first.
                QCOMPARE(block.value("x").toString(), QStringLiteral("140"));
                QCOMPARE(block.value("y").toString(), QStringLiteral("50"));
            }
        }
        // The position checks above run only for hats that are found; this count proves that they
        // ran for both copies.
        QCOMPARE(hats, 2);
    }

    void idInsideALiteralStays()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        f.select(cat);
        // The value of STEPS is the block's own id as text, and TEXT holds the id of #4 inside a
        // sentence. Both must survive unchanged while the id and extern links get new names, so
        // renaming has to work on link fields and not by replacing text throughout the JSON.
        putOnClipboard(withIds("{'block_data':["
                               "{'id':'#3','opcode':'motion_movesteps','buckBlock':true,'parent':'','roleid':'#9',"
                               " 'inputs':{'STEPS':{'value':'#3','extern':'#4'}},'fields':{'TEXT':{'value':'say #4 now'}}},"
                               "{'id':'#4','opcode':'operator_add','parent':'#3','roleid':'#9'}]}").toUtf8());
        f.vp.pasteBlocks();
        const QMap<QString, QVariantMap> blocks = vpblocks::blockIndex(vpjson::programOf(cat));
        QCOMPARE(blocks.size(), 2);
        QVERIFY(!blocks.contains(g(3)) && !blocks.contains(g(4)));
        for (const QVariantMap &block : blocks) {
            if (block.value("opcode") != "motion_movesteps")
                continue;
            const QVariantMap steps = block.value("inputs").toMap().value("STEPS").toMap();
            QCOMPARE(steps.value("value").toString(), g(3));
            // The old ids were shown to be gone, so a link that names a block in the program must
            // have been moved to the new id.
            QVERIFY(blocks.contains(steps.value("extern").toString()));
            QCOMPARE(block.value("fields").toMap().value("TEXT").toMap().value("value").toString(),
                     "say " + g(4) + " now");
        }
    }

    void badClipboardPastesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("broken JSON") << "{'block_data':[{'id':'#1'}";
        // This is the key of a stored program; the clipboard form uses block_data instead.
        QTest::newRow("no block_data") << "{'blocks':[{'id':'#1'}]}";
        // The first record is fine and the second is not: one bad record rejects the whole
        // clipboard, not just itself.
        QTest::newRow("id not a GUID") << "{'block_data':[{'id':'#1'},{'id':'next'}]}";
        // The form is right except for the capital A, so ids must be in lower case to be accepted.
        QTest::newRow("upper-case id") << "{'block_data':[{'id':'00000000-0000-4000-8000-00000000000A'}]}";
        QTest::newRow("role id not a GUID") << "{'block_data':[{'id':'#1','roleid':'\\\"'}]}";
        QTest::newRow("duplicate id") << "{'block_data':[{'id':'#1'},{'id':'#1'}]}";
    }
    void badClipboardPastesNothing()
    {
        QFETCH(QString, text);
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        f.select(cat);
        const int steps = CUndoRedo::GetInstance()->count();
        putOnClipboard(withIds(text).toUtf8());
        f.vp.pasteBlocks();
        QCOMPARE(vpjson::programOf(cat), QString());
        // Compared with the count taken before the paste, since a refused paste must not leave an
        // empty undo step behind.
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps);
    }

    void copyMoveGivesFreshIds()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        f.select(cat);
        vpjson::setProgram(cat, withIds(kStack));
        QSignalSpy copies(&f.vp, &CKVVPController::notifyCopyMoveBlocks);
        // With a position given, the copied root takes it (x is 7). The later call without one
        // keeps the stored x of 10. In both cases the root is the first record in the signal's
        // list.
        f.vp.copyMoveBlocks(g(4), 7, 8);
        QCOMPARE(copies.count(), 1);
        const QVariantList reporter = copies.at(0).at(0).toList();
        QCOMPARE(reporter.size(), 1);
        QCOMPARE(reporter.first().toMap().value("x").toDouble(), 7.0);
        f.vp.copyMoveBlocks(g(2));
        const QVariantList stack = copies.at(1).at(0).toList();
        QCOMPARE(stack.size(), 4);
        QCOMPARE(stack.first().toMap().value("x").toString(), QStringLiteral("10"));
        verifyClosedLinks(byId(stack));
    }

    void adaptMarksWhatTheOwnerCannotUse_data()
    {
        // field is written as name:value and split at the colon, and an empty one adds no field.
        // pageIndex counts from 0, so page 2 is 1, and object is false when the owner is a page.
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<bool>("object");
        QTest::addColumn<bool>("unavailable");
        QTest::newRow("unknown variable") << "data_value" << "VARIABLE:q" << 0 << true << true;
        QTest::newRow("known variable") << "data_value" << "VARIABLE:v" << 0 << true << false;
        QTest::newRow("list block without lists") << "list_addtolist" << "" << 0 << true << true;
        QTest::newRow("green flag on page 2") << "event_whenflagclicked" << "" << 1 << true << true;
        QTest::newRow("green flag on page 1") << "event_whenflagclicked" << "" << 0 << true << false;
        QTest::newRow("motion on a page") << "motion_movesteps" << "" << 0 << false << true;
        QTest::newRow("pen clear on a page") << "pen_clear" << "" << 0 << false << false;
    }
    void adaptMarksWhatTheOwnerCannotUse()
    {
        QFETCH(QString, opcode);
        QFETCH(QString, field);
        QFETCH(int, pageIndex);
        QFETCH(bool, object);
        QFETCH(bool, unavailable);
        QJsonObject block{{"id", g(1)}, {"opcode", opcode}, {"roleid", g(9)}};
        if (!field.isEmpty())
            block.insert("fields", QJsonObject{{field.section(':', 0, 0),
                                                QJsonObject{{"value", field.section(':', 1)}}}});
        QJsonObject program{{"blocks", QJsonArray{block}}};
        vpcopy::OwnerFacts facts;
        facts.documentProgram = j("{'variables':[{'name':'v'}]}");
        facts.ownerId = g(8);
        facts.pageIndex = pageIndex;
        facts.ownerIsObject = object;
        const QJsonObject adapted =
            QJsonDocument::fromJson(vpcopy::adaptProgramToOwner(vpjson::compact(program), facts).toUtf8()).object();
        const QJsonObject out = adapted.value("blocks").toArray().at(0).toObject();
        // A missing flag also reads as false, so an available block may simply carry no such key.
        QCOMPARE(out.value("unavailable").toBool(), unavailable);
        // The role id changes from #9 to #8 in every row, whether or not the block is available.
        QCOMPARE(out.value("roleid").toString(), g(8));
    }
};

VMC_TEST_CLASS(TestCopyPaste)
#include "tst_copy_paste.moc"
