/*
 * Runs a small block program on a page shown in a real window and checks the resulting picture
 * pixel by pixel. The program text is stored on a shape, whose engine runs it while the event loop
 * turns; once the script has ended and its bubble exists, the view's viewport is grabbed into one
 * image. The later colour checks read that image through scene coordinates, so the window must be
 * exposed before the start and the grab must follow the wait.
 */
#include "EngineFixture.h"
#include "TestMain.h"

#include "framework/PageBgProp.h"

#include <QDir>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Draws a blue square with the pen from (200, 200) to
// (300, 300), lifts the pen, glides to (520, 260) and says "Hello".
const QString kSquareProgram = QStringLiteral(R"({"blocks":[
 {"id":"hat","opcode":"event_whenflagclicked","topLevel":true,"next":"colour"},
 {"id":"colour","opcode":"pen_setPenColorToColor","next":"size","inputs":{"COLOR":{"value":"#0000ff"}}},
 {"id":"size","opcode":"pen_setPenSizeTo","next":"start","inputs":{"SIZE":{"value":"6"}}},
 {"id":"start","opcode":"motion_gotoxy","next":"down","inputs":{"X":{"value":"200"},"Y":{"value":"200"}}},
 {"id":"down","opcode":"pen_penDown","next":"c1"},
 {"id":"c1","opcode":"motion_gotoxy","next":"c2","inputs":{"X":{"value":"300"},"Y":{"value":"200"}}},
 {"id":"c2","opcode":"motion_gotoxy","next":"c3","inputs":{"X":{"value":"300"},"Y":{"value":"300"}}},
 {"id":"c3","opcode":"motion_gotoxy","next":"c4","inputs":{"X":{"value":"200"},"Y":{"value":"300"}}},
 {"id":"c4","opcode":"motion_gotoxy","next":"up","inputs":{"X":{"value":"200"},"Y":{"value":"200"}}},
 {"id":"up","opcode":"pen_penUp","next":"glide"},
 {"id":"glide","opcode":"motion_glidesecstoxy","next":"say","inputs":{"SECS":{"value":"0.3"},"X":{"value":"520"},"Y":{"value":"260"}}},
 {"id":"say","opcode":"looks_say","inputs":{"MESSAGE":{"value":"Hello"}}}
]})");

bool nearColour(const QColor &a, const QColor &b)
{
    // Each channel may differ by up to 39, which absorbs smoothing at edges: (30, 30, 255) still
    // counts as blue, while red against blue differs by 255 in two channels. Alpha is not
    // compared.
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

// A page on a real window whose script draws a pen square, glides its object
// away and says "Hello": the picture shows all three.
class TestLibraryScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void glideSquareAndHello()
    {
        enginetest::PageFixture f;
        CPageBgProp fill;
        fill.m_nFillType = CPageBgProp::FillColor;
        // The checks inside and outside the square compare with this white.
        fill.setColor(Qt::white);
        f.page->setBackground(fill);
        auto *shape = f.addShape(QPointF(20, 20)); // 100 x 50, red left half, blue right half
        shape->setOtherParams("vpjson", kSquareProgram);
        auto *engine = qobject_cast<CBlockrunner *>(f.page->objectEngine(shape));
        QVERIFY(engine);

        // Declared after the fixture, so it is destroyed before the scene it shows.
        QGraphicsView view(f.page->getScene());
        view.setSceneRect(f.page->getRect());
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The smaller of each dimension wins: a page of 1600 x 800 gives a view of 1200 x 800.
        view.resize(f.page->getRect().size().toSize().boundedTo(QSize(1200, 900)));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QString text;
        bool flag = false;
        QVariant unused;
        f.doc->runProgram(1, QString(), QString(), QString(), text, flag, unused);
        // The wait keeps the event loop running, so the 0.3 second glide can advance. Both
        // conditions matter: the bubble is dereferenced next, and a finished track means the
        // object has stopped moving.
        QTRY_VERIFY_WITH_TIMEOUT(engine->talkThinkObject() && engine->tracks().value(0).finished, 20000);
        const QRectF bubble = engine->talkThinkObject()->GetGraphicsItemPtr()->sceneBoundingRect();
        QCoreApplication::processEvents();
        const QImage shot = view.viewport()->grab().toImage();
        // The picture is kept for a person to look at; the checks below read the image in memory.
        const QString file = QDir::temp().filePath("velmoracode-library-screenshot.png");
        shot.save(file);
        qInfo("screenshot: %s", qPrintable(file));
        // The view maps scene points to viewport coordinates, which match the image because the
        // viewport alone was grabbed.
        auto pixel = [&](const QPointF &scene) { return shot.pixelColor(view.mapFromScene(scene)); };

        // The object stands at (520, 260): red on its left, blue on its right.
        QCOMPARE(shape->GetGraphicsItemPtr()->sceneBoundingRect().center(), QPointF(520, 260));
        // 30 left of the centre is well within the half width of 50.
        QVERIFY(nearColour(pixel(QPointF(490, 260)), Qt::red));
        QVERIFY(nearColour(pixel(QPointF(550, 260)), Qt::blue));
        // The square's four sides are blue; inside and outside it stays white.
        for (const QPointF &side : {QPointF(250, 200), QPointF(300, 250), QPointF(250, 300), QPointF(200, 250)})
            QVERIFY2(nearColour(pixel(side), Qt::blue), qPrintable(pixel(side).name()));
        QVERIFY(nearColour(pixel(QPointF(250, 250)), Qt::white));
        QVERIFY(nearColour(pixel(QPointF(250, 150)), Qt::white));
        // The bubble stands beside the object and holds dark text on white.
        QVERIFY(bubble.isValid() && !bubble.intersects(QRectF(200, 200, 100, 100)));
        int dark = 0, light = 0;
        // The margin of 2 leaves out the bubble's edge: from 560 to 640, x runs from 562 to 637.
        for (int x = int(bubble.left()) + 2; x < int(bubble.right()) - 2; ++x) {
            for (int y = int(bubble.top()) + 2; y < int(bubble.bottom()) - 2; ++y) {
                const QColor c = pixel(QPointF(x, y));
                dark += c.lightness() < 100 ? 1 : 0;
                light += c.lightness() > 230 ? 1 : 0;
            }
        }
        // Lightness from 100 to 230 counts as neither, so smoothed glyph edges don't matter. An
        // empty bubble fails on the dark count, a mostly dark one on the comparison.
        QVERIFY2(dark > 20 && light > dark, qPrintable(QString("%1 dark, %2 light").arg(dark).arg(light)));
        f.doc->runProgram(0, QString(), QString(), QString(), text, flag, unused);
    }
};

VMC_XVFB_TEST_CLASS(TestLibraryScreenshot)
#include "tst_library_screenshot.moc"
