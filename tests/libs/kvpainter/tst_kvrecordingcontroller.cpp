/*
 * Calls the operations of the controller interface on a recording fake and then compares the
 * fake's log with the sequence of calls made. Values set on the fake beforehand come back from the
 * matching calls, and the rest return false, null or empty. The calls and the expected name list
 * must be changed together, as the later argument checks use positions in that log.
 */
#include "KvTestSupport.h"

#include <kvpainter/testing/RecordingController.h>

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

// Program tests stand this fake in for the engine; every operation of the
// interface is called here through the interface, so a change of a signature
// breaks this file first.
class TestKvRecordingController : public QObject
{
    Q_OBJECT

private slots:
    void recordsEveryCallInOrder()
    {
        RecordingController fake;
        // These three values differ from what an unset fake would plausibly give, so the checks
        // below show that it hands them out.
        fake.params = {{"radius", 12.0}};
        fake.busy = true;
        fake.attachResult = true;
        IKvControllerApi *api = &fake;
        QGraphicsView view;
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QVariantMap out;

        QVERIFY(api->loadResources());
        api->brushCommand({{"radius", 3}}, 0, QStringLiteral("set"));
        // Both forms of getBrushParams are logged under one name, which is why it stands twice in
        // a row in the expected list.
        api->getBrushParams(out);
        QCOMPARE(out.value("radius").toDouble(), 12.0);
        QCOMPARE(api->getBrushParams().value("radius").toDouble(), 12.0);
        api->resetBrush();
        QVERIFY(!api->needsExistingImage());
        QVERIFY(api->isBusy());
        QCOMPARE(api->getBrushTipFolder(), QString());
        api->setBrushPreviewCallback(nullptr);
        QVERIFY(!api->handleInputEvent(&view, &press));
        api->setPinching(true);
        QVERIFY(!api->isCanvasMode());
        QCOMPARE(api->updateCanvas(&view, nullptr, QImage(), QRect(0, 0, 1, 1), true, false, 2.0f), nullptr);
        api->leaveView(&view);
        api->viewHidden(&view);
        api->focusLost(false);
        // A null pointer does not convert implicitly to bool, so this call picks the window
        // overload.
        api->focusLost(nullptr);
        QVERIFY(!api->mouseInput(&release, QPointF(0, 0)));
        QVERIFY(api->attachTarget(nullptr));
        api->detachTarget(nullptr);
        QCOMPARE(api->currentTarget(), nullptr);
        api->finishStroke();
        api->shutdown();
        api->release();

        QCOMPARE(fake.callNames(),
                 (QStringList{"loadResources", "brushCommand", "getBrushParams", "getBrushParams", "resetBrush",
                              "needsExistingImage", "isBusy", "getBrushTipFolder", "setBrushPreviewCallback",
                              "handleInputEvent", "setPinching", "isCanvasMode", "updateCanvas", "leaveView",
                              "viewHidden", "focusLost", "focusLost", "mouseInput", "attachTarget", "detachTarget",
                              "currentTarget", "finishStroke", "shutdown", "release"}));
        QCOMPARE(fake.calls.at(1).args, (QVariantList{QVariantMap{{"radius", 3}}, 0, QStringLiteral("set")}));
        // Entry 15 is the first of the two focusLost calls, the one that was given a bool.
        QCOMPARE(fake.calls.at(15).args, QVariantList{false});
        // Only the position is logged for mouseInput, not the event pointer.
        QCOMPARE(fake.calls.at(17).args, QVariantList{QPointF(0, 0)});
    }
};

VMC_TEST_CLASS(TestKvRecordingController)

#include "tst_kvrecordingcontroller.moc"
