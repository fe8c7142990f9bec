/*
 * Checks the value layer under the blocks, from single conversions up to whole programs. The first
 * tests call BlockValue and CVPInput directly with tables of texts and numbers. The later ones
 * build a JSON program from a flag hat, a real motion_movesteps block and probes, and compare the
 * commands sent, the Python line and the Scratch output. The last two drive CVPTimedRun and
 * CVPPolledRun by hand. init and cleanup give each test row its own page, an empty probe log and a
 * clock at 0.
 */
#include "EngineFixture.h"
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/blocks/VPInput.h"
#include "blockrunner/blocks/VPTimedRun.h"
#include "blockrunner/core/BlockClock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

using namespace probe;

// What every library block shares: value reads, the input record, reporters
// that are not done, inactive blocks, the timed run and the export writers.
class TestBlockInputs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;
    // The time in milliseconds that BlockClock reads through the source set in init. It stands
    // still until a test assigns it.
    qint64 m_clock = 0;

    // Puts a top-level hat in front of the blocks and chains it to first, so startTrigger has a
    // script to start.
    static QString flag(const QJsonArray &blocks, const QString &first)
    {
        QJsonArray all = blocks;
        all.prepend(block("hat", "event_whenflagclicked", first, true));
        return program(all);
    }
    static QJsonObject moveSteps(const QJsonObject &steps, const QString &next = QString())
    {
        return block("m", "motion_movesteps", next, false, {{"STEPS", steps}});
    }
    // A reporter whose nested object is the field layout that ProbeBlock::run takes its answer
    // from.
    static QJsonObject value(const QString &id, const QJsonValue &v)
    {
        return block(id, "probe_value", QString(), false, {}, {{"VALUE", QJsonObject{{"value", v}}}});
    }
    // Takes STEPS from each motion_movesteps command in sending order and passes over other
    // commands, so the length of the list counts the moves.
    static QVariantList stepsSent(const QSignalSpy &spy)
    {
        QVariantList steps;
        for (const QList<QVariant> &call : spy) {
            const QVariantMap command = call.at(0).toMap();
            if (command.value("command") == "motion_movesteps")
                steps.append(command.value("STEPS"));
        }
        return steps;
    }

private slots:
    void init()
    {
        // The hook must be in place before a test parses a program, or its probe_ opcodes would
        // not become probes.
        install();
        f = std::make_unique<enginetest::PageFixture>();
        m_clock = 0;
        BlockClock::setMonotonicSource([this] { return m_clock; });
    }
    void cleanup()
    {
        // The source captures this, so it is taken away first. The engines then go while the probe
        // hook is still set.
        BlockClock::setMonotonicSource(nullptr);
        f.reset();
        uninstall();
    }

    // A refused value is listed with 0, which is what toNumber and numberOrZero give for it. Qt
    // itself would read "nan" and "inf" as numbers and true as 1, but the block reads refuse them.
    void numberReads_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("number");
        QTest::newRow("word") << QVariant("abc") << false << 0.0;
        QTest::newRow("empty") << QVariant("") << false << 0.0;
        QTest::newRow("blanks around") << QVariant(" 10 ") << true << 10.0;
        QTest::newRow("nan") << QVariant("nan") << false << 0.0;
        QTest::newRow("inf") << QVariant("inf") << false << 0.0;
        QTest::newRow("-inf") << QVariant("-inf") << false << 0.0;
        QTest::newRow("exponent") << QVariant("1e3") << true << 1000.0;
        QTest::newRow("too large") << QVariant("1e400") << false << 0.0;
        QTest::newRow("double") << QVariant(2.5) << true << 2.5;
        QTest::newRow("double nan")
            << QVariant(std::numeric_limits<double>::quiet_NaN()) << false << 0.0;
        QTest::newRow("int") << QVariant(-7) << true << -7.0;
        QTest::newRow("bool") << QVariant(true) << false << 0.0;
        QTest::newRow("none") << QVariant() << false << 0.0;
    }

    void numberReads()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, ok);
        QFETCH(double, number);
        // Starts as the opposite of the expected answer, so a flag that toNumber leaves unwritten
        // fails the comparison.
        bool read = !ok;
        QCOMPARE(BlockValue::toNumber(value, &read), number);
        QCOMPARE(read, ok);
        // readNumber must leave its target alone on failure: for "abc" it stays 42, for " 10 " it
        // becomes 10.
        double tested = 42;
        QCOMPARE(BlockValue::readNumber(value, tested), ok);
        QCOMPARE(tested, ok ? number : 42.0);
        QCOMPARE(BlockValue::numberOrZero(value), number);
    }

    // A text or a whole number taken in place leaves every kind of input as
    // a variant holding it would.
    void answersTakenInPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("word") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("number") << "4.5";
        QTest::newRow("blanks") << " 7 ";
        QTest::newRow("zero") << "0";
        QTest::newRow("minus zero") << "-0";
        QTest::newRow("1e+06") << "1e+06";
        QTest::newRow("digits of a million") << "1000000";
        QTest::newRow("nan") << "nan";
        QTest::newRow("false") << "FALSE";
        QTest::newRow("unicode") << QString::fromUtf8("\u00e9\U0001F600");
    }
    void answersTakenInPlace()
    {
        QFETCH(QString, text);
        CVPInput untested = CVPInput::numberInput("N", 10, "10", CVPInput::Untested);
        CVPInput plain = CVPInput::textInput("T", "lit");
        plain.textOfAnswer = false;
        const CVPInput kinds[] = {CVPInput::numberInput("N", 10, "10"), untested,
                                  CVPInput::textInput("T", "lit"), plain,
                                  CVPInput::booleanInput("B")};
        // A failed QCOMPARE returns from this lambda alone, so the loop goes on, but the test is
        // still marked as failed.
        auto same = [](const CVPInput &a, const CVPInput &b) {
            QCOMPARE(a.number, b.number);
            QCOMPARE(a.text, b.text);
            QCOMPARE(a.value.userType(), b.value.userType());
            QCOMPARE(a.value, b.value);
            QCOMPARE(a.flag, b.flag);
            QCOMPARE(a.fromLiteral, b.fromLiteral);
            QCOMPARE(a.valueNumber(), b.valueNumber());
        };
        for (const CVPInput &kind : kinds) {
            CVPInput variant = kind, inPlace = kind;
            variant.takeAnswer(QVariant(text));
            inPlace.takeText(text);
            same(inPlace, variant);
            // A text input keeps the type of its answer, so an int and its digits leave different
            // variants and could not both match takeWhole.
            if (kind.kind == CVPInput::Text)
                continue;
            // A whole number whose text is its digits, as a number and as its text.
            bool ok = false;
            const int whole = text.toInt(&ok);
            // Of the rows above, "0" and "1000000" get past this. " 7 " reads as 7 and "-0" as 0,
            // but neither is the text QString::number writes.
            if (!ok || text != QString::number(whole))
                continue;
            CVPInput number = kind, digits = kind;
            inPlace = kind;
            number.takeAnswer(QVariant(whole));
            digits.takeAnswer(QVariant(text));
            inPlace.takeWhole(whole);
            same(inPlace, number);
            same(inPlace, digits);
        }
    }

    // The range applies after the fraction is dropped: 2147483647.9 still fits as INT_MAX. Past
    // the range, and for nan and infinity, the answer is INT_MIN, which is also the valid result
    // for -2147483648.9, so INT_MIN alone does not prove a failure.
    void truncation_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("expected");
        QTest::newRow("down") << 3.9 << 3;
        QTest::newRow("toward zero") << -3.9 << -3;
        QTest::newRow("largest") << 2147483647.9 << INT_MAX;
        QTest::newRow("past largest") << 2147483648.0 << INT_MIN;
        QTest::newRow("smallest") << -2147483648.9 << INT_MIN;
        QTest::newRow("past smallest") << -2147483649.0 << INT_MIN;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << INT_MIN;
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << INT_MIN;
    }

    void truncation()
    {
        QFETCH(double, number);
        QFETCH(int, expected);
        QCOMPARE(BlockValue::toInt(number), expected);
    }

    // A text reads as a number just as the toolkit reads it (the sign of a
    // zero included); `written` tells whether it is a whole number's own text.
    void textReadsAsTheToolkit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("written");
        QTest::newRow("digits") << "123" << true;
        QTest::newRow("zero") << "0" << true;
        // A whole number would lose the sign that the double keeps, so this does not count as
        // plain digits.
        QTest::newRow("minus zero") << "-0" << false;
        QTest::newRow("negative") << "-45" << true;
        QTest::newRow("leading zeros") << "007" << false;
        QTest::newRow("fifteen digits") << "999999999999999" << true;
        // A double holds every whole number exactly up to 2^53, about 9.007e15. Fifteen digits
        // always stay below that, while sixteen can go past it.
        QTest::newRow("sixteen digits") << "9999999999999999" << false;
        QTest::newRow("seventeen digits") << "12345678901234567" << false;
        QTest::newRow("minus alone") << "-" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks around") << " 5 " << false;
        QTest::newRow("plus") << "+5" << false;
        QTest::newRow("fraction") << "1.5" << false;
        QTest::newRow("exponent") << "1e3" << false;
        QTest::newRow("word") << "12a" << false;
        QTest::newRow("wide digits") << QString::fromUtf8("\xef\xbc\x91") << false;
    }
    void textReadsAsTheToolkit()
    {
        QFETCH(QString, text);
        QFETCH(bool, written);
        bool ok = false, toolkitOk = false;
        const double number = BlockValue::textToDouble(text, &ok);
        const double toolkit = text.toDouble(&toolkitOk);
        QCOMPARE(ok, toolkitOk);
        QCOMPARE(number, toolkit);
        // 0.0 and -0.0 compare as equal, so the sign needs a check of its own.
        QCOMPARE(std::signbit(number), std::signbit(toolkit));
        double read = 0;
        QCOMPARE(BlockValue::readDigits(text, read, true), written);
        if (written)
            QCOMPARE(QString::number(qint64(read)), text);
    }

    // A text remembered as made from a whole number reads as an int just as
    // the variant reads its digits, past the int range included.
    void rememberedTextReadsAsTheVariant_data()
    {
        QTest::addColumn<double>("number");
        QTest::newRow("small") << 123.0;
        QTest::newRow("negative") << -5.0;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("past the int range") << 3000000000.0;
        QTest::newRow("below the int range") << -3000000000.0;
        QTest::newRow("fifteen digits") << 999999999999999.0;
    }
    void rememberedTextReadsAsTheVariant()
    {
        QFETCH(double, number);
        // Goes through qint64 to get plain digits, as QString::number on the double 3000000000
        // would write "3e+09".
        const QString text = QString::number(qint64(number));
        BlockValue::rememberNumberText(text, number);
        // The expected side copies the characters into a new string, so it shares no data with the
        // remembered text and shows what Qt alone reads.
        QCOMPARE(BlockValue::variantToInt(QVariant(text)), QVariant(QString(text.constData(), text.size())).toInt());
        // Texts not remembered read as the variant reads them.
        QCOMPARE(BlockValue::variantToInt(QVariant(QStringLiteral("12.0"))), 0);
        QCOMPARE(BlockValue::variantToInt(QVariant(QStringLiteral(" 7 "))), 7);
        // Qt rounds a double to the nearest int, so this expects 3, unlike BlockValue::toInt,
        // which cuts the fraction off.
        QCOMPARE(BlockValue::variantToInt(QVariant(2.6)), QVariant(2.6).toInt());
    }

    // A value's text is the variant's own, numbers made without it included.
    void textIsTheVariantsText_data()
    {
        QTest::addColumn<QVariant>("value");
        // The rows crowd the places where a number's text can change form: trailing zeros, either
        // sign, and the step from fifteen digits to 1e15. Names use 17 digits, because 1e15 and
        // 1e15 + 1 would share one at the default precision.
        for (double n : {1.0, -1.0, 7.0, 999999.0, -999999.0, 1234567.0, 1000000.0, -1000000.0, 1200000.0,
                         120000.0, 10.0, 0.0, -0.0, 123456789012345.0, 999999999999999.0, 1e15, 1e15 + 1,
                         -999999999999999.0, 0.5, -2.25, 1e21, 3e-7, 10010.0, 20000.0, -300.0, 100000.0,
                         -100000.0, 1300000.0, 99999900000.0, 999999999900000.0, 123000000.0,
                         -990000000000000.0, 100000000000000.0})
            QTest::newRow(qPrintable(QString::number(n, 'g', 17))) << QVariant(n);
        QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("inf") << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("int") << QVariant(42);
        QTest::newRow("text") << QVariant(QStringLiteral(" 12 "));
    }
    void textIsTheVariantsText()
    {
        QFETCH(QVariant, value);
        QCOMPARE(BlockValue::text(value), value.toString());
    }
    // Whole numbers ending in each count of zeros, either sign, written as the variant writes them.
    void wholeNumberTextsAreTheVariantsTexts()
    {
        for (qint64 lead : {1LL, 7LL, 12LL, 305LL, 99999LL, 123456789LL}) {
            // For lead 1, n runs 1, 10, 100 up to 100000000000000, all exact as doubles. The
            // neighbours n + 1 and n - 1 add numbers without the zeros, such as 1001 and 999.
            for (qint64 n = lead; n < 1000000000000000LL; n *= 10) {
                for (const double number : {double(n), -double(n), double(n + 1), double(n - 1)})
                    QCOMPARE(BlockValue::text(QVariant(number)), QVariant(number).toString());
            }
        }
    }

    // Two kinds of bad text end differently: a word is no number and gives 0, while "1e400" is a
    // number too large for a double and gives INT_MIN, as 5e9 does.
    void truncationOfValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("text") << QVariant(" 12.7 ") << 12;
        QTest::newRow("word") << QVariant("abc") << 0;
        QTest::newRow("too large") << QVariant("1e400") << INT_MIN;
        QTest::newRow("out of range") << QVariant(5e9) << INT_MIN;
    }

    void truncationOfValues()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QCOMPARE(BlockValue::toInt(value), expected);
    }

    // A text is false when it is empty, spells false in small or capital letters, or reads as zero
    // like "0.0". Another word, even "no", is true.
    void booleansAndColours()
    {
        QCOMPARE(BlockValue::toBool(QVariant("")), false);
        QCOMPARE(BlockValue::toBool(QVariant("false")), false);
        QCOMPARE(BlockValue::toBool(QVariant("FALSE")), false);
        QCOMPARE(BlockValue::toBool(QVariant("0.0")), false);
        QCOMPARE(BlockValue::toBool(QVariant("no")), true);
        QCOMPARE(BlockValue::toBool(QVariant(2)), true);
        QCOMPARE(BlockValue::toBool(QVariant()), false);
        QCOMPARE(BlockValue::colorName(QVariant("red")), QString("red"));
        // The name comes from the lower three bytes, so the leading 80 does not appear in it.
        QCOMPARE(BlockValue::colorName(QVariant(0x80ff8000u)), QString("#ff8000"));
    }

    void inputRecord()
    {
        CVPInput steps = CVPInput::numberInput("STEPS", 5, "5");
        // "abc" is no number, so the default 5 and its text "5" become the literal. The reporter
        // named by "extern" is kept regardless.
        steps.parse({{"STEPS", QVariantMap{{"value", "abc"}, {"extern", "r"}}}}, {});
        QCOMPARE(steps.literalNumber, 5.0);
        QCOMPARE(steps.literalText, QString("5"));
        QCOMPARE(steps.reporter, QString("r"));
        steps.takeAnswer("x");
        QCOMPARE(steps.number, 5.0); // tested read: the literal stays
        steps.takeAnswer("7");
        QCOMPARE(steps.number, 7.0);

        // Where STEPS kept its literal on an unreadable answer, an untested input becomes 0. Its
        // literal 12 stays stored, so useLiteral can bring it back.
        CVPInput x = CVPInput::numberInput("X", 0, QString(), CVPInput::Untested);
        x.parse({{"X", QVariantMap{{"value", 12}}}}, {});
        QCOMPARE(x.literalText, QString("12"));
        x.takeAnswer("x");
        QCOMPARE(x.number, 0.0); // untested read: 0
        x.useLiteral();
        QCOMPARE(x.number, 12.0);

        CVPInput to = CVPInput::menuInput("TO");
        // A menu takes its literal from the fields, the second map, and passes over the input of
        // the same name.
        to.parse({{"TO", QVariantMap{{"value", "ignored"}}}}, {{"TO", QVariantMap{{"value", "_mouse_"}}}});
        QCOMPARE(to.literalText, QString("_mouse_"));
        QVERIFY(!to.hasReporter());
    }

    // Answers one after another: each leaves its own value and text, whatever
    // the value before it held (a value of the same type is written over).
    void answersInTurn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("text: texts, numbers, texts")
            << "text" << QVariantList{"a", "b", 1.5, 2.0, "1.0", QVariant(), true}
            << QVariantList{"a", "b", 1.5, 2.0, "1.0", QVariant(), true}
            << QStringList{"a", "b", "1.5", "2", "1.0", "", "true"};
        QTest::newRow("text: the literal between answers")
            << "text" << QVariantList{"x", "literal", 3.0, "literal"}
            << QVariantList{"x", "lit", 3.0, "lit"} << QStringList{"x", "lit", "3", "lit"};
        // "01" stays as answered in the text though its value becomes the number 1. "x" then gives
        // 0, not the 1 held just before it.
        QTest::newRow("number: numbers and number texts")
            << "number" << QVariantList{2.0, 3.5, "01", "x", -0.0}
            << QVariantList{2.0, 3.5, 1.0, 0.0, -0.0} << QStringList{"2", "3.5", "01", "0", "0"};
    }

    void answersInTurn()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantList, answers);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, texts);
        // One record serves the whole row, so anything an earlier answer left behind would show in
        // a later comparison.
        CVPInput in = kind == "text" ? CVPInput::textInput("T", "lit") : CVPInput::numberInput("N", 0, "0");
        for (int i = 0; i < answers.size(); ++i) {
            // The answer "literal" is a marker for going back to the input's literal, which the
            // text row expects as "lit".
            if (answers.at(i).userType() == QMetaType::QString && answers.at(i).toString() == "literal")
                in.useLiteral();
            else
                in.takeAnswer(answers.at(i));
            // Tells the text "1.0" from the number 1.0, which QVariant equality may convert and
            // treat as the same.
            QCOMPARE(in.value.userType(), values.at(i).userType());
            QCOMPARE(in.value, values.at(i));
            QCOMPARE(in.text, texts.at(i));
        }
    }

    // A numeric literal as the program writes it: the number sent, the Python
    // text and the Scratch shadow.
    void literalReads_data()
    {
        QTest::addColumn<QJsonValue>("literal");
        QTest::addColumn<double>("sent");
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("shadow");
        QTest::newRow("number text") << QJsonValue("10") << 10.0 << "Ferrow.move_step(10)" << "10";
        QTest::newRow("json number") << QJsonValue(7) << 7.0 << "Ferrow.move_step(7)" << "7";
        QTest::newRow("word") << QJsonValue("abc") << 0.0 << "Ferrow.move_step(0)" << "0";
        QTest::newRow("empty") << QJsonValue("") << 0.0 << "Ferrow.move_step(0)" << "0";
        QTest::newRow("blanks") << QJsonValue(" 10 ") << 10.0 << "Ferrow.move_step(10)" << " 10 ";
        QTest::newRow("nan") << QJsonValue("nan") << 0.0 << "Ferrow.move_step(0)" << "0";
        QTest::newRow("inf") << QJsonValue("inf") << 0.0 << "Ferrow.move_step(0)" << "0";
        QTest::newRow("exponent") << QJsonValue("1e3") << 1000.0 << "Ferrow.move_step(1e3)" << "1e3";
        QTest::newRow("too large") << QJsonValue("1e400") << 0.0 << "Ferrow.move_step(0)" << "0";
    }

    void literalReads()
    {
        QFETCH(QJsonValue, literal);
        QFETCH(double, sent);
        QFETCH(QString, python);
        QFETCH(QString, shadow);
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        engine->parseJsonString(flag({moveSteps(input(QString(), literal))}, "m"));
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        QCOMPARE(stepsSent(spy), QVariantList{sent});
        QCOMPARE(engine->getBlock("m")->code("python"), python);
        QCOMPARE(engine->getBlock("m")->code("javascript"), QString());
        const QJsonObject blocks = engine->generateScratchCode();
        // In Scratch's project format the leading 1 marks an input that is just its shadow, and 4
        // marks that shadow as a number.
        QCOMPARE(blocks.value("m").toObject().value("inputs").toObject().value("STEPS").toArray(),
                 (QJsonArray{1, QJsonArray{4, shadow}}));
    }

    // The literal in the program is 10, so a sent 10 shows that the answer was refused.
    void reporterValues_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<double>("sent");
        QTest::newRow("number") << QJsonValue("4.5") << 4.5;
        QTest::newRow("word keeps the literal") << QJsonValue("abc") << 10.0;
        QTest::newRow("nan keeps the literal") << QJsonValue("nan") << 10.0;
    }

    void reporterValues()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(double, sent);
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        engine->parseJsonString(flag({moveSteps(input("r", "10")), value("r", answer)}, "m"));
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        QCOMPARE(stepsSent(spy), QVariantList{sent});
    }

    // probe_wait answers not done, so the move block cannot finish: it sends nothing, and "after"
    // behind it stays unrun. The next tick starts by asking the reporter again.
    void reporterNotDoneSendsNothingAndAsksAgain()
    {
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        engine->parseJsonString(flag({moveSteps(input("w", "10"), "after"),
                                      block("w", "probe_wait"), block("after", "probe_done")},
                                     "m"));
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        engine->process();
        QVERIFY(stepsSent(spy).isEmpty());
        QCOMPARE(runs(), (QStringList{"w", "w"})); // one run per tick: its yield passed up
    }

    void missingReporterKeepsTheLiteral()
    {
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        // No block has the id "gone", so the literal 10 takes the reporter's place in the command
        // and in the Python line.
        engine->parseJsonString(flag({moveSteps(input("gone", "10"))}, "m"));
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        QCOMPARE(stepsSent(spy), QVariantList{10.0});
        QCOMPARE(engine->getBlock("m")->code("python"), QString("Ferrow.move_step(10)"));
        const QJsonObject blocks = engine->generateScratchCode();
        QCOMPARE(blocks.value("m").toObject().value("inputs").toObject().value("STEPS").toArray(),
                 (QJsonArray{3, QJsonArray{4, "10"}}));
    }

    void inactiveBlocksRunNoReporter_data()
    {
        QTest::addColumn<QString>("flagName");
        QTest::newRow("disabled") << "disabled";
        QTest::newRow("unavailable") << "unavailable";
    }

    void inactiveBlocksRunNoReporter()
    {
        QFETCH(QString, flagName);
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        QJsonObject mover = moveSteps(input("r", "10"), "after");
        // The flag is an entry of the block itself, beside its opcode, not one of its fields.
        mover.insert(flagName, true);
        engine->parseJsonString(flag({mover, value("r", "3"), block("after", "probe_done")}, "m"));
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        QVERIFY(stepsSent(spy).isEmpty());
        QCOMPARE(runs(), QStringList{"after"}); // same tick, reporter never asked
    }

    void reporterTextAndExport()
    {
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        QJsonObject reporter = value("r", "3");
        // Replaces the whole fields object, so the answer "3" is gone. The program is not started
        // here, and just the name shows in the Python text.
        reporter.insert("fields", QJsonObject{{"NAME", QJsonObject{{"value", "it's"}}}});
        engine->parseJsonString(flag({moveSteps(input("r", "10"), "after"), reporter,
                                      block("after", "probe_done")},
                                     "m"));
        QCOMPARE(engine->getBlock("m")->code("python"),
                 QString("Ferrow.move_step(Ferrow.probe('it\\'s'))"));
        const QJsonObject blocks = engine->generateScratchCode();
        // A 3 marks a shadow covered by a block: the reporter's id comes first, then the literal
        // 10 that lies under it.
        QCOMPARE(blocks.value("m").toObject().value("inputs").toObject().value("STEPS").toArray(),
                 (QJsonArray{3, "r", QJsonArray{4, "10"}}));
        QCOMPARE(blocks.value("m").toObject().value("next").toString(), QString("after"));
    }

    void timedRunOnTheSteppedClock()
    {
        CVPTimedRun run;
        QVERIFY(!run.started());
        m_clock = 1000;
        // The duration is in seconds and the clock in milliseconds: at 1500, 500 of 2000 have
        // passed, which gives 0.25.
        run.start(2);
        m_clock = 1500;
        QCOMPARE(run.fraction(), 0.25);
        m_clock = 3000;
        QVERIFY(!run.expired()); // exactly the duration is not past it
        m_clock = 3001;
        QVERIFY(run.expired());
        // 2001 / 2000 is above 1, so the fraction has to be capped.
        QCOMPARE(run.fraction(), 1.0);
        run.reset();
        QVERIFY(!run.started());

        // No time has passed since this start, so the strict comparison above would not end the
        // run. A length of zero or less is a case of its own.
        run.start(0);
        QVERIFY(run.expired()); // a run without length ends on the next call
        run.start(-1);
        QVERIFY(run.expired());
        // nan compares false with every number, so a check for a negative length would not catch
        // it.
        run.start(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(run.duration(), 0.0);
    }

    void polledRun()
    {
        CVPPolledRun run;
        run.start();
        // Set to the reverse of what the first poll should answer, so flags left unwritten would
        // fail.
        bool done = true, yield = false;
        run.poll(false, done, yield);
        QVERIFY(!done && yield && run.started());
        // A met condition also ends the run, so started() goes back to false without a call to
        // reset.
        run.poll(true, done, yield);
        QVERIFY(done && !yield && !run.started());
    }
};

VMC_TEST_CLASS(TestBlockInputs)
#include "tst_block_inputs.moc"
