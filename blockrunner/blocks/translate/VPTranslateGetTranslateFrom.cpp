#include "blockrunner/blocks/translate/VPTranslateGetTranslateFrom.h"

CVPTranslateGetTranslateFrom::CVPTranslateGetTranslateFrom(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPTranslateGetTranslateFrom::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPTranslateGetTranslateFrom::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPTranslateGetTranslateFrom::code(const QString &language)
{
    return QString();
}

void CVPTranslateGetTranslateFrom::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
