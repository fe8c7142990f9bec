/*
 * Checks how CGuideManager adds, drags, removes, locks, hides and stores guides, and which undo
 * steps that leaves. Each test builds its own manager on the same 800 by 600 page, feeds it maps
 * from guideEntry and mostly mouse events from sendMouse, and reads the state back through the
 * manager's list, count or JSON. The undo stack is not part of the manager: it is the CUndoRedo
 * singleton, shared by the tests. That is why init empties it first and why the expected step
 * counts start from zero.
 */
#include "TestMain.h"

#include "framework/GuideManager.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The release rows further down are chosen against this rectangle: y 0 and y 600 still count as on
// the page, y -1 and y 601 do not.
const QRectF kPage(0, 0, 800, 600);

// An invalid QVariant leaves its key out of the map altogether, so a row can test a missing
// direction, position or unit and not just a bad value.
QVariantMap guideEntry(const QVariant &direction, const QVariant &position,
                     const QVariant &unit = QVariant())
{
    QVariantMap map;
    if (direction.isValid())
        map.insert(QStringLiteral("direction"), direction);
    if (position.isValid())
        map.insert(QStringLiteral("position"), position);
    if (unit.isValid())
        map.insert(QStringLiteral("unit"), unit);
    return map;
}

// Searches a fresh listGuides result and returns an empty map for an unknown id, which is how a
// test sees that a guide is gone. The result of listGuides can be ignored here: with no guides the
// loop finds nothing.
QVariantMap guideById(CGuideManager &guides, int id)
{
    QVariantList list;
    guides.listGuides(list);
    // qAsConst keeps the loop from detaching, and so copying, the list.
    for (const QVariant &entry : qAsConst(list)) {
        if (entry.toMap().value(QStringLiteral("id")).toInt() == id)
            return entry.toMap();
    }
    return {};
}

// An unknown id gives 0.0, because the missing key reads as an invalid QVariant. Compare against
// positions other than zero, or check the count as well.
double positionOf(CGuideManager &guides, int id)
{
    return guideById(guides, id).value(QStringLiteral("position")).toDouble();
}

// The ruler and the canvas put the scene point into the event's local position.
void sendMouse(CGuideManager &guides, int id, QEvent::Type type, const QPointF &scenePoint)
{
    // Qt leaves the released button out of the held buttons of a release event, so the synthetic
    // event does the same.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The event lives on the stack, so the pointer handed to moveGuide is valid only during that
    // call.
    QMouseEvent event(type, scenePoint, Qt::LeftButton, held, Qt::NoModifier);
    guides.moveGuide(id, &event);
}

} // namespace

// Qt Test pairs a slot ending in _data with the test of the same name and runs that test once per
// row, calling init before each run.
class TestGuidesManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void addKeepsPositionAndUnit_data();
    void addKeepsPositionAndUnit();
    void addRefusesBadMaps_data();
    void addRefusesBadMaps();
    void addIsOneUndoStep();
    void rulerDragJoinsTheAdd();
    void dragIsOneUndoStep();
    void lockedGuideDoesNotMove();
    void releaseOutsidePageRemoves_data();
    void releaseOutsidePageRemoves();
    void removeOneAndAll();
    void undoOfMoveKeepsLockAndHide();
    void statesAndList();
    void changesReportTheirBand();
    void jsonRoundTrip();
    void stepOutlivesItsManager();
};

void TestGuidesManager::init()
{
    // Steps left by an earlier test would shift the counts, and they belong to a manager that no
    // longer exists.
    CUndoRedo::GetInstance()->clear();
}

// Position and unit are QVariant columns so that a row can pass an integer, a fraction, text or
// nothing at all through the same test.
void TestGuidesManager::addKeepsPositionAndUnit_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QVariant>("position");
    QTest::addColumn<QVariant>("unit");
    QTest::addColumn<double>("expectedPosition");
    QTest::addColumn<int>("expectedUnit");

    QTest::newRow("horizontal px") << 0 << QVariant(120) << QVariant(1) << 120.0 << 1;
    // Callers converted millimetres and percentages already; the unit is for display.
    QTest::newRow("vertical mm") << 1 << QVariant(283) << QVariant(0) << 283.0 << 0;
    QTest::newRow("vertical percent") << 1 << QVariant(400) << QVariant(2) << 400.0 << 2;
    QTest::newRow("no unit = px") << 0 << QVariant(5) << QVariant() << 5.0 << 1;
    QTest::newRow("fractional") << 0 << QVariant(12.5) << QVariant(1) << 12.5 << 1;
    // Text is accepted when it reads as a number: "77" becomes 77.0, while "abc" is refused in the
    // rows of addRefusesBadMaps.
    QTest::newRow("number as text") << 1 << QVariant(QStringLiteral("77")) << QVariant(1) << 77.0
                                    << 1;
    // Adding does not check the page bounds. Leaving the page matters only when a drag is
    // released, see releaseOutsidePageRemoves.
    QTest::newRow("outside the page") << 0 << QVariant(-30) << QVariant(1) << -30.0 << 1;
}

void TestGuidesManager::addKeepsPositionAndUnit()
{
    QFETCH(int, direction);
    QFETCH(QVariant, position);
    QFETCH(QVariant, unit);
    QFETCH(double, expectedPosition);
    QFETCH(int, expectedUnit);

    // The first argument supplies the page rectangle on request; the second is the change
    // callback, used only in changesReportTheirBand and null elsewhere.
    CGuideManager guides([] { return kPage; }, nullptr);
    const int id = guides.addGuide(guideEntry(direction, position, unit));
    QVERIFY(id >= 0);
    const QVariantMap guide = guideById(guides, id);
    QCOMPARE(guide.value(QStringLiteral("direction")).toInt(), direction);
    // Direction and position are listed under a long and a short key, and both must agree, since
    // readers use either.
    QCOMPARE(guide.value(QStringLiteral("dir")).toInt(), direction);
    QCOMPARE(guide.value(QStringLiteral("position")).toDouble(), expectedPosition);
    QCOMPARE(guide.value(QStringLiteral("pos")).toDouble(), expectedPosition);
    QCOMPARE(guide.value(QStringLiteral("unit")).toInt(), expectedUnit);
    QCOMPARE(guide.value(QStringLiteral("locked")).toBool(), false);
    QCOMPARE(guide.value(QStringLiteral("hidden")).toBool(), false);
}

void TestGuidesManager::addRefusesBadMaps_data()
{
    QTest::addColumn<QVariantMap>("map");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("empty") << QVariantMap();
    QTest::newRow("no direction") << guideEntry(QVariant(), 10);
    QTest::newRow("direction 2") << guideEntry(2, 10);
    QTest::newRow("direction -1") << guideEntry(-1, 10);
    QTest::newRow("direction text") << guideEntry(QStringLiteral("up"), 10);
    QTest::newRow("no position") << guideEntry(0, QVariant());
    QTest::newRow("position text") << guideEntry(0, QStringLiteral("abc"));
    QTest::newRow("position NaN") << guideEntry(0, nan);
    QTest::newRow("position infinite") << guideEntry(1, inf);
    // 1e12 is finite, so a check for NaN and infinity alone would let it through; this row needs a
    // limit on the size too.
    QTest::newRow("position huge") << guideEntry(1, 1e12);
    // Units 0, 1 and 2 are accepted in the rows above, so 3 is the first value past the range. A
    // missing unit falls back to 1, but a bad one refuses the whole guide.
    QTest::newRow("unit 3") << guideEntry(0, 10, 3);
    QTest::newRow("unit text") << guideEntry(0, 10, QStringLiteral("mm"));
}

// A refusal returns -1 and must leave neither a guide nor a step, otherwise the next undo would
// appear to do nothing.
void TestGuidesManager::addRefusesBadMaps()
{
    QFETCH(QVariantMap, map);

    CGuideManager guides([] { return kPage; }, nullptr);
    QCOMPARE(guides.addGuide(map), -1);
    QCOMPARE(guides.count(), 0);
    QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
}

void TestGuidesManager::addIsOneUndoStep()
{
    CGuideManager guides([] { return kPage; }, nullptr);
    const int first = guides.addGuide(guideEntry(0, 100));
    const int second = guides.addGuide(guideEntry(1, 200));
    QVERIFY(first >= 0 && second > first);
    QCOMPARE(CUndoRedo::GetInstance()->count(), 2);

    CUndoRedo::GetInstance()->undo();
    QCOMPARE(guides.count(), 1);
    QVERIFY(guideById(guides, second).isEmpty());
    // Redo has to bring the guide back under its old id; the lookup by second fails if it gets a
    // new one.
    CUndoRedo::GetInstance()->redo();
    QCOMPARE(guides.count(), 2);
    QCOMPARE(positionOf(guides, second), 200.0);

    // Ids are never given twice, even after an undo.
    CUndoRedo::GetInstance()->undo();
    // Only first is left on the list at this point, so an id worked out from the remaining guides
    // could come out equal to second.
    const int third = guides.addGuide(guideEntry(0, 50));
    QVERIFY(third > second);
}

void TestGuidesManager::rulerDragJoinsTheAdd()
{
    // The ruler adds a guide on the first move onto the canvas, then only moves it.
    CGuideManager guides([] { return kPage; }, nullptr);
    // No press event comes before the moves that follow, and they are expected to fold into the
    // step of the add: one step after two moves. In dragIsOneUndoStep a press comes first and the
    // drag gets a step of its own.
    const int id = guides.addGuide(guideEntry(0, 3));
    sendMouse(guides, id, QEvent::MouseMove, QPointF(40, 80));
    sendMouse(guides, id, QEvent::MouseMove, QPointF(45, 150.5));
    QCOMPARE(positionOf(guides, id), 150.5);
    QCOMPARE(CUndoRedo::GetInstance()->count(), 1);

    // Undo takes the guide away instead of putting it back at 3, and redo returns it to 150.5,
    // where the drag ended, not to where it was added.
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(guides.count(), 0);
    CUndoRedo::GetInstance()->redo();
    QCOMPARE(positionOf(guides, id), 150.5);

    // Dropping it back onto the ruler leaves no step at all.
    const int other = guides.addGuide(guideEntry(1, 3));
    sendMouse(guides, other, QEvent::MouseMove, QPointF(300, 10));
    const int steps = CUndoRedo::GetInstance()->count();
    // The stack holds two steps here, one for each add. Removing the guide must take its step
    // back, giving 1, and not push a removal, which would give 3.
    QVERIFY(guides.removeGuide(other));
    QCOMPARE(guides.count(), 1);
    QCOMPARE(CUndoRedo::GetInstance()->count(), steps - 1);
}

void TestGuidesManager::dragIsOneUndoStep()
{
    CGuideManager guides([] { return kPage; }, nullptr);
    const int horizontal = guides.addGuide(guideEntry(0, 100));
    const int vertical = guides.addGuide(guideEntry(1, 100));
    QCOMPARE(CUndoRedo::GetInstance()->count(), 2);

    // Horizontal guides follow y, vertical ones x.
    sendMouse(guides, horizontal, QEvent::MouseButtonPress, QPointF(10, 100));
    sendMouse(guides, horizontal, QEvent::MouseMove, QPointF(20, 130));
    sendMouse(guides, horizontal, QEvent::MouseMove, QPointF(30, 180));
    sendMouse(guides, horizontal, QEvent::MouseButtonRelease, QPointF(40, 190));
    QCOMPARE(positionOf(guides, horizontal), 190.0);
    sendMouse(guides, vertical, QEvent::MouseButtonPress, QPointF(100, 10));
    sendMouse(guides, vertical, QEvent::MouseMove, QPointF(250, 10));
    // Only x 260 is taken over; y 500 has no effect on a vertical guide.
    sendMouse(guides, vertical, QEvent::MouseButtonRelease, QPointF(260, 500));
    QCOMPARE(positionOf(guides, vertical), 260.0);
    // Two adds and two drags make four steps, however many moves each drag had.
    QCOMPARE(CUndoRedo::GetInstance()->count(), 4);

    // One undo goes straight from 260 to 100 without stopping at 250, and it leaves the other
    // guide where it is.
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(positionOf(guides, vertical), 100.0);
    QCOMPARE(positionOf(guides, horizontal), 190.0);
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(positionOf(guides, horizontal), 100.0);
    CUndoRedo::GetInstance()->redo();
    QCOMPARE(positionOf(guides, horizontal), 190.0);

    // A second drag of the same guide is its own step.
    CUndoRedo::GetInstance()->redo();
    // The redo above restored the vertical drag first. On a usual undo stack a new step discards
    // what could still be redone, which would leave 4 steps instead of 5. The drag itself has no
    // moves: a press and a release elsewhere are enough.
    sendMouse(guides, horizontal, QEvent::MouseButtonPress, QPointF(0, 190));
    sendMouse(guides, horizontal, QEvent::MouseButtonRelease, QPointF(0, 20));
    QCOMPARE(CUndoRedo::GetInstance()->count(), 5);
}

void TestGuidesManager::lockedGuideDoesNotMove()
{
    CGuideManager guides([] { return kPage; }, nullptr);
    const int a = guides.addGuide(guideEntry(0, 100));
    const int b = guides.addGuide(guideEntry(1, 100));
    guides.setGuideLocked(a, true);
    // Taken after the lock, so the comparison below covers the mouse events alone.
    const int steps = CUndoRedo::GetInstance()->count();

    sendMouse(guides, a, QEvent::MouseButtonPress, QPointF(0, 100));
    sendMouse(guides, a, QEvent::MouseMove, QPointF(0, 300));
    // y 900 is far below the page, where an unlocked guide would be removed. The lock has to
    // prevent that as well as the move.
    sendMouse(guides, a, QEvent::MouseButtonRelease, QPointF(0, 900));
    QCOMPARE(positionOf(guides, a), 100.0);
    QCOMPARE(guides.count(), 2);
    QCOMPARE(CUndoRedo::GetInstance()->count(), steps);

    // -1 locks and unlocks every guide.
    guides.setGuideLocked(-1, true);
    // Guide b was not locked by its own id, so only the call with -1 can be holding it.
    sendMouse(guides, b, QEvent::MouseMove, QPointF(300, 0));
    QCOMPARE(positionOf(guides, b), 100.0);
    guides.setGuideLocked(-1, false);
    // Guide a was locked by its own id earlier, and the unlock with -1 has to clear that lock too.
    sendMouse(guides, a, QEvent::MouseMove, QPointF(0, 300));
    QCOMPARE(positionOf(guides, a), 300.0);
}

void TestGuidesManager::releaseOutsidePageRemoves_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<bool>("removed");

    QTest::newRow("above") << 0 << QPointF(100, -1) << true;
    QTest::newRow("below") << 0 << QPointF(100, 601) << true;
    // The edges belong to the page: y 600 keeps the guide, y 601 in the row above removes it.
    QTest::newRow("bottom edge") << 0 << QPointF(100, 600) << false;
    // x -50 is left of the page, but a horizontal guide is judged by y alone, and y 0 is still on
    // it.
    QTest::newRow("top edge") << 0 << QPointF(-50, 0) << false;
    // Half a pixel outside is enough, so the position must not be rounded to 0 before the check.
    QTest::newRow("left") << 1 << QPointF(-0.5, 300) << true;
    QTest::newRow("right") << 1 << QPointF(900, 300) << true;
    // Only the guide's own axis counts.
    QTest::newRow("vertical, y outside") << 1 << QPointF(400, -200) << false;
}

void TestGuidesManager::releaseOutsidePageRemoves()
{
    QFETCH(int, direction);
    QFETCH(QPointF, release);
    QFETCH(bool, removed);

    CGuideManager guides([] { return kPage; }, nullptr);
    const int id = guides.addGuide(guideEntry(direction, 250));
    // The press at (250, 250) lies on the guide in either direction, so one starting point serves
    // all rows.
    sendMouse(guides, id, QEvent::MouseButtonPress, QPointF(250, 250));
    sendMouse(guides, id, QEvent::MouseMove, release);
    sendMouse(guides, id, QEvent::MouseButtonRelease, release);
    QCOMPARE(guides.count(), removed ? 0 : 1);
    // The add is one step and the drag the other, whether it ends in a move or a removal. A
    // removal at the release must therefore join the drag's step and not add a third.
    QCOMPARE(CUndoRedo::GetInstance()->count(), 2);

    // One undo brings the guide back where the drag started.
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(guides.count(), 1);
    QCOMPARE(positionOf(guides, id), 250.0);
}

void TestGuidesManager::removeOneAndAll()
{
    CGuideManager guides([] { return kPage; }, nullptr);
    const int a = guides.addGuide(guideEntry(0, 10));
    const int b = guides.addGuide(guideEntry(1, 20));
    const int c = guides.addGuide(guideEntry(0, 30));
    // An id that was not given out makes removeGuide return false.
    QVERIFY(!guides.removeGuide(c + 100));

    QVERIFY(guides.removeGuide(b));
    QCOMPARE(guides.count(), 2);
    CUndoRedo::GetInstance()->undo();
    QVariantList list;
    QVERIFY(guides.listGuides(list));
    QCOMPARE(list.size(), 3);
    // Back in its place in the list.
    QCOMPARE(list.at(1).toMap().value(QStringLiteral("id")).toInt(), b);

    QVERIFY(guides.removeGuide(-1));
    QCOMPARE(guides.count(), 0);
    // The list still holds three entries from the call before, so this also checks that listGuides
    // empties it when there is nothing to list.
    QVERIFY(!guides.listGuides(list));
    QVERIFY(list.isEmpty());
    // Removing everything from an empty manager reports false and must push no step, or the undo
    // below would meet that step first.
    QVERIFY(!guides.removeGuide(-1));
    // A single undo brings back all three guides, with their ids and order, so removing everything
    // is one step.
    CUndoRedo::GetInstance()->undo();
    QVERIFY(guides.listGuides(list));
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).toMap().value(QStringLiteral("id")).toInt(), a);
    QCOMPARE(list.at(2).toMap().value(QStringLiteral("id")).toInt(), c);
    QCOMPARE(positionOf(guides, c), 30.0);
}

// The step of a move may restore the position only. One that put back the whole guide as it was
// before the drag would clear the lock and hide set afterwards.
void TestGuidesManager::undoOfMoveKeepsLockAndHide()
{
    CGuideManager guides([] { return kPage; }, nullptr);
    const int id = guides.addGuide(guideEntry(0, 10));
    sendMouse(guides, id, QEvent::MouseButtonPress, QPointF(0, 10));
    sendMouse(guides, id, QEvent::MouseButtonRelease, QPointF(0, 60));
    guides.setGuideLocked(id, true);
    guides.setGuideHidden(id, true);
    // The guide is locked at this point: a lock stops the mouse but not an undo, which still
    // returns it from 60 to 10.
    CUndoRedo::GetInstance()->undo();
    const QVariantMap guide = guideById(guides, id);
    QCOMPARE(guide.value(QStringLiteral("position")).toDouble(), 10.0);
    QCOMPARE(guide.value(QStringLiteral("locked")).toBool(), true);
    QCOMPARE(guide.value(QStringLiteral("hidden")).toBool(), true);
}

void TestGuidesManager::statesAndList()
{
    CGuideManager guides([] { return kPage; }, nullptr);
    // Without guides the answers to "all locked" and "all hidden" are false, although no guide
    // contradicts them.
    for (int which = 0; which < 3; ++which)
        QVERIFY(!guides.getGuideState(which));

    const int a = guides.addGuide(guideEntry(0, 10));
    const int b = guides.addGuide(guideEntry(1, 10));
    // State 0 tells whether there are guides, 1 whether all are locked and 2 whether all are
    // hidden; 3 is out of range and gives false.
    QVERIFY(guides.getGuideState(0));
    QVERIFY(!guides.getGuideState(1));
    QVERIFY(!guides.getGuideState(2));
    QVERIFY(!guides.getGuideState(3));

    guides.setGuideLocked(a, true);
    guides.setGuideHidden(b, true);
    // One locked guide and another hidden one are not enough, since both states ask about every
    // guide.
    QVERIFY(!guides.getGuideState(1));
    QVERIFY(!guides.getGuideState(2));
    guides.setGuideLocked(-1, true);
    guides.setGuideHidden(-1, true);
    QVERIFY(guides.getGuideState(1));
    QVERIFY(guides.getGuideState(2));
    guides.setGuideHidden(a, false);
    QVERIFY(!guides.getGuideState(2));
    // Lock and hide are view states, not edits.
    QCOMPARE(CUndoRedo::GetInstance()->count(), 2);
    QCOMPARE(guides.count(), 2);
}

void TestGuidesManager::changesReportTheirBand()
{
    // Declared before the manager, whose callback refers to it, so that it is destroyed after the
    // manager.
    QList<QPair<int, double>> bands;
    CGuideManager guides([] { return kPage; },
                         [&bands](int direction, double position) { bands.append({direction, position}); });
    const int id = guides.addGuide(guideEntry(1, 40));
    // The extra parentheses keep the macro from splitting its arguments at the commas of the type.
    QCOMPARE(bands, (QList<QPair<int, double>>{{1, 40.0}}));

    bands.clear();
    sendMouse(guides, id, QEvent::MouseMove, QPointF(90, 0));
    // A move reports the place the line left and then the one it reached, 40 before 90, so both
    // bands are known to the listener.
    QCOMPARE(bands, (QList<QPair<int, double>>{{1, 40.0}, {1, 90.0}}));

    bands.clear();
    // Locking reports nothing, while hiding reports the band where the line was.
    guides.setGuideLocked(id, true);
    QVERIFY(bands.isEmpty());
    guides.setGuideHidden(id, true);
    QCOMPARE(bands, (QList<QPair<int, double>>{{1, 90.0}}));
}

void TestGuidesManager::jsonRoundTrip()
{
    CGuideManager guides([] { return kPage; }, nullptr);
    guides.addGuide(guideEntry(0, 120, 0));
    const int b = guides.addGuide(guideEntry(1, 33.5, 2));
    guides.setGuideLocked(b, true);
    guides.setGuideHidden(b, true);
    const QJsonArray stored = guides.toJson();
    QCOMPARE(stored.size(), 2);
    const QJsonObject second = stored.at(1).toObject();
    QCOMPARE(second.value(QStringLiteral("direction")).toInt(), 1);
    QCOMPARE(second.value(QStringLiteral("position")).toDouble(), 33.5);
    QCOMPARE(second.value(QStringLiteral("unit")).toInt(), 2);
    QCOMPARE(second.value(QStringLiteral("locked")).toBool(), true);
    QCOMPARE(second.value(QStringLiteral("hidden")).toBool(), true);

    CGuideManager reloaded([] { return kPage; }, nullptr);
    QJsonArray withJunk = stored;
    withJunk.append(QJsonObject{{QStringLiteral("direction"), 7}, {QStringLiteral("position"), 1}});
    withJunk.append(QStringLiteral("not a guide"));
    withJunk.append(QJsonObject{{QStringLiteral("direction"), 0}});
    // Of the five entries only the two stored ones count: direction 7 is out of range, the text is
    // no object and the last one lacks a position. Bad entries are skipped without giving up on
    // the rest.
    QCOMPARE(reloaded.fromJson(withJunk), 2);
    QCOMPARE(reloaded.toJson(), stored);
    // Loading is no edit.
    QCOMPARE(CUndoRedo::GetInstance()->count(), 2);

    // A stored list is untrusted: its length is bounded.
    QJsonArray many;
    for (int i = 0; i < 5000; ++i)
        many.append(QJsonObject{{QStringLiteral("direction"), 0}, {QStringLiteral("position"), i}});
    // Loading replaces the two guides already there: both the return value and the count are 1000,
    // cut from 5000.
    QCOMPARE(reloaded.fromJson(many), 1000);
    QCOMPARE(reloaded.count(), 1000);
}

// The step stays on the shared stack after its manager is destroyed. Undo and redo must then do
// nothing to the dead manager, and the step itself remains counted.
void TestGuidesManager::stepOutlivesItsManager()
{
    // Held by pointer so that the manager can be destroyed in the middle of the test.
    auto guides = std::make_unique<CGuideManager>([] { return kPage; }, nullptr);
    guides->addGuide(guideEntry(0, 10));
    guides.reset();
    CUndoRedo::GetInstance()->undo();
    CUndoRedo::GetInstance()->redo();
    QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
}

VMC_TEST_CLASS(TestGuidesManager)

#include "tst_guides_manager.moc"
