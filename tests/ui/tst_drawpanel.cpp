/*
 * Tests the ruler panel in two ways: it paints the panel into an image and probes single pixels,
 * and it feeds the panel hand-made mouse events while a fake window records the calls it receives.
 * The panel is steered through shared state, namely the layout and unit in CKVAppSetting and the
 * zoom in the framework, so each test first sets these and then renders or clicks. The layout and
 * unit are saved before the first test and put back after the last. init() builds its known
 * starting state from that saved layout, so the saving has to come first.
 */
#include "TestMain.h"
#include "FakeMainWindow.h"

#include "ui/DrawPanel.h"
#include "util/KVAppSetting.h"

#include <framework/IFramework.h>

#include <QGraphicsScene>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QtTest>

namespace {

// Exposes the protected mouse handlers of the panel. The events go straight to the handlers, so a
// test needs neither a shown window nor Qt's event delivery.
class RulerItem : public CDrawPanel
{
public:
    void press(const QPoint &p, Qt::MouseButton button = Qt::LeftButton)
    {
        // The local point also serves as the global one, so a test can't rely on the global
        // position of these events.
        QMouseEvent e(QEvent::MouseButtonPress, p, p, button, button, Qt::NoModifier);
        mousePressEvent(&e);
    }
    void move(const QPoint &p)
    {
        // A move has no button of its own, so the held one is passed separately. It is the left
        // button here, even after a press with the right one.
        QMouseEvent e(QEvent::MouseMove, p, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        mouseMoveEvent(&e);
    }
    void release(const QPoint &p)
    {
        // The set of held buttons describes the state after the event, hence none is left on
        // release.
        QMouseEvent e(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&e);
    }
    QImage render()
    {
        // The image takes the item's size, so setSize() has to come first; with a zero size the
        // image would be null and nothing could be painted.
        QImage image(int(width()), int(height()), QImage::Format_ARGB32);
        // A new QImage holds uninitialised memory. Clearing it gives unpainted pixels a red value
        // of 0, which none of the brightness checks takes for a mark.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter);
        return image;
    }
};

// Something is drawn at column x (an antialiased 1 px line may fall on x - 1).
bool markedAt(const QImage &image, int x, int y)
{
    for (int cx = x - 1; cx <= x; ++cx) {
        // The limit of 60 lies above the background's red of 37. Only the left border is guarded,
        // so callers must keep x and y inside the image.
        if (cx >= 0 && QColor(image.pixel(cx, y)).red() > 60)
            return true;
    }
    return false;
}

// The same check for a horizontal line, which may fall on row y - 1 instead of y.
bool markedRowAt(const QImage &image, int x, int y)
{
    for (int cy = y - 1; cy <= y; ++cy) {
        if (cy >= 0 && QColor(image.pixel(x, cy)).red() > 60)
            return true;
    }
    return false;
}

bool anyBright(const QImage &image, const QRect &area)
{
    // The bottom and right of a QRect are inclusive, so a width of 20 from column 103 scans
    // columns 103 to 122. The area must lie inside the image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (QColor(image.pixel(x, y)).red() > 90)
                return true;
        }
    }
    return false;
}

// Compares channels instead of looking for one exact colour, so a blended marker still counts. A
// grey never does: the background gives 37 > 87, which is false.
bool isMarkerBlue(QRgb pixel)
{
    const QColor c(pixel);
    return c.blue() > c.red() + 50;
}

} // namespace

class TestDrawPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
        // Kept whole, because the tests replace the entire layout map and not just single keys.
        m_layout = CKVAppSetting::GetInstance()->getLayoutState();
        m_unit = CKVAppSetting::GetInstance()->getRulerUnit();
    }

    void cleanupTestCase()
    {
        CKVAppSetting::GetInstance()->setLayoutState(m_layout);
        CKVAppSetting::GetInstance()->setRulerUnit(m_unit);
        ReleaseFramework();
    }

    // Qt Test runs this before each data row as well, so a unit, zoom or hidden ruler left behind
    // by one test can't reach the next.
    void init()
    {
        showRulers(true);
        CKVAppSetting::GetInstance()->setRulerUnit(QStringLiteral("px"));
        m_framework->setZoom(1.0f, false);
    }

    // Spacing and labels per unit, zoom and resolution.
    void tickScale_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<QString>("tenthLabel");
        // Pixel ticks stay 10 view pixels apart at these zooms and only the labels change: ten
        // ticks span 100 view pixels, which is 50 document pixels at zoom 2.
        QTest::newRow("px zoom 1") << "px" << 1.0f << 300 << 10.0 << "100";
        QTest::newRow("px zoom 2") << "px" << 2.0f << 300 << 10.0 << "50";
        QTest::newRow("px zoom 0.5") << "px" << 0.5f << 300 << 10.0 << "200";
        // One millimetre at 300 dpi is 300 / 25.4 = 11.81 pixels, written as 10 * 300 / 254.0 so
        // that the division is done in floating point.
        QTest::newRow("mm 300 dpi zoom 1") << "mm" << 1.0f << 300 << 10 * 300 / 254.0 << "10";
        QTest::newRow("cm 300 dpi zoom 1") << "cm" << 1.0f << 300 << 10 * 300 / 254.0 << "1";
        // At zoom 2 a millimetre covers 23.62 view pixels, so a tick stands for half of one. The
        // spacing is 11.81 again and the tenth tick is at 5 mm.
        QTest::newRow("mm 300 dpi zoom 2") << "mm" << 2.0f << 300 << 5 * 2 * 300 / 254.0 << "5";
        QTest::newRow("mm 300 dpi zoom 0.5") << "mm" << 0.5f << 300 << 20 * 300 / 254.0 / 2 << "20";
        // The tenth tick is at half a centimetre here, and its label is expected as a plain 0
        // without the fraction.
        QTest::newRow("cm 300 dpi zoom 2") << "cm" << 2.0f << 300 << 5 * 2 * 300 / 254.0 << "0";
        QTest::newRow("no document counts 300 dpi") << "mm" << 1.0f << 0 << 10 * 300 / 254.0 << "10";
        // At 30 dpi a tick stands for 9 mm, which gives 90 * 30 / 254 = 10.63 view pixels and puts
        // the tenth tick at 90 mm.
        QTest::newRow("below 30 dpi counts 30") << "mm" << 1.0f << 10 << 90 * 30 / 254.0 << "90";
        QTest::newRow("inch 300 dpi") << "inch" << 1.0f << 300 << 300.0 << "10";
    }

    void tickScale()
    {
        QFETCH(QString, unit);
        QFETCH(float, zoom);
        QFETCH(int, dpi);
        QFETCH(double, spacing);
        QFETCH(QString, tenthLabel);
        const CDrawPanel::TickScale scale = CDrawPanel::tickScale(zoom, unit, dpi);
        QVERIFY2(qAbs(scale.spacing - spacing) < 1e-4, qPrintable(QString::number(scale.spacing)));
        QCOMPARE(CDrawPanel::tickLabel(10, scale), tenthLabel);
        // Ticks before the origin carry a minus sign, except where the label is 0: the row for cm
        // at zoom 2 must not give "-0".
        QCOMPARE(CDrawPanel::tickLabel(-10, scale), tenthLabel == QLatin1String("0") ? tenthLabel
                                                                                       : QLatin1Char('-') + tenthLabel);
    }

    // Pixel ticks on the top ruler at zoom 0.5, 1 and 2 (10 view pixels apart,
    // full height every tenth, a third every fifth), and on the left ruler.
    void pixelTicks_data()
    {
        QTest::addColumn<float>("zoom");
        QTest::newRow("zoom 0.5") << 0.5f;
        QTest::newRow("zoom 1") << 1.0f;
        QTest::newRow("zoom 2") << 2.0f;
    }

    void pixelTicks()
    {
        QFETCH(float, zoom);
        m_framework->setZoom(zoom, false);
        RulerItem rulers;
        rulers.setSize(QSizeF(400, 300));
        // Tick positions count from the inner edges of the rulers, so index 10 is expected at X +
        // 100 on the top ruler and at Y + 100 on the left one.
        const int X = rulers.rulerThickness();
        const int Y = rulers.rulerHeight();
        // The probes below use fractions of the ruler height, which would fall together on a ruler
        // of only a few pixels.
        QVERIFY(X >= 6 && Y >= 6);
        const QImage image = rulers.render();
        QCOMPARE(QColor(image.pixel(399, 299)), QColor(37, 37, 37));
        // Index 10 (full), 5 (a third), 1 (a sixth), nothing between ticks.
        QVERIFY(markedAt(image, X + 100, 1));
        // Ticks grow from the canvas side of the ruler. A short tick therefore shows near row Y -
        // 2 but not in row 1, which only a full tick reaches.
        QVERIFY(markedAt(image, X + 50, Y - 2));
        QVERIFY(!markedAt(image, X + 50, 1));
        // Probes just above the height of a third. With a ruler 24 high this is row 14, while a
        // tick of a sixth takes only rows 20 to 23.
        QVERIFY(!markedAt(image, X + 10, Y - Y / 3 - 2));
        QVERIFY(!markedAt(image, X + 105, Y - 1));
        // A label beside the tenth tick.
        QVERIFY(anyBright(image, QRect(X + 103, 0, 20, 2 * Y / 3)));
        // The left ruler: full tick at index 10.
        QVERIFY(markedRowAt(image, 1, Y + 100));
        QVERIFY(!markedRowAt(image, 1, Y + 50));
    }

    // Millimetres at 300 dpi: ticks 11.8 view pixels apart.
    void millimetreTicks()
    {
        CKVAppSetting::GetInstance()->setRulerUnit(QStringLiteral("mm"));
        RulerItem rulers;
        rulers.setSize(QSizeF(400, 300));
        const int X = rulers.rulerThickness();
        const QImage image = rulers.render();
        // The tenth tick is at 118.11, cut to 118; the one column of slack in markedAt() takes up
        // the fraction.
        QVERIFY(markedAt(image, int(X + 10 * 11.811), 1));
        // A full pixel tick would stand here, so this shows that the unit took effect.
        QVERIFY(!markedAt(image, X + 100, 1));
    }

    // Hidden rulers (or another page): the background and the cursor markers
    // only; no marker while the cursor's x is not positive.
    void hiddenRulersAndMarkers()
    {
        RulerItem rulers;
        rulers.setSize(QSizeF(400, 300));
        const int X = rulers.rulerThickness();
        const int Y = rulers.rulerHeight();
        QImage image = rulers.render();
        for (int x = 0; x < 400; ++x)
            QVERIFY(!isMarkerBlue(image.pixel(x, Y - 1)));

        // Only the page name changes. showRuler is still true from init(), so the page alone must
        // be enough to hide the rulers.
        QVariantMap other = CKVAppSetting::GetInstance()->getLayoutState();
        other.insert(QStringLiteral("pageName"), QStringLiteral("KvHome"));
        CKVAppSetting::GetInstance()->setLayoutState(other);
        QVERIFY(!rulers.isShowRuler());
        // The panel takes a global position and cursorPos() gives it back in item coordinates. The
        // pixel checks use the returned point, so they follow the panel's own conversion.
        const QPoint global = rulers.mapToGlobal(QPointF(200, 150)).toPoint();
        rulers.setCursorPos(&global);
        image = rulers.render();
        QVERIFY(!markedAt(image, X + 100, 1));
        const QPoint c = rulers.cursorPos();
        QVERIFY(isMarkerBlue(image.pixel(c.x(), Y - 1)) || isMarkerBlue(image.pixel(c.x() - 1, Y - 1)));
        QVERIFY(isMarkerBlue(image.pixel(X - 1, c.y())) || isMarkerBlue(image.pixel(X - 1, c.y() - 1)));
        // The marker must stay at the inner edge of the ruler band and leave its outer rows in the
        // background colour.
        QCOMPARE(QColor(image.pixel(c.x(), 1)), QColor(37, 37, 37));
    }

    // The unit label needs the window; the corner cycles the units with
    // either button; hidden rulers take no press.
    void cornerCyclesUnits()
    {
        FakeMainWindow window;
        RulerItem rulers;
        rulers.setSize(QSizeF(400, 300));
        const int X = rulers.rulerThickness();
        const int Y = rulers.rulerHeight();
        // Clear of the ticks at the origin, which take the corner's last row and column.
        const QRect corner(0, 0, X - 2, Y - 2);
        QVERIFY(!anyBright(rulers.render(), corner));
        rulers.setMainWindow(&window);
        QVERIFY(anyBright(rulers.render(), corner));

        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // init() sets px, so the first press is expected to give mm, and the last entry checks the
        // wrap back to px.
        const QStringList cycle{"mm", "cm", "inch", "point", "px"};
        for (const QString &next : cycle) {
            // x = X is the last column that still has to count as the corner. The right button is
            // used for the second step only.
            rulers.press(QPoint(X, Y / 2), next == QLatin1String("cm") ? Qt::RightButton : Qt::LeftButton);
            rulers.release(QPoint(X, Y / 2));
            QCOMPARE(setting->getRulerUnit(), next);
        }
        // A stored unit outside the cycle must lead to px on the next press.
        setting->setRulerUnit(QStringLiteral("furlong"));
        rulers.press(QPoint(1, 1));
        QCOMPARE(setting->getRulerUnit(), QStringLiteral("px"));
        showRulers(false);
        rulers.press(QPoint(1, 1));
        QCOMPARE(setting->getRulerUnit(), QStringLiteral("px"));
        QVERIFY(window.calls.isEmpty());
    }

    // The right button on a ruler opens the unit menu: five units, the one in
    // force marked; a choice is stored.
    void unitMenu()
    {
        FakeMainWindow window;
        RulerItem rulers;
        rulers.setSize(QSizeF(400, 300));
        rulers.setMainWindow(&window);
        CKVAppSetting::GetInstance()->setRulerUnit(QStringLiteral("cm"));
        // Well past the corner, where the right button would step the unit instead of opening the
        // menu.
        rulers.press(QPoint(3 * rulers.rulerThickness() + 20, 2), Qt::RightButton);
        // The lookup runs after press() has returned, so the menu must not block in the handler,
        // and it must be a child of the window's widget.
        QMenu *menu = window.widget.findChild<QMenu *>();
        QVERIFY(menu);
        QStringList codes;
        for (QAction *action : menu->actions())
            codes.append(action->objectName());
        QCOMPARE(codes, QStringList({"mm", "cm", "inch", "point", "px"}));
        // The unit in force, cm at index 1, starts with a root sign and two spaces; the others
        // start with four spaces.
        QVERIFY(menu->actions().at(1)->text().startsWith(QStringLiteral("\u221A  ")));
        QVERIFY(menu->actions().at(0)->text().startsWith(QStringLiteral("    ")));
        menu->actions().at(2)->trigger();
        QCOMPARE(CKVAppSetting::GetInstance()->getRulerUnit(), QStringLiteral("inch"));
        menu->close();
        // The closed menu may be deleted only once the event loop runs, so this polls instead of
        // checking at once.
        QTRY_VERIFY(!window.widget.findChild<QMenu *>());
    }

    // A drag lays its guide on the first move onto the canvas and moves it to
    // the scene point; back over a ruler it is released.
    void dragCallsTheWindow()
    {
        FakeMainWindow window;
        QGraphicsScene scene(-100, -100, 2000, 2000);
        QGraphicsView view(&scene);
        view.resize(300, 200);
        window.view = &view;
        RulerItem rulers;
        rulers.setSize(QSizeF(400, 300));
        rulers.setMainWindow(&window);
        const int X = rulers.rulerThickness();
        const int Y = rulers.rulerHeight();

        rulers.press(QPoint(2 * X + 30, Y / 2));
        // Row Y - 1 still belongs to the ruler, so no guide may be added yet.
        rulers.move(QPoint(2 * X + 30, Y - 1));
        QVERIFY(window.calls.isEmpty());
        rulers.move(QPoint(2 * X + 30, Y + 40));
        rulers.move(QPoint(2 * X + 30, Y + 60));
        rulers.release(QPoint(2 * X + 30, Y + 60));
        const QPointF first = view.mapToScene(QPoint(0, 40));
        const QPointF second = view.mapToScene(QPoint(0, 60));
        // The add call carries the panel coordinate, Y + 40, while the moves carry scene points.
        // These are mapped from view row 40, without the ruler height, and from view column 0
        // whatever the cursor's x is. A release over the canvas adds no call.
        QCOMPARE(window.calls,
                 QStringList({QStringLiteral("add 0 %1 1").arg(Y + 40),
                              QStringLiteral("move 7 %1,%2").arg(first.x()).arg(first.y()),
                              QStringLiteral("move 7 %1,%2").arg(second.x()).arg(second.y())}));

        window.calls.clear();
        // A drag from the left ruler gives the other guide kind, 1 instead of 0, and ends over
        // that ruler, so a release call has to follow.
        rulers.press(QPoint(X / 2, Y + 30));
        rulers.move(QPoint(X + 50, Y + 30));
        rulers.release(QPoint(X / 2, Y + 30));
        const QPointF third = view.mapToScene(QPoint(50, 0));
        QCOMPARE(window.calls, QStringList({QStringLiteral("add 1 %1 1").arg(X + 50),
                                            QStringLiteral("move 8 %1,%2").arg(third.x()).arg(third.y()),
                                            QStringLiteral("release 8")}));

        window.calls.clear();
        // A click without a move must not create a guide.
        rulers.press(QPoint(2 * X + 30, Y / 2));
        rulers.release(QPoint(2 * X + 30, Y / 2));
        QVERIFY(window.calls.isEmpty());
    }

private:
    // Starts from the saved layout each time, so other keys keep their values and earlier changes
    // are dropped. The page name is set too, because the rulers show only on the right page.
    void showRulers(bool show)
    {
        QVariantMap layout = m_layout;
        layout.insert(QStringLiteral("showRuler"), show);
        layout.insert(QStringLiteral("pageName"), QStringLiteral("KvImageCombine"));
        CKVAppSetting::GetInstance()->setLayoutState(layout);
    }

    IFramework *m_framework = nullptr;
    QVariantMap m_layout;
    QString m_unit;
};

VMC_TEST_CLASS(TestDrawPanel)
#include "tst_drawpanel.moc"
