#pragma once

#include "app/WindowFrameHost.h"

#include <memory>

class CKVMainWindow;
class CKVMainWindowPrivate;
class CWindowFrameController;

// The window's side of the frameless frame: answers the frame controller
// from the window's widget, the screens, the settings store and its pages.
// Made with the window's private part, which holds both.
class CKVMainWindowFrameHost : public IWindowFrameHost
{
public:
    CKVMainWindowFrameHost(CKVMainWindow *window, CKVMainWindowPrivate &priv);
    CKVMainWindowFrameHost(const CKVMainWindowFrameHost &) = delete;
    CKVMainWindowFrameHost &operator=(const CKVMainWindowFrameHost &) = delete;
    ~CKVMainWindowFrameHost() override;

    // Builds the window's frame controller with this host and repeats the
    // controller's signal as the window's own.
    std::unique_ptr<CWindowFrameController> makeController();

    QRect windowGeometry() const override;
    void setWindowGeometry(const QRect &geometry) override;
    void moveWindow(const QPoint &topLeft) override;
    QRect windowGlobalRect() const override;
    QSize windowMinimumSize() const override;
    void showWindow() override;
    void showWindowNormal() override;
    void showWindowMinimized() override;
    void releaseWindowMouse() override;
    void setWindowCursor(Qt::CursorShape shape) override;
    void setOverrideCursor(Qt::CursorShape shape) override;
    void restoreOverrideCursor() override;
    QRect screenAvailableGeometry() const override;
    QSize settingsScreenSize() const override;
    int layoutTop() const override;
    double objectHeightRatio() const override;
    int mainPageIndex() const override;
    bool isMaximized() const override;
    void setMaximized(bool maximized) override;
    bool hasVisibleDialog() override;
    bool isDialogOpen(const QString &qmlName) override;
    bool isCutterShown() override;
    QRect toolbarRect() const override;
    void showBackFrame() override;
    void hideBackFrame() override;
    bool combineViewRect(QRect &global) const override;
    QSize pageDisplaySize() const override;
    void centreViewIfFits(const QSize &pageDisplay) override;

private:
    CKVMainWindow *m_window;
    CKVMainWindowPrivate &d;
};
