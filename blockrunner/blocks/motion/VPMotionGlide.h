#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

#include "blockrunner/blocks/VPTimedRun.h"

// The glide blocks: once its inputs are in, the object moves in SECS seconds
// from where it stands to the block's target, one step per tick, and ends
// exactly on it. A row each: the target (the point (X, Y), or the menu TO: a
// random point, the mouse or another object; one that cannot be found leaves
// the point as it is), the program line and the Scratch opcode.
class CVPMotionGlide : public CVPMotionBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        bool toPoint;       // (X, Y), else the menu TO
        const char *python; // %1 the module; the point and SECS, or TO and SECS
        const char *opcode;
    };

    CVPMotionGlide(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kToXY, kTo;

private:
    // Where the glide goes, after every input was evaluated.
    void glideTarget(QPointF &target);

    const Kind &m_kind;
    CVPInput m_secs =
        CVPInput::numberInput(QStringLiteral("SECS"), 0, QString(), CVPInput::Untested);
    CVPInput m_x = CVPInput::numberInput(QStringLiteral("X"), 0, QString(), CVPInput::Untested);
    CVPInput m_y = CVPInput::numberInput(QStringLiteral("Y"), 0, QString(), CVPInput::Untested);
    CVPInput m_to = CVPInput::menuInput(QStringLiteral("TO"));
    CVPTimedRun m_run;
    QPointF m_start;
    QPointF m_target;
};
