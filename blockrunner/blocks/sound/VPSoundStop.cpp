/*
 * Sends one command without inputs and finishes in the same run.
 */
#include "blockrunner/blocks/sound/VPSoundStop.h"

CVPSoundStop::CVPSoundStop(CBlockrunner *engine, QObject *parent)
    : CVPSoundBlock(engine, parent)
{
}

void CVPSoundStop::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("sound_stop"));
    // Nothing is evaluated or awaited, so the step ends without a yield. It has no value to
    // report, and the argument value is left as it was.
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPSoundStop::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.sound_stop_all()"));
}

void CVPSoundStop::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("sound_stopallsounds"), QJsonObject(), QJsonObject(), {});
}
