#pragma once

#include <QColor>
#include <QString>

// A colour input's shadow in a Scratch project must be "#rrggbb": a colour name
// is written in that form, and a text that names no colour as black, so that a
// program's odd colour text does not make the whole project unreadable.
inline QString scratchColour(const QString &text)
{
    const QColor colour(text);
    return colour.isValid() ? colour.name(QColor::HexRgb) : QStringLiteral("#000000");
}
