/*
 * Fades the owner by sending its opacity step by step while the script waits. The first run reads
 * the duration and starts m_run, later runs send the current fraction, and the run that finds the
 * time expired sends the end value and finishes. reset drops a fade under way.
 */
#include "blockrunner/blocks/looks/VPLooksFade.h"

// The family's table.
const CVPLooksFade::Kind CVPLooksFade::kFadeIn{"looks_fadeinsec", true, "%1.fade_in_in_sec(%2)"};
const CVPLooksFade::Kind CVPLooksFade::kFadeOut{"looks_fadeoutsec", false,
                                                "%1.fade_out_in_sec(%2)"};

CVPLooksFade::CVPLooksFade(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPLibraryBlock(engine, parent)
    , m_kind(kind)
{
    declare({&m_secs});
}

void CVPLooksFade::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    if (!m_run.started()) {
        // The duration is read once, when the fade starts.
        if (!evaluateAll(done, yield, hasValue, trackGuid))
            return;
        m_run.start(m_secs.number);
        // The start value goes out at once, so even a fade of no length takes at least two runs:
        // this one and the one that ends it.
        sendFraction(0);
        done = false;
        yield = true;
        return;
    }
    // Tested before the fraction is read, so the last value sent is exactly the end value.
    if (m_run.expired()) {
        sendFraction(1);
        m_run.finish();
        done = true;
        yield = true;
        return;
    }
    sendFraction(m_run.fraction());
    done = false;
    yield = true;
}

void CVPLooksFade::reset()
{
    m_run.reset();
}

void CVPLooksFade::sendFraction(double fraction)
{
    // Fading out mirrors the fraction: 0.25 of the way sends 0.75.
    send(QLatin1String(m_kind.command),
         {{QStringLiteral("VALUE"), m_kind.fadeIn ? fraction : 1.0 - fraction}});
}

QString CVPLooksFade::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python), {pythonNumber(m_secs, language)});
}

void CVPLooksFade::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
