/*
 * Recognises the adjustment and fill blocks of a layer by their four-character key and fills the
 * layer record's type and adjustment data from them. read() looks the key up, settles which block
 * counts when a layer has several, and only then parses the content, either as a descriptor or as
 * a fixed binary layout. Apart from curves, the fixed layouts are read into locals and copied over
 * once the reader is still ok, so a truncated block leaves the existing values alone.
 */
#include "AdjustmentReader.h"

#include "read/DescriptorReader.h"
#include "read/EffectsReader.h"

#include <cmath>
#include <cstring>

namespace zopsd {

namespace {

// Pairs a block key with the layer type it stands for; two keys may share a type.
struct AdjustmentKey
{
    const char *key;
    int type;
};

// Keys are compared whole, so the trailing space of "hue " is part of the key.
const AdjustmentKey kAdjustmentKeys[] = {
    {"SoCo", psd_layer_type_solid_color},  {"GdFl", psd_layer_type_gradient_fill},
    {"PtFl", psd_layer_type_pattern_fill}, {"brit", psd_layer_type_brightness_contrast},
    {"CgEd", psd_layer_type_brightness_contrast}, {"levl", psd_layer_type_levels},
    {"curv", psd_layer_type_curves},       {"expA", psd_layer_type_exposure},
    {"vibA", psd_layer_type_vibrance},     {"hue ", psd_layer_type_hue_saturation_old},
    {"hue2", psd_layer_type_hue_saturation}, {"blnc", psd_layer_type_color_balance},
    {"blwh", psd_layer_type_black_white},  {"phfl", psd_layer_type_photo_filter},
    {"mixr", psd_layer_type_channel_mixer}, {"clrL", psd_layer_type_color_lookup},
    {"nvrt", psd_layer_type_invert},       {"post", psd_layer_type_posterize},
    {"thrs", psd_layer_type_threshold},    {"grdm", psd_layer_type_gradient_map},
    {"selc", psd_layer_type_selective_color},
};

// Copies the bits, since reading the integer through a float pointer would break the aliasing
// rules.
float toFloat(quint32 bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The reason for a failure is dropped: callers only need to know whether to leave their values as
// they are.
bool descriptorOf(BoundedReader &r, int maxDepth, QVariantMap *out)
{
    QString why;
    return DescriptorReader(maxDepth).readVersioned(r, out, &why);
}

// Takes ten bytes, the figure the loops in readLevels() test for. Gamma is stored in hundredths,
// so 150 means 1.5.
ZO_LevelRecord levelRecord(BoundedReader &r)
{
    ZO_LevelRecord l;
    l.inBlack = r.u16();
    l.inWhite = r.u16();
    l.outBlack = r.u16();
    l.outWhite = r.u16();
    l.gamma = r.i16() / 100.0;
    return l;
}

// Reads up to 29 records, then an optional "Lvls" part with more. A shorter block is accepted with
// the records it has.
void readLevels(BoundedReader &r, ZO_AdjustmentData &a)
{
    if (r.u16() != 2 || !r.ok())
        return;
    QList<ZO_LevelRecord> levels;
    while (levels.size() < 29 && r.remaining() >= 10)
        levels.append(levelRecord(r));
    // The eight bytes are the tag, a version and a count. That count includes the records already
    // read: 33 after 29 adds four more, and 29 or less adds none.
    if (r.remaining() >= 8 && r.bytes(4) == "Lvls" && r.u16() == 3) {
        const int total = r.u16();
        while (levels.size() < total && r.remaining() >= 10)
            levels.append(levelRecord(r));
    }
    if (r.ok()) {
        a.levels = levels;
        a.levelRecordCount = levels.size();
    }
}

// Points stored as (output, input).
QList<QPoint> curvePoints(BoundedReader &r)
{
    // The stored count is not relied on: the loop also ends when fewer than the four bytes of a
    // point remain. A stored pair (10, 200) becomes QPoint(200, 10), with the input as x.
    QList<QPoint> points;
    const int count = r.u16();
    for (int i = 0; i < count && r.ok() && r.remaining() >= 4; ++i) {
        const int output = r.i16();
        const int input = r.i16();
        points.append(QPoint(input, output));
    }
    return points;
}

// Each set bit of the mask announces one curve, stored in rising bit order: mask 5 means curves
// for channels 0 and 2. Curves go straight into `a`, so those read before a block breaks off are
// kept.
void readCurves(BoundedReader &r, ZO_AdjustmentData &a)
{
    const bool map = r.u8() != 0; // curves drawn as a table of 256 values: not kept
    const quint16 version = r.u16();
    const quint32 mask = r.u32();
    if (!r.ok() || map || version != 1)
        return;
    a.curveChannelMask = mask;
    a.curves.clear();
    for (int i = 0; i < 32 && r.ok(); ++i)
        if (mask & (1u << i)) {
            ZO_CurveChannel c;
            c.index = qint16(i);
            c.points = curvePoints(r);
            a.curves.append(c);
        }
    // Ten bytes hold the tag, the version and the count. Curves in this part carry their own
    // channel index and do not follow the mask.
    if (r.remaining() >= 10 && r.bytes(4) == "Crv ") {
        r.u16(); // version
        const quint32 count = r.u32();
        a.curveChannelCount = 0;
        for (quint32 i = 0; i < count && r.ok() && r.remaining() >= 4; ++i) {
            ZO_CurveChannel c;
            c.index = r.i16();
            c.points = curvePoints(r);
            if (!r.ok())
                break;
            a.curvesExtra.append(c);
            // Counts the curves really read, which can be fewer than the block announces.
            ++a.curveChannelCount;
        }
    }
}

void readHueSaturation(BoundedReader &r, ZO_AdjustmentData &a)
{
    if (r.u16() != 2 || !r.ok())
        return;
    // Scratch copy: the fields are moved to `a` one by one after the last read, so a truncated
    // block changes nothing and the members of `a` that do not belong here stay untouched.
    ZO_AdjustmentData h;
    h.colorize = r.u8() != 0;
    // Not kept, but it has to be consumed, or each 16-bit value after it would be read one byte
    // off.
    r.u8();
    h.colorizeHue = r.i16();
    h.colorizeSaturation = r.i16();
    h.colorizeLightness = r.i16();
    h.masterHue = r.i16();
    h.masterSaturation = r.i16();
    h.masterLightness = r.i16();
    for (ZO_HueRange &range : h.hueRanges) {
        for (qint16 &limit : range.limits)
            limit = r.i16();
        range.hue = r.i16();
        range.saturation = r.i16();
        range.lightness = r.i16();
    }
    if (!r.ok())
        return;
    a.colorize = h.colorize;
    a.colorizeHue = h.colorizeHue;
    a.colorizeSaturation = h.colorizeSaturation;
    a.colorizeLightness = h.colorizeLightness;
    a.masterHue = h.masterHue;
    a.masterSaturation = h.masterSaturation;
    a.masterLightness = h.masterLightness;
    std::copy(std::begin(h.hueRanges), std::end(h.hueRanges), std::begin(a.hueRanges));
}

// The values are stored record by record, four inks at a time, and spread here over one array for
// each ink. As in readHueSaturation(), they reach `a` only when the whole block could be read.
void readSelectiveColour(BoundedReader &r, ZO_AdjustmentData &a)
{
    if (r.u16() != 1 || !r.ok())
        return;
    ZO_AdjustmentData s;
    s.selectiveAbsolute = r.u16() != 0;
    // Eight bytes are one record of four 16-bit values, so index 0 below is the second record
    // stored.
    r.skip(8); // the first record is unused
    for (int i = 0; i < 9; ++i) {
        s.selCyan[i] = r.i16();
        s.selMagenta[i] = r.i16();
        s.selYellow[i] = r.i16();
        s.selBlack[i] = r.i16();
    }
    if (!r.ok())
        return;
    a.selectiveAbsolute = s.selectiveAbsolute;
    std::copy(std::begin(s.selCyan), std::end(s.selCyan), std::begin(a.selCyan));
    std::copy(std::begin(s.selMagenta), std::end(s.selMagenta), std::begin(a.selMagenta));
    std::copy(std::begin(s.selYellow), std::end(s.selYellow), std::begin(a.selYellow));
    std::copy(std::begin(s.selBlack), std::end(s.selBlack), std::begin(a.selBlack));
}

// Clamped before rounding: a file's huge or NaN value has no int.
int whole(const QVariantMap &d, const char *key, int fallback)
{
    const double v = EffectsReader::number(d, key, fallback);
    // The negated test lets NaN in as well, and it then fails both comparisons and ends at the
    // fallback. Ordinary values round to nearest with halves away from zero: 2.5 gives 3 and -2.5
    // gives -3.
    if (!(v > -1e6 && v < 1e6))
        return v >= 1e6 ? 1000000 : (v <= -1e6 ? -1000000 : fallback);
    return int(std::lround(v));
}

} // namespace

// False means only that the key is not an adjustment. A block that is damaged, or that loses to
// another one, still returns true.
bool AdjustmentReader::read(const QByteArray &key, BoundedReader r, int maxDepth, PSDLayerRecord &record)
{
    int type = -1;
    for (const AdjustmentKey &k : kAdjustmentKeys)
        if (key == k.key)
            type = k.type;
    if (type < 0)
        return false;

    if (key == "CgEd") {
        // Also stored beside other adjustments, naming their preset; only one
        // holding brightness and contrast makes a brightness/contrast layer.
        QVariantMap d;
        if (!descriptorOf(r, maxDepth, &d) || !d.contains(QStringLiteral("Brgh")))
            return true;
        // Type 0 means that no block has claimed the layer yet. After a 'brit' block this one goes
        // on and overwrites its values, so 'CgEd' wins in either order.
        if (record.layerType != 0 && record.layerType != psd_layer_type_brightness_contrast)
            return true;
        record.layerType = type;
        ZO_AdjustmentData *a = record.createAdjustmentData();
        // Bounded before the cast, because whole() can return a million, which does not fit in 16
        // bits.
        a->brightness = qint16(qBound(-150, whole(d, "Brgh", 0), 150));
        a->contrast = qint16(qBound(-100, whole(d, "Cntr", 0), 100));
        return true;
    }
    if (key == "brit" && record.layerType == psd_layer_type_brightness_contrast && record.adjustment())
        return true; // 'CgEd' came first and wins
    // Both conditions count: a type without adjustment data does not stop the block, and the type
    // is then set anew.
    if (record.layerType != 0 && record.adjustment())
        return true; // one adjustment per layer: the first
    // Set before the content is parsed, so a layer with an unreadable block still gets its type,
    // with the data as createAdjustmentData() gives it.
    record.layerType = type;
    ZO_AdjustmentData &a = *record.createAdjustmentData();

    switch (type) {
    case psd_layer_type_solid_color:
    case psd_layer_type_gradient_fill:
    case psd_layer_type_pattern_fill: {
        QVariantMap d;
        if (!descriptorOf(r, maxDepth, &d))
            break;
        a.fillColor = EffectsReader::colour(d.value(QStringLiteral("Clr")), a.fillColor);
        if (type == psd_layer_type_gradient_fill) {
            // The position comes back as a point but is stored as an array. The align, reverse and
            // dither results are needed for the call only and are not stored here.
            QPointF offset;
            bool align = true, reverse = false, dither = false;
            EffectsReader::gradientFill(d, a.gradient, a.gradientType, a.angle, a.scale, offset, align, reverse,
                                        dither);
            a.offset[0] = offset.x();
            a.offset[1] = offset.y();
        } else if (type == psd_layer_type_pattern_fill) {
            a.pattern = EffectsReader::pattern(d.value(QStringLiteral("Ptrn")));
            a.patternScale = EffectsReader::number(d, "Scl", a.patternScale);
            a.patternAngle = EffectsReader::number(d, "Angl", a.patternAngle);
        }
        break;
    }
    case psd_layer_type_brightness_contrast: {
        const qint16 brightness = r.i16();
        const qint16 contrast = r.i16();
        if (r.ok()) {
            a.brightness = brightness;
            a.contrast = contrast;
        }
        break;
    }
    case psd_layer_type_levels:
        readLevels(r, a);
        break;
    case psd_layer_type_curves:
        readCurves(r, a);
        break;
    case psd_layer_type_exposure: {
        if (r.u16() != 1)
            break;
        // Held back until all three are read, so exposure never mixes new values with old ones.
        double values[3];
        for (double &v : values)
            v = double(toFloat(r.u32()));
        if (r.ok())
            std::copy(values, values + 3, a.exposure);
        break;
    }
    case psd_layer_type_vibrance: {
        QVariantMap d;
        if (descriptorOf(r, maxDepth, &d)) {
            a.vibrance = whole(d, "vibrance", 0);
            a.saturation = whole(d, "Strt", 0);
        }
        break;
    }
    case psd_layer_type_hue_saturation_old:
    case psd_layer_type_hue_saturation:
        readHueSaturation(r, a);
        break;
    case psd_layer_type_color_balance: {
        // Must match a.balance in element type and shape, because the block is copied over
        // bytewise.
        qint16 values[3][3];
        for (auto &range : values)
            for (qint16 &v : range)
                v = r.i16();
        const bool preserve = r.u8() != 0;
        if (r.ok()) {
            std::memcpy(a.balance, values, sizeof values);
            a.preserveLuminosity = preserve;
        }
        break;
    }
    case psd_layer_type_black_white: {
        QVariantMap d;
        if (descriptorOf(r, maxDepth, &d)) {
            // The order fixes the meaning of the indexes in bwWeights: "Rd" is 0 and "Mgnt" is 5.
            // A key the descriptor lacks keeps the weight already there.
            const char *keys[6] = {"Rd", "Yllw", "Grn", "Cyn", "Bl", "Mgnt"};
            for (int i = 0; i < 6; ++i)
                a.bwWeights[i] = whole(d, keys[i], a.bwWeights[i]);
        }
        break;
    }
    case psd_layer_type_posterize: {
        const int levels = r.u16();
        if (r.ok())
            a.posterizeLevels = levels;
        break;
    }
    case psd_layer_type_threshold: {
        const int level = r.u16();
        if (r.ok())
            a.thresholdLevel = level;
        break;
    }
    case psd_layer_type_selective_color:
        readSelectiveColour(r, a);
        break;
    // Invert has no settings; the layer type set above says it all.
    case psd_layer_type_invert:
        break;
    default:
        // Photo filter, channel mixer, colour lookup, gradient map: the block
        // lies inside its record, which the layer section bounds.
        a.raw = r.bytes(r.remaining());
        break;
    }
    return true;
}

} // namespace zopsd
