#pragma once

#include "canvas/ZoToolHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of a tool switch, handed to the tool controller; a child
// of the window, so the controller never calls a window that is gone.
class CKVMainWindowToolHost : public QObject, public IZoToolHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowToolHost(CKVMainWindow *window);
    ~CKVMainWindowToolHost() override;

    void doActivateImageEditing(bool activate) override;
    void notifyCurrentToolChanged(const QString &toolName) override;
    void doSelect() override;
    void setCustomCursor(const QString &type) override;
    void doRoam() override;
    bool doSelectAdjustPen(const QString &pentype, bool offSignal) override;
    bool doSelectBrush(bool erase) override;
    bool doSelectDeformTool(const QString &deformtype, bool autoTrigger) override;
    bool doSelectLiquefyTool() override;
    void doInsertSelection(const QString &shapekey, bool deferred, const QString &shapeType, bool apply) override;
    void doPaintBucket() override;
    void doInsertTextV2() override;
    void doInsertArtText(const QString &text) override;
    void doSelectShapeTool() override;
    void selectBezierPen() override;
    void doColorSuckerTool(const QString &opkey) override;
    void doCutSlice(bool start) override;
    void resetMouseState() override;
    void setTextObjectEndEdit() override;
    void resetImageEditHandles() override;
    bool closeWarp() override;
    bool confirmPendingPerspective() override;
    bool hasPendingPerspective() override;
    void requireImageObject(bool query, const QString &messageId) override;

private:
    CKVMainWindow *m_window;
};
