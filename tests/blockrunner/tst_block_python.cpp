/*
 * Turns chains of motion and speech blocks into Python text through the block engine and lets a
 * real python3 judge the result. One test only parses the text, with awkward strings in many
 * inputs; the other runs it against a recording stub and compares the calls. Both build their
 * program through load, which needs the fixture and second shape that init makes before each test.
 * The generated text goes to a temporary directory, and whatever Python prints, errors included,
 * comes back as one string to check.
 */
#include "EngineFixture.h"
#include "ProbeBlocks.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace probe;

namespace {

// Parses the program text named on the command line; prints "ok" or the error.
const char *const kParse = R"PY(
import ast, sys
text = open(sys.argv[1], encoding='utf-8', newline='').read()
ast.parse(text)
print('ok', len(text.splitlines()))
)PY";

// A "Ferrow" module that records every call; the runner calls the green-flag
// function and prints the calls as JSON.
const char *const kFerrow = R"PY(
calls = []
def __getattr__(name):
    def record(*args):
        calls.append([name] + list(args))
        return 7
    return record
)PY";
// The directory in argv[1] goes first on sys.path so that the stub written there is found before
// any other module of that name. Ferrow.calls is a real global of the stub, so reading it does not
// go through the stub's __getattr__ and adds no entry.
const char *const kRunner = R"PY(
import json, sys
sys.path.insert(0, sys.argv[1])
import Ferrow, program
program.when_start_clicked()
print(json.dumps(Ferrow.calls))
)PY";

// Texts that break a line of Python unless they are escaped.
const QString kOdd = QStringLiteral("it's \\ %1\n\"x\"");

} // namespace

// The program text of the motion and speech blocks, read by python3 itself.
class TestBlockPython : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;
    // Set anew by init, because the shape is added to the fixture of the current test. Its GUID
    // stands in for OTHER in the block lists.
    fwtest::TestShapeObject *m_other = nullptr;

    // Empty when python3 is not on the PATH, which both tests use to skip.
    static QString python() { return QStandardPaths::findExecutable("python3"); }

    // Chains the blocks in order under one green flag; blocks whose id begins
    // with "r" are reporters and stay out of the chain.
    CBlockrunner *load(const QJsonArray &blocks)
    {
        QJsonArray chained;
        // Each block is held back in previous until the next chained one is known, since its
        // "next" must be set before it is appended. For m1, r1, m2 the array becomes hat, r1, m1,
        // m2, with hat pointing to m1 and m1 to m2.
        QJsonObject previous = block("hat", "event_whenflagclicked", QString(), true);
        for (const QJsonValue &value : blocks) {
            const QJsonObject b = value.toObject();
            if (b.value("id").toString().startsWith("r")) {
                chained.append(b);
                continue;
            }
            previous.insert("next", b.value("id"));
            chained.append(previous);
            previous = b;
        }
        // The last block is still held back here and goes in without a "next", which ends the
        // chain. With an empty list this is the hat alone.
        chained.append(previous);
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        // The GUID is known only at run time, so it is put into the finished text. The replacement
        // hits OTHER anywhere, so no id or message may contain that word by chance.
        engine->parseJsonString(program(chained).replace("OTHER", m_other->getObjectGUID()));
        return engine;
    }
    static QJsonObject in(const QString &value, const QString &reporter = QString())
    {
        // The arguments swap places: in("10", "r1") becomes input("r1", "10").
        return input(reporter, value);
    }
    QString runPython(const QStringList &args, const QString &dir = QString())
    {
        QProcess run;
        if (!dir.isEmpty())
            run.setWorkingDirectory(dir);
        run.start(python(), args);
        // Neither test accepts "timeout": it does not start with "ok" and it is not JSON.
        if (!run.waitForFinished(60000))
            return QStringLiteral("timeout");
        // The exit code is not looked at, so standard error is joined on to carry a traceback into
        // the answer.
        return QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError()).trimmed();
    }

private slots:
    void init()
    {
        install();
        f = std::make_unique<enginetest::PageFixture>();
        m_other = f->addShape(QPointF(300, 200));
        m_other->setOtherParams("object_name", kOdd);
    }
    void cleanup()
    {
        // Teardown mirrors init: the fixture goes before the probe blocks are uninstalled.
        f.reset();
        uninstall();
    }

    void everyTemplateParses()
    {
        if (python().isEmpty())
            QSKIP("python3 is not installed");
        const QJsonObject quotedReporter{{"NAME", QJsonObject{{"value", kOdd}}}};
        // Besides quoted text, the list covers a number with spaces and an exponent (m2), inputs
        // left out (m3, OPTION3), an empty option, targets given by GUID and by plain text, and
        // reporters plugged into both inputs and fields. An id must start with "r" exactly when
        // the block is a reporter.
        QJsonArray blocks{
            block("m1", "motion_movesteps", QString(), false, {{"STEPS", in("10", "r1")}}),
            block("r1", "probe_value", QString(), false, {}, quotedReporter),
            block("m2", "motion_turnleft", QString(), false, {{"DEGREES", in(" 1e3 ")}}),
            block("m3", "motion_turnright"),
            block("m4", "motion_goto", QString(), false, {}, {{"TO", in("OTHER")}}),
            block("m5", "motion_goto", QString(), false, {}, {{"TO", in(kOdd)}}),
            block("m6", "motion_goto", QString(), false, {}, {{"TO", in("_random_", "r6")}}),
            block("r6", "probe_value", QString(), false, {}, quotedReporter),
            block("m7", "motion_gotoxy", QString(), false, {{"X", in("1")}, {"Y", in("2", "r7")}}),
            block("r7", "motion_yposition"),
            block("m8", "motion_glideto", QString(), false, {{"SECS", in("1")}}, {{"TO", in(kOdd)}}),
            block("m9", "motion_glidesecstoxy", QString(), false, {{"SECS", in("1")}, {"X", in("2")}, {"Y", in("3")}}),
            block("m10", "motion_pointindirection", QString(), false, {{"DIRECTION", in("-90")}}),
            block("m11", "motion_pointtowards", QString(), false, {}, {{"TOWARDS", in(kOdd)}}),
            block("m12", "motion_changexby", QString(), false, {{"DX", in("5", "r12")}}),
            block("r12", "motion_xposition"),
            block("m13", "motion_setx", QString(), false, {{"X", in("5")}}),
            block("m14", "motion_changeyby", QString(), false, {{"DY", in("5")}}),
            block("m15", "motion_sety", QString(), false, {{"Y", in("5", "r15")}}),
            block("r15", "motion_direction"),
            block("m16", "motion_ifonedgebounce"),
            block("m17", "motion_setrotationstyle", QString(), false, {}, {{"STYLE", in(kOdd)}}),
            block("m18", "motion_startanimated"),
            block("m19", "motion_stopanimated"),
            block("s1", "looks_say", QString(), false, {{"MESSAGE", in(kOdd)}}),
            block("s2", "looks_think", QString(), false, {{"MESSAGE", in("x", "r20")}}),
            block("r20", "probe_value", QString(), false, {}, quotedReporter),
            block("s3", "looks_sayforsecs", QString(), false, {{"MESSAGE", in(kOdd)}, {"SECS", in("2")}}),
            block("s4", "looks_thinkforsecs", QString(), false, {{"MESSAGE", in(kOdd)}, {"SECS", in("x", "r21")}}),
            block("r21", "looks_textanswer"),
            block("s5", "looks_hide_saythink"),
            block("s6", "looks_askandwait", QString(), false, {{"QUESTION", in(kOdd)}}),
            block("s7", "looks_askandchoose", QString(), false,
                  {{"QUESTION", in(kOdd)}, {"OPTION1", in(kOdd)}, {"OPTION2", in("b", "r22")}, {"OPTION4", in("")}}),
            block("r22", "probe_value", QString(), false, {}, quotedReporter),
            block("s8", "looks_newdialog", QString(), false, {{"WHO", in("OTHER")}, {"MESSAGE", in(kOdd)}}),
            block("s9", "looks_newdialog", QString(), false, {{"WHO", in(kOdd)}, {"MESSAGE", in("m")}}),
            block("s10", "looks_say", QString(), false, {{"MESSAGE", in("", "r23")}}),
            block("r23", "looks_optionanswer", QString(), false, {}, {{"OPTION_TYPE", in("_count_")}}),
            block("s11", "looks_say", QString(), false, {{"MESSAGE", in("", "r24")}}),
            block("r24", "looks_optionanswer", QString(), false, {}, {{"OPTION_TYPE", in("_content_")}}),
        };
        CBlockrunner *engine = load(blocks);
        const QString text = engine->getCode("python", QString());
        for (const QJsonValue &b : blocks) {
            const QString id = b.toObject().value("id").toString();
            if (id.startsWith("r"))
                continue;
            // A reporter is skipped above because it belongs inside another block's line. Every
            // other block must give one non-empty line, as a raw line break from kOdd would split
            // the statement, and that line must appear in the whole program.
            const QString line = engine->getBlock(id)->code("python");
            QVERIFY2(!line.isEmpty() && !line.contains('\n') && !line.contains('\r'), qPrintable(id));
            QVERIFY2(text.contains(line), qPrintable(id));
        }
        QTemporaryDir dir;
        QFile file(dir.filePath("program.py"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        // Closing flushes the text to disk before Python opens it.
        file.close();
        const QString answer = runPython({"-c", kParse, file.fileName()});
        QVERIFY2(answer.startsWith("ok"), qPrintable(answer + "\n" + text));
    }

    void motionScriptRunsUnderARecordingStub()
    {
        if (python().isEmpty())
            QSKIP("python3 is not installed");
        CBlockrunner *engine = load({
            block("m1", "motion_movesteps", QString(), false, {{"STEPS", in("10")}}),
            block("m2", "motion_turnright", QString(), false, {{"DEGREES", in("15")}}),
            block("m3", "motion_gotoxy", QString(), false, {{"X", in("3")}, {"Y", in("4", "r3")}}),
            block("r3", "motion_xposition"),
            block("m4", "motion_glidesecstoxy", QString(), false, {{"SECS", in("1")}, {"X", in("60")}, {"Y", in("50")}}),
            block("m5", "motion_goto", QString(), false, {}, {{"TO", in("OTHER")}}),
            block("m6", "motion_setrotationstyle", QString(), false, {}, {{"STYLE", in("don't rotate")}}),
            block("m7", "motion_pointtowards", QString(), false, {}, {{"TOWARDS", in("_mouse_")}}),
            block("s1", "looks_say", QString(), false, {{"MESSAGE", in(kOdd)}}),
        });
        QTemporaryDir dir;
        // The base names matter: kRunner imports both files as modules.
        QFile program(dir.filePath("program.py")), ferrow(dir.filePath("Ferrow.py"));
        QVERIFY(program.open(QIODevice::WriteOnly) && ferrow.open(QIODevice::WriteOnly));
        program.write(engine->getCode("python", QString()).toUtf8());
        ferrow.write(kFerrow);
        program.close();
        ferrow.close();
        const QString out = runPython({"-c", kRunner, dir.path()});
        // A traceback is not valid JSON, so it gives an empty array and the comparison below
        // fails, printing the Python output.
        const QJsonArray calls = QJsonDocument::fromJson(out.toUtf8()).array();
        // The stub returns 7 from every call, and Python evaluates arguments first. So value_pos_x
        // is recorded before goto_xy, whose second argument is 7 and not the literal 4 that the
        // reporter covers. Glide takes its seconds last, giving 60, 50, 1. Numbers must arrive as
        // numbers, and goto gets the shape's name, not its GUID.
        const QJsonArray expected{
            QJsonArray{"move_step", 10}, QJsonArray{"turn_right", 15}, QJsonArray{"value_pos_x"},
            QJsonArray{"goto_xy", 3, 7}, QJsonArray{"glide_xy_in_sec", 60, 50, 1},
            QJsonArray{"goto", kOdd}, QJsonArray{"set_rotation_style", "disable"},
            QJsonArray{"towards_to", "mouse"}, QJsonArray{"show_say", kOdd}};
        QVERIFY2(calls == expected, qPrintable(out));
    }
};

// The .moc include below is needed because a Q_OBJECT class is declared in a source file, and it
// must follow the complete class.
VMC_TEST_CLASS(TestBlockPython)
#include "tst_block_python.moc"
