#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

#include "blockrunner/blocks/VPTimedRun.h"

// What the two glide blocks share: once its inputs are in, the object moves in
// SECS seconds from where it stands to the block's target, one step per tick,
// and ends exactly on it.
class CVPMotionGlide : public CVPMotionBlock
{
    Q_OBJECT

public:
    using CVPMotionBlock::CVPMotionBlock;

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;

protected:
    // Sets where the glide goes, after every input was evaluated; a target that
    // cannot be found leaves the point as it is.
    virtual void glideTarget(QPointF &target) = 0;

    CVPInput m_secs =
        CVPInput::numberInput(QStringLiteral("SECS"), 0, QString(), CVPInput::Untested);

private:
    CVPTimedRun m_run;
    QPointF m_start;
    QPointF m_target;
};
