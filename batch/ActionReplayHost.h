#pragma once

#include <QString>

// What the recorded-actions manager asks of the window: its message box, its
// file dialogs and the actions dialog. GUI thread.
class IActionReplayHost
{
public:
    // The window's modal box; buttons "OK", "YESNO", ...; icons "QUESTION",
    // "INFO", ... Answers 0 Yes/OK, 1 No, 2 Cancel, 3 closed.
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;
    // The window's file dialog of the kind ("action_import", "action_export")
    // starting in folder; empty when cancelled.
    virtual QString chooseActionFile(const QString &kind, const QString &folder) = 0;
    // Opens the actions dialog beside the batch page.
    virtual void openActionWindow() = 0;

protected:
    virtual ~IActionReplayHost() = default;
};
