#include "blockrunner/blocks/control/VPControlForever.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPControlForever::CVPControlForever(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

CVPControlForever::~CVPControlForever() = default;

void CVPControlForever::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap substack = m_mapInputs.value(QStringLiteral("SUBSTACK")).toMap();
    if (substack.contains(QStringLiteral("extern"))) {
        m_strSubTrackGUID = substack.value(QStringLiteral("extern")).toString();
        m_strCurrentSubTrackGUID = m_strSubTrackGUID;
    }
}

void CVPControlForever::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    if (m_strCurrentSubTrackGUID.isEmpty()) {
        done = false;
        yield = true;
        return;
    }
    ControlSupport::runPass(
        m_pEngine, m_strCurrentSubTrackGUID, trackGuid,
        [this](bool, bool &, bool &) {
            m_strCurrentSubTrackGUID = m_strSubTrackGUID;
            return false;
        },
        [this] {
            ControlSupport::reportMissing(
                "CVPControlForever fatal error, block not found !!!!! m_strCurrentSubTrackGUID=",
                m_strCurrentSubTrackGUID);
            m_strCurrentSubTrackGUID = m_strSubTrackGUID;
        },
        done, yield);
}

void CVPControlForever::reset()
{
    m_strCurrentSubTrackGUID = m_strSubTrackGUID;
}

QString CVPControlForever::code(const QString &language)
{
    return QStringLiteral("while True:\r\n") +
           PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrackGUID, language));
}

bool CVPControlForever::usesTimer()
{
    return ControlSupport::chainUsesTimer(m_pEngine, m_strSubTrackGUID);
}

void CVPControlForever::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("control_forever"), block);
    QJsonObject inputs;
    if (!m_strSubTrackGUID.isEmpty())
        inputs.insert(QStringLiteral("SUBSTACK"), QJsonArray{2, m_strSubTrackGUID});
    block.insert(QStringLiteral("inputs"), inputs);
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strSubTrackGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
