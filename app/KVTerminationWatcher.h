#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the GUI thread, so that a
// request to end the program closes it the normal way (settings saved, clean
// exit) instead of killing it. The handlers only write the signal number into
// a pipe; the watcher reads it in the event loop. A signal that arrives before
// the watcher exists waits in the pipe.
class CKVTerminationWatcher : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; once, as early as possible. False (and the
    // default actions stay) when the pipe or a handler cannot be set up.
    static bool installHandlers();

    explicit CKVTerminationWatcher(QObject *parent = nullptr);
    ~CKVTerminationWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
};
