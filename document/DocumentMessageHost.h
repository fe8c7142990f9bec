#pragma once

#include <QString>
#include <QStringList>

// How the document controllers speak to the user.
class IDocumentMessageHost
{
public:
    // A message page of the window; type "warning", "toast", ...
    virtual void showQmlMessage(const QString &title, const QString &text, const QString &type,
                                bool silentAnswer) = 0;
    // A modal message box; buttons and icon, and the answer, as CKVMsgBox has them.
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    // A box titled "Message".
    virtual void showInformationBox(const QString &text) = 0;
    // A message with one button (its text) and an icon name.
    virtual void showMessage(const QString &title, const QString &text, const QString &button,
                             const QString &icon) = 0;
    // The save-file dialog; an empty answer when cancelled.
    virtual QString askSaveFilePath(const QString &title, const QString &path, const QString &filters,
                                    QString *selectedFilter) = 0;
    // Shows a QML dialog page with its data and waits for its answer ("confirm", ...).
    virtual QString runDialog(const QString &page, const QString &pageData) = 0;
    // Shows a QML dialog page without waiting for it.
    virtual void showDialog(const QString &page, const QString &pageData, bool modal) = 0;
    // The open-file dialogs; empty when cancelled.
    virtual QString askOpenFileName(const QString &title, const QString &folder, const QString &filter,
                                    QString *selectedFilter) = 0;
    virtual QStringList askOpenFileNames(const QString &title, const QString &folder, const QString &filter,
                                         QString *selectedFilter) = 0;

protected:
    virtual ~IDocumentMessageHost() = default;
};
