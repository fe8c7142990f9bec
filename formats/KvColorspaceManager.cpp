/*
 * Finds ICC profiles on disk, reads them with lcms2 and files the RGB and CMYK ones as records of
 * path, description and class. The constructor runs the scan: files are gathered folder by folder,
 * opened from memory, classified and described, then passed to appendUnique, which addProfile also
 * uses for a record handed in later. The description is the key by which records are told apart,
 * so a profile without one is not listed by the scan. The static readers answer the same questions
 * for loose bytes and leave the lists alone.
 */
#include "formats/KvColorspaceManager.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <lcms2.h>

#include <memory>

Q_LOGGING_CATEGORY(lcProfileScan, "vmc.formats.profiles")

namespace {

// Profiles are kilobytes to a few megabytes; anything larger is not read.
constexpr qint64 kMaxProfileBytes = 64 * 1024 * 1024;

struct LcmsProfileCloser
{
    void operator()(void *profile) const
    {
        if (profile)
            cmsCloseProfile(profile);
    }
};
using LcmsProfile = std::unique_ptr<void, LcmsProfileCloser>;

// Opened only when the header's own size fits the bytes: lcms2 reads tags
// lazily and would take a truncated file.
LcmsProfile openWholeProfile(const QByteArray &bytes)
{
    // The size is read from the first four bytes below, so a shorter array must be turned away
    // first.
    if (bytes.size() < 132)
        return LcmsProfile();
    const quint32 declared = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData()));
    // A profile that declares 3144 bytes but was cut to 2000 is refused. With 100 stray bytes
    // after its 3144 it is accepted, and lcms2 is given just the declared 3144.
    if (declared < 132 || declared > quint32(bytes.size()))
        return LcmsProfile();
    // For reading, lcms2 copies the block it is given, so the handle may outlive the bytes.
    // loadProfiles relies on this when it passes a temporary array.
    return LcmsProfile(cmsOpenProfileFromMem(bytes.constData(), declared));
}

// These strings also select the list in addProfile and getProfiles, so they must stay the same
// there. An empty result makes loadProfiles skip the file.
QString classOf(void *profile)
{
    switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData:
        return QStringLiteral("RGB");
    case cmsSigCmykData:
        return QStringLiteral("CMYK");
    default:
        return QString();
    }
}

QString readDescription(void *profile)
{
    // The first call has no buffer and only returns the length needed, terminator included; the
    // second call fills a buffer of that length.
    const cmsUInt32Number length = cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (length == 0)
        return QString();
    QByteArray buffer(int(length), '\0');
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", buffer.data(), length);
    // Names are compared exactly, so the terminator and whatever follows it must not become part
    // of the string.
    const int end = buffer.indexOf('\0');
    return QString::fromLocal8Bit(end < 0 ? buffer : buffer.left(end));
}

} // namespace

CKvColorspaceManager::CKvColorspaceManager(QObject *parent, const QStringList &folders) : QObject(parent)
{
    loadProfiles(folders.isEmpty() ? defaultFolders() : folders);
}

QString CKvColorspaceManager::defaultSrgbName()
{
    return CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_COLORSPACE_DIALOG_TIP17"), QString())
           + QStringLiteral(" RGB - ") + defaultSrgbDescription();
}

QString CKvColorspaceManager::getProfileFolder()
{
    return QDir(CKVAppSetting::GetInstance()->getRootPath(false)).filePath(QStringLiteral("share/colorspace"));
}

QString CKvColorspaceManager::getSystemColorFolder()
{
    return QStringLiteral("/usr/share/color/icc");
}

QStringList CKvColorspaceManager::defaultFolders()
{
    return {getProfileFolder(), getSystemColorFolder()};
}

QString CKvColorspaceManager::getColorSpaceClass(const QByteArray &bytes)
{
    const LcmsProfile profile = openWholeProfile(bytes);
    return profile ? classOf(profile.get()) : QString();
}

QString CKvColorspaceManager::getProfileDescription(const QByteArray &bytes)
{
    const LcmsProfile profile = openWholeProfile(bytes);
    return profile ? readDescription(profile.get()) : QString();
}

// Recurses depth first. Symbolic links are left out for files and folders alike, so a link back to
// a parent folder cannot make the recursion endless.
QStringList CKvColorspaceManager::collectProfileFiles(const QString &folder)
{
    QStringList files;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.icc"), QStringLiteral("*.icm")},
                                                   QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase))
        files.append(info.absoluteFilePath());
    for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        files += collectProfileFiles(info.absoluteFilePath());
    return files;
}

void CKvColorspaceManager::loadProfiles(const QStringList &folders)
{
    m_rgb.clear();
    m_cmyk.clear();
    const QString own = getProfileFolder();
    for (const QString &folder : folders) {
        // Only the program's own folder is created when absent; a different folder that does not
        // exist simply yields no files.
        if (folder == own)
            QDir().mkpath(folder);
        for (const QString &path : collectProfileFiles(folder)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProfileBytes) {
                qCDebug(lcProfileScan) << "read failed" << path;
                continue;
            }
            const LcmsProfile profile = openWholeProfile(file.readAll());
            if (!profile) {
                qCDebug(lcProfileScan) << "no profile" << path;
                continue;
            }
            const QString type = classOf(profile.get());
            const QString name = readDescription(profile.get());
            if (type.isEmpty() || name.isEmpty()) {
                qCDebug(lcProfileScan) << "skipped: neither RGB nor CMYK, or without a description" << path;
                continue;
            }
            appendUnique(type == QLatin1String("RGB") ? m_rgb : m_cmyk, {path, name, type});
        }
    }
}

// Returns false when the description is already listed, which keeps the first record and drops the
// later one.
bool CKvColorspaceManager::appendUnique(QVector<ColorProfileRecord> &list, const ColorProfileRecord &record)
{
    for (const ColorProfileRecord &listed : list) {
        if (listed.name == record.name)
            return false;
    }
    // The default sRGB profile gets two entries with one path: first the translated name, then the
    // plain description. A second file with that description meets the plain entry in the loop
    // above and adds neither.
    if (record.name == defaultSrgbDescription())
        list.append({record.path, defaultSrgbName(), record.type});
    list.append(record);
    return true;
}

// False means either a duplicate description or a type other than the two listed ones; the caller
// cannot tell which.
bool CKvColorspaceManager::addProfile(const ColorProfileRecord &record)
{
    if (record.type == QLatin1String("RGB"))
        return appendUnique(m_rgb, record);
    if (record.type == QLatin1String("CMYK"))
        return appendUnique(m_cmyk, record);
    return false;
}

// A mode other than "RGB" gets the CMYK list, so callers that accept free text must check it
// first.
QVector<ColorProfileRecord> CKvColorspaceManager::getProfiles(const QString &mode) const
{
    return mode == QLatin1String("RGB") ? m_rgb : m_cmyk;
}
