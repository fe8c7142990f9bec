// Arranging the selected object over a real page with a small fake window:
// which objects may fill the canvas, which turns happen (and what the window
// hears of them) and that the stacking commands take the first selected layer.

#include "TestMain.h"
#include "ObjectPageSuite.h"

#include "objects/ArrangeController.h"
#include "objects/ArrangeHost.h"

#include <framework/BaseObject.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QtTest>

#include <memory>

namespace {

// Answers the controller from plain fields and logs the notifications it gets back in steps, in
// order, so a test can compare the whole list and catch a missing, extra or misplaced call.
class FakeArrangeWindow : public IArrangeHost
{
public:
    IFramework *framework() override { return fw; }
    IKvPage *currentPage() override { return page; }
    CKVRootObject *selectedObject() override { return selected; }
    QList<CKVRootObject *> selectedLayers() override { return layers; }
    void arrangeObject(CKVRootObject *obj, int mode) override
    {
        // Logs 1 if obj is the first entry of layers and 0 if not, then the mode; value(0) gives
        // null for an empty list, where first() would assert.
        steps << QStringLiteral("arrange %1 %2").arg(obj == layers.value(0)).arg(mode);
    }
    void updateGroupRightAdjust() override { steps << QStringLiteral("group buttons"); }
    void notifyObjectPosition(CKVRootObject *) override { steps << QStringLiteral("position"); }
    void supportFillCanvasChanged() override { steps << QStringLiteral("fill canvas"); }

    IFramework *fw = nullptr;
    IKvPage *page = nullptr;
    CKVRootObject *selected = nullptr;
    QList<CKVRootObject *> layers;
    QStringList steps;
};

// A bare object of a chosen type with a 20 by 10 rectangle, enough for the type and angle checks
// without real picture or video content.
class ArrangedObject : public CBaseObject
{
public:
    explicit ArrangedObject(int type)
    {
        setObjectType(type);
        m_objRect = QRectF(0, 0, 20, 10);
    }
};

} // namespace

class TestArrangeController : public ObjectPageSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { startFramework(); }
    void cleanupTestCase() { stopFramework(); }

    void init()
    {
        m_host = std::make_unique<FakeArrangeWindow>();
        m_host->fw = m_framework;
        m_host->page = openDocument();
        // The controller keeps working through this raw pointer, so m_host has to outlive
        // m_arrange.
        m_arrange = std::make_unique<CArrangeController>(m_host.get());
    }

    void cleanup()
    {
        // The controller goes before the window it points to, and the document last.
        m_arrange.reset();
        m_host.reset();
        // The document is closed as unmodified, whatever the test did to its page.
        m_document->setModified(false);
        closeDocument();
    }

    void fillCanvas_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("turn");
        QTest::addColumn<bool>("allowed");
        // Type -1 stands for no object: fillCanvas() makes one only from 0 up and otherwise leaves
        // selected null.
        QTest::newRow("nothing selected") << -1 << 0.0 << false;
        QTest::newRow("picture") << int(OT_IMAGE) << 0.0 << true;
        // At 30 degrees a still picture is allowed, while the animated one below is refused.
        QTest::newRow("turned picture") << int(OT_IMAGE) << 30.0 << true;
        QTest::newRow("animated picture") << int(OT_ANIMATED_IMAGE) << 0.0 << true;
        QTest::newRow("turned animated picture") << int(OT_ANIMATED_IMAGE) << 30.0 << false;
        QTest::newRow("video") << int(OT_VIDEO) << 0.0 << true;
        QTest::newRow("turned video") << int(OT_VIDEO) << 90.0 << false;
        QTest::newRow("text") << int(OT_TEXT) << 0.0 << false;
    }

    void fillCanvas()
    {
        QFETCH(int, type);
        QFETCH(double, turn);
        QFETCH(bool, allowed);
        // The test owns this object, as it isn't added to the page; selected only borrows it.
        std::unique_ptr<ArrangedObject> obj;
        if (type >= 0) {
            obj = std::make_unique<ArrangedObject>(type);
            if (turn != 0)
                obj->rotateObj(turn, true);
            m_host->selected = obj.get();
        }
        QCOMPARE(m_arrange->supportFillCanvas(), allowed);
    }

    // rotate turns by the angle (whole turns do nothing); setRotate turns to
    // the angle (less than a degree away does nothing).
    void turns_data()
    {
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("degree");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QStringList>("steps");
        // rotate reports the fill-canvas state after the position, since a turn can change the
        // answer for some types; the setRotate row below expects the position alone.
        QTest::newRow("by a quarter") << false << 0.0 << 90 << 90.0 << QStringList{"position", "fill canvas"};
        QTest::newRow("by a whole turn") << false << 10.0 << 360 << 10.0 << QStringList();
        // Two full turns backwards: -720 leaves no remainder by 360, so the angle of 10 stays.
        QTest::newRow("by minus a whole turn") << false << 10.0 << -720 << 10.0 << QStringList();
        QTest::newRow("to an angle") << true << 10.0 << 45 << 45.0 << QStringList{"position"};
        // From 10.5 to 10 is only half a degree, so the object keeps 10.5 and isn't snapped to 10.
        QTest::newRow("to nearly the same angle") << true << 10.5 << 10 << 10.5 << QStringList();
    }

    void turns()
    {
        QFETCH(bool, absolute);
        QFETCH(double, start);
        QFETCH(int, degree);
        QFETCH(double, rotation);
        QFETCH(QStringList, steps);
        auto *obj = new ArrangedObject(OT_IMAGE);
        m_host->page->addObject(obj, QPointF(0, 0), false, false);
        // The start angle is set on the object itself, not through the controller, so the window's
        // log is still empty when the tested turn begins.
        obj->rotateObj(start, true);
        m_host->selected = obj;
        if (absolute)
            m_arrange->setRotate(degree);
        else
            m_arrange->rotate(degree);
        QCOMPARE(obj->getRotate(), rotation);
        QCOMPARE(m_host->steps, steps);
    }

    void turnsWithoutSelection()
    {
        m_arrange->rotate(90);
        m_arrange->setRotate(90);
        QVERIFY(m_host->steps.isEmpty());
    }

    // The stacking commands move the first selected layer; the group
    // buttons follow in any case.
    void stacking_data()
    {
        QTest::addColumn<int>("layers");
        QTest::addColumn<bool>("withPage");
        QTest::addColumn<QStringList>("steps");
        // The 1 says that the first layer was passed on; moving the second one would be logged as
        // 0.
        QTest::newRow("two layers") << 2 << true
                                    << QStringList{QStringLiteral("arrange 1 %1").arg(int(ARRANGE_UP)), "group buttons"};
        QTest::newRow("no layers") << 0 << true << QStringList{"group buttons"};
        QTest::newRow("no page") << 2 << false << QStringList{"group buttons"};
    }

    void stacking()
    {
        QFETCH(int, layers);
        QFETCH(bool, withPage);
        QFETCH(QStringList, steps);
        ArrangedObject a(OT_IMAGE);
        ArrangedObject b(OT_IMAGE);
        if (layers)
            m_host->layers = {&a, &b};
        // The layers stay selected in this row, so the missing page alone has to stop the move.
        if (!withPage)
            m_host->page = nullptr;
        m_arrange->arrangeFirstLayer(ARRANGE_UP);
        QCOMPARE(m_host->steps, steps);
    }

private:
    // Declared before m_arrange and so destroyed after it, should cleanup() not have run.
    std::unique_ptr<FakeArrangeWindow> m_host;
    std::unique_ptr<CArrangeController> m_arrange;
};

VMC_TEST_CLASS(TestArrangeController)
#include "tst_arrangecontroller.moc"
