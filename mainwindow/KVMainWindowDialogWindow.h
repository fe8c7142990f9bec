#pragma once

#include "ui/DialogPageHost.h"
#include "ui/DialogWindow.h"

class CKVMainWindow;

// The window's side of the dialog host and of the page controller: what a
// page needs from the window's subsystems when it opens, is shown and closes.
class CKVMainWindowDialogWindow : public IDialogWindow, public IDialogPageHost
{
public:
    explicit CKVMainWindowDialogWindow(CKVMainWindow *window);

    // IDialogWindow: the page steps go to the page controller.
    void preparePage(const QString &qmlName, QQuickWidget *view) override;
    void pageShown(const QString &qmlName, const QString &callerData) override;
    void pageClosed(const QString &qmlName, bool wasOpen) override;
    void setShortcutsEnabled(bool enabled) override;
    bool realTimeAiRunning() override;
    void doPerspectiveWarp(int mode) override;

    // IDialogPageHost
    void prepareEngine(QQmlEngine *engine) override;
    void publishCommonContext(QQmlContext *context) override;
    void publishContextItem(DialogContextItem item, const QString &qmlName, QQmlContext *context) override;
    QObject *materialListModel(const QString &kind) const override;
    QObject *materialItemModel(const QString &kind) const override;
    QQuickImageProvider *newCodeImageProvider() override;
    QQuickImageProvider *newPictureProvider() override;
    void colorLevelPageOpened() override;
    void resetBatchImageIndex() override;
    void stopBatchJob() override;
    void setFilterUiShown(bool shown) override;
    void showPictureViewer() override;
    void hidePictureViewer() override;
    void endColorSpacePage(bool saveChanges) override;
    int mainPageIndex() const override;
    void showHiddenCanvasView() override;
    QSize pageAreaSize() const override;
    bool isMaximized() const override;
    void startEyedropperTool(const QString &opkey, bool eyedropper) override;

private:
    CKVMainWindow *m_window;
};
