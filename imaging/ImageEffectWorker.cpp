/*
 * Sends image-effect commands to the first selected object along two routes. A lazy preview is
 * only stored by doImageEffect; timer ticks then compare the stored copies until the newest has
 * stood still, and only then hand it to the image worker thread. Other commands go through
 * applyToSelection straight into the object's special property. Both routes share the pending,
 * latest and last-sent commands, and a lazy commit clears them so that no leftover tick sends an
 * outdated preview.
 */
#include "imaging/ImageEffectWorker.h"

#include "imaging/ImageWorker.h"

#include "framework/IFramework.h"
#include "framework/KVRootObject.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTimer>

namespace {
constexpr int kDebounceMs = 1000;
constexpr int kEffectProperty = 202;

// The timer starts on the first call, so only differences between two readings mean anything;
// changes of the system time do not affect them.
qint64 steadyNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

// Restores the override cursor also when the apply ends abnormally.
class WaitCursor
{
public:
    explicit WaitCursor(bool on)
        : m_on(on)
    {
        if (m_on)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_on;
};
} // namespace

CImageEffectWorker::CImageEffectWorker(QWidget *window, CImageWorker *thread)
    : m_window(window)
    , m_framework(GetFramework())
    , m_thread(thread)
{
    // Only a worker made here gets its progress connected and is deleted in the destructor; one
    // handed in stays with its owner, who wires its signals.
    if (!m_thread) {
        m_thread = new CImageWorker;
        m_ownsThread = true;
        connect(m_thread, &CImageWorker::notifyImageProcessing, this, &CImageEffectWorker::effectProccessing);
    }
}

CImageEffectWorker::~CImageEffectWorker()
{
    if (m_ownsThread)
        delete m_thread;
}

qint64 CImageEffectWorker::now() const
{
    return m_clock ? m_clock() : steadyNow();
}

void CImageEffectWorker::scheduleTick()
{
    if (m_scheduleTick)
        m_scheduleTick(kDebounceMs);
    else
        QTimer::singleShot(kDebounceMs, this, &CImageEffectWorker::timerImagePropertyForEffectLazy);
}

void CImageEffectWorker::doImageEffect(const QByteArray &command, const QString &action, bool lazy)
{
    if (lazy && action.toLower() != QLatin1String("preview")) {
        // Waits for a running preview before applying, so the two do not work on the picture at
        // once. With the commands cleared afterwards, a tick still outstanding finds an empty
        // command and ends.
        m_thread->waitFinished();
        applyToSelection(command, action);
        m_pendingCommand.clear();
        m_latestCommand.clear();
        m_lastSentCommand.clear();
        m_pendingTime = -1;
        return;
    }
    if (lazy) {
        if (!m_framework)
            return;
        m_latestCommand = command;
        // Only the first preview starts the pending time; later ones just replace m_latestCommand,
        // and the next tick notices the difference.
        if (m_pendingTime < 0) {
            m_pendingCommand = command;
            m_pendingTime = now();
        }
        scheduleTick();
        return;
    }
    const bool confirm = action == QLatin1String("confirm");
    WaitCursor cursor(confirm);
    applyToSelection(command, action);
}

// Example with ticks on time: A arrives at 0 ms and B at 400. The tick at 1000 sees B differ from
// A and restarts the wait, the one at 1400 is too early, the one at 2000 sends B, and the one at
// 2400 finds B already sent.
void CImageEffectWorker::timerImagePropertyForEffectLazy()
{
    if (m_latestCommand != m_pendingCommand) {
        m_pendingCommand = m_latestCommand;
        m_pendingTime = now();
        scheduleTick();
        return;
    }
    if (m_latestCommand.isEmpty())
        return;
    if (m_pendingTime >= 0 && now() - m_pendingTime < kDebounceMs) {
        scheduleTick();
        return;
    }
    CKVRootObject *target = m_host.firstSelected ? m_host.firstSelected() : nullptr;
    if (!target)
        return;
    if (m_lastSentCommand != m_latestCommand)
        m_thread->setCommand(target, m_latestCommand);
    m_lastSentCommand = m_latestCommand;
}

void CImageEffectWorker::applyToSelection(const QByteArray &command, const QString &action)
{
    CKVRootObject *target = m_host.firstSelected ? m_host.firstSelected() : nullptr;
    if (!target)
        return;
    QByteArray bytes = command;
    applySpecialProperty(target, kEffectProperty, bytes, true, action == QLatin1String("confirm"));
}

bool CImageEffectWorker::applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag,
                                              bool confirm)
{
    if (!target)
        return false;
    if (!confirm)
        return target->SetSpecialProperty(propertyId, bytes, flag);
    // The flag must be up before the start report (0) and stay up until after the end report (2),
    // because the window's progress handling reads it.
    if (m_host.setEffectConfirm)
        m_host.setEffectConfirm(true);
    if (m_framework)
        m_framework->reportProgress(0, 0, 0);
    const bool result = target->SetSpecialProperty(propertyId, bytes, flag);
    if (m_framework)
        m_framework->reportProgress(0, 0, 2);
    if (m_host.setEffectConfirm)
        m_host.setEffectConfirm(false);
    return result;
}

void CImageEffectWorker::forgetObject(CKVRootObject *target)
{
    m_thread->forgetObject(target);
}

void CImageEffectWorker::effectProccessing(int nPercent)
{
    if (m_host.stopProgressBar)
        m_host.stopProgressBar(nPercent);
}
