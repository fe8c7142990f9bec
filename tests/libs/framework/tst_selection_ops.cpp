/*
 * Runs the region operations of the selection object on a real page and checks for each what it
 * does to the mask, the pictures and the undo stack. init creates the document, switches on the
 * selection tool and makes sure that the undo singleton works on this page's stack. A test usually
 * sets a rectangle, notes the mask and the number of undo steps, then applies one change by
 * parameter map, direct call, mouse or keys. Afterwards it compares the result with values worked
 * out by hand, and often goes back and forth through undo and redo. The canvas crop also needs the
 * notice sink to play the window's part, since the selection only announces the crop.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "SelectionObject.h"

#include "framework/framework.h"
#include "kvobjects/kvobjects.h"
#include "kvpainter/IKvPaintTarget.h"

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace {

using Points = QList<QPoint>;

// Produces the byte stream that special property 203 takes: a QVariantMap in QDataStream form.
QByteArray opsParamBytes(const QVariantMap &params)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << params;
    return bytes;
}

// Returns the coverage from 0 to 255, not just yes or no, so that soft edges can be checked. A
// null mask reads as 0 everywhere; otherwise x and y must be inside it.
int maskAt(const QImage &mask, int x, int y)
{
    return mask.isNull() ? 0 : mask.constScanLine(y)[x];
}

// The selected pixels of a mask, as points, in row order.
Points selectedPoints(const QImage &mask)
{
    // Row order matters because the lists are compared element by element. A null mask has no rows
    // and gives an empty list.
    Points points;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (maskAt(mask, x, y))
                points << QPoint(x, y);
    return points;
}

// A notice sink that crops the page as the window does on "canvasCrop" and
// takes the crop back on "undoCrop".
class CroppingNotify : public fwtest::RecordingNotify
{
public:
    // While this is null the sink records calls but changes nothing.
    IKvPage *page = nullptr;
    // Records the call first, so the log also holds the operations that are not carried out here,
    // then acts on a crop or its undo.
    void objectOperation(CKVRootObject *obj, QString name, QVariantMap params) override
    {
        RecordingNotify::objectOperation(obj, name, params);
        const bool crop = name == QLatin1String("canvasCrop");
        if (!page || (!crop && name != QLatin1String("undoCrop")))
            return;
        // The offsets are the shift for the objects, not the region's position: a region at (12,
        // 14) arrives as -12 and -14. Undo is sent the same offsets and applies them with the
        // opposite sign.
        const int dx = params.value("xOffset").toInt();
        const int dy = params.value("yOffset").toInt();
        const QSizeF size = crop ? QSizeF(params.value("width").toInt(), params.value("height").toInt())
                                 : QSizeF(params.value("old_width").toInt(), params.value("old_height").toInt());
        const QPointF origin = page->getRect().topLeft();
        // The page keeps its corner and changes only its size, so the objects have to be shifted
        // to bring the cropped part to that corner.
        page->setRect(QRectF(origin, size));
        for (CKVRootObject *each : page->getAllObjects(true))
            each->translate(crop ? QPointF(dx, dy) : QPointF(-dx, -dy), false);
    }
};

} // namespace

// The selection object's region operations on a real page: undo and redo of
// every region change, moves with and without pixels, grow, shrink and
// feather on hand-checked masks, the canvas crop, clearing and copying the
// selected pixels, the further shapes and the magnetic lasso.
class SelectionOpsTest : public QObject
{
    Q_OBJECT

private:
    // Declared as owner of the default notice sink too, which cleanup puts back before closing.
    std::unique_ptr<fwtest::FrameworkFixture> fixture;
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;
    CSelectionObject *selection = nullptr;
    // A shared singleton, not owned; init checks that it uses this page's stack.
    CUndoRedo *undo = nullptr;

    QPointF origin() const { return page->getRect().topLeft(); }
    // Fetched anew on each call, so a copy kept before a change can be compared with the mask
    // after it.
    QImage mask() const { return page->getSelectionMask(); }

    // Sends one parameter map and returns whether it was accepted. Tests of refused input rely on
    // the false.
    bool params(const QVariantMap &map) { return selection->SetSpecialProperty(203, opsParamBytes(map), false); }

    // The marching ants as drawn now.
    QImage ants()
    {
        // One pixel of margin on each side keeps an outline that runs along the page's edge inside
        // the image. Page pixel (x, y) therefore appears at (x + 1, y + 1).
        QImage shot(page->getRect().size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        QPainter p(&shot);
        p.translate(-origin() + QPointF(1, 1));
        selection->OnQPainterDraw(&p);
        return shot;
    }

    // A picture on the page at (x, y) of the page, 30 × 30 white with a red
    // 5 × 5 block at (5, 5).
    CKVRootObject *addPicture(const QPoint &pos = QPoint())
    {
        QImage picture(30, 30, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        // A faint pixel far from every region: its exact value must survive.
        picture.setPixel(28, 28, qRgba(201, 77, 13, 100));
        for (int y = 5; y < 10; ++y)
            for (int x = 5; x < 10; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        CKVRootObject *image = GetFramework()->createImageObject(OT_IMAGE, picture, -1, true, page);
        // Null means either that the picture was not created or that the page did not take it.
        if (image && !page->addObject(image, origin() + pos, false, false))
            return nullptr;
        return image;
    }

    // Gives the pixels as non-premultiplied ARGB, so colours under partial alpha compare by their
    // stored values. An object that cannot be painted on gives a null image.
    static QImage pixelsOf(CKVRootObject *obj)
    {
        auto *target = dynamic_cast<IKvPaintTarget *>(obj);
        return target ? target->paintTargetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
    }

    // Sends one event at a scene position and expects the selection to handle it. Moves report no
    // changed button and releases report no held one, as Qt does; the modifiers decide whether a
    // drag takes the pixels along.
    void mouse(QEvent::Type type, const QPointF &scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(scenePos);
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        event.setModifiers(modifiers);
        QVERIFY(selection->handleMouse(&event));
    }

private slots:
    void init()
    {
        fixture = std::make_unique<fwtest::FrameworkFixture>();
        fixture->callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *p) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, p) : nullptr;
        };
        IFramework *fw = GetFramework();
        doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        page = doc->getCurrentPage();
        page->onSelectionToolWithoutSelection();
        selection = dynamic_cast<CSelectionObject *>(page->getSelectionObject());
        QVERIFY(selection);
        // Set once here, so the mouse tests below run with the selection operation active.
        fw->setOperationCode(OP_SELECTION, true, 0);
        undo = CUndoRedo::GetInstance();
        // If the singleton pointed at another stack, the step counts and undo calls in the tests
        // would say nothing about this page.
        QCOMPARE(undo->stack(), page->undoStack());
    }

    void cleanup()
    {
        // A test may have installed a sink that lives on its own stack and is gone by now. The
        // fixture's sink goes back in before closeDocument can send another notice.
        GetFramework()->setNotifySink(&fixture->sink);
        GetFramework()->closeDocument(doc);
        fixture.reset();
    }

    // Each change is one step; undo gives back the region and its ants as
    // they were, redo the changed ones.
    void regionChangesUndoAndRedo_data()
    {
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QRect>("after");
        // Qt Test runs a data function before init, so there is no page to ask here. Points are
        // given relative to the page and shifted in the test, and a rectangle of size -1 by -1
        // stands for the whole page.
        const QVariantMap select{{"type", "select"}};
        // Copies the base map and lays the extra entries over it, so the rows cannot affect each
        // other.
        auto with = [&](const QVariantMap &more) {
            QVariantMap m = select;
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };
        // This row uses the action name "reverse", where the other test class inverts with
        // "selection_invert".
        QTest::newRow("invert") << with({{"action", "reverse"}}) << QRect(0, 0, -1, -1);
        QTest::newRow("cancel") << with({{"action", "cancel"}}) << QRect(0, 0, 0, 0);
        // The starting region is 20 × 10 at (10, 10). Growing by 2 moves each side out by 2,
        // giving 24 × 14 at (8, 8); shrinking by 3 gives 14 × 4 at (13, 13). A feather of 2
        // spreads as far as growing by 2.
        QTest::newRow("grow") << with({{"action", "inflate_selection"}, {"radius", 2}}) << QRect(8, 8, 24, 14);
        QTest::newRow("shrink") << with({{"action", "inflate_selection"}, {"radius", -3}}) << QRect(13, 13, 14, 4);
        QTest::newRow("feather") << with({{"action", "feather_selection"}, {"radius", 2}}) << QRect(8, 8, 24, 14);
        // Selecting everything is asked for through the mode entry, not through an action.
        QTest::newRow("select all") << with({{"mode", "all"}}) << QRect(0, 0, -1, -1);
        QTest::newRow("new polygon")
            << QVariantMap{{"type", "create_selection"},
                           {"points", QVariantList{QPointF(0, 0), QPointF(4, 0), QPointF(0, 4)}}}
            << QRect(0, 0, 4, 4);
    }

    void regionChangesUndoAndRedo()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QRect, after);
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(10, 10), QSizeF(20, 10)), false));
        const QImage before = mask();
        const QImage beforeAnts = ants();
        // Counted after the rectangle is set, so only the change itself is measured.
        const int steps = undo->count();
        // Polygon points are taken in scene coordinates; the other maps hold no positions and go
        // in as they are.
        if (change.value("type") == QLatin1String("create_selection")) {
            QVariantList shifted;
            for (const QVariant &p : change.value("points").toList())
                shifted << p.toPointF() + origin();
            change.insert("points", shifted);
        }
        QVERIFY(params(change));
        QCOMPARE(undo->count(), steps + 1);
        const QRect whole(QPoint(0, 0), page->getRect().size().toSize());
        QCOMPARE(page->getSelectionRect(), after == QRect(0, 0, -1, -1) ? whole : after);
        const QImage changed = mask();
        const QImage changedAnts = ants();
        // Guards the undo checks below: if the change had done nothing, they would pass without
        // proving anything.
        QVERIFY(changed != before);

        undo->undo();
        QCOMPARE(mask(), before);
        QCOMPARE(page->getSelectionRect(), QRect(10, 10, 20, 10));
        // The drawn outline is compared as well as the mask, because the two could get out of step
        // when a region is put back.
        QCOMPARE(ants(), beforeAnts);
        undo->redo();
        QCOMPARE(mask(), changed);
        QCOMPARE(ants(), changedAnts);
    }

    void growAndShrinkOnHandCheckedMasks_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::addColumn<int>("radius");
        QTest::addColumn<Points>("result");
        // Distances are measured between pixel centres: one pixel grown by 1
        // gains its four neighbours, by 2 the pixels within two.
        QTest::newRow("dot grown by 1") << QRect(10, 10, 1, 1) << 1
                                        << Points{{10, 9}, {9, 10}, {10, 10}, {11, 10}, {10, 11}};
        // Keeps the offsets whose squared length is at most 4. (2, 0) and (1, 1) stay with 4 and
        // 2, (2, 1) goes with 5, which leaves rows of 1, 3, 5, 3 and 1 pixels.
        Points two;
        for (int y = 8; y <= 12; ++y)
            for (int x = 8; x <= 12; ++x)
                if ((x - 10) * (x - 10) + (y - 10) * (y - 10) <= 4)
                    two << QPoint(x, y);
        // Checks the rule above against the hand count of 13 before it is used as the expected
        // result.
        QCOMPARE(two.size(), 13);
        QTest::newRow("dot grown by 2") << QRect(10, 10, 1, 1) << 2 << two;
        Points inner;
        for (int y = 11; y <= 13; ++y)
            for (int x = 11; x <= 13; ++x)
                inner << QPoint(x, y);
        QTest::newRow("square shrunk by 1") << QRect(10, 10, 5, 5) << -1 << inner;
        // A pixel stays if its nearest unselected neighbour is farther away than the radius. The
        // centre (12, 12) is 3 from column 9, so it survives a shrink by 2 but not one by 3.
        QTest::newRow("square shrunk by 2") << QRect(10, 10, 5, 5) << -2 << Points{{12, 12}};
        QTest::newRow("square shrunk away") << QRect(10, 10, 5, 5) << -3 << Points{};
        // The page's edge counts as unselected when shrinking.
        QTest::newRow("corner shrunk by 1") << QRect(0, 0, 3, 3) << -1 << Points{{1, 1}};
    }

    void growAndShrinkOnHandCheckedMasks()
    {
        QFETCH(QRect, start);
        QFETCH(int, radius);
        QFETCH(Points, result);
        QVERIFY(selection->selectRect(QRectF(start).translated(origin()), false));
        // Shrinking a region away completely still counts as success; the call returns true and
        // the page is left without a region.
        QVERIFY(params({{"type", "select"}, {"action", "inflate_selection"}, {"radius", radius}}));
        QCOMPARE(selectedPoints(mask()), result);
        QCOMPARE(page->hasSelectionRegion(), !result.isEmpty());
        // Growing and shrinking keep a hard edge: what is selected is selected fully.
        for (const QPoint &p : result)
            QCOMPARE(maskAt(mask(), p.x(), p.y()), 255);
    }

    void featherGivesASoftEdge()
    {
        // A band from the page's left edge, 10 pixels wide and the page's height:
        // radius 1 is a three-tap Gaussian (sigma 1/2) across the right edge,
        // weights e^-2, 1, e^-2 over their sum.
        const QSizeF size = page->getRect().size();
        // The band spans the full height, so a row in the middle is affected by the right edge
        // alone.
        QVERIFY(selection->selectRect(QRectF(origin(), QSizeF(10, size.height())), false));
        QVERIFY(params({{"type", "select"}, {"action", "feather_selection"}, {"radius", 1}}));
        const int y = int(size.height()) / 2;
        // The page's left edge does not soften the region, unlike the shrink case above, where the
        // edge counts as unselected.
        QCOMPARE(maskAt(mask(), 0, y), 255);
        QCOMPARE(maskAt(mask(), 8, y), 255);
        // e^-2 is 0.1353 and the weights sum to 1.2707. Column 9 loses one outer weight: 255 ×
        // 1.1353 / 1.2707 = 228. Column 10 gets only that weight: 255 × 0.1353 / 1.2707 = 27.
        QCOMPARE(maskAt(mask(), 9, y), 228);
        QCOMPARE(maskAt(mask(), 10, y), 27);
        QCOMPARE(maskAt(mask(), 11, y), 0);
        // A faint pixel still belongs to the region, so the bounds widen from 10 to 11 columns.
        QCOMPARE(page->getSelectionRect(), QRect(0, 0, 11, int(size.height())));

        // A wider radius: symmetric about the edge, falling steadily, nothing
        // beyond the radius changes.
        QVERIFY(selection->selectRect(QRectF(origin(), QSizeF(20, size.height())), false));
        QVERIFY(params({{"type", "select"}, {"action", "feather_selection"}, {"radius", 4}}));
        for (int k = 0; k < 4; ++k) {
            // Pixels at the same distance on either side of the edge, such as columns 19 and 20,
            // must add up to full coverage. The range of 254 to 256 allows for rounding.
            QVERIFY(maskAt(mask(), 19 - k, y) + maskAt(mask(), 20 + k, y) >= 254);
            QVERIFY(maskAt(mask(), 19 - k, y) + maskAt(mask(), 20 + k, y) <= 256);
            // The last round compares column 23 with column 24, which is 0, so the falloff must
            // still be above zero in the last column within the radius.
            QVERIFY(maskAt(mask(), 20 + k, y) > maskAt(mask(), 21 + k, y));
        }
        // The edge lies between columns 19 and 20, so a radius of 4 reaches columns 16 to 23.
        // Column 15 must be untouched and column 24 empty.
        QCOMPARE(maskAt(mask(), 15, y), 255);
        QCOMPARE(maskAt(mask(), 24, y), 0);
    }

    void badInputChangesNothing_data()
    {
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<bool>("withRegion");
        const QString grow = "inflate_selection";
        const QString soft = "feather_selection";
        QTest::newRow("grow too far") << QVariantMap{{"type", "select"}, {"action", grow}, {"radius", 1001}} << true;
        QTest::newRow("shrink too far") << QVariantMap{{"type", "select"}, {"action", grow}, {"radius", -1001}} << true;
        QTest::newRow("grow by text") << QVariantMap{{"type", "select"}, {"action", grow}, {"radius", "wide"}} << true;
        // A missing radius is refused; it does not count as zero.
        QTest::newRow("grow without radius") << QVariantMap{{"type", "select"}, {"action", grow}} << true;
        QTest::newRow("feather negative") << QVariantMap{{"type", "select"}, {"action", soft}, {"radius", -2}} << true;
        QTest::newRow("feather zero") << QVariantMap{{"type", "select"}, {"action", soft}, {"radius", 0}} << true;
        QTest::newRow("feather huge") << QVariantMap{{"type", "select"}, {"action", soft}, {"radius", 1 << 30}} << true;
        // From here on the request itself is well formed but there is nothing to work on, and that
        // too must be reported as a refusal.
        QTest::newRow("grow no region") << QVariantMap{{"type", "select"}, {"action", grow}, {"radius", 3}} << false;
        QTest::newRow("feather no region") << QVariantMap{{"type", "select"}, {"action", soft}, {"radius", 3}} << false;
        // The action name is spelled "canvs_crop", the same string the crop test sends with
        // success. It has to be kept exactly, or this row would only test an unknown action.
        QTest::newRow("crop no region") << QVariantMap{{"type", "select"}, {"action", "canvs_crop"}} << false;
        QTest::newRow("delete no region") << QVariantMap{{"type", "select"}, {"action", "delete"}} << false;
        QTest::newRow("duplicate no region") << QVariantMap{{"type", "select"}, {"action", "duplicate"}} << false;
        // A region that meets no picture.
        QTest::newRow("delete off the picture") << QVariantMap{{"type", "select"}, {"action", "delete"}} << true;
        QTest::newRow("duplicate off the picture") << QVariantMap{{"type", "select"}, {"action", "duplicate"}} << true;
        // Shapes that hold no pixel of the page.
        const QVariantList offPage{QPointF(-50, -50), QPointF(-10, -50), QPointF(-10, -10)};
        QTest::newRow("polygon off the page") << QVariantMap{{"type", "create_selection"}, {"points", offPage}} << true;
        QTest::newRow("polygon off, no region") << QVariantMap{{"type", "create_selection"}, {"points", offPage}} << false;
        // The sliver lies between y = 1.1 and 1.3, while pixel centres lie at 0.5 and 1.5, so it
        // covers no centre although it is on the page.
        const QVariantList sliver{QPointF(1, 1.1), QPointF(30, 1.2), QPointF(1, 1.3)};
        QTest::newRow("polygon between pixel centres") << QVariantMap{{"type", "create_selection"}, {"points", sliver}}
                                                       << true;
        // The window does not crop: the page keeps its size, nothing is recorded.
        QTest::newRow("crop nobody does") << QVariantMap{{"type", "select"}, {"action", "canvs_crop"}} << true;
    }

    void badInputChangesNothing()
    {
        QFETCH(QVariantMap, change);
        QFETCH(bool, withRegion);
        // The picture begins at (100, 100) and the region ends before (22, 22), so the two never
        // meet and the delete and duplicate rows find no pixels.
        CKVRootObject *picture = addPicture(QPoint(100, 100));
        QVERIFY(picture);
        const QImage pixels = pixelsOf(picture);
        if (withRegion)
            QVERIFY(selection->selectRect(QRectF(origin() + QPointF(2, 2), QSizeF(20, 20)), false));
        const QImage before = mask();
        const int steps = undo->count();
        const int objects = page->getAllObjects().size();
        const QSizeF size = page->getRect().size();
        if (change.value("type") == QLatin1String("create_selection")) {
            QVariantList shifted;
            for (const QVariant &p : change.value("points").toList())
                shifted << p.toPointF() + origin();
            change.insert("points", shifted);
        }
        // A refusal must leave everything as it was: the mask, the number of undo steps, the
        // objects, their pixels and the page size. An undo step without effect would count as a
        // change.
        QVERIFY(!params(change));
        QCOMPARE(mask(), before);
        QCOMPARE(undo->count(), steps);
        QCOMPARE(page->getAllObjects().size(), objects);
        QCOMPARE(pixelsOf(picture), pixels);
        QCOMPARE(page->getRect().size(), size);
    }

    void moveTheRegionOffThePage()
    {
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(2, 2), QSizeF(4, 4)), false));
        const int width = int(page->getRect().width());
        // Moves by the page's full width, so no selected pixel is left on the page. The call still
        // succeeds, and undo brings the region back from nothing.
        QVERIFY(selection->moveRegion(QPoint(width, 0), false));
        QVERIFY(!page->hasSelectionRegion());
        undo->undo();
        QCOMPARE(page->getSelectionRect(), QRect(2, 2, 4, 4));
        // Half off the left edge: the rest stays.
        QVERIFY(selection->moveRegion(QPoint(-4, 1), false));
        // Columns 2 to 5 moved by -4 become -2 to 1, of which 0 and 1 remain. The rows only shift
        // from 2 to 3, so the height stays 4.
        QCOMPARE(page->getSelectionRect(), QRect(0, 3, 2, 4));
    }

    // Three ways to make the same move of ten pixels to the right, checked against one set of
    // results.
    void moveCarriesThePixels_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("call") << "call";
        QTest::newRow("drag with ctrl") << "drag";
        QTest::newRow("arrow keys with ctrl") << "keys";
    }

    void moveCarriesThePixels()
    {
        QFETCH(QString, how);
        CKVRootObject *picture = addPicture();
        QVERIFY(picture);
        const QImage before = pixelsOf(picture);
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(5, 5), QSizeF(5, 5)), false));
        const QImage regionBefore = mask();
        const int steps = undo->count();
        if (how == "call") {
            QVERIFY(selection->moveRegion(QPoint(10, 0), true));
        } else if (how == "drag") {
            // The press lands in the middle of the region with Ctrl held, which makes the drag
            // take the pixels along. The two moves of 5 add up to 10.
            mouse(QEvent::GraphicsSceneMousePress, origin() + QPointF(7.5, 7.5), Qt::ControlModifier);
            mouse(QEvent::GraphicsSceneMouseMove, origin() + QPointF(12.5, 7.5), Qt::ControlModifier);
            mouse(QEvent::GraphicsSceneMouseMove, origin() + QPointF(17.5, 7.5), Qt::ControlModifier);
            mouse(QEvent::GraphicsSceneMouseRelease, origin() + QPointF(17.5, 7.5), Qt::ControlModifier);
        } else {
            for (int i = 0; i < 10; ++i) {
                // Each press moves by one pixel; from the second on they are marked as
                // auto-repeat, as when a key is held down.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier, QString(), i > 0);
                QVERIFY(page->keyNudgePress(&press, false));
            }
            // The release ends the run, so that ten presses become one undo step.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::ControlModifier);
            QVERIFY(page->keyNudgeRelease(&release, false));
        }
        // One step, however many events the move was made of.
        QCOMPARE(undo->count(), steps + 1);
        QCOMPARE(page->getSelectionRect(), QRect(15, 5, 5, 5));
        const QImage moved = pixelsOf(picture);
        QCOMPARE(QColor(moved.pixel(17, 7)), QColor(Qt::red));
        QCOMPARE(QColor(moved.pixel(15, 5)), QColor(Qt::red));
        QCOMPARE(qAlpha(moved.pixel(7, 7)), 0); // the hole left behind
        // On the way the drag puts the block at columns 10 to 14, so red left behind from that
        // stage would show here. The next pixel checked, column 20, is directly beside the block's
        // final place.
        QCOMPARE(QColor(moved.pixel(12, 7)), QColor(Qt::white));
        QCOMPARE(QColor(moved.pixel(20, 7)), QColor(Qt::white));
        // A pixel the move does not touch must keep its exact colour and alpha; at low alpha, a
        // round trip through a premultiplied format can change the colour.
        QCOMPARE(moved.pixel(28, 28), before.pixel(28, 28));

        undo->undo();
        // One undo must restore the pixels and the region together, since both belong to the same
        // step.
        QCOMPARE(pixelsOf(picture), before);
        QCOMPARE(mask(), regionBefore);
        undo->redo();
        QCOMPARE(pixelsOf(picture), moved);
        QCOMPARE(page->getSelectionRect(), QRect(15, 5, 5, 5));
    }

    // Undo arrives while the button is still down: the unfinished move has to be dropped together
    // with its pixel changes, and the later release must not bring it back.
    void undoDuringADragGivesUpTheMove()
    {
        CKVRootObject *picture = addPicture();
        const QImage before = pixelsOf(picture);
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(5, 5), QSizeF(5, 5)), false));
        const int steps = undo->count();
        mouse(QEvent::GraphicsSceneMousePress, origin() + QPointF(7.5, 7.5), Qt::ControlModifier);
        mouse(QEvent::GraphicsSceneMouseMove, origin() + QPointF(17.5, 7.5), Qt::ControlModifier);
        // Pixels move during the drag, before the release, so there is something to take back.
        QVERIFY(pixelsOf(picture) != before);
        undo->undo(); // takes back the rectangle
        QCOMPARE(pixelsOf(picture), before);
        QVERIFY(!page->hasSelectionRegion());
        // A null event is answered with false.
        QVERIFY(!selection->handleMouse(nullptr));
        // Built by hand because mouse() insists that the event is handled, and with the drag given
        // up the answer does not matter here.
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(origin() + QPointF(17.5, 7.5));
        release.setButton(Qt::LeftButton);
        selection->handleMouse(&release);
        // The rectangle's step is still there for redo, so the count is unchanged while the index
        // stands one lower. A move recorded by the late release would have altered both.
        QCOMPARE(undo->count(), steps);
        QCOMPARE(undo->index(), steps - 1);
        QCOMPARE(pixelsOf(picture), before);
    }

    void dragInsideMovesTheRegionAlone()
    {
        CKVRootObject *picture = addPicture();
        const QImage before = pixelsOf(picture);
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(5, 5), QSizeF(5, 5)), false));
        // Over the region the handle lookup answers the region move.
        QCOMPARE(page->getHandleSubstitute(), static_cast<CKVRootObject *>(selection));
        // The region covers 5 to 9 in both directions. A point inside gives handle 40, the region
        // move; one at x = 12.5 gives 0, no handle. The lookup takes the selection's own
        // coordinates, hence mapFromScene.
        QCOMPARE(selection->HitTestHandle(selection->mapFromScene(origin() + QPointF(6.5, 6.5))), 40);
        QCOMPARE(selection->HitTestHandle(selection->mapFromScene(origin() + QPointF(12.5, 6.5))), 0);
        // The same drag as in the pixel test but without Ctrl: three pixels down, and the picture
        // below must not change.
        mouse(QEvent::GraphicsSceneMousePress, origin() + QPointF(6.5, 6.5));
        mouse(QEvent::GraphicsSceneMouseMove, origin() + QPointF(6.5, 9.5));
        mouse(QEvent::GraphicsSceneMouseRelease, origin() + QPointF(6.5, 9.5));
        QCOMPARE(page->getSelectionRect(), QRect(5, 8, 5, 5));
        QCOMPARE(pixelsOf(picture), before);
        // Arrow keys without Ctrl, Shift for ten: one step for the run.
        const int steps = undo->count();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
        QVERIFY(page->keyNudgePress(&press, false));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::ShiftModifier);
        QVERIFY(page->keyNudgeRelease(&release, false));
        // Shift and Up move ten pixels, from row 8 to row -2. Rows -2 and -1 fall off the page, so
        // three of the five remain.
        QCOMPARE(page->getSelectionRect(), QRect(5, 0, 5, 3));
        QCOMPARE(undo->count(), steps + 1);
        // A click inside without a drag drops the selection.
        mouse(QEvent::GraphicsSceneMousePress, origin() + QPointF(6.5, 1.5));
        mouse(QEvent::GraphicsSceneMouseRelease, origin() + QPointF(6.5, 1.5));
        QVERIFY(!page->hasSelectionRegion());
    }

    void deleteClearsTheSelectedPixels()
    {
        CKVRootObject *picture = addPicture(QPoint(10, 10));
        const QImage before = pixelsOf(picture);
        // The picture starts at (10, 10), so the region at (12, 12) covers its own columns 2 to 7
        // and rows 2 to 5. The test for inside below uses those numbers.
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(12, 12), QSizeF(6, 4)), false));
        const int steps = undo->count();
        QVERIFY(params({{"type", "select"}, {"action", "delete"}}));
        QCOMPARE(undo->count(), steps + 1);
        const QImage after = pixelsOf(picture);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                const bool inside = x >= 2 && x < 8 && y >= 2 && y < 6;
                if (inside)
                    QCOMPARE(qAlpha(after.pixel(x, y)), 0);
                else
                    QCOMPARE(after.pixel(x, y), before.pixel(x, y));
            }
        }
        // Deleting empties the pixels but keeps the region selected.
        QCOMPARE(page->getSelectionRect(), QRect(12, 12, 6, 4));
        undo->undo();
        QCOMPARE(pixelsOf(picture), before);
    }

    void duplicateCopiesIntoANewPicture()
    {
        CKVRootObject *picture = addPicture(QPoint(10, 10));
        const QImage before = pixelsOf(picture);
        // In the picture's own coordinates this is columns and rows 3 to 6, which take in white
        // pixels and a corner of the red block.
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(13, 13), QSizeF(4, 4)), false));
        const QList<CKVRootObject *> objects = page->getAllObjects(true);
        QVERIFY(params({{"type", "select"}, {"action", "duplicate"}}));
        const QList<CKVRootObject *> now = page->getAllObjects(true);
        QCOMPARE(now.size(), objects.size() + 1);
        // The copy is expected directly after its original in the page's object list, not at the
        // end.
        CKVRootObject *copy = now.at(now.indexOf(picture) + 1);
        QVERIFY(!objects.contains(copy));
        QCOMPARE(copy->GetType(), int(OT_IMAGE));
        // The copy has the original's position and full size; only the selected pixels are filled
        // in and the rest is fully transparent.
        QCOMPARE(copy->getPos(), picture->getPos());
        const QImage copied = pixelsOf(copy);
        QCOMPARE(copied.size(), before.size());
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                const bool inside = x >= 3 && x < 7 && y >= 3 && y < 7;
                QCOMPARE(copied.pixel(x, y), inside ? before.pixel(x, y) : qRgba(0, 0, 0, 0));
            }
        }
        // Makes sure that picture content was copied, since the chosen region reaches into the red
        // block.
        QCOMPARE(QColor(copied.pixel(6, 6)), QColor(Qt::red));
        QCOMPARE(pixelsOf(picture), before);
        undo->undo();
        QCOMPARE(page->getAllObjects(true).size(), objects.size());
    }

    void cropCutsTheCanvasToTheRegion()
    {
        CroppingNotify sink;
        // Must be set before the crop, or the sink would only record the request and the page
        // would keep its size.
        sink.page = page;
        GetFramework()->setNotifySink(&sink);
        CKVRootObject *picture = addPicture(QPoint(10, 10));
        const QPointF picturePos = picture->getPos();
        const QSizeF size = page->getRect().size();
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(12, 14), QSizeF(20, 8)), false));
        const QImage before = mask();
        const int steps = undo->count();
        // The selection does not resize the page itself. It sends "canvasCrop", and the sink sets
        // the page size and shifts the objects before the checks below.
        QVERIFY(params({{"type", "select"}, {"action", "canvs_crop"}}));
        QCOMPARE(undo->count(), steps + 1);
        // Entry 1 of the recorded call is the operation's name, entry 2 its parameter map.
        const QVariantList sent = sink.log.last("objectOperation");
        QCOMPARE(sent.value(1).toString(), QStringLiteral("canvasCrop"));
        const QVariantMap crop = sent.value(2).toMap();
        // The offsets are the region's position with the sign turned, so that (12, 14) moves to
        // the page's corner.
        QCOMPARE(crop.value("xOffset").toInt(), -12);
        QCOMPARE(crop.value("yOffset").toInt(), -14);
        QCOMPARE(crop.value("width").toInt(), 20);
        QCOMPARE(crop.value("height").toInt(), 8);
        QCOMPARE(crop.value("old_width").toInt(), int(size.width()));
        QCOMPARE(page->getRect().size(), QSizeF(20, 8));
        // The region moves along with the content and then covers the whole smaller page.
        QCOMPARE(page->getSelectionRect(), QRect(0, 0, 20, 8));
        QCOMPARE(picture->getPos(), picturePos - QPointF(12, 14));

        undo->undo();
        // Undo goes through the sink as well, under its own name and with the old size in the
        // parameters.
        QCOMPARE(sink.log.last("objectOperation").value(1).toString(), QStringLiteral("undoCrop"));
        QCOMPARE(page->getRect().size(), size);
        QCOMPARE(mask(), before);
        QCOMPARE(picture->getPos(), picturePos);
        // Redo has to ask for the crop again; the size changes only if the sink carries it out a
        // second time.
        undo->redo();
        QCOMPARE(page->getRect().size(), QSizeF(20, 8));
        QCOMPARE(page->getSelectionRect(), QRect(0, 0, 20, 8));
    }

    void heartAndFaceShapes_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<Points>("inside");
        QTest::addColumn<Points>("outside");
        // Both dragged over the box (0, 0)–(40, 40).
        QTest::newRow("heart") << "heart" << Points{{20, 20}, {8, 10}, {31, 10}, {20, 36}}
                               << Points{{20, 6}, {1, 1}, {38, 1}, {4, 36}, {36, 36}};
        // Besides the corners, three pixels within the outline must be unselected: a mirrored pair
        // at (13, 13) and (26, 13) and one low in the middle at (20, 28).
        QTest::newRow("face") << "face" << Points{{20, 20}, {6, 25}, {33, 25}, {20, 5}}
                              << Points{{13, 13}, {26, 13}, {20, 28}, {1, 1}, {39, 39}};
    }

    void heartAndFaceShapes()
    {
        QFETCH(QString, shape);
        QFETCH(Points, inside);
        QFETCH(Points, outside);
        QVERIFY(selection->setActionProperty(229, shape));
        mouse(QEvent::GraphicsSceneMousePress, origin());
        mouse(QEvent::GraphicsSceneMouseMove, origin() + QPointF(40, 40));
        mouse(QEvent::GraphicsSceneMouseRelease, origin() + QPointF(40, 40));
        for (const QPoint &p : inside)
            QVERIFY2(maskAt(mask(), p.x(), p.y()), qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
        for (const QPoint &p : outside)
            QVERIFY2(!maskAt(mask(), p.x(), p.y()), qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
    }

    void magneticLassoSnapsToTheEdge_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("snapped");
        // The plain lasso is the control: the same path over the same picture must not reach
        // column 18.
        QTest::newRow("lasso") << "lasso" << false;
        QTest::newRow("magnetic") << "magnetic" << true;
    }

    void magneticLassoSnapsToTheEdge()
    {
        QFETCH(QString, shape);
        QFETCH(bool, snapped);
        // Black left of column 20, white from it on; the path runs down x = 16.
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 20; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 0));
        CKVRootObject *image = GetFramework()->createImageObject(OT_IMAGE, picture, -1, true, page);
        QVERIFY(page->addObject(image, origin(), false, false));
        QVERIFY(selection->setActionProperty(229, shape));
        // Drawn as it stands, the path encloses columns 2 to 15. Only its right side passes near
        // the edge in the picture; the left side has plain black around it.
        const QList<QPointF> path{{2, 10}, {16, 10}, {16, 30}, {2, 30}};
        mouse(QEvent::GraphicsSceneMousePress, origin() + path.first());
        for (int i = 1; i < path.size(); ++i)
            mouse(QEvent::GraphicsSceneMouseMove, origin() + path.at(i));
        mouse(QEvent::GraphicsSceneMouseRelease, origin() + path.last());
        // The strongest edge lies between columns 19 and 20; the nearer of the
        // two equal columns (19) takes the points, so the region reaches column 18.
        QVERIFY(maskAt(mask(), 15, 20));
        // The one check on which the two shapes differ.
        QCOMPARE(bool(maskAt(mask(), 18, 20)), snapped);
        // With either shape the region must not reach past the edge into the white part.
        QVERIFY(!maskAt(mask(), 21, 20));
        // Far from any edge the path stays where it was drawn.
        QVERIFY(maskAt(mask(), 3, 20));
        // Together with the check before it, this pins the left side at x = 2.
        QVERIFY(!maskAt(mask(), 1, 20));
        // The same drawing gives the same region.
        const QImage first = mask();
        // Takes the first region away, so the second drawing starts from the same state.
        undo->undo();
        mouse(QEvent::GraphicsSceneMousePress, origin() + path.first());
        for (int i = 1; i < path.size(); ++i)
            mouse(QEvent::GraphicsSceneMouseMove, origin() + path.at(i));
        mouse(QEvent::GraphicsSceneMouseRelease, origin() + path.last());
        QCOMPARE(mask(), first);
    }

    // The page's highlight tints the region in its colour (blended by the
    // region's coverage) and nothing outside it; switched off, no tint.
    void highlightTintsTheRegion()
    {
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(10, 10), QSizeF(20, 10)), false));
        const QColor blue(2, 122, 255, 76);
        // The added (1, 1) makes up for the margin that ants() leaves around the page.
        const auto tintAt = [this](const QPoint &p) { return ants().pixelColor(p + QPoint(1, 1)); };
        // The point lies well inside the region, away from the outline, so before the highlight is
        // switched on nothing is drawn there.
        QCOMPARE(tintAt(QPoint(20, 15)).alpha(), 0);
        page->setSelectionHighlight(true, 1, blue);
        const QColor inside = tintAt(QPoint(20, 15));
        // The region covers this pixel fully, so the tint keeps the colour's own alpha of 76.
        QCOMPARE(inside.alpha(), 76);
        // The image is premultiplied, so colours read back at low alpha are rounded; a wide margin
        // between blue and red is tested instead of exact values.
        QVERIFY(inside.blue() > inside.red() + 100);
        QCOMPARE(tintAt(QPoint(40, 40)).alpha(), 0);
        page->setSelectionHighlight(false, 1, blue);
        QCOMPARE(tintAt(QPoint(20, 15)).alpha(), 0);
    }
};

VMC_TEST_CLASS(SelectionOpsTest)
#include "tst_selection_ops.moc"
