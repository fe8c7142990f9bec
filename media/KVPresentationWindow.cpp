/*
 * Holds the show's view in a modal dialog and turns a recorded show into a video file. startShow
 * checks the export settings, starts the view and the sound capture, and blocks in exec(). When
 * the view reports the end, onPresentationFinish runs the export before it closes the dialog:
 * exportVideo replays the timeline frame by frame into the encoder, then placeVideo adds the sound
 * and moves the result to its destination. The steps share work files in the cache folder, whose
 * presence or size decides what happens next, so leftovers must be removed before each run.
 */
#include "media/KVPresentationWindow.h"

#include "media/KVPresentationGraphicsView.h"
#include "media/LoopbackRecorder.h"
#include "media/PresentationHost.h"
#include "media/PresentationText.h"
#include "ui/FullScreenView.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <pic2video/pic2video.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QPointer>
#include <QSound>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Whole milliseconds per frame: 1000 / 25 gives 40. The frame count and the replay clock both use
// this value, so they stay in step.
constexpr int kFrameMs = 1000 / pic2video::kFramesPerSecond;
constexpr int kExportProgressKind = 1;

qint64 fileSize(const QString &path)
{
    // A missing file counts as 0 bytes, so callers can test for a usable file with a single
    // comparison.
    return QFileInfo(path).exists() ? QFileInfo(path).size() : 0;
}

// Puts the finished file in place: written beside the destination first, then
// renamed over it, so that an existing video is replaced whole or not at all.
bool replaceWith(const QString &written, const QString &destination, QString &failure)
{
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(destination).constData()) == 0)
        return true;
    // The message is built before the cleanup, because removing the file may change errno.
    failure = QStringLiteral("%1: %2").arg(destination, QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(written);
    return false;
}

} // namespace

CKVPresentationWindow::CKVPresentationWindow(QWidget *parent, IPresentationHost *host)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_framework(GetFramework())
    , m_host(host)
{
    m_view = new CKVPresentationGraphicsView(this);
    connect(m_view, &CKVPresentationGraphicsView::presentationFinish, this,
            &CKVPresentationWindow::onPresentationFinish);
    holdFullScreenView(this, m_view);
    // Keeps the sound output busy while a show is recorded, so that the capture
    // has a stream to follow even when the pages play nothing.
    m_silentSound = new QSound(QStringLiteral(":/data/mute.wav"), this);
    // Loops until exportVideo stops it; beginRecording starts it just before the capture.
    m_silentSound->setLoops(QSound::Infinite);
}

// Defined here because the unique_ptr member needs the complete recorder type to delete it, and
// the header only declares that type.
CKVPresentationWindow::~CKVPresentationWindow() = default;

QString CKVPresentationWindow::workFile(const QString &name)
{
    return QDir(CKVAppSetting::GetInstance()->getTempCachePath(false)).filePath(name);
}

QString CKVPresentationWindow::destinationPath(const QString &destDir, const QString &fileName)
{
    // One trailing slash is cut, so "/home/a/" and "show" give "/home/a/show.mp4". The extension
    // test ignores case, so "Show.MP4" keeps its name.
    QString folder = destDir;
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (fileName.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive))
        return QStringLiteral("%1/%2").arg(folder, fileName);
    return QStringLiteral("%1/%2%3").arg(folder, fileName, QStringLiteral(".mp4"));
}

void CKVPresentationWindow::startShow(int first, int last, bool record, QVariantMap settings)
{
    m_record = record;
    // The settings are checked before anything is shown; on failure no show starts and the call
    // returns at once.
    if (record && !prepareExport(settings))
        return;
    // Cleared before the view starts, because an empty range makes the view emit its finish signal
    // inside this call. The flag is then true again, and exec() must not be entered, since nothing
    // would be left to end the dialog.
    m_showEnded = false;
    m_view->startShow(first, last, record);
    if (m_showEnded)
        return; // nothing to show: it ended at once
    showOnWholeScreen(this);
    m_view->setFocus(Qt::OtherFocusReason);
    if (record)
        beginRecording();
    exec();
}

void CKVPresentationWindow::playPage(int first, int last)
{
    m_record = false;
    m_showEnded = false;
    m_view->playPages(first, last);
    if (m_showEnded)
        return;
    showOnWholeScreen(this);
    m_view->setFocus(Qt::OtherFocusReason);
    exec();
}

void CKVPresentationWindow::cancelVideoExport()
{
    // Only lowers a flag. replay() reads it after processing events for each frame, so a cancel
    // that arrives before the first frame also takes effect.
    m_exportRunning = false;
}

bool CKVPresentationWindow::prepareExport(QVariantMap &settings)
{
    m_recorder = std::make_unique<CLoopbackRecorder>();
    m_recorder->init(); // without a sound server the video has no sound
    const QString resolution = settings.value(QStringLiteral("resolution")).toString();
    const int star = resolution.indexOf(QLatin1Char('*'));
    if (star < 0) {
        qDebug() << "wrong resolution";
        return false;
    }
    // The encoder's pictures have even sides.
    const int width = resolution.left(star).toInt() & ~1;
    const int height = resolution.mid(star + 1).toInt() & ~1;
    const QString title = presentationText("IDS_SETUP_MSG_TITLE", "Message");
    if (width < 2 || height < 2 || width > pic2video::kMaxSide || height > pic2video::kMaxSide) {
        if (m_host)
            m_host->showWarning(title, presentationText("IDS_EXPORT_VIDEO_SIZE",
                                                        "The video size must be 2 to 8192 pixels a side."));
        return false;
    }
    const QFileInfo folder(settings.value(QStringLiteral("destDir")).toString());
    if (!folder.isDir() || !folder.isWritable()) {
        if (m_host)
            m_host->showWarning(title, QStringLiteral("%1\n%2").arg(
                                           presentationText("IDS_EXPORT_VIDEO_ERROR", "Export Video Error"),
                                           folder.filePath()));
        return false;
    }
    m_videoWidth = width;
    m_videoHeight = height;
    // The text form is replaced by the two checked numbers, and this changed copy is what
    // exportVideo later hands to the encoder.
    settings.remove(QStringLiteral("resolution"));
    settings.insert(QStringLiteral("videowidth"), width);
    settings.insert(QStringLiteral("videoheight"), height);
    m_settings = settings;
    return true;
}

void CKVPresentationWindow::beginRecording()
{
    // The silent loop starts first, so that sound output is already running when the capture
    // begins. The old sound files are removed because placeVideo joins whatever sound it finds
    // there.
    m_silentSound->play();
    QFile::remove(workFile(QStringLiteral("videoexport.pcm")));
    QFile::remove(workFile(QStringLiteral("videoexport.mp3")));
    m_recorder->start(workFile(QStringLiteral("videoexport.pcm")));
}

void CKVPresentationWindow::reject()
{
    // Escape's press and a close request would end the dialog under a running
    // show; the show ends on Escape's release, through the view.
    if (m_showEnded)
        QDialog::reject();
}

void CKVPresentationWindow::onPresentationFinish()
{
    // Set first, so that reject() no longer holds the dialog open. This slot runs inside the
    // view's signal, so the export is finished before done() is called and startShow returns.
    m_showEnded = true;
    if (m_record)
        exportVideo();
    done(QDialog::Rejected); // finished(0)
}

void CKVPresentationWindow::exportVideo()
{
    m_exportRunning = true;
    // Remembered, so that finish() enables the framework again only if it was enabled before the
    // export.
    const bool wasEnabled = m_framework && m_framework->isEnabled();
    if (wasEnabled)
        m_framework->setEnabled(false);
    m_silentSound->stop();
    // The capture must have ended before placeVideo reads its file.
    if (m_recorder)
        m_recorder->stop();
    // Hidden at the video's size: the view renders the frames at that size.
    showNormal();
    hide();
    resize(m_videoWidth, m_videoHeight);
    // Settles the layout for the new size first; the explicit geometry after it then gives the
    // view exactly the video's size, which matters because replay() grabs the view's whole
    // rectangle.
    if (layout())
        layout()->activate();
    m_view->setGeometry(0, 0, m_videoWidth, m_videoHeight);
    // The progress callback may outlive this window, so it holds a guarded pointer that turns null
    // when the window is destroyed.
    QPointer<CKVPresentationWindow> self(this);
    if (m_host)
        m_host->showProgress(kExportProgressKind, [self] {
            if (self)
                self->cancelVideoExport();
        });
    QCoreApplication::processEvents();

    const QString encodedFile = workFile(QStringLiteral("videoexport.mp4"));
    // placeVideo takes this file's existence as proof that encoding worked, so one left from an
    // earlier export must not remain.
    QFile::remove(encodedFile);
    IDocument *document = m_framework ? m_framework->getCurrentDocument() : nullptr;
    const CKVPresentationGraphicsView::Timeline timeline = m_view->pageTimeline();
    // Entries at 0, 4000 and 9750 ms give 9750. Fewer than two entries give 0, which ends the
    // export below and also guarantees replay() a first page and an entry after it.
    const int duration = timeline.size() < 2 ? 0 : timeline.last().first - timeline.first().first;

    // Undoes the export's temporary state. Each way out from here on has to call it, or the
    // framework would stay disabled and the progress display open.
    auto finish = [&] {
        if (m_host)
            m_host->progressFinished();
        if (wasEnabled && m_framework)
            m_framework->setEnabled(true);
        m_exportRunning = false;
    };
    if (!document || duration <= 0) {
        finish();
        return;
    }

    // For 9750 ms this is 243 + 1 = 244 frames. It serves only to scale the progress value; the
    // timeline decides when the replay ends.
    const int frames = duration / kFrameMs + 1;
    QString pluginFolder = CKVAppSetting::GetInstance()->getVideoPluginPath();
    pic2video encoder(pluginFolder);
    export_video_context *context = nullptr;
    bool encoded = false;
    bool converted = true;
    QString failure;
    if (encoder.export_video_start(&context, m_settings, encodedFile) == 0) {
        // On a cancel, replay() has already stopped the encoder and closed the show, so only the
        // partial file and the temporary state are left to clear.
        if (!replay(document, encoder, context, timeline, frames)) {
            QFile::remove(encodedFile);
            finish();
            return;
        }
        // Stopped before placeVideo, which needs the finished file.
        encoder.export_video_stop(context);
        const QString destination = destinationPath(m_settings.value(QStringLiteral("destDir")).toString(),
                                                    m_settings.value(QStringLiteral("filename")).toString());
        placeVideo(encoder, destination, encoded, converted, failure);
        m_view->removeScene();
        document->showEnd();
        if (m_host)
            m_host->reportProgress(100);
    } else {
        qDebug() << "video export did not start:" << encoder.lastError();
    }
    finish();

    QString text;
    // The most specific cause wins: a placing error with its text, then a missing encoded file,
    // then a failed sound conversion. In the last case the video itself may still have been
    // placed, without sound.
    if (!failure.isEmpty())
        text = QStringLiteral("%1\n%2").arg(presentationText("IDS_EXPORT_VIDEO_ERROR", "Export Video Error"), failure);
    else if (!encoded)
        text = presentationText("IDS_EXPORT_VIDEO_TOO_SHORT", "Video Too Short");
    else if (!converted)
        text = presentationText("IDS_EXPORT_VIDEO_ERROR", "Export Video Error");
    else
        text = presentationText("IDS_EXPORT_VIDEO_OK", "Export Video Success");
    if (m_host)
        m_host->showWarning(presentationText("IDS_SETUP_MSG_TITLE", "Message"), text);
}

bool CKVPresentationWindow::replay(IDocument *document, pic2video &encoder, export_video_context *context,
                                   QList<QPair<int, int>> timeline, int frames)
{
    // The replay of the opposite order of the live show.
    document->showPrepare();
    document->showBegin();
    auto enter = [&](int index) {
        IKvPage *page = document->getPage(index);
        if (!page)
            return;
        page->holdFrameClock(false);
        page->clearSelection();
        page->showEnter(true);
        m_view->showPageScene(page);
    };
    auto leave = [&](int index) {
        document->pageLeave(index);
        if (IKvPage *page = document->getPage(index))
            page->holdFrameClock(true);
    };
    int replayTime = timeline.first().first;
    int current = timeline.first().second;
    enter(current);
    timeline.removeFirst();
    // Each pass grabs one frame and moves the replay clock on by one frame time. The grab comes
    // before frameStep(), so the first frame shows the page as it was just entered.
    for (int n = 0; !timeline.isEmpty(); ++n) {
        QImage frame = m_view->grab(m_view->rect()).toImage();
        encoder.export_video_update(context, frame);
        // Widened to 64 bits, so that the multiplication cannot overflow in a long video. Frame
        // 122 of 244 reports 50; the final 100 comes from exportVideo.
        if (m_host)
            m_host->reportProgress(int(qint64(n) * 100 / frames));
        // Lets a click on Cancel be delivered, since this loop otherwise keeps the event loop
        // waiting.
        QCoreApplication::processEvents();
        if (!m_exportRunning) {
            leave(current);
            encoder.export_video_stop(context);
            m_view->removeScene();
            document->showEnd();
            return false;
        }
        if (IKvPage *page = document->getPage(current))
            page->frameStep();
        replayTime += kFrameMs;
        // At most one entry is taken per frame, so pages entered faster than the frame rate still
        // get a frame each: entries at 100 and 110 ms change the page at 120 and 160.
        if (timeline.first().first < replayTime) {
            leave(current);
            current = timeline.first().second;
            // The end entry has page -1: the last page has been left, nothing is entered, and the
            // emptied timeline ends the loop.
            if (current >= 0)
                enter(current);
            timeline.removeFirst();
        }
    }
    return true;
}

void CKVPresentationWindow::placeVideo(pic2video &encoder, const QString &destination, bool &encoded,
                                       bool &converted, QString &failure)
{
    const QString encodedFile = workFile(QStringLiteral("videoexport.mp4"));
    const QString pcmFile = workFile(QStringLiteral("videoexport.pcm"));
    const QString mp3File = workFile(QStringLiteral("videoexport.mp3"));
    encoded = QFileInfo::exists(encodedFile);
    if (!encoded)
        return;
    QString written = destination + QStringLiteral(".part");
    // QFile::copy refuses to overwrite an existing file, so a leftover part file would make the
    // copy below fail.
    QFile::remove(written);
    bool joined = false;
    if (fileSize(pcmFile) > 0) {
        const int rate = m_recorder ? m_recorder->sampleRate() : CLoopbackRecorder::kSampleRate;
        const int channels = m_recorder ? m_recorder->channels() : CLoopbackRecorder::kChannels;
        converted = encoder.pcmToMP3(pcmFile, mp3File, rate, channels);
        // The size of the result decides whether sound is joined. Without a usable file the video
        // is still delivered, but silent.
        if (fileSize(mp3File) > 0) {
            QString video = encodedFile;
            QString music = mp3File;
            joined = true;
            if (!encoder.add_music(video, music, written)) {
                failure = encoder.lastError();
                QFile::remove(written);
                return;
            }
        }
    }
    if (!joined) {
        // Copied beside the destination rather than renamed from the cache, because a rename
        // cannot cross file systems. The last rename then stays within one folder.
        QFile source(encodedFile);
        if (!source.copy(written)) {
            failure = QStringLiteral("%1: %2").arg(written, source.errorString());
            QFile::remove(written);
            return;
        }
        QFile::remove(encodedFile);
    }
    // The result is not needed here: a failed rename fills in the failure text, which exportVideo
    // shows.
    replaceWith(written, destination, failure);
}
