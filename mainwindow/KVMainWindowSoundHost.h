#pragma once

#include "media/SoundEditorHost.h"
#include "media/TextToSpeechHost.h"
#include "media/VideoPanelHost.h"

#include <QObject>
#include <QPointer>

class CKVMainWindow;
class CKVSoundController;
class CKVVideoController;
class CTextToSpeechController;

// The window's side of the sound editor, the video panel and text to speech:
// opens the recording and cutting dialogs over the window, inserts a saved
// recording or speech, tells the user why a sound was not saved, hands the
// video panel the selected object, opens the full-screen player and closes
// the speech dialog. A child of the window; the application's controllers,
// which outlive the window, are let go when it goes.
class CKVMainWindowSoundHost : public QObject,
                               public ISoundEditorHost,
                               public IVideoPanelHost,
                               public ITextToSpeechHost
{
    Q_OBJECT

public:
    CKVMainWindowSoundHost(CKVMainWindow *window, CKVSoundController *sound, CKVVideoController *video,
                           CTextToSpeechController *speech);
    ~CKVMainWindowSoundHost() override;

    // Makes the host and hands it to the application's sound controller.
    static void attach(CKVMainWindow *window);

    void openSoundDialog(bool cutting) override;
    void insertRecordedSound(const QString &path, const QString &displayName) override;
    void showSoundError(const QString &title, const QString &text) override;
    CKVRootObject *selectedVideoTarget() override;
    void enterVPFullScreenMode(int mode) override;
    void insertSpokenSound(const QString &path, const QString &title) override;
    void closeSpeechDialog() override;

private:
    CKVMainWindow *m_window;
    QPointer<CKVSoundController> m_sound;
    QPointer<CKVVideoController> m_video;
    QPointer<CTextToSpeechController> m_speech;
};
