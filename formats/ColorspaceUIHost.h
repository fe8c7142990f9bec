#pragma once

#include <QSize>
#include <QString>

class IDocument;

// What the colour-space settings controller asks of the main window: file
// questions, message boxes, the current document and the modal QML dialogs of
// the profile checks.
class IColorspaceUIHost
{
public:
    // An open-file (save false) or save-file question; empty when none was chosen.
    virtual QString chooseProfileFile(bool save, const QString &caption, const QString &path,
                                      const QString &filter) = 0;
    // The program's message box (buttons "OK" …, icon "ERROR" …); 0 for OK.
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;
    virtual IDocument *currentDocument() = 0;
    virtual QSize mainWindowSize() = 0;
    // Opens a modal QML dialog with its page data and returns at once.
    virtual void showDialog(const QString &qmlName, const QString &pageData, const QSize &size) = 0;
    // Waits for that dialog to close: "confirm", "cancel" or empty.
    virtual QString waitDialogResult(const QString &qmlName) = 0;

protected:
    virtual ~IColorspaceUIHost() = default;
};
