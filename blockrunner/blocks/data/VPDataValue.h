#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"
#include "blockrunner/core/Blockrunner.h"

// The reporter "data_value": the variable's value as text, or an invalid value
// when the engine's scope has no variable of that name. The field may hold a
// reporter that names the variable.
class CVPDataValue : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPDataValue(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    bool quickNumber(double &number, bool &whole, int depth, int &runs, const QString &) override
    {
        return quickVariable(number, whole, depth, runs);
    }
    // quickNumber, for callers that know the class.
    bool quickVariable(double &number, bool &whole, int depth, int &runs)
    {
        if (!quickReadable(depth, runs))
            return false;
        if (!m_pEngine->variables().readWhole(m_ref, m_variable.text, number))
            return false;
        whole = true;
        ++runs;
        return true;
    }
    // The value run() would answer, read in place (an invalid value where the
    // scope has no such variable, as run() answers it); runs counted as
    // quickNumber counts them.
    bool quickValue(QVariant &value, int depth, int &runs)
    {
        if (!quickReadable(depth, runs))
            return false;
        value = m_pEngine->variables().read(m_ref, m_variable.text);
        ++runs;
        return true;
    }
    // The variable's text read in place (false where the scope has no such
    // variable: run() answers an invalid value then).
    bool quickText(QString &text, int depth, int &runs, const QString &) override
    {
        return quickVariableText(text, depth, runs);
    }
    // quickText, for callers that know the class.
    bool quickVariableText(QString &text, int depth, int &runs)
    {
        if (!quickReadable(depth, runs))
            return false;
        if (!m_pEngine->variables().readText(m_ref, m_variable.text, text, true))
            return false;
        ++runs;
        return true;
    }
    bool layOutArithmetic(CQuickArithmetic &tree) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    // Whether the variable may be read in place (named by the field, not by a
    // reporter): its name then taken.
    bool quickReadable(int depth, int runs)
    {
        if (m_bDisabled || m_bUnavailable || m_variable.hasReporter() || !m_pEngine ||
            !m_pEngine->runs().quickRunAllowed(this, depth, runs))
            return false;
        m_variable.useLiteral();
        return true;
    }

    CVPInput m_variable = CVPInput::menuInput(QStringLiteral("VARIABLE"));
    CBlockVariables::Ref m_ref;
};
