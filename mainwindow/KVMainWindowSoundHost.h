#pragma once

#include "media/SoundEditorHost.h"
#include "media/VideoPanelHost.h"

#include <QObject>
#include <QPointer>

class CKVMainWindow;
class CKVSoundController;
class CKVVideoController;

// The window's side of the sound editor and the video panel: opens the
// recording and cutting dialogs over the window, inserts a saved recording,
// tells the user why a sound was not saved, hands the video panel the selected
// object and opens the full-screen player. A child of the window; the
// application's controllers, which outlive the window, are let go when it goes.
class CKVMainWindowSoundHost : public QObject, public ISoundEditorHost, public IVideoPanelHost
{
    Q_OBJECT

public:
    CKVMainWindowSoundHost(CKVMainWindow *window, CKVSoundController *sound, CKVVideoController *video);
    ~CKVMainWindowSoundHost() override;

    // Makes the host and hands it to the application's sound controller.
    static void attach(CKVMainWindow *window);

    void openSoundDialog(bool cutting) override;
    void insertRecordedSound(const QString &path, const QString &displayName) override;
    void showSoundError(const QString &title, const QString &text) override;
    CKVRootObject *selectedVideoTarget() override;
    void enterVPFullScreenMode(int mode) override;

private:
    CKVMainWindow *m_window;
    QPointer<CKVSoundController> m_sound;
    QPointer<CKVVideoController> m_video;
};
