#pragma once

#include <QObject>

class CAITaskScheduler;
class IDocument;

// Real-time AI painting: the live preview windows beside the canvas and their
// screen projection. Published to QML as "ZoRTAIController".
//
// Only what other parts already call exists so far; real-time painting cannot
// be started yet, so the controller never reports itself started.
//
// Seam `CZoRTAIController`, for AI painting II: real-time painting cannot be started: the
// controller never reports itself started, `getLargeWindowShow` answers false and
// `showHideAigcAllDialg` and `shoHideDocAigcDialog` have no window to show or hide.
class CZoRTAIController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRTAIStarted READ isRTAIStarted NOTIFY isRTAIStartedChanged)

public:
    explicit CZoRTAIController(QObject *parent = nullptr);

    bool isRTAIStarted() const;
    // The task scheduler of real-time painting (owned).
    CAITaskScheduler *getAITaskScheduler() const;
    // Asks the large preview window to lay itself out again (while started).
    Q_INVOKABLE void resizeWindowUpLargeWindow(bool bUp = true);
    // The large live preview beside the canvas is shown (never yet: nothing
    // can start real-time painting).
    bool getLargeWindowShow() const;
    // Shows or hides every real-time AI window; there are none to show yet.
    Q_INVOKABLE void showHideAigcAllDialg(bool bShow, bool bSecond, bool bThird);
    // The AI windows of oldDocument hide and those of newDocument show (both
    // null with isNewDocument: those of the current document); there are
    // none yet.
    void shoHideDocAigcDialog(IDocument *oldDocument, IDocument *newDocument, bool isNewDocument);

signals:
    void isRTAIStartedChanged();
    void notifyUpLargeWindow(bool bUp);
    // The AI windows place their picture again / follow the page's corner.
    void notifyInitImagePos();
    void notifyUpImagePos(int x, int y);

private:
    CAITaskScheduler *m_scheduler;
    bool m_started = false;
};
