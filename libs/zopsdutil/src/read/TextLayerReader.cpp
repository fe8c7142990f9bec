/*
 * Decodes a type-layer block into a ZO_TextRecord. The parts are read in stream order, since each
 * starts where the one before ended: version, transform, text descriptor, then the optional warp
 * descriptor and text rectangle. Values are then picked out of the descriptor maps by key, and the
 * engine data embedded in the text descriptor gets its own parser. All work goes into a local
 * record that is copied to out at the very end.
 */
#include "TextLayerReader.h"

#include "read/DescriptorReader.h"
#include "map/TextRunMap.h"
#include "read/EngineDataParser.h"
#include "zopsdutil/PsdDescriptorMap.h"

#include <cstring>

namespace zopsd {

namespace {

// Takes the eight bytes as an integer and copies the bits, which avoids reinterpreting a pointer
// to another type.
double readDouble(BoundedReader &r)
{
    const quint64 bits = r.u64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Warp styles as the descriptor names them, in ZO_TextRecord's numbering.
int warpStyleOf(const QString &name)
{
    // The position in this table is the stored number, so the order must not change: "warpArc" is
    // 1 and "warpTwist" is 15. An unknown or empty name gives 0, the same as "warpNone".
    static const char *const names[] = {"warpNone", "warpArc", "warpArcLower", "warpArcUpper", "warpArch",
                                        "warpBulge", "warpShellLower", "warpShellUpper", "warpFlag", "warpWave",
                                        "warpFish", "warpRise", "warpFisheye", "warpInflate", "warpSqueeze",
                                        "warpTwist"};
    for (int i = 0; i < 16; ++i)
        if (name == QLatin1String(names[i]))
            return i;
    return 0;
}

// Fills out in the order left, top, right, bottom. An edge may be a plain number or a map with a
// unit, whose number sits under "value"; what does not convert to a number becomes 0.
void edges(const QVariant &box, double out[4])
{
    static const char *const keys[] = {"Left", "Top", "Rght", "Btom"};
    for (int i = 0; i < 4; ++i) {
        const QVariant v = zoDescriptorValue(box, QString::fromLatin1(keys[i]));
        out[i] = v.type() == QVariant::Map ? v.toMap().value(QStringLiteral("value")).toDouble() : v.toDouble();
    }
}

} // namespace

bool TextLayerReader::read(BoundedReader block, int maxDescriptorDepth, qint64 maxEngineBytes, ZO_TextRecord &out,
                           QString *why)
{
    ZO_TextRecord t;
    if (block.u16() != 1 || !block.ok()) {
        *why = QStringLiteral("text block of an unknown version");
        return false;
    }
    for (double &v : t.transform)
        v = readDouble(block);
    // The ok() test here also catches a transform that was cut short, as the loop above does not
    // check its reads.
    if (block.u16() != 50 || !block.ok()) {
        *why = QStringLiteral("text of an unknown version");
        return false;
    }
    DescriptorReader descriptors(maxDescriptorDepth);
    if (!descriptors.readVersioned(block, &t.textDescriptor, why))
        return false;
    const QVariantMap &d = t.textDescriptor;
    t.text = d.value(QStringLiteral("Txt")).toString();
    t.orientationKey = zoDescriptorValue(d, QStringLiteral("Ornt/value")).toString();
    if (t.orientationKey.isEmpty())
        t.orientationKey = QStringLiteral("Hrzn");
    const QString antiAlias = zoDescriptorValue(d, QStringLiteral("AntA/value")).toString();
    // An absent key keeps the default that ZO_TextRecord starts with.
    if (!antiAlias.isEmpty())
        t.antiAliasKey = antiAlias;
    t.textIndex = d.value(QStringLiteral("TextIndex")).toInt();
    edges(d.value(QStringLiteral("bounds")), t.bounds);
    edges(d.value(QStringLiteral("boundingBox")), t.boundingBox);

    const QByteArray engine = d.value(QStringLiteral("EngineData")).toByteArray();
    if (!engine.isEmpty()) {
        EngineDataParser::Limits limits;
        limits.maxBytes = maxEngineBytes;
        // Kept local, so damaged engine data neither fails the read nor reaches the caller's why;
        // engineText and the typed runs are then not filled from it.
        QString engineWhy;
        if (EngineDataParser::parse(engine, limits, &t.engineData, &engineWhy))
        {
            t.engineText = zoDescriptorValue(t.engineData, QStringLiteral("EngineDict/Editor/Text")).toString();
            TextRunMap::fillTypedRuns(t);
        }
    }

    if (block.u16() == 1 && block.ok()) {
        // A warp descriptor that cannot be read does not lose the text: the warp values keep their
        // defaults and read still returns true. Callers must go by the return value, because why
        // is passed on here and may hold a message.
        if (descriptors.readVersioned(block, &t.warpDescriptor, why)) {
            const QVariantMap &w = t.warpDescriptor;
            t.warpStyle = warpStyleOf(zoDescriptorValue(w, QStringLiteral("warpStyle/value")).toString());
            t.warpValue = w.value(QStringLiteral("warpValue")).toDouble();
            t.warpPerspective = w.value(QStringLiteral("warpPerspective")).toDouble();
            t.warpPerspectiveOther = w.value(QStringLiteral("warpPerspectiveOther")).toDouble();
            t.warpOrientation =
                zoDescriptorValue(w, QStringLiteral("warpRotate/value")).toString() == QLatin1String("Vrtc") ? 1 : 0;
            if (block.remaining() >= 16) {
                const qint32 left = block.i32();
                const qint32 top = block.i32();
                const qint32 right = block.i32();
                const qint32 bottom = block.i32();
                // Differences are taken in 64 bits, as an edge pair such as -2000000000 and
                // 2000000000 would overflow an int. QRect's two-corner constructor includes the
                // second corner, hence the -1: left 10 and right 110 give a width of 100.
                if (block.ok() && right > left && bottom > top && qint64(right) - left <= 0x7fffffff
                    && qint64(bottom) - top <= 0x7fffffff)
                    t.textRect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
            }
        }
    }
    out = t;
    return true;
}

} // namespace zopsd
