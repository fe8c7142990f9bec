#include "blockrunner/blocks/looks/VPLooksCostumeNumberName.h"

CVPLooksCostumeNumberName::CVPLooksCostumeNumberName(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksCostumeNumberName::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksCostumeNumberName::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                    const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksCostumeNumberName::code(const QString &language)
{
    return QString();
}

void CVPLooksCostumeNumberName::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
