/*
 * Drives the curve editor with synthetic mouse events and checks its anchors, lookup tables,
 * signals, painting and JSON form. A small subclass opens the protected handlers and translates
 * curve coordinates, with y upwards, into item positions. Each test calls init() or loads JSON
 * before it edits, and chooses the channel before the press, because an edit goes to the current
 * channel. Tests that need a host put a FakeMainWindow behind the panel's static pointer, and
 * cleanup() takes it away again.
 */
#include "TestMain.h"
#include "FakeMainWindow.h"

#include "ui/BezierPanel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// 256 pixels of curve area, one for each table entry, plus the border of 4 on both sides.
constexpr int kSide = 264;
constexpr int kBorder = 4;

class CurvesItem : public CBezierPanel
{
public:
    CurvesItem()
    {
        setSize(QSizeF(kSide, kSide));
        setBorder(kBorder);
    }
    void press(const QPoint &p)
    {
        QMouseEvent e(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&e);
    }
    void move(const QPoint &p)
    {
        // A move event names no button as its cause; the held left button appears in the set of
        // pressed buttons, the argument after it.
        QMouseEvent e(QEvent::MouseMove, p, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        mouseMoveEvent(&e);
    }
    void release(const QPoint &p)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&e);
    }
    QImage render()
    {
        QImage image(kSide, kSide, QImage::Format_ARGB32);
        // An opaque black ground makes the result of translucent painting predictable: a colour at
        // alpha 60 comes out as 60/255 of itself.
        image.fill(Qt::black);
        QPainter painter(&image);
        paint(&painter);
        return image;
    }
    // Item position of pixel coordinates (y upwards) in the curve area.
    static QPoint at(int px, int py) { return QPoint(px + kBorder, kSide - py - kBorder); }
};

// Expects at least 256 entries, as at() must not be asked for an index past the end.
bool isIdentity(const QByteArray &table)
{
    for (int j = 0; j < 256; ++j) {
        // Where char is signed, entry 200 would read as -56 without the cast and the upper half of
        // the table would not match.
        if (quint8(table.at(j)) != j)
            return false;
    }
    return true;
}

} // namespace

class TestBezierPanel : public QObject
{
    Q_OBJECT

private slots:
    // The pointer is static while the window lives on the test's stack. Clearing it after each
    // row, even one that failed early, keeps the next panel from reaching a destroyed window.
    void cleanup() { CBezierPanel::setMainWindow(nullptr); }

    // Without a window: identity curves, zero histograms, tables built but sent nowhere.
    void identityWithoutWindow()
    {
        CurvesItem panel;
        panel.init();
        QCOMPARE(panel.curveArea(), QRect(kBorder, kBorder, 256, 256));
        QCOMPARE(panel.curve(0).getKeyNodesPtr()->size(), 2);
        const QVector<QByteArray> tables = panel.curveTables();
        QCOMPARE(tables.size(), 5);
        for (const QByteArray &table : tables)
            QVERIFY(isIdentity(table));
        // There is no host to send to, so this call has to return without using the null window.
        panel.doImageCurve(QStringLiteral("preview"));
    }

    // Per channel: an anchor added, dragged, then refused and removed; only
    // that channel's table changes.
    void anchorsPerChannel_data()
    {
        QTest::addColumn<int>("channel");
        for (int c = 0; c < 5; ++c)
            QTest::newRow(qPrintable(QStringLiteral("channel %1").arg(c))) << c;
    }

    void anchorsPerChannel()
    {
        QFETCH(int, channel);
        FakeMainWindow window;
        CBezierPanel::setMainWindow(&window);
        CurvesItem panel;
        panel.init();
        panel.setRGBChannel(channel);
        QSignalSpy changed(&panel, &CBezierPanel::curveChanged);

        // Curve point 128, 200 becomes item position 132, 60: 128 + 4 across, and 264 - 200 - 4
        // down.
        panel.press(CurvesItem::at(128, 200));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), true);
        QCOMPARE(panel.selectedAnchor(), 1);
        panel.release(CurvesItem::at(128, 200));
        // The signal's argument tells whether the edit is still going on: true when the press adds
        // the anchor, false at the release.
        QCOMPARE(changed.at(1).at(0).toBool(), false);
        QCOMPARE(panel.curve(channel).getKeyNodesPtr()->size(), 3);

        QVector<QByteArray> tables = panel.curveTables();
        // The anchor was set at 200. The looser bound leaves room for the way the curve is
        // sampled.
        QVERIFY(quint8(tables.at(channel).at(128)) > 180);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(isIdentity(tables.at(c)), c != channel);
        panel.doImageCurve(QStringLiteral("confirm"), QStringLiteral("KvCurve.qml"));
        QCOMPARE(window.curveAction, QStringLiteral("confirm"));
        QCOMPARE(window.curveTables, tables);

        // Drag the anchor down: selected on press without a signal, moved.
        changed.clear();
        // Two pixels off the anchor in each direction, near enough to pick it up instead of adding
        // another beside it.
        panel.press(CurvesItem::at(130, 198));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(panel.selectedAnchor(), 1);
        panel.move(CurvesItem::at(128, 60));
        QCOMPARE(panel.anchorItemPos(1), CurvesItem::at(128, 60));
        QCOMPARE(changed.count(), 1);
        QVERIFY(quint8(panel.curveTables().at(channel).at(128)) < 80);

        // Past the end anchor's x the curve refuses: the anchor goes, the rest
        // of the drag does nothing, the release still reports the end.
        panel.move(CurvesItem::at(300, 60));
        QCOMPARE(panel.selectedAnchor(), -1);
        QCOMPARE(panel.curve(channel).getKeyNodesPtr()->size(), 2);
        QCOMPARE(changed.count(), 2);
        panel.move(CurvesItem::at(100, 100));
        QCOMPARE(changed.count(), 2);
        panel.release(CurvesItem::at(100, 100));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.last().at(0).toBool(), false);
        // With the middle anchor gone only the two end anchors are left, so the table is the
        // identity again.
        QVERIFY(isIdentity(panel.curveTables().at(channel)));
    }

    void pressesThatAddNothing()
    {
        CurvesItem panel;
        panel.init();
        QSignalSpy changed(&panel, &CBezierPanel::curveChanged);
        // Outside the area and away from every anchor.
        panel.press(QPoint(kSide - 1, kSide / 2));
        // Too near the first anchor's x to be a new one.
        panel.press(CurvesItem::at(2, 128));
        // Nothing was being dragged, so this release has no end to report and the signal count
        // stays 0.
        panel.release(CurvesItem::at(2, 128));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(panel.curve(0).getKeyNodesPtr()->size(), 2);
        // Within 6 pixels of the first anchor, outside the area: selects it.
        panel.press(QPoint(1, kSide - 1));
        QCOMPARE(panel.selectedAnchor(), 0);
        QVERIFY(panel.isDragging());
        // The right button does nothing.
        panel.release(QPoint(1, kSide - 1));
        // The earlier release ended the drag, so a third anchor here could come only from the
        // right button. The event goes through normal delivery, not through the helper, which
        // sends the left button.
        QMouseEvent right(QEvent::MouseButtonPress, CurvesItem::at(128, 200), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &right);
        QCOMPARE(panel.curve(0).getKeyNodesPtr()->size(), 2);
    }

    void channelRange()
    {
        CurvesItem panel;
        panel.setRGBChannel(3);
        // An index outside 0 to 4 is ignored, not clamped: clamping would give 4 here and 0 for
        // -1, but the channel stays 3.
        panel.setRGBChannel(5);
        QCOMPARE(panel.channel(), 3);
        panel.setRGBChannel(-1);
        QCOMPARE(panel.channel(), 3);
    }

    // The curve in the channel's colour, the histogram under it at alpha 60.
    void paintsChannelColours_data()
    {
        QTest::addColumn<int>("colorSpace");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QColor>("color");
        QTest::newRow("RGB red") << 0 << 1 << QColor(255, 0, 0);
        QTest::newRow("RGB green") << 0 << 2 << QColor(0, 255, 0);
        QTest::newRow("CMYK magenta") << 1 << 2 << QColor(234, 0, 130);
        QTest::newRow("CMYK key") << 1 << 4 << QColor(12, 0, 19);
    }

    void paintsChannelColours()
    {
        QFETCH(int, colorSpace);
        QFETCH(int, channel);
        QFETCH(QColor, color);
        FakeMainWindow window;
        window.colorSpace = colorSpace;
        // Five channels of 256 equal bins. As each bin equals the peak, the histogram has the same
        // height all along.
        window.histograms = QVector<QVector<int>>(5, QVector<int>(256, 10));
        CBezierPanel::setMainWindow(&window);
        CurvesItem panel;
        panel.init();
        panel.setRGBChannel(channel);
        QCOMPARE(CBezierPanel::channelColor(channel, colorSpace), color);
        const QImage image = panel.render();
        // The curve: the identity diagonal in the channel colour.
        // The curve: the identity diagonal in the channel colour (an
        // antialiased line shares its colour between neighbouring pixels).
        bool onCurve = false;
        const QPoint middle = CurvesItem::at(64, 64);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c(image.pixel(middle + QPoint(dx, dy)));
                // The last condition matters for dark colours. The key colour 12, 0, 19 and its
                // histogram tint of about 2, 0, 4 are both within 60 of the target, so a pixel
                // counts as curve only if it differs from the plain tint.
                onCurve = onCurve
                          || (qAbs(c.red() - color.red()) < 60 && qAbs(c.green() - color.green()) < 60
                              && qAbs(c.blue() - color.blue()) < 60 && c != QColor(image.pixel(CurvesItem::at(200, 20))));
            }
        }
        QVERIFY(onCurve);
        // The flat histogram fills the area below and above the curve.
        const QColor below(image.pixel(CurvesItem::at(200, 20)));
        // Alpha 60 over black, rounded down: magenta 234, 0, 130 gives 55, 0, 30. The tolerance of
        // 2 covers other ways of rounding.
        const QColor expected(color.red() * 60 / 255, color.green() * 60 / 255, color.blue() * 60 / 255);
        QVERIFY2(qAbs(below.red() - expected.red()) <= 2 && qAbs(below.green() - expected.green()) <= 2
                     && qAbs(below.blue() - expected.blue()) <= 2,
                 qPrintable(below.name()));
    }

    // JSON of the five curves back and forth; text that is not JSON, or
    // more than five lists, leaves the identity curves.
    void jsonParams()
    {
        CurvesItem edited;
        edited.init();
        edited.setRGBChannel(2);
        edited.press(CurvesItem::at(100, 180));
        edited.release(CurvesItem::at(100, 180));
        const QString json = edited.getJsonParam();

        CurvesItem loaded;
        loaded.initWithJsonParam(json);
        QCOMPARE(loaded.curveTables(), edited.curveTables());
        // Writing the loaded curves again must give the same text, so repeated saving doesn't
        // alter the parameters.
        QCOMPARE(loaded.getJsonParam(), json);

        QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
        QString listKey;
        for (auto it = object.begin(); it != object.end(); ++it) {
            // The list is found by its shape, an array of five, so the test doesn't depend on the
            // name of the key.
            if (it.value().isArray() && it.value().toArray().size() == 5)
                listKey = it.key();
        }
        QVERIFY(!listKey.isEmpty());
        QJsonArray lists = object.value(listKey).toArray();
        lists.append(lists.at(2));
        object.insert(listKey, lists);
        const QString six = QString::fromUtf8(QJsonDocument(object).toJson());

        for (const QString &bad : {QStringLiteral("{not json"), six}) {
            CurvesItem panel;
            // Valid curves are loaded first, to show that bad text resets the panel and doesn't
            // merely leave a fresh one unchanged.
            panel.initWithJsonParam(json);
            panel.initWithJsonParam(bad);
            for (const QByteArray &table : panel.curveTables())
                QVERIFY(isIdentity(table));
        }
    }

    void imageCurveNeedsFiveLists_data()
    {
        QTest::addColumn<int>("lists");
        QTest::addColumn<bool>("applied");
        QTest::newRow("four") << 4 << false;
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }

    void imageCurveNeedsFiveLists()
    {
        QFETCH(int, lists);
        QFETCH(bool, applied);
        CurvesItem panel;
        panel.init();
        // Points run from 0 to 1 on both axes. The middle one lies above the diagonal, so an
        // accepted curve can't pass for the identity.
        const QList<QPointF> bent{QPointF(0, 0), QPointF(0.5, 0.8), QPointF(1, 1)};
        panel.setImageCurve(QVector<QList<QPointF>>(lists, bent));
        // A refused set leaves the identity from init() in place. Channel 0 is enough to tell,
        // since each list holds the same bent curve.
        QCOMPARE(!isIdentity(panel.curveTables().at(0)), applied);
    }
};

VMC_TEST_CLASS(TestBezierPanel)
#include "tst_bezierpanel.moc"
