#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_changexby": moves its object DX to the right.
class CVPMotionChangXBy : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionChangXBy(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_dx = CVPInput::numberInput(QStringLiteral("DX"), 0, QString());
};
