// The free (grid) warp and the control points on a picture: the bend itself
// against ImageMagick, the grid and the points dragged on the canvas, and the
// bend kept as one undo step when the grid closes.

#include "TestMain.h"

#include "ImageTestSupport.h"

#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"
#include "framework/ToolParamBlock.h"
#include "framework/UndoRedo.h"
#include "kvobjects/ControlPointWarp.h"
#include "kvobjects/ImageObject.h"
#include "kvobjects/MeshWarp.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTransform>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

using namespace imgtest;

namespace {

// Smooth colours, so that the peer's filter and ours differ by rounding only.
QImage smoothPicture(int w, int h)
{
    // Red and green swing between 27 and 227 and so are never clipped, and they change by at most
    // about 14 from one pixel to the next. A small difference in sampling position then gives a
    // small difference in colour.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, qRgb(int(127 + 100 * std::sin(x / 9.0)), int(127 + 100 * std::cos(y / 7.0)),
                                      int(255.0 * (x + y) / (w + h))));
        }
    }
    return image;
}

// The largest colour difference where both pictures are opaque and at least
// `margin` pixels inside the bent picture's edges.
int worstInside(const QImage &ours, const QImage &theirs, const QTransform &map, int margin)
{
    const QImage a = ours.convertToFormat(QImage::Format_ARGB32);
    const QImage b = theirs.convertToFormat(QImage::Format_ARGB32);
    bool invertible = false;
    // The map leads from the source to the bent picture; its inverse finds where each output pixel
    // came from. The map has to be invertible.
    const QTransform back = map.inverted(&invertible);
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Pixels are mapped by their centres, hence the 0.5. With a scale of 0.75 and 0.8 and
            // a shift of (10, 6), output pixel (10, 6) comes from about (0.67, 0.63) and is
            // skipped at a margin of 3.
            const QPointF s = back.map(QPointF(x + 0.5, y + 0.5));
            if (s.x() < margin || s.y() < margin || s.x() > a.width() - margin || s.y() > a.height() - margin)
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// Bends the picture with ImageMagick as the independent reference. A null image stands for any
// failure: saving, starting, running out of time or a bad exit code.
QImage magickAffine(const QImage &picture, const QTransform &map)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.png"));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    if (!picture.save(in))
        return QImage();
    // AffineProjection wants the two factors of x, the two of y and then the shift, which is the
    // order of QTransform's members here: x' = m11 x + m21 y + dx and y' = m12 x + m22 y + dy.
    const QString matrix = QStringLiteral("%1,%2,%3,%4,%5,%6")
                               .arg(map.m11())
                               .arg(map.m12())
                               .arg(map.m21())
                               .arg(map.m22())
                               .arg(map.dx())
                               .arg(map.dy());
    QProcess process;
    // What lies outside the source becomes transparent instead of repeating the edge colour, and
    // PNG32 keeps the alpha channel in the file even if the result is opaque.
    process.start(QStandardPaths::findExecutable(QStringLiteral("convert")),
                  {in, QStringLiteral("-virtual-pixel"), QStringLiteral("transparent"), QStringLiteral("-distort"),
                   QStringLiteral("AffineProjection"), matrix, QStringLiteral("PNG32:") + out});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    // The file is read into memory here, before the temporary directory goes away with the
    // function.
    return QImage(out);
}

// Keeps the warp notifications for the tests and hands each one on, so that the recording of the
// base class stays complete.
class WarpSink : public fwtest::RecordingNotify
{
public:
    bool notify(int code, int param, void *data, int extra) override
    {
        // With this code the data pointer leads to a QString; its text is copied, so the list does
        // not depend on the sender's string.
        if (code == NC_WARP_TEXT)
            texts.append(*static_cast<QString *>(data));
        else if (code == NC_WARP_STEP)
            ++steps;
        return RecordingNotify::notify(code, param, data, extra);
    }
    QStringList texts;
    int steps = 0;
};

} // namespace

// The warps are tested on two levels: MeshWarp and ControlPointWarp on plain images, and the mouse
// path on a 200 x 100 picture on a page. There a global parameter shows the warp, drag plays the
// mouse, and closing or cancelling ends it.
class TestKvGridWarp : public QObject
{
    Q_OBJECT

    // A press at `from`, a move to `to` and a release, in picture pixels.
    void drag(QPointF from, QPointF to)
    {
        auto *item = dynamic_cast<QGraphicsItem *>(m_picture);
        // Taken once before the press, so that all three events use the same mapping even if the
        // picture reacts to the first.
        const QTransform toItem = m_picture->paintTargetImageToItem();
        for (auto [type, at] : {std::pair<QEvent::Type, QPointF>{QEvent::GraphicsSceneMousePress, from},
                                {QEvent::GraphicsSceneMouseMove, to},
                                {QEvent::GraphicsSceneMouseRelease, to}}) {
            QGraphicsSceneMouseEvent event(type);
            event.setPos(toItem.map(at));
            // The position is given in item and in scene coordinates, and the two have to name the
            // same point whichever the handler reads.
            event.setScenePos(item->mapToScene(toItem.map(at)));
            // As Qt reports it: button is the one that caused the event, none for a move, while
            // buttons are those still held, none after the release.
            event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
            event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
            // Sent straight to the picture, without the scene's own search for the item under the
            // mouse. The picture must already be in a scene.
            item->scene()->sendEvent(item, &event);
        }
    }

    // A fixed format keeps the comparisons about pixels alone. This is the picture's kept image; a
    // preview does not show in it.
    QImage pixels() const { return m_picture->paintTargetImage()->convertToFormat(QImage::Format_ARGB32); }

private slots:
    void init()
    {
        m_fixture.reset(new PictureFixture);
        GetFramework()->setNotifySink(&m_sink);
        m_page = GetFramework()->newDocument(0, QString())->getPage(0);
        // Larger than the picture at the origin, so the page leaves room for the picture to move
        // if a drag were taken for a move. Several tests check that it stays at (0, 0).
        m_page->setRect(QRectF(0, 0, 400, 300));
        CUndoRedo::GetInstance()->setActiveStack(m_page->undoStack());
        m_picture = dynamic_cast<CImageObject *>(
            GetFramework()->createImageObject(OT_IMAGE, patternImage(200, 100), -1, true, m_page));
        QVERIFY(m_picture);
        QVERIFY(m_page->addObject(m_picture, QPointF(0, 0), false, false));
        m_page->selectObject(m_picture);
    }

    void cleanup()
    {
        // Both warps are closed while the picture still exists. The sink is emptied only
        // afterwards, so that what the closing reports does not count for the next test.
        GetFramework()->setGlobalParam(QStringLiteral("warp_state"), QStringLiteral("close"));
        GetFramework()->setGlobalParam(QStringLiteral("control_warp_state"), QStringLiteral("close"));
        // The parameter block belongs to the framework and not to the page; without this reset,
        // points and modes could reach the next test.
        GetFramework()->getToolParamBlock().warp = ToolParamBlock::Warp();
        m_sink.texts.clear();
        m_sink.steps = 0;
        m_fixture.reset();
    }

    void regularGridKeepsPixels()
    {
        QImage picture = smoothPicture(50, 40);
        const QImage before = picture;
        // Nodes in their regular places must give back exactly the same pixels, not merely similar
        // ones, so no resampling may show.
        QVERIFY(MeshWarp::apply(picture, 3, 4, MeshWarp::regularNodes(picture.size(), 3, 4)));
        QCOMPARE(picture, before);
        // A grid that does not fit its size, or a node that is not a number, bends nothing.
        QVector<QPointF> broken = MeshWarp::regularNodes(picture.size(), 3, 4);
        broken[5] = QPointF(qQNaN(), 1);
        QVERIFY(!MeshWarp::apply(picture, 3, 4, broken));
        // The nodes were laid out for 3 rows and are handed in with 2, so their number does not
        // fit the grid.
        QVERIFY(!MeshWarp::apply(picture, 2, 4, MeshWarp::regularNodes(picture.size(), 3, 4)));
        QCOMPARE(picture, before);
    }

    void affineMatchesImageMagick_data()
    {
        QTest::addColumn<bool>("controlPoints");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QTransform>("map");
        // QTransform applies the last call first: the centre (40, 30) of the 80 x 60 picture goes
        // to the origin, is scaled, turned by 12 degrees and moved back, so the centre stays in
        // place.
        const QTransform turned = QTransform().translate(40, 30).rotate(12).scale(0.8, 0.9).translate(-40, -30);
        // Gives x' = 0.9x - 0.15y + 8 and y' = 0.1x + 0.85y + 5; the centre (40, 30) goes to
        // (39.5, 34.5).
        const QTransform sheared(0.9, 0.1, -0.15, 0.85, 8, 5);
        QTest::newRow("grid 1 x 1 shifted and shrunk") << false << 1 << 1 << QTransform(0.75, 0, 0, 0.8, 10, 6);
        QTest::newRow("grid 3 x 4 turned") << false << 3 << 4 << turned;
        QTest::newRow("grid 5 x 2 sheared") << false << 5 << 2 << sheared;
        // The rows with control points do not use the grid size, so it is 0 here.
        QTest::newRow("three points turned") << true << 0 << 0 << turned;
        QTest::newRow("four points sheared") << true << 0 << 0 << sheared;
    }

    // Nodes or points moved by one affine map move the picture by it.
    void affineMatchesImageMagick()
    {
        QFETCH(bool, controlPoints);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QTransform, map);
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        const QImage picture = smoothPicture(80, 60);
        QImage ours = picture;
        if (controlPoints) {
            // Three points that are not on one line settle an affine map; the fourth is moved by
            // the same map and so has to agree with it.
            const QList<QPointF> from = {QPointF(10, 10), QPointF(70, 12), QPointF(40, 50), QPointF(20, 45)};
            QList<QPointF> to;
            for (const QPointF &p : from)
                to << map.map(p);
            QVERIFY(ControlPointWarp::apply(ours, from, to));
        } else {
            QVector<QPointF> nodes = MeshWarp::regularNodes(picture.size(), rows, columns);
            for (QPointF &p : nodes)
                p = map.map(p);
            QVERIFY(MeshWarp::apply(ours, rows, columns, nodes));
        }
        const QImage theirs = magickAffine(picture, map);
        QVERIFY(!theirs.isNull());
        // The outer 3 pixels are left out, since the two programs may blend the edge with the
        // transparent surroundings in different ways. Inside, 2 levels are allowed for rounding.
        const int worst = worstInside(ours, theirs, map, 3);
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    void gridSizeClamped_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("used");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("negative") << -4 << 1;
        QTest::newRow("fifty") << 50 << 50;
        QTest::newRow("too many") << 99 << 50;
    }

    void gridSizeClamped()
    {
        QFETCH(int, asked);
        QFETCH(int, used);
        // The size is set before the grid is shown, because the grid is built from it at the first
        // touch.
        m_picture->getObjectData()->warpRows = asked;
        m_picture->getObjectData()->warpCols = 2;
        GetFramework()->setGlobalParam(QStringLiteral("warp_state"), QStringLiteral("show"));
        drag(QPointF(100, 50), QPointF(100, 50)); // the grid appears with the first touch
        // The size shows in the number of nodes, as neighbouring cells share those on their common
        // side: one row and two columns give 4 x 7 = 28, fifty rows give 151 x 7 = 1057.
        QVERIFY(m_picture->isFreeWarpShown());
        // Three points along each side of a cell.
        QCOMPARE(m_picture->freeWarpNodes().size(), (3 * used + 1) * (3 * 2 + 1));
    }

    // A single cell has points inside the picture: one of them dragged bends
    // the middle of the picture while its corners stay.
    void singleCellBendsInside()
    {
        m_picture->getObjectData()->warpRows = 1;
        m_picture->getObjectData()->warpCols = 1;
        GetFramework()->setGlobalParam(QStringLiteral("warp_state"), QStringLiteral("show"));
        drag(QPointF(100, 50), QPointF(100, 50));
        const QVector<QPointF> nodes = m_picture->freeWarpNodes();
        QCOMPARE(nodes.size(), 16);
        // The nodes are stored row by row, so the index is 1 x 4 + 1 = 5.
        const QPointF inner = nodes.at(5); // row 1, column 1 of the 4 x 4 net
        QVERIFY(QRectF(1, 1, 198, 98).contains(inner));
        // The hit test takes item coordinates while the nodes are in picture pixels, hence the
        // mapping.
        QCOMPARE(m_picture->HitTestHandle(m_picture->paintTargetImageToItem().map(inner)),
                 int(CObjAction::ACT_WARP_MOVE_POINT));
        drag(inner, inner + QPointF(25, 20));
        QCOMPARE(m_picture->freeWarpNodes().at(5), inner + QPointF(25, 20));
        // The corner has not followed its neighbour: a drag moves only the node it took hold of.
        QCOMPARE(m_picture->freeWarpNodes().at(0), QPointF(0, 0));
    }

    // A node dragged bends the preview; the grid closing keeps the bend as
    // one undo step, and undo and redo walk it; a cancel drops it.
    void draggedGridBecomesOneStep_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("closed") << QStringLiteral("close");
        QTest::newRow("cancelled") << QStringLiteral("cancel");
    }

    void draggedGridBecomesOneStep()
    {
        QFETCH(QString, end);
        m_picture->getObjectData()->warpRows = 2;
        m_picture->getObjectData()->warpCols = 2;
        const QImage before = pixels();
        // Counted before the grid is shown, so that the checks below see only what the warp adds.
        const int steps = m_page->undoStack()->count();
        GetFramework()->setGlobalParam(QStringLiteral("warp_state"), QStringLiteral("show"));
        drag(QPointF(100, 50), QPointF(120, 70));
        // Two cells of three steps make seven nodes a side; row 3, column 3 is index 24. In the
        // regular net it lies at (100, 50), the centre of the picture, which is where the drag
        // takes hold.
        const int middle = 3 * 7 + 3; // the middle of a 6 x 6 net
        QCOMPARE(m_picture->freeWarpNodes().at(middle), QPointF(120, 70));
        QCOMPARE(m_sink.texts, QStringList{QStringLiteral("preview")});
        QCOMPARE(pixels(), before); // only previewed
        QCOMPARE(m_picture->getPos(), QPointF(0, 0)); // the drag did not move the picture

        GetFramework()->setGlobalParam(QStringLiteral("warp_state"), end);
        QVERIFY(!m_picture->isFreeWarpShown());
        if (end == QLatin1String("cancel")) {
            QCOMPARE(pixels(), before);
            // A cancel leaves neither the bend nor an undo step that does nothing.
            QCOMPARE(m_page->undoStack()->count(), steps);
            return;
        }
        const QImage bent = pixels();
        QVERIFY(bent != before);
        // However the grid was dragged, the step comes with the closing, and it holds the whole
        // bend: undo gives the first pixels and redo exactly the bent ones.
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        m_page->undoStack()->undo();
        QCOMPARE(pixels(), before);
        m_page->undoStack()->redo();
        QCOMPARE(pixels(), bent);
    }

    // A grid shown and closed untouched leaves no step.
    void untouchedGridLeavesNoStep()
    {
        const int steps = m_page->undoStack()->count();
        GetFramework()->setGlobalParam(QStringLiteral("warp_state"), QStringLiteral("show"));
        // Pressing and releasing at one point makes the grid appear without moving a node, so the
        // closing finds nothing to keep.
        drag(QPointF(100, 50), QPointF(100, 50));
        GetFramework()->setGlobalParam(QStringLiteral("warp_state"), QStringLiteral("close"));
        QCOMPARE(m_page->undoStack()->count(), steps);
    }

    // Edit-point mode: a click adds a point, a drag moves one; warp mode: a
    // drag moves a point and a click beside the points adds nothing. Each
    // finished change is one step of the controller.
    void controlPointsPlacedAndDragged()
    {
        // A reference and not a copy: the checks below read the points that the mouse handling has
        // changed in the framework's own block.
        ToolParamBlock::Warp &warp = GetFramework()->getToolParamBlock().warp;
        GetFramework()->setGlobalParam(QStringLiteral("control_warp_state"), QStringLiteral("show"));
        QCOMPARE(m_picture->HitTestHandle(m_picture->paintTargetImageToItem().map(QPointF(50, 50))),
                 int(CObjAction::ACT_WARP_ADD_POINT));
        // A drag that ends where it began is a click; in this mode it adds a point at that place.
        drag(QPointF(50, 50), QPointF(50, 50));
        drag(QPointF(150, 40), QPointF(150, 40));
        QCOMPARE(warp.controlPoints, (QList<QPointF>{QPointF(50, 50), QPointF(150, 40)}));
        QCOMPARE(m_sink.steps, 2);
        QCOMPARE(m_picture->HitTestHandle(m_picture->paintTargetImageToItem().map(QPointF(151, 41))),
                 int(CObjAction::ACT_WARP_MOVE_POINT));
        // The press is one pixel off the point in both directions and still takes it. The point
        // then goes to the pointer itself, (160, 30), and the offset of the press is not kept.
        drag(QPointF(151, 41), QPointF(160, 30));
        QCOMPARE(warp.controlPoints.last(), QPointF(160, 30));
        QCOMPARE(m_sink.steps, 3);

        // The snapshot holds the places the points are moved from. It has to be taken before the
        // warp mode starts, because from then on a drag changes controlPoints only.
        warp.snapshotPoints = warp.controlPoints;
        warp.transformMode = true;
        drag(QPointF(100, 90), QPointF(100, 90));
        QCOMPARE(warp.controlPoints.size(), 2);
        QCOMPARE(m_sink.steps, 3);
        // The target lies outside on both axes: 300 is held at the width 200 and -40 at 0, so the
        // point ends in the corner (200, 0).
        drag(QPointF(50, 50), QPointF(300, -40)); // held inside the picture
        QCOMPARE(warp.controlPoints.first(), QPointF(200, 0));
        QCOMPARE(warp.snapshotPoints.first(), QPointF(50, 50));
        QCOMPARE(m_sink.steps, 4);
        QCOMPARE(m_picture->getPos(), QPointF(0, 0));
    }

    // Without a shown warp the picture takes the mouse as always.
    void noWarpNoPoints()
    {
        // Neither warp has been shown, so the same click that adds a point in the test above must
        // leave the points, the grid and the step count alone.
        drag(QPointF(50, 50), QPointF(50, 50));
        QVERIFY(GetFramework()->getToolParamBlock().warp.controlPoints.isEmpty());
        QVERIFY(!m_picture->isFreeWarpShown());
        QCOMPARE(m_sink.steps, 0);
    }

private:
    std::unique_ptr<PictureFixture> m_fixture;
    // A member, because the framework is given its address in init: it has to live on while
    // cleanup closes the warps and drops the fixture.
    WarpSink m_sink;
    IKvPage *m_page = nullptr;
    CImageObject *m_picture = nullptr;
};

VMC_TEST_CLASS(TestKvGridWarp)
#include "tst_kvobjects_gridwarp.moc"
