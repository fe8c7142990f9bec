#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QVariantMap>

// A colour of the text engine: type 1 (ARGB) with channels in 0..1.
struct ZOPSDUTIL_EXPORT ZO_TextColor
{
    int type = 1;
    double alpha = 1;
    double red = 0;
    double green = 0;
    double blue = 0;

    static ZO_TextColor fromEngine(const QVariant &value, const ZO_TextColor &fallback);
    QVariantMap toEngine() const;
    bool operator==(const ZO_TextColor &o) const;
};

// The properties of a paragraph sheet, one field per engine key, each with the
// value the engine assumes when the key is absent.
struct ZOPSDUTIL_EXPORT ZO_ParagraphProps
{
    int justification = 0;       // 0 left, 1 right, 2 centre, 3..6 justified (last line left/right/centre/all)
    double firstLineIndent = 0;  // in pixels of the document
    double startIndent = 0;
    double endIndent = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
    bool autoHyphenate = true;
    int hyphenatedWordSize = 6;
    int preHyphen = 2;
    int postHyphen = 2;
    int consecutiveHyphens = 8;
    double zone = 36;
    double wordSpacing[3] = {0.8, 1.0, 1.33};
    double letterSpacing[3] = {0, 0, 0};
    double glyphSpacing[3] = {1, 1, 1};
    double autoLeading = 1.2;
    int leadingType = 0;
    bool hanging = false;
    bool burasagari = false;
    int kinsoku = -1;            // index into the kinsoku sets, -1 none
    int mojikumi = 999;          // index into the mojikumi sets, 999 none
    int kinsokuOrder = 0;
    bool everyLineComposer = false;

    // Fields from a sheet's properties; a key absent or of the wrong type
    // keeps the value of `base`.
    static ZO_ParagraphProps fromEngine(const QVariantMap &properties, const ZO_ParagraphProps &base);
    static ZO_ParagraphProps fromEngine(const QVariantMap &properties);
    QVariantMap toEngine() const;
    bool operator==(const ZO_ParagraphProps &o) const;
};

// The properties of a style sheet, one field per engine key.
struct ZOPSDUTIL_EXPORT ZO_StyleProps
{
    int font = 0;                // index into the font set
    double fontSize = 12;
    bool fauxBold = false;
    bool fauxItalic = false;
    bool autoLeading = true;
    double leading = 0;
    double horizontalScale = 1;
    double verticalScale = 1;
    int tracking = 0;
    bool autoKerning = true;
    int kerning = 0;
    double baselineShift = 0;
    int fontCaps = 0;            // 0 normal, 1 small caps, 2 all caps
    int fontBaseline = 0;        // 0 normal, 1 superscript, 2 subscript
    bool underline = false;
    bool strikethrough = false;
    bool ligatures = true;
    bool dLigatures = false;
    int baselineDirection = 2;
    double tsume = 0;
    int styleRunAlignment = 2;
    int language = 0;
    bool noBreak = false;
    ZO_TextColor fillColor;
    ZO_TextColor strokeColor;
    bool fillFlag = true;
    bool strokeFlag = false;
    bool fillFirst = true;
    int yUnderline = 1;
    double outlineWidth = 1;
    int characterDirection = 0;
    bool hindiNumbers = false;
    int kashida = 1;
    int diacriticPos = 2;

    static ZO_StyleProps fromEngine(const QVariantMap &properties, const ZO_StyleProps &base);
    static ZO_StyleProps fromEngine(const QVariantMap &properties);
    QVariantMap toEngine() const;
    bool operator==(const ZO_StyleProps &o) const;
};

struct ZO_ParagraphRun
{
    double adjustmentsAxis[3] = {1, 0, 1};
    double adjustmentsOffset[2] = {0, 0};
    int defaultStyleSheet = 0;
    QString name;
    ZO_ParagraphProps properties;
};

struct ZO_StyleRun
{
    ZO_StyleProps properties;
};

// Runs of the engine: one entry per run and its length in characters of the
// engine text (which ends in "\r").
template <typename Entry>
struct ZO_RunList
{
    QList<Entry> entries;
    QList<int> lengths;
    int joinable = 1;
};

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
    // The runs with their full properties (each over the normal sheet). When
    // they hold entries the writer builds the engine's runs from them, every
    // field written; otherwise it keeps engineData's runs (or makes one run).
    ZO_RunList<ZO_ParagraphRun> paragraphRuns{{}, {}, 1};
    ZO_RunList<ZO_StyleRun> styleRuns{{}, {}, 2};
    QVariantMap engineData;                   // /EngineDict, /ResourceDict, /DocumentResources
    QVariantMap textDescriptor;               // the whole descriptor, engine data included
    QVariantMap warpDescriptor;
};
