/*
 * Shows MESSAGE for a number of seconds by handing both inputs and the run state to the shared
 * timed bubble step. That state, m_run, is a member because the wait spans several calls of run();
 * reset() clears it.
 */
#include "blockrunner/blocks/looks/VPLooksSayForSecs.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksSayForSecs::CVPLooksSayForSecs(CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
{
    declare({&m_message, &m_secs});
}

void CVPLooksSayForSecs::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Sends under "looks_say", not the block's own opcode, and stop() has to use the same name.
    runTimedBubble(QStringLiteral("looks_say"), m_message, m_secs, m_run, done, yield, hasValue,
                   trackGuid);
}

void CVPLooksSayForSecs::reset()
{
    m_run.reset();
}

void CVPLooksSayForSecs::stop()
{
    sendStop(QStringLiteral("looks_say"));
}

QString CVPLooksSayForSecs::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.show_say_for_sec('%2', %3)"),
                      {pythonText(m_message, language), pythonNumber(m_secs, language)});
}

void CVPLooksSayForSecs::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_message, PrimText, exported);
    // The message is exported as text but the seconds as a number, each with its own primitive
    // type.
    writeInput(inputs, m_secs, PrimNumber, exported);
    writeBlock(blocks, QStringLiteral("looks_sayforsecs"), inputs, QJsonObject(), exported);
}
