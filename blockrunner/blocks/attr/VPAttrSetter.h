#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// A block that sets the setting ATTRID of the engine's own page object to its
// value input, as text; a page's program has no object and sets nothing. The
// opcode's row in the family table names the value input and the Python line.
// Each opcode keeps a class of its own (a thin subclass naming its row).
class CVPAttrSetter : public CVPLibraryBlock
{
    Q_OBJECT

public:
    enum Kind { SetTo, SetColor, SetCombo };

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    CVPAttrSetter(Kind kind, CBlockrunner *engine, QObject *parent);

private:
    struct Row
    {
        const char *opcode;
        const char *value;  // the value input
        const char *python; // %2 the title, %3 the value
        bool menu;          // the value is written as a menu's text
    };
    static const Row &row(Kind kind);

    const Row &m_row;
    CVPInput m_value;
    CVPInput m_attrId = CVPInput::fieldInput(QStringLiteral("ATTRID"), CVPInput::InInputs);
    CVPInput m_title = CVPInput::fieldInput(QStringLiteral("TITLE"), CVPInput::InInputs);
};
