/*
 * Turns a command string into what the editor has to insert. lookUpCommand() first tries a fixed
 * table, built on first use, then the sized matrix and vector commands, and last takes text
 * starting with "<" as MathML. The result is either a pattern whose % markers the editor fills
 * from the selection and the atoms at the caret, or a single character to type.
 */
#include "edit/Commands.h"

#include <QHash>
#include <QRegularExpression>

namespace fml {

namespace {

// Puts the body between a prefix and a postfix operator in one row. An absent side still gets an
// operator, only without text, so the row has both its ends: "(" gives a "(" in front and an empty
// operator at the end.
QString fence(const QString &open, const QString &close, const QString &body = QStringLiteral("%R"))
{
    auto side = [](const QString &ch, const char *form) {
        const QString attrs = QStringLiteral(" fence=\"true\" form=\"%1\"").arg(QLatin1String(form));
        return ch.isEmpty() ? QStringLiteral("<mo%1/>").arg(attrs) : QStringLiteral("<mo%1>%2</mo>").arg(attrs, ch);
    };
    return QStringLiteral("<mrow>") + side(open, "prefix") + body + side(close, "postfix") + QStringLiteral("</mrow>");
}

QString accentOver(const QString &mark, const QString &base = QStringLiteral("%S"))
{
    // arg() replaces % followed by a digit, so a marker such as %S in the base passes through for
    // the editor to fill.
    return QStringLiteral("<mover accent=\"true\">%1<mo>%2</mo></mover>").arg(base, mark);
}

QString accentUnder(const QString &mark, const QString &base = QStringLiteral("%S"))
{
    return QStringLiteral("<munder accentunder=\"true\">%1<mo>%2</mo></munder>").arg(base, mark);
}

QHash<QString, Command> buildTable()
{
    QHash<QString, Command> t;
    // QHash::insert() replaces an existing entry: a name added twice keeps its later pattern.
    auto add = [&](const QString &name, const QString &pattern) { t.insert(name, Command{pattern, QString(), false}); };
    auto op = [&](const QString &name, const QString &ch) { t.insert(name, Command{QString(), ch, true}); };

    add("@fraction", "<mfrac>%S%E</mfrac>");
    add("@diagonal_fraction", "<mfrac bevelled=\"true\">%S%E</mfrac>");
    // The selection is the first row, the operator with an empty slot the second, and the third
    // stays free for the result. "none solid" draws a line only between the second and the third
    // row.
    const QString column = QStringLiteral(
        "<mtable columnalign=\"right\" rowlines=\"none solid\"><mtr><mtd>%R</mtd></mtr>"
        "<mtr><mtd><mo>%1</mo><mrow/></mtd></mtr><mtr><mtd/></mtr></mtable>");
    add("@cm_plus2", column.arg(QStringLiteral("+")));
    add("@cm_minus2", column.arg(QStringLiteral("\u2212")));
    add("@cm_times2", column.arg(QStringLiteral("\u00D7")));
    // The upper row is free for the quotient; below it an empty slot for the divisor stands before
    // the selection.
    add("@cm_divide2", "<mtable columnalign=\"right\"><mtr><mtd/></mtr><mtr><mtd><mrow/>"
                       "<menclose notation=\"longdiv\">%R</menclose></mtd></mtr></mtable>");
    add("@scalarproduct_apply", QStringLiteral("%R<mo>\u22C5</mo>"));
    add("@sqrt", "<msqrt>%R</msqrt>");
    add("@root", "<mroot>%S%E</mroot>");
    add("@longdiv", "<menclose notation=\"longdiv\">%R</menclose>");

    const QString bar = QStringLiteral("\u00AF"), low = QStringLiteral("_"), tilde = QStringLiteral("\u02DC");
    add("@overbar", accentOver(bar));
    add("@underbar", accentUnder(low));
    add("@tilde", accentOver(tilde));
    add("@rhoverbar", accentOver(QStringLiteral("\u21C0")));
    // The inner accent becomes the base of the outer one, which draws the mark twice.
    add("@doverbar", accentOver(bar, accentOver(bar)));
    add("@dunderbar", accentUnder(low, accentUnder(low)));
    add("@dtilde", accentOver(tilde, accentOver(tilde)));
    const QString arrows[3][2] = {{"ra", "\u2192"}, {"la", "\u2190"}, {"da", "\u2194"}};
    for (const auto &a : arrows) {
        add("@" + a[0] + "overbar", accentOver(a[1]));
        add("@" + a[0] + "underbar", accentUnder(a[1]));
        // Here the arrow is the base and the selection the script above it, the reverse of the
        // overbar commands.
        add("@" + a[0] + "uslot", QStringLiteral("<mover><mo stretchy=\"true\">%1</mo>%S</mover>").arg(a[1]));
        add("@" + a[0] + "lslot", QStringLiteral("<munder><mo stretchy=\"true\">%1</mo>%S</munder>").arg(a[1]));
    }

    add("@sup", "<msup>%B%E</msup>");
    add("@sub", "<msub>%B%E</msub>");
    add("@subsup", "<msubsup>%B%E%E</msubsup>");
    // After mprescripts the scripts come in pairs, lower before upper, so none fills the place of
    // the absent lower one.
    add("@presup", "<mmultiscripts>%A<mprescripts/><none/>%E</mmultiscripts>");
    add("@presub", "<mmultiscripts>%A<mprescripts/>%E<none/></mmultiscripts>");
    add("@presubsup", "<mmultiscripts>%A<mprescripts/>%E%E</mmultiscripts>");
    add("@over", "<mover>%S%E</mover>");
    add("@under", "<munder>%S%E</munder>");
    add("@underover", "<munderover>%S%E%E</munderover>");

    // Bracket texts: open and close (empty: absent).
    const QString brackets[][3] = {
        {"()", "(", ")"}, {"[]", "[", "]"}, {"{}", "{", "}"}, {"<>", "\u27E8", "\u27E9"}, {"[[", "[", "["},
        {"]]", "]", "]"}, {"][", "]", "["}, {"[)", "[", ")"}, {"(]", "(", "]"}, {"(", "(", ""}, {")", "", ")"},
        {"[", "[", ""}, {"]", "", "]"}, {"{", "{", ""}, {"}", "", "}"}, {"<", "\u27E8", ""}, {">", "", "\u27E9"},
        {"| left", "|", ""}, {"| right", "", "|"}, {"|| left", "\u2016", ""}, {"|| right", "", "\u2016"},
        {"|>", "|", "\u27E9"}, {"<|", "\u27E8", "|"}, {"@abs", "|", "|"}, {"@norm", "\u2016", "\u2016"},
        {"@ceil", "\u2308", "\u2309"}, {"@floor", "\u230A", "\u230B"}};
    for (const auto &b : brackets)
        add(b[0], fence(b[1], b[2]));
    // %G keeps the left half one group and leaves an empty slot there when nothing is selected;
    // the right half starts as an empty slot.
    add("<|>", fence("\u27E8", "\u27E9", "%G<mo separator=\"true\" stretchy=\"true\">|</mo><mrow/>"));

    const QString large[][2] = {{"sum", "\u2211"}, {"product", "\u220F"}, {"coproduct", "\u2210"},
                                {"intersection", "\u22C2"}, {"union", "\u22C3"}};
    for (const auto &l : large) {
        // The three endings differ in their limits: _nl has none, _ul one below and _uol both. The
        // selection follows the operator.
        add("@" + l[0] + "_nl", QStringLiteral("<mo>%1</mo>%R").arg(l[1]));
        add("@" + l[0] + "_ul", QStringLiteral("<munder><mo>%1</mo>%E</munder>%R").arg(l[1]));
        add("@" + l[0] + "_uol", QStringLiteral("<munderover><mo>%1</mo>%E%E</munderover>%R").arg(l[1]));
    }
    const QString integrals[][2] = {{"integral", "\u222B"}, {"dintegral", "\u222C"}, {"tintegral", "\u222D"},
                                    {"cintegral", "\u222E"}, {"aintegral", "\u222F"}, {"vintegral", "\u2230"}};
    for (const auto &l : integrals) {
        add("@" + l[0] + "_nl", QStringLiteral("<mo>%1</mo>%R").arg(l[1]));
        // Integrals take msub and msubsup, which set the limits beside the sign and not above and
        // below it.
        add("@" + l[0] + "_ul", QStringLiteral("<msub><mo>%1</mo>%E</msub>%R").arg(l[1]));
        add("@" + l[0] + "_uol", QStringLiteral("<msubsup><mo>%1</mo>%E%E</msubsup>%R").arg(l[1]));
    }
    // U+2061 is the invisible function application operator; it joins the name to the selection
    // that follows as its argument.
    for (const char *name : {"sin", "cos", "tan", "cot", "arcsin", "arccos", "arctan", "arccot", "sinh", "cosh", "tanh",
                             "coth", "arcsinh", "arccosh", "arctanh", "arccoth", "ln", "exp"})
        add(QStringLiteral("@%1_apply").arg(QLatin1String(name)),
            QStringLiteral("<mi>%1</mi><mo>&#x2061;</mo>%R").arg(QLatin1String(name)));
    add("@cm_limit1", QStringLiteral("<munder><mi>lim</mi><mrow><mrow/><mo>\u2192</mo><mrow/></mrow></munder>%R"));
    // The selection goes into the numerator here, while @cm_diff1 puts it after the fraction.
    add("@cm_diff", "<mfrac><mrow><mi>d</mi>%G</mrow><mrow><mi>d</mi><mrow/></mrow></mfrac>");
    add("@cm_diff1", "<mfrac><mi>d</mi><mrow><mi>d</mi><mrow/></mrow></mfrac>%R");
    add("@cm_diff2", "<mfrac><mrow><msup><mi>d</mi><mn>2</mn></msup>%G</mrow>"
                     "<mrow><mi>d</mi><msup><mrow/><mn>2</mn></msup></mrow></mfrac>");
    add("@cm_partialdiff1", QStringLiteral("<mfrac><mo>\u2202</mo><mrow><mo>\u2202</mo><mrow/></mrow></mfrac>%R"));

    op("@plus", "+");
    op("@minus", "\u2212");
    op("@times", "\u00D7");
    op("@divide", "\u00F7");
    op("@plusminus", "\u00B1");
    // Types U+2217, whereas a "*" typed as text stays a plain asterisk.
    op("*", "\u2217");
    op("@bullet", "\u2022");
    op("@circle_times", "\u2297");
    op("@circle_plus", "\u2295");
    op("@lang", "\u27E8");
    op("@rang", "\u27E9");
    op("@precedes", "\u227A");
    op("@succeeds", "\u227B");
    return t;
}

// Gives 0 for a size that must be refused: "0" is refused, while "50" is cut to 32.
int tableSize(const QString &text)
{
    if (text == QLatin1String("ask"))
        return 2;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1)
        return 0;
    return std::min(n, kMaxCommandTable);
}

QString tablePattern(int rows, int columns)
{
    QString out = QStringLiteral("<mtable>");
    for (int r = 0; r < rows; ++r) {
        out += QStringLiteral("<mtr>");
        // The selection goes into the first cell, the others start empty.
        for (int c = 0; c < columns; ++c)
            out += (r == 0 && c == 0) ? QStringLiteral("<mtd>%R</mtd>") : QStringLiteral("<mtd/>");
        out += QStringLiteral("</mtr>");
    }
    return out + QStringLiteral("</mtable>");
}

} // namespace

bool lookUpCommand(const QString &input, Command &out)
{
    static const QHash<QString, Command> table = buildTable();
    const QString command = input.trimmed();
    // The exact names come first, because "<", "<>", "<|" and "<|>" would otherwise be taken for
    // MathML by the last test.
    const auto it = table.constFind(command);
    if (it != table.constEnd()) {
        out = *it;
        return true;
    }
    // Six digits at most, so toInt() cannot overflow. "@cm_matrix 3 x ask" gives 3 rows and 2
    // columns.
    static const QRegularExpression sized(QStringLiteral("^@cm_(matrix|vector)\\s+(\\d{1,6}|ask)\\s*x\\s*(\\d{1,6}|ask)$"));
    const QRegularExpressionMatch m = sized.match(command);
    if (m.hasMatch()) {
        const int rows = tableSize(m.captured(2));
        const int columns = tableSize(m.captured(3));
        if (rows < 1 || columns < 1)
            return false;
        // Clears what the caller's object held: the editor tests the character before the pattern.
        out = Command();
        out.pattern = tablePattern(rows, columns);
        if (m.captured(1) == QLatin1String("vector"))
            out.pattern = fence(QStringLiteral("("), QStringLiteral(")"), out.pattern);
        return true;
    }
    if (command.startsWith(QLatin1Char('<'))) {
        out = Command();
        // %F is no marker to fill; insertCommand() recognises it and hands the command text itself
        // to insertMathML().
        out.pattern = QStringLiteral("%F");
        return true;
    }
    return false;
}

} // namespace fml
