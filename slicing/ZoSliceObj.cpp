// The slice object: construction, the framework's overrides, persistence
// (object stream, JSON member, byte array) and the page-size changes.

#include "slicing/ZoSliceObj.h"

#include "slicing/SliceHost.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Shared by the slice objects that have no host of their own. It is a plain pointer and is not
// deleted here, so whoever registers a host must clear it before that host goes away.
ISliceHost *g_sliceDefaultHost = nullptr;

// Operation code of the slice tool.
constexpr int kSliceOperation = 313;
// Coordinates a stored slice may have: far beyond any page, far inside int.
constexpr qint64 kSliceCoordLimit = qint64(1) << 24;
// A count is trusted only as far as the bytes left can hold its records.
constexpr qint64 kSliceCountCap = qint64(1) << 24;

// Both ends are allowed. The argument is 64 bits wide so that callers can pass a sum of two stored
// numbers before it is narrowed to int.
bool sliceCoordOk(qint64 v)
{
    return v >= -kSliceCoordLimit && v <= kSliceCoordLimit;
}

// An integer member of a stored slice, none when it is no number that fits.
bool sliceJsonInt(const QJsonValue &value, qint64 &out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // The range is checked before the cast, because converting a double that does not fit the
    // integer type is undefined. A fraction is cut off: 12.9 gives 12.
    if (!std::isfinite(d) || std::fabs(d) > double(kSliceCoordLimit))
        return false;
    out = qint64(d);
    return true;
}

// The members a stored slice must have to be read back; sliceParamJson skips an element that lacks
// one of them. A key added here therefore makes slices saved without it unreadable.
const char *const kSliceJsonKeys[] = {"rcSliceX", "rcSliceY", "rcSliceW", "rcSliceH", "type",
                                      "index",    "bSelect",  "visible",  "bSplit"};

} // namespace

CZoSliceObj::CZoSliceObj(int objId, bool isNew, QGraphicsItem *parent) : CBaseObject(objId, isNew, parent)
{
    setObjectType(OT_SLICE);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIsFocusable, true);
    setTextInteractionFlags(Qt::TextEditable);
    setAcceptHoverEvents(true);
    for (int action : {26, 21, 23, 27, 25, 24, 22, 31, 30, 2})
        setHandlesDisable(action, true);
    // Starts the all-slices list with one automatic slice, so it is not empty even before anything
    // is drawn or loaded.
    resetSlices();
}

CZoSliceObj::~CZoSliceObj() = default;

void CZoSliceObj::setDefaultHost(ISliceHost *host)
{
    g_sliceDefaultHost = host;
}

ISliceHost *CZoSliceObj::defaultHost()
{
    return g_sliceDefaultHost;
}

ISliceHost *CZoSliceObj::host() const
{
    return m_host ? m_host : g_sliceDefaultHost;
}

float CZoSliceObj::currentZoom() const
{
    float z = 1.0f;
    if (ISliceHost *h = host())
        z = h->zoom();
    else if (IFramework *framework = GetFramework())
        z = framework->getZoom();
    // Callers can divide by the result: a zoom of 0, a negative one or a NaN fails the comparison
    // and becomes 1.
    return z > 0 ? z : 1.0f;
}

bool CZoSliceObj::sliceToolActive() const
{
    // A host's answer is final; the framework's operation code counts only when there is no host.
    if (ISliceHost *h = host())
        return h->isSliceTool();
    IFramework *framework = GetFramework();
    return framework && framework->getOperationCode() == kSliceOperation;
}

void CZoSliceObj::setCursorName(const QString &name)
{
    if (ISliceHost *h = host())
        h->setCustomCursor(name);
}

void CZoSliceObj::emitSelectionSignals()
{
    ISliceHost *h = host();
    if (!h)
        return;
    h->sliceSelectChanged();
    // This second notice goes out only while the slices are hidden. The flag itself is not changed
    // here.
    if (!m_bAllSliceVisible)
        h->showSliceChanged(true);
}

void CZoSliceObj::emitHasCutSliceChanged()
{
    if (ISliceHost *h = host())
        h->hasCutSliceChanged();
}

void CZoSliceObj::repaint()
{
    CBaseObject::update();
}

void CZoSliceObj::Release()
{
    // The object must have been created with new, and the caller must not touch it after this
    // call.
    delete this;
}

// --- framework overrides -------------------------------------------------------

QRectF CZoSliceObj::boundingRect() const
{
    return CBaseObject::boundingRect();
}

QPainterPath CZoSliceObj::shape() const
{
    // The item covers the whole page, so with another tool active it returns an empty path. Hit
    // tests that use the shape then miss it and reach the items below.
    if (sliceToolActive())
        return CBaseObject::shape();
    return QPainterPath();
}

void CZoSliceObj::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    clearFocus();
}

void CZoSliceObj::setSize(const QSizeF &size, bool undo, bool notify)
{
    // Both flags are ignored: the base class is told to record no undo step and to notify,
    // whatever the caller passed.
    Q_UNUSED(undo)
    Q_UNUSED(notify)
    CBaseObject::setSize(size, false, true);
}

bool CZoSliceObj::getAllAttributes(QVariantMap &attributes)
{
    CBaseObject::getAllAttributes(attributes);
    return true;
}

bool CZoSliceObj::setAllAttributes(const QVariantMap &attributes, bool final)
{
    CBaseObject::setAllAttributes(attributes, final);
    repaint();
    return true;
}

bool CZoSliceObj::save(QDataStream &stream)
{
    CBaseObject::save(stream);
    // The slice block follows the base data, and load must read the two in the same order.
    streamSlices(stream, true);
    return true;
}

bool CZoSliceObj::load(QDataStream &stream)
{
    const bool base = CBaseObject::load(stream);
    // Both results are stored before they are combined, so a failed base load does not skip the
    // slice read through short-circuiting. The after-load steps also run in either case.
    const bool slices = streamSlices(stream, false);
    setAfterLoad(true);
    updateAfterObjRectChanged(this, true);
    return base && slices;
}

bool CZoSliceObj::saveJson(QJsonObject &json)
{
    sliceParamJson(json, true);
    return true;
}

bool CZoSliceObj::loadJson(const QJsonObject &json)
{
    // sliceParamJson serves both directions through one non-const reference, so reading works on a
    // copy. A missing or malformed member leaves the slices unchanged and still answers true.
    QJsonObject copy = json;
    sliceParamJson(copy, false);
    setAfterLoad(true);
    return true;
}

// --- queries -------------------------------------------------------------------

QSizeF CZoSliceObj::objectSize() const
{
    return const_cast<CZoSliceObj *>(this)->getSize();
}

CSliceItem CZoSliceObj::getCurSelectSlice() const
{
    for (const CSliceItem &item : m_listAllSlice) {
        if (item.bSelect)
            return item;
    }
    // The rectangle is set to null explicitly because callers recognise "no selection" by it.
    CSliceItem none;
    none.rcSlice = QRect();
    return none;
}

QRect CZoSliceObj::getCurSelectSliceRect() const
{
    return getCurSelectSlice().rcSlice;
}

CSliceItem CZoSliceObj::sliceAt(const QPointF &p) const
{
    const CSliceItem *best = nullptr;
    for (const CSliceItem &item : m_listAllSlice) {
        const QRect &r = item.rcSlice;
        // QRect::right() is left + width - 1, so the area is built from the width to reach the
        // true edge. A slice at 0 with width 100 then contains x = 100, and so does its neighbour
        // starting at 100.
        const QRectF area(r.left(), r.top(), r.width(), r.height());
        if (p.x() < area.left() || p.x() > area.right() || p.y() < area.top() || p.y() > area.bottom())
            continue;
        // On a shared edge or an overlap the narrower slice wins; with equal widths the one
        // earlier in the list stays.
        if (!best || r.width() < best->rcSlice.width())
            best = &item;
    }
    return best ? *best : CSliceItem();
}

void CZoSliceObj::setAllSelected(bool select)
{
    // The two lists hold separate copies of a user slice, so both must be changed to keep them in
    // agreement.
    for (CSliceItem &item : m_listAllSlice)
        item.bSelect = select;
    for (CSliceItem &item : m_listUserSlice)
        item.bSelect = select;
}

void CZoSliceObj::resetSlices()
{
    // Only the all-slices list is reset; the user slices stay. An object without a size yet takes
    // the page size from the host, and without a host the single slice is empty.
    m_listAllSlice.clear();
    QSizeF size = objectSize();
    if (size.isEmpty()) {
        if (ISliceHost *h = host())
            size = h->currentPageSize();
    }
    CSliceItem page;
    page.rcSlice = QRect(0, 0, int(size.width()), int(size.height()));
    page.type = CSliceItem::AUTO_SLICE;
    page.index = 0;
    m_listAllSlice.append(page);
}

void CZoSliceObj::sortSlices(SliceList &list)
{
    std::stable_sort(list.begin(), list.end(), [](const CSliceItem &a, const CSliceItem &b) {
        return rectLessByRow(a.rcSlice, b.rcSlice);
    });
}

void CZoSliceObj::syncUserSlicesFromAll()
{
    for (CSliceItem &user : m_listUserSlice) {
        // The records are matched by rectangle, and the whole record is copied over, number and
        // flags included. If several share the rectangle, the last one wins.
        const QRect rect = user.rcSlice;
        for (const CSliceItem &item : m_listAllSlice) {
            if (item.rcSlice == rect)
                user = item;
        }
    }
}

int CZoSliceObj::allSlicePosition(const CSliceItem &item) const
{
    if (item.index >= 0 && item.index < m_listAllSlice.size()
        && m_listAllSlice.at(item.index).rcSlice == item.rcSlice)
        return item.index;
    for (int i = 0; i < m_listAllSlice.size(); ++i) {
        if (m_listAllSlice.at(i).rcSlice == item.rcSlice)
            return i;
    }
    // Callers must check for -1 before using the result as an index.
    return -1;
}

void CZoSliceObj::rebuild()
{
    computeAutoSlices();
    numberSlices();
    sortSlices(m_listAllSlice);
    sortSlices(m_listUserSlice);
    // The sync comes last because it copies the finished records, with their new numbers, back
    // into the user list.
    syncUserSlicesFromAll();
}

// --- records ---------------------------------------------------------------------

void CZoSliceObj::writeRecord(QDataStream &stream, const CSliceItem &item)
{
    const QRect &r = item.rcSlice;
    // Right and bottom are the inclusive QRect edges: a slice at 0 with width 100 stores 99. Six
    // 4-byte and three 1-byte fields make the 27 bytes of kRecordBytes, so the fields, readRecord
    // and that constant must change together.
    stream << qint32(r.left()) << qint32(r.top()) << qint32(r.right()) << qint32(r.bottom());
    stream << qint32(item.type) << qint32(item.index);
    stream << quint8(item.bSelect ? 1 : 0) << quint8(item.visible ? 1 : 0) << quint8(item.bSplit ? 1 : 0);
}

bool CZoSliceObj::readRecord(QDataStream &stream, CSliceItem &item)
{
    qint32 left = 0, top = 0, right = 0, bottom = 0, type = 0, index = 0;
    quint8 select = 0, visible = 0, split = 0;
    stream >> left >> top >> right >> bottom >> type >> index >> select >> visible >> split;
    // One check after all the reads is enough, since QDataStream keeps its error status once a
    // read has failed.
    if (stream.status() != QDataStream::Ok)
        return false;
    // A coordinate out of range leaves the rectangle null but still counts as a read record. Its
    // bytes are consumed, so the next record starts at the right place, and readSliceBlock can
    // drop just this one.
    item.rcSlice = QRect();
    if (sliceCoordOk(left) && sliceCoordOk(top) && sliceCoordOk(right) && sliceCoordOk(bottom))
        item.rcSlice = QRect(QPoint(left, top), QPoint(right, bottom));
    item.type = type;
    item.index = index;
    item.bSelect = select != 0;
    item.visible = visible != 0;
    item.bSplit = split != 0;
    return true;
}

void CZoSliceObj::writeSliceBlock(QDataStream &stream, const SliceList &list)
{
    stream << qint32(list.size());
    for (const CSliceItem &item : list)
        writeRecord(stream, item);
}

bool CZoSliceObj::readSliceBlock(QDataStream &stream, SliceList &out)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0)
        return false;
    const qint64 left = stream.device() ? stream.device()->bytesAvailable() : 0;
    // With 80 bytes left, 80 / 27 allows 2 records, so a count of 3 is refused before memory is
    // reserved for it.
    if (qint64(count) > std::min(left / kRecordBytes, kSliceCountCap))
        return false;
    SliceList read;
    read.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        CSliceItem item;
        if (!readRecord(stream, item))
            return false;
        // A rectangle that does not fit the page's coordinates is dropped.
        if (item.rcSlice.isNull())
            continue;
        read.append(item);
    }
    out = read;
    return true;
}

// --- persistent forms ------------------------------------------------------------

bool CZoSliceObj::streamSlices(QDataStream &stream, bool write)
{
    if (write) {
        writeSliceBlock(stream, m_listUserSlice);
        return stream.status() == QDataStream::Ok;
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    // A record written before the object kept slices ends here.
    if (stream.atEnd())
        return true;
    qint32 count = 0;
    {
        // Peek the count: below 1 nothing changes.
        QIODevice *device = stream.device();
        if (!device || device->bytesAvailable() < 4)
            return false;
        {
            // The count is decoded from a peeked copy with the same byte order. The real stream
            // does not move, so readSliceBlock can read the count again as part of its block.
            const QByteArray head = device->peek(4);
            QDataStream peek(head);
            peek.setByteOrder(stream.byteOrder());
            peek >> count;
        }
    }
    if (count < 1) {
        // The count is skipped so that whatever follows in the stream is read from the right
        // place. A count of 0 succeeds and keeps the present slices, unlike serializeSlices, where
        // it empties them; a negative count fails.
        stream.skipRawData(4);
        return count == 0;
    }
    SliceList read;
    if (!readSliceBlock(stream, read)) {
        writeLog(QStringLiteral("slice records are damaged: the slices stay as they were"));
        return false;
    }
    m_listUserSlice = read;
    // The stream holds user slices only, so the automatic ones are computed afresh around them.
    m_listAllSlice.clear();
    computeAutoSlices();
    numberSlices();
    return true;
}

bool CZoSliceObj::serializeSlices(QByteArray &data, bool read)
{
    if (!read) {
        data.clear();
        QDataStream out(&data, QIODevice::WriteOnly);
        writeSliceBlock(out, m_listUserSlice);
        return true;
    }
    if (data.isEmpty())
        return true;
    // Reader and writer both use QDataStream's default settings; changing the byte order or
    // version on one side would break the pair.
    QDataStream in(data);
    SliceList slices;
    if (!readSliceBlock(in, slices))
        return false;
    m_listUserSlice = slices;
    m_listAllSlice.clear();
    computeAutoSlices();
    numberSlices();
    // The stream and JSON readers leave out these notices; here the host is told about the new
    // selection and cut state before the repaint.
    if (ISliceHost *h = host()) {
        h->sliceSelectChanged();
        h->hasCutSliceChanged();
    }
    repaint();
    return true;
}

void CZoSliceObj::sliceParamJson(QJsonObject &json, bool write)
{
    if (write) {
        QJsonArray array;
        for (const CSliceItem &item : m_listUserSlice) {
            QVariantMap map;
            map.insert(QStringLiteral("bSelect"), item.bSelect);
            map.insert(QStringLiteral("bSplit"), item.bSplit);
            map.insert(QStringLiteral("index"), item.index);
            map.insert(QStringLiteral("rcSliceH"), item.rcSlice.height());
            map.insert(QStringLiteral("rcSliceW"), item.rcSlice.width());
            map.insert(QStringLiteral("rcSliceX"), item.rcSlice.left());
            map.insert(QStringLiteral("rcSliceY"), item.rcSlice.top());
            map.insert(QStringLiteral("type"), item.type);
            map.insert(QStringLiteral("visible"), item.visible);
            array.append(QJsonObject::fromVariantMap(map));
        }
        QJsonObject param;
        // The array is stored as compact JSON text in a string, not as a nested array. The reading
        // half accepts only a string here, so the two must change together.
        param.insert(QStringLiteral("userSlice"),
                     QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
        json.insert(QStringLiteral("sliceParam"), param);
        return;
    }

    const QJsonValue paramValue = json.value(QStringLiteral("sliceParam"));
    if (!paramValue.isObject())
        return;
    const QJsonValue textValue = paramValue.toObject().value(QStringLiteral("userSlice"));
    if (!textValue.isString())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(textValue.toString().toUtf8(), &error);
    // Up to this point every wrong shape returns with both lists untouched.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return;

    SliceList read;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        bool complete = true;
        for (const char *key : kSliceJsonKeys)
            complete = complete && object.contains(QLatin1String(key));
        if (!complete)
            continue;
        qint64 x = 0, y = 0, w = 0, h = 0, type = 0, index = 0;
        // Integers default to 0; a number that does not fit drops the slice.
        const auto intOf = [&object](const char *key, qint64 &out) {
            const QJsonValue v = object.value(QLatin1String(key));
            out = 0;
            // A value of another type, such as a string, is accepted as 0. A number beyond the
            // limit returns false, and the slice is skipped.
            return !v.isDouble() || sliceJsonInt(v, out);
        };
        if (!intOf("rcSliceX", x) || !intOf("rcSliceY", y) || !intOf("rcSliceW", w) || !intOf("rcSliceH", h)
            || !intOf("type", type) || !intOf("index", index))
            continue;
        // Each number can fit while the far edge does not: x = 16777216 with w = 2 ends at
        // 16777217, one past the limit. The sum is made in 64 bits and checked before the
        // narrowing below.
        if (!sliceCoordOk(x + w - 1) || !sliceCoordOk(y + h - 1))
            continue;
        CSliceItem item;
        item.rcSlice = QRect(int(x), int(y), int(w), int(h));
        item.type = int(type);
        item.index = int(index);
        item.bSelect = object.value(QStringLiteral("bSelect")).toBool(false);
        item.visible = object.value(QStringLiteral("visible")).toBool(false);
        item.bSplit = object.value(QStringLiteral("bSplit")).toBool(false);
        read.append(item);
    }
    // From here the old slices are replaced, even by an empty list when no element was usable.
    m_listUserSlice = read;
    m_listAllSlice.clear();
    computeAutoSlices();
    numberSlices();
}

// --- page-size changes -----------------------------------------------------------

void CZoSliceObj::setUserSlices(const SliceList &list)
{
    // The argument must not be this object's own user list, which this line would empty before the
    // loop. Only the rectangles are taken over, and each slice is added unselected.
    m_listUserSlice.clear();
    for (const CSliceItem &item : list)
        addUserSlice(item.rcSlice, false);
    rebuild();
}

void CZoSliceObj::cropSlicesToRect(QRect crop)
{
    const QSizeF size = objectSize();
    // The bounds are those of the object, not of crop, so the new size must be set before this
    // call.
    const int W = int(size.width());
    const int H = int(size.height());
    m_listAllSlice.clear();
    // Runs backwards so that removeAt does not shift the entries still to be visited.
    for (int i = m_listUserSlice.size() - 1; i >= 0; --i) {
        QRect r = m_listUserSlice.at(i).rcSlice.normalized();
        if (r.isEmpty())
            continue;
        // Moves the slice into the cropped page's coordinates. With crop at (100, 50) and 400
        // wide, a slice at (150, 60) moves to (50, 10), while one at x = 520 lands at 420 and is
        // removed as past the right side.
        r.translate(-crop.left(), -crop.top());
        if ((r.left() < 0 && r.left() + r.width() < 0) || (r.top() < 0 && r.top() + r.height() < 0)
            || r.left() >= crop.width() || r.top() >= crop.height()) {
            m_listUserSlice.removeAt(i);
            continue;
        }
        const QPoint topLeft(qBound(0, r.left(), W), qBound(0, r.top(), H));
        // The right and bottom edges are inclusive, hence W - 1: on a page 400 wide, a slice from
        // 350 to 449 is cut to 350 to 399. The max keeps the upper bound from falling below 0 on
        // an empty page.
        const QPoint bottomRight(qBound(0, r.right(), std::max(0, W - 1)), qBound(0, r.bottom(), std::max(0, H - 1)));
        m_listUserSlice[i].rcSlice = QRect(topLeft, bottomRight).normalized();
    }
    rebuild();
}

void CZoSliceObj::scaleSlices(int w, int h)
{
    // The first call of a preview notes the starting size, before setSize changes it. Later calls
    // scale from that same size and from the untouched user slices, so rounding does not build up
    // while the user tries sizes.
    if (!m_bDividePreview) {
        m_bDividePreview = true;
        m_sizeOriginal = objectSize();
    }
    setSize(QSizeF(w, h));
    const double W0 = m_sizeOriginal.width();
    const double H0 = m_sizeOriginal.height();
    SliceList copy = m_listUserSlice;
    if (W0 > 0 && H0 > 0) {
        for (CSliceItem &item : copy) {
            const QRect r = item.rcSlice;
            const int left = int(std::trunc(r.left() / W0 * w));
            const int top = int(std::trunc(r.top() / H0 * h));
            // The far edge is scaled and truncated like a left edge, and the width is the
            // difference, so neighbours still meet. Going from 100 to 50, a slice 33 wide at 0
            // ends at 16.5, cut to 16, and the one starting at 33 begins at 16 too.
            const int width = int(std::trunc((r.right() + 1) / W0 * w)) - left;
            const int height = int(std::trunc((r.bottom() + 1) / H0 * h)) - top;
            item.rcSlice = QRect(left, top, width, height);
        }
    }
    m_listDivideSlice.clear();
    // The result goes into the preview list alone; the real lists change only when
    // adjustSlicesToCanvas applies it.
    computeAutoSlicesFrom(copy, m_listDivideSlice);
    sortSlices(m_listDivideSlice);
    for (int i = 0; i < m_listDivideSlice.size(); ++i)
        m_listDivideSlice[i].index = i;
    repaint();
}

void CZoSliceObj::adjustSlicesToCanvas(bool apply, QRect rect)
{
    // An active preview already holds slices scaled to the new size, so they are taken over and
    // the user list is picked out by type. Without a preview, the user slices are scaled in the
    // next branch.
    if (apply && m_bDividePreview) {
        m_listAllSlice = m_listDivideSlice;
        m_listUserSlice.clear();
        for (const CSliceItem &item : m_listAllSlice) {
            if (item.type == CSliceItem::USER_SLICE)
                m_listUserSlice.append(item);
        }
    } else if (apply && rect.width() > 0 && rect.height() > 0) {
        const QSizeF size = objectSize();
        // The ratio is old size over new, so coordinates are divided by it. From 200 to 100 it is
        // 2, and a slice from 50 to 99 becomes 25 to 49.
        const double sx = size.width() / rect.width();
        const double sy = size.height() / rect.height();
        if (sx > 0 && sy > 0) {
            for (CSliceItem &item : m_listUserSlice) {
                const QRect r = item.rcSlice;
                item.rcSlice = QRect(QPoint(int(std::trunc(r.left() / sx)), int(std::trunc(r.top() / sy))),
                                     QPoint(int(std::trunc(r.right() / sx)), int(std::trunc(r.bottom() / sy))));
            }
        }
    }
    // Must come after the ratios, which need the old size, and before the crop, which clamps to
    // the new one. It also runs when apply is false, leaving the user slices as they were.
    setSize(QSizeF(rect.size()));
    if (apply)
        cropSlicesToRect(rect);
    // The preview ends whether it was applied or not. Clearing the flag makes the next scaleSlices
    // note a fresh starting size.
    m_bDividePreview = false;
    m_listDivideSlice.clear();
    m_sizeOriginal = QSizeF(0, 0);
    repaint();
}
