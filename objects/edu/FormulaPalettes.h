#pragma once

#include <QString>
#include <QVector>

// The two button palettes of the formula panels: reaction symbols for a
// chemistry formula and the math symbols, in groups, of the math editor.
// Program constants, built on first use and never written afterwards.
namespace FormulaPalettes {

// One chemistry button: its label key (looked up with an empty default), its
// icon under "items/chemistryformula/" of the common skin folder and the text
// it inserts into the chemistry formula.
struct ChemistryButton
{
    const char *labelKey;
    const char *iconFile;
    const char *content;
};

// One math symbol: what the formula editor receives ("0x…" a character, any
// other text an editor command) and its item id ("formulaitem<N>"), which
// names the symbol's label key and icon.
struct MathSymbol
{
    QString content;
    QString itemId;
};

constexpr int kChemistryButtonCount = 24;
constexpr int kMathGroupCount = 16;

// ChemistryFormulaButtons, in table order.
const QVector<ChemistryButton> &chemistryFormulaButtons();
// MathSymbolGroups: a group's position is its group index.
const QVector<QString> &mathSymbolGroups();
// MathSymbolTables: the symbols of each group; an empty list outside 0..15.
const QVector<MathSymbol> &mathSymbols(int group);

// The text a content "0x…" stands for: one UTF-16 code unit of its hexadecimal
// value, a NUL when it does not parse or lies past U+FFFF (the formula editor
// refuses a NUL). isCharacter tells the two kinds of content apart.
bool isCharacter(const QString &content);
QString characterOf(const QString &content);

} // namespace FormulaPalettes
