// The file and folder dialogs offered to QML, by type word.

#include "document/FileDialogController.h"

#include "document/FileDialogHost.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The English text is passed along as the fallback wording for the key.
QString text(const char *key, const char *english)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QLatin1String(english));
}

// The format holds the separator and the patterns, and its %1 takes the translated label. A format
// that begins with ";;" continues a filter list, so it must not come first.
QString filter(const char *key, const char *english, const char *format)
{
    return QString::fromLatin1(format).arg(text(key, english));
}

// The first entry of a list may not begin with ";;", so a list that opens with JPEG passes true
// and one that appends it passes false.
QString jpegFilter(bool first)
{
    return filter("IDS_JPEG_FILE", "JPEG File", first ? "%1(*.jpg *.jpeg *.jfif)" : ";;%1(*.jpg *.jpeg *.jfif)");
}

// The picture types a watermark may be taken from.
QString pictureFilters()
{
    // This entry stands first and gathers the patterns of the entries below it, so a type added
    // below belongs here as well. Its first pattern is .jpg, which is what applyExtensionRule
    // appends to a name without an extension when this filter was chosen.
    QString all = QStringLiteral("%1 (*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.psd *.gif "
                                 "*.png *%2 *.qvd *%3 *%4 *.qvt *%5 *.webp)")
                      .arg(text("IDS_IMAGE_FILE", "Image Files"), QStringLiteral(".qwd"), QStringLiteral(".qwt"),
                           QStringLiteral(".zqd"), QStringLiteral(".zqt"));
    all += QStringLiteral(";;%1(*%2 *%3 *.qvd)")
               .arg(text("IDS_BRUMELLE_FILE", "Brumelle File"), QStringLiteral(".qwd"), QStringLiteral(".zqd"));
    all += QStringLiteral(";;%1(*%2 *%3 *.qvt)")
               .arg(text("IDS_BRUMELLE_TEMPLATE", "Brumelle Templete"), QStringLiteral(".qwt"), QStringLiteral(".zqt"));
    all += jpegFilter(false);
    all += filter("IDS_PCX_FILE", "PCX File", ";;%1(*.pcx)");
    all += filter("IDS_PNG_FILE", "PNG File", ";;%1(*.png)");
    all += filter("IDS_PSD_FILE", "PSD File", ";;%1(*.psd)");
    all += filter("IDS_DDS_FILE", "DDS File", ";;%1(*.dds)");
    all += filter("IDS_BMP_FILE", "BMP File", ";;%1(*.bmp *.dib)");
    all += filter("IDS_SVG_FILE", "SVG File", ";;%1(*.svg)");
    all += filter("IDS_TGA_FILE", "TGA File", ";;%1(*.tga)");
    all += filter("IDS_TIFF_FILE", "TIFF File", ";;%1(*.tif *.tiff)");
    all += filter("IDS_WEBP_FILE", "WEBP File", ";;%1(*.webp)");
    all += filter("IDS_GIF_FILE", "GIF File", ";;%1(*.gif)");
    return all;
}

// These words get an open dialog in getFileNameOrDirForQml. A word missing here falls through to
// the save dialog and, apart from action_export, to the "Save" caption.
bool isOpenType(const QString &type)
{
    return type == QLatin1String("water") || type == QLatin1String("music")
           || type == QLatin1String("batch_load_present") || type == QLatin1String("action_import");
}

QString captionOfType(const QString &type)
{
    // Import is tested before isOpenType, which also accepts this word and would give it the plain
    // "Open" caption.
    if (type == QLatin1String("action_import"))
        return text("IDS_LABEL_IMPORT", "Import");
    if (type == QLatin1String("action_export"))
        return text("IDS_EXPORT", "Export");
    if (isOpenType(type))
        return text("IDS_FILE_OPEN", "Open");
    return text("IDS_FILE_SAVE", "Save");
}

} // namespace

CFileDialogController::CFileDialogController(IFileDialogHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

QString CFileDialogController::getExistingDirectory(const QString &path)
{
    return m_host.askFolder(text("IDS_EDIT_BROWSE", "Browse"), toLocalPath(path), false);
}

// Cuts the path at its last slash until what is left is a folder. If /a/b exists but /a/b/new does
// not, /a/b/new/x.png is cut twice and gives /a/b.
QString CFileDialogController::getExistDirFromPath(const QString &path)
{
    QString rest = path;
    for (;;) {
        const QFileInfo info(rest);
        if (!rest.isEmpty() && info.isDir())
            return QDir(rest).path();
        const int slash = rest.lastIndexOf(QLatin1Char('/'));
        // A slash at position 0 ends the search, so /x with no such folder gives an empty string
        // and not the root. Each pass shortens the text, so the loop ends.
        if (slash <= 0)
            return QString();
        rest.truncate(slash);
    }
}

QString CFileDialogController::filtersOfType(const QString &type)
{
    if (type == QLatin1String("puzzle"))
        return jpegFilter(true) + filter("IDS_PNG_FILE", "PNG File", ";;%1(*.png)")
               + filter("IDS_BMP_FILE", "BMP File", ";;%1(*.bmp)");
    if (type == QLatin1String("water"))
        return pictureFilters();
    if (type == QLatin1String("batch_load_present") || type == QLatin1String("batch_save_present"))
        return filter("IDS_JSON_FILE", "Json File", "%1(*.json)");
    if (type == QLatin1String("music"))
        return filter("IDS_MP3_FILE", "MP3 File", "%1(*.mp3)");
    if (type == QLatin1String("action_import") || type == QLatin1String("action_export"))
        return filter("IDS_AS_FILE", "AS File", "%1(*.as)");
    // An unknown type word gives no filters, but the caller still opens a dialog for it.
    return QString();
}

QString CFileDialogController::sliceFilter(int format)
{
    switch (format) {
    case 0:
    case 1:
        return filter("IDS_PNG_FILE", "PNG File", "%1(*.png)");
    case 2:
        return jpegFilter(true);
    case 3:
        return filter("IDS_GIF_FILE", "GIF File", "%1(*.gif)");
    default:
        return QString();
    }
}

// Takes the text between the first pair of brackets: "PNG File(*.png)" splits into "PNG File",
// "*.png" and an empty piece, and without the star the answer is ".png". This relies on a label
// that has no brackets of its own.
QStringList CFileDialogController::allowedExtensions(const QString &filter)
{
    static const QRegularExpression brackets(QStringLiteral("[()]"));
    const QStringList pieces = filter.split(brackets);
    QString patterns = pieces.size() > 1 ? pieces.at(1).trimmed() : QString();
    patterns.remove(QLatin1Char('*'));
    // Splitting an empty text still yields one empty entry, so callers may use first() without
    // testing the list.
    return patterns.split(QLatin1Char(' '));
}

// Keeps a name whose extension the filter allows and otherwise gives it the filter's first one.
// With the PNG filter, /out/pic.bmp becomes /out/pic.png and /out/pic becomes /out/pic.png too.
QString CFileDialogController::applyExtensionRule(const QString &name, const QString &filter)
{
    if (name.isEmpty())
        return QString();
    const QStringList allowed = allowedExtensions(filter);
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: in /a.b/pic the dot is at 2 and the slash
    // at 4, so the name has no extension. With neither character both are -1 and the extension is
    // appended as well.
    if (dot <= slash)
        return name + allowed.first();
    const QString extension = name.mid(dot);
    for (const QString &known : allowed) {
        // Case is ignored, so pic.PNG is returned as the user typed it.
        if (extension.compare(known, Qt::CaseInsensitive) == 0)
            return name;
    }
    return name.left(dot) + allowed.first();
}

// An empty result means either that the dialog was cancelled or that the user refused to replace
// the file whose name the rule produced. Callers treat both as a cancel.
QString CFileDialogController::askSaveName(const QString &caption, const QString &folder, const QString &filters,
                                           bool hideFilterDetails)
{
    QString chosenFilter;
    const QString chosen = m_host.askSaveFileName(caption, folder, filters, &chosenFilter, hideFilterDetails);
    const QString fitted = applyExtensionRule(chosen, chosenFilter);
    // The dialog asked about the name it showed, not about this one.
    if (fitted != chosen && !fitted.isEmpty() && QFileInfo::exists(fitted) && !m_host.askReplaceFile(fitted))
        return QString();
    return fitted;
}

QString CFileDialogController::getFileNameOrDirForQml(const QString &type, const QString &saveDir)
{
    if (!m_host.hasFramework())
        return QString();
    const QString caption = captionOfType(type);
    QString folder = m_host.appSaveDir();
    // A given saveDir replaces the last save folder even when no part of it exists; the dialog
    // then gets an empty starting folder.
    if (!saveDir.isEmpty())
        folder = getExistDirFromPath(toLocalPath(saveDir));
    // This word asks for a folder, so it leaves before the filters and the extension rule, which
    // would append an extension to the folder name.
    if (type == QLatin1String("more"))
        return m_host.askFolder(caption, folder, true);
    const QString filters = filtersOfType(type);
    if (isOpenType(type)) {
        QString chosenFilter;
        const QString chosen = m_host.askOpenFileName(caption, folder, filters, &chosenFilter);
        return applyExtensionRule(chosen, chosenFilter);
    }
    return askSaveName(caption, folder, filters, false);
}

QString CFileDialogController::getExportSliceFileName(int format)
{
    const QString chosen =
        askSaveName(text("IDS_FILE_SAVE_AS", "Save as"), m_host.appSaveDir(), sliceFilter(format), true);
    // A cancelled or refused save must not change the remembered folder, so it is updated just for
    // a real name.
    if (!chosen.isEmpty())
        m_host.setAppSaveDir(chosen);
    return chosen;
}

// Divides by 1024 until the number fits its unit. 1536 gives whole 1 and rest 512, and 512 * 100 /
// 1024 is 50, so the text is 1.50KB.
QString CFileDialogController::getFileSizeText(quint64 bytes)
{
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    const int lastUnit = int(sizeof(units) / sizeof(units[0])) - 1;
    quint64 whole = bytes;
    quint64 remainder = 0;
    int unit = 0;
    // The unit limit keeps the index inside the table; beyond the last unit the number just grows,
    // as in 2048PB.
    while (whole >= 1024 && unit < lastUnit) {
        // The rest of the last division alone is kept. 1048577 bytes leave a rest of 1 and then 0,
        // so the text is 1MB, while 1025 bytes end with a rest of 1 and read 1.00KB.
        remainder = whole % 1024;
        whole /= 1024;
        ++unit;
    }
    QString result = QString::number(whole);
    // The rest as hundredths of the unit, cut, not rounded: 1100 B is 1.07KB.
    if (remainder != 0)
        result += QLatin1Char('.') + QStringLiteral("%1").arg(remainder * 100 / 1024, 2, 10, QLatin1Char('0'));
    return result + QLatin1String(units[unit]);
}
