/*
 * Checks the tooltip window CKVTooltip: its three texts, its place, its look, when it hides, when
 * it can be dragged and that closing deletes it. The tests create a tooltip, show it with
 * showTooltip() and then send events straight to it, so most of them need no real mouse or change
 * of focus. Expected sizes are scaled with the same ratios from the settings that the card's
 * geometry depends on.
 */
#include "TestMain.h"

#include "ui/KVTooltip.h"
#include "util/KVAppSetting.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QtTest>

namespace {

// Builds the global position from the window's present place, so it is right even after a drag has
// moved it. A release reports no button as still held, while press and move report the given one.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local, Qt::MouseButton button)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestKVTooltip : public QObject
{
    Q_OBJECT

private slots:
    void showReplacesTextsAndMoves()
    {
        CKVTooltip tip;
        QVERIFY(tip.isHidden());
        // Masks the flags first, so that others the window may carry don't matter.
        QCOMPARE(tip.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint), Qt::Dialog | Qt::FramelessWindowHint);
        QVERIFY(tip.testAttribute(Qt::WA_TranslucentBackground));
        tip.showTooltip(QPoint(100, 120), QStringLiteral("Brush"), QStringLiteral("B"), QStringLiteral("<b>head</b>"));
        QVERIFY(tip.isVisible());
        QCOMPARE(tip.pos(), QPoint(100, 120));
        QCOMPARE(tip.mainLabel()->text(), QStringLiteral("Brush"));
        QCOMPARE(tip.additionLabel()->text(), QStringLiteral("B"));
        QCOMPARE(tip.headerLabel()->text(), QStringLiteral("<b>head</b>"));
        // Called again while visible: the same window moves and takes the new texts, and the empty
        // ones must wipe what the first call left.
        tip.showTooltip(QPoint(300, 40), QStringLiteral("Eraser"), QString(), QString());
        QVERIFY(tip.isVisible());
        QCOMPARE(tip.pos(), QPoint(300, 40));
        QCOMPARE(tip.mainLabel()->text(), QStringLiteral("Eraser"));
        QVERIFY(tip.additionLabel()->text().isEmpty());
        QVERIFY(tip.headerLabel()->text().isEmpty());
        // An empty header keeps its share of the card.
        QVERIFY(tip.headerLabel()->height() > tip.mainLabel()->height());
        tip.hideTooltip();
        QVERIFY(tip.isHidden());
    }

    void cardLooks()
    {
        CKVTooltip tip;
        tip.showTooltip(QPoint(0, 0), QStringLiteral("M"), QStringLiteral("A"), QString());
        const float wr = CKVAppSetting::GetInstance()->getObjectWidthRatio();
        const float hr = CKVAppSetting::GetInstance()->getObjectHeightRatio();
        // With both ratios at 1 this is a card at (9, 9) of 242 by 182 pixels. Each product is cut
        // to an int before the 2 is added, so the order matters for other ratios.
        QCOMPARE(tip.card()->geometry(),
                 QRect(int(9.0f * wr), int(9.0f * hr), int(240.0f * wr) + 2, int(180.0f * hr) + 2));
        // Renders the card into an image, so its colours can be read pixel by pixel.
        const QImage card = tip.card()->grab().toImage();
        const QRect header = tip.headerLabel()->geometry();
        // The header was given no text, so its centre shows the plain background.
        QCOMPARE(card.pixelColor(header.center()), QColor(Qt::white));
        const QRect main = tip.mainLabel()->geometry();
        // Taken just inside the right edge at mid height, where the main label must show its grey.
        QCOMPARE(card.pixelColor(main.right() - 1, main.center().y()), QColor(0xcc, 0xcc, 0xcc));
    }

    void deactivationHides()
    {
        CKVTooltip tip;
        tip.showTooltip(QPoint(10, 10), QStringLiteral("x"), QString(), QString());
        QEvent deactivate(QEvent::WindowDeactivate);
        // Delivered directly, so the test doesn't depend on a window manager taking the focus
        // away.
        QApplication::sendEvent(&tip, &deactivate);
        QVERIFY(tip.isHidden());
    }

    void dragOnlyFromTopBand_data()
    {
        QTest::addColumn<QPoint>("press");
        // Stored as an int and cast back when the events are sent.
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("drags");
        QTest::newRow("inside") << QPoint(5, 5) << int(Qt::LeftButton) << true;
        // The edges are excluded: at x = 0 or y = 0 a press starts no drag, while (5, 5) does.
        QTest::newRow("x = 0") << QPoint(0, 5) << int(Qt::LeftButton) << false;
        QTest::newRow("y = 0") << QPoint(5, 0) << int(Qt::LeftButton) << false;
        // 2000 is far enough down to lie below the band at ordinary screen ratios.
        QTest::newRow("below band") << QPoint(5, 2000) << int(Qt::LeftButton) << false;
        QTest::newRow("right button") << QPoint(5, 5) << int(Qt::RightButton) << false;
    }

    void dragOnlyFromTopBand()
    {
        QFETCH(QPoint, press);
        QFETCH(int, button);
        QFETCH(bool, drags);
        CKVTooltip tip;
        tip.showTooltip(QPoint(50, 60), QStringLiteral("x"), QString(), QString());
        const QPoint start = tip.frameGeometry().topLeft();
        sendMouse(&tip, QEvent::MouseButtonPress, press, Qt::MouseButton(button));
        QCOMPARE(tip.isDragging(), drags);
        sendMouse(&tip, QEvent::MouseMove, press + QPoint(30, 20), Qt::MouseButton(button));
        // From (50, 60), a drag by (30, 20) should end at (80, 80) if the frame starts where the
        // tooltip was put; otherwise it must not move at all.
        QCOMPARE(tip.frameGeometry().topLeft(), drags ? start + QPoint(30, 20) : start);
        sendMouse(&tip, QEvent::MouseButtonRelease, press + QPoint(30, 20), Qt::MouseButton(button));
        if (button == Qt::LeftButton)
            QVERIFY(!tip.isDragging());
    }

    void closingDeletesIt()
    {
        // On the heap, unlike in the other tests, because closing deletes the object. QPointer
        // turns null when that happens.
        QPointer<CKVTooltip> tip = new CKVTooltip;
        tip->showTooltip(QPoint(0, 0), QStringLiteral("x"), QString(), QString());
        tip->close();
        // Keeps the event loop running while it waits, since the deletion may come after close()
        // has returned.
        QTRY_VERIFY(tip.isNull());
    }
};

VMC_TEST_CLASS(TestKVTooltip)
#include "tst_kvtooltip.moc"
