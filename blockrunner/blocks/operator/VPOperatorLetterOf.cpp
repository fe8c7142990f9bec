#include "blockrunner/blocks/operator/VPOperatorLetterOf.h"

CVPOperatorLetterOf::CVPOperatorLetterOf(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorLetterOf::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorLetterOf::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorLetterOf::code(const QString &language)
{
    return QString();
}

void CVPOperatorLetterOf::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
