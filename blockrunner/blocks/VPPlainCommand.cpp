#include "blockrunner/blocks/VPPlainCommand.h"

#include "blockrunner/blocks/looks/VPLooksHide.h"
#include "blockrunner/blocks/looks/VPLooksNextCostume.h"
#include "blockrunner/blocks/looks/VPLooksPrevCostume.h"
#include "blockrunner/blocks/looks/VPLooksShow.h"
#include "blockrunner/blocks/motion/VPMotionStartAnimated.h"
#include "blockrunner/blocks/motion/VPMotionStopAnimated.h"
#include "blockrunner/blocks/pen/VPPenClear.h"
#include "blockrunner/blocks/pen/VPPenStamp.h"

namespace {

using Kind = CVPPlainCommand::Kind;

// The table.
const Kind kShow{"looks_show", Kind::True, false, "%1.show()", "looks_show"};
const Kind kHide{"looks_show", Kind::False, false, "%1.hide()", "looks_hide"};
const Kind kNextCostume{"looks_nextcostume", Kind::NoValue, true, "%1.switch_next_costume()",
                        "looks_nextcostume"};
const Kind kPrevCostume{"looks_prevcostume", Kind::NoValue, true, "%1.switch_prev_costume()",
                        nullptr};
const Kind kPenClear{"pen_clear", Kind::NoValue, false, "%1.pen_clear()", "pen_clear"};
const Kind kPenStamp{"pen_stamp", Kind::NoValue, false, "%1.pen_stamp()", "pen_stamp"};
const Kind kStartAnimated{"motion_startanimated", Kind::NoValue, false, "%1.start_animated()",
                          nullptr};
const Kind kStopAnimated{"motion_stopanimated", Kind::NoValue, false, "%1.stop_animated()",
                         nullptr};

} // namespace

CVPPlainCommand::CVPPlainCommand(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPLibraryBlock(engine, parent)
    , m_kind(kind)
{
}

void CVPPlainCommand::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    const QString command = QLatin1String(m_kind.command);
    if (m_kind.value == Kind::NoValue)
        send(command);
    else
        send(command, {{QStringLiteral("VALUE"), m_kind.value == Kind::True}});
    done = true;
    yield = m_kind.yieldAfter;
    hasValue = false;
}

QString CVPPlainCommand::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python));
}

void CVPPlainCommand::toScratch(QJsonObject &blocks)
{
    if (m_kind.opcode)
        writeBlock(blocks, QLatin1String(m_kind.opcode), QJsonObject(), QJsonObject(), {});
    else
        toScratchAsPlaceholder(blocks);
}

CVPLooksShow::CVPLooksShow(CBlockrunner *engine, QObject *parent)
    : CVPPlainCommand(engine, parent, kShow)
{
}

CVPLooksHide::CVPLooksHide(CBlockrunner *engine, QObject *parent)
    : CVPPlainCommand(engine, parent, kHide)
{
}

CVPLooksNextCostume::CVPLooksNextCostume(CBlockrunner *engine, QObject *parent)
    : CVPPlainCommand(engine, parent, kNextCostume)
{
}

CVPLooksPrevCostume::CVPLooksPrevCostume(CBlockrunner *engine, QObject *parent)
    : CVPPlainCommand(engine, parent, kPrevCostume)
{
}

CVPPenClear::CVPPenClear(CBlockrunner *engine, QObject *parent)
    : CVPPlainCommand(engine, parent, kPenClear)
{
}

CVPPenStamp::CVPPenStamp(CBlockrunner *engine, QObject *parent)
    : CVPPlainCommand(engine, parent, kPenStamp)
{
}

CVPMotionStartAnimated::CVPMotionStartAnimated(CBlockrunner *engine, QObject *parent)
    : CVPPlainCommand(engine, parent, kStartAnimated)
{
}

CVPMotionStopAnimated::CVPMotionStopAnimated(CBlockrunner *engine, QObject *parent)
    : CVPPlainCommand(engine, parent, kStopAnimated)
{
}
