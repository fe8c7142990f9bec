/*
 * Holds a script for a duration by comparing clock times on each call instead of blocking. The
 * first call records the start and sets m_bStarted; later calls measure from it until the duration
 * is over, then clear the mark so the next run starts a new wait. The duration is a literal or the
 * answer of a reporter, which is asked again on every call.
 */
#include "blockrunner/blocks/control/VPControlWait.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/Blockrunner.h"

CVPControlWait::CVPControlWait(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPControlWait::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap duration = m_mapInputs.value(QStringLiteral("DURATION")).toMap();
    if (duration.contains(QStringLiteral("value"))) {
        const QString text = duration.value(QStringLiteral("value")).toString();
        bool ok = false;
        const double seconds = text.toDouble(&ok);
        // Number and text change together, so a duration that does not parse leaves both as they
        // were.
        if (ok) {
            m_dDurationValue = seconds;
            m_strDurationValue = text;
        }
    }
    if (duration.contains(QStringLiteral("extern")))
        m_strDurationGUID = duration.value(QStringLiteral("extern")).toString();
}

void CVPControlWait::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    const QTime now = BlockClock::now();
    // The start is taken before the reporter is asked, so time the reporter spends unfinished
    // counts towards the wait.
    if (!m_bStarted) {
        m_bStarted = true;
        m_timeStart = now;
    }
    const double elapsed = BlockClock::elapsed(m_timeStart, now);
    double seconds = m_dDurationValue;
    if (!m_strDurationGUID.isEmpty()) {
        bool rDone = false, rYield = false, rHasValue = false;
        QVariant rValue;
        bool ok = false;
        const bool ran =
            runSubBlock(m_strDurationGUID, rDone, rYield, rHasValue, rValue, trackGuid);
        // The start mark stays set here, and the measuring goes on from the same moment.
        if (ran && !rDone) {
            done = false; // asked again on the next run
            yield = rYield;
            return;
        }
        // The answer goes through text, so "1.5" and 1.5 both give 1.5 seconds.
        if (ran && rHasValue)
            seconds = rValue.toString().toDouble(&ok);
        // A reporter that could not run, gave no value or gave no number ends the wait at once,
        // with a yield. The literal is not used in its place.
        if (!ok) {
            done = true;
            yield = true;
            m_bStarted = false;
            return;
        }
    }
    // The elapsed time is compared in milliseconds: 1.5 seconds becomes 1500, so 1499 still waits
    // and 1500 finishes.
    if (elapsed >= seconds * 1000.0) {
        done = true;
        yield = false;
        m_bStarted = false;
    } else {
        done = false;
        yield = true;
    }
}

void CVPControlWait::reset()
{
    // Without this a wait broken off midway would measure its next run from the old start.
    m_bStarted = false;
}

QString CVPControlWait::code(const QString &language)
{
    const QString reporter =
        m_strDurationGUID.isEmpty() ? QString() : m_pEngine->walk().blockCode(m_strDurationGUID, language);
    // Other languages get the reporter's code alone, or nothing for a literal.
    if (language != QLatin1String("python"))
        return reporter;
    return PythonText::fill(QStringLiteral("%1.wait_sec(%2)"),
                            {PythonText::code(QStringLiteral("Ferrow")),
                             PythonText::code(reporter.isEmpty() ? m_strDurationValue : reporter)});
}

void CVPControlWait::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("control_wait"), block);
    QJsonArray duration;
    bool exportExtern = false;
    input(duration, m_strDurationGUID, exportExtern);
    // The literal follows whatever input() wrote, so it is exported beside a reporter too.
    duration.append(QJsonArray{5, m_strDurationValue});
    block.insert(QStringLiteral("inputs"), QJsonObject{{QStringLiteral("DURATION"), duration}});
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    if (exportExtern)
        ControlSupport::exportBlock(m_pEngine, m_strDurationGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
