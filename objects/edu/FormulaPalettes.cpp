/*
 * Holds the button tables of the formula panels and hands out references to them. The math tables
 * are built once from the literals in kGroupContents, with item ids numbered on through all
 * groups; the group names sit in a parallel list, so a group index must mean the same in both. The
 * chemistry buttons are a separate fixed list. A math symbol's content is either a character code
 * or an editor command: isCharacter() tells which, and characterOf() turns a code into text.
 */
#include "objects/edu/FormulaPalettes.h"

#include <initializer_list>

namespace FormulaPalettes {

namespace {

// The contents of each math group, in order; item ids follow them.
const std::initializer_list<const char *> kGroupContents[kMathGroupCount] = {
    // FractionRoot
    {"@fraction", "@diagonal_fraction", "@cm_plus2", "@cm_minus2", "@cm_times2", "@cm_divide2",
     "@scalarproduct_apply", "@sqrt", "@root", "@longdiv"},
    // BottomTopLine
    {"@overbar", "@doverbar", "@underbar", "@dunderbar", "@raoverbar", "@laoverbar", "@daoverbar", "@raunderbar",
     "@launderbar", "@daunderbar", "@tilde", "@dtilde", "@rhoverbar"},
    // SuperSubScript
    {"@sup", "@sub", "@subsup", "@presup", "@presub", "@presubsup", "@over", "@under", "@underover"},
    // RailBracket
    {"()", "[]", "{}", "<>", "@abs", "@norm", "[[", "]]", "][", "[)", "(]", "(", ")", "[", "]", "{", "}", "<", ">",
     "| left", "| right", "|| left", "|| right", "|>", "<|", "<|>", "@ceil", "@floor"},
    // Arrow
    {"0x2192", "0x2190", "0x2194", "0x2191", "0x2193", "0x2195", "0x21d2", "0x21d0", "0x21d4", "0x21d1", "0x21d3",
     "0x21d5", "0x21a6", "0x21b2", "@rauslot", "@lauslot", "@dauslot", "@ralslot", "@lalslot", "@dalslot"},
    // RelationSymbol
    {"0x2264", "0x2265", "0x2260", "0x2248", "0x2263", "0x224c", "0x223d", "0x220a", "0x2209", "0x222a", "0x2229",
     "0x2282", "0x2283", "0x2286", "0x2287", "0x2284", "0x22a5", "@precedes", "@succeeds", "0x22b2", "0x22b3",
     "0x2225"},
    // Summation
    {"@sum_nl", "@sum_ul", "@sum_uol"},
    // Integration
    {"@integral_nl", "@integral_ul", "@integral_uol", "@dintegral_nl", "@dintegral_ul", "@tintegral_nl",
     "@tintegral_ul", "@cintegral_nl", "@aintegral_nl", "@vintegral_nl", "@cintegral_ul", "@aintegral_ul",
     "@vintegral_ul"},
    // GreekLowercase
    {"0x03b1", "0x03b2", "0x03b3", "0x03b4", "0x03b5", "0x03b6", "0x03b7", "0x03b8", "0x03b9", "0x03ba", "0x03bb",
     "0x03bc", "0x03bd", "0x03be", "0x03bf", "0x03c0", "0x03c1", "0x03c3", "0x03c4", "0x03c5", "0x03c6", "0x03c7",
     "0x03c8", "0x03c9", "0x03d5"},
    // GreekUppercase
    {"0x0391", "0x0392", "0x0393", "0x0394", "0x0395", "0x0396", "0x0397", "0x0398", "0x0399", "0x039a", "0x039b",
     "0x039c", "0x039d", "0x039e", "0x039f", "0x03a0", "0x03a1", "0x03a3", "0x03a4", "0x03a5", "0x03a6", "0x03a7",
     "0x03a8", "0x03a9"},
    // Function
    {"@sin_apply", "@cos_apply", "@tan_apply", "@cot_apply", "@arcsin_apply", "@arccos_apply", "@arctan_apply",
     "@arccot_apply", "@sinh_apply", "@cosh_apply", "@tanh_apply", "@coth_apply", "@arcsinh_apply", "@arccosh_apply",
     "@arctanh_apply", "@arccoth_apply", "@ln_apply", "@exp_apply", "@cm_limit1", "@cm_vector 2x1"},
    // Matrix
    {"@cm_matrix 1x2", "@cm_matrix 2x1", "@cm_matrix 2x2", "@cm_matrix 1x3", "@cm_matrix 3x1", "@cm_matrix 3x3",
     "@cm_matrix 1x4", "@cm_matrix 4x1", "@cm_matrix 4x4", "@cm_matrix 1 x ask", "@cm_matrix ask x 1",
     "@cm_matrix ask x ask"},
    // ProductSet
    {"@product_nl", "@product_ul", "@product_uol", "@coproduct_nl", "@coproduct_ul", "@coproduct_uol",
     "@intersection_nl", "@intersection_ul", "@intersection_uol", "@union_nl", "@union_ul", "@union_uol"},
    // Operator
    {"@plus", "@minus", "@times", "@divide", "@plusminus", "0x2213", "*", "0x2219", "0x2218", "@bullet",
     "@circle_times", "@circle_plus", "@lang", "@rang"},
    // OtherSymbol
    {"0x2235", "0x2234", "0x2108", "0x2203", "0x2200", "0x2309", "0x2228", "0x2227", "0x2206", "0x2220", "0x230a",
     "0x22bf", "0x2312", "0x2299", "0x221d", "0x221e", "0x2237", "0x2116", "0x2103", "0x2109", "0x2030", "0x00A5",
     "0x210e", "0x22cb", "0x2202"},
    // Derive
    {"@cm_diff", "@cm_diff1", "@cm_diff2", "@cm_partialdiff1"},
};

// Item ids run through the groups in order, but these three were never given out.
constexpr int kFirstUnusedId = 247;
// The gap falls inside OtherSymbol: "0x00A5" gets 246 and the next entry, "0x210e", gets 250. The
// last symbol of all, "@cm_partialdiff1", has 256.
constexpr int kLastUnusedId = 249;

// Ids come from position, not content: FractionRoot takes 0 to 9, so "@overbar" is formulaitem10.
// Adding, removing or moving an entry shifts the ids after it, and with them the label keys and
// icons they name; only a symbol added at the very end leaves the others alone.
QVector<QVector<MathSymbol>> buildMathSymbols()
{
    QVector<QVector<MathSymbol>> tables(kMathGroupCount);
    int id = 0;
    for (int group = 0; group < kMathGroupCount; ++group) {
        for (const char *content : kGroupContents[group]) {
            // Tested before each symbol, so the jump works wherever in a group 247 comes up.
            if (id == kFirstUnusedId)
                id = kLastUnusedId + 1;
            tables[group].append({QString::fromLatin1(content), QStringLiteral("formulaitem%1").arg(id++)});
        }
    }
    return tables;
}

} // namespace

const QVector<ChemistryButton> &chemistryFormulaButtons()
{
    static const QVector<ChemistryButton> buttons = {
        {"IDS_CHEMICAL_FORMULA_EQUAL", "btn22.svg", "@R"},
        {"IDS_CHEMICAL_FORMULA_ARROW_UP", "btn3.svg", "\u2191"},
        {"IDS_CHEMICAL_FORMULA_ARROW_DOWN", "btn4.svg", "\u2193"},
        {"IDS_CHEMICAL_FORMULA_DOT", "btn5.svg", "\u00b7"},
        {"IDS_CHEMICAL_FORMULA_ARROW_RIGHT", "btn1.svg", "\u2192"},
        {"IDS_CHEMICAL_FORMULA_ARROW_LEFT", "btn2.svg", "\u2190"},
        {"IDS_CHEMICAL_FORMULA_REVERSIBLE", "btn0.svg", "@A"},
        {"IDS_CHEMICAL_FORMULA_HEATING", "btn6.svg", "@B"},
        {"IDS_CHEMICAL_FORMULA_LIGHT", "btn7.svg", "@C"},
        {"IDS_CHEMICAL_FORMULA_CATALYST", "btn10.svg", "@D"},
        {"IDS_CHEMICAL_FORMULA_HIGH_TEMPERATURE", "btn8.svg", "@E"},
        {"IDS_CHEMICAL_FORMULA_BEARN", "btn9.svg", "@F"},
        {"IDS_CHEMICAL_FORMULA_ELECTROLYSIS", "btn23.svg", "@S"},
        {"IDS_CHEMICAL_FORMULA_CATALYST_HEATING", "btn11.svg", "@G"},
        {"IDS_CHEMICAL_FORMULA_CATALYST_HIGH_TEMP", "btn12.svg", "@H"},
        {"IDS_CHEMICAL_FORMULA_CATALYST_BEARN", "btn13.svg", "@I"},
        {"IDS_CHEMICAL_FORMULA_ARROW_HEATING", "btn14.svg", "@J"},
        {"IDS_CHEMICAL_FORMULA_ARROW_LIGHT", "btn15.svg", "@K"},
        {"IDS_CHEMICAL_FORMULA_ARROW_CATALYST", "btn18.svg", "@L"},
        {"IDS_CHEMICAL_FORMULA_ARROW_HIGHT_TEMP", "btn16.svg", "@M"},
        {"IDS_CHEMICAL_FORMULA_ARROW_BEARN", "btn17.svg", "@N"},
        {"IDS_CHEMICAL_FORMULA_ARROW_CATALYST_HEATING", "btn19.svg", "@O"},
        {"IDS_CHEMICAL_FORMULA_ARROW_CATALYST_HIGHT_TEMP", "btn20.svg", "@P"},
        {"IDS_CHEMICAL_FORMULA_ARROW_CATALYST_BEARN", "btn21.svg", "@Q"},
    };
    return buttons;
}

const QVector<QString> &mathSymbolGroups()
{
    // Position pairs a name with its row in kGroupContents: index 4 is Arrow in both. A group
    // added here needs its row there, at the same place, and a higher kMathGroupCount.
    static const QVector<QString> groups = {
        QStringLiteral("FractionRoot"),   QStringLiteral("BottomTopLine"),  QStringLiteral("SuperSubScript"),
        QStringLiteral("RailBracket"),    QStringLiteral("Arrow"),          QStringLiteral("RelationSymbol"),
        QStringLiteral("Summation"),      QStringLiteral("Integration"),    QStringLiteral("GreekLowercase"),
        QStringLiteral("GreekUppercase"), QStringLiteral("Function"),       QStringLiteral("Matrix"),
        QStringLiteral("ProductSet"),     QStringLiteral("Operator"),       QStringLiteral("OtherSymbol"),
        QStringLiteral("Derive"),
    };
    return groups;
}

const QVector<MathSymbol> &mathSymbols(int group)
{
    static const QVector<QVector<MathSymbol>> tables = buildMathSymbols();
    // Outside 0 to 15 this shared empty list is returned, so a bad index still yields a valid
    // reference.
    static const QVector<MathSymbol> none;
    return group >= 0 && group < tables.size() ? tables.at(group) : none;
}

bool isCharacter(const QString &content)
{
    // Matches "0x" anywhere, in lower case, so a command must not contain it: "@cm_matrix 1x2"
    // passes as a command, but a size such as 10x2 would read as a character.
    return content.contains(QLatin1String("0x"));
}

QString characterOf(const QString &content)
{
    bool ok = false;
    // Base 16 accepts the "0x" prefix: "0x2192" gives U+2192. Bare hexadecimal digits parse too,
    // so isCharacter() has to be asked first. Without the 0xffff bound the cast to ushort would
    // cut 0x1d400 down to 0xd400, another character.
    const uint code = content.toUInt(&ok, 16);
    // The result is one QChar long even on failure, so callers have to test for the NUL, not for
    // an empty string.
    return QString(QChar(ok && code <= 0xffff ? ushort(code) : ushort(0)));
}

} // namespace FormulaPalettes
