/*
 * Evaluates MESSAGE, sends it with one looks_think command and finishes at once. Nothing here
 * counts time, so the bubble outlives the run that showed it.
 */
#include "blockrunner/blocks/looks/VPLooksThink.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksThink::CVPLooksThink(CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
{
    declare({&m_message});
}

void CVPLooksThink::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Until the message is ready nothing is sent, so the bubble never shows a half-evaluated text.
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    send(QStringLiteral("looks_think"),
         {{QStringLiteral("VALUE"), true}, {QStringLiteral("MESSAGE"), m_message.text}});
    done = true;
    yield = false;
    hasValue = false;
}

void CVPLooksThink::stop()
{
    // Names the same command as run(), since the bubble may still be up long after the block is
    // done.
    sendStop(QStringLiteral("looks_think"));
}

QString CVPLooksThink::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.show_think('%2')"),
                      {pythonText(m_message, language)});
}

void CVPLooksThink::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_message, PrimText, exported);
    writeBlock(blocks, QStringLiteral("looks_think"), inputs, QJsonObject(), exported);
}
