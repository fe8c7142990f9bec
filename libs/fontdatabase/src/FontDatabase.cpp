/*
 * Lists the installed font families by reading fontconfig on a worker thread and answers name
 * lookups from the last finished scan. runScan() starts the worker, which calls scanFonts() and
 * posts the result back to the database object's thread, where scanFinished() stores it and
 * announces it. Requests made during a scan collapse into one further scan. The mutex guards the
 * stored result; the state flags have no lock and belong to the GUI thread. Looking up a face by
 * PostScript name is independent of the scans and keeps its own locked cache.
 */
#include "fontdatabase/FontDatabase.h"

#include <QDir>
#include <QFontDatabase>
#include <QLocale>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace {

// An index past the last value gives an empty string, which is how scanFonts() finds the end of
// the family list. The text is copied, since fontconfig's pointer lives only as long as the
// pattern.
QString fcString(FcPattern *pattern, const char *object, int index)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

// The family name the user reads: the one in the interface language, else the
// English one, else the first.
QString displayFamily(const QStringList &families, const QStringList &langs, const QString &language)
{
    // families and langs run in parallel. With language "de" and langs "en", "de" the second name
    // wins; with "fr" the English one does. A bare "zh" also matches "zh-tw".
    int english = -1;
    for (int i = 0; i < families.size(); ++i) {
        const QString lang = langs.value(i).toLower();
        if (!language.isEmpty() && (lang == language || lang.startsWith(language + QLatin1Char('-'))))
            return families.at(i);
        if (english < 0 && (lang == QLatin1String("en") || lang.startsWith(QLatin1String("en-"))))
            english = i;
    }
    return families.value(qMax(0, english));
}

// Many faces give the same family, hence the removal of duplicates. Names that differ only in case
// fall back to an exact comparison, so the order does not vary between scans.
void sortNames(QStringList &names)
{
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

} // namespace

CFontDatabase *CFontDatabase::instance()
{
    // Never destroyed: a scan may still run while the program ends.
    static CFontDatabase *database = new CFontDatabase;
    return database;
}

CFontDatabase::CFontDatabase() = default;

void CFontDatabase::startPopulateFonts()
{
    if (m_started)
        return;
    m_started = true;
    runScan();
}

void CFontDatabase::refresh()
{
    // Marks the first scan as done, so a later startPopulateFonts() does not start another.
    m_started = true;
    runScan();
}

bool CFontDatabase::isScanning() const
{
    return m_scanning;
}

void CFontDatabase::runScan()
{
    // One worker at a time: a call during a scan only leaves a note for scanFinished().
    if (m_scanning) {
        m_again = true;
        return;
    }
    m_scanning = true;
    m_again = false;
    QStringList homes{QDir::homePath()};
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty())
        homes.append(dataHome);
    // Reduces a locale such as "de_DE" to "de", the lower-case form displayFamily() compares with.
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0).toLower();
    QThread *thread = QThread::create([this, homes, language]() {
        const Scan scan = scanFonts(homes, language);
        // Queued with this as context, so scanFinished() runs on the database's thread and the
        // flags stay on one thread.
        QMetaObject::invokeMethod(this, [this, scan]() { scanFinished(scan); }, Qt::QueuedConnection);
    });
    // The thread object has no parent and deletes itself once it has finished.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

void CFontDatabase::scanFinished(const Scan &scan)
{
    {
        QMutexLocker lock(&m_mutex);
        m_scan = scan;
    }
    // Must be cleared before runScan() below, which would otherwise only set m_again and return.
    m_scanning = false;
    // The lists are already replaced here, but the signal waits until no further scan is due.
    if (m_again) {
        runScan();
        return;
    }
    emit fontsPopulated();
}

// Touches no members, so it can run on the worker. When the configuration cannot be loaded the
// result is empty.
CFontDatabase::Scan CFontDatabase::scanFonts(const QStringList &homeFolders, const QString &language)
{
    Scan scan;
    // A configuration of our own: the scan never shares state with the GUI
    // thread's font database.
    FcConfig *config = FcInitLoadConfigAndFonts();
    if (!config)
        return scan;
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects =
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                         nullptr);
    FcFontSet *fonts = (pattern && objects) ? FcFontList(config, pattern, objects) : nullptr;
    QStringList homes;
    for (const QString &folder : homeFolders) {
        // The closing slash keeps "/home/u" from matching files under "/home/user2".
        if (!folder.isEmpty())
            homes.append(QDir::cleanPath(folder) + QLatin1Char('/'));
    }
    QHash<QString, int> regularScore;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern *font = fonts->fonts[i];
        QStringList families;
        QStringList langs;
        for (int j = 0;; ++j) {
            const QString name = fcString(font, FC_FAMILY, j);
            if (name.isEmpty())
                break;
            families.append(name);
            langs.append(fcString(font, FC_FAMILYLANG, j));
        }
        if (families.isEmpty())
            continue;
        const QString display = displayFamily(families, langs, language);
        const QString file = fcString(font, FC_FILE, 0);
        const bool user = std::any_of(homes.cbegin(), homes.cend(),
                                      [&file](const QString &home) { return file.startsWith(home); });
        (user ? scan.userNames : scan.systemNames).append(display);
        // Faces of one family add to the same alias list, in the order the names are first met.
        QStringList &aliases = scan.aliases[display];
        for (const QString &name : families) {
            if (!aliases.contains(name))
                aliases.append(name);
        }
        // The regular upright face names the family's short name; another
        // face only while no better one was seen.
        int weight = FC_WEIGHT_REGULAR;
        // Preset to the regular values, which stand when the font lacks a property.
        int slant = FC_SLANT_ROMAN;
        int width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        // Lower is better and 0 is the regular upright face. An upright bold of normal width
        // scores 200 - 80 = 120 and a regular italic 1000, so slant outweighs the usual weights
        // and widths.
        const int score = (slant == FC_SLANT_ROMAN ? 0 : 1000) + qAbs(width - FC_WIDTH_NORMAL) * 4
                          + qAbs(weight - FC_WEIGHT_REGULAR);
        const QString postScript = fcString(font, FC_POSTSCRIPT_NAME, 0);
        // Faces without a PostScript name are passed over, and on equal scores the first one seen
        // stays.
        if (!postScript.isEmpty() && (!regularScore.contains(display) || score < regularScore.value(display))) {
            regularScore.insert(display, score);
            scan.postScriptNames.insert(display, postScript);
        }
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    sortNames(scan.systemNames);
    sortNames(scan.userNames);
    return scan;
}

QStringList CFontDatabase::localNames(int &count) const
{
    QMutexLocker lock(&m_mutex);
    count = m_scan.systemNames.size();
    return m_scan.systemNames + m_scan.userNames;
}

// Tries the font's names in turn, ignoring case, and returns Qt's own spelling.
QString CFontDatabase::family(const QString &displayName) const
{
    QStringList candidates;
    {
        // The aliases are copied under the lock so that the font database query runs without it.
        QMutexLocker lock(&m_mutex);
        candidates = m_scan.aliases.value(displayName);
    }
    if (candidates.isEmpty())
        return QString();
    const QStringList known = QFontDatabase().families();
    for (const QString &name : qAsConst(candidates)) {
        for (const QString &qtName : known) {
            if (qtName.compare(name, Qt::CaseInsensitive) == 0)
                return qtName;
        }
    }
    return QString();
}

// Needs the exact display name from localNames(); case is not folded.
QString CFontDatabase::abbrFamily(const QString &displayName) const
{
    QMutexLocker lock(&m_mutex);
    return m_scan.postScriptNames.value(displayName);
}

bool CFontDatabase::faceOfPostScriptName(const QString &postScriptName, QString &family, QString &style)
{
    static QMutex mutex;
    static QHash<QString, QPair<QString, QString>> known;
    if (postScriptName.isEmpty())
        return false;
    {
        // The lock is not held during the fontconfig query, so two threads may both look up a new
        // name; each then stores its answer.
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(postScriptName);
        if (it != known.cend()) {
            family = it->first;
            style = it->second;
            return !family.isEmpty();
        }
    }
    QPair<QString, QString> face;
    const QByteArray name = postScriptName.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr);
    if (pattern && objects
        && FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8 *>(name.constData()))) {
        // A null configuration means fontconfig's current one. When several faces share the name,
        // the first listed is taken.
        if (FcFontSet *fonts = FcFontList(nullptr, pattern, objects)) {
            if (fonts->nfont > 0)
                face = {fcString(fonts->fonts[0], FC_FAMILY, 0), fcString(fonts->fonts[0], FC_STYLE, 0)};
            FcFontSetDestroy(fonts);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    QMutexLocker lock(&mutex);
    // Misses are stored too, as an empty pair, so an unknown name is not searched for again. Both
    // outputs are then empty and the result is false.
    known.insert(postScriptName, face);
    family = face.first;
    style = face.second;
    return !family.isEmpty();
}
