#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Names and messages that connect a second process with the running instance.
//
// Every name carries the user id and a hash of the session's runtime folder, so
// two users, or two sessions of one user, each keep their own instance. The
// semaphore and block names end in a random value kept in the user's private
// folder (instance.key), so another user cannot plant them ahead of a start.
//
// Messages travel over a local socket in the runtime folder. Each starts with
// three little-endian 32-bit fields: kind, wParam and a third field.
//   kind 1 "user info": third field = lParam; nothing follows. A second process
//          sends wParam 2000, lParam 2001 after filling the hand-off block.
//   kind 2 "copy data": third field = byte count n, followed by n bytes of one
//          UTF-8 path (no terminator); handled with wParam 2000.
class CKVSingleInstanceProtocol
{
public:
    enum Kind : quint32 { UserInfo = 1, CopyData = 2 };

    static constexpr qint32 kAnnounceWParam = 2000;
    static constexpr qint32 kAnnounceLParam = 2001;
    static constexpr int kHeaderSize = 12;
    // Longer than any path the system accepts; more is taken as garbage.
    static constexpr quint32 kMaxDataSize = 65536;

    struct Message
    {
        quint32 kind = 0;
        qint32 wParam = 0;
        qint32 lParam = 0;
        QByteArray data;
    };

    enum ParseResult { Incomplete, Complete, Invalid };

    // The user's own folder for the instance files: $XDG_RUNTIME_DIR/velmoracode,
    // else the log folder; mode 0700, never a link. Empty when none is fit.
    static QString privateFolder();
    // The start-up lock (flock) taken around detection, in privateFolder().
    static QString lockFilePath();

    static QString semaphoreKey();
    static QString memoryKey();
    // Full path of the local socket.
    static QString serverName();

    static QByteArray userInfoMessage(qint32 wParam, qint32 lParam);
    // A "copy data" message carrying one UTF-8 path; empty when the path is
    // longer than kMaxDataSize.
    static QByteArray copyDataMessage(qint32 wParam, const QString &path);
    // Takes the first whole message off the front of buffer. Invalid: an unknown
    // kind or an oversized copy; the sender should be dropped.
    static ParseResult takeMessage(QByteArray &buffer, Message *message);

private:
    CKVSingleInstanceProtocol() = delete;
};
