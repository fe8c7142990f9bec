#pragma once

#include <QCursor>
#include <QString>
#include <QStringList>

// The tool cursors of the canvas, made from the skin's cursor pictures: each
// name's picture, turned by an angle, with its hot spot at the corner or the
// centre; the system's nearest shape when the picture is missing, the open
// hand for "move".
class CToolCursorFactory
{
public:
    // Every tool cursor made at start-up.
    static QStringList names();
    // The cache key of name at angle: the name, or name + "_r" when turned.
    static QString key(const QString &name, int angle);
    // The cursor of name turned by angle (degrees), from the skin's "cursor/"
    // folder; an unknown name takes the select cursor's picture.
    static QCursor make(const QString &name, int angle);
};
