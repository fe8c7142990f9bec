/*
 * Steps a graphics view through a range of the current document's pages and, for a recorded show,
 * notes when each was entered. Both starters go through beginShow, which reads the settings and
 * calls nextPage; after that keys, clicks and the flip timer drive nextPage and previousPage. The
 * page index, the range and the presence of a scene together tell a running page from the end
 * screen. Each way out leads to endShow, whose signal hands control back to the owner. The
 * timeline must be complete by then, because a directly connected receiver runs inside that
 * signal.
 */
#include "media/KVPresentationGraphicsView.h"

#include "media/PresentationText.h"
#include "ui/FullScreenView.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace {

constexpr int kFlipMs = 5000;
constexpr int kHintMs = 2000;
// A click on a sound object plays or pauses it.
constexpr int kSoundToggleAttribute = 101;

} // namespace

CKVPresentationGraphicsView::CKVPresentationGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
    , m_framework(GetFramework())
    , m_finishLabel(new QLabel(this))
    , m_hintBar(new QWidget(this))
{
    setObjectName(QStringLiteral("presentaionGraphicsView"));
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QGraphicsView {background-color: #000000; border-width:0px;}"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The framework draws no selection frames or handles in a show.
    setProperty("hidesEditingAids", true);
    m_flipTimer.setInterval(kFlipMs);
    m_flipTimer.setSingleShot(false);
    connect(&m_flipTimer, &QTimer::timeout, this, &CKVPresentationGraphicsView::onAutoFlipTimeout);

    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    const double wr = settings->getObjectWidthRatio();
    const double hr = settings->getObjectHeightRatio();
    const QString size = QString::number(settings->getFontSizes().value(QStringLiteral("font18")).toInt());
    // Quoted, because a family name may contain spaces. The two-argument arg() calls below fill
    // both markers in one pass, so a percent sign in the name is not taken for a marker.
    const QString family = QLatin1Char('"') + settings->getFontFamily() + QLatin1Char('"');

    m_finishLabel->setObjectName(QStringLiteral("presentationFinishLabel"));
    m_finishLabel->setText(presentationText("IDS_PRESENTATION_FINISH_TIPS", "Click to quit"));
    m_finishLabel->setAlignment(Qt::AlignCenter);
    m_finishLabel->setStyleSheet(QStringLiteral("QLabel{background-color:transparent; font:30px; color: rgb(155, 155, 155); "
                                                "font:%1px; font-family:%2;}")
                                     .arg(size, family));
    m_finishLabel->setFixedHeight(int(48 * hr));
    m_finishLabel->hide();

    m_hintBar->setObjectName(QStringLiteral("presentationHintBar"));
    m_hintBar->setFixedSize(int(280 * wr), int(48 * hr));
    m_hintBar->setStyleSheet(QStringLiteral("QWidget{background-color:rgba(85,85,85,125); border-radius: 6px;}"));
    m_hintBar->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout(m_hintBar);
    row->setSpacing(int(9 * wr));
    const QString plain = QStringLiteral("QLabel{background-color:transparent; color:white; font:%1px; font-family:%2;}")
                              .arg(size, family);
    auto *press = new QLabel(presentationText("IDS_PRESENTATION_SETTING_PROMPT_1", "Press"), m_hintBar);
    press->setStyleSheet(plain);
    press->setFixedSize(int(32 * wr), int(36 * hr));
    auto *esc = new QLabel(QStringLiteral("esc"), m_hintBar);
    esc->setStyleSheet(QStringLiteral("QLabel{background-color:transparent; color:white; border-width:1px; "
                                      "border-style:solid; border-color:white; font:%1px; font-family:%2;}")
                           .arg(size, family));
    esc->setFixedSize(int(68 * wr), int(36 * hr));
    esc->setAlignment(Qt::AlignCenter);
    auto *quit = new QLabel(presentationText("IDS_PRESENTATION_SETTING_PROMPT_2", "to quit"), m_hintBar);
    quit->setStyleSheet(plain);
    quit->setFixedHeight(int(36 * hr));
    row->addWidget(press, 1);
    row->addWidget(esc, 1);
    row->addWidget(quit, 1);
    m_hintBar->hide();
}

IKvPage *CKVPresentationGraphicsView::pageAt(int index) const
{
    return m_document ? m_document->getPage(index) : nullptr;
}

bool CKVPresentationGraphicsView::isOnEndScreen() const
{
    // With last page 4, the end screen is index 5 and no scene. nextPage raises the index first
    // and then removes the scene, so both tests are needed.
    return m_pageIndex >= 0 && m_pageIndex > m_lastPage && !scene();
}

void CKVPresentationGraphicsView::startShow(int first, int last, bool record)
{
    // Set before beginShow, because beginShow already enters the first page and nextPage records
    // it. Clearing the timeline makes record() take that page as its new time zero.
    m_recording = record;
    if (record)
        m_pageTimeline.clear();
    beginShow(first, last, true, true);
    // A recorded show runs without the hint: it would be in the video.
    if (m_recording)
        m_hintBar->hide();
    else
        flashHintBar();
}

void CKVPresentationGraphicsView::playPages(int first, int last)
{
    beginShow(first, last, false, false);
    flashHintBar();
}

void CKVPresentationGraphicsView::flashHintBar()
{
    m_hintBar->move((width() - m_hintBar->width()) / 2, (height() - m_hintBar->height()) / 2);
    m_hintBar->show();
    m_hintBar->raise();
    // The bar is the timer's context object, so if the view is destroyed within the two seconds,
    // the pending hide is dropped with it.
    QTimer::singleShot(kHintMs, m_hintBar, &QWidget::hide);
}

void CKVPresentationGraphicsView::beginShow(int first, int last, bool useSettingsRange, bool startTimer)
{
    m_document = m_framework ? m_framework->getCurrentDocument() : nullptr;
    if (!m_document)
        return;
    m_document->showBegin();
    m_document->showPrepare();
    for (IKvPage *page : m_document->pages()) {
        if (page)
            page->clearSelection();
    }
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    // A range setting of 0 overrides the arguments: 12 pages give 0 to 11. An empty document gives
    // last = -1, and nextPage below then ends the show at once.
    if (useSettingsRange && settings->getPlayRange() == 0) {
        first = 0;
        last = m_document->getPageCount() - 1;
    }
    m_firstPage = first;
    m_lastPage = last;
    m_autoMode = settings->getPlayMode();
    if (m_autoMode == 1) {
        const int type = settings->getAutoplayType();
        // Type 0 flips after 5 seconds, type 1 after 10, and other types after the custom time, so
        // 7 seconds become 7000 ms.
        m_flipTimer.setInterval(type == 0 ? 5000 : type == 1 ? 10000 : settings->getCustomizedSec() * 1000);
        if (startTimer)
            m_flipTimer.start();
    }
    m_finishLabel->hide();
    // Starts one before the first page, so that nextPage's increment lands on it and it is entered
    // like the others. If first is greater than last, nextPage takes its end branch and
    // presentationFinish is emitted before this method returns.
    m_pageIndex = first - 1;
    nextPage();
}

void CKVPresentationGraphicsView::record(int pageIndex, int extraMs)
{
    // The first entry restarts the clock; later ones hold the time since then. Pages entered at 0
    // and 4000 ms and a show ended at 9000 ms give 0, 4000 and 9750, since the end entry adds 750.
    if (m_pageTimeline.isEmpty()) {
        m_clock.restart();
        m_pageTimeline.append({extraMs, pageIndex});
        return;
    }
    m_pageTimeline.append({int(m_clock.elapsed()) + extraMs, pageIndex});
}

void CKVPresentationGraphicsView::showPageScene(IKvPage *page)
{
    if (!page)
        return;
    // setScene does not take ownership, so the view only borrows the page's scene until another
    // one, or none, is set.
    setScene(page->getScene());
    fitViewToPage(this, page);
}

void CKVPresentationGraphicsView::removeScene()
{
    // A missing scene is also how nextPage, previousPage and isOnEndScreen recognise the end
    // screen, so clearing it changes what the next step does.
    setScene(nullptr);
}

void CKVPresentationGraphicsView::nextPage()
{
    if (m_document && m_pageIndex < m_lastPage) {
        m_document->pageLeave(m_pageIndex);
        ++m_pageIndex;
        if (IKvPage *page = pageAt(m_pageIndex)) {
            page->showEnter(true);
            showPageScene(page);
            // Restarted on each page, so that a page reached by hand gets the full interval and
            // not the remainder of the one before.
            if (m_autoMode == 1)
                m_flipTimer.start();
        }
        if (m_recording)
            record(m_pageIndex, 0);
        return;
    }
    // Past the last page the timer stops, so the end screen waits for the user. The index moves
    // one beyond the range, which lets previousPage come back to the last page by a plain
    // decrement.
    m_flipTimer.stop();
    ++m_pageIndex;
    if (m_recording) {
        // Page -1 marks the end. It must be recorded before endShow, whose signal starts the
        // export from this timeline.
        record(-1, kEndHoldMs);
        removeScene();
        endShow();
        return;
    }
    // The first step past the last page replaces the scene with the end label. The next step finds
    // no scene and falls through to endShow.
    if (scene()) {
        removeScene();
        viewport()->update();
        m_finishLabel->show();
        m_finishLabel->raise();
        return;
    }
    endShow();
}

void CKVPresentationGraphicsView::previousPage()
{
    if (m_pageIndex <= 0 || !m_document)
        return;
    // Stepping back pauses automatic flipping; in auto mode the next forward step to a page starts
    // the timer again.
    m_flipTimer.stop();
    const bool fromEndScreen = !scene();
    if (fromEndScreen)
        m_finishLabel->hide();
    m_document->pageLeave(m_pageIndex);
    --m_pageIndex;
    if (IKvPage *page = pageAt(m_pageIndex)) {
        page->showEnter(false);
        showPageScene(page);
    }
    if (m_recording)
        record(m_pageIndex, 0);
    if (fromEndScreen)
        viewport()->update();
}

void CKVPresentationGraphicsView::endShow()
{
    if (m_document)
        m_document->showEnd();
    // The show's state is cleared before the signal, because the receiver may go on using the view
    // while the signal is still being delivered.
    m_document = nullptr;
    m_pageIndex = -1;
    emit presentationFinish();
}

void CKVPresentationGraphicsView::onAutoFlipTimeout()
{
    nextPage();
}

void CKVPresentationGraphicsView::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        nextPage();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        previousPage();
        break;
    case Qt::Key_Escape: {
        // A recorded show always ends with its end entry, so that the video runs
        // on to the moment of Escape and not only to the last page change.
        const bool ended = !m_pageTimeline.isEmpty() && m_pageTimeline.last().second < 0;
        if (m_recording && !ended)
            record(-1, kEndHoldMs);
        // Stopped before endShow, because the export processes events while it replays, and a
        // timer still running could call nextPage in the middle of it.
        m_flipTimer.stop();
        m_finishLabel->hide();
        removeScene();
        endShow();
        break;
    }
    default:
        break;
    }
}

void CKVPresentationGraphicsView::mousePressEvent(QMouseEvent *event)
{
    // The press decides and the release acts: a press on a sound object clears this flag, so that
    // the same click does not also turn the page.
    m_pageTurn = true;
    for (QGraphicsItem *item : items(event->pos())) {
        CKVRootObject *object = m_framework ? m_framework->objectFromItem(item) : nullptr;
        if (!object || object->GetType() != OT_SOUND)
            continue;
        m_pageTurn = false;
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::ReadWrite);
        object->SetAttribute(kSoundToggleAttribute, stream, false);
        // items() lists the topmost item first, so with overlapping sound objects only the upper
        // one is toggled.
        break;
    }
    event->accept();
}

void CKVPresentationGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pageTurn) {
        // Set back at once, so that a sound click suppresses just its own release.
        m_pageTurn = true;
        return;
    }
    // On the end screen there is no scene, so a left click ends the show, while a right click
    // returns to the last page.
    if (event->button() == Qt::LeftButton)
        nextPage();
    else if (event->button() == Qt::RightButton)
        previousPage();
}

void CKVPresentationGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    const int W = width();
    const int H = height();
    m_finishLabel->setGeometry(0, (H - m_finishLabel->height()) / 2, W, m_finishLabel->height());
    m_hintBar->move((W - m_hintBar->width()) / 2, (H - m_hintBar->height()) / 2);
    // The bar is a child of the view, so if visible it would be drawn into the frames grabbed from
    // the view.
    if (m_recording)
        m_hintBar->hide();
    // The index is -1 once a show has ended, so the export's resize to the video size refits
    // nothing here; the replay fits each page through showPageScene.
    if (m_pageIndex >= 0) {
        if (IKvPage *page = pageAt(m_pageIndex))
            fitViewToPage(this, page);
    }
}
