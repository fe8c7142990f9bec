// Editing slices: the undoable commands, the mouse and keys of the slice
// tool (synthesized scene events), the drag rectangle and snapping, and the
// painting into an image.

#include "SliceFixture.h"
#include "TestMain.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <functional>

namespace {

using SliceAction = std::function<void(SliceScene &)>;

// Pixels of that hue (greys: of about that grey). Outlines thinner than a
// pixel are blended with the background, so exact values are not compared.
int editCountColour(const QImage &image, const QRect &area, const QColor &colour)
{
    // The clipping below keeps pixelColor within the image, and an area wholly outside it counts
    // 0.
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            bool same = false;
            // A grey has no usable hue, so the colour sought decides the test: for greys, low
            // saturation and a brightness within 40. The named colour "gray" has value 128 and so
            // matches values from 89 to 167, which leaves out the white background.
            if (colour.saturation() == 0) {
                same = c.saturation() < 20 && std::abs(c.value() - colour.value()) < 40;
            } else {
                const int d = std::abs(c.hue() - colour.hue());
                // Hue is a circle of 360 degrees, so the shorter way round counts: 355 against 5
                // differ by 350 one way and 10 the other, which is a match. Weakly coloured pixels
                // are left out, as their hue says little.
                same = c.saturation() > 60 && std::min(d, 360 - d) < 12;
            }
            n += same ? 1 : 0;
        }
    }
    return n;
}

// Calls the object's painting directly on a white image of the fixture's default page size, so
// what is not white was painted by the object. The fill is needed because a new QImage holds
// undefined pixels.
QImage editPaint(SliceScene &s)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    s.obj->OnQPainterDraw(&painter);
    painter.end();
    return image;
}

} // namespace

// Lets the test data table hold an action as a column. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(SliceAction)

class TestSliceEditing : public QObject
{
    Q_OBJECT

private slots:
    void commandsUndoAndRedoExactly_data();
    void commandsUndoAndRedoExactly();
    void adjustWithoutSelectionPushesNothing();
    void promoteFindsTheSliceByItsRectangle();
    void deleteRedoUsesTheStoredPosition();

    void mouseEditing_data();
    void mouseEditing();
    void ctrlClickSelectsAnAutomaticSlice();
    void deleteKeyRemovesTheSelectedSlice();
    void keysIgnoredOutsideTheTool();
    void cursorPerZone_data();
    void cursorPerZone();

    void tolerance_data();
    void tolerance();
    void snapPoint_data();
    void snapPoint();
    void dragRectangleVariants_data();
    void dragRectangleVariants();
    void releaseCommitsWhatTheMoveShowed();
    void movedSliceSnapsToAnotherEdge();

    void paintingColoursHandlesAndLabels();
    void paintingHidesWhatIsSwitchedOff();
};

// Each row gives the user slices at the start, the index of the selected one or -1, the action,
// and the user slices expected after it, in list order.
void TestSliceEditing::commandsUndoAndRedoExactly_data()
{
    QTest::addColumn<QList<QRect>>("before");
    QTest::addColumn<int>("selected");
    QTest::addColumn<SliceAction>("action");
    QTest::addColumn<QList<QRect>>("after");

    // The new slice cuts a hole and the rest is kept as four pieces: a full-width strip above, one
    // piece on each side reaching down to the bottom, and one below. The areas 4000 + 2400 + 400 +
    // 2400 + 800 add up to the old 100 x 100.
    QTest::newRow("add splits") << QList<QRect>{QRect(0, 0, 100, 100)} << -1
                                << SliceAction([](SliceScene &s) { s.obj->pushAddSliceCommand(QRect(40, 40, 20, 20), true); })
                                << QList<QRect>{QRect(0, 0, 100, 40), QRect(0, 40, 40, 60), QRect(40, 40, 20, 20),
                                                QRect(60, 40, 40, 60), QRect(40, 60, 20, 40)};
    // The old slice spans 40 to 60 both ways and lies wholly within 30 to 80, so nothing of it is
    // left.
    QTest::newRow("add covers") << QList<QRect>{QRect(40, 40, 20, 20)} << -1
                                << SliceAction([](SliceScene &s) { s.obj->pushAddSliceCommand(QRect(30, 30, 50, 50), true); })
                                << QList<QRect>{QRect(30, 30, 50, 50)};
    // The middle slice is added first and splits the large one; deleting it has to bring the large
    // one back whole. Clearing the stack in between leaves the deletion as the only command to
    // undo.
    QTest::newRow("delete merges") << QList<QRect>{QRect(0, 0, 100, 100)} << -1
                                   << SliceAction([](SliceScene &s) {
                                          s.obj->pushAddSliceCommand(QRect(40, 0, 20, 100), true);
                                          CUndoRedo::GetInstance()->clear();
                                          s.obj->deleteSelectedSlice();
                                      })
                                   << QList<QRect>{QRect(0, 0, 100, 100)};
    // Only the first slice is selected, yet both have to go.
    QTest::newRow("clear") << QList<QRect>{QRect(0, 0, 50, 50), QRect(60, 60, 20, 20)} << 0
                           << SliceAction([](SliceScene &s) { s.obj->clearAllSlices(); }) << QList<QRect>{};
    // The slice at index 1 is replaced and keeps its place in the list; the other one stays as it
    // was.
    QTest::newRow("adjust") << QList<QRect>{QRect(10, 10, 20, 20), QRect(100, 10, 20, 20)} << 1
                            << SliceAction([](SliceScene &s) { s.obj->adjustCurSelectSlice(QRect(120, 50, 30, 30)); })
                            << QList<QRect>{QRect(10, 10, 20, 20), QRect(120, 50, 30, 30)};
    QTest::newRow("move") << QList<QRect>{QRect(10, 10, 20, 20)} << 0
                          << SliceAction([](SliceScene &s) { s.obj->pushMoveSliceCommand(QRect(50, 50, 20, 20), true); })
                          << QList<QRect>{QRect(50, 50, 20, 20)};
    // The point (10, 10) lies above the user slice, in an automatic slice across the full page
    // width. It becomes a user slice with that same rectangle, 200 x 20, and comes first in the
    // list.
    QTest::newRow("promote") << QList<QRect>{QRect(50, 20, 50, 40)} << -1
                             << SliceAction([](SliceScene &s) {
                                    s.obj->promoteToUserSlice(s.obj->sliceAt(QPointF(10, 10)));
                                })
                             << QList<QRect>{QRect(0, 0, 200, 20), QRect(50, 20, 50, 40)};
    // Scaling to the page's own 200 x 100 changes no rectangle, so the slices after are those
    // before. The row still checks that the command reaches the stack and can be undone and
    // redone.
    QTest::newRow("divide") << QList<QRect>{QRect(50, 20, 50, 40)} << -1 << SliceAction([](SliceScene &s) {
        // A pending result as the division preview leaves it.
        s.obj->scaleSlices(200, 100);
        s.obj->pushDivideCommand();
    }) << QList<QRect>{QRect(50, 20, 50, 40)};
}

// Runs the action, then one undo and one redo, and compares the slices at each stage. One undo has
// to take back the whole action, so an action may leave only one command on the stack.
void TestSliceEditing::commandsUndoAndRedoExactly()
{
    QFETCH(QList<QRect>, before);
    QFETCH(int, selected);
    QFETCH(SliceAction, action);
    QFETCH(QList<QRect>, after);

    SliceScene s;
    s.setUsers(before, selected);
    // Both lists are noted, because the automatic slices around the user slices have to come back
    // as well.
    const QList<QRect> start = rectsOf(s.obj->userSlices());
    const QList<QRect> startAll = rectsOf(s.obj->allSlices());
    action(s);
    const QList<QRect> done = rectsOf(s.obj->userSlices());
    const QList<QRect> doneAll = rectsOf(s.obj->allSlices());
    QCOMPARE(done, after);
    CUndoRedo *stack = CUndoRedo::GetInstance();
    QVERIFY(stack->canUndo());
    stack->undo();
    // This row's action adds a slice and drops that command from the stack, so the undo returns to
    // the split state and not to the start. The comparison goes by the row's name, so the two
    // texts must stay the same.
    if (QTest::currentDataTag() != QLatin1String("delete merges")) {
        QCOMPARE(rectsOf(s.obj->userSlices()), start);
        QCOMPARE(rectsOf(s.obj->allSlices()), startAll);
    }
    stack->redo();
    QCOMPARE(rectsOf(s.obj->userSlices()), done);
    QCOMPARE(rectsOf(s.obj->allSlices()), doneAll);
}

// Replacing the selected slice without one would add a null rectangle.
void TestSliceEditing::adjustWithoutSelectionPushesNothing()
{
    SliceScene s;
    s.setUsers({QRect(10, 10, 20, 20)});
    s.obj->adjustCurSelectSlice(QRect(50, 50, 10, 10));
    // A count of 0 also relies on setUsers pushing no command.
    QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(10, 10, 20, 20)});
}

// A record whose number is stale or -1 still names its slice by rectangle.
void TestSliceEditing::promoteFindsTheSliceByItsRectangle()
{
    SliceScene s;
    s.setUsers({QRect(50, 20, 50, 40)});
    // The point is to the right of the user slice, which ends at x = 100, so it finds an automatic
    // one.
    CSliceItem stale = s.obj->sliceAt(QPointF(150, 50));
    QCOMPARE(stale.type, int(CSliceItem::AUTO_SLICE));
    const int count = s.obj->allSlices().size();
    // The numbers -1 and 999 lie outside the list, while 0 is a valid position that need not be
    // this slice's. The slice count must not change, as promotion changes the kind of a slice and
    // not the division of the page. The undo closing each round gives the next number the same
    // start.
    for (int index : {-1, 999, 0}) {
        CSliceItem item = stale;
        item.index = index;
        s.obj->promoteToUserSlice(item);
        QCOMPARE(s.obj->allSlices().size(), count);
        QVERIFY(rectsOf(s.obj->userSlices()).contains(stale.rcSlice));
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(50, 20, 50, 40)});
    }
}

void TestSliceEditing::deleteRedoUsesTheStoredPosition()
{
    SliceScene s;
    s.setUsers({QRect(10, 10, 20, 20), QRect(100, 10, 20, 20)}, 1);
    s.obj->deleteSelectedSlice();
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(10, 10, 20, 20)});
    CUndoRedo::GetInstance()->undo();
    // With the selection gone, a redo that looked for the selected slice would find none. It has
    // to remove the slice the command noted when it first ran, the one at x = 100.
    s.obj->setAllSelected(false);
    CUndoRedo::GetInstance()->redo();
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(10, 10, 20, 20)});
}

// The modifiers travel as an int and are turned back into flags by the test. The expected slices
// are listed by row and then from left to right, the order the test sorts its result into.
void TestSliceEditing::mouseEditing_data()
{
    QTest::addColumn<QList<QRect>>("before");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QList<QRect>>("after");

    const QList<QRect> one{QRect(20, 20, 30, 30)};
    // The end point is not part of the slice: from 10 to 40 gives a width of 30, and from 10 to 30
    // a height of 20.
    QTest::newRow("create") << QList<QRect>{} << -1 << QPointF(10, 10) << QPointF(40, 30) << 0
                            << QList<QRect>{QRect(10, 10, 30, 20)};
    // The pointer goes by (10, 15) from inside the selected slice, so the slice goes from (20, 20)
    // to (30, 35) and keeps its size.
    QTest::newRow("move") << one << 0 << QPointF(30, 30) << QPointF(40, 45) << 0
                          << QList<QRect>{QRect(30, 35, 30, 30)};
    // With Alt the original stays where it is and a copy lands 30 to the right, touching it at x =
    // 50.
    QTest::newRow("alt copy") << one << 0 << QPointF(30, 30) << QPointF(60, 30) << int(Qt::AltModifier)
                              << QList<QRect>{QRect(20, 20, 30, 30), QRect(50, 20, 30, 30)};
    QTest::newRow("right edge") << one << 0 << QPointF(50, 35) << QPointF(60, 35) << 0
                                << QList<QRect>{QRect(20, 20, 40, 30)};
    QTest::newRow("bottom edge") << one << 0 << QPointF(35, 50) << QPointF(35, 70) << 0
                                 << QList<QRect>{QRect(20, 20, 30, 50)};
    // The corner follows the pointer by (20, 10), so 30 x 30 becomes 50 x 40.
    QTest::newRow("ctrl corner") << one << 0 << QPointF(50, 50) << QPointF(70, 60) << int(Qt::ControlModifier)
                                 << QList<QRect>{QRect(20, 20, 50, 40)};
    // The same corner without Ctrl is no handle: the press starts a new slice there, and the
    // selected one keeps its size.
    QTest::newRow("corner without ctrl draws") << one << 0 << QPointF(50, 50) << QPointF(60, 60) << 0
                                               << QList<QRect>{QRect(20, 20, 30, 30), QRect(50, 50, 10, 10)};
    // A drag of 0.2 is taken as a click and must not leave an empty slice.
    QTest::newRow("under a pixel") << QList<QRect>{} << -1 << QPointF(10, 10) << QPointF(10.2, 10.2) << 0
                                   << QList<QRect>{};
}

void TestSliceEditing::mouseEditing()
{
    QFETCH(QList<QRect>, before);
    QFETCH(int, selected);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, mods);
    QFETCH(QList<QRect>, after);

    SliceScene s;
    // A zoom that keeps the test rectangles clear of the centre lines.
    s.host.z = 4.0f;
    s.setUsers(before, selected);
    s.drag(from, to, Qt::KeyboardModifiers(mods));
    QList<QRect> users = rectsOf(s.obj->userSlices());
    // The position of an edited slice in the list is not what is tested here, so the result is
    // sorted before it is compared.
    std::sort(users.begin(), users.end(), [](const QRect &a, const QRect &b) { return CZoSliceObj::rectLessByRow(a, b); });
    QCOMPARE(users, after);
    // The release has to end the drag in each row, also in the one that makes no slice.
    QVERIFY(s.obj->isNotDragging());
}

// Starts with the user slice selected, so a count of one shows that the selection moved and did
// not grow. Press and release share one point, so no rectangle is drawn.
void TestSliceEditing::ctrlClickSelectsAnAutomaticSlice()
{
    SliceScene s;
    s.setUsers({QRect(50, 20, 50, 40)}, 0);
    s.mouse(QEvent::GraphicsSceneMousePress, QPointF(150, 50), Qt::LeftButton, Qt::ControlModifier);
    s.mouse(QEvent::GraphicsSceneMouseRelease, QPointF(150, 50), Qt::LeftButton, Qt::ControlModifier);
    int selectedCount = 0;
    for (const CSliceItem &item : s.obj->allSlices())
        selectedCount += item.bSelect ? 1 : 0;
    QCOMPARE(selectedCount, 1);
    QCOMPARE(s.obj->getCurSelectSlice().type, int(CSliceItem::AUTO_SLICE));
    QVERIFY(s.host.selectChanged > 0);

    // Now back to the user slice. The current selection and the flag in the user list are both
    // checked, because the selection has to agree in the two lists.
    s.mouse(QEvent::GraphicsSceneMousePress, QPointF(60, 30), Qt::LeftButton, Qt::ControlModifier);
    s.mouse(QEvent::GraphicsSceneMouseRelease, QPointF(60, 30), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(s.obj->getCurSelectSliceRect(), QRect(50, 20, 50, 40));
    QVERIFY(s.obj->userSlices().first().bSelect);
}

void TestSliceEditing::deleteKeyRemovesTheSelectedSlice()
{
    SliceScene s;
    // The slice at index 0 is selected, so the one at x = 100 is what remains.
    s.setUsers({QRect(10, 10, 20, 20), QRect(100, 10, 20, 20)}, 0);
    s.key(QEvent::KeyPress, Qt::Key_Delete);
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(100, 10, 20, 20)});
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(s.obj->userSlices().size(), 2);
}

void TestSliceEditing::keysIgnoredOutsideTheTool()
{
    SliceScene s;
    s.setUsers({QRect(10, 10, 20, 20)}, 0);
    s.host.tool = false;
    // Built here and not through key(), because its accepted flag is read after sending. A Qt
    // event starts out accepted, so a cleared flag shows that the object passed the key on.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    s.scene.sendEvent(s.obj, &event);
    QVERIFY(!event.isAccepted());
    QCOMPARE(s.obj->userSlices().size(), 1);
    s.key(QEvent::KeyPress, Qt::Key_Control);
    // The list was never cleared, so this also holds that setting up the scene and the slices asks
    // for no cursor.
    QVERIFY(s.host.cursors.isEmpty());
}

void TestSliceEditing::cursorPerZone_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("cursor");
    // Selected slice (50, 20, 60, 40) at zoom 1: the tolerance is 10.
    QTest::newRow("outside") << QPointF(5, 90) << 0 << "create_cut_slice";
    // The slice spans x 50 to 110 and y 20 to 60. This point is 20 from the nearest edge, outside
    // the tolerance, while the edge rows below lie 1 or 2 from theirs.
    QTest::newRow("inside") << QPointF(80, 40) << 0 << "select_cut_slice";
    QTest::newRow("top") << QPointF(80, 21) << 0 << "SizeVerCursor";
    QTest::newRow("bottom") << QPointF(80, 59) << 0 << "SizeVerCursor";
    QTest::newRow("left") << QPointF(52, 40) << 0 << "SizeHorCursor";
    QTest::newRow("right") << QPointF(108, 40) << 0 << "SizeHorCursor";
    // The two diagonal cursors differ by corner: this is the top left one, and the next row takes
    // the top right.
    QTest::newRow("corner with ctrl") << QPointF(51, 21) << int(Qt::ControlModifier) << "SizeFDiagCursor";
    QTest::newRow("corner top-right ctrl") << QPointF(109, 21) << int(Qt::ControlModifier) << "SizeBDiagCursor";
}

void TestSliceEditing::cursorPerZone()
{
    QFETCH(QPointF, point);
    QFETCH(int, mods);
    QFETCH(QString, cursor);
    SliceScene s;
    s.setUsers({QRect(50, 20, 60, 40)}, 0);
    // The hover event carries no modifiers, so the object learns of Ctrl from the key event. The
    // cursors are cleared after it, so the one read below comes from the hover and not from the
    // key.
    if (mods & Qt::ControlModifier)
        s.key(QEvent::KeyPress, Qt::Key_Control);
    s.host.cursors.clear();
    s.hover(point);
    // The last cursor counts. With an empty list, value(-1) gives an empty string, so the row
    // fails in the comparison and does not read out of range.
    QCOMPARE(s.host.cursors.value(s.host.cursors.size() - 1), cursor);
}

// The tolerance is 20 screen pixels turned into page units: 20 / 0.5 = 40 and 20 / 4 = 5. At zoom
// 40 the quotient is 0.5, and the result is expected to be 1 and not 0.
void TestSliceEditing::tolerance_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5") << 0.5f << 40;
    QTest::newRow("1") << 1.0f << 20;
    QTest::newRow("4") << 4.0f << 5;
    QTest::newRow("40") << 40.0f << 1;
}

void TestSliceEditing::tolerance()
{
    QFETCH(float, zoom);
    QFETCH(int, expected);
    SliceScene s;
    s.host.z = zoom;
    QCOMPARE(s.obj->snapTolerance(), expected);
}

void TestSliceEditing::snapPoint_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QList<QRect>>("users");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("expected");

    // Page 400 x 300: centre lines x = 200, y = 150.
    QTest::newRow("centre within 20") << 1.0f << QList<QRect>{} << QPointF(180, 40) << QPointF(200, 40);
    // Together with the row before, this fixes the limit: a distance of 20 still snaps, 21 does
    // not. The zoom rows do the same with a tolerance of 5, where 195 snaps and 194 stays.
    QTest::newRow("centre 21 away") << 1.0f << QList<QRect>{} << QPointF(179, 40) << QPointF(179, 40);
    QTest::newRow("centre at zoom 4") << 4.0f << QList<QRect>{} << QPointF(195, 40) << QPointF(200, 40);
    QTest::newRow("not at zoom 4") << 4.0f << QList<QRect>{} << QPointF(194, 40) << QPointF(194, 40);
    QTest::newRow("centre at zoom 0.5") << 0.5f << QList<QRect>{} << QPointF(160, 40) << QPointF(200, 40);
    QTest::newRow("centre wins over a nearer edge")
        << 1.0f << QList<QRect>{QRect(190, 40, 20, 20)} << QPointF(188, 100) << QPointF(200, 100);
    // The right edge is x = 40 + 30 = 70, which is 5 away. The y of 100 is 30 from the slice's
    // bottom and 50 from the centre line, so it stays.
    QTest::newRow("slice edge") << 1.0f << QList<QRect>{QRect(40, 40, 30, 30)} << QPointF(75, 100)
                                << QPointF(70, 100);
    // The edges at 50 and 60 are both 5 from the point; the larger x wins.
    QTest::newRow("tie goes right") << 1.0f << QList<QRect>{QRect(20, 40, 30, 30), QRect(60, 40, 30, 30)}
                                    << QPointF(55, 100) << QPointF(60, 100);
    // In y the tie goes the other way: the bottom edge at 50 and the top edge at 60 are both 5
    // away, and the smaller one wins.
    QTest::newRow("tie goes up") << 1.0f << QList<QRect>{QRect(300, 20, 30, 30), QRect(340, 60, 30, 30)}
                                 << QPointF(20, 55) << QPointF(20, 50);
}

void TestSliceEditing::snapPoint()
{
    QFETCH(float, zoom);
    QFETCH(QList<QRect>, users);
    QFETCH(QPointF, point);
    QFETCH(QPointF, expected);
    SliceScene s(400, 300);
    s.host.z = zoom;
    s.setUsers(users);
    QPointF p = point;
    // The point is changed in place, each coordinate on its own.
    s.obj->snapPoint(p, QRect());
    QCOMPARE(p, expected);
}

void TestSliceEditing::dragRectangleVariants_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QRectF>("expected");
    // The deltas are 40 and 20; the smaller one is used for both sides.
    QTest::newRow("shift square") << QPointF(10, 10) << QPointF(50, 30) << int(Qt::ShiftModifier)
                                  << QRectF(10, 10, 20, 20);
    // The deltas are -40 and 50, and the smaller counts with its sign. Both sides use -40, so the
    // square goes up and to the left although the pointer went down.
    QTest::newRow("shift smaller signed delta") << QPointF(100, 100) << QPointF(60, 150) << int(Qt::ShiftModifier)
                                                << QRectF(60, 60, 40, 40);
    // The press point is the centre: deltas of 30 and 20 are half the size, which gives 60 x 40
    // from (70, 80).
    QTest::newRow("alt centred") << QPointF(100, 100) << QPointF(130, 120) << int(Qt::AltModifier)
                                 << QRectF(70, 80, 60, 40);
    QTest::newRow("ctrl shift alt none") << QPointF(100, 100) << QPointF(130, 120)
                                         << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
                                         << QRectF(0, 0, 0, 0);
    // The pointer is cut to the page's 400 x 300 before the size is taken, which leaves 50 x 50.
    QTest::newRow("clamped") << QPointF(350, 250) << QPointF(500, 400) << 0 << QRectF(350, 250, 50, 50);
}

void TestSliceEditing::dragRectangleVariants()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, mods);
    QFETCH(QRectF, expected);
    SliceScene s(400, 300);
    // At this zoom the snap tolerance is down to 1, so the expected numbers come from the
    // modifiers and the page limits and not from snapping.
    s.host.z = 40.0f;
    s.mouse(QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, Qt::KeyboardModifiers(mods));
    s.mouse(QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton, Qt::KeyboardModifiers(mods));
    QRectF out;
    // Read with the button still down, since there is no release in this test.
    s.obj->currentDragRect(out, false);
    QCOMPARE(out, expected);
}

// The rectangle the user saw while moving is the one that lands, and painting
// the scene any number of times changes nothing.
void TestSliceEditing::releaseCommitsWhatTheMoveShowed()
{
    SliceScene s(400, 300);
    s.mouse(QEvent::GraphicsSceneMousePress, QPointF(20, 20), Qt::LeftButton);
    s.mouse(QEvent::GraphicsSceneMouseMove, QPointF(100, 100), Qt::LeftButton);
    s.mouse(QEvent::GraphicsSceneMouseMove, QPointF(190, 140), Qt::LeftButton);
    const QRect shown = s.obj->dragPreviewRect();
    // The pointer at (190, 140) is 10 short of both centre lines and snaps to (200, 150); from
    // (20, 20) that makes 180 x 130.
    QCOMPARE(shown, QRect(20, 20, 180, 130));
    QVERIFY(!s.obj->snapLines().isEmpty());
    // The image is never looked at; it only gives the painting somewhere to go, so that a change
    // of drag state while painting would show.
    QImage image(400, 300, QImage::Format_ARGB32);
    for (int i = 0; i < 3; ++i) {
        QPainter painter(&image);
        s.obj->OnQPainterDraw(&painter);
    }
    QCOMPARE(s.obj->dragPreviewRect(), shown);
    QVERIFY(!s.obj->snapLines().isEmpty());
    // The release comes at the unsnapped point, yet the slice must land on the snapped rectangle.
    // The snap lines go with the drag.
    s.mouse(QEvent::GraphicsSceneMouseRelease, QPointF(190, 140), Qt::LeftButton);
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{shown});
    QVERIFY(s.obj->snapLines().isEmpty());
}

void TestSliceEditing::movedSliceSnapsToAnotherEdge()
{
    SliceScene s(400, 300);
    s.setUsers({QRect(20, 20, 40, 40), QRect(100, 200, 40, 40)}, 0);
    // Dragging the selected slice by (34, 45): its right edge comes 6 short of
    // the other slice's left edge (x = 100), its top 5 below its own old
    // bottom (y = 60): it lands on both.
    s.drag(QPointF(40, 40), QPointF(74, 85));
    // From (54, 65) the slice shifts by 6 and -5 to (60, 60). It keeps its 40 x 40 size, as
    // snapping moves it whole and does not stretch it, and it keeps its place in the list.
    QCOMPARE(rectsOf(s.obj->userSlices()), (QList<QRect>{QRect(60, 60, 40, 40), QRect(100, 200, 40, 40)}));
}

void TestSliceEditing::paintingColoursHandlesAndLabels()
{
    SliceScene s;
    s.host.z = 2.0f;
    s.setUsers({QRect(20, 20, 60, 40), QRect(120, 20, 40, 40)}, 0);
    const QImage image = editPaint(s);
    // Selected user slice: yellow while the tool is on; the other one blue.
    QVERIFY(editCountColour(image, QRect(40, 59, 20, 2), Qt::yellow) > 0);
    QVERIFY(editCountColour(image, QRect(130, 59, 20, 2), Qt::blue) > 0);
    // Handles: squares of 4 / z = 2 page pixels around the corners and midpoints.
    const QColor handle("#945F3D");
    // The corner is at (80, 60) and the middle of the bottom edge at (50, 60). Three of the four
    // pixels are enough, as a handle's rim may be blended. The third check, a few pixels inside
    // the corner, holds the handle to its size.
    QVERIFY(editCountColour(image, QRect(79, 59, 2, 2), handle) >= 3);
    QVERIFY(editCountColour(image, QRect(49, 59, 2, 2), handle) >= 3);
    QCOMPARE(editCountColour(image, QRect(76, 55, 2, 2), handle), 0);
    // Label boxes of 16 / z = 8: the number box and the common badge are blue
    // on a user slice; an automatic slice has grey boxes and a second badge.
    QVERIFY(editCountColour(image, QRect(120, 20, 8, 8), Qt::blue) > 20);
    QVERIFY(editCountColour(image, QRect(129, 20, 8, 8), Qt::blue) > 20);
    QCOMPARE(editCountColour(image, QRect(138, 21, 4, 7), Qt::blue), 0);
    const QColor grey("gray");
    QVERIFY(editCountColour(image, QRect(0, 0, 8, 8), grey) > 20);
    QVERIFY(editCountColour(image, QRect(18, 0, 4, 8), grey) > 10);

    // Another tool: the selected slice is blue and has no handles.
    s.host.tool = false;
    // Painted again from the same scene with only the tool changed, so the differences come from
    // the tool and not from the selection.
    const QImage other = editPaint(s);
    QCOMPARE(editCountColour(other, QRect(0, 0, 200, 100), handle), 0);
    QCOMPARE(editCountColour(other, QRect(40, 59, 20, 2), Qt::yellow), 0);
    QVERIFY(editCountColour(other, QRect(40, 59, 20, 2), Qt::blue) > 0);
}

void TestSliceEditing::paintingHidesWhatIsSwitchedOff()
{
    SliceScene s;
    s.setUsers({QRect(20, 20, 60, 40)}, -1);
    s.obj->setAutoSliceVisible(false);
    // The switch has to reach the host in both ways: as the new state, and as exactly one
    // notification.
    QCOMPARE(s.host.autoSlice, false);
    QCOMPARE(s.host.showAuto, QList<bool>{false});
    QImage image = editPaint(s);
    // No grey is left anywhere, while the blue check after it shows that the user slice is still
    // drawn.
    QCOMPARE(editCountColour(image, QRect(0, 0, 200, 100), QColor("gray")), 0);
    QVERIFY(editCountColour(image, QRect(0, 0, 200, 100), Qt::blue) > 0);
    s.obj->setAllSliceVisible(false);
    image = editPaint(s);
    // With everything hidden, all 20000 pixels have to count as white, so no outline, label or
    // badge may be left.
    QCOMPARE(editCountColour(image, QRect(0, 0, 200, 100), Qt::white), 200 * 100);
}

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
VMC_TEST_CLASS(TestSliceEditing)
#include "tst_sliceediting.moc"
