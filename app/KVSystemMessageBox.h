#pragma once

#include <QMessageBox>
#include <QString>

// Message boxes of the system itself (no owner window, no QML), shown where the
// program's own dialogs are not up yet or not wanted. With the environment
// variable VMC_SYSTEM_MESSAGEBOX=auto they return at once with their default
// answer and only log their text, so tests and scripts never wait on a click.
class CKVSystemMessageBox
{
public:
    // True when system boxes answer automatically (VMC_SYSTEM_MESSAGEBOX=auto).
    static bool isAutomatic();

    // Shows a modal box and answers the button chosen; answers defaultButton when
    // automatic (or the first of buttons when defaultButton is NoButton).
    static QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString &title,
                                            const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // An OK-only information box.
    static void information(const QString &title, const QString &text);

private:
    CKVSystemMessageBox() = delete;
};
