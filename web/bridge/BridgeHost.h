#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

// What the bridge asks of the main window and the front-end controller. The
// window hands one to BridgeJS::setHost; without one the bridge answers as
// with no main window (empty answers, null pictures, nothing opened).
class IBridgeHost
{
public:
    virtual ~IBridgeHost() = default;

    // The editor.
    virtual QSizeF canvasSize() = 0;
    // The current page rendered over opaque white; null without a page.
    virtual QImage currentPageImage() = 0;
    virtual int selectedObjectsNumber() = 0;
    // The one selected object as a picture: an image object's preview at its
    // displayed size, any other object saved as a picture; null when none is
    // selected or it is an adjustment layer.
    virtual QImage selectedObjectImage() = 0;
    // The document's "docName".
    virtual QString documentName() = 0;
    // Opens path as a document (cleared, no message, from the web).
    virtual void openDocument(const QString &path) = 0;
    // Inserts the picture at path as an image object; true when it was.
    virtual bool insertImage(const QString &path) = 0;
    virtual void showMessage(const QString &title, const QString &text, bool alert) = 0;
    // The busy animation over the window, with the window's web key lock.
    virtual void setBusyAnimation(bool show) = 0;
    // The picture of the current page for cloud printing, and for the activity album.
    virtual QString createCloudPrintFile() = 0;
    virtual QString createActivityPicture() = 0;
    // A folder for a download, starting at start; empty when cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &start) = 0;

    // The web dialogs of the front-end controller.
    virtual int openCloudSpaceLabel() = 0;
    // The AI result the cloud space was opened for, and the index-th AI result.
    virtual QString cloudSpaceUploadFile() = 0;
    virtual QString aiImageFileAt(int index) = 0;
    virtual void showCloudSpaceAnimation(bool show) = 0;
    // Hides the cloud space and the AI picture preview before a cloud-space file opens.
    virtual void closeCloudSpace() = 0;
    virtual void uploadActivityPicture(const QString &path, const QString &activityNo, const QString &name) = 0;
    // An activity result (or the failure answer) for the activity page.
    virtual void activityResult(const QString &json) = 0;
    virtual void enterpriseAccount(const QString &account, const QString &password) = 0;
    virtual void closeEnterpriseAccountDialog() = 0;

    // Accounts and the partner platform.
    // The social login page's answer, from the bridge of view (the page that sent it).
    virtual void socialLogin(const QString &text, const QObject *view) = 0;
    // Logs the partner pages in, or opens the login dialog for the partner entry mode.
    virtual void partnerLoginDialog() = 0;
    virtual QString partnerToken() = 0;
    // The download prompt of the partner entry mode, on or off.
    virtual void downloadPrompt(bool on) = 0;
    // Opens a downloaded partner resource by the partner entry mode's rules
    // (bridgeresource::open, web/bridge/BridgeResource.h, holds them).
    virtual void openDownloadedResource(const QString &path, const QString &classType,
                                        const QString &baseName) = 0;
};
