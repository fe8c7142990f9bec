#pragma once

#include <QString>

class CKVRootObject;
class QWidget;

// What the block-program controller asks of the window: the run state it
// shows, the document's modified mark, the object a lone script belongs to,
// and its file dialogs and warnings. vpfront/ may not include the window.
class IProgramHost
{
public:
    // The window: parent of the program view; the controller asks nothing
    // once it is gone.
    virtual QWidget *windowWidget() = 0;
    // Programs started (the window takes the select tool and freezes the
    // view's scrolling) and stopped (it restores both).
    virtual void vpProgramStarted() = 0;
    virtual void vpProgramStopped() = 0;
    // A program edit was stored: the current document is modified.
    virtual void setCurrentModify(bool modified) = 0;
    // The object a script started alone belongs to; null for the page.
    virtual CKVRootObject *getSelectedObject() = 0;
    // The window's message box (buttons and icon as the message box widget
    // numbers them; answers 0 Yes/OK, 1 No, 2 Cancel).
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    // The folder files are saved to, the window's current folder, and a file
    // chosen by the user ("" when cancelled).
    virtual QString getAppSaveDir() = 0;
    virtual QString curDirectory() const = 0;
    virtual QString chooseFileName(bool save, const QString &caption, const QString &folder,
                                   const QString &filter) = 0;

protected:
    virtual ~IProgramHost() = default;
};
