#pragma once

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QList>
#include <QPair>
#include <QTimer>

class IDocument;
class IFramework;
class IKvPage;
class QLabel;

// The page show's view: one page of the current document at a time, fitted to
// the screen, stepped by keys, clicks or the flip timer, with a black end screen
// "Click to quit". A recorded show keeps the page timeline the video export
// replays: when each page was entered, in milliseconds since the first.
class CKVPresentationGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    using Timeline = QList<QPair<int, int>>;
    // Added behind the last page change, so that the video shows the last page a while.
    static constexpr int kEndHoldMs = 750;

    explicit CKVPresentationGraphicsView(QWidget *parent = nullptr);

    // first and last are 0-based; the setting "playRange" 0 shows every page.
    void startShow(int first, int last, bool record);
    // A show of first..last whatever the settings say (the page bar's play).
    void playPages(int first, int last);
    void nextPage();
    void previousPage();

    int pageIndex() const { return m_pageIndex; }
    int firstPage() const { return m_firstPage; }
    int lastPage() const { return m_lastPage; }
    bool isRecording() const { return m_recording; }
    bool isOnEndScreen() const;
    const Timeline &pageTimeline() const { return m_pageTimeline; }
    QTimer *flipTimer() { return &m_flipTimer; }
    QLabel *finishLabel() const { return m_finishLabel; }
    QWidget *hintBar() const { return m_hintBar; }
    // The document a running show shows, or null.
    IDocument *document() const { return m_document; }
    // Shows a page's scene fitted to the view (the export's replay too).
    void showPageScene(IKvPage *page);
    void removeScene();

signals:
    void presentationFinish();

public slots:
    void onAutoFlipTimeout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void beginShow(int first, int last, bool useSettingsRange, bool startTimer);
    void record(int pageIndex, int extraMs);
    void endShow();
    void flashHintBar();
    IKvPage *pageAt(int index) const;

    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    int m_pageIndex = -1;
    int m_firstPage = -1;
    int m_lastPage = -1;
    int m_autoMode = 0;
    bool m_recording = false;
    bool m_pageTurn = true;
    QTimer m_flipTimer;
    QElapsedTimer m_clock;
    Timeline m_pageTimeline;
    QLabel *m_finishLabel = nullptr;
    QWidget *m_hintBar = nullptr;
};
