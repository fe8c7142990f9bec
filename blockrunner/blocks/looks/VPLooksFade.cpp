#include "blockrunner/blocks/looks/VPLooksFade.h"

CVPLooksFade::CVPLooksFade(CBlockrunner *engine, QObject *parent, bool fadeIn)
    : CVPLibraryBlock(engine, parent)
    , m_bFadeIn(fadeIn)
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
        sendFraction(0);
        done = false;
        yield = true;
        return;
    }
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
    send(m_bFadeIn ? QStringLiteral("looks_fadeinsec") : QStringLiteral("looks_fadeoutsec"),
         {{QStringLiteral("VALUE"), m_bFadeIn ? fraction : 1.0 - fraction}});
}

QString CVPLooksFade::code(const QString &language)
{
    return pythonLine(language,
                      m_bFadeIn ? QStringLiteral("%1.fade_in_in_sec(%2)")
                                : QStringLiteral("%1.fade_out_in_sec(%2)"),
                      {pythonNumber(m_secs, language)});
}

void CVPLooksFade::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
