// The stamp object: stamps laid out in rows or at random and rendered into one picture.

#include "kvobjects/KvObjectRegistry.h"
#include "kvobjects/ScribbleStampObject.h"

#include "ScribbleCommon.h"
#include "commands/StampAdjustCommand.h"

#include <framework/BoundedStream.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Objects of this subtype are pinned: setStampSubType makes them neither movable nor selectable,
// onCreateFinished completes them at once, and canDo refuses op 33.
constexpr int kSubtypeFixed = 107;
// Key in m_otherParams under which exchangeStampOtherParams keeps the laid-out stamps as one
// compact JSON string. Reading and writing share it, so a changed key would leave stored layouts
// unfound.
constexpr char kStampList[] = "stamplist";

// A negative kind leaves the constructor's subtype 108 in place. The object comes from plain new,
// as Release requires.
CKVRootObject *createStampObject(const KvObjectRequest &request)
{
    auto *obj = new CScribbleStampObj(-1, false, nullptr);
    if (request.kind >= 0)
        obj->setStampSubType(request.kind);
    return obj;
}

// Constructed during static initialization, so the factory is tied to OT_STAMP_SCRIBBLE with no
// explicit call.
const KvObjectRegistration stampRegistration(OT_STAMP_SCRIBBLE, &createStampObject);

// Darkens by `offset` (negative) on every colour channel; alpha stays.
QImage darkened(const QImage &source, int offset)
{
    // The format has to be fixed before the loop: it gives one 32-bit QRgb per pixel and colours
    // not multiplied by alpha, so an offset acts alike on opaque and translucent pixels. The
    // source keeps its pixels, since scanLine detaches shared data.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // With offset -64 a channel at 200 becomes 136 and one at 50 stops at 0 instead of
            // wrapping round.
            line[x] = qRgba(std::clamp(qRed(p) + offset, 0, 255), std::clamp(qGreen(p) + offset, 0, 255),
                            std::clamp(qBlue(p) + offset, 0, 255), qAlpha(p));
        }
    }
    return image;
}

// Builds parts of the cache key in stampVariant. The default precision is six significant digits,
// so 1234.567 becomes "1234.57" and values that differ beyond that share a key.
QString number(double v)
{
    return QString::number(v, 'g');
}

} // namespace

// --- construction and identity ---------------------------------------------------------

CScribbleStampObj::CScribbleStampObj(int kind, bool isNew, QGraphicsItem *parent)
    : CBaseObject(kind, isNew, parent)
{
    setObjectType(OT_STAMP_SCRIBBLE);
    m_nSubType = 108;
    m_actionIds << 2001 << 2002 << 2003;
    // 15 sets bits 0 to 3, which turns on size, brightness and angle variation. Bits 4 to 7 stay
    // clear, so placeStamp holds stamps that fit inside the canvas.
    setDynamicsFlag(15);
    m_snapshot.isStampRandom = true;
    // Set to the opposite of the live flag so that the snapshot cannot match and the first
    // updateStampImage draws. It has to follow setDynamicsFlag, which assigns m_isDynamicRatio.
    m_snapshot.isDynamicRatio = !m_isDynamicRatio;
    // updateStampImage emits this signal after it has drawn a picture; the slot passes the news to
    // the framework and the thumbnail.
    connect(this, &CScribbleStampObj::notifyPreviewImage, this, &CScribbleStampObj::onNotifyPreviewImage);
}

CScribbleStampObj::~CScribbleStampObj() = default;

QString CScribbleStampObj::getObjName() const
{
    return QStringLiteral("Scribble Stamp Object");
}

void CScribbleStampObj::setStampSubType(int subType)
{
    m_nSubType = subType;
    if (subType == kSubtypeFixed) {
        setFlag(QGraphicsItem::ItemIsMovable, false);
        setFlag(QGraphicsItem::ItemIsSelectable, false);
    }
}

QRectF CScribbleStampObj::boundingRect() const
{
    // Subtype 103 grows by half the first stamp image on each side, the offsets set in
    // setStampImages. Other subtypes grow by half the pen width, so a pen of 4 adds 2 on each
    // side.
    if (m_nSubType == 103)
        return CBaseObject::boundingRect().adjusted(-m_handleOffsetX, -m_handleOffsetY, m_handleOffsetX,
                                                    m_handleOffsetY);
    const qreal half = m_pen.widthF() / 2;
    return CBaseObject::boundingRect().adjusted(-half, -half, half, half);
}

// The pinned subtype marks itself finished without going through the base class. For the others,
// calls after m_bCreateFinished is set do nothing, so creation is not completed twice.
void CScribbleStampObj::onCreateFinished(bool finished)
{
    if (m_nSubType == kSubtypeFixed) {
        m_bCreateFinished = true;
        return;
    }
    if (!m_bCreateFinished)
        CBaseObject::onCreateFinished(finished);
}

// Ops 33 and 50 are answered here, and the rest are left to the base class.
bool CScribbleStampObj::canDo(int op)
{
    if (op == 33)
        return m_nSubType != kSubtypeFixed;
    if (op == 50)
        return true;
    return CBaseObject::canDo(op);
}

// The object must have been made with new, and the caller's pointer is dead once this returns.
void CScribbleStampObj::Release()
{
    delete this;
}

void CScribbleStampObj::setSize(const QSizeF &size, bool undo, bool notify)
{
    // No layout is done in this override. paintStampObject notices later that m_objRect has moved
    // far enough from m_laidOutRect and lays the stamps out then.
    CBaseObject::setSize(size, undo, notify);
}

// Without a framework the preview notice is skipped, but the thumbnail is still announced.
void CScribbleStampObj::onNotifyPreviewImage()
{
    if (IFramework *framework = GetFramework())
        framework->previewChanged(this);
    ScribbleCommon::announceThumbnail(this);
}

// --- parameters ----------------------------------------------------------------------------

void CScribbleStampObj::setDynamicsFlag(quint16 value)
{
    // One number feeds two readers: bits 0 to 2 become the three booleans used by layoutStamps,
    // and bits 4 to 7 are read from m_dynamicsBits by placeStamp. A value of 5, for example, gives
    // size and angle variation without brightness. The booleans can drift from the bits later,
    // because an "order" layout clears two of them.
    m_dynamicsFlag = value;
    m_dynamicsBits = QBitArray(16);
    for (int i = 0; i < 16; ++i)
        m_dynamicsBits.setBit(i, (value >> i) & 1);
    m_isDynamicRatio = value & 1;
    m_isDynamicBright = value & 2;
    m_isDynamicAngle = value & 4;
}

// Null images are skipped and those past kMaxStampImages are dropped. If none is left the present
// images stay, so this call cannot empty the list. It draws nothing itself.
void CScribbleStampObj::setStampImages(const QList<QImage> &images)
{
    QList<QImage> usable;
    for (const QImage &image : images) {
        if (!image.isNull() && usable.size() < kMaxStampImages)
            usable.append(image);
    }
    if (usable.isEmpty())
        return;
    // Variants are cached by image index, so a changed list would otherwise bring back pictures of
    // the old stamps. An equal list keeps the cache.
    if (usable != m_stampImages) {
        m_stampImages = usable;
        m_variantCache.clear();
    }
    // Integer halves, so a stamp 65 wide gives 32. boundingRect uses them for subtype 103.
    m_handleOffsetX = m_stampImages.first().width() / 2;
    m_handleOffsetY = m_stampImages.first().height() / 2;
}

void CScribbleStampObj::setStampParameters(const QVariantMap &params)
{
    // A key missing from the map leaves its member as it was, so a caller can pass just the
    // settings it wants changed.
    if (params.contains(QStringLiteral("actionMode")))
        m_actionMode = params.value(QStringLiteral("actionMode")).toString();
    // A count beyond what a picture can show is held to the most stamps laid.
    if (params.contains(QStringLiteral("stampNum")))
        m_stampNum = std::clamp(params.value(QStringLiteral("stampNum")).toInt(), 0, int(kMaxStamps));
    if (params.contains(QStringLiteral("rowSpacing")))
        m_rowSpacing = std::clamp(params.value(QStringLiteral("rowSpacing")).toInt(), -kMaxCanvasSide, kMaxCanvasSide);
    if (params.contains(QStringLiteral("columnSpacing")))
        m_columnSpacing =
            std::clamp(params.value(QStringLiteral("columnSpacing")).toInt(), -kMaxCanvasSide, kMaxCanvasSide);
    if (params.contains(QStringLiteral("isStampRandom")))
        m_isStampRandom = params.value(QStringLiteral("isStampRandom")).toBool();
    if (params.contains(QStringLiteral("stampRatio"))) {
        const int v = params.value(QStringLiteral("stampRatio")).toInt();
        // m_stampRatio is a quint8, so larger percentages are carried by m_scale alone: 250 gives
        // ratio 100 and scale 2.5, while 80 gives ratio 80 and scale 0.8. The cap of 100000 yields
        // a scale of 1000, the largest readStampParameters accepts.
        if (v > 200) {
            m_stampRatio = 100;
            m_scale = std::min(v, 100000) / 100.0;
        } else {
            m_stampRatio = quint8(v & 0xff);
            m_scale = m_stampRatio / 100.0;
        }
    }
    if (params.contains(QStringLiteral("DynamicsBitsetFlag")))
        setDynamicsFlag(quint16(params.value(QStringLiteral("DynamicsBitsetFlag")).toUInt()));
    // Comes after all the members are set, so that several changed settings are compared and drawn
    // once.
    updateStampImage();
    CBaseObject::update();
}

bool CScribbleStampObj::getAllAttributes(QVariantMap &attributes)
{
    CBaseObject::getAllAttributes(attributes);
    attributes.insert(QStringLiteral("actionMode"), m_actionMode);
    attributes.insert(QStringLiteral("stampNum"), m_stampNum);
    // Widened to int so that the map holds an ordinary number rather than a quint8.
    attributes.insert(QStringLiteral("stampRatio"), int(m_stampRatio));
    attributes.insert(QStringLiteral("rowSpacing"), m_rowSpacing);
    attributes.insert(QStringLiteral("columnSpacing"), m_columnSpacing);
    attributes.insert(QStringLiteral("isStampRandom"), m_isStampRandom);
    return true;
}

bool CScribbleStampObj::setAllAttributes(const QVariantMap &attributes, bool undoable)
{
    CBaseObject::setAllAttributes(attributes, undoable);
    // An undoable change is handed to the command and not applied here; otherwise the attributes
    // take effect at once. The layer effect cache is cleared on both paths.
    if (undoable)
        CUndoRedo::GetInstance()->push(new StampAdjustCommand(this, attributes));
    else
        setStampParameters(attributes);
    CBaseObject::clearLayerEffectCache(2);
    return true;
}

bool CScribbleStampObj::GetSpecialProperty(int id, QDataStream &stream)
{
    if (id == 204) {
        stream << QVariantMap();
        return true;
    }
    // Goes back to the start of the device first, so the answer is written over what stands there.
    // A stream without a device skips the seek.
    if (id == 2200) {
        if (stream.device())
            stream.device()->seek(0);
        stream << false;
        return true;
    }
    return CBaseObject::GetSpecialProperty(id, stream);
}

// The ids handled here return false even when the value was taken, so the result does not tell
// success from failure for them. Other ids give the base class's answer.
bool CScribbleStampObj::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    switch (id) {
    case SP_STAMP_IMAGES: {
        quint32 count = 0;
        stream >> count;
        // The count is checked before the loop, so a damaged one cannot start a long run of reads.
        // Images gather in a local list, and a failure halfway leaves the present stamps alone.
        if (stream.status() != QDataStream::Ok || count > quint32(kMaxStampImages)
            || !BoundedStream::checkCount(stream, count, 4))
            return false;
        QList<QImage> images;
        for (quint32 i = 0; i < count; ++i) {
            QImage image;
            if (!BoundedStream::readImage(stream, image))
                return false;
            images.append(image);
        }
        setStampImages(images);
        return false;
    }
    case 151: {
        QVariantMap params;
        // A map that cannot be read changes nothing.
        if (BoundedStream::readVariantMap(stream, params))
            setStampParameters(params);
        return false;
    }
    case 501: {
        qint32 v = 0;
        stream >> v;
        // A negative number stands for the default subtype 100, so -1 becomes 100 while 107 is
        // passed on and pins the object.
        setStampSubType(v < 0 ? 100 : v);
        return false;
    }
    default:
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    }
}

// --- stored forms ------------------------------------------------------------------------------

void CScribbleStampObj::writeStampParameters(QDataStream &out) const
{
    // The order and width of these fields are the stored format, shared by save and
    // stampParameterState. readStampParameters takes them back in the same order, so a change here
    // needs the same change there.
    out << qint32(m_stampImages.size());
    for (const QImage &image : m_stampImages)
        out << image;
    out << m_actionMode << m_stampNum << m_stampRatio << m_rowSpacing << m_columnSpacing << m_isStampRandom
        << m_scale;
}

// Everything is read into locals and checked first; the members are assigned after the last check,
// so a false return leaves the stamp parameters as they were. Unlike setStampImages, an empty
// image list is accepted.
bool CScribbleStampObj::readStampParameters(QDataStream &in)
{
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0 || count > kMaxStampImages
        || !BoundedStream::checkCount(in, quint64(count), 4))
        return false;
    QList<QImage> images;
    for (qint32 i = 0; i < count; ++i) {
        QImage image;
        if (!BoundedStream::readImage(in, image))
            return false;
        if (!image.isNull())
            images.append(image);
    }
    QString mode;
    if (!BoundedStream::readString(in, mode))
        return false;
    qint32 stampNum = 0;
    quint8 ratio = 0;
    qint32 rowSpacing = 0;
    qint32 columnSpacing = 0;
    bool random = false;
    double scale = 1.0;
    in >> stampNum >> ratio >> rowSpacing >> columnSpacing >> random >> scale;
    // The finite test is needed beside the range test, because comparisons with NaN are false and
    // would let it through.
    if (in.status() != QDataStream::Ok || !std::isfinite(scale) || scale < 0 || scale > 1000)
        return false;
    // Has to compare before the list is replaced. Equal images keep their scaled and darkened
    // variants, which spares work on undo.
    if (images != m_stampImages)
        m_variantCache.clear();
    m_stampImages = images;
    m_actionMode = mode;
    // Numbers out of range are held to the limits rather than making the whole record fail.
    m_stampNum = std::clamp(stampNum, 0, int(kMaxStamps));
    m_stampRatio = ratio;
    m_rowSpacing = std::clamp(rowSpacing, -kMaxCanvasSide, kMaxCanvasSide);
    m_columnSpacing = std::clamp(columnSpacing, -kMaxCanvasSide, kMaxCanvasSide);
    m_isStampRandom = random;
    m_scale = scale;
    return true;
}

// Moves the layout and dynamics flags between the members and m_otherParams. Savers call it with
// true before the base data is written, so that the map is current; loaders call it with false
// after the base data is read.
void CScribbleStampObj::exchangeStampOtherParams(bool write)
{
    if (write) {
        QJsonArray list;
        for (const StampRecord &r : qAsConst(m_records)) {
            list.append(QJsonObject{{QStringLiteral("imageidx"), r.imageIndex},
                                    {QStringLiteral("posx"), r.centreX},
                                    {QStringLiteral("posy"), r.centreY},
                                    {QStringLiteral("sizew"), r.size.width()},
                                    {QStringLiteral("sizeh"), r.size.height()},
                                    {QStringLiteral("brightness"), r.brightness},
                                    {QStringLiteral("angle"), r.angle}});
        }
        m_otherParams.insert(QLatin1String(kStampList),
                             QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
        m_otherParams.insert(QStringLiteral("isDynamicRatio"), m_isDynamicRatio);
        m_otherParams.insert(QStringLiteral("isDynamicBright"), m_isDynamicBright);
        m_otherParams.insert(QStringLiteral("isDynamicAngle"), m_isDynamicAngle);
        m_otherParams.insert(QStringLiteral("isAllowCrossborder"), m_isAllowCrossborder);
        m_otherParams.insert(QStringLiteral("DynamicsBitsetFlag"), int(m_dynamicsFlag));
        return;
    }
    // Starts from no layout. m_keepLayout turns true when at least one stored stamp is accepted,
    // so an absent, malformed or empty list makes updateStampImage lay the stamps out afresh.
    m_records.clear();
    m_keepLayout = false;
    if (m_otherParams.contains(QLatin1String(kStampList))) {
        const QJsonDocument doc =
            QJsonDocument::fromJson(m_otherParams.value(QLatin1String(kStampList)).toString().toUtf8());
        // The order matters: the values below are fetched by position in this list.
        const QStringList keys{QStringLiteral("imageidx"), QStringLiteral("posx"),  QStringLiteral("posy"),
                               QStringLiteral("sizew"),    QStringLiteral("sizeh"), QStringLiteral("brightness"),
                               QStringLiteral("angle")};
        for (const QJsonValue &value : doc.array()) {
            if (m_records.size() >= kMaxStamps)
                break;
            const QJsonObject o = value.toObject();
            // An entry that lacks one of the seven keys is skipped, and the rest of the list is
            // still used.
            if (!std::all_of(keys.begin(), keys.end(), [&](const QString &k) { return o.contains(k); }))
                continue;
            StampRecord r;
            r.imageIndex = o.value(keys[0]).toInt();
            r.centreX = o.value(keys[1]).toDouble();
            r.centreY = o.value(keys[2]).toDouble();
            r.size = QSizeF(o.value(keys[3]).toDouble(), o.value(keys[4]).toDouble());
            r.brightness = o.value(keys[5]).toDouble();
            r.angle = o.value(keys[6]).toDouble();
            // A stamp larger than any picture can hold is no stamp.
            if (r.size.width() < 0 || r.size.height() < 0 || r.size.width() > kMaxCanvasSide
                || r.size.height() > kMaxCanvasSide || r.brightness < -255 || r.brightness > 0)
                continue;
            m_records.append(r);
            m_keepLayout = true;
        }
    }
    // Absent flags fall back to true, true, false, false. The bit flag, when present, is applied
    // last and overrides the first three; m_isAllowCrossborder is left as read here.
    m_isDynamicRatio = m_otherParams.value(QStringLiteral("isDynamicRatio"), true).toBool();
    m_isDynamicBright = m_otherParams.value(QStringLiteral("isDynamicBright"), true).toBool();
    m_isDynamicAngle = m_otherParams.value(QStringLiteral("isDynamicAngle"), false).toBool();
    m_isAllowCrossborder = m_otherParams.value(QStringLiteral("isAllowCrossborder"), false).toBool();
    if (m_otherParams.contains(QStringLiteral("DynamicsBitsetFlag")))
        setDynamicsFlag(quint16(m_otherParams.value(QStringLiteral("DynamicsBitsetFlag")).toUInt()));
}

bool CScribbleStampObj::save(QDataStream &stream)
{
    // Must run before SaveBaseData, otherwise m_otherParams would still describe an earlier
    // layout.
    exchangeStampOtherParams(true);
    if (!SaveBaseData(stream, this))
        return false;
    writeStampParameters(stream);
    return stream.status() == QDataStream::Ok;
}

// The order follows save: base data, then stamp parameters, then the layout out of m_otherParams.
bool CScribbleStampObj::load(QDataStream &stream)
{
    if (!LoadBaseData(stream, this))
        return false;
    if (!readStampParameters(stream))
        return false;
    exchangeStampOtherParams(false);
    // The stored stamps are shown again as they were, laid out afresh only on a change.
    m_stampPicture = QImage();
    // The forced difference gets updateStampImage past its early return, and m_keepLayout then
    // makes it render the stored records. With m_laidOutRect equal to m_objRect, the size does not
    // count as changed.
    m_snapshot.isStampRandom = !m_isStampRandom;
    m_laidOutRect = m_objRect;
    setAfterLoad(true);
    updateAfterObjRectChanged(this, true);
    updateStampImage();
    return true;
}

bool CScribbleStampObj::saveJson(QJsonObject &json)
{
    exchangeStampOtherParams(true);
    if (!SaveJsonBaseData(json))
        return false;
    // With no framework or current document the images are left out, and the call still returns
    // true.
    IFramework *framework = GetFramework();
    if (IDocument *doc = framework ? framework->getCurrentDocument() : nullptr)
        doc->exchangeImages(json, m_stampImages, QStringLiteral("imageStamps"), true);
    json.insert(QStringLiteral("scribbleParam"),
                QJsonObject{{QStringLiteral("actionMode"), m_actionMode},
                            {QStringLiteral("stampNum"), m_stampNum},
                            {QStringLiteral("stampRatio"), int(m_stampRatio)},
                            {QStringLiteral("rowSpacing"), m_rowSpacing},
                            {QStringLiteral("columnSpacing"), m_columnSpacing},
                            {QStringLiteral("stampRand"), m_isStampRandom},
                            {QStringLiteral("scale"), m_scale}});
    return true;
}

bool CScribbleStampObj::loadJson(const QJsonObject &json)
{
    if (!LoadJsonBaseData(json))
        return false;
    if (json.contains(QStringLiteral("scribbleParam"))) {
        IFramework *framework = GetFramework();
        if (IDocument *doc = framework ? framework->getCurrentDocument() : nullptr) {
            // exchangeImages takes a modifiable object and json is const, so it works on a copy.
            // The images come back in their own list, cut to kMaxStampImages; if the exchange
            // fails, the present ones stay.
            QJsonObject copy = json;
            QList<QImage> images;
            if (doc->exchangeImages(copy, images, QStringLiteral("imageStamps"), false))
                m_stampImages = images.mid(0, kMaxStampImages);
        }
        const QJsonObject p = json.value(QStringLiteral("scribbleParam")).toObject();
        m_actionMode = p.value(QStringLiteral("actionMode")).toString();
        m_stampNum = std::clamp(p.value(QStringLiteral("stampNum")).toInt(), 0, int(kMaxStamps));
        m_stampRatio = quint8(p.value(QStringLiteral("stampRatio")).toInt());
        m_rowSpacing = std::clamp(p.value(QStringLiteral("rowSpacing")).toInt(), -kMaxCanvasSide, kMaxCanvasSide);
        m_columnSpacing = std::clamp(p.value(QStringLiteral("columnSpacing")).toInt(), -kMaxCanvasSide, kMaxCanvasSide);
        m_isStampRandom = p.value(QStringLiteral("stampRand")).toBool(false);
        const double scale = p.value(QStringLiteral("scale")).toDouble(0);
        // A missing or non-finite scale becomes 0, and computeStamp then gives stamps of 10 by 10.
        m_scale = std::isfinite(scale) ? std::clamp(scale, 0.0, 1000.0) : 0.0;
    }
    exchangeStampOtherParams(false);
    // Cleared without a comparison, since the images may just have been replaced under the same
    // indexes.
    m_variantCache.clear();
    m_stampPicture = QImage();
    m_snapshot.isStampRandom = !m_isStampRandom;
    m_laidOutRect = m_objRect;
    setAfterLoad(true);
    updateAfterObjRectChanged(this, true);
    updateStampImage();
    return true;
}

// Packs what restoreStampParameterState needs into one byte array. Both sides set the same stream
// version and keep the same field order, as the bytes carry no field names.
QByteArray CScribbleStampObj::stampParameterState() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    writeStampParameters(out);
    // The dynamics flags belong to the state an undo returns to.
    out << m_dynamicsFlag << m_isDynamicRatio << m_isDynamicBright << m_isDynamicAngle << m_isAllowCrossborder;
    // So do the stamps as they lie: an undo shows the picture as it was, not a new random layout.
    out << qint32(m_records.size());
    for (const StampRecord &r : m_records)
        out << r.imageIndex << r.centreX << r.centreY << r.size << r.brightness << r.angle;
    return bytes;
}

bool CScribbleStampObj::restoreStampParameterState(const QByteArray &state)
{
    QDataStream in(state);
    in.setVersion(QDataStream::Qt_5_15);
    if (!readStampParameters(in))
        return false;
    quint16 flag = 0;
    bool ratio = false;
    bool bright = false;
    bool angle = false;
    bool cross = false;
    in >> flag >> ratio >> bright >> angle >> cross;
    qint32 count = 0;
    in >> count;
    // The count bounds the loop below. Reading past the end does not stop the loop but sets the
    // stream status, which is tested before the records are taken over.
    if (in.status() != QDataStream::Ok || count < 0 || count > kMaxStamps)
        return false;
    QList<StampRecord> records;
    for (qint32 i = 0; i < count; ++i) {
        StampRecord r;
        in >> r.imageIndex >> r.centreX >> r.centreY >> r.size >> r.brightness >> r.angle;
        records.append(r);
    }
    if (in.status() != QDataStream::Ok)
        return false;
    m_records = records;
    // Set even for zero records, so going back to an empty layout stays empty instead of producing
    // new stamps. Nothing is drawn here; the next updateStampImage does that.
    m_keepLayout = true;
    // The picture is drawn again from these records whatever the settings last drawn.
    m_snapshot.isStampRandom = !m_isStampRandom;
    // Has to come before the booleans, because it derives three of them from the bits. After an
    // "order" layout the saved flag can be 15 while the saved size variation is false, and the
    // saved booleans must win.
    setDynamicsFlag(flag);
    m_isDynamicRatio = ratio;
    m_isDynamicBright = bright;
    m_isDynamicAngle = angle;
    m_isAllowCrossborder = cross;
    return true;
}

// --- painting ----------------------------------------------------------------------------------

void CScribbleStampObj::paintFill(QPainter *painter)
{
    const QRect rect = m_objRect.toRect();
    // An image fill is stretched over the rectangle rounded to whole pixels. A null image falls
    // through to the brush, which fills the exact rectangle.
    if (m_fillProp.isFillEnable() && m_fillProp.fillType() == 4 && !m_fillProp.image().isNull())
        painter->drawImage(rect, m_fillProp.image());
    else if (m_brush.style() != Qt::NoBrush)
        painter->fillRect(m_objRect, m_brush);
}

void CScribbleStampObj::OnQPainterDraw(QPainter *painter)
{
    if (!painter)
        return;
    // This branch paints the picture as it stands and starts no new layout. The other path may lay
    // the stamps out again first if the size has changed.
    if (isPaintIntoImage()) {
        paintFill(painter);
        if (!m_stampPicture.isNull())
            painter->drawImage(m_objRect, m_stampPicture);
        return;
    }
    paintStampObject(painter);
}

bool CScribbleStampObj::getImageCache(QImage &out, const QRectF &rect, int flags, double scale)
{
    Q_UNUSED(flags);
    // The picture holds the rectangle at the given scale, as previews and thumbnails ask.
    if (!std::isfinite(scale) || scale <= 0)
        return false;
    const QSize size = (rect.size() * scale).toSize();
    // The checks come before out is touched, so a false return leaves the caller's image as it
    // was. A rectangle of 200 by 100 at scale 0.5 asks for 100 by 50.
    if (size.isEmpty() || !BoundedStream::admitPicture(size))
        return false;
    out = QImage(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The painter applies the later transform to points first: they are shifted to the rectangle's
    // corner and then scaled. With a corner at (50, 20) and scale 2, the point (60, 30) lands on
    // (20, 20).
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    beginPaint();
    paintStampObject(&painter);
    endPaint();
    return true;
}

bool CScribbleStampObj::layoutSizeChanged() const
{
    IFramework *framework = GetFramework();
    const float zoom = framework ? framework->getZoom() : 1.0f;
    // The tolerance grows as the view zooms out: zoom 1 gives 3 units, zoom 0.5 gives 5 and zoom 4
    // gives 1. A zoom of zero or less falls back to 3.
    const int threshold = zoom > 0 ? int(2 / zoom + 1) : 3;
    return std::fabs(m_objRect.width() - m_laidOutRect.width()) >= threshold
           || std::fabs(m_objRect.height() - m_laidOutRect.height()) >= threshold;
}

void CScribbleStampObj::paintStampObject(QPainter *painter)
{
    // A change below the threshold just stretches the existing picture into the rectangle. Laying
    // out afresh would scatter randomly placed stamps anew on each small resize.
    if (layoutSizeChanged()) {
        updateStampImage();
        m_laidOutRect = m_objRect;
    }
    paintFill(painter);
    if (!m_stampPicture.isNull())
        painter->drawImage(m_objRect, m_stampPicture);
}

// Decides whether updateStampImage may keep its picture. A setting added to Settings has to be
// compared here and filled in currentSettings, or changing it alone would not cause a redraw.
bool CScribbleStampObj::Settings::operator==(const Settings &o) const
{
    return actionMode == o.actionMode && stampNum == o.stampNum && stampRatio == o.stampRatio
           && rowSpacing == o.rowSpacing && columnSpacing == o.columnSpacing && isStampRandom == o.isStampRandom
           && isDynamicRatio == o.isDynamicRatio && isDynamicBright == o.isDynamicBright
           && isDynamicAngle == o.isDynamicAngle && isAllowCrossborder == o.isAllowCrossborder;
}

CScribbleStampObj::Settings CScribbleStampObj::currentSettings() const
{
    Settings s;
    s.actionMode = m_actionMode;
    s.stampNum = m_stampNum;
    s.stampRatio = m_stampRatio;
    s.rowSpacing = m_rowSpacing;
    s.columnSpacing = m_columnSpacing;
    s.isStampRandom = m_isStampRandom;
    s.isDynamicRatio = m_isDynamicRatio;
    s.isDynamicBright = m_isDynamicBright;
    s.isDynamicAngle = m_isDynamicAngle;
    s.isAllowCrossborder = m_isAllowCrossborder;
    return s;
}

QSize CScribbleStampObj::canvasSize(double *ratio) const
{
    // A side in whole pixels; a record's rectangle may be far beyond any page
    // (or not a number), which the largest canvas stands for.
    const auto wholeSide = [](double side) -> qint64 {
        constexpr double kFarBeyond = 1e12;
        // Written as a negation so that NaN gives 0 too, along with zero and negative sides. The
        // cap below matters because converting a double too large for qint64 is undefined.
        if (!(side > 0))
            return 0;
        return side < kFarBeyond ? qint64(side) : qint64(kFarBeyond);
    };
    qint64 w = wholeSide(m_objRect.width());
    qint64 h = wholeSide(m_objRect.height());
    double r = 1.0;
    // Each side is cut to the limit in turn with the other kept in proportion, and r gathers the
    // total reduction. With M for the limit, 2M by 6M becomes M by 3M with r 2, then M/3 by M with
    // r 6.
    if (w > kMaxCanvasSide) {
        r = double(w) / kMaxCanvasSide;
        h = h * kMaxCanvasSide / w;
        w = kMaxCanvasSide;
    }
    if (h > kMaxCanvasSide) {
        r = double(h) * r / kMaxCanvasSide;
        w = w * kMaxCanvasSide / h;
        h = kMaxCanvasSide;
    }
    if (ratio)
        *ratio = r;
    // Integer division can take the short side of a very long, thin object to 0. That makes the
    // size empty, and updateStampImage then creates no picture.
    return QSize(int(std::max<qint64>(w, 0)), int(std::max<qint64>(h, 0)));
}

void CScribbleStampObj::updateStampImage()
{
    // Returns when neither size nor settings have changed, which makes repeated calls cheap and
    // keeps a random layout stable.
    if (!layoutSizeChanged() && currentSettings() == m_snapshot)
        return;
    // The canvas and its ratio come before the layout, since layoutStamps and computeStamp take
    // their measures from m_stampPicture and m_sizeRatio.
    const QSize size = canvasSize(&m_sizeRatio);
    m_stampPicture = QImage();
    if (!size.isEmpty() && BoundedStream::admitPicture(size)) {
        m_stampPicture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_stampPicture.fill(Qt::transparent);
    }
    // The flag serves for one drawing: records that were loaded or restored are rendered as they
    // are, and the next change lays out anew.
    if (m_keepLayout)
        m_keepLayout = false;
    else
        layoutStamps();
    renderStamps();
    // Taken after the layout because "order" mode changes flags that belong to the settings. An
    // earlier snapshot would differ from them and cause a redraw on the next call.
    m_snapshot = currentSettings();
    m_laidOutRect = m_objRect;
    if (!m_stampPicture.isNull())
        emit notifyPreviewImage();
}

// A linear congruential generator that relies on unsigned wrap-around and returns 0 to 32767 from
// the upper bits; a state of 1 gives 16838. With a fixed seed the layout depends on the sequence
// of calls, so adding or removing one changes the stamps that follow.
int CScribbleStampObj::nextRandom()
{
    m_random = m_random * 1103515245u + 12345u;
    return int((m_random >> 16) & 0x7fff);
}

void CScribbleStampObj::layoutStamps()
{
    if (m_stampImages.isEmpty())
        return;
    m_records.clear();
    // A fixed seed makes the layout repeatable; otherwise the millisecond part of the clock
    // chooses one of a thousand starts.
    m_random = m_hasFixedSeed ? m_fixedSeed : quint32(QTime::currentTime().msec()) * 1000u;
    const int count = m_stampImages.size();
    if (m_actionMode == QLatin1String("order")) {
        // Rows use one size and brightness per image, so these variations are switched off in the
        // members themselves; angle variation keeps its setting.
        m_isDynamicRatio = false;
        m_isDynamicBright = false;
        m_isAllowCrossborder = true;
        const int W = m_stampPicture.width();
        const int H = m_stampPicture.height();
        if (H < 1)
            return;
        // Counts across rows, so the image cycle carries on: with three images and four stamps in
        // a row, the first row shows 0, 1, 2, 0 and the second starts with 1.
        int n = 0;
        double y = 0;
        while (y < H && m_records.size() < kMaxStamps) {
            double x = 0;
            int rowHeight = 0;
            while (x < W && m_records.size() < kMaxStamps) {
                const int index = (m_isStampRandom ? nextRandom() : n) % count;
                StampRecord r = computeStamp(index, m_isDynamicRatio, m_isDynamicBright, m_isDynamicAngle);
                const double w = r.size.width();
                const double h = r.size.height();
                rowHeight = std::max(rowHeight, int(h));
                // Replaces the random centre that computeStamp chose. The stamp's top left corner
                // sits at (x, y), and the last in a row may reach past the canvas edge.
                r.centreX = x + w / 2;
                r.centreY = y + h / 2;
                m_records.append(r);
                ++n;
                const double x1 = std::trunc(x + w);
                // Negative spacing may overlap stamps by about half a width at most. For a width
                // of 40 at x 0, spacing 10 moves on to 50 and -10 to 30, while -30 would leave 10
                // and so the step is 20 instead.
                const double next = w + m_columnSpacing >= w / 2 ? x1 + m_columnSpacing : std::trunc(x1 - w / 2);
                // Every step moves on by at least one pixel.
                x = std::max(next, x + 1);
            }
            const int half = rowHeight / 2;
            // The same limit for rows, measured on the tallest stamp of the row: height 41 with
            // spacing -10 steps 31, and with -30 it steps 21.
            const double next = m_rowSpacing + rowHeight < half ? y + rowHeight - half : y + rowHeight + m_rowSpacing;
            y = std::max(next, y + 1);
        }
    } else if (m_actionMode == QLatin1String("random")) {
        // m_stampNum was held to kMaxStamps when it was set, so the loop needs no cap. A mode
        // other than these two leaves the records empty and the picture transparent.
        for (int i = 0; i < m_stampNum; ++i) {
            const int index = nextRandom() % count;
            m_records.append(computeStamp(index, m_isDynamicRatio, m_isDynamicBright, m_isDynamicAngle));
        }
    }
}

StampRecord CScribbleStampObj::computeStamp(int index, bool sizeVariation, bool brightVariation, bool angleVariation)
{
    // The canvas and its ratio were fixed once for this layout (updateStampImage).
    const QSize canvas = m_stampPicture.isNull() ? canvasSize(nullptr) : m_stampPicture.size();
    double s = m_scale * m_sizeRatio;
    // Runs from 0.5 to 1.0 in steps of 0.1. One factor drives both size and brightness, so with
    // both on, smaller stamps are darker: 0.5 halves the size and gives brightness -64. It is
    // drawn even when both are off, which uses up a random number all the same.
    const double f = (10 - nextRandom() % 6) * 0.1;
    if (sizeVariation)
        s *= f;
    StampRecord r;
    r.imageIndex = index;
    r.brightness = brightVariation ? -(1 - f) * 128 : 0;
    r.angle = angleVariation ? nextRandom() % 360 : 0;
    const QImage &image = m_stampImages.at(index);
    qint64 w = std::llround(image.width() * s);
    qint64 h = std::llround(image.height() * s);
    // Applies when both sides are tiny, and the proportions are then lost: 8 by 4 becomes 10 by
    // 10, while 8 by 20 stays as it is.
    if (w <= 10 && h <= 10) {
        w = 10;
        h = 10;
    }
    if (w > kMaxCanvasSide) {
        h = h * kMaxCanvasSide / w;
        w = kMaxCanvasSide;
    }
    if (h > kMaxCanvasSide) {
        w = w * kMaxCanvasSide / h;
        h = kMaxCanvasSide;
    }
    r.size = QSizeF(w, h);
    // Needs the final size, because the centre is limited by half the stamp's width and height.
    const QPointF at = placeStamp(canvas, QSize(int(w), int(h)));
    r.centreX = at.x();
    r.centreY = at.y();
    return r;
}

QPointF CScribbleStampObj::placeStamp(const QSize &canvas, const QSize &stamp)
{
    const int Wc = canvas.width();
    const int Hc = canvas.height();
    const int w = stamp.width();
    const int h = stamp.height();
    // The floor of 1 avoids a division by zero when the canvas has no width or height.
    int x = nextRandom() % std::max(Wc, 1);
    int y = nextRandom() % std::max(Hc, 1);
    auto bit = [&](int i) { return m_dynamicsBits.size() > i && m_dynamicsBits.testBit(i); };
    // A clear bit 4 or bit 5 is enough to keep a stamp that fits inside both sides: on a canvas
    // 100 wide, a stamp of 40 has its centre held to 20 to 80. They differ for a stamp wider than
    // the canvas, where bit 4 keeps the left edge from starting inside and bit 5, applied later,
    // the right edge from passing the canvas.
    if (!bit(4)) {
        if (Wc >= w && x > Wc - w / 2)
            x = Wc - w / 2;
        if (x < w / 2)
            x = w / 2;
    }
    if (!bit(5)) {
        if (Wc >= w && x < w / 2)
            x = w / 2;
        if (x > Wc - w / 2)
            x = Wc - w / 2;
    }
    // Bits 6 and 7 do the same for top and bottom, and again the later one decides when the stamp
    // is taller than the canvas.
    if (!bit(6)) {
        if (Hc >= h && y > Hc - h / 2)
            y = Hc - h / 2;
        if (y < h / 2)
            y = h / 2;
    }
    if (!bit(7)) {
        if (Hc >= h && y < h / 2)
            y = h / 2;
        if (y > Hc - h / 2)
            y = Hc - h / 2;
    }
    return QPointF(x, y);
}

QImage CScribbleStampObj::stampVariant(int index, const QSizeF &size, double brightness)
{
    // Records can come from stored data, so an index may not match the images at hand. The null
    // image makes renderStamps skip that stamp.
    if (index < 0 || index >= m_stampImages.size())
        return QImage();
    const QString key = QStringLiteral("%1-%2-%3-%4")
                            .arg(index)
                            .arg(number(size.width()))
                            .arg(number(size.height()))
                            .arg(number(brightness));
    const auto found = m_variantCache.constFind(key);
    if (found != m_variantCache.constEnd())
        return found.value();
    QImage image = m_stampImages.at(index);
    // With many stamps the image is scaled once, quickly, and kept, so repeated draws need no
    // scaling. Otherwise it stays at full size and drawImage scales it to the target.
    if (m_stampNum > 50 || m_actionMode == QLatin1String("order")) {
        const QSize scaled(int(size.width()), int(size.height()));
        if (scaled.isEmpty())
            return QImage();
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // The fraction is cut off, so -51.2 darkens by 51.
    if (brightness < 0)
        image = darkened(image, int(brightness));
    m_variantCache.insert(key, image);
    return image;
}

void CScribbleStampObj::renderStamps()
{
    if (m_records.isEmpty() || m_stampPicture.isNull())
        return;
    QPainter painter(&m_stampPicture);
    // Source mode replaces pixels, so the transparent fill really clears the picture; blended
    // over, it would change nothing. SourceOver then lets later records cover earlier ones.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(m_stampPicture.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const StampRecord &r : qAsConst(m_records)) {
        const QImage image = stampVariant(r.imageIndex, r.size, r.brightness);
        if (image.isNull())
            continue;
        // Records hold centres, while drawImage wants a corner: centre (50, 40) with size 40 by 20
        // starts at (30, 30).
        const QRectF target(r.centreX - r.size.width() / 2, r.centreY - r.size.height() / 2, r.size.width(),
                            r.size.height());
        painter.drawImage(target, image, QRectF(image.rect()));
    }
}
