/*
 * Sorts file names into classes by their endings alone; no file is opened. The fixed lists go
 * through endsWithAny, while isImportOnlyFile also asks getFileTypeBySuffix. The lists are
 * separate and overlap, so a new type must be added to each one it belongs to: .jpg stands in
 * three.
 */
#include "formats/SaveFileTypes.h"

#include "util/RawSuffixes.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// The suffixes need their leading dot: with "jpg" a name such as "notejpg" would match too.
bool endsWithAny(const QString &name, const QStringList &suffixes)
{
    for (const QString &suffix : suffixes) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

namespace SaveFileTypes {

bool hasFileSuffix(const QString &name, const QString &suffix)
{
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

bool isJpegFile(const QString &name)
{
    return endsWithAny(name, {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".jfif")});
}

bool isNativeOrPsdFile(const QString &name)
{
    return endsWithAny(name, {QStringLiteral(".qvd"), QStringLiteral(".qvt"), QStringLiteral(".qwd"),
                              QStringLiteral(".qwt"), QStringLiteral(".psd")});
}

bool isLegacyNativeFile(const QString &name)
{
    return endsWithAny(name, {QStringLiteral(".zqt"), QStringLiteral(".zqd")});
}

bool isInPlaceSaveFormat(const QString &name)
{
    // Built once, on the first call. The long spellings need their own entries, since "a.tiff"
    // does not end with ".tif".
    static const QStringList inPlace{
        QStringLiteral(".zqt"), QStringLiteral(".zqd"), QStringLiteral(".bmp"),  QStringLiteral(".jpg"),
        QStringLiteral(".jpeg"), QStringLiteral(".jfif"), QStringLiteral(".tif"), QStringLiteral(".tiff"),
        QStringLiteral(".png"), QStringLiteral(".qvd"),  QStringLiteral(".qvt"), QStringLiteral(".qwd"),
        QStringLiteral(".qwt"), QStringLiteral(".webp"), QStringLiteral(".eps"), QStringLiteral(".pdf")};
    return endsWithAny(name, inPlace);
}

bool isCmykCapableFormat(const QString &name)
{
    return endsWithAny(name, {QStringLiteral(".qvd"), QStringLiteral(".zqd"), QStringLiteral(".qvt"),
                              QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".jfif"),
                              QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".psd")});
}

bool isImportOnlyFile(const QString &name)
{
    // QFileInfo gives the text after the last dot, without the dot: "Scan.v2.GIF" becomes "gif".
    // The lower case matters because the comparison with "gif" is exact.
    const QString suffix = QFileInfo(name).suffix().toLower();
    return getFileTypeBySuffix(suffix) || isLegacyNativeFile(name) || suffix == QLatin1String("gif");
}

} // namespace SaveFileTypes
