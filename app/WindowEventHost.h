#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QMouseEvent;
class QObject;
class QQuickWidget;

// What the window's event handling needs of the window: which object an
// event was sent to, the frame's state, the window's own mouse handlers,
// its pages and dialogs, and the relayout after a resize. GUI thread.
class IWindowEventHost
{
public:
    // The window's own surface (its QWindow) and the window widget.
    virtual bool isWindowSurface(const QObject *watched) const = 0;
    virtual bool isWindowWidget(const QObject *watched) const = 0;
    virtual QPoint mapToGlobal(const QPoint &local) const = 0;
    virtual bool isWindowMinimized() const = 0;
    // The maximised flag (the records').
    virtual bool isMaximized() const = 0;
    virtual int mainPageIndex() const = 0;

    // The frameless frame: the edge under the mouse, the press, the band
    // heights, the resize cursor, the state change and a left release.
    virtual int frameEdgeCode() const = 0;
    virtual bool isFramePressed() const = 0;
    virtual int pressBandHeight() const = 0;
    virtual void updateResizeCursor(const QPoint &global) = 0;
    virtual void frameWindowStateChanged(bool minimisedBefore, bool minimisedNow) = 0;
    virtual void frameLeftRelease(const QPoint &global) = 0;
    // The window's own mouse handlers (the frame's side of them) and the
    // maximise/normal switch.
    virtual void windowMousePress(QMouseEvent *event) = 0;
    virtual void windowMouseMove(QMouseEvent *event) = 0;
    virtual void windowMouseRelease(QMouseEvent *event) = 0;
    virtual void normalWindow() = 0;

    virtual QQuickWidget *mainView() const = 0;
    virtual bool isCutterShown() = 0;
    virtual bool hasVisibleDialog() = 0;
    virtual bool isMessageBoxShowing() = 0;
    // The QML names of the open pages, oldest first.
    virtual QStringList openDialogPages() const = 0;
    virtual bool isDialogOpen(const QString &qmlName) = 0;
    virtual bool isRealTimeAIStarted() const = 0;
    virtual void switchToHomePage() = 0;
    // The more-tools popup of a selection tool button ("SELECTION", "LASSO", …).
    virtual void showMoreSelection(const QString &tool) = 0;
    // Takes the colour picker's connections to the window away.
    virtual void disconnectFromWindow(QObject *sender) = 0;

    // The relayout after a resize: the current page, the document count, the
    // material list tool bar and the real-time AI window.
    virtual QString currentPageName() const = 0;
    virtual void setCurrentPage(const QString &name) = 0;
    virtual void announceDocumentCount() = 0;
    virtual bool isMaterialListToolbarShown() const = 0;
    virtual void showMaterialListToolbar() = 0;
    virtual void resizeRealTimeAIWindow() = 0;
    virtual void announceWindowResized() = 0;

protected:
    virtual ~IWindowEventHost() = default;
};
