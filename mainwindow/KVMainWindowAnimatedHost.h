/*
 * Declares the host that gives the costume editor access to the window. It is a plain class
 * without a QObject parent; CKVMainWindow::costumeEditorHost() creates it and the window's private
 * data keeps it.
 */
#pragma once

#include "vpfront/AnimatedEditorHost.h"

class CKVMainWindow;

// The window's side of the costume editor: its dialogs, the costume's
// editing document and the panels around it.
class CKVMainWindowAnimatedHost : public IAnimatedEditorHost
{
public:
    explicit CKVMainWindowAnimatedHost(CKVMainWindow *window) : m_window(window) {}

    QWidget *windowWidget() override;
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString curDirectory() const override;
    void setCurrentDir(const QString &folder) override;
    void initAnimatedPortraitDocument(const QImage &picture) override;
    void showHideMulti(bool show) override;
    void setPortraitEditTipsVisible(bool visible) override;
    void savePainter() override;
    bool saveCurrentDocument() override;
    int closeDocument(int index) override;
    void showDialog(const QString &qmlName) override;
    void costumeNamesChanged() override;
    void setAppSaveDir(const QString &path) override;
    void closeDialog(const QString &qmlName) override;
    void showMessage(const QString &title, const QString &text) override;
    // Starts the export sequence: reportExportProgress() may follow as often as needed, and
    // exportProgressFinished() must end it, since that call drops the cancel function and closes
    // the page.
    void showExportProgress(std::function<void()> cancel) override;
    void reportExportProgress(int percent) override;
    void exportProgressFinished() override;
    CKVRootObject *currentObject() override;
    IKvPage *currentPage() override;
    int animatedType() const override;
    // Records and signals a type; it does not ask the editor to switch, which is the task of
    // CKVMainWindow::setVpAnimatedType().
    void announceAnimatedType(int type) override;
    void deleteBindings(const QList<CKVRootObject *> &objects) override;
    void animatedSettingsChanged() override;

private:
    // Not owned and used without a null test, so the host must not be called once the window is
    // gone.
    CKVMainWindow *m_window;
};
