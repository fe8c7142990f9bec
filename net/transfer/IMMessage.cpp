/*
 * Writes message records as marker-framed JSON, reads them back and cuts a byte stream into such
 * payloads. Going out, the constructor stamps a new seqid and this process's terminal code, and
 * toFrame adds the fields that the kind of message needs. Coming in, CIMFrameBuffer::append yields
 * payload texts, and parse fills a record from one and then lets isValid judge it. makeReply
 * derives the answer from a request and keeps its seqid, so both sides can match the two. The
 * terminal code is shared by all messages and copied when one is built, so it has to be set before
 * the first is made.
 */
#include "net/transfer/IMMessage.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cmath>
#include <limits>

const char *const CIMMessage::kStartMarker = "&$#@js~^@[{:";
const char *const CIMMessage::kEndMarker = ":}]&$~js@#@";

namespace {

// Built on first use, so it is ready even for a message constructed during static initialisation;
// empty until setOwnTerminalCode runs.
QString &terminalCode()
{
    static QString code;
    return code;
}

const QString kSend = QStringLiteral("send");
const QString kExchange = QStringLiteral("exchange");

// A whole number within [low, high]; anything else (a fraction, a text, a
// number out of range) leaves ok false.
qint64 integer(const QJsonValue &value, qint64 low, qint64 high, bool &ok)
{
    // The NaN default makes a missing or non-numeric value fail the test below. The range is
    // checked before the cast because converting a double that does not fit is undefined. 8080.5
    // fails, as its floor is 8080. ok is only ever cleared here, so one flag can collect the
    // outcome of many fields.
    const double d = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < double(low) || d > double(high)) {
        ok = false;
        return 0;
    }
    return qint64(d);
}

} // namespace

void CIMMessage::setOwnTerminalCode(const QString &code)
{
    terminalCode() = code;
}

QString CIMMessage::ownTerminalCode()
{
    return terminalCode();
}

QString CIMMessage::newGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

CIMMessage::CIMMessage()
    : seqid(newGuid())
    , uidfrom(terminalCode())
{
}

QString CIMMessage::toFrame() const
{
    QJsonObject data;
    data.insert(QStringLiteral("platformfrom"), platformfrom);
    // A reply carries no method key, and parse relies on that to tell the two kinds apart.
    if (isReply) {
        data.insert(QStringLiteral("status"), status);
        data.insert(QStringLiteral("origmethod"), origmethod);
    } else {
        data.insert(QStringLiteral("method"), method);
        if (method == kSend) {
            data.insert(QStringLiteral("file"), file);
            if (!url.isEmpty())
                data.insert(QStringLiteral("url"), url);
            if (!filedesc.isEmpty())
                data.insert(QStringLiteral("filedesc"), filedesc);
            // A size of 0 is left out and reads back as the field's default, 0.
            if (filesize > 0)
                data.insert(QStringLiteral("filesize"), filesize);
        }
    }
    if (platformto != 0)
        data.insert(QStringLiteral("platformto"), platformto);
    // A request is recognised by method, a reply by origmethod. makeReply does not copy the
    // address, so the answering side's ipaddr and ipport must be set before the frame is built.
    if (method == kExchange || origmethod == kExchange) {
        data.insert(QStringLiteral("ipaddr"), ipaddr);
        data.insert(QStringLiteral("ipport"), int(ipport));
    }
    data.insert(QStringLiteral("seqid"), seqid);
    data.insert(QStringLiteral("userfrom"), userfrom);
    data.insert(QStringLiteral("userto"), userto);
    data.insert(QStringLiteral("uidfrom"), uidfrom);
    if (!uidto.isEmpty())
        data.insert(QStringLiteral("uidto"), uidto);
    const QJsonObject top{{QStringLiteral("code"), 0},
                          {QStringLiteral("data"), data},
                          {QStringLiteral("timestamp"), double(QDateTime::currentSecsSinceEpoch())}};
    return QLatin1String(kStartMarker) + QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Indented))
           + QLatin1String(kEndMarker);
}

bool CIMMessage::parse(const QString &json)
{
    return parse(json.toUtf8());
}

bool CIMMessage::parse(const QByteArray &json)
{
    // Counted in UTF-8 bytes, the unit of the frame buffer's limit; an oversized text is refused
    // before any field changes.
    if (json.size() > CIMFrameBuffer::kMaxFrameBytes)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return false;
    const QJsonObject top = doc.object();
    if (!top.contains(QStringLiteral("code")) || !top.contains(QStringLiteral("data"))
        || !top.contains(QStringLiteral("timestamp")))
        return false;
    // Read back in 32 bits and not used: any number will do, only its low bits are kept.
    const double stamp = top.value(QStringLiteral("timestamp")).toDouble();
    // Below 9.0e15 a double converts to qint64 exactly. The unsigned steps then keep the low 32
    // bits: 4294967301, which is 2^32 + 5, becomes 5.
    timestamp = std::isfinite(stamp) && std::fabs(stamp) < 9.0e15 ? qint32(quint32(quint64(qint64(stamp)))) : 0;
    if (!top.value(QStringLiteral("data")).isObject())
        return false;
    const QJsonObject data = top.value(QStringLiteral("data")).toObject();
    bool ok = true;
    // An absent key leaves the field as it was; a key whose value is not a string empties it.
    const auto text = [&data](const char *key, QString &into) {
        const QJsonValue v = data.value(QLatin1String(key));
        if (!v.isUndefined())
            into = v.toString();
    };
    const auto number = [&data, &ok](const char *key, qint64 low, qint64 high) -> qint64 {
        return integer(data.value(QLatin1String(key)), low, high, ok);
    };
    // method is looked at first, so data holding both keys is read as a request.
    if (data.contains(QStringLiteral("method"))) {
        isReply = false;
        method = data.value(QStringLiteral("method")).toString();
    } else if (data.contains(QStringLiteral("status"))) {
        isReply = true;
        status = qint32(number("status", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    } else {
        return false;
    }
    text("seqid", seqid);
    text("userfrom", userfrom);
    text("userto", userto);
    text("origmethod", origmethod);
    text("file", file);
    text("filedesc", filedesc);
    text("url", url);
    text("ipaddr", ipaddr);
    text("uidfrom", uidfrom);
    text("uidto", uidto);
    const qint64 int32Min = std::numeric_limits<qint32>::min();
    const qint64 int32Max = std::numeric_limits<qint32>::max();
    // The contains test matters: integer() counts a missing value as an error, whereas an absent
    // optional number should keep its default.
    if (data.contains(QStringLiteral("platformfrom")))
        platformfrom = qint32(number("platformfrom", int32Min, int32Max));
    if (data.contains(QStringLiteral("platformto")))
        platformto = qint32(number("platformto", int32Min, int32Max));
    // A size or port that no field can hold is refused rather than cut.
    if (data.contains(QStringLiteral("filesize")))
        filesize = qint32(number("filesize", 0, int32Max));
    if (data.contains(QStringLiteral("ipport")))
        ipport = quint16(number("ipport", 0, 65535));
    // One bad number rejects the message even when the required texts are there; the field
    // concerned then holds 0.
    return ok && isValid();
}

bool CIMMessage::isValid() const
{
    if (seqid.isEmpty() || userfrom.isEmpty() || userto.isEmpty())
        return false;
    // Status 0 marks a reply that was never filled in, so makeReply with code 0 gives one that
    // parse refuses.
    if (isReply)
        return status != 0 && !origmethod.isEmpty();
    // Only the known methods get further checks below. Another non-empty method passes, so callers
    // must be ready for names they do not handle.
    if (method.isEmpty() || platformfrom < 1 || platformfrom > 5)
        return false;
    if (method == kSend && file.isEmpty())
        return false;
    if (method == kExchange && (ipaddr.isEmpty() || ipport == 0))
        return false;
    return true;
}

// userfrom, userto and uidfrom keep the request's direction and are not swapped; only uidto names
// the device that answers. A "send" request answered with 200 gives status 200, origmethod "send"
// and the same seqid.
CIMMessage CIMMessage::makeReply(int code, bool setPlatformTo)
{
    CIMMessage reply;
    reply.isReply = true;
    reply.status = code;
    reply.userfrom = userfrom;
    reply.userto = userto;
    reply.seqid = seqid;
    reply.platformfrom = platformfrom;
    reply.uidfrom = uidfrom;
    reply.origmethod = method;
    reply.uidto = terminalCode();
    if (setPlatformTo)
        platformto = 1;
    reply.platformto = platformto;
    return reply;
}

QStringList CIMFrameBuffer::append(const QByteArray &bytes)
{
    static const QByteArray start(CIMMessage::kStartMarker);
    static const QByteArray end(CIMMessage::kEndMarker);
    QStringList payloads;
    m_bytes.append(bytes);
    for (;;) {
        if (m_skipping) {
            // The rest of a frame that grew too long: drop up to its end marker.
            const int e = m_bytes.indexOf(end);
            if (e < 0) {
                // The end marker may itself be split between reads, so all but one of its length
                // in bytes is kept: 10 of 11.
                m_bytes = m_bytes.right(end.size() - 1);
                break;
            }
            m_bytes.remove(0, e + end.size());
            m_skipping = false;
        }
        const int s = m_bytes.indexOf(start);
        if (s < 0) {
            // Keep what may be the beginning of a start marker.
            m_bytes = m_bytes.right(start.size() - 1);
            break;
        }
        m_bytes.remove(0, s);
        // The start marker is now at offset 0, and the search begins behind it so that only
        // payload and end marker are examined.
        const int e = m_bytes.indexOf(end, start.size());
        if (e < 0) {
            // A frame of the largest allowed size takes 65536 + 12 + 11 = 65559 bytes, so one
            // still incomplete is never above this bound. Beyond it the frame must be too long,
            // and the skipping branch discards it without letting the buffer grow.
            if (m_bytes.size() > kMaxFrameBytes + start.size() + end.size()) {
                m_bytes.remove(0, start.size());
                m_skipping = true;
                continue;
            }
            break;
        }
        const int length = e - start.size();
        // An overlong frame that arrives complete in one read never enters skipping mode, so its
        // length is tested here as well.
        if (length <= kMaxFrameBytes)
            payloads.append(QString::fromUtf8(m_bytes.constData() + start.size(), length));
        // The loop goes on after each frame, so several frames in one read all come out.
        m_bytes.remove(0, e + end.size());
    }
    return payloads;
}
