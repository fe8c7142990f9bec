/*
 * Combines the root path and the suffix list from the settings into one recursive folder walk.
 */
#include "app/AppFontPaths.h"

#include "util/KVAppSetting.h"

#include <QDirIterator>
#include <QFileInfo>

QStringList getAppFontPaths()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QStringList suffixes = setting->getFontSuffix().split(QLatin1Char(';'));
    QString folder = setting->getRootPath(false);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += QStringLiteral("fonts");

    QStringList paths;
    QDirIterator files(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        // suffix() is the part after the last dot, without the dot: "a.b.ttf" gives "ttf", so
        // entries in the setting must omit the dot too.
        if (suffixes.contains(file.suffix(), Qt::CaseSensitive))
            paths.append(file.absoluteFilePath());
    }
    return paths;
}
