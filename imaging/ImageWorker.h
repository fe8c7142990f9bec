#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

class CKVRootObject;

// The image worker thread of the effect features: applies effect previews
// (special property 202) to a page object off the GUI thread. It keeps one
// hand-over at a time; a newer one replaces an older one the loop has not
// taken yet, so intermediate previews are never applied. The main window
// creates it (not started); each hand-over starts it when it is stopped and
// it stops by itself once no hand-over is pending.
class CImageWorker : public QThread
{
    Q_OBJECT

public:
    explicit CImageWorker(QObject *parent = nullptr);
    ~CImageWorker() override;

    // The hand-over (GUI thread). A newer preview for the object the loop is
    // computing for asks that object to abandon its computation.
    void setCommand(CKVRootObject *target, const QByteArray &command);
    // Blocks until the thread has left its loop; at once when it is not running.
    void waitFinished();
    // The object leaves its page (GUI thread, before it is deleted): a pending
    // hand-over for it is dropped, and a computation running for it is not
    // followed by a call on the object.
    void forgetObject(CKVRootObject *target);

signals:
    // 1 when the loop starts, 100 when it ends.
    void notifyImageProcessing(int state);

protected:
    void run() override;

private:
    QMutex m_lock;
    CKVRootObject *m_target = nullptr;
    QString m_targetKey;
    QByteArray m_command;
    bool m_pending = false;
    // Set by the hand-over that starts the loop, cleared by the loop when it
    // leaves; a hand-over after that starts a new run.
    bool m_looping = false;
    CKVRootObject *m_computingFor = nullptr;
    bool m_computingGone = false;
};
