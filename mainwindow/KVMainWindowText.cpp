// The text panels' commands: the window's members forward to the text-object
// controller (objects/TextObjectController.h).

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/TextObjectController.h"

void CKVMainWindow::setTextParam(const QVariantMap &params, const QString &action, bool useDefaultFont)
{
    d->textObjects->setTextParam(params, action, useDefaultFont);
}

// The same as the three-argument overload with useDefaultFont set to false.
void CKVMainWindow::setTextParam(const QVariantMap &params, const QString &action)
{
    d->textObjects->setTextParam(params, action, false);
}

// Uses the controller's own one-argument call, so the choice of action and default font is left to
// the controller instead of being filled in here.
void CKVMainWindow::setTextParam(const QVariantMap &params)
{
    d->textObjects->setTextParam(params);
}

void CKVMainWindow::setTextWarp(int style, double warp, double sh, double sv, Qt::Orientation orientation,
                                bool confirm)
{
    d->textObjects->setTextWarp(style, warp, sh, sv, orientation, confirm);
}

QVariantMap CKVMainWindow::getTextScaleValue()
{
    return d->textObjects->getTextScaleValue();
}

// Also reached from the tool controller, through CKVMainWindowToolHost::setTextObjectEndEdit().
void CKVMainWindow::setTextObjectEndEdit()
{
    d->textObjects->setTextObjectEndEdit();
}

void CKVMainWindow::doTextEndEdit()
{
    d->textObjects->doTextEndEdit();
}

void CKVMainWindow::text2shape()
{
    d->textObjects->text2shape();
}

void CKVMainWindow::doArtTextSwitch()
{
    d->textObjects->doArtTextSwitch();
}

// The second argument has no name and is dropped: passing true or false gives the same result. It
// stays in the signature for callers that pass two values.
void CKVMainWindow::setSvgArtTextParam(const QVariantMap &params, bool)
{
    d->textObjects->setSvgArtTextParam(params);
}
