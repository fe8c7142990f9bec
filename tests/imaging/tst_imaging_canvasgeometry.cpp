// The canvas-geometry controller over a small fake window and a real page:
// the page-adjust records it hands over (and the input it refuses), what the
// replayed steps do to the page and its objects, and the cutter.

#include "TestMain.h"

#include "imaging/CanvasGeometry.h"
#include "imaging/CanvasGeometryController.h"
#include "imaging/CanvasGeometryPageHost.h"
#include "imaging/CanvasGeometryWindowHost.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QGraphicsItem>
#include <QWidget>
#include <QtTest>

#include <limits>

namespace {

// A page object of a given type and size.
class GeometryBox : public CBaseObject
{
public:
    // Sets type and rectangle directly, so one class can pose as an image, a text or a drawing.
    // The rectangle starts at the origin; where the object sits on the page is set by addBox.
    GeometryBox(int type, const QSizeF &size)
    {
        setObjectType(type);
        m_objRect = QRectF(QPointF(0, 0), size);
    }
};

// One recorded step. The adjust object is passed by pointer, so only whether there was one is
// kept, while the record is held by value.
struct PushedAdjust
{
    CanvasGeometry::AdjustRecord record;
    int kind = -1;
    bool withObject = false;
};

// The window as the controller sees it: a real framework page, the steps it
// is asked to push kept instead of applied, and the notices it is given.
class FakeGeometryWindow : public ICanvasGeometryPageHost, public ICanvasGeometryWindowHost
{
public:
    IFramework *framework() override { return GetFramework(); }
    // Held apart from the document, so that withoutPage can take the page away while the document
    // lives on.
    IKvPage *currentPage() override { return page; }
    IDocument *currentDocument() override { return document; }
    int docRatio() override { return ratio; }
    void setDocRatio(int value) override { ratio = value; }
    void updateDocSize(int width, int height) override
    {
        // Without a page the document keeps its old size as well; the two are changed together or
        // not at all.
        if (!page)
            return;
        document->setSize(QSizeF(width, height));
        page->setRect(QRectF(0, 0, width, height));
    }
    // Reports no slices for any page, yet scaleSlices may still be called: cutterShowAndHide
    // expects exactly one such call.
    bool hasSlices(IKvPage *) override { return false; }
    QByteArray saveSlices(IKvPage *) override { return QByteArray(); }
    void scaleSlices(IKvPage *, const QSizeF &size) override { slicesScaledTo.append(size); }
    void fitSlicesToCanvas(IKvPage *, bool, const QRectF &) override {}
    void loadSlices(IKvPage *, const QByteArray &) override {}
    void pushPageAdjust(const CanvasGeometry::AdjustRecord &record, int kind, const QByteArray &,
                        const CanvasGeometry::AdjustObject *object) override
    {
        // The step is kept and not replayed, so the page is unchanged after a push. Tests of the
        // effect call the replay methods, such as adjustPageSize and doCutCanvasImpl, themselves.
        pushed.append({record, kind, object != nullptr});
    }
    void pushCanvasRotation(bool mirror, bool flip, int angle, const QString &) override
    {
        rotations.append({mirror, flip, angle});
    }
    // Only counted, as the tests need to know whether text was rescaled and how often, not by how
    // much.
    void scaleText(CKVRootObject *, int, double, double) override { ++textScaled; }

    QWidget *windowWidget() override { return &window; }
    bool hasCanvasView() override { return false; }
    bool canvasViewArea(QRect &) override { return false; }
    // View and scene share one coordinate system here, so the three conversions only round or pass
    // through and the expected numbers need no zoom or scroll.
    QRect viewFromScene(const QRectF &rect) override { return rect.toRect(); }
    QPoint viewFromScene(const QPointF &point) override { return point.toPoint(); }
    QPointF sceneFromView(const QPoint &point) override { return point; }
    // The size is a placeholder; the tests see the cutter only after the controller has given it
    // another.
    CKVRootObject *makeCutter() override { return new GeometryBox(OT_IMAGE, QSizeF(10, 10)); }
    // Hands back the two ratio sides as the size and ignores the bounds and the flag, so the
    // result is predictable.
    QSizeF fitCutterSize(const QSizeF &, bool, int ratioWidth, int ratioHeight) override
    {
        return QSizeF(ratioWidth, ratioHeight);
    }
    void showAigcDialogs(bool, bool, bool) override {}
    void doSelectObject() override {}
    void switchToSelectTool() override {}
    void updateCurPageSize(int width, int height) override { shownSizes.append(QSize(width, height)); }
    // These four notices share one list, since their order relative to each other is part of what
    // is tested. This one adds its own argument, the others a fixed word.
    void objectSelectionChanged(const QString &kind) override { notices.append(kind); }
    void selectObjCountChanged() override { notices.append(QStringLiteral("count")); }
    void notifyObjectSelectionChanged() override { notices.append(QStringLiteral("changed")); }
    void notifyTabAddObjectShowHide() override { notices.append(QStringLiteral("tab")); }
    void notifyCutCanvasSize(int width) override { cutWidths.append(width); }
    void notifyObjectPosition(CKVRootObject *) override {}

    IDocument *document = nullptr;
    IKvPage *page = nullptr;
    int ratio = 72;
    int textScaled = 0;
    // A real widget, because the dim overlay is made as its child and takes its geometry.
    QWidget window;
    QList<PushedAdjust> pushed;
    QList<QVariantList> rotations;
    QList<QSizeF> slicesScaledTo;
    QList<QSize> shownSizes;
    QStringList notices;
    QList<int> cutWidths;
};

// Flattens a record into twelve doubles so that a single comparison covers it. The expected rows
// in sizeSteps_data and cropToCutter_data are written in exactly this order: offset, scale, new
// size, old size, new and old resolution, reference size.
QList<double> recordFields(const CanvasGeometry::AdjustRecord &r)
{
    return {double(r.xOffset),        double(r.yOffset),        r.xScale,
            r.yScale,                 double(r.newWidth),       double(r.newHeight),
            double(r.oldWidth),       double(r.oldHeight),      double(r.newResolution),
            double(r.oldResolution),  double(r.referenceWidth), double(r.referenceHeight)};
}

} // namespace

class TestImagingCanvasGeometry : public QObject
{
    Q_OBJECT

private:
    // Declared before the controller, which holds plain pointers to it, so that it is also
    // destroyed after it.
    std::unique_ptr<FakeGeometryWindow> m_host;
    std::unique_ptr<CCanvasGeometryController> m_geometry;

    // Puts a box on the page and keeps a pointer for later checks. Null means the page refused the
    // object.
    GeometryBox *addBox(int type, const QPointF &at, const QSizeF &size)
    {
        auto *box = new GeometryBox(type, size);
        if (!m_host->page->addObject(box, at, false, false))
            return nullptr;
        box->setPos(at, false);
        return box;
    }

private slots:
    void init()
    {
        // Must come before anything that calls GetFramework, including the fake window's own
        // methods.
        CreateFramework(0);
        m_host.reset(new FakeGeometryWindow);
        m_host->window.resize(640, 480);
        m_host->document = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(m_host->document);
        m_host->page = m_host->document->getCurrentPage();
        QVERIFY(m_host->page);
        // Needs the page set above, or it would return without effect. The expected numbers in the
        // tests start from this 800 by 600 page.
        m_host->updateDocSize(800, 600);
        // The one fake implements both interfaces, so it is passed twice.
        m_geometry.reset(new CCanvasGeometryController(m_host.get(), m_host.get()));
    }

    void cleanup()
    {
        // The controller goes first because it points at the host, and the framework last because
        // document and page belong to it.
        m_geometry.reset();
        if (m_host && m_host->document)
            m_host->document->setModified(false);
        m_host.reset();
        ReleaseFramework();
    }

    // Canvas size and image size hand one step with the page's old size; what
    // is not a number, not above 0 or over 2^31 bytes of pixels is refused.
    void sizeSteps_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<bool>("canvas");
        QTest::addColumn<double>("sx");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("ratio");
        // An empty record marks a row whose input must be refused without pushing a step.
        QTest::addColumn<QList<double>>("record");
        // The canvas call takes no resolution, so the ratio column is unused here and the record
        // carries 300 for both resolutions, although the page stands at 72.
        QTest::newRow("canvas") << true << 1.0 << 1000 << 700 << 72
                                << QList<double>({10, 20, 1, 1, 1000, 700, 800, 600, 300, 300, 100, 100});
        // The scale argument goes into the record as given, with no offset. The new resolution is
        // the row's 150 and the old one the 72 passed in the call.
        QTest::newRow("image") << false << 800.0 << 400 << 300 << 150
                               << QList<double>({0, 0, 800, 800, 400, 300, 800, 600, 150, 72, 100, 100});
        QTest::newRow("canvas, scale not a number") << true << nan << 1000 << 700 << 72 << QList<double>();
        QTest::newRow("canvas, no width") << true << 1.0 << 0 << 700 << 72 << QList<double>();
        // 40000 by 40000 is 1,600,000,000 pixels: below 2^31 as a count, but above it as soon as a
        // pixel takes two bytes or more. The limit has to be checked in bytes and in a type wider
        // than int.
        QTest::newRow("canvas, too many pixels") << true << 1.0 << 40000 << 40000 << 72 << QList<double>();
        QTest::newRow("image, no resolution") << false << 800.0 << 400 << 300 << 0 << QList<double>();
        QTest::newRow("image, negative scale") << false << -1.0 << 400 << 300 << 150 << QList<double>();
    }

    void sizeSteps()
    {
        QFETCH(bool, canvas);
        QFETCH(double, sx);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, ratio);
        QFETCH(QList<double>, record);
        // Both scales get the same value, so a bad number in the row reaches x and y alike.
        if (canvas)
            m_geometry->adjustCanvasPosAndSize(10, 20, sx, sx, width, height);
        else
            m_geometry->adjustImageSize(sx, sx, width, height, 72, ratio);
        if (record.isEmpty()) {
            QVERIFY(m_host->pushed.isEmpty());
            return;
        }
        QCOMPARE(m_host->pushed.size(), 1);
        QCOMPARE(recordFields(m_host->pushed.first().record), record);
        QCOMPARE(m_host->pushed.first().kind,
                 int(canvas ? CanvasGeometry::AdjustRecord::CanvasSize : CanvasGeometry::AdjustRecord::ImageSize));
    }

    // The replayed image size scales every object but drawings, keeps the
    // resolution, and rescales text only when the resolution changes.
    void adjustPageSizeScalesObjects()
    {
        // Going from 800 by 600 to 400 by 300 halves everything: position (100, 60) becomes (50,
        // 30) and size 200 by 100 becomes 100 by 50.
        GeometryBox *box = addBox(OT_IMAGE, QPointF(100, 60), QSizeF(200, 100));
        GeometryBox *svg = addBox(OT_SVG, QPointF(10, 10), QSizeF(50, 50));
        // Not kept in a variable, since it is only there to be counted by scaleText.
        addBox(OT_TEXT, QPointF(0, 0), QSizeF(40, 20));
        m_geometry->adjustPageSize(800, 600, 400, 300, 72, 72);
        QCOMPARE(m_host->page->getRect(), QRectF(0, 0, 400, 300));
        QCOMPARE(box->getPos(), QPointF(50, 30));
        QCOMPARE(box->getSize(), QSizeF(100, 50));
        QCOMPARE(svg->getPos(), QPointF(10, 10));
        QCOMPARE(m_host->textScaled, 0);
        // The size doubles back and the resolution goes from 72 to 150. The page holds one text,
        // so exactly one rescale is expected.
        m_geometry->adjustPageSize(400, 300, 800, 600, 72, 150);
        QCOMPARE(m_host->ratio, 150);
        QCOMPARE(m_host->textScaled, 1);
        // An old size below 1 would divide by nothing: nothing changes.
        m_geometry->adjustPageSize(0, 300, 10, 10, 150, 150);
        // Still the size left by the second call, not the 10 by 10 asked for by the third.
        QCOMPARE(m_host->page->getRect(), QRectF(0, 0, 800, 600));
    }

    // A crop moves the objects by the offset and tells QML the new size.
    void cropReplayMovesObjects()
    {
        // The offset is added to the position: 150 - 100 = 50 and 80 - 50 = 30. The box keeps its
        // size.
        GeometryBox *box = addBox(OT_IMAGE, QPointF(150, 80), QSizeF(100, 100));
        m_geometry->doCutCanvasImpl(-100, -50, 300, 200);
        QCOMPARE(m_host->page->getRect(), QRectF(0, 0, 300, 200));
        QCOMPARE(box->getPos(), QPointF(50, 30));
        QCOMPARE(m_host->shownSizes, QList<QSize>({QSize(300, 200)}));
        // A width of 0 is refused and the page stays at 300 by 200.
        m_geometry->doCutCanvasImpl(0, 0, 0, 200);
        QCOMPARE(m_host->page->getRect(), QRectF(0, 0, 300, 200));
    }

    // Showing the cutter takes the objects' flags, shows the square cutter
    // and the dim overlay over the window; hiding gives the flags back and
    // tells QML the selection is plain again.
    void cutterShowAndHide()
    {
        GeometryBox *box = addBox(OT_IMAGE, QPointF(0, 0), QSizeF(50, 50));
        // An unusual mix, one flag off and another on, so that restoring some default set on
        // hiding would be noticed.
        box->setFlags((box->flags() & ~QGraphicsItem::ItemIsMovable) | QGraphicsItem::ItemIgnoresTransformations);
        const QGraphicsItem::GraphicsItemFlags before = box->flags();
        m_geometry->doSetCutterVisable(true);
        CKVRootObject *cutter = m_host->page->getCutterObject();
        QVERIFY(cutter);
        QVERIFY(m_host->page->isCutterVisible());
        // The cutter starts as the largest centred square: side 600 on an 800 by 600 page, which
        // leaves (800 - 600) / 2 = 100 on the left and nothing above.
        QCOMPARE(cutter->getPos(), QPointF(100, 0));
        QCOMPARE(cutter->getSize(), QSizeF(600, 600));
        QVERIFY(!(box->flags() & (QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIgnoresTransformations)));
        QWidget *overlay = m_geometry->dimOverlay();
        QVERIFY(overlay);
        QCOMPARE(overlay->parentWidget(), &m_host->window);
        QCOMPARE(overlay->geometry(), m_host->window.rect());
        QCOMPARE(m_geometry->cropPageSize(), QSize(800, 600));
        QCOMPARE(m_host->notices, QStringList({QStringLiteral("tab"), QStringLiteral("canvascutting")}));
        QCOMPARE(m_host->slicesScaledTo, QList<QSizeF>({QSizeF(800, 600)}));

        // Emptied so that the next comparison sees only the notices of hiding.
        m_host->notices.clear();
        m_geometry->doSetCutterVisable(false);
        QVERIFY(!m_host->page->isCutterVisible());
        QCOMPARE(box->flags(), before);
        // The overlay is hidden and not deleted at this point, so the pointer taken above can
        // still be used.
        QVERIFY(overlay->isHidden());
        QCOMPARE(m_host->notices,
                 QStringList({QStringLiteral("select"), QStringLiteral("count"), QStringLiteral("changed")}));
    }

    // The crop takes the cutter's box (or the locked size) against the base
    // size kept before any crop zoom; one that is too big is refused and
    // leaves the cutter up.
    void cropToCutter_data()
    {
        QTest::addColumn<bool>("lockSize");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<double>>("record");
        // The offset is the cutter's position negated, since the objects move the opposite way
        // when the page's corner goes to (100, 50).
        QTest::newRow("cutter") << false << 0 << 0
                                << QList<double>({-100, -50, 1, 1, 300, 200, 800, 600, 300, 300, 800, 600});
        // The scale is the locked size over the cutter's size: 600 / 300 = 2 and 100 / 200 = 0.5.
        // The offset is the same as without a lock.
        QTest::newRow("locked size") << true << 600 << 100
                                     << QList<double>({-100, -50, 2, 0.5, 600, 100, 800, 600, 300, 300, 800, 600});
        QTest::newRow("locked, too big") << true << 50000 << 50000 << QList<double>();
    }

    void cropToCutter()
    {
        QFETCH(bool, lockSize);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<double>, record);
        // Keeps the page size before the cutter comes up; it is the 800 by 600 that ends the
        // expected records as reference size.
        m_geometry->setCutCanvasOriginalSize();
        m_geometry->doSetCutterVisable(true);
        m_geometry->doUpdateCutterSize(false, false, 300, 200);
        // Moved after resizing, so the box to be cropped is exactly 300 by 200 at (100, 50).
        m_host->page->getCutterObject()->setPos(QPointF(100, 50));
        // Set to false so that both outcomes can be told apart: a crop that goes through turns it
        // on again, a refused one leaves it.
        m_geometry->setTabAddObject(false);
        m_geometry->doCutCanvas(lockSize, width, height);
        if (record.isEmpty()) {
            QVERIFY(m_host->pushed.isEmpty());
            QVERIFY(m_host->page->isCutterVisible());
            QVERIFY(!m_geometry->getTabAddObject());
            // The refused crop left the cutter up, so it is taken down here before cleanup
            // releases the page.
            m_geometry->doSetCutterVisable(false);
            return;
        }
        QCOMPARE(m_host->pushed.size(), 1);
        QCOMPARE(recordFields(m_host->pushed.first().record), record);
        QCOMPARE(m_host->pushed.first().kind, int(CanvasGeometry::AdjustRecord::CanvasCrop));
        QVERIFY(!m_host->page->isCutterVisible());
        QVERIFY(m_geometry->getTabAddObject());
    }

    // Without a page nothing is made and the canvas size is the default.
    void withoutPage()
    {
        // Only the host stops handing out a page, so each call below has to cope with null by
        // itself.
        m_host->page = nullptr;
        m_geometry->doSetCutterVisable(true);
        m_geometry->doCutCanvas(false, 10, 10);
        m_geometry->adjustCanvasPosAndSize(0, 0, 1, 1, 100, 100);
        m_geometry->rotateCanvasImpl(true, false, 0);
        // Nothing on the 800 by 600 page gives this size; it is the fallback for having no page.
        QCOMPARE(m_geometry->getCanvasSize(), QSizeF(1280, 800));
        QVERIFY(m_geometry->getCanvasPara().isEmpty());
        QVERIFY(m_host->pushed.isEmpty());
        QVERIFY(!m_geometry->dimOverlay());
    }

    // The crop zoom scales the page from the size kept when the cutter came
    // up; cancelling goes back to it.
    void cropZoomAndCancel()
    {
        GeometryBox *box = addBox(OT_IMAGE, QPointF(100, 100), QSizeF(200, 100));
        m_geometry->setCutCanvasOriginalSize();
        m_geometry->doSetCutterVisable(true);
        // 800 by 600 times 1.5 is 1200 by 900, and the box goes from (100, 100) to (150, 150).
        m_geometry->canvasCropImageScale(1.5f, 0, 0);
        QCOMPARE(m_host->page->getRect(), QRectF(0, 0, 1200, 900));
        QCOMPARE(box->getPos(), QPointF(150, 150));
        QCOMPARE(m_geometry->cropPageSize(), QSize(1200, 900));
        // An infinite factor is refused and leaves the page at the last good zoom.
        m_geometry->canvasCropImageScale(std::numeric_limits<float>::infinity(), 0, 0);
        QCOMPARE(m_host->page->getRect(), QRectF(0, 0, 1200, 900));
        m_geometry->doSetCutterVisable(false);
        // Cancelling works after the cutter is already hidden, so the kept size must survive the
        // hide.
        m_geometry->canvasCropImageScaleCancel();
        QCOMPARE(m_host->page->getRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(box->getPos(), QPointF(100, 100));
    }

    // Mirror and flip carry the objects across the page; a quarter turn swaps
    // the page's sides.
    void rotateReplay()
    {
        GeometryBox *box = addBox(OT_IMAGE, QPointF(100, 50), QSizeF(200, 100));
        // The distance to the right edge becomes the distance to the left: 800 - 100 - 200 = 500.
        // The height on the page is unchanged.
        m_geometry->rotateCanvasImpl(true, false, 0);
        QCOMPARE(box->getPos(), QPointF(500, 50));
        QVERIFY(box->isMirror());
        // The same for the vertical: 600 - 50 - 100 = 450, with x staying at 500.
        m_geometry->rotateCanvasImpl(false, true, 0);
        QCOMPARE(box->getPos(), QPointF(500, 450));
        m_geometry->rotateCanvasImpl(false, false, -90);
        QCOMPARE(m_host->page->getRect(), QRectF(0, 0, 600, 800));
        QCOMPARE(m_host->shownSizes.last(), QSize(600, 800));
        // Unlike rotateCanvasImpl, this only asks the host for a step; the fake records it and the
        // page is not turned again.
        m_geometry->rotateCanvas(false, false, 90);
        QCOMPARE(m_host->rotations, QList<QVariantList>({{false, false, 90}}));
    }
};

VMC_TEST_CLASS(TestImagingCanvasGeometry)
#include "tst_imaging_canvasgeometry.moc"
