#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"
#include "blockrunner/core/BlockLists.h"

// A block on a list the engine's document holds: a command that changes it
// or its display (sent as a map), or a reporter that reads it (asked of the
// engine). The opcode's row in the family table gives which of INDEX (counting
// from 1) and ITEM it takes, whether it reports, its Python pattern and its
// Scratch opcode. Each opcode keeps a class of its own (a thin subclass naming
// its row).
class CVPListAccess : public CVPLibraryBlock
{
    Q_OBJECT

public:
    enum Kind {
        AddToList,
        DeleteOfList,
        DeleteAllOfList,
        InsertAtList,
        ReplaceItemOfList,
        ItemOfList,
        ItemNumOfList,
        LengthOfList,
        ContainsItem,
        ShowList,
        HideList
    };

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    // A change to the list whose INDEX and ITEM are answered in place.
    bool runStraight() override;
    // A length, or an item written as a whole number's digits, answers in place.
    bool quickNumber(double &number, bool &whole, int depth, int &runs,
                     const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    CVPListAccess(Kind kind, CBlockrunner *engine, QObject *parent);

private:
    struct Row
    {
        const char *opcode;
        bool index;
        bool item;
        bool reports;
        // %1 the list, then the item, then the index; a line (module first,
        // the list %2) where `line`.
        const char *python;
        bool line;
        const char *scratch;
    };
    static const Row &row(Kind kind);
    // INDEX's place (counting from 1) as the lists take it; false while its
    // reporter is not done (as evaluate).
    bool position(int &at, bool &done, bool &yield, bool &hasValue, const QString &trackGuid);
    // The change with a whole number for the item, kept as that number by the
    // lists where they keep it (the reporters' runs spent); false where not.
    bool changeWithNumber(double number, int at, int runs);

    const Row &m_row;
    const QString m_command; // the row's opcode, made once
    const CBlockLists::Read m_read; // a reporter's read, from its opcode
    const ProgramListCommand m_edit; // a command's edit, from its opcode
    CBlockLists::Ref m_listRef;
    CVPInput m_index = CVPInput::textInput(QStringLiteral("INDEX"));
    CVPInput m_item = CVPInput::textInput(QStringLiteral("ITEM"));
    CVPInput m_list = CVPInput::fieldInput(QStringLiteral("LIST"));
};
