#pragma once

#include <QString>
#include <QtGlobal>

// The program's single log file. Lines look like
//   24-03-05 14:02:11>>15,pid=812>>text
// (local time, milliseconds since the previous line, process id, text).
// Safe to call from any thread once the log is open.

// The user's own log folder, created with mode 0700 when missing:
// $XDG_STATE_HOME/velmoracode (~/.local/state/velmoracode), else
// $XDG_RUNTIME_DIR/velmoracode. A folder that is a symbolic link, belongs to
// someone else or cannot be made private is not used; empty when none is fit.
QString logFolder();
// Creates folder (mode 0700) or checks that it is this user's own real folder
// and makes it 0700; false when it is a link, belongs to someone else or cannot
// be made private. The single-instance files live in such a folder too.
bool makePrivateFolder(const QString &folder);
// logFolder() + "/KVLog.txt", empty when there is no folder.
QString logFilePath();

// Opens the log (append; a file above 100000 bytes is started afresh). Does
// nothing while a log is open. The file is opened without following a symbolic
// link, must be a regular file of this user and is made mode 0600; a file that
// cannot be opened so leaves logging off.
void initLogFile(const QString &path);
// Appends one line; does nothing while no log is open. Line breaks in text are
// written as \n and \r, so a name cannot forge lines.
void writeLog(const QString &text);
// Closes the log; later writeLog calls do nothing.
void closeLogFile();

// "1024 B", "1.00 KB", "3.25 MB", "1.50 GB".
QString formatFileSize(qint64 bytes);
// A quick fingerprint of a file from its times, size and path; 0 when it does not exist.
quint32 getFileKey(const QString &path);
