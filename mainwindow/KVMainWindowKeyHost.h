/*
 * Declares the bridge between the key controller and the main window. It joins two interfaces: one
 * lets the controller ask about the state that decides what a key means, the other lets it run the
 * resulting command. attach() is the way in, as it creates the host and the controller together
 * and connects them to the window. A typical key press goes from the window to the controller,
 * which queries this host, and then comes back through this host as a window command.
 */
#pragma once

#include "canvas/KeyActionHost.h"
#include "canvas/KeyCommandHost.h"

#include <QObject>

// Pointers to both classes are all this header needs, so it can be included without pulling in the
// window or the controller.
class CKVMainWindow;
class CKeyCommandController;

// The window's side of the keyboard: answers the key controller for the
// window and runs its commands. A child of the window, like the controller,
// so neither calls a window that is gone.
class CKVMainWindowKeyHost : public QObject, public IKeyCommandHost, public IKeyActionHost
{
    Q_OBJECT

public:
    // Stores the window and makes it the parent. Use attach() to get a working keyboard, since the
    // constructor alone creates no controller and connects no signals.
    explicit CKVMainWindowKeyHost(CKVMainWindow *window);
    ~CKVMainWindowKeyHost() override;

    // Builds the window's key controller with its host and repeats the
    // controller's signals as the window's own.
    static CKeyCommandController *attach(CKVMainWindow *window);

    // ---- IKeyCommandHost ----
    IFramework *framework() const override;
    // Not const, unlike framework(). The qualifiers have to match those of the interface, or
    // override stops the build.
    IKvPage *currentPage() override;
    CZoToolController *toolController() const override;
    CKVGraphicsView *currentView() const override;
    int mainPageIndex() const override;
    bool isBrushBusy() const override;
    bool isFontReplaceOverlayShown() const override;
    bool isLayerMaskEditing() const override;
    // Counterpart of isLayerMaskEditing(): it resets the layer list's mask mode, where there is a
    // list, as well as the window's own mask values.
    void endLayerMaskEditing() override;
    bool isPerspectiveWarp() const override;
    void doPerspectiveWarp(int step) override;
    int perspectiveStep() const override;
    CKVRootObject *perspectiveObject() override;
    // True can only come back in warp mode and means that the warp control used the event. False
    // leaves the key free for other handling.
    bool warpKeyPressEvent(QKeyEvent *event) override;
    bool warpKeyReleaseEvent(QKeyEvent *event) override;
    bool isProgramRunning() const override;
    void copyProgramBlocks() override;
    // Existence alone counts here, while isDialogVisible() also requires the dialog to be showing.
    // Choose by whether a hidden dialog should matter.
    bool isDialogOpen(const QString &qmlName) const override;
    bool isDialogVisible(const QString &qmlName) const override;
    bool isSvgType() override;
    CKVRootObject *getSelectedObject() override;
    bool isTypingText() override;
    bool isCutterShown() override;
    bool getFilterState() const override;
    bool isOnlineMode() const override;
    // May return null, for instance when nothing is selected, so callers have to test the result.
    CKVRootObject *firstSelectedLayer() override;
    bool checkWarpSelection(bool warn) override;
    bool checkImageObject(CKVRootObject *object) override;
    bool checkWarpImageObject(bool warn) override;
    bool isLeftButtonPressed() const override;
    bool isSpacePressed() const override;
    void setSpacePressed(bool pressed) override;
    void setSpaceMoveState(bool moved) override;
    QPointF lastMouseScenePos() const override;
    void setSelectionCursor(const QString &name) override;
    void setToolCursor(const QString &name, int angle) override;
    void updatePainterRadius() override;
    // Depends on more than the last value given to setShortcutEnabled(), because a visible dialog
    // also turns shortcuts off.
    bool getShortcutEnabled() override;
    void setShortcutEnabled(bool state) override;
    void showInformationBox(const QString &text) override;
    // For keys the controller does not want: they get QWidget's default handling and do not pass
    // through the window's own handler again.
    void passKeyPress(QKeyEvent *event) override;
    void passKeyRelease(QKeyEvent *event) override;

    // ---- IKeyActionHost ----
    void undo() override;
    void redo() override;
    void refreshSoundUndoRedoStatus() override;
    void copy() override;
    void paste() override;
    void deleteObj() override;
    void doDeleteObj() override;
    void doMergeRotationAttribute() override;
    void changeViewZoom(int index, bool fromToolbar) override;
    int zoomNormalIndex() const override;
    void zoomByStep(bool zoomIn) override;
    void toggleRuler() override;
    void clearGuides() override;
    void toggleGuidesHidden() override;
    void toggleGuidesLocked() override;
    void createGuideByDialog() override;
    bool setParamForImageSelect(const QVariantMap &params) override;
    void invertCanvasSelection() override;
    void setAction(int action) override;
    void doSelect() override;
    void notifyCurrentToolChanged(const QString &toolName) override;
    void doActivateImageEditing(bool activate) override;
    void switchNextShape(const QString &kind) override;
    void doSetCutterVisable(bool visible) override;
    void setTabAddObject(bool add) override;
    void applyToolParams(CKVRootObject *object, const QVariantMap &params) override;
    void setParamForPainter(const QString &key, const QVariant &value) override;
    void updateCacheParam(const QString &cacheKey, const QString &cacheSubKey, const QVariant &value) override;
    void hideLayerByShortCut() override;
    void mergeSelectedObjects() override;
    void createGroupObject(int selectedCount) override;
    // True means go on, also when there is no warp control. A caller that gets false should leave
    // the document as it is.
    bool finishWarpBeforeDocumentChange() override;
    void arrangeObject(CKVRootObject *object, int kind) override;
    void updateGroupRightAdjust() override;
    void createBlankImage() override;
    void showColorLevelDialog() override;
    void openObjectPhotoFunc(const QString &function) override;
    void invertImage() override;
    void decoloration() override;
    void openEditDialog(const QString &qmlName, const QString &pageData) override;
    void openCustomMaskDialog() override;
    // Can put a question to the user, so call it only when the action that depends on it is about
    // to happen.
    bool confirmPendingPerspective() override;
    void doSaveDocument() override;
    void saveDocumentAs() override;
    void doMenuSaveAsImageFile() override;
    void closeWindow() override;
    void connectToHostCorvathWebUrl() override;
    // This method and the six after it answer true once the command is passed on. Only
    // exportSlices() can answer false, when no slicing controller exists.
    bool browse() override;
    bool browseShortcutKeyZoom(const QString &zoomType) override;
    bool forwardImage(int steps) override;
    bool backImage(int steps) override;
    bool soundUndo() override;
    bool soundRedo() override;
    bool soundDeleteSelected() override;
    bool exportSlices() override;

private:
    // A command of a subsystem still to come: tells the user on screen, logs
    // what was asked and answers false.
    bool notAvailable(const QString &command, const char *textId, const char *text);

    // Not owned, since the window is this object's parent. The pointer itself is const inside
    // const methods but the window behind it is not, which is why those methods may still call the
    // window's non-const functions.
    CKVMainWindow *m_window;
};
