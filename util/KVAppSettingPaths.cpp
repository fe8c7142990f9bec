// Folders and settings files the program uses. Folders of the installation
// are read-only and never created; every folder of the user's that a getter
// promises exists when the getter returns.

#include "util/KVAppSetting.h"

#include "util/KVAppSettingPrivate.h"
#include "util/KVLog.h"
#include "util/PlatformAPI.h"
#include "util/UtilFunction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Hands the path back unchanged, so that a getter can create and return its folder in one
// expression.
QString ensureFolder(const QString &path)
{
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
    return path;
}

QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Appends the files below folder, going down into subfolders. Entries are sorted by name without
// regard to case, files and folders mixed, so the order of the list does not depend on the file
// system. The paths are absolute.
void collectFiles(const QString &folder, QStringList &files)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            collectFiles(entry.absoluteFilePath(), files);
        else
            files << entry.absoluteFilePath();
    }
}

} // namespace

// A local path as QML takes it: "file:///home/…" for an absolute path, and the
// same prefix before anything else.
QString CKVAppSetting::withFileScheme(const QString &path) const
{
    return path.startsWith(QLatin1Char('/')) ? QStringLiteral("file://") + path
                                              : QStringLiteral("file:///") + path;
}

QString CKVAppSetting::getRootPath(bool bHeader)
{
    const QString &folder = d->folders.app;
    // A folder that contains the assets prefix is returned as it is, even when the header is asked
    // for.
    return bHeader && !folder.contains(kvsetting::assetsPrefix()) ? withFileScheme(folder) : folder;
}

QString CKVAppSetting::getLangPath(bool)
{
    return d->folders.lang;
}

QString CKVAppSetting::getSoundPath(bool bHeader)
{
    return bHeader ? withFileScheme(d->folders.sound) : d->folders.sound;
}

// The folder is created on demand, also when the caller wants the form with the scheme; the check
// itself uses the plain path.
QString CKVAppSetting::getAppDataPath(bool bHeader)
{
    ensureFolder(d->folders.data);
    return bHeader ? withFileScheme(d->folders.data) : d->folders.data;
}

QString CKVAppSetting::getQmlImageCachePath(bool)
{
    return ensureFolder(d->folders.qmlCache);
}

QString CKVAppSetting::getTempCachePath(bool bHeader)
{
    ensureFolder(d->folders.temp);
    return bHeader ? withFileScheme(d->folders.temp) : d->folders.temp;
}

QString CKVAppSetting::getDocDataPath()
{
    return ensureFolder(d->folders.docData);
}

QString CKVAppSetting::getPainterPath()
{
    return ensureFolder(getAppDataPath(false) + QStringLiteral("painter/"));
}

QString CKVAppSetting::getCustomDataPath()
{
    return d->folders.customData;
}

// Keeps the custom folder if it has at least two characters and is an existing folder; a bare "/"
// is therefore refused. Otherwise both the custom and the document folder go back to their places
// under the data folder. A valid path is left exactly as it was, with or without its final slash.
void CKVAppSetting::normalizeCustomDataPath()
{
    Private::Folders &folders = d->folders;
    QString tested = folders.customData;
    if (tested.endsWith(QLatin1Char('/')))
        tested.chop(1);
    if (folders.customData.size() >= 2 && QFileInfo(tested).isDir())
        return;
    folders.customData = folders.data;
    folders.docData = folders.customData + QStringLiteral("kvdoc/");
    ensureFolder(folders.docData);
}

// Moves the document folder along with the custom one. If it exists, "\home\me\work" becomes
// "/home/me/work/" and the documents go to "/home/me/work/kvdoc/".
void CKVAppSetting::setCustomDataPath(QString path)
{
    Private::Folders &folders = d->folders;
    // Paths typed with backslash separators are taken as "/" paths.
    folders.customData = path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    normalizeCustomDataPath();
    // The slash has to be there before "kvdoc/" is appended, and normalizeCustomDataPath() does
    // not add it to a path it accepts.
    folders.customData = withTrailingSlash(folders.customData);

    const QString newDocData = folders.customData + QStringLiteral("kvdoc/");
    if (newDocData == folders.docData)
        return;
    // The old folder must be recorded and passed to removeDataFolder() before docData is
    // overwritten; afterwards its path would be lost.
    folders.previousDocData << folders.docData;
    UtilFunction::removeDataFolder(folders.docData);
    folders.docData = newDocData;
    ensureFolder(folders.docData);
    saveIfWanted();
}

QStringList CKVAppSetting::getPreviousDocDataPaths() const
{
    return d->folders.previousDocData;
}

QString CKVAppSetting::getConfigPath()
{
    return d->folders.data + QStringLiteral("transfer.ini");
}

// The stored setting wins; without one, "download/" under the data folder is used. The folder is
// created when the path is asked for, not when it is set.
QString CKVAppSetting::getDownloadPath()
{
    const QString folder =
        value(QStringLiteral("transfer/downloadPath"), QString(d->folders.data + QStringLiteral("download/")))
            .toString();
    return ensureFolder(folder);
}

// The final slash is added before storing, so readers can append a file name directly.
void CKVAppSetting::setDownloadPath(QString path)
{
    setValue(QStringLiteral("transfer/downloadPath"), withTrailingSlash(path));
}

// Account "1001" gets "custommask/1001/mask/" under the data folder; without an account number, as
// after a logout, it is the shared "custommask/mask/". An empty result means that the folder does
// not exist.
QString CKVAppSetting::getCustomMaskObjectPath(bool create)
{
    // The account number names a folder only when it is a plain name: one that
    // could climb out of the folder or name another is not used.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    QString account = d->account.accountNo;
    if (!account.isEmpty() && (!plainName.match(account).hasMatch() || account.contains(QLatin1String("..")))) {
        writeLog(QStringLiteral("getCustomMaskObjectPath: the account number is not a plain name; "
                                "the shared mask folder is used"));
        account.clear();
    }
    const QString folder = getAppDataPath(false) + QStringLiteral("custommask/")
                           + (account.isEmpty() ? QString() : account + QLatin1Char('/')) + QStringLiteral("mask/");
    // Without create, its absence is meaningful (the user saved no mask yet).
    if (create && !QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    // Checked again because mkpath() can fail; the caller then gets an empty text and not a path
    // that leads nowhere.
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString CKVAppSetting::getAnroidSdcardPath()
{
    return CPlatformAPI().getSdcardPath();
}

// Writes a Qt resource list of the files under android/assets. QSaveFile collects the text in a
// temporary file and replaces file.qrc at commit(), so a failed export leaves the previous list in
// place.
void CKVAppSetting::exportQrcForIos()
{
    QStringList files;
    collectFiles(d->folders.app + QStringLiteral("android/assets"), files);

    const QString target = d->folders.app + QStringLiteral("file.qrc");
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        writeLog(QStringLiteral("exportQrcForIos: cannot write ") + target);
        return;
    }
    QString text = QStringLiteral("<RCC>\r\n  <qresource prefix=\"/\">\r\n");
    for (const QString &file : qAsConst(files)) {
        // Entries are relative to the application folder: with "/opt/app/", the file
        // "/opt/app/android/assets/a.png" is listed as "android/assets/a.png".
        const QString relative = file.startsWith(d->folders.app) ? file.mid(d->folders.app.size()) : file;
        text += QStringLiteral("    <file>") + relative + QStringLiteral("</file>\r\n");
    }
    text += QStringLiteral("  </qresource>\r\n</RCC>");
    // A short write shows only in flush(); commit() alone would not report it.
    const QByteArray bytes = text.toUtf8();
    // After cancelWriting() the commit below returns false, so a short write and a failed commit
    // end in the same log message.
    if (out.write(bytes) != bytes.size() || !out.flush())
        out.cancelWriting();
    if (!out.commit())
        writeLog(QStringLiteral("exportQrcForIos: cannot write ") + target);
}

// Returned without a final slash, unlike the data and cache folders, so callers have to add one
// before a file name.
QString CKVAppSetting::getPluginPath()
{
    return ensureFolder(d->folders.data + QStringLiteral("plugin"));
}

QString CKVAppSetting::getAiPluginPath()
{
    // Its presence tells that the add-on is installed: never created here.
    return d->folders.data + QStringLiteral("plugin/ai_64");
}

// Like the AI add-on's folder, this one is not created here.
QString CKVAppSetting::getVideoPluginPath()
{
    return d->folders.data + QStringLiteral("plugin/video_64");
}

// applicationDirPath() has no final slash and this result has none either, while getAppPath() adds
// one.
QString CKVAppSetting::getSharePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/share");
}

QString CKVAppSetting::getAppPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

// Derived from the sound folder: "/opt/app/sound/" leads to "/opt/app/setting/setting.ini". The
// replacement works on a copy, since replace() changes its string and d->folders.sound must stay
// as it is.
QString CKVAppSetting::getSettingIniPath()
{
    QString folder = d->folders.sound;
    return folder.replace(QStringLiteral("/sound/"), QStringLiteral("/setting/"))
           + QStringLiteral("setting.ini");
}

// Uses the region of the installation, so choosing another region in the preferences does not
// switch to another file. An index that points to "chs" gives "config_chs.ini"; one outside the
// list, such as -1, gives "config_macx.ini".
QString CKVAppSetting::getUserConfigPath()
{
    const Private::Installation &install = d->install;
    const bool valid = install.region >= 0 && install.region < install.languages.size();
    const QString code = valid ? install.languages.at(install.region) : QStringLiteral("macx");
    return d->folders.data + QStringLiteral("config_") + code + QStringLiteral(".ini");
}

QString CKVAppSetting::getFontsPath()
{
    return d->folders.fonts;
}
