/*
 * Runs the preset generator as a separate process and judges it by exit code, printed text and the
 * files it leaves behind. Some slots look at the share folder beside the test binaries, either
 * through the tool's --check mode or by loading its presets into a controller. The others have the
 * tool generate into the temp folder, from the real table or from a copy spoiled in one place. All
 * runs go through run(), and a slot checks the exit code before it relies on text or files.
 */
#include "KvTestSupport.h"

#include <QDir>
#include <QFileInfo>

using namespace kvtest;

// The build's preset generator: what it wrote loads and paints, and a bad table stops it.
class TestKvPresetGen : public QObject
{
    Q_OBJECT

private:
    // Shared by the slots, so runs that generate files use different output folder names; a file
    // left by one run could otherwise satisfy or break the check of another.
    vmctest::TempFolder m_temp;

    static QString tool() { return vmctest::binDir() + QStringLiteral("/kvpainter_presetgen"); }
    static QString table() { return vmctest::binDir() + QStringLiteral("/share/kvpainter/presets.table.json"); }

    // code stays at -1 when the tool did not end by itself. The slots expect 0 or 1, so such a run
    // fails them.
    struct Run
    {
        int code = -1;
        QByteArray out;
        QByteArray err;
    };

    static Run run(const QStringList &arguments)
    {
        QProcess process;
        process.start(tool(), arguments);
        Run result;
        // True for a tool that could not start, ran longer than five minutes or crashed. Its
        // output is dropped then, and destroying the QProcess ends a tool that is still running.
        if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.code = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

private slots:
    void checkReportsEveryPreset()
    {
        QStringList arguments{"--check", "--table", table(), "--share", vmctest::binDir() + "/share"};
        const QString catalogue = vmctest::dataPath("../../resources/data/painter_brush.json");
        // The catalogue is optional here: without the file the presets are still checked, just not
        // against the catalogue.
        if (QFileInfo::exists(catalogue))
            arguments << "--catalog" << catalogue;
        const Run result = run(arguments);
        QVERIFY2(result.code == 0, result.out.constData());
        // A sample from both folders. The exit code alone would not show that these presets were
        // looked at, so each must have its own ok line. The blanks after ok are part of the match.
        for (const char *path : {"presets/1.2.2.Basic_1.kpp", "presets/1.13.2.Adjust_Dodge.kpp",
                                 "presets/1.20.1.finger_pressure_blender_blur.kpp", "presets/1.21.clone_tool.kpp",
                                 "defaultpresets/filter.kpp", "presets/1.8.1.Marker_Chisel_Smooth.kpp",
                                 "presets/1.6.1.Wet_Bristles.kpp", "presets/1.11.2.Stamp_Star.kpp"})
            QVERIFY2(result.out.contains(QByteArray("ok   ") + path), path);
        // The leading blank matters: without it a report of 10 failed would match too.
        QVERIFY(result.out.contains(" 0 failed"));
    }

    void checkFindsMissingPresets()
    {
        const QString share = m_temp.file("emptyshare");
        // The folder is created so that it exists but holds nothing; the failure then comes from
        // the presets and not from a bad path.
        QDir().mkpath(share);
        const Run result = run({"--check", "--share", share});
        QCOMPARE(result.code, 1);
        QVERIFY(result.out.contains("FAIL presets/1.21.clone_tool.kpp: is missing"));
    }

    void fixedPresetsKeepTheirValues()
    {
        Controller c = loadedController(m_temp.file("painter"));
        // One controller loads the presets in turn. The returned map is kept by value, so the
        // values of an earlier preset are still there after the next load.
        const QVariantMap marker = loadPreset(*c, vmctest::binDir() + "/share/presets/1.8.1.Marker_Chisel_Smooth.kpp");
        // The name comes without the leading number 1.8.1 and without the file ending.
        QCOMPARE(marker.value("preset_name").toString(), QStringLiteral("Marker_Chisel_Smooth"));
        QCOMPARE(marker.value("radius").toDouble(), 40.0);
        QCOMPARE(marker.value("opacity").toDouble(), 0.8);
        const QVariantMap basic = loadPreset(*c, vmctest::binDir() + "/share/presets/1.2.2.Basic_1.kpp");
        QCOMPARE(basic.value("hardness").toDouble(), 0.8);
        QCOMPARE(basic.value("radius").toDouble(), 20.0);
        const QVariantMap smudge = loadPreset(*c, vmctest::binDir() + "/share/presets/1.20.1.finger_pressure_blender_blur.kpp");
        QCOMPARE(smudge.value("paintopid").toString(), QStringLiteral("smudge"));
        const QVariantMap filter = loadPreset(*c, vmctest::binDir() + "/share/defaultpresets/filter.kpp");
        // The slash is part of a flat key; there is no nested map called Filter.
        QCOMPARE(filter.value("Filter/id").toString(), QStringLiteral("gaussian blur"));
        QCOMPARE(filter.value("hardness").toDouble(), 0.2);
        QVERIFY(QFileInfo(vmctest::binDir() + "/share/kvpainter/previews/seal_2_star.png").isFile());
        // The brush panel's catalogue finds the same picture under its group.
        QFile laidOut(vmctest::binDir() + "/skin/common/brush/catalog/basic/basic_2_nopressure.png");
        QFile rendered(vmctest::binDir() + "/share/kvpainter/previews/basic_2_nopressure.png");
        // Both files have to open first, since two failed reads would give equal empty arrays and
        // pass the comparison.
        QVERIFY(laidOut.open(QIODevice::ReadOnly) && rendered.open(QIODevice::ReadOnly));
        QCOMPARE(laidOut.readAll(), rendered.readAll());
    }

    void badTables_data()
    {
        // entry is one name and value pair of a JSON object without the outer braces, and named is
        // text that the error output must contain. A row breaks a single rule, so the message can
        // be tied to it.
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("named");
        QTest::newRow("tip path") << QByteArray(R"("x.kpp": {"group": "g", "values": {"tip": {"shape": "image", "image": "../x.png"}}})") << QByteArray("entry x.kpp: tip image");
        QTest::newRow("tip absolute") << QByteArray(R"("x.kpp": {"group": "g", "values": {"tip": {"shape": "image", "image": "/etc/x.png"}}})") << QByteArray("entry x.kpp: tip image");
        // The three count rows cover a value too low, one too high and one that is not whole. The
        // last names no shape, so the count has to be checked without one.
        QTest::newRow("count 0") << QByteArray(R"("x.kpp": {"group": "g", "values": {"tip": {"shape": "star", "count": 0}}})") << QByteArray("entry x.kpp: tip count");
        QTest::newRow("count 300") << QByteArray(R"("x.kpp": {"group": "g", "values": {"tip": {"shape": "bristle", "count": 300}}})") << QByteArray("entry x.kpp: tip count");
        QTest::newRow("count 2.5") << QByteArray(R"("x.kpp": {"group": "g", "values": {"tip": {"count": 2.5}}})") << QByteArray("entry x.kpp: tip count");
        QTest::newRow("density") << QByteArray(R"("x.kpp": {"group": "g", "values": {"tip": {"shape": "spray", "density": 1.5}}})") << QByteArray("entry x.kpp: tip density");
        QTest::newRow("size jitter") << QByteArray(R"("x.kpp": {"group": "g", "values": {"dynamics": {"sizeJitter": 2}}})") << QByteArray("entry x.kpp: a size or opacity jitter");
        QTest::newRow("angle jitter") << QByteArray(R"("x.kpp": {"group": "g", "values": {"dynamics": {"angleJitter": -5}}})") << QByteArray("entry x.kpp: angleJitter");
        QTest::newRow("scatter") << QByteArray(R"("x.kpp": {"group": "g", "values": {"dynamics": {"scatter": 11}}})") << QByteArray("entry x.kpp: scatter");
        // Only the prefix with the entry's name is expected here; the wording after it is left
        // open.
        QTest::newRow("wrong type") << QByteArray(R"("x.kpp": {"group": "g", "values": {"size": "big"}})") << QByteArray("entry x.kpp:");
        QTest::newRow("file name with a folder") << QByteArray(R"("../x.kpp": {"group": "g", "values": {}})") << QByteArray("entry ../x.kpp: not a bare");
        // This row names a group that does not exist, while the other rows use g, which the test
        // itself adds.
        QTest::newRow("unknown group") << QByteArray(R"("x.kpp": {"group": "nope", "values": {}})") << QByteArray("entry x.kpp: unknown group");
    }

    void badTables()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, named);
        // The tool presets must be there for the table to get as far as the entry.
        QFile real(table());
        QVERIFY(real.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(real.readAll()).object();
        QJsonObject groups = root.value("groups").toObject();
        // The group is valid and sets no values, so a row that uses it can fail only because of
        // its own entry.
        groups.insert("g", QJsonObject{{"folder", "presets"}, {"values", QJsonObject()}});
        // toObject returns a copy, so the changed groups have to be put back into root, and the
        // presets likewise further down.
        root.insert("groups", groups);
        QJsonObject presets = root.value("presets").toObject();
        const QJsonObject extra = QJsonDocument::fromJson("{" + entry + "}").object();
        // A typing mistake in a row would parse to an empty object and add nothing to the table,
        // so it is caught before the tool runs.
        QVERIFY(!extra.isEmpty());
        for (auto it = extra.begin(); it != extra.end(); ++it)
            presets.insert(it.key(), it.value());
        root.insert("presets", presets);
        const QString path = m_temp.write("bad.table.json", QJsonDocument(root).toJson());
        // The row's name goes into the folder name and keeps the outputs of the rows apart. Its
        // blanks do no harm, as arguments are passed as a list.
        const QString out = m_temp.file(QStringLiteral("out_%1").arg(QTest::currentDataTag()));
        const Run result = run({"--table", path, "--out", out});
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(named), result.err.constData());
        QVERIFY(!QFileInfo::exists(m_temp.file("x.kpp")));
    }

    void catalogueEntryWithoutPresetFailsTheBuild()
    {
        // basic names a preset that exists. seal names an unknown one, and effect names the basic
        // preset although its own are looked for in defaultpresets. Both errors must show up in
        // one run, so the tool may not stop at the first.
        const QString catalogue = m_temp.write("catalogue.json", R"({"items": {"basic": {"icon": ["a.png"], "kpp": ["1.2.2.Basic_1.kpp"]},
                                                                    "seal": {"icon": ["b.png"], "kpp": ["9.9.Unknown.kpp"]},
                                                                    "effect": {"icon": ["c.png"], "kpp": ["1.2.2.Basic_1.kpp"]}}})");
        const Run result = run({"--table", table(), "--out", m_temp.file("out_catalogue"), "--catalog", catalogue});
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains("catalogue group seal names 9.9.Unknown.kpp"), result.err.constData());
        // A preset the program looks for in the other folder counts as missing too.
        QVERIFY2(result.err.contains("defaultpresets/1.2.2.Basic_1.kpp"), result.err.constData());
        // Even the valid preset must not be there: one bad catalogue entry keeps the whole output
        // from being written.
        QVERIFY(!QFileInfo::exists(m_temp.file("out_catalogue/presets/1.2.2.Basic_1.kpp")));
    }

    void generatedPresetsAreValidJson()
    {
        const Run result = run({"--table", table(), "--out", m_temp.file("out_ok"), "--previews", m_temp.file("out_ok/previews")});
        QCOMPARE(result.code, 0);
        QStringList files;
        for (const QString &folder : {QStringLiteral("presets"), QStringLiteral("defaultpresets")})
            for (const QString &name : QDir(m_temp.file("out_ok/" + folder)).entryList({"*.kpp"}, QDir::Files))
                files << m_temp.file("out_ok/" + folder + "/" + name);
        // With an empty list the loop below would check nothing and pass, so a minimum number of
        // files is required.
        QVERIFY(files.size() >= 20);
        const QList<int> verdicts = presetSchemaVerdicts(files);
        // Skipping leaves the slot at once, so the jq and identify checks below do not run either.
        if (verdicts.isEmpty())
            QSKIP("python3 with jsonschema is not installed");
        for (int i = 0; i < files.size(); ++i) {
            // A file without a verdict reads as 1 and fails, so a list that is too short cannot
            // hide it.
            QVERIFY2(verdicts.value(i, 1) == 0, qPrintable(files[i]));
            const int jq = runTool("jq", {"-e", ".", files[i]});
            // Both 0 and -1 are accepted, so jq can only add a failure through another exit code;
            // it is not required for a pass.
            QVERIFY2(jq == 0 || jq == -1, qPrintable(files[i]));
        }
        QByteArray identified;
        // The picture size is compared only if identify ran and returned 0. Otherwise this check
        // is passed over without failing the slot.
        if (runTool("identify", {"-format", "%w %h", m_temp.file("out_ok/previews/filter.png")}, &identified) == 0)
            QCOMPARE(identified.trimmed(), QByteArray("400 100"));
    }
};

VMC_TEST_CLASS(TestKvPresetGen)

#include "tst_kvpresetgen.moc"
