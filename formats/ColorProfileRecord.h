#pragma once

#include <QString>

// One installed ICC profile of the colour-space lists.
struct ColorProfileRecord
{
    QString path;   // absolute path of the profile file
    QString name;   // the profile's description, or the decorated default sRGB name
    QString type;   // "RGB" or "CMYK"
};
