/*
 * Gives tests scratch files, data files and a way to run Python scripts. Failures come back as
 * values: a null string, empty bytes, or a PythonRun whose ok() is false, so callers have to check
 * what they get.
 */
#include "TestFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vmctest {

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/vmc-XXXXXX")) {}

QString TempFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = file(relative);
    // The result is not checked: if the parents cannot be made, the open below fails and the
    // caller gets a null string.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return target;
}

QString dataPath(const QString &relative)
{
    const QByteArray env = qgetenv("VMC_TEST_DATA");
    // A variable set to nothing counts as unset, so the compiled-in folder is used.
    const QString root = env.isEmpty() ? QStringLiteral(VMC_TEST_DATA_DIR) : QString::fromLocal8Bit(env);
    return root + QLatin1Char('/') + relative;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // An empty file and an unreadable one give the same answer.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString binDir()
{
    return QString::fromLocal8Bit(qgetenv("VMC_BIN_DIR"));
}

QString python3()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

PythonRun runPython(const QString &script, const QByteArray &input, int timeoutMs)
{
    PythonRun result;
    const QString python = python3();
    if (python.isEmpty())
        return result;
    QProcess run;
    run.start(python, {QStringLiteral("-c"), script});
    if (!run.waitForStarted())
        return result;
    run.write(input);
    // Ends the script's input: json.load(sys.stdin) reads to the end and would otherwise wait
    // until the timeout.
    run.closeWriteChannel();
    result.finished = run.waitForFinished(timeoutMs) && run.exitStatus() == QProcess::NormalExit;
    result.exitCode = run.exitCode();
    result.out = run.readAllStandardOutput();
    result.err = run.readAllStandardError();
    return result;
}

// "if x:" is parsed as "if x: pass", so a block's opening line is not refused merely for lacking
// its body.
const char *const kRefusedPythonLines = "import ast, json, sys\n"
                                        "bad = []\n"
                                        "for line in json.load(sys.stdin):\n"
                                        "    try:\n"
                                        "        ast.parse(line if not line.endswith(':') else line + ' pass')\n"
                                        "    except SyntaxError:\n"
                                        "        bad.append(line)\n"
                                        "print(json.dumps(bad))\n";

} // namespace vmctest
