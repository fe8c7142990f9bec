#include "NativeArchiveReader.h"

#include "ArchiveEntryIO.h"
#include "ArchiveEntryNames.h"
#include "ArchiveImage.h"
#include "MainStreamCodec.h"

#include "framework/ZipUtil.h"

#include <quazip/quazip.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr qint64 kMaxIccBytes = qint64(64) << 20;

class Reader
{
public:
    Reader(const QString &path, const ArchiveProgress &progress) : m_path(path), m_progress(progress) {}

    ArchiveError fail(ArchiveError error, const QString &why) const
    {
        qCWarning(lcArchive).noquote() << m_path << ": not opened:" << why << "-" << archiveErrorName(error);
        return error;
    }

    bool report(int percent) const { return !m_progress || m_progress(percent); }

    // The load's own folder: "unpacked/" receives the archive, "kept.zip" the
    // entries of a newer writer.
    bool makeFolder()
    {
        m_folder.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kestrova-load-XXXXXX")));
        return m_folder->isValid();
    }
    QString unpacked() const { return m_folder->filePath(QStringLiteral("unpacked")); }

    // Reads the stream and the other entries of an unpacked folder; the
    // resources stay there until asked for.
    ArchiveError readFolder(const QString &folder, CNativeArchiveContent &content)
    {
        QByteArray bytes;
        bool found = false;
        ArchiveError error = CArchiveEntryIO::readFile(folder + QLatin1Char('/') + ArchiveEntry::kMain,
                                                       CNativeArchiveReader::kMaxMainBytes, bytes, &found);
        if (error != ArchiveError::None)
            return fail(error, QStringLiteral("document stream"));
        if (!found)
            return fail(ArchiveError::NoMainStream, QStringLiteral("no kestrova.main"));
        error = CMainStreamCodec::decode(bytes, content.data, m_path);
        if (error != ArchiveError::None)
            return error;
        if (!report(80))
            return ArchiveError::Cancelled;

        error = CArchiveEntryIO::readFile(folder + QLatin1Char('/') + ArchiveEntry::kIccProfile, kMaxIccBytes,
                                          content.iccProfile, &found);
        if (error != ArchiveError::None)
            return fail(error, QStringLiteral("colour profile"));
        // The thumbnail is a copy for outside readers: a damaged one is dropped, not fatal.
        error = CArchiveEntryIO::readFile(folder + QLatin1Char('/') + ArchiveEntry::kOriginalThumbnail,
                                          CNativeArchiveReader::kMaxPictureBytes, bytes, &found);
        if (error == ArchiveError::None && found)
            CArchiveImage::decode(bytes, content.originalThumbnail, m_path + QStringLiteral(" original_thumbnail.png"));
        content.resources = QSharedPointer<CArchiveResourceStore>::create();
        content.resources->setBackingFolder(folder, m_folder);
        return ArchiveError::None;
    }

    // Keeps the entries of a newer writer as their compressed bytes.
    ArchiveError keepForeignEntries(QuaZip &source, const QStringList &names, CArchivePassThrough &kept)
    {
        QStringList foreign;
        for (const QString &name : names) {
            if (!ArchiveEntry::isOwn(name) && !name.endsWith(QLatin1Char('/')))
                foreign.append(name);
        }
        if (foreign.isEmpty())
            return ArchiveError::None;
        const QString sidePath = m_folder->filePath(QStringLiteral("kept.zip"));
        QuaZip side(sidePath);
        side.setUtf8Enabled(true);
        if (!side.open(QuaZip::mdCreate))
            return fail(ArchiveError::UnsafeEntry, QStringLiteral("entries of a newer writer cannot be kept"));
        for (const QString &name : foreign) {
            if (!CArchiveEntryIO::copyRaw(source, name, side)) {
                side.close();
                return fail(ArchiveError::UnsafeEntry, QStringLiteral("entry %1 cannot be kept").arg(name));
            }
        }
        side.close();
        if (side.getZipError() != ZIP_OK)
            return fail(ArchiveError::UnsafeEntry, QStringLiteral("entries of a newer writer cannot be kept"));
        kept.archivePath = sidePath;
        kept.entries = foreign;
        kept.holder = m_folder;
        return ArchiveError::None;
    }

private:
    QString m_path;
    ArchiveProgress m_progress;
    QSharedPointer<QTemporaryDir> m_folder;
};

ArchiveError readUnpacked(Reader &reader, const QString &path, CNativeArchiveContent &content)
{
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QByteArray bytes;
    bool found = false;
    const ArchiveError error = CArchiveEntryIO::readFile(folder + QLatin1Char('/') + ArchiveEntry::kFormat,
                                                         CNativeArchiveReader::kMaxFormatBytes, bytes, &found);
    if (error != ArchiveError::None)
        return reader.fail(error, QStringLiteral("format.json"));
    if (!found)
        return reader.fail(ArchiveError::NoFormatEntry, QStringLiteral("no format.json"));
    const ArchiveError formatError = CArchiveFormatInfo::fromJson(bytes, content.info, path);
    if (formatError != ArchiveError::None)
        return formatError;
    return reader.readFolder(folder, content);
}

// An old native file without this format's stream: one page made of its preview.
ArchiveError readPictureOnly(Reader &reader, QuaZip &zip, const QString &path, CNativeArchiveContent &content)
{
    QByteArray bytes;
    bool found = false;
    ArchiveError error = CArchiveEntryIO::readEntry(zip, ArchiveEntry::kPreview, CNativeArchiveReader::kMaxPictureBytes,
                                                    bytes, &found, path);
    if (error != ArchiveError::None)
        return reader.fail(error, QStringLiteral("preview"));
    if (!found)
        return reader.fail(ArchiveError::NotNative, QStringLiteral("neither document stream nor preview"));
    QImage picture;
    error = CArchiveImage::decode(bytes, picture, path + QStringLiteral(" preview_01.jpg"));
    if (error != ArchiveError::None)
        return reader.fail(error, QStringLiteral("preview"));
    content.info = CArchiveFormatInfo();
    content.info.pages = 1;
    content.info.width = picture.width();
    content.info.height = picture.height();
    content.data = CArchiveDocumentData();
    content.data.importedPicture = picture;
    content.resources = QSharedPointer<CArchiveResourceStore>::create();
    return ArchiveError::None;
}

} // namespace

bool CNativeArchiveReader::isOldNativeType(const QString &path)
{
    static const QStringList kOldSuffixes{QStringLiteral("qvd"), QStringLiteral("qvt"), QStringLiteral("zqd"),
                                          QStringLiteral("zqt"), QStringLiteral("qvg")};
    return kOldSuffixes.contains(QFileInfo(path).suffix().toLower());
}

bool CNativeArchiveReader::isUnpackedForm(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QFileInfo(info.absoluteFilePath() + QLatin1Char('/') + ArchiveEntry::kMain).isFile();
    return info.isFile() && info.fileName() == ArchiveEntry::kMain;
}

ArchiveError CNativeArchiveReader::read(const QString &path, CNativeArchiveContent &content, int &detail,
                                        const ArchiveProgress &progress)
{
    detail = DetailClean;
    content = CNativeArchiveContent();
    Reader reader(path, progress);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return reader.fail(ArchiveError::FileNotFound, QStringLiteral("no such file"));
    if (!reader.report(0))
        return ArchiveError::Cancelled;

    CNativeArchiveContent read;
    if (isUnpackedForm(path)) {
        const ArchiveError error = readUnpacked(reader, path, read);
        if (error != ArchiveError::None)
            return error;
        content = read;
        return reader.report(100) ? ArchiveError::None : ArchiveError::Cancelled;
    }

    QuaZip zip(path);
    // Names as the zip listing decodes them, never by the locale.
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdUnzip))
        return reader.fail(ArchiveError::NotZip, QStringLiteral("not a zip archive"));
    QByteArray bytes;
    bool found = false;
    ArchiveError error = CArchiveEntryIO::readEntry(zip, ArchiveEntry::kFormat, kMaxFormatBytes, bytes, &found, path);
    if (error != ArchiveError::None)
        return reader.fail(error, QStringLiteral("format.json"));
    const bool oldType = isOldNativeType(path);
    if (found)
        error = CArchiveFormatInfo::fromJson(bytes, read.info, path);
    else if (oldType)
        error = ArchiveError::NoFormatEntry;
    else
        return reader.fail(ArchiveError::NoFormatEntry, QStringLiteral("no format.json"));
    const bool hasMain = zip.setCurrentFile(ArchiveEntry::kMain, QuaZip::csSensitive);
    if (oldType && (error != ArchiveError::None || !hasMain)) {
        error = readPictureOnly(reader, zip, path, read);
        if (error != ArchiveError::None)
            return error;
        detail = DetailPictureOnly;
        content = read;
        return reader.report(100) ? ArchiveError::None : ArchiveError::Cancelled;
    }
    if (error != ArchiveError::None)
        return error;
    if (!hasMain)
        return reader.fail(ArchiveError::NoMainStream, QStringLiteral("no kestrova.main"));
    if (!reader.report(10))
        return ArchiveError::Cancelled;

    // Everything else is read from a folder of this load's own; an entry that
    // cannot be unpacked inside it refuses the whole file.
    if (!reader.makeFolder())
        return reader.fail(ArchiveError::UnsafeEntry, QStringLiteral("no folder for this load"));
    QStringList names;
    if (!zipGetFileList(names, path) || !zipExtractFile(reader.unpacked(), path, QMap<QString, bool>()))
        return reader.fail(ArchiveError::UnsafeEntry, QStringLiteral("an entry cannot be unpacked safely"));
    if (!reader.report(50))
        return ArchiveError::Cancelled;
    error = reader.keepForeignEntries(zip, names, read.passThrough);
    if (error != ArchiveError::None)
        return error;
    error = reader.readFolder(reader.unpacked(), read);
    if (error != ArchiveError::None)
        return error;
    content = read;
    return reader.report(100) ? ArchiveError::None : ArchiveError::Cancelled;
}
