/*
 * Declares the adapter through which the work-area controller reaches the main window without
 * knowing its class. It implements two interfaces, one for layout and one for pages, so a single
 * object can be handed to the controller for both. The const methods report state, while the
 * others store settings or act on the window. The adapter owns none of what it reports on; it
 * works through the window pointer and the private part.
 */
#pragma once

#include "canvas/WorkAreaHost.h"

#include <memory>

class CKVMainWindow;
class CKVMainWindowPrivate;
// A forward declaration is enough to name the controller in a unique_ptr return type, but code
// that calls makeController() and destroys the result needs the full class.
class CWorkAreaController;

// The window's side of the work area: answers the work-area controller for
// the window from its state and widgets. Made with the window's private part,
// which holds both.
class CKVMainWindowWorkAreaHost : public IWorkAreaLayoutHost, public IWorkAreaPageHost
{
public:
    CKVMainWindowWorkAreaHost(CKVMainWindow *window, CKVMainWindowPrivate &priv);
    // Copying is ruled out because the controller is built with this object's address, and a copy
    // would not be the host it talks to.
    CKVMainWindowWorkAreaHost(const CKVMainWindowWorkAreaHost &) = delete;
    CKVMainWindowWorkAreaHost &operator=(const CKVMainWindowWorkAreaHost &) = delete;
    ~CKVMainWindowWorkAreaHost();

    // Builds the window's work-area controller with this host and repeats the
    // controller's signals as the window's own.
    std::unique_ptr<CWorkAreaController> makeController();

    QRect windowGeometry() const override;
    QPoint mapToGlobal(const QPoint &point) const override;
    float widthRatio() const override;
    float heightRatio() const override;
    QVariantMap workArea() const override;
    void storeRulerState(bool showRuler, const QString &pageName) override;
    void storeRightPanelSize(const QString &panelSize, const QString &tabId) override;
    void refreshRulers() override;
    // Returns null when no toolbar exists and create is false.
    QWidget *materialToolbar(bool create) override;
    QWidget *folderTree() const override;
    void closeFolderTree() override;
    QWidget *imageViewer() const override;
    QWidget *dialogContainer(const QString &qmlName) const override;
    QWidget *dialogView(const QString &qmlName) const override;
    bool isPageOpen(WorkAreaPage page) const override;

    CKVGraphicsView *currentView() const override;
    CKVGraphicsView *initialView() const override;
    CKVGraphicsView *createGraphicsView(IDocument *document) override;
    int currentToolType() const override;
    void showProgramTitle() override;
    int mainPageIndex() const override;
    void setMainPageIndex(int index) override;
    void leaveMaskEditing() override;
    void showRealTimeAIWindows(bool show) override;
    void notifyRealTimeAIImagePos() override;
    bool realTimeAILargeWindowShown() const override;
    void reloadPartnerHomePage() override;
    void hidePartnerHomePage() override;
    bool hasSelectedObject() const override;
    bool isPaintingOperation() const override;
    QString cursorName() const override;
    void doSelectObject() override;
    void attachLayerListToCurrentPage() override;

private:
    CKVMainWindow *m_window;
    // Both members are borrowed. A reference cannot be rebound, so a host serves one window for
    // its whole life.
    CKVMainWindowPrivate &d;
};
