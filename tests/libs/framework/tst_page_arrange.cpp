/*
 * Checks how a page arranges its objects: aligning to the page or to each other, scaling, merging,
 * mirroring and resizing groups, and adding a blank picture. The cases build a fresh fixture, take
 * a 1000 x 500 page from currentPage and, where they need shapes, place them with shapeAt. They
 * then call the page or the framework and compare the resulting rectangles with values worked out
 * by hand. The undo stack is the shared thread: its count is read after the setup, so that the
 * difference shows how many steps the operation itself cost.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QUndoStack>
#include <QtTest>

using fwtest::TestShapeObject;

namespace {

// The creator is installed before anything asks for an object: pictures go to the image factory,
// the test shape is built directly, and an unknown type gives a null pointer.
IKvPage *currentPage(fwtest::FrameworkFixture &fixture)
{
    fixture.callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
        if (type == OT_IMAGE)
            return createObject_image(0, int(kind), isNew, page);
        return type == TestShapeObject::kType ? new TestShapeObject(int(kind)) : nullptr;
    };
    IDocument *doc = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(doc);
    IKvPage *page = doc->getCurrentPage();
    // The expected positions and sizes in the cases below are derived from this rectangle, so
    // changing it means reworking their tables.
    page->setRect(QRectF(0, 0, 1000, 500));
    return page;
}

// Each call adds its own steps to the page, if addObject records any, so callers read the undo
// count only after the last shape is placed.
TestShapeObject *shapeAt(IKvPage *page, const QPointF &pos)
{
    auto *shape = new TestShapeObject; // 100 x 50
    page->addObject(shape, pos, false, false);
    return shape;
}

} // namespace

// Aligning, scaling, merging and blank pictures on a page.
class PageArrangeTest : public QObject
{
    Q_OBJECT

private slots:
    void alignOnPage_data()
    {
        // The modes run row by row: mode % 3 picks the column and mode / 3 the row. For a 100 x 50
        // shape the columns are x = 0, (1000 - 100) / 2 = 450 and 900, the rows y = 0, (500 - 50)
        // / 2 = 225 and 450. Mode 5 is thus column 2, row 1: (900, 225).
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPointF>("topLeft");
        QTest::newRow("top left") << 0 << QPointF(0, 0);
        QTest::newRow("top") << 1 << QPointF(450, 0);
        QTest::newRow("top right") << 2 << QPointF(900, 0);
        QTest::newRow("left") << 3 << QPointF(0, 225);
        QTest::newRow("centre") << 4 << QPointF(450, 225);
        QTest::newRow("right") << 5 << QPointF(900, 225);
        QTest::newRow("bottom left") << 6 << QPointF(0, 450);
        QTest::newRow("bottom") << 7 << QPointF(450, 450);
        QTest::newRow("bottom right") << 8 << QPointF(900, 450);
    }
    void alignOnPage()
    {
        QFETCH(int, mode);
        QFETCH(QPointF, topLeft);
        fwtest::FrameworkFixture fixture;
        IKvPage *page = currentPage(fixture);
        TestShapeObject *shape = shapeAt(page, QPointF(123, 77));
        const int steps = page->undoStack()->count();
        QVERIFY(page->align(shape, mode));
        QCOMPARE(shape->sceneRect().topLeft(), topLeft);
        page->undoStack()->undo();
        // QUndoStack::count() still includes undone commands, so the alignment shows as exactly
        // one step even after the undo.
        QCOMPARE(page->undoStack()->count(), steps + 1);
        QCOMPARE(shape->sceneRect().topLeft(), QPointF(123, 77));
        // Modes end at 8, and the first number past them must be refused.
        QVERIFY(!page->align(shape, 9));
    }

    void multiAlignAndDistribute()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = currentPage(fixture);
        TestShapeObject *a = shapeAt(page, QPointF(0, 10));
        TestShapeObject *b = shapeAt(page, QPointF(150, 60));
        TestShapeObject *c = shapeAt(page, QPointF(600, 30));
        // multiAlign gets no list of objects here, so the three shapes are selected beforehand.
        for (TestShapeObject *obj : {a, b, c})
            obj->doSelected(true, false);
        QVERIFY(page->multiAlign(QStringLiteral("top"), nullptr));
        // The tops were 10, 60 and 30; the smallest one wins and a stays where it is.
        QCOMPARE(b->sceneRect().top(), 10.0);
        QCOMPARE(c->sceneRect().top(), 10.0);
        QVERIFY(page->multiAlign(QStringLiteral("horizontal"), nullptr));
        // The outer shapes stay put. The span from 0 to 700 less three widths of 100 leaves 400,
        // so two gaps of 200, and b starts at 100 + 200 = 300.
        QCOMPARE(b->sceneRect().left(), 300.0);
        QVERIFY(!page->multiAlign(QStringLiteral("diagonal"), nullptr));
        // One step per alignment.
        page->undoStack()->undo();
        QCOMPARE(b->sceneRect().left(), 150.0);
    }

    void scaleModes_data()
    {
        // The picture is 40 x 20 and the page 1000 x 500, both 2:1, so fit and cover both end at a
        // factor of 25 and the same size.
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("value");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("natural") << 0 << 0.0 << QSizeF(40, 20);
        QTest::newRow("fit") << 1 << 0.0 << QSizeF(1000, 500);
        QTest::newRow("cover") << 2 << 0.0 << QSizeF(1000, 500);
        QTest::newRow("percent") << 3 << 50.0 << QSizeF(40, 20);
    }
    void scaleModes()
    {
        QFETCH(int, mode);
        QFETCH(double, value);
        QFETCH(QSizeF, size);
        fwtest::FrameworkFixture fixture;
        IKvPage *page = currentPage(fixture);
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, picture, -1, true, page);
        QVERIFY(page->addObject(obj, QPointF(10, 10), false, false));
        // The object is first moved off its natural size. Mode 0 then has something to restore,
        // and 50 percent giving 40 x 20 shows that the percentage counts from the current 80 x 40,
        // not from the picture.
        obj->setSize(QSizeF(80, 40), false, false);
        QVERIFY(page->scale(obj, mode, value));
        QCOMPARE(obj->getSize(), size);
        // A negative percentage and a mode past the last one are both refused.
        QVERIFY(!page->scale(obj, 3, -5));
        QVERIFY(!page->scale(obj, 4, 0));
    }

    void mergeMakesOnePictureInOneStep()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = currentPage(fixture);
        TestShapeObject *a = shapeAt(page, QPointF(0, 0));
        TestShapeObject *b = shapeAt(page, QPointF(100, 50));
        TestShapeObject *above = shapeAt(page, QPointF(500, 0));
        QVERIFY(!page->canMerge({}));
        QVERIFY(page->canMerge({a, b}));
        const int steps = page->undoStack()->count();
        CKVRootObject *merged = nullptr;
        // The objects are passed in reverse order on purpose: the result must still take their
        // place below the shape named above.
        QVERIFY(page->merge({b, a}, {}, 0, false, merged, true));
        QVERIFY(merged);
        QCOMPARE(merged->GetType(), int(OT_IMAGE));
        QCOMPARE(page->getAllObjects(), (QList<CKVRootObject *>{merged, above}));
        // The shapes cover (0, 0) to (100, 50) and (100, 50) to (200, 100), so their union is 200
        // x 100.
        QCOMPARE(merged->getImage().size(), QSize(200, 100));
        // The point (110, 60) lies only in b, 10 pixels in from its corner, so b must have been
        // drawn at its own offset.
        QCOMPARE(QColor(page->renderImage(false, true).pixel(110, 60)), QColor(Qt::red));
        QCOMPARE(page->undoStack()->count(), steps + 1);
        page->undoStack()->undo();
        QCOMPARE(page->getAllObjects().size(), 3);
        // Locked layers stay.
        a->setLocked(true, false, false);
        // One locked object is enough to refuse the whole pair.
        QVERIFY(!page->canMerge({a, b}));
    }

    void groupMirrorsItsMembersInOneStep()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = currentPage(fixture);
        TestShapeObject *left = shapeAt(page, QPointF(0, 0));
        TestShapeObject *right = shapeAt(page, QPointF(300, 100));
        CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("g"));
        QVERIFY(page->moveObjectsInStack(group, nullptr, {left, right}, false, QString(), false));
        QVERIFY(group->canDo(CD_MIRROR) && group->canDo(CD_FLIP));
        const int steps = page->undoStack()->count();
        GetFramework()->mirror(group);
        // The group spans x from 0 to 400. Mirroring maps a left edge x to 400 - x - 100, so 0
        // becomes 300 and 300 becomes 0, while y is kept.
        QCOMPARE(left->sceneRect().topLeft(), QPointF(300, 0));
        QCOMPARE(right->sceneRect().topLeft(), QPointF(0, 100));
        QVERIFY(left->isMirror() && right->isMirror());
        QCOMPARE(page->undoStack()->count(), steps + 1);
        page->undoStack()->undo();
        QCOMPARE(left->sceneRect().topLeft(), QPointF(0, 0));
        QVERIFY(!left->isMirror());
        GetFramework()->flip(group);
        // The undo above restored the first layout, so the flip starts from a height of 150: 150 -
        // 0 - 50 = 100.
        QCOMPARE(left->sceneRect().topLeft(), QPointF(0, 100));
        QVERIFY(left->isFlip());
    }

    void groupResizeScalesItsMembersInOneStep()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = currentPage(fixture);
        TestShapeObject *left = shapeAt(page, QPointF(0, 0));
        TestShapeObject *right = shapeAt(page, QPointF(100, 50));
        CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("g"));
        QVERIFY(page->moveObjectsInStack(group, nullptr, {left, right}, false, QString(), false));
        QCOMPARE(group->getSize(), QSizeF(200, 100));
        const int steps = page->undoStack()->count();
        // Twice the size about the page-centred middle of the group.
        QVERIFY(page->scale(group, 3, 200));
        QCOMPARE(left->sceneRect().size(), QSizeF(200, 100));
        // Only the distance between the members is compared, because scaling about the middle also
        // moves their corners. The offset (100, 50) doubles along with the sizes.
        QCOMPARE(right->sceneRect().topLeft() - left->sceneRect().topLeft(), QPointF(200, 100));
        QCOMPARE(group->getSize(), QSizeF(400, 200));
        QCOMPARE(page->undoStack()->count(), steps + 1);
        page->undoStack()->undo();
        QCOMPARE(left->sceneRect(), QRectF(0, 0, 100, 50));
        QCOMPARE(right->sceneRect(), QRectF(100, 50, 100, 50));
        page->undoStack()->redo();
        QCOMPARE(left->sceneRect().size(), QSizeF(200, 100));
    }

    void blankImageCoversThePage()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = currentPage(fixture);
        CKVRootObject *blank = page->createBlankImage(Qt::transparent, QStringLiteral("Blank image 1"), true, true);
        QVERIFY(blank);
        QCOMPARE(blank->getImage().size(), QSize(1000, 500));
        QCOMPARE(blank->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("Blank image 1"));
        page->undoStack()->undo();
        // The blank picture was the only object, so an empty page proves that creating it was an
        // undoable step.
        QVERIFY(page->getAllObjects().isEmpty());
    }
};

// The moc output is included below because a class with Q_OBJECT is declared in a .cpp file.
VMC_TEST_CLASS(PageArrangeTest)
#include "tst_page_arrange.moc"
