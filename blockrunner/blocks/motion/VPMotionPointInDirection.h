#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_pointindirection": turns its object to DIRECTION degrees.
class CVPMotionPointInDirection : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionPointInDirection(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_direction = CVPInput::numberInput(QStringLiteral("DIRECTION"), 90, QString());
};
