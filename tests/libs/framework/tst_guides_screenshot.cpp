/*
 * Shows a page with guides and two objects in a real QGraphicsView, grabs the viewport and checks
 * the colours at chosen scene points. Shot holds one grab and turns scene points into its pixels,
 * so the checks are written in page coordinates. The order counts: the page is filled first, then
 * the view has to be exposed and the first guide has to show up in a grab before the picture to be
 * checked is taken. keepScreenshot writes that picture to disk as well.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "framework/GuideManager.h"
#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IKvPage.h"

#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QtTest>

namespace {

// Compared exactly with grabbed pixels, so it has to equal the colour the handles are outlined in.
const QColor kHandleOutline(0, 120, 215);

QVariantMap shotGuide(int direction, double position)
{
    return {{QStringLiteral("direction"), direction},
            {QStringLiteral("position"), position},
            {QStringLiteral("unit"), int(GUIDE_UNIT_PX)}};
}

// The grabbed picture in device pixels, with the view's scene mapping.
class Shot
{
public:
    // The picture is taken once, here, while devicePoint asks the live view for its mapping. The
    // view must outlive the Shot and not be scrolled, scaled or resized in between. RGB32 drops
    // the alpha, so all pixels compare as opaque.
    Shot(QGraphicsView &view)
        : m_view(view)
        , m_image(view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32))
    {
    }

    const QImage &image() const { return m_image; }

    QPoint devicePoint(const QPointF &scenePoint) const
    {
        // mapFromScene answers in widget pixels, but the grab is in device pixels: at a ratio of
        // 2, view point (30, 50) is image pixel (60, 100).
        const QPointF p = m_view.mapFromScene(scenePoint) * m_image.devicePixelRatio();
        return p.toPoint();
    }

    // Whether `colour` is found within `radius` device pixels of the scene point.
    bool colourNear(const QPointF &scenePoint, const QColor &colour, int radius) const
    {
        const QPoint centre = devicePoint(scenePoint);
        // Searches a square of 2 * radius + 1 pixels a side, 3 by 3 for radius 1, which allows for
        // rounding in the mapping.
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (m_image.valid(p) && QColor(m_image.pixel(p)) == colour)
                    return true;
            }
        }
        return false;
    }

    QColor colourAt(const QPointF &scenePoint) const
    {
        const QPoint p = devicePoint(scenePoint);
        // A point outside the picture gives an invalid colour, which equals none of the expected
        // ones, so the check fails instead of reading past the image.
        return m_image.valid(p) ? QColor(m_image.pixel(p)) : QColor();
    }

private:
    QGraphicsView &m_view;
    QImage m_image;
};

// Saved beside the test's other files, and where the developer asked for it.
void keepScreenshot(const QImage &image, const QString &name)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    // A failing QVERIFY returns from this helper only; the test is marked as failed but its caller
    // carries on.
    QVERIFY(image.save(path, "PNG"));
    const QString wanted = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
    if (wanted.isEmpty())
        return;
    QVERIFY(QDir().mkpath(wanted));
    const QString copy = QDir(wanted).filePath(name);
    // QFile::copy does not overwrite, so a copy from an earlier run has to go first. The result is
    // ignored because there may be none.
    QFile::remove(copy);
    QVERIFY(QFile::copy(path, copy));
}

} // namespace

class TestGuidesScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void pageWithGuidesAndSelection();
};

void TestGuidesScreenshot::pageWithGuidesAndSelection()
{
    // Declared first and so destroyed last, after the local view; GetFramework below relies on it.
    fwtest::FrameworkFixture fixture;
    IFramework *fw = GetFramework();
    IDocument *doc = fw->newDocument(0, QString());
    doc->setSize(QSizeF(400, 300));
    fw->setCurrentDocument(doc);
    IKvPage *page = doc->getCurrentPage();
    QVERIFY(page);

    // Placed at (40, 60) with 120 by 80, it reaches to (160, 140), so the guide at y 100 runs
    // across it. It is not selected and serves as the counterpart to the selected one.
    auto *plain = new fwtest::TestShapeObject;
    plain->setRect(QRectF(0, 0, 120, 80));
    QVERIFY(page->addObject(plain, QPointF(40, 60), false, false));
    // Covers (220, 170) to (320, 230), out of reach of all the guides, so no line disturbs the
    // colours checked at its handles.
    auto *selected = new fwtest::TestShapeObject;
    selected->setRect(QRectF(0, 0, 100, 60));
    QVERIFY(page->addObject(selected, QPointF(220, 170), false, false));
    page->selectObject(selected);

    IGuideManager *guides = doc->getGuideManager();
    QVERIFY(guides);
    guides->addGuide(shotGuide(GUIDE_HORIZONTAL, 30));
    guides->addGuide(shotGuide(GUIDE_HORIZONTAL, 100));   // crosses the plain object
    guides->addGuide(shotGuide(GUIDE_VERTICAL, 360));
    const int hidden = guides->addGuide(shotGuide(GUIDE_HORIZONTAL, 270));
    guides->setGuideHidden(hidden, true);

    QGraphicsView view(page->getScene());
    view.setFrameShape(QFrame::NoFrame);
    // The margin of 20 makes the scene rectangle 440 by 340, which fits into the 480 by 380 view
    // at scale 1.
    view.setSceneRect(page->getRect().adjusted(-20, -20, 20, 20));
    view.resize(480, 380);
    fw->setView(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The wait below builds a new Shot on each try, since a Shot never updates itself, and gives
    // up after ten seconds.
    const QColor guide = CGuideManager::guideColor();
    // The first guide shows once the view has painted the scene.
    QTRY_VERIFY_WITH_TIMEOUT(Shot(view).colourNear(QPointF(10, 30), guide, 1), 10000);

    // All checks share this one grab, so they and the saved file describe the same frame.
    const Shot shot(view);
    keepScreenshot(shot.image(), QStringLiteral("guides_screenshot.png"));

    // Guides at their page-pixel positions, above the page and the objects.
    QVERIFY(shot.colourNear(QPointF(10, 30), guide, 1));
    // Points near both ends of a guide, x 10 and 390 here and y 10 and 290 for the vertical one,
    // show that it spans the page.
    QVERIFY(shot.colourNear(QPointF(390, 30), guide, 1));
    // This point lies inside the plain object, so finding guide colour shows that the guide is
    // painted over it.
    QVERIFY(shot.colourNear(QPointF(80, 100), guide, 1));
    QVERIFY(shot.colourNear(QPointF(360, 10), guide, 1));
    QVERIFY(shot.colourNear(QPointF(360, 290), guide, 1));
    // A hidden guide is not painted.
    QVERIFY(!shot.colourNear(QPointF(10, 270), guide, 2));

    // The selected object shows its handles: the corner handle's outline, and
    // its white face over the object's red.
    const QRectF box = selected->sceneRect();
    QVERIFY(shot.colourNear(box.topLeft(), kHandleOutline, 8));
    QVERIFY(shot.colourNear(box.bottomRight(), kHandleOutline, 8));
    // Two units in from the corner is still on the handle's face; (20, 30) in the next check is
    // past the handle and shows the object itself.
    QCOMPARE(shot.colourAt(box.topLeft() + QPointF(2, 2)), QColor(Qt::white));
    QCOMPARE(shot.colourAt(box.topLeft() + QPointF(20, 30)), QColor(Qt::red));
    // The other object has none.
    const QRectF plainBox = plain->sceneRect();
    QVERIFY(!shot.colourNear(plainBox.bottomRight(), kHandleOutline, 8));
    // The same offset that was white on the selected object is red here, as no handle covers it.
    QCOMPARE(shot.colourAt(plainBox.topLeft() + QPointF(2, 2)), QColor(Qt::red));

    // The view is a local variable, so the framework has to let go of it before it is destroyed.
    fw->setView(nullptr);
}

VMC_XVFB_TEST_CLASS(TestGuidesScreenshot)

#include "tst_guides_screenshot.moc"
