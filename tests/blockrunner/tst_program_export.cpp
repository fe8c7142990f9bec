/*
 * Takes programs out of the engine as Python text, Scratch blocks and .sb3 files, and checks what
 * comes out. Some tests use an engine without a page and compare its text or blocks directly; the
 * others store a program as "vpjson" on a page or its objects and go through the page's
 * exportProgram, which takes its request from a data stream. Where comparing texts is not enough,
 * python3 runs the exported program against a recording module or opens the .sb3 itself, and those
 * tests are skipped if it is not found. Each test gets a new page, and files go to temporary
 * folders.
 */
#include "EngineFixture.h"
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "framework/ObjectTypes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace probe;

namespace {

// Checks an .sb3 with python3's own zip and json readers: the project's
// structure, every "next" and "parent" naming a block of its target, the
// broadcasts the blocks use known to the stage, and each costume file present
// under its MD5. Prints "ok" and the number of targets, or what is wrong.
const char *const kCheckSb3 = R"PY(
import hashlib, json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = set(z.namelist())
p = json.loads(z.read('project.json'))
t = p['targets']
assert t[0]['isStage'] is True and t[0]['name'] == 'Stage', 'stage first'
assert all(not x['isStage'] for x in t[1:]), 'one stage'
known = t[0]['broadcasts']
for x in t:
    for k in ('variables', 'lists', 'broadcasts', 'blocks', 'comments', 'costumes', 'sounds'):
        assert k in x, k
    blocks = x['blocks']
    for bid, b in blocks.items():
        assert isinstance(b['opcode'], str) and b['opcode'], bid
        for key in ('next', 'parent'):
            ref = b.get(key)
            assert ref is None or ref in blocks, '%s %s names a missing block %s' % (bid, key, ref)
        for name, value in b.get('inputs', {}).items():
            for part in value[1:]:
                if isinstance(part, str):
                    assert part in blocks, '%s input %s names a missing block' % (bid, name)
                elif isinstance(part, list) and part and part[0] == 11:
                    assert part[2] in known, 'unknown broadcast ' + part[2]
        f = b.get('fields', {}).get('BROADCAST_OPTION')
        if f:
            assert f[1] in known, 'unknown broadcast ' + str(f[1])
    for c in x['costumes']:
        assert c['md5ext'] in names, 'missing ' + c['md5ext']
        assert hashlib.md5(z.read(c['md5ext'])).hexdigest() == c['assetId'], 'md5 of ' + c['md5ext']
print('ok', len(t))
)PY";

// A stand-in "Ferrow" module that records every call, and a runner that calls
// the program's green-flag function and prints the calls as JSON.
const char *const kFerrow = R"PY(
calls = []
def __getattr__(name):
    def record(*args):
        calls.append([name] + list(args))
    return record
)PY";
const char *const kRunner = R"PY(
import json, sys
sys.path.insert(0, sys.argv[1])
import Ferrow, program
program.when_start_clicked()
program.when_broadcast_received("it's \\ here")
print(json.dumps(Ferrow.calls))
)PY";

} // namespace

// The program export: Scratch blocks of the engines, program text, the page's
// text and .sb3 file, checked with python3.
class TestProgramExport : public QObject
{
    Q_OBJECT

private:
    // Made before each test and destroyed after it, together with what the test has put on the
    // page.
    std::unique_ptr<enginetest::PageFixture> f;

    static QJsonObject broadcastField(const QString &name)
    {
        return QJsonObject{{"BROADCAST_OPTION", field(name)}};
    }
    static QString python()
    {
        return QStandardPaths::findExecutable("python3");
    }
    // Adds an object carrying the given program to the page. The object is returned so that a test
    // can clone it by its GUID; each one is named "Cat", so the name does not tell two of them
    // apart.
    CKVRootObject *programmed(const QString &program)
    {
        auto *shape = new fwtest::TestShapeObject;
        shape->setOtherParams("vpjson", program);
        shape->setOtherParams("object_name", "Cat");
        f->page->addObject(shape, QPointF(40, 30), false, false);
        return shape;
    }
    // The page's program text in `language`, as View asks for it; a null text when refused.
    QString programText(const QString &language = "python")
    {
        // One buffer serves for the request and the answer. The language and an empty text are
        // written, the position goes back to the start for the export to read them, and after the
        // export it goes back once more because the answer is read from the start.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        QDataStream stream(&buffer);
        stream << language << QString();
        buffer.seek(0);
        // A refusal gives a null text, which isNull() tells apart from a program that is merely
        // empty.
        if (!f->page->exportProgram(PROGRAM_EXPORT_TEXT, stream))
            return QString();
        buffer.seek(0);
        QString text;
        stream >> text;
        return text;
    }
    // Writes the page's .sb3 to `path`, as Export To Scratch does.
    bool exportScratch(const QString &path)
    {
        // Here the stream only carries the path in. What comes back is the returned bool and the
        // file itself, so a second stream that just reads is enough.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << path;
        QDataStream in(bytes);
        return f->page->exportProgram(PROGRAM_EXPORT_SCRATCH3, in);
    }
    static QString everyBlock()
    {
        // Each block names its id, its opcode, the block after it and whether it heads a script.
        // The green-flag script runs hat, b, bw, w, r, cc, u, pd, st, with mv inside the repeat r;
        // the other hats head short scripts of their own. One broadcast name holds an apostrophe
        // and a backslash so that every export has to escape it, and both names are also listed in
        // the program's broadcasts. A change to the order here also changes the calls expected by
        // pythonRunsUnderARecordingStub().
        return program(
            {block("hat", "event_whenflagclicked", "b", true),
             block("b", "event_broadcast", "bw", false, {}, broadcastField("it's \\ here")),
             block("bw", "event_broadcastandwait", "w", false, {}, broadcastField("go")),
             block("w", "control_wait", "r", false, {{"DURATION", input(QString(), "0.1")}}),
             block("r", "control_repeat", "cc", false,
                   {{"TIMES", input(QString(), "3")}, {"SUBSTACK", input("mv")}}),
             block("mv", "motion_movesteps", QString(), false, {{"STEPS", input(QString(), "10")}}),
             block("cc", "control_create_clone_of", "u", false, {}, {{"CLONE_OPTION", field("_myself_")}}),
             block("u", "control_wait_until", "pd", false),
             block("pd", "pen_penDown", "st", false),
             block("st", "control_stop", QString(), false, {}, {{"STOP_OPTION", field("all")}}),
             block("rh", "event_whenbroadcastreceived", "k", true, {}, broadcastField("it's \\ here")),
             block("k", "event_broadcast", QString(), false, {}, broadcastField("go")),
             block("kh", "event_whenkeypressed", QString(), true, {}, {{"KEY_OPTION", field("left")}}),
             block("sh", "control_start_as_clone", "dc", true),
             block("dc", "control_delete_this_clone", QString(), false),
             block("ph", "event_whenswitchpage", "sp", true, {{"PAGE_INDEX", input(QString(), "2")}}),
             block("sp", "event_switchpage", QString(), false, {{"PAGE_INDEX", input(QString(), "1")}})},
            QJsonObject{{"broadcasts", QJsonArray{QJsonObject{{"name", "go"}},
                                                  QJsonObject{{"name", "it's \\ here"}}}},
                        {"variables", QJsonArray{QJsonObject{{"id", "v1"}, {"name", "score"}, {"value", 3}}}}});
    }

private slots:
    void init() { f = std::make_unique<enginetest::PageFixture>(); }
    void cleanup() { f.reset(); }

    void emptyProgram()
    {
        // Producing code needs neither an object nor a page, so both are null here.
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program({}));
        QVERIFY(engine.generateScratchCode().isEmpty());
        // Even without blocks the Python text keeps its import line and the blank line after it.
        QCOMPARE(engine.getCode("python", QString()), QString("import Ferrow\r\n\r\n"));
    }

    void switchPageScriptsStayOutOfScratch()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        // Two scripts of the same shape, one under the green flag and one under a page switch, so
        // that only the kind of hat can explain why one of them is missing.
        engine.parseJsonString(program(
            {block("hat", "event_whenflagclicked", "b", true),
             block("b", "event_broadcast", QString(), false, {}, broadcastField("go")),
             block("ph", "event_whenswitchpage", "c", true, {{"PAGE_INDEX", input(QString(), "2")}}),
             block("c", "event_broadcast", QString(), false, {}, broadcastField("x"))}));
        const QJsonObject blocks = engine.generateScratchCode();
        QStringList keys = blocks.keys();
        keys.sort();
        // The whole second script is left out of Scratch, its broadcast block "c" as well as its
        // hat, so no block remains without its head.
        QCOMPARE(keys, (QStringList{"b", "hat"}));
        // The Python text holds both scripts. The page number is compared as a text, '2', and the
        // script's body moves one level further in, under that condition.
        QCOMPARE(engine.getCode("python", QString()),
                 QString("import Ferrow\r\n\r\n"
                         "def when_start_clicked():\r\n    Ferrow.broadcast_signal('go')\r\n\r\n\r\n"
                         "def when_page_changed(pageid):\r\n    if pageid== '2':\r\n"
                         "        Ferrow.broadcast_signal('x')\r\n\r\n\r\n"));
        // Asking for a hat that does not exist gives the bare import line rather than the whole
        // program.
        QCOMPARE(engine.getCode("python", "no-such-hat"), QString("import Ferrow\r\n\r\n"));
    }

    void pageProgramText()
    {
        // The page has a program of its own besides those of its objects, and its text is expected
        // first.
        f->page->setNamedProperty("vpjson", program({block("hat", "event_whenflagclicked", "b", true),
                                                     block("b", "event_broadcast", QString(), false, {},
                                                           broadcastField("go"))}));
        programmed(program({block("k", "event_whenkeypressed", QString(), true, {},
                                  {{"KEY_OPTION", field("any")}})}));
        const QString text = programText();
        QVERIFY(text.startsWith("import Ferrow\r\n\r\ndef when_start_clicked():\r\n"));
        // The line break before the import shows that this is a second one, further down: each
        // program in the page's text brings its own import line.
        QVERIFY(text.contains("\r\nimport Ferrow\r\n\r\ndef when_key_pressed(keycode):\r\n"));
    }

    void pythonRunsUnderARecordingStub()
    {
        if (python().isEmpty())
            QSKIP("python3 is not installed");
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(everyBlock());
        const QString text = engine.getCode("python", QString());
        // Each line has to end in "\r\n". Equal counts of "\r\n" and "\n" mean that no line feed
        // stands alone.
        QVERIFY(!text.contains('\n') || text.count("\r\n") == text.count('\n'));
        QTemporaryDir dir;
        // The file names matter, since the runner imports the modules as "program" and "Ferrow".
        QFile program(dir.filePath("program.py")), ferrow(dir.filePath("Ferrow.py"));
        QVERIFY(program.open(QIODevice::WriteOnly) && ferrow.open(QIODevice::WriteOnly));
        program.write(text.toUtf8());
        ferrow.write(kFerrow);
        // Closing writes out what is still buffered; Python, started next, could otherwise read
        // incomplete files.
        program.close();
        ferrow.close();
        QProcess run;
        run.start(python(), {"-c", kRunner, dir.path()});
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        const QJsonArray calls = QJsonDocument::fromJson(run.readAllStandardOutput()).array();
        QStringList names;
        for (const QJsonValue &call : calls)
            names << call.toArray().at(0).toString();
        // The order follows the green-flag script of everyBlock(): two broadcasts, the wait, the
        // repeat of 3 as three move_step calls, then the clone. Calls after the seventh are not
        // compared.
        QCOMPARE(names.mid(0, 7), (QStringList{"broadcast_signal", "broadcast_signal_and_wait", "wait_sec",
                                              "move_step", "move_step", "move_step", "clone"}));
        // The name comes back from Python unchanged, so the escaping in the program text gave the
        // same text again.
        QCOMPARE(calls.at(0).toArray().at(1).toString(), QString("it's \\ here"));
        QCOMPARE(calls.at(1).toArray().at(1).toString(), QString("go"));
        QCOMPARE(names.last(), QString("broadcast_signal")); // the receiver's script
    }

    void scratchFileHoldsEveryBlock()
    {
        if (python().isEmpty())
            QSKIP("python3 is not installed");
        f->page->setNamedProperty("vpjson", everyBlock());
        programmed(everyBlock());
        // A block unknown to Scratch must still leave a sound project: the checker fails if the
        // hat's "next" names a block that is not there.
        programmed(program({block("hat", "event_whenflagclicked", "x", true),
                            block("x", "probe_unknown_to_scratch")}));
        QTemporaryDir dir;
        const QString path = dir.filePath("page.sb3");
        QVERIFY(exportScratch(path));
        QProcess check;
        check.start(python(), {"-c", kCheckSb3, path});
        QVERIFY(check.waitForFinished(60000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
        // Three targets: the stage and the two objects added above.
        QCOMPARE(check.readAllStandardOutput().trimmed(), QByteArray("ok 3"));
        // Nothing but the project itself may stay in the folder, so costumes or temporary files
        // left beside it would fail here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.sb3"});
    }

    // Clones a run left on the page are copies of their original: neither the
    // program text nor the .sb3 holds them, and the backdrop does not show them.
    void clonesLeftByARunStayOutOfTheExports()
    {
        if (python().isEmpty())
            QSKIP("python3 is not installed");
        CKVRootObject *cat = programmed(program({block("k", "event_whenkeypressed", QString(), true, {},
                                                       {{"KEY_OPTION", field("any")}})}));
        // Exports the page once each way and hands back the program text, the project's JSON and
        // the stage's backdrop, so that the same reading can be made before and after cloning.
        const auto exported = [this](QString &text, QJsonObject &project, QByteArray &backdrop) {
            text = programText();
            QVERIFY(!text.isNull());
            QTemporaryDir dir;
            const QString path = dir.filePath("page.sb3");
            QVERIFY(exportScratch(path));
            QProcess read;
            // One Python run returns two files: project.json on standard output and the backdrop
            // image on standard error. Both are written through the byte buffers, because the
            // image must arrive unaltered. The image is found through the first costume of the
            // first target, the stage.
            read.start(python(), {"-c", "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                        "p = z.read('project.json'); sys.stdout.buffer.write(p); "
                                        "import json; b = json.loads(p)['targets'][0]['costumes'][0]['md5ext']; "
                                        "sys.stderr.buffer.write(z.read(b))",
                                  path});
            QVERIFY(read.waitForFinished(60000));
            QCOMPARE(read.exitCode(), 0);
            project = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
            backdrop = read.readAllStandardError();
        };
        QString textBefore, textAfter;
        QJsonObject before, after;
        QByteArray backdropBefore, backdropAfter;
        // The state before cloning is the measure for everything compared below.
        exported(textBefore, before, backdropBefore);
        const int objects = f->page->getAllObjects().size();
        f->page->createClone(cat->getObjectGUID());
        f->page->createClone(cat->getObjectGUID());
        // Makes sure that both clones really are on the page; without them, equal exports would
        // prove nothing.
        QCOMPARE(f->page->getAllObjects().size(), objects + 2);
        exported(textAfter, after, backdropAfter);
        QCOMPARE(textAfter, textBefore);
        // A clone exported as a sprite would add a target here.
        QCOMPARE(after.value("targets").toArray().size(), before.value("targets").toArray().size());
        // Equal bytes mean that the clones were not drawn into the backdrop either.
        QCOMPARE(backdropAfter, backdropBefore);
    }

    void unwritableFolderLeavesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("locked");
        QVERIFY(QDir().mkdir(folder));
        // Without the write right no file can be created in the folder, while reading and entering
        // it stay possible.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const bool written = exportScratch(folder + "/page.sb3");
        // The right to write is given back before any check can leave the test, so that the
        // temporary folder can be removed with its contents.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (QFileInfo(folder).isWritable() && written)
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(!written);
        // Hidden files are listed too, so a temporary file with a leading dot would also be
        // noticed.
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

VMC_TEST_CLASS(TestProgramExport)
#include "tst_program_export.moc"
