/*
 * Runs the forever, repeat and repeat-until loops through one set of methods that switch on
 * m_kind. run() tries a quick pass first, and otherwise runLong() lets enter() settle the entry
 * before the straight passes, with stepPass() taking what those leave. At the end of a pass
 * passEnds() decides whether the loop goes round again or the call ends. The place in the body
 * lives in m_strCurrentSubTrackGUID between calls; when it is empty, a repeat-until has its
 * condition to test and the other two have nothing to run.
 */
#include "blockrunner/blocks/control/VPControlLoop.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

#include <cmath>
#include <limits>

namespace {

// A reporter's count: a floating number rounds to the nearest whole number, a
// text must be a whole number.
qint32 countOf(const QVariant &value)
{
    // std::round takes halves away from zero, so 2.5 gives 3, -2.5 gives -3 and 0.4 gives 0, which
    // means no pass at all.
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float) {
        const double d = value.toDouble();
        // NaN has to be caught here because it compares false with both limits below and would
        // reach the cast.
        if (!std::isfinite(d))
            return 0;
        const double r = std::round(d);
        // The range is checked while the number is still a double, since casting one that does not
        // fit a qint32 is undefined behaviour. A count such as 3e9 becomes 0, not the largest
        // count.
        if (r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min())
            return 0;
        return qint32(r);
    }
    // A text like "12" gives 12, while "2.5" or "abc" fails the conversion and counts as 0.
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void CVPControlLoop::parseJsonObject(QJsonObject &block)
{
    CVPWrapBlock::parseJsonObject(block);
    switch (m_kind) {
    case Kind::Forever:
        m_strCurrentSubTrackGUID = m_strSubTrackGUID;
        break;
    case Kind::Repeat: {
        m_strCurrentSubTrackGUID = m_strSubTrackGUID;
        QVariant literal;
        if (inputEntry(QStringLiteral("TIMES"), InputEntry::Value, literal)) {
            const QString text = literal.toString();
            bool ok = false;
            // A literal of "10" sets both the number and the text. One that is not a whole number,
            // such as "2.5", sets the number to 0 and leaves the text kept for export as it was.
            m_nTimesValue = text.toInt(&ok, 10);
            if (ok)
                m_strTimesValue = text;
            else
                m_nTimesValue = 0;
            m_nLoopCount = 0;
        }
        readExtern(QStringLiteral("TIMES"), m_strTimesGUID);
        break;
    }
    case Kind::RepeatUntil:
        readExtern(QStringLiteral("CONDITION"), m_strConditionGUID);
        break;
    }
}

CVPControlLoop::Condition CVPControlLoop::condition(const QString &trackGuid)
{
    // A condition answered in place spends its runs as its run would.
    bool truth = false;
    int runs = 0;
    if (quickCondition(m_strConditionGUID, trackGuid, truth, runs)) {
        m_pEngine->runs().spendQuickRuns(runs);
        return truth ? Holds : Fails;
    }
    bool rDone = false, rYield = false, rHasValue = false;
    QVariant rValue;
    // A condition that cannot be run counts as failing, so the loop goes on instead of ending.
    if (!runReporter(m_strConditionGUID, trackGuid, rDone, rYield, rHasValue, rValue))
        return Fails;
    if (!rDone)
        return Waits;
    // A reporter that finishes without a value counts as false too.
    return rHasValue && rValue.toBool() ? Holds : Fails;
}

// Both run once a call, inside run alone.
Q_ALWAYS_INLINE bool CVPControlLoop::enter(const QString &trackGuid, bool &done, bool &yield,
                                            bool &hasValue)
{
    switch (m_kind) {
    case Kind::Forever:
        // A forever loop with no body gives the turn back on each call and never reports done, so
        // the blocks after it are not reached.
        if (m_strCurrentSubTrackGUID.isEmpty()) {
            done = false;
            yield = true;
            return false;
        }
        return true;
    case Kind::Repeat:
        // The count is read on entry, unless there is no body to repeat.
        if (!m_bEntered && !m_strSubTrackGUID.isEmpty()) {
            // The entry is marked before TIMES is asked and unmarked when askInput() ends the
            // call, so the next call starts the entry over and asks again. Once the count is in,
            // the mark keeps later calls from reading it again in the middle of the loop.
            m_bEntered = true;
            m_nTimes = m_nTimesValue;
            m_nLoopCount = 0;
            bool answered = false;
            QVariant answer;
            if (!askInput(m_strTimesGUID, trackGuid, answered, answer, done, yield, hasValue)) {
                m_bEntered = false;
                return false;
            }
            if (answered)
                m_nTimes = countOf(answer);
            // A count of 0 or less leaves the place empty, and the check below then finishes the
            // loop without a pass.
            m_strCurrentSubTrackGUID = m_nTimes > 0 ? m_strSubTrackGUID : QString();
        }
        // The mark and the counter are cleared on the way out so that the next run is a fresh
        // entry that reads TIMES anew.
        if (m_strSubTrackGUID.isEmpty() || m_strCurrentSubTrackGUID.isEmpty()) {
            m_bEntered = false;
            m_nLoopCount = 0;
            done = true;
            yield = false;
            return false;
        }
        return true;
    case Kind::RepeatUntil:
        if (m_strCurrentSubTrackGUID.isEmpty()) {
            // An empty place means that a test is due: on first entry, after a reset, or when the
            // last pass ended its call before a test was answered. A place inside the body skips
            // the test, so a body under way is resumed and not judged halfway.
            const Condition test = condition(trackGuid);
            if (test != Fails) {
                done = test == Holds; // a condition that waits is tested again next run
                yield = test == Waits;
                return false;
            }
            m_strCurrentSubTrackGUID = m_strSubTrackGUID;
            // With no body there is nothing to run between tests, so the call yields and the
            // condition is tested once in each call instead of spinning here.
            if (m_strCurrentSubTrackGUID.isEmpty()) {
                done = false;
                yield = true;
                return false;
            }
        }
        return true;
    }
    return false;
}

Q_ALWAYS_INLINE bool CVPControlLoop::passEnds(bool subYield, const QString &trackGuid, bool &done,
                                               bool &yield)
{
    // True ends the call with done and yield set; false leaves both alone and has the body ready
    // at its first block again.
    switch (m_kind) {
    case Kind::Forever:
        SharedText::assignText(m_strCurrentSubTrackGUID, m_strSubTrackGUID);
        return false;
    case Kind::Repeat:
        // With m_nTimes at 3, the first two passes raise the counter to 1 and 2 and return false;
        // the third makes it 3, which finishes the loop.
        ++m_nLoopCount;
        SharedText::assignText(m_strCurrentSubTrackGUID, m_strSubTrackGUID);
        if (m_nLoopCount >= m_nTimes) {
            m_bEntered = false;
            m_nLoopCount = 0;
            done = true;
            // The loop is done, but a yield asked for by the last pass is still handed on to the
            // caller.
            yield = subYield;
            return true;
        }
        return false;
    case Kind::RepeatUntil: {
        // The place is cleared before anything else because both early returns below rely on it:
        // an empty place is what makes enter() test the condition on the next call.
        m_strCurrentSubTrackGUID.clear();
        if (subYield) {
            done = false; // the condition is tested when the next call enters
            yield = true;
            return true;
        }
        const Condition test = condition(trackGuid);
        if (test != Fails) {
            done = test == Holds; // one that waits is tested when the next call enters
            yield = test == Waits;
            return true;
        }
        m_strCurrentSubTrackGUID = m_strSubTrackGUID;
        return false;
    }
    }
    return false;
}

void CVPControlLoop::leaveAtMissing()
{
    switch (m_kind) {
    case Kind::Forever:
        m_strCurrentSubTrackGUID = m_strSubTrackGUID;
        break;
    case Kind::Repeat:
        // Dropping the entry mark makes the next run read the count again. The counter itself
        // needs no clearing, since enter() zeroes it on entry.
        reset();
        break;
    case Kind::RepeatUntil:
        m_strCurrentSubTrackGUID.clear();
        break;
    }
}

void CVPControlLoop::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    // A pass under way, where enter() has nothing to do. (Each caller of the
    // passes writes out its own end-of-pass lambda: each instance of a pass
    // is then laid out, and inlined, for its caller alone.)
    if ((m_kind != Kind::Repeat || m_bEntered) &&
        runQuickPass(
            trackGuid,
            [this, &trackGuid](bool subYield, bool &d, bool &y) {
                return passEnds(subYield, trackGuid, d, y);
            },
            [&](CVPBaseBlock *first, CVPBaseBlock *passStart) {
                stepPass(trackGuid, done, yield, first, passStart);
            },
            done, yield))
        return;
    runLong(trackGuid, done, yield, hasValue);
}

// Entry, and the passes the quick one leaves.
Q_NEVER_INLINE void CVPControlLoop::runLong(const QString &trackGuid, bool &done, bool &yield,
                                            bool &hasValue)
{
    if (!enter(trackGuid, done, yield, hasValue))
        return;
    CVPBaseBlock *first = nullptr;
    CVPBaseBlock *passStart = nullptr;
    // Both pointers are filled by the straight passes and tell stepPass() where to take over when
    // these return false.
    if (!runStraightPasses(
            trackGuid,
            [this, &trackGuid](bool subYield, bool &d, bool &y) {
                return passEnds(subYield, trackGuid, d, y);
            },
            done, yield, first, passStart))
        stepPass(trackGuid, done, yield, first, passStart);
}

// Out of the straight passes' way: their run then needs few registers.
Q_NEVER_INLINE void CVPControlLoop::stepPass(const QString &trackGuid, bool &done, bool &yield,
                                             CVPBaseBlock *first, CVPBaseBlock *passStart)
{
    stepLoopPass(
        trackGuid,
        [this, &trackGuid](bool subYield, bool &d, bool &y) {
            return passEnds(subYield, trackGuid, d, y);
        },
        [this] { leaveAtMissing(); }, done, yield, first, passStart);
}

void CVPControlLoop::reset()
{
    ++m_nResets;
    // A repeat-until goes back to its test, not to its first block; setting the place to the body
    // here would run one pass untested.
    if (m_kind == Kind::RepeatUntil) {
        m_strCurrentSubTrackGUID.clear();
        return;
    }
    m_bEntered = false;
    m_strCurrentSubTrackGUID = m_strSubTrackGUID;
}

QString CVPControlLoop::code(const QString &language)
{
    QString head;
    switch (m_kind) {
    case Kind::Forever:
        head = QStringLiteral("while True:\r\n");
        break;
    case Kind::Repeat: {
        const QString times = reporterCode(m_strTimesGUID, language);
        // Code from a plugged-in reporter takes precedence over the literal count.
        const PythonText::Slot slot =
            times.isEmpty() ? PythonText::number(m_nTimesValue) : PythonText::code(times);
        head = PythonText::fill(QStringLiteral("for i in range(%1):\r\n"), {slot});
        break;
    }
    case Kind::RepeatUntil: {
        // With no condition the head reads "while not False:", a loop its test never ends, in line
        // with condition() treating one it cannot run as failing.
        const QString condition = reporterCode(m_strConditionGUID, language);
        head = PythonText::fill(QStringLiteral("while not %1:\r\n"),
                                {PythonText::code(condition.isEmpty() ? QStringLiteral("False")
                                                                      : condition)});
        break;
    }
    }
    return head +
           PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrackGUID, language));
}

void CVPControlLoop::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    switch (m_kind) {
    case Kind::Forever:
        insertExtern(inputs, QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
        writeScratch(QStringLiteral("control_forever"), inputs, {m_strSubTrackGUID}, blocks);
        return;
    case Kind::Repeat: {
        insertExtern(inputs, QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
        QJsonArray times;
        bool exportTimes = false;
        input(times, m_strTimesGUID, exportTimes);
        // The literal is written after whatever input() put in the array, and as the text that was
        // read, so it goes out even when a reporter supplies the count.
        times.append(QJsonArray{6, m_strTimesValue});
        inputs.insert(QStringLiteral("TIMES"), times);
        // The reporter is exported only when input() asks for it, whereas the body is listed
        // regardless.
        if (exportTimes)
            exported << m_strTimesGUID;
        exported << m_strSubTrackGUID;
        writeScratch(QStringLiteral("control_repeat"), inputs, exported, blocks);
        return;
    }
    case Kind::RepeatUntil:
        insertExtern(inputs, QStringLiteral("CONDITION"), m_strConditionGUID);
        insertExtern(inputs, QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
        writeScratch(QStringLiteral("control_repeat_until"), inputs,
                     {m_strConditionGUID, m_strSubTrackGUID}, blocks);
        return;
    }
}
