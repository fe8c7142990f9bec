// Editing formulas: every palette content as the palettes send it, typing,
// deletion and navigation by keys, undo and redo against the clean mark, the
// clipboard, bad input, and the editor item in a window.

#include "TestMain.h"

#include "edit/EditorCore.h"
#include "model/Document.h"

#include <fmlcore/fmlcore.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// The MathML 3 DTD as installed on the system. Where it is missing, validate accepts everything
// and the tests rest on their exact comparisons alone.
const QString kMathmlDtd = QStringLiteral("/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-MathML3-20101021/mathml3.dtd");
// Left without its closing bracket so that formula() can end it either as "/>" or as ">" with a
// body.
const QString kHead = QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"");
// Both fences stop after the opening tag: the row adds the fence character and "</mo>" itself. An
// absent fence is written as a closed, empty element and so does not use these.
const QString kFenceOpen = QStringLiteral("<mo fence=\"true\" form=\"prefix\">");
const QString kFenceClose = QStringLiteral("<mo fence=\"true\" form=\"postfix\">");

// Gives the canonical text that the writer is expected to produce for a body. An empty body must
// become a self-closed root, because the tests compare whole strings.
QString formula(const QString &body)
{
    if (body.isEmpty())
        return kHead + QStringLiteral("/>");
    return kHead + QLatin1Char('>') + body + QStringLiteral("</math>");
}

// The math palettes' contents, as the formula editor sends them.
const QStringList &paletteCommands()
{
    // These go through insertNewNode, including the single ASCII characters such as "(" and "*".
    // An entry added or removed here also changes the total that everyPaletteContentInserts
    // checks.
    static const QStringList list = {
        "@fraction", "@diagonal_fraction", "@cm_plus2", "@cm_minus2", "@cm_times2", "@cm_divide2",
        "@scalarproduct_apply", "@sqrt", "@root", "@longdiv", "@overbar", "@doverbar", "@underbar", "@dunderbar",
        "@raoverbar", "@laoverbar", "@daoverbar", "@raunderbar", "@launderbar", "@daunderbar", "@tilde", "@dtilde",
        "@rhoverbar", "@sup", "@sub", "@subsup", "@presup", "@presub", "@presubsup", "@over", "@under", "@underover",
        "()", "[]", "{}", "<>", "@abs", "@norm", "[[", "]]", "][", "[)", "(]", "(", ")", "[", "]", "{", "}", "<", ">",
        "| left", "| right", "|| left", "|| right", "|>", "<|", "<|>", "@ceil", "@floor", "@rauslot", "@lauslot",
        "@dauslot", "@ralslot", "@lalslot", "@dalslot", "@precedes", "@succeeds", "@sum_nl", "@sum_ul", "@sum_uol",
        "@integral_nl", "@integral_ul", "@integral_uol", "@dintegral_nl", "@dintegral_ul", "@tintegral_nl",
        "@tintegral_ul", "@cintegral_nl", "@aintegral_nl", "@vintegral_nl", "@cintegral_ul", "@aintegral_ul",
        "@vintegral_ul", "@sin_apply", "@cos_apply", "@tan_apply", "@cot_apply", "@arcsin_apply", "@arccos_apply",
        "@arctan_apply", "@arccot_apply", "@sinh_apply", "@cosh_apply", "@tanh_apply", "@coth_apply",
        "@arcsinh_apply", "@arccosh_apply", "@arctanh_apply", "@arccoth_apply", "@ln_apply", "@exp_apply",
        "@cm_limit1", "@cm_vector 2x1", "@cm_matrix 1x2", "@cm_matrix 2x1", "@cm_matrix 2x2", "@cm_matrix 1x3",
        "@cm_matrix 3x1", "@cm_matrix 3x3", "@cm_matrix 1x4", "@cm_matrix 4x1", "@cm_matrix 4x4",
        "@cm_matrix 1 x ask", "@cm_matrix ask x 1", "@cm_matrix ask x ask", "@product_nl", "@product_ul",
        "@product_uol", "@coproduct_nl", "@coproduct_ul", "@coproduct_uol", "@intersection_nl", "@intersection_ul",
        "@intersection_uol", "@union_nl", "@union_ul", "@union_uol", "@plus", "@minus", "@times", "@divide",
        "@plusminus", "*", "@bullet", "@circle_times", "@circle_plus", "@lang", "@rang", "@cm_diff", "@cm_diff1",
        "@cm_diff2", "@cm_partialdiff1"};
    return list;
}

// The palettes' single characters and what each becomes.
struct PaletteCharacter
{
    // One UTF-16 unit is enough for every entry below, so a single QChar holds the character.
    ushort code;
    // The element expected around the character, "mo" for an operator or "mi" for an identifier.
    const char *tag;
};
// The element cannot be told from the look of a code: 0x221d is expected as an operator, its
// neighbour 0x221e as an identifier. charactersBecomeOperatorsOrIdentifiers compares each pair
// exactly.
const PaletteCharacter kCharacters[] = {
    {0x2192, "mo"}, {0x2190, "mo"}, {0x2194, "mo"}, {0x2191, "mo"}, {0x2193, "mo"}, {0x2195, "mo"}, {0x21d2, "mo"},
    {0x21d0, "mo"}, {0x21d4, "mo"}, {0x21d1, "mo"}, {0x21d3, "mo"}, {0x21d5, "mo"}, {0x21a6, "mo"}, {0x21b2, "mo"},
    {0x2264, "mo"}, {0x2265, "mo"}, {0x2260, "mo"}, {0x2248, "mo"}, {0x2263, "mo"}, {0x224c, "mo"}, {0x223d, "mo"},
    {0x220a, "mo"}, {0x2209, "mo"}, {0x222a, "mo"}, {0x2229, "mo"}, {0x2282, "mo"}, {0x2283, "mo"}, {0x2286, "mo"},
    {0x2287, "mo"}, {0x2284, "mo"}, {0x22a5, "mo"}, {0x22b2, "mo"}, {0x22b3, "mo"}, {0x2225, "mo"},
    {0x03b1, "mi"}, {0x03b2, "mi"}, {0x03b3, "mi"}, {0x03b4, "mi"}, {0x03b5, "mi"}, {0x03b6, "mi"}, {0x03b7, "mi"},
    {0x03b8, "mi"}, {0x03b9, "mi"}, {0x03ba, "mi"}, {0x03bb, "mi"}, {0x03bc, "mi"}, {0x03bd, "mi"}, {0x03be, "mi"},
    {0x03bf, "mi"}, {0x03c0, "mi"}, {0x03c1, "mi"}, {0x03c3, "mi"}, {0x03c4, "mi"}, {0x03c5, "mi"}, {0x03c6, "mi"},
    {0x03c7, "mi"}, {0x03c8, "mi"}, {0x03c9, "mi"}, {0x03d5, "mi"},
    {0x0391, "mi"}, {0x0392, "mi"}, {0x0393, "mi"}, {0x0394, "mi"}, {0x0395, "mi"}, {0x0396, "mi"}, {0x0397, "mi"},
    {0x0398, "mi"}, {0x0399, "mi"}, {0x039a, "mi"}, {0x039b, "mi"}, {0x039c, "mi"}, {0x039d, "mi"}, {0x039e, "mi"},
    {0x039f, "mi"}, {0x03a0, "mi"}, {0x03a1, "mi"}, {0x03a3, "mi"}, {0x03a4, "mi"}, {0x03a5, "mi"}, {0x03a6, "mi"},
    {0x03a7, "mi"}, {0x03a8, "mi"}, {0x03a9, "mi"},
    {0x2213, "mo"}, {0x2219, "mo"}, {0x2218, "mo"},
    {0x2235, "mo"}, {0x2234, "mo"}, {0x2108, "mi"}, {0x2203, "mo"}, {0x2200, "mo"}, {0x2309, "mo"}, {0x2228, "mo"},
    {0x2227, "mo"}, {0x2206, "mo"}, {0x2220, "mo"}, {0x230a, "mo"}, {0x22bf, "mi"}, {0x2312, "mi"}, {0x2299, "mo"},
    {0x221d, "mo"}, {0x221e, "mi"}, {0x2237, "mo"}, {0x2116, "mi"}, {0x2103, "mi"}, {0x2109, "mi"}, {0x2030, "mi"},
    {0x00a5, "mi"}, {0x210e, "mi"}, {0x22cb, "mo"}, {0x2202, "mo"}};

// sendEvent delivers directly and returns once the item has handled the event, so a test can check
// the result at once, without an event loop or a window.
void sendKey(QObject *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// Plays a script on the item: characters are typed, {Name} is a key
// (Ctrl+ for one letter), [text] a palette command.
void play(QObject *item, const QString &script)
{
    // Names must be spelled exactly as here, because value() answers 0 for a name it does not find
    // and the script would go on with that key.
    static const QHash<QString, int> keys = {
        {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down},
        {"Home", Qt::Key_Home}, {"End", Qt::Key_End}, {"Tab", Qt::Key_Tab}, {"BS", Qt::Key_Backspace},
        {"Del", Qt::Key_Delete}, {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape}};
    // The branches for a key or a command set i to the closing bracket, and the loop's own
    // increment then steps over it.
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('{')) {
            const int end = script.indexOf(QLatin1Char('}'), i);
            QString name = script.mid(i + 1, end - i - 1);
            i = end;
            Qt::KeyboardModifiers mods;
            // "S-" adds Shift and is cut off first, so that what remains is looked up like any
            // other name: {S-Left} is Shift with Left.
            if (name.startsWith(QLatin1String("S-"))) {
                mods |= Qt::ShiftModifier;
                name = name.mid(2);
            }
            // A single letter means Ctrl with that letter and has to be a capital: for "Z" the
            // offset from "A" is 25, which gives Qt::Key_Z.
            if (name.size() == 1)
                sendKey(item, Qt::Key_A + (name.at(0).unicode() - 'A'), mods | Qt::ControlModifier);
            else
                sendKey(item, keys.value(name), mods);
        } else if (c == QLatin1Char('[')) {
            // The first "]" ends the command, so a palette content that contains one cannot be
            // played this way.
            const int end = script.indexOf(QLatin1Char(']'), i);
            // This only verifies that the call could be made, not that the command was accepted.
            // randomWalk needs that, since some of its commands may be refused where the caret
            // happens to be.
            QVERIFY(QMetaObject::invokeMethod(item, "insertNewNode", Q_ARG(QString, script.mid(i + 1, end - i - 1))));
            i = end;
        } else {
            // The character travels in the event's text. The key code only separates letters from
            // the rest, so every letter is sent as Key_A.
            sendKey(item, c.isLetter() ? Qt::Key_A : Qt::Key_unknown, Qt::NoModifier, QString(c));
        }
    }
}

// All texts in one run of xmllint, as elements of one document whose type is
// a list of MathML formulas: xmllint reads a DTD again for every file it
// checks, and reading the MathML DTD costs far more than checking a formula.
// Each formula stands on a line of its own, so a report's line number names it
// (the first formula is on line 3).
bool validate(const QStringList &texts, QString *error)
{
    // Without the tool or the DTD there is nothing to check with, so the answer is true and the
    // error string stays as it was.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty() || !QFile::exists(kMathmlDtd))
        return true;
    QTemporaryDir dir;
    const QString dtd = dir.filePath(QStringLiteral("formulas.dtd"));
    const QString path = dir.filePath(QStringLiteral("formulas.xml"));
    QFile types(dtd);
    QFile out(path);
    // Both files have to be open before anything is written. The directory and its contents go
    // away with dir when the function returns.
    if (!types.open(QIODevice::WriteOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    // Declares the outer element as a list of math elements and pulls in the MathML DTD through a
    // parameter entity, which lets one run check many formulas against it.
    types.write("<!ELEMENT formulas (math)*>\n<!ENTITY % mathml SYSTEM \""
                + QUrl::fromLocalFile(kMathmlDtd).toEncoded() + "\">\n%mathml;\n");
    // Closing flushes the file to disk, as out.close() does below. Otherwise xmllint could read an
    // incomplete file.
    types.close();
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<formulas>\n");
    for (const QString &text : texts) {
        // A line break inside a formula would shift all later line numbers. An empty text or one
        // with an XML declaration is refused here too, since neither starts with "<math".
        if (!text.startsWith(QLatin1String("<math")) || text.contains(QLatin1Char('\n'))) {
            *error = QStringLiteral("not a formula on one line: ") + text.left(200);
            return false;
        }
        out.write(text.toUtf8() + '\n');
    }
    out.write("</formulas>\n");
    out.close();
    QProcess process;
    // --nonet keeps xmllint from fetching anything over the network, --noout stops it from echoing
    // the document, and --dtdvalid checks against the given DTD although the document names none.
    process.start(xmllint, {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd, path});
    if (!process.waitForFinished(120000))
        return false;
    *error = QString::fromUtf8(process.readAllStandardError().left(3000));
    // Only the exit code decides. The error string is filled in either case, cut to 3000 bytes.
    return process.exitCode() == 0;
}

// Counts plain substrings, so the form of the argument matters: "<mtd" finds both "<mtd>" and
// "<mtd/>" but not "</mtd>", while "<mtr>" finds opened rows only.
int occurrences(const QString &text, const QString &what)
{
    return text.count(what);
}

} // namespace

// Most tests drive a bare item by synchronous calls and key events, without a window. Where the
// limit, the clock or a single backspace matters, they use EditorCore directly. Whole texts are
// compared, so any change in how formulas are written shows up here.
class TestFmlEditing : public QObject
{
    Q_OBJECT

private slots:
    // Every palette content, into an empty formula and around a selected
    // "x+1": accepted, and what comes out validates against the MathML DTD
    // and reads back to the same text.
    void everyPaletteContentInserts()
    {
        // Collects the text after every insertion, so that one xmllint run at the end can check
        // them together.
        QStringList written;
        QStringList contents = paletteCommands();
        for (const PaletteCharacter &c : kCharacters)
            contents << QString(QChar(c.code));
        // Guards the two lists: an entry lost from either would otherwise just go untested.
        QCOMPARE(contents.size(), 254);
        // Operators replace the selection; everything else takes it in.
        const QStringList operators = {"@plus", "@minus", "@times", "@divide", "@plusminus", "*", "@bullet",
                                       "@circle_times", "@circle_plus", "@lang", "@rang", "@precedes", "@succeeds"};
        for (const QString &content : contents) {
            // Only a single character beyond ASCII is sent as typed text. "(" or "*" is one
            // character as well, but it is a palette command and takes the other path.
            const bool character = content.size() == 1 && content.at(0).unicode() > 0x7F;
            // Each content is tried twice: on an empty item, and on x+1 with everything selected,
            // where templates have to wrap the selection.
            for (const QString &start : {QString(), formula(QStringLiteral("<mi>x</mi><mo>+</mo><mn>1</mn>"))}) {
                QFormulatorEditItem item;
                item.setText(start);
                if (!start.isEmpty())
                    item.editSelectAll();
                const bool done = character ? item.insertSimpleText(content) : item.insertNewNode(content);
                QVERIFY2(done, qPrintable(content));
                QVERIFY(item.isModified());
                // Reading and writing the text once more must not change it. Otherwise a saved
                // formula would differ after being loaded and edited.
                QCOMPARE(fml::rewriteMathML(item.text()), item.text());
                written << item.text();
                // A template has to keep the selected x+1 in the same order inside one slot.
                // Characters and the listed operators are left out because they replace the
                // selection.
                if (!start.isEmpty() && !character && !operators.contains(content))
                    QVERIFY2(item.text().contains(QStringLiteral("<mi>x</mi><mo>+</mo><mn>1</mn>")), qPrintable(content));
            }
        }
        QString error;
        QVERIFY2(validate(written, &error), qPrintable(error));
        // The check itself refuses a fraction without its denominator, also after valid formulas.
        if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty() && QFile::exists(kMathmlDtd)) {
            QVERIFY(!validate({written.first(), formula(QStringLiteral("<mfrac><mi>x</mi></mfrac>"))}, &error));
            QVERIFY2(error.contains(QLatin1String(":4: element mfrac")), qPrintable(error));
        }
    }

    void charactersBecomeOperatorsOrIdentifiers()
    {
        for (const PaletteCharacter &c : kCharacters) {
            QFormulatorEditItem item;
            QVERIFY(item.insertSimpleText(QString(QChar(c.code))));
            const QString tag = QLatin1String(c.tag);
            QString ch = QString(QChar(c.code));
            QCOMPARE(item.text(), formula(QStringLiteral("<%1>%2</%1>").arg(tag, ch)));
        }
    }

    // Exact MathML and the caret slot (where a "z" typed next lands).
    void commands_data()
    {
        // The command goes into an empty formula, so every slot starts empty. The "z" shows which
        // slot has the caret, and the slots left over appear as <mrow/>, an empty cell or an empty
        // element.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fraction") << "@fraction" << "<mfrac><mi>z</mi><mrow/></mfrac>";
        QTest::newRow("bevelled") << "@diagonal_fraction" << "<mfrac bevelled=\"true\"><mi>z</mi><mrow/></mfrac>";
        // Three rows: the caret's row, a row that starts with the plus sign, and an empty one for
        // the result. The solid entry in rowlines draws the line above the result.
        QTest::newRow("column plus")
            << "@cm_plus2"
            << "<mtable columnalign=\"right\" rowlines=\"none solid\"><mtr><mtd><mi>z</mi></mtd></mtr><mtr><mtd><mo>+</mo>"
               "<mrow/></mtd></mtr><mtr><mtd/></mtr></mtable>";
        QTest::newRow("long division")
            << "@cm_divide2"
            << "<mtable columnalign=\"right\"><mtr><mtd><mi>z</mi></mtd></mtr><mtr><mtd><mrow/><menclose "
               "notation=\"longdiv\"/></mtd></mtr></mtable>";
        // Commands that bring only an operator have no slot, so the caret simply goes behind it.
        // The "_nl" sums and integrals below behave alike.
        QTest::newRow("scalar product") << "@scalarproduct_apply" << "<mo>\u22C5</mo><mi>z</mi>";
        QTest::newRow("sqrt") << "@sqrt" << "<msqrt><mi>z</mi></msqrt>";
        QTest::newRow("root") << "@root" << "<mroot><mi>z</mi><mrow/></mroot>";
        QTest::newRow("longdiv") << "@longdiv" << "<menclose notation=\"longdiv\"><mi>z</mi></menclose>";
        QTest::newRow("overbar") << "@overbar" << "<mover accent=\"true\"><mi>z</mi><mo>\u00AF</mo></mover>";
        QTest::newRow("double underbar")
            << "@dunderbar"
            << "<munder accentunder=\"true\"><munder accentunder=\"true\"><mi>z</mi><mo>_</mo></munder><mo>_</mo></munder>";
        QTest::newRow("arrow under") << "@daunderbar" << "<munder accentunder=\"true\"><mi>z</mi><mo>\u2194</mo></munder>";
        QTest::newRow("tilde") << "@tilde" << "<mover accent=\"true\"><mi>z</mi><mo>\u02DC</mo></mover>";
        QTest::newRow("sup") << "@sup" << "<msup><mi>z</mi><mrow/></msup>";
        QTest::newRow("subsup") << "@subsup" << "<msubsup><mi>z</mi><mrow/><mrow/></msubsup>";
        QTest::newRow("presup") << "@presup" << "<mmultiscripts><mi>z</mi><mprescripts/><none/><mrow/></mmultiscripts>";
        QTest::newRow("presubsup") << "@presubsup" << "<mmultiscripts><mi>z</mi><mprescripts/><mrow/><mrow/></mmultiscripts>";
        QTest::newRow("underover") << "@underover" << "<munderover><mi>z</mi><mrow/><mrow/></munderover>";
        QTest::newRow("parentheses") << "()" << "<mrow>" + kFenceOpen + "(</mo><mi>z</mi>" + kFenceClose + ")</mo></mrow>";
        QTest::newRow("angle") << "<>" << "<mrow>" + kFenceOpen + "\u27E8</mo><mi>z</mi>" + kFenceClose + "\u27E9</mo></mrow>";
        // The side that was not asked for is still written, as an empty fence element. The row
        // therefore keeps both ends, and the reader finds the same structure again.
        QTest::newRow("open only") << "(" << "<mrow>" + kFenceOpen + "(</mo><mi>z</mi><mo fence=\"true\" form=\"postfix\"/></mrow>";
        QTest::newRow("bar right") << "| right" << "<mrow><mo fence=\"true\" form=\"prefix\"/><mi>z</mi>" + kFenceClose + "|</mo></mrow>";
        QTest::newRow("two bodies")
            << "<|>"
            << "<mrow>" + kFenceOpen + "\u27E8</mo><mi>z</mi><mo separator=\"true\" stretchy=\"true\">|</mo><mrow/>"
                   + kFenceClose + "\u27E9</mo></mrow>";
        QTest::newRow("floor") << "@floor" << "<mrow>" + kFenceOpen + "\u230A</mo><mi>z</mi>" + kFenceClose + "\u230B</mo></mrow>";
        QTest::newRow("arrow slot") << "@rauslot" << "<mover><mo stretchy=\"true\">\u2192</mo><mi>z</mi></mover>";
        QTest::newRow("sum") << "@sum_nl" << "<mo>\u2211</mo><mi>z</mi>";
        QTest::newRow("sum limits") << "@sum_uol" << "<munderover><mo>\u2211</mo><mi>z</mi><mrow/></munderover>";
        QTest::newRow("integral") << "@integral_ul" << "<msub><mo>\u222B</mo><mi>z</mi></msub>";
        QTest::newRow("contour") << "@cintegral_nl" << "<mo>\u222E</mo><mi>z</mi>";
        // The invisible function application character is written as a numeric reference, and the
        // caret goes behind it, where the argument belongs.
        QTest::newRow("sin") << "@sin_apply" << "<mi>sin</mi><mo>&#x2061;</mo><mi>z</mi>";
        QTest::newRow("limit") << "@cm_limit1" << "<munder><mi>lim</mi><mrow><mi>z</mi><mo>\u2192</mo><mrow/></mrow></munder>";
        QTest::newRow("derivative")
            << "@cm_diff" << "<mfrac><mrow><mi>d</mi><mi>z</mi></mrow><mrow><mi>d</mi><mrow/></mrow></mfrac>";
        QTest::newRow("second derivative")
            << "@cm_diff2"
            << "<mfrac><mrow><msup><mi>d</mi><mn>2</mn></msup><mi>z</mi></mrow><mrow><mi>d</mi><msup><mrow/><mn>2</mn>"
               "</msup></mrow></mfrac>";
        // The numerator is a lone sign with no slot, so the caret starts in the denominator.
        QTest::newRow("partial")
            << "@cm_partialdiff1" << "<mfrac><mo>\u2202</mo><mrow><mo>\u2202</mo><mi>z</mi></mrow></mfrac>";
        QTest::newRow("matrix 2x3")
            << "@cm_matrix 2x3" << "<mtable><mtr><mtd><mi>z</mi></mtd><mtd/><mtd/></mtr><mtr><mtd/><mtd/><mtd/></mtr></mtable>";
        QTest::newRow("vector")
            << "@cm_vector 2x1"
            << "<mrow>" + kFenceOpen + "(</mo><mtable><mtr><mtd><mi>z</mi></mtd></mtr><mtr><mtd/></mtr></mtable>"
                   + kFenceClose + ")</mo></mrow>";
        // The palettes send "ask" for a size to be chosen. It counts as 2, so this gives one row
        // with two cells.
        QTest::newRow("ask is two") << "@cm_matrix 1 x ask" << "<mtable><mtr><mtd><mi>z</mi></mtd><mtd/></mtr></mtable>";
        QTest::newRow("minus") << "@minus" << "<mo>\u2212</mo><mi>z</mi>";
        QTest::newRow("asterisk") << "*" << "<mo>\u2217</mo><mi>z</mi>";
        QTest::newRow("precedes") << "@precedes" << "<mo>\u227A</mo><mi>z</mi>";
        // Plain MathML is accepted as well. Both parts of this fraction are filled, so the caret
        // goes behind it and "z" becomes a sibling.
        QTest::newRow("fragment") << "<mfrac><mi>a</mi><mi>b</mi></mfrac>" << "<mfrac><mi>a</mi><mi>b</mi></mfrac><mi>z</mi>";
    }

    void commands()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QFormulatorEditItem item;
        QVERIFY(item.insertNewNode(command));
        QVERIFY(item.insertSimpleText(QStringLiteral("z")));
        QCOMPARE(item.text(), formula(expected));
    }

    // A request for 99 by 99 is cut to 32 by 32 and not refused, which gives 32 rows and 1024
    // cells.
    void tableSizesAreBounded()
    {
        QFormulatorEditItem item;
        QVERIFY(item.insertNewNode(QStringLiteral("@cm_matrix 99x99")));
        QCOMPARE(occurrences(item.text(), QStringLiteral("<mtr>")), 32);
        QCOMPARE(occurrences(item.text(), QStringLiteral("<mtd")), 32 * 32);
        // A full table takes no more rows or columns.
        QVERIFY(!item.tableInsertRow());
        QVERIFY(!item.tableInsertColumn());
        QFormulatorEditItem small;
        QVERIFY(small.insertNewNode(QStringLiteral("@cm_matrix 2x2")));
        // The added column makes 2 rows of 3, and the added row then makes 3 of 3, so 9 cells.
        // Both calls work because the caret is still inside the new table.
        QVERIFY(small.tableInsertColumn());
        QVERIFY(small.tableInsertRow());
        QCOMPARE(occurrences(small.text(), QStringLiteral("<mtr>")), 3);
        QCOMPARE(occurrences(small.text(), QStringLiteral("<mtd")), 9);
    }

    // Keys and commands, as a teacher types them.
    void scripts_data()
    {
        // Each script runs on an empty item through play(). The expected body shows the structure
        // and also where the caret was, since later characters land there.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("x^2") << "x^2" << "<msup><mi>x</mi><mn>2</mn></msup>";
        // "^" moves the caret into the superscript, so {Right} is needed to get out. Without it
        // "+1/2" would go into the exponent.
        QTest::newRow("x^2 then +1/2")
            << "x^2{Right}+1/2" << "<msup><mi>x</mi><mn>2</mn></msup><mo>+</mo><mfrac><mn>1</mn><mn>2</mn></mfrac>";
        QTest::newRow("1/2") << "1/2" << "<mfrac><mn>1</mn><mn>2</mn></mfrac>";
        // "/" takes what stands before it as the numerator, back to the nearest operator. That is
        // "bc", put into one row, while "a+" stays outside.
        QTest::newRow("a+b/c takes the operand") << "a+bc/d"
                                                 << "<mi>a</mi><mo>+</mo><mfrac><mrow><mi>b</mi><mi>c</mi></mrow><mi>d</mi></mfrac>";
        QTest::newRow("sqrt around selection") << "x+1{A}[@sqrt]" << "<msqrt><mi>x</mi><mo>+</mo><mn>1</mn></msqrt>";
        // The first backspace behind the root only selects it and the second deletes it, which
        // leaves an empty formula.
        QTest::newRow("backspace selects, then deletes the root") << "x+1{A}[@sqrt]{BS}{BS}" << "";
        // At the start of the root's slot, backspace removes the root but keeps its content.
        QTest::newRow("backspace unwraps a root") << "[@sqrt]x+1{Home}{BS}" << "<mi>x</mi><mo>+</mo><mn>1</mn>";
        QTest::newRow("backspace deletes a fraction") << "1/2{Right}{BS}{BS}a" << "<mi>a</mi>";
        // Only one of the two backspaces deletes. The first moves from the start of the
        // denominator back into the numerator, and the second removes the 1 there.
        QTest::newRow("backspace in a slot moves back") << "1/2{Home}{BS}{BS}" << "<mfrac><mrow/><mn>2</mn></mfrac>";
        // The caret can stand inside a number. Typing an operator there cuts it in two, while the
        // digit in the next row joins the number it touches.
        QTest::newRow("number split") << "1234{Left}{Left}+" << "<mn>12</mn><mo>+</mo><mn>34</mn>";
        QTest::newRow("digits join") << "12{Left}{Left}3" << "<mn>312</mn>";
        QTest::newRow("backspace in a number") << "123{Left}{BS}" << "<mn>13</mn>";
        QTest::newRow("leaving a fence")
            << "(a)b" << "<mrow>" + kFenceOpen + "(</mo><mi>a</mi>" + kFenceClose + ")</mo></mrow><mi>b</mi>";
        // The two {Left} go into the fence and then in front of "a", where backspace takes away
        // both parentheses and keeps the "a".
        QTest::newRow("backspace unwraps a fence") << "(a){Left}{Left}{BS}" << "<mi>a</mi>";
        // Up and Down move between the parts and keep the caret behind the first digit, so the 3
        // makes 13 and the 4 makes 24.
        QTest::newRow("up and down across a fraction")
            << "1/2{Up}3{Down}4" << "<mfrac><mn>13</mn><mn>24</mn></mfrac>";
        QTest::newRow("tab through subsup")
            << "x[@subsup]1{Tab}2{Tab}+" << "<msubsup><mi>x</mi><mn>1</mn><mn>2</mn></msubsup><mo>+</mo>";
        // Two steps back from the superscript pass the subscript and end behind the "x" in the
        // base. Typing "y" there turns the base into a row, because the base must remain a single
        // element.
        QTest::newRow("shift tab") << "x[@subsup]1{Tab}{S-Tab}{S-Tab}y"
                                   << "<msubsup><mrow><mi>x</mi><mi>y</mi></mrow><mn>1</mn><mrow/></msubsup>";
        // Enter puts a new row below the current one and moves the caret into it, so two rows
        // become three with the "b" in the middle one.
        QTest::newRow("enter in a matrix")
            << "[@cm_matrix 2x2]a{Enter}b"
            << "<mtable><mtr><mtd><mi>a</mi></mtd><mtd/></mtr><mtr><mtd><mi>b</mi></mtd><mtd/></mtr><mtr><mtd/><mtd/></mtr></mtable>";
        // Enter adds a third row, and backspace in that empty row removes it again. The caret
        // returns behind the "a", where "b" is typed.
        QTest::newRow("backspace removes an empty table row")
            << "[@cm_matrix 2x1]a{Enter}{BS}b" << "<mtable><mtr><mtd><mi>a</mi><mi>b</mi></mtd></mtr><mtr><mtd/></mtr></mtable>";
        QTest::newRow("select all and type") << "x+1{A}\u03B1" << "<mi>\u03B1</mi>";
        QTest::newRow("minus sign") << "a-b" << "<mi>a</mi><mo>\u2212</mo><mi>b</mi>";
        QTest::newRow("ctrl r") << "x{R}2" << "<mi>x</mi><msqrt><mn>2</mn></msqrt>";
        QTest::newRow("delete forward") << "ab{Home}{Del}" << "<mi>b</mi>";
        QTest::newRow("shift selects") << "abc{S-Left}{S-Left}[@sqrt]" << "<mi>a</mi><msqrt><mi>b</mi><mi>c</mi></msqrt>";
        QTest::newRow("space is nothing in math") << "a b" << "<mi>a</mi><mi>b</mi>";
        // These characters become text and not identifiers. Their spaces are kept as no-break
        // spaces, also the last one, whereas the row above drops the space between letters.
        QTest::newRow("a space in text stays") << "\u4E2D \u6587 " << "<mtext>\u4E2D&#xA0;\u6587&#xA0;</mtext>";
        // The three characters come within a second of each other and form one step, so a single
        // undo removes them all.
        QTest::newRow("undo typing merged") << "x+1{Z}" << "";
        QTest::newRow("undo and redo") << "x^2{Z}{Y}" << "<msup><mi>x</mi><mn>2</mn></msup>";
        // Escape drops the selection but leaves the caret where Shift+Left had put it, in front of
        // the "b".
        QTest::newRow("escape keeps the text") << "ab{S-Left}{Esc}c" << "<mi>a</mi><mi>c</mi><mi>b</mi>";
    }

    void scripts()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QFormulatorEditItem item;
        item.setSize(QSizeF(600, 300));
        play(&item, script);
        // An item undone to its start returns the empty text it began with, while one emptied by
        // deleting returns the empty root. Both mean an empty formula, so the first is turned into
        // the second.
        QCOMPARE(item.text().isEmpty() ? formula(QString()) : item.text(), formula(expected));
    }

    // The script table only shows the result after two backspaces. This stops after the first,
    // where the fraction has to be selected and the text still the same.
    void backspaceSelectsATemplateFirst()
    {
        QFormulatorEditItem item;
        play(&item, QStringLiteral("1/2{Right}"));
        QSignalSpy selection(&item, &QFormulatorEditItem::selectionChanged);
        const QString before = item.text();
        play(&item, QStringLiteral("{BS}"));
        QVERIFY(item.hasSelection());
        QCOMPARE(item.text(), before);
    }

    void undoRedoAndTheCleanMark()
    {
        // Written in a way the writer would not use, so that the checks can tell the loaded string
        // from a rewritten one.
        const QString loaded = QStringLiteral("<math display = 'block'> <mi>x</mi> </math>");
        QFormulatorEditItem item;
        item.setText(loaded);
        QVERIFY(!item.isModified());
        QVERIFY(item.insertNewNode(QStringLiteral("@plus")));
        QVERIFY(item.isModified());
        QCOMPARE(item.text(), formula(QStringLiteral("<mi>x</mi><mo>+</mo>")));
        QVERIFY(item.undo());
        QCOMPARE(item.text(), loaded); // verbatim again
        QVERIFY(!item.isModified());
        QVERIFY(item.redo());
        QVERIFY(item.isModified());
        // Moves the clean mark to the edited formula, so undoing to the loaded text now counts as
        // a modification.
        item.setModified(false);
        QVERIFY(!item.isModified());
        QVERIFY(item.undo());
        QVERIFY(item.isModified());
        QVERIFY(item.redo());
        QVERIFY(!item.isModified());
        // Only the history goes: the formula stays and remains clean. The Clear that follows
        // starts a new history and can be undone back to exactly this formula.
        item.clearUndoRedo();
        QVERIFY(!item.canUndo());
        QCOMPARE(item.text(), formula(QStringLiteral("<mi>x</mi><mo>+</mo>")));
        QVERIFY(!item.isModified());
        item.Clear();
        QCOMPARE(item.text(), formula(QString()));
        QVERIFY(item.isModified());
        QVERIFY(item.undo());
        QCOMPARE(item.text(), formula(QStringLiteral("<mi>x</mi><mo>+</mo>")));
    }

    // Tables up to the reader's cell limit: an edit that would pass it is
    // refused and leaves the formula as it was, one that reaches it is made.
    void tablesUpToTheCellLimit_data()
    {
        // "cells" is the size of the loaded table, "made" whether the step has to be accepted, and
        // "after" the number of cells expected in the text afterwards.
        QTest::addColumn<int>("cells");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("made");
        QTest::addColumn<int>("after");
        const int limit = fml::Limits::kMaxCells;
        // A 2x2 table adds 4 cells, so starting at the limit less 4 lands exactly on it. Starting
        // at the limit less 3 would pass it by one and has to be refused.
        QTest::newRow("2x2 reaches the limit") << limit - 4 << "@cm_matrix 2x2" << true << limit;
        QTest::newRow("2x2 passes it") << limit - 3 << "@cm_matrix 2x2" << false << limit - 3;
        // 99x99 is first cut to 32x32, so 1024 is the number to be compared with the limit, not
        // 9801.
        QTest::newRow("32x32 reaches the limit") << limit - 1024 << "@cm_matrix 99x99" << true << limit;
        QTest::newRow("32x32 at the limit") << limit << "@cm_matrix 99x99" << false << limit;
        QTest::newRow("a pasted table passes it")
            << limit - 1 << "<mtable><mtr><mtd><mi>a</mi></mtd><mtd/></mtr></mtable>" << false << limit - 1;
        // Typing adds no cell, so a full formula can still be edited.
        QTest::newRow("typing at the limit") << limit << "x" << true << limit;
    }

    void tablesUpToTheCellLimit()
    {
        QFETCH(int, cells);
        QFETCH(QString, step);
        QFETCH(bool, made);
        QFETCH(int, after);
        QString body = QStringLiteral("<mtable>");
        // Builds rows of at most 256 cells, the last one shorter where needed: 300 cells would
        // give rows of 256 and 44.
        for (int done = 0; done < cells;) {
            body += QStringLiteral("<mtr>");
            for (int k = 0; k < 256 && done < cells; ++k, ++done)
                body += QStringLiteral("<mtd/>");
            body += QStringLiteral("</mtr>");
        }
        body += QStringLiteral("</mtable>");
        fml::EditorCore core;
        core.load(formula(body));
        // Confirms that the reader accepted the large table. On an error document the steps below
        // would say nothing about the limit.
        QVERIFY(!core.isErrorDocument());
        const QString before = core.text();
        // The first character of the step picks the way in: "<" for pasted markup, "@" for a
        // command, anything else for typing.
        const bool done = step.startsWith(QLatin1Char('<')) ? core.insertMathML(step)
            : step.startsWith(QLatin1Char('@'))              ? core.insertCommand(step)
                                                             : core.insertText(step);
        QCOMPARE(done, made);
        // A refused edit must not leave a step in the history, or undo would appear to do nothing.
        QCOMPARE(core.canUndo(), made);
        QCOMPARE(occurrences(core.text(), QStringLiteral("<mtd")), after);
        // Whatever the editor accepts must still be readable, so its count of cells has to agree
        // with the reader's.
        QVERIFY(!fml::parseMathML(core.text()).error);
        if (!made)
            QCOMPARE(core.text(), before);
    }

    // An edit that leaves an empty row alone at the root: the reader takes a
    // plain row alone at the root for the root's own atoms, so the formula is
    // empty, and its text must say so to read back to itself.
    void anEmptyRowLeftAloneIsDropped_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("backspaces");
        // The long division needs two backspaces, one to select it and one to delete it. The
        // identifier in the next row goes with one.
        QTest::newRow("after a long division") << "<mrow/><menclose notation=\"longdiv\"/>" << 2;
        QTest::newRow("after an identifier") << "<mrow/><mi>x</mi>" << 1;
    }

    void anEmptyRowLeftAloneIsDropped()
    {
        QFETCH(QString, body);
        QFETCH(int, backspaces);
        fml::EditorCore core;
        core.load(formula(body));
        // Beside another element the empty row is kept as loaded. It only has to go once the
        // deletion has left it alone.
        QCOMPARE(core.text(), formula(body));
        for (int i = 0; i < backspaces; ++i)
            QVERIFY(core.backspace());
        const QString text = core.text();
        QCOMPARE(fml::writeMathML(fml::parseMathML(text)), text);
        QCOMPARE(text, formula(QString()));
        // The caret must not stay in the dropped row: a character typed now has to land directly
        // in the root.
        QVERIFY(core.insertText(QStringLiteral("y")));
        QCOMPARE(core.text(), formula(QStringLiteral("<mi>y</mi>")));
    }

    void typingMergesWithinASecond()
    {
        qint64 now = 0;
        // The clock is shared by all editors. It is saved here and put back at the end, because
        // the replacement refers to the local variable now.
        const auto saved = fml::EditorCore::clock;
        fml::EditorCore::clock = [&] { return now; };
        fml::EditorCore core;
        QVERIFY(core.insertText(QStringLiteral("a")));
        // 500 after the "a" the "b" joins its step. The "c" comes 1500 after the "b" and starts a
        // step of its own, so the first undo removes only the "c".
        now += 500;
        QVERIFY(core.insertText(QStringLiteral("b")));
        now += 1500;
        QVERIFY(core.insertText(QStringLiteral("c")));
        QVERIFY(core.undo());
        QCOMPARE(core.text(), formula(QStringLiteral("<mi>a</mi><mi>b</mi>")));
        QVERIFY(core.undo());
        // The core never loaded anything, so its first state is the empty string and not an empty
        // math element.
        QCOMPARE(core.text(), QString());
        QVERIFY(!core.canUndo());
        fml::EditorCore::clock = saved;
    }

    // Each insertion is a step of its own, whereas quick typing would merge. Of 250 steps the
    // oldest 50 are dropped, so 200 undos succeed and 50 plus signs remain.
    void historyKeepsTwoHundredSteps()
    {
        QFormulatorEditItem item;
        for (int i = 0; i < 250; ++i)
            QVERIFY(item.insertNewNode(QStringLiteral("@plus")));
        int undone = 0;
        while (item.undo())
            ++undone;
        QCOMPARE(undone, 200);
        QCOMPARE(occurrences(item.text(), QStringLiteral("<mo>")), 50);
        QVERIFY(item.isModified()); // the clean state fell off the history
    }

    void unchangedFormulaStaysVerbatim()
    {
        const QString loaded = QStringLiteral("<math>\n  <mfrac> <mi>a</mi> <mi>b</mi> </mfrac>\n</math>");
        QFormulatorEditItem item;
        item.setSize(QSizeF(400, 200));
        item.setText(loaded);
        // Only moves, selects and copies. None of it is an edit, so the text has to come back as
        // loaded, with no undo step and no modified flag.
        play(&item, QStringLiteral("{Left}{Left}{Up}{Down}{Home}{End}{S-Left}{Esc}{Tab}{A}{C}"));
        QCOMPARE(item.text(), loaded);
        QVERIFY(!item.isModified());
        QVERIFY(!item.canUndo());
    }

    void clipboardBothWays()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        QFormulatorEditItem item;
        QSignalSpy copied(&item, &QFormulatorEditItem::copyEvent);

        // A known content, so that a copy which wrongly wrote something would show.
        clipboard->setText(QStringLiteral("before"));
        item.editCopy(); // an empty formula copies nothing
        QCOMPARE(copied.count(), 0);
        QCOMPARE(clipboard->text(), QStringLiteral("before"));

        // Uses the inline display so that the copy and the later cut show whether a formula's own
        // display goes along. The quotes and the missing namespace show that the copy is written
        // canonically.
        item.setText(QStringLiteral("<math display='inline'><mi>x</mi><mo>+</mo><mn>1</mn></math>"));
        item.editCopy();
        QCOMPARE(copied.count(), 1);
        const QString whole = QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"inline\">"
                                             "<mi>x</mi><mo>+</mo><mn>1</mn></math>");
        // The same markup is offered under the MathML type and as plain text, so programs that
        // know only text can take it too.
        QCOMPARE(QString::fromUtf8(clipboard->mimeData()->data(QStringLiteral("application/mathml+xml"))), whole);
        QCOMPARE(clipboard->text(), whole);

        // Selects the 1 and the plus sign and cuts them. Cutting announces itself through
        // copyEvent as well, which raises the count to 2.
        play(&item, QStringLiteral("{S-Left}{S-Left}{X}"));
        QCOMPARE(copied.count(), 2);
        QCOMPARE(item.text(), QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"inline\"><mi>x</mi></math>"));
        QVERIFY(clipboard->text().endsWith(QStringLiteral("\"inline\"><mo>+</mo><mn>1</mn></math>")));

        QFormulatorEditItem empty;
        QSignalSpy emptyPasted(&empty, &QFormulatorEditItem::pasteEvent);
        play(&empty, QStringLiteral("{V}"));
        QCOMPARE(emptyPasted.count(), 1);
        // The pasted formula was inline, yet the result is a block: only the content is taken over
        // and the receiving formula keeps its own display.
        QCOMPARE(empty.text(), formula(QStringLiteral("<mo>+</mo><mn>1</mn>")));

        // Plain text is typed; markup that does not read is refused.
        clipboard->setText(QStringLiteral("a+b"));
        empty.editPaste();
        QCOMPARE(emptyPasted.count(), 2);
        QCOMPARE(empty.text(), formula(QStringLiteral("<mo>+</mo><mn>1</mn><mi>a</mi><mo>+</mo><mi>b</mi>")));
        const QString before = empty.text();
        // Mismatched tags, entities that expand one another, a text one character longer than
        // 1048576, and a NUL. Each must leave the text alone and send no pasteEvent, which is
        // checked after the loop.
        for (const QString &bad : {QStringLiteral("<mi>x</mo>"),
                                   QStringLiteral("<!DOCTYPE math [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                                                  "<math><mi>&b;</mi></math>"),
                                   QString(1024 * 1024 + 1, QLatin1Char('x')), QString(QChar(0))}) {
            clipboard->setText(bad);
            empty.editPaste();
        }
        auto *mime = new QMimeData;
        // Offers MathML under its presentation type with no plain text beside it, so the paste
        // must recognise this type. The clipboard takes ownership of the object in setMimeData.
        mime->setData(QStringLiteral("application/mathml-presentation+xml"), QByteArrayLiteral("<mi>q</mi>"));
        clipboard->setMimeData(mime);
        QCOMPARE(empty.text(), before);
        QCOMPARE(emptyPasted.count(), 2);
        empty.editPaste();
        QCOMPARE(emptyPasted.count(), 3);
        QVERIFY(empty.text().endsWith(QStringLiteral("<mi>q</mi></math>")));
    }

    // A seeded walk of keys and commands: the text validates and reads back
    // to itself all along, and nothing hangs or crashes.
    void randomWalk()
    {
        // A fixed seed makes every run take the same walk, so a failure can be repeated. Changing
        // the list of steps changes the walk as well.
        QRandomGenerator random(102);
        // An entry listed twice is drawn twice as often, which here gives backspace more weight.
        const QStringList steps = {"x", "2", "+", "-", "=", "(", ")", "^", "_", "/", "a", "7", ".", "\u03B1",
                                   "{Left}", "{Right}", "{Up}", "{Down}", "{Home}", "{End}", "{Tab}", "{S-Tab}",
                                   "{BS}", "{BS}", "{Del}", "{Enter}", "{S-Left}", "{S-Right}", "{A}", "{Z}", "{Y}",
                                   "{C}", "{V}", "{R}", "[@fraction]", "[@sqrt]", "[@root]", "[@subsup]",
                                   "[@cm_matrix 2x2]", "[()]", "[<|>]", "[@sum_uol]", "[@cm_limit1]", "[@presubsup]",
                                   "[@overbar]", "[@cm_vector 2x1]", "[@cm_divide2]", "[@sin_apply]"};
        QFormulatorEditItem item;
        item.setSize(QSizeF(800, 400));
        QStringList snapshots;
        for (int i = 1; i <= 2000; ++i) {
            // Now and then the teacher starts again, which keeps each step cheap.
            const bool restart = item.text().size() > 600;
            play(&item, restart ? QStringLiteral("{A}{BS}") : steps.at(int(random.bounded(steps.size()))));
            // Checks every 50th step, so the 2000 steps give at most 40 snapshots for the single
            // xmllint run at the end.
            if (i % 50 == 0) {
                const QString text = item.text();
                // Undo can lead back to the empty string, which validate would refuse as not being
                // a formula.
                if (text.isEmpty())
                    continue;
                QCOMPARE(fml::rewriteMathML(text), text);
                snapshots << text;
            }
        }
        QString error;
        QVERIFY2(validate(snapshots, &error), qPrintable(error));
    }
};

// The editor with the image it paints in view.
class ProbeEditItem : public QFormulatorEditItem
{
public:
    using QFormulatorEditItem::QFormulatorEditItem;
    // Passes formulaImage() on, so that the window test can look at the pixels.
    QImage image() const { return formulaImage(); }
};

// These tests need a shown window, because active focus, mouse positions and the painted image
// come from there. The items are created with new and belong to the window's content item, which
// frees them.
class TestFmlEditWindow : public QObject
{
    Q_OBJECT

private slots:
    void keysGrowTheItemAndMoveTheCaret()
    {
        QQuickWindow window;
        window.resize(640, 240);
        auto *item = new ProbeEditItem(window.contentItem());
        item->setSize(QSizeF(600, 200));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // QTest::keyClick goes to the window, which passes keys to the item with active focus.
        // Without waiting for it the first characters could be lost.
        item->forceActiveFocus();
        QTRY_VERIFY(item->hasActiveFocus());
        const qreal width = item->implicitWidth();
        QSignalSpy caret(item, &QFormulatorEditItem::caretRectChanged);
        QTest::keyClick(&window, Qt::Key_X, Qt::NoModifier);
        QTest::keyClick(&window, Qt::Key_Plus, Qt::NoModifier);
        QTest::keyClick(&window, Qt::Key_1, Qt::NoModifier);
        QCOMPARE(item->text(), formula(QStringLiteral("<mi>x</mi><mo>+</mo><mn>1</mn>")));
        QVERIFY(item->implicitWidth() > width);
        // Waits instead of checking at once, because the caret's rectangle may be updated only
        // when the item is next polished or painted.
        QTRY_VERIFY(caret.count() > 0);
        const QRectF end = item->caretRect();
        QVERIFY(end.height() > 0);
        QTest::keyClick(&window, Qt::Key_Home);
        // Home has to move the caret clearly to the left, by more than 10 units, so that a small
        // adjustment of the rectangle does not pass for a move.
        QTRY_VERIFY(item->caretRect().x() < end.x() - 10);

        QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
        // A new event counts as accepted, so it is first set to ignored. Accepting it tells Qt
        // that the item wants Ctrl+C as a key itself, ahead of any shortcut. F5 below must be left
        // to the window.
        copy.ignore();
        QCoreApplication::sendEvent(item, &copy);
        QVERIFY(copy.isAccepted());
        QKeyEvent f5(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
        f5.ignore();
        QCoreApplication::sendEvent(item, &f5);
        QVERIFY(!f5.isAccepted());

        // Text from an input method arrives in this event and not as a key press. The caret is
        // still at the start after Home, so the character goes in front of the "x".
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u03B2"));
        QCoreApplication::sendEvent(item, &commit);
        QVERIFY(item->text().contains(QStringLiteral("<mi>\u03B2</mi><mi>x</mi>")));
        // Input methods place their windows by this rectangle, so it has to agree with the one the
        // item reports.
        QCOMPARE(item->inputMethodQuery(Qt::ImCursorRectangle).toRectF(), item->caretRect());

        // What the item hands the scene graph holds the formula.
        QTRY_VERIFY(!item->image().isNull());
        const QImage image = item->image();
        // Looks for one nearly opaque pixel and stops at the first. The threshold of 200 keeps
        // faint edges from counting as a drawn formula.
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qAlpha(image.pixel(x, y)) > 200;
        QVERIFY(inked);
    }

    void pressPutsTheCaret()
    {
        QQuickWindow window;
        window.resize(640, 240);
        auto *item = new QFormulatorEditItem(window.contentItem());
        item->setSize(QSizeF(600, 200));
        item->setText(formula(QStringLiteral("<mi>a</mi><mo>+</mo><mi>b</mi>")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The click is only meaningful once the formula is laid out, and a caret with a height
        // shows that it is.
        QTRY_VERIFY(item->caretRect().height() > 0);
        // An x of 9 lies just inside the default padding of 8 and a y of 100 halfway down the
        // item, so the press falls at the front of the "a". The press also has to bring the focus,
        // which nothing else here asks for.
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(9, 100));
        QTRY_VERIFY(item->hasActiveFocus());
        QTest::keyClick(&window, Qt::Key_C, Qt::NoModifier, 0);
        QCOMPARE(item->text(), formula(QStringLiteral("<mi>c</mi><mi>a</mi><mo>+</mo><mi>b</mi>")));
    }
};

// As in the other test source, the moc output follows the definitions because the Q_OBJECT classes
// are declared in this source file.
VMC_TEST_CLASS(TestFmlEditing)
VMC_TEST_CLASS(TestFmlEditWindow)
#include "tst_fmlcore_edit.moc"
