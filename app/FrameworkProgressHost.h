#pragma once

#include <QString>
#include <QVariantMap>

// The window's progress page and message box, as the framework's long jobs
// use them: the page opens, reports percentages, is polled for a Cancel and
// closes; a question is asked in a message box.
class IFrameworkProgressHost
{
public:
    virtual void showProgressDialog(int kind) = 0;
    // Starts polling the open page's results (its Cancel).
    virtual void pollProgressResults() = 0;
    virtual bool isProgressShown() const = 0;
    // A short round of event processing; answers the page's "modal_result".
    virtual QString pollProgressDialogResult() = 0;
    virtual void closeDialog(const QString &qmlName, const QVariantMap &results) = 0;
    // Answers a CKVMsgBox result.
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;

protected:
    virtual ~IFrameworkProgressHost() = default;
};
