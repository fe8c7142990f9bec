/*
 * Gives the framework its block engine driver, loading the library that registers it on first
 * need. driver() asks for a registered driver, and failing that runs loadLibrary once, which tries
 * the candidate folders in order until a load leaves a driver registered. The driver itself is not
 * stored here: each call asks GetBlockEngineDriver again, and only the attempt and the path are
 * remembered.
 */
#include "ProgramHost.h"

#include "framework/BlockEngine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <dlfcn.h>

namespace {

bool g_tried = false;
QString g_loadedFrom;

QString frameworkFolder()
{
    Dl_info info;
    // dladdr finds the binary that holds the given address, so a function of this library leads to
    // the library's own file.
    if (dladdr(reinterpret_cast<void *>(&ProgramHost::driver), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QStringList candidateFolders()
{
    QStringList folders;
    const QString own = frameworkFolder();
    if (!own.isEmpty())
        folders.append(own);
    // applicationDirPath needs an application object to exist.
    if (QCoreApplication::instance())
        folders.append(QCoreApplication::applicationDirPath());
    folders += QCoreApplication::libraryPaths();
    // Keeps the first of equal folders, so the search order stands.
    folders.removeDuplicates();
    return folders;
}

void loadLibrary()
{
    QStringList reasons;
    for (const QString &folder : candidateFolders()) {
        const QString path = QDir(folder).filePath(QStringLiteral("blockrunner"));
        QLibrary library(path);
        // Folders without the file are passed over silently, so the reasons list only libraries
        // that were found but could not be used.
        if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("libblockrunner.so"))))
            continue;
        // Kept loaded for the rest of the process: engines and the driver live in it.
        library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
        if (!library.load()) {
            reasons.append(library.errorString());
            continue;
        }
        if (GetBlockEngineDriver()) {
            g_loadedFrom = library.fileName();
            return;
        }
        reasons.append(QStringLiteral("%1 registers no engine driver").arg(library.fileName()));
    }
    if (reasons.isEmpty())
        reasons.append(QStringLiteral("libblockrunner.so not found in %1")
                           .arg(candidateFolders().join(QLatin1String(", "))));
    qWarning().noquote() << "Block programs cannot run:" << reasons.join(QLatin1String("; "));
}

} // namespace

IBlockEngineDriver *ProgramHost::driver()
{
    if (IBlockEngineDriver *driver = GetBlockEngineDriver())
        return driver;
    if (!g_tried) {
        // Set before the attempt, so a failed search is neither repeated nor logged again on later
        // calls.
        g_tried = true;
        loadLibrary();
    }
    return GetBlockEngineDriver();
}

IBlockEngineDriver *ProgramHost::driverIfLoaded()
{
    return GetBlockEngineDriver();
}

QString ProgramHost::loadedFrom()
{
    return g_loadedFrom;
}
