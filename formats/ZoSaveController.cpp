/*
 * Builds the list of save-dialog filters once, in the constructor, and answers lookups from it.
 * The static helpers work on a filter text alone: applyFilterExtension takes the allowed
 * extensions from filterExtensions and fits a file name to them. The order of the list matters, as
 * its first entry is the fallback filter.
 */
#include "formats/ZoSaveController.h"

#include "util/FileFilter.h"
#include "util/KVTranslator.h"

namespace {

QString saveLabel(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QString::fromLatin1(key), QString::fromLatin1(defaultText));
}

} // namespace

CZoSaveController::CZoSaveController(bool withAllTypes, bool cmyk, bool oldNative)
{
    const QString nativeFormat = QStringLiteral("%1 (*%2)");
    // The document type goes in first, so getFilterForSuffix falls back to it.
    m_filters.append(nativeFormat.arg(saveLabel("IDS_BRUMELLE_FILE", "Brumelle File"),
                                      oldNative ? QStringLiteral(".qvd") : QStringLiteral(".qwd")));
    m_filters.append(nativeFormat.arg(saveLabel("IDS_BRUMELLE_TEMPLATE", "Brumelle Templete"),
                                      oldNative ? QStringLiteral(".qvt") : QStringLiteral(".qwt")));
    if (!withAllTypes)
        return;
    struct Entry
    {
        const char *key;
        const char *label;
        const char *patterns;
        bool rgbOnly;
    };
    // The table keeps only keys and default texts; the labels are looked up anew for each
    // controller.
    static const Entry entries[] = {
        {"IDS_PDF_FILE", "PDF File", "*.pdf", true},
        {"IDS_EPS_FILE", "EPS File", "*.eps", true},
        {"IDS_JPEG_FILE", "JPEG File", "*.jpg *.jpeg *.jfif", false},
        {"IDS_PNG_FILE", "PNG File", "*.png", true},
        {"IDS_TIFF_FILE", "TIFF File", "*.tif *.tiff", false},
        {"IDS_BMP_FILE", "BMP File", "*.bmp", true},
        {"IDS_PSD_FILE", "PSD File", "*.psd", false},
        {"IDS_WEBP_FILE", "WEBP File", "*.webp", true},
    };
    for (const Entry &entry : entries) {
        // With cmyk set, JPEG, TIFF and PSD remain of the picture types.
        if (cmyk && entry.rgbOnly)
            continue;
        m_filters.append(QStringLiteral("%1(%2)").arg(saveLabel(entry.key, entry.label),
                                                     QLatin1String(entry.patterns)));
    }
}

QString CZoSaveController::getFilterString() const
{
    return m_filters.join(QStringLiteral(";;"));
}

QString CZoSaveController::getFilterForSuffix(const QString &suffix) const
{
    if (m_filters.isEmpty())
        return QString();
    if (!suffix.isEmpty()) {
        for (const QString &filter : m_filters) {
            // A plain search in the whole filter text, so the first match in list order wins:
            // ".tif" finds the TIFF entry through "*.tif".
            if (filter.contains(suffix))
                return filter;
        }
    }
    return m_filters.first();
}

QStringList CZoSaveController::filterExtensions(const QString &filter)
{
    return fileFilterExtensions(filter);
}

QString CZoSaveController::applyFilterExtension(const QString &fileName, const QString &filter)
{
    const QStringList extensions = filterExtensions(filter);
    if (extensions.isEmpty() || fileName.isEmpty())
        return fileName;
    // Both separators count, and a missing one gives -1. In "dir.v2/page" the last dot (3) lies
    // before the slash (6), so it belongs to the folder and the extension is appended; "page"
    // gives -1 for both and is treated alike.
    const int slash = qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return fileName + extensions.first();
    const QString extension = fileName.mid(dot);
    for (const QString &known : extensions) {
        if (extension.compare(known, Qt::CaseInsensitive) == 0)
            return fileName;
    }
    // Only the part from the last dot is replaced: with the JPEG filter "a.b.png" becomes
    // "a.b.jpg", while "a.JPEG" was already returned unchanged above.
    return fileName.left(dot) + extensions.first();
}
