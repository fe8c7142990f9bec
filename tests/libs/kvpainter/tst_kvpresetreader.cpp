/*
 * Loads preset files into a fresh controller and compares the brush parameters it then reports
 * with what each file should give. Most tests go the same way: make() builds the controller, a
 * load_kpp command is sent directly or through loadPreset, and getBrushParams or the returned map
 * is checked. A good file changes the brush and sets current_kpp_file, while a refused one must
 * leave the parameters exactly as they were. The later tests go beyond fixtures: padded and
 * randomly damaged files, the presets that ship beside the binary, and outside checks with a JSON
 * schema and jq, which are skipped where those tools are absent.
 */
#include "KvTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

using namespace kvtest;

class TestKvPresetReader : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class: controllers are loaded on its painter subfolder, and
    // generated presets go under big and damaged, so the names must stay apart.
    vmctest::TempFolder m_temp;

    // Called anew in each test function, and so once per data row, which keeps brush values of one
    // row from reaching the next.
    Controller make() { return loadedController(m_temp.file(QStringLiteral("painter"))); }

    // Lists the .kpp files directly inside the two folders, without descending into subfolders. A
    // folder that does not exist adds nothing and raises no error, so callers that need presets
    // have to check the count themselves.
    static QStringList shippedPresets()
    {
        QStringList files;
        for (const QString &folder : {QStringLiteral("/share/presets"), QStringLiteral("/share/defaultpresets")}) {
            QDirIterator it(vmctest::binDir() + folder, {QStringLiteral("*.kpp")}, QDir::Files);
            while (it.hasNext())
                files.append(it.next());
        }
        // QDirIterator promises no order, so sorting keeps the sequence of loads and of failure
        // messages the same on every machine.
        files.sort();
        return files;
    }

private slots:
    // Each expected map is partial: validFixtures looks up only the keys named here, so a key left
    // out of a row is not checked for that file.
    void validFixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("full") << "full.kpp"
                              << QVariantMap{{"preset_name", "Full Brush"},
                                             {"paintopid", "filter"},
                                             {"radius", 64.0},
                                             {"opacity", 0.4},
                                             {"flow", 0.6},
                                             {"spacing", 0.25},
                                             {"hardness", 0.3},
                                             {"compositeOp", "multiply"},
                                             {"preserve_alpha", true},
                                             {"clone_interrupt", true},
                                             {"Filter/id", "unsharp"},
                                             {"filterconfig",
                                              QVariantMap{{"horizRadius", 3}, {"vertRadius", 5}, {"halfSize", 4.5},
                                                          {"amount", 2.0}, {"threshold", 12}, {"lightnessOnly", true}}}};
        // The radius of 20.0 is also what sizeLimit expects from a controller whose load was
        // refused, so it matches the value of a fresh brush.
        QTest::newRow("minimal") << "minimal.kpp"
                                 << QVariantMap{{"preset_name", "minimal"}, {"paintopid", "pixel"}, {"radius", 20.0},
                                                {"spacing", 0.1}, {"hardness", 0.8}, {"compositeOp", "normal"},
                                                {"Filter/id", ""}};
        // The expected values are those left after clamping. Radius 3000.0, opacity 1.0 and
        // spacing 10.0 are the same upper bounds that damagedPresetsAreSafe enforces, so a change
        // of range has to be made in both tests.
        QTest::newRow("clamped") << "clamped.kpp"
                                 << QVariantMap{{"radius", 3000.0},
                                                {"opacity", 1.0},
                                                {"flow", 0.01},
                                                {"spacing", 10.0},
                                                {"hardness", 0.0},
                                                {"filterconfig",
                                                 QVariantMap{{"horizRadius", 100}, {"vertRadius", 0}, {"halfSize", 11.0},
                                                             {"amount", 3.5}, {"threshold", 255},
                                                             {"lightnessOnly", false}}}};
        QTest::newRow("tip hardness") << "tip_hardness.kpp" << QVariantMap{{"hardness", 0.35}};
        QTest::newRow("unknown keys") << "unknown_keys.kpp" << QVariantMap{{"preset_name", "Extra"}, {"radius", 33.0}};
        // Covers only the kind and the filter name; the effect of the locked aspect on the two
        // radii is checked by lockAspectInFile.
        QTest::newRow("lock aspect") << "lock_aspect.kpp"
                                     << QVariantMap{{"paintopid", "filter"}, {"Filter/id", "gaussian blur"}};
    }

    // Sets three values before the load, then checks two things: the file's keys arrived, and the
    // three earlier values are still there. Setting them after the load would prove nothing.
    void validFixtures()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, expected);
        Controller c = make();
        // Values a preset does not hold survive the load.
        c->brushCommand({{"color", "#123456"}, {"eraserMode", true}, {"disable_pressure", true}}, 0, "set");
        const QVariantMap p = loadPreset(*c, fixture(file));
        QCOMPARE(p.value("current_kpp_file").toString(), fixture(file));
        // All keys are checked by one statement, so the failure message carries the key and the
        // value found; without it a failing row would not tell which parameter was wrong.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(sameValue(p.value(it.key()), it.value()),
                     qPrintable(it.key() + QLatin1String(": ") + describe(p.value(it.key()))));
        QCOMPARE(p.value("color").value<QColor>(), QColor("#123456"));
        QCOMPARE(p.value("eraserMode").toBool(), true);
        QCOMPARE(p.value("disable_pressure").toBool(), true);
    }

    // With the aspect locked in the file, both radii must come out equal, here 7 and 7.
    void lockAspectInFile()
    {
        Controller c = make();
        const QVariantMap config = loadPreset(*c, fixture("lock_aspect.kpp")).value("filterconfig").toMap();
        QCOMPARE(config.value("horizRadius").toInt(), 7);
        QCOMPARE(config.value("vertRadius").toInt(), 7);
    }

    // The flag is the number passed along with the load command. Both values load the preset, but
    // only 1 also records it as the user's choice.
    void userChoiceFlag_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("tool load") << 0 << false;
        QTest::newRow("user choice") << 1 << true;
    }

    void userChoiceFlag()
    {
        QFETCH(int, flag);
        QFETCH(bool, chosen);
        Controller c = make();
        const QVariantMap p = loadPreset(*c, fixture("minimal.kpp"), flag);
        QCOMPARE(p.value("current_kpp_file").toString(), fixture("minimal.kpp"));
        // With flag 0 on a fresh controller kpp_file stays empty while current_kpp_file already
        // names the preset, so the two keys must not be merged.
        QCOMPARE(p.value("kpp_file").toString(), chosen ? fixture("minimal.kpp") : QString());
    }

    // Four spellings of one file. The column is a QVariant so that strings and a QUrl can share it
    // and reach the command with their own type.
    void pathsAreCleaned_data()
    {
        QTest::addColumn<QVariant>("given");
        const QString path = fixture("minimal.kpp");
        QTest::newRow("file url") << QVariant(QStringLiteral("file://") + path);
        QTest::newRow("QUrl") << QVariant(QUrl::fromLocalFile(path));
        // The path folds as text: "/./x/../minimal.kpp" loses the "." and then "x/..", leaving
        // "/minimal.kpp".
        QTest::newRow("dot segments") << QVariant(QFileInfo(path).path() + QStringLiteral("/./x/../minimal.kpp"));
        QTest::newRow("double slash") << QVariant(QFileInfo(path).path() + QStringLiteral("//minimal.kpp"));
    }

    void pathsAreCleaned()
    {
        QFETCH(QVariant, given);
        Controller c = make();
        // Sent through brushCommand directly so that the variant, URL or string, arrives in the
        // command unchanged.
        c->brushCommand({{"kpp_file", given}}, 1, QStringLiteral("load_kpp"));
        QCOMPARE(c->getBrushParams().value("current_kpp_file").toString(), QDir::cleanPath(fixture("minimal.kpp")));
    }

    // Keys sent along with kpp_file win over the preset. minimal.kpp alone gives radius 20 and
    // paintopid pixel, as validFixtures shows; with the extra keys the result must be 9 and
    // filter.
    void loadAlsoAppliesTheOtherKeys()
    {
        Controller c = make();
        c->brushCommand({{"kpp_file", fixture("minimal.kpp")}, {"radius", 9}, {"paintopid", "filter"}}, 1,
                        QStringLiteral("load_kpp"));
        const QVariantMap p = c->getBrushParams();
        QCOMPARE(p.value("radius").toDouble(), 9.0);
        QCOMPARE(p.value("paintopid").toString(), QStringLiteral("filter"));
    }

    // The named fixtures become rows under their own file names. The three rows after them are
    // paths that lead to no regular preset file at all.
    void invalidFiles_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *name :
             {"not_json.kpp", "truncated.kpp", "garbage.kpp", "bom.kpp", "array_root.kpp", "wrong_format.kpp",
              "version2.kpp", "version_text.kpp", "missing_version.kpp", "depth10.kpp", "tip_parent.kpp",
              "tip_absolute.kpp", "tip_backslash.kpp", "tip_image_missing.kpp", "nonfinite.kpp", "wrong_type.kpp",
              "bad_kind.kpp", "bad_composite.kpp", "bad_curve.kpp", "long_name.kpp", "no_such_file.kpp"})
            QTest::newRow(name) << fixture(QString::fromLatin1(name));
        QTest::newRow("directory") << vmctest::dataPath(QStringLiteral("kvpainter"));
        // Reading /dev/zero never reaches an end, so a reader that reads until end of file before
        // checking would hang here instead of failing.
        QTest::newRow("character device") << QStringLiteral("/dev/zero");
        QTest::newRow("empty path") << QString();
    }

    void invalidFiles()
    {
        QFETCH(QString, file);
        Controller c = make();
        // Brings the brush into a state that differs from both the defaults and the file: full.kpp
        // gives radius 64, then the set command makes it 12. A failed load that reset the brush,
        // or applied the 99 sent with it, would therefore show.
        loadPreset(*c, fixture("full.kpp"));
        c->brushCommand({{"radius", 12}}, 0, QStringLiteral("set"));
        const QVariantMap before = c->getBrushParams();
        // The other keys of a failed load are not applied either.
        c->brushCommand({{"kpp_file", file}, {"radius", 99}}, 1, QStringLiteral("load_kpp"));
        // Compares the whole map, so a refused load may not alter any reported key, the file paths
        // included.
        QCOMPARE(c->getBrushParams(), before);
    }

    // Sends a number as the path, then no path at all. One comparison at the end covers both,
    // since a change made by either command would still be visible.
    void kppFileOfWrongType()
    {
        Controller c = make();
        const QVariantMap before = c->getBrushParams();
        c->brushCommand({{"kpp_file", 42}}, 1, QStringLiteral("load_kpp"));
        c->brushCommand({}, 1, QStringLiteral("load_kpp"));
        QCOMPARE(c->getBrushParams(), before);
    }

    // The limit is 1 MiB of file: a valid preset padded to exactly that loads,
    // one byte more is refused before it is parsed.
    void sizeLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("loads");
        QTest::newRow("1 MiB") << 1024 * 1024 << true;
        QTest::newRow("1 MiB + 1") << 1024 * 1024 + 1 << false;
        QTest::newRow("2 MiB") << 2 * 1024 * 1024 << false;
    }

    // Pads a small valid preset with spaces to the wanted size. Whitespace after the root object
    // is legal JSON, so the size alone decides whether the file is refused.
    void sizeLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, loads);
        QByteArray bytes = R"({"format": "kvpainter-preset", "version": 1, "size": 31})";
        // The text is 56 bytes long, so the 1 MiB row gets 1048576 - 56 = 1048520 spaces and the
        // file is exactly 1048576 bytes.
        bytes.append(QByteArray(size - bytes.size(), ' '));
        const QString path = m_temp.write(QStringLiteral("big/%1.kpp").arg(size), bytes);
        QVERIFY(!path.isEmpty());
        Controller c = make();
        const QVariantMap p = loadPreset(*c, path);
        QCOMPARE(p.value("current_kpp_file").toString() == path, loads);
        // The file's "size" key is reported as the radius: 31 after a load, 20 when the fresh
        // brush was left alone.
        QCOMPARE(p.value("radius").toDouble(), loads ? 31.0 : 20.0);
    }

    // Damaged copies of a valid preset (bytes changed, cut, repeated) load or
    // are refused, and whatever loads stays within the brush's ranges.
    void damagedPresetsAreSafe()
    {
        QFile source(fixture("full.kpp"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray original = source.readAll();
        // The fixed seed repeats the same draws on each run, so a failing round can be reproduced;
        // the round number is in the file name that the checks print.
        QRandomGenerator random(20240611);
        // One controller serves all 300 rounds. A refused file leaves the values of an earlier
        // round in place, and these have to be in range as well.
        Controller c = make();
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = original;
            // Makes one to four edits, as bounded(4) yields 0 to 3. The loop also stops once a cut
            // at position 0 has emptied the data, because then there is no position left to draw.
            for (int edit = 1 + int(random.bounded(4)); edit > 0 && !bytes.isEmpty(); --edit) {
                const int at = int(random.bounded(bytes.size()));
                switch (random.bounded(3)) {
                case 0:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 1:
                    bytes.truncate(at);
                    break;
                default:
                    // Repeats a piece of up to 63 bytes at another place. mid() stops at the end
                    // of the data, so a start near the end simply gives a shorter piece.
                    bytes.insert(at, bytes.mid(int(random.bounded(bytes.size())), int(random.bounded(64))));
                    break;
                }
            }
            const QString path = m_temp.write(QStringLiteral("damaged/%1.kpp").arg(round), bytes);
            const QVariantMap p = loadPreset(*c, path);
            const double radius = p.value("radius").toDouble();
            const double opacity = p.value("opacity").toDouble();
            const double spacing = p.value("spacing").toDouble();
            // Written as two comparisons that must both hold, so a NaN fails here too, as it
            // compares false with everything.
            QVERIFY2(radius >= 0.5 && radius <= 3000.0, qPrintable(path));
            QVERIFY2(opacity >= 0.0 && opacity <= 1.0, qPrintable(path));
            QVERIFY2(spacing >= 0.02 && spacing <= 10.0, qPrintable(path));
            QVERIFY2(p.value("preset_name").toString().size() <= 200, qPrintable(path));
        }
    }

    void shippedPresetsLoad()
    {
        const QStringList files = shippedPresets();
        // Without a minimum count, missing preset folders would give an empty list and the loop
        // below would pass without checking anything.
        QVERIFY2(files.size() >= 6, qPrintable(files.join(", ")));
        Controller c = make();
        for (const QString &file : files) {
            const QVariantMap p = loadPreset(*c, file);
            // The controller is reused, so after a refused load this key would still name the
            // previous file; comparing it with the current one proves that this load took effect.
            QVERIFY2(p.value("current_kpp_file").toString() == file, qPrintable(file));
            QVERIFY2(!p.value("preset_name").toString().isEmpty(), qPrintable(file));
        }
        QCOMPARE(loadPreset(*c, vmctest::binDir() + "/share/presets/1.21.clone_tool.kpp").value("paintopid").toString(),
                 QStringLiteral("clone"));
        QCOMPARE(loadPreset(*c, vmctest::binDir() + "/share/defaultpresets/filter.kpp").value("paintopid").toString(),
                 QStringLiteral("filter"));
        const QVariantMap dodge = loadPreset(*c, vmctest::binDir() + "/share/presets/1.13.2.Adjust_Dodge.kpp");
        QCOMPARE(dodge.value("compositeOp").toString(), QStringLiteral("dodge"));
        QCOMPARE(dodge.value("preserve_alpha").toBool(), true);
    }

    // Independent check of the schema: python's jsonschema accepts every preset
    // the reader accepts, and refuses those the schema can describe as wrong.
    void schemaAgreesWithReader()
    {
        // clamped.kpp counts as valid, so the schema has to accept a file whose values the reader
        // pulls into range.
        const QStringList valid = QStringList{fixture("full.kpp"), fixture("minimal.kpp"), fixture("clamped.kpp"),
                                              fixture("tip_hardness.kpp"), fixture("unknown_keys.kpp"),
                                              fixture("lock_aspect.kpp")}
                                  + shippedPresets();
        // A subset of the names in invalidFiles. Those left out, such as not_json.kpp,
        // truncated.kpp and bad_curve.kpp, are tested against the reader alone.
        const QStringList invalid = {fixture("wrong_format.kpp"),  fixture("version2.kpp"),
                                     fixture("version_text.kpp"),  fixture("missing_version.kpp"),
                                     fixture("tip_parent.kpp"),    fixture("tip_absolute.kpp"),
                                     fixture("tip_backslash.kpp"), fixture("tip_image_missing.kpp"),
                                     fixture("wrong_type.kpp"),    fixture("bad_kind.kpp"),
                                     fixture("bad_composite.kpp"), fixture("long_name.kpp"),
                                     fixture("array_root.kpp")};
        // One call judges both lists, and the verdicts follow their joined order. With 12 valid
        // files, invalid.at(0) is answered by verdicts.at(12).
        const QList<int> verdicts = presetSchemaVerdicts(valid + invalid);
        if (verdicts.isEmpty())
            QSKIP("python3 with jsonschema is not installed");
        // Has to precede the loops, which index the verdicts by the sizes of the two lists.
        QCOMPARE(verdicts.size(), valid.size() + invalid.size());
        for (int i = 0; i < valid.size(); ++i)
            QVERIFY2(verdicts.at(i) == 0, qPrintable(valid.at(i)));
        // Demands exactly 1, so any other non-zero verdict does not pass for a refusal.
        for (int i = 0; i < invalid.size(); ++i)
            QVERIFY2(verdicts.at(valid.size() + i) == 1, qPrintable(invalid.at(i)));
    }

    void shippedPresetsAreJson()
    {
        const QString jq = QStandardPaths::findExecutable(QStringLiteral("jq"));
        if (jq.isEmpty())
            QSKIP("jq is not installed");
        // The schema is itself JSON and is checked along with the presets.
        const QStringList files = shippedPresets() << presetSchemaPath();
        for (const QString &file : files) {
            QProcess process;
            // The filter "." parses the file and prints it. With -e the exit code is also non-zero
            // when the result is null or false, so such a root does not pass.
            process.start(jq, {QStringLiteral("-e"), QStringLiteral("."), file});
            // Also false when jq could not be started, or has not ended after 30 seconds.
            QVERIFY(process.waitForFinished(30000));
            QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(file));
        }
    }
};

VMC_TEST_CLASS(TestKvPresetReader)

#include "tst_kvpresetreader.moc"
