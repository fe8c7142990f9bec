/*
 * Declares a block whose one setting, STYLE, is a field instead of an evaluated input; run, code
 * and toScratch read the same m_style.
 */
#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_setrotationstyle": "left-right", "don't rotate" or all around.
class CVPMotionSetRotationStyle : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionSetRotationStyle(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_style = CVPInput::fieldInput(QStringLiteral("STYLE"));
};
