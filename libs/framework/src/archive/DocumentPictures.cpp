// CDocumentPictures: the workers that decode a document's pictures and the
// tables (GUI thread only) of which objects wait for which picture.
//
// A picture (a store key) has at most one job. Workers take queued jobs from
// the front; a job a caller needs now is taken over by the caller when no
// worker has begun decoding it. The page shown first has the workers to
// itself: a worker that finds only other pages' pictures left waits until the
// first page's are decoded, so they do not share the processors with pictures
// nobody sees yet (a picture of another page asked for ends the wait). Results
// wait in the job until the GUI thread collects them (a queued call, or a
// caller that waits) and hands them to the objects that still wait, found by
// their keys.

#include "framework/DocumentPictures.h"

#include "ArchiveError.h"
#include "ArchiveResourceStore.h"

#include "framework/BoundedStream.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> s_held{false};

// How often a held worker looks whether it was let go.
constexpr std::chrono::milliseconds kHeldPoll(5);
// How often a worker waiting for the first page looks again (a job dropped
// meanwhile wakes nobody).
constexpr std::chrono::milliseconds kFirstPagePoll(20);

struct Job
{
    enum State { Queued, Held, Running, Done };
    State state = Queued;
    QImage image;
    bool damaged = false;
};

} // namespace

struct CDocumentPictures::Private
{
    QSharedPointer<CArchiveResourceStore> store;

    // GUI thread only.
    QHash<QString, IPictureReceiver *> receivers;  // object key → the object
    QMultiHash<QString, QString> waiting;          // picture key → object keys
    QMultiHash<QString, QString> keysOfObject;     // object key → picture keys
    QMultiHash<QString, QString> keysOfPage;       // page GUID → picture keys (once waited for)

    // Shared with the workers, under `mutex`.
    std::mutex mutex;
    std::condition_variable done;
    std::deque<QString> queue;
    QHash<QString, Job> jobs;
    std::vector<std::thread> threads;
    std::set<std::thread::id> ended;
    // Pictures of the page shown first not decoded yet; others wait for them.
    QSet<QString> firstPage;
    int live = 0;
    bool stop = false;
    bool started = false;
    bool collectPosted = false;

    static int maxWorkers() { return std::max(1, QThread::idealThreadCount()); }

    void takeEndedLocked(std::vector<std::thread> &out)
    {
        for (auto it = threads.begin(); it != threads.end();) {
            if (ended.count(it->get_id())) {
                ended.erase(it->get_id());
                out.push_back(std::move(*it));
                it = threads.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Whether `key` must wait for the first page's pictures (under `mutex`).
    bool waitsForFirstPageLocked(const QString &key)
    {
        if (firstPage.isEmpty() || firstPage.contains(key))
            return false;
        for (auto it = firstPage.begin(); it != firstPage.end();) {
            const auto job = jobs.constFind(*it);
            if (job == jobs.constEnd() || job->state == Job::Done)
                it = firstPage.erase(it);
            else
                ++it;
        }
        return !firstPage.isEmpty();
    }

    ArchiveError decode(const QString &key, QImage &out) const { return store->image(key, out); }
};

CDocumentPictures::CDocumentPictures(const QSharedPointer<CArchiveResourceStore> &store, QObject *parent)
    : QObject(parent), d(new Private)
{
    d->store = store ? store : QSharedPointer<CArchiveResourceStore>::create();
}

CDocumentPictures::~CDocumentPictures()
{
    // Decodes already running finish (their results go nowhere); nothing else starts.
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stop = true;
        d->queue.clear();
        threads.swap(d->threads);
    }
    d->done.notify_all();
    for (std::thread &thread : threads)
        thread.join();
}

void CDocumentPictures::setWorkersHeld(bool held)
{
    s_held.store(held);
}

qint64 CDocumentPictures::decodeCount()
{
    return CArchiveResourceStore::decodeCount();
}

qint64 CDocumentPictures::encodeCount()
{
    return CArchiveResourceStore::encodeCount();
}

// --- the store --------------------------------------------------------------------------------

bool CDocumentPictures::admit(const QString &key, QSize &size) const
{
    bool isPng = false;
    if (!d->store->header(key, size, isPng)) {
        qCWarning(lcArchive).noquote() << QStringLiteral("res/%1.png").arg(key.left(64))
                                       << ": missing, or its header gives no size";
        return false;
    }
    if (!isPng) {
        qCWarning(lcArchive).noquote() << QStringLiteral("res/%1.png").arg(key) << ": not a PNG picture";
        return false;
    }
    QString why;
    if (!BoundedStream::admitPicture(size, &why)) {
        qCWarning(lcArchive).noquote() << QStringLiteral("res/%1.png").arg(key) << ":" << why;
        return false;
    }
    return true;
}

QString CDocumentPictures::storeId() const
{
    return d->store->id();
}

bool CDocumentPictures::atHand(const QString &key, QImage &out) const
{
    return d->store->imageAtHand(key, out);
}

QString CDocumentPictures::addPicture(const QImage &pixels, const QByteArray &png)
{
    return png.isEmpty() ? d->store->addImage(pixels) : d->store->addImageWithPng(pixels, png);
}

// --- decoding ---------------------------------------------------------------------------------

void CDocumentPictures::request(const QString &key, const QString &objectKey, const QString &pageGuid,
                                IPictureReceiver *receiver)
{
    if (key.isEmpty() || objectKey.isEmpty() || !receiver)
        return;
    d->receivers.insert(objectKey, receiver);
    if (!d->waiting.contains(key, objectKey)) {
        d->waiting.insert(key, objectKey);
        d->keysOfObject.insert(objectKey, key);
    }
    if (!pageGuid.isEmpty() && !d->keysOfPage.contains(pageGuid, key))
        d->keysOfPage.insert(pageGuid, key);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->jobs.contains(key))
            return;
        d->jobs.insert(key, Job());
        d->queue.push_back(key);
    }
    kick();
}

void CDocumentPictures::forget(const QString &objectKey)
{
    const QStringList keys = d->keysOfObject.values(objectKey);
    d->keysOfObject.remove(objectKey);
    d->receivers.remove(objectKey);
    for (const QString &key : keys) {
        d->waiting.remove(key, objectKey);
        if (d->waiting.contains(key))
            continue;
        // Nobody waits any more: a job not begun is dropped, a result thrown away.
        std::lock_guard<std::mutex> lock(d->mutex);
        const auto job = d->jobs.find(key);
        if (job != d->jobs.end() && job->state != Job::Running)
            d->jobs.erase(job);
    }
}

void CDocumentPictures::prioritise(const QString &key)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        const auto job = d->jobs.constFind(key);
        if (job == d->jobs.constEnd() || job->state != Job::Queued)
            return;
        const auto at = std::find(d->queue.begin(), d->queue.end(), key);
        if (at != d->queue.end())
            d->queue.erase(at);
        d->queue.push_front(key);
        if (!d->firstPage.contains(key))
            d->firstPage.clear();
    }
    d->done.notify_all();
    kick();
}

void CDocumentPictures::await(const QString &key)
{
    if (!d->waiting.contains(key))
        return;
    std::unique_lock<std::mutex> lock(d->mutex);
    for (;;) {
        auto job = d->jobs.find(key);
        if (job == d->jobs.end())
            job = d->jobs.insert(key, Job());
        if (job->state == Job::Done)
            break;
        if (job->state == Job::Running) {
            d->done.wait(lock);
            continue;
        }
        // Not begun by a worker: decoded here.
        job->state = Job::Running;
        lock.unlock();
        QImage image;
        const bool damaged = d->decode(key, image) != ArchiveError::None;
        lock.lock();
        job = d->jobs.find(key);
        if (job == d->jobs.end())
            job = d->jobs.insert(key, Job());
        job->state = Job::Done;
        job->image = image;
        job->damaged = damaged;
        d->done.notify_all();
        break;
    }
    const Job result = d->jobs.take(key);
    lock.unlock();
    deliver(key, result.image, result.damaged);
    if (pendingCount() == 0)
        emit allDelivered();
}

void CDocumentPictures::awaitPage(const QString &pageGuid)
{
    QStringList keys;
    for (const QString &key : d->keysOfPage.values(pageGuid)) {
        if (d->waiting.contains(key))
            keys.append(key);
    }
    if (keys.isEmpty())
        return;
    {
        // To the front, in page order, so the workers and this thread share them.
        std::lock_guard<std::mutex> lock(d->mutex);
        for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
            const auto job = d->jobs.constFind(*it);
            if (job == d->jobs.constEnd() || job->state != Job::Queued)
                continue;
            const auto at = std::find(d->queue.begin(), d->queue.end(), *it);
            if (at != d->queue.end())
                d->queue.erase(at);
            d->queue.push_front(*it);
        }
        if (std::any_of(keys.cbegin(), keys.cend(), [this](const QString &key) { return !d->firstPage.contains(key); }))
            d->firstPage.clear();
    }
    d->done.notify_all();
    kick();
    for (const QString &key : qAsConst(keys))
        await(key);
}

int CDocumentPictures::pendingCount() const
{
    return d->waiting.uniqueKeys().size();
}

bool CDocumentPictures::hasPendingOnPage(const QString &pageGuid) const
{
    const QStringList keys = d->keysOfPage.values(pageGuid);
    return std::any_of(keys.cbegin(), keys.cend(), [this](const QString &key) { return d->waiting.contains(key); });
}

void CDocumentPictures::start(const QString &firstPageGuid)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->started = true;
        QSet<QString> first;
        for (const QString &key : d->keysOfPage.values(firstPageGuid))
            first.insert(key);
        if (!first.isEmpty())
            std::stable_partition(d->queue.begin(), d->queue.end(),
                                  [&first](const QString &key) { return first.contains(key); });
        d->firstPage.clear();
        for (const QString &key : qAsConst(first)) {
            const auto job = d->jobs.constFind(key);
            if (job != d->jobs.constEnd() && job->state != Job::Done)
                d->firstPage.insert(key);
        }
    }
    kick();
}

void CDocumentPictures::kick()
{
    std::vector<std::thread> ended;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->takeEndedLocked(ended);
        const int wanted = std::min<int>(Private::maxWorkers(), int(d->queue.size()));
        while (d->started && !d->stop && d->live < wanted) {
            ++d->live;
            d->threads.emplace_back([this] { work(); });
        }
    }
    for (std::thread &thread : ended)
        thread.join();
}

void CDocumentPictures::work()
{
    std::unique_lock<std::mutex> lock(d->mutex);
    while (!d->stop && !d->queue.empty()) {
        const QString key = d->queue.front();
        if (d->waitsForFirstPageLocked(key)) {
            d->done.wait_for(lock, kFirstPagePoll);
            continue;
        }
        d->queue.pop_front();
        auto job = d->jobs.find(key);
        if (job == d->jobs.end() || job->state != Job::Queued)
            continue;
        if (s_held.load()) {
            job->state = Job::Held;
            while (s_held.load() && !d->stop) {
                lock.unlock();
                std::this_thread::sleep_for(kHeldPoll);
                lock.lock();
                job = d->jobs.find(key);
                if (job == d->jobs.end() || job->state != Job::Held)
                    break;
            }
            if (d->stop)
                break;
            job = d->jobs.find(key);
            if (job == d->jobs.end() || job->state != Job::Held)
                continue; // taken over by a caller that needed it, or dropped
        }
        job->state = Job::Running;
        lock.unlock();
        QImage image;
        const bool damaged = d->decode(key, image) != ArchiveError::None;
        lock.lock();
        job = d->jobs.find(key);
        if (job == d->jobs.end())
            continue;
        job->state = Job::Done;
        job->image = image;
        job->damaged = damaged;
        d->done.notify_all();
        if (!d->collectPosted) {
            d->collectPosted = true;
            // This object outlives the call: its destructor waits for this thread.
            QMetaObject::invokeMethod(this, "deliverReady", Qt::QueuedConnection);
        }
    }
    --d->live;
    d->ended.insert(std::this_thread::get_id());
}

void CDocumentPictures::deliverReady()
{
    QList<QPair<QString, Job>> results;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->collectPosted = false;
        for (auto it = d->jobs.begin(); it != d->jobs.end();) {
            if (it->state == Job::Done) {
                results.append({it.key(), it.value()});
                it = d->jobs.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (results.isEmpty())
        return;
    for (const auto &result : qAsConst(results))
        deliver(result.first, result.second.image, result.second.damaged);
    if (pendingCount() == 0)
        emit allDelivered();
}

void CDocumentPictures::deliver(const QString &key, const QImage &image, bool damaged)
{
    const QStringList objects = d->waiting.values(key);
    d->waiting.remove(key);
    for (const QString &objectKey : objects) {
        d->keysOfObject.remove(objectKey, key);
        IPictureReceiver *receiver = d->receivers.value(objectKey);
        if (!d->keysOfObject.contains(objectKey))
            d->receivers.remove(objectKey);
        if (receiver)
            receiver->pictureArrived(key, image, damaged);
    }
}
