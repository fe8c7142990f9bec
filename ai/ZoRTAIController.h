#pragma once

#include <QColor>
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

    // ---- local modification: regenerate only the selection ----
    // "LocalModification" of the current document; false without one.
    Q_INVOKABLE bool getLocalModification() const;
    Q_INVOKABLE void setLocalModification(bool bModification);
    // The panel's switch: the page's selection highlight follows it (with a
    // warning when there is no selection), then the property is written.
    Q_INVOKABLE void localModificationSwitch(bool bSwitch);
    Q_INVOKABLE void setLocalModificationSelectionShowMode(bool bShow);
    // The current page has a selection rectangle of some width and height.
    Q_INVOKABLE bool checksCurrentDocumentSelection() const;
    Q_INVOKABLE void switchToolsCheckOpenLocalModification();
    // The current page's selection mask (longer side at most 1280) as a
    // content-named JPEG in the data folder's "tmp/"; empty without a mask or
    // when it could not be written (logged).
    QString outputSelectedMaskFile();
    // The window's message boxes for the switch's warning; null shows none.
    void setHost(class IAIPaintHost *host);

public slots:
    void onLocalModificationChanged(bool bModification);

signals:
    // The panel's switch follows the document's value.
    void notifyLocalModificationSwitch(bool bModification);
    void isRTAIStartedChanged();
    void notifyUpLargeWindow(bool bUp);
    // The AI windows place their picture again / follow the page's corner.
    void notifyInitImagePos();
    void notifyUpImagePos(int x, int y);

private:
    CAITaskScheduler *m_scheduler;
    class IAIPaintHost *m_host = nullptr;
    const QColor m_highlight{2, 122, 255, 76};
    bool m_started = false;
};
