#pragma once

#include <QRect>
#include <QString>
#include <QVariantMap>

// The text of a text layer ('TySh'): its placement, the text descriptor and
// the parsed engine data (maps as EngineDataParser reads them).
struct ZO_TextRecord
{
    double transform[6] = {1, 0, 0, 1, 0, 0}; // xx, xy, yx, yy, tx, ty
    QString text;                             // 'Txt ', paragraphs ended by "\r"
    QString engineText;                       // the engine's text, with its final "\r"
    QString orientationKey = QStringLiteral("Hrzn"); // or "Vrtc"
    QString antiAliasKey = QStringLiteral("AnCr");
    int textIndex = 0;
    double bounds[4] = {0, 0, 0, 0};          // left, top, right, bottom in points
    double boundingBox[4] = {0, 0, 0, 0};
    QRect textRect;                           // the block's four trailing values
    // Warp: style 0 none, 1 arc, 2 arc lower, 3 arc upper, 4 arch, 5 bulge,
    // 6 shell lower, 7 shell upper, 8 flag, 9 wave, 10 fish, 11 rise,
    // 12 fisheye, 13 inflate, 14 squeeze, 15 twist.
    int warpStyle = 0;
    double warpValue = 0;
    double warpPerspective = 0;
    double warpPerspectiveOther = 0;
    int warpOrientation = 0;                  // 0 horizontal, 1 vertical
    QVariantMap engineData;                   // /EngineDict, /ResourceDict, /DocumentResources
    QVariantMap textDescriptor;               // the whole descriptor, engine data included
    QVariantMap warpDescriptor;
};
