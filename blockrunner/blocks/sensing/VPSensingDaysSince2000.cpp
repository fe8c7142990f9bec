/*
 * Answers the number of days since the start of 2000, in one pass and without inputs. The day
 * comes from SensingClock::now(), so a replaced clock decides it as well.
 */
#include "blockrunner/blocks/sensing/VPSensingDaysSince2000.h"

#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/blocks/sensing/SensingClock.h"

CVPSensingDaysSince2000::CVPSensingDaysSince2000(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPSensingDaysSince2000::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    // The skip has set the results by itself, so run() must return without touching them.
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The time of day is dropped first, so the value changes at midnight.
    value = SensingClock::daysSince2000(SensingClock::now().date());
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPSensingDaysSince2000::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_days_since_2000()"));
}

void CVPSensingDaysSince2000::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("sensing_dayssince2000"), QJsonObject(), QJsonObject(), {});
}
