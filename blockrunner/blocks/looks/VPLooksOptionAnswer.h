#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// The block "looks_optionanswer". Not built yet: it is unavailable, so a run completes at once
// without effect, it writes no program text and exports as a placeholder.
class CVPLooksOptionAnswer : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPLooksOptionAnswer(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};
