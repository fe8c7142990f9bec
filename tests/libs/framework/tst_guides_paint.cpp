/*
 * Paints guides into small white images and searches the pixels for the guide colour, to see where
 * the lines fall, which are left out and what happens to the painter. guideLines reduces an image
 * to the numbers of its fully coloured rows or columns, and the tests compare those exactly. All
 * tests but the last call paintGuides on a manager of their own; the last one takes the manager of
 * a framework document and renders the page's scene, so it also covers the way from document to
 * picture.
 */
#include "TestMain.h"

#include "framework/GuideManager.h"
#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QVariantMap guideMap(int direction, double position, int unit = GUIDE_UNIT_PX)
{
    return {{QStringLiteral("direction"), direction},
            {QStringLiteral("position"), position},
            {QStringLiteral("unit"), unit}};
}

QImage whiteImage(int w, int h)
{
    // A new QImage has undefined contents, hence the fill. Premultiplying leaves opaque colours
    // unchanged, so they can be compared exactly.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The comparison is exact: a pixel blended with the white ground by antialiasing does not count.
// QColor ignores the alpha of a QRgb, so only red, green and blue decide.
bool isGuideColour(QRgb pixel)
{
    return QColor(pixel) == CGuideManager::guideColor();
}

// Rows (horizontal) or columns (vertical) of the image that hold guide colour
// along their whole length.
QList<int> guideLines(const QImage &image, bool horizontal)
{
    QList<int> lines;
    const int count = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    for (int i = 0; i < count; ++i) {
        // A vertical guide puts one matching pixel into every row it crosses, so a single hit
        // proves nothing; one mismatch rules the line out and ends the inner loop.
        bool whole = true;
        for (int j = 0; j < length && whole; ++j)
            whole = isGuideColour(horizontal ? image.pixel(j, i) : image.pixel(i, j));
        if (whole)
            lines.append(i);
    }
    return lines;
}

} // namespace

class TestGuidesPaint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void paintedAtPagePixels_data();
    void paintedAtPagePixels();
    void hiddenGuidesAreNotPainted();
    void unitDoesNotMoveTheLine();
    void linesStayOnePixelWhenZoomed();
    void paintLeavesPainterState();
    void pageScenePaintsTheDocumentsGuides();
};

void TestGuidesPaint::init()
{
    CUndoRedo::GetInstance()->clear();
}

void TestGuidesPaint::paintedAtPagePixels_data()
{
    QTest::addColumn<QPointF>("pageOrigin");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");

    // Guides at y 40 and 90, x 70: drawn relative to where the page lies.
    QTest::newRow("page at the origin") << QPointF(0, 0) << QList<int>{40, 90} << QList<int>{70};
    // The page origin is added to each position: 40 + 25 = 65 and 90 + 25 = 115 for the rows, 70 +
    // 15 = 85 for the column.
    QTest::newRow("page shifted") << QPointF(15, 25) << QList<int>{65, 115} << QList<int>{85};
}

void TestGuidesPaint::paintedAtPagePixels()
{
    QFETCH(QPointF, pageOrigin);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);

    const QRectF pageRect(pageOrigin, QSizeF(160, 120));
    CGuideManager guides([pageRect] { return pageRect; }, nullptr);
    QVERIFY(guides.addGuide(guideMap(GUIDE_HORIZONTAL, 40)) >= 0);
    QVERIFY(guides.addGuide(guideMap(GUIDE_HORIZONTAL, 90)) >= 0);
    QVERIFY(guides.addGuide(guideMap(GUIDE_VERTICAL, 70)) >= 0);

    QImage image = whiteImage(200, 160);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        // The last argument covers the whole 200 by 160 image, more than the 160 by 120 page. As
        // guideLines asks for full length, the lines have to run on past the page's edges.
        guides.paintGuides(&painter, pageRect, QRectF(image.rect()));
    }
    QCOMPARE(guideLines(image, true), rows);
    QCOMPARE(guideLines(image, false), columns);
    // Nothing else is drawn.
    QVERIFY(!isGuideColour(image.pixel(5, rows.first() - 1)));
    // Column 5 is clear of the vertical guide at 70 or 85, so guide colour beside the row could
    // only come from a line thicker than one pixel.
    QVERIFY(!isGuideColour(image.pixel(5, rows.first() + 1)));
}

void TestGuidesPaint::hiddenGuidesAreNotPainted()
{
    const QRectF pageRect(0, 0, 100, 100);
    CGuideManager guides([pageRect] { return pageRect; }, nullptr);
    const int shown = guides.addGuide(guideMap(GUIDE_HORIZONTAL, 20));
    const int hidden = guides.addGuide(guideMap(GUIDE_HORIZONTAL, 60));
    guides.setGuideHidden(hidden, true);

    QImage image = whiteImage(100, 100);
    {
        QPainter painter(&image);
        guides.paintGuides(&painter, pageRect, pageRect);
    }
    QCOMPARE(guideLines(image, true), QList<int>{20});

    // -1 hides every guide, including the one that is hidden already.
    guides.setGuideHidden(-1, true);
    // Starts from white again, as the line at row 20 from the first pass would otherwise still be
    // found.
    image = whiteImage(100, 100);
    {
        QPainter painter(&image);
        guides.paintGuides(&painter, pageRect, pageRect);
    }
    QVERIFY(guideLines(image, true).isEmpty());
    // Hidden guides stay in the manager and in its count; only the painting leaves them out.
    QVERIFY(guides.count() == 2 && shown >= 0);
}

void TestGuidesPaint::unitDoesNotMoveTheLine()
{
    // A millimetre or percent guide arrives in page pixels; its unit is for
    // display only and never converts its position again.
    const QRectF pageRect(0, 0, 120, 120);
    CGuideManager guides([pageRect] { return pageRect; }, nullptr);
    guides.addGuide(guideMap(GUIDE_VERTICAL, 30, GUIDE_UNIT_MM));
    guides.addGuide(guideMap(GUIDE_VERTICAL, 60, GUIDE_UNIT_PERCENT));
    guides.addGuide(guideMap(GUIDE_VERTICAL, 90, GUIDE_UNIT_PX));

    QImage image = whiteImage(120, 120);
    {
        QPainter painter(&image);
        guides.paintGuides(&painter, pageRect, pageRect);
    }
    // Taken as a percentage of the 120 pixel page, 60 would land on column 72; it has to stay on
    // 60.
    QCOMPARE(guideLines(image, false), (QList<int>{30, 60, 90}));
}

void TestGuidesPaint::linesStayOnePixelWhenZoomed()
{
    const QRectF pageRect(0, 0, 100, 100);
    CGuideManager guides([pageRect] { return pageRect; }, nullptr);
    guides.addGuide(guideMap(GUIDE_HORIZONTAL, 25));
    guides.addGuide(guideMap(GUIDE_VERTICAL, 40));

    QImage image = whiteImage(300, 300);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(3, 3);
        // The rectangles are in page units, before the scale: 100 units cover the 300 pixels of
        // the image.
        guides.paintGuides(&painter, pageRect, pageRect);
    }
    // 25 * 3 = 75 and 40 * 3 = 120, one line each. A pen that scaled along would fill three rows,
    // and an antialiased one could blend with its neighbours and miss the exact colour.
    QCOMPARE(guideLines(image, true), QList<int>{75});
    QCOMPARE(guideLines(image, false), QList<int>{120});
}

void TestGuidesPaint::paintLeavesPainterState()
{
    const QRectF pageRect(0, 0, 50, 50);
    CGuideManager guides([pageRect] { return pageRect; }, nullptr);
    guides.addGuide(guideMap(GUIDE_HORIZONTAL, 10));

    QImage image = whiteImage(50, 50);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen unlike the guide's, together with antialiasing switched on, makes any setting that
    // paintGuides fails to restore visible.
    const QPen pen(Qt::red, 3);
    painter.setPen(pen);
    guides.paintGuides(&painter, pageRect, pageRect);
    QCOMPARE(painter.pen(), pen);
    QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
    // A null painter must be tolerated. There is nothing to compare afterwards; the call just has
    // to return.
    guides.paintGuides(nullptr, pageRect, pageRect);
}

void TestGuidesPaint::pageScenePaintsTheDocumentsGuides()
{
    IFramework *fw = CreateFramework(0);
    fw->start(false, false);
    IDocument *doc = fw->newDocument(0, QString());
    doc->setSize(QSizeF(200, 100));
    IKvPage *page = doc->getPage(0);
    IGuideManager *guides = doc->getGuideManager();
    QVERIFY(page && guides);
    guides->addGuide(guideMap(GUIDE_HORIZONTAL, 30));
    // The percent unit is here on purpose: 150 must reach both the list and the picture as page
    // pixels.
    guides->addGuide(guideMap(GUIDE_VERTICAL, 150, GUIDE_UNIT_PERCENT));

    QList<QVariantMap> rows;
    // Reads the guides through the document instead of the manager, and by the short keys dir and
    // pos.
    QVERIFY(doc->getGuides(rows));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).value(QStringLiteral("dir")).toInt(), int(GUIDE_VERTICAL));
    QCOMPARE(rows.at(1).value(QStringLiteral("pos")).toDouble(), 150.0);

    // The image has the size of the page, 200 by 100, so rendering maps it one to one and the
    // guide at y 30 is found on row 30.
    QImage image = whiteImage(200, 100);
    {
        QPainter painter(&image);
        page->getScene()->render(&painter, QRectF(image.rect()), page->getRect());
    }
    QCOMPARE(guideLines(image, true), QList<int>{30});
    QCOMPARE(guideLines(image, false), QList<int>{150});
    ReleaseFramework();
}

VMC_TEST_CLASS(TestGuidesPaint)

#include "tst_guides_paint.moc"
