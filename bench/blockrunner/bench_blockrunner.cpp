// The block engine beside the independent Scratch player: a program runs to
// its end in our engines (ticks back to back, no 10 ms timer), the page is
// exported as a Scratch 3 project, and tools/scratch/run.js plays that project
// in turbo mode. Prints both run times and how many times faster ours is.
//
//   bench_blockrunner [program.vpjson ... | --arithmetic [loops]]
//
// Without files it runs its own four programs: a green flag with a repeat of
// 1,000,000 around four ifs with empty conditions, a repeat of 10,000 around a
// broadcast and wait with one receiver, each the "vpjson" of one picture object
// on an otherwise empty page; 100 picture objects each running a repeat of
// 1,000 around move, turn and if on edge bounce; and the arithmetic loop (set i
// and s to 0, repeat 1,000,000 around change i by 1 and set s to s + i x 2),
// whose end value of s both sides print. `loops` replaces the arithmetic
// loop's 1,000,000 (a shorter run for a profiler).

#include "Page.h"

#include "blockrunner/core/Blockrunner.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The program's factory reduced to the picture kind (clones are made through it).
class PictureFactory : public IKvCallback
{
public:
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        if (type == OT_VP_VARIABLE)
            return createObject_vpparameter(0, int(kind), isNew);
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

// Guarded: a clone's engine goes with the clone, also in the middle of a round.
using Engines = QList<QPointer<CBlockrunner>>;

Engines enginesOf(CPage *page)
{
    Engines result;
    for (QObject *engine : page->engines()) {
        if (auto *runner = qobject_cast<CBlockrunner *>(engine))
            result.append(runner);
    }
    return result;
}

// True while some script stands between its hat and its end.
bool busy(const Engines &engines)
{
    return std::any_of(engines.cbegin(), engines.cend(), [](const QPointer<CBlockrunner> &engine) {
        return engine && engine->hasScriptUnderWay();
    });
}

struct OurRun
{
    double ms = -1;
    qint64 ticks = 0;
};

// Ticks every engine of the page back to back until no script is left running
// for two rounds (a message sent in the last round gets its receivers started).
OurRun runOurs(IDocument *doc, CPage *page, qint64 limitMs)
{
    OurRun run;
    QString unusedText;
    bool unusedFlag = false;
    QVariant unusedValue;
    QElapsedTimer clock;
    clock.start();
    doc->runProgram(1, QString(), QString(), QString(), unusedText, unusedFlag, unusedValue);
    // Gathered again whenever an engine was made or went (clones) or moved page.
    quint64 seen = CBlockrunner::enginesChanged();
    Engines engines = enginesOf(page);
    int quiet = 0;
    while (quiet < 2) {
        for (const QPointer<CBlockrunner> &engine : qAsConst(engines)) {
            if (engine)
                engine->process();
        }
        ++run.ticks;
        if (CBlockrunner::enginesChanged() != seen) {
            seen = CBlockrunner::enginesChanged();
            engines = enginesOf(page);
        }
        quiet = busy(engines) ? 0 : quiet + 1;
        if ((run.ticks & 1023) == 0 && clock.elapsed() > limitMs) {
            std::printf("  ours: still running after %lld ms\n", static_cast<long long>(limitMs));
            break;
        }
    }
    run.ms = clock.nsecsElapsed() / 1e6;
    doc->runProgram(0, QString(), QString(), QString(), unusedText, unusedFlag, unusedValue);
    return run;
}

struct TheirRun
{
    double ms = -1;
    QString problem;
    QJsonObject variables; // of the first sprite
};

TheirRun runScratch(const QString &sb3)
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
    QProcess player;
    player.start(node, {runner, "--timeout", "600000", sb3});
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
    for (const QJsonValue &target : state.value("targets").toArray()) {
        if (!target.toObject().value("isStage").toBool()) {
            run.variables = target.toObject().value("variables").toObject();
            break;
        }
    }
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

// `shown`: a variable of the (single) object whose end value both sides print.
bool bench(IFramework *fw, const QString &name, const QString &program, const QString &sb3,
           int objects = 1, const QString &shown = QString())
{
    IDocument *doc = fw->newDocument(0, QString());
    fw->setCurrentDocument(doc);
    auto *page = dynamic_cast<CPage *>(doc->getCurrentPage());
    if (!page)
        return false;
    page->setRect(QRectF(0, 0, 480, 360));
    CKVRootObject *shownDisplay = nullptr;
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(QColor(60, 120, 200));
    for (int i = 0; i < objects; ++i) {
        CKVRootObject *obj = fw->createImageObject(OT_IMAGE, picture, -1, true, page);
        // One object in the middle; more spread over a grid of ten columns.
        const QPointF at = objects == 1 ? QPointF(220, 160)
                                        : QPointF(20 + 44 * (i % 10), 20 + 32 * (i / 10 % 10));
        if (!obj || !page->addObject(obj, at, false, false))
            return false;
        obj->setOtherParams("object_name", objects == 1 ? QStringLiteral("Sprite")
                                                         : QStringLiteral("Sprite%1").arg(i + 1));
        obj->setOtherParams("vpjson", program);
        if (!shown.isEmpty()) {
            const QJsonArray table = QJsonDocument::fromJson(program.toUtf8()).object().value("variables").toArray();
            for (const QJsonValue &v : table) {
                CKVRootObject *display = fw->createObject(OT_VP_VARIABLE, -1, true, page);
                display->setOtherParams("vp_name", v.toObject().value("name").toString());
                display->setOtherParams("vp_scope_page", false);
                display->setOtherParams("vp_owner", obj->getObjectGUID());
                page->addObject(display, QPointF(0, 0), false, false);
                if (v.toObject().value("name").toString() == shown)
                    shownDisplay = display;
            }
        }
        if (!page->objectEngine(obj)) {
            std::printf("%s: the engine did not take the program\n", qPrintable(name));
            return false;
        }
    }

    // Exported before it runs, so that clones made by the run are no sprites.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << sb3;
    }
    QDataStream in(bytes);
    const bool exported = page->exportProgram(PROGRAM_EXPORT_SCRATCH3, in);

    const OurRun ours = runOurs(doc, page, 600000);
    std::printf("%s\n  ours:       %10.1f ms  (%lld ticks)\n", qPrintable(name), ours.ms,
                static_cast<long long>(ours.ticks));
    if (shownDisplay)
        std::printf("  ours:       %s = %s\n", qPrintable(shown), qPrintable(displayText(shownDisplay)));
    std::fflush(stdout);
    if (!exported) {
        std::printf("  scratch-vm: not run (the page could not be exported)\n");
        return true;
    }
    const TheirRun theirs = runScratch(sb3);
    if (theirs.ms < 0) {
        std::printf("  scratch-vm: not run (%s)\n", qPrintable(theirs.problem));
        return true;
    }
    std::printf("  scratch-vm: %10.1f ms\n", theirs.ms);
    if (!shown.isEmpty()) {
        const QJsonValue v = theirs.variables.value(shown);
        std::printf("  scratch-vm: %s = %s\n", qPrintable(shown),
                    qPrintable(v.isDouble() ? QString::number(v.toDouble(), 'f', 0) : v.toString()));
    }
    if (!theirs.problem.isEmpty())
        std::printf("  scratch-vm: %s\n", qPrintable(theirs.problem));
    std::printf("  ratio:      ours is %.1fx %s\n",
                ours.ms > 0 && theirs.ms > 0 ? std::max(theirs.ms / ours.ms, ours.ms / theirs.ms) : 0.0,
                theirs.ms >= ours.ms ? "faster" : "SLOWER");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<QPair<QString, QString>> programs;
    QStringList args = app.arguments().mid(1);
    // --arithmetic: the arithmetic loop alone.
    const bool arithmeticOnly = !args.isEmpty() && args.first() == QStringLiteral("--arithmetic") &&
                                args.size() <= 2;
    int loops = 1000000;
    if (arithmeticOnly && args.size() == 2) {
        bool ok = false;
        loops = args.at(1).toInt(&ok);
        if (!ok || loops < 1) {
            std::fprintf(stderr, "the loop count must be a whole number above 0\n");
            return 2;
        }
    }
    if (arithmeticOnly)
        args.clear();
    for (const QString &path : args) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 2;
        }
        programs.append({path, QString::fromUtf8(file.readAll())});
    }
    if (programs.isEmpty() && !arithmeticOnly) {
        programs.append({"repeat 1,000,000 x 4 ifs", repeatOfIfs()});
        programs.append({"repeat 10,000 x broadcast and wait", repeatOfBroadcasts()});
    }

    CreateFramework(0);
    PictureFactory factory;
    IFramework *fw = GetFramework();
    fw->setObjectCallback(&factory);
    fw->setEnabled(true);
    QTemporaryDir folder;
    int status = 0;
    for (int i = 0; i < programs.size(); ++i) {
        const QString name = args.isEmpty() ? QStringLiteral("program-%1 (%2)").arg(i + 1).arg(programs.at(i).first)
                                            : programs.at(i).first;
        if (!bench(fw, name, programs.at(i).second, folder.filePath(QStringLiteral("program-%1.sb3").arg(i + 1))))
            status = 1;
    }
    if (args.isEmpty() && !arithmeticOnly &&
        !bench(fw, "program-3 (100 objects x repeat 1,000 x move, turn, bounce)", repeatOfMoves(),
               folder.filePath(QStringLiteral("program-3.sb3")), 100))
        status = 1;
    if (args.isEmpty() && !bench(fw, QStringLiteral("program-4 (repeat %1 x change i, set s to s + i x 2)")
                                         .arg(QLocale(QLocale::English).toString(loops)),
                                 arithmeticLoop(loops),
                      folder.filePath(QStringLiteral("program-4.sb3")), 1, QStringLiteral("s")))
        status = 1;
    fw->setObjectCallback(nullptr);
    ReleaseFramework();
    return status;
}
