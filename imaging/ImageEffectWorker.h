#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CImageWorker;
class CKVRootObject;
class IFramework;
class QWidget;

// Applies image-effect commands (special property 202) to the selected image.
// Lazy previews are debounced (sent once the newest request has stood still
// for a second) and computed on the image worker thread; everything else is
// applied at once on the GUI thread, a "confirm" behind the busy indicator.
class CImageEffectWorker : public QObject
{
    Q_OBJECT

public:
    // What the worker needs of its window. The window fills it; a worker
    // without a target function finds no target.
    struct Host
    {
        // The first selected object of the current page; null without one.
        std::function<CKVRootObject *()> firstSelected;
        // The window's effect-confirm flag (read by its progress handling).
        std::function<void(bool)> setEffectConfirm;
        // The busy indicator: 1 shows it, 100 hides it.
        std::function<void(int)> stopProgressBar;
    };

    // Takes the framework object and, unless the window hands over its own
    // image worker thread, creates one.
    explicit CImageEffectWorker(QWidget *window, CImageWorker *thread = nullptr);
    ~CImageEffectWorker() override;

    QWidget *mainWindow() const { return m_window; }
    CImageWorker *imageWorker() const { return m_thread; }
    void setHost(const Host &host) { m_host = host; }
    void setFramework(IFramework *framework) { m_framework = framework; }
    IFramework *framework() const { return m_framework; }

    // A steady clock in milliseconds, and how a tick is scheduled after a
    // delay; both replaceable so that the debounce can be driven by hand.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void setTickScheduler(std::function<void(int)> schedule) { m_scheduleTick = std::move(schedule); }

    void doImageEffect(const QByteArray &command, const QString &action, bool lazy);
    bool applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag, bool confirm);
    void applyToSelection(const QByteArray &command, const QString &action);
    // The object is about to leave its page: no preview reaches it afterwards.
    void forgetObject(CKVRootObject *target);

public slots:
    void effectProccessing(int nPercent);
    void timerImagePropertyForEffectLazy();

private:
    qint64 now() const;
    void scheduleTick();

    QWidget *m_window;
    IFramework *m_framework = nullptr;
    CImageWorker *m_thread = nullptr;
    bool m_ownsThread = false;
    Host m_host;
    std::function<qint64()> m_clock;
    std::function<void(int)> m_scheduleTick;

    QByteArray m_pendingCommand;
    qint64 m_pendingTime = -1; // -1: none
    QByteArray m_latestCommand;
    QByteArray m_lastSentCommand;
};
