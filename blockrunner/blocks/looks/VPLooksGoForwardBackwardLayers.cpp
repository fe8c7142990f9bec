/*
 * Moves the owner a number of layers forward or backward. The count has two sources: a literal
 * that parseJsonObject turns into m_nCount and m_strCountText, and a reporter that run evaluates
 * and wholeCount makes an int. code and toScratch use the cleaned literal text, so that they agree
 * with what run sends.
 */
#include "blockrunner/blocks/looks/VPLooksGoForwardBackwardLayers.h"

#include "blockrunner/core/Blockrunner.h"
#include <QJsonArray>
#include <climits>
#include <cmath>

CVPLooksGoForwardBackwardLayers::CVPLooksGoForwardBackwardLayers(CBlockrunner *engine,
                                                                 QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_direction, &m_count});
}

void CVPLooksGoForwardBackwardLayers::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    // The literal is a whole number in decimal; one that is not gives 0 places.
    if (m_mapInputs.value(QStringLiteral("NUM")).toMap().contains(QStringLiteral("value"))) {
        bool ok = false;
        m_nCount = m_count.literalText.toInt(&ok, 10);
        // The text is rebuilt from the number: "007" becomes "7", while "2.5" gives a count of 0
        // and an empty text.
        m_strCountText = ok ? QString::number(m_nCount) : QString();
    }
}

void CVPLooksGoForwardBackwardLayers::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                          const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The literal count stands unless a reporter finishes with a value.
    int count = m_nCount;
    if (m_count.hasReporter()) {
        // The reporter gets flags of its own, so that its finishing is not taken for this block's.
        bool rDone = false, rYield = false, rHasValue = false;
        QVariant rValue;
        if (runSubBlock(m_count.reporter, rDone, rYield, rHasValue, rValue, trackGuid)) {
            // The reporter needs another run: its yield and hasValue are passed up and no command
            // is sent yet.
            if (!rDone) {
                done = false;
                yield = rYield;
                hasValue = rHasValue;
                return;
            }
            if (rHasValue)
                count = wholeCount(rValue);
        }
    }
    const QString &direction = m_direction.literalText;
    // An unknown direction sends nothing, yet the block still finishes and the script goes on.
    if (direction == QLatin1String("forward") || direction == QLatin1String("backward"))
        send(QStringLiteral("looks_goforwardbackwardlayers"),
             {{QStringLiteral("VALUE"), direction == QLatin1String("forward")},
              {QStringLiteral("NUM"), count}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPLooksGoForwardBackwardLayers::code(const QString &language)
{
    const QString &direction = m_direction.literalText;
    QString pattern;
    if (direction == QLatin1String("forward"))
        pattern = QStringLiteral("%1.forward_layers(%2)");
    else if (direction == QLatin1String("backward"))
        pattern = QStringLiteral("%1.backward_layers(%2)");
    else
        return QString();
    QString reporter;
    // The literal serves when the reporter gives no code or an empty one.
    if (!reporterCode(m_count.reporter, language, reporter) || reporter.isEmpty())
        reporter = m_strCountText;
    return pythonLine(language, pattern, {PythonText::code(reporter)});
}

void CVPLooksGoForwardBackwardLayers::toScratch(QJsonObject &blocks)
{
    // Works on a copy, so that the export leaves the block's own literal as it was parsed.
    CVPInput count = m_count;
    count.literalText = m_strCountText;
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, count, PrimNumber, exported);
    writeBlock(
        blocks, QStringLiteral("looks_goforwardbackwardlayers"), inputs,
        {{QStringLiteral("FORWARD_BACKWARD"), QJsonArray{m_direction.literalText, QJsonValue()}}},
        exported);
}

// Turns a reporter's value into an int by its type. Numbers outside the int range become INT_MIN
// in either direction, and types not listed give 0.
int CVPLooksGoForwardBackwardLayers::wholeCount(const QVariant &value)
{
    switch (int(value.type())) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The range is tested before
        // the cast, because casting a double that does not fit an int is undefined.
        const double rounded = std::round(value.toDouble());
        if (!std::isfinite(rounded) || rounded > double(INT_MAX) || rounded < double(INT_MIN))
            return INT_MIN;
        return int(rounded);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: {
        // The wider type holds every int and unsigned value, so an unsigned 3000000000 is seen as
        // too large and gives INT_MIN instead of wrapping.
        const qlonglong whole = value.toLongLong();
        return whole > INT_MAX || whole < INT_MIN ? INT_MIN : int(whole);
    }
    case QMetaType::ULongLong: {
        const qulonglong whole = value.toULongLong();
        // Only the upper bound is tested, as an unsigned value cannot be negative.
        return whole > qulonglong(INT_MAX) ? INT_MIN : int(whole);
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        // Text must be a whole decimal number: "12" gives 12, but "2.5" gives 0, unlike the double
        // 2.5.
        const int whole = value.toString().toInt(&ok, 10);
        return ok ? whole : 0;
    }
    default:
        return 0;
    }
}
