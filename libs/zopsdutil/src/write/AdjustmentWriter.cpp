/*
 * Turns the settings of an adjustment or fill layer into the tagged blocks that store it. blocks
 * picks by layer type: older kinds are packed field by field through ByteWriter helpers, newer
 * ones are built as a QVariantMap and serialised by DescriptorWriter::versioned, with
 * EffectsWriter supplying colours, gradients, patterns and units. The result holds unpadded data
 * plus a pad width, so whoever writes the blocks must add the padding.
 */
#include "AdjustmentWriter.h"

#include "write/DescriptorWriter.h"
#include "write/EffectsWriter.h"
#include "write/FileSink.h"

#include <cmath>
#include <cstring>

namespace zopsd {

namespace {

// Copies the items and adds the class id that DescriptorWriter::write looks for. Without it the
// descriptor would be written with a blank class.
QVariantMap nullObject(const QVariantMap &items)
{
    QVariantMap m = items;
    m.insert(QStringLiteral("_classID"), QStringLiteral("null"));
    return m;
}

quint32 floatBits(float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Writes one ten-byte record of five 16-bit values. Gamma is scaled by 100, so 1.25 is stored as
// 125; a gamma of 0, below 0 or from 100 up is replaced by 1.0, which also keeps the result within
// 16 bits.
void levelRecord(ByteWriter &w, const ZO_LevelRecord &l)
{
    w.u16(l.inBlack);
    w.u16(l.inWhite);
    w.u16(l.outBlack);
    w.u16(l.outWhite);
    const double gamma = l.gamma > 0 && l.gamma < 100 ? l.gamma : 1.0; // stored as 1/100
    w.u16(quint16(qint16(std::lround(gamma * 100))));
}

// The first part has a fixed length of 29 records, 2 + 29 * 10 = 292 bytes, so missing records are
// filled with a default one. Further records go into the tagged tail.
QByteArray levels(const ZO_AdjustmentData &a)
{
    ByteWriter w;
    w.u16(2);
    const ZO_LevelRecord neutral;
    for (int i = 0; i < 29; ++i)
        levelRecord(w, a.levels.value(i, neutral));
    if (a.levels.size() > 29) {
        w.bytes.append("Lvls");
        w.u16(3);
        // The count covers the whole list, not just the tail: with 31 records it says 31 although
        // only two follow.
        w.u16(quint16(a.levels.size()));
        for (int i = 29; i < a.levels.size(); ++i)
            levelRecord(w, a.levels[i]);
    }
    return w.bytes;
}

// The y value goes first, so the point (64, 80) is written as 80, 64. Swapping the two would
// mirror the curve.
void curvePoints(ByteWriter &w, const QList<QPoint> &points)
{
    w.u16(quint16(points.size()));
    for (const QPoint &p : points) {
        w.u16(quint16(qint16(p.y())));
        w.u16(quint16(qint16(p.x())));
    }
}

// Writes the curves twice. The first part names its channels through the bits of the mask, the
// tagged "Crv " part gives each channel's index explicitly.
QByteArray curves(const ZO_AdjustmentData &a)
{
    const QList<QPoint> identity{QPoint(0, 0), QPoint(255, 255)};
    ByteWriter w;
    w.u8(0);
    w.u16(1);
    w.u32(a.curveChannelMask);
    QList<ZO_CurveChannel> written;
    for (int i = 0; i < 32; ++i) {
        // A mask of 5 selects channels 0 and 2. A curve in a.curves whose bit is not set is left
        // out of this part.
        if (!(a.curveChannelMask & (1u << i)))
            continue;
        ZO_CurveChannel c;
        c.index = qint16(i);
        c.points = identity;
        // The mask promises a curve for each set bit, so a channel without one gets the identity
        // line. If two entries share an index, the later one wins.
        for (const ZO_CurveChannel &given : a.curves)
            if (given.index == i)
                c.points = given.points;
        curvePoints(w, c.points);
        written.append(c);
    }
    // Without separate extra curves the tail repeats the ones just written, so both parts describe
    // the same curves.
    const QList<ZO_CurveChannel> &extra = a.curvesExtra.isEmpty() ? written : a.curvesExtra;
    w.bytes.append("Crv ");
    w.u16(4);
    w.u32(quint32(extra.size()));
    for (const ZO_CurveChannel &c : extra) {
        w.u16(quint16(c.index));
        curvePoints(w, c.points);
    }
    return w.bytes;
}

// Serves both the "hue " and the "hue2" key with the same bytes. The colorize values come before
// the master values, and the ranges follow without a count, so the length depends on how many
// a.hueRanges holds.
QByteArray hueSaturation(const ZO_AdjustmentData &a)
{
    ByteWriter w;
    w.u16(2);
    w.u8(a.colorize ? 1 : 0);
    w.u8(0);
    for (qint16 v : {a.colorizeHue, a.colorizeSaturation, a.colorizeLightness, a.masterHue, a.masterSaturation,
                     a.masterLightness})
        w.u16(quint16(v));
    for (const ZO_HueRange &range : a.hueRanges) {
        for (qint16 limit : range.limits)
            w.u16(quint16(limit));
        w.u16(quint16(range.hue));
        w.u16(quint16(range.saturation));
        w.u16(quint16(range.lightness));
    }
    return w.bytes;
}

QByteArray selectiveColour(const ZO_AdjustmentData &a)
{
    ByteWriter w;
    w.u16(1);
    w.u16(a.selectiveAbsolute ? 1 : 0);
    // Fills the place of one record: the nine that follow take eight bytes each, which makes 2 + 2
    // + 8 + 72 = 84 bytes in total.
    w.bytes.append(QByteArray(8, '\0'));
    for (int i = 0; i < 9; ++i) {
        w.u16(quint16(a.selCyan[i]));
        w.u16(quint16(a.selMagenta[i]));
        w.u16(quint16(a.selYellow[i]));
        w.u16(quint16(a.selBlack[i]));
    }
    return w.bytes;
}

// Stores each value as a signed 16-bit number, so -50 becomes the bits of 65486. Values outside
// that range are cut to their low 16 bits.
QByteArray shorts(std::initializer_list<int> values)
{
    ByteWriter w;
    for (int v : values)
        w.u16(quint16(qint16(v)));
    return w.bytes;
}

} // namespace

QList<AdjustmentWriter::Block> AdjustmentWriter::blocks(int type, const ZO_AdjustmentData &a)
{
    auto block = [](const char *key, const QByteArray &data) {
        // The keys the format pads to four bytes.
        static const char *const fourPadded[] = {"levl", "curv", "GdFl", "CgEd", "vibA", "blwh"};
        // Exactly four bytes are taken, so a short key must carry its blank, as "hue " does. Two
        // is the usual padding; the loop raises it for the listed keys.
        Block b{QByteArray(key, 4), data, 2};
        for (const char *k : fourPadded)
            if (b.key == k)
                b.pad = 4;
        return b;
    };
    switch (type) {
    case psd_layer_type_solid_color:
        return {block("SoCo", DescriptorWriter::versioned(
                                  nullObject({{QStringLiteral("Clr"), EffectsWriter::colour(a.fillColor)}})))};
    case psd_layer_type_gradient_fill: {
        QVariantMap d = nullObject({});
        EffectsWriter::gradientFill(d, a.gradient, a.gradientType, a.angle, a.scale, QPointF(a.offset[0], a.offset[1]),
                                    true, false, false);
        return {block("GdFl", DescriptorWriter::versioned(d))};
    }
    case psd_layer_type_pattern_fill: {
        const QVariantMap d = nullObject({{QStringLiteral("Ptrn"), EffectsWriter::pattern(a.pattern)},
                                          {QStringLiteral("Scl"), EffectsWriter::unit("#Prc", a.patternScale)},
                                          {QStringLiteral("Angl"), EffectsWriter::unit("#Ang", a.patternAngle)},
                                          {QStringLiteral("Algn"), true}});
        return {block("PtFl", DescriptorWriter::versioned(d))};
    }
    case psd_layer_type_brightness_contrast: {
        // The old block for old readers, then the one that is read first.
        ByteWriter brit;
        brit.bytes = shorts({a.brightness, a.contrast, 127});
        // Two zero bytes bring the three shorts to eight bytes.
        brit.u8(0);
        brit.u8(0);
        // The int casts decide the stored type: DescriptorWriter writes a QVariant of type Int as
        // "long", but a double as "doub". The value of "means" matches the 127 in the old block
        // and should change together with it.
        const QVariantMap d = nullObject({{QStringLiteral("Vrsn"), 1},
                                          {QStringLiteral("Brgh"), int(a.brightness)},
                                          {QStringLiteral("Cntr"), int(a.contrast)},
                                          {QStringLiteral("means"), 127},
                                          {QStringLiteral("Lab"), false},
                                          {QStringLiteral("useLegacy"), false},
                                          {QStringLiteral("Auto"), false}});
        return {block("brit", brit.bytes), block("CgEd", DescriptorWriter::versioned(d))};
    }
    case psd_layer_type_levels:
        return {block("levl", levels(a))};
    case psd_layer_type_curves:
        return {block("curv", curves(a))};
    case psd_layer_type_exposure: {
        ByteWriter w;
        w.u16(1);
        // Narrowed to 32-bit floats, so digits beyond float precision are lost.
        for (double v : a.exposure)
            w.u32(floatBits(float(v)));
        return {block("expA", w.bytes)};
    }
    case psd_layer_type_vibrance:
        return {block("vibA", DescriptorWriter::versioned(nullObject(
                                  {{QStringLiteral("vibrance"), a.vibrance}, {QStringLiteral("Strt"), a.saturation}})))};
    case psd_layer_type_hue_saturation_old:
        return {block("hue ", hueSaturation(a))};
    case psd_layer_type_hue_saturation:
        return {block("hue2", hueSaturation(a))};
    case psd_layer_type_color_balance: {
        ByteWriter w;
        for (const auto &range : a.balance)
            for (qint16 v : range)
                w.u16(quint16(v));
        w.u8(a.preserveLuminosity ? 1 : 0);
        // Rounds the single flag byte up to a 16-bit unit.
        w.u8(0);
        return {block("blnc", w.bytes)};
    }
    case psd_layer_type_black_white: {
        // The listing order here has no effect on the output, because QVariantMap iterates by
        // sorted key. The empty file name is still a QVariant of type String and so is written as
        // "TEXT".
        const QVariantMap d = nullObject({{QStringLiteral("Rd"), a.bwWeights[0]},
                                          {QStringLiteral("Yllw"), a.bwWeights[1]},
                                          {QStringLiteral("Grn"), a.bwWeights[2]},
                                          {QStringLiteral("Cyn"), a.bwWeights[3]},
                                          {QStringLiteral("Bl"), a.bwWeights[4]},
                                          {QStringLiteral("Mgnt"), a.bwWeights[5]},
                                          {QStringLiteral("useTint"), false},
                                          {QStringLiteral("tintColor"), EffectsWriter::colour(QColor(225, 211, 179))},
                                          {QStringLiteral("bwPresetKind"), 1},
                                          {QStringLiteral("blackAndWhitePresetFileName"), QString()}});
        return {block("blwh", DescriptorWriter::versioned(d))};
    }
    case psd_layer_type_invert:
        // This adjustment has no settings; the presence of the key is the whole message.
        return {block("nvrt", QByteArray())};
    case psd_layer_type_posterize:
        // The second value is a filler that makes the data four bytes long, as for the threshold
        // below.
        return {block("post", shorts({a.posterizeLevels, 0}))};
    case psd_layer_type_threshold:
        return {block("thrs", shorts({a.thresholdLevel, 0}))};
    case psd_layer_type_selective_color:
        return {block("selc", selectiveColour(a))};
    default:
        return {};
    }
}

} // namespace zopsd
