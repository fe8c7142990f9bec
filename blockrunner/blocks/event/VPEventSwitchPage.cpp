/*
 * Switches the document's page in two stages: first the page number is settled, then the command
 * waits until the engine's page is the document's current one. m_bEvaluated marks the first stage
 * as complete, so a block that yields for the second does not run its supplier again. Sending the
 * command or calling reset clears the mark and brings back the typed number for the next
 * execution.
 */
#include "blockrunner/blocks/event/VPEventSwitchPage.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPEventSwitchPage::CVPEventSwitchPage(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPEventSwitchPage::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    EventSupport::readPageIndex(m_mapInputs, m_nPageIndexValue, m_strPageIndexGUID);
    // Gives the working number a valid start; it differs from the typed one only between a
    // supplier's answer and the send or reset.
    m_nPageIndex = m_nPageIndexValue;
}

void CVPEventSwitchPage::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    if (!m_bEvaluated) {
        // Starts from the typed number, which stands if the supplier gives no answer.
        m_nPageIndex = m_nPageIndexValue;
        bool answered = false;
        QString supplied;
        if (!EventSupport::supply(m_pEngine, m_strPageIndexGUID, trackGuid, answered, supplied,
                                  yield, hasValue)) {
            done = false;
            return;
        }
        // An answer that is no whole decimal number gives page 0, not the typed page: "3" gives 3,
        // while "3.5" or "next" gives 0.
        if (answered)
            m_nPageIndex = supplied.toInt(nullptr, 10);
        // Set only once the supplier is done; until then each run asks it again.
        m_bEvaluated = true;
    }
    hasValue = false;
    if (m_pEngine && m_pEngine->currentPage() == m_pEngine->docCurrentPage()) {
        // The number is copied into the command before the fields are put back just below; in the
        // other order a supplier's answer would be lost.
        QVariantMap command{{QStringLiteral("command"), QStringLiteral("event_switchpage")},
                            {QStringLiteral("VALUE"), m_nPageIndex}};
        m_bEvaluated = false;
        m_nPageIndex = m_nPageIndexValue;
        done = true;
        yield = false;
        // Sent last, with the block's state and outputs already settled, so nothing here is
        // touched after the switch.
        m_pEngine->doSendCommand(command);
        return;
    }
    // Another page is current: the number is kept and the comparison made again on the next run.
    done = false;
    yield = true;
}

void CVPEventSwitchPage::reset()
{
    m_bEvaluated = false;
    m_nPageIndex = m_nPageIndexValue;
}

QString CVPEventSwitchPage::code(const QString &language)
{
    const QString supplier = EventSupport::suppliedCode(m_pEngine, m_strPageIndexGUID, language);
    if (language != QLatin1String("python"))
        return supplier;
    if (!supplier.isEmpty())
        return PythonText::fill(QStringLiteral("%1.switch_page(%2)"),
                                {PythonText::code(QStringLiteral("Ferrow")), PythonText::code(supplier)});
    // A typed number is written as a string, so page 3 gives switch_page('3'), while a supplier's
    // expression goes in bare.
    return PythonText::fill(QStringLiteral("%1.switch_page('%2')"),
                            {PythonText::code(QStringLiteral("Ferrow")),
                             PythonText::code(QString::number(m_nPageIndexValue))});
}

void CVPEventSwitchPage::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
