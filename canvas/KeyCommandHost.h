#pragma once

#include <QPointF>
#include <QString>

class CKVGraphicsView;
class CKVRootObject;
class CZoToolController;
class IFramework;
class IKvPage;
class QKeyEvent;

// What the keyboard reads of the window it serves: where a key lands, the
// modes that take keys before the shortcuts, the mouse and cursor state of
// the temporary tools, and the widget's own handler for the keys nobody takes.
class IKeyCommandHost
{
public:
    virtual ~IKeyCommandHost() = default;

    virtual IFramework *framework() const = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CZoToolController *toolController() const = 0;
    virtual CKVGraphicsView *currentView() const = 0;
    // 0 home, 1 editor, 2 collage, 3 picture browser.
    virtual int mainPageIndex() const = 0;

    // The modes that take keys first.
    virtual bool isBrushBusy() const = 0;
    // The font-replacement overlay covers the window.
    virtual bool isFontReplaceOverlayShown() const = 0;
    virtual bool isLayerMaskEditing() const = 0;
    virtual void endLayerMaskEditing() = 0;
    virtual bool isPerspectiveWarp() const = 0;
    virtual void doPerspectiveWarp(int step) = 0;
    // The running perspective warp's step (1 or 2) and the picture it warps.
    virtual int perspectiveStep() const = 0;
    virtual CKVRootObject *perspectiveObject() = 0;
    // The free warp's say on a key while it is on; true when it took the key.
    virtual bool warpKeyPressEvent(QKeyEvent *event) = 0;
    virtual bool warpKeyReleaseEvent(QKeyEvent *event) = 0;
    virtual bool isProgramRunning() const = 0;
    virtual void copyProgramBlocks() = 0;
    // A hosted QML dialog of this page exists / is shown.
    virtual bool isDialogOpen(const QString &qmlName) const = 0;
    virtual bool isDialogVisible(const QString &qmlName) const = 0;
    virtual bool isSvgType() = 0;
    virtual CKVRootObject *getSelectedObject() = 0;
    // The current text object is taking typed text.
    virtual bool isTypingText() = 0;
    virtual bool isCutterShown() = 0;
    virtual bool getFilterState() const = 0;
    // The online services are on (share and upload of the collage).
    virtual bool isOnlineMode() const = 0;
    // The first layer the layer list has selected (a mask's body for a mask).
    virtual CKVRootObject *firstSelectedLayer() = 0;
    // The target checks of the picture adjustments (warn: say why not).
    virtual bool checkWarpSelection(bool warn) = 0;
    virtual bool checkImageObject(CKVRootObject *object) = 0;
    virtual bool checkWarpImageObject(bool warn) = 0;

    // Mouse and cursor state of the temporary tools.
    virtual bool isLeftButtonPressed() const = 0;
    virtual bool isSpacePressed() const = 0;
    virtual void setSpacePressed(bool pressed) = 0;
    virtual void setSpaceMoveState(bool moved) = 0;
    virtual QPointF lastMouseScenePos() const = 0;
    virtual void setSelectionCursor(const QString &name) = 0;
    virtual void setToolCursor(const QString &name, int angle) = 0;
    virtual void updatePainterRadius() = 0;

    // The shortcut-enabled flag, which dialogs and message boxes share: the
    // flag set and no dialog visible.
    virtual bool getShortcutEnabled() = 0;
    virtual void setShortcutEnabled(bool state) = 0;
    virtual void showInformationBox(const QString &text) = 0;

    // The widget's own handling of a key nobody takes.
    virtual void passKeyPress(QKeyEvent *event) = 0;
    virtual void passKeyRelease(QKeyEvent *event) = 0;
};
