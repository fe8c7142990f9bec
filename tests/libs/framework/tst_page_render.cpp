/*
 * Renders a small page into images and compares sizes and single pixels with values worked out
 * from the layout. Each test makes its own framework fixture first, then calls makePage for a
 * green page with one red and blue shape, and adds or changes what its case needs. The calls
 * tested range from whole-page and partial renders to object images, thumbnails and the colour at
 * a point. Because the shape's place is fixed, every sample point has a known colour.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QPainter>
#include <QtTest>

using fwtest::TestShapeObject;

namespace {

const QColor kRed(Qt::red);
const QColor kBlue(Qt::blue);
const QColor kGreen(0, 255, 0);

CPageBgProp colourFill(const QColor &colour)
{
    CPageBgProp fill;
    fill.m_bPageBackground = true;
    // The colour goes in as its name, which has the form #rrggbb and carries no alpha, so this
    // helper makes opaque fills only.
    fill.setData(1, {{QStringLiteral("color"), colour.name()}});
    return fill;
}

// A point outside the image gives an invalid QColor, so a wrongly sized or null image makes the
// comparison fail rather than pass.
QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

// Pictures of a page: the content as it is drawn, never the guides, the
// selection frames or handles; renders of some objects, thumbnails, colours.
class PageRenderTest : public QObject
{
    Q_OBJECT

    // A 200 × 100 page filled green with a shape (red | blue, 100 × 50) at 20, 20.
    IKvPage *makePage(IFramework *fw, TestShapeObject **shape = nullptr)
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        doc->setSize(QSizeF(200, 100));
        IKvPage *page = doc->getCurrentPage();
        page->setBackground(colourFill(kGreen));
        // On the page the red half covers x 20 to 70 and the blue half x 70 to 120, both over y 20
        // to 70. The sample points in the tests follow from these numbers.
        auto *obj = new TestShapeObject;
        page->addObject(obj, QPointF(20, 20), false, false);
        if (shape)
            *shape = obj;
        return page;
    }

private slots:
    void renderDrawsFillAndObjects()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage(GetFramework());
        const QImage image = page->renderImage(true, true);
        QCOMPARE(image.size(), QSize(200, 100));
        QCOMPARE(at(image, 5, 5), kGreen);
        QCOMPARE(at(image, 30, 40), kRed);
        QCOMPARE(at(image, 100, 40), kBlue);
        QCOMPARE(at(image, 150, 90), kGreen);

        // Without the fill the page is transparent there.
        const QImage bare = page->renderImage(false, true);
        // Only the alpha is compared, since the colour channels of a fully transparent pixel say
        // nothing.
        QCOMPARE(bare.pixelColor(5, 5).alpha(), 0);
        QCOMPARE(at(bare, 30, 40), kRed);
    }

    void renderLeavesOutGuidesAndHandles()
    {
        fwtest::FrameworkFixture fixture;
        TestShapeObject *shape = nullptr;
        IKvPage *page = makePage(GetFramework(), &shape);
        // Reference picture, taken before the guide, the selection and the backdrop exist; the
        // later render must equal it in every pixel.
        const QImage plain = page->renderImage(true, true);

        page->getDocument()->getGuideManager()->addGuide(
            {{QStringLiteral("direction"), int(GUIDE_VERTICAL)},
             {QStringLiteral("position"), 150},
             {QStringLiteral("unit"), int(GUIDE_UNIT_PX)}});
        page->selectObject(shape, false);
        QVERIFY(shape->isSelected());
        // The view's backdrop is no part of the page either.
        page->getScene()->setBackgroundBrush(Qt::gray);

        // The view's drawing of the same scene shows both: the check below is not vacuous.
        QImage viewLike(200, 100, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, so it has to be filled before the scene is
        // drawn over it.
        viewLike.fill(Qt::transparent);
        {
            // The block ends the painter before the image is read and compared.
            QPainter painter(&viewLike);
            page->getScene()->render(&painter, QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 100));
        }
        // The guide stands at x 150, so this point lies on it, outside the shape where a page
        // render gives the green fill.
        QVERIFY(at(viewLike, 150, 90) != kGreen);
        QVERIFY(viewLike != plain);

        const QImage rendered = page->renderImage(true, true);
        QCOMPARE(at(rendered, 150, 90), kGreen);
        QCOMPARE(rendered, plain);
        // Rendering changed nothing of what the view shows.
        QVERIFY(shape->isSelected());
        // The paint-into-image state of the object must not outlast the render, or later drawing
        // in the view would still be treated as image output.
        QVERIFY(!shape->isPaintIntoImage());
    }

    // Flag 1 leaves out the page fill, with the given background colour, if valid, in its place;
    // flag 2 draws objects whose content is switched off. A fillPixel with alpha 0 stands for a
    // transparent result.
    void renderFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("fillPixel");
        QTest::addColumn<bool>("hiddenContentDrawn");
        QTest::newRow("page fill") << 0 << QColor() << kGreen << false;
        QTest::newRow("no fill") << 1 << QColor() << QColor(0, 0, 0, 0) << false;
        QTest::newRow("no fill, colour") << 1 << QColor(Qt::yellow) << QColor(Qt::yellow) << false;
        QTest::newRow("hidden content") << 2 << QColor() << kGreen << true;
    }

    void renderFlags()
    {
        QFETCH(int, flags);
        QFETCH(QColor, background);
        QFETCH(QColor, fillPixel);
        QFETCH(bool, hiddenContentDrawn);
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage(GetFramework());
        auto *hidden = new TestShapeObject;
        // Its red half would cover x 20 to 70 from y 80 down, clear of the first shape, so (30,
        // 90) turns red only if a hidden object is drawn.
        page->addObject(hidden, QPointF(20, 80), false, false);
        hidden->setVisible(false, false);
        auto *contentOff = new TestShapeObject;
        // Its red half covers x 140 to 190 and y 0 to 50, which makes (150, 10) the point that
        // tells whether switched-off content was drawn.
        page->addObject(contentOff, QPointF(140, 0), false, false);
        contentOff->setShowContent(false, false, false, false);

        // An empty rectangle asks for the whole page, hence the 200 × 100 result.
        const QImage image = page->render(QRectF(), background, flags);
        QCOMPARE(image.size(), QSize(200, 100));
        const QColor fill = at(image, 5, 5);
        if (fillPixel.alpha() == 0)
            QCOMPARE(fill.alpha(), 0);
        else
            QCOMPARE(fill, fillPixel);
        // A hidden object never shows; one whose content is off only when asked.
        QVERIFY(at(image, 30, 90) != kRed);
        QCOMPARE(at(image, 150, 10) == kRed, hiddenContentDrawn);
    }

    void renderOfARectangle()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage(GetFramework());
        // The width of 50.5 becomes 51 whole pixels. Image points count from the rectangle's
        // corner, so (15, 15) is (25, 25) on the page, inside the red half.
        const QImage part = page->render(QRectF(10, 10, 50.5, 20), QColor(), 0);
        QCOMPARE(part.size(), QSize(51, 20));
        QCOMPARE(at(part, 0, 0), kGreen);
        QCOMPARE(at(part, 15, 15), kRed);
        // A rectangle that is not finite gives a null image.
        QVERIFY(page->render(QRectF(0, 0, qInf(), 10), QColor(), 0).isNull());
        // A picture of 2^31 bytes or more is never made.
        QVERIFY(page->render(QRectF(0, 0, 40000, 20000), QColor(), 0).isNull());
    }

    void transparentPageHasNoCheckerboard()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage(GetFramework());
        CPageBgProp none;
        none.m_bPageBackground = true;
        none.setData(0, {});
        page->setBackground(none);
        const QImage image = page->renderImage(true, true);
        // Any checkerboard square would be opaque, so zero alpha at several spots shows that
        // nothing was painted behind the objects.
        for (const QPoint &p : {QPoint(1, 1), QPoint(9, 1), QPoint(1, 9), QPoint(190, 90)})
            QCOMPARE(image.pixelColor(p).alpha(), 0);
    }

    void renderObjectsDrawsOnlyThoseListed()
    {
        fwtest::FrameworkFixture fixture;
        TestShapeObject *shape = nullptr;
        IKvPage *page = makePage(GetFramework(), &shape);
        auto *over = new TestShapeObject;
        page->addObject(over, QPointF(60, 30), false, false);
        auto *member = new TestShapeObject;
        member->setRect(QRectF(0, 0, 10, 10));
        page->addObject(member, QPointF(0, 0), false, false);
        // Puts the small shape into the other one as a member. The cases below depend on this
        // link: a container brings its members, a member does not bring its container.
        QVERIFY(page->moveObjectsInStack(over, nullptr, {member}, false, QString(), false));

        QRect rect;
        // The call also reports through rect which part of the page the image covers; image points
        // count from that corner, so (10, 10) is (30, 30) on the page.
        const QImage image = page->renderObjects(QColor(), 0, {shape}, {}, rect, false);
        QCOMPARE(rect, QRect(20, 20, 100, 50));
        QCOMPARE(image.size(), rect.size());
        QCOMPARE(at(image, 10, 10), kRed);
        // The object above it is left out, and there is no page fill.
        QCOMPARE(at(image, 90, 40), kBlue);

        // A member alone, without its container (it kept its place on the page).
        const QImage alone = page->renderObjects(QColor(), 0, {member}, {}, rect, false);
        QCOMPARE(rect, QRect(0, 0, 10, 10));
        QCOMPARE(at(alone, 2, 2), kRed);
        QCOMPARE(at(alone, 8, 8), kBlue);

        // A container brings its members.
        const QImage both = page->renderObjects(QColor(), 0, {over}, {}, rect, false);
        // The area joins the member at 0 to 10 with the container at x 60 to 160 and y 30 to 80,
        // giving 160 × 80 from the origin.
        QCOMPARE(rect, QRect(0, 0, 160, 80));
        QCOMPARE(at(both, 8, 8), kBlue);
        QCOMPARE(at(both, 70, 40), kRed);

        // With nothing to draw the image is null and rect is reset, although it still held the
        // area of the call before.
        QVERIFY(page->renderObjects(QColor(), 0, {}, {}, rect, false).isNull());
        QCOMPARE(rect, QRect());
    }

    void objectImageAndSelection()
    {
        fwtest::FrameworkFixture fixture;
        TestShapeObject *shape = nullptr;
        IKvPage *page = makePage(GetFramework(), &shape);
        // A quarter turn about the shape's centre swaps its outer size from 100 × 50 to 50 × 100.
        // The second argument of objectImage decides whether the image takes the turn into
        // account.
        shape->setRotate(90, QPointF(50, 25), false);
        QCOMPARE(page->objectImage(shape, false, false).size(), QSize(100, 50));
        QCOMPARE(page->objectImage(shape, true, false).size(), QSize(50, 100));
        QVERIFY(page->objectImage(nullptr, true, false).isNull());

        page->selectObject(shape, false);
        // The render of the selection includes the rotation, so it has the turned size.
        const QImage selection = page->renderSelection(QColor(), true, {}, {});
        QCOMPARE(selection.size(), QSize(50, 100));
    }

    // The page is twice as wide as high. Fitted into 50 × 50 it gives 50 × 25; into 1000 × 1000 it
    // is enlarged to 1000 × 500. A zero side gives a null image, whose size is 0 × 0.
    void thumbnails_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<bool>("keepAspect");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("fitted") << QSize(50, 50) << true << QSize(50, 25);
        QTest::newRow("stretched") << QSize(50, 50) << false << QSize(50, 50);
        QTest::newRow("larger") << QSize(1000, 1000) << true << QSize(1000, 500);
        QTest::newRow("empty") << QSize(0, 10) << true << QSize(0, 0);
    }

    void thumbnails()
    {
        QFETCH(QSize, asked);
        QFETCH(bool, keepAspect);
        QFETCH(QSize, expected);
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage(GetFramework());
        const QImage thumb = page->thumbnail(asked.width(), asked.height(), keepAspect);
        QCOMPARE(thumb.size(), expected);
        // The overload taking a QSize must agree with the one taking width and height.
        if (keepAspect)
            QCOMPARE(page->thumbnail(asked, true).size(), expected);
        if (!thumb.isNull())
            QCOMPARE(at(thumb, 1, 1), kGreen);
    }

    void compositeStandsInUntilTheNextChange()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage(GetFramework());
        QImage composite(200, 100, QImage::Format_ARGB32);
        composite.fill(Qt::yellow);
        page->setCompositeImage(composite);
        QCOMPARE(at(page->thumbnail(100, 50, true), 1, 1), QColor(Qt::yellow));
        // The new shape lies far from the sampled corner, so green there means that the page was
        // drawn again and the yellow picture dropped.
        page->addObject(new TestShapeObject, QPointF(150, 50), false, false);
        QCOMPARE(at(page->thumbnail(100, 50, true), 1, 1), kGreen);
    }

    void colourUnderAPoint()
    {
        fwtest::FrameworkFixture fixture;
        TestShapeObject *shape = nullptr;
        IKvPage *page = makePage(GetFramework(), &shape);
        QCOMPARE(page->getColorAt(QPoint(30, 40)), kRed);
        QCOMPARE(page->getColorAt(QPoint(5, 5)), kGreen);
        // From here the page may answer from a render it keeps, so the checks that follow cover
        // both the kept picture and its renewal.
        page->notifyColorPickStart();
        QCOMPARE(page->getColorAt(QPoint(100, 40)), kBlue);
        // The kept render goes with the next change of the scene.
        shape->setPos(QPointF(100, 20), false);
        // QGraphicsScene reports its changes through the event loop. Without this call the kept
        // render would still show red at (30, 40), which the shape has left by moving to x 100.
        QCoreApplication::processEvents();
        QCOMPARE(page->getColorAt(QPoint(30, 40)), kGreen);
    }
};

VMC_TEST_CLASS(PageRenderTest)
#include "tst_page_render.moc"
