#pragma once

#include "app/StartupHost.h"

#include <QObject>

class CKVMainWindow;
class CStartupController;

// The window's side of the start-up actions: answers the start-up
// controller for the window. A child of the window, like the controller.
class CKVMainWindowStartupHost : public QObject, public IStartupHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowStartupHost(CKVMainWindow *window);
    ~CKVMainWindowStartupHost() override;

    // Builds the window's start-up controller with its host and repeats the
    // controller's signals as the window's own.
    static CStartupController *attach(CKVMainWindow *window);

    IFramework *framework() const override;
    void raiseWindow() override;
    bool askYesNo(const QString &title, const QString &text) override;
    void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer) override;
    void closeDialog(const QString &qmlName) override;
    bool hearsOpenRequests() const override;
    void requestOpen(const QString &path) override;
    void selectSelectTool() override;
    bool openForAction(const QString &path) override;
    void startOnlineCutout() override;
    void startSuperResolution() override;
    int mainPageIndex() const override;
    void switchToHomePage() override;
    QString curDirectory() const override;
    void setCurDirectory(const QString &folder) override;
    void openBatchPage(const QString &function) override;
    bool changeBatchTypeQuietly(const QString &type) override;
    QString batchFileFormat() const override;
    void notifyFolderChanged(const QString &folder, bool forceRefresh, const QString &fileFormat) override;
    CObjectListModel *photoList() const override;
    void setBatchImageIndex(int index) override;

private:
    CKVMainWindow *m_window;
};
