/*
 * Turns the layer information of a document into two parallel lists, s.records for callers and
 * s.layouts for the decoder. read() picks the block and parses it once: layersParsed remembers the
 * outcome, and a stop sets it back so that a later call can try again. readInfo() walks all
 * records first, because the channel bytes start only after the last one, and then hands out their
 * file offsets in a second loop. Parent keys and image slots depend on the complete list, so
 * read() makes them last.
 */
#include "LayerSectionReader.h"

#include "io/BoundedReader.h"
#include "map/LayerDataMap.h"
#include "read/AdjustmentReader.h"
#include "read/EffectsReader.h"
#include "read/TextLayerReader.h"

#include <QTextCodec>

#include <cstring>

namespace zopsd {

namespace {

// Additional-information keys whose length takes 8 bytes in PSB.
bool recordKeyIsWide(const QByteArray &key)
{
    static const char *const keys[] = {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                       "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD"};
    for (const char *k : keys)
        if (key == k)
            return true;
    return false;
}

// Takes the UTF-8 reading only when every byte converts. A sequence cut off at the end is not
// counted as invalid but stays in remainingChars, so both counters must be zero: "Caf" followed by
// a lone byte E9 leaves something over and goes to the local 8-bit codec.
QString pascalName(const QByteArray &raw)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString text = utf8->toUnicode(raw.constData(), raw.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return QString::fromLocal8Bit(raw);
}

// The differences are taken in 64 bits because int would overflow: left -2000000000 and right
// 2000000000 give 4000000000, over 0x7fffffff, so the result is empty. readMask() uses that
// emptiness to tell that there is no mask.
QRect edges(qint32 top, qint32 left, qint32 bottom, qint32 right)
{
    // Stored edges may be anything; a rectangle that is inverted or wider than
    // an int holds (from a negative edge to a positive one) is empty.
    const qint64 w = qint64(right) - left;
    const qint64 h = qint64(bottom) - top;
    if (w <= 0 || h <= 0 || w > 0x7fffffff || h > 0x7fffffff)
        return QRect();
    return QRect(left, top, int(w), int(h));
}

// A function-local static, built on first use and shared by all parses of the process. It has no
// lock and readInfo() holds a reference to it during its loop, so set it while no parse is
// running.
std::function<void(int, const std::atomic<bool> *)> &recordHook()
{
    static std::function<void(int, const std::atomic<bool> *)> hook;
    return hook;
}

} // namespace

void LayerSectionReader::setRecordHook(std::function<void(int, const std::atomic<bool> *)> hook)
{
    recordHook() = std::move(hook);
}

int LayerSectionReader::read(ParserState &s, const std::atomic<bool> *stop)
{
    // A repeated call gets the first outcome back without reading: ZO_OK after a success, the
    // stored error code after a failure.
    if (s.layersParsed != 0)
        return s.layersError;
    // Counts as failed until proven otherwise; only the stop path and the successful end below
    // change it.
    s.layersParsed = -1;
    s.records.clear();
    s.layouts.clear();
    // Two bytes are the layer count, the least a usable block holds. The ordinary block wins over
    // the wide one; when both are shorter the document simply has no layers, which is a success.
    FileRange range = s.layerInfo;
    if (range.length < 2 && s.layerInfoWide.length >= 2)
        range = s.layerInfoWide;
    int rc = ZO_OK;
    if (range.length >= 2) {
        BoundedReader info(s.source.get(), range.offset, range.offset + range.length);
        rc = readInfo(s, info, stop);
    }
    // A stop is no verdict on the file: back to 0, with the half-filled lists dropped, so the next
    // call parses from the start.
    if (rc == kStopped) {
        s.records.clear();
        s.layouts.clear();
        s.layersParsed = 0;
        return rc;
    }
    if (rc != ZO_OK) {
        s.records.clear();
        s.layouts.clear();
        s.layersError = rc;
        return rc;
    }
    assignKeys(s);
    for (auto &record : s.records) {
        if (psd_layer_effects *fx = record->layerStyle())
            EffectsReader::applyGlobalLight(*fx, s.resources.globalAngle, s.resources.globalAltitude);
        LayerDataMap::fill(*record, s.resources.resolution.x());
    }
    // One empty slot per record, sized before any decoding so that tasks can fill their own slots
    // without the vectors moving.
    s.layerImages.resize(s.records.size());
    s.maskImages.resize(s.records.size());
    s.layersParsed = 1;
    return ZO_OK;
}

int LayerSectionReader::readInfo(ParserState &s, BoundedReader &info, const std::atomic<bool> *stop)
{
    // Builds the return value of a failed check: the text goes to the state, and a failed read of
    // info is told apart from data that breaks a bound.
    auto damaged = [&](const QString &text) {
        s.layersErrorText = text;
        return info.status() == BoundedReader::IoFailure ? int(ZO_ERR_IO) : int(ZO_ERR_DAMAGED);
    };
    // Only the magnitude is the number of records: -3 means three. The value is widened to int
    // first, so even -32768 can be negated.
    const int stored = info.i16();
    const int count = stored < 0 ? -stored : stored;
    if (!info.ok())
        return damaged(QStringLiteral("the layer count cannot be read"));
    if (count > s.limits.maxRecords) {
        s.layersErrorText = QStringLiteral("%1 layer records are over the limit of %2").arg(count).arg(s.limits.maxRecords);
        return ZO_ERR_LIMIT;
    }
    // The smallest record is 16 bytes of edges, 2 of channel count, 12 from signature to filler
    // and 4 of extra length, 34 in all. A count of 1000 thus needs 34000 bytes left, and a false
    // count is refused before the reserves below.
    if (quint64(count) * kMinRecordBytes > info.remaining())
        return damaged(QStringLiteral("%1 layer records cannot fit in a layer section of %2 bytes").arg(count).arg(info.remaining()));
    const bool wide = s.wide();
    const int maxChannels = qMin(56, s.limits.maxChannels);
    s.records.reserve(size_t(count));
    s.layouts.reserve(size_t(count));
    const auto &hook = recordHook();
    for (int i = 0; i < count; ++i) {
        // True at 0, 64, 128 and so on, so a stop set beforehand ends the parse before the first
        // record. The hook runs before the flag is read, so a stop raised inside it takes effect
        // at once.
        if ((i & 63) == 0) {
            if (hook)
                hook(i, stop);
            if (stop && stop->load(std::memory_order_relaxed))
                return kStopped;
        }
        auto record = std::make_unique<PSDLayerRecord>();
        // A plain back pointer: the record must not be used after its state is gone.
        record->owner = &s;
        LayerLayout layout;
        record->top = info.i32();
        record->left = info.i32();
        record->bottom = info.i32();
        record->right = info.i32();
        const int channels = info.u16();
        if (!info.ok())
            return damaged(QStringLiteral("layer record %1 is cut short").arg(i + 1));
        if (channels > maxChannels)
            return damaged(QStringLiteral("layer record %1 has %2 channels (at most %3)").arg(i + 1).arg(channels).arg(maxChannels));
        // A channel entry is a 2-byte id and a length of 4 bytes, or 8 in PSB. Four channels need
        // 24 or 40 bytes, checked before the vector is resized.
        if (quint64(channels) * (wide ? 10 : 6) > info.remaining())
            return damaged(QStringLiteral("the channels of layer record %1 run past the layer section").arg(i + 1));
        layout.channels.resize(size_t(channels));
        for (LayerChannel &c : layout.channels) {
            c.id = info.i16();
            c.length = info.length(wide);
            if (c.id == -1)
                record->hasTransparency = true;
        }
        const QByteArray signature = info.bytes(4);
        record->blendModeKey = info.bytes(4);
        record->opacity = info.u8();
        record->clipping = info.u8() ? 1 : 0;
        const quint8 flags = info.u8();
        info.u8(); // filler
        // The stored bit means hidden, so it is turned round.
        record->visible = (flags & 0x02) ? 0 : 1;
        // Bit 0x10 counts only together with 0x08, which says that it carries information; 0x10
        // alone gives 0.
        record->pixelDataIrrelevant = (flags & 0x18) == 0x18 ? 1 : 0;
        const quint64 extraLength = info.u32();
        if (!info.ok())
            return damaged(QStringLiteral("layer record %1 is cut short").arg(i + 1));
        if (signature != "8BIM" && signature != "8B64")
            return damaged(QStringLiteral("layer record %1 has no blend signature").arg(i + 1));
        if (extraLength > info.remaining())
            return damaged(QStringLiteral("the extra data of layer record %1 runs past the layer section").arg(i + 1));
        // Taking the sub-reader moves info past the whole extra data. However early the reading of
        // extra ends, the next record starts at the right place.
        BoundedReader extra = info.sub(extraLength);
        const quint64 maskLength = extra.u32();
        if (!extra.ok() || maskLength > extra.remaining())
            return damaged(QStringLiteral("the mask data of layer record %1 runs past its record").arg(i + 1));
        readMask(extra.sub(maskLength), *record, layout);
        const quint64 rangesLength = extra.u32();
        if (!extra.ok() || rangesLength > extra.remaining())
            return damaged(QStringLiteral("the blending ranges of layer record %1 run past its record").arg(i + 1));
        extra.skip(rangesLength);
        const QByteArray pascal = extra.pascalString(4);
        if (!extra.ok())
            return damaged(QStringLiteral("the name of layer record %1 runs past its record").arg(i + 1));
        record->name = pascalName(pascal);
        // Additional information: unknown keys are skipped, a block that does
        // not fit ends the walk (the record itself stays usable).
        while (extra.remaining() >= 12) {
            // Signature, key and a 4-byte length make the 12 bytes the loop asks for. A key with
            // an 8-byte length may still run out, which the check after the length catches.
            const QByteArray sig = extra.bytes(4);
            const QByteArray key = extra.bytes(4);
            if (sig != "8BIM" && sig != "8B64")
                break;
            const quint64 length = extra.length(wide && recordKeyIsWide(key));
            if (!extra.ok() || length > extra.remaining())
                break;
            // The block gets its own bounded reader, so a handler that reads only part of it does
            // not shift the walk.
            readExtraBlock(key, extra.sub(length), *record, s.limits);
        }
        if (extra.status() == BoundedReader::IoFailure)
            return damaged(QStringLiteral("read failed in layer record %1").arg(i + 1));
        // Both lists grow together: index i means the same layer in each, which the loop below and
        // the decoder rely on.
        s.records.push_back(std::move(record));
        s.layouts.push_back(std::move(layout));
    }
    // Channel data follows the records in the same order; every channel must
    // end inside the layer information.
    quint64 offset = info.pos();
    // offset never passes end, because each length is checked before it is added, so the
    // subtraction cannot wrap, while offset + length could with a huge length. With end 1000 and
    // offset 900, a length of 100 fits and after it only empty channels do.
    const quint64 end = info.end();
    for (size_t i = 0; i < s.layouts.size(); ++i) {
        for (LayerChannel &c : s.layouts[i].channels) {
            if (c.length > end - offset)
                return damaged(QStringLiteral("channel %1 of layer record %2 runs past the layer section").arg(c.id).arg(i + 1));
            c.offset = offset;
            offset += c.length;
        }
    }
    return ZO_OK;
}

// Reads the mask data in stored order, leaving the layout's defaults wherever the data ends early.
// The first 18 bytes are edges, default colour and flags; less than that means no mask, and the
// record itself stays valid.
void LayerSectionReader::readMask(BoundedReader mask, PSDLayerRecord &record, LayerLayout &layout)
{
    if (mask.remaining() < 18)
        return;
    const qint32 top = mask.i32();
    const qint32 left = mask.i32();
    const qint32 bottom = mask.i32();
    const qint32 right = mask.i32();
    record.maskDefaultColor = mask.u8() ? 255 : 0;
    const quint8 flags = mask.u8();
    record.maskDisabled = flags & 0x02;
    record.maskInverted = flags & 0x04;
    record.maskHasParameters = flags & 0x10;
    layout.userMaskRect = edges(top, left, bottom, right);
    layout.hasUserMask = !layout.userMaskRect.isEmpty();
    record.maskRect = layout.userMaskRect;
    // The parameters follow the flags directly, with or without a real mask after them.
    if (record.maskHasParameters && mask.remaining() > 0) {
        // Each set bit adds a field in this order: 1, 8, 1 and 8 bytes, so 0x0F is followed by 18.
        // The last two are not kept but must be read, or the real mask would be taken from the
        // wrong place.
        const quint8 which = mask.u8();
        if (which & 0x01)
            layout.density = mask.u8();
        if (which & 0x02) {
            const quint64 bits = mask.u64();
            double feather;
            // The 8 bytes are the bit pattern of a double, so they are copied, not converted.
            // Comparing feather with itself rejects NaN; negative or huge values also become 0.
            std::memcpy(&feather, &bits, 8);
            layout.feather = (feather == feather && feather >= 0 && feather < 1e6) ? feather : 0.0;
        }
        if (which & 0x04)
            mask.u8();
        if (which & 0x08)
            mask.u64();
        if (!mask.ok()) {
            // Parameters cut short count as none.
            layout.density = 255;
            layout.feather = 0.0;
            return;
        }
    }
    // Real flags, default colour and four edges take 18 bytes.
    if (mask.remaining() < 18) // 20 bytes: two bytes of padding follow
        return;
    mask.u8(); // real flags
    layout.realMaskDefaultColor = mask.u8() ? 255 : 0;
    const qint32 rtop = mask.i32();
    const qint32 rleft = mask.i32();
    const qint32 rbottom = mask.i32();
    const qint32 rright = mask.i32();
    if (!mask.ok())
        return;
    layout.realMaskRect = edges(rtop, rleft, rbottom, rright);
    layout.hasRealMask = !layout.realMaskRect.isEmpty();
}

void LayerSectionReader::readExtraBlock(const QByteArray &key, BoundedReader block, PSDLayerRecord &record,
                                        const ZO_ReadLimits &limits)
{
    // The Unicode name replaces the Pascal name read earlier, but only when it is complete.
    if (key == "luni") {
        const QString name = block.unicodeString();
        if (block.ok())
            record.name = name;
    } else if (key == "lsct" || key == "lsdk") {
        const quint32 kind = block.u32();
        if (!block.ok())
            return;
        // Unknown kinds become 0, an ordinary layer, so they cannot disturb the nesting in
        // assignKeys().
        record.sectionDivider = kind <= 3 ? qint32(kind) : 0;
        // A longer block also carries the group's own blend mode, which replaces the one from the
        // record.
        if (block.remaining() >= 8) {
            const QByteArray sig = block.bytes(4);
            const QByteArray blend = block.bytes(4);
            if (block.ok() && sig == "8BIM")
                record.blendModeKey = blend;
        }
    } else if (key == "lyid") {
        const qint32 id = block.i32();
        if (block.ok())
            record.layerId = id;
    } else if (key == "lspf") {
        const quint32 bits = block.u32();
        // Locked means the top bit or all three low bits: 0x80000000 and 0x7 give 1, 0x3 gives 0.
        if (block.ok())
            record.locked = ((bits & 0x80000000u) || (bits & 0x7) == 0x7) ? 1 : 0;
    } else if (key == "TySh") {
        // A text block that breaks a bound still marks a text layer; its text
        // is then left empty.
        record.isTextLayer = true;
        QString why;
        TextLayerReader::read(block, limits.maxDescriptorDepth, qint64(limits.maxEngineDataBytes), record.textInfo, &why);
    } else if (key == "lfx2" || key == "lmfx") {
        // Kept raw (at most the block, which lies inside the record) and
        // parsed; 'lmfx' carries every effect and wins over 'lfx2'.
        if (block.remaining() > 16 * 1024 * 1024)
            return;
        const QByteArray raw = block.bytes(block.remaining());
        if (key == "lfx2")
            record.effectsDescriptor = raw;
        // Parsed into a local first, so a block that fails leaves an earlier style as it was. An
        // 'lfx2' is parsed only while no present style exists, so the order of the two blocks does
        // not matter.
        psd_layer_effects effects;
        QString why;
        if ((key == "lmfx" || !record.layerStyle() || !record.layerStyle()->present)
            && EffectsReader::read(raw, limits.maxDescriptorDepth, effects, &why)) {
            record.addLayerStyle();
            *record.layerStyle() = effects;
        }
    } else {
        AdjustmentReader::read(key, block, limits.maxDescriptorDepth, record);
    }
}

void LayerSectionReader::assignKeys(ParserState &s)
{
    const int n = int(s.records.size());
    // Keys start at 1 because a parentKey of 0 means the top level.
    for (int i = 0; i < n; ++i)
        s.records[size_t(i)]->layerKey = i + 1;
    // One top-down walk: a folder record opens a group, an end marker closes
    // the innermost one; extra end markers are ignored and groups left open
    // are closed by the end of the list.
    std::vector<int> open;
    // The parent is taken before the stack changes, so a folder belongs to the group around it and
    // an end marker to the group it closes. For the dividers 3, 0, 1, 0 at indexes 0 to 3, the
    // walk gives index 3 parent 0, the folder at 2 parent 0, and indexes 1 and 0 parent 3, the
    // folder's key.
    for (int i = n - 1; i >= 0; --i) {
        PSDLayerRecord &r = *s.records[size_t(i)];
        const int parent = open.empty() ? 0 : open.back();
        r.parentKey = parent;
        if (r.sectionDivider == 1 || r.sectionDivider == 2) {
            open.push_back(r.layerKey);
        } else if (r.sectionDivider == 3) {
            if (!open.empty())
                open.pop_back();
        }
    }
}

} // namespace zopsd
