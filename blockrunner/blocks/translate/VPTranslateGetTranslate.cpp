#include "blockrunner/blocks/translate/VPTranslateGetTranslate.h"

CVPTranslateGetTranslate::CVPTranslateGetTranslate(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPTranslateGetTranslate::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPTranslateGetTranslate::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                   const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPTranslateGetTranslate::code(const QString &language)
{
    return QString();
}

void CVPTranslateGetTranslate::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
