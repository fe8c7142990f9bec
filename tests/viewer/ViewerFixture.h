#pragma once

#include "TestFixtures.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace viewertest {

// A picture whose four corners differ (red top-left, green top-right, blue
// bottom-left, white bottom-right) on black.
inline QImage cornerPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(width - 1, 0, qRgb(0, 255, 0));
    image.setPixel(0, height - 1, qRgb(0, 0, 255));
    image.setPixel(width - 1, height - 1, qRgb(255, 255, 255));
    return image;
}

// Runs a tool of the machine; the standard output, or a null array when it is
// missing or failed.
inline QByteArray runTool(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return QByteArray();
    QProcess process;
    process.start(exe, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QByteArray();
    QByteArray out = process.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

inline bool hasTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The program's own image-format plug-ins (the "eps" one) for the readers.
inline void addProgramPlugins()
{
    const QString bin = vmctest::binDir();
    if (!bin.isEmpty())
        QCoreApplication::addLibraryPath(bin + QStringLiteral("/plugins"));
}

} // namespace viewertest
