#pragma once

#include <QRect>
#include <QSize>
#include <QVariantMap>

// Where the batch crop cuts a picture: a rectangle of a fixed size, centred
// or placed at a corner, or what four margins leave. Plain values; any thread.
struct CBatchCropSettings
{
    // true: the fixed rectangle; false: the margins.
    bool fixMode = true;
    // alignType "customize": the rectangle's top-left corner is (xpos, ypos);
    // any other text centres it.
    bool customize = false;
    int xpos = 0;
    int ypos = 0;
    int width = 0;
    int height = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;

    // From a crop command ("fixMode", "alignType", "xpos", "ypos", "width",
    // "height", "leftMagin", "rightMagin", "topMagin", "bottomMagin"): each
    // number rounded to the nearest integer (the page sends sizes converted
    // from inches or millimetres); a missing key reads as 0 or false.
    static CBatchCropSettings fromMap(const QVariantMap &map);

    // The rectangle on a picture of `image`: never left of or above the
    // picture, cut at its right and bottom edges. Its width or height comes
    // out 0 or less when nothing of the picture is left (a rectangle wholly
    // outside it, margins larger than it).
    QRect rectOn(const QSize &image) const;

    // The question before a job: true when the crop leaves the picture. The
    // fixed rectangle when it reaches past an edge; margins when one is
    // negative or together they leave nothing.
    bool exceeds(const QSize &image) const;
};
