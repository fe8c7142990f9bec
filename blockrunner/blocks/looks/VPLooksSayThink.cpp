/*
 * Runs speech and thought bubbles, plain or timed, from one table row chosen by the kind. A plain
 * bubble evaluates its message, sends the command and is finished; a timed one leaves evaluation,
 * sending and waiting to the shared step, with its progress in m_run.
 */
#include "blockrunner/blocks/looks/VPLooksSayThink.h"

#include "blockrunner/blocks/BlockStep.h"
#include "blockrunner/core/Blockrunner.h"

const CVPLooksSayThink::Row &CVPLooksSayThink::row(Kind kind)
{
    // The kind is the index, so the rows must keep the order of the enumerators. The table is
    // static, so the returned reference stays valid.
    static const Row rows[] = {
        {"looks_say", "looks_say", false, "%1.show_say('%2')"},
        {"looks_think", "looks_think", false, "%1.show_think('%2')"},
        {"looks_sayforsecs", "looks_say", true, "%1.show_say_for_sec('%2', %3)"},
        {"looks_thinkforsecs", "looks_think", true, "%1.show_think_for_sec('%2', %3)"},
    };
    return rows[kind];
}

CVPLooksSayThink::CVPLooksSayThink(Kind kind, CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
    , m_row(row(kind))
{
    // Plain bubbles leave m_secs undeclared, as they have no such input.
    if (m_row.timed)
        declare({&m_message, &m_secs});
    else
        declare({&m_message});
}

void CVPLooksSayThink::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    const QString command = QLatin1String(m_row.command);
    if (m_row.timed) {
        runTimedBubble(command, m_message, m_secs, m_run, done, yield, hasValue, trackGuid);
        return;
    }
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    send(command, {{QStringLiteral("VALUE"), true}, {QStringLiteral("MESSAGE"), m_message.text}});
    BlockStep::finished().apply(done, yield, hasValue, value);
}

void CVPLooksSayThink::reset()
{
    if (m_row.timed)
        m_run.reset();
    else
        CVPLooksSpeechBlock::reset();
}

void CVPLooksSayThink::stop()
{
    // Uses the command, not the opcode: "looks_thinkforsecs" stops with "looks_think".
    sendStop(QLatin1String(m_row.command));
}

QString CVPLooksSayThink::code(const QString &language)
{
    if (m_row.timed)
        return pythonLine(language, QLatin1String(m_row.python),
                          {pythonText(m_message, language), pythonNumber(m_secs, language)});
    // The plain patterns have no %3, so the seconds must be left out.
    return pythonLine(language, QLatin1String(m_row.python), {pythonText(m_message, language)});
}

void CVPLooksSayThink::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_message, PrimText, exported);
    if (m_row.timed)
        writeInput(inputs, m_secs, PrimNumber, exported);
    writeBlock(blocks, QLatin1String(m_row.opcode), inputs, QJsonObject(), exported);
}
