// The window's answers to the sound editor.

#include "mainwindow/KVMainWindowSoundHost.h"

#include "mainwindow/KVMainWindow.h"

#include "app/KVAppInstance.h"
#include "media/KVSoundController.h"

CKVMainWindowSoundHost::CKVMainWindowSoundHost(CKVMainWindow *window, CKVSoundController *sound)
    : QObject(window)
    , m_window(window)
    , m_sound(sound)
{
    if (m_sound)
        m_sound->setHost(this);
}

CKVMainWindowSoundHost::~CKVMainWindowSoundHost()
{
    if (m_sound)
        m_sound->setHost(nullptr);
}

void CKVMainWindowSoundHost::attach(CKVMainWindow *window)
{
    new CKVMainWindowSoundHost(window, CKVAppInstance::GetInstance()->getSoundController());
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
