// The keyboard and the shortcut table: the window's names for them, each
// forwarded to its key controller (canvas/KeyCommandController.h), which the
// window's key host (KVMainWindowKeyHost.h) answers.

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/KeyCommandController.h"
#include "canvas/WorkAreaController.h"

#include <QKeyEvent>

// Lets callers that have only plain numbers send a key. Modifiers are Qt flags added together:
// Control (0x04000000) with Shift (0x02000000) is passed as 0x06000000.
void CKVMainWindow::keyPressEvent(int key, int modifiers, bool isAutoRepeat)
{
    // The event lives on the stack and ends with this method, so nothing may keep its address. Its
    // text is empty, so handlers have to go by the key code and not by typed characters.
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), isAutoRepeat, 1);
    keyPressEvent(&event);
}

void CKVMainWindow::keyReleaseEvent(int key, int modifiers, bool isAutoRepeat)
{
    // Carries the same auto-repeat flag as the press, since Qt also reports releases while a key
    // is held down.
    QKeyEvent event(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), QString(), isAutoRepeat, 1);
    keyReleaseEvent(&event);
}

// Key presses built from numbers above and those delivered by Qt meet here, so both get the same
// treatment from the controller.
void CKVMainWindow::keyPressEvent(QKeyEvent *event)
{
    d->shell.keys->keyPressEvent(event);
}

void CKVMainWindow::keyReleaseEvent(QKeyEvent *event)
{
    d->shell.keys->keyReleaseEvent(event);
}

bool CKVMainWindow::keyPressEventSVG(QKeyEvent *event)
{
    return d->shell.keys->keyPressEventSVG(event);
}

void CKVMainWindow::setKeyPressEvent(bool bKey)
{
    d->shell.keys->setKeyPressEvent(bKey);
}

bool CKVMainWindow::isKeyPressBlocked() const
{
    return d->shell.keys->isKeyPressBlocked();
}

void CKVMainWindow::setShiftEntered(bool entered)
{
    d->shell.keys->setShiftEntered(entered);
}

bool CKVMainWindow::isShiftEntered() const
{
    return d->shell.keys->isShiftEntered();
}

void CKVMainWindow::setAigcExpVideo(bool on)
{
    d->shell.keys->setAigcExpVideo(on);
}

void CKVMainWindow::setPuzzleBtnEnabled(bool enabled)
{
    d->shell.keys->setPuzzleBtnEnabled(enabled);
}

void CKVMainWindow::setMouseLeftState(bool pressed)
{
    // Goes to the work area and not to the key controller. The key host reads the flag back from
    // there in isLeftButtonPressed().
    d->workArea->setLeftButtonPressed(pressed);
}

int CKVMainWindow::painterRadius() const
{
    return d->shell.keys->painterRadius();
}

void CKVMainWindow::setPainterRadius(int radius)
{
    d->shell.keys->setPainterRadius(radius);
}

QString CKVMainWindow::retouchBrushKey() const
{
    return d->shell.keys->retouchBrushKey();
}

int CKVMainWindow::retouchPenWidth() const
{
    return d->shell.keys->retouchPenWidth();
}

void CKVMainWindow::setRetouchPen(const QString &brushKey, int width, bool widthByKey)
{
    d->shell.keys->setRetouchPen(brushKey, width, widthByKey);
}

bool CKVMainWindow::isRetouchBrush(const QString &brushKey)
{
    // A static function, so it depends on the key text alone and needs no controller instance.
    return CKeyCommandController::isRetouchBrush(brushKey);
}

int CKVMainWindow::opacityForDigit(int digit, bool pending, int previous)
{
    // Also static: the pending flag and the previous digit come from the caller, and no typing
    // state is read from this window's controller.
    return CKeyCommandController::opacityForDigit(digit, pending, previous);
}

bool CKVMainWindow::isQmlTransparent() const
{
    return d->shell.keys->isQmlTransparent();
}

void CKVMainWindow::setQmlTransparent(int key, bool cont, bool final)
{
    d->shell.keys->setQmlTransparent(key, cont, final);
}

// ---- the shortcut table ----

CObjectListModel *CKVMainWindow::shortcutListModel() const
{
    return d->shell.keys->shortcutListModel();
}

QString CKVMainWindow::getShortCutKeyData(const QString &function)
{
    return d->shell.keys->getShortCutKeyData(function);
}

bool CKVMainWindow::checkShortcutExist(const QString &keytext)
{
    return d->shell.keys->checkShortcutExist(keytext);
}

int CKVMainWindow::judgmentRepetition(const QString &keytext)
{
    return d->shell.keys->judgmentRepetition(keytext);
}

QString CKVMainWindow::updateShortcutDisplay(int key, int modifiers)
{
    // Builds its text from the two numbers without touching this window's shortcut table.
    return CKeyCommandController::updateShortcutDisplay(key, modifiers);
}

void CKVMainWindow::recordShortCutKey(int textnum, const QString &keytext)
{
    d->shell.keys->recordShortCutKey(textnum, keytext);
}

void CKVMainWindow::saveShortCutKeysData()
{
    d->shell.keys->saveShortCutKeysData();
}

bool CKVMainWindow::getShortcutEnabled()
{
    // Both conditions must hold. After setShortcutEnabled(true) the answer is still false while a
    // dialog is visible, and it turns true again once the dialog is gone, without another call to
    // the setter.
    return d->shell.keys->shortcutsEnabled() && !hasVisibleDialog();
}

void CKVMainWindow::setShortcutEnabled(bool state)
{
    // Changes only the controller's own switch, which stays as set when dialogs come and go.
    d->shell.keys->setShortcutsEnabled(state);
}

QString CKVMainWindow::readShortCutKeysData(int num)
{
    return CKeyCommandController::readShortCutKeysData(num);
}

void CKVMainWindow::changeShortCutKeysData(int textnum, const QString &keytext)
{
    // Static like the read above, so it does not go through this window's controller as
    // recordShortCutKey() does.
    CKeyCommandController::changeShortCutKeysData(textnum, keytext);
}

void CKVMainWindow::recordShortCutKeyChange()
{
}

void CKVMainWindow::deleteShortCutKeyChange()
{
}

QJsonDocument CKVMainWindow::readJson(const QString &strJson)
{
    return CKeyCommandController::readJson(strJson);
}
