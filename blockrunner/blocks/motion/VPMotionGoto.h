#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_goto": puts its object's centre on a random point, the
// mouse or another object of the page.
class CVPMotionGoto : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionGoto(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_to = CVPInput::menuInput(QStringLiteral("TO"));
};
