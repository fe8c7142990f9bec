/*
 * Common ground for blocks that wrap a script. Parsing stores the GUID of the script's first
 * block, inputs are asked through askInput, and a branch step that did not run ends in
 * branchNotRun. A run that did not happen can mean a missing block or a turn whose runs are spent,
 * so both paths ask waitForRuns to tell the two apart. On export the block writes itself first,
 * then the blocks it refers to.
 */
#include "blockrunner/blocks/control/VPWrapBlock.h"

#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

#include <QByteArray>
#include <QJsonArray>

CVPWrapBlock::CVPWrapBlock(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

CVPWrapBlock::~CVPWrapBlock() = default;

void CVPWrapBlock::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    readExtern(QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
    m_nSubTable = 0; // the first block may change
}

bool CVPWrapBlock::usesTimer()
{
    return ControlSupport::chainUsesTimer(m_pEngine, m_strSubTrackGUID);
}

CVPBaseBlock *CVPWrapBlock::findSubBlock()
{
    // Pointer and table number are stored together: subBlock() trusts the pointer only while the
    // number matches. A null result is kept the same way, so a missing block is not looked up
    // again until the table changes.
    m_pSubBlock = m_pEngine->getBlock(m_strSubTrackGUID);
    m_nSubTable = m_pEngine->blockTable();
    return m_pSubBlock;
}

void CVPWrapBlock::readExtern(const QString &name, QString &guid) const
{
    QVariant external;
    if (inputEntry(name, InputEntry::Extern, external))
        guid = external.toString();
}

bool CVPWrapBlock::runReporter(const QString &guid, const QString &trackGuid, bool &rDone,
                               bool &rYield, bool &rHasValue, QVariant &rValue)
{
    CVPBaseBlock *reporter = m_pEngine ? m_reporterLink.find(m_pEngine, guid) : nullptr;
    // When the run is refused but waitForRuns accepts, this still returns true, with the out flags
    // set by the wait; the caller then sees a reporter that is under way, not a missing one.
    return reporter && (m_pEngine->runs().runNested(reporter, rDone, rYield, rHasValue, rValue, trackGuid) ||
                        waitForRuns(rDone, rYield));
}

bool CVPWrapBlock::askInput(const QString &guid, const QString &trackGuid, bool &answered,
                            QVariant &answer, bool &done, bool &yield, bool &hasValue)
{
    // Stays false when the reporter is missing, while the call returns true: the block goes on
    // without a value.
    answered = false;
    bool rDone = false, rYield = false, rHasValue = false;
    // The reporter's run answers into `answer` itself.
    if (!runReporter(guid, trackGuid, rDone, rYield, rHasValue, answer))
        return true;
    if (!rDone) {
        done = false;
        yield = rYield;
        hasValue = rHasValue;
        return false;
    }
    answered = rHasValue;
    return true;
}

QString CVPWrapBlock::reporterCode(const QString &guid, const QString &language)
{
    return m_pEngine ? m_pEngine->walk().blockCode(guid, language) : QString();
}

void CVPWrapBlock::branchNotRun(CVPBaseBlock *sub, bool &done, bool &yield)
{
    if (sub && waitForRuns(done, yield))
        return; // the turn's runs are spent: the branch goes on at this block next turn
    // A branch whose block is missing is over: the script goes on after it.
    ControlSupport::reportMissing("fatal error, block not found !!!!!", QString());
    // Flag and GUID are cleared together, so the next run starts as a fresh entry instead of
    // resuming a branch that is over.
    m_bEntered = false;
    m_strCurrentSubTrackGUID.clear();
    done = true;
    yield = false;
}

void CVPWrapBlock::reportMissingSub()
{
    // className() comes from the virtual metaObject(), so the line names the derived block. The
    // array has to outlive the call below, since constData() points into it.
    const QByteArray prefix = QByteArray(metaObject()->className()) +
                              " fatal error, block not found !!!!! m_strCurrentSubTrackGUID=";
    ControlSupport::reportMissing(prefix.constData(), m_strCurrentSubTrackGUID);
}

void CVPWrapBlock::insertExtern(QJsonObject &inputs, const QString &name, const QString &guid)
{
    if (!guid.isEmpty())
        inputs.insert(name, QJsonArray{2, guid});
}

void CVPWrapBlock::writeScratch(const QString &opcode, const QJsonObject &inputs,
                                const QStringList &exported, QJsonObject &blocks)
{
    QJsonObject block;
    header(opcode, block);
    block.insert(QStringLiteral("inputs"), inputs);
    block.insert(QStringLiteral("fields"), QJsonObject());
    // insert() stores a copy, so inputs and fields must be in place by now.
    blocks.insert(m_strGUID, block);
    for (const QString &guid : exported)
        ControlSupport::exportBlock(m_pEngine, guid, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
