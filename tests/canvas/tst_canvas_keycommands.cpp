#include "TestMain.h"

#include "canvas/KeyActionHost.h"
#include "canvas/KeyCommandController.h"
#include "canvas/KeyCommandHost.h"
#include "canvas/ZoToolController.h"
#include "util/ShortCutKeyManage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A window without a canvas: it keeps the modes the keys ask about and writes
// down every command it is asked to run, with its arguments.
class FakeKeyHost : public IKeyCommandHost, public IKeyActionHost
{
public:
    QStringList calls;
    CZoToolController tools;
    int pageIndex = 1;
    bool maskEditing = false;
    bool cutterShown = false;
    bool programRunning = false;
    bool leftButton = false;
    bool spacePressed = false;
    bool shortcutsEnabled = true;
    QString visibleDialog;
    QStringList passedKeys;

    IFramework *framework() const override { return nullptr; }
    IKvPage *currentPage() override { return nullptr; }
    CZoToolController *toolController() const override { return const_cast<CZoToolController *>(&tools); }
    CKVGraphicsView *currentView() const override { return nullptr; }
    int mainPageIndex() const override { return pageIndex; }
    bool isBrushBusy() const override { return false; }
    bool isLayerMaskEditing() const override { return maskEditing; }
    void endLayerMaskEditing() override { maskEditing = false; calls << QStringLiteral("endLayerMaskEditing"); }
    bool isPerspectiveWarp() const override { return false; }
    void doPerspectiveWarp(int step) override { calls << QStringLiteral("doPerspectiveWarp(%1)").arg(step); }
    bool warpKeyPressEvent(QKeyEvent *) override { return false; }
    bool warpKeyReleaseEvent(QKeyEvent *) override { return false; }
    bool isProgramRunning() const override { return programRunning; }
    void copyProgramBlocks() override { calls << QStringLiteral("copyProgramBlocks"); }
    bool isDialogOpen(const QString &qmlName) const override { return visibleDialog == qmlName; }
    bool isDialogVisible(const QString &qmlName) const override { return visibleDialog == qmlName; }
    bool isSvgType() override { return false; }
    CKVRootObject *getSelectedObject() override { return nullptr; }
    bool isTypingText() override { return false; }
    bool isCutterShown() override { return cutterShown; }
    bool getFilterState() const override { return false; }
    bool isLeftButtonPressed() const override { return leftButton; }
    bool isSpacePressed() const override { return spacePressed; }
    void setSpacePressed(bool pressed) override { spacePressed = pressed; }
    void setSpaceMoveState(bool) override {}
    QPointF lastMouseScenePos() const override { return QPointF(); }
    void setSelectionCursor(const QString &) override {}
    void setToolCursor(const QString &name, int) override { calls << QStringLiteral("setToolCursor(%1)").arg(name); }
    void updatePainterRadius() override {}
    bool getShortcutEnabled() override { return shortcutsEnabled; }
    void setShortcutEnabled(bool state) override
    {
        shortcutsEnabled = state;
        calls << QStringLiteral("setShortcutEnabled(%1)").arg(QVariant(state).toString());
    }
    void showInformationBox(const QString &text) override
    {
        calls << QStringLiteral("showInformationBox(%1)").arg(text);
    }
    void passKeyPress(QKeyEvent *event) override { passedKeys << QKeySequence(event->key()).toString(); }
    void passKeyRelease(QKeyEvent *) override {}

    void undo() override { calls << QStringLiteral("undo"); }
    void redo() override { calls << QStringLiteral("redo"); }
    void copy() override { calls << QStringLiteral("copy"); }
    void paste() override { calls << QStringLiteral("paste"); }
    void deleteObj() override { calls << QStringLiteral("deleteObj"); }
    void doDeleteObj() override { calls << QStringLiteral("doDeleteObj"); }
    void doMergeRotationAttribute() override { calls << QStringLiteral("doMergeRotationAttribute"); }
    void changeViewZoom(int index, bool) override { calls << QStringLiteral("changeViewZoom(%1)").arg(index); }
    int zoomNormalIndex() const override { return 9; }
    void zoomByStep(bool zoomIn) override { calls << QStringLiteral("zoomByStep(%1)").arg(zoomIn); }
    void toggleRuler() override { calls << QStringLiteral("toggleRuler"); }
    void clearGuides() override { calls << QStringLiteral("clearGuides"); }
    void toggleGuidesHidden() override { calls << QStringLiteral("toggleGuidesHidden"); }
    void toggleGuidesLocked() override { calls << QStringLiteral("toggleGuidesLocked"); }
    void createGuideByDialog() override { calls << QStringLiteral("createGuideByDialog"); }
    bool setParamForImageSelect(const QVariantMap &) override { return true; }
    void invertCanvasSelection() override { calls << QStringLiteral("invertCanvasSelection"); }
    void setAction(int action) override { calls << QStringLiteral("setAction(%1)").arg(action); }
    void doSelect() override { calls << QStringLiteral("doSelect"); }
    void notifyCurrentToolChanged(const QString &tool) override
    {
        calls << QStringLiteral("notifyCurrentToolChanged(%1)").arg(tool);
    }
    void doActivateImageEditing(bool) override {}
    void switchNextShape(const QString &kind) override { calls << QStringLiteral("switchNextShape(%1)").arg(kind); }
    void doSetCutterVisable(bool visible) override
    {
        calls << QStringLiteral("doSetCutterVisable(%1)").arg(QVariant(visible).toString());
    }
    void setParamForPainter(const QString &key, const QVariant &value) override
    {
        calls << QStringLiteral("setParamForPainter(%1,%2)").arg(key, value.toString());
    }
    void updateCacheParam(const QString &key, const QString &subKey, const QVariant &value) override
    {
        calls << QStringLiteral("updateCacheParam(%1,%2,%3)").arg(key, subKey, value.toString());
    }
    void hideLayerByShortCut() override { calls << QStringLiteral("hideLayerByShortCut"); }
    void mergeSelectedObjects() override { calls << QStringLiteral("mergeSelectedObjects"); }
    void createGroupObject(int count) override { calls << QStringLiteral("createGroupObject(%1)").arg(count); }
    void arrangeObject(CKVRootObject *, int kind) override { calls << QStringLiteral("arrangeObject(%1)").arg(kind); }
    void updateGroupRightAdjust() override { calls << QStringLiteral("updateGroupRightAdjust"); }
    void createBlankImage() override { calls << QStringLiteral("createBlankImage"); }
    void showColorLevelDialog() override { calls << QStringLiteral("showColorLevelDialog"); }
    void openObjectPhotoFunc(const QString &f) override { calls << QStringLiteral("openObjectPhotoFunc(%1)").arg(f); }
    void invertImage() override { calls << QStringLiteral("invertImage"); }
    void decoloration() override { calls << QStringLiteral("decoloration"); }
    void openEditDialog(const QString &qmlName, const QString &) override
    {
        calls << QStringLiteral("openEditDialog(%1)").arg(qmlName);
    }
    void openCustomMaskDialog() override { calls << QStringLiteral("openCustomMaskDialog"); }
    bool confirmPendingPerspective() override { return true; }
    void doSaveDocument() override { calls << QStringLiteral("doSaveDocument"); }
    void saveDocumentAs() override { calls << QStringLiteral("saveDocumentAs"); }
    void doMenuSaveAsImageFile() override { calls << QStringLiteral("doMenuSaveAsImageFile"); }
    void closeWindow() override { calls << QStringLiteral("closeWindow"); }
    bool browse() override { return record(QStringLiteral("browse")); }
    bool browseShortcutKeyZoom(const QString &zoom) override
    {
        return record(QStringLiteral("browseShortcutKeyZoom(%1)").arg(zoom));
    }
    bool forwardImage(int steps) override { return record(QStringLiteral("forwardImage(%1)").arg(steps)); }
    bool backImage(int steps) override { return record(QStringLiteral("backImage(%1)").arg(steps)); }
    bool soundUndo() override { return record(QStringLiteral("soundUndo")); }
    bool soundRedo() override { return record(QStringLiteral("soundRedo")); }
    bool soundDeleteSelected() override { return record(QStringLiteral("soundDeleteSelected")); }
    bool exportSlices() override { return record(QStringLiteral("exportSlices")); }

private:
    bool record(const QString &call)
    {
        calls << call;
        return false;
    }
};

const int kCtrl = Qt::ControlModifier;
const int kShift = Qt::ShiftModifier;
const int kAlt = Qt::AltModifier;

void press(CKeyCommandController &keys, int key, int modifiers, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat, 1);
    keys.keyPressEvent(&event);
}

} // namespace

class TestKeyCommands : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host = std::make_unique<FakeKeyHost>();
        m_keys = std::make_unique<CKeyCommandController>(m_host.get(), m_host.get());
    }

    void cleanup()
    {
        m_keys.reset();
        m_host.reset();
    }

    // A table action reaches the command of its page; the browser, sound and
    // slice commands go to the host, which says whether they are there yet.
    void shortcutActions_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("copy") << 1 << "" << "FUNC_COPY" << "Ctrl+C" << QStringList{"copy"};
        QTest::newRow("copy only in the editor") << 0 << "" << "FUNC_COPY" << "Ctrl+C" << QStringList{};
        QTest::newRow("paste") << 1 << "" << "FUNC_PASTE" << "Ctrl+V" << QStringList{"paste"};
        QTest::newRow("cut") << 1 << "" << "FUNC_CUT" << "Ctrl+X" << QStringList{"copy", "deleteObj"};
        QTest::newRow("new guide on any page")
            << 0 << "" << "FUNC_CREATE_GUIDE" << "Alt+Ctrl+E" << QStringList{"createGuideByDialog"};
        QTest::newRow("browse") << 0 << "" << "FUNC_BROWSE" << "F2" << QStringList{"browse"};
        QTest::newRow("browser zoom") << 3 << "" << "FUNC_ZOOM_IN_PUZZLE_MODE" << "="
                                      << QStringList{"browseShortcutKeyZoom(zoomIn)"};
        QTest::newRow("browser right") << 3 << "" << "FUNC_RIGHT_BROWSE_MODE" << "Right"
                                       << QStringList{"forwardImage(1)"};
        QTest::newRow("browser up") << 3 << "" << "FUNC_UP_BROWSE_MODE" << "Up" << QStringList{"backImage(3)"};
        QTest::newRow("browser down") << 3 << "" << "FUNC_DOWN_BROWSE_MODE" << "Down"
                                      << QStringList{"forwardImage(3)"};
        QTest::newRow("merge rotation") << 1 << "" << "FUNC_MERGE_ROTATION_ATTRIBUTE" << "Ctrl+Enter"
                                        << QStringList{"doMergeRotationAttribute"};
        QTest::newRow("sound undo") << 1 << "KvAudioCutting.qml" << "FUNC_UNDO" << "Ctrl+Z"
                                    << QStringList{"soundUndo"};
        QTest::newRow("sound redo") << 1 << "KvAudioCutting.qml" << "FUNC_REDO_Z" << "Shift+Ctrl+Z"
                                    << QStringList{"soundRedo"};
        QTest::newRow("sound delete") << 1 << "KvAudioCutting.qml" << "FUNC_DELETE" << "Delete"
                                      << QStringList{"soundDeleteSelected"};
        QTest::newRow("recorder takes every key") << 1 << "KvAudioRecorder.qml" << "FUNC_UNDO" << "Ctrl+Z"
                                                  << QStringList{};
    }

    void shortcutActions()
    {
        QFETCH(int, page);
        QFETCH(QString, dialog);
        QFETCH(QString, function);
        QFETCH(QString, keyText);
        QFETCH(QStringList, calls);
        m_host->pageIndex = page;
        m_host->visibleDialog = dialog;
        // A user table binding just this action.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keys.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QJsonObject entry{{QStringLiteral("function"), function}, {QStringLiteral("key"), keyText},
                                {QStringLiteral("name"), function}};
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("list"), QJsonArray{entry}}}).toJson());
        file.close();
        m_keys->shortCutKeys()->loadShortCutKeys(nullptr, path);
        const ShortCutKey binding = CShortCutKeyManage::parseKeySequence(keyText);
        QCOMPARE(m_keys->shortCutKeys()->getFunctionByKey(binding.key, Qt::KeyboardModifiers(binding.modifiers)),
                 CShortCutKeyManage::getFunctionId(function));
        press(*m_keys, binding.key, int(binding.modifiers));
        QCOMPARE(m_host->calls, calls);
    }

    // The fixed keys of the editor (no shortcut table involved).
    void fixedKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("Ctrl+I inverts") << int(Qt::Key_I) << kCtrl << QStringList{"invertImage"};
        QTest::newRow("Ctrl+Shift+U greys") << int(Qt::Key_U) << (kCtrl | kShift) << QStringList{"decoloration"};
        QTest::newRow("Shift+L next polygon")
            << int(Qt::Key_L) << kShift << QStringList{"switchNextShape(POLYGON)"};
        QTest::newRow("Shift+W next lasso") << int(Qt::Key_W) << kShift << QStringList{"switchNextShape(LASSO)"};
        QTest::newRow("Ctrl+Shift+Alt+S exports slices")
            << int(Qt::Key_S) << (kCtrl | kShift | kAlt) << QStringList{"exportSlices"};
        QTest::newRow("Ctrl+Shift+Alt+I picture info")
            << int(Qt::Key_I) << (kCtrl | kShift | kAlt) << QStringList{"openEditDialog(KvExifInfo.qml)"};
        QTest::newRow("Ctrl+Shift+N blank image")
            << int(Qt::Key_N) << (kCtrl | kShift) << QStringList{"createBlankImage"};
        QTest::newRow("Ctrl+E merges") << int(Qt::Key_E) << kCtrl << QStringList{"mergeSelectedObjects"};
        QTest::newRow("C crops") << int(Qt::Key_C) << 0
                                 << QStringList{"setAction(0)", "doSetCutterVisable(true)",
                                                "setShortcutEnabled(false)"};
        QTest::newRow("V selects")
            << int(Qt::Key_V) << 0
            << QStringList{"setAction(0)", "notifyCurrentToolChanged(select_tool)", "doSelect"};
    }

    void fixedKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, calls);
        press(*m_keys, key, modifiers);
        QCOMPARE(m_host->calls, calls);
    }

    void fixedToolKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("tool");
        QTest::newRow("B") << int(Qt::Key_B) << 0 << "graffiti";
        QTest::newRow("T") << int(Qt::Key_T) << 0 << "text";
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << kCtrl << "deform";
        QTest::newRow("Shift+C") << int(Qt::Key_C) << kShift << "cut_slice";
        QTest::newRow("W") << int(Qt::Key_W) << 0 << "lasso";
        QTest::newRow("Alt+T") << int(Qt::Key_T) << kAlt << "";
    }

    void fixedToolKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, tool);
        QSignalSpy chosen(m_keys.get(), &CKeyCommandController::notifyChooseLeftFunc);
        press(*m_keys, key, modifiers);
        QCOMPARE(chosen.isEmpty() ? QString() : chosen.at(0).at(0).toString(), tool);
    }

    // Each gate in turn takes the key before the tool keys see it.
    void gatesComeFirst_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("keys blocked") << "blocked";
        QTest::newRow("mask editing") << "mask";
        QTest::newRow("crop frame") << "crop";
        QTest::newRow("home page") << "home";
        QTest::newRow("running program") << "program";
    }

    void gatesComeFirst()
    {
        QFETCH(QString, mode);
        if (mode == QLatin1String("blocked"))
            m_keys->setKeyPressEvent(true);
        else if (mode == QLatin1String("mask"))
            m_host->maskEditing = true;
        else if (mode == QLatin1String("crop"))
            m_host->cutterShown = true;
        else if (mode == QLatin1String("program"))
            m_host->programRunning = true;
        else
            m_host->pageIndex = 0;
        QSignalSpy chosen(m_keys.get(), &CKeyCommandController::notifyChooseLeftFunc);
        press(*m_keys, Qt::Key_T, 0);
        QCOMPARE(chosen.count(), 0);
        // Keys no gate swallows reach the widget's own handler.
        const bool passed = mode != QLatin1String("blocked") && mode != QLatin1String("mask");
        QCOMPARE(m_host->passedKeys, passed ? QStringList{QStringLiteral("T")} : QStringList());
    }

    void escapeEndsMaskEditingOnly()
    {
        m_host->maskEditing = true;
        press(*m_keys, Qt::Key_C, kCtrl);
        QVERIFY(m_host->calls.isEmpty());
        press(*m_keys, Qt::Key_Escape, 0);
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("endLayerMaskEditing")});
    }

    void programCopiesItsBlocks()
    {
        m_host->programRunning = true;
        QKeyEvent event(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        event.ignore();
        m_keys->keyPressEvent(&event);
        QVERIFY(event.isAccepted());
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("copyProgramBlocks")});
        QVERIFY(m_host->passedKeys.isEmpty());
    }

    void escapeClosesTheCollage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("collage") << 2 << 0 << true;
        QTest::newRow("browser") << 3 << 0 << true;
        QTest::newRow("collage with ctrl") << 2 << kCtrl << false;
        QTest::newRow("home") << 0 << 0 << false;
    }

    void escapeClosesTheCollage()
    {
        QFETCH(int, page);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        m_host->pageIndex = page;
        QSignalSpy close(m_keys.get(), &CKeyCommandController::notifyBrowseOrPuzzleClose);
        press(*m_keys, Qt::Key_Escape, modifiers);
        QCOMPARE(close.count(), closes ? 1 : 0);
    }

    void opacityDigits_data()
    {
        QTest::addColumn<QList<int>>("digits");
        QTest::addColumn<QList<int>>("percents");
        QTest::newRow("one digit") << QList<int>{3} << QList<int>{30};
        QTest::newRow("zero is full") << QList<int>{0} << QList<int>{100};
        QTest::newRow("two fives") << QList<int>{5, 5} << QList<int>{50, 55};
        QTest::newRow("zero then five") << QList<int>{0, 5} << QList<int>{100, 5};
    }

    void opacityDigits()
    {
        QFETCH(QList<int>, digits);
        QFETCH(QList<int>, percents);
        QSignalSpy opacity(m_keys.get(), &CKeyCommandController::notifyUpdateTransparent);
        for (int digit : digits)
            press(*m_keys, Qt::Key_0 + digit, 0);
        QCOMPARE(opacity.count(), digits.size());
        for (int i = 0; i < digits.size(); ++i) {
            QCOMPARE(opacity.at(i).at(0).toInt(), percents.at(i));
            QCOMPARE(opacity.at(i).at(2).toBool(), true);
        }
        QVERIFY(m_keys->isQmlTransparent());
        // The entry ends a second after the first digit with the last value.
        QVERIFY(opacity.wait(5000));
        QCOMPARE(opacity.last().at(0).toInt(), percents.last());
        QCOMPARE(opacity.last().at(2).toBool(), false);
        QVERIFY(!m_keys->isQmlTransparent());
    }

    void digitsWaitForTheMouseButton()
    {
        m_host->leftButton = true;
        QSignalSpy opacity(m_keys.get(), &CKeyCommandController::notifyUpdateTransparent);
        press(*m_keys, Qt::Key_5, 0);
        QCOMPARE(opacity.count(), 0);
    }

    void opacityDigitMath()
    {
        QCOMPARE(CKeyCommandController::opacityForDigit(4, false, 55), 40);
        QCOMPARE(CKeyCommandController::opacityForDigit(7, true, 30), 37);
        QCOMPARE(CKeyCommandController::opacityForDigit(0, true, 100), 0);
    }

    void brushSizeBrackets_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("brush");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("command");
        const int up = Qt::Key_BracketRight;
        const int down = Qt::Key_BracketLeft;
        QTest::newRow("painter capped at 1000") << int(CZoToolController::GRAFFITI) << "" << true << 995
                                                << QList<int>{up} << 1000 << "setParamForPainter(radius,1000)";
        QTest::newRow("painter floor 1") << int(CZoToolController::ERASEBRUSH) << "" << true << 3
                                         << QList<int>{down, down, down} << 1 << "setParamForPainter(radius,1)";
        QTest::newRow("clone capped at 255") << int(CZoToolController::ADJUSTPEN) << "clone" << true << 250
                                             << QList<int>{up} << 255 << "updateCacheParam(clone,pen_width,255)";
        QTest::newRow("retouch capped at 1000") << int(CZoToolController::ADJUSTPEN) << "bright" << true << 990
                                                << QList<int>{up} << 1000
                                                << "updateCacheParam(bright,pen_width,1000)";
        QTest::newRow("other pen uncapped") << int(CZoToolController::ADJUSTPEN) << "sponge" << true << 990
                                            << QList<int>{up} << 1090 << "updateCacheParam(sponge,pen_width,1090)";
        QTest::newRow("pen width kept without the flag") << int(CZoToolController::ADJUSTPEN) << "clone" << false
                                                         << 20 << QList<int>{up} << 25 << "";
    }

    void brushSizeBrackets()
    {
        QFETCH(int, tool);
        QFETCH(QString, brush);
        QFETCH(bool, byKey);
        QFETCH(int, start);
        QFETCH(QList<int>, keys);
        QFETCH(int, result);
        QFETCH(QString, command);
        m_host->tools.setToolType(tool);
        m_keys->setPainterRadius(start);
        m_keys->setRetouchPen(brush.isEmpty() ? QStringLiteral("clone") : brush, start, byKey);
        QSignalSpy attribute(m_keys.get(), &CKeyCommandController::notifyAttributeChanged);
        for (int key : keys)
            press(*m_keys, key, 0);
        const int value = brush.isEmpty() ? m_keys->painterRadius() : m_keys->retouchPenWidth();
        QCOMPARE(value, result);
        QCOMPARE(m_host->calls.isEmpty() ? QString() : m_host->calls.last(), command);
        QCOMPARE(attribute.isEmpty() ? 0 : attribute.last().at(1).toInt(), command.isEmpty() ? 0 : result);
        // A bracket ends the retouch pen's width-by-key turn.
        if (!brush.isEmpty())
            QVERIFY(!m_keys->isWidthByKey());
    }

    void displayTextOfAKeyPress_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        const int keypad = Qt::KeypadModifier;
        QTest::newRow("exclamation") << int(Qt::Key_Exclam) << (kCtrl | kShift) << "Shift+Ctrl+1";
        QTest::newRow("all modifiers") << int(Qt::Key_K) << (kCtrl | kShift | kAlt) << "Alt+Shift+Ctrl+K";
        QTest::newRow("letter alone") << int(Qt::Key_K) << 0 << "";
        QTest::newRow("function key alone") << int(Qt::Key_F5) << 0 << "F5";
        QTest::newRow("function key with ctrl") << int(Qt::Key_F12) << kCtrl << "Ctrl+F12";
        QTest::newRow("escape") << int(Qt::Key_Escape) << kCtrl << "";
        QTest::newRow("colon unshifted") << int(Qt::Key_Colon) << (kCtrl | kShift) << "Shift+Ctrl+;";
        QTest::newRow("plus key") << int(Qt::Key_Plus) << kCtrl << "Ctrl+=";
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << (kCtrl | keypad) << "Ctrl++";
        QTest::newRow("asterisk") << int(Qt::Key_Asterisk) << (kCtrl | kAlt | kShift) << "Alt+Shift+Ctrl+8";
        QTest::newRow("keypad asterisk") << int(Qt::Key_Asterisk) << (kCtrl | keypad) << "Ctrl+*";
        QTest::newRow("bracket") << int(Qt::Key_BracketLeft) << kCtrl << "Ctrl+[";
        QTest::newRow("parenthesis with alt") << int(Qt::Key_ParenRight) << (kCtrl | kAlt) << "Alt+Shift+Ctrl+0";
    }

    void displayTextOfAKeyPress()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QCOMPARE(CKeyCommandController::updateShortcutDisplay(key, modifiers), text);
    }

    void readJsonAnswersEmptyOnAParseError()
    {
        QVERIFY(CKeyCommandController::readJson(QStringLiteral("{\"a\": ")).isEmpty());
        const QJsonDocument parsed = CKeyCommandController::readJson(QStringLiteral("{\"a\": 1}"));
        QCOMPARE(parsed.object().value(QStringLiteral("a")).toInt(), 1);
    }

private:
    std::unique_ptr<FakeKeyHost> m_host;
    std::unique_ptr<CKeyCommandController> m_keys;
};

VMC_TEST_CLASS(TestKeyCommands)
#include "tst_canvas_keycommands.moc"
