/*
 * Builds block programs as JSON, puts them on shapes of a test page, and runs that page twice:
 * first exported to an sb3 file and played by an outside player started through node, then ticked
 * by the program's own engines. The export comes before the own run, so both sides start from the
 * same page state. One shape carries a wide mix of blocks, which checks that the exported opcodes
 * are known to the player; another carries only turns and moves, and its end state is compared on
 * both sides. Time on the own side comes from a counter that the test advances itself.
 */
#include "EngineFixture.h"
#include "ScratchPlayer.h"
#include "TestMain.h"

#include "blockrunner/core/BlockClock.h"
#include "framework/ObjectTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {


// A script of program JSON, block after block under one green flag.
class Script
{
public:
    // The green flag block goes in first, while the array is still empty, so it becomes the
    // top-level block. The prefix keeps ids of different scripts apart.
    explicit Script(const QString &prefix)
        : m_prefix(prefix)
    {
        append("event_whenflagclicked");
    }
    Script &append(const QString &opcode, const QJsonObject &inputs = QJsonObject(),
                   const QJsonObject &fields = QJsonObject())
    {
        // The array only grows, by one element per call, so its size gives a fresh number each
        // time: with prefix "c" the flag is c0 and the first block after it c1.
        const QString id = m_prefix + QString::number(m_blocks.size());
        QJsonObject b{{"id", id}, {"opcode", opcode}, {"topLevel", m_blocks.isEmpty()},
                      {"inputs", inputs}, {"fields", fields}, {"next", QJsonValue()}};
        if (m_blocks.isEmpty()) {
            b.insert("x", "10");
            b.insert("y", "10");
        } else {
            // QJsonArray hands out copies, so the changed object has to be put back with replace
            // or the link would be lost. For the first block after the flag, c0 gets next = c1 and
            // c1 gets parent = c0.
            QJsonObject previous = m_blocks.last().toObject();
            previous.insert("next", id);
            m_blocks.replace(m_blocks.size() - 1, previous);
            b.insert("parent", previous.value("id"));
        }
        m_blocks.append(b);
        return *this;
    }
    // A reporter plugged into the last block's input `name`.
    Script &reporter(const QString &name, const QString &opcode)
    {
        // Works on the last element of the array, so call it straight after the append of the
        // block that owns the input. The "r" in the id marks a reporter.
        const QString id = m_prefix + "r" + QString::number(m_blocks.size());
        QJsonObject owner = m_blocks.last().toObject();
        QJsonObject inputs = owner.value("inputs").toObject();
        QJsonObject in = inputs.value(name).toObject();
        // The input is read before it is extended, so a literal given to append stays beside the
        // reporter: X then holds both value "40" and the reporter's id.
        in.insert("extern", id);
        inputs.insert(name, in);
        owner.insert("inputs", inputs);
        m_blocks.replace(m_blocks.size() - 1, owner);
        m_blocks.append(QJsonObject{{"id", id}, {"opcode", opcode}, {"topLevel", false},
                                    {"parent", owner.value("id")}, {"next", QJsonValue()}});
        return *this;
    }
    QString text() const
    {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"blocks", m_blocks}}).toJson(QJsonDocument::Compact));
    }

private:
    QString m_prefix;
    QJsonArray m_blocks;
};

QJsonObject v(const QString &text)
{
    return QJsonObject{{"value", text}};
}

// The opcodes the player knows, printed by a small script beside the runner.
const char *const kKnownOpcodes = R"JS(
const VM = require('scratch-vm');
const vm = new VM();
process.stdout.write(JSON.stringify(Object.keys(vm.runtime._primitives).concat(Object.keys(vm.runtime._hats))));
)JS";

} // namespace

// Every motion, speech and question block on a page exported as a Scratch 3
// project and played by the independent player; where a block means the same
// on both sides (turning, changing x) the final states agree.
class TestMotionScratchVm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;
    // Fake time read by the engines' clock. It moves only in the tick callback, so timed blocks
    // depend on the number of ticks and not on the speed of the machine.
    qint64 m_clock = 0;

    CKVRootObject *programmed(const QString &name, const QPointF &at, const QString &program)
    {
        auto *shape = new fwtest::TestShapeObject;
        shape->setOtherParams("object_name", name);
        f->page->addObject(shape, at, false, false);
        shape->setOtherParams("vpjson", program);
        return shape;
    }
    // Ticks every engine until no script is busy for two rounds; a person
    // answers each popup as soon as it opens.

private slots:
    void init()
    {
        f = std::make_unique<enginetest::PageFixture>();
        m_clock = 0;
        BlockClock::setMonotonicSource([this] { return m_clock; });
    }
    void cleanup()
    {
        // The clock source captures this object, so it is removed before the page goes. Qt Test
        // calls cleanup after a failed or skipped test too.
        BlockClock::setMonotonicSource(nullptr);
        f.reset();
    }

    void bothSidesPlayTheSamePage()
    {
        QString node;
        // An empty string means the player can be used; node is then passed on to the runs below.
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));

        // Has no program of its own. It must exist before the script is built, because its GUID is
        // written into the menu fields.
        auto *dog = new fwtest::TestShapeObject;
        dog->setOtherParams("object_name", "Dog");
        f->page->addObject(dog, QPointF(300, 200), false, false);

        // Every block of the families, with literals, menus and reporters.
        Script all("a");
        all.append("motion_movesteps", {{"STEPS", v("10")}})
            .append("motion_turnright", {{"DEGREES", v("15")}})
            .append("motion_turnleft", {{"DEGREES", v("5")}})
            .append("motion_goto", {}, {{"TO", v("_random_")}})
            .append("motion_goto", {}, {{"TO", v(dog->getObjectGUID())}})
            .append("motion_gotoxy", {{"X", v("40")}, {"Y", v("30")}})
            .reporter("X", "motion_yposition")
            .append("motion_glideto", {{"SECS", v("0.02")}}, {{"TO", v("_mouse_")}})
            .append("motion_glidesecstoxy", {{"SECS", v("0.02")}, {"X", v("60")}, {"Y", v("50")}})
            .append("motion_pointindirection", {{"DIRECTION", v("45")}})
            .reporter("DIRECTION", "motion_direction")
            .append("motion_pointtowards", {}, {{"TOWARDS", v(dog->getObjectGUID())}})
            .append("motion_pointtowards", {}, {{"TOWARDS", v("_mouse_")}})
            .append("motion_changexby", {{"DX", v("5")}})
            .reporter("DX", "motion_xposition")
            .append("motion_setx", {{"X", v("70")}})
            .append("motion_changeyby", {{"DY", v("-5")}})
            .append("motion_sety", {{"Y", v("80")}})
            .append("motion_ifonedgebounce")
            .append("motion_setrotationstyle", {}, {{"STYLE", v("left-right")}})
            .append("motion_startanimated")
            .append("motion_stopanimated")
            .append("looks_say", {{"MESSAGE", v("it's \\ %1")}})
            .append("looks_think", {{"MESSAGE", v("Hmm")}})
            .reporter("MESSAGE", "looks_textanswer")
            .append("looks_sayforsecs", {{"MESSAGE", v("Hi")}, {"SECS", v("0.02")}})
            .append("looks_thinkforsecs", {{"MESSAGE", v("Hm")}, {"SECS", v("0.02")}})
            .append("looks_hide_saythink")
            .append("looks_askandwait", {{"QUESTION", v("Name?")}})
            .append("looks_askandchoose", {{"QUESTION", v("Pick")}, {"OPTION1", v("a")}, {"OPTION2", v("b")}})
            .append("looks_newdialog", {{"WHO", v(dog->getObjectGUID())}, {"MESSAGE", v("Hello")}})
            .append("looks_say", {{"MESSAGE", v("")}})
            .reporter("MESSAGE", "looks_optionanswer");
        programmed("All", QPointF(40, 30), all.text());

        // The blocks that mean the same on both sides.
        Script same("c");
        // Net effect: 15 - 40 = -25 degrees, 30 - 12 = 18 in x and 7 in y. The checks at the end
        // rest on these sums, so change both together.
        same.append("motion_turnright", {{"DEGREES", v("15")}})
            .append("motion_turnleft", {{"DEGREES", v("40")}})
            .append("motion_changexby", {{"DX", v("30")}})
            .append("motion_changexby", {{"DX", v("-12")}})
            .append("motion_changeyby", {{"DY", v("7")}});
        CKVRootObject *cat = programmed("Cat", QPointF(100, 100), same.text());
        CBlockrunner *catEngine = qobject_cast<CBlockrunner *>(f->page->objectEngine(cat));
        QVERIFY(catEngine);
        // Taken before anything runs, as the baseline for the final comparison.
        const QPointF catAt = catEngine->getObjectPos();
        const QSizeF catSize = catEngine->getObjectSize();

        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(f->page, sb3));
        const scratchtest::Played played = scratchtest::play(node, sb3, {"--answer", "yes"});
        VMC_VERIFY_PLAYED(played);

        // Every block the project holds is one the player defines, every menu
        // one of a block it defines.
        QProcess known;
        // With -e, node resolves require from the working directory, so scratch-vm has to be found
        // from here.
        known.setWorkingDirectory(scratchtest::toolsDir());
        known.start(node, {"-e", kKnownOpcodes});
        QVERIFY(known.waitForFinished(60000));
        QSet<QString> opcodes;
        for (const QJsonValue &op : QJsonDocument::fromJson(known.readAllStandardOutput()).array())
            opcodes.insert(op.toString());
        // Output that is not a JSON array would leave the set empty; this makes such a failure
        // show up here and not as an unknown block later.
        QVERIFY(opcodes.contains("motion_movesteps"));
        const QJsonObject catStart = played.startOf("Cat");
        QSet<QString> seen;
        for (const QJsonValue &t : played.projectTargets()) {
            const QJsonObject target = t.toObject();
            const QJsonObject blocks = target.value("blocks").toObject();
            for (auto it = blocks.begin(); it != blocks.end(); ++it) {
                const QJsonObject b = it.value().toObject();
                const QString opcode = b.value("opcode").toString();
                seen.insert(opcode);
                if (b.value("shadow").toBool()) {
                    // Menu shadows are not in the player's list themselves, so the five characters
                    // of "_menu" are cut off and the owner is looked up: motion_goto_menu becomes
                    // motion_goto.
                    QVERIFY2(opcode.endsWith("_menu") && opcodes.contains(opcode.chopped(5)),
                             qPrintable(opcode));
                    continue;
                }
                QVERIFY2(opcodes.contains(opcode), qPrintable(opcode));
            }
        }
        // Guards against the loop above passing on a project with few or no blocks. The sensing_
        // names occur in neither script, so they must come from the export.
        for (const char *opcode : {"motion_goto_menu", "motion_glideto_menu",
                                   "motion_pointtowards_menu", "sensing_askandwait",
                                   "sensing_answer", "looks_sayforsecs"})
            QVERIFY2(seen.contains(opcode), opcode);

        // Our engines play the same page.
        QString text;
        bool flag = false;
        QVariant unused;
        f->doc->runProgram(1, QString(), QString(), QString(), text, flag, unused);
        // The callback leaves the clock at 0 for tick 0 and moves it on each later tick. It also
        // sets the three finish values to true whenever it finds them false, so that no popup
        // keeps a script waiting.
        QVERIFY(scratchtest::runToEnd(f->page, 60000, [this](int tick) {
            if (tick > 0)
                m_clock += 10; // a tick's time for the timed blocks
            for (const char *finish : {"TextResponseFinish", "OptionResponseFinish", "ChatDialogFinish"}) {
                if (!f->doc->getNamedValue(finish).toBool())
                    f->doc->setNamedValue(finish, true);
            }
        }));

        // Turning and changing x and y: the same change on both sides, and
        // the size kept. Scratch counts directions from straight up, we from
        // the right.
        const QJsonObject catEnd = played.endOf("Cat");
        // The player's side is compared as a difference between start and end, so the test needs
        // no knowledge of how page positions map to stage coordinates.
        QCOMPARE(catEnd.value("x").toDouble() - catStart.value("x").toDouble(), 18.0);
        QCOMPARE(catEnd.value("y").toDouble() - catStart.value("y").toDouble(), 7.0);
        // Both sides count a right turn as positive, so only the zero point differs: a start
        // direction of 90 would end at 65.
        QCOMPARE(catEnd.value("direction").toDouble(), catStart.value("direction").toDouble() - 25);
        QCOMPARE(catEnd.value("size").toDouble(), catStart.value("size").toDouble());
        QCOMPARE(catEngine->getObjectPos(), catAt + QPointF(18, 7));
        // An absolute value, unlike the check on the player's side: from rotation 0 the turns give
        // -25, reported as 360 - 25 = 335.
        QCOMPARE(catEngine->getObjectRotation(), 335.0);
        QCOMPARE(catEngine->getObjectSize(), catSize);
        f->doc->runProgram(0, QString(), QString(), QString(), text, flag, unused);
    }
};

VMC_TEST_CLASS(TestMotionScratchVm)
#include "tst_motion_scratch_vm.moc"
