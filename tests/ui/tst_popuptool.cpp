/*
 * Checks the tool palette, which shows one button for each shape variant of a tool type, and the
 * pen size preview. The palette is driven through setSelectionShape(), a button click or
 * switchNextShape(), and the outcome is read from visibleButtons() and the selectionShapeChanged
 * signal. The fake main window inside the host answers what the palette asks: which tool is active
 * and whether tools are allowed, so these are set before the action under test. A click is
 * reported after a delay and has to be waited for, while switchNextShape() reports before it
 * returns.
 */
#include "TestMain.h"
#include "FakeMainWindow.h"

#include "ui/PopupTool.h"
#include "util/KVAppSetting.h"
#include "util/UtilFunction.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// A main window for the palette: its parent widget and the window it asks.
class PaletteHost : public QWidget, public FakeMainWindow
{
};

// Turns the arguments of one recorded signal into strings: tool type, text key, shape key and icon
// path. Several tests read just the shape key, at index 2.
QStringList reported(const QSignalSpy &spy, int at)
{
    QStringList out;
    for (const QVariant &v : spy.at(at))
        out.append(v.toString());
    return out;
}

} // namespace

class TestPopupTool : public QObject
{
    Q_OBJECT

private slots:
    void rowsPerToolType_data()
    {
        QTest::addColumn<QString>("toolType");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstShape");
        QTest::newRow("selection") << "SELECTION" << 9 << "rectangle";
        QTest::newRow("lasso") << "LASSO" << 2 << "magic";
        QTest::newRow("polygon") << "POLYGON" << 3 << "lasso";
        QTest::newRow("retouching pens") << "ADJUSTPEN" << 9 << "finger";
        QTest::newRow("deform") << "DEFORMTOOL" << 4 << "deform";
        // Type names must match in full: "SELECT" is merely the start of "SELECTION" and gives an
        // empty palette.
        QTest::newRow("no such type") << "SELECT" << 0 << "";
    }

    void rowsPerToolType()
    {
        QFETCH(QString, toolType);
        QFETCH(int, rows);
        QFETCH(QString, firstShape);
        PaletteHost host;
        // The host is passed twice, as the parent widget and as the main window the palette asks.
        CPopupTool palette(&host, &host);
        QCOMPARE(CPopupTool::instance(), &palette);
        // Switch away first: buttons made for one type are hidden, not dropped.
        palette.setSelectionShape(QStringLiteral("ADJUSTPEN"));
        palette.setSelectionShape(toolType);
        const QList<QPushButton *> buttons = palette.visibleButtons();
        QCOMPARE(buttons.size(), rows);
        const float wr = CKVAppSetting::GetInstance()->getObjectWidthRatio();
        const float hr = CKVAppSetting::GetInstance()->getObjectHeightRatio();
        // The row height is cut to whole pixels before it is multiplied. With a ratio of 1.3, 48 *
        // 1.3 = 62.4 becomes 62, so nine rows take 558 pixels and not 561.
        QCOMPARE(palette.size(), QSize(int(48 * wr), rows * int(48 * hr)));
        if (rows > 0) {
            QCOMPARE(palette.shapeKeyOf(buttons.first()), firstShape);
            // QRect::bottom() is top + height - 1, so the last button ends flush with the palette.
            QCOMPARE(buttons.last()->geometry().bottom(), palette.height() - 1);
        }
        // Buttons of the earlier type are still children of the palette and must not show through.
        for (QPushButton *other : palette.findChildren<QPushButton *>()) {
            if (!buttons.contains(other))
                QVERIFY(other->isHidden());
        }
        // Grabbing runs the paint code for each type, including the palette of zero height.
        const QImage image = palette.grab().toImage();
        if (rows == 0)
            QVERIFY(image.isNull() || image.height() == 0);
    }

    // A chosen variant is reported 200 ms later, the palette hidden at once;
    // the next cycle of the lasso tool then goes on from it.
    void chooseThenCycle()
    {
        PaletteHost host;
        // Tool type 2 makes LASSO the active tool, and switchNextShape() steps on just for the
        // active tool.
        host.toolType = 2;
        CPopupTool palette(&host, &host);
        palette.setSelectionShape(QStringLiteral("LASSO"));
        palette.show();
        QSignalSpy chosen(&palette, &CPopupTool::selectionShapeChanged);
        // LASSO has two variants, magic and color_range, so index 1 picks the latter.
        palette.visibleButtons().at(1)->click();
        QVERIFY(palette.isHidden());
        QVERIFY(chosen.wait());
        QCOMPARE(reported(chosen, 0), QStringList({"LASSO", "IDS_SELECT_SHAPE_COLOR_RANGE", "color_range",
                                                   "/left_icon/shape_color_range.svg"}));
        // color_range is the last of the two, so the cycle wraps round to magic.
        palette.switchNextShape(QStringLiteral("LASSO"));
        QCOMPARE(reported(chosen, 1).at(2), QStringLiteral("magic"));

        // Another tool active: the current variant again, no step.
        host.toolType = 1;
        palette.switchNextShape(QStringLiteral("LASSO"));
        QCOMPARE(reported(chosen, 2).at(2), QStringLiteral("magic"));
        // POLYGON is not active and nothing was chosen for it, so its first variant is reported.
        palette.switchNextShape(QStringLiteral("POLYGON"));
        QCOMPARE(reported(chosen, 3),
                 QStringList({"POLYGON", "IDS_SELECT_SHAPE_LASSO", "lasso", "left_icon/image_lasso.svg"}));
        // ADJUSTPEN has no cycle here: no signal follows and the count stays at 4.
        palette.switchNextShape(QStringLiteral("ADJUSTPEN"));
        QCOMPARE(chosen.count(), 4);
    }

    // Nine selection shapes, then round again.
    void selectionCycleWraps()
    {
        PaletteHost host;
        host.toolType = 1;
        CPopupTool palette(&host, &host);
        QSignalSpy chosen(&palette, &CPopupTool::selectionShapeChanged);
        for (int i = 0; i < 9; ++i)
            palette.switchNextShape(QStringLiteral("SELECTION"));
        // The cycle starts on rectangle, so the first call already steps to square, and the ninth
        // comes back to rectangle.
        QCOMPARE(reported(chosen, 0).at(2), QStringLiteral("square"));
        QCOMPARE(reported(chosen, 7).at(2), QStringLiteral("face"));
        QCOMPARE(reported(chosen, 8).at(2), QStringLiteral("rectangle"));
    }

    // Refused by the adjustment layer: the palette only hides.
    void refusedToolOnlyHides()
    {
        PaletteHost host;
        host.toolsAllowed = false;
        CPopupTool palette(&host, &host);
        palette.show();
        QSignalSpy chosen(&palette, &CPopupTool::selectionShapeChanged);
        // A new palette has visible buttons without a call to setSelectionShape().
        palette.visibleButtons().first()->click();
        QVERIFY(palette.isHidden());
        // Waits until no timer is left in the palette; counting earlier would pass even with a
        // delayed report still on its way.
        QTRY_VERIFY(palette.findChildren<QTimer *>().isEmpty());
        QCOMPARE(chosen.count(), 0);
    }

    // The preview is as wide as the pen but at least 18 pixels: a pen of 10 gives 18, one of 40
    // gives 40.
    void penPreviewSizes_data()
    {
        QTest::addColumn<int>("pen");
        QTest::addColumn<int>("side");
        QTest::newRow("10 px pen") << 10 << 18;
        QTest::newRow("18 px pen") << 18 << 18;
        QTest::newRow("40 px pen") << 40 << 40;
    }

    void penPreviewSizes()
    {
        QFETCH(int, pen);
        QFETCH(int, side);
        QWidget parent;
        CPenSizer sizer(&parent);
        QCOMPARE(CPenSizer::instance(), &sizer);
        // Before a pen size is set the widget is 16 by 16, below the minimum that setPenSize()
        // applies.
        QCOMPARE(sizer.size(), QSize(16, 16));
        sizer.setPenSize(pen);
        QCOMPARE(sizer.size(), QSize(side, side));
        const QImage drawn = sizer.grab().toImage();
        // Scaled to the widget's side, because for a pen below 18 the cursor image and the widget
        // may differ in size.
        const QImage cursor = UtilFunction::createCrossBrushCursor(pen).toImage().scaled(side, side);
        int opaque = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Partly transparent pixels blend with the widget's background, so just the fully
                // opaque ones can be compared exactly.
                if (qAlpha(cursor.pixel(x, y)) == 255) {
                    ++opaque;
                    QCOMPARE(QColor(drawn.pixel(x, y)), QColor(cursor.pixel(x, y)));
                }
            }
        }
        // Without this a fully transparent cursor would pass with no pixel compared.
        QVERIFY(opaque > 0);
    }
};

VMC_TEST_CLASS(TestPopupTool)
#include "tst_popuptool.moc"
