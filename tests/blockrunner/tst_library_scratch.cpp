#include "EngineFixture.h"
#include "LibraryHarness.h"
#include "ScratchPlayer.h"
#include "TestFixtures.h"
#include "TestMain.h"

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

namespace librarysample {


// Lists what of a project read by the parser is no opcode, input, field or menu
// of the player: its primitives and hats, the block specs it translates old
// projects with, the pen extension's own description, and the argument names
// its block functions read.
const char *const kDefinedCheck = R"JS(
const fs = require('fs');
const path = require('path');
const vmDir = path.join(process.cwd(), 'node_modules', 'scratch-vm');
const VM = require('scratch-vm');
const specMap = require(path.join(vmDir, 'src/serialization/sb2_specmap.js'));
const Pen = require(path.join(vmDir, 'src/extensions/scratch3_pen/index.js'));
const vm = new VM();
vm.extensionManager.loadExtensionIdSync('pen');
const opcodes = new Set([...Object.keys(vm.runtime._primitives), ...Object.keys(vm.runtime._hats)]);
const known = {};
const menus = {};
const entry = (op) => known[op] || (known[op] = {names: new Set()});
for (const spec of Object.values(specMap)) {
    const e = entry(spec.opcode);
    for (const a of spec.argMap || []) {
        if (a.type === 'field') e.names.add(a.fieldName);
        if (a.type !== 'input') continue;
        e.names.add(a.inputName);
        if (a.inputOp && !/^(math_|text$|colour_picker)/.test(a.inputOp))
            (menus[a.inputOp] || (menus[a.inputOp] = new Set())).add(a.inputName);
    }
}
const info = new Pen(vm.runtime).getInfo();
for (const b of info.blocks) {
    if (typeof b !== 'object' || !b.opcode) continue;
    const e = entry('pen_' + b.opcode);
    for (const [name, arg] of Object.entries(b.arguments || {})) {
        e.names.add(name);
        if (arg.menu) (menus['pen_menu_' + arg.menu] || (menus['pen_menu_' + arg.menu] = new Set())).add(arg.menu);
    }
}
const argNames = new Set();
for (const f of fs.readdirSync(path.join(vmDir, 'src/blocks'))) {
    const text = fs.readFileSync(path.join(vmDir, 'src/blocks', f), 'utf8');
    for (const m of text.matchAll(/args\.([A-Za-z_0-9]+)/g)) argNames.add(m[1]);
}
const problems = [];
const project = JSON.parse(fs.readFileSync(process.argv[1], 'utf8'));
for (const target of project.targets) {
    for (const [id, b] of Object.entries(target.blocks)) {
        if (Array.isArray(b)) continue;
        const names = [...Object.keys(b.inputs || {}), ...Object.keys(b.fields || {})];
        if (b.shadow) {
            if (!menus[b.opcode]) { problems.push(`${b.opcode}: no menu of the player`); continue; }
            for (const n of names) if (!menus[b.opcode].has(n)) problems.push(`${b.opcode}.${n}: no field of the menu`);
            continue;
        }
        if (!opcodes.has(b.opcode)) { problems.push(`${b.opcode}: no opcode of the player`); continue; }
        const allowed = known[b.opcode] ? known[b.opcode].names : new Set();
        for (const n of names) if (!allowed.has(n) && !argNames.has(n)) problems.push(`${b.opcode}.${n}: not read by the player`);
    }
}
process.stdout.write(JSON.stringify(problems));
)JS";

// The engine's program JSON, one script after another.
class Sample
{
public:
    // A block; the first of a script is its top.
    QString add(const QString &opcode, const QJsonObject &inputs = QJsonObject(),
                const QJsonObject &fields = QJsonObject(), const QString &parent = QString())
    {
        const QString id = QStringLiteral("s%1").arg(m_blocks.size());
        QJsonObject b{{"id", id}, {"opcode", opcode}, {"topLevel", parent.isEmpty()}, {"inputs", inputs},
                      {"fields", fields}, {"next", QJsonValue()}};
        if (!parent.isEmpty())
            b.insert("parent", parent);
        else
            m_last = id;
        m_index.insert(id, m_blocks.size());
        m_blocks.append(b);
        return id;
    }
    // The next block of the script.
    QString then(const QString &opcode, const QJsonObject &inputs = QJsonObject(),
                 const QJsonObject &fields = QJsonObject())
    {
        const QString previous = m_last;
        const int at = m_index.value(previous);
        const QString id = add(opcode, inputs, fields, previous);
        QJsonObject prev = m_blocks.at(at).toObject();
        prev.insert("next", id);
        m_blocks.replace(at, prev);
        m_last = id;
        return id;
    }
    // A reporter plugged into the block made next: {"value": literal, "extern": id}.
    QJsonObject reporter(const QString &opcode, const QJsonObject &fields = QJsonObject(),
                         const QJsonObject &inputs = QJsonObject())
    {
        const QString owner = QStringLiteral("s%1").arg(m_blocks.size() + 1);
        return QJsonObject{{"value", "1"}, {"extern", add(opcode, inputs, fields, owner)}};
    }
    QString text() const
    {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"blocks", m_blocks}}).toJson(QJsonDocument::Compact));
    }

private:
    QJsonArray m_blocks;
    QHash<QString, int> m_index;
    QString m_last; // the script's last block so far
};

QJsonObject v(const QString &text)
{
    return QJsonObject{{"value", text}};
}

} // namespace librarysample

namespace librarysample {

// A page whose script uses every costume, fade, size, visibility, layer,
// sensing, timer, date, drag-mode and pen block: exported as a Scratch project
// it is read and played to its end by the independent player, uses only
// opcodes, inputs, fields and menus the player defines, and ends where it
// started and hidden, as on our engines. The program text of every
// block is valid Python.
//
// Deliberate differences, not compared: blocks without a Scratch counterpart
// are zero waits (previous costume, fades, resize mode and anchor, timer start
// and stop, timer visibility, pen type); width and height become the one size
// of Scratch (set and change size; the width and height reporters read the
// size); the costume position becomes the costume of that name; touching
// "_others_" is written as touching the mouse; the transparency parameter runs
// 0..255 (opaque at 255) here and 0..100 (invisible at 100) there.
class TestLibraryScratch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;


    // Every block of this library, a script's worth: the size ends at 180 %
    // (width 180 of 100 here), the object hidden.
    static Sample sample(const QString &other)
    {
        Sample s;
        s.add("event_whenflagclicked");
        s.then("looks_switchcostumeto", {},
               {{"COSTUME", s.reporter("looks_costumenumbername", {{"NUMBER_NAME", v("number")}})}});
        s.then("looks_switchcostumeto", {}, {{"COSTUME", v("costume1")}});
        s.then("looks_switchcostumetoindex", {{"COSTUMEIDX", v("1")}});
        s.then("looks_nextcostume");
        s.then("looks_prevcostume");
        s.then("looks_fadeoutsec", {{"SECS", v("0")}});
        s.then("looks_fadeinsec", {{"SECS", v("0.05")}});
        s.then("looks_resizemode", {}, {{"RESIZE_MODE", v("lock")}});
        s.then("looks_resizealign", {}, {{"RESIZE_ALIGN", v("center")}});
        s.then("looks_setheightto", {{"HEIGHT", v("90")}});
        s.then("looks_changeheightby", {{"DHEIGHT", v("10")}});
        s.then("looks_setwidthto", {{"WIDTH", v("150")}});
        s.then("looks_changewidthby", {{"DWIDTH", v("30")}});
        s.then("looks_goforwardbackwardlayers", {{"NUM", s.reporter("looks_width")}},
               {{"FORWARD_BACKWARD", v("backward")}});
        s.then("looks_goforwardbackwardlayers", {{"NUM", s.reporter("looks_height")}},
               {{"FORWARD_BACKWARD", v("forward")}});
        s.then("looks_gotofrontback", {}, {{"FRONT_BACK", v("front")}});
        s.then("looks_hide");
        s.then("looks_show");
        const QList<QPair<QString, QJsonObject>> reporters{
            {"sensing_touchingobject", {{"TOUCHINGOBJECTMENU", v("_mouse_")}}},
            {"sensing_touchingobject", {{"TOUCHINGOBJECTMENU", v("_edge_")}}},
            {"sensing_touchingobject", {{"TOUCHINGOBJECTMENU", v(other)}}},
            {"sensing_distanceto", {{"DISTANCETOMENU", v("_mouse_")}}},
            {"sensing_distanceto", {{"DISTANCETOMENU", v(other)}}},
            {"sensing_keypressed", {{"KEY_OPTION", v("left")}}},
            {"sensing_keypressed", {{"KEY_OPTION", v("any")}}},
            {"sensing_mousedown", {}},
            {"sensing_mousex", {}},
            {"sensing_mousey", {}},
            {"sensing_timer", {}},
            {"sensing_current", {{"CURRENTMENU", v("dayofweek")}}},
            {"sensing_dayssince2000", {}}};
        for (const auto &r : reporters)
            s.then("pen_changePenSizeBy", {{"SIZE", s.reporter(r.first, r.second)}});
        s.then("pen_changePenSizeBy",
               {{"SIZE", s.reporter("sensing_touchingcolor", {}, {{"COLOR", v("#00ff00")}})}});
        s.then("pen_changePenSizeBy",
               {{"SIZE", s.reporter("sensing_coloristouchingcolor", {},
                                    {{"COLOR", v("#ff0000")}, {"COLOR2", v("#0000ff")}})}});
        s.then("sensing_setdragmode", {}, {{"DRAG_MODE", v("draggable")}});
        s.then("sensing_timeroper", {}, {{"TIMER_OPER", v("start")}});
        s.then("sensing_timeroper", {}, {{"TIMER_OPER", v("reset")}});
        s.then("sensing_timervisible", {}, {{"VISIBLE", v("false")}});
        s.then("pen_clear");
        s.then("pen_setPenColorToColor", {{"COLOR", v("#3366cc")}});
        s.then("pen_changePenColorParamBy", {{"COLOR_PARAM", v("10")}}, {{"colorParam", v("color")}});
        s.then("pen_setPenColorParamTo", {{"COLOR_PARAM", v("50")}}, {{"colorParam", v("brightness")}});
        s.then("pen_setPenSizeTo", {{"SIZE", v("3")}});
        s.then("pen_setPenType", {}, {{"PEN_TYPE", QJsonObject{{"value", "marker"}, {"name", "Marker"}}}});
        s.then("pen_penDown");
        s.then("pen_stamp");
        s.then("pen_penUp");
        s.then("looks_hide");
        return s;
    }

private slots:
    void init() { f = std::make_unique<enginetest::PageFixture>(); }
    void cleanup() { f.reset(); }

    void samplePlaysLikeOurs()
    {
        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));

        auto *cat = new fwtest::TestShapeObject;
        cat->setOtherParams("object_name", "Cat");
        f->page->addObject(cat, QPointF(40, 30), false, false);
        auto *dog = new fwtest::TestShapeObject;
        dog->setOtherParams("object_name", "Dog");
        f->page->addObject(dog, QPointF(300, 200), false, false);
        cat->setOtherParams("vpjson", sample(dog->getObjectGUID()).text());
        dog->setOtherParams("vpjson", QString("{\"blocks\":[]}"));
        QVERIFY(f->page->objectEngine(cat));

        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(f->page, sb3));
        const QString projectFile = dir.filePath("project.json");
        const scratchtest::Played played = scratchtest::play(node, sb3, {"--project-out", projectFile});
        VMC_VERIFY_PLAYED(played);

        QProcess check;
        check.setWorkingDirectory(scratchtest::toolsDir());
        check.start(node, {"-e", kDefinedCheck, projectFile});
        QVERIFY(check.waitForFinished(120000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardError().right(4000).constData());
        const QByteArray problems = check.readAllStandardOutput();
        QCOMPARE(QString::fromUtf8(problems), QString("[]"));

        // Where the player started the cat, and where it left it.
        const QJsonObject start = played.startOf("Cat");
        const QJsonObject end = played.endOf("Cat");
        QVERIFY(!start.isEmpty() && !end.isEmpty());

        const QPointF centre = cat->GetGraphicsItemPtr()->sceneBoundingRect().center();
        QString text;
        bool flag = false;
        QVariant unused;
        f->doc->runProgram(1, QString(), QString(), QString(), text, flag, unused);
        QVERIFY(scratchtest::runToEnd(f->page, 60000));
        f->doc->runProgram(0, QString(), QString(), QString(), text, flag, unused);

        // The blocks of this library move nothing: both keep the start.
        QCOMPARE(end.value("x").toDouble(), start.value("x").toDouble());
        QCOMPARE(end.value("y").toDouble(), start.value("y").toDouble());
        QCOMPARE(end.value("direction").toDouble(), start.value("direction").toDouble());
        QCOMPARE(cat->GetGraphicsItemPtr()->sceneBoundingRect().center(), centre);
        // The player sizes sprites only against a renderer, which the headless
        // player has not: its size stays where it started, so sizes cannot be
        // compared; ours ends at 180 % as the script says.
        QCOMPARE(end.value("size").toDouble(), start.value("size").toDouble());
        QCOMPARE(cat->getSize(), QSizeF(180, 90));
        QCOMPARE(end.value("visible").toBool(), false);
        QCOMPARE(cat->isShowContent(), false);
    }

    // Every line of the program text parses as Python, with texts that hold
    // quotes, backslashes, markers and line breaks.
    void programTextIsPython()
    {
        if (vmctest::python3().isEmpty())
            QSKIP("python3 is not installed");
        const QString nasty = "it's \\ %1 %2\nnext";
        Sample s = sample(nasty);
        s.add("event_whenflagclicked");
        s.then("looks_switchcostumeto", {}, {{"COSTUME", v(nasty)}});
        s.then("looks_resizealign", {}, {{"RESIZE_ALIGN", v(nasty)}});
        s.then("looks_costumenumbername", {}, {{"NUMBER_NAME", v(nasty)}});
        s.then("sensing_keypressed", {}, {{"KEY_OPTION", v(nasty)}});
        s.then("sensing_touchingcolor", {{"COLOR", v(nasty)}});
        s.then("sensing_coloristouchingcolor", {{"COLOR", v(nasty)}, {"COLOR2", v(nasty)}});
        s.then("sensing_current", {}, {{"CURRENTMENU", v(nasty)}});
        s.then("pen_setPenColorToColor", {{"COLOR", v(nasty)}});
        s.then("pen_changePenColorParamBy", {{"COLOR_PARAM", v("1")}}, {{"colorParam", v(nasty)}});
        s.then("pen_setPenType", {}, {{"PEN_TYPE", QJsonObject{{"value", nasty}, {"name", nasty}}}});
        s.then("pen_setPenType", {}, {{"PEN_TYPE", QJsonObject{{"value", QString("a/" + nasty)}}}});
        s.then("looks_switchcostumeto", {},
               {{"COSTUME", s.reporter("looks_costumenumbername", {{"NUMBER_NAME", v(nasty)}})}});
        s.then("pen_setPenColorToColor", {{"COLOR", s.reporter("sensing_timer")}});
        auto *shape = new fwtest::TestShapeObject;
        f->page->addObject(shape, QPointF(0, 0), false, false);
        CBlockrunner *engine = f->objectEngine(shape);
        engine->parseJsonString(s.text());
        const QStringList lines = engine->getCode("python", QString()).split("\r\n", Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 60);
        QStringList checked;
        for (const QString &line : lines)
            checked << line.trimmed();
        const vmctest::PythonRun run = vmctest::runPython(vmctest::kRefusedPythonLines,
                                                          QJsonDocument(QJsonArray::fromStringList(checked)).toJson());
        QVERIFY2(run.ok(), run.err.constData());
        QCOMPARE(QString::fromUtf8(run.out).trimmed(), QString("[]"));
    }
};

VMC_TEST_CLASS(TestLibraryScratch)
} // namespace librarysample

#include "tst_library_scratch.moc"
