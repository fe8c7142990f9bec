#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The blocks that show or hide a variable's display on the page: each sends its
// command with the variable's name as VALUE (nothing for a block naming none)
// and is done at once. A row each: the command, which is also the Scratch
// opcode, and the program line.
class CVPDataVariableDisplay : public CVPLibraryBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *command; // also the Scratch opcode
        const char *python;  // %1 the module, %2 the variable's name
    };

    CVPDataVariableDisplay(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kShow, kHide;

private:
    const Kind &m_kind;
    CVPInput m_variable = CVPInput::fieldInput(QStringLiteral("VARIABLE"));
};
