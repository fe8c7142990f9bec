/*
 * Declares the adapter through which the window event controller reads the window's state and
 * triggers its reactions. The controller holds the decisions about events, while this side only
 * answers questions and carries out single steps, so new event logic belongs in the controller and
 * new access to the window here.
 */
#pragma once

#include "app/WindowEventHost.h"

#include <QObject>

class CKVMainWindow;
class CWindowEventController;

// The window's side of its event handling: answers the window event
// controller for the window. A child of the window, like the controller.
class CKVMainWindowEventHost : public QObject, public IWindowEventHost
{
    Q_OBJECT

public:
    // Stores the window without a check; it must not be null.
    explicit CKVMainWindowEventHost(CKVMainWindow *window);
    ~CKVMainWindowEventHost() override;

    // Builds the window's event controller with its host.
    static CWindowEventController *attach(CKVMainWindow *window);

    // Together with isWindowWidget() this sorts the watched objects of an application-wide filter:
    // the native surface, the widget, or something else.
    bool isWindowSurface(const QObject *watched) const override;
    bool isWindowWidget(const QObject *watched) const override;
    QPoint mapToGlobal(const QPoint &local) const override;
    bool isWindowMinimized() const override;
    bool isMaximized() const override;
    int mainPageIndex() const override;
    int frameEdgeCode() const override;
    bool isFramePressed() const override;
    int pressBandHeight() const override;
    void updateResizeCursor(const QPoint &global) override;
    void frameWindowStateChanged(bool minimisedBefore, bool minimisedNow) override;
    void frameLeftRelease(const QPoint &global) override;
    // The three mouse calls take the event by pointer and hand on that same object, so accepting
    // or ignoring it in the window's handler is visible to the controller.
    void windowMousePress(QMouseEvent *event) override;
    void windowMouseMove(QMouseEvent *event) override;
    void windowMouseRelease(QMouseEvent *event) override;
    void normalWindow() override;
    QQuickWidget *mainView() const override;
    bool isCutterShown() override;
    bool hasVisibleDialog() override;
    bool isMessageBoxShowing() override;
    QStringList openDialogPages() const override;
    bool isDialogOpen(const QString &qmlName) override;
    bool isRealTimeAIStarted() const override;
    void switchToHomePage() override;
    void showMoreSelection(const QString &tool) override;
    void disconnectFromWindow(QObject *sender) override;
    QString currentPageName() const override;
    void setCurrentPage(const QString &name) override;
    void announceDocumentCount() override;
    bool isMaterialListToolbarShown() const override;
    void showMaterialListToolbar() override;
    void resizeRealTimeAIWindow() override;
    void announceWindowResized() override;

private:
    // Not owned; as the parent, the window outlives this pointer's use.
    CKVMainWindow *m_window;
};
