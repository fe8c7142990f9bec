/*
 * Turns framework objects into self-contained binary records and back. On the way out fromObject()
 * fills a header and lets the object save itself into the payload, then toBytes() or write()
 * frames both. On the way in read() checks the frame and header without looking inside the
 * payload, and createObject() picks a maker by type and lets the new object load a copy of the
 * payload. An object that cannot be made becomes a placeholder holding its record, which
 * fromObject() later hands out again, so unknown content survives a round trip. Placeholder
 * messages may be gathered per thread by a PlaceholderLog.
 */
#include "framework/FramedRecord.h"

#include "MaskObject.h"

#include "BaseObject_p.h"
#include "PlaceholderObject.h"
#include "framework/BoundedStream.h"
#include "framework/IFramework.h"
#include "framework/IKvCallback.h"
#include "framework/IKvPage.h"

#include <QDataStream>
#include <QUuid>

Q_LOGGING_CATEGORY(lcObjectRecords, "vmc.framework.records")

namespace {

// Innermost PlaceholderLog alive on this thread, or null, in which case createObject() logs each
// placeholder at once.
thread_local FramedRecordIO::PlaceholderLog *t_placeholderLog = nullptr;

FramedReadResult failRead(FramedReadResult result, const QString &reason, QString *error)
{
    qCWarning(lcObjectRecords).noquote() << "object record:" << reason;
    if (error)
        *error = reason;
    return result;
}

// Kinds without a case are stored as plain objects. RECORD_ROLE_CUTTER is not produced here,
// although read() accepts it.
qint32 roleOf(CKVRootObject *obj)
{
    switch (obj->GetType()) {
    case OT_PIXEL_MASK:
        return RECORD_ROLE_PIXEL_MASK;
    case OT_VECTOR_MASK:
        return RECORD_ROLE_VECTOR_MASK;
    case OT_CHANNEL:
        return RECORD_ROLE_CHANNEL;
    case OT_SLICE:
        return RECORD_ROLE_SLICE;
    default:
        return RECORD_ROLE_OBJECT;
    }
}

// Back-to-front index among the object's siblings: within its group, or among
// the page's top-level objects; 0 when it is placed nowhere.
qint32 siblingIndexOf(CKVRootObject *obj)
{
    QList<CKVRootObject *> siblings;
    if (CKVRootObject *parent = obj->parentObject())
        siblings = parent->getChildObjects(3);
    else if (IKvPage *page = obj->getBelongPage())
        siblings = page->objects();
    // indexOf() answers -1 for an object missing from the list; the clamp keeps the header valid,
    // since read() rejects a negative index.
    return qMax(0, siblings.indexOf(obj));
}

bool isPlaced(CKVRootObject *obj)
{
    return obj->parentObject() || obj->getBelongPage();
}

bool loadFromCopy(CKVRootObject *obj, const QByteArray &payload)
{
    QDataStream in(payload);
    // Must equal the version fromObject() saves with, because QDataStream encodes some types
    // differently from version to version.
    in.setVersion(QDataStream::Qt_5_15);
    return obj->load(in);
}

// Makes and loads the object of a record, or answers null with the reason.
CKVRootObject *makeObject(const FramedRecordHeader &header, const QByteArray &payload,
                          IKvPage *page, QString &reason)
{
    // Three routes follow: kinds made directly and then loaded, masks, and the rest through the
    // host's factory, which makes and loads in one call. Each failing route releases what it made,
    // so the caller gets either a loaded object or null with a reason.
    IFramework *framework = GetFramework();
    CKVRootObject *obj = nullptr;
    if (header.type == OT_GROUP || header.type == OT_EFFECTLAYER || header.type == OT_SLICE) {
        // The framework's own kinds, and the slice object, whose factory entry
        // answers without reading: made here, then loaded.
        if (header.type == OT_GROUP)
            obj = createObject_group(0, header.subtype, false);
        else if (header.type == OT_EFFECTLAYER)
            obj = createObject_EffectLayer(0, header.subtype, false);
        else if (framework)
            obj = framework->createObject(OT_SLICE, header.subtype, false, page);
        if (!obj || FramedRecordIO::isPlaceholder(obj)) {
            // A factory placeholder would keep neither the payload's GUID nor its place.
            if (obj)
                obj->Release();
            reason = QStringLiteral("this kind cannot be made");
            return nullptr;
        }
        if (!loadFromCopy(obj, payload)) {
            reason = QStringLiteral("its payload did not load");
            obj->Release();
            return nullptr;
        }
        return obj;
    }
    if (header.type == OT_PIXEL_MASK || header.type == OT_VECTOR_MASK) {
        // A mask is made here and joins its body when the body takes it.
        auto *mask = new CMaskObject(header.type == OT_PIXEL_MASK ? MASK_PIXEL : MASK_VECTOR);
        if (!loadFromCopy(mask, payload)) {
            reason = QStringLiteral("its payload did not load");
            mask->Release();
            return nullptr;
        }
        return mask;
    }
    if (isFrameworkInternalType(header.type) || header.type <= 0) {
        reason = QStringLiteral("no loader for this kind");
        return nullptr;
    }
    IKvCallback *callback = framework ? framework->getObjectCallback() : nullptr;
    if (!callback) {
        reason = QStringLiteral("no object factory");
        return nullptr;
    }
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_5_15);
    // The answer and obj are checked separately: true with a null obj means no creator, false with
    // an obj means the payload failed, and that object is released.
    const bool made = callback->createFromStream(header.type, unsigned(header.subtype), in, &obj, page);
    if (obj && FramedRecordIO::isPlaceholder(obj)) {
        obj->Release();
        obj = nullptr;
    }
    if (!obj) {
        reason = made ? QStringLiteral("no creator for this kind")
                      : QStringLiteral("the factory refused the record");
        return nullptr;
    }
    if (!made) {
        reason = QStringLiteral("its payload did not load");
        obj->Release();
        return nullptr;
    }
    return obj;
}

} // namespace

namespace FramedRecordIO {

// Field order is the format: read() takes the fields back in this order, so a change here needs
// the same change there and a new version number. Setting the QDataStream version is left to the
// caller.
bool write(QDataStream &out, const FramedRecord &record)
{
    const FramedRecordHeader &h = record.header;
    out << kFramedRecordMagic << kFramedRecordVersion << h.type << h.subtype << h.guid
        << h.parentGuid << h.bodyGuid << h.role << h.siblingIndex << record.payload;
    return out.status() == QDataStream::Ok;
}

QByteArray toBytes(const FramedRecord &record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    if (!write(out, record))
        bytes.clear();
    return bytes;
}

// Reads one record and leaves record empty unless the result is Ok. End is answered only when no
// byte is left at the start, and without an error text; a stream that stops anywhere later is
// Damaged. After BadMagic the four magic bytes stay consumed, so the stream is not back at its
// starting point.
FramedReadResult read(QDataStream &in, FramedRecord &record, QString *error)
{
    record = FramedRecord();
    if (in.status() != QDataStream::Ok)
        return failRead(FramedReadResult::Damaged, QStringLiteral("the stream is already damaged"), error);
    if (BoundedStream::bytesLeft(in) == 0)
        return FramedReadResult::End;
    quint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok)
        return failRead(FramedReadResult::Damaged, QStringLiteral("truncated before its magic"), error);
    if (magic != kFramedRecordMagic)
        return failRead(FramedReadResult::BadMagic, QStringLiteral("bad magic: not an object record"), error);
    quint16 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok)
        return failRead(FramedReadResult::Damaged, QStringLiteral("truncated header"), error);
    if (version != kFramedRecordVersion)
        return failRead(FramedReadResult::Damaged,
                        QStringLiteral("unknown record version %1").arg(version), error);
    FramedRecord read;
    FramedRecordHeader &h = read.header;
    in >> h.type >> h.subtype;
    const bool texts = in.status() == QDataStream::Ok && BoundedStream::readString(in, h.guid)
        && BoundedStream::readString(in, h.parentGuid) && BoundedStream::readString(in, h.bodyGuid);
    if (texts)
        in >> h.role >> h.siblingIndex;
    if (!texts || in.status() != QDataStream::Ok)
        return failRead(FramedReadResult::Damaged,
                        QStringLiteral("truncated header or a text length beyond the data"), error);
    if (!BoundedStream::readBytes(in, read.payload))
        return failRead(FramedReadResult::Damaged,
                        QStringLiteral("payload truncated or its length beyond the data"), error);
    // Bytes may be complete and still make no sense. The role bounds rely on RECORD_ROLE_OBJECT
    // being the lowest and RECORD_ROLE_CUTTER the highest role; a role added above it must move
    // the upper bound.
    if (h.type <= 0 || h.role < RECORD_ROLE_OBJECT || h.role > RECORD_ROLE_CUTTER || h.siblingIndex < 0)
        return failRead(FramedReadResult::Damaged,
                        QStringLiteral("impossible header (type %1, role %2, index %3)")
                            .arg(h.type).arg(h.role).arg(h.siblingIndex),
                        error);
    record = read;
    return FramedReadResult::Ok;
}

// Accepts exactly one record: trailing bytes void even a record that read well. An empty array
// gives End, not Damaged.
FramedReadResult fromBytes(const QByteArray &bytes, FramedRecord &record, QString *error)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    const FramedReadResult result = read(in, record, error);
    if (result == FramedReadResult::Ok && BoundedStream::bytesLeft(in) > 0) {
        record = FramedRecord();
        return failRead(FramedReadResult::Damaged, QStringLiteral("bytes after the record"), error);
    }
    return result;
}

// Collects records until the first result other than Ok and keeps those read before it. An empty
// error after the call means the stream ended between records, a filled one that it stopped at a
// damaged or foreign record; a caller that passes no error cannot tell the two apart.
QList<FramedRecord> readSequence(QDataStream &in, QString *error)
{
    QList<FramedRecord> records;
    if (error)
        error->clear();
    for (;;) {
        FramedRecord record;
        const FramedReadResult result = read(in, record, error);
        if (result != FramedReadResult::Ok)
            break;
        records.append(record);
    }
    return records;
}

bool fromObject(CKVRootObject *obj, FramedRecord &record)
{
    record = FramedRecord();
    if (!obj)
        return false;
    if (auto *placeholder = dynamic_cast<CPlaceholderObject *>(obj)) {
        // The kept record, placed where the placeholder now sits (a mask's
        // record keeps its body).
        record = placeholder->keptRecord();
        // An unplaced placeholder keeps the parent and index it was read with. A placed one at
        // page level gets an empty parentGuid, so a group it has left is no longer named.
        if (isPlaced(obj) && record.header.bodyGuid.isEmpty()) {
            CKVRootObject *parent = obj->parentObject();
            record.header.parentGuid = parent ? parent->getObjectGUID() : QString();
            record.header.siblingIndex = siblingIndexOf(obj);
        }
        return true;
    }
    FramedRecord made;
    FramedRecordHeader &h = made.header;
    h.type = obj->GetType();
    h.subtype = obj->GetSubType();
    h.guid = obj->getObjectGUID();
    h.role = roleOf(obj);
    if (obj->isMaskObject()) {
        CKVRootObject *body = obj->bodyObject();
        // A body that is the mask itself counts as none, so the record never names its own object
        // as the body.
        h.bodyGuid = body && body != obj ? body->getObjectGUID() : QString();
    } else if (CKVRootObject *parent = obj->parentObject()) {
        h.parentGuid = parent->getObjectGUID();
    }
    h.siblingIndex = siblingIndexOf(obj);
    QDataStream out(&made.payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    if (!obj->save(out) || out.status() != QDataStream::Ok) {
        qCWarning(lcObjectRecords) << "object record: saving an object of type" << h.type << "failed";
        return false;
    }
    record = made;
    return true;
}

QByteArray objectBytes(CKVRootObject *obj)
{
    FramedRecord record;
    return fromObject(obj, record) ? toBytes(record) : QByteArray();
}

// Logs nest like a stack: the new one takes over and remembers the former, which the destructor
// restores. They must therefore end in reverse order and on the thread that made them.
PlaceholderLog::PlaceholderLog() : m_outer(t_placeholderLog)
{
    t_placeholderLog = this;
}

PlaceholderLog::~PlaceholderLog()
{
    t_placeholderLog = m_outer;
    // One line is written per type and reason, so twelve failures of the same kind give one line
    // with the number 12.
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        qCWarning(lcObjectRecords).noquote() << "object records:" << it.value() << "objects" << it.key();
}

// Answers a placeholder and not null when the object cannot be made, so a null test does not
// detect failure; the error text or isPlaceholder() does. The header's parent, body and sibling
// index are not applied here, which leaves placing the object to the caller.
CKVRootObject *createObject(const FramedRecord &record, IKvPage *page, QString *error)
{
    const FramedRecordHeader &header = record.header;
    // Objects read a copy of their payload only, so nothing they do can reach
    // past their own record.
    const QByteArray payload(record.payload.constData(), record.payload.size());
    QString reason;
    CKVRootObject *obj = makeObject(header, payload, page, reason);
    if (obj) {
        // The header names the object; parents and bodies refer to it by that.
        if (!header.guid.isEmpty() && obj->getObjectGUID() != header.guid)
            obj->setObjectGUID(header.guid);
        if (error)
            error->clear();
    } else {
        const QString message = QStringLiteral("an object of type %1 is kept as a placeholder: %2")
                                    .arg(header.type)
                                    .arg(reason);
        if (t_placeholderLog)
            ++t_placeholderLog->m_counts[QStringLiteral("of type %1 kept as placeholders: %2").arg(header.type).arg(reason)];
        else
            qCWarning(lcObjectRecords).noquote() << "object record:" << message;
        if (error)
            *error = message;
        obj = new CPlaceholderObject(record);
    }
    if (page)
        obj->setBelongPage(page);
    return obj;
}

bool isPlaceholder(const CKVRootObject *obj)
{
    return dynamic_cast<const CPlaceholderObject *>(obj) != nullptr;
}

CKVRootObject *createPlaceholder(int type, int subtype)
{
    FramedRecord record;
    record.header.type = type;
    record.header.subtype = subtype;
    record.header.guid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    return new CPlaceholderObject(record);
}

} // namespace FramedRecordIO
