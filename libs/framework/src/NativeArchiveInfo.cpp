// Quick reads of native document archives without opening the document. Each
// call reads into memory through its own zip handle and writes no file, so any
// thread may call them at once.

#include "framework/IFramework.h"

#include "archive/ArchiveEntryIO.h"
#include "archive/ArchiveEntryNames.h"
#include "archive/ArchiveFormatInfo.h"
#include "archive/ArchiveImage.h"
#include "archive/NativeArchiveReader.h"

#include <quazip/quazip.h>

namespace {

// The description of a native archive, or an error when the file is none.
ArchiveError readFormat(QuaZip &zip, const QString &path, CArchiveFormatInfo &info)
{
    if (!zip.open(QuaZip::mdUnzip)) {
        qCWarning(lcArchive).noquote() << path << ": not a zip archive";
        return ArchiveError::NotZip;
    }
    QByteArray bytes;
    bool found = false;
    const ArchiveError error = CArchiveEntryIO::readEntry(zip, ArchiveEntry::kFormat,
                                                          CNativeArchiveReader::kMaxFormatBytes, bytes, &found, path);
    if (error != ArchiveError::None)
        return error;
    if (!found) {
        qCWarning(lcArchive).noquote() << path << ": no format.json";
        return ArchiveError::NoFormatEntry;
    }
    return CArchiveFormatInfo::fromJson(bytes, info, path);
}

} // namespace

bool getBrumellePreviewImage(QImage &out, const QString &nativePath)
{
    out = QImage();
    QuaZip zip(nativePath);
    CArchiveFormatInfo info;
    const ArchiveError error = readFormat(zip, nativePath, info);
    // Old native files count through their preview alone.
    if (error != ArchiveError::None && !(CNativeArchiveReader::isOldNativeType(nativePath) && zip.isOpen()))
        return false;
    QByteArray bytes;
    bool found = false;
    if (CArchiveEntryIO::readEntry(zip, ArchiveEntry::kPreview, CNativeArchiveReader::kMaxPictureBytes, bytes, &found,
                                   nativePath)
        != ArchiveError::None)
        return false;
    if (!found)
        return error == ArchiveError::None;
    // A preview that is there but refused (damaged, or too large to decode) fails the call.
    return CArchiveImage::decode(bytes, out, nativePath + QStringLiteral(" preview_01.jpg")) == ArchiveError::None;
}

QString getGuidFromDocument(QByteArray &identity, const QString &path)
{
    identity.clear();
    QuaZip zip(path);
    CArchiveFormatInfo info;
    if (readFormat(zip, path, info) != ArchiveError::None)
        return QString();
    identity = info.identity();
    return info.guid;
}
