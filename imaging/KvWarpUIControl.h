#pragma once

#include <QObject>
#include <QString>

class CKVRootObject;
class IFramework;
class IKvWarpHost;
class QKeyEvent;
class QQmlContext;
class QUndoStack;
class QWidget;

// Controller of the free (grid) and control-point warp of one picture,
// published to QML as "warpUIControl". It switches the modes on and off,
// keeps the control-point edits on a stack of its own while a mode is on,
// answers the keyboard then, and applies or drops the control-point warp as
// a "function_json" effect on the picture. The window's side comes through
// IKvWarpHost; without a host or a framework nothing starts.
class CKvWarpUIControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isUsingWarp READ isWarpMode NOTIFY notifyWarpChanged)

public:
    CKvWarpUIControl(QWidget *window, IFramework *framework, QQmlContext *context);
    ~CKvWarpUIControl() override;

    void setHost(IKvWarpHost *host) { m_host = host; }

    Q_INVOKABLE bool closeWarp(bool showDialog = true, bool setSelectTool = true);
    Q_INVOKABLE bool initDefaultBezierPoint();
    Q_INVOKABLE bool canUseWarp();
    Q_INVOKABLE bool isWarpMode() const { return m_freeWarp || m_controlWarp; }
    Q_INVOKABLE bool isSpacePressed() const { return m_spacePressed; }
    Q_INVOKABLE bool checkAndCloseWarp(bool showDialog = true, bool setSelectTool = true);
    // Leaves a running warp before a command saves, switches, closes or
    // changes the document, so that nothing half-warped is written or left
    // behind. The free warp is closed (the picture keeps the grid's shape);
    // the control-point warp asks whether to keep its effect when ask is set
    // (Cancel keeps the warp on), else keeps a moved warp and drops an
    // unmoved one. False, and the warp untouched, while the canvas is being
    // moved with Space or when the user chose to stay: the command must not
    // go on. True at once when no warp is on.
    Q_INVOKABLE bool finishWarpBeforeDocumentChange(bool ask = false);
    // Rows and columns are kept within 1 to 50.
    Q_INVOKABLE void setRowColumnNum(int row, int column);
    Q_INVOKABLE bool initDefaultControlWarpPoint();
    Q_INVOKABLE bool closeControlWarp(bool showDialog = true, bool setSelectTool = true);
    Q_INVOKABLE void controlWarpChangeMode(bool isTransform);
    Q_INVOKABLE bool isControlWarpTransMode() const;
    Q_INVOKABLE void clearAllPoints();
    // Leaves a running warp and drops what it did (Escape, the panel's
    // Cancel): the picture shows its pixels as they were. Not while a
    // temporary tool is recorded (answers true, the warp stays).
    Q_INVOKABLE bool cancelWarp();

    bool keyPressEvent(QKeyEvent *event);
    bool keyReleaseEvent(QKeyEvent *event);
    void undo();
    void redo();
    Q_INVOKABLE bool isSpaceMoving() const;
    bool canUndo() const;
    bool canRedo() const;
    bool isFreeWarp() const { return m_freeWarp; }
    bool isControlWarp() const { return m_controlWarp; }

    // Framework notices.
    void onFrameworkNotify(const QString &action);
    void updateUndoRedoStatus();
    // Sends the control-point warp to the selected picture ("preview",
    // "confirm", "cancel"); false when there is no picture to take it.
    bool applyControlWarp(const QString &action);
    void pushControlWarpStep();
    // Puts back a recorded control-point state; a text that does not read
    // restores nothing.
    void restoreControlWarp(const QString &text);

    // The parameter text of the current control-point state.
    QString controlWarpText() const;

signals:
    void notifyWarpChanged();
    void notifySaveCloseVPEdit();
    void notifyControlWarpModeChanged(bool isTransform);
    void notifyFreeWarpRowColumnChanged(int row, int column);
    void notifyWarpStateChanged(const QString &mode, bool warpState);
    void undoRedoStatusChanged(bool canUndo, bool canRedo);

private:
    bool startChecks(bool needDeformTool, CKVRootObject *&picture);
    void enterWarpMode(const QString &mode);
    void exitFreeWarpMode();
    void exitControlWarpMode();
    void dropUndoStack();
    void emitUndoRedo();
    QString globalParam(const QString &key) const;

    QWidget *m_window;
    IFramework *m_framework;
    IKvWarpHost *m_host = nullptr;
    QUndoStack *m_undoStack = nullptr;
    bool m_spacePressed = false;
    bool m_freeWarp = false;
    bool m_controlWarp = false;
    QString m_lastControlWarpState;
};
