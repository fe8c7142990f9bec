#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace vmctest {

// A temporary folder removed with the fixture; paths inside it are built with file().
class TempFolder
{
public:
    TempFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }
    // Writes bytes to a file inside the folder (parents created) and answers its path.
    QString write(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// The path of a file under tests/data.
QString dataPath(const QString &relative);

// The whole content of a file, or nothing when it cannot be read.
QByteArray readBytes(const QString &path);

// The whole text of a UTF-8 file, or an empty text when it cannot be read.
QString readText(const QString &path);

// The folder that holds the built program, libraries and installation files.
QString binDir();

// python3 on this machine; empty where it is not installed.
QString python3();

// What python3 -c `script` did with `input` on its standard input.
struct PythonRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return finished && exitCode == 0; }
};
PythonRun runPython(const QString &script, const QByteArray &input, int timeoutMs = 60000);

// Reads a JSON list of lines of Python and prints, as a JSON list, those its
// parser refuses (a line ending in ':' is read with a body of "pass").
extern const char *const kRefusedPythonLines;

} // namespace vmctest
