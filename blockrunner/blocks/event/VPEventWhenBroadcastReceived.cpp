/*
 * Starts its script when a broadcast of the chosen name arrives. Each run asks the engine for a
 * message later than the last one taken, and m_nLastSequence is the only state that moves forward.
 * The hat reports done only when it has taken a message, so the script below runs once per
 * message. The program text wraps the script in a function that compares the signal's name.
 */
#include "blockrunner/blocks/event/VPEventWhenBroadcastReceived.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/Blockrunner.h"

#include "framework/KVRootObject.h"

#include <QDebug>

CVPEventWhenBroadcastReceived::CVPEventWhenBroadcastReceived(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPEventWhenBroadcastReceived::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap option = m_mapFields.value(QStringLiteral("BROADCAST_OPTION")).toMap();
    if (option.contains(QStringLiteral("value")))
        m_strOptionValue = option.value(QStringLiteral("value")).toString();
    // Publishes the name in the same nested shape as the parsed field; this runs even if the field
    // had no value, so the entry is present after every parse.
    m_mapTriggerParams.insert(QStringLiteral("BROADCAST_OPTION"),
                              QVariantMap{{QStringLiteral("value"), m_strOptionValue}});
}

void CVPEventWhenBroadcastReceived::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Not done without a yield is the answer for nothing received, and the early returns below
    // rely on these values.
    done = false;
    yield = false;
    hasValue = false;
    QTime time;
    quint64 sequence = 0;
    if (!m_pEngine)
        return;
    // Each message once, in order: one sent while the script runs, or a second
    // one of the same tick, waits for the script to come back to this hat.
    if (!m_pEngine->receiveMessage(m_strOptionValue, m_nLastSequence, time, sequence)) {
        CKVRootObject *owner = m_pEngine->getRootObj();
        // This second lookup leaves out the last sequence and serves the debug line alone;
        // whatever it finds, the hat stays not done and m_nLastSequence is unchanged.
        if (owner && owner->GetType() == 11300 &&
            m_pEngine->receiveMessage(m_strOptionValue, time, sequence))
            qDebug().noquote() << QStringLiteral("same message guid = ") + owner->getObjectGUID();
        return;
    }
    // Without this step the next run would ask from the same point again and could start the
    // script twice for one message. After taking sequence 5, for example, the next request passes
    // 5 as the last one seen.
    m_nLastSequence = sequence;
    done = true;
}

QString CVPEventWhenBroadcastReceived::code(const QString &language)
{
    // Two header lines open a function and an if, so the body needs eight blanks; an empty script
    // still gets a "pass" inside the if.
    return EventSupport::hatFunction(
        m_pEngine,
        {QStringLiteral("def when_broadcast_received(signal):"),
         PythonText::fill(QStringLiteral("    if signal== '%1':"), {PythonText::quoted(m_strOptionValue)})},
        m_strNextGUID, language, 8);
}

void CVPEventWhenBroadcastReceived::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("event_whenbroadcastreceived"), block);
    block.insert(QStringLiteral("inputs"), QJsonObject());
    // The field pairs the name with the engine's GUID for it, the lookup the sending blocks also
    // use, so both sides of a broadcast export the same identifier.
    block.insert(QStringLiteral("fields"),
                 QJsonObject{{QStringLiteral("BROADCAST_OPTION"),
                              QJsonArray{m_strOptionValue,
                                         m_pEngine ? m_pEngine->getBroadcastGUID(m_strOptionValue)
                                                   : QString()}}});
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
