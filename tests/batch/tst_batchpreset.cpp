// The watermark and crop presets: saving under free names, listing,
// applying, importing, deleting, and the files that are refused.

#include "TestFixtures.h"
#include "TestMain.h"

#include "BatchFixture.h"

#include "batch/BatchPreset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The first entry of each preset list. It stands for no file, so the saved presets start at index
// 1.
const QString kNone = QStringLiteral("Do not use preset");

// The parameters as the watermark page sends them. The same map serves as the save command in
// Presets::save() and, without cmdType, as the content of a preset file.
QVariantMap watermarkPage()
{
    return {{"cmdType", "BatchWatermark"}, {"watermarkText", "A"}, {"watermarkPic", ""},
            {"typeOption", "text"},        {"watermarkPosType", "tile"}, {"fontSize", 24},
            {"textAngle", 30},             {"transparency", 40}, {"hexColor", "#9E9E9E"},
            {"fontFamilyIndex", 2},        {"fontFamily", "Sans"}, {"bFontBold", true},
            {"bFontItalic", false},        {"bFontUnderline", false}, {"density", 4},
            {"waterPicSize", 2},           {"sudokuIndex", 4}};
}

// Writes a watermark preset as JSON, leaving out the keys in drop. Tests use this to find out
// which keys a preset may lack: without density it is refused, without fontFamily and sudokuIndex
// it is still listed.
QByteArray watermarkFile(const QStringList &drop = {})
{
    QJsonObject parameters = QJsonObject::fromVariantMap(watermarkPage());
    parameters.remove("cmdType");
    for (const QString &key : drop)
        parameters.remove(key);
    return QJsonDocument(QJsonObject{{"BatchWatermarkPreset", parameters}}).toJson();
}

// The crop counterpart: a preset may lack fixMode but not width. The object sits under its own
// member name, from which the kind of preset is recognised.
QByteArray cropFile(const QStringList &drop = {})
{
    QJsonObject parameters{{"xpos", 1}, {"ypos", 2}, {"width", 30.5}, {"height", 20}, {"preUnitType", 0},
                           {"bLockScale", true}, {"alignType", "center"}, {"fixMode", true}};
    for (const QString &key : drop)
        parameters.remove(key);
    return QJsonDocument(QJsonObject{{"BatchCropPreset", parameters}}).toJson();
}

// The presets under a fresh folder, with the warnings they gave.
struct Presets
{
    // The order of these members matters. The functions given to presets use folder and warnings,
    // and the spies connect to presets when they are built, so each has to be declared after what
    // it uses; destruction then runs the other way round.
    vmctest::TempFolder folder;
    QStringList warnings;
    // The folder is handed over as a function returning a path with a closing slash. Of the two
    // texts a warning brings, the second, English one is kept for comparison.
    CBatchPresets presets{[this] { return folder.file("batchPreset/"); },
                          [this](const QString &, const QString &english) { warnings << english; }};
    QSignalSpy models{&presets, &CBatchPresets::updatePresetModel};
    QSignalSpy switches{&presets, &CBatchPresets::switchPreset};
    QSignalSpy saves{&presets, &CBatchPresets::notifyPresetSave};
    QSignalSpy watermarks{&presets, &CBatchPresets::notifyWatermarkPreset};
    QSignalSpy crops{&presets, &CBatchPresets::notifyCropPreset};

    bool command(const QVariantMap &map)
    {
        // Starts as false, so a command for which handle() sets no result counts as not accepted.
        bool result = false;
        presets.handle(map, &result);
        return result;
    }
    // The second argument of the signal holds the names; an empty list comes back if no model was
    // sent yet.
    QStringList lastModel() const { return models.isEmpty() ? QStringList() : models.last().at(1).toStringList(); }
    // What the page does on a save: the name, then its parameters to the path given.
    QString save(const QString &name, const QString &mode)
    {
        // A refused name sends no notifyPresetSave. Comparing the count before and after tells
        // this apart from an earlier save, whose signal is still in the spy.
        const int before = saves.count();
        command({{"presetType", 7}, {"type", "watermark"}, {"fileName", name}, {"saveMode", mode}});
        if (saves.count() == before)
            return QString();
        const QString path = saves.last().at(1).toString();
        // The second step sends the page's parameters back together with the path from the signal;
        // this is the command that writes the file.
        QVariantMap page = watermarkPage();
        page.insert("subCmd", "savePreset");
        page.insert("filePathName", path);
        if (!command(page))
            return QString();
        // The list has to be reloaded before switchPreset, because the index sent for the
        // selection refers to the new list.
        command({{"presetType", 5}, {"type", "watermark"}});
        command({{"cmdType", "BatchWatermark"}, {"subCmd", "switchPreset"}, {"type", "watermark"}});
        return path;
    }
    QString kind(const QString &type) { return folder.file("batchPreset/" + type + "/"); }
    // Places a file straight into the folder of a preset kind, past the save commands, with a
    // change time ageSeconds in the past. This fixes the order in the list without waiting between
    // files.
    void put(const QString &type, const QString &name, const QByteArray &content, int ageSeconds)
    {
        QDir().mkpath(kind(type));
        QFile file(kind(type) + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The bytes have to reach the file before its time is set; a write on closing would set
        // the change time to now again.
        file.flush();
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }
};

} // namespace

class TestBatchPreset : public QObject
{
    Q_OBJECT

private slots:
    // A(1), A(2), overwrite, each selected after the reload; the values come back.
    void saveAndApply()
    {
        Presets p;
        p.command({{"presetType", 5}, {"type", "watermark"}});
        QCOMPARE(p.lastModel(), QStringList{kNone});
        QCOMPARE(p.save("A", "newsave"), p.kind("watermark") + "A.json");
        QCOMPARE(p.lastModel(), (QStringList{kNone, "A"}));
        // Index 0 is the "Do not use preset" entry, so the first saved preset is selected as 1.
        QCOMPARE(p.switches.last().at(0).toInt(), 1);
        QCOMPARE(p.save("A", "newsave"), p.kind("watermark") + "A(1).json");
        QCOMPARE(p.save("A", "newsave"), p.kind("watermark") + "A(2).json");
        QVERIFY(p.lastModel().contains("A(2)"));
        // The index is looked up in the list that was sent, so the check holds wherever the order
        // of the list puts A(2).
        QCOMPARE(p.lastModel().value(p.switches.last().at(0).toInt()), QStringLiteral("A(2)"));
        QCOMPARE(p.save("A", "overwrite"), p.kind("watermark") + "A.json");
        QCOMPARE(p.lastModel().value(p.switches.last().at(0).toInt()), QStringLiteral("A"));
        // The entry for no preset, A, A(1) and A(2) make four: overwriting adds no entry.
        QCOMPARE(p.lastModel().size(), 4);
        // Command 9 tells whether a name is in use. The entry for no preset counts as used, while
        // "a" does not match "A", so the comparison is case sensitive.
        QVERIFY(p.command({{"presetType", 9}, {"type", "watermark"}, {"fileName", "A(1)"}}));
        QVERIFY(p.command({{"presetType", 9}, {"type", "watermark"}, {"fileName", kNone}}));
        QVERIFY(!p.command({{"presetType", 9}, {"type", "watermark"}, {"fileName", "a"}}));

        // Choosing A hands its values to the page.
        p.command({{"presetType", 4}, {"type", "watermark"}, {"fileName", "A"}});
        QCOMPARE(p.watermarks.count(), 1);
        const QJsonObject got = p.watermarks.last().at(0).value<QJsonObject>();
        QCOMPARE(got.value("density").toInt(), 4);
        QCOMPARE(got.value("textAngle").toInt(), 30);
        QCOMPARE(got.value("bFontBold").toBool(), true);
        QCOMPARE(got.value("fontFamily").toString(), QStringLiteral("Sans"));
        // "Do not use preset" finds no file.
        p.command({{"presetType", 4}, {"type", "watermark"}, {"fileName", kNone}});
        // Still the one signal from choosing A; the entry without a file sends nothing and gives
        // no warning.
        QCOMPARE(p.watermarks.count(), 1);
        QCOMPARE(p.warnings, QStringList());
    }

    // Names that are no bare file name never reach the disk.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("parent") << "..";
        QTest::newRow("climbs") << "../escape";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("absolute") << "/tmp/x";
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        Presets p;
        p.command({{"presetType", 5}, {"type", "watermark"}});
        QCOMPARE(p.save(name, "newsave"), QString());
        // The refusal comes before a path is handed out, so the page never gets to send its
        // parameters.
        QCOMPARE(p.saves.count(), 0);
        QCOMPARE(p.warnings.size(), 1);
        // Both folders are looked at because "../escape" would land one level above the watermark
        // folder, in batchPreset itself.
        QCOMPARE(QDir(p.folder.file("batchPreset")).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(p.kind("watermark")).entryList(QDir::Files), QStringList());
        p.command({{"presetType", 8}, {"type", "watermark"}, {"fileName", name}});
    }

    // The list: valid presets only, most recently changed first.
    void listing()
    {
        Presets p;
        // The files that belong in the list are 300, 100 and 10 seconds old, and their names are
        // not in alphabetical order, so sorting by name would be noticed.
        p.put("watermark", "old.json", watermarkFile(), 300);
        p.put("watermark", "new.json", watermarkFile({"fontFamily", "sudokuIndex"}), 10);
        p.put("watermark", "middle.json", watermarkFile(), 100);
        // The files to be left out are the newest, at 5 seconds, so one that slipped through would
        // appear right after the first entry. They lack a needed key, are not JSON, have their
        // suffix in capitals or hold the other kind of preset.
        p.put("watermark", "nodensity.json", watermarkFile({"density"}), 5);
        p.put("watermark", "broken.json", "{ not json", 5);
        p.put("watermark", "upper.JSON", watermarkFile(), 5);
        p.put("watermark", "crop.json", cropFile(), 5);
        p.put("crop", "nofix.json", cropFile({"fixMode"}), 5);
        p.put("crop", "nowidth.json", cropFile({"width"}), 5);
        p.command({{"presetType", 5}, {"type", "watermark"}});
        QCOMPARE(p.lastModel(), (QStringList{kNone, "new", "middle", "old"}));
        // Without a type the crop list is reloaded.
        p.command({{"presetType", 5}});
        QCOMPARE(p.lastModel(), (QStringList{kNone, "nofix"}));
        // Reloading the crop presets leaves the watermark names as they were; the two lists are
        // kept apart.
        QCOMPARE(p.presets.getWaterPresetName(), (QStringList{kNone, "new", "middle", "old"}));
        // Listed crop presets without fixMode apply.
        p.command({{"presetType", 4}, {"type", "crop"}, {"fileName", "nofix"}});
        QCOMPARE(p.crops.count(), 1);
        p.command({{"presetType", 0}, {"type", "watermark"}});
        // After command 0 the watermark list holds nothing but the entry for no preset.
        QCOMPARE(p.presets.getWaterPresetName(), QStringList{kNone});
    }

    // Files read from anywhere: the kind comes from the file.
    void readFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("crops");
        QTest::addColumn<int>("watermarks");
        QTest::newRow("watermark") << watermarkFile() << true << 0 << 1;
        QTest::newRow("crop without fixMode") << cropFile({"fixMode"}) << true << 1 << 0;
        QTest::newRow("watermark without density") << watermarkFile({"density"}) << false << 0 << 0;
        QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n") << false << 0 << 0;
        // This is valid JSON, but its top level is an array, and a preset has to be an object.
        QTest::newRow("array") << QByteArray("[1, 2]") << false << 0 << 0;
        QTest::newRow("empty member") << QByteArray("{\"BatchCropPreset\": {}}") << false << 0 << 0;
        QByteArray both = QJsonDocument(QJsonObject{{"BatchCropPreset", QJsonDocument::fromJson(cropFile()).object().value("BatchCropPreset")},
                                                    {"BatchWatermarkPreset", QJsonDocument::fromJson(watermarkFile()).object().value("BatchWatermarkPreset")}})
                              .toJson();
        // With both members present the crop preset is applied and the watermark preset is passed
        // over, so one file sends one signal.
        QTest::newRow("both members: crop") << both << true << 1 << 0;
        QByteArray huge = watermarkFile();
        // The spaces go in right after the opening brace, where JSON allows them. The content
        // stays valid, and the size is the sole reason for the refusal.
        huge.insert(1, QByteArray(2 * 1024 * 1024, ' '));
        QTest::newRow("over a mebibyte") << huge << false << 0 << 0;
        QByteArray full = watermarkFile();
        // Pads the file to exactly 1048576 bytes to show that the limit itself is still accepted.
        full.insert(1, QByteArray(1024 * 1024 - full.size(), ' '));
        QTest::newRow("a mebibyte to the byte") << full << true << 0 << 1;
        QByteArray crlf = QJsonDocument::fromJson(watermarkFile()).toJson(QJsonDocument::Indented);
        crlf.replace("\n", "\r\n");
        QTest::newRow("CRLF lines") << crlf << true << 0 << 1;
    }
    void readFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, read);
        QFETCH(int, crops);
        QFETCH(int, watermarks);
        Presets p;
        const QString path = p.folder.write("any/x.json", content);
        // The command says BatchCrop for every row, yet the watermark rows expect a watermark
        // signal: the command's word does not decide the kind.
        QCOMPARE(p.command({{"cmdType", "BatchCrop"}, {"subCmd", "loadPreset"}, {"filePathName", path}}), read);
        QCOMPARE(p.crops.count(), crops);
        QCOMPARE(p.watermarks.count(), watermarks);
    }

    // Import into the folder under a free name, unselected; invalid files stay out.
    void import()
    {
        Presets p;
        const QString x = p.folder.write("elsewhere/x.json", watermarkFile());
        const QString bad = p.folder.write("elsewhere/bad.json", watermarkFile({"density"}));
        p.command({{"presetType", 6}, {"type", "watermark"}, {"filePath", x}});
        // Importing the same file again does not replace the first copy; the second one is stored
        // as x(1).json.
        p.command({{"presetType", 6}, {"type", "watermark"}, {"filePath", x}});
        p.command({{"presetType", 6}, {"type", "watermark"}, {"filePath", bad}});
        QVERIFY(QFileInfo::exists(p.kind("watermark") + "x.json"));
        QVERIFY(QFileInfo::exists(p.kind("watermark") + "x(1).json"));
        QVERIFY(!QFileInfo::exists(p.kind("watermark") + "bad.json"));
        QVERIFY(p.lastModel().contains("x(1)"));
        // A save selects its preset through the switchPreset command, but an import sends no
        // selection at all.
        QCOMPARE(p.switches.count(), 0);
    }

    // Delete by base name: every suffix, not A(1).
    void remove()
    {
        Presets p;
        p.put("watermark", "A.json", watermarkFile(), 30);
        // Shares the base name A with the preset and is deleted along with it, although it is no
        // preset itself.
        p.put("watermark", "A.txt", "note", 20);
        p.put("watermark", "A(1).json", watermarkFile(), 10);
        p.command({{"presetType", 8}, {"type", "watermark"}, {"fileName", "A"}});
        QCOMPARE(QDir(p.kind("watermark")).entryList(QDir::Files), QStringList{"A(1).json"});
        // No reload command was sent here, so deleting has to send the new list by itself.
        QCOMPARE(p.lastModel(), (QStringList{kNone, "A(1)"}));
    }

    // A save that cannot be written is told to the user.
    void failedSave()
    {
        Presets p;
        p.command({{"presetType", 5}, {"type", "watermark"}});
        // A folder stands where the file should go, so opening it for writing fails whatever
        // rights the user has.
        QDir().mkpath(p.folder.file("dir.json"));
        QVariantMap page = watermarkPage();
        page.insert("subCmd", "savePreset");
        page.insert("filePathName", p.folder.file("dir.json"));
        QVERIFY(!p.command(page));
        QCOMPARE(p.warnings, QStringList{"The preset could not be saved."});
        // Export without a chosen path: only the log.
        page.remove("filePathName");
        QVERIFY(!p.command(page));
        // Still the one warning from the first attempt: the missing path makes the command fail
        // without a second message.
        QCOMPARE(p.warnings.size(), 1);
    }

    // The manager hands preset commands over before any job word is looked
    // at: a sub-command of a job word starts no job.
    void managerHandsOver()
    {
        vmctest::TempFolder folder;
        batchtest::Fixture f;
        // Gives the manager a source, so an empty list cannot be the reason why no job starts.
        f.host.images << folder.write("a.png", "not looked at");
        QSignalSpy watermarks(f.batch->presets(), &CBatchPresets::notifyWatermarkPreset);
        const QString path = folder.write("x.json", watermarkFile());
        // BatchWatermark and BatchCrop are also the words that start jobs; the sub-command is what
        // sends these maps to the presets. The returned value is the preset's own result, so the
        // file holding an array gives false.
        QVERIFY(f.batch->batchProcess({{"cmdType", "BatchWatermark"}, {"subCmd", "loadPreset"}, {"filePathName", path}}));
        QCOMPARE(watermarks.count(), 1);
        QVERIFY(!f.batch->batchProcess({{"cmdType", "BatchCrop"}, {"subCmd", "loadPreset"},
                                        {"filePathName", folder.write("bad.json", "[]")}}));
        QVERIFY(f.batch->batchProcess({{"cmdType", "BatchWatermark"}, {"subCmd", "switchPreset"}, {"type", "crop"}}));
        // Neither a finished nor a progress signal was sent, which shows that none of the three
        // commands reached the job code.
        QCOMPARE(f.finished->count(), 0);
        QCOMPARE(f.progress->count(), 0);
        QVERIFY(f.host.boxes.isEmpty());
    }
};

VMC_TEST_CLASS(TestBatchPreset)
#include "tst_batchpreset.moc"
