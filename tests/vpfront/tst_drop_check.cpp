/*
 * Checks where a dragged stack of blocks attaches to a target block, first as a plain calculation
 * and then through the controller. Each table row gives vpdrop::evaluateAttach one stack and one
 * target record and compares the returned code: 0 above, 1 below, 2 and 3 the first and second
 * mouth, 4 around the target, -1 no match. The drag test shows that the controller takes positions
 * only between startCheckBlockPos and stopCheckBlockPos, holds one match and signals its changes.
 * The last test covers the record of programs already loaded.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "vpfront/VPDropCheck.h"

#include <QtTest>

using vptest::j;
using vptest::records;

namespace {

// A target at (100, 100), 200 wide, with the given type, height and extras.
QVariantMap target(int type, double h, const QString &extra = QString())
{
    // The extras come last in the text, after the defaults. withNext repeats the key 'next' this
    // way, so its rows depend on the later value replacing the empty one. The comma is added only
    // for non-empty extras, as a trailing one would spoil the JSON.
    QVariantMap record = vptest::v(QStringLiteral("{'id':'t','x':'100','y':'100','w':'200','h':'%1','blockType':%2,"
                                                  "'topLevel':true,'buckBlock':true,'next':'','parent':''%3}")
                                       .arg(h)
                                       .arg(type)
                                       .arg(extra.isEmpty() ? QString() : "," + extra))
                             .toMap();
    return record;
}

// Writes the recorded signals as id:drag:code, joined by spaces, so that one string compare checks
// their number, order and content. An invalid drag object, as sent when a match is released, shows
// as '-': a match and its release read "a:drag:1 a:-:-1".
QString hits(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &call : spy)
        list << QStringLiteral("%1:%2:%3").arg(call.at(0).toString(), call.at(1).isValid() ? "drag" : "-",
                                               call.at(2).toString());
    return list.join(' ');
}

} // namespace

// Where a dragged stack attaches, and the controller's check during a drag.
class TestDropCheck : public QObject
{
    Q_OBJECT

private slots:
    void evaluateAttach_data()
    {
        QTest::addColumn<QVariantMap>("targetRecord");
        QTest::addColumn<int>("type");
        QTest::addColumn<QPointF>("at");
        // Height of the dragged stack; the target's own height is inside its record.
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("container");
        QTest::addColumn<int>("lastType"); // -1: no last-block record
        QTest::addColumn<int>("code");
        // The plain targets are 40 high and so reach from y 100 to y 140. They differ only in type
        // or in having a next block, so rows at the same position show the effect of that one
        // difference.
        const QVariantMap stack = target(0, 40);
        const QVariantMap withNext = target(0, 40, j("'next':'n'"));
        const QVariantMap hat = target(1, 40);
        const QVariantMap cap = target(2, 40);
        // embraceTopHeight 40 puts the mouth's upper edge at 100 + 40 = 140. 'full' has the same
        // geometry and differs in its SUBSTACK input, which names a block already inside.
        const QVariantMap mouth = target(3, 100, j("'embraceTopHeight':'40'"));
        const QVariantMap full = target(3, 100, j("'embraceTopHeight':'40','inputs':{'SUBSTACK':{'extern':'in'}}"));
        const QVariantMap ifElse = target(4, 150, j("'embraceTopHeight':'40','embrace2Hoffset':'30','embraceBottomOffset':'20'"));
        const QVariantMap loopForever = target(5, 100, j("'embraceTopHeight':'40'"));
        const QVariantMap reporter = target(12, 30, j("'embraceTopHeight':'0'"));
        const QVariantMap condition = target(11, 30, j("'embraceTopHeight':'0'"));
        // As the code area draws them: a repeat's mouth from 140 to 170, its
        // lower arm to 200; an if-else's mouths at 140-170 and 200-230.
        const QVariantMap repeat = target(3, 105, j("'embraceTopHeight':'40','embraceBottomOffset':'30'"));
        const QVariantMap filled =
            target(3, 145, j("'embraceTopHeight':'40','embraceBottomOffset':'30','inputs':{'SUBSTACK':{'extern':'in'}}"));
        const QVariantMap drawnIfElse =
            target(4, 165, j("'embraceTopHeight':'40','embrace2Hoffset':'30','embraceBottomOffset':'30'"));
        QTest::newRow("repeat: corner on the mouth's upper edge") << repeat << 0 << QPointF(114, 140) << 45.0 << false << -1 << 2;
        QTest::newRow("repeat: 2 px above the mouth") << repeat << 0 << QPointF(114, 138) << 45.0 << false << -1 << 2;
        QTest::newRow("repeat: 4 px into the mouth") << repeat << 0 << QPointF(118, 144) << 45.0 << false << -1 << 2;
        QTest::newRow("repeat: middle of the mouth") << repeat << 0 << QPointF(114, 155) << 45.0 << false << -1 << 2;
        QTest::newRow("repeat: low in the mouth") << repeat << 0 << QPointF(114, 170) << 45.0 << false << -1 << 2;
        // The reach above the mouth is 30 with the limit included: 140 - 110 = 30 still matches,
        // while 109.9 in the next row is 30.1 away and gives -1.
        QTest::newRow("repeat: as far above as below reaches") << repeat << 0 << QPointF(114, 110) << 45.0 << false << -1 << 2;
        QTest::newRow("repeat: further above") << repeat << 0 << QPointF(114, 109.9) << 45.0 << false << -1 << -1;
        // The repeat is 105 high and ends at y 205, so a corner at 206 is past the mouth and
        // attaches below the whole block.
        QTest::newRow("repeat: just below the C") << repeat << 0 << QPointF(114, 206) << 45.0 << false << -1 << 1;
        QTest::newRow("repeat: a cap stack 2 px above the mouth") << repeat << 2 << QPointF(114, 138) << 45.0 << false << 2 << 2;
        // With a block inside, only the area around the mouth's upper edge belongs to the
        // container: 138 matches, but 160, which an empty repeat would still take, is left to the
        // inner block as a target of its own.
        QTest::newRow("filled mouth: 2 px above it") << filled << 0 << QPointF(114, 138) << 45.0 << false << -1 << 2;
        QTest::newRow("filled mouth: lower is the inner block's") << filled << 0 << QPointF(114, 160) << 45.0 << false << -1 << -1;
        QTest::newRow("if-else: low in the first mouth") << drawnIfElse << 0 << QPointF(114, 168) << 45.0 << false << -1 << 2;
        QTest::newRow("if-else: 2 px above the second mouth") << drawnIfElse << 0 << QPointF(114, 198) << 45.0 << false << -1 << 3;
        QTest::newRow("if-else: low in the second mouth") << drawnIfElse << 0 << QPointF(114, 229) << 45.0 << false << -1 << 3;
        // The target ends at 100 + 40 = 140. A top edge at 150 is 10 below that and attaches; at
        // 170 the gap is 30, and here, unlike above a mouth, the limit itself no longer counts.
        QTest::newRow("0 below, strips overlap") << stack << 0 << QPointF(100, 150) << 40.0 << false << -1 << 1;
        QTest::newRow("0 below, strips only touch") << stack << 0 << QPointF(100, 170) << 40.0 << false << -1 << -1;
        // From y 40 the stack reaches down to 80, which is 20 above the target's top at 100.
        QTest::newRow("0 above a top block") << stack << 0 << QPointF(100, 40) << 40.0 << false << -1 << 0;
        // lastType is the type at the stack's end, which the target would have to follow. Nothing
        // can follow a cap, so the position that matched in the row before gives -1.
        QTest::newRow("0 above, stack ends in a cap") << stack << 0 << QPointF(100, 40) << 40.0 << false << 2 << -1;
        QTest::newRow("1 never below") << stack << 1 << QPointF(100, 150) << 40.0 << false << -1 << -1;
        QTest::newRow("1 above a stack") << stack << 1 << QPointF(100, 40) << 40.0 << false << -1 << 0;
        QTest::newRow("1 never above a hat") << hat << 1 << QPointF(100, 40) << 40.0 << false << -1 << -1;
        QTest::newRow("1 never into a mouth") << mouth << 1 << QPointF(105, 140) << 40.0 << false << -1 << -1;
        QTest::newRow("2 never above") << stack << 2 << QPointF(100, 40) << 40.0 << false << 2 << -1;
        QTest::newRow("2 below a free block") << stack << 2 << QPointF(100, 150) << 40.0 << false << 2 << 1;
        // A cap placed here would have to be followed by the target's next block 'n', so the match
        // that a free block allows is refused.
        QTest::newRow("2 not before a next block") << withNext << 2 << QPointF(100, 150) << 40.0 << false << 2 << -1;
        QTest::newRow("0 nothing below a cap") << cap << 0 << QPointF(100, 150) << 40.0 << false << -1 << -1;
        QTest::newRow("0 nothing below a forever") << loopForever << 0 << QPointF(100, 210) << 40.0 << false << -1 << -1;
        // The left limit is x 105, 5 px inside the target, and belongs to the mouth: 105 matches
        // and 104.9 does not. The far corner row does the same for the other end, at (290, 155).
        QTest::newRow("mouth corner on the edge") << mouth << 0 << QPointF(105, 140) << 40.0 << false << -1 << 2;
        QTest::newRow("mouth far corner on the edge") << mouth << 0 << QPointF(290, 155) << 40.0 << false << -1 << 2;
        QTest::newRow("mouth corner just outside") << mouth << 0 << QPointF(104.9, 140) << 40.0 << false << -1 << -1;
        // The blocks already in the mouth would have to follow the dragged stack, so the stack's
        // last block decides. An ordinary end is accepted; types 2 and 5 in the next two rows take
        // nothing below them.
        QTest::newRow("occupied mouth takes a stack") << full << 0 << QPointF(105, 140) << 40.0 << false << -1 << 2;
        QTest::newRow("occupied mouth, stack ends in a cap") << full << 0 << QPointF(105, 140) << 40.0 << false << 2 << -1;
        QTest::newRow("occupied mouth, closing block") << full << 5 << QPointF(105, 140) << 40.0 << false << 5 << -1;
        QTest::newRow("second mouth") << ifElse << 0 << QPointF(105, 195) << 40.0 << false << -1 << 3;
        QTest::newRow("first mouth of an if-else") << ifElse << 3 << QPointF(110, 150) << 60.0 << false << -1 << 2;
        // The dragged block's own mouth starts at 70 + 40 = 110, 10 px below the target's top at
        // 100, and so takes the target in. The next block of the target in the following row does
        // not prevent this.
        QTest::newRow("3 wraps a block") << stack << 3 << QPointF(90, 70) << 100.0 << true << -1 << 4;
        QTest::newRow("4 wraps a block") << withNext << 4 << QPointF(90, 70) << 150.0 << true << -1 << 4;
        QTest::newRow("5 wraps a block") << stack << 5 << QPointF(90, 70) << 100.0 << true << -1 << 4;
        // Same position as the wrapping rows, but container is false, which is how a stack whose
        // mouth is already filled is described.
        QTest::newRow("no wrap with a full mouth") << stack << 3 << QPointF(90, 70) << 100.0 << false << -1 << -1;
        QTest::newRow("no wrap around a hat") << hat << 3 << QPointF(90, 70) << 100.0 << true << -1 << -1;
        QTest::newRow("3 container below a free block") << stack << 3 << QPointF(100, 150) << 60.0 << true << -1 << 1;
        QTest::newRow("3 container not before a next") << withNext << 3 << QPointF(100, 150) << 60.0 << true << -1 << -1;
        QTest::newRow("5 never above") << stack << 5 << QPointF(100, 40) << 40.0 << false << -1 << -1;
        // embraceTopHeight 0 puts this target's mouth at its very top, y 100. evaluateAttach gives
        // codes for condition and reporter targets like any other; leaving reporters out is the
        // task of the controller, as dragSignals checks.
        QTest::newRow("11 condition target") << condition << 0 << QPointF(105, 100) << 40.0 << false << -1 << 2;
        QTest::newRow("12 reporter target") << reporter << 0 << QPointF(100, 140) << 40.0 << false << -1 << 1;
    }
    void evaluateAttach()
    {
        QFETCH(QVariantMap, targetRecord);
        QFETCH(int, type);
        QFETCH(QPointF, at);
        QFETCH(double, height);
        QFETCH(bool, container);
        QFETCH(int, lastType);
        QFETCH(int, code);
        vpdrop::DraggedStack drag;
        drag.blockType = type;
        drag.x = at.x();
        drag.y = at.y();
        drag.w = 200;
        drag.h = height;
        drag.isContainer = container;
        drag.embraceTopHeight = 40;
        QVariantMap last;
        // For -1 the map stays empty, which stands for a stack without a record of its last block.
        if (lastType >= 0)
            last.insert("blockType", lastType);
        // The limits in the table hold for the default DropMetrics; changing those defaults moves
        // the rows that lie on an edge.
        QCOMPARE(vpdrop::evaluateAttach(drag, targetRecord, last, vpdrop::DropMetrics()), code);
    }

    // Candidates in id order; reporters are never targets; a drag's signals in order.
    void dragSignals()
    {
        vptest::Fixture f;
        // 'b' lies right under the dragged block, 'a' further away but still in reach;
        // 'r' is a reporter at the same place; 'd' is the dragged block.
        vpjson::setProgram(f.page, j("{'blocks':["
                                     "{'id':'b','x':'0','y':'0','w':'100','h':'40','blockType':0,'buckBlock':true,'topLevel':true},"
                                     "{'id':'a','x':'0','y':'20','w':'100','h':'20','blockType':0,'buckBlock':true,'topLevel':true},"
                                     "{'id':'0r','x':'0','y':'0','w':'100','h':'40','blockType':12,'buckBlock':false},"
                                     "{'id':'d','x':'0','y':'45','w':'100','h':'40','blockType':0,'buckBlock':true}]}"));
        QSignalSpy hit(&f.vp, &CKVVPController::notifyBlockHit);
        QSignalSpy drop(&f.vp, &CKVVPController::notifyBlockDrop);
        const QVariant dragObj(QStringLiteral("item"));
        f.vp.checkBlockPos(dragObj, {"d"}, 0, 0, 45, 100, 40, false, 0, "d");
        QCOMPARE(hit.count(), 0); // no check running
        f.vp.startCheckBlockPos();
        f.vp.checkBlockPos(dragObj, {"d"}, 0, 0, 45, 100, 40, false, 0, "d");
        QCOMPARE(hits(hit), QStringLiteral("a:drag:1"));
        QVERIFY(f.vp.existedGrayBlock());
        // Moving from 45 to 50 keeps the same target and code. Signals mark changes of the match,
        // not each position, so the count stays at 1.
        f.vp.checkBlockPos(dragObj, {"d"}, 0, 0, 50, 100, 40, false, 0, "d");
        QCOMPARE(hit.count(), 1); // same zone: nothing
        // Leaving the reach sends the old target's id once more with an invalid drag object and
        // -1, which tells the receiver to take its marking back.
        f.vp.checkBlockPos(dragObj, {"d"}, 0, 0, 300, 100, 40, false, 0, "d");
        QCOMPARE(hits(hit), QStringLiteral("a:drag:1 a:-:-1"));
        QCOMPARE(f.vp.getCollOriection(), -1);
        // A drop without a current match sends nothing.
        f.vp.blockDrop(dragObj);
        QCOMPARE(drop.count(), 0);
        f.vp.checkBlockPos(dragObj, {"d"}, 0, 0, 45, 100, 40, false, 0, "d");
        QCOMPARE(hit.count(), 3);
        // Another drag while the match is latched only resets.
        f.vp.checkBlockPos(dragObj, {"x"}, 0, 0, 45, 100, 40, false, 0, "x");
        QCOMPARE(hits(hit), QStringLiteral("a:drag:1 a:-:-1 a:drag:1 a:-:-1"));
        // The foreign drag released the match, so 'd' has to match again before the drop has a
        // target.
        f.vp.checkBlockPos(dragObj, {"d"}, 0, 0, 45, 100, 40, false, 0, "d");
        f.vp.blockDrop(QVariant(QStringLiteral("block")));
        QCOMPARE(drop.count(), 1);
        // The drop signal carries the target's id, the object handed to blockDrop and the code of
        // the match.
        QCOMPARE(drop.first(), (QList<QVariant>{"a", "block", 1}));
        // The drop leaves the match in place; these two calls together release it with exactly one
        // further signal, the sixth.
        f.vp.resetBlockCheck();
        f.vp.stopCheckBlockPos();
        QCOMPARE(hits(hit), QStringLiteral("a:drag:1 a:-:-1 a:drag:1 a:-:-1 a:drag:1 a:-:-1"));
        QVERIFY(!f.vp.existedGrayBlock());
        f.vp.checkBlockPos(dragObj, {"d"}, 0, 0, 45, 100, 40, false, 0, "d");
        QCOMPARE(hit.count(), 6);
    }

    void loadedProgramRecord()
    {
        vptest::Fixture f;
        // The query also records what it was asked about, so the first call returns false and the
        // same call repeated returns true. The order of these checks matters for that reason.
        QVERIFY(!f.vp.checkObjectLoaded());
        QVERIFY(f.vp.checkObjectLoaded());
        QVERIFY(!f.vp.checkObjectLoaded("other"));
        IDocument *second = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(second);
        // The first call after the switch to the new document must report the page as not loaded,
        // even though the GUID is that of a page known before; the second finds the record just
        // made.
        QVERIFY(!f.vp.checkObjectLoaded(f.page->pageGUID()));
        QVERIFY(f.vp.checkObjectLoaded(f.page->pageGUID()));
        // Closing a document forgets what it showed.
        f.vp.deleteDocument(second);
        QVERIFY(!f.vp.checkObjectLoaded(f.page->pageGUID()));
    }
};

VMC_TEST_CLASS(TestDropCheck)
#include "tst_drop_check.moc"
