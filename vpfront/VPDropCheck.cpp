#include "vpfront/VPDropCheck.h"

namespace vpdrop {

namespace {

struct Box
{
    double left, top, width, height;
};

// A point on the edge is inside.
bool contains(const Box &box, double x, double y)
{
    return x >= box.left && x <= box.left + box.width && y >= box.top && y <= box.top + box.height;
}

// Rectangles that only touch do not overlap.
bool overlaps(const Box &a, const Box &b)
{
    const double w = qMin(a.left + a.width, b.left + b.width) - qMax(a.left, b.left);
    const double h = qMin(a.top + a.height, b.top + b.height) - qMax(a.top, b.top);
    return w > 0 && h > 0;
}

double number(const QVariantMap &record, const char *key)
{
    bool ok = false;
    const double value = record.value(QLatin1String(key)).toString().toDouble(&ok);
    if (ok)
        return value;
    const QVariant raw = record.value(QLatin1String(key));
    return raw.canConvert<double>() ? raw.toDouble() : 0.0;
}

int typeOf(const QVariantMap &record, int missing)
{
    const QVariant type = record.value(QStringLiteral("blockType"));
    return type.isValid() && !type.isNull() ? type.toInt() : missing;
}

bool mouthOccupied(const QVariantMap &record, const char *mouth)
{
    const QVariantMap inputs = record.value(QStringLiteral("inputs")).toMap();
    if (!inputs.contains(QLatin1String(mouth)))
        return false;
    return !inputs.value(QLatin1String(mouth)).toMap().value(QStringLiteral("extern")).toString().isEmpty();
}

// Where a stack's top-left corner drops into a mouth that starts at `top`
// and is drawn down to `bottom`: a strip 15 units tall at the mouth's top,
// reaching as far above it as a drop below a block reaches (a corner let go
// on the mouth's upper edge, or just above it, goes in). An empty mouth of a
// wrapping block takes the corner anywhere in its drawn height; in a filled
// one the blocks inside take what lies lower, each below itself.
Box mouthZone(const TargetBlock &t, double top, double bottom, bool occupied, const DropMetrics &m)
{
    const double d = m.dropAreaHeight;
    double height = 15 * m.heightRatio;
    const bool wrapping = t.blockType >= 3 && t.blockType <= 5;
    if (!wrapping)
        return Box{t.x + 5 * m.widthRatio, top, t.w - 15 * m.widthRatio, height};
    if (!occupied)
        height = qMax(height, bottom - top);
    return Box{t.x + 5 * m.widthRatio, top - d, t.w - 15 * m.widthRatio, height + d};
}

QString textOf(const QVariantMap &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

} // namespace

bool isClosingType(int blockType)
{
    return blockType == 2 || blockType == 5;
}

TargetBlock targetOf(const QVariantMap &record)
{
    TargetBlock t;
    t.blockType = typeOf(record, 0);
    t.x = number(record, "x");
    t.y = number(record, "y");
    t.w = number(record, "w");
    t.h = number(record, "h");
    t.embraceTopHeight = number(record, "embraceTopHeight");
    t.embrace2Hoffset = number(record, "embrace2Hoffset");
    t.embraceBottomOffset = number(record, "embraceBottomOffset");
    t.buckBlock = record.value(QStringLiteral("buckBlock")).toBool();
    t.topLevel = record.value(QStringLiteral("topLevel")).toBool();
    t.hasNext = !textOf(record, "next").isEmpty();
    t.hasParent = !textOf(record, "parent").isEmpty();
    t.mouth1Occupied = mouthOccupied(record, "SUBSTACK");
    t.mouth2Occupied = mouthOccupied(record, "SUBSTACK2");
    return t;
}

int lastTypeOf(const QVariantMap &record)
{
    return typeOf(record, -1);
}

int evaluateAttach(const DraggedStack &drag, const QVariantMap &target, const QVariantMap &last,
                   const DropMetrics &m)
{
    return evaluateAttach(drag, targetOf(target), lastTypeOf(last), m);
}

int evaluateAttach(const DraggedStack &drag, const TargetBlock &t, int lt, const DropMetrics &m)
{
    const int type = drag.blockType;
    const int tt = t.blockType;
    const double tx = t.x;
    const double ty = t.y;
    const double tw = t.w;
    const double th = t.h;
    const double d = m.dropAreaHeight;
    const double wr = m.widthRatio;
    const double hr = m.heightRatio;

    // Into a mouth of the target.
    if (tt >= 3 && type != 1) {
        const bool m1 = t.mouth1Occupied;
        const double mouth2Top = ty + th - 5 * hr - t.embrace2Hoffset - t.embraceBottomOffset;
        const double mouth1Bottom = tt == 4 ? mouth2Top - t.embraceBottomOffset
                                            : ty + th - t.embraceBottomOffset - (tt == 5 ? 0 : 5 * hr);
        const Box zone1 = mouthZone(t, ty + t.embraceTopHeight, mouth1Bottom, m1, m);
        if (!(m1 && isClosingType(type)) && contains(zone1, drag.x, drag.y))
            return m1 && isClosingType(lt) ? AttachNone : AttachMouth1;
        if (tt == 4) {
            const bool m2 = t.mouth2Occupied;
            if (!(m2 && isClosingType(type))) {
                const Box zone2 = mouthZone(t, mouth2Top, mouth2Top + t.embrace2Hoffset, m2, m);
                if (contains(zone2, drag.x, drag.y))
                    return m2 && isClosingType(lt) ? AttachNone : AttachMouth2;
            }
        }
    }

    bool aboveAllowed = true;
    bool belowAllowed = true;
    if (type != 2) {
        if (type >= 3 && tt != 1 && drag.isContainer) {
            const Box corner{tx, ty, 35 * wr, d};
            const Box mouth{drag.x + 15 * wr, drag.y + drag.embraceTopHeight, drag.w - 15 * wr, d};
            if (overlaps(corner, mouth))
                return AttachWrap;
            belowAllowed = !t.hasNext;
            aboveAllowed = !t.hasParent;
        }
        // Above a stack's top block.
        if (type != 5 && tt != 1 && t.topLevel && aboveAllowed && !isClosingType(lt)) {
            if (overlaps(Box{tx, ty - d, tw, d}, Box{drag.x, drag.y + drag.h - d, drag.w, d}))
                return AttachAbove;
        }
    }
    // Below the target.
    if (!isClosingType(tt) && type != 1 && belowAllowed) {
        if (t.hasNext && isClosingType(lt))
            return AttachNone;
        if (overlaps(Box{tx, ty + th, tw, d}, Box{drag.x, drag.y, drag.w, d}))
            return AttachBelow;
    }
    return AttachNone;
}

} // namespace vpdrop
