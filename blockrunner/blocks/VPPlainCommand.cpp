/*
 * Runs blocks that take no input entirely from a constant row: run() sends the row's command and
 * finishes in the same call, code() fills in the row's program line, and toScratch() writes the
 * row's opcode or a placeholder. A block holds only a reference to its row, so nothing is carried
 * from one run to the next. Changing a row changes every block built on it.
 */
#include "blockrunner/blocks/VPPlainCommand.h"


using Kind = CVPPlainCommand::Kind;

// The family's table.
const Kind CVPPlainCommand::kShow{"looks_show", Kind::True, false, "%1.show()", "looks_show"};
// Shares its command with kShow; the engine tells the two apart by VALUE alone, true there and
// false here.
const Kind CVPPlainCommand::kHide{"looks_show", Kind::False, false, "%1.hide()", "looks_hide"};
const Kind CVPPlainCommand::kNextCostume{"looks_nextcostume", Kind::NoValue, true,
                                         "%1.switch_next_costume()", "looks_nextcostume"};
const Kind CVPPlainCommand::kPrevCostume{"looks_prevcostume", Kind::NoValue, true,
                                         "%1.switch_prev_costume()", nullptr};
const Kind CVPPlainCommand::kPenClear{"pen_clear", Kind::NoValue, false, "%1.pen_clear()",
                                      "pen_clear"};
const Kind CVPPlainCommand::kPenStamp{"pen_stamp", Kind::NoValue, false, "%1.pen_stamp()",
                                      "pen_stamp"};
const Kind CVPPlainCommand::kPenDown{"pen_penDown", Kind::NoValue, false, "%1.pen_down()",
                                     "pen_penDown"};
const Kind CVPPlainCommand::kPenUp{"pen_penUp", Kind::NoValue, false, "%1.pen_up()", "pen_penUp"};
const Kind CVPPlainCommand::kSoundStop{"sound_stop", Kind::NoValue, false, "%1.sound_stop_all()",
                                       "sound_stopallsounds"};
// Exports under the same opcode as kSoundStop, so the difference between the two is lost in
// Scratch.
const Kind CVPPlainCommand::kSoundStopPage{"sound_stop_page", Kind::NoValue, false,
                                           "%1.sound_stop_instage()", "sound_stopallsounds"};
const Kind CVPPlainCommand::kHideSayThink{"looks_hide_saythink", Kind::NoValue, false,
                                          "%1.hideSayThink()", nullptr};
const Kind CVPPlainCommand::kStartAnimated{"motion_startanimated", Kind::NoValue, false,
                                           "%1.start_animated()", nullptr};
const Kind CVPPlainCommand::kStopAnimated{"motion_stopanimated", Kind::NoValue, false,
                                          "%1.stop_animated()", nullptr};

// The row is kept by reference and must outlive the block, as the static rows do.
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
    // A NoValue row sends no VALUE key at all, which is not the same as sending false: kPenUp
    // sends a bare command, kHide sends VALUE false.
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
    // The null test has to come first, as a null opcode stands for a block Scratch lacks, such as
    // kPrevCostume.
    if (m_kind.opcode)
        writeBlock(blocks, QLatin1String(m_kind.opcode), QJsonObject(), QJsonObject(), {});
    else
        toScratchAsPlaceholder(blocks);
}
