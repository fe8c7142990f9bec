#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariantMap>

#include <memory>

class CKVPresentationGraphicsView;
class CLoopbackRecorder;
class IDocument;
class IFramework;
class IPresentationHost;
class QSound;
class pic2video;
struct export_video_context;

// The page show: a frameless, black, modal dialog that holds the view full
// screen for the length of one show. A recorded show is exported to a video
// afterwards: the window replays the page timeline at the video size, 25
// frames a second, and joins the sound the computer played meanwhile.
class CKVPresentationWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CKVPresentationWindow(QWidget *parent = nullptr, IPresentationHost *host = nullptr);
    ~CKVPresentationWindow() override;

    // first and last are 0-based; returns when the show (and its export) has ended.
    // settings (record): "filename", "destDir", "resolution" ("1280*720"), "bitRateIndex".
    void startShow(int first, int last, bool record, QVariantMap settings);
    // A show of first..last that is not recorded; returns when it has ended.
    void playPage(int first, int last);
    // The progress page's Cancel: the replay stops at its next frame.
    void cancelVideoExport();

    CKVPresentationGraphicsView *view() const { return m_view; }
    bool isExportRunning() const { return m_exportRunning; }
    // The destination a file name and folder give (".mp4" added when missing).
    static QString destinationPath(const QString &destDir, const QString &fileName);
    // Names of the work files in the temporary cache folder.
    static QString workFile(const QString &name);

public slots:
    void onPresentationFinish();
    void reject() override;

private:
    // The recorded show's preparation; false when it must not start.
    bool prepareExport(QVariantMap &settings);
    void beginRecording();
    void exportVideo();
    // Renders the timeline into the encoder; false when cancelled.
    bool replay(IDocument *document, pic2video &encoder, export_video_context *context,
                QList<QPair<int, int>> timeline, int frames);
    // The encoded video with its sound at the destination; failure says why not.
    void placeVideo(pic2video &encoder, const QString &destination, bool &encoded, bool &converted,
                    QString &failure);

    CKVPresentationGraphicsView *m_view;
    IFramework *m_framework;
    IPresentationHost *m_host;
    bool m_record = false;
    QVariantMap m_settings;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    bool m_exportRunning = false;
    bool m_showEnded = true;
    std::unique_ptr<CLoopbackRecorder> m_recorder;
    QSound *m_silentSound = nullptr;
};
