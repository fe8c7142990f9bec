#pragma once

#include "media/SoundEditorHost.h"

#include <QObject>
#include <QPointer>

class CKVMainWindow;
class CKVSoundController;

// The window's side of the sound editor: opens the recording and cutting
// dialogs over the window, inserts a saved recording and tells the user why a
// sound was not saved. A child of the window; the application's sound
// controller, which outlives the window, is let go when it goes.
class CKVMainWindowSoundHost : public QObject, public ISoundEditorHost
{
    Q_OBJECT

public:
    CKVMainWindowSoundHost(CKVMainWindow *window, CKVSoundController *sound);
    ~CKVMainWindowSoundHost() override;

    // Makes the host and hands it to the application's sound controller.
    static void attach(CKVMainWindow *window);

    void openSoundDialog(bool cutting) override;
    void insertRecordedSound(const QString &path, const QString &displayName) override;
    void showSoundError(const QString &title, const QString &text) override;

private:
    CKVMainWindow *m_window;
    QPointer<CKVSoundController> m_sound;
};
