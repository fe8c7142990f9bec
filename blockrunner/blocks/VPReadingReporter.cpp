/*
 * Answers blocks that take no input with a value read at the moment of the run. Each row carries
 * one of two function pointers, and run() calls the one that is set and finishes without yielding.
 * The program text and the Scratch block come from the same row, so the block itself stores no
 * reading.
 */
#include "blockrunner/blocks/VPReadingReporter.h"

#include "blockrunner/blocks/sensing/SensingClock.h"
#include "blockrunner/core/Blockrunner.h"

// The table.
const CVPReadingReporter::Kind CVPReadingReporter::kXPosition{
    [](CBlockrunner &e) { return double(e.getObjectPos().x()); }, "%1.value_pos_x()",
    "motion_xposition"};
const CVPReadingReporter::Kind CVPReadingReporter::kYPosition{
    [](CBlockrunner &e) { return double(e.getObjectPos().y()); }, "%1.value_pos_y()",
    "motion_yposition"};
const CVPReadingReporter::Kind CVPReadingReporter::kDirection{
    [](CBlockrunner &e) { return double(e.getObjectRotation()); }, "%1.value_direction()",
    "motion_direction"};
// Height and width both export as "looks_size", so Scratch no longer shows which of them was read.
const CVPReadingReporter::Kind CVPReadingReporter::kHeight{
    [](CBlockrunner &e) { return double(e.getObjectSize().height()); }, "%1.value_height()",
    "looks_size"};
const CVPReadingReporter::Kind CVPReadingReporter::kWidth{
    [](CBlockrunner &e) { return double(e.getObjectSize().width()); }, "%1.value_width()",
    "looks_size"};
const CVPReadingReporter::Kind CVPReadingReporter::kMouseX{
    [](CBlockrunner &e) { return double(e.getMousePos().x()); }, "%1.value_mouse_pos_x()",
    "sensing_mousex"};
const CVPReadingReporter::Kind CVPReadingReporter::kMouseY{
    [](CBlockrunner &e) { return double(e.getMousePos().y()); }, "%1.value_mouse_pos_y()",
    "sensing_mousey"};

// The first member is null, which sends run() to the function at the end of the row, whose
// QVariant can hold text.
const CVPReadingReporter::Kind CVPReadingReporter::kTextAnswer{
    nullptr, "%1.text_response()", "sensing_answer", [](CBlockrunner &e) {
        QString answer;
        // The engine fills the string through its parameter; if it writes nothing, the answer is
        // empty text.
        e.getAskResponseText(answer);
        return QVariant(answer);
    }};
// The engine parameter goes unnamed because the value comes from the clock's date.
const CVPReadingReporter::Kind CVPReadingReporter::kDaysSince2000{
    nullptr, "%1.value_days_since_2000()", "sensing_dayssince2000", [](CBlockrunner &) {
        return QVariant(SensingClock::daysSince2000(SensingClock::now().date()));
    }};

CVPReadingReporter::CVPReadingReporter(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPLibraryBlock(engine, parent)
    , m_kind(kind)
{
}

void CVPReadingReporter::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // A number row always answers a double, so a position of 12 becomes 12.0. A row without `read`
    // must supply `answer`, which is not tested.
    if (m_kind.read)
        value = m_kind.read(*m_pEngine);
    else
        value = m_kind.answer(*m_pEngine);
    done = true;
    yield = false;
    // Without this flag an input that asks this reporter would keep its literal.
    hasValue = true;
}

QString CVPReadingReporter::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python));
}

void CVPReadingReporter::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QLatin1String(m_kind.opcode), QJsonObject(), QJsonObject(), {});
}
