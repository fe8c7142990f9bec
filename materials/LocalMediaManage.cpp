/*
 * Scans one sound or video folder and keeps its rows up to date afterwards. run() lists the files,
 * reports them all, then walks the rows: what the index file knows of an unchanged file is taken
 * over, and other rows go to unknownRow(), which on the sound side queues them for analysis. The
 * results arrive later through onSoundAnalizedResult() and changeEntry(), possibly after the scan
 * has ended. m_mutex guards the rows and the index path between the scanner's thread and such
 * callers, and reports are sent after it is released.
 */
#include "materials/LocalMediaManage.h"

#include "util/ListIndexFile.h"
#include "util/UtilFunction.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QMetaObject>
#include <QMutexLocker>

namespace {

// During the walk new rows are written to the index after 32 visits or 10 seconds, whichever comes
// first, so a long scan that is cut short keeps most of its work.
constexpr int kMediaSaveRows = 32;
constexpr qint64 kMediaSaveSeconds = 10;

QJsonObject mediaRow(int i, const QString &name, const QString &url)
{
    QJsonObject row;
    row.insert(QStringLiteral("id"), i);
    row.insert(QStringLiteral("file"), name);
    row.insert(QStringLiteral("url"), url);
    row.insert(QStringLiteral("likeCount"), 0);
    row.insert(QStringLiteral("downloadCount"), 0);
    // The lists show "sname": until the analysis names the file, its base name.
    row.insert(QStringLiteral("sname"), QFileInfo(name).completeBaseName());
    row.insert(QStringLiteral("content"), QString());
    row.insert(QStringLiteral("label"), QString());
    row.insert(QStringLiteral("jsonPath"), QString());
    row.insert(QStringLiteral("catagoryid"), 0);
    row.insert(QStringLiteral("flag"), 0);
    row.insert(QStringLiteral("subList"), QString());
    row.insert(QStringLiteral("ofile"), name);
    row.insert(QStringLiteral("checked"), false);
    row.insert(QStringLiteral("playstate"), false);
    row.insert(QStringLiteral("idx"), i);
    // Size and time of the file the row's analysis is of: a file changed since
    // (a take recorded again under its name) is analysed again.
    const QFileInfo info(url);
    row.insert(QStringLiteral("stamp"),
               QStringLiteral("%1:%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()));
    return row;
}

} // namespace

QString formatDurationText(qint64 ms)
{
    // Part seconds are cut off, not rounded: 65999 ms is 65 s and reads "01:05".
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    const qint64 hours = seconds / 3600;
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minutesSeconds : minutesSeconds;
}

CLocalMediaManage::CLocalMediaManage(const QString &folder, const QString &kind)
    : CLocalFolderManage(folder, kind)
{
}

CLocalMediaManage::~CLocalMediaManage()
{
    stopManage();
}

QStringList CLocalMediaManage::filtersOf(const QString &kind)
{
    if (kind == QLatin1String("audio"))
        return {QStringLiteral("*.m4a"), QStringLiteral("*.mp3"), QStringLiteral("*.wav")};
    if (kind == QLatin1String("video"))
        return {QStringLiteral("*.mp4"), QStringLiteral("*.avi")};
    return {};
}

QJsonArray CLocalMediaManage::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

bool CLocalMediaManage::holds(const QString &path) const
{
    // Only files directly in the folder count: for "/music", "/music/a.wav" is held but
    // "/music/live/a.wav" is not. A bare file name is never held.
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = local.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 && local.left(slash) == folder();
}

void CLocalMediaManage::saveIndexLocked()
{
    // Empty until the first run has worked out the path; changes made before that stay in memory.
    if (m_indexPath.isEmpty())
        return;
    saveCompressedJsonFile(m_indexPath, QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                                                    {QStringLiteral("filepath"), folder()},
                                                    {countKey(), m_entries.size()},
                                                    {QStringLiteral("list"), m_entries}});
}

void CLocalMediaManage::run()
{
    if (!QDir(folder()).exists()) {
        reportMissingFolder();
        endOfScan();
        return;
    }
    // Sorting by name gives an unchanged folder the same positions in every run, which matters
    // because later results name their row by position.
    const QStringList names = QDir(folder()).entryList(filtersOf(kind()), QDir::Files, QDir::Name);
    QJsonArray rows;
    for (int i = 0; i < names.size(); ++i) {
        const QString url = folder() + QLatin1Char('/') + names.at(i);
        if (QFileInfo::exists(url))
            rows.append(mediaRow(i, names.at(i), url));
    }
    const int total = rows.size();
    {
        // Stored before the report goes out, so that whoever answers it finds the same rows at the
        // same positions.
        QMutexLocker lock(&m_mutex);
        m_entries = rows;
    }
    report(rows, -1, 0);

    // The class name is needed: the variable being declared hides the method of the same name.
    const QString indexPath = CLocalFolderManage::indexPath(indexFolder(), QStringLiteral(".list"));
    {
        QMutexLocker lock(&m_mutex);
        m_indexPath = indexPath;
    }
    const QJsonArray previous = ListIndexFile::readList(indexPath);
    QHash<QString, int> known;
    // Walked backwards because insert() replaces: if a path is listed twice, its first entry is
    // the one that stays.
    for (int i = previous.size() - 1; i >= 0; --i)
        known.insert(previous.at(i).toObject().value(QStringLiteral("url")).toString(), i);

    setListPosition(0);
    int visits = 0;
    bool dirty = false;
    qint64 lastSave = QDateTime::currentMSecsSinceEpoch() / 1000;
    while (!quitting()) {
        const int pos = nextPosition(total);
        if (pos >= 0) {
            ++visits;
            QJsonObject row;
            QJsonArray copy;
            {
                QMutexLocker lock(&m_mutex);
                row = m_entries.at(pos).toObject();
                // The array is implicitly shared, so this copy is cheap until one side changes,
                // and the report can go out without the lock.
                copy = m_entries;
            }
            // Every run starts with unchecked rows, so this one was completed during the walk, by
            // an analysis result or an earlier visit.
            if (row.value(QStringLiteral("checked")).toBool()) {
                report(copy, pos, visits);
            } else {
                const QString url = row.value(QStringLiteral("url")).toString();
                const auto found = known.constFind(url);
                if (found != known.constEnd()) {
                    const QJsonObject old = previous.at(found.value()).toObject();
                    // Both size and time must match: "2048:1000" in the index against "4096:2000"
                    // now means a changed file, which counts as unknown. An index entry without a
                    // stamp never matches.
                    if (old.value(QStringLiteral("checked")).toBool()
                        && old.value(QStringLiteral("stamp")) == row.value(QStringLiteral("stamp"))) {
                        row.insert(QStringLiteral("sname"), old.value(QStringLiteral("sname")).toString());
                        row.insert(QStringLiteral("content"), old.value(QStringLiteral("content")).toString());
                        row.insert(QStringLiteral("checked"), true);
                    }
                }
                {
                    QMutexLocker lock(&m_mutex);
                    m_entries.replace(pos, row);
                    copy = m_entries;
                }
                // When the scan is being stopped, an unknown row is just reported, and no new
                // analysis is asked for.
                if (row.value(QStringLiteral("checked")).toBool() || quitting()) {
                    report(copy, takeRefresh() ? -1 : pos, visits);
                } else {
                    // No report here: a sound row is reported by changeEntry() once its result
                    // comes in. Rows taken from the index do not set dirty, so a scan that finds
                    // nothing new does not rewrite the file.
                    dirty = true;
                    unknownRow(url, pos);
                }
            }
            advancePosition();
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
        if (visits % kMediaSaveRows == 0 || now - lastSave >= kMediaSaveSeconds) {
            lastSave = now;
            if (dirty) {
                QMutexLocker lock(&m_mutex);
                saveIndexLocked();
            }
            dirty = false;
        }
        // Counts visits, not rows completed, so the scan does not wait for analyses still pending.
        // An empty folder ends here on the first pass, with 0 of 0; a position answered as -1 is
        // not counted.
        if (visits >= total)
            break;
    }
    // Covers the rows met since the last periodic write, also when the scan was stopped.
    if (dirty) {
        QMutexLocker lock(&m_mutex);
        saveIndexLocked();
    }
    endOfScan();
}

bool CLocalMediaManage::changeEntry(int index, const QString &path, const QJsonObject &values, bool unchecked)
{
    QJsonArray copy;
    int count = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (index < 0 || index >= m_entries.size())
            return false;
        QJsonObject entry = m_entries.at(index).toObject();
        // Matched by path too: after a rescan a late result of another file
        // may still arrive for this position.
        if (entry.value(QStringLiteral("url")).toString() != path)
            return false;
        // The first result for a row stands; a second one for the same row changes nothing and is
        // not reported.
        if (unchecked && entry.value(QStringLiteral("checked")).toBool())
            return false;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            entry.insert(it.key(), it.value());
        m_entries.replace(index, entry);
        // Written under the lock, so that this write and the scanner's own cannot overlap and the
        // file matches the rows.
        saveIndexLocked();
        copy = m_entries;
        count = m_entries.size();
    }
    report(copy, takeRefresh() ? -1 : index, count);
    return true;
}

// --- sound ---------------------------------------------------------------------------------------

CLocalAudioManage::CLocalAudioManage(const QString &folder, const QString &kind)
    : CLocalMediaManage(folder, kind)
{
}

// Emitted on the caller's thread: the scanner's during run(), otherwise that of whoever called
// changeEntry().
void CLocalAudioManage::report(const QJsonArray &entries, int index, int count)
{
    emit notifyUpgradeAudioListModel(folder(), entries, index, count);
}

void CLocalAudioManage::unknownRow(const QString &url, int index)
{
    // The analyser lives on the GUI thread.
    if (QObject *analyser = m_analyser.data())
        QMetaObject::invokeMethod(analyser, "addSoundToAnalized", Qt::QueuedConnection, Q_ARG(QString, url),
                                  Q_ARG(int, index));
}

void CLocalAudioManage::onSoundAnalizedResult(bool success, const QString &path, int index, const QString &title,
                                              qint64 duration)
{
    qDebug().noquote() << "doSoundAnalizedResult:" << success << "," << path << "," << index << "," << title << ","
                       << duration;
    if (!holds(path))
        return;
    // A failed analysis marks the row too, with what it delivered; a length it
    // never learnt shows as none, not as "00:00".
    const QString content = success || duration > 0 ? formatDurationText(duration) : QString();
    // A failed file is stored as checked as well, so later scans take it from the index and do not
    // analyse it again until its size or time changes. With an empty title the row keeps its base
    // name.
    QJsonObject values{{QStringLiteral("content"), content}, {QStringLiteral("checked"), true}};
    if (!title.isEmpty())
        values.insert(QStringLiteral("sname"), title);
    changeEntry(index, QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')), values, true);
}

void CLocalAudioManage::onSoundPlayingChanged(bool playing, const QString &path, int index)
{
    // Passes false because play state applies to checked rows too.
    if (holds(path))
        changeEntry(index, path, {{QStringLiteral("playstate"), playing}}, false);
}

// --- video ---------------------------------------------------------------------------------------

CLocalVideoManage::CLocalVideoManage(const QString &folder, const QString &kind)
    : CLocalMediaManage(folder, kind)
{
}

void CLocalVideoManage::report(const QJsonArray &entries, int index, int count)
{
    emit notifyUpgradeVideoListModel(folder(), entries, index, count);
}
