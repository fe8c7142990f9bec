/*
 * Common ground of the sound blocks: volume limits, the lookup of a sound's name and the two
 * shapes of Scratch export. The writers fill the inputs and the list of exported blocks first and
 * pass both to writeBlock() last.
 */
#include "blockrunner/blocks/sound/SoundSupport.h"

#include <algorithm>
#include <cmath>

CVPSoundBlock::CVPSoundBlock(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

int CVPSoundBlock::heldVolume(double volume)
{
    // Held while still a double, since converting an out-of-range double to int is undefined: 37.9
    // gives 37, -4.2 gives 0 and 1e12 gives 100.
    return int(std::max(0.0, std::min(100.0, std::trunc(volume))));
}

QString CVPSoundBlock::soundName(const QString &language) const
{
    QString lookup = m_sound.literalText;
    QString code;
    if (reporterCode(m_sound.reporter, language, code))
        lookup = code;
    return objectName(lookup);
}

void CVPSoundBlock::writeSoundBlock(QJsonObject &blocks, const QString &opcode)
{
    bool found = false;
    // When no object has this guid, the literal text itself is written to the menu.
    const QString name = objectName(m_sound.literalText, &found);
    QJsonObject inputs;
    QStringList exported;
    writeMenu(inputs, blocks, m_sound, QStringLiteral("sound_sounds_menu"),
              QStringLiteral("SOUND_MENU"), found ? name : m_sound.literalText, exported);
    writeBlock(blocks, opcode, inputs, QJsonObject(), exported);
}

void CVPSoundBlock::writeVolumeBlock(QJsonObject &blocks, const QString &opcode,
                                     const CVPInput &volume)
{
    // Renamed on a copy, so the block's own input keeps its name, such as DVOLUME.
    CVPInput written = volume;
    written.name = QStringLiteral("VOLUME");
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, written, PrimNumber, exported);
    writeBlock(blocks, opcode, inputs, QJsonObject(), exported);
}
