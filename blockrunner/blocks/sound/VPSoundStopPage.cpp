/*
 * Stops the sounds of the page with one command that has no inputs and ends in the same run.
 */
#include "blockrunner/blocks/sound/VPSoundStopPage.h"

CVPSoundStopPage::CVPSoundStopPage(CBlockrunner *engine, QObject *parent)
    : CVPSoundBlock(engine, parent)
{
}

void CVPSoundStopPage::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("sound_stop_page"));
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPSoundStopPage::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.sound_stop_instage()"));
}

void CVPSoundStopPage::toScratch(QJsonObject &blocks)
{
    // This opcode says nothing of the page, so the narrower scope lives only in the live command
    // and the Python line.
    writeBlock(blocks, QStringLiteral("sound_stopallsounds"), QJsonObject(), QJsonObject(), {});
}
