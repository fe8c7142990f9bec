#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_setx": moves its object to the x X.
class CVPMotionSetX : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionSetX(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_x = CVPInput::numberInput(QStringLiteral("X"), 0, QString());
};
