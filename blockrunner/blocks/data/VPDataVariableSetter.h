#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"
#include "blockrunner/core/Blockrunner.h"

// A block that writes a variable: sets it to VALUE, or adds VALUE to it (the
// document does the addition). The value goes to the document as it came: the
// literal as text, a reporter's value with its own type. The opcode's row in
// the family table gives the kind of write, the Python pattern and the Scratch
// primitive of VALUE. Each opcode keeps a class of its own (a thin subclass
// naming its row).
class CVPDataVariableSetter : public CVPLibraryBlock
{
    Q_OBJECT

public:
    enum Kind { SetTo, ChangeBy };

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    bool runStraight() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    CVPDataVariableSetter(Kind kind, CBlockrunner *engine, QObject *parent);

private:
    struct Row
    {
        const char *opcode;
        bool change;
        const char *python; // %1 the variable, %2 the value
        int primitive;
    };
    static const Row &row(Kind kind);
    // runStraight on track `trackGuid` (null: none): the value answered in
    // place written.
    bool writeInPlace(const QString *trackGuid);
    // A set to a text answered in place, on that track likewise.
    bool setText(const QString *trackGuid);

    const Row &m_row;
    const bool m_bChange;
    CVPInput m_variable = CVPInput::fieldInput(QStringLiteral("VARIABLE"));
    CVPInput m_value = CVPInput::textInput(QStringLiteral("VALUE"));
    CBlockVariables::Ref m_ref;
};
