// Inserting sound, recorded sound, video, 3D models, animated images, flames
// and the bubble apparatus: forwards to the media insert controller.

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "media/KVSoundController.h"
#include "media/MediaInsertController.h"

#include <framework/ObjectTypes.h>

void CKVMainWindow::doInsertSoundFile(const QString &strFilePath, const QString &strBaseName, bool bUpdateDir)
{
    // The last two arguments are the folder update flag and the mark for recorded sound. Here the
    // caller chooses the first, and the second is false because the file was picked, not recorded.
    d->media->insertMediaFile(OT_SOUND, strFilePath, strBaseName, bUpdateDir, false);
}

void CKVMainWindow::doInsertSoundFile()
{
    // The overload without a path lets the controller ask for the file; the video and 3D model
    // pairs below work in the same way.
    d->media->askAndInsert(OT_SOUND);
}

void CKVMainWindow::doInsertAudioRecordFile(const QString &strFilePath, const QString &strBaseName)
{
    // A recording is inserted as the same object type as a sound file, but with the recorded flag
    // true and no folder update.
    d->media->insertMediaFile(OT_SOUND, strFilePath, strBaseName, false, true);
}

void CKVMainWindow::doInsertVideoFile(const QString &strFilePath, const QString &strBaseName)
{
    // Unlike sound files, videos and 3D models leave the caller no choice: the folder update is
    // fixed to true.
    d->media->insertMediaFile(OT_VIDEO, strFilePath, strBaseName, true, false);
}

void CKVMainWindow::doInsertVideoFile()
{
    d->media->askAndInsert(OT_VIDEO);
}

void CKVMainWindow::doInsert3DObjectFile(const QString &strFilePath, const QString &strBaseName)
{
    d->media->insertMediaFile(OT_MODEL_3D, strFilePath, strBaseName, true, false);
}

void CKVMainWindow::doInsert3DObjectFile()
{
    d->media->askAndInsert(OT_MODEL_3D);
}

void CKVMainWindow::doInsertAnimatedImage(const QString &strFilePath)
{
    d->media->insertAnimatedImage(strFilePath);
}

void CKVMainWindow::insertFire(bool isCandle)
{
    d->media->insertFire(isCandle);
}

void CKVMainWindow::insertBubble()
{
    d->media->insertBubble();
}

void CKVMainWindow::audioRecorder()
{
    // The page only gets the window's current size here; a finished recording is inserted by a
    // separate call to doInsertAudioRecordFile.
    showDialog(QStringLiteral("KvAudioRecorder.qml"), QString(), true, 0, 0, width(), height(), true);
}

void CKVMainWindow::audioCutting()
{
    showDialog(QStringLiteral("KvAudioCutting.qml"), QString(), true, 0, 0, width(), height(), true);
}

void CKVMainWindow::textToSpeech()
{
    // The playing flag is cleared before the speech page opens, so the page does not start with a
    // sound still marked as playing. Without a sound controller this step is skipped and the page
    // opens all the same.
    if (CKVSoundController *sound = CKVAppInstance::GetInstance()->getSoundController())
        sound->setIsPlaying(false);
    showDialog(QStringLiteral("KvTextToSpeech.qml"), QString(), true, 0, 0, width(), height(), true);
}
