#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One message of the relay service and of the direct connections to phones:
// a JSON document between two markers. Requests carry a method ("register",
// "unregister", "send", "exchange"); replies carry the status of the request
// they answer and its method as origmethod. A plain value.
class CIMMessage
{
public:
    static const char *const kStartMarker;
    static const char *const kEndMarker;

    // The terminal code this device puts into uidfrom (and uidto of its
    // replies); one for the process, set by the network hub.
    static void setOwnTerminalCode(const QString &code);
    static QString ownTerminalCode();
    // A new identifier: a random UUID without the braces.
    static QString newGuid();

    CIMMessage();

    // The frame text: start marker, indented JSON, end marker.
    QString toFrame() const;
    // Fills the record from a JSON text without markers; answers whether it
    // is a valid message (the record holds what was read either way).
    bool parse(const QString &json);
    bool parse(const QByteArray &json);
    // A reply to this request with the status; setPlatformTo answers as
    // platform 1 (and marks this request as addressed to platform 1).
    CIMMessage makeReply(int status, bool setPlatformTo);

    bool isReply = false;
    QString method;
    qint32 status = 0;
    QString seqid;
    QString userfrom;
    QString userto;
    qint32 platformfrom = 1;
    qint32 platformto = 0;
    QString file;
    qint32 filesize = 0;
    QString filedesc;
    QString url;
    QString origmethod;
    QString ipaddr;
    quint16 ipport = 0;
    qint32 timestamp = 0;
    QString uidfrom;
    QString uidto;

private:
    bool isValid() const;
};

// The bytes received from one peer (a relay socket or a direct connection),
// cut into complete frames. Bytes before a start marker are dropped; a frame
// that arrives in pieces is kept until its end marker comes, but never more
// than kMaxFrameBytes of it: a longer one is dropped whole. The payloads come
// out as UTF-8 text, so a character split between two reads arrives whole.
class CIMFrameBuffer
{
public:
    static const int kMaxFrameBytes = 64 * 1024;

    // Appends the bytes and answers the payloads of the frames now complete,
    // in order.
    QStringList append(const QByteArray &bytes);
    QStringList append(const QString &text) { return append(text.toUtf8()); }
    int pendingBytes() const { return int(m_bytes.size()); }
    void clear() { m_bytes.clear(); }

private:
    QByteArray m_bytes;
    bool m_skipping = false; // inside a frame that grew past the limit
};
