// The block engine beside the independent Scratch player: each workload's page
// runs to its end in our engines, the page is exported as a Scratch 3 project,
// and tools/scratch/run.js plays that project in turbo mode. Each side runs
// every workload several times (5 unless --runs says otherwise), each of our
// runs (after an unmeasured one) followed by the player's run of the same
// number; the medians,
// how many times faster ours is, and whether both sides end in the same state
// (the variables and lists the workload names, the objects' moves, the clones
// left) are printed, then one table of all workloads.
//
//   bench_blockrunner [--runs n] [--only text] [--back-to-back] [--ours-only] [program.vpjson ...]
//   bench_blockrunner --arithmetic [loops]
//
// Our engines are ticked back to back (no 10 ms timer), except in the
// workload of the page's engine, which runs on its own 10 ms timer as a
// program does (--back-to-back ticks it back to back too). Our time runs from
// the green flag to the end of the tick after which no script is under way: the
// engines' ticks, and the look for that end, made on every 16th tick only (see
// runBackToBack), so that the bench's own asking is not taken for the engines'
// work. Without files the workloads are:
//   ifs          repeat 1,000,000 around four ifs with empty conditions
//   broadcasts   repeat 10,000 around a broadcast and wait with one receiver
//   objects      100 picture objects, each a repeat of 1,000 around move,
//                turn and if on edge bounce (their moves compared), away
//                from the edges (the player has no renderer to bounce with)
//   arithmetic   set i and s to 0, repeat 1,000,000 around change i by 1 and
//                set s to s + i x 2
//   lists        add 1..10,000 to a list, then replace each item by itself
//                plus the list's length; the list, its length and last item
//   clones       300 clones made one per pass, each moving and turning ten
//                times and deleting itself; none may be left
//   recursion    a custom block fib(n) (if n < 2 change r by n, else fib(n - 1)
//                and fib(n - 2)) called ten times with 14
//   strings      3,000 passes of join, letter of and length of a growing text
//   no refresh   the page's engine: a custom block run without screen
//                refresh holds a repeat of 100,000 around change c by 1 and
//                set s to s + c
// Beside each run's wall time the processor time of our run is printed (on a
// shared machine the wall time also holds the time others had the processor);
// --ours-only leaves the player out. --only keeps the workloads whose name holds the text; `loops` replaces the
// arithmetic loop's 1,000,000 (a shorter run for a profiler).

#include "Page.h"

#include "blockrunner/core/Blockrunner.h"
#include "framework/ObjectTypes.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

// The program's factory reduced to the picture kind (clones are made through
// it) and the variable and list displays.
class PictureFactory : public IKvCallback
{
public:
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        if (type == OT_VP_VARIABLE)
            return createObject_vpparameter(0, int(kind), isNew);
        if (type == OT_VP_LIST)
            return createObject_vplist(0, int(kind), isNew);
        return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
    }
    bool createItemFromStream(int, unsigned, QDataStream &, QGraphicsItem **item, IKvPage *) override
    {
        if (item)
            *item = nullptr;
        return false;
    }
    bool setDefaultSpecialProperty(int, int, QDataStream &) override { return false; }
    int toolToObjectType(int) override { return OT_NO_OBJECT; }
    bool createFromJson(int, unsigned, QJsonObject &, QGraphicsItem **item, IKvPage *) override
    {
        if (item)
            *item = nullptr;
        return false;
    }
    bool createFromStream(int type, unsigned kind, QDataStream &stream, CKVRootObject **obj,
                          IKvPage *page) override
    {
        if (!obj)
            return false;
        *obj = type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        if (*obj && !(*obj)->load(stream)) {
            (*obj)->Release();
            *obj = nullptr;
            return false;
        }
        return true;
    }
};

QJsonObject block(const QString &id, const QString &opcode, const QString &parent,
                  const QString &next, const QJsonObject &inputs = QJsonObject(),
                  const QJsonObject &fields = QJsonObject())
{
    QJsonObject b{{"id", id}, {"opcode", opcode}, {"topLevel", parent.isEmpty()},
                  {"inputs", inputs}, {"fields", fields}};
    b.insert("next", next.isEmpty() ? QJsonValue() : QJsonValue(next));
    if (!parent.isEmpty())
        b.insert("parent", parent);
    return b;
}

QString text(const QJsonArray &blocks, const QJsonObject &extra = QJsonObject())
{
    QJsonObject top = extra;
    top.insert("blocks", blocks);
    return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
}

// An input: a typed value, or the reporter block `reporter` plugged in.
QJsonObject lit(const QString &literal)
{
    return QJsonObject{{"value", literal}};
}
QJsonObject ext(const QString &reporter, const QString &literal = QStringLiteral("0"))
{
    return QJsonObject{{"value", literal}, {"extern", reporter}};
}
QJsonObject branch(const QString &first)
{
    return QJsonObject{{"extern", first}};
}
QJsonObject var(const QString &name)
{
    return QJsonObject{{"VARIABLE", lit(name)}};
}
QJsonObject list(const QString &name)
{
    return QJsonObject{{"LIST", lit(name)}};
}
// The tables of a program: variables and lists by name, each starting at 0 (empty).
QJsonObject tables(const QStringList &variables, const QStringList &lists = {})
{
    QJsonArray v, l;
    for (const QString &name : variables)
        v.append(QJsonObject{{"id", QString("v_" + name)}, {"name", name}, {"value", 0}});
    for (const QString &name : lists)
        l.append(QJsonObject{{"id", QString("l_" + name)}, {"name", name}, {"value", QJsonArray()}});
    QJsonObject result{{"variables", v}};
    if (!l.isEmpty())
        result.insert("lists", l);
    return result;
}

// Green flag, repeat 1,000,000 around four ifs with empty conditions.
QString repeatOfIfs()
{
    return text({block("hat", "event_whenflagclicked", QString(), "loop"),
                 block("loop", "control_repeat", "hat", QString(),
                       {{"TIMES", QJsonObject{{"value", "1000000"}}},
                        {"SUBSTACK", QJsonObject{{"extern", "if1"}}}}),
                 block("if1", "control_if", "loop", "if2"), block("if2", "control_if", "if1", "if3"),
                 block("if3", "control_if", "if2", "if4"), block("if4", "control_if", "if3", QString())});
}

// Green flag, repeat 10,000 around a broadcast and wait; one receiver.
QString repeatOfBroadcasts()
{
    const QJsonObject go{{"BROADCAST_OPTION", QJsonObject{{"value", "go"}}}};
    return text({block("hat", "event_whenflagclicked", QString(), "loop"),
                 block("loop", "control_repeat", "hat", QString(),
                       {{"TIMES", QJsonObject{{"value", "10000"}}},
                        {"SUBSTACK", QJsonObject{{"extern", "send"}}}}),
                 block("send", "event_broadcastandwait", "loop", QString(), {}, go),
                 block("receive", "event_whenbroadcastreceived", QString(), QString(), {}, go)},
                QJsonObject{{"broadcasts", QJsonArray{QJsonObject{{"name", "go"}}}}});
}

// Green flag, repeat 1,000 around move 10 steps, turn 15 degrees right and if on
// edge bounce: the program of each object of the motion run.
QString repeatOfMoves()
{
    return text({block("hat", "event_whenflagclicked", QString(), "loop"),
                 block("loop", "control_repeat", "hat", QString(),
                       {{"TIMES", QJsonObject{{"value", "1000"}}},
                        {"SUBSTACK", QJsonObject{{"extern", "move"}}}}),
                 block("move", "motion_movesteps", "loop", "turn",
                       {{"STEPS", QJsonObject{{"value", "10"}}}}),
                 block("turn", "motion_turnright", "move", "bounce",
                       {{"DEGREES", QJsonObject{{"value", "15"}}}}),
                 block("bounce", "motion_ifonedgebounce", "turn", QString())});
}

// Green flag, set i to 0, set s to 0, repeat 1,000,000 around change i by 1 and
// set s to s + i x 2: s ends at 1,000,001,000,000 on both sides.
QString arithmeticLoop(int loops = 1000000)
{
    const QJsonObject i{{"VARIABLE", QJsonObject{{"value", "i"}}}};
    const QJsonObject s{{"VARIABLE", QJsonObject{{"value", "s"}}}};
    auto value = [](const QString &literal, const QString &reporter = QString()) {
        QJsonObject input{{"value", literal}};
        if (!reporter.isEmpty())
            input.insert("extern", reporter);
        return input;
    };
    return text({block("hat", "event_whenflagclicked", QString(), "seti"),
                 block("seti", "data_setvariableto", "hat", "sets", {{"VALUE", value("0")}}, i),
                 block("sets", "data_setvariableto", "seti", "loop", {{"VALUE", value("0")}}, s),
                 block("loop", "control_repeat", "sets", QString(),
                       {{"TIMES", value(QString::number(loops))}, {"SUBSTACK", QJsonObject{{"extern", "inc"}}}}),
                 block("inc", "data_changevariableby", "loop", "sum", {{"VALUE", value("1")}}, i),
                 block("sum", "data_setvariableto", "inc", QString(), {{"VALUE", value("0", "add")}}, s),
                 block("add", "operator_add", "sum", QString(),
                       {{"NUM1", value("0", "s")}, {"NUM2", value("0", "times")}}),
                 block("s", "data_value", "add", QString(), {}, s),
                 block("times", "operator_multiply", "add", QString(),
                       {{"NUM1", value("0", "i")}, {"NUM2", value("2")}}),
                 block("i", "data_value", "times", QString(), {}, i)},
                QJsonObject{{"variables", QJsonArray{QJsonObject{{"id", "vi"}, {"name", "i"}, {"value", 0}},
                                                     QJsonObject{{"id", "vs"}, {"name", "s"}, {"value", 0}}}}});
}


// Empties list L, adds 1..10,000 to it, then replaces every item k by
// item k + length of L: L holds 10,001..20,000, n its length, last its last item.
QString listWorkload()
{
    auto item = [](const QString &id, const QString &parent, const QString &index) {
        return block(id, "list_itemoflist", parent, QString(), {{"INDEX", ext(index, "1")}}, list("L"));
    };
    return text({block("hat", "event_whenflagclicked", QString(), "clear"),
                 block("clear", "list_deletealloflist", "hat", "i0", {}, list("L")),
                 block("i0", "data_setvariableto", "clear", "fill", {{"VALUE", lit("0")}}, var("i")),
                 block("fill", "control_repeat", "i0", "i1",
                       {{"TIMES", lit("10000")}, {"SUBSTACK", branch("inc")}}),
                 block("inc", "data_changevariableby", "fill", "add", {{"VALUE", lit("1")}}, var("i")),
                 block("add", "list_addtolist", "inc", QString(), {{"ITEM", ext("iv1", "")}}, list("L")),
                 block("iv1", "data_value", "add", QString(), {}, var("i")),
                 block("i1", "data_setvariableto", "fill", "pass", {{"VALUE", lit("0")}}, var("i")),
                 block("pass", "control_repeat", "i1", "n",
                       {{"TIMES", lit("10000")}, {"SUBSTACK", branch("inc2")}}),
                 block("inc2", "data_changevariableby", "pass", "put", {{"VALUE", lit("1")}}, var("i")),
                 block("put", "list_replaceitemoflist", "inc2", QString(),
                       {{"INDEX", ext("iv2", "1")}, {"ITEM", ext("plus", "")}}, list("L")),
                 block("iv2", "data_value", "put", QString(), {}, var("i")),
                 block("plus", "operator_add", "put", QString(),
                       {{"NUM1", ext("old")}, {"NUM2", ext("len")}}),
                 item("old", "plus", "iv3"),
                 block("iv3", "data_value", "old", QString(), {}, var("i")),
                 block("len", "list_lengthoflist", "plus", QString(), {}, list("L")),
                 block("n", "data_setvariableto", "pass", "last", {{"VALUE", ext("len2")}}, var("n")),
                 block("len2", "list_lengthoflist", "n", QString(), {}, list("L")),
                 block("last", "data_setvariableto", "n", QString(), {{"VALUE", ext("item2")}}, var("last")),
                 block("item2", "list_itemoflist", "last", QString(), {{"INDEX", lit("10000")}}, list("L"))},
                tables({"i", "n", "last"}, {"L"}));
}

// Sets made to 0 and makes 300 clones, one per pass, counting them in made;
// each clone moves 10 steps and turns 15 degrees ten times, then deletes itself.
QString clonesWorkload()
{
    return text({block("hat", "event_whenflagclicked", QString(), "m0"),
                 block("m0", "data_setvariableto", "hat", "loop", {{"VALUE", lit("0")}}, var("made")),
                 block("loop", "control_repeat", "m0", QString(),
                       {{"TIMES", lit("300")}, {"SUBSTACK", branch("clone")}}),
                 block("clone", "control_create_clone_of", "loop", "count", {},
                       {{"CLONE_OPTION", lit("_myself_")}}),
                 block("count", "data_changevariableby", "clone", QString(), {{"VALUE", lit("1")}},
                       var("made")),
                 block("start", "control_start_as_clone", QString(), "walk"),
                 block("walk", "control_repeat", "start", "gone",
                       {{"TIMES", lit("10")}, {"SUBSTACK", branch("move")}}),
                 block("move", "motion_movesteps", "walk", "turn", {{"STEPS", lit("10")}}),
                 block("turn", "motion_turnright", "move", QString(), {{"DEGREES", lit("15")}}),
                 block("gone", "control_delete_this_clone", "walk", QString())},
                tables({"made"}));
}

// A custom block (definition `id`) with the arguments `items`.
QJsonObject definition(const QString &id, const QString &next, const QJsonArray &items, bool noRefresh)
{
    QJsonObject b = block(id, "procedures_definition", QString(), next);
    b.insert("extra_type", true);
    b.insert("arguments", items);
    b.insert("norefresh", noRefresh);
    return b;
}
// A call of the custom block `definition`; `filled`: {argumentid, blockid, value}.
QJsonObject call(const QString &id, const QString &parent, const QString &next,
                 const QString &definition, const QJsonArray &items, const QJsonArray &filled = {})
{
    QJsonObject b = block(id, "procedures_call", parent, next, QJsonObject{{"arguments", filled}});
    b.insert("extra_type", true);
    b.insert("proccode", definition);
    b.insert("arguments", items);
    return b;
}
QJsonObject argumentValue(const QString &id, const QString &definition, const QString &argument,
                          const QString &name)
{
    QJsonObject b = block(id, "argument_reporter_string_number", definition, QString(), {},
                          {{"VALUE", lit(name)}});
    b.insert("argumentid", argument);
    b.insert("extra_type", true);
    return b;
}

// fib(n): if n < 2 change r by n, else fib(n - 1), fib(n - 2). Called ten
// times with 14, r ends at 3,770 (1,219 calls each time, 14 deep).
QString recursionWorkload()
{
    const QJsonArray items{QJsonObject{{"type", "label"}, {"name", "fib"}},
                           QJsonObject{{"type", "number"}, {"name", "n"}, {"default", ""},
                                       {"argumentid", "argn"}}};
    auto slot = [](const QString &blockId) {
        return QJsonArray{QJsonObject{{"argumentid", "argn"}, {"blockid", blockId}, {"value", ""}}};
    };
    return text({block("hat", "event_whenflagclicked", QString(), "r0"),
                 block("r0", "data_setvariableto", "hat", "loop", {{"VALUE", lit("0")}}, var("r")),
                 block("loop", "control_repeat", "r0", QString(),
                       {{"TIMES", lit("10")}, {"SUBSTACK", branch("top")}}),
                 call("top", "loop", QString(), "def", items,
                      {QJsonObject{{"argumentid", "argn"}, {"blockid", ""}, {"value", "14"}}}),
                 definition("def", "test", items, false),
                 block("test", "control_if_else", "def", QString(),
                       {{"CONDITION", branch("lt")}, {"SUBSTACK", branch("add")},
                        {"SUBSTACK2", branch("c1")}}),
                 block("lt", "operator_lt", "test", QString(),
                       {{"OPERAND1", ext("a1", "")}, {"OPERAND2", lit("2")}}),
                 argumentValue("a1", "def", "argn", "n"),
                 block("add", "data_changevariableby", "test", QString(), {{"VALUE", ext("a2", "")}},
                       var("r")),
                 argumentValue("a2", "def", "argn", "n"),
                 call("c1", "test", "c2", "def", items, slot("m1")),
                 block("m1", "operator_subtract", "c1", QString(),
                       {{"NUM1", ext("a3", "")}, {"NUM2", lit("1")}}),
                 argumentValue("a3", "def", "argn", "n"),
                 call("c2", "c1", QString(), "def", items, slot("m2")),
                 block("m2", "operator_subtract", "c2", QString(),
                       {{"NUM1", ext("a4", "")}, {"NUM2", lit("2")}}),
                 argumentValue("a4", "def", "argn", "n")},
                tables({"r"}));
}

// 3,000 passes of: change i by 1, set s to s joined with letter (i mod 26) + 1
// of the alphabet, change n by the length of s. s ends as 3,000 letters,
// n at 4,501,500.
QString stringWorkload()
{
    return text({block("hat", "event_whenflagclicked", QString(), "i0"),
                 block("i0", "data_setvariableto", "hat", "s0", {{"VALUE", lit("0")}}, var("i")),
                 block("s0", "data_setvariableto", "i0", "n0", {{"VALUE", lit("")}}, var("s")),
                 block("n0", "data_setvariableto", "s0", "loop", {{"VALUE", lit("0")}}, var("n")),
                 block("loop", "control_repeat", "n0", QString(),
                       {{"TIMES", lit("3000")}, {"SUBSTACK", branch("inc")}}),
                 block("inc", "data_changevariableby", "loop", "grow", {{"VALUE", lit("1")}}, var("i")),
                 block("grow", "data_setvariableto", "inc", "count", {{"VALUE", ext("join", "")}}, var("s")),
                 block("join", "operator_join", "grow", QString(),
                       {{"STRING1", ext("sv1", "")}, {"STRING2", ext("letter", "")}}),
                 block("sv1", "data_value", "join", QString(), {}, var("s")),
                 block("letter", "operator_letter_of", "join", QString(),
                       {{"LETTER", ext("plus", "1")}, {"STRING", lit("abcdefghijklmnopqrstuvwxyz")}}),
                 block("plus", "operator_add", "letter", QString(),
                       {{"NUM1", ext("mod")}, {"NUM2", lit("1")}}),
                 block("mod", "operator_mod", "plus", QString(),
                       {{"NUM1", ext("iv")}, {"NUM2", lit("26")}}),
                 block("iv", "data_value", "mod", QString(), {}, var("i")),
                 block("count", "data_changevariableby", "grow", QString(), {{"VALUE", ext("len")}},
                       var("n")),
                 block("len", "operator_length", "count", QString(), {{"STRING", ext("sv2", "")}}),
                 block("sv2", "data_value", "len", QString(), {}, var("s"))},
                tables({"i", "s", "n"}));
}

// The page's program: set c and s to 0, then a custom block run without
// screen refresh: repeat 100,000 around change c by 1 and set s to s + c
// (s ends at 5,000,050,000).
QString noRefreshWorkload()
{
    const QJsonArray items{QJsonObject{{"type", "label"}, {"name", "work"}}};
    return text({block("hat", "event_whenflagclicked", QString(), "c0"),
                 block("c0", "data_setvariableto", "hat", "s0", {{"VALUE", lit("0")}}, var("c")),
                 block("s0", "data_setvariableto", "c0", "go", {{"VALUE", lit("0")}}, var("s")),
                 call("go", "s0", QString(), "def", items),
                 definition("def", "loop", items, true),
                 block("loop", "control_repeat", "def", QString(),
                       {{"TIMES", lit("100000")}, {"SUBSTACK", branch("inc")}}),
                 block("inc", "data_changevariableby", "loop", "sum", {{"VALUE", lit("1")}}, var("c")),
                 block("sum", "data_setvariableto", "inc", QString(), {{"VALUE", ext("add")}}, var("s")),
                 block("add", "operator_add", "sum", QString(),
                       {{"NUM1", ext("sv")}, {"NUM2", ext("cv")}}),
                 block("sv", "data_value", "add", QString(), {}, var("s")),
                 block("cv", "data_value", "add", QString(), {}, var("c"))},
                tables({"c", "s"}));
}

// What one workload runs and what of its end state both sides compare.
struct Workload
{
    QString name;
    QString program;
    int objects = 1;         // picture objects each running `program`; 0: the page runs it
    QStringList variables;   // of the (first) object or the page
    QStringList lists;
    bool moves = false;      // every object's move from its start
    bool clones = false;     // the clones left (none)
};

Workload workload(const QString &name, const QString &program, int objects = 1,
                  const QStringList &variables = {}, const QStringList &lists = {},
                  bool moves = false, bool clones = false)
{
    Workload work;
    work.name = name;
    work.program = program;
    work.objects = objects;
    work.variables = variables;
    work.lists = lists;
    work.moves = moves;
    work.clones = clones;
    return work;
}

// The end state of one side, in the player's terms (y upwards).
struct EndState
{
    QMap<QString, QJsonValue> variables;
    QMap<QString, QJsonArray> lists;
    QVector<QPointF> moves;
    int clones = 0;
};

// Guarded: a clone's engine goes with the clone, also in the middle of a round.
// A vector: a list would hold each guard in an allocation of its own, made
// again whenever clones come and go.
using Engines = QVector<QPointer<CBlockrunner>>;

// Brings `known` to the page's engines, in the page's order. The guards of
// engines still there stay: a clone that comes or goes changes one place in
// the list, and a guard made anew looks its engine up in a table of the
// whole process.
void enginesOf(CPage *page, Engines &known)
{
    const QList<QObject *> engines = page->engines();
    const int count = engines.size();
    int k = 0; // known[0, k) stand as engines[0, i) have them
    for (int i = 0; i < count; ++i) {
        QObject *engine = engines.at(i);
        if (k < known.size() && known.at(k).data() == engine) {
            ++k;
            continue;
        }
        if (k + 1 < known.size() && known.at(k + 1).data() == engine) {
            known.remove(k++); // the one before it went
            continue;
        }
        auto *runner = qobject_cast<CBlockrunner *>(engine);
        if (!runner)
            continue;
        if (k < known.size() && i + 1 < count && known.at(k).data() == engines.at(i + 1))
            known.insert(k++, runner); // a new one before a known one
        else if (k < known.size())
            known[k++] = runner;
        else
            known.insert(k++, runner);
    }
    known.erase(known.begin() + k, known.end());
}

Engines enginesOf(CPage *page)
{
    Engines result;
    enginesOf(page, result);
    return result;
}

// The engines `engines` guards into `plain`, by plain pointer, place for
// place (as they are gathered, none is gone).
void plainOf(const Engines &engines, QVector<CBlockrunner *> &plain)
{
    plain.resize(engines.size());
    for (int i = 0; i < engines.size(); ++i)
        plain[i] = engines.at(i).data();
}

// True while some script stands between its hat and its end.
bool busy(const Engines &engines)
{
    return std::any_of(engines.cbegin(), engines.cend(), [](const QPointer<CBlockrunner> &engine) {
        return engine && engine->hasScriptUnderWay();
    });
}

// A page made for one workload: its objects (each with its start) and the
// displays of the variables and lists of the first object or the page.
struct Scene
{
    IDocument *doc = nullptr;
    CPage *page = nullptr;
    QList<CKVRootObject *> objects;
    QVector<QPointF> starts;
    QMap<QString, CKVRootObject *> displays;
    CBlockrunner *engine = nullptr; // of the first object or the page
};

void addDisplays(IFramework *fw, Scene &scene, const QString &program, bool onPage,
                 const QString &owner)
{
    const QJsonObject top = QJsonDocument::fromJson(program.toUtf8()).object();
    for (const char *table : {"variables", "lists"}) {
        const int type = qstrcmp(table, "lists") == 0 ? OT_VP_LIST : OT_VP_VARIABLE;
        for (const QJsonValue &v : top.value(QLatin1String(table)).toArray()) {
            CKVRootObject *display = fw->createObject(type, -1, true, scene.page);
            if (!display)
                continue;
            display->setOtherParams("vp_name", v.toObject().value("name").toString());
            display->setOtherParams("vp_scope_page", onPage);
            display->setOtherParams("vp_owner", owner);
            scene.page->addObject(display, QPointF(0, 0), false, false);
            if (type == OT_VP_VARIABLE)
                scene.displays.insert(v.toObject().value("name").toString(), display);
        }
    }
}

bool makeScene(IFramework *fw, const Workload &work, Scene &scene)
{
    scene.doc = fw->newDocument(0, QString());
    fw->setCurrentDocument(scene.doc);
    scene.page = dynamic_cast<CPage *>(scene.doc->getCurrentPage());
    if (!scene.page)
        return false;
    scene.page->setRect(QRectF(0, 0, 480, 360));
    if (work.objects == 0) {
        addDisplays(fw, scene, work.program, true, scene.page->getGuid());
        scene.page->setNamedProperty("vpjson", work.program);
        scene.engine = qobject_cast<CBlockrunner *>(scene.page->getEngine());
        return scene.engine != nullptr;
    }
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(QColor(60, 120, 200));
    for (int i = 0; i < work.objects; ++i) {
        CKVRootObject *obj = fw->createImageObject(OT_IMAGE, picture, -1, true, scene.page);
        // One object in the middle; more spread over a grid of ten columns,
        // far enough from the page's edges that the circles they run (a radius
        // of some 38 around their start, turned boxes of up to 57 across) never
        // reach one. The player runs without a renderer, which gives a sprite
        // no bounds: its bounce does nothing, where ours would turn an object
        // at an edge and the two would end elsewhere. Ours still tests the
        // edges on every pass.
        const QPointF at = work.objects == 1 ? QPointF(220, 160)
                                             : QPointF(55 + 37 * (i % 10), 90 + 16 * (i / 10 % 10));
        if (!obj || !scene.page->addObject(obj, at, false, false))
            return false;
        obj->setOtherParams("object_name", work.objects == 1 ? QStringLiteral("Sprite")
                                                              : QStringLiteral("Sprite%1").arg(i + 1));
        if (i == 0)
            addDisplays(fw, scene, work.program, false, obj->getObjectGUID());
        obj->setOtherParams("vpjson", work.program);
        auto *engine = qobject_cast<CBlockrunner *>(scene.page->objectEngine(obj));
        if (!engine)
            return false;
        if (i == 0)
            scene.engine = engine;
        scene.objects.append(obj);
        scene.starts.append(obj->getPos());
    }
    return true;
}

struct OurRun
{
    double ms = -1;
    double cpuMs = -1; // the processor time the process spent in the run (all threads)
    qint64 ticks = 0;
    int clones = 0; // on the page when the last script ended
};

// The processor time of this process so far, in ms: on a shared machine the
// wall time of a run also holds the time others had the processor.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

int clonesOn(CPage *page)
{
    int count = 0;
    for (CKVRootObject *obj : page->getAllObjects(false, false)) {
        if (!obj->getOtherParams(QStringLiteral("vpcloneparent")).toString().isEmpty())
            ++count;
    }
    return count;
}

// Ticks every engine of the page back to back until no script is left running
// for two rounds (a message sent in the last round gets its receivers started).
// A run's times, taken at the end of the tick after which no script is found
// under way (as the player's are taken at the end of the step after which no
// thread is live); the quiet tick that confirms it is not counted. Asking
// every engine whether a script is under way costs about as much as a tick
// of a short loop, so while scripts run it is asked on every kLookEvery-th
// tick only: the time then holds up to kLookEvery - 1 quiet ticks after the
// last script ended (against ours), never less than the engines' work.
void finish(OurRun &run, const QElapsedTimer &clock, double cpuStart)
{
    run.ms = clock.nsecsElapsed() / 1e6;
    run.cpuMs = processCpuMs() - cpuStart;
}

OurRun runBackToBack(IDocument *doc, CPage *page, qint64 limitMs)
{
    OurRun run;
    QString unusedText;
    bool unusedFlag = false;
    QVariant unusedValue;
    QElapsedTimer clock;
    const double cpuStart = processCpuMs();
    clock.start();
    doc->runProgram(1, QString(), QString(), QString(), unusedText, unusedFlag, unusedValue);
    // Gathered again whenever an engine was made or went (clones) or moved page.
    quint64 seen = CBlockrunner::enginesChanged();
    Engines engines = enginesOf(page);
    // The same engines by plain pointer, taken while none came or went: a
    // guard is asked only in a tick after one of its engines' ticks changed
    // the engines (a clone made or gone), so the bench's own asking costs
    // next to nothing.
    QVector<CBlockrunner *> plain;
    plainOf(engines, plain);
    constexpr qint64 kLookEvery = 16;
    int quiet = 0;
    qint64 ticks = 0;
    while (quiet < 2) {
        const int count = plain.size();
        int i = 0;
        for (; i < count && CBlockrunner::enginesChanged() == seen; ++i) {
            if (CBlockrunner *engine = plain.at(i))
                engine->process();
        }
        for (; i < count; ++i) {
            if (CBlockrunner *engine = engines.at(i).data())
                engine->process();
        }
        ++ticks;
        if (CBlockrunner::enginesChanged() != seen) {
            seen = CBlockrunner::enginesChanged();
            enginesOf(page, engines);
            plainOf(engines, plain);
        }
        run.ticks = ticks;
        // After a quiet tick the next one is looked at too: it confirms.
        if (quiet == 0 && run.ticks % kLookEvery != 1)
            continue;
        quiet = busy(engines) ? 0 : quiet + 1;
        if (quiet == 1)
            finish(run, clock, cpuStart);
        if ((run.ticks & 1023) == 1 && clock.elapsed() > limitMs) {
            std::printf("  ours: still running after %lld ms\n", static_cast<long long>(limitMs));
            finish(run, clock, cpuStart);
            break;
        }
    }
    run.clones = clonesOn(page);
    doc->runProgram(0, QString(), QString(), QString(), unusedText, unusedFlag, unusedValue);
    return run;
}

// The page's engine on its own 10 ms timer, as a program runs: the event loop
// turns until no script has been under way for two of its ticks.
OurRun runOnTimer(IDocument *doc, CBlockrunner *engine, qint64 limitMs)
{
    OurRun run;
    QString unusedText;
    bool unusedFlag = false;
    QVariant unusedValue;
    QEventLoop loop;
    int quiet = 0;
    // Connected after the engine's own slot: it sees each tick's outcome.
    auto *timer = engine->findChild<QTimer *>();
    if (!timer)
        return run;
    QElapsedTimer clock;
    double cpuStart = 0;
    const QMetaObject::Connection ticked = QObject::connect(timer, &QTimer::timeout, &loop, [&] {
        ++run.ticks;
        quiet = engine->hasScriptUnderWay() ? 0 : quiet + 1;
        if (quiet == 1)
            finish(run, clock, cpuStart);
        if (quiet >= 2)
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, [&] {
        std::printf("  ours: still running after %lld ms\n", static_cast<long long>(limitMs));
        loop.quit();
    });
    // What earlier runs and the page's making left to the event loop (objects
    // deleted later, the scene's updates) is no work of this run's program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    cpuStart = processCpuMs();
    clock.start();
    doc->runProgram(1, QString(), QString(), QString(), unusedText, unusedFlag, unusedValue);
    loop.exec();
    if (quiet < 1)
        finish(run, clock, cpuStart);
    QObject::disconnect(ticked);
    doc->runProgram(0, QString(), QString(), QString(), unusedText, unusedFlag, unusedValue);
    return run;
}

// The value of a variable display, as the page shows it.
QString displayText(CKVRootObject *display)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        display->GetSpecialProperty(5003, out);
    }
    QDataStream in(bytes);
    QString text;
    in >> text;
    return text;
}

EndState ourEnd(const Workload &work, const Scene &scene, const OurRun &run)
{
    EndState end;
    for (const QString &name : work.variables) {
        if (CKVRootObject *display = scene.displays.value(name))
            end.variables.insert(name, displayText(display));
    }
    for (const QString &name : work.lists) {
        QJsonArray items;
        const int length = scene.engine->getList(name, "list_lengthoflist", QString(), -1).toInt();
        for (int i = 1; i <= length; ++i)
            items.append(scene.engine->getList(name, "list_itemoflist", QString(), i).toString());
        end.lists.insert(name, items);
    }
    if (work.moves) {
        for (int i = 0; i < scene.objects.size(); ++i) {
            const QPointF moved = scene.objects.at(i)->getPos() - scene.starts.at(i);
            end.moves.append(QPointF(moved.x(), -moved.y()));
        }
    }
    end.clones = run.clones;
    return end;
}

struct TheirRun
{
    double ms = -1;
    QString problem;
    EndState end;
};

QString targetName(const Workload &work, int i)
{
    return work.objects == 1 ? QStringLiteral("Sprite") : QStringLiteral("Sprite%1").arg(i + 1);
}

QJsonObject targetOf(const QJsonArray &targets, const Workload &work, int i)
{
    for (const QJsonValue &t : targets) {
        const QJsonObject target = t.toObject();
        if (work.objects == 0 ? target.value("isStage").toBool()
                              : target.value("name").toString() == targetName(work, i))
            return target;
    }
    return QJsonObject();
}

TheirRun runScratch(const QString &sb3, const Workload &work)
{
    TheirRun run;
    const QString node = QStandardPaths::findExecutable("node");
    const QString runner = QStringLiteral(VMC_SCRATCH_DIR "/run.js");
    if (node.isEmpty()) {
        run.problem = "node is not installed";
        return run;
    }
    if (!QFileInfo::exists(QStringLiteral(VMC_SCRATCH_DIR "/node_modules/scratch-vm/package.json"))) {
        run.problem = "the player is not installed: run npm ci in tools/scratch";
        return run;
    }
    QTemporaryDir folder;
    const QString projectFile = folder.filePath("project.json");
    QProcess player;
    player.start(node, {runner, "--timeout", "600000", "--project-out", projectFile, sb3});
    if (!player.waitForFinished(700000)) {
        player.kill();
        player.waitForFinished();
        run.problem = "the player did not finish";
        return run;
    }
    const QJsonObject state = QJsonDocument::fromJson(player.readAllStandardOutput()).object();
    if (!state.value("valid").toBool()) {
        run.problem = "not a valid project: " + state.value("validationError").toString().left(300);
        return run;
    }
    if (!state.value("finished").toBool() || !state.value("errors").toArray().isEmpty()) {
        run.problem = "did not finish cleanly: " +
                      QString::fromUtf8(QJsonDocument(state.value("errors").toArray()).toJson(QJsonDocument::Compact)).left(300);
    }
    run.ms = state.value("runMs").toDouble();
    const QJsonArray targets = state.value("targets").toArray();
    QJsonArray starts;
    QFile project(projectFile);
    if (project.open(QIODevice::ReadOnly))
        starts = QJsonDocument::fromJson(project.readAll()).object().value("targets").toArray();
    const QJsonObject first = targetOf(targets, work, 0);
    for (const QString &name : work.variables)
        run.end.variables.insert(name, first.value("variables").toObject().value(name));
    for (const QString &name : work.lists)
        run.end.lists.insert(name, first.value("lists").toObject().value(name).toArray());
    if (work.moves) {
        for (int i = 0; i < work.objects; ++i) {
            const QJsonObject end = targetOf(targets, work, i);
            const QJsonObject start = targetOf(starts, work, i);
            run.end.moves.append(QPointF(end.value("x").toDouble() - start.value("x").toDouble(),
                                         end.value("y").toDouble() - start.value("y").toDouble()));
        }
    }
    for (const QJsonValue &t : targets)
        run.end.clones += t.toObject().value("clones").toInt();
    return run;
}

// A value as text; numbers as the shortest text that reads back the same.
QString plainText(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

bool sameValue(const QJsonValue &ours, const QJsonValue &theirs)
{
    const QString a = plainText(ours), b = plainText(theirs);
    if (a == b)
        return true;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    return okA && okB && std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(y));
}

// Where the two end states differ (empty: nowhere), at most a few lines.
QStringList differences(const Workload &work, const EndState &ours, const EndState &theirs)
{
    QStringList found;
    auto shorten = [](const QString &s) { return s.size() > 40 ? s.left(37) + "..." : s; };
    for (const QString &name : work.variables) {
        const QJsonValue a = ours.variables.value(name), b = theirs.variables.value(name);
        if (!sameValue(a, b))
            found << QStringLiteral("%1: ours %2, theirs %3").arg(name, shorten(plainText(a)), shorten(plainText(b)));
    }
    for (const QString &name : work.lists) {
        const QJsonArray a = ours.lists.value(name), b = theirs.lists.value(name);
        if (a.size() != b.size()) {
            found << QStringLiteral("list %1: ours %2 items, theirs %3").arg(name).arg(a.size()).arg(b.size());
            continue;
        }
        for (int i = 0; i < a.size(); ++i) {
            if (!sameValue(a.at(i), b.at(i))) {
                found << QStringLiteral("list %1 item %2: ours %3, theirs %4")
                             .arg(name).arg(i + 1).arg(plainText(a.at(i)), plainText(b.at(i)));
                break;
            }
        }
    }
    if (work.moves) {
        int differ = 0;
        QString first;
        for (int i = 0; i < ours.moves.size() && i < theirs.moves.size(); ++i) {
            const QPointF d = ours.moves.at(i) - theirs.moves.at(i);
            if (std::abs(d.x()) > 1e-3 || std::abs(d.y()) > 1e-3) {
                if (differ++ == 0)
                    first = QStringLiteral("%1 moved ours (%2, %3), theirs (%4, %5)")
                                .arg(targetName(work, i))
                                .arg(ours.moves.at(i).x()).arg(ours.moves.at(i).y())
                                .arg(theirs.moves.at(i).x()).arg(theirs.moves.at(i).y());
            }
        }
        if (ours.moves.size() != theirs.moves.size())
            found << QStringLiteral("moves: ours %1 objects, theirs %2").arg(ours.moves.size()).arg(theirs.moves.size());
        else if (differ)
            found << QStringLiteral("%1 of %2 objects end elsewhere; %3").arg(differ).arg(ours.moves.size()).arg(first);
    }
    if (work.clones && ours.clones != theirs.clones)
        found << QStringLiteral("clones left: ours %1, theirs %2").arg(ours.clones).arg(theirs.clones);
    return found;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Row
{
    QString name;
    double ours = -1;
    double oursCpu = -1; // our median processor time
    double theirs = -1;
    double lowest = -1; // the lowest ratio of one run beside the other's run of the same number
    QString state;
};

// One run of ours on `scene`: back to back, or on the page engine's timer.
OurRun runOurs(const Workload &work, const Scene &scene, bool backToBack)
{
    return work.objects == 0 && !backToBack ? runOnTimer(scene.doc, scene.engine, 600000)
                                            : runBackToBack(scene.doc, scene.page, 600000);
}

// How long our next run waits after a player's run has ended.
constexpr unsigned long kSettleMs = 300;

// Runs the workload `runs` times on each side; false where our side could not run it.
// Each of our runs is followed by the player's run of the same number, so that a
// slow stretch of the host weighs on both runs of a pair rather than on a whole
// side.
bool bench(IFramework *fw, const Workload &work, const QString &sb3, int runs, bool backToBack,
           bool oursOnly, Row &row)
{
    row.name = work.name;
    std::printf("%s\n", qPrintable(work.name));
    std::fflush(stdout);
    std::vector<double> ours, oursCpu, theirs;
    EndState ourState, theirState;
    bool exported = false;
    QString playerProblem; // set once the player could not run: it is not asked again
    for (int i = 0; i < runs; ++i) {
        // An unmeasured run first: the measured one starts with the engine's
        // code and data in the processor's caches, as in a program that is
        // running, rather than where the player's run left them.
        Scene warm;
        if (makeScene(fw, work, warm)) {
            runOurs(work, warm, backToBack);
            fw->closeDocument(warm.doc);
        }
        Scene scene;
        if (!makeScene(fw, work, scene)) {
            std::printf("  the engine did not take the program\n");
            return false;
        }
        if (i == 0) {
            // Exported before it runs, so that clones made by the run are no sprites.
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out << sb3;
            }
            QDataStream in(bytes);
            exported = scene.page->exportProgram(PROGRAM_EXPORT_SCRATCH3, in);
        }
        const OurRun run = runOurs(work, scene, backToBack);
        std::printf("  ours:       %10.1f ms  (processor %.1f ms, %lld ticks)\n", run.ms, run.cpuMs,
                    static_cast<long long>(run.ticks));
        std::fflush(stdout);
        ours.push_back(run.ms);
        oursCpu.push_back(run.cpuMs);
        if (i == 0)
            ourState = ourEnd(work, scene, run);
        fw->closeDocument(scene.doc);
        if (oursOnly || !exported || !playerProblem.isEmpty())
            continue;
        const TheirRun their = runScratch(sb3, work);
        if (their.ms < 0) {
            playerProblem = their.problem;
            continue;
        }
        // Whatever the player's process leaves the machine doing as it ends
        // falls before our next run, not into it.
        QThread::msleep(kSettleMs);
        std::printf("  scratch-vm: %10.1f ms\n", their.ms);
        if (!their.problem.isEmpty())
            std::printf("  scratch-vm: %s\n", qPrintable(their.problem));
        std::fflush(stdout);
        theirs.push_back(their.ms);
        if (i == 0)
            theirState = their.end;
    }
    row.ours = median(ours);
    row.oursCpu = median(oursCpu);
    if (oursOnly) {
        row.state = "player not run";
        return true;
    }
    if (!exported) {
        std::printf("  scratch-vm: not run (the page could not be exported)\n");
        row.state = "not exported";
        return true;
    }
    if (!playerProblem.isEmpty()) {
        std::printf("  scratch-vm: not run (%s)\n", qPrintable(playerProblem));
        row.state = "player did not run";
        return true;
    }
    row.theirs = median(theirs);
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
        const double ratio = ours[i] > 0 ? theirs[i] / ours[i] : 0;
        row.lowest = row.lowest < 0 ? ratio : std::min(row.lowest, ratio);
    }
    const QStringList differ = differences(work, ourState, theirState);
    row.state = differ.isEmpty() ? QStringLiteral("same") : QStringLiteral("DIFFERS");
    for (const QString &name : work.variables)
        std::printf("  end:        %s = %s\n", qPrintable(name),
                    qPrintable(plainText(ourState.variables.value(name)).left(40)));
    for (const QString &line : differ)
        std::printf("  DIFFERS:    %s\n", qPrintable(line));
    std::printf("  median:     ours %.1f ms, scratch-vm %.1f ms: ours is %.2fx as fast (lowest run %.2fx)\n",
                row.ours, row.theirs, row.ours > 0 ? row.theirs / row.ours : 0.0, row.lowest);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    QString only;
    bool backToBack = false;
    bool oursOnly = false;
    int loops = 1000000;
    bool arithmeticOnly = false;
    auto usage = [] {
        std::fprintf(stderr, "usage: bench_blockrunner [--runs n] [--only text] [--back-to-back] [--ours-only]"
                             " [program.vpjson ...]\n"
                             "       bench_blockrunner --arithmetic [loops]\n");
        return 2;
    };
    if (!args.isEmpty() && args.first() == QStringLiteral("--arithmetic")) {
        if (args.size() > 2)
            return usage();
        arithmeticOnly = true;
        runs = 1;
        if (args.size() == 2) {
            bool ok = false;
            loops = args.at(1).toInt(&ok);
            if (!ok || loops < 1) {
                std::fprintf(stderr, "the loop count must be a whole number above 0\n");
                return 2;
            }
        }
        args.clear();
    }
    QList<Workload> workloads;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QStringLiteral("--back-to-back")) {
            backToBack = true;
            continue;
        }
        if (arg == QStringLiteral("--ours-only")) {
            oursOnly = true;
            continue;
        }
        if ((arg == QStringLiteral("--runs") || arg == QStringLiteral("--only")) && i + 1 < args.size()) {
            if (arg == QStringLiteral("--only")) {
                only = args.at(++i);
                continue;
            }
            bool ok = false;
            runs = args.at(++i).toInt(&ok);
            if (!ok || runs < 1)
                return usage();
            continue;
        }
        if (arg.startsWith(QStringLiteral("--")))
            return usage();
        QFile file(arg);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(arg));
            return 2;
        }
        Workload work;
        work.name = arg;
        work.program = QString::fromUtf8(file.readAll());
        // Both sides' end values of the program's own variables and lists.
        const QJsonObject top = QJsonDocument::fromJson(work.program.toUtf8()).object();
        for (const QJsonValue &v : top.value("variables").toArray())
            work.variables.append(v.toObject().value("name").toString());
        for (const QJsonValue &l : top.value("lists").toArray())
            work.lists.append(l.toObject().value("name").toString());
        workloads.append(work);
    }
    const QString arithmeticName = QStringLiteral("arithmetic (repeat %1 x change i, set s to s + i x 2)")
                                       .arg(QLocale(QLocale::English).toString(loops));
    if (arithmeticOnly) {
        workloads.append(workload(arithmeticName, arithmeticLoop(loops), 1, {"s"}));
    } else if (workloads.isEmpty()) {
        workloads.append(workload("ifs (repeat 1,000,000 x 4 ifs)", repeatOfIfs()));
        workloads.append(workload("broadcasts (repeat 10,000 x broadcast and wait)", repeatOfBroadcasts()));
        workloads.append(workload("objects (100 objects x repeat 1,000 x move, turn, bounce)", repeatOfMoves(), 100,
                          {}, {}, true));
        workloads.append(workload(arithmeticName, arithmeticLoop(loops), 1, {"s"}));
        workloads.append(workload("lists (10,000 x add, then item, replace, length)", listWorkload(), 1,
                          {"n", "last"}, {"L"}));
        workloads.append(workload("clones (300 clones x repeat 10 x move, turn; delete)", clonesWorkload(), 1,
                          {"made"}, {}, true, true));
        workloads.append(workload("recursion (10 x fib 14 as a custom block)", recursionWorkload(), 1, {"r"}));
        workloads.append(workload("strings (3,000 x join, letter of, length)", stringWorkload(), 1, {"s", "n"}));
        workloads.append(workload("no refresh (page engine, 10 ms timer: custom block, repeat 100,000)",
                          noRefreshWorkload(), 0, {"c", "s"}));
    }

    CreateFramework(0);
    PictureFactory factory;
    IFramework *fw = GetFramework();
    fw->setObjectCallback(&factory);
    fw->setEnabled(true);
    QTemporaryDir folder;
    int status = 0;
    QList<Row> rows;
    for (int i = 0; i < workloads.size(); ++i) {
        if (!only.isEmpty() && !workloads.at(i).name.contains(only))
            continue;
        Row row;
        if (!bench(fw, workloads.at(i), folder.filePath(QStringLiteral("program-%1.sb3").arg(i + 1)), runs,
                   backToBack, oursOnly, row))
            status = 1;
        rows.append(row);
    }
    std::printf("\n%-72s %10s %10s %10s %8s %8s  %s\n", "workload (median of runs)", "ours ms", "ours cpu",
                "player ms",
                "ratio", "lowest", "end state");
    for (const Row &row : qAsConst(rows)) {
        std::printf("%-72s %10.1f %10.1f %10.1f %7.2fx %7.2fx  %s\n", qPrintable(row.name), row.ours, row.oursCpu,
                    row.theirs, row.ours > 0 && row.theirs > 0 ? row.theirs / row.ours : 0.0,
                    row.lowest, qPrintable(row.state));
    }
    fw->setObjectCallback(nullptr);
    ReleaseFramework();
    return status;
}
