/*
 * Drives mouse and key input into a page and checks what comes out of it: objects made, undo
 * steps, callback calls and notices. One framework serves the whole class, while init and cleanup
 * give each test its own document and put the tool and enabled state back. Presses go straight to
 * the scene through sendMouse, reach the page, and come back as DrawingObject instances that log
 * the drag. The handle tests go through a real view instead, because they depend on how the scene
 * looks items up under a view.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/framework.h"

#include "ObjectTestKind.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QtTest>

namespace {

// A drawing kind that records the mouse events it is handed (the creation drag).
class DrawingObject : public fwtest::FakeObject
{
public:
    using FakeObject::FakeObject;

    // Filled in step with positions, so that entry i of both lists describes the same event.
    QStringList events;
    QList<QPointF> positions;   // item coordinates of each event

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override { record("press", event); }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override { record("move", event); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        record("release", event);
        // Reports the creation as finished after the release is logged, which makes this kind a
        // one-drag object: press, moves, release, done.
        onCreateFinished(true);
    }

private:
    void record(const char *name, QGraphicsSceneMouseEvent *event)
    {
        // A null event adds to neither list, which keeps the two the same length.
        if (!event)
            return;
        events.append(QLatin1String(name));
        positions.append(event->pos());
        // In Qt an ignored press is offered to the item below, so accepting marks the event as
        // taken by this object.
        event->accept();
    }
};

// Bypasses any view: the event carries scene coordinates and no widget, so no window has to be
// shown.
void sendMouse(QGraphicsScene *scene, QEvent::Type type, const QPointF &scenePos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    // Qt separates the button that changed from the buttons still held. A move changes none but
    // holds the left one; a release changes the left one and holds none.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setButtonDownScenePos(Qt::LeftButton, scenePos);
    QCoreApplication::sendEvent(scene, &event);
}

} // namespace

// Input the page acts on: a press under a creating tool makes the tool's object
// at the press point and hands it the drag; arrow keys nudge the selection.
class PageInputTest : public QObject
{
    Q_OBJECT

private:
    IFramework *fw = nullptr;
    // The framework is given pointers to these two members, so they have to stay alive until
    // cleanupTestCase has unhooked them.
    fwtest::RecordingCallback callback;
    fwtest::RecordingNotify sink;
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;

private slots:
    void initTestCase()
    {
        fw = CreateFramework(0);
        callback.sink = &sink;
        // The kind arrives unsigned, and the cast turns 4294967295 back into -1.
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) -> CKVRootObject * {
            return new DrawingObject(type, int(kind), isNew);
        };
        // OP_TEXT is mapped to OT_BASE_SCRIBBLE although pressKinds expects OT_TEXT: if the page
        // did consult this map for text, the wrong type would show it.
        callback.toolTypes = {{OP_PEN, OT_SCRIBBLE}, {OP_ART_PEN, OT_BASE_SCRIBBLE},
                              {OP_LINE, OT_LINE}, {OP_TEXT, OT_BASE_SCRIBBLE}};
        fw->setObjectCallback(&callback);
        fw->setNotifySink(&sink);
    }

    void init()
    {
        doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        page = doc->getCurrentPage();
        // Cleared last, so that calls made while the document was opened don't count in a test
        // that expects exactly one or none.
        sink.log.clear();
        callback.log.clear();
    }

    void cleanup()
    {
        // Runs after a failed test too. Without it, a test that stopped early would leave its tool
        // or the disabled state to the next one, since the framework is shared.
        fw->setOperationCode(OP_SELECT, false);
        fw->setEnabled(true);
        fw->closeDocument(doc);
    }

    void cleanupTestCase()
    {
        // Both pointers are withdrawn before the framework is released, so it can't call into this
        // object during its own teardown.
        fw->setNotifySink(nullptr);
        fw->setObjectCallback(nullptr);
        ReleaseFramework();
    }

    void pressCreatesAtThePressPoint()
    {
        // The pen is set before the press because the new object has to show these values as soon
        // as it exists.
        fw->setOperationCode(OP_PEN, false);
        fw->setPenColor(Qt::red, OP_PEN);
        fw->setPenWidth(6, OP_PEN);
        QGraphicsScene *scene = page->getScene();
        sendMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(50, 60));

        QCOMPARE(page->objects().size(), 1);
        auto *obj = dynamic_cast<DrawingObject *>(page->objects().constFirst());
        QVERIFY(obj);
        QCOMPARE(obj->GetType(), int(OT_SCRIBBLE));
        QCOMPARE(obj->getPos(), QPointF(50, 60));
        QCOMPARE(obj->getMyPen().color(), QColor(Qt::red));
        QCOMPARE(obj->getMyPenWidth(), 6);
        QCOMPARE(callback.log.last(QStringLiteral("toolToObjectType")), QVariantList{OP_PEN});
        // One undo step, and the object is not selected while it is drawn.
        QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
        QVERIFY(page->getSelectedObjects().isEmpty());

        // The drag goes to the new object, in its own coordinates.
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(70, 65));
        // Two press-relative offsets follow from this drag: the move to (70, 65) is (20, 5) from
        // the press at (50, 60), and the press itself is (0, 0).
        sendMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(80, 90));
        QCOMPARE(obj->events, (QStringList{QStringLiteral("press"), QStringLiteral("move"),
                                           QStringLiteral("release")}));
        QCOMPARE(obj->positions.value(0), QPointF(0, 0));
        QCOMPARE(obj->positions.value(1), QPointF(20, 5));
        // A grabber left over after the release would go on receiving later mouse events.
        QVERIFY(scene->mouseGrabberItem() == nullptr);

        // The single step covers the whole creation, so one undo empties the page; obj must not be
        // used after this.
        CUndoRedo::GetInstance()->undo();
        QVERIFY(page->objects().isEmpty());
    }

    void pressKinds_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("type");     // 0 = nothing created
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("asked");   // toolToObjectType consulted
        // A kind of -1 in the other rows is compared as unsigned, that is as 4294967295. Rows of
        // type 0 return before their kind is looked at.
        QTest::newRow("art pen: stroke of its subtype") << int(OP_ART_PEN) << int(OT_BASE_SCRIBBLE) << 103 << true;
        QTest::newRow("line") << int(OP_LINE) << int(OT_LINE) << -1 << true;
        QTest::newRow("text: asked by type") << int(OP_TEXT) << int(OT_TEXT) << -1 << false;
        QTest::newRow("free-paint brush") << int(OP_FREE_PAINT_BRUSH_2) << int(OT_FREE_PAINT) << -1 << false;
        QTest::newRow("select: nothing") << int(OP_SELECT) << 0 << -1 << true;
        QTest::newRow("selection tool: the framework's") << int(OP_SELECTION) << 0 << -1 << false;
    }

    void pressKinds()
    {
        QFETCH(int, code);
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(bool, asked);
        fw->setOperationCode(code, false);
        sendMouse(page->getScene(), QEvent::GraphicsSceneMousePress, QPointF(10, 10));
        // Ends the drag at the same point, so that no item still holds the mouse when cleanup
        // closes the document.
        sendMouse(page->getScene(), QEvent::GraphicsSceneMouseRelease, QPointF(10, 10));
        // Counts calls instead of looking for one, so a page that asked twice for the same press
        // would fail as well.
        QCOMPARE(callback.log.count(QStringLiteral("toolToObjectType")), asked ? 1 : 0);
        if (type == 0) {
            QVERIFY(page->objects().isEmpty());
            QCOMPARE(callback.log.count(QStringLiteral("createObject")), 0);
            return;
        }
        QCOMPARE(callback.log.last(QStringLiteral("createObject")),
                 (QVariantList{type, unsigned(kind), true, true}));
        QCOMPARE(page->objects().size(), 1);
        QCOMPARE(page->objects().constFirst()->GetType(), type);
    }

    void noCreationWhileDisabledOrOnRightButton()
    {
        fw->setOperationCode(OP_PEN, false);
        fw->setEnabled(false);
        sendMouse(page->getScene(), QEvent::GraphicsSceneMousePress, QPointF(10, 10));
        QVERIFY(page->objects().isEmpty());
        // Enabled again before the right press, which leaves the button as the sole reason for
        // nothing being made.
        fw->setEnabled(true);
        // Built by hand because sendMouse always presses the left button.
        QGraphicsSceneMouseEvent right(QEvent::GraphicsSceneMousePress);
        right.setButton(Qt::RightButton);
        right.setButtons(Qt::RightButton);
        QCoreApplication::sendEvent(page->getScene(), &right);
        QVERIFY(page->objects().isEmpty());
    }

    void arrowKeysNudgeAsOneStep()
    {
        auto *obj = new fwtest::FakeObject(OT_LINE);
        page->addObject(obj, QPointF(100, 100), false, true);
        // Taken after the object is added, so the difference further down belongs to the nudges
        // alone.
        const int steps = CUndoRedo::GetInstance()->count();
        sink.log.clear();

        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        // The last argument marks the event as an auto-repeat; a held key has to move the object
        // like a fresh press.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY(page->keyNudgePress(&right, false));
        QVERIFY(page->keyNudgePress(&repeat, false));
        QVERIFY(page->keyNudgePress(&shiftDown, false));
        // Two plain presses move x by 1 each, 100 to 102, and the one with Shift moves y by 10,
        // 100 to 110.
        QCOMPARE(obj->getPos(), QPointF(102, 110));
        // The release closes the run: three presses along two axes add up to one undo step.
        QVERIFY(page->keyNudgeRelease(&release, false));
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        // Each press reports the position (extra 1: position only).
        int positionNotices = 0;
        for (const fwtest::RecordedCall &call : sink.log.calls()) {
            if (call.name == QLatin1String("notify") && call.args == QVariantList{NC_GEOMETRY_CHANGED, 0, 1})
                ++positionNotices;
        }
        // A lower bound, so further position notices, for example from the release, don't fail the
        // test.
        QVERIFY(positionNotices >= 3);

        CUndoRedo::GetInstance()->undo();
        QCOMPARE(obj->getPos(), QPointF(100, 100));
        CUndoRedo::GetInstance()->redo();
        QCOMPARE(obj->getPos(), QPointF(102, 110));

        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QVERIFY(!page->keyNudgePress(&letter, false));
        // The same right press that was taken above is refused once nothing is selected.
        page->clearSelection();
        QVERIFY(!page->keyNudgePress(&right, false));
        QVERIFY(!page->keyNudgePress(nullptr, false));
    }

    // Through a view, the scene looks objects up by their shape; a selected
    // object's handles reach past it, and a press on one of them drags that
    // handle even where another object lies under the point (a small shape
    // over a picture). Away from the handles the object on top still wins.
    void selectedHandlesWinOverObjectsBelow_data()
    {
        QTest::addColumn<QPointF>("offset"); // from the small object's bottom-right corner
        QTest::addColumn<bool>("resized");
        // The small shape spans 100 to 124 on both axes, so the offsets press at 127 (outside it),
        // 122 (on it) and 184 (over the picture alone).
        QTest::newRow("corner handle, outside the body") << QPointF(3, 3) << true;
        QTest::newRow("corner handle, on the body") << QPointF(-2, -2) << true;
        QTest::newRow("away from the handles") << QPointF(60, 60) << false;
    }

    void selectedHandlesWinOverObjectsBelow()
    {
        QFETCH(QPointF, offset);
        QFETCH(bool, resized);
        auto *picture = new fwtest::TestShapeObject;
        picture->setRect(QRectF(0, 0, 400, 300));
        page->addObject(picture, QPointF(0, 0), false, false);
        auto *star = new fwtest::TestShapeObject;
        star->setRect(QRectF(0, 0, 24, 24));
        page->addObject(star, QPointF(100, 100), false, false);
        page->clearSelection();
        star->setSelected(true);
        QVERIFY(star->zValue() >= picture->zValue());

        QGraphicsView view(page->getScene());
        // Scene rect and window have the same size, and frame and scroll bars are off, so the
        // scene fills the viewport without scrolling.
        view.setSceneRect(QRectF(0, 0, 400, 300));
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // Read before the drag, because a resize moves this corner.
        const QPointF corner = star->sceneRect().bottomRight();
        const QPoint from = view.mapFromScene(corner + offset);
        const QPoint to = from + QPoint(20, 20);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
        // Built by hand so that the move states the left button as held, which is what makes it a
        // drag.
        QMouseEvent drag(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &drag);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);

        if (resized) {
            // Dragging by 20 takes the width from 24 to about 44; the limit of 30 leaves room for
            // rounding and for where the handle was caught.
            QVERIFY2(star->sceneRect().width() > 30, qPrintable(QString::number(star->sceneRect().width())));
            QCOMPARE(picture->getPos(), QPointF(0, 0));
        } else {
            QCOMPARE(star->sceneRect().size(), QSizeF(24, 24));
        }
        QVERIFY(page->getScene()->mouseGrabberItem() == nullptr);
        // Detaches the scene, which stays in use by the page until cleanup, before the local view
        // is destroyed.
        view.setScene(nullptr);
    }
};

VMC_TEST_CLASS(PageInputTest)
#include "tst_page_input.moc"
