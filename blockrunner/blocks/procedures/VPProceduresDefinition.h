#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/blocks/procedures/ProcedureSupport.h"

// The block "procedures_definition": the hat of a custom block, whose script
// runs when a call of it is reached. Run by itself it is done at once.
class CVPProceduresDefinition : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPProceduresDefinition(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    const QVector<ProcedureSupport::Item> &items() const { return m_items; }
    // Whether its calls run without screen refresh.
    bool noRefresh() const { return m_bNoRefresh; }
    // The name of argument `argumentId` (empty when it has none).
    QString argumentName(const QString &argumentId) const;
    // The Scratch id of its prototype.
    QString prototypeGuid() const { return m_strGUID + QStringLiteral("-prototype"); }

private:
    QVector<ProcedureSupport::Item> m_items;
    bool m_bNoRefresh = false;
};
