#pragma once

#include "canvas/CanvasZoomHost.h"

#include <memory>

class CCanvasViewController;
class CKVMainWindow;
class CKVMainWindowPrivate;

// The window's side of the canvas zoom: answers the zoom controller for the
// window from its state. Made with the window's private part, which holds both.
class CKVMainWindowZoomHost : public ICanvasZoomHost
{
public:
    CKVMainWindowZoomHost(CKVMainWindow *window, CKVMainWindowPrivate &priv);
    CKVMainWindowZoomHost(const CKVMainWindowZoomHost &) = delete;
    CKVMainWindowZoomHost &operator=(const CKVMainWindowZoomHost &) = delete;
    ~CKVMainWindowZoomHost();

    // Builds the window's zoom controller with this host and repeats the
    // controller's signal as the window's own.
    std::unique_ptr<CCanvasViewController> makeController();

    IFramework *framework() const override;
    CKVGraphicsView *currentView() const override;
    CKVRootObject *getSelectedObject() override;
    CZoToolController *toolController() const override;
    int lastZoomIndex() const override;
    void setLastZoomIndex(int index) override;
    void setUiZoomIndex(int index) override;
    int zoomNormalIndex() const override;
    QString rightPanelTabId() const override;
    QString cursorName() const override;
    void createPenCursor(int size, bool useLast) override;
    void setToolCursor(const QString &name, int angle) override;
    void refreshRulers() override;
    bool isProgramActive() const override;

private:
    CKVMainWindow *m_window;
    CKVMainWindowPrivate &d;
};
