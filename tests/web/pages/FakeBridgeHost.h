/*
 * Implements the bridge's host interface without a real window: queries return the fields a test
 * has set, and actions append a short text to calls, so that a test can compare both what was
 * called and in which order. Message texts go to a list of their own and leave no trace in calls.
 */
#pragma once

// A main window for the bridge: pictures and answers set by the test, every
// call recorded by name.

#include "web/bridge/BridgeHost.h"

#include <QStringList>

namespace bridgetest {

class FakeBridgeHost : public IBridgeHost
{
public:
    QSizeF canvas{1920, 1080};
    QImage page;
    int selected = 0;
    QImage object;
    QString docName = QStringLiteral("drawing");
    bool insertOk = true;
    QString printFile;
    QString activityFile;
    QString folder;
    int cloudLabel = 0;
    QString cloudFile;
    QStringList aiFiles;
    QString token;
    QStringList calls;
    QStringList messages;
    // Shared by openDocument, insertImage and openDownloadedResource, each of which overwrites it;
    // the last entries of calls tell which one set it.
    QString lastOpened;

    QSizeF canvasSize() override { return canvas; }
    QImage currentPageImage() override { return page; }
    int selectedObjectsNumber() override { return selected; }
    QImage selectedObjectImage() override { return object; }
    QString documentName() override { return docName; }
    void openDocument(const QString &path) override { calls << QStringLiteral("openDocument"); lastOpened = path; }
    bool insertImage(const QString &path) override
    {
        // The attempt and its path are recorded even when insertOk makes it fail.
        calls << QStringLiteral("insertImage");
        lastOpened = path;
        return insertOk;
    }
    void showMessage(const QString &, const QString &text, bool) override { messages << text; }
    // A bool is formatted as a number, so the entries read "busy 1" and "busy 0"; the animation
    // and prompt entries follow the same pattern.
    void setBusyAnimation(bool show) override { calls << QStringLiteral("busy %1").arg(show); }
    QString createCloudPrintFile() override { return printFile; }
    QString createActivityPicture() override { return activityFile; }
    QString chooseFolder(const QString &, const QString &) override { return folder; }
    int openCloudSpaceLabel() override { return cloudLabel; }
    QString cloudSpaceUploadFile() override { return cloudFile; }
    // An index outside the list gives an empty string, not an error.
    QString aiImageFileAt(int index) override { return aiFiles.value(index); }
    void showCloudSpaceAnimation(bool show) override { calls << QStringLiteral("animation %1").arg(show); }
    void closeCloudSpace() override { calls << QStringLiteral("closeCloudSpace"); }
    void uploadActivityPicture(const QString &, const QString &no, const QString &name) override
    {
        // Both values are filled in by one arg call, so a percent sign and digit inside no are not
        // taken for a placeholder.
        calls << QStringLiteral("upload %1 %2").arg(no, name);
    }
    void activityResult(const QString &json) override { calls << QStringLiteral("activity ") + json; }
    void enterpriseAccount(const QString &account, const QString &) override
    {
        calls << QStringLiteral("enterprise ") + account;
    }
    void closeEnterpriseAccountDialog() override { calls << QStringLiteral("closeEnterprise"); }
    void socialLogin(const QString &, const QObject *) override { calls << QStringLiteral("socialLogin"); }
    void partnerLoginDialog() override { calls << QStringLiteral("partnerLogin"); }
    QString partnerToken() override { return token; }
    void downloadPrompt(bool on) override { calls << QStringLiteral("prompt %1").arg(on); }
    void openDownloadedResource(const QString &path, const QString &classType, const QString &baseName) override
    {
        calls << QStringLiteral("resource %1 %2").arg(classType, baseName);
        lastOpened = path;
    }
};

} // namespace bridgetest
