/*
 * Checks how the key command controller turns key presses into commands. A test sets the modes of
 * a fake window, loads a shortcut table where it needs one, and sends key events straight into the
 * controller; the outcome is read from the fake's call log, the keys passed on to the widget, and
 * the controller's own signals. Some tests also open a real framework page with a selected object,
 * because those keys act on the selection. The modes must be in place before the key is pressed,
 * as the tests are largely about which of them takes a key first.
 */
#include "TestMain.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/KeyActionHost.h"
#include "canvas/KeyCommandController.h"
#include "canvas/KeyCommandHost.h"
#include "canvas/ZoToolController.h"
#include "util/ShortCutKeyManage.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A page object that answers the perspective warp's two picture properties:
// whether the first step may advance (228) and the steps of its own undo (227).
class KeysObject : public CBaseObject
{
public:
    // The type is what the tests vary, since several keys tell pictures from other objects by it.
    explicit KeysObject(int type) { setObjectType(type); }
    bool canAdvance = false;
    // One entry for each step the warp was told to take: false for undo, true for redo.
    QList<bool> undoSteps;
    QList<int> keys;

    // Notes the key first and then lets the base class handle it as usual, so a test can prove
    // which object got the event.
    void keyPressEvent(QKeyEvent *event) override
    {
        keys << event->key();
        CBaseObject::keyPressEvent(event);
    }

    // The answer travels through the stream: the value is written into it and the return value
    // says that the property is known. Other properties keep the base class's answers, so the
    // object still behaves like an ordinary page object.
    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id != SP_IMAGE_PERSPECTIVE_CAN_ADVANCE)
            return CBaseObject::GetSpecialProperty(id, stream);
        stream << canAdvance;
        return true;
    }
    // The stream runs the other way here: the caller has written one bool, and reading exactly
    // that one gives the direction of the step.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        if (id != SP_IMAGE_PERSPECTIVE_UNDO_REDO)
            return CBaseObject::SetSpecialProperty(id, stream, flag);
        bool redo = false;
        stream >> redo;
        undoSteps << redo;
        return true;
    }
};

// A window without a canvas: it keeps the modes the keys ask about and writes
// down every command it is asked to run, with its arguments.
class FakeKeyHost : public IKeyCommandHost, public IKeyActionHost
{
public:
    // The tests mostly compare this list as a whole, so it proves the order of the commands and
    // also that no further one ran.
    QStringList calls;
    CZoToolController tools;
    // As the tests use it: 0 is the home page, 1 the editor, 2 the collage and 3 the browser. The
    // editor is the default, so a test that says nothing about the page runs there.
    int pageIndex = 1;
    bool maskEditing = false;
    bool cutterShown = false;
    bool programRunning = false;
    bool leftButton = false;
    bool spacePressed = false;
    bool shortcutsEnabled = true;
    QString visibleDialog;
    // Keys the controller hands on to the widget instead of keeping. Together with an empty call
    // log this tells a key that was swallowed from one that was merely not used.
    QStringList passedKeys;
    // A real framework and page where a test opens one.
    IFramework *fw = nullptr;
    IKvPage *page = nullptr;
    bool fontOverlay = false;
    bool online = false;
    bool perspective = false;
    int step = 1;
    CKVRootObject *perspectiveTarget = nullptr;
    CKVRootObject *layerSelected = nullptr;
    // Which of the adjustment target checks fail.
    QString failingCheck;
    // The answer of finishWarpBeforeDocumentChange; false plays a warp that cannot end now, which
    // must hold back the command that wanted to run.
    bool warpFinishes = true;
    CKVGraphicsView *view = nullptr;

    IFramework *framework() const override { return fw; }
    IKvPage *currentPage() override { return page; }
    CZoToolController *toolController() const override { return const_cast<CZoToolController *>(&tools); }
    CKVGraphicsView *currentView() const override { return view; }
    int mainPageIndex() const override { return pageIndex; }
    bool isBrushBusy() const override { return false; }
    bool isFontReplaceOverlayShown() const override { return fontOverlay; }
    bool isLayerMaskEditing() const override { return maskEditing; }
    // Drops the flag as well as logging, so the next key meets a window that has left mask
    // editing.
    void endLayerMaskEditing() override { maskEditing = false; calls << QStringLiteral("endLayerMaskEditing"); }
    bool isPerspectiveWarp() const override { return perspective; }
    void doPerspectiveWarp(int to) override { calls << QStringLiteral("doPerspectiveWarp(%1)").arg(to); }
    int perspectiveStep() const override { return step; }
    CKVRootObject *perspectiveObject() override { return perspectiveTarget; }
    bool warpKeyPressEvent(QKeyEvent *) override { return false; }
    bool warpKeyReleaseEvent(QKeyEvent *) override { return false; }
    bool isProgramRunning() const override { return programRunning; }
    void copyProgramBlocks() override { calls << QStringLiteral("copyProgramBlocks"); }
    // Both dialog questions are answered from the one name in visibleDialog, so here a dialog is
    // either open and visible or neither.
    bool isDialogOpen(const QString &qmlName) const override { return visibleDialog == qmlName; }
    bool isDialogVisible(const QString &qmlName) const override { return visibleDialog == qmlName; }
    bool isSvgType() override { return false; }
    CKVRootObject *getSelectedObject() override { return nullptr; }
    bool isTypingText() override { return false; }
    bool isCutterShown() override { return cutterShown; }
    bool getFilterState() const override { return false; }
    bool isOnlineMode() const override { return online; }
    CKVRootObject *firstSelectedLayer() override { return layerSelected; }
    bool checkWarpSelection(bool warn) override
    {
        return check(QStringLiteral("checkWarpSelection(%1)").arg(QVariant(warn).toString()));
    }
    bool checkImageObject(CKVRootObject *) override { return check(QStringLiteral("checkImageObject")); }
    bool checkWarpImageObject(bool warn) override
    {
        return check(QStringLiteral("checkWarpImageObject(%1)").arg(QVariant(warn).toString()));
    }
    bool isLeftButtonPressed() const override { return leftButton; }
    bool isSpacePressed() const override { return spacePressed; }
    void setSpacePressed(bool pressed) override { spacePressed = pressed; }
    void setSpaceMoveState(bool) override {}
    QPointF lastMouseScenePos() const override { return QPointF(); }
    void setSelectionCursor(const QString &) override {}
    void setToolCursor(const QString &name, int) override { calls << QStringLiteral("setToolCursor(%1)").arg(name); }
    void updatePainterRadius() override {}
    bool getShortcutEnabled() override { return shortcutsEnabled; }
    // Keeps the state and logs the change, so a test can see the switch in its place among the
    // other commands.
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
    void refreshSoundUndoRedoStatus() override { calls << QStringLiteral("refreshSoundUndoRedoStatus"); }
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
    void setTabAddObject(bool add) override
    {
        calls << QStringLiteral("setTabAddObject(%1)").arg(QVariant(add).toString());
    }
    void applyToolParams(CKVRootObject *, const QVariantMap &params) override
    {
        calls << QStringLiteral("applyToolParams(%1)").arg(params.value(QStringLiteral("type")).toString());
    }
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
    // Logged even when the answer is false, so a row can tell a warp that was asked and refused
    // from one that was not asked at all.
    bool finishWarpBeforeDocumentChange() override
    {
        calls << QStringLiteral("finishWarpBeforeDocumentChange");
        return warpFinishes;
    }
    // The log has room for the kind only; the object is kept aside so that the test can check
    // which one was moved.
    void arrangeObject(CKVRootObject *object, int kind) override
    {
        calls << QStringLiteral("arrangeObject(%1)").arg(kind);
        arranged = object;
    }
    CKVRootObject *arranged = nullptr;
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
    void connectToHostCorvathWebUrl() override { calls << QStringLiteral("connectToHostCorvathWebUrl"); }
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
    // For the commands that report whether they exist: it logs the call and answers false. The
    // tests that use it therefore check that the host was asked, not what a successful command
    // would lead to.
    bool record(const QString &call)
    {
        calls << call;
        return false;
    }
    // Logs the question before answering it, so a failing check still appears in the list. The
    // match is on the beginning of the text: "checkWarpSelection" fails "checkWarpSelection(true)"
    // whatever the flag. An empty failingCheck would match any text, as every string starts with
    // the empty one, so it needs the second condition to mean that all checks pass.
    bool check(const QString &call)
    {
        calls << call;
        return !call.startsWith(failingCheck) || failingCheck.isEmpty();
    }
};

// Plain ints, because the data tables carry modifiers in int columns and a row must stream exactly
// the type its column was declared with.
const int kCtrl = Qt::ControlModifier;
const int kShift = Qt::ShiftModifier;
const int kAlt = Qt::AltModifier;

// Calls the controller directly, with no widget, focus or event queue in between, so what the key
// causes at once has happened when this returns. The event carries no text; a key is known by its
// code and modifiers alone.
void press(CKeyCommandController &keys, int key, int modifiers, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat, 1);
    keys.keyPressEvent(&event);
}

} // namespace

class TestKeyCommands : public QObject
{
    Q_OBJECT

private:
    // A user shortcut table binding the given actions (function → key text).
    void bind(const QList<QPair<QString, QString>> &bindings)
    {
        // The file holds one object with a "list" of entries, such as {"function": "FUNC_UNDO",
        // "key": "Ctrl+Z", "name": "FUNC_UNDO"}.
        QJsonArray list;
        for (const auto &binding : bindings)
            list.append(QJsonObject{{QStringLiteral("function"), binding.first},
                                    {QStringLiteral("key"), binding.second},
                                    {QStringLiteral("name"), binding.first}});
        // The counter gives each table a file name of its own within the shared folder, so no test
        // reads a table written by another.
        const QString path = m_tables.filePath(QStringLiteral("keys%1.json").arg(++m_tableCount));
        QFile file(path);
        // In a helper this macro leaves the helper only. The test is marked as failed, but its
        // remaining lines still run.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("list"), list}}).toJson());
        // Closed before loading, because written data may still sit in the file's buffer until
        // then.
        file.close();
        m_keys->shortCutKeys()->loadShortCutKeys(nullptr, path);
    }

    // A real page with one selected object of a type in the fake window.
    KeysObject *openPageWith(int type)
    {
        // The document is kept in a member so that cleanup can close it, whichever way the test
        // ends.
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_host->fw = m_framework;
        m_host->page = m_document->getPage(0);
        auto *obj = new KeysObject(type);
        // If the page does not take the object, the reference made by new is still ours and is
        // given back here. After a successful add the tests do not release it. The null answer is
        // for the caller to check.
        if (!m_host->page->addObject(obj, QPointF(), false, false)) {
            obj->Release();
            return nullptr;
        }
        // Adding does not stand in for selecting: the keys under test look at the selection, so it
        // is made explicitly.
        m_host->page->selectObject(obj);
        return obj;
    }

private slots:
    void initTestCase()
    {
        // The framework is created once and shared by all the tests of this class, while documents
        // and controllers are made anew for each test that needs them.
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
    }

    void cleanupTestCase() { ReleaseFramework(); }

    void init()
    {
        m_host = std::make_unique<FakeKeyHost>();
        // One fake plays both roles: the first argument answers questions about the window's
        // state, the second runs the commands. That is how a single log can show checks and
        // commands in their order.
        m_keys = std::make_unique<CKeyCommandController>(m_host.get(), m_host.get());
    }

    void cleanup()
    {
        // Taken down from the user to the used: the controller works on the host, and the host
        // holds a bare pointer to a page of the document, so the document is closed last. Tests
        // that opened no page have none to close.
        m_keys.reset();
        m_host.reset();
        if (m_document)
            m_framework->closeDocument(m_document);
        m_document = nullptr;
    }

    // The font-replacement overlay rests the keyboard: no tool key, nothing
    // passed on.
    void fontOverlayTakesEveryKey()
    {
        m_host->fontOverlay = true;
        QSignalSpy chosen(m_keys.get(), &CKeyCommandController::notifyChooseLeftFunc);
        press(*m_keys, Qt::Key_T, 0);
        // T would otherwise choose the text tool, as the tool key test shows, so silence here is
        // the overlay's doing.
        QCOMPARE(chosen.count(), 0);
        QVERIFY(m_host->passedKeys.isEmpty());
    }

    // Return in the perspective warp: the first step goes on to the second
    // only when the picture says it can; the second confirms.
    void perspectiveReturnTakesTwoSteps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("canAdvance");
        QTest::addColumn<QStringList>("calls");
        // The fake keeps the step it was given, so each row looks at one press in one step: from
        // step 1 the warp is sent to 2, and from step 2 to 3.
        QTest::newRow("first step, picture not ready") << 1 << false << QStringList();
        QTest::newRow("first step, picture ready") << 1 << true << QStringList{"doPerspectiveWarp(2)"};
        QTest::newRow("second step confirms") << 2 << false << QStringList{"doPerspectiveWarp(3)"};
    }

    void perspectiveReturnTakesTwoSteps()
    {
        QFETCH(int, step);
        QFETCH(bool, canAdvance);
        QFETCH(QStringList, calls);
        // Lives on the stack and on no page; the controller gets it from the host's
        // perspectiveObject, so no framework or document is needed.
        KeysObject picture(OT_IMAGE);
        picture.canAdvance = canAdvance;
        m_host->perspective = true;
        m_host->step = step;
        m_host->perspectiveTarget = &picture;
        press(*m_keys, Qt::Key_Return, 0);
        QCOMPARE(m_host->calls, calls);
        // Return stays with the warp even when the picture is not ready: it does nothing, but the
        // widget must not get it either.
        QVERIFY(m_host->passedKeys.isEmpty());
    }

    // Undo and redo in the perspective warp step the picture's own warp
    // (property 227) and refresh the undo buttons; anything else is ignored.
    void perspectiveUndoRedoStepThePicture_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withFramework");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QList<bool>>("steps");
        QTest::newRow("undo") << int(OT_IMAGE) << true << "Ctrl+Z" << QList<bool>{false};
        QTest::newRow("redo") << int(OT_IMAGE) << true << "Ctrl+Y" << QList<bool>{true};
        QTest::newRow("redo z") << int(OT_IMAGE) << true << "Shift+Ctrl+Z" << QList<bool>{true};
        // Copy is bound in the table below, so this row proves that the warp ignores a known
        // shortcut and not just an unknown key.
        QTest::newRow("other key") << int(OT_IMAGE) << true << "Ctrl+C" << QList<bool>();
        QTest::newRow("not a picture") << int(OT_TEXT) << true << "Ctrl+Z" << QList<bool>();
        QTest::newRow("no framework") << int(OT_IMAGE) << false << "Ctrl+Z" << QList<bool>();
    }

    void perspectiveUndoRedoStepThePicture()
    {
        QFETCH(int, type);
        QFETCH(bool, withFramework);
        QFETCH(QString, keyText);
        QFETCH(QList<bool>, steps);
        // All four bindings are loaded for each row, so that a wrong choice between undo and the
        // two redo keys would show.
        bind({{QStringLiteral("FUNC_UNDO"), QStringLiteral("Ctrl+Z")},
              {QStringLiteral("FUNC_REDO"), QStringLiteral("Ctrl+Y")},
              {QStringLiteral("FUNC_REDO_Z"), QStringLiteral("Shift+Ctrl+Z")},
              {QStringLiteral("FUNC_COPY"), QStringLiteral("Ctrl+C")}});
        KeysObject picture(type);
        m_host->perspective = true;
        m_host->perspectiveTarget = &picture;
        m_host->fw = withFramework ? m_framework : nullptr;
        // Reads the key text the way the shortcut table writes it, so that the press and the
        // binding come from the same words.
        const ShortCutKey binding = CShortCutKeyManage::parseKeySequence(keyText);
        press(*m_keys, binding.key, int(binding.modifiers));
        QCOMPARE(picture.undoSteps, steps);
        // The buttons are refreshed once per step taken. Where no step is made, because of the
        // key, the object's type or the missing framework, the log has to stay empty.
        QCOMPARE(m_host->calls, steps.isEmpty() ? QStringList() : QStringList{"refreshSoundUndoRedoStatus"});
        QVERIFY(m_host->passedKeys.isEmpty());
    }

    // The collage's share and upload keys need the online services and the
    // collage's buttons.
    void collageShareAndUpload_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<int>("shares");
        QTest::addColumn<int>("uploads");
        // Each row expects counts for both signals, so a share key that also triggered an upload
        // would fail.
        QTest::newRow("share") << "FUNC_SHARE_PUZZLE_MODE" << true << true << 1 << 0;
        QTest::newRow("upload") << "FUNC_UPLOAD_PUZZLE_MODE" << true << true << 0 << 1;
        QTest::newRow("offline") << "FUNC_SHARE_PUZZLE_MODE" << false << true << 0 << 0;
        QTest::newRow("buttons off") << "FUNC_UPLOAD_PUZZLE_MODE" << true << false << 0 << 0;
    }

    void collageShareAndUpload()
    {
        QFETCH(QString, function);
        QFETCH(bool, online);
        QFETCH(bool, buttons);
        QFETCH(int, shares);
        QFETCH(int, uploads);
        // Whatever the function, it is bound to Ctrl+K, so the press below can stay the same for
        // all rows.
        bind({{function, QStringLiteral("Ctrl+K")}});
        // Page, services and buttons all have to allow the command; the rows switch off one of the
        // last two at a time.
        m_host->pageIndex = 2;
        m_host->online = online;
        m_keys->setPuzzleBtnEnabled(buttons);
        QSignalSpy share(m_keys.get(), &CKeyCommandController::notifyShareImage);
        QSignalSpy upload(m_keys.get(), &CKeyCommandController::notifyUploadToAlbum);
        press(*m_keys, Qt::Key_K, kCtrl);
        QCOMPARE(share.count(), shares);
        QCOMPARE(upload.count(), uploads);
    }

    // The editor's share and upload keys open their pages over the current
    // page, only with the online services on.
    void editorShareAndUpload_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("calls");
        // Here the outcome is a page opened through the host, unlike the collage, which sends a
        // signal for the same wish.
        QTest::newRow("share") << "FUNC_SHARE" << true << QStringList{"openEditDialog(KvShareImage.qml)"};
        QTest::newRow("upload") << "FUNC_UPLOAD" << true << QStringList{"openEditDialog(KvUploadToAlbum.qml)"};
        QTest::newRow("offline") << "FUNC_SHARE" << false << QStringList();
    }

    void editorShareAndUpload()
    {
        QFETCH(QString, function);
        QFETCH(bool, online);
        QFETCH(QStringList, calls);
        bind({{function, QStringLiteral("Ctrl+K")}});
        m_host->online = online;
        press(*m_keys, Qt::Key_K, kCtrl);
        QCOMPARE(m_host->calls, calls);
    }

    // The collage's print and save keys act on the collage page with its
    // buttons enabled, never on the editor page.
    void collagePrintAndSave_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<int>("prints");
        QTest::addColumn<int>("saves");
        QTest::newRow("print") << "FUNC_PRINT_PUZZLE_MODE" << 2 << true << 1 << 0;
        QTest::newRow("save") << "FUNC_SAVE_PUZZLE_MODE" << 2 << true << 0 << 1;
        QTest::newRow("buttons off") << "FUNC_SAVE_PUZZLE_MODE" << 2 << false << 0 << 0;
        // The buttons are enabled in this row and the next two, so it is the page alone that stops
        // the key.
        QTest::newRow("editor page, print") << "FUNC_PRINT_PUZZLE_MODE" << 1 << true << 0 << 0;
        QTest::newRow("editor page, save") << "FUNC_SAVE_PUZZLE_MODE" << 1 << true << 0 << 0;
        QTest::newRow("browser page") << "FUNC_SAVE_PUZZLE_MODE" << 3 << true << 0 << 0;
    }

    void collagePrintAndSave()
    {
        QFETCH(QString, function);
        QFETCH(int, page);
        QFETCH(bool, buttons);
        QFETCH(int, prints);
        QFETCH(int, saves);
        bind({{function, QStringLiteral("Ctrl+K")}});
        m_host->pageIndex = page;
        // Set explicitly for both values; what holds before the first such call is a test of its
        // own below.
        m_keys->setPuzzleBtnEnabled(buttons);
        QSignalSpy print(m_keys.get(), &CKeyCommandController::notifyPuzzlePrint);
        QSignalSpy save(m_keys.get(), &CKeyCommandController::notifyPuzzleSave);
        press(*m_keys, Qt::Key_K, kCtrl);
        QCOMPARE(print.count(), prints);
        QCOMPARE(save.count(), saves);
    }

    // Until the collage page enables them, its buttons' keys do nothing.
    void collageButtonsStartDisabled()
    {
        bind({{QStringLiteral("FUNC_SAVE_PUZZLE_MODE"), QStringLiteral("Ctrl+K")}});
        m_host->pageIndex = 2;
        // The page is right and the key is bound, and setPuzzleBtnEnabled has not been called, so
        // only the controller's initial state can hold the signal back.
        QSignalSpy save(m_keys.get(), &CKeyCommandController::notifyPuzzleSave);
        press(*m_keys, Qt::Key_K, kCtrl);
        QCOMPARE(save.count(), 0);
    }

    // F5 on the home page tries the partner pages again; elsewhere nothing.
    void f5TriesThePartnerPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("home") << 0 << QStringList{"connectToHostCorvathWebUrl"};
        QTest::newRow("editor") << 1 << QStringList();
    }

    void f5TriesThePartnerPages()
    {
        QFETCH(int, page);
        QFETCH(QStringList, calls);
        m_host->pageIndex = page;
        press(*m_keys, Qt::Key_F5, 0);
        QCOMPARE(m_host->calls, calls);
    }

    // The colour level, colour balance, curves and hue keys run only on a
    // shown, unlocked picture that passes the three target checks, in order.
    void adjustmentKeysCheckTheirTarget_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("calls");
        // The full run of questions in its fixed order. The rows below cut it off where a check
        // fails, and the command follows only after all three.
        const QStringList checks{"checkWarpSelection(true)", "checkImageObject", "checkWarpImageObject(true)"};
        const int ctrlL = int(Qt::Key_L);
        QTest::newRow("colour level") << ctrlL << kCtrl << "" << "" << (checks + QStringList{"showColorLevelDialog"});
        QTest::newRow("colour balance") << int(Qt::Key_B) << kCtrl << "" << ""
                                        << (checks + QStringList{"openObjectPhotoFunc(color balance)"});
        QTest::newRow("curves") << int(Qt::Key_M) << kCtrl << "" << ""
                                << (checks + QStringList{"openObjectPhotoFunc(curve)"});
        QTest::newRow("hue") << int(Qt::Key_U) << kCtrl << "" << "" << (checks + QStringList{"openObjectPhotoFunc(hue)"});
        // The first check fails, so the expected list is cut to that one entry: the other two must
        // not even be asked.
        QTest::newRow("colour level, no single selection")
            << ctrlL << kCtrl << "checkWarpSelection" << "" << QStringList(checks.mid(0, 1));
        QTest::newRow("curves, not a picture") << int(Qt::Key_M) << kCtrl << "checkImageObject" << ""
                                               << QStringList(checks.mid(0, 2));
        // Here the last check fails. All three appear in the log, but no command comes after them.
        QTest::newRow("hue, warp picture refused") << int(Qt::Key_U) << kCtrl << "checkWarpImageObject" << ""
                                                   << checks;
        // A locked or hidden picture is turned away before the first check, hence the empty lists.
        QTest::newRow("colour balance, locked") << int(Qt::Key_B) << kCtrl << "" << "locked" << QStringList();
        QTest::newRow("colour level, hidden") << ctrlL << kCtrl << "" << "hidden" << QStringList();
    }

    void adjustmentKeysCheckTheirTarget()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, failing);
        QFETCH(QString, state);
        QFETCH(QStringList, calls);
        // Only the colour level is bound by this table; the rows for the other adjustments press
        // their keys without an entry in it.
        bind({{QStringLiteral("FUNC_SETTING_COLOR_LEVEL"), QStringLiteral("Ctrl+L")}});
        KeysObject *picture = openPageWith(OT_IMAGE);
        QVERIFY(picture);
        if (state == QLatin1String("locked"))
            picture->setLocked(true, false, false);
        else if (state == QLatin1String("hidden"))
            picture->setVisible(false, false);
        // Set after the page is ready and before the press; in rows with an empty name each check
        // passes.
        m_host->failingCheck = failing;
        press(*m_keys, key, modifiers);
        QCOMPARE(m_host->calls, calls);
    }

    // The layer order keys move the layer list's first selected layer.
    void layerOrderKeysMoveTheListSelection_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<int>("kind");
        // The last column is the number passed to arrangeObject: 0 for top, 1 for up, 2 for down
        // and 3 for bottom. It does not follow the order of the rows.
        QTest::newRow("down") << "FUNC_FORMAT_LAYER_DOWN" << "Ctrl+[" << 2;
        QTest::newRow("bottom") << "FUNC_FORMAT_LAYER_BOTTOM" << "Shift+Ctrl+[" << 3;
        QTest::newRow("up") << "FUNC_FORMAT_LAYER_UP" << "Ctrl+]" << 1;
        QTest::newRow("top") << "FUNC_FORMAT_LAYER_TOP" << "Shift+Ctrl+]" << 0;
    }

    void layerOrderKeysMoveTheListSelection()
    {
        QFETCH(QString, function);
        QFETCH(QString, keyText);
        QFETCH(int, kind);
        bind({{function, keyText}});
        QVERIFY(openPageWith(OT_IMAGE));
        // A second object, of another type and not on the page, so the layer list's selection
        // differs from the page's selected picture. The comparison further down then proves which
        // of the two is moved.
        KeysObject layer(OT_TEXT);
        m_host->layerSelected = &layer;
        const ShortCutKey binding = CShortCutKeyManage::parseKeySequence(keyText);
        press(*m_keys, binding.key, int(binding.modifiers));
        QCOMPARE(m_host->calls,
                 (QStringList{QStringLiteral("arrangeObject(%1)").arg(kind), QStringLiteral("updateGroupRightAdjust")}));
        QCOMPARE(m_host->arranged, &layer);
        // Nothing selected in the list: only the group panel is refreshed.
        m_host->calls.clear();
        m_host->layerSelected = nullptr;
        // The page's picture is still selected, yet it must not be moved in place of the missing
        // list entry.
        press(*m_keys, binding.key, int(binding.modifiers));
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("updateGroupRightAdjust")});
    }

    // The custom-mask key wants one picture selected (or a canvas selection).
    void customMasksWantOnePicture_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("picture") << int(OT_IMAGE) << QStringList{"openCustomMaskDialog"};
        QTest::newRow("text") << int(OT_TEXT) << QStringList();
    }

    void customMasksWantOnePicture()
    {
        QFETCH(int, type);
        QFETCH(QStringList, calls);
        bind({{QStringLiteral("FUNC_CUSTOM_MASKS"), QStringLiteral("Alt+Ctrl+M")}});
        // The helper also selects the object, so the two rows differ in its type and in nothing
        // else.
        QVERIFY(openPageWith(type));
        press(*m_keys, Qt::Key_M, kCtrl | kAlt);
        QCOMPARE(m_host->calls, calls);
    }

    // Ctrl+G ends a running warp before it groups; while the warp's canvas
    // is being moved with Space it does nothing.
    void groupKeyFinishesTheWarpFirst_data()
    {
        QTest::addColumn<bool>("warpFinishes");
        QTest::addColumn<QStringList>("calls");
        // The 1 equals the number of objects the helper selected on the page. The warp has to come
        // first in the log, as grouping changes the document.
        QTest::newRow("warp ends") << true
                                   << QStringList{"finishWarpBeforeDocumentChange", "createGroupObject(1)"};
        QTest::newRow("warp canvas moving") << false << QStringList{"finishWarpBeforeDocumentChange"};
    }

    void groupKeyFinishesTheWarpFirst()
    {
        QFETCH(bool, warpFinishes);
        QFETCH(QStringList, calls);
        QVERIFY(openPageWith(OT_IMAGE));
        m_host->warpFinishes = warpFinishes;
        // No table is loaded here; Ctrl+G is pressed as it is.
        press(*m_keys, Qt::Key_G, kCtrl);
        QCOMPARE(m_host->calls, calls);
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
        // Cut is made of two commands, and the order matters: deleting first would leave nothing
        // selected to copy.
        QTest::newRow("cut") << 1 << "" << "FUNC_CUT" << "Ctrl+X" << QStringList{"copy", "deleteObj"};
        QTest::newRow("new guide on any page")
            << 0 << "" << "FUNC_CREATE_GUIDE" << "Alt+Ctrl+E" << QStringList{"createGuideByDialog"};
        QTest::newRow("browse") << 0 << "" << "FUNC_BROWSE" << "F2" << QStringList{"browse"};
        QTest::newRow("browser zoom") << 3 << "" << "FUNC_ZOOM_IN_PUZZLE_MODE" << "="
                                      << QStringList{"browseShortcutKeyZoom(zoomIn)"};
        // Left and right style keys step by one picture, up and down by three: the rows expect
        // forwardImage(1) here but backImage(3) and forwardImage(3) below.
        QTest::newRow("browser right") << 3 << "" << "FUNC_RIGHT_BROWSE_MODE" << "Right"
                                       << QStringList{"forwardImage(1)"};
        QTest::newRow("browser up") << 3 << "" << "FUNC_UP_BROWSE_MODE" << "Up" << QStringList{"backImage(3)"};
        QTest::newRow("browser down") << 3 << "" << "FUNC_DOWN_BROWSE_MODE" << "Down"
                                      << QStringList{"forwardImage(3)"};
        QTest::newRow("merge rotation") << 1 << "" << "FUNC_MERGE_ROTATION_ATTRIBUTE" << "Ctrl+Enter"
                                        << QStringList{"doMergeRotationAttribute"};
        // The same undo function goes to the sound editor while its dialog is the visible one, so
        // the document's own undo must be missing from the log.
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
        // The folder belongs to this one row and is removed with its files when the function ends;
        // the table has been loaded long before that.
        const QString path = dir.filePath(QStringLiteral("keys.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QJsonObject entry{{QStringLiteral("function"), function}, {QStringLiteral("key"), keyText},
                                {QStringLiteral("name"), function}};
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("list"), QJsonArray{entry}}}).toJson());
        file.close();
        m_keys->shortCutKeys()->loadShortCutKeys(nullptr, path);
        const ShortCutKey binding = CShortCutKeyManage::parseKeySequence(keyText);
        // Makes sure the table really binds the key. Without this, the rows that expect no command
        // would also pass if loading had quietly failed.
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
        // The brackets around the modifiers are needed, because << binds more tightly than |;
        // without them the flags would be combined with the row and not with each other.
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
        // The order is part of the check: the current action is reset first, the crop frame is
        // shown next, and the shortcuts are switched off last.
        QTest::newRow("C crops") << int(Qt::Key_C) << 0
                                 << QStringList{"setAction(0)", "setTabAddObject(false)", "doSetCutterVisable(true)",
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
        // A new controller with no table loaded by the test: these keys have to work on their own.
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
        // The empty name stands for no signal at all; Alt must not be overlooked and the key taken
        // for a plain T.
        QTest::newRow("Alt+T") << int(Qt::Key_T) << kAlt << "";
    }

    void fixedToolKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, tool);
        QSignalSpy chosen(m_keys.get(), &CKeyCommandController::notifyChooseLeftFunc);
        press(*m_keys, key, modifiers);
        // Reads the tool name from the first signal, or an empty text if none came, so one
        // comparison covers the rows with and without a tool.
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
        // Switches on exactly one gate per row and leaves the others at their defaults; the final
        // branch serves the home page.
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
        // T is the probe: with no gate in the way it chooses the text tool, so a signal would
        // betray a gate that let it through.
        press(*m_keys, Qt::Key_T, 0);
        QCOMPARE(chosen.count(), 0);
        // Keys no gate swallows reach the widget's own handler.
        const bool passed = mode != QLatin1String("blocked") && mode != QLatin1String("mask");
        // The blocked keys and the mask editing keep the key to themselves. The crop frame, the
        // home page and the running program stop the tool choice but still hand the key on.
        QCOMPARE(m_host->passedKeys, passed ? QStringList{QStringLiteral("T")} : QStringList());
    }

    // An object that holds the mouse (its own drag) gets Escape, and nothing else
    // happens with the key; without a drag Escape takes its usual road.
    void escapeGoesToTheDraggedObject()
    {
        KeysObject *obj = openPageWith(OT_IMAGE);
        QVERIFY(obj);
        // The view is needed because the drag is found through it: an object that grabs the mouse
        // does so in the scene the view shows. Without a view in the host this path would not be
        // reached.
        CKVGraphicsView view(m_document);
        view.setPage(m_host->page);
        m_host->view = &view;
        // Gives Escape something visible to do on its usual road, so the first press can be told
        // from one that goes to the object.
        m_host->maskEditing = true;
        press(*m_keys, Qt::Key_Escape, 0);
        QVERIFY(obj->keys.isEmpty());
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("endLayerMaskEditing")});
        m_host->calls.clear();
        // Grabbing the mouse is what an object does during its own drag. The log was cleared just
        // before, so any command from the second press would show.
        obj->grabMouse();
        press(*m_keys, Qt::Key_Escape, 0);
        QCOMPARE(obj->keys, QList<int>{Qt::Key_Escape});
        QVERIFY(m_host->calls.isEmpty());
        // The view lives on this function's stack, while the page and the host last until cleanup,
        // so the grab is ended and the pointer taken back first.
        obj->ungrabMouse();
        m_host->view = nullptr;
    }

    void escapeEndsMaskEditingOnly()
    {
        m_host->maskEditing = true;
        // Ctrl+C is swallowed: while a mask is edited, neither a copy nor the end of the editing
        // may come from it. The same controller then takes Escape.
        press(*m_keys, Qt::Key_C, kCtrl);
        QVERIFY(m_host->calls.isEmpty());
        press(*m_keys, Qt::Key_Escape, 0);
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("endLayerMaskEditing")});
    }

    void programCopiesItsBlocks()
    {
        m_host->programRunning = true;
        QKeyEvent event(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        // A new key event counts as accepted from the start. Ignoring it first means that the
        // later check can only pass if the controller accepted it. That is also why the event is
        // built here and not by the press helper.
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
        // Escape must come alone: with Ctrl held the collage stays open.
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
        // The signal has to come exactly once, so two paths both answering the same Escape would
        // fail as well.
        QCOMPARE(close.count(), closes ? 1 : 0);
    }

    void opacityDigits_data()
    {
        QTest::addColumn<QList<int>>("digits");
        QTest::addColumn<QList<int>>("percents");
        // A single digit stands for tens, so 3 gives 30. A second digit soon after fills in the
        // ones: 5 and 5 give 50, then 55. Zero alone means 100, but as the first of two it counts
        // as zero tens, so 0 and 5 end at 5.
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
        // Qt's codes for the digit keys follow one another, so Key_0 plus 5 is Key_5.
        for (int digit : digits)
            press(*m_keys, Qt::Key_0 + digit, 0);
        // Each digit is told at once, without waiting to see whether another follows.
        QCOMPARE(opacity.count(), digits.size());
        for (int i = 0; i < digits.size(); ++i) {
            QCOMPARE(opacity.at(i).at(0).toInt(), percents.at(i));
            // The third argument is true while the entry is still open and turns false with the
            // closing signal checked below.
            QCOMPARE(opacity.at(i).at(2).toBool(), true);
        }
        QVERIFY(m_keys->isQmlTransparent());
        // The entry ends a second after the first digit with the last value.
        QVERIFY(opacity.wait(5000));
        // The closing signal repeats the last value, so a listener that waits for the end still
        // gets the right opacity. The wait before it returns as soon as the signal comes; 5000
        // milliseconds is only the upper limit.
        QCOMPARE(opacity.last().at(0).toInt(), percents.last());
        QCOMPARE(opacity.last().at(2).toBool(), false);
        QVERIFY(!m_keys->isQmlTransparent());
    }

    void digitsWaitForTheMouseButton()
    {
        // With the left button held something may be being drawn or dragged, so the opacity must
        // not change under it.
        m_host->leftButton = true;
        QSignalSpy opacity(m_keys.get(), &CKeyCommandController::notifyUpdateTransparent);
        press(*m_keys, Qt::Key_5, 0);
        QCOMPARE(opacity.count(), 0);
    }

    void opacityDigitMath()
    {
        // The arguments are the digit, whether it is the second of an entry, and the value so far.
        // As a first digit, 4 gives 40 and the 55 is ignored; as a second, 7 on 30 gives 37. The
        // last line is zero typed twice: the 100 stands for zero tens, so the result is 0 and not
        // 100.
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
        // The start lies closer to the limit than one step reaches, so the value has to stop at
        // 1000 and that limited value is what the host gets.
        QTest::newRow("painter capped at 1000") << int(CZoToolController::GRAFFITI) << "" << true << 995
                                                << QList<int>{up} << 1000 << "setParamForPainter(radius,1000)";
        // Three presses from 3 would run below zero without a floor; the brush must end at 1, as a
        // size of 0 would paint nothing.
        QTest::newRow("painter floor 1") << int(CZoToolController::ERASEBRUSH) << "" << true << 3
                                         << QList<int>{down, down, down} << 1 << "setParamForPainter(radius,1)";
        // The clone brush has a lower limit than the bright brush below: 250 stops at 255, while
        // 990 stops at 1000.
        QTest::newRow("clone capped at 255") << int(CZoToolController::ADJUSTPEN) << "clone" << true << 250
                                             << QList<int>{up} << 255 << "updateCacheParam(clone,pen_width,255)";
        QTest::newRow("retouch capped at 1000") << int(CZoToolController::ADJUSTPEN) << "bright" << true << 990
                                                << QList<int>{up} << 1000
                                                << "updateCacheParam(bright,pen_width,1000)";
        // No limit applies here, so the whole step shows: 990 goes to 1090. The last row goes from
        // 20 to 25, so the step is larger for wide pens.
        QTest::newRow("other pen uncapped") << int(CZoToolController::ADJUSTPEN) << "sponge" << true << 990
                                            << QList<int>{up} << 1090 << "updateCacheParam(sponge,pen_width,1090)";
        // With the flag off the width itself still moves from 20 to 25, but the host is sent no
        // command and no signal carries the new value.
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
        // Rows for the painter name no brush and get "clone" as a filler, since the pen has to be
        // given some name; what those rows check is the painter's radius.
        m_keys->setRetouchPen(brush.isEmpty() ? QStringLiteral("clone") : brush, start, byKey);
        QSignalSpy attribute(m_keys.get(), &CKeyCommandController::notifyAttributeChanged);
        for (int key : keys)
            press(*m_keys, key, 0);
        const int value = brush.isEmpty() ? m_keys->painterRadius() : m_keys->retouchPenWidth();
        QCOMPARE(value, result);
        // Only the last command is compared, because the floor row presses three times and the
        // earlier presses may log values of their own.
        QCOMPARE(m_host->calls.isEmpty() ? QString() : m_host->calls.last(), command);
        // The second argument of the signal carries the new size. Where no command is expected
        // both sides fall back to 0, which lets one line cover rows with and without a signal, and
        // a stray signal with a size would still fail.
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
        // Shift turns the 1 key into an exclamation mark in the event, and the text has to name
        // the key that was pressed: Shift+Ctrl+1 and not Shift+Ctrl+!.
        QTest::newRow("exclamation") << int(Qt::Key_Exclam) << (kCtrl | kShift) << "Shift+Ctrl+1";
        QTest::newRow("all modifiers") << int(Qt::Key_K) << (kCtrl | kShift | kAlt) << "Alt+Shift+Ctrl+K";
        // A letter needs a modifier to be a shortcut, as alone it is a tool key or plain typing;
        // an empty text says that there is nothing to show. A function key may stand alone.
        QTest::newRow("letter alone") << int(Qt::Key_K) << 0 << "";
        QTest::newRow("function key alone") << int(Qt::Key_F5) << 0 << "F5";
        QTest::newRow("function key with ctrl") << int(Qt::Key_F12) << kCtrl << "Ctrl+F12";
        QTest::newRow("escape") << int(Qt::Key_Escape) << kCtrl << "";
        QTest::newRow("colon unshifted") << int(Qt::Key_Colon) << (kCtrl | kShift) << "Shift+Ctrl+;";
        // The plus of the main keyboard shares its key with the equals sign and is named after it.
        // The keypad's plus has a key of its own and stays a plus, so the keypad flag has to be
        // looked at; the asterisk rows below follow the same rule.
        QTest::newRow("plus key") << int(Qt::Key_Plus) << kCtrl << "Ctrl+=";
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << (kCtrl | keypad) << "Ctrl++";
        QTest::newRow("asterisk") << int(Qt::Key_Asterisk) << (kCtrl | kAlt | kShift) << "Alt+Shift+Ctrl+8";
        QTest::newRow("keypad asterisk") << int(Qt::Key_Asterisk) << (kCtrl | keypad) << "Ctrl+*";
        QTest::newRow("bracket") << int(Qt::Key_BracketLeft) << kCtrl << "Ctrl+[";
        // The press carries Ctrl and Alt but no Shift, yet the text has it: a closing parenthesis
        // is typed with Shift on the 0 key, so the modifier is added from the character itself.
        QTest::newRow("parenthesis with alt") << int(Qt::Key_ParenRight) << (kCtrl | kAlt) << "Alt+Shift+Ctrl+0";
    }

    void displayTextOfAKeyPress()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        // The texts keep one order of modifiers, Alt then Shift then Ctrl, whatever the order of
        // the flags in the row, so equal shortcuts give equal texts.
        QCOMPARE(CKeyCommandController::updateShortcutDisplay(key, modifiers), text);
    }

    void readJsonAnswersEmptyOnAParseError()
    {
        // The object breaks off after its colon. The caller gets an empty document and has to test
        // for that, as no error comes back with it.
        QVERIFY(CKeyCommandController::readJson(QStringLiteral("{\"a\": ")).isEmpty());
        const QJsonDocument parsed = CKeyCommandController::readJson(QStringLiteral("{\"a\": 1}"));
        QCOMPARE(parsed.object().value(QStringLiteral("a")).toInt(), 1);
    }

private:
    std::unique_ptr<FakeKeyHost> m_host;
    std::unique_ptr<CKeyCommandController> m_keys;
    // Set in initTestCase and valid until ReleaseFramework; the tests borrow it and do not delete
    // it.
    IFramework *m_framework = nullptr;
    // Null unless the running test opened a page; cleanup closes it and sets it back, so it is not
    // closed a second time.
    IDocument *m_document = nullptr;
    // Lives as long as the test object, so the tables written by bind stay readable through the
    // whole run and vanish with it.
    QTemporaryDir m_tables;
    int m_tableCount = 0;
};

// The class is declared with Q_OBJECT in a source file and not in a header, so the generated moc
// code has to be included at the end, where the class is already known.
VMC_TEST_CLASS(TestKeyCommands)
#include "tst_canvas_keycommands.moc"
