#pragma once

#include <QString>

// What AI painting asks of the main window: messages, its QML dialogs and
// progress page, inserting pictures, the AI layer group and the cloud space.
// The window implements it (mainwindow/KVMainWindowAIHost.*) and hands it to
// the generation controller and the task scheduler; without one they place
// nothing and show nothing. GUI thread, except reportProgress (any thread).
class IAIPaintHost
{
public:
    // Button sets and icons as the window's message box; answers its code.
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;
    virtual void closeDialog(const QString &qmlName) = 0;
    // Inserts a picture file into the current page as an object of the kind
    // ("imageForAIGC", "imageForAIGCBatch"); false when nothing was placed.
    virtual bool loadImage(const QString &path, const QString &objectType) = 0;
    // The progress page of a kind, and the modal wait until it closes.
    virtual void showProgressDialog(int kind) = 0;
    virtual void waitDialogClosed(const QString &qmlName) = 0;
    virtual void reportProgress(int percent) = 0;
    // Makes the group the next inserted AI pictures go into.
    virtual void createAIGCGroup(int count, bool shortcut) = 0;
    // Suspends (true) or restores the window's keyboard shortcuts around a batch.
    virtual void setDialogOpen(bool open) = 0;
    virtual void showCloudSpaceDialog(int openLabel, int imageNumber) = 0;
    // A folder the user picks, or empty when cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &startFolder) = 0;

protected:
    virtual ~IAIPaintHost() = default;
};
