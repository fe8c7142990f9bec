#include "imaging/ImageWorker.h"

#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include <QMutexLocker>

namespace {
constexpr int kWorkerEffectProperty = 202;
} // namespace

CImageWorker::CImageWorker(QObject *parent)
    : QThread(parent)
{
}

CImageWorker::~CImageWorker()
{
    // The loop does not look at the interruption request: the computation in
    // hand and a pending hand-over are finished first.
    requestInterruption();
    quit();
    wait();
}

void CImageWorker::setCommand(CKVRootObject *target, const QByteArray &command)
{
    QMutexLocker lock(&m_lock);
    CKVRootObject *previous = m_target;
    m_target = target;
    m_targetKey = target ? target->getObjectKey() : QString();
    m_command = command;
    m_pending = true;
    if (!m_looping) {
        m_looping = true;
        lock.unlock();
        // The loop of a previous run may still be on its way out: it has left
        // the taking of hand-overs, so wait for it before starting anew.
        wait();
        start(QThread::InheritPriority);
        return;
    }
    if (target && previous == target && m_computingFor == target && !m_computingGone)
        target->execCommand(QStringLiteral("stopimgprocess"), {true});
}

void CImageWorker::waitFinished()
{
    wait();
    // The loop's last step is taken under the lock: taking it here orders that
    // step before whatever the caller does next, also when the thread had
    // already ended and there was nothing to wait for.
    QMutexLocker lock(&m_lock);
}

void CImageWorker::forgetObject(CKVRootObject *target)
{
    if (!target)
        return;
    QMutexLocker lock(&m_lock);
    if (m_target == target) {
        m_target = nullptr;
        m_targetKey.clear();
        m_command.clear();
        m_pending = false;
    }
    if (m_computingFor == target)
        m_computingGone = true;
}

void CImageWorker::run()
{
    emit notifyImageProcessing(1);
    for (;;) {
        CKVRootObject *target = nullptr;
        QByteArray command;
        {
            QMutexLocker lock(&m_lock);
            target = m_pending ? m_target : nullptr;
            command = m_command;
            m_pending = false;
            if (!target) {
                m_looping = false;
                break;
            }
            m_computingFor = target;
            m_computingGone = false;
        }
        target->SetSpecialProperty(kWorkerEffectProperty, command, true);
        QMutexLocker lock(&m_lock);
        if (!m_computingGone)
            target->execCommand(QStringLiteral("stopimgprocess"), {false});
        m_computingFor = nullptr;
        m_computingGone = false;
    }
    emit notifyImageProcessing(100);
}
