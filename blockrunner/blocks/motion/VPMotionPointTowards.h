#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_pointtowards": turns its object's right side towards the
// mouse or another object of the page.
class CVPMotionPointTowards : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionPointTowards(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_towards = CVPInput::menuInput(QStringLiteral("TOWARDS"));
};
