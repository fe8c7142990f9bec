#pragma once

#include <QObject>
#include <QStringList>

class IStartupHost;

// Files and actions named at start-up: the command line, a later start of
// the program (single-instance hand-off) and the documents the framework
// wants reopened; the online actions another program asks for (only after
// the user agrees) and the batch action. It keeps the wait flag an action
// spins on, the start-up flags and the batch selection an action made.
// GUI thread.
class CStartupController : public QObject
{
    Q_OBJECT

public:
    explicit CStartupController(IStartupHost *host, QObject *parent = nullptr);
    ~CStartupController() override;

    // An action (first argument) or else the files to open.
    void processArgument(const QStringList &arguments);
    // Opens the supported files among paths; the user hears of any the
    // window could not open.
    void openArgumentFiles(const QStringList &paths);
    // Runs the named action ("BatchProcess", "BuckleFigure",
    // "SuperResolution"); false when the first argument names none.
    bool processArgumentAction(const QStringList &arguments);
    void runBatchProcessAction(const QStringList &arguments);
    // Asks the window's open road to open path; false (and logged) while
    // nothing listens.
    bool requestOpenDocument(const QString &path);
    void showNotAvailableMessage(const QString &text);
    // Only absolute paths from a later start; the window comes up.
    void openReceivedFiles(const QStringList &paths);
    // Once: the documents the framework wants reopened.
    void processStartupFiles();

    void batchProcessImageClear();
    QStringList batchSelectedImages() const { return m_batchSelectedImages; }
    int batchSelectedCount() const { return m_batchSelectedCount; }

    // What an action waits for: the online service's answer (cut-out, super
    // resolution) or the batch page's refreshed photo list. Each lowers only
    // its own wait: a folder scan that finishes while a cut-out is under way
    // must not let the next picture start before the answer.
    enum class WaitFor { OnlineAnswer, PhotoList };
    void endWaitFor(WaitFor reason);
    // Lowers the wait flag whatever it waits for (raising it is the actions'
    // own work).
    void setProcessArgumentWait(bool wait);
    bool isProcessArgumentWait() const { return m_processArgumentWait; }
    // Spins the event loop while the wait flag is up, at most the wait limit;
    // then the flag comes down and the user is told.
    void waitProcessArgument();
    void setWaitLimit(int milliseconds) { m_waitLimitMs = milliseconds; }
    void setStartupComplete(bool complete) { m_startupComplete = complete; }
    bool isStartupComplete() const { return m_startupComplete; }

    // The batch page's picture index (the last picture an action selected;
    // -1 when the batch page opens afresh).
    int batchImageIndex() const { return m_batchImageIndex; }
    void setBatchImageIndex(int index) { m_batchImageIndex = index; }

signals:
    void notifyUpdateTotalSelected(int count);
    void notifySelectedImageIndex(int index, int count);
    void notifySelectedImages(int count);

private:
    IStartupHost *m_host;
    bool m_startupFilesPending = true;
    bool m_processArgumentWait = false;
    WaitFor m_waitFor = WaitFor::OnlineAnswer;
    int m_waitLimitMs = 180000;
    bool m_startupComplete = false;
    QStringList m_batchSelectedImages;
    int m_batchSelectedCount = 0;
    int m_batchImageIndex = -1;
};
