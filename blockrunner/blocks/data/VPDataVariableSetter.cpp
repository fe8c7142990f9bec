#include "blockrunner/blocks/data/VPDataVariableSetter.h"

#include "blockrunner/blocks/BlockStep.h"
#include "blockrunner/blocks/data/DataSupport.h"

#include <QJsonArray>

const CVPDataVariableSetter::Row &CVPDataVariableSetter::row(Kind kind)
{
    static const Row rows[] = {
        {"data_setvariableto", false, "%1 = %2", PrimText},
        {"data_changevariableby", true, "%1 = %1 + %2", PrimNumber},
    };
    return rows[kind];
}

CVPDataVariableSetter::CVPDataVariableSetter(Kind kind, CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
    , m_row(row(kind))
    , m_bChange(m_row.change)
{
    declare({&m_variable, &m_value});
    m_value.textOfAnswer = false; // only its value is read
    m_bStraightCapable = true;
}

// Taken into both callers: a loop's straight pass runs it for every pass.
Q_ALWAYS_INLINE bool CVPDataVariableSetter::writeInPlace(const QString *trackGuid)
{
    if (isInactive())
        return true;
    if (!m_pEngine || m_pEngine->commandsWatched())
        return false;
    // A number answered in place goes straight to the store; for a change, a
    // literal as well.
    if (m_bChange && !m_value.hasReporter()) {
        m_value.useLiteral();
        m_pEngine->variables().write(m_ref, m_variable.literalText, true, m_value.value,
                                 m_value.valueNumber());
        return true;
    }
    double number = 0;
    if (!(trackGuid ? quickAnswer(m_value, number, *trackGuid) : quickAnswer(m_value, number)))
        return !m_bChange && setText(trackGuid);
    if (m_bChange)
        m_pEngine->variables().write(m_ref, m_variable.literalText, true, number, number);
    else
        m_pEngine->variables().writeNumber(m_ref, m_variable.literalText, number);
    return true;
}

bool CVPDataVariableSetter::setText(const QString *trackGuid)
{
    // A text answered in place is set as the run would set it.
    static const QString noTrack; // a reporter that needs its track runs
    CVPBaseBlock *reporter = m_value.hasReporter() ? reporterOf(m_value) : nullptr;
    int runs = 0;
    QString text;
    if (!reporter || !reporter->quickText(text, 0, runs, trackGuid ? *trackGuid : noTrack))
        return false;
    m_pEngine->runs().spendQuickRuns(runs);
    m_pEngine->variables().write(m_ref, m_variable.literalText, false, QVariant(text), 0);
    return true;
}

bool CVPDataVariableSetter::runStraight()
{
    return writeInPlace(nullptr);
}

void CVPDataVariableSetter::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    // On a track, reporters that read the track's state (arguments) answer in place too.
    if (writeInPlace(&trackGuid)) {
        BlockStep::finished().apply(done, yield, hasValue, value);
        return;
    }
    if (!evaluate(m_value, done, yield, hasValue, trackGuid))
        return;
    // Watched commands go out as maps; else the value goes straight to the engine's store.
    if (!m_pEngine || m_pEngine->commandsWatched())
        send(QLatin1String(m_row.opcode), {{QStringLiteral("VALUE"), m_variable.literalText},
                                           {QStringLiteral("NUM"), m_value.value}});
    else
        m_pEngine->variables().write(m_ref, m_variable.literalText, m_bChange, m_value.value,
                                 m_bChange ? m_value.valueNumber() : 0);
    BlockStep::finished().apply(done, yield, hasValue, value);
}

QString CVPDataVariableSetter::code(const QString &language)
{
    return pythonExpression(language, QLatin1String(m_row.python),
                            {PythonText::code(m_variable.literalText),
                             PythonText::code(pythonMenu(m_value, language))});
}

void CVPDataVariableSetter::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_value, m_row.primitive, exported);
    writeBlock(blocks, QLatin1String(m_row.opcode), inputs,
               DataSupport::variableField(m_pEngine, m_variable.literalText), exported);
}
