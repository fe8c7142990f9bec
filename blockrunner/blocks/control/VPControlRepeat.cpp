/*
 * Repeats a body a counted number of times, keeping its progress in members so that a loop can
 * spread over many calls. The first call reads the count into m_nTimes and sets m_bEntered; later
 * calls go straight to runLoopPass(), whose end-of-pass lambda counts and decides when to stop.
 * Finishing or resetting clears m_bEntered, and so the next run reads the count afresh.
 */
#include "blockrunner/blocks/control/VPControlRepeat.h"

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
    // Only floating values are rounded, so a number 3.6 gives 4 while the text "3.6" falls through
    // to toInt() and gives 0.
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return 0;
        const double r = std::round(d);
        // Infinite and NaN values are gone by now, but a finite one such as 1e12 would still
        // overflow the cast, so it counts as 0.
        if (r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min())
            return 0;
        return qint32(r);
    }
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void CVPControlRepeat::parseJsonObject(QJsonObject &block)
{
    CVPWrapBlock::parseJsonObject(block);
    m_strCurrentSubTrackGUID = m_strSubTrackGUID;
    const QVariantMap times = m_mapInputs.value(QStringLiteral("TIMES")).toMap();
    if (times.contains(QStringLiteral("value"))) {
        const QString text = times.value(QStringLiteral("value")).toString();
        bool ok = false;
        m_nTimesValue = text.toInt(&ok, 10);
        // The text is kept only when it parses; otherwise the count is 0 and the earlier text
        // stays for export.
        if (ok)
            m_strTimesValue = text;
        else
            m_nTimesValue = 0;
        m_nLoopCount = 0;
    }
    readExtern(QStringLiteral("TIMES"), m_strTimesGUID);
}

void CVPControlRepeat::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    // Without a body the loop finishes at once, and TIMES is not even asked.
    if (m_strSubTrackGUID.isEmpty()) {
        m_bEntered = false;
        m_nLoopCount = 0;
        done = true;
        yield = false;
        return;
    }
    if (!m_bEntered) {
        m_bEntered = true;
        // The literal is the default, and an answer from the plugged-in reporter replaces it
        // below.
        m_nTimes = m_nTimesValue;
        m_nLoopCount = 0;
        bool answered = false;
        QVariant answer;
        if (!askInput(m_strTimesGUID, trackGuid, answered, answer, done, yield, hasValue)) {
            // The entry is taken back, so the next call asks for the count again.
            m_bEntered = false;
            return;
        }
        if (answered)
            m_nTimes = countOf(answer);
        // For a count of 0 or -2 the place stays empty, which the next check takes as finished.
        m_strCurrentSubTrackGUID = m_nTimes > 0 ? m_strSubTrackGUID : QString();
    }
    if (m_strCurrentSubTrackGUID.isEmpty()) {
        m_bEntered = false;
        m_nLoopCount = 0;
        done = true;
        yield = false;
        return;
    }
    runLoopPass(
        trackGuid,
        [this](bool subYield, bool &d, bool &y) {
            // With a count of 2, the first pass makes this 1 and goes round again; the second
            // makes it 2 and ends the loop.
            ++m_nLoopCount;
            if (m_nLoopCount >= m_nTimes) {
                m_bEntered = false;
                m_nLoopCount = 0;
                // The place is rewound on finishing as well, so it does not keep pointing into the
                // middle of the body.
                SharedText::assignText(m_strCurrentSubTrackGUID, m_strSubTrackGUID);
                d = true;
                y = subYield;
                return true;
            }
            SharedText::assignText(m_strCurrentSubTrackGUID, m_strSubTrackGUID);
            return false;
        },
        [this] { reset(); }, done, yield);
}

void CVPControlRepeat::reset()
{
    ++m_nResets;
    // m_nLoopCount may keep an old value here, because the next entry sets it to 0 before any
    // pass.
    m_bEntered = false;
    m_strCurrentSubTrackGUID = m_strSubTrackGUID;
}

QString CVPControlRepeat::code(const QString &language)
{
    const QString times = reporterCode(m_strTimesGUID, language);
    // The literal count is used only when no reporter code comes back.
    const PythonText::Slot slot =
        times.isEmpty() ? PythonText::number(m_nTimesValue) : PythonText::code(times);
    return PythonText::fill(QStringLiteral("for i in range(%1):\r\n"), {slot}) +
           PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrackGUID, language));
}

void CVPControlRepeat::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    insertExtern(inputs, QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
    QJsonArray times;
    bool exportTimes = false;
    input(times, m_strTimesGUID, exportTimes);
    times.append(QJsonArray{6, m_strTimesValue});
    inputs.insert(QStringLiteral("TIMES"), times);
    QStringList exported;
    if (exportTimes)
        exported << m_strTimesGUID;
    // The body follows the reporter, which is listed only if input() set exportTimes.
    exported << m_strSubTrackGUID;
    writeScratch(QStringLiteral("control_repeat"), inputs, exported, blocks);
}
