#pragma once

#include "web/bridge/BridgeHost.h"

class CKVMainWindow;

// The window's side of the web pages' bridge (web/bridge/BridgeJS.h): each
// call forwards to the window, its controllers or the front-end pages. A call
// whose receiving page is not part of this build logs and tells the user.
class CKVMainWindowBridgeHost : public IBridgeHost
{
public:
    explicit CKVMainWindowBridgeHost(CKVMainWindow *window)
        : m_window(window)
    {
    }

    QSizeF canvasSize() override;
    QImage currentPageImage() override;
    int selectedObjectsNumber() override;
    QImage selectedObjectImage() override;
    QString documentName() override;
    void openDocument(const QString &path) override;
    bool insertImage(const QString &path) override;
    void showMessage(const QString &title, const QString &text, bool alert) override;
    void setBusyAnimation(bool show) override;
    QString createCloudPrintFile() override;
    QString createActivityPicture() override;
    QString chooseFolder(const QString &caption, const QString &start) override;

    int openCloudSpaceLabel() override;
    QString cloudSpaceUploadFile() override;
    QString aiImageFileAt(int index) override;
    void showCloudSpaceAnimation(bool show) override;
    void closeCloudSpace() override;
    void uploadActivityPicture(const QString &path, const QString &activityNo, const QString &name) override;
    void activityResult(const QString &json) override;
    void enterpriseAccount(const QString &account, const QString &password) override;
    void closeEnterpriseAccountDialog() override;

    void socialLogin(const QString &text, const QObject *view) override;
    void partnerLoginDialog() override;
    QString partnerToken() override;
    void downloadPrompt(bool on) override;
    void openDownloadedResource(const QString &path, const QString &classType, const QString &baseName) override;

private:
    // Logs what is missing and tells the user that the page is not available.
    void notBuilt(const char *what);

    CKVMainWindow *m_window;
};
