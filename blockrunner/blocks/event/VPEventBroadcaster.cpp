/*
 * Runs both broadcast blocks from one implementation, with a table row deciding the opcode, the
 * Python call and whether the block waits. A run finds the name, typed or answered by a plugged-in
 * block, and hands it to send, which delivers the message and decides done and yield. The waiting
 * kind is run again each tick until its receivers finish, and m_bSent is the state that carries it
 * across those runs. That flag must be false when a new execution begins, which both the end of a
 * wait and reset ensure.
 */
#include "blockrunner/blocks/event/VPEventBroadcaster.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/Blockrunner.h"

#include "framework/IKvPage.h"

const CVPEventBroadcaster::Row &CVPEventBroadcaster::row(Kind kind)
{
    // Indexed directly by Kind without a bounds check, so the rows must stay in the order of the
    // enum.
    static const Row rows[] = {
        {"event_broadcast", false, "broadcast_signal"},
        {"event_broadcastandwait", true, "broadcast_signal_and_wait"},
    };
    return rows[kind];
}

CVPEventBroadcaster::CVPEventBroadcaster(Kind kind, CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
    , m_row(row(kind))
{
}

void CVPEventBroadcaster::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap option = m_mapFields.value(QStringLiteral("BROADCAST_OPTION")).toMap();
    if (option.contains(QStringLiteral("value")))
        m_strOptionValue = option.value(QStringLiteral("value")).toString();
    if (option.contains(QStringLiteral("extern")))
        m_strOptionGUID = option.value(QStringLiteral("extern")).toString();
}

void CVPEventBroadcaster::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    // The common case, a typed name, skips the supplier's locals and nested run, which are kept
    // out of line in runSupplied.
    if (m_strOptionGUID.isEmpty())
        send(m_strOptionValue, done, yield);
    else
        runSupplied(done, yield, hasValue, trackGuid);
}

Q_NEVER_INLINE void CVPEventBroadcaster::runSupplied(bool &done, bool &yield, bool &hasValue, const QString &trackGuid)
{
    // The block plugged into the option answers the name, asked again on
    // every run (also while waiting).
    bool answered = false;
    QString supplied;
    if (!EventSupport::supply(m_pEngine, m_strOptionGUID, trackGuid, answered, supplied, yield,
                              hasValue)) {
        // While the supplier is unfinished send is not reached, so m_bSent keeps its value and a
        // wait already begun is not restarted.
        done = false;
        return;
    }
    // The supplier's value was used up as the name; the broadcast itself answers none.
    hasValue = false;
    send(answered ? supplied : m_strOptionValue, done, yield);
}

void CVPEventBroadcaster::send(const QString &name, bool &done, bool &yield)
{
    // For the plain kind the first test always holds, so every run sends. For the waiting kind,
    // take receivers that need two ticks: the first run sends and sets m_bSent, the second skips
    // this part and only asks whether they are done, and the run that finds them done clears the
    // flag so that the next execution sends again.
    if (!m_row.waits || !m_bSent) {
        m_bSent = m_row.waits;
        if (m_pEngine && !m_pEngine->commandsWatched()) {
            // Nothing else hears the engine's commands: the message goes
            // straight to the page, the engine's moves settled first as
            // before any command.
            m_pEngine->settleMove();
            if (IKvPage *page = m_pEngine->getBelongPage())
                page->broadcast(name, m_row.waits);
        } else if (m_pEngine) {
            // With the commands watched, the message goes out as a map under the row's opcode, so
            // listeners can tell the two kinds apart.
            QVariantMap command{{QStringLiteral("command"), QLatin1String(m_row.opcode)},
                                {QStringLiteral("BROADCAST_OPTION"), name}};
            m_pEngine->doSendCommand(command);
        }
    }
    // Done, unless it waits for the receivers: then it asks again next tick.
    done = true;
    yield = false;
    if (m_row.waits) {
        // A missing engine counts as all done; otherwise the block would yield forever with nobody
        // to answer.
        if (!m_pEngine || m_pEngine->checkMessageAllDone(name)) {
            m_bSent = false;
        } else {
            done = false;
            yield = true;
        }
    }
}

// A script stopped in the middle of a wait leaves m_bSent set; without this its next execution
// would skip the message and only wait.
void CVPEventBroadcaster::reset()
{
    m_bSent = false;
}

QString CVPEventBroadcaster::code(const QString &language)
{
    const QString supplier = m_strOptionGUID.isEmpty() || !m_pEngine
                                 ? QString()
                                 : m_pEngine->walk().blockCode(m_strOptionGUID, language);
    if (language != QLatin1String("python"))
        return supplier;
    // The method name is joined into the pattern before filling, so only the module and the
    // argument are placeholders: the waiting kind with the name go gives
    // broadcast_signal_and_wait('go').
    const QString call = QLatin1String(m_row.python);
    if (!supplier.isEmpty())
        return PythonText::fill(QStringLiteral("%1.") + call + QStringLiteral("(%2)"),
                                {PythonText::code(QStringLiteral("Ferrow")), PythonText::code(supplier)});
    return PythonText::fill(QStringLiteral("%1.") + call + QStringLiteral("('%2')"),
                            {PythonText::code(QStringLiteral("Ferrow")),
                             PythonText::quoted(m_strOptionValue)});
}

void CVPEventBroadcaster::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QLatin1String(m_row.opcode), block);
    QJsonArray option;
    bool exportExtern = false;
    input(option, m_strOptionGUID, exportExtern);
    // The GUID is looked up by the typed name, also when a block is plugged in, and is empty
    // without an engine.
    option.append(QJsonArray{11, m_strOptionValue,
                             m_pEngine ? m_pEngine->getBroadcastGUID(m_strOptionValue) : QString()});
    block.insert(QStringLiteral("inputs"), QJsonObject{{QStringLiteral("BROADCAST_INPUT"), option}});
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    // The plugged-in block is exported only when input asked for it; the chain below follows in
    // either case.
    if (exportExtern)
        ControlSupport::exportBlock(m_pEngine, m_strOptionGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
