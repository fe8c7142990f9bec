#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_sety": moves its object to the y Y.
class CVPMotionSetY : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionSetY(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_y = CVPInput::numberInput(QStringLiteral("Y"), 0, QString());
};
