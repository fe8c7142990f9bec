#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IKvPage;
class QKeyEvent;

// What the warp controller asks of the main window (imaging/ may not include
// the window itself).
class IKvWarpHost
{
public:
    // The adjust-pen target check (it warns by itself).
    virtual bool checkAdjustPen() = 0;
    virtual QString translate(const QString &key, const QString &defaultText) = 0;
    virtual CKVRootObject *selectedObject() = 0;
    virtual int selectedCount() = 0;
    virtual IKvPage *currentPage() = 0;
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    virtual void setParamForImageSelect(const QVariantMap &params) = 0;
    virtual int currentToolType() = 0;
    // A temporary tool (as while the space bar pans) is recorded.
    virtual bool isToolRecorded() = 0;
    virtual void setCustomCursor(const QString &name) = 0;
    virtual void mergeRotation(CKVRootObject *obj) = 0;
    virtual void showHint(bool show, int kind) = 0;
    virtual void repaintView() = 0;
    // The window's undo buttons follow the framework's stack again.
    virtual void updateUndoRedoStatus() = 0;
    virtual void reportUndoRedoStatus(bool canUndo, bool canRedo) = 0;
    virtual bool applySpecialProperty(CKVRootObject *obj, int id, QByteArray &bytes, bool flag, bool confirm) = 0;
    virtual int pageIndex() = 0;
    virtual bool spaceMoveState() = 0;
    virtual int shortcutFunction(const QKeyEvent *event) = 0;
    virtual void updateLayerEnableStates() = 0;
    // The window's commands that leave the warp first.
    virtual void notifyCloseCurProject() = 0;
    virtual void closeWindow() = 0;
    virtual void openDocument() = 0;
    virtual void printFile() = 0;
    virtual void saveDocument() = 0;
    virtual void saveAsDocument() = 0;

protected:
    virtual ~IKvWarpHost() = default;
};
