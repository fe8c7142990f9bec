/*
 * Keeps the sound and the video list in step with the folder each side wants. folderChanged()
 * notes the folder, empties the model and starts that folder's scanner or reuses the one it has;
 * the scanner's signals come back to mergeReport(), which rebuilds the model or updates one row.
 * Analysis results and play states go the other way, to the sound scanner of the file's folder,
 * and return as a row report. Each side has one lock for its registry and one for its model.
 */
#include "materials/LocalMediaLists.h"

#include "materials/LocalMediaListHost.h"
#include "materials/LocalMediaManage.h"
#include "ui/ObjectListModel.h"
#include "util/LocalPath.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutexLocker>

namespace {

QVariantMap leadingRow(int id)
{
    // Negative ids keep the fixed rows apart from the entries, which count from 0: -1 to -3 on the
    // sound side, -1 on the video side.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("file"), QString()},
            {QStringLiteral("url"), QString()},
            {QStringLiteral("sname"), QString()},
            {QStringLiteral("content"), QString()},
            {QStringLiteral("ofile"), QString()},
            {QStringLiteral("likeCount"), 0},
            {QStringLiteral("downloadCount"), 0},
            {QStringLiteral("playstate"), false},
            {QStringLiteral("selected_flag"), false}};
}

// A row of entry `i`; fields of another JSON type are not copied.
QVariantMap entryRow(const QJsonObject &entry, int i, bool whole)
{
    // The id is the position in the reported array; the entry's own "id" is not read.
    QVariantMap row{{QStringLiteral("id"), i}, {QStringLiteral("selected_flag"), false}};
    for (const char *key : {"sname", "file", "url", "content"}) {
        const QJsonValue value = entry.value(QLatin1String(key));
        if (value.isString())
            row.insert(QLatin1String(key), value.toString());
    }
    if (entry.value(QStringLiteral("playstate")).isBool())
        row.insert(QStringLiteral("playstate"), entry.value(QStringLiteral("playstate")).toBool());
    if (entry.value(QStringLiteral("idx")).isDouble())
        row.insert(QStringLiteral("idx"), entry.value(QStringLiteral("idx")).toInt());
    // Fixed values that only a rebuilt list needs; the update of a single row leaves them out.
    if (whole) {
        row.insert(QStringLiteral("ofile"), QString());
        row.insert(QStringLiteral("likeCount"), 0);
        row.insert(QStringLiteral("downloadCount"), 0);
    }
    return row;
}

} // namespace

CLocalMediaLists::CLocalMediaLists(ILocalMediaListHost &host, CObjectListModel *audioModel,
                                   CObjectListModel *videoModel, QObject *parent)
    : QObject(parent), m_host(host)
{
    m_sides[Audio].model = audioModel;
    m_sides[Video].model = videoModel;
}

CLocalMediaLists::~CLocalMediaLists()
{
    // The scanners have no QObject parent, so nothing else here deletes them.
    release(Audio);
    release(Video);
}

// "/music/a.wav" gives "/music"; "a.wav" has no slash and comes back whole.
QString CLocalMediaLists::folderOfPath(const QString &path)
{
    const QString local = toLocalPath(path);
    const int slash = local.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? local.left(slash) : local;
}

// Null when the folder has no scanner. The lock covers the lookup alone: the pointer is good until
// release() of that side.
CLocalMediaManage *CLocalMediaLists::scanner(Side side, const QString &folder) const
{
    QMutexLocker lock(&m_sides[side].registryMutex);
    return m_sides[side].registry.value(folder);
}

int CLocalMediaLists::scannerCount(Side side) const
{
    QMutexLocker lock(&m_sides[side].registryMutex);
    return m_sides[side].registry.size();
}

CLocalAudioManage *CLocalMediaLists::audioScanner(const QString &folder) const
{
    // The cast holds because folderChanged() puts nothing but CLocalAudioManage into the Audio
    // registry.
    return static_cast<CLocalAudioManage *>(scanner(Audio, folder));
}

void CLocalMediaLists::resetRows(SideState &state, Side side)
{
    if (!state.model)
        return;
    QMutexLocker lock(&state.modelMutex);
    state.model->clear();
    for (int i = 1; i <= leadingRows(side); ++i)
        state.model->append(leadingRow(-i));
}

void CLocalMediaLists::folderChanged(Side side, const QString &path, bool force)
{
    // One spelling per folder: the registry and the analysis results meet on it.
    const QString folder = QDir::cleanPath(QFileInfo(toLocalPath(path)).absoluteFilePath());
    SideState &state = m_sides[side];
    if (folder == state.wanted && !force)
        return;
    state.wanted = folder;
    m_host.setLocalFolder(folder);
    if (state.model) {
        QMutexLocker lock(&state.modelMutex);
        state.model->clear();
    }
    CLocalMediaManage *existing = scanner(side, folder);
    if (existing) {
        // The model has just been emptied, so single rows are no use: a running scan is asked for
        // the whole list, and a finished one runs again, which begins with a whole report.
        existing->setRefreshList();
        if (existing->isFinished())
            existing->start();
        return;
    }
    CLocalMediaManage *made = nullptr;
    if (side == Audio) {
        auto *audio = new CLocalAudioManage(folder);
        // Analyser and connection are in place before start(), since the new thread may use both
        // at once. Reports sent from that thread are queued to the thread this object lives on.
        audio->setAnalyser(m_analyser);
        connect(audio, &CLocalAudioManage::notifyUpgradeAudioListModel, this,
                [this](const QString &f, const QJsonArray &entries, int index, int) {
                    mergeReport(Audio, f, entries, index);
                });
        made = audio;
    } else {
        auto *video = new CLocalVideoManage(folder);
        connect(video, &CLocalVideoManage::notifyUpgradeVideoListModel, this,
                [this](const QString &f, const QJsonArray &entries, int index, int) {
                    mergeReport(Video, f, entries, index);
                });
        made = video;
    }
    {
        QMutexLocker lock(&state.registryMutex);
        state.registry.insert(folder, made);
    }
    made->start();
}

void CLocalMediaLists::mergeReport(Side side, const QString &folder, const QJsonArray &entries, int index)
{
    SideState &state = m_sides[side];
    if (folder != state.wanted || !state.model)
        return;
    if (!QDir(folder).exists()) {
        resetRows(state, side);
        return;
    }
    bool whole = index == -1;
    // The first report after a switch fills the list whatever its index, as every report carries
    // all entries: index 12 from a scan already under way rebuilds the model too.
    if (folder != state.shown) {
        state.shown = folder;
        m_host.resetBrowsePosition();
        whole = true;
    }
    if (whole) {
        // resetRows() takes modelMutex itself, and the mutex is not recursive, so it must not be
        // held here.
        resetRows(state, side);
        for (int i = 0; i < entries.size(); ++i) {
            QMutexLocker lock(&state.modelMutex);
            state.model->append(entryRow(entries.at(i).toObject(), i, true));
        }
        return;
    }
    if (index < 0 || index >= entries.size())
        return;
    const int row = index + leadingRows(side);
    QMutexLocker lock(&state.modelMutex);
    // After a forced change the model is empty until the next whole list; a row report arriving
    // before that finds no row and is dropped.
    if (row < state.model->length())
        state.model->modifyItem(row, entryRow(entries.at(index).toObject(), index, false));
}

void CLocalMediaLists::release(Side side)
{
    SideState &state = m_sides[side];
    QMap<QString, CLocalMediaManage *> scanners;
    {
        QMutexLocker lock(&state.registryMutex);
        // Emptying the registry first means that no lookup can find a scanner about to be deleted,
        // and that the lock is not held while a thread is waited for.
        scanners.swap(state.registry);
    }
    const char *what = side == Audio ? "audio" : "video";
    for (auto it = scanners.cbegin(); it != scanners.cend(); ++it) {
        qDebug().noquote() << QStringLiteral("try to stop %1 thread: ").arg(QLatin1String(what)) << it.key();
        it.value()->disconnect(this);
        // Stopped while the object is still whole: run() calls virtual methods of the subclass,
        // which are gone once its destructor has run.
        it.value()->stopManage();
        delete it.value();
        qDebug().noquote() << QStringLiteral("%1 thread ").arg(QLatin1String(what)) << it.key() << "stoped.";
    }
}

bool CLocalMediaLists::routeAnalysis(bool success, const QString &path, int index, const QString &title,
                                     qint64 duration)
{
    // The folder must be spelled as in the registry; the paths the scanner hands out are, being
    // built from its folder.
    CLocalAudioManage *target = audioScanner(folderOfPath(path));
    if (!target)
        return false;
    target->onSoundAnalizedResult(success, toLocalPath(path), index, title, duration);
    return true;
}

bool CLocalMediaLists::routePlayState(bool playing, const QString &path, int index)
{
    CLocalAudioManage *target = audioScanner(folderOfPath(path));
    if (!target)
        return false;
    target->onSoundPlayingChanged(playing, toLocalPath(path), index);
    return true;
}
