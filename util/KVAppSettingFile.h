#pragma once

#include <QByteArray>
#include <QString>

// Checks a settings file before the INI reader sees it. The reader itself would
// block on a FIFO, read a directory as empty and take binary bytes as settings;
// a file judged here as anything but Sound is never overwritten unseen.
namespace kvsetting {

struct IniFileCheck
{
    enum State {
        Missing,    // no file: defaults, and the first save makes it
        Sound,      // a regular file of UTF-8 text
        Damaged,    // read, but not settings text (binary, UTF-16, too long lines of nothing)
        Unreadable, // there but not readable as a file: permissions, a folder, a FIFO, too large
    };
    State state = Missing;
    QString reason;  // for the log: what was found
    QByteArray bytes; // the content when it was read (Sound or Damaged)
};

// Settings files are a few kilobytes; a larger one is not read.
constexpr qint64 kMaxIniFileSize = 8 * 1024 * 1024;

// Opens without blocking and without waiting on anything that is not a regular file.
IniFileCheck checkIniFile(const QString &path);
// The content rules alone: no NUL bytes, valid UTF-8.
IniFileCheck checkIniBytes(const QByteArray &bytes);

} // namespace kvsetting
