#pragma once

#include "canvas/ToolSwitchHost.h"
#include "canvas/ZoToolHost.h"

#include <QObject>

class CKVMainWindow;
class CToolSwitchController;

// The window's side of a tool switch: handed to the tool controller (which
// calls the window when a tool is switched on) and to the window's tool
// switch controller. A child of the window, so the tool controller never
// calls a window that is gone.
class CKVMainWindowToolHost : public QObject, public IZoToolHost, public IToolSwitchHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowToolHost(CKVMainWindow *window);
    ~CKVMainWindowToolHost() override;

    // Builds the window's tool switch controller with its host (kept as
    // d->canvas.toolHost) and repeats the controller's signals as the window's own.
    static CToolSwitchController *attach(CKVMainWindow *window);

    // IZoToolHost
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

    // IToolSwitchHost
    int operationCode() const override;
    void setOperationCode(int code, bool userChoice) override;
    CZoToolController *toolController() const override;
    IKvPage *currentPage() override;
    CKVRootObject *selectedObject() override;
    bool isSvgType(CKVRootObject *obj) override;
    void setActiveAction(int action, CKVRootObject *obj) override;
    bool hasCanvasView() const override;
    void setToolCursor(const QString &name, int angle) override;
    void focusCanvasView() override;
    void closeEyedropperOverlay() override;
    QString rightPanelTabId() const override;
    void deactivatePainter(bool emitSignal) override;
    void applyLayerListSelection() override;
    void initWarpBezierPoints() override;
    void initControlWarpPoints() override;

private:
    CKVMainWindow *m_window;
};
