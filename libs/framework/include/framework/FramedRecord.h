#pragma once

#include <QMap>

#include "framework/FrameworkGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

class CKVRootObject;
class IKvPage;
class QDataStream;

// A page object in transit (archives, the clipboard, undo snapshots, duplicate
// and clone): a header that says what it is and where it sits, then exactly the
// bytes its save() wrote, length-framed so a short or long read of one object
// can never disturb the next.
//
//   quint32 magic "KVOB", quint16 version 1, qint32 type, qint32 subtype,
//   QString guid, QString parentGuid, QString bodyGuid, qint32 role,
//   qint32 siblingIndex, QByteArray payload
constexpr quint32 kFramedRecordMagic = 0x4B564F42;
constexpr quint16 kFramedRecordVersion = 1;

enum FramedRecordRole {
    RECORD_ROLE_OBJECT = 0,
    RECORD_ROLE_PIXEL_MASK = 1,
    RECORD_ROLE_VECTOR_MASK = 2,
    RECORD_ROLE_CHANNEL = 3,
    RECORD_ROLE_SLICE = 4,
    RECORD_ROLE_CUTTER = 5   // never saved
};

struct FramedRecordHeader
{
    qint32 type = 0;
    qint32 subtype = 0;
    QString guid;
    QString parentGuid;      // "" = top level of the page
    QString bodyGuid;        // a mask's body; "" otherwise
    qint32 role = RECORD_ROLE_OBJECT;
    qint32 siblingIndex = 0; // back-to-front index within the parent

    bool operator==(const FramedRecordHeader &other) const
    {
        return type == other.type && subtype == other.subtype && guid == other.guid
            && parentGuid == other.parentGuid && bodyGuid == other.bodyGuid && role == other.role
            && siblingIndex == other.siblingIndex;
    }
    bool operator!=(const FramedRecordHeader &other) const { return !(*this == other); }
};

struct FramedRecord
{
    FramedRecordHeader header;
    QByteArray payload;      // exactly what obj->save(stream) wrote
};

enum class FramedReadResult {
    Ok,
    End,        // no bytes left: the sequence is complete
    BadMagic,   // not a record: a sequence ends here
    Damaged     // truncated or inconsistent
};

namespace FramedRecordIO {

// Writes one record; false on a stream error.
FRAMEWORK_EXPORT bool write(QDataStream &out, const FramedRecord &record);
FRAMEWORK_EXPORT QByteArray toBytes(const FramedRecord &record);

// Reads one record. Every length is checked against the bytes left before
// anything is allocated; on anything but Ok `record` is left empty and `error`
// says why (the reason is logged as well).
FRAMEWORK_EXPORT FramedReadResult read(QDataStream &in, FramedRecord &record,
                                       QString *error = nullptr);
// One record that must fill `bytes` exactly (trailing bytes = Damaged).
FRAMEWORK_EXPORT FramedReadResult fromBytes(const QByteArray &bytes, FramedRecord &record,
                                            QString *error = nullptr);
// Records back to back until the data ends, a magic is wrong or a record is
// damaged; the records before that point are answered, `error` tells why the
// sequence stopped early (empty when it simply ended).
FRAMEWORK_EXPORT QList<FramedRecord> readSequence(QDataStream &in, QString *error = nullptr);

// The record of a page object: the header from its place (parent group or a
// mask's body, role, index among its siblings back to front), the payload from
// save(). A placeholder answers the record it keeps, placed where it now is.
// false (and `record` empty) when save() fails.
FRAMEWORK_EXPORT bool fromObject(CKVRootObject *obj, FramedRecord &record);
// The record's bytes; empty when save() fails.
FRAMEWORK_EXPORT QByteArray objectBytes(CKVRootObject *obj);

// Makes the object of a record and loads it from a copy of the payload only:
// the framework's own kinds by the framework, the slice object by create and
// load, every other kind through IKvCallback::createFromStream. No creator, an
// unknown type or a failed load leave the record in a placeholder (type 904)
// that saves it back unchanged, so nothing is lost; `error` then says why.
// The object knows `page` but is not added to it. Never null.
FRAMEWORK_EXPORT CKVRootObject *createObject(const FramedRecord &record, IKvPage *page,
                                             QString *error = nullptr);

// While one lives on this thread (a document load), createObject logs each
// placeholder's kind and reason once, with a count, when it goes, instead of a
// line per record.
class FRAMEWORK_EXPORT PlaceholderLog
{
public:
    PlaceholderLog();
    ~PlaceholderLog();
    PlaceholderLog(const PlaceholderLog &) = delete;
    PlaceholderLog &operator=(const PlaceholderLog &) = delete;

private:
    friend CKVRootObject *createObject(const FramedRecord &, IKvPage *, QString *);
    QMap<QString, int> m_counts;
    PlaceholderLog *m_outer;
};

// True for the placeholder that keeps a record of a kind that could not be made.
FRAMEWORK_EXPORT bool isPlaceholder(const CKVRootObject *obj);

// A placeholder standing for a new object of a kind the program cannot make
// yet: it keeps `type` and `subtype` with an empty payload and a new GUID, and
// saves as a record of that kind. Never null.
FRAMEWORK_EXPORT CKVRootObject *createPlaceholder(int type, int subtype);

} // namespace FramedRecordIO
