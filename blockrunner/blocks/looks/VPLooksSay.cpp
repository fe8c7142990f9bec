/*
 * Shows MESSAGE in a bubble and finishes at once, so the script goes on while the bubble stays.
 * Stopping the block is what sends the matching stop for "looks_say".
 */
#include "blockrunner/blocks/looks/VPLooksSay.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksSay::CVPLooksSay(CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
{
    declare({&m_message});
}

void CVPLooksSay::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                      const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // A reporter that isn't done yet ends the call here with its flags set; the command waits for
    // a later call.
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    send(QStringLiteral("looks_say"),
         {{QStringLiteral("VALUE"), true}, {QStringLiteral("MESSAGE"), m_message.text}});
    done = true;
    yield = false;
    hasValue = false;
}

void CVPLooksSay::stop()
{
    sendStop(QStringLiteral("looks_say"));
}

QString CVPLooksSay::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.show_say('%2')"),
                      {pythonText(m_message, language)});
}

void CVPLooksSay::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_message, PrimText, exported);
    // Takes the list that writeInput() was given, so the input has to be written before the block.
    writeBlock(blocks, QStringLiteral("looks_say"), inputs, QJsonObject(), exported);
}
