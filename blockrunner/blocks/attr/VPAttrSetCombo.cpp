#include "blockrunner/blocks/attr/VPAttrSetCombo.h"

CVPAttrSetCombo::CVPAttrSetCombo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPAttrSetCombo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPAttrSetCombo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPAttrSetCombo::code(const QString &language)
{
    return QString();
}

void CVPAttrSetCombo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
