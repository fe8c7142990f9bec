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
        const Box zone1{tx + 5 * wr, ty + t.embraceTopHeight, tw - 15 * wr, 15 * hr};
        if (!(m1 && isClosingType(type)) && contains(zone1, drag.x, drag.y))
            return m1 && isClosingType(lt) ? AttachNone : AttachMouth1;
        if (tt == 4) {
            const bool m2 = t.mouth2Occupied;
            if (!(m2 && isClosingType(type))) {
                const Box zone2{tx + 5 * wr, ty + th - 5 * hr - t.embrace2Hoffset - t.embraceBottomOffset,
                                tw - 15 * wr, 15 * hr};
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
