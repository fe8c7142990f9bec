#include "TestMain.h"

#include "canvas/PixelSelectionController.h"
#include "canvas/PixelSelectionHost.h"
#include "util/KVAppSetting.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A window without a page: it writes down the messages and the steps it is
// asked to run.
class FakePixelSelectionHost : public IPixelSelectionHost
{
public:
    QStringList calls;
    QStringList messageTypes;
    int messageAnswer = 1;
    bool copyAddSelected = true; // the "add selected" setting seen while copying

    IFramework *framework() const override { return nullptr; }
    IKvPage *currentPage() override { return nullptr; }
    CKVGraphicsView *currentView() const override { return nullptr; }
    CKVRootObject *getSelectedObject() override { return nullptr; }
    IKvControllerApi *brushController() const override { return nullptr; }
    void showQmlMessage(const QString &, const QString &text, const QString &type, bool) override
    {
        messageTypes << type;
        calls << QStringLiteral("showQmlMessage(%1)").arg(text);
    }
    int showMessage(const QString &, const QString &text, const QString &, const QString &) override
    {
        calls << QStringLiteral("showMessage(%1)").arg(text);
        return messageAnswer;
    }
    double viewScale() override { return 1.0; }
    void setCursorName(const QString &name) override { calls << QStringLiteral("setCursorName(%1)").arg(name); }
    void setToolCursor(const QString &name, int) override { calls << QStringLiteral("setToolCursor(%1)").arg(name); }
    void createPenCursor(int size, bool) override { calls << QStringLiteral("createPenCursor(%1)").arg(size); }
    void beginLayerCommand(IKvPage *) override { calls << QStringLiteral("beginLayerCommand"); }
    void endLayerCommand(IKvPage *) override { calls << QStringLiteral("endLayerCommand"); }
    bool saveSelectionAsCustomMask() override
    {
        calls << QStringLiteral("saveSelectionAsCustomMask");
        return customMaskSaved;
    }
    bool customMaskSaved = false;
    bool copySelectionImage(bool toNewObject) override
    {
        copyAddSelected = CKVAppSetting::GetInstance()->getAddObjSelected();
        calls << QStringLiteral("copySelectionImage(%1)").arg(QVariant(toNewObject).toString());
        return true;
    }
    bool convertToImage() override
    {
        calls << QStringLiteral("convertToImage");
        return true;
    }
    void activateImageEditing(bool) override { calls << QStringLiteral("activateImageEditing"); }
    void keepBrushParams(const QVariantMap &) override { calls << QStringLiteral("keepBrushParams"); }
    bool applyRetouchBrushParams(const QVariantMap &, const QString &penType) override
    {
        calls << QStringLiteral("applyRetouchBrushParams(%1)").arg(penType);
        return true;
    }
    void setPhantomAttribute(const QVariantMap &) override { calls << QStringLiteral("setPhantomAttribute"); }
    QVariantMap penAttribute() const override { return {}; }
    void doAfterToolChanged(int operation) override { calls << QStringLiteral("doAfterToolChanged(%1)").arg(operation); }
    void notifyCurrentToolChanged(const QString &tool) override
    {
        calls << QStringLiteral("notifyCurrentToolChanged(%1)").arg(tool);
    }
    CPopupTool *popupTool() const override { return nullptr; }
    bool isProgramRunning() const override { return false; }
    int pageIndex() const override { return 1; }
    QPoint mapToGlobal(const QPoint &pos) const override { return pos; }
    QObject *aiController() const override { return ai; }

    QObject *ai = nullptr;
};

// An AI controller that takes canvas actions: it writes down what it was given.
class AiActionTaker : public QObject
{
    Q_OBJECT

public:
    QStringList actions;

public slots:
    void doPerformAIActions(const QString &action) { actions << action; }
};

} // namespace

class TestPixelSelectionController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host = std::make_unique<FakePixelSelectionHost>();
        m_pixels = std::make_unique<CPixelSelectionController>(m_host.get());
    }

    void cleanup()
    {
        m_pixels.reset();
        m_host.reset();
    }

    // Each tool's map takes new keys and keeps the ones the update leaves out.
    void storeMergesByToolKey()
    {
        m_pixels->mergeImageSelectParams({{"selection", QVariantMap{{"mode", "new"}, {"action", "reverse"}}}});
        m_pixels->mergeImageSelectParams({{"selection", QVariantMap{{"mode", "all"}}}, {"lasso", QVariantMap{{"w", 2}}}});
        const QVariantMap store = m_pixels->imageSelectParams();
        QCOMPARE(store.value("selection").toMap(), (QVariantMap{{"mode", "all"}, {"action", "reverse"}}));
        QCOMPARE(store.value("lasso").toMap(), (QVariantMap{{"w", 2}}));
    }

    // A plain selection map is stored even without a page, but nothing took it.
    void selectWithoutPageIsStoredButNotTaken()
    {
        const QVariantMap params{{"type", "select"}, {"mode", "add"}};
        QVERIFY(!m_pixels->setParamForImageSelect(params));
        QCOMPARE(m_pixels->lastImageSelectParams(), params);
        QCOMPARE(m_pixels->imageSelectParams().value("selection").toMap(), params);
    }

    // "move" is not stored as the selection's settings.
    void moveIsNotStored()
    {
        QVERIFY(!m_pixels->setParamForImageSelect({{"type", "select"}, {"action", "move"}}));
        QVERIFY(!m_pixels->imageSelectParams().contains("selection"));
    }

    // The custom mask is a later feature: its failure is shown, as a toast
    // unless a message box was asked for, and the map counts as handled.
    void createMaskSaysHowItWent_data()
    {
        QTest::addColumn<bool>("msgbox");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("saved");
        QTest::newRow("toast") << false << "toast" << false;
        QTest::newRow("message box") << true << "info" << false;
        QTest::newRow("saved") << true << "info" << true;
    }

    // "create_mask" saves the selection as a custom mask through the window
    // and tells the user how it went.
    void createMaskSaysHowItWent()
    {
        QFETCH(bool, msgbox);
        QFETCH(QString, type);
        QFETCH(bool, saved);
        m_host->customMaskSaved = saved;
        QVariantMap params{{"type", "select"}, {"action", "create_mask"}};
        if (msgbox)
            params.insert("msgbox", true);
        QVERIFY(m_pixels->setParamForImageSelect(params));
        QCOMPARE(m_host->messageTypes, QStringList{type});
        QVERIFY(m_host->calls.contains("saveSelectionAsCustomMask"));
        QVERIFY(m_host->calls.last().contains(saved ? "successed for create custom mask" : "filed for create custom mask"));
    }

    // A copy of the selection as a new object is never selected, and the
    // user's setting comes back afterwards.
    void unionCopyKeepsAddSelectedSetting()
    {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const bool before = setting->getAddObjSelected();
        setting->setAddObjSelected(true, false);
        QVERIFY(m_pixels->setParamForImageSelect({{"type", "select"}, {"action", "union_copy"}}));
        QCOMPARE(m_host->calls, QStringList{"copySelectionImage(true)"});
        QVERIFY(!m_host->copyAddSelected);
        QVERIFY(setting->getAddObjSelected());
        setting->setAddObjSelected(before, false);
    }

    // Deleting with nothing selected warns and reports failure.
    void deleteWithoutObjectWarns()
    {
        QVERIFY(!m_pixels->setParamForImageSelect({{"type", "select"}, {"action", "delete"}}));
        QCOMPARE(m_host->messageTypes, QStringList{"warning"});
        QVERIFY(!m_host->calls.contains("convertToImage"));
    }

    // The retouch brushes go to the brush engine.
    void retouchGraffitoGoesToBrush()
    {
        QVERIFY(m_pixels->setParamForImageSelect({{"type", "graffito"}, {"pen_type", "blur_filter"}}));
        QVERIFY(m_host->calls.contains("activateImageEditing"));
        QVERIFY(m_host->calls.contains("applyRetouchBrushParams(blur_filter)"));
    }

    // Coming back to the selection tool: "all" starts a new selection and no
    // action repeats; the panel hears of it even with nothing stored.
    void reapplyTurnsAllIntoNew()
    {
        QSignalSpy operate(m_pixels.get(), &CPixelSelectionController::notifySelectionOperateChanged);
        m_pixels->reapplySelectionParams();
        QCOMPARE(operate.count(), 1);
        QVERIFY(m_pixels->lastImageSelectParams().isEmpty());

        m_pixels->mergeImageSelectParams({{"selection", QVariantMap{{"type", "select"}, {"mode", "all"}}}});
        m_pixels->reapplySelectionParams();
        QCOMPARE(operate.count(), 2);
        const QVariantMap applied = m_pixels->lastImageSelectParams();
        QCOMPARE(applied.value("mode").toString(), QStringLiteral("new"));
        QVERIFY(applied.contains("action"));
        QVERIFY(applied.value("action").toString().isEmpty());
    }

    void withoutPage()
    {
        QCOMPARE(m_pixels->checkImageSelectionState("AIIntelligentMatting"), -1);
        QCOMPARE(m_pixels->getSelectionSubType(), QString());
        QVERIFY(!m_pixels->showEmptySelection());
        m_pixels->invertCanvasSelection();
        m_pixels->setSelectionShape("ellipse");
        m_pixels->setParamForPhantomSelect({{"a", 1}});
        QVERIFY(m_host->calls.isEmpty());
    }

    // Starting the selection tool without a page remembers the shape only.
    void insertSelectionWithoutPage()
    {
        QSignalSpy clicked(m_pixels.get(), &CPixelSelectionController::notifySelectionClicked);
        m_pixels->doInsertSelection("ellipse", false, "shape", false);
        QCOMPARE(m_pixels->lastSelectionShapeKey(), QStringLiteral("ellipse"));
        QCOMPARE(clicked.count(), 0);
        QVERIFY(m_host->calls.isEmpty());
    }

    // The bucket announces itself at once; its deferred shape needs a page.
    void paintBucket()
    {
        QSignalSpy kinds(m_pixels.get(), &CPixelSelectionController::objectSelectionChanged);
        QVERIFY(m_pixels->doPaintBucket());
        QCOMPARE(kinds.count(), 1);
        QCOMPARE(kinds.first().first().toString(), QStringLiteral("paintbucket"));
        QCOMPARE(m_host->calls, QStringList{"notifyCurrentToolChanged(paintbucket)"});
    }

    void cmyk()
    {
        const QColor colour = CPixelSelectionController::colorToCMYK(0, 1, 1, 0);
        QCOMPARE(colour.toRgb(), QColor(255, 0, 0));
        QCOMPARE(colour.alpha(), 255);
    }

    // The canvas menu's AI entries go to the AI controller by name (true once
    // handed over); with none, or one that cannot take them, the user is told
    // nothing was sent.
    void canvasAIAction_data()
    {
        QTest::addColumn<int>("receiver"); // 0 none, 1 a plain object, 2 one that takes actions
        QTest::newRow("no AI controller") << 0;
        QTest::newRow("cannot take actions") << 1;
        QTest::newRow("taken") << 2;
    }
    void canvasAIAction()
    {
        QFETCH(int, receiver);
        QObject plain;
        AiActionTaker taker;
        m_host->ai = receiver == 0 ? nullptr : receiver == 1 ? &plain : static_cast<QObject *>(&taker);
        const bool delivered = receiver == 2;
        QCOMPARE(m_pixels->performCanvasAIAction(QStringLiteral("AISmartReplacement")), delivered);
        QCOMPARE(taker.actions, delivered ? QStringList{"AISmartReplacement"} : QStringList());
        QCOMPARE(m_host->calls.size(), delivered ? 0 : 1);
        if (!delivered)
            QVERIFY(m_host->calls.first().startsWith(QLatin1String("showMessage(")));
        m_host->ai = nullptr;
    }

private:
    std::unique_ptr<FakePixelSelectionHost> m_host;
    std::unique_ptr<CPixelSelectionController> m_pixels;
};

VMC_TEST_CLASS(TestPixelSelectionController)
#include "tst_canvas_pixelselection.moc"
