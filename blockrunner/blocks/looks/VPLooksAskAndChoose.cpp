/*
 * Asks a question with a choice of options through the popup base class. parseJsonObject collects
 * the options the block has, popupFields evaluates them and fills the fields for the popup, and
 * code writes them as further arguments of ask_and_choose. In Scratch the block becomes a
 * placeholder.
 */
#include "blockrunner/blocks/looks/VPLooksAskAndChoose.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksAskAndChoose::CVPLooksAskAndChoose(CBlockrunner *engine, QObject *parent)
    : CVPLooksPopupBlock(engine, parent, QStringLiteral("looks_askandchoose"),
                         &CBlockrunner::ifOptionResponseFinish)
{
    declare({&m_question});
}

void CVPLooksAskAndChoose::parseJsonObject(QJsonObject &block)
{
    CVPLooksPopupBlock::parseJsonObject(block);
    // Cleared first, or a second parse would add its options to the old ones.
    m_options.clear();
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("OPTION%1").arg(i);
        // Gaps are skipped and the order is kept: OPTION1 and OPTION3 alone give a list of two.
        if (!m_mapInputs.contains(name))
            continue;
        CVPInput option = CVPInput::textInput(name);
        option.parse(m_mapInputs, m_mapFields);
        m_options.append(option);
    }
}

bool CVPLooksAskAndChoose::popupFields(QVariantMap &fields, bool &done, bool &yield,
                                       bool &hasValue, const QString &trackGuid)
{
    QStringList options;
    for (CVPInput &option : m_options) {
        // The options vary in number and are not declared, so they are evaluated here. One that is
        // not ready stops the popup, with the flags as evaluate left them.
        if (!evaluate(option, done, yield, hasValue, trackGuid))
            return false;
        options.append(option.text);
    }
    fields.insert(QStringLiteral("MESSAGE"), m_question.text);
    fields.insert(QStringLiteral("value"), options);
    return true;
}

QString CVPLooksAskAndChoose::code(const QString &language)
{
    if (!isPython(language))
        return QString();
    // Each option stands between double quotes after a comma: escaped for them.
    QString options;
    for (const CVPInput &option : qAsConst(m_options)) {
        QString text;
        if (!reporterCode(option.reporter, language, text))
            text = option.literalText;
        // The double quotes are escaped last, so PythonText::escape does not see the backslashes
        // added for them.
        options += QStringLiteral(", \" ") +
                   PythonText::escape(text).replace(QLatin1Char('"'), QLatin1String("\\\"")) +
                   QLatin1Char('"');
    }
    // The options already carry their commas and quotes, so they go in as code; with no options
    // the call ends after the question.
    return pythonLine(language, QStringLiteral("%1.ask_and_choose('%2'%3)"),
                      {pythonText(m_question, language), PythonText::code(options)});
}

void CVPLooksAskAndChoose::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
