#pragma once

#include <QLocale>
#include <QString>

// A number as the drawings write it: the shortest text that reads back as the
// same double, never "-0".
inline QString svgNumberText(double value)
{
    if (value == 0)
        value = 0;
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
