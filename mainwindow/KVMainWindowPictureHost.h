/*
 * Declares one object that answers two interfaces for the main window, one for custom masks and
 * one for replacing pictures, so both kinds of request reach the same window. Its methods also
 * lean on each other: the login dialog is opened through showFullWindowDialog.
 */
#pragma once

#include "objects/CustomMaskHost.h"
#include "objects/PictureReplaceHost.h"

class CKVMainWindow;

// The window's side of the pictures from outside: custom masks (their folder,
// the material library's list, the custom-mask page's source, the login) and
// replacing pictures and applying mask and frame pictures.
class CKVMainWindowPictureHost : public ICustomMaskHost, public IPictureReplaceHost
{
public:
    // The window is only remembered, not made a parent as in the pen host, so whoever creates this
    // host also has to delete it.
    explicit CKVMainWindowPictureHost(CKVMainWindow *window);

    IKvPage *currentPage() override;
    CKVRootObject *selectedObject() override;
    void showFullWindowDialog(const QString &qmlName, const QString &pageData) override;

    // ---- replacing pictures ----
    IFramework *framework() override;
    QString selectedObjectIds() override;
    CKVRootObject *findObjectById(const QString &id) override;
    QString chooseOpenFile(const QString &caption, const QString &filter) override;
    void addImageFileFilters(QString &filter) override;
    // The path ends in a slash, so a file name can be appended directly.
    QString temporaryFolder() override;
    // picture is written only when the result is true; on false it keeps its former content.
    bool renderEps(const QString &path, QImage &picture) override;
    void replaceAnimatedCostume(CKVRootObject *obj, const QString &path) override;
    QString onlineProcessKind() override;
    void setOnlineProcessKind(const QString &kind) override;
    QVariant onlineProcessValue(const QString &key) override;
    void setOnlineProcessValue(const QString &key, const QVariant &value) override;
    void notifyObjectPosition(CKVRootObject *obj) override;
    int showMsgBox(const QString &title, const QString &text, int style, int icon) override;
    QImage maskSetupImage() override;

    // ---- custom masks ----
    QString customMaskFolder() override;
    QString readCustomMaskList(const QString &folder) override;
    // False also when there is no material library.
    bool saveCustomMaskList(const QString &folder, const QJsonObject &list) override;
    void rebuildMaskList() override;
    void deleteCustomMaskFile(const QString &fileName, int itemIndex) override;
    QImage customMaskSource() override;
    void setCustomMaskSource(const QImage &image) override;
    bool isUserLoggedOn() override;
    // Returns only after the wait for the dialog's result has ended.
    void runLoginDialog() override;
    void customMaskAdded() override;
    void createSelectionFromShape() override;
    void setParamForImageSelect(const QVariantMap &params) override;

private:
    // Not owned; used without a test, so it must be non-null and outlive the host.
    CKVMainWindow *m_window;
};
