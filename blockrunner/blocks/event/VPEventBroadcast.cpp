/*
 * Sends a named broadcast as a command and is done in the same run, without waiting for receivers.
 * Parsing takes a typed name and the GUID of a plugged-in block from the same field. A run asks
 * that block first and uses the typed name only when it gives no answer. The program text and the
 * Scratch export follow the same two sources, so a change to how the name is stored touches all of
 * them.
 */
#include "blockrunner/blocks/event/VPEventBroadcast.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPEventBroadcast::CVPEventBroadcast(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPEventBroadcast::parseJsonObject(QJsonObject &block)
{
    // The base parse comes first, as the field map read next is taken from the members it leaves
    // behind.
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap option = m_mapFields.value(QStringLiteral("BROADCAST_OPTION")).toMap();
    if (option.contains(QStringLiteral("value")))
        m_strOptionValue = option.value(QStringLiteral("value")).toString();
    if (option.contains(QStringLiteral("extern")))
        m_strOptionGUID = option.value(QStringLiteral("extern")).toString();
}

void CVPEventBroadcast::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    // The typed name is the default; with no block plugged in, supply returns true at once with
    // answered false and this name is sent.
    QString name = m_strOptionValue;
    bool answered = false;
    QString supplied;
    if (!EventSupport::supply(m_pEngine, m_strOptionGUID, trackGuid, answered, supplied, yield,
                              hasValue)) {
        // The supplier has not finished: yield and hasValue already carry its state, and nothing
        // has been sent, so the next run starts over from the supplier.
        done = false;
        return;
    }
    if (answered)
        name = supplied;
    QVariantMap command{{QStringLiteral("command"), QStringLiteral("event_broadcast")},
                        {QStringLiteral("BROADCAST_OPTION"), name}};
    // The outputs are settled before the command goes out, so they are valid whatever the command
    // sets off; without an engine the block still finishes.
    done = true;
    yield = false;
    hasValue = false;
    if (m_pEngine)
        m_pEngine->doSendCommand(command);
}

QString CVPEventBroadcast::code(const QString &language)
{
    // For a language other than Python only the supplier's text comes back, which is empty when
    // nothing is plugged in.
    const QString supplier =
        m_strOptionGUID.isEmpty() || !m_pEngine ? QString() : m_pEngine->blockCode(m_strOptionGUID, language);
    if (language != QLatin1String("python"))
        return supplier;
    if (!supplier.isEmpty())
        return PythonText::fill(QStringLiteral("%1.broadcast_signal(%2)"),
                                {PythonText::code(QStringLiteral("Ferrow")), PythonText::code(supplier)});
    // A typed name is written as a quoted literal, so go becomes broadcast_signal('go'), while a
    // supplier's expression above stays unquoted.
    return PythonText::fill(QStringLiteral("%1.broadcast_signal('%2')"),
                            {PythonText::code(QStringLiteral("Ferrow")),
                             PythonText::quoted(m_strOptionValue)});
}

void CVPEventBroadcast::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("event_broadcast"), block);
    QJsonArray option;
    bool exportExtern = false;
    input(option, m_strOptionGUID, exportExtern);
    // The typed name is appended even when a block is plugged in, so the export keeps both.
    option.append(QJsonArray{11, m_strOptionValue,
                             m_pEngine ? m_pEngine->getBroadcastGUID(m_strOptionValue) : QString()});
    block.insert(QStringLiteral("inputs"), QJsonObject{{QStringLiteral("BROADCAST_INPUT"), option}});
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    // Blocks reached by GUID are exported only after this one is in the map: first the supplier,
    // if input asked for it, then the rest of the chain.
    if (exportExtern)
        ControlSupport::exportBlock(m_pEngine, m_strOptionGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
