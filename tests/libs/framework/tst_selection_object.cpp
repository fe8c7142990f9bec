/*
 * Checks pixel selection on a real page against masks worked out by hand, and the flood fills
 * against the output of ImageMagick's convert. init builds a new document for each test and gets
 * the selection object by switching the page to the selection tool; cleanup closes the document
 * again. Tests draw with synthetic mouse events, call the selection directly or stream a parameter
 * map into special property 203, then read the outcome back from the page as a bounding rectangle
 * and an 8-bit mask. Drawn points count from the page's corner, so origin() is added before they
 * go in as scene coordinates, while masks and bounds come back relative to the page.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "FloodFill.h"
#include "SelectionObject.h"

#include "framework/framework.h"
#include "kvobjects/kvobjects.h"
#include "kvpainter/IKvPaintTarget.h"

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

using Points = QList<QPoint>;

// Serialises a map the way special property 203 reads it. QDataStream writes the entry count
// first, as a big-endian 32-bit number, and the malformed streams further down rely on that
// layout.
QByteArray mapBytes(const QVariantMap &params)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << params;
    return bytes;
}

// Wraps each point in its own QVariant, so the stream carries a list count followed by typed
// entries rather than a single polygon value.
QVariantList pointList(const QList<QPointF> &points)
{
    QVariantList list;
    for (const QPointF &p : points)
        list << p;
    return list;
}

// A null mask counts as nothing selected. The read takes one byte per pixel, so it holds only for
// 8-bit masks, and x and y must lie inside the mask because nothing checks them here. Partial
// coverage also counts as selected.
bool selected(const QImage &mask, int x, int y)
{
    return !mask.isNull() && mask.constScanLine(y)[x] != 0;
}

// Four colour fields with a thin wall and a graded strip, so that the fuzz
// decides which fields join.
QImage fields()
{
    // The writes below overlap on purpose and the later one wins: the wall at column 40 replaces
    // the right field's colour over the full height.
    QImage image(48, 36, QImage::Format_ARGB32);
    image.fill(qRgb(100, 100, 100));
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 48; ++x) {
            // The right half differs from the top left field by 21 in red alone.
            if (x >= 24)
                image.setPixel(x, y, qRgb(100 + 21, 100, 100));
            // The bottom left field differs from the one above it by 12 in each channel.
            if (y >= 18 && x < 24)
                image.setPixel(x, y, qRgb(112, 112, 112));
            if (x == 40)
                image.setPixel(x, y, qRgb(10, 200, 30)); // a wall
            // The strip runs right of the wall from (104, 100, 97) at x = 41 to (128, 100, 79) at
            // x = 47, so a larger tolerance takes in more of it.
            if (y == 30 && x > 40)
                image.setPixel(x, y, qRgb(100 + (x - 40) * 4, 100, 100 - (x - 40) * 3));
        }
    }
    return image;
}

} // namespace

// The page's pixel selection: shapes, modes and invert on hand-checked masks,
// the tool-parameter stream, the magic wand and the bucket against
// ImageMagick's flood fill.
class SelectionObjectTest : public QObject
{
    Q_OBJECT

private:
    // Owned here and rebuilt for each test; the pointers below are not owned and are looked up
    // again in init.
    std::unique_ptr<fwtest::FrameworkFixture> fixture;
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;
    CSelectionObject *selection = nullptr;

    // Builds the event as Qt would deliver it: a move names no changed button but still holds the
    // left one, and a release names the left button while none is held any longer. A failed
    // QVERIFY leaves only this helper, so the calling test is marked as failed but runs on.
    void send(QEvent::Type type, const QPointF &at)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(at);
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        QVERIFY(selection->handleMouse(&event));
    }

    // The last point is sent twice, as a move and then as the release, so the shape has reached
    // its end before the button goes up. The list must not be empty.
    void drag(const QList<QPointF> &points)
    {
        send(QEvent::GraphicsSceneMousePress, points.first());
        for (int i = 1; i < points.size(); ++i)
            send(QEvent::GraphicsSceneMouseMove, points.at(i));
        send(QEvent::GraphicsSceneMouseRelease, points.last());
    }

    // The page's corner in scene coordinates; adding it turns a point counted from the page into
    // one the mouse events and region calls take.
    QPointF origin() const { return page->getRect().topLeft(); }

private slots:
    void init()
    {
        fixture = std::make_unique<fwtest::FrameworkFixture>();
        // Objects the framework asks for come from this callback. Only pictures are provided;
        // another type yields null.
        fixture->callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *p) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, p) : nullptr;
        };
        IFramework *fw = GetFramework();
        doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        page = doc->getCurrentPage();
        // There is no selection object until the selection tool is switched on, so the pointer can
        // be fetched only after the next call.
        QVERIFY(!page->getSelectionObject());
        page->onSelectionToolWithoutSelection();
        selection = dynamic_cast<CSelectionObject *>(page->getSelectionObject());
        QVERIFY(selection);
        QCOMPARE(selection->GetType(), int(OT_SELECTION));
        // With no region the bounds are the empty rectangle at (0, 0), not a null or negative one.
        QCOMPARE(page->getSelectionRect(), QRect(0, 0, 0, 0));
    }

    void cleanup()
    {
        // The document goes first, while the fixture it was created under still exists.
        GetFramework()->closeDocument(doc);
        fixture.reset();
    }

    void shapesMakeHandCheckedMasks_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QList<QPointF>>("drawn");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<Points>("inside");
        QTest::addColumn<Points>("outside");
        // The far corner is exclusive: dragging from (10, 10) to (30, 20) selects columns 10 to 29
        // and rows 10 to 19. The point on the way, (25, 18), leaves no trace in the result.
        QTest::newRow("rect") << "rect" << QList<QPointF>{{10, 10}, {25, 18}, {30, 20}} << QRect(10, 10, 20, 10)
                              << Points{{10, 10}, {29, 19}, {20, 15}} << Points{{30, 20}, {9, 10}, {10, 20}};
        // Centre (20, 10), radii 20 and 10. Pixel (1, 10) has its centre at (1.5, 10.5), which
        // gives 0.86 in the ellipse equation and is in; pixel (2, 2) gives about 1.33 and is out.
        QTest::newRow("ellipse") << "ellipse" << QList<QPointF>{{0, 0}, {40, 20}} << QRect(0, 0, 40, 20)
                                 << Points{{20, 10}, {1, 10}, {20, 1}} << Points{{0, 0}, {39, 19}, {2, 2}};
        // The path closes from its last point to its first, leaving the slanted side x + y = 40.
        // The centre of (18, 18) sums to 37 and is in, that of (22, 22) sums to 45 and is out.
        QTest::newRow("lasso") << "lasso" << QList<QPointF>{{0, 0}, {40, 0}, {0, 40}} << QRect(0, 0, 40, 40)
                               << Points{{1, 1}, {18, 18}, {38, 0}} << Points{{22, 22}, {39, 39}};
    }

    void shapesMakeHandCheckedMasks()
    {
        QFETCH(QString, shape);
        QFETCH(QList<QPointF>, drawn);
        QFETCH(QRect, bounds);
        QFETCH(Points, inside);
        QFETCH(Points, outside);
        GetFramework()->setOperationCode(OP_SELECTION, true, 0);
        // Property 229 sets the drawing shape and 230 reads it back.
        QVERIFY(selection->setActionProperty(229, shape));
        QCOMPARE(selection->getActionProperty(230).toString(), shape);
        QList<QPointF> scene;
        for (const QPointF &p : drawn)
            scene << p + origin();
        drag(scene);
        QCOMPARE(page->getSelectionRect(), bounds);
        const QImage mask = page->getSelectionMask();
        // The pixel checks below read single bytes, so the format has to be settled first.
        QCOMPARE(mask.format(), QImage::Format_Grayscale8);
        for (const QPoint &p : inside)
            QVERIFY2(selected(mask, p.x(), p.y()), qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
        for (const QPoint &p : outside)
            QVERIFY2(!selected(mask, p.x(), p.y()), qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
    }

    // A polygon is built from presses alone, without moves or releases. The fourth press at (1, 1)
    // is not exactly on the first point but near enough to close the shape instead of adding a
    // corner.
    void polygonClosesOnFirstPoint()
    {
        QVERIFY(selection->setActionProperty(229, QStringLiteral("polygon")));
        for (const QPointF &p : {QPointF(0, 0), QPointF(30, 0), QPointF(30, 30), QPointF(1, 1)})
            send(QEvent::GraphicsSceneMousePress, p + origin());
        // Pixels whose centres lie above the diagonal: the diagonal's own pixels stay out.
        QCOMPARE(page->getSelectionRect(), QRect(1, 0, 29, 29));
        // In the triangle (0, 0), (30, 0), (30, 30) row 0 holds columns 1 to 29 and row 28 only
        // column 29, while row 29 holds none. That makes the bounds start at column 1 and measure
        // 29 by 29.
        QVERIFY(selected(page->getSelectionMask(), 28, 2));
        QVERIFY(!selected(page->getSelectionMask(), 5, 5));
        QVERIFY(!selected(page->getSelectionMask(), 2, 28));
    }

    void modesCombineRegions_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Points>("inside");
        QTest::addColumn<Points>("outside");
        // First 0..19 x 0..19, then 10..29 x 10..29.
        QTest::newRow("new") << "new" << Points{{25, 25}, {10, 10}} << Points{{5, 5}};
        // The two squares share 10..19 in both directions. (25, 5) lies in neither of them, though
        // it is inside their common bounds, so it must stay out even when adding.
        QTest::newRow("add") << "add" << Points{{5, 5}, {25, 25}, {15, 15}} << Points{{25, 5}};
        QTest::newRow("subtract") << "subtract" << Points{{5, 5}, {15, 5}} << Points{{15, 15}, {25, 25}};
        QTest::newRow("intersect") << "intersect" << Points{{15, 15}} << Points{{5, 5}, {25, 25}};
    }

    void modesCombineRegions()
    {
        QFETCH(QString, mode);
        QFETCH(Points, inside);
        QFETCH(Points, outside);
        QVERIFY(selection->selectRect(QRectF(origin(), QSizeF(20, 20)), false));
        // The mode is set after the first square, so it decides only how the second one combines
        // with what is already selected.
        QVERIFY(selection->SetSpecialProperty(203, mapBytes({{"type", "select"}, {"mode", mode}}), false));
        QCOMPARE(selection->mode(), mode);
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(10, 10), QSizeF(20, 20)), false));
        const QImage mask = page->getSelectionMask();
        for (const QPoint &p : inside)
            QVERIFY(selected(mask, p.x(), p.y()));
        for (const QPoint &p : outside)
            QVERIFY(!selected(mask, p.x(), p.y()));
    }

    // Inverts twice by two different routes, the parameter stream and action 251, and then
    // cancels.
    void invertAndCancel()
    {
        QVERIFY(selection->selectRect(QRectF(origin(), QSizeF(20, 20)), false));
        QVERIFY(selection->SetSpecialProperty(203, mapBytes({{"type", "select"}, {"action", "selection_invert"}}), false));
        const QImage mask = page->getSelectionMask();
        QVERIFY(!selected(mask, 5, 5));
        QVERIFY(selected(mask, 25, 5));
        // The hole sits in the page's corner, but the inverted region still touches all four
        // edges, so its bounds are the whole page.
        QCOMPARE(page->getSelectionRect(), QRect(QPoint(0, 0), page->getRect().size().toSize()));
        QVERIFY(selection->setActionProperty(251));
        QCOMPARE(page->getSelectionRect(), QRect(0, 0, 20, 20));
        QVERIFY(selection->SetSpecialProperty(203, mapBytes({{"type", "select"}, {"action", "cancel"}}), false));
        QVERIFY(!page->hasSelectionRegion());
        // Cancelling leaves a null mask, not one filled with zeros, which is why the mask helper
        // tests for null.
        QVERIFY(page->getSelectionMask().isNull());
    }

    void createSelectionFromPoints()
    {
        // The points go in as scene coordinates. On the page the slanted side is x + y = 40: the
        // centre of (5, 30) sums to 36 and is in, that of (30, 30) sums to 61 and is out.
        const QList<QPointF> triangle{origin() + QPointF(0, 0), origin() + QPointF(40, 0), origin() + QPointF(0, 40)};
        QVERIFY(selection->SetSpecialProperty(
            203, mapBytes({{"type", "create_selection"}, {"points", pointList(triangle)}}), false));
        QCOMPARE(page->getSelectionRect(), QRect(0, 0, 40, 40));
        QVERIFY(selected(page->getSelectionMask(), 5, 30));
        QVERIFY(!selected(page->getSelectionMask(), 30, 30));
    }

    // Several rows also carry the cancel action. Had such a stream been accepted, even in part,
    // the region would be gone and the comparison in the test would fail.
    void badParametersChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const QByteArray good = mapBytes({{"type", "select"}, {"action", "cancel"}});
        // Removing five bytes makes the stream end in the middle of its last string.
        QTest::newRow("cut short") << good.left(good.size() - 5);
        QTest::newRow("empty stream") << QByteArray();
        QByteArray counted = good;
        // Only the top byte of the big-endian count changes, turning 00000002 into 7f000002, while
        // the bytes behind it still hold two entries.
        counted[0] = char(0x7f); // the map says it holds about two billion entries
        QTest::newRow("count past the bytes") << counted;
        QByteArray listCount = mapBytes({{"type", "create_selection"}, {"points", pointList({{1, 1}, {2, 2}, {3, 1}})}});
        // Finds the count of the three-point list by its byte pattern and raises it to 2147483647.
        // The check that follows catches a pattern that is absent, for which indexOf returns -1.
        const int at = listCount.indexOf(QByteArray::fromHex("00000003"));
        QVERIFY(at > 0);
        listCount.replace(at, 4, QByteArray::fromHex("7fffffff"));
        QTest::newRow("point count past the bytes") << listCount;
        // An area needs at least three points, so none, one and two are each refused.
        QTest::newRow("no points") << mapBytes({{"type", "create_selection"}, {"points", QVariantList()}});
        QTest::newRow("one point") << mapBytes({{"type", "create_selection"}, {"points", pointList({{1, 1}})}});
        QTest::newRow("two points") << mapBytes({{"type", "create_selection"}, {"points", pointList({{1, 1}, {9, 9}})}});
        // NaN makes ordering comparisons false, so a simple range test can let it through;
        // infinity is tried separately.
        QTest::newRow("not a number") << mapBytes({{"type", "create_selection"}, {"points", pointList({{1, 1}, {nan, 9}, {9, 1}})}});
        QTest::newRow("infinite") << mapBytes({{"type", "create_selection"}, {"points", pointList({{1, 1}, {inf, 9}, {9, 1}})}});
        QTest::newRow("points as text") << mapBytes({{"type", "create_selection"}, {"points", QStringLiteral("1,2")}});
        // The values directly outside 0 to 255, on either side.
        QTest::newRow("tolerance below") << mapBytes({{"type", "select"}, {"tolerance", -1}, {"action", "cancel"}});
        QTest::newRow("tolerance above") << mapBytes({{"type", "select"}, {"tolerance", 256}, {"action", "cancel"}});
        QTest::newRow("tolerance text") << mapBytes({{"type", "select"}, {"tolerance", "much"}, {"action", "cancel"}});
        QTest::newRow("unknown type") << mapBytes({{"type", "paint"}, {"action", "cancel"}});
    }

    void badParametersChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(selection->selectRect(QRectF(origin(), QSizeF(20, 20)), false));
        const QImage before = page->getSelectionMask();
        const int tolerance = selection->tolerance();
        // A refusal must return false and leave both the mask and the tolerance alone, so no entry
        // may take effect before the whole map has been accepted.
        QVERIFY(!selection->SetSpecialProperty(203, bytes, false));
        QCOMPARE(page->getSelectionMask(), before);
        QCOMPARE(selection->tolerance(), tolerance);
    }

    void floodFillsMatchImageMagick_data()
    {
        QTest::addColumn<QPoint>("seed");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<bool>("bucket");
        // The fields differ by 12 in each channel or by 21 in red, and the tolerances range from
        // exact match to well above both. The wand starts in the top left field, the bucket in the
        // right one, left of the wall.
        for (const int t : {0, 13, 25, 60}) {
            QTest::addRow("magic %d", t) << QPoint(3, 3) << t << false;
            QTest::addRow("bucket %d", t) << QPoint(30, 20) << t << true;
        }
        // Starts in the columns beyond the wall, where the graded strip lies.
        QTest::newRow("bucket past the wall") << QPoint(45, 5) << 40 << true;
    }

    // Has convert fill the same picture from the same seed and compares the two results pixel by
    // pixel.
    void floodFillsMatchImageMagick()
    {
        QFETCH(QPoint, seed);
        QFETCH(int, tolerance);
        QFETCH(bool, bucket);
        // Without the program there is nothing to compare with, so the test is skipped rather than
        // failed.
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (convert.isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        const QImage picture = fields();
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.png"));
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QVERIFY(picture.save(in));
        QProcess process;
        // The tolerance on the 0 to 255 scale becomes a percentage for -fuzz: 13 turns into
        // 5.098039%. The PNG24 prefix asks for plain 24-bit RGB output.
        process.start(convert, {in, QStringLiteral("-fuzz"), QString::number(tolerance * 100.0 / 255.0, 'f', 6) + '%',
                                QStringLiteral("-fill"), QStringLiteral("rgb(255,0,255)"), QStringLiteral("-draw"),
                                QStringLiteral("color %1,%2 floodfill").arg(seed.x()).arg(seed.y()),
                                QStringLiteral("PNG24:") + out});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // Both results are brought to RGB32, so alpha cannot make equal colours compare as
        // different.
        const QImage theirs = QImage(out).convertToFormat(QImage::Format_RGB32);

        // Our picture on the page at its origin, then the magic wand or the bucket there.
        IFramework *fw = GetFramework();
        CKVRootObject *image = fw->createImageObject(OT_IMAGE, picture, -1, true, page);
        QVERIFY(image);
        QVERIFY(page->addObject(image, origin(), false, false));
        // The same magenta that convert fills with; it occurs nowhere in the picture, so filled
        // pixels stand out.
        QVERIFY(selection->SetSpecialProperty(
            203, mapBytes({{"type", "select"}, {"tolerance", tolerance}, {"fill_color", QColor(255, 0, 255)}}), false));
        QImage ours;
        if (bucket) {
            // Half a pixel is added to aim at the seed's centre instead of at the corner it shares
            // with its neighbours.
            QVERIFY(selection->bucketFill(origin() + seed + QPointF(0.5, 0.5)));
            auto *target = dynamic_cast<IKvPaintTarget *>(image);
            QVERIFY(target);
            ours = target->paintTargetImage()->convertToFormat(QImage::Format_RGB32);
        } else {
            QVERIFY(selection->selectSimilar(origin() + seed + QPointF(0.5, 0.5)));
            // The wand only selects, so the fill is painted here from the mask. Mask and picture
            // coordinates agree because the picture was placed at the page's corner.
            const QImage mask = page->getSelectionMask();
            ours = picture.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x)
                    if (selected(mask, x, y))
                        ours.setPixel(x, y, qRgb(255, 0, 255));
        }
        QCOMPARE(ours.size(), theirs.size());
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                QVERIFY2(ours.pixel(x, y) == theirs.pixel(x, y),
                         qPrintable(QStringLiteral("(%1,%2) %3 vs %4").arg(x).arg(y)
                                        .arg(ours.pixel(x, y), 0, 16).arg(theirs.pixel(x, y), 0, 16)));
    }

    void bucketKeepsToTheSelection()
    {
        QImage picture(30, 30, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        CKVRootObject *image = GetFramework()->createImageObject(OT_IMAGE, picture, -1, true, page);
        QVERIFY(page->addObject(image, origin(), false, false));
        QVERIFY(selection->selectRect(QRectF(origin(), QSizeF(10, 30)), false));
        QVERIFY(selection->SetSpecialProperty(203, mapBytes({{"type", "select"}, {"fill_color", QColor(Qt::red)}}), false));
        // The seed at column 20 is outside the region, which covers columns 0 to 9. The fill still
        // turns the selected columns red and leaves the seed's own pixel white: the region limits
        // what is painted, not where the fill may start.
        QVERIFY(selection->bucketFill(origin() + QPointF(20.5, 20.5)));
        const QImage *pixels = dynamic_cast<IKvPaintTarget *>(image)->paintTargetImage();
        QCOMPARE(QColor(pixels->pixel(5, 5)), QColor(Qt::red));
        QCOMPARE(QColor(pixels->pixel(20, 20)), QColor(Qt::white));
    }

    void largePictureFloodsWithoutRecursion()
    {
        // A serpentine wall: the region is one long corridor through the whole
        // picture, nearly four million pixels in over a million row runs, so a
        // fill that recursed per pixel or per run would overflow the stack
        // many times over.
        QImage big(2500, 2000, QImage::Format_ARGB32);
        big.fill(qRgb(250, 250, 250));
        // One-pixel walls stand at x = 2, 6, 10 and so on up to 2498, with three-pixel corridors
        // between them.
        for (int x = 2; x < big.width(); x += 4) {
            // The two-row opening alternates: at the top for x = 2, at the bottom for x = 6. The
            // way through therefore runs the full height of each corridor.
            const int gapTop = (x / 4) % 2 == 0;
            for (int y = gapTop ? 2 : 0; y < big.height() - (gapTop ? 0 : 2); ++y)
                reinterpret_cast<QRgb *>(big.scanLine(y))[x] = qRgb(0, 0, 0);
        }
        const QImage mask = floodfill::regionMask(big, QPoint(0, 0), 10);
        QVERIFY(!mask.isNull());
        // Column 2499 lies behind the last wall, whose opening is at the top, so its bottom pixel
        // is the far end of the corridor. The second pixel is on a wall and must stay out.
        QCOMPARE(qGray(mask.pixel(2499, 1999)), 255);
        QCOMPARE(qGray(mask.pixel(2, 1000)), 0);
        // Runs the other way, from the last column back to the bottom of the first.
        QVERIFY(floodfill::fill(big, QPoint(2499, 0), Qt::red, 10));
        QCOMPARE(QColor(big.pixel(0, 1999)), QColor(Qt::red));
    }

    void regionSurvivesSaveAndRestore()
    {
        // The picture covers columns 0 to 5 only, so the region set below, columns 3 to 7, lies
        // partly on the picture and partly on the bare page.
        QImage red(6, 10, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(page->addObject(GetFramework()->createImageObject(OT_IMAGE, red, -1, true, page), origin(), false,
                                false));
        QVERIFY(selection->selectRect(QRectF(origin() + QPointF(3, 4), QSizeF(5, 6)), false));
        QByteArray kept;
        {
            QDataStream out(&kept, QIODevice::WriteOnly);
            // Property 249 saves the region to the stream when the last argument is 1 and restores
            // it when it is 0.
            QVERIFY(selection->setActionProperty(249, &out, 1));
        }
        // Cleared first, so that the rectangle checked afterwards can only have come from the
        // stream.
        selection->clearRegion();
        QDataStream in(kept);
        QVERIFY(selection->setActionProperty(249, &in, 0));
        QCOMPARE(page->getSelectionRect(), QRect(3, 4, 5, 6));
        QRect reported;
        // The rectangle is handed back through the pointer, with its size passed along; the
        // returned image is only as large as the region.
        const QImage shown
            = selection->getImageByName(QStringLiteral("selection_boundingRect"), &reported, int(sizeof(QRect)));
        QCOMPARE(reported, QRect(3, 4, 5, 6));
        QCOMPARE(shown.size(), QSize(5, 6));
        // The page as shown under the region: the picture, then the page.
        QCOMPARE(QColor(shown.pixel(2, 2)), QColor(Qt::red));
        // Pixels count from the region's corner: (2, 2) is page pixel (5, 6), in the picture's
        // last column, and (4, 2) is page pixel (7, 6), beside the picture. There the page itself
        // must show, opaque and not red.
        QCOMPARE(qAlpha(shown.pixel(4, 2)), 255);
        QVERIFY(QColor(shown.pixel(4, 2)) != QColor(Qt::red));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so moc's output has to be included here,
// after the definition.
VMC_TEST_CLASS(SelectionObjectTest)
#include "tst_selection_object.moc"
