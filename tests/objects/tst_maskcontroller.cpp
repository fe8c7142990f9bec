/*
 * Checks how the mask and text controllers drive their host window and the selected layer, without
 * a real window. Both controllers get the same fake host, which supplies the framework and page
 * and logs the calls it receives, while a fake layer logs what is applied to it. The framework is
 * started once for the whole run, whereas the host state, document, controllers and layer are set
 * up anew for each test. Tests call a controller and then compare the logs, so both the order of
 * the steps and the absence of a step count.
 */
#include "TestMain.h"
#include "ObjectPageSuite.h"

#include "objects/MaskController.h"
#include "objects/MaskHost.h"
#include "objects/TextObjectController.h"
#include "objects/TextObjectHost.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QGraphicsView>
#include <QtTest>

namespace {

// An object that keeps whatever attribute map it is given, and counts how its
// masks were applied.
class MaskedLayer : public CBaseObject
{
public:
    explicit MaskedLayer(int type) { setObjectType(type); }
    bool getAllAttributes(QVariantMap &attributes) override
    {
        attributes = stored;
        return true;
    }
    bool setAllAttributes(const QVariantMap &attributes, bool final) override
    {
        // Merges rather than replaces: keys missing from the incoming map keep their old value, so
        // a map holding only "shape" leaves the other stored attributes alone.
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            stored.insert(it.key(), it.value());
        // Logged on every call, which lets a test tell a preview (false) from a committed change
        // (true).
        finals << final;
        return true;
    }
    bool maskToAlphaChannel(int masks) override
    {
        applied << masks;
        return true;
    }
    QVariantMap stored;
    QList<bool> finals;
    QList<int> applied;
};

// The window side of the mask and text controllers.
class FakeMaskWindow : public IMaskHost, public ITextObjectHost
{
public:
    IFramework *framework() override { return fw; }
    IKvPage *currentPage() override { return page; }
    // value(0) yields null for an empty selection, where indexing would be out of range.
    CKVRootObject *selectedObject() override { return page ? page->getSelectedObjects().value(0) : nullptr; }
    CKVRootObject *findObjectById(const QString &id) override { return page ? page->findObjectById(id) : nullptr; }
    void closeDialog(const QString &qmlName) override { steps << QStringLiteral("close ") + qmlName; }
    // Logs no step, so a refused warp shows up only as the steps missing after it.
    bool leaveWarpForMask() override { return warpEnds; }
    void closeWarpIfOn() override { steps << QStringLiteral("warp closed"); }
    int askYesNo(const QString &, const QString &) override { return 1; }
    void refreshLayerList() override { steps << QStringLiteral("layers"); }
    void showOnlineAnimation() override { steps << QStringLiteral("animation"); }
    void startOnlineCutout() override { steps << QStringLiteral("cutout"); }
    void startSkySplit() override { steps << QStringLiteral("sky"); }
    void maskEditDisplayModeChanged(int index) override { steps << QStringLiteral("display %1").arg(index); }
    // The view is ignored, which is why the tests can pass null for it.
    void setCanvasMaskEditMode(QGraphicsView *, bool on) override { editModes << on; }

    CKVRootObject *svgRootObject() override { return nullptr; }
    void focusCanvas() override { steps << QStringLiteral("focus"); }
    // Returned by reference, so what a controller writes here stays in the host for its next call.
    QVariantMap &textEditSnapshot() override { return snapshot; }
    void publishTextRecord(const QVariantMap &record) override { textRecords << record; }
    void publishArtTextRecord(const QVariantMap &) override {}
    void leaveTextTool() override { steps << QStringLiteral("leave text tool"); }
    // Stands in for an undo stack: each call adds one entry to undoOld and applies the new
    // attributes as final. The size of undoOld is therefore the number of undo steps.
    bool setAttributesUndoable(CKVRootObject *obj, const QVariantMap &attributes, const QVariantMap &old) override
    {
        undoOld << old;
        return obj->setAllAttributes(attributes, true);
    }

    IFramework *fw = nullptr;
    IKvPage *page = nullptr;
    bool warpEnds = true;
    QStringList steps;
    QList<bool> editModes;
    QVariantMap snapshot;
    QList<QVariantMap> textRecords;
    QList<QVariantMap> undoOld;
};

} // namespace

class TestMaskController : public ObjectPageSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { startFramework(); }

    void cleanupTestCase() { stopFramework(); }

    // Qt Test runs this before every test function and every data row. Assigning a fresh host
    // empties the logs of the previous run but keeps its address, which is what the controllers
    // hold. The layer is selected because the host hands out the first selected object.
    void init()
    {
        m_host = FakeMaskWindow();
        m_host.fw = m_framework;
        m_host.page = openDocument();
        m_masks = std::make_unique<CMaskController>(&m_host);
        m_text = std::make_unique<CTextObjectController>(&m_host);
        m_layer = new MaskedLayer(OT_IMAGE);
        m_host.page->addObject(m_layer, QPointF(0, 0), false, false);
        m_host.page->selectObject(m_layer);
    }

    void cleanup()
    {
        // The controllers go first, while the page their host points to is still open.
        m_masks.reset();
        m_text.reset();
        closeDocument();
    }

    // Only the pixel (0) and the vector (1) mask go to the alpha channel.
    void applyMaskKinds_data()
    {
        QTest::addColumn<int>("maskType");
        QTest::addColumn<QList<int>>("applied");
        // The expected values are the arguments of maskToAlphaChannel, not the mask type: type 0
        // arrives as 1 and type 1 as 2. An empty list means the layer was never called.
        QTest::newRow("pixel") << 0 << QList<int>{1};
        QTest::newRow("vector") << 1 << QList<int>{2};
        QTest::newRow("negative") << -1 << QList<int>();
        QTest::newRow("past the kinds") << 2 << QList<int>();
    }

    void applyMaskKinds()
    {
        QFETCH(int, maskType);
        QFETCH(QList<int>, applied);
        m_masks->applyMask(m_layer->getObjectKey(), maskType);
        // An unknown key must leave the layer alone: for the pixel row the log stays {1}, not {1,
        // 1}.
        m_masks->applyMask(QStringLiteral("no such object"), maskType);
        QCOMPARE(m_layer->applied, applied);
    }

    // The online kinds show the waiting animation and are remembered; a
    // warp that cannot end now makes no mask at all.
    void onlineKindsAndTheWarp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("warpEnds");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("remembered");
        QTest::newRow("main body") << "ai_main_body" << true
                                   << QStringList{"close Page.qml", "animation", "cutout"} << "ai_main_body";
        QTest::newRow("sky") << "ai_sky_seg" << true << QStringList{"close Page.qml", "animation", "sky"} << "ai_sky_seg";
        // The page is closed even when the warp refuses to end, but neither the animation nor the
        // cutout follows.
        QTest::newRow("warp is moving") << "ai_main_body" << false << QStringList{"close Page.qml"} << "";
    }

    void onlineKindsAndTheWarp()
    {
        QFETCH(QString, kind);
        QFETCH(bool, warpEnds);
        QFETCH(QStringList, steps);
        QFETCH(QString, remembered);
        m_host.warpEnds = warpEnds;
        m_masks->createMask(kind, QStringLiteral("Page.qml"));
        QCOMPARE(m_host.steps, steps);
        QCOMPARE(m_masks->onlineProcessKind(), remembered);
    }

    void noPageNoMask()
    {
        // Takes effect at once, since the controllers ask the host for the page; the selection and
        // the lookup by id become null with it.
        m_host.page = nullptr;
        m_masks->createMask(QStringLiteral("blank"), QStringLiteral("Page.qml"));
        QCOMPARE(m_host.steps, QStringList{"close Page.qml"});
        QVERIFY(!m_masks->setObjToClipMask());
        QVERIFY(!m_masks->unsetObjToClipMask());
        QVERIFY(!m_masks->canSetToBeClipMask());
    }

    // The brush and the eraser keep the view out of the mask edit mode.
    void editModeFollowsTheOperation()
    {
        m_framework->setOperationCode(OP_BRUSH, true, 0);
        // Both calls ask for the mode to be on; under the brush the host is still told false.
        m_masks->setLayerMaskEditMode(nullptr, true);
        m_framework->setOperationCode(91, true, 0);
        m_masks->setLayerMaskEditMode(nullptr, true);
        QCOMPARE(m_host.editModes, (QList<bool>{false, true}));
        m_masks->upLayerMaskEditDisplayMode(2);
        QCOMPARE(m_host.steps.last(), QStringLiteral("display 2"));
    }

    // "startview" takes the snapshot: a preview is no undo step, a confirm is
    // one that records the snapshot, a cancel goes back to it.
    void textPanelPreviewConfirmCancel()
    {
        m_layer->stored = {{QStringLiteral("shape"), 1}, {QStringLiteral("text_editflag"), true}};
        const QString shape = QStringLiteral("shape");
        const QString action = QStringLiteral("action");
        m_text->setTextParam({{action, QStringLiteral("startview")}});
        QVERIFY(m_host.textRecords.isEmpty());
        m_text->setTextParam({{action, QStringLiteral("preview")}, {shape, 2}});
        // Checked before finals.last(): a failed comparison leaves the test, so last() is not
        // reached on an empty list.
        QCOMPARE(m_layer->stored.value(shape).toInt(), 2);
        QCOMPARE(m_layer->finals.last(), false);
        QVERIFY(m_host.undoOld.isEmpty());
        m_text->setTextParam({{action, QStringLiteral("confirm")}, {shape, 3}});
        QCOMPARE(m_host.undoOld.size(), 1);
        // The undo entry holds 1 from the snapshot, not the previewed 2, so undoing a confirm also
        // takes back the preview before it.
        QCOMPARE(m_host.undoOld.first().value(shape).toInt(), 1);
        // The shape went 1, 2, 3 and now returns to 1: the 4 sent along is dropped, and the
        // confirm has not replaced the snapshot. The restored value is published as a text record
        // too.
        m_text->setTextParam({{action, QStringLiteral("cancel")}, {shape, 4}});
        QCOMPARE(m_layer->stored.value(shape).toInt(), 1);
        QCOMPARE(m_host.textRecords.last().value(shape).toInt(), 1);
    }

    // Only a text becomes a shape; the text tool stays otherwise.
    void textToShapeNeedsAText()
    {
        // The selected layer is an OT_IMAGE, so the conversion must stop before it leaves the
        // tool.
        m_text->text2shape();
        QVERIFY(!m_host.steps.contains(QStringLiteral("leave text tool")));
    }

private:
    // Declared before the controllers, so it is destroyed after them; they keep a raw pointer to
    // it.
    FakeMaskWindow m_host;
    // Handed to the page in init and never deleted here; use it only between init and cleanup.
    MaskedLayer *m_layer = nullptr;
    std::unique_ptr<CMaskController> m_masks;
    std::unique_ptr<CTextObjectController> m_text;
};

VMC_TEST_CLASS(TestMaskController)
#include "tst_maskcontroller.moc"
