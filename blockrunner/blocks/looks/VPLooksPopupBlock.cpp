/*
 * Runs the popup blocks from one table row each. A run evaluates the inputs, collects the fields
 * for the row's form, sends the row's command once they are complete, and then polls the row's
 * engine method until the popup is over. The poll state in m_asked lives between calls of run(),
 * so reset() and stop() have to clear it. Program line and export follow the same row.
 */
#include "blockrunner/blocks/looks/VPLooksPopupBlock.h"

#include "blockrunner/core/Blockrunner.h"

// The family's table.
const CVPLooksPopupBlock::Kind CVPLooksPopupBlock::kAskAndWait{
    "looks_askandwait", &CBlockrunner::ifAskResponseFinish, Form::Question,
    "%1.ask_and_wait('%2')", "sensing_askandwait"};
// The pattern has no comma before %3, because optionsCode() puts one in front of each option.
const CVPLooksPopupBlock::Kind CVPLooksPopupBlock::kAskAndChoose{
    "looks_askandchoose", &CBlockrunner::ifOptionResponseFinish, Form::Choice,
    "%1.ask_and_choose('%2'%3)", nullptr};
const CVPLooksPopupBlock::Kind CVPLooksPopupBlock::kNewDialog{
    "looks_newdialog", &CBlockrunner::ifChatDialogFinish, Form::Dialog,
    "%1.new_chat_dialog('%2', '%3')", nullptr};

// The row is kept by reference, so it must outlive the block; the static rows of the table do.
CVPLooksPopupBlock::CVPLooksPopupBlock(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPLooksSpeechBlock(engine, parent)
    , m_kind(kind)
{
    if (kind.form == Form::Dialog)
        declare({&m_who, &m_message});
    else
        declare({&m_question});
}

void CVPLooksPopupBlock::parseJsonObject(QJsonObject &block)
{
    // Must come first: the loop below reads the input and field maps of the block.
    CVPLooksSpeechBlock::parseJsonObject(block);
    if (m_kind.form != Form::Choice)
        return;
    // Parsing again replaces the options instead of adding to them. With OPTION1 and OPTION3
    // present the list has two entries, and OPTION3 becomes the second.
    m_options.clear();
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("OPTION%1").arg(i);
        if (!m_mapInputs.contains(name))
            continue;
        CVPInput option = CVPInput::textInput(name);
        option.parse(m_mapInputs, m_mapFields);
        m_options.append(option);
    }
}

void CVPLooksPopupBlock::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    runPopup(
        m_asked,
        [&] {
            // A pending reporter leaves here before anything is sent, so the popup never opens
            // with half its inputs.
            if (!evaluateAll(done, yield, hasValue, trackGuid))
                return false;
            QVariantMap fields;
            if (!popupFields(fields, done, yield, hasValue, trackGuid))
                return false;
            send(QLatin1String(m_kind.command), fields);
            return true;
        },
        [this] { return (m_pEngine->*m_kind.finished)(); }, done, yield, hasValue);
}

bool CVPLooksPopupBlock::popupFields(QVariantMap &fields, bool &done, bool &yield,
                                     bool &hasValue, const QString &trackGuid)
{
    switch (m_kind.form) {
    case Form::Question:
        fields.insert(QStringLiteral("MESSAGE"), m_question.text);
        return true;
    case Form::Choice: {
        QStringList options;
        for (CVPInput &option : m_options) {
            // The options aren't among the declared inputs, so evaluateAll() doesn't cover them
            // and each is evaluated here.
            if (!evaluate(option, done, yield, hasValue, trackGuid))
                return false;
            options.append(option.text);
        }
        fields.insert(QStringLiteral("MESSAGE"), m_question.text);
        fields.insert(QStringLiteral("value"), options);
        return true;
    }
    case Form::Dialog:
        fields.insert(QStringLiteral("WHO"), m_who.text);
        fields.insert(QStringLiteral("MESSAGE"), m_message.text);
        return true;
    }
    return true;
}

void CVPLooksPopupBlock::reset()
{
    m_asked.reset();
}

void CVPLooksPopupBlock::stop()
{
    // Stops under the same command name that opened the popup, then drops the poll state so that
    // no old wait is carried over.
    sendStop(QLatin1String(m_kind.command));
    m_asked.reset();
}

QString CVPLooksPopupBlock::code(const QString &language)
{
    const QString pattern = QLatin1String(m_kind.python);
    switch (m_kind.form) {
    case Form::Question:
        break;
    case Form::Choice:
        // The options are formatted as Python text, so another language gets no line.
        if (!isPython(language))
            return QString();
        return pythonLine(language, pattern,
                          {pythonText(m_question, language),
                           PythonText::code(optionsCode(language))});
    case Form::Dialog: {
        const QString who = pythonMenu(m_who, language);
        bool found = false;
        const QString name = objectName(who, &found);
        return pythonLine(language, pattern,
                          {PythonText::quoted(found ? name : who),
                           pythonText(m_message, language)});
    }
    }
    return pythonLine(language, pattern, {pythonText(m_question, language)});
}

QString CVPLooksPopupBlock::optionsCode(const QString &language) const
{
    QString options;
    for (const CVPInput &option : m_options) {
        QString text;
        if (!reporterCode(option.reporter, language, text))
            text = option.literalText;
        // Options A and B give , " A", " B" with a space after each opening quote. Double quotes
        // are escaped here in addition, since the question's pattern uses single ones.
        options += QStringLiteral(", \" ") +
                   PythonText::escape(text).replace(QLatin1Char('"'), QLatin1String("\\\"")) +
                   QLatin1Char('"');
    }
    return options;
}

void CVPLooksPopupBlock::toScratch(QJsonObject &blocks)
{
    // True for the choice and the dialog; the question alone has an opcode, so m_question is the
    // one input to write below.
    if (!m_kind.opcode) {
        toScratchAsPlaceholder(blocks);
        return;
    }
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_question, PrimText, exported);
    writeBlock(blocks, QLatin1String(m_kind.opcode), inputs, QJsonObject(), exported);
}
