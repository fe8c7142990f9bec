#include "TestMain.h"

#include "canvas/CutterObj.h"

#include <QDir>
#include <QGraphicsScene>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

// The crop frame drawn on its own scene (zoom 1 without a framework).
class TestCanvasCutter : public QObject
{
    Q_OBJECT

private slots:
    // The options come from the attribute map; handles follow them.
    void handlesFollowOptions_data()
    {
        QTest::addColumn<QVariantMap>("attributes");
        QTest::addColumn<int>("handles");
        QTest::addColumn<bool>("keepRatio");
        QTest::addColumn<bool>("lockSize");
        QTest::newRow("free") << QVariantMap() << 8 << false << false;
        QTest::newRow("keep ratio") << QVariantMap{{QStringLiteral("objscale"), true}} << 4 << true << false;
        QTest::newRow("lock size") << QVariantMap{{QStringLiteral("objlocksize"), true}} << 0 << false << true;
        QTest::newRow("both") << QVariantMap{{QStringLiteral("objscale"), true}, {QStringLiteral("objlocksize"), true}}
                              << 0 << true << true;
    }

    void handlesFollowOptions()
    {
        QFETCH(QVariantMap, attributes);
        QFETCH(int, handles);
        QFETCH(bool, keepRatio);
        QFETCH(bool, lockSize);
        auto *cutter = new CCutterObj(0, false);
        QVERIFY(cutter->setAllAttributes(attributes, true));
        // A map without the keys leaves the options as they are.
        QVERIFY(cutter->setAllAttributes({{QStringLiteral("other"), 1}}, true));
        QCOMPARE(cutter->keepRatio(), keepRatio);
        QCOMPARE(cutter->lockSize(), lockSize);
        QCOMPARE(cutter->handlePolygons(90, 60, 1.0).size(), handles);
        cutter->Release();
    }

    // At scale 2 the handles are 1 thick with arms of 4.
    void handleSizeAtScale()
    {
        auto *cutter = new CCutterObj(0, false);
        const QVector<QPolygonF> handles = cutter->handlePolygons(90, 60, 2.0);
        QCOMPARE(handles.first(), QPolygonF({{-1, -1}, {4, -1}, {4, 0}, {0, 0}, {0, 4}, {-1, 4}}));
        cutter->Release();
    }

    // Veil outside, clear inside, white corner handles, thirds lines.
    void rendered()
    {
        QGraphicsScene scene(0, 0, 300, 200);
        scene.setBackgroundBrush(Qt::white);
        auto *cutter = new CCutterObj(0, false);
        scene.addItem(cutter);
        cutter->setPos(60, 40);
        cutter->setSize(QSizeF(150, 90), false, false);
        QSignalSpy doubleClicked(cutter, &CCutterObj::doubleClickEvent);

        QImage image(300, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 300, 200), QRectF(0, 0, 300, 200));
        painter.end();
        if (qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR"))
            image.save(QDir(QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))).filePath(QStringLiteral("cutter.png")));

        const QColor veiled = image.pixelColor(10, 10);
        QVERIFY(veiled.red() < 160 && veiled.red() > 100);
        QCOMPARE(image.pixelColor(60 + 20, 40 + 15), QColor(Qt::white));
        QCOMPARE(image.pixelColor(60 + 75, 40 + 45), QColor(Qt::white));
        // Top-left corner handle, just outside the frame.
        QCOMPARE(image.pixelColor(59, 44), QColor(Qt::white));
        // The frame's edge is dark; a thirds line crosses the middle column.
        QVERIFY(image.pixelColor(60 + 40, 40).red() < 80);
        bool lineSeen = false;
        for (int y = 40 + 28; y <= 40 + 32; ++y)
            lineSeen = lineSeen || image.pixelColor(60 + 20, y) != QColor(Qt::white);
        QVERIFY(lineSeen);
        QCOMPARE(doubleClicked.count(), 0);
        scene.removeItem(cutter);
        cutter->Release();
    }
};

VMC_TEST_CLASS(TestCanvasCutter)

#include "tst_canvas_cutter.moc"
