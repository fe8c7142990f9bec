#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_changeyby": moves its object DY down.
class CVPMotionChangYBy : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionChangYBy(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_dy = CVPInput::numberInput(QStringLiteral("DY"), 0, QString());
};
