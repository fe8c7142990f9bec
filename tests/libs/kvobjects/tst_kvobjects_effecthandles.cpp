// The picture's on-canvas effect editors: dragging a focus-blur handle or the
// G'MIC painter's centre reports the new values to the window, only while an
// effect panel holds the canvas.

#include "TestMain.h"

#include "ImageTestSupport.h"

#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"
#include "framework/ToolParamBlock.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QtTest>

#include <cstring>

using namespace imgtest;

namespace {

// Keeps the values of the effect notifications.
class EffectSink : public fwtest::RecordingNotify
{
public:
    // The code decides how the untyped data is laid out: five ints, two floats, two doubles or
    // four doubles. The numbers are copied during the call, with the code in front, so one
    // comparison covers both which message came and what it held.
    bool notify(int code, int param, void *data, int extra) override
    {
        if (code == NC_FOCUS_BLUR_GEOMETRY) {
            const int *v = static_cast<const int *>(data);
            values.append({double(code), double(v[0]), double(v[1]), double(v[2]), double(v[3]), double(v[4])});
        } else if (code == NC_FOCUS_BLUR_OFFSET) {
            const float *v = static_cast<const float *>(data);
            values.append({double(code), double(v[0]), double(v[1])});
        } else if (code == NC_GMIC_BLUR_HANDLES) {
            const double *v = static_cast<const double *>(data);
            values.append({double(code), v[0], v[1]});
        } else if (code == NC_GMIC_CIRCLE_HANDLES) {
            const double *v = static_cast<const double *>(data);
            values.append({double(code), v[0], v[1], v[2], v[3]});
        }
        // The base class still records every call and gives the answer, so the sink behaves like
        // the plain one otherwise.
        return RecordingNotify::notify(code, param, data, extra);
    }
    QList<QVector<double>> values;
};

} // namespace

class TestKvEffectHandles : public QObject
{
    Q_OBJECT

    // A press at `from`, a move to `to` and a release, in item coordinates.
    void drag(QPointF from, QPointF to)
    {
        // A cross-cast: the picture is both a framework object and a graphics item, and null would
        // mean it is no item.
        auto *item = dynamic_cast<QGraphicsItem *>(m_picture);
        for (auto [type, at] : {std::pair<QEvent::Type, QPointF>{QEvent::GraphicsSceneMousePress, from},
                                {QEvent::GraphicsSceneMouseMove, to},
                                {QEvent::GraphicsSceneMouseRelease, to}}) {
            QGraphicsSceneMouseEvent event(type);
            event.setPos(at);
            event.setScenePos(item->mapToScene(at));
            // By Qt's convention a move has no causing button while the left one is still held,
            // and a release names the left button with none held any more.
            event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
            event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
            // Delivered straight to the item, with no view and no search for the item under the
            // cursor.
            item->scene()->sendEvent(item, &event);
        }
    }

    // Item coordinates of an object point (the picture is 200 x 100, drawn at its size).
    QPointF itemAt(double x, double y)
    {
        // The client area need not start at the item's origin, so object points are shifted by its
        // corner.
        const QRectF client = m_picture->getClientRect();
        return QPointF(client.left() + x, client.top() + y);
    }

private slots:
    void init()
    {
        m_fixture.reset(new PictureFixture);
        GetFramework()->setNotifySink(&m_sink);
        // The sink is a member and outlives each test, so values of the previous row must go.
        m_sink.values.clear();
        m_page = GetFramework()->newDocument(0, QString())->getPage(0);
        m_page->setRect(QRectF(0, 0, 400, 300));
        m_picture = GetFramework()->createImageObject(OT_IMAGE, patternImage(200, 100), -1, true, m_page);
        QVERIFY(m_picture);
        QVERIFY(m_page->addObject(m_picture, QPointF(0, 0), false, false));
        m_page->selectObject(m_picture);
        // The record of a circle at the centre: outer half-extents 50, inner 10.
        auto *record = new FocusBlurHandleRecord;
        // new leaves plain fields unset, and only the points and two values are filled in below.
        std::memset(record, 0, sizeof *record);
        // Eight x, y pairs, top, left, bottom and right: first the inner circle's four, then the
        // outer one's.
        const int points[16] = {100, 40, 90, 50, 100, 60, 110, 50, 100, 0, 50, 50, 100, 100, 150, 50};
        std::memcpy(record->points, points, sizeof points);
        record->values[0] = 2500;
        record->values[1] = 2500;
        m_picture->getObjectData()->focusBlur = record;
        // Makes the handles take the mouse; with enable, as in editorsOffWithoutPanel, the same
        // drag sends nothing.
        GetFramework()->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("disable"));
    }

    // Both settings belong to the framework, not to the picture, so they are put back before the
    // next test.
    void cleanup()
    {
        GetFramework()->getToolParamBlock().gmic = ToolParamBlock::GmicPainter();
        GetFramework()->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("enable"));
        m_fixture.reset();
    }

    void focusHandles_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QVector<double>>("sent");
        // The message carries full extents, not half ones. Moving the right point from 150 to 170
        // makes the half-width 70 and the width 140; the height and the inner circle stay.
        QTest::newRow("outer right wider")
            << QPointF(150, 50) << QPointF(170, 50) << QVector<double>{151, 140, 100, 20, 20, 200};
        QTest::newRow("outer top taller")
            << QPointF(100, 0) << QPointF(100, -10) << QVector<double>{151, 100, 120, 20, 20, 200};
        // Dragged to 190 the inner half-width would be 90, a width of 180, but it stops at the
        // outer width of 100.
        QTest::newRow("inner right never beyond the outer")
            << QPointF(110, 50) << QPointF(190, 50) << QVector<double>{151, 100, 100, 100, 20, 200};
        // The press hits no handle point, so the centre moves. What is sent is the drop point as a
        // fraction of the picture, 50 / 200 and 25 / 100, not the distance dragged.
        QTest::newRow("centre moved") << QPointF(120, 30) << QPointF(50, 25) << QVector<double>{152, 0.25, 0.25};
    }

    void focusHandles()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QVector<double>, sent);
        drag(itemAt(from.x(), from.y()), itemAt(to.x(), to.y()));
        // Press, move and release together report once.
        QCOMPARE(m_sink.values.size(), 1);
        QCOMPARE(m_sink.values.first(), sent);
    }

    void painterCentreAndCircle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QVector<double>>("sent");
        // Every row drops at (50, 75), which is 25 and 75 percent of 200 x 100.
        QTest::newRow("radial blur centre") << "fx_blur_angular" << QPointF(100, 50) << QVector<double>{206, 25, 75};
        // Moving the centre leaves the radius point at (150, 50), sent as 75 and 50 percent.
        QTest::newRow("circle centre") << "fx_circle_transform" << QPointF(100, 50)
                                       << QVector<double>{207, 25, 75, 75, 50};
        QTest::newRow("circle radius point") << "fx_circle_transform" << QPointF(150, 50)
                                             << QVector<double>{207, 50, 50, 25, 75};
    }

    void painterCentreAndCircle()
    {
        QFETCH(QString, name);
        QFETCH(QPointF, from);
        QFETCH(QVector<double>, sent);
        // A reference to the framework's own block: the picture reads these values during the
        // drag, and the radius is read back from it afterwards.
        ToolParamBlock::GmicPainter &painter = GetFramework()->getToolParamBlock().gmic;
        painter.name = name;
        painter.centreX = 100;
        painter.centreY = 50;
        painter.radiusPtX = 150;
        painter.radiusPtY = 50;
        painter.radius = 50;
        drag(itemAt(from.x(), from.y()), itemAt(50, 75));
        QCOMPARE(m_sink.values.size(), 1);
        QCOMPARE(m_sink.values.first(), sent);
        // Three numbers are the blur message, which has no radius; the circle's five need a radius
        // that is still positive.
        QVERIFY(m_sink.values.first().size() == 3 || painter.radius > 0);
    }

    // Without an effect panel the picture takes the mouse as always.
    void editorsOffWithoutPanel()
    {
        GetFramework()->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("enable"));
        // The same drag as the row outer right wider, which does report while the handles are on.
        drag(itemAt(150, 50), itemAt(170, 50));
        QVERIFY(m_sink.values.isEmpty());
    }

private:
    std::unique_ptr<PictureFixture> m_fixture;
    EffectSink m_sink;
    IKvPage *m_page = nullptr;
    CKVRootObject *m_picture = nullptr;
};

VMC_TEST_CLASS(TestKvEffectHandles)
#include "tst_kvobjects_effecthandles.moc"
