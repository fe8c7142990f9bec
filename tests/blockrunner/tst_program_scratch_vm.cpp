#include "EngineFixture.h"
#include "ScratchPlayer.h"
#include "TestMain.h"

#include "blockrunner/blocks/BlockFactory.h"
#include "framework/ObjectTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// The independent reader and player (tools/scratch, installed by test.sh).

// Program JSON of the engine: blocks with their links both ways.
class Program
{
public:
    // A block inside `parent` (an input or branch of it), or a script's top.
    QString add(const QString &opcode, const QString &parent = QString(),
                const QJsonObject &inputs = QJsonObject(), const QJsonObject &fields = QJsonObject())
    {
        const QString id = QStringLiteral("b%1").arg(m_blocks.size());
        QJsonObject b{{"id", id}, {"opcode", opcode}, {"topLevel", parent.isEmpty()},
                      {"inputs", inputs}, {"fields", fields}, {"next", QJsonValue()}};
        if (!parent.isEmpty()) {
            b.insert("parent", parent);
        } else {
            b.insert("x", 20 * m_blocks.size());
            b.insert("y", 10);
        }
        m_index.insert(id, m_blocks.size());
        m_blocks.append(b);
        return id;
    }
    // A block that follows `previous` in its script.
    QString then(const QString &previous, const QString &opcode,
                 const QJsonObject &inputs = QJsonObject(), const QJsonObject &fields = QJsonObject())
    {
        const QString id = add(opcode, previous, inputs, fields);
        QJsonObject prev = m_blocks.at(m_index.value(previous)).toObject();
        prev.insert("next", id);
        m_blocks.replace(m_index.value(previous), prev);
        return id;
    }
    // A block whose inputs name blocks made after it (C blocks, conditions).
    void setInputs(const QString &id, const QJsonObject &inputs)
    {
        QJsonObject b = m_blocks.at(m_index.value(id)).toObject();
        b.insert("inputs", inputs);
        m_blocks.replace(m_index.value(id), b);
    }
    // Sets a key of the block beside those add writes (a custom block's).
    void setKey(const QString &id, const QString &key, const QJsonValue &value)
    {
        QJsonObject b = m_blocks.at(m_index.value(id)).toObject();
        b.insert(key, value);
        m_blocks.replace(m_index.value(id), b);
    }
    QString opcodeOf(const QString &id) const
    {
        return m_blocks.at(m_index.value(id)).toObject().value("opcode").toString();
    }
    QStringList ids() const { return m_index.keys(); }
    QString text(const QJsonObject &extra = QJsonObject()) const
    {
        QJsonObject top = extra;
        top.insert("blocks", m_blocks);
        return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
    }

private:
    QJsonArray m_blocks;
    QHash<QString, int> m_index;
};

QJsonObject value(const QString &text)
{
    return QJsonObject{{"value", text}};
}
QJsonObject ref(const QString &id)
{
    return QJsonObject{{"extern", id}};
}

// Scripts whose blocks every engine carries out (hats, loops, waits, clones,
// broadcasts, stop): the other opcodes of the engine's set stand in a chain.
const QSet<QString> &structural()
{
    static const QSet<QString> set{
        "event_whenflagclicked", "event_whenkeypressed", "event_whenthisspriteclicked",
        "event_whenbroadcastreceived", "event_whenswitchpage", "event_broadcast",
        "event_broadcastandwait", "control_start_as_clone", "control_create_clone_of",
        "control_delete_this_clone", "control_forever", "control_repeat", "control_repeat_until",
        "control_if", "control_if_else", "control_wait", "control_wait_until", "control_stop"};
    return set;
}

// Custom blocks: a definition heads a script of its own, a call and an
// argument reporter belong to one (played alike in their own tests).
const QSet<QString> &customBlocks()
{
    static const QSet<QString> set{"procedures_definition", "procedures_call",
                                   "argument_reporter_string_number", "argument_reporter_boolean"};
    return set;
}

// Blocks that hold their script until a person answers: neither side's run
// would end by itself.
const QSet<QString> &waitForAPerson()
{
    static const QSet<QString> set{"looks_askandwait", "looks_askandchoose", "looks_newdialog"};
    return set;
}

// Blocks that ask a web service: the player would go to the network.
const QSet<QString> &reachTheNetwork()
{
    static const QSet<QString> set{"translate_getTranslate", "translate_getTranslateFrom"};
    return set;
}

// Our opcodes whose Scratch counterpart has another name.
QString scratchOpcode(const QString &ours)
{
    static const QHash<QString, QString> renamed{
        {"looks_askandwait", "sensing_askandwait"},   {"looks_textanswer", "sensing_answer"},
        {"looks_changewidthby", "looks_changesizeby"}, {"looks_changeheightby", "looks_changesizeby"},
        {"looks_setwidthto", "looks_setsizeto"},       {"looks_setheightto", "looks_setsizeto"},
        {"looks_width", "looks_size"},                 {"looks_height", "looks_size"},
        {"looks_switchcostumetoindex", "looks_switchcostumeto"},
        {"sound_stop_one", "sound_stopallsounds"},     {"sound_stop_page", "sound_stopallsounds"},
        {"sound_stop", "sound_stopallsounds"}};
    if (ours.startsWith(QLatin1String("list_"))) // lists are data blocks there
        return QStringLiteral("data_") + ours.mid(5);
    return renamed.value(ours, ours);
}

} // namespace

// A page using every block of the engine exported as a Scratch 3 project and
// played to its end by the independent player, beside the same page run by
// our engines.
class TestProgramScratchVm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;

    CKVRootObject *programmed(const QString &name, const QPointF &at)
    {
        auto *shape = new fwtest::TestShapeObject;
        shape->setOtherParams("object_name", name);
        f->page->addObject(shape, at, false, false);
        return shape;
    }
    // Every engine of the page (clones included) ticks back to back until no
    // script is left between its hat and its end for two rounds running.
    // Clones on the page per name of the object they stem from.
    QMap<QString, int> ourClones()
    {
        QMap<QString, int> count;
        for (CKVRootObject *obj : f->page->getAllObjects()) {
            CKVRootObject *root = obj;
            for (int hop = 0; hop < 1000; ++hop) {
                const QString parent = root->getOtherParams("vpcloneparent").toString();
                CKVRootObject *up = parent.isEmpty() ? nullptr : f->page->objectByGUID(parent);
                if (!up)
                    break;
                root = up;
            }
            if (root != obj)
                ++count[root->getOtherParams("object_name").toString()];
        }
        return count;
    }

    // A variable display of the page (no `owner`) or of `owner`, showing `start`.
    CKVRootObject *variableDisplay(const QString &name, CKVRootObject *owner, const QString &start)
    {
        auto *display = GetFramework()->createObject(OT_VP_VARIABLE, -1, true, nullptr);
        display->setOtherParams("vp_name", name);
        display->setOtherParams("vp_scope_page", !owner);
        display->setOtherParams("vp_owner", owner ? owner->getObjectGUID() : f->page->getGuid());
        f->page->addObject(display, QPointF(0, 0), false, false);
        if (!enginetest::putProperty(display, 5003, start))
            QTest::qFail("the display takes no value", __FILE__, __LINE__);
        return display;
    }
    // The page exported and played to its end by the player, then by our
    // engines; `ours` reads our side before the engines stop.
    void playBoth(const QString &node, scratchtest::Played &played, const std::function<void()> &ours)
    {
        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(f->page, sb3));
        played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);

        QString text;
        bool flag = false;
        QVariant unused;
        f->doc->runProgram(1, QString(), QString(), QString(), text, flag, unused);
        QVERIFY(scratchtest::runToEnd(f->page, 60000));
        ours();
        f->doc->runProgram(0, QString(), QString(), QString(), text, flag, unused);
    }

private slots:
    void init() { f = std::make_unique<enginetest::PageFixture>(); }
    void cleanup() { f.reset(); }

    void everyBlockPlaysToItsEnd()
    {
        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));

        const QString quoted = QStringLiteral("it's \\ here");
        const QJsonObject broadcasts{
            {"broadcasts", QJsonArray{QJsonObject{{"name", "go"}}, QJsonObject{{"name", quoted}}}},
            {"variables", QJsonArray{QJsonObject{{"id", "v1"}, {"name", "score"}, {"value", 3}}}},
            {"lists", QJsonArray{QJsonObject{{"id", "l1"}, {"name", "names"}, {"value", QJsonArray{"a"}}}}}};
        auto broadcastField = [](const QString &name) {
            return QJsonObject{{"BROADCAST_OPTION", value(name)}};
        };
        CKVRootObject *cat = programmed("Cat", QPointF(40, 30));
        CKVRootObject *dog = programmed("Dog", QPointF(200, 120));

        // The page: broadcast and wait, then a broadcast whose name needs escaping.
        Program stage;
        {
            const QString hat = stage.add("event_whenflagclicked");
            const QString bw = stage.then(hat, "event_broadcastandwait", {}, broadcastField("go"));
            stage.then(bw, "event_broadcast", {}, broadcastField(quoted));
        }

        // The cat: every other opcode of the set in one chain, then clones,
        // broadcasts, loops, branches and waits, and at last "stop other
        // scripts", which ends its scripts that would never end by themselves.
        Program catProgram;
        QString last = catProgram.add("event_whenflagclicked");
        for (const QString &opcode : BlockFactory::opcodes()) {
            if (!structural().contains(opcode) && !waitForAPerson().contains(opcode) &&
                !reachTheNetwork().contains(opcode) && !customBlocks().contains(opcode))
                last = catProgram.then(last, opcode);
        }
        const QJsonObject myself{{"CLONE_OPTION", value("_myself_")}};
        last = catProgram.then(last, "control_create_clone_of", {}, myself);
        last = catProgram.then(last, "control_create_clone_of", {}, myself);
        last = catProgram.then(last, "event_broadcastandwait", {}, broadcastField("go"));
        last = catProgram.then(last, "event_broadcast", {}, broadcastField(quoted));
        const QString repeat = last = catProgram.then(last, "control_repeat");
        const QString inRepeat = catProgram.add("control_wait", repeat, {{"DURATION", value("0.01")}});
        catProgram.setInputs(repeat, {{"TIMES", value("3")}, {"SUBSTACK", ref(inRepeat)}});
        const QString branch = last = catProgram.then(last, "control_if");
        const QString condition = catProgram.add("operator_gt", branch);
        const QString inIf = catProgram.add("motion_movesteps", branch, {{"STEPS", value("10")}});
        catProgram.setInputs(branch, {{"CONDITION", ref(condition)}, {"SUBSTACK", ref(inIf)}});
        const QString fork = last = catProgram.then(last, "control_if_else");
        const QString yes = catProgram.add("looks_show", fork);
        const QString no = catProgram.add("looks_hide", fork);
        catProgram.setInputs(fork, {{"SUBSTACK", ref(yes)}, {"SUBSTACK2", ref(no)}});
        last = catProgram.then(last, "control_wait", {{"DURATION", value("0.05")}});
        catProgram.then(last, "control_stop", {}, {{"STOP_OPTION", value("other")}});
        {
            const QString hat = catProgram.add("event_whenflagclicked");
            const QString loop = catProgram.then(hat, "control_forever");
            catProgram.setInputs(loop, {{"SUBSTACK", ref(catProgram.add("control_wait", loop,
                                                                         {{"DURATION", value("0")}}))}});
        }
        {
            const QString hat = catProgram.add("event_whenflagclicked");
            const QString loop = catProgram.then(hat, "control_repeat_until");
            catProgram.setInputs(loop, {{"SUBSTACK", ref(catProgram.add("control_wait", loop,
                                                                         {{"DURATION", value("0")}}))}});
        }
        {
            const QString hat = catProgram.add("event_whenflagclicked");
            catProgram.then(hat, "control_wait_until");
        }
        {
            const QString hat = catProgram.add("event_whenbroadcastreceived", QString(), {}, broadcastField("go"));
            catProgram.then(hat, "control_wait", {{"DURATION", value("0.01")}});
            const QString other = catProgram.add("event_whenbroadcastreceived", QString(), {},
                                                 broadcastField(quoted));
            catProgram.then(other, "pen_stamp");
            const QString clone = catProgram.add("control_start_as_clone");
            const QString cw = catProgram.then(clone, "control_wait", {{"DURATION", value("0.01")}});
            catProgram.then(cw, "control_stop", {}, {{"STOP_OPTION", value("this")}});
            const QString key = catProgram.add("event_whenkeypressed", QString(), {}, {{"KEY_OPTION", value("space")}});
            catProgram.then(key, "looks_nextcostume");
            const QString click = catProgram.add("event_whenthisspriteclicked");
            catProgram.then(click, "control_stop", {}, {{"STOP_OPTION", value("all")}});
            const QString page = catProgram.add("event_whenswitchpage", QString(), {{"PAGE_INDEX", value("2")}});
            catProgram.then(page, "event_switchpage", {{"PAGE_INDEX", value("1")}});
        }

        // The dog: a clone of the cat, and one of itself that deletes itself.
        Program dogProgram;
        {
            const QString hat = dogProgram.add("event_whenflagclicked");
            const QString other = dogProgram.then(hat, "control_create_clone_of", {},
                                                  {{"CLONE_OPTION", value(cat->getObjectGUID())}});
            dogProgram.then(other, "control_create_clone_of", {}, myself);
            const QString clone = dogProgram.add("control_start_as_clone");
            dogProgram.then(clone, "control_delete_this_clone");
        }

        f->page->setNamedProperty("vpjson", stage.text(broadcasts));
        cat->setOtherParams("vpjson", catProgram.text(broadcasts));
        dog->setOtherParams("vpjson", dogProgram.text());
        QVERIFY(f->page->getEngine() && f->page->objectEngine(cat) && f->page->objectEngine(dog));

        // Exported before anything runs: clones are no sprites of their own.
        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(f->page, sb3));

        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);
        QCOMPARE(played.exitCode, 0);

        // Links name blocks of their own target; blocks without counterpart are
        // the placeholder (a wait of 0 seconds), all others keep their opcode.
        const QJsonArray targets = played.projectTargets();
        QCOMPARE(targets.size(), 3);
        const QJsonArray placeholder{1, QJsonArray{5, "0"}};
        const QMap<QString, const Program *> programs{{"Stage", &stage}, {"Cat", &catProgram}, {"Dog", &dogProgram}};
        QSet<QString> counterparts;
        for (const QJsonValue &t : targets) {
            const QJsonObject target = t.toObject();
            const QJsonObject blocks = target.value("blocks").toObject();
            for (auto it = blocks.begin(); it != blocks.end(); ++it) {
                const QJsonObject b = it.value().toObject();
                for (const char *key : {"next", "parent"}) {
                    const QJsonValue link = b.value(key);
                    QVERIFY2(link.isNull() || blocks.contains(link.toString()),
                             qPrintable(it.key() + " " + key + " names a missing block"));
                }
            }
            const Program *program = programs.value(target.value("name").toString());
            QVERIFY(program);
            for (const QString &id : program->ids()) {
                const QString ours = program->opcodeOf(id);
                if (ours == "event_whenswitchpage" || ours == "event_switchpage")
                    continue; // page switches stay out of the project
                QVERIFY2(blocks.contains(id), qPrintable(id + " " + ours + " is missing"));
                const QJsonObject theirs = blocks.value(id).toObject();
                if (theirs.value("opcode").toString() == scratchOpcode(ours)) {
                    counterparts.insert(ours);
                    continue;
                }
                QCOMPARE(theirs.value("opcode").toString(), QString("control_wait"));
                QCOMPARE(theirs.value("inputs").toObject().value("DURATION").toArray(), placeholder);
            }
        }
        for (const QString &opcode : structural())
            if (opcode != "event_whenswitchpage")
                QVERIFY2(counterparts.contains(opcode), qPrintable(opcode));

        // Our engines run the same page to its end: the clones agree.
        QString text;
        bool flag = false;
        QVariant unused;
        f->doc->runProgram(1, QString(), QString(), QString(), text, flag, unused);
        QVERIFY(scratchtest::runToEnd(f->page, 60000));
        const QMap<QString, int> ours = ourClones();
        QMap<QString, int> theirs;
        for (const QJsonValue &t : played.state.value("targets").toArray())
            theirs.insert(t.toObject().value("name").toString(), t.toObject().value("clones").toInt());
        QCOMPARE(theirs.value("Cat"), 3);
        QCOMPARE(ours.value("Cat"), theirs.value("Cat"));
        QCOMPARE(ours.value("Dog"), theirs.value("Dog"));
        QCOMPARE(theirs.value("Stage"), 0);
        f->doc->runProgram(0, QString(), QString(), QString(), text, flag, unused);
    }

    // A sprite's repeat around "broadcast and wait" and "create clone of
    // myself", and the page's receiver counting each message in its own
    // variable: the count and the clones left end the same on both sides. The
    // message is named in the page's table of messages, or only by the blocks.
    void broadcastsAndClonesEndTheSame_data()
    {
        QTest::addColumn<bool>("pageNamesMessage");
        QTest::addColumn<bool>("clonesStay");
        QTest::newRow("page names the message, clones go at once") << true << false;
        QTest::newRow("only the blocks name the message, clones go at once") << false << false;
        QTest::newRow("only the blocks name the message, clones stay") << false << true;
    }
    void broadcastsAndClonesEndTheSame()
    {
        QFETCH(bool, pageNamesMessage);
        QFETCH(bool, clonesStay);
        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));

        const QJsonObject go{{"BROADCAST_OPTION", value("go")}};
        const QJsonObject n{{"VARIABLE", value("n")}};
        QJsonObject tables{{"variables", QJsonArray{QJsonObject{{"id", "v_n"}, {"name", "n"}, {"value", 0}}}}};
        if (pageNamesMessage)
            tables.insert("broadcasts", QJsonArray{QJsonObject{{"name", "go"}}});
        CKVRootObject *cat = programmed("Cat", QPointF(40, 30));

        // The cat: three times broadcast "go" and wait, then make a clone of itself.
        Program program;
        {
            const QString hat = program.add("event_whenflagclicked");
            const QString loop = program.then(hat, "control_repeat");
            const QString send = program.add("event_broadcastandwait", loop, {}, go);
            program.then(send, "control_create_clone_of", {}, {{"CLONE_OPTION", value("_myself_")}});
            program.setInputs(loop, {{"TIMES", value("3")}, {"SUBSTACK", ref(send)}});
            const QString clone = program.add("control_start_as_clone");
            program.then(clone, clonesStay ? "looks_show" : "control_delete_this_clone");
        }
        // The page: each "go" counts one, after a wait that keeps the sender waiting.
        Program stage;
        {
            const QString receive = stage.add("event_whenbroadcastreceived", QString(), {}, go);
            const QString wait = stage.then(receive, "control_wait", {{"DURATION", value("0.01")}});
            stage.then(wait, "data_changevariableby", {{"VALUE", value("1")}}, n);
        }
        cat->setOtherParams("vpjson", program.text());
        f->page->setNamedProperty("vpjson", stage.text(tables));
        CKVRootObject *display = variableDisplay("n", nullptr, "0");
        QVERIFY(f->page->getEngine() && f->page->objectEngine(cat));

        scratchtest::Played played;
        QString ours;
        int clonesLeft = 0;
        playBoth(node, played, [&] {
            ours = enginetest::getProperty<QString>(display, 5003);
            clonesLeft = ourClones().value("Cat");
        });
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(played.endOf("Stage").value("variables").toObject().value("n").toDouble(), 3.0);
        QCOMPARE(ours, QString("3"));
        QCOMPARE(played.endOf("Cat").value("clones").toInt(), clonesStay ? 3 : 0);
        QCOMPARE(clonesLeft, played.endOf("Cat").value("clones").toInt());
    }

    // Programs whose end hangs on what each clone holds and when it starts,
    // and on a sprite reading and writing the page's variables. The cat owns
    // "mine" (3 at first), the page "n" and "after" (0): each named value ends
    // as the player ends it, and as expected.
    void clonesAndVariablesEndTheSame_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<QStringList>("expected"); // "Target.variable=value"
        QTest::newRow("each clone changes its own copy") << 0 << QStringList{"Cat.mine=3"};
        QTest::newRow("a clone's copy is taken as it is made") << 1 << QStringList{"Stage.n=3", "Cat.mine=100"};
        QTest::newRow("a sprite writes and reads the page's variable")
            << 2 << QStringList{"Stage.n=36", "Cat.mine=36"};
        QTest::newRow("a new clone starts in the frame it was made") << 3 << QStringList{"Stage.n=3"};
        QTest::newRow("broadcast and wait waits for the clones' receivers")
            << 4 << QStringList{"Stage.n=3", "Stage.after=3"};
        QTest::newRow("a clone made before a broadcast goes before its receiver runs")
            << 5 << QStringList{"Stage.n=33"};
        QTest::newRow("clones in the same repeat and wait keep their own counts")
            << 6 << QStringList{"Stage.n=6"};
        QTest::newRow("a clone made inside its original's repeat counts its own passes")
            << 7 << QStringList{"Stage.n=6", "Cat.mine=3"};
        QTest::newRow("clones in the same wait until pass it each at its own value")
            << 8 << QStringList{"Stage.n=3", "Stage.after=5"};
        QTest::newRow("clones in the same timed wait end it each at its own time")
            << 9 << QStringList{"Stage.after=012"};
        QTest::newRow("a clone deleted in a loop another clone goes on running")
            << 10 << QStringList{"Stage.n=7"};
        QTest::newRow("a clone stopping its script leaves another's run of it")
            << 11 << QStringList{"Stage.n=7", "Stage.after=1"};
        QTest::newRow("a clone runs a custom block its original is inside")
            << 12 << QStringList{"Stage.n=22"};
    }
    void clonesAndVariablesEndTheSame()
    {
        QFETCH(int, program);
        QFETCH(QStringList, expected);
        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));

        const QJsonObject go{{"BROADCAST_OPTION", value("go")}};
        const QJsonObject myself{{"CLONE_OPTION", value("_myself_")}};
        auto field = [](const QString &name) { return QJsonObject{{"VARIABLE", value(name)}}; };
        Program cat;
        // `name`'s value as the input of `holder`.
        auto reading = [&](const QString &holder, const QString &name) {
            const QString reporter = cat.add("data_value", holder, {}, field(name));
            return QJsonObject{{"value", "0"}, {"extern", reporter}};
        };
        auto change = [&](const QString &after, const QString &name, const QString &by) {
            return cat.then(after, "data_changevariableby", {{"VALUE", value(by)}}, field(name));
        };
        auto set = [&](const QString &after, const QString &name, const QString &to) {
            return cat.then(after, "data_setvariableto", {{"VALUE", value(to)}}, field(name));
        };
        auto setFrom = [&](const QString &after, const QString &name, const QString &from) {
            const QString block = cat.then(after, "data_setvariableto", {}, field(name));
            cat.setInputs(block, {{"VALUE", reading(block, from)}});
            return block;
        };
        const QString flag = cat.add("event_whenflagclicked");
        // Two clones, whose own "mine" is `first` and then `second`; the
        // original's ends as 0.
        auto twoClones = [&](const QString &first, const QString &second) {
            QString last = set(flag, "mine", first);
            last = cat.then(last, "control_create_clone_of", {}, myself);
            last = set(last, "mine", second);
            last = cat.then(last, "control_create_clone_of", {}, myself);
            return set(last, "mine", "0");
        };
        // A clone's repeat 3 of change n by its "mine", then `end` (an
        // opcode) inside an if mine < 2, then a short wait.
        auto passesEndingIn = [&](const QString &end, const QJsonObject &fields) {
            const QString loop = cat.then(cat.add("control_start_as_clone"), "control_repeat");
            const QString add = cat.add("data_changevariableby", loop, {}, field("n"));
            cat.setInputs(add, {{"VALUE", reading(add, "mine")}});
            const QString branch = cat.then(add, "control_if");
            const QString less = cat.add("operator_lt", branch);
            cat.setInputs(less, {{"OPERAND1", reading(less, "mine")}, {"OPERAND2", value("2")}});
            const QString inside = cat.add(end, branch, {}, fields);
            cat.setInputs(branch, {{"CONDITION", ref(less)}, {"SUBSTACK", ref(inside)}});
            cat.then(branch, "control_wait", {{"DURATION", value("0.02")}});
            cat.setInputs(loop, {{"TIMES", value("3")}, {"SUBSTACK", ref(add)}});
            return loop;
        };
        switch (program) {
        case 0: {
            const QString loop = cat.then(flag, "control_repeat");
            const QString make = cat.add("control_create_clone_of", loop, {}, myself);
            cat.setInputs(loop, {{"TIMES", value("3")}, {"SUBSTACK", ref(make)}});
            change(cat.add("control_start_as_clone"), "mine", "10");
            break;
        }
        case 1: {
            set(cat.then(flag, "control_create_clone_of", {}, myself), "mine", "100");
            const QString add = cat.then(cat.add("control_start_as_clone"), "data_changevariableby", {},
                                         field("n"));
            cat.setInputs(add, {{"VALUE", reading(add, "mine")}});
            break;
        }
        case 2: {
            const QString loop = cat.then(flag, "control_repeat");
            const QString add = cat.add("data_changevariableby", loop, {{"VALUE", value("12")}}, field("n"));
            cat.setInputs(loop, {{"TIMES", value("3")}, {"SUBSTACK", ref(add)}});
            setFrom(loop, "mine", "n");
            break;
        }
        case 3: {
            const QString loop = cat.then(flag, "control_repeat");
            const QString send = cat.add("event_broadcastandwait", loop, {}, go);
            cat.then(send, "control_create_clone_of", {}, myself);
            cat.setInputs(loop, {{"TIMES", value("3")}, {"SUBSTACK", ref(send)}});
            change(cat.add("event_whenbroadcastreceived", QString(), {}, go), "n", "1");
            cat.then(cat.add("control_start_as_clone"), "control_delete_this_clone");
            break;
        }
        case 5: {
            // The clone's own start deletes it before the message it was made
            // just in time for reaches its receiver (written first).
            const QString loop = cat.then(flag, "control_repeat");
            const QString make = cat.add("control_create_clone_of", loop, {}, myself);
            cat.then(make, "event_broadcastandwait", {}, go);
            cat.setInputs(loop, {{"TIMES", value("3")}, {"SUBSTACK", ref(make)}});
            change(cat.add("event_whenbroadcastreceived", QString(), {}, go), "n", "1");
            cat.then(change(cat.add("control_start_as_clone"), "n", "10"), "control_delete_this_clone");
            break;
        }
        case 6: {
            // The second clone enters the repeat while the first is still in it.
            QString last = cat.then(flag, "control_create_clone_of", {}, myself);
            last = cat.then(last, "control_wait", {{"DURATION", value("0.02")}});
            cat.then(last, "control_create_clone_of", {}, myself);
            const QString loop = cat.then(cat.add("control_start_as_clone"), "control_repeat");
            const QString add = cat.add("data_changevariableby", loop, {{"VALUE", value("1")}}, field("n"));
            cat.then(add, "control_wait", {{"DURATION", value("0.01")}});
            cat.setInputs(loop, {{"TIMES", value("3")}, {"SUBSTACK", ref(add)}});
            break;
        }
        case 7: {
            // The first clone (mine 2) makes one clone in each of its two
            // passes; those (mine 1) make none.
            cat.then(flag, "control_create_clone_of", {}, myself);
            const QString less = change(cat.add("control_start_as_clone"), "mine", "-1");
            const QString repeat = cat.then(less, "control_repeat");
            const QString add = cat.add("data_changevariableby", repeat, {{"VALUE", value("1")}}, field("n"));
            const QString branch = cat.then(add, "control_if");
            const QString more = cat.add("operator_gt", branch);
            cat.setInputs(more, {{"OPERAND1", reading(more, "mine")}, {"OPERAND2", value("1")}});
            const QString make = cat.add("control_create_clone_of", branch, {}, myself);
            cat.setInputs(branch, {{"CONDITION", ref(more)}, {"SUBSTACK", ref(make)}});
            cat.setInputs(repeat, {{"TIMES", value("2")}, {"SUBSTACK", ref(add)}});
            break;
        }
        case 8: {
            // n steps 1, 2, 3, each standing a while: the clone of mine 1
            // passes at 2, that of mine 2 at 3.
            const QString loop = cat.then(twoClones("1", "2"), "control_repeat");
            const QString add = cat.add("data_changevariableby", loop, {{"VALUE", value("1")}}, field("n"));
            cat.then(add, "control_wait", {{"DURATION", value("0.05")}});
            cat.setInputs(loop, {{"TIMES", value("3")}, {"SUBSTACK", ref(add)}});
            const QString until = cat.then(cat.add("control_start_as_clone"), "control_wait_until");
            const QString more = cat.add("operator_gt", until);
            cat.setInputs(more, {{"OPERAND1", reading(more, "n")}, {"OPERAND2", reading(more, "mine")}});
            cat.setInputs(until, {{"CONDITION", ref(more)}});
            const QString count = cat.then(until, "data_changevariableby", {}, field("after"));
            cat.setInputs(count, {{"VALUE", reading(count, "n")}});
            break;
        }
        case 9: {
            // The clone made second waits less and writes its "mine" first.
            twoClones("2", "1");
            const QString wait = cat.then(cat.add("control_start_as_clone"), "control_wait");
            const QString times = cat.add("operator_multiply", wait);
            cat.setInputs(times, {{"NUM1", reading(times, "mine")}, {"NUM2", value("0.05")}});
            cat.setInputs(wait, {{"DURATION", QJsonObject{{"value", "0"}, {"extern", times}}}});
            const QString write = cat.then(wait, "data_setvariableto", {}, field("after"));
            const QString join = cat.add("operator_join", write);
            cat.setInputs(join, {{"STRING1", reading(join, "after")}, {"STRING2", reading(join, "mine")}});
            cat.setInputs(write, {{"VALUE", QJsonObject{{"value", "0"}, {"extern", join}}}});
            break;
        }
        case 10:
            // The clone of mine 1 deletes itself in its first pass.
            twoClones("1", "2");
            passesEndingIn("control_delete_this_clone", {});
            break;
        case 11:
            // The clone of mine 1 stops its script in its first pass and
            // never counts "after".
            twoClones("1", "2");
            change(passesEndingIn("control_stop", {{"STOP_OPTION", value("this")}}), "after", "1");
            break;
        case 12: {
            // The original (mine 10) calls "step" in the tick it makes its
            // clone (mine 1), which calls it at the end of that tick.
            const QString define = cat.add("procedures_definition");
            cat.setKey(define, "extra_type", true);
            cat.setKey(define, "arguments", QJsonArray());
            cat.setKey(define, "norefresh", false);
            const QString first = cat.then(define, "data_changevariableby", {}, field("n"));
            cat.setInputs(first, {{"VALUE", reading(first, "mine")}});
            const QString wait = cat.then(first, "control_wait", {{"DURATION", value("0.02")}});
            const QString second = cat.then(wait, "data_changevariableby", {}, field("n"));
            cat.setInputs(second, {{"VALUE", reading(second, "mine")}});
            auto callStep = [&](const QString &after) {
                const QString call = cat.then(after, "procedures_call", {{"arguments", QJsonArray()}});
                cat.setKey(call, "extra_type", true);
                cat.setKey(call, "proccode", define);
                cat.setKey(call, "arguments", QJsonArray());
            };
            QString last = set(flag, "mine", "1");
            last = cat.then(last, "control_create_clone_of", {}, myself);
            callStep(set(last, "mine", "10"));
            callStep(cat.add("control_start_as_clone"));
            break;
        }
        default: {
            // Each clone waits as long as its own copy of "mine" says: the
            // original's receiver ends first.
            QString last = set(flag, "mine", "1");
            last = cat.then(last, "control_create_clone_of", {}, myself);
            last = set(last, "mine", "2");
            last = cat.then(last, "control_create_clone_of", {}, myself);
            last = set(last, "mine", "0");
            last = cat.then(last, "event_broadcastandwait", {}, go);
            setFrom(last, "after", "n");
            const QString wait = cat.then(cat.add("event_whenbroadcastreceived", QString(), {}, go),
                                          "control_wait");
            const QString times = cat.add("operator_multiply", wait);
            cat.setInputs(times, {{"NUM1", reading(times, "mine")}, {"NUM2", value("0.05")}});
            cat.setInputs(wait, {{"DURATION", QJsonObject{{"value", "0"}, {"extern", times}}}});
            change(wait, "n", "1");
            break;
        }
        }

        auto table = [](const QStringList &names, int start) {
            QJsonArray rows;
            for (const QString &name : names)
                rows.append(QJsonObject{{"id", QString("v_" + name)}, {"name", name}, {"value", start}});
            return QJsonObject{{"variables", rows}};
        };
        CKVRootObject *sprite = programmed("Cat", QPointF(40, 30));
        sprite->setOtherParams("vpjson", cat.text(table({"mine"}, 3)));
        f->page->setNamedProperty("vpjson", Program().text(table({"n", "after"}, 0)));
        const QMap<QString, CKVRootObject *> displays{{"Cat.mine", variableDisplay("mine", sprite, "3")},
                                                      {"Stage.n", variableDisplay("n", nullptr, "0")},
                                                      {"Stage.after", variableDisplay("after", nullptr, "0")}};
        QVERIFY(f->page->getEngine() && f->page->objectEngine(sprite));

        scratchtest::Played played;
        QMap<QString, QString> ours;
        playBoth(node, played, [&] {
            for (auto it = displays.cbegin(); it != displays.cend(); ++it)
                ours.insert(it.key(), enginetest::getProperty<QString>(it.value(), 5003));
        });
        if (QTest::currentTestFailed())
            return;

        for (const QString &entry : expected) {
            const QString name = entry.section('=', 0, 0);
            const QJsonValue their = played.endOf(name.section('.', 0, 0))
                                         .value("variables").toObject().value(name.section('.', 1));
            const QString theirs = their.isDouble() ? QString::number(their.toDouble()) : their.toString();
            QVERIFY2(theirs == entry.section('=', 1), qPrintable(name + ": the player's " + theirs));
            QVERIFY2(ours.value(name) == theirs, qPrintable(name + ": ours " + ours.value(name) + ", theirs " + theirs));
        }
    }
};

VMC_TEST_CLASS(TestProgramScratchVm)
#include "tst_program_scratch_vm.moc"
