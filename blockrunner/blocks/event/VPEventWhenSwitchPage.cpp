/*
 * Starts a script when the engine reports a switch to the block's page with a time not yet taken.
 * The page is a literal or the answer of a supplier block, which run() asks for anew each time
 * before it looks at the engine. The time of the last switch taken is the only state kept between
 * runs.
 */
#include "blockrunner/blocks/event/VPEventWhenSwitchPage.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/Blockrunner.h"

CVPEventWhenSwitchPage::CVPEventWhenSwitchPage(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
    , m_timeLastSwitch(BlockClock::now())
{
}

void CVPEventWhenSwitchPage::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    EventSupport::readPageIndex(m_mapInputs, m_nPageIndexValue, m_strPageIndexGUID);
}

void CVPEventWhenSwitchPage::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    done = false;
    yield = false;
    hasValue = false;
    qint32 page = m_nPageIndexValue;
    bool answered = false;
    QString supplied;
    // While the supplier has not answered, the hat returns without firing, and the flags are as
    // supply() left them.
    if (!EventSupport::supply(m_pEngine, m_strPageIndexGUID, trackGuid, answered, supplied, yield,
                              hasValue))
        return;
    // Text that is not a whole number gives 0, so "3" selects page 3 while "abc" fails the page
    // test below and never fires.
    if (answered)
        page = supplied.toInt(nullptr, 10);
    QTime time;
    if (page <= 0 || !m_pEngine || !m_pEngine->pageSwitched(page, time) || time == m_timeLastSwitch)
        return;
    m_timeLastSwitch = time;
    done = true;
}

QString CVPEventWhenSwitchPage::code(const QString &language)
{
    const QString supplier = EventSupport::suppliedCode(m_pEngine, m_strPageIndexGUID, language);
    const QString page = supplier.isEmpty() ? QString::number(m_nPageIndexValue) : supplier;
    return EventSupport::hatFunction(
        m_pEngine,
        {QStringLiteral("def when_page_changed(pageid):"),
         PythonText::fill(QStringLiteral("    if pageid== '%1':"), {PythonText::quoted(page)})},
        m_strNextGUID, language, 8);
}

bool CVPEventWhenSwitchPage::exportable()
{
    return false;
}
