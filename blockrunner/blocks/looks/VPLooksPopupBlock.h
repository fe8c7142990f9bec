#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

#include <QVariantMap>
#include <QVector>

class CBlockrunner;

// The blocks that open one popup and hold their script until the person is
// done with it: a question, a choice among options, the chat dialog. A row
// each: the command sent (with the fields of its form), the engine's answer to
// whether the popup is over, the form, the program line and the Scratch opcode
// (none: Scratch has no such block and a zero wait stands in its place).
class CVPLooksPopupBlock : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    using Finished = bool (CBlockrunner::*)();
    enum class Form {
        // QUESTION, sent as MESSAGE; the person types an answer.
        Question,
        // QUESTION and up to four options OPTION1..OPTION4 (absent ones leave
        // no entry), sent as MESSAGE and the list "value".
        Choice,
        // The object WHO says MESSAGE.
        Dialog
    };
    struct Kind
    {
        const char *command;
        Finished finished;
        Form form;
        const char *python; // %1 the module, %2 ... the inputs
        const char *opcode; // null: exported as a placeholder
    };

    CVPLooksPopupBlock(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    void stop() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kAskAndWait, kAskAndChoose, kNewDialog;

private:
    // The command's fields once the declared inputs are evaluated; false when
    // a reporter was not done (the flags are set then).
    bool popupFields(QVariantMap &fields, bool &done, bool &yield, bool &hasValue,
                     const QString &trackGuid);
    // The options between double quotes, each after a comma and escaped for them.
    QString optionsCode(const QString &language) const;

    const Kind &m_kind;
    CVPPolledRun m_asked;
    CVPInput m_question = CVPInput::textInput(QStringLiteral("QUESTION"));
    QVector<CVPInput> m_options;
    CVPInput m_who = CVPInput::textInput(QStringLiteral("WHO"));
    CVPInput m_message = CVPInput::textInput(QStringLiteral("MESSAGE"));
};
