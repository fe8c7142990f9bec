/*
 * Puts a question or notice to the user in a plain QMessageBox, or answers in the user's place
 * when the environment asks for it. show() makes that choice anew on each call, and information()
 * is a show() with OK as its sole button.
 */
#include "app/KVSystemMessageBox.h"

#include "util/KVLog.h"

#include <QDebug>

namespace {

QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    // Tries the button values bit by bit from the lowest, so "first" is a matter of value and not
    // of position on screen: Yes | No gives Yes (0x4000 before 0x10000). An empty set gives
    // NoButton.
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons.testFlag(QMessageBox::StandardButton(bit)))
            return QMessageBox::StandardButton(bit);
    }
    return QMessageBox::NoButton;
}

} // namespace

bool CKVSystemMessageBox::isAutomatic()
{
    // Case and surrounding blanks do not matter; an unset variable reads as empty and gives false.
    return qgetenv("VMC_SYSTEM_MESSAGEBOX").trimmed().toLower() == "auto";
}

QMessageBox::StandardButton CKVSystemMessageBox::show(QMessageBox::Icon icon, const QString &title,
                                                      const QString &text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    if (isAutomatic()) {
        const QMessageBox::StandardButton answer =
            defaultButton != QMessageBox::NoButton ? defaultButton : firstButton(buttons);
        const QString line = QStringLiteral("system message box (answered automatically): ") + title
            + QStringLiteral(": ") + text;
        // The log may not be open yet this early in start-up; scripts read stderr.
        writeLog(line);
        qInfo().noquote() << line;
        return answer;
    }

    QMessageBox box(icon, title, text, buttons);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void CKVSystemMessageBox::information(const QString &title, const QString &text)
{
    show(QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}
