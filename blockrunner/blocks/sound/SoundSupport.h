#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// What the sound blocks share: the sound choice (a sound object of the page,
// named by its guid in the field SOUND_MENU), its program text and its menu in
// the Scratch export.
class CVPSoundBlock : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSoundBlock(CBlockrunner *engine, QObject *parent);

protected:
    // The page volume after a change, held to 0..100 (the amount truncated
    // toward zero first).
    static int heldVolume(double volume);
    // The sound object's name for the program text: the object of the guid,
    // or of the reporter's text when a reporter block is plugged in; empty
    // when no object answers.
    QString soundName(const QString &language) const;
    // "sound_play" and "sound_playuntildone" export the sound as a menu.
    void writeSoundBlock(QJsonObject &blocks, const QString &opcode);
    // A volume input, written under the name VOLUME whatever the block calls it.
    void writeVolumeBlock(QJsonObject &blocks, const QString &opcode, const CVPInput &volume);

    CVPInput m_sound = CVPInput::menuInput(QStringLiteral("SOUND_MENU"));
};
