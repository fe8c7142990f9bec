/*
 * Shows a thought for SECS seconds by handing its two inputs and m_run to runTimedBubble(), which
 * is called again on later runs until the time has passed.
 */
#include "blockrunner/blocks/looks/VPLooksThinkForSecs.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksThinkForSecs::CVPLooksThinkForSecs(CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
{
    declare({&m_message, &m_secs});
}

void CVPLooksThinkForSecs::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    runTimedBubble(QStringLiteral("looks_think"), m_message, m_secs, m_run, done, yield, hasValue,
                   trackGuid);
}

void CVPLooksThinkForSecs::reset()
{
    // Without this a restarted block would find m_run still started and skip evaluating its inputs
    // and showing the bubble.
    m_run.reset();
}

void CVPLooksThinkForSecs::stop()
{
    // The normal hiding happens in a later run, which a stopped script no longer gets.
    sendStop(QStringLiteral("looks_think"));
}

QString CVPLooksThinkForSecs::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.show_think_for_sec('%2', %3)"),
                      {pythonText(m_message, language), pythonNumber(m_secs, language)});
}

void CVPLooksThinkForSecs::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_message, PrimText, exported);
    writeInput(inputs, m_secs, PrimNumber, exported);
    writeBlock(blocks, QStringLiteral("looks_thinkforsecs"), inputs, QJsonObject(), exported);
}
