#pragma once

#include "blockrunner/blocks/sensing/VPSensingTimerBlock.h"

// The timer blocks that hand the page timer their command with the text of
// their field under its name, done at once. A row each: the command, the
// field, and for the field's texts their program line and Scratch opcode
// (none: Scratch has no such block and a zero wait stands in its place); any
// other text has the row's last program line, or none.
class CVPSensingTimerSetting : public CVPSensingTimerBlock
{
    Q_OBJECT

public:
    struct Choice
    {
        const char *text;   // null: the end of the row's choices
        const char *python; // %1 the module
        const char *opcode; // null: exported as a placeholder
    };
    struct Kind
    {
        const char *command;
        const char *field;
        Choice choices[3];
        const char *otherPython; // null: no program line
    };

    CVPSensingTimerSetting(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kOperation, kVisible;

private:
    // The row's choice of the field's text, or null.
    const Choice *choice() const;

    const Kind &m_kind;
    CVPInput m_setting;
};
