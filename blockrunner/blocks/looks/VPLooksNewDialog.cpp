#include "blockrunner/blocks/looks/VPLooksNewDialog.h"

CVPLooksNewDialog::CVPLooksNewDialog(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksNewDialog::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksNewDialog::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksNewDialog::code(const QString &language)
{
    return QString();
}

void CVPLooksNewDialog::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
