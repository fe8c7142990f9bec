/*
 * Checks the operator blocks through the value a run answers, the Python and Scratch text written
 * for the same program, and what a real python3 makes of that text. Small builders assemble
 * single-quoted JSON around a block with the id "b"; load parses it into the fixture's engine,
 * runs it once and can hand the engine on for export or more runs. Operands are literals or
 * reporters named by id, and probe reporters leave their runs in a shared log that is emptied
 * before each test. Checks that need the interpreter are skipped where python3 is not found.
 */
#include "LibraryHarness.h"
#include "TestMain.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

namespace librarytest {

namespace {

// NaN is unequal to itself, so a row holding it works only because oprSame tests for it
// separately.
const double kOprNaN = std::numeric_limits<double>::quiet_NaN();
const double kOprInf = std::numeric_limits<double>::infinity();

// An operator "b" with its inputs given as "NAME":'literal' pairs, or with a
// reporter: "NAME":{'value':'1','extern':'r'}.
QString oprBlock(const QString &opcode, const QString &inputs, const QString &more = QString())
{
    // The text in more lands after the closing brace of "b", so it has to begin with a comma, as
    // the output of oprProbe does. Passing all the arguments in one arg call fills the places in a
    // single pass, so a percent sign and digit inside an argument is not taken for another place.
    return QStringLiteral("[{'id':'b','opcode':'%1','inputs':{%2}%3}%4]")
        .arg(opcode, inputs, QString(), more);
}
QString oprLit(const QString &name, const QString &value)
{
    // The value goes in raw: "'2'" gives the JSON text '2' and "2" gives a JSON number, so one
    // helper covers both kinds of literal.
    return QStringLiteral("'%1':{'value':%2}").arg(name, value);
}
QString oprTwo(const QString &opcode, const QString &a, const QString &b, const QString &n1 = "NUM1",
            const QString &n2 = "NUM2")
{
    return oprBlock(opcode, oprLit(n1, a) + "," + oprLit(n2, b));
}
QString oprMath(const QString &name, const QString &num)
{
    // The places are numbered in the order of the text, number first, so the arguments are passed
    // the other way round from the parameters.
    return QStringLiteral("[{'id':'b','opcode':'operator_mathop','inputs':{'NUM':{'value':%1}},"
                          "'fields':{'OPERATOR':{'value':'%2'}}}]")
        .arg(num, name);
}
QString oprProbe(const QString &id, const QString &value)
{
    // The id doubles as the probe's NAME, which is why exported text shows Ferrow.probe('r') for a
    // reporter with the id r. The leading comma lets the result be appended straight after another
    // block.
    return QStringLiteral(",{'id':'%1','opcode':'probe_value','fields':{'VALUE':{'value':%2},'NAME':{'value':'%1'}}}")
        .arg(id, value);
}

bool oprSame(const QVariant &got, const QVariant &expected)
{
    // The type is part of the expectation: an int 3 does not match a double 3.0. Without this
    // check a block could change its number type unnoticed, since the values alone would compare
    // as equal.
    if (got.userType() != expected.userType())
        return false;
    if (expected.userType() == QMetaType::Double) {
        const double a = got.toDouble(), b = expected.toDouble();
        // Any NaN matches any other; the difference used below would be NaN and fail the
        // comparison.
        if (std::isnan(b))
            return std::isnan(a);
        // Infinity minus infinity is NaN, which is never below the tolerance, so infinities need a
        // plain comparison. It also keeps plus and minus infinity apart.
        if (std::isinf(b))
            return a == b;
        // The tolerance absorbs rounding in results such as the sine of 30 degrees, which need not
        // be exactly 0.5.
        return std::fabs(a - b) < 1e-9;
    }
    // Ints, bools and texts must match exactly. Two invalid variants also arrive here, having the
    // same type, and count as equal, which the row for an unknown math function relies on.
    return got == expected;
}

} // namespace

// The arithmetic, comparison, logic and text operators: their values, program
// text and Scratch blocks, and the program text read back by Python.
class TestOperatorBlocks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OwnerPage> f;

    // Parses the program and runs it once from its default block. A caller that asks for the
    // engine gets it after that run, so any later run is at least the second.
    Outcome load(const QString &program, CBlockrunner **engineOut = nullptr)
    {
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(program));
        if (engineOut)
            *engineOut = engine;
        return runOnce(engine);
    }

private slots:
    void init()
    {
        probe::install();
        // notDonePassesUp compares the whole list of runs, so entries from an earlier test would
        // make it fail.
        probe::log().clear();
        f = std::make_unique<OwnerPage>();
    }
    void cleanup()
    {
        // As the page is destroyed before the probes are uninstalled, its engines never outlive
        // the opcodes they may still refer to.
        f.reset();
        probe::uninstall();
    }

    void values_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QVariant>("value");

        // The C++ literal decides the type held in the QVariant, and oprSame checks it: writing 3
        // in place of 3.0 changes what the row demands.
        auto row = [](const char *name, const QString &program, const QVariant &value) {
            QTest::newRow(name) << program << value;
        };
        // Add: numbers, or texts joined.
        row("add 1 2", oprTwo("operator_add", "'1'", "'2'"), 3.0);
        // Blanks around a number do not turn it into a text: ' 2 ' + '3' is 5, not a joined text.
        row("add blanks", oprTwo("operator_add", "' 2 '", "'3'"), 5.0);
        row("add json numbers", oprTwo("operator_add", "0.1", "0.2"), 0.1 + 0.2);
        row("add a 1", oprTwo("operator_add", "'a'", "'1'"), QString("a1"));
        // An empty text is no number, so the add joins and answers the text '5', where reading it
        // as 0 would answer the number 5.
        row("add empty 5", oprTwo("operator_add", "''", "'5'"), QString("5"));
        row("add empty empty", oprTwo("operator_add", "''", "''"), QString());
        // 'nan' reads as a number here, and NaN wins over joining: the answer is not the text
        // 'nanabc'.
        row("add nan abc", oprTwo("operator_add", "'nan'", "'abc'"), kOprNaN);
        row("add inf 1", oprTwo("operator_add", "'inf'", "'1'"), kOprInf);
        // Subtract, multiply, divide.
        row("subtract abc 2", oprTwo("operator_subtract", "'abc'", "'2'"), -2.0);
        // A text without a number counts as 0 and does not bring back the literal: 0 - 2 is -2,
        // while the literal 5 would give 3.
        row("subtract reporter text", oprBlock("operator_subtract", "'NUM1':{'value':'5','extern':'r'}," + oprLit("NUM2", "'2'"), oprProbe("r", "'abc'")), -2.0);
        // An answered true counts as 1, so 1 - 2 is -1.
        row("subtract reporter true", oprBlock("operator_subtract", "'NUM1':{'value':'5','extern':'r'}," + oprLit("NUM2", "'2'"), oprProbe("r", "true")), -1.0);
        row("multiply", oprTwo("operator_multiply", "'1.5'", "'-4'"), -6.0);
        // Division by zero follows floating point: the sign of the dividend picks the infinity,
        // and 0 / 0 is NaN. None of these is refused or replaced by 0.
        row("divide 1 0", oprTwo("operator_divide", "'1'", "'0'"), kOprInf);
        row("divide -1 0", oprTwo("operator_divide", "'-1'", "'0'"), -kOprInf);
        row("divide 0 0", oprTwo("operator_divide", "'0'", "'0'"), kOprNaN);
        // NaN from a reporter is a real answer and must not be mistaken for a missing number.
        // Falling back to the literal would give 3 * 2 = 6, and treating it as 0 would give 0.
        row("nan through a reporter",
            oprBlock("operator_multiply", "'NUM1':{'value':'3','extern':'r'}," + oprLit("NUM2", "'2'"),
               ",{'id':'r','opcode':'operator_divide','inputs':{'NUM1':{'value':'0'},'NUM2':{'value':'0'}}}"),
            kOprNaN);
        // Mod: floored, with the divisor's sign.
        row("mod 7 3", oprTwo("operator_mod", "'7'", "'3'"), 1);
        // Flooring gives -7 - 3 * -3 = 2, where the C++ remainder would be -1. The whole-number
        // rows expect an int.
        row("mod -7 3", oprTwo("operator_mod", "'-7'", "'3'"), 2);
        // 7 / -3 floors to -3, so the answer is 7 - 9 = -2, with the sign of the divisor.
        row("mod 7 -3", oprTwo("operator_mod", "'7'", "'-3'"), -2);
        row("mod -7 -3", oprTwo("operator_mod", "'-7'", "'-3'"), -1);
        // Fractions are kept in both operands: 7.9 - 2 * 3.5 is about 0.9. Cutting them to 7 and 3
        // first would give 1.
        row("mod 7.9 3.5", oprTwo("operator_mod", "'7.9'", "'3.5'"), 7.9 - 2 * 3.5);
        // The answer is a double even though it is whole, because an operand has a fraction.
        row("mod 7 0.5", oprTwo("operator_mod", "'7'", "'0.5'"), 0.0);
        // A zero divisor answers NaN whatever the dividend, unlike divide, where only 0 / 0 does
        // so among the rows above.
        row("mod 0 0", oprTwo("operator_mod", "'0'", "'0'"), kOprNaN);
        row("mod 7 0", oprTwo("operator_mod", "'7'", "'0'"), kOprNaN);
        row("mod nan 3", oprTwo("operator_mod", "'nan'", "'3'"), kOprNaN);
        // 4294967297 is 2^32 + 1 and does not fit a 32-bit int, so the answer is the double 1.0,
        // while 7 mod 3 answers an int.
        row("mod big", oprTwo("operator_mod", "'4294967297'", "'2'"), 1.0);
        // Round: halves away from zero.
        row("round 2.5", oprBlock("operator_round", oprLit("NUM", "'2.5'")), 3.0);
        // This row tells the rounding rules apart: halves to even, or adding 0.5 and flooring,
        // would both give -2.
        row("round -2.5", oprBlock("operator_round", oprLit("NUM", "'-2.5'")), -3.0);
        row("round 2.49", oprBlock("operator_round", oprLit("NUM", "'2.49'")), 2.0);
        // Infinity has to pass through as a double; there is no integer it could be converted to.
        row("round inf", oprBlock("operator_round", oprLit("NUM", "'-inf'")), -kOprInf);
        // Random without drawing.
        row("random 3 3", oprTwo("operator_random", "'3'", "'3'", "FROM", "TO"), 3);
        // Both bounds lose their fraction and become 1, so just one answer is possible, although
        // the first bound is the larger one.
        row("random 1.9 1.2", oprTwo("operator_random", "'1.9'", "'1.2'", "FROM", "TO"), 1);
        // A NaN bound cannot be cut to an integer, so the block answers NaN as a double and draws
        // nothing.
        row("random nan", oprTwo("operator_random", "'1'", "'nan'", "FROM", "TO"), kOprNaN);
        // Math functions.
        row("sin 30", oprMath("sin", "'30'"), 0.5);
        // The angles are in degrees. The tolerance in oprSame lets through the tiny remainder a
        // cosine in radians leaves at 90 degrees.
        row("cos 90", oprMath("cos", "'90'"), 0.0);
        row("tan 45", oprMath("tan", "'45'"), 1.0);
        // The inverse function answers radians: asin of 1 is about 1.5708, not 90.
        row("asin 1", oprMath("asin", "'1'"), std::asin(1.0));
        row("sqrt -1", oprMath("sqrt", "'-1'"), kOprNaN);
        row("10^ 2", oprMath("10^", "'2'"), 100.0);
        row("e^ 1", oprMath("e^", "'1'"), std::exp(1.0));
        row("ln 0", oprMath("ln", "'0'"), -kOprInf);
        row("abs -3", oprMath("abs", "'-3'"), 3.0);
        row("ceiling", oprMath("ceiling", "'2.1'"), 3.0);
        row("nan abs", oprMath("abs", "'nan'"), kOprNaN);
        // "e ^" with a space is not among the names a program may use, as opposed to "e^". A NaN
        // operand still answers NaN, so it is looked at before the name matters.
        row("nan unknown", oprMath("e ^", "'nan'"), kOprNaN);
        // With an ordinary number the unknown name gives an invalid value. The run still reports
        // done and value, since the test demands those flags of this row too.
        row("unknown", oprMath("e ^", "'1'"), QVariant());
        // Comparisons.
        row("equals 10 10.0", oprTwo("operator_equals", "'10'", "'10.0'", "OPERAND1", "OPERAND2"), true);
        // Two operands that both read as numbers are compared as numbers, so blanks or a trailing
        // .0 make no difference.
        row("equals blank 1", oprTwo("operator_equals", "' 1'", "'1'", "OPERAND1", "OPERAND2"), true);
        // Texts are compared with their case.
        row("equals case", oprTwo("operator_equals", "'abc'", "'ABC'", "OPERAND1", "OPERAND2"), false);
        row("equals empty", oprTwo("operator_equals", "''", "''", "OPERAND1", "OPERAND2"), true);
        // An empty text is not taken for 0: it is no number, so it differs from '0'.
        row("equals empty 0", oprTwo("operator_equals", "''", "'0'", "OPERAND1", "OPERAND2"), false);
        // Both texts are the same, yet they read as NaN, which equals nothing. Comparing them as
        // texts would wrongly give true.
        row("equals nan", oprTwo("operator_equals", "'nan'", "'nan'", "OPERAND1", "OPERAND2"), false);
        row("equals inf", oprTwo("operator_equals", "'inf'", "'inf'", "OPERAND1", "OPERAND2"), true);
        row("gt 10 9", oprTwo("operator_gt", "'10'", "'9'", "OPERAND1", "OPERAND2"), true);
        row("gt b a", oprTwo("operator_gt", "'b'", "'a'", "OPERAND1", "OPERAND2"), true);
        // Order goes by character code: 'B' is 66 and 'a' is 97, so 'B' is not the greater one.
        row("gt B a", oprTwo("operator_gt", "'B'", "'a'", "OPERAND1", "OPERAND2"), false);
        row("gt 10 a", oprTwo("operator_gt", "'10'", "'a'", "OPERAND1", "OPERAND2"), false);
        // A number against a text has no order in either direction. Compared as texts, 'a' would
        // be greater than '10', so this false and the one above together pin the rule.
        row("gt a 10", oprTwo("operator_gt", "'a'", "'10'", "OPERAND1", "OPERAND2"), false);
        row("gt nan 1", oprTwo("operator_gt", "'nan'", "'1'", "OPERAND1", "OPERAND2"), false);
        row("lt apple banana", oprTwo("operator_lt", "'apple'", "'banana'", "OPERAND1", "OPERAND2"), true);
        // As texts the empty one would sort before '1'; the answer is false because '1' is a
        // number and '' is not.
        row("lt empty 1", oprTwo("operator_lt", "''", "'1'", "OPERAND1", "OPERAND2"), false);
        // Comparisons of answers: a number answered reads as its text would.
        const auto answered = [](const char *opcode, const QString &first, const QString &second,
                                 const QString &reporter) {
            // The first value goes into a probe as raw JSON. When a reporter is passed in, it
            // takes the probe's place and the first value is ignored, so those rows leave it
            // empty. Either way the reporter must have the id r.
            return oprBlock(opcode, "'OPERAND1':{'value':'','extern':'r'}," + oprLit("OPERAND2", second),
                            reporter.isEmpty() ? oprProbe("r", first) : reporter);
        };
        const auto quotient = [](const char *a, const char *b) {
            // JSON has no literal for infinity, NaN or a negative zero made by arithmetic, so a
            // divide block supplies them: -1 / 0 is minus infinity and 0 / -1 is -0.
            return QStringLiteral(",{'id':'r','opcode':'operator_divide','inputs':{'NUM1':{'value':'%1'},"
                                  "'NUM2':{'value':'%2'}}}").arg(a, b);
        };
        row("lt answered -inf 5", answered("operator_lt", "", "'5'", quotient("-1", "0")), true);
        row("gt answered inf text", answered("operator_gt", "", "'a'", quotient("1", "0")), false);
        // An answered infinity is not matched with the text 'Infinity', which is therefore not one
        // of the spellings read as that number.
        row("equals answered inf", answered("operator_equals", "", "'Infinity'", quotient("1", "0")), false);
        row("lt answered nan", answered("operator_lt", "", "'5'", quotient("0", "0")), false);
        // Negative zero must not show as a text such as '-0' that differs from '0'; the two are
        // equal as numbers.
        row("equals answered -0 0", answered("operator_equals", "", "'0'", quotient("0", "-1")), true);
        // 0.1 + 0.2 is 0.30000000000000004 in doubles. Rounding the answer to a few digits on its
        // way to a text would make this true.
        row("equals answered 0.1+0.2", answered("operator_equals", "", "'0.3'",
                                                ",{'id':'r','opcode':'operator_add','inputs':{'NUM1':"
                                                "{'value':0.1},'NUM2':{'value':0.2}}}"),
            false);
        row("equals answered 4 4.0", answered("operator_equals", "4", "'4.0'", QString()), true);
        // In a comparison a bool is not the number 1, or 1 > 0 would hold. This differs from the
        // arithmetic blocks, where an answered true counts as 1.
        row("gt answered true 0", answered("operator_gt", "true", "'0'", QString()), false);
        row("equals answered true true", answered("operator_equals", "true", "'true'", QString()), true);
        row("lt answered apple b", answered("operator_lt", "'apple'", "'b'", QString()), true);
        // Answered texts are still read as numbers: 10 < 9 is false, though '10' sorts before '9'
        // as a text.
        row("lt answered 10 9", answered("operator_lt", "'10'", "'9'", QString()), false);
        // Logic.
        row("and none", oprBlock("operator_and", ""), false);
        // A missing operand counts as false, which makes the not block without input answer true.
        row("or none", oprBlock("operator_or", ""), false);
        row("not none", oprBlock("operator_not", ""), true);
        // Among the texts tried here 'False' and '0' count as false, while 'no' and '0.0' count as
        // true: the text is matched as it stands and not converted to a number first.
        row("not text False", oprBlock("operator_not", "'OPERAND':{'extern':'r'}", oprProbe("r", "'False'")), true);
        row("not text 0", oprBlock("operator_not", "'OPERAND':{'extern':'r'}", oprProbe("r", "'0'")), true);
        row("not text no", oprBlock("operator_not", "'OPERAND':{'extern':'r'}", oprProbe("r", "'no'")), false);
        row("not text 0.0", oprBlock("operator_not", "'OPERAND':{'extern':'r'}", oprProbe("r", "'0.0'")), false);
        row("or second", oprBlock("operator_or", "'OPERAND2':{'extern':'r'}", oprProbe("r", "true")), true);
        row("and both", oprBlock("operator_and", "'OPERAND1':{'extern':'r'},'OPERAND2':{'extern':'r'}", oprProbe("r", "1")), true);
        // Texts.
        row("join bool", oprBlock("operator_join", oprLit("STRING1", "'a'") + ",'STRING2':{'value':'x','extern':'r'}", oprProbe("r", "true")), QString("atrue"));
        row("contains pp", oprTwo("operator_contains", "'apple'", "'pp'", "STRING1", "STRING2"), true);
        row("contains P", oprTwo("operator_contains", "'apple'", "'P'", "STRING1", "STRING2"), false);
        // The empty text is contained in any text, the empty one included.
        row("contains empty", oprTwo("operator_contains", "'apple'", "''", "STRING1", "STRING2"), true);
        row("empty contains empty", oprTwo("operator_contains", "''", "''", "STRING1", "STRING2"), true);
        row("length abc", oprBlock("operator_length", oprLit("STRING", "'abc'")), 3);
        row("length empty", oprBlock("operator_length", oprLit("STRING", "''")), 0);
        // The length counts UTF-16 units, so one character outside the basic plane, written as a
        // surrogate pair, counts as 2.
        row("length astral", oprBlock("operator_length", oprLit("STRING", "'\\ud83d\\ude00'")), 2);
        // Letters are numbered from 1. An index of 0, below 0 or past the end answers an empty
        // text and not an error.
        row("letter 1", oprTwo("operator_letter_of", "'abc'", "1", "STRING", "LETTER"), QString("a"));
        row("letter 3", oprTwo("operator_letter_of", "'abc'", "'3'", "STRING", "LETTER"), QString("c"));
        row("letter 0", oprTwo("operator_letter_of", "'abc'", "0", "STRING", "LETTER"), QString());
        row("letter 4", oprTwo("operator_letter_of", "'abc'", "4", "STRING", "LETTER"), QString());
        row("letter -1", oprTwo("operator_letter_of", "'abc'", "-1", "STRING", "LETTER"), QString());
        // A literal index given as the text '1.5' is no whole number and selects nothing.
        row("letter text 1.5", oprTwo("operator_letter_of", "'abc'", "'1.5'", "STRING", "LETTER"), QString());
        // An answered 1.6 is rounded to 2 and selects 'b'. Cutting it would select 'a', and the
        // literal 3 would select 'c'.
        row("letter reporter 1.6", oprBlock("operator_letter_of", oprLit("STRING", "'abc'") + ",'LETTER':{'value':3,'extern':'r'}", oprProbe("r", "1.6")), QString("b"));
        // Chains of operators: each reporter answers what its run would. "b"
        // runs outside the engine's runs, so it may run once more as a reporter.
        const QString sub = ",{'id':'n','opcode':'operator_subtract','inputs':{'NUM1':{'value':'10'},'NUM2':{'value':'4'}}}";
        // Worked from the far end: n is 10 - 4 = 6, m is 6 * 3 = 18 and b is 18 + 1 = 19. Any link
        // that fell back to its literal 0 would give 1.
        row("operator chain", oprBlock("operator_add", "'NUM1':{'value':'0','extern':'m'}," + oprLit("NUM2", "'1'"),
                                       ",{'id':'m','opcode':'operator_multiply','inputs':{'NUM1':{'value':'0','extern':'n'},"
                                       "'NUM2':{'value':'3'}}}" + sub), 19.0);
        // The outer run asks for b once more. In that inner run b is already active as a reporter,
        // so the literal is used: 3 + 4 = 7, and the outer run answers 3 + 7 = 10.
        row("reporter is itself", oprBlock("operator_add", oprLit("NUM1", "'3'") + ",'NUM2':{'value':'4','extern':'b'}"), 10.0);
        // b asks m, m asks b again, and this inner b cannot enter m a second time, so it uses its
        // literal: 1 + 1 = 2. Then m is 2 * 2 = 4 and the outer b is 4 + 1 = 5.
        row("cycle of two", oprBlock("operator_add", "'NUM1':{'value':'1','extern':'m'}," + oprLit("NUM2", "'1'"),
                                     ",{'id':'m','opcode':'operator_multiply','inputs':{'NUM1':{'value':'5','extern':'b'},"
                                     "'NUM2':{'value':'2'}}}"), 5.0);
        // A disabled reporter is not run and the literal stays: 5 + 1 = 6. Running it would give 2
        // * 3 + 1 = 7.
        row("disabled in a chain", oprBlock("operator_add", "'NUM1':{'value':'5','extern':'d'}," + oprLit("NUM2", "'1'"),
                                            ",{'id':'d','opcode':'operator_multiply','disabled':true,"
                                            "'inputs':{'NUM1':{'value':'2'},'NUM2':{'value':'3'}}}"), 6.0);
        // The reporter joins 'x' and '1' to the text 'x1', which multiply counts as 0. The literal
        // 1 would have given 2.
        row("text in a chain", oprBlock("operator_multiply", "'NUM1':{'value':'1','extern':'a'}," + oprLit("NUM2", "'2'"),
                                        ",{'id':'a','opcode':'operator_add','inputs':{'NUM1':{'value':'x'},'NUM2':{'value':'1'}}}"),
            0.0);
        // Seventy adds of 1, each reading the next: the runs past the nesting
        // limit are refused and their inputs keep the literal 0.
        QString chain;
        // Builds a1 to a69, which with b makes seventy blocks. The last one gets no reporter, so
        // the chain ends by itself if the limit is never met.
        for (int i = 1; i < 70; ++i)
            chain += QStringLiteral(",{'id':'a%1','opcode':'operator_add','inputs':{'NUM1':{'value':'0'%2},'NUM2':{'value':'1'}}}")
                         .arg(i)
                         .arg(i + 1 < 70 ? QStringLiteral(",'extern':'a%1'").arg(i + 1) : QString());
        // Each reporter that is let in adds 1 and b adds its own, hence the limit plus one. The
        // chain has to stay longer than kMaxNesting; if that constant grows close to seventy, the
        // loop has to grow with it or no run is refused.
        row("chain past the nesting limit",
            oprBlock("operator_add", "'NUM1':{'value':'0','extern':'a1'}," + oprLit("NUM2", "'1'"), chain),
            double(CBlockrunner::kMaxNesting + 1));
    }
    void values()
    {
        QFETCH(QString, program);
        QFETCH(QVariant, value);
        const Outcome outcome = load(program);
        QCOMPARE(flags(outcome), QString("done,value"));
        // Operators answer values and send nothing to the page.
        QCOMPARE(outcome.commands.size(), 0);
        // Written out by hand because the comparison needs the tolerance and the NaN rule of
        // oprSame. The message gives both types, as a mismatch may lie in the type alone; an
        // invalid variant may have no type name, hence the fallback.
        if (!oprSame(outcome.value, value))
            QFAIL(qPrintable(QString("got %1 (%2), expected %3 (%4)")
                                 .arg(outcome.value.toString(), outcome.value.typeName())
                                 .arg(value.toString(), value.typeName() ? value.typeName() : "invalid")));
    }

    // A reporter that is not done holds the operator, and the inputs after it
    // are not evaluated on that run.
    void notDonePassesUp_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("add") << "operator_add" << "NUM1" << "NUM2";
        QTest::newRow("mod") << "operator_mod" << "NUM1" << "NUM2";
        QTest::newRow("random") << "operator_random" << "FROM" << "TO";
        QTest::newRow("equals") << "operator_equals" << "OPERAND1" << "OPERAND2";
        QTest::newRow("and") << "operator_and" << "OPERAND1" << "OPERAND2";
        QTest::newRow("letter of") << "operator_letter_of" << "STRING" << "LETTER";
    }
    void notDonePassesUp()
    {
        QFETCH(QString, opcode);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The first operand waits and the second is a probe that could answer at once. Both have
        // literals, so a block that ignored the wait would finish with them and show other flags.
        const QString program =
            oprBlock(opcode, QStringLiteral("'%1':{'value':'1','extern':'w'},'%2':{'value':'2','extern':'v'}").arg(first, second),
               ",{'id':'w','opcode':'probe_wait'}" + oprProbe("v", "1"));
        const Outcome outcome = load(program);
        QCOMPARE(flags(outcome), QString("yield"));
        // The log must hold the waiting reporter alone: an entry for v would mean that the second
        // operand was evaluated in the held run.
        QCOMPARE(probe::runs(), QStringList{"w"});
    }

    void writtenText_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("scratch");
        // In the Scratch column a literal is written as [1, literal], a reporter over a literal as
        // [3, id, literal], and a reporter without one as [2, id].
        QTest::newRow("add numbers") << oprTwo("operator_add", "'1'", "'2'") << "(1 + 2)"
            << plain("operator_add", "{'NUM1':[1,[4,'1']],'NUM2':[1,[4,'2']]}");
        // One operand that is no number makes both of them quoted texts, so Python joins them as
        // the block does; an unquoted 1 would be a type error there.
        QTest::newRow("add texts") << oprTwo("operator_add", "'it\\u0027s'", "'1'") << "('it\\'s' + '1')"
            << plain("operator_add", "{'NUM1':[1,[4,'it\\u0027s']],'NUM2':[1,[4,'1']]}");
        QTest::newRow("subtract abc") << oprTwo("operator_subtract", "'abc'", "'2'") << "( - 2)"
            << plain("operator_subtract", "{'NUM1':[1,[4,'']],'NUM2':[1,[4,'2']]}");
        QTest::newRow("subtract reporter")
            << oprBlock("operator_subtract", "'NUM1':{'value':'5','extern':'r'}," + oprLit("NUM2", "'2'"), oprProbe("r", "1"))
            << "(Ferrow.probe('r') - 2)"
            << plain("operator_subtract", "{'NUM1':[3,'r',[4,'5']],'NUM2':[1,[4,'2']]}");
        QTest::newRow("mod") << oprTwo("operator_mod", "'7'", "'3'") << "(7 % 3)"
            << plain("operator_mod", "{'NUM1':[1,[4,'7']],'NUM2':[1,[4,'3']]}");
        // The Python text puts the smaller bound first, since randint refuses a reversed range.
        // The Scratch block keeps the order of the program.
        QTest::newRow("random reversed") << oprTwo("operator_random", "'10'", "'1'", "FROM", "TO")
            << "(random.randint(1, 10))"
            << plain("operator_random", "{'FROM':[1,[4,'10']],'TO':[1,[4,'1']]}");
        QTest::newRow("round") << oprBlock("operator_round", oprLit("NUM", "'2.5'")) << "(round(2.5))"
            << plain("operator_round", "{'NUM':[1,[4,'2.5']]}");
        QTest::newRow("abs") << oprMath("abs", "'3'") << "(math.fabs(3))"
            << plain("operator_mathop", "{'NUM':[1,[4,'3']]}", "{'OPERATOR':['abs',null]}");
        // The program's "e^" is exported to Scratch as "e ^", the spelling that the values above
        // show to be unknown as an input. The two must not be mixed up.
        QTest::newRow("e^") << oprMath("e^", "'1'") << "(math.exp(1))"
            << plain("operator_mathop", "{'NUM':[1,[4,'1']]}", "{'OPERATOR':['e ^',null]}");
        QTest::newRow("10^") << oprMath("10^", "'2'") << "(math.pow10(2))"
            << plain("operator_mathop", "{'NUM':[1,[4,'2']]}", "{'OPERATOR':['10 ^',null]}");
        QTest::newRow("equals texts") << oprTwo("operator_equals", "'a'", "'b'", "OPERAND1", "OPERAND2")
            << "('a' == 'b')"
            << plain("operator_equals", "{'OPERAND1':[1,[10,'a']],'OPERAND2':[1,[10,'b']]}");
        QTest::newRow("gt numbers") << oprTwo("operator_gt", "'10'", "'9'", "OPERAND1", "OPERAND2")
            << "(10 > 9)"
            << plain("operator_gt", "{'OPERAND1':[1,[10,'10']],'OPERAND2':[1,[10,'9']]}");
        // A missing operand is written as False, in line with the value it has in a run.
        QTest::newRow("not none") << oprBlock("operator_not", "") << "(not False)"
            << plain("operator_not");
        QTest::newRow("and second only")
            << oprBlock("operator_and", "'OPERAND2':{'extern':'r'}", oprProbe("r", "true"))
            << "(False and Ferrow.probe('r'))"
            << plain("operator_and", "{'OPERAND2':[2,'r']}");
        QTest::newRow("contains literals")
            << oprTwo("operator_contains", "'apple'", "'pp'", "STRING1", "STRING2") << "('' in '')"
            << plain("operator_contains", "{'STRING1':[1,[10,'apple']],'STRING2':[1,[10,'pp']]}");
        QTest::newRow("length") << oprBlock("operator_length", oprLit("STRING", "'abc'")) << "(len('abc'))"
            << plain("operator_length", "{'STRING':[1,[10,'abc']]}");
        QTest::newRow("letter of") << oprTwo("operator_letter_of", "'abc'", "2", "STRING", "LETTER")
            << "('abc'[2,2])"
            << plain("operator_letter_of", "{'STRING':[1,[10,'abc']],'LETTER':[1,[6,'2']]}");
        QTest::newRow("letter of no integer")
            << oprTwo("operator_letter_of", "'abc'", "'x'", "STRING", "LETTER") << "('abc'[,])"
            << plain("operator_letter_of", "{'STRING':[1,[10,'abc']],'LETTER':[1,[6,'']]}");
    }
    void writtenText()
    {
        QFETCH(QString, program);
        QFETCH(QString, python);
        QFETCH(QString, scratch);
        CBlockrunner *engine = nullptr;
        // The text is taken after one run of the program, the engine being handed out by load.
        load(program, &engine);
        QCOMPARE(librarytest::python(engine), python);
        // The language is chosen by name, and "lua" has to give an empty text, not the Python one.
        QCOMPARE(engine->getBlock("b")->code("lua"), QString());
        // The expected block is parsed and compacted as well, so spacing and quote style in the
        // rows do not matter.
        QCOMPARE(compact(librarytest::scratch(engine, idsOf(program))), compact(json(scratch)));
    }

    // A reporter plugged into an operator is written as its own expression,
    // never as a string holding that expression's text; Python reads the line
    // and finds the reporter's call in it.
    void pluggedReporterIsItsExpression_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("python");
        // The reporter goes into the first operand over an empty literal and answers the text 'n'.
        // If the export used that answer or the literal, neither would look like the expected
        // call.
        auto first = [](const QString &opcode, const QString &name, const QString &other,
                        const QString &otherValue) {
            return oprBlock(opcode, QStringLiteral("'%1':{'value':'','extern':'r'},").arg(name) +
                                        oprLit(other, otherValue),
                            oprProbe("r", "'n'"));
        };
        const QString r = QStringLiteral("Ferrow.probe('r')");
        QTest::newRow("gt") << first("operator_gt", "OPERAND1", "OPERAND2", "'0'") << "(" + r + " > 0)";
        // The other operand is quoted or not by its own content: 'a' stays a text here, while '0'
        // in the row above becomes a bare number.
        QTest::newRow("lt text") << first("operator_lt", "OPERAND1", "OPERAND2", "'a'") << "(" + r + " < 'a')";
        QTest::newRow("equals") << first("operator_equals", "OPERAND1", "OPERAND2", "'5'") << "(" + r + " == 5)";
        QTest::newRow("add") << first("operator_add", "NUM1", "NUM2", "'1'") << "(" + r + " + 1)";
        QTest::newRow("multiply") << first("operator_multiply", "NUM1", "NUM2", "'2'") << "(" + r + " * 2)";
        QTest::newRow("join") << first("operator_join", "STRING1", "STRING2", "'x'") << "(" + r + " + 'x')";
        QTest::newRow("contains") << first("operator_contains", "STRING1", "STRING2", "'x'") << "('' in " + r + ")";
        QTest::newRow("length") << oprBlock("operator_length", "'STRING':{'value':'','extern':'r'}", oprProbe("r", "'n'"))
                                << "(len(" + r + "))";
        QTest::newRow("and") << oprBlock("operator_and", "'OPERAND1':{'extern':'r'}", oprProbe("r", "true"))
                             << "(" + r + " and False)";
        QTest::newRow("not") << oprBlock("operator_not", "'OPERAND':{'extern':'r'}", oprProbe("r", "true"))
                             << "(not " + r + ")";
        // Written out by hand because oprMath accepts a literal operand and no reporter.
        QTest::newRow("maths op")
            << QStringLiteral("[{'id':'b','opcode':'operator_mathop','inputs':{'NUM':{'value':'','extern':'r'}},"
                              "'fields':{'OPERATOR':{'value':'sqrt'}}}") + oprProbe("r", "'4'") + "]"
            << "(math.sqrt(" + r + "))";
    }
    void pluggedReporterIsItsExpression()
    {
        QFETCH(QString, program);
        QFETCH(QString, python);
        CBlockrunner *engine = nullptr;
        load(program, &engine);
        const QString text = librarytest::python(engine);
        QCOMPARE(text, python);
        const QString python3 = QStandardPaths::findExecutable("python3");
        // The skip comes after the comparison, so the exact text is checked even where Python is
        // absent.
        if (python3.isEmpty())
            QSKIP("python3 is not installed");
        QProcess check;
        // The script parses the line as one expression without evaluating it, so Ferrow need not
        // exist. It exits with 0 if there is a call to an attribute named probe and no string
        // constant containing that word, else with 3. A syntax error ends Python with a traceback,
        // which the failure message below shows.
        check.start(python3, {"-c", "import ast,sys\n"
                                    "t = ast.parse(sys.stdin.read(), mode='eval')\n"
                                    "calls = [n for n in ast.walk(t) if isinstance(n, ast.Call)"
                                    " and getattr(n.func, 'attr', '') == 'probe']\n"
                                    "texts = [n for n in ast.walk(t) if isinstance(n, ast.Constant)"
                                    " and isinstance(n.value, str) and 'probe' in n.value]\n"
                                    "sys.exit(0 if calls and not texts else 3)\n"});
        QVERIFY(check.waitForStarted());
        check.write(text.toUtf8());
        // The script reads its input to the end, so without closing the channel it would wait
        // until the time limit.
        check.closeWriteChannel();
        QVERIFY(check.waitForFinished(30000));
        // The exit code means nothing after a crash, so the exit status is checked with it.
        QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
                 qPrintable(text + QLatin1Char(' ') + QString::fromUtf8(check.readAllStandardError())));
    }

    // Python evaluates the exported arithmetic and gets the value the block
    // answered. (Python's round goes to even on halves and its trigonometry
    // takes radians, so those rows stay out.)
    void pythonAgrees()
    {
        const QString python3 = QStandardPaths::findExecutable("python3");
        if (python3.isEmpty())
            QSKIP("python3 is not installed");
        // The mod rows cover the four sign pairs and fractions, where flooring and truncating
        // differ. The last program nests a mod inside a subtract, 5 - (-7 mod 3) = 5 - 2 = 3, so
        // it also depends on the inner expression keeping its parentheses.
        const QStringList programs{
            oprTwo("operator_add", "'1'", "'2'"),
            oprTwo("operator_add", "'2.5'", "'-0.25'"),
            oprTwo("operator_subtract", "'5'", "'2'"),
            oprTwo("operator_multiply", "'3'", "'-4.5'"),
            oprTwo("operator_divide", "'7'", "'2'"),
            oprTwo("operator_mod", "'7'", "'3'"),
            oprTwo("operator_mod", "'-7'", "'3'"),
            oprTwo("operator_mod", "'7'", "'-3'"),
            oprTwo("operator_mod", "'-7'", "'-3'"),
            oprTwo("operator_mod", "'7.9'", "'3.5'"),
            oprTwo("operator_mod", "'-7.5'", "'2'"),
            oprTwo("operator_mod", "'5.5'", "'-2'"),
            oprBlock("operator_round", oprLit("NUM", "'2.49'")),
            oprBlock("operator_round", oprLit("NUM", "'-3.7'")),
            oprMath("abs", "'-3'"),
            oprMath("floor", "'-2.5'"),
            oprMath("ceiling", "'2.1'"),
            oprMath("sqrt", "'16'"),
            oprMath("ln", "'10'"),
            oprMath("log", "'1000'"),
            oprMath("e^", "'1'"),
            oprMath("atan", "'1'"),
            oprBlock("operator_subtract", oprLit("NUM1", "'5'") + ",'NUM2':{'value':'0','extern':'r'}",
               ",{'id':'r','opcode':'operator_mod','inputs':{'NUM1':{'value':'-7'},'NUM2':{'value':'3'}}}"),
        };
        // The import takes the first place, so the line for program i is at i + 1; the failure
        // message below counts on that.
        QStringList lines{"import math"};
        QVector<double> ours;
        for (const QString &program : programs) {
            CBlockrunner *engine = nullptr;
            const Outcome outcome = load(program, &engine);
            ours << outcome.value.toDouble();
            // repr of a float prints enough digits to read back the same double, and float()
            // brings ints to the same form. Each program prints exactly one line, which ties the
            // answers to the programs by position.
            lines << QStringLiteral("print(repr(float(%1)))").arg(librarytest::python(engine));
        }
        QProcess run;
        run.start(python3, {"-c", lines.join('\n')});
        QVERIFY(run.waitForFinished(30000));
        // Checked before the number of answers, so that an exception in one line shows its
        // traceback and not just a wrong count.
        QCOMPARE(QString::fromUtf8(run.readAllStandardError()), QString());
        const QStringList answers = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(answers.size(), ours.size());
        for (int i = 0; i < answers.size(); ++i) {
            const double theirs = answers.at(i).toDouble();
            // Much tighter than oprSame, yet not exact, since Python may reach a result through a
            // different order of operations.
            if (std::fabs(theirs - ours.at(i)) > 1e-12)
                QFAIL(qPrintable(QString("%1: python %2, ours %3").arg(lines.at(i + 1), answers.at(i)).arg(ours.at(i))));
        }
    }

    void randomDraws_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::newRow("1 to a million") << "1" << "1000000" << qint64(1) << qint64(1000000);
        QTest::newRow("reversed") << "1000" << "-1000" << qint64(-1000) << qint64(1000);
        // The bounds are cut to 0 and 1, so 0 has to be allowed although it lies below 0.5.
        QTest::newRow("fractions") << "0.5" << "1.5" << qint64(0) << qint64(1);
        // The span holds 2^32 values and its width does not fit an int, so a width computed in int
        // would overflow. The limits are kept as qint64 for the same reason.
        QTest::newRow("whole int range") << "-2147483648" << "2147483647" << qint64(INT_MIN) << qint64(INT_MAX);
    }
    // 200 draws in one tick: all inside the bounds, not all the same.
    void randomDraws()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        CBlockrunner *engine = nullptr;
        // load already makes one draw, which is not counted; the 200 below come from the same
        // engine without parsing again.
        load(oprTwo("operator_random", "'" + from + "'", "'" + to + "'", "FROM", "TO"), &engine);
        QSet<qint64> seen;
        for (int i = 0; i < 200; ++i) {
            const Outcome outcome = runOnce(engine);
            // The answer stays an int even at the ends of the int range, unlike the NaN case,
            // which is a double.
            QCOMPARE(outcome.value.userType(), int(QMetaType::Int));
            const qint64 v = outcome.value.toLongLong();
            QVERIFY2(v >= low && v <= high, qPrintable(QString::number(v)));
            seen.insert(v);
        }
        // Even with just two possible answers, as in the fractions row, 200 fair draws all agree
        // with a chance of 2 / 2^200, so a failure here means that the draws are stuck.
        QVERIFY(seen.size() > 1);
    }
};

VMC_TEST_CLASS(TestOperatorBlocks)
} // namespace librarytest

#include "tst_operator_blocks.moc"
