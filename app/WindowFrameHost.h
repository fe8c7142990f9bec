#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

// What the frameless frame needs of the window it moves and resizes. The
// window's adapter answers from its widget, the settings store, the screens
// and its pages. Geometry is in global coordinates. GUI thread.
class IWindowFrameHost
{
public:
    virtual ~IWindowFrameHost() = default;

    // The window's geometry as its parent sees it (move and resize use it).
    virtual QRect windowGeometry() const = 0;
    virtual void setWindowGeometry(const QRect &geometry) = 0;
    virtual void moveWindow(const QPoint &topLeft) = 0;
    // The window's own area mapped to global coordinates.
    virtual QRect windowGlobalRect() const = 0;
    virtual QSize windowMinimumSize() const = 0;
    virtual void showWindow() = 0;
    virtual void showWindowNormal() = 0;
    virtual void showWindowMinimized() = 0;
    virtual void releaseWindowMouse() = 0;
    virtual void setWindowCursor(Qt::CursorShape shape) = 0;

    // The application's override cursor.
    virtual void setOverrideCursor(Qt::CursorShape shape) = 0;
    virtual void restoreOverrideCursor() = 0;

    // The available geometry of the screen under the window's centre (the
    // primary screen otherwise); null when there is no screen at all.
    virtual QRect screenAvailableGeometry() const = 0;
    // The settings store's screen size, layout value "top" and height ratio.
    virtual QSize settingsScreenSize() const = 0;
    virtual int layoutTop() const = 0;
    virtual double objectHeightRatio() const = 0;
    virtual int mainPageIndex() const = 0;

    // The window's own maximised state.
    virtual bool isMaximized() const = 0;
    virtual void setMaximized(bool maximized) = 0;

    virtual bool hasVisibleDialog() = 0;
    virtual bool isDialogOpen(const QString &qmlName) = 0;
    virtual bool isCutterShown() = 0;
    // The material list tool bar's rectangle.
    virtual QRect toolbarRect() const = 0;
    // The outline shown while a move drag touches the top of a screen.
    virtual void showBackFrame() = 0;
    virtual void hideBackFrame() = 0;
    // The canvas view's global rectangle while the page layout combines
    // pictures; false otherwise.
    virtual bool combineViewRect(QRect &global) const = 0;
    // The current page's size at the current zoom; empty without a page.
    virtual QSize pageDisplaySize() const = 0;
    // Centres the canvas view's scroll bars when the view holds pageDisplay.
    virtual void centreViewIfFits(const QSize &pageDisplay) = 0;
};
