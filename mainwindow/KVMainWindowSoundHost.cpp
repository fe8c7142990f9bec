// The window's answers to the sound editor, the video panel and text to speech.

#include "mainwindow/KVMainWindowSoundHost.h"

#include "mainwindow/KVMainWindow.h"

#include "app/KVAppInstance.h"
#include "media/KVSoundController.h"
#include "media/KVVideoController.h"
#include "media/TextToSpeechController.h"

CKVMainWindowSoundHost::CKVMainWindowSoundHost(CKVMainWindow *window, CKVSoundController *sound,
                                               CKVVideoController *video, CTextToSpeechController *speech)
    : QObject(window)
    , m_window(window)
    , m_sound(sound)
    , m_video(video)
    , m_speech(speech)
{
    // Registers the host with whichever controllers exist; a null one is skipped, so the window
    // works without that panel.
    if (m_sound)
        m_sound->setHost(this);
    if (m_video)
        m_video->setHost(this);
    if (m_speech)
        m_speech->setHost(this);
}

// Withdraws the host from the controllers so that none keeps a pointer to a deleted object. The
// QPointers turn null by themselves if a controller was deleted first, which makes the tests valid
// in either order of destruction.
CKVMainWindowSoundHost::~CKVMainWindowSoundHost()
{
    if (m_sound)
        m_sound->setHost(nullptr);
    if (m_video)
        m_video->setHost(nullptr);
    if (m_speech)
        m_speech->setHost(nullptr);
}

void CKVMainWindowSoundHost::attach(CKVMainWindow *window)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // The pointer is not kept because the window, as parent, owns the host. Call this once per
    // window: a second host would register itself in place of the first.
    new CKVMainWindowSoundHost(window, instance->getSoundController(), instance->getVideoController(),
                               instance->getTextToSpeechController());
}

void CKVMainWindowSoundHost::openSoundDialog(bool cutting)
{
    if (cutting)
        m_window->audioCutting();
    else
        m_window->audioRecorder();
}

void CKVMainWindowSoundHost::insertRecordedSound(const QString &path, const QString &displayName)
{
    m_window->doInsertAudioRecordFile(path, displayName);
}

void CKVMainWindowSoundHost::showSoundError(const QString &title, const QString &text)
{
    m_window->showQmlMessage(title, text, QStringLiteral("warning"), true);
}

// Returns whatever is selected, without checking that it is a video, so the panel has to cope with
// other kinds.
CKVRootObject *CKVMainWindowSoundHost::selectedVideoTarget()
{
    return m_window->getSelectedObject();
}

void CKVMainWindowSoundHost::enterVPFullScreenMode(int mode)
{
    m_window->enterVPFullScreenMode(mode);
}

void CKVMainWindowSoundHost::insertSpokenSound(const QString &path, const QString &title)
{
    m_window->doInsertSoundFile(path, title, false);
}

void CKVMainWindowSoundHost::closeSpeechDialog()
{
    // The dialog is found by this file name, so it must match the name it was opened under.
    m_window->closeDialog(QStringLiteral("KvTextToSpeech.qml"));
}
