/*
 * Uses two separate players, one to read length and title, one for preview. Analysis works on the
 * head of m_queue: startHead loads it, the player's duration, metadata and status signals fill in
 * m_duration and m_title in whatever order they come, and finish takes the head off and emits
 * analizedResult. While m_pending is false finish emits nothing, so a further signal for a
 * finished file does no harm. A new preview file starts playing only once its status is
 * LoadedMedia, and m_playing then follows the player's own state.
 */
#include "media/KVSoundMaterial.h"

#include <QFileInfo>
#include <QMediaMetaData>
#include <QTimer>
#include <QUrl>

namespace {

// A file loaded this often without telling its length is given up.
constexpr int kMaxRestarts = 3;
// The length of one wait. With kMaxRestarts at 3, a file that stays silent is loaded four times
// and fails after about 6 s of waiting.
constexpr int kLengthWaitMs = 1500;

} // namespace

CKVSoundMaterial::CKVSoundMaterial(QObject *parent) : QObject(parent)
{
}

CKVSoundMaterial::~CKVSoundMaterial()
{
    // Their reports must not reach a half-destroyed material.
    for (QMediaPlayer *player : {m_analizedPlayer, m_player}) {
        if (player) {
            player->disconnect(this);
            // The players are created without a parent, so they have to be deleted here.
            delete player;
        }
    }
}

QString CKVSoundMaterial::baseNameOf(const QString &path)
{
    return QFileInfo(path).baseName();
}

// --- analysis ------------------------------------------------------------------------------------

void CKVSoundMaterial::initAnalizedPlayer()
{
    if (m_analizedPlayer)
        return;
    m_analizedPlayer = new QMediaPlayer;
    connect(m_analizedPlayer, &QMediaPlayer::mediaStatusChanged, this,
            &CKVSoundMaterial::onAnalizedMediaStatusChanged);
    connect(m_analizedPlayer, &QMediaPlayer::durationChanged, this, &CKVSoundMaterial::onAnalizedDurationChanged);
    connect(m_analizedPlayer, QOverload<>::of(&QMediaPlayer::metaDataChanged), this,
            &CKVSoundMaterial::onAnalizedMetaDataChanged);
}

void CKVSoundMaterial::addSoundToAnalized(const QString &strFilePath, int nIndex)
{
    // Read before the file goes in: in a queue that already holds files the head is in work or
    // about to be, and starting it here would interrupt that.
    const bool idle = m_queue.isEmpty();
    m_queue.enqueue({strFilePath, nIndex});
    if (idle)
        startHead();
}

void CKVSoundMaterial::startHead()
{
    if (m_queue.isEmpty())
        return;
    m_durationSeen = false;
    m_metaDataSeen = false;
    m_duration = 0;
    m_title = baseNameOf(m_queue.head().first);
    initAnalizedPlayer();
    // Emptied first: a player tells a length only when it differs from the
    // last one, and two files may well last as long.
    m_analizedPlayer->setMedia(QMediaContent());
    // Set only after the emptying, so that nothing the player reports about it can finish a new
    // head.
    m_pending = true;
    m_analizedPlayer->setMedia(QUrl::fromLocalFile(m_queue.head().first));
}

void CKVSoundMaterial::startHeadLater()
{
    // The next load runs from the event loop, not from inside a signal handler of the player it
    // changes.
    QTimer::singleShot(100, this, [this] {
        if (!m_queue.isEmpty())
            startHead();
    });
}

void CKVSoundMaterial::finish(bool success)
{
    m_restarts = 0;
    if (m_queue.isEmpty() || !m_pending)
        return;
    // Cleared and dequeued before the signal goes out, so a receiver that queues another file
    // finds this one already gone.
    m_pending = false;
    const QPair<QString, int> head = m_queue.dequeue();
    emit analizedResult(success, head.first, head.second, m_title, m_duration);
}

void CKVSoundMaterial::onAnalizedDurationChanged(qint64 duration)
{
    if (duration <= 0)
        return;
    m_duration = duration;
    m_durationSeen = true;
    // Before LoadedMedia a length alone is only kept; the metadata or that status completes the
    // file. During a wait LoadedMedia has already passed, so the length finishes the file and must
    // also start the next one.
    if (m_metaDataSeen || m_waiting) {
        const bool next = m_waiting;
        m_waiting = false;
        finish(true);
        if (next && !m_queue.isEmpty())
            startHeadLater();
    }
}

void CKVSoundMaterial::onAnalizedMetaDataChanged()
{
    m_metaDataSeen = true;
    const QString title = m_analizedPlayer ? m_analizedPlayer->metaData(QMediaMetaData::Title).toString() : QString();
    if (!title.isEmpty())
        m_title = title;
    // No next file is started here: LoadedMedia does it when it finds m_pending cleared.
    if (m_durationSeen)
        finish(true);
}

void CKVSoundMaterial::onAnalizedMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadingMedia:
        m_durationSeen = false;
        m_metaDataSeen = false;
        break;
    case QMediaPlayer::LoadedMedia:
        // A file without tags never reports metadata, and a length reported
        // while it was still loading is not reported again: what the player
        // knows now is all there is. One whose result already went leaves the
        // next file to start.
        if (m_pending && m_analizedPlayer) {
            if (!m_durationSeen && m_analizedPlayer->duration() > 0) {
                m_duration = m_analizedPlayer->duration();
                m_durationSeen = true;
            }
            const QString title = m_analizedPlayer->metaData(QMediaMetaData::Title).toString();
            if (!title.isEmpty())
                m_title = title;
        }
        if (m_pending && m_durationSeen) {
            finish(true);
        } else if (m_pending) {
            // Some files tell their length only a while after loading: it is
            // waited for before the file is loaded again, and given up on after
            // a few tries.
            m_waiting = true;
            // Each wait takes a new number, so the timer of an earlier one stops at the check
            // below.
            const int generation = ++m_generation;
            QTimer::singleShot(kLengthWaitMs, this, [this, generation] {
                if (generation != m_generation || !m_pending)
                    return;
                m_waiting = false;
                // After waits one to three the same head is loaded again. The fourth gives 4 > 3:
                // finish drops the head, and startHead below takes the next file.
                if (++m_restarts > kMaxRestarts)
                    finish(false);
                if (!m_queue.isEmpty())
                    startHead();
            });
            // The head still owes its result, so the start of a next file below is skipped.
            break;
        }
        if (!m_queue.isEmpty())
            startHeadLater();
        break;
    case QMediaPlayer::InvalidMedia:
        finish(false);
        startHeadLater();
        break;
    default:
        break;
    }
}

// --- preview -------------------------------------------------------------------------------------

void CKVSoundMaterial::initPlayer()
{
    if (m_player)
        return;
    m_player = new QMediaPlayer;
    connect(m_player, &QMediaPlayer::stateChanged, this, &CKVSoundMaterial::onStateChanged);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &CKVSoundMaterial::onMediaStatusChanged);
}

void CKVSoundMaterial::playSoundMaterial(const QString &strFilePath, int nIndex, const QString &strId)
{
    if (strFilePath == m_previewPath && m_player) {
        if (!m_playing) {
            m_playing = true;
            m_player->play();
        }
        return;
    }
    // Stored before the load because each isPlayingChanged sends these three along.
    m_previewPath = strFilePath;
    m_previewIndex = nIndex;
    m_previewId = strId;
    initPlayer();
    m_player->setMedia(QUrl::fromLocalFile(strFilePath));
}

void CKVSoundMaterial::setIsPlaying(bool bIsPlaying)
{
    if (bIsPlaying == m_playing)
        return;
    // Holds the wish for now; onStateChanged overwrites it with what the player really does.
    m_playing = bIsPlaying;
    initPlayer();
    if (bIsPlaying)
        m_player->play();
    else
        m_player->pause();
}

void CKVSoundMaterial::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::LoadedMedia && m_player)
        m_player->play();
    else if (status == QMediaPlayer::InvalidMedia)
        emit isPlayingChanged(false, m_previewPath, m_previewIndex, m_previewId);
}

void CKVSoundMaterial::onStateChanged(QMediaPlayer::State state)
{
    // Paused and stopped both count as not playing, so a file that runs to its end is reported
    // too.
    m_playing = state == QMediaPlayer::PlayingState;
    emit isPlayingChanged(m_playing, m_previewPath, m_previewIndex, m_previewId);
}
