/*
 * Declares a block with two number inputs, 0 by default, that run, code and toScratch share.
 */
#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_gotoxy": puts its object's centre on the point (X, Y).
class CVPMotionGotoXY : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionGotoXY(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    // The constructor passes the addresses of both inputs to declare, so they have to stay
    // members.
    CVPInput m_x = CVPInput::numberInput(QStringLiteral("X"), 0, QString(), CVPInput::Untested);
    CVPInput m_y = CVPInput::numberInput(QStringLiteral("Y"), 0, QString(), CVPInput::Untested);
};
