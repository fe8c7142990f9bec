#pragma once

#include <QObject>
#include <QString>

class IKVMainWindow;
class IFramework;
class QQmlContext;

// Controller of the warp panel, published to QML as "warpUIControl". Free and
// control-point warp come with the warp commands: until then warp mode is
// never on and there is no warp undo stack.
class CKvWarpUIControl : public QObject
{
    Q_OBJECT

public:
    CKvWarpUIControl(IKVMainWindow *window, IFramework *framework, QQmlContext *context);

    Q_INVOKABLE bool isWarpMode() const { return false; }
    // Leaves free warp mode (applying or dropping the warp); never on yet.
    Q_INVOKABLE void closeWarp(bool bApply, bool bRefresh) {}
    // The canvas is never panned in warp mode while there is none.
    Q_INVOKABLE bool isSpaceMoving() const { return false; }
    void checkAndCloseWarp(bool bApply, bool bRefresh) {}
    // Hook for framework notices of the warp panel; nothing to keep.
    void onFrameworkNotify(const QString &text);
    // Reports the warp undo stack's state (empty: neither undo nor redo).
    void updateUndoRedoStatus();
    // Applies the control-point warp; refused while warp is not available.
    bool applyControlWarp(const QString &text);

signals:
    void undoRedoStatusChanged(bool canUndo, bool canRedo);

private:
    IKVMainWindow *m_window;
    IFramework *m_framework;
};
