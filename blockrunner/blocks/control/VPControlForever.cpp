/*
 * Repeats a body of blocks by keeping its place in m_strCurrentSubTrackGUID, which parsing,
 * reset() and both callbacks handed to runLoopPass() set to the body's first block.
 */
#include "blockrunner/blocks/control/VPControlForever.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

void CVPControlForever::parseJsonObject(QJsonObject &block)
{
    CVPWrapBlock::parseJsonObject(block);
    m_strCurrentSubTrackGUID = m_strSubTrackGUID;
}

void CVPControlForever::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    // With an empty body there is nothing to step through, so the block yields and stays
    // unfinished, and whatever follows it is not reached.
    if (m_strCurrentSubTrackGUID.isEmpty()) {
        done = false;
        yield = true;
        return;
    }
    runLoopPass(
        trackGuid,
        [this](bool, bool &, bool &) {
            SharedText::assignText(m_strCurrentSubTrackGUID, m_strSubTrackGUID);
            return false;
        },
        [this] { m_strCurrentSubTrackGUID = m_strSubTrackGUID; }, done, yield);
}

void CVPControlForever::reset()
{
    ++m_nResets;
    // Gives up the place reached in the body, so the next run starts from its first block.
    m_strCurrentSubTrackGUID = m_strSubTrackGUID;
}

QString CVPControlForever::code(const QString &language)
{
    return QStringLiteral("while True:\r\n") +
           PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrackGUID, language));
}

void CVPControlForever::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    insertExtern(inputs, QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
    writeScratch(QStringLiteral("control_forever"), inputs, {m_strSubTrackGUID}, blocks);
}
