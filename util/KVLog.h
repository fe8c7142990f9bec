#pragma once

#include <QString>
#include <QtGlobal>

// The program's single log file. Lines look like
//   24-03-05 14:02:11>>15,pid=812>>text
// (local time, milliseconds since the previous line, process id, text).
// Safe to call from any thread once the log is open.

// Opens the log (append; a file above 100000 bytes is started afresh). Does
// nothing while a log is open; a file that cannot be opened leaves logging off.
void initLogFile(const QString &path);
// Appends one line; does nothing while no log is open.
void writeLog(const QString &text);
// Closes the log; later writeLog calls do nothing.
void closeLogFile();

// "1024 B", "1.00 KB", "3.25 MB", "1.50 GB".
QString formatFileSize(qint64 bytes);
// A quick fingerprint of a file from its times, size and path; 0 when it does not exist.
quint32 getFileKey(const QString &path);
