#include "formats/SaveFileTypes.h"

#include <QFileInfo>
#include <QStringList>

namespace {

bool endsWithAny(const QString &name, const QStringList &suffixes)
{
    for (const QString &suffix : suffixes) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const QStringList &cameraRawSuffixes()
{
    static const QStringList raw{
        QStringLiteral("3fr"), QStringLiteral("arw"), QStringLiteral("bay"), QStringLiteral("bmq"),
        QStringLiteral("cine"), QStringLiteral("cr2"), QStringLiteral("cr3"), QStringLiteral("crw"),
        QStringLiteral("cs1"), QStringLiteral("dc2"), QStringLiteral("dcr"), QStringLiteral("dng"),
        QStringLiteral("erf"), QStringLiteral("fff"), QStringLiteral("hdr"), QStringLiteral("ia"),
        QStringLiteral("k25"), QStringLiteral("kc2"), QStringLiteral("kdc"), QStringLiteral("mdc"),
        QStringLiteral("mef"), QStringLiteral("mos"), QStringLiteral("mrw"), QStringLiteral("nef"),
        QStringLiteral("nrw"), QStringLiteral("orf"), QStringLiteral("pef"), QStringLiteral("pxn"),
        QStringLiteral("qtk"), QStringLiteral("raf"), QStringLiteral("raw"), QStringLiteral("rdc"),
        QStringLiteral("rw2"), QStringLiteral("rwl"), QStringLiteral("sr2"), QStringLiteral("srf"),
        QStringLiteral("sti"), QStringLiteral("srw"), QStringLiteral("x3f")};
    return raw;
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
    const QString suffix = QFileInfo(name).suffix().toLower();
    return cameraRawSuffixes().contains(suffix) || isLegacyNativeFile(name) || suffix == QLatin1String("gif");
}

} // namespace SaveFileTypes
