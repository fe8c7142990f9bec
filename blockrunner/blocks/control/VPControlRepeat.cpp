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
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return 0;
        const double r = std::round(d);
        if (r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min())
            return 0;
        return qint32(r);
    }
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : 0;
}

} // namespace

CVPControlRepeat::CVPControlRepeat(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

CVPControlRepeat::~CVPControlRepeat() = default;

void CVPControlRepeat::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap substack = m_mapInputs.value(QStringLiteral("SUBSTACK")).toMap();
    if (substack.contains(QStringLiteral("extern"))) {
        m_strSubTrackGUID = substack.value(QStringLiteral("extern")).toString();
        m_strCurrentSubTrackGUID = m_strSubTrackGUID;
    }
    const QVariantMap times = m_mapInputs.value(QStringLiteral("TIMES")).toMap();
    if (times.contains(QStringLiteral("value"))) {
        const QString text = times.value(QStringLiteral("value")).toString();
        bool ok = false;
        m_nTimesValue = text.toInt(&ok, 10);
        if (ok)
            m_strTimesValue = text;
        else
            m_nTimesValue = 0;
        m_nLoopCount = 0;
    }
    if (times.contains(QStringLiteral("extern")))
        m_strTimesGUID = times.value(QStringLiteral("extern")).toString();
}

void CVPControlRepeat::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    if (m_strSubTrackGUID.isEmpty()) {
        m_bEntered = false;
        m_nLoopCount = 0;
        done = true;
        yield = false;
        return;
    }
    if (!m_bEntered) {
        m_bEntered = true;
        m_nTimes = m_nTimesValue;
        m_nLoopCount = 0;
        if (CVPBaseBlock *reporter = m_pEngine ? m_pEngine->getBlock(m_strTimesGUID) : nullptr) {
            bool rDone = false, rYield = false, rHasValue = false;
            QVariant rValue;
            if (m_pEngine->runNested(reporter, rDone, rYield, rHasValue, rValue, trackGuid)) {
                if (!rDone) {
                    // Asked again on the next call, as every other input is.
                    m_bEntered = false;
                    done = false;
                    yield = rYield;
                    hasValue = rHasValue;
                    return;
                }
                if (rHasValue)
                    m_nTimes = countOf(rValue);
            }
        }
        m_strCurrentSubTrackGUID = m_nTimes > 0 ? m_strSubTrackGUID : QString();
    }
    if (m_strCurrentSubTrackGUID.isEmpty()) {
        m_bEntered = false;
        m_nLoopCount = 0;
        done = true;
        yield = false;
        return;
    }
    ControlSupport::runPass(
        m_pEngine, m_strCurrentSubTrackGUID, trackGuid,
        [this](bool subYield, bool &d, bool &y) {
            ++m_nLoopCount;
            if (m_nLoopCount >= m_nTimes) {
                m_bEntered = false;
                m_nLoopCount = 0;
                m_strCurrentSubTrackGUID = m_strSubTrackGUID;
                d = true;
                y = subYield;
                return true;
            }
            m_strCurrentSubTrackGUID = m_strSubTrackGUID;
            return false;
        },
        [this] {
            ControlSupport::reportMissing(
                "CVPControlRepeat fatal error, block not found !!!!! m_strCurrentSubTrackGUID=",
                m_strCurrentSubTrackGUID);
            reset();
        },
        done, yield);
}

void CVPControlRepeat::reset()
{
    m_bEntered = false;
    m_strCurrentSubTrackGUID = m_strSubTrackGUID;
}

QString CVPControlRepeat::code(const QString &language)
{
    QString times;
    if (m_pEngine && m_pEngine->getBlock(m_strTimesGUID) && m_pEngine->enterWalk()) {
        times = m_pEngine->getBlock(m_strTimesGUID)->code(language);
        m_pEngine->leaveWalk();
    }
    const PythonText::Slot slot =
        times.isEmpty() ? PythonText::number(m_nTimesValue) : PythonText::code(times);
    return PythonText::fill(QStringLiteral("for i in range(%1):\r\n"), {slot}) +
           PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrackGUID, language));
}

bool CVPControlRepeat::usesTimer()
{
    return ControlSupport::chainUsesTimer(m_pEngine, m_strSubTrackGUID);
}

void CVPControlRepeat::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("control_repeat"), block);
    QJsonObject inputs;
    if (!m_strSubTrackGUID.isEmpty())
        inputs.insert(QStringLiteral("SUBSTACK"), QJsonArray{2, m_strSubTrackGUID});
    QJsonArray times;
    bool exportTimes = false;
    input(times, m_strTimesGUID, exportTimes);
    times.append(QJsonArray{6, m_strTimesValue});
    inputs.insert(QStringLiteral("TIMES"), times);
    block.insert(QStringLiteral("inputs"), inputs);
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    if (exportTimes)
        ControlSupport::exportBlock(m_pEngine, m_strTimesGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strSubTrackGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
