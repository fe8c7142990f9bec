/*
 * Forwards to Qt's static QToolTip functions, so the font and the shown tip are shared by the
 * whole application.
 */
#include "ui/ToolTip.h"

#include <QCursor>
#include <QFont>
#include <QToolTip>

ToolTip::ToolTip(QObject *parent)
    : QObject(parent)
{
}

void ToolTip::showToolTip(const QString &text)
{
    QToolTip::showText(QCursor::pos(), text);
}

void ToolTip::setToolTipFont(const QString &inputFont)
{
    QToolTip::setFont(QFont(inputFont));
}

void ToolTip::hideToolTip()
{
    QToolTip::hideText();
}
