/*
 * Checks how ICC profiles are found on disk, listed by colour space, remembered in an ini file and
 * applied to pictures being opened. CKvColorspaceManager scans folders into lists of named
 * profiles; CKvColorspaceUIControl, built on such folders and an ini path, turns names, policies
 * and dialog answers into profile bytes. FakeHost stands between the control and the user,
 * recording what is shown and replying at once. Tests of stored settings let one control go out of
 * scope before the ini file is read again, so those inner blocks are part of the test. Another
 * group reads embedded profiles out of PNG, JPEG and PSD files.
 */
#include "TestMain.h"

#include "ui/KvPageData.h"
#include "formats/ColorspaceUIHost.h"
#include "formats/KvColorspaceManager.h"
#include "formats/KvColorspaceUIControl.h"
#include "ui/ObjectListModel.h"

#include "TestFixtures.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Expected descriptions and bytes come from the profiles installed below this folder, so a test
// that uses another subfolder also depends on the package that installs it.
const QString kSystem = QStringLiteral("/usr/share/color/icc");

// A file that cannot be opened and an empty one give the same empty array. Two missing files would
// therefore compare as equal, which is why initTestCase looks for the sources first.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the first keep bytes of source to relative inside the folder. A negative keep copies the
// whole file, while 0 would write an empty one.
QString copyInto(const vmctest::TempFolder &folder, const QString &relative, const QString &source, int keep = -1)
{
    const QByteArray bytes = readAll(source);
    return folder.write(relative, keep < 0 ? bytes : bytes.left(keep));
}

// The program's own sRGB profile, written by the build beside the executable.
QString ownSrgb()
{
    // The path climbs from the folder of the test executable to the neighbouring bin folder, so it
    // depends on the layout of the build tree and not on the current directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/share/colorspace/sRGB.icc"));
}

// Keeps the order of the records, so comparing the result with a list checks the sorting as well
// as the names.
QStringList names(const QVector<ColorProfileRecord> &records)
{
    QStringList list;
    for (const ColorProfileRecord &record : records)
        list.append(record.name);
    return list;
}

// Takes the part of the main window, the QML pages and the user together. A test sets the replies
// before it calls the control and reads the recorded pages and messages afterwards. Nothing here
// waits, so a check that asks a question runs straight through.
class FakeHost : public IColorspaceUIHost
{
public:
    // Path that the file chooser returns; it has to be set before the load row of the settings
    // page is picked.
    QString chosen;
    QStringList messages;
    // The check dialogs: each shown page and its data; the answer given as QML
    // does (the choice stored through the controller, then the dialog closed).
    CKvColorspaceUIControl *control = nullptr;
    // Page names in the order they were shown. The list stays empty when a check is settled
    // without asking, which the policy table relies on.
    QStringList shown;
    // Holds the data of the latest page only, since each showDialog call replaces it.
    QString pageData;
    // Handed back unchanged as the result of the dialog. Only "confirm" stores a choice first;
    // "cancel" gives up, and an empty text plays a page that never came up.
    QString answer = QStringLiteral("confirm");
    // Used for both pages, though the numbers differ in meaning: 1 is the working space on both,
    // but 2 discards the profile on the mismatch page and leaves the picture without one on the
    // missing page. The confirmed rows use 0 to 3, so 4 marks a choice that should not matter.
    int choice = 4;
    // Goes to the control only with the missing page, where choice 3 needs the name of a profile.
    QString chosenProfile;
    QString chooseProfileFile(bool, const QString &, const QString &, const QString &) override { return chosen; }
    int showMessage(const QString &, const QString &text, const QString &, const QString &icon) override
    {
        // Icon and text are joined into one entry, so the length of the list is the number of
        // message boxes shown.
        messages.append(icon + QLatin1Char(':') + text);
        return 0;
    }
    IDocument *currentDocument() override { return nullptr; }
    QSize mainWindowSize() override { return QSize(800, 600); }
    void showDialog(const QString &name, const QString &data, const QSize &) override
    {
        shown.append(name);
        pageData = data;
    }
    QString waitDialogResult(const QString &name) override
    {
        // The choice has to reach the control before this returns, because the caller goes on as
        // soon as it has the answer. Without a control only the text is returned. Any page other
        // than the mismatch one is treated as the missing page, so a third kind of page would need
        // a branch of its own.
        if (answer == QLatin1String("confirm") && control) {
            if (name == QLatin1String("KvColorSpaceMismatch.qml"))
                control->setMismatchValue(choice);
            else
                control->setMissingValue(choice, chosenProfile);
        }
        return answer;
    }
};

} // namespace

// Covers the scan itself: which files count as profiles, how they are named and sorted, and which
// of two profiles with one description is kept.
class TestColorspaceProfiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A QSKIP inside initTestCase skips the remaining tests of the class too, so a machine
        // without these profiles reports a skip and not a row of failures.
        if (!QFile::exists(ownSrgb()))
            QSKIP("the build's sRGB profile is missing");
        if (!QDir(kSystem + QStringLiteral("/ghostscript")).exists() || !QDir(kSystem + QStringLiteral("/colord")).exists())
            QSKIP("libgs-common or colord-data is not installed");
    }

    void ownSrgbIsMadeByTheBuild()
    {
        const QByteArray bytes = readAll(ownSrgb());
        QCOMPARE(CKvColorspaceManager::getColorSpaceClass(bytes), QStringLiteral("RGB"));
        QCOMPARE(CKvColorspaceManager::getProfileDescription(bytes), QStringLiteral("sRGB IEC61966-2.1"));
    }

    // Order, skipping and the first-wins rule on a small tree.
    void scanOfAFolderTree()
    {
        // Each file in the tree stands for one rule. The names are chosen so that sorting, the
        // order of files against subfolders and the duplicate rule all show in the two lists
        // compared below.
        vmctest::TempFolder folder;
        copyInto(folder, "b.icc", ownSrgb());
        copyInto(folder, "A.ICM", kSystem + "/colord/AdobeRGB1998.icc");
        copyInto(folder, "Sub/again.icc", ownSrgb());                        // a second sRGB: ignored
        copyInto(folder, "Sub/wide.icm", kSystem + "/colord/WideGamutRGB.icc");
        copyInto(folder, "a/ps.icc", kSystem + "/ghostscript/ps_cmyk.icc");
        copyInto(folder, "a/gray_to_k.icc", kSystem + "/ghostscript/gray_to_k.icc");   // same description, first by name
        copyInto(folder, "a/swop.icc", kSystem + "/ghostscript/default_cmyk.icc");
        // The next three are real profiles that belong neither to RGB nor to CMYK, so they must
        // turn up in neither list.
        copyInto(folder, "grey.icc", kSystem + "/Gray.icc");
        copyInto(folder, "lab.icc", kSystem + "/colord/x11-colors.icc");
        copyInto(folder, "xyz.icm", kSystem + "/LCMSXYZI.ICM");
        // 300 bytes hold the 128-byte ICC header and the start of the tag table but not the data
        // the tags point to. A scan that trusted the header alone would list this file.
        copyInto(folder, "cut.icc", kSystem + "/colord/ProPhotoRGB.icc", 300);
        folder.write("text.icc", "no profile at all");
        // A complete RGB profile under a .txt name: the suffix decides whether a file is looked
        // at, so its description must not appear.
        folder.write("notes.txt", readAll(kSystem + "/colord/Rec709.icc"));

        const CKvColorspaceManager manager(nullptr, {folder.path()});
        const QVector<ColorProfileRecord> rgb = manager.getProfiles("RGB");
        // Three files give four records, because the sRGB profile is listed twice: under the
        // default name and, right after it, under its own description. Both records point to
        // b.icc, as the two path checks confirm. Sub/wide.icm comes last since files of the top
        // folder precede those of its subfolders.
        QCOMPARE(names(rgb), (QStringList{"Compatible with Adobe RGB (1998)", CKvColorspaceManager::defaultSrgbName(),
                                          "sRGB IEC61966-2.1", "Wide Gamut RGB"}));
        QCOMPARE(rgb.at(1).path, folder.file("b.icc"));
        QCOMPARE(rgb.at(2).path, folder.file("b.icc"));
        QCOMPARE(rgb.at(3).type, QStringLiteral("RGB"));
        const QVector<ColorProfileRecord> cmyk = manager.getProfiles("CMYK");
        // Within folder a the order is gray_to_k, ps, swop. The first two share a description, so
        // ps.icc is dropped and the path check below must find gray_to_k.icc.
        QCOMPARE(names(cmyk), (QStringList{"Artifex PS CMYK Profile", "Artifex CMYK SWOP Profile"}));
        QCOMPARE(cmyk.first().path, folder.file("a/gray_to_k.icc"));
    }

    // The system folder as the independent reader lists it (first, en-US line).
    void systemListMatchesExiftool()
    {
        if (QStandardPaths::findExecutable("exiftool").isEmpty())
            QSKIP("exiftool is not installed");
        QProcess exiftool;
        // -a keeps repeated tags, -s prints the plain tag names the parser looks for, and -r walks
        // the subfolders. The two -ext options limit the run to the suffixes icc and icm.
        exiftool.start("exiftool", {"-a", "-s", "-ProfileDescription", "-ColorSpaceData", "-r", "-ext", "icc",
                                    "-ext", "icm", kSystem});
        QVERIFY(exiftool.waitForFinished(120000));
        QHash<QString, QString> description, space;
        QString current;
        for (const QByteArray &raw : exiftool.readAllStandardOutput().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.startsWith("======== ")) {
                // The marker "======== " is nine characters long, and the rest of the line is the
                // path. It is cleaned so that it can match the paths from collectProfileFiles used
                // as keys further down.
                current = QDir::cleanPath(line.mid(9));
                continue;
            }
            // Only the first " : " separates tag and value, so a description may contain the same
            // marks. Lines without it, such as the closing file count, are passed over.
            const int colon = line.indexOf(" : ");
            if (colon < 0)
                continue;
            const QString tag = line.left(colon).trimmed(), value = line.mid(colon + 3);
            // A profile can print several descriptions because of -a. The first one is kept, and
            // later ones for the same file must not overwrite it.
            if (tag == "ProfileDescription" && !description.contains(current))
                description.insert(current, value.trimmed());
            else if (tag == "ColorSpaceData")
                space.insert(current, value.trimmed());
        }
        QStringList expectedRgb, expectedCmyk;
        // The tool's answers are only looked up by path; the order expected comes from
        // collectProfileFiles. This test therefore checks names, colour spaces and duplicates,
        // while the order of the walk is checked by the small tree above.
        for (const QString &path : CKvColorspaceManager::collectProfileFiles(kSystem)) {
            const QString name = description.value(path), kind = space.value(path);
            // Kinds other than RGB also end up with a reference to the CMYK list here; the
            // condition on the next line is what keeps them out of it.
            QStringList &list = kind == "RGB" ? expectedRgb : expectedCmyk;
            if ((kind == "RGB" || kind == "CMYK") && !name.isEmpty() && !list.contains(name))
                list.append(name);
        }
        const CKvColorspaceManager manager(nullptr, {kSystem});
        // The tool's text output drops trailing blanks of a description.
        const auto trimmed = [](QStringList list) {
            for (QString &name : list)
                name = name.trimmed();
            return list;
        };
        QCOMPARE(trimmed(names(manager.getProfiles("RGB"))), expectedRgb);
        QCOMPARE(trimmed(names(manager.getProfiles("CMYK"))), expectedCmyk);
        QVERIFY(expectedCmyk.contains("Artifex CMYK SWOP Profile"));
        // The ghostscript pair of one description is listed once.
        QCOMPARE(expectedCmyk.count("Artifex PS CMYK Profile"), 1);
    }
};

// Covers the ini file and the lists behind the settings page. Controls get a null host unless a
// test loads a profile, as only that path needs a chooser and messages.
class TestColorspaceSettings : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole class, so a file written by one test is still there for the next
    // unless it is removed.
    vmctest::TempFolder m_folder;
    QString settingsFile() const { return m_folder.file("colorspaceSetting.ini"); }
    // The program's folder has to come first: of two profiles with the same description the first
    // one wins, and the tests below expect "sRGB IEC61966-2.1" to give the bytes of the program's
    // own file.
    QStringList folders() const { return {QFileInfo(ownSrgb()).absolutePath(), kSystem}; }

private slots:
    // Runs before each test function and each data row, so every one of them begins without a
    // settings file, as on a first start.
    void init() { QFile::remove(settingsFile()); }

    // First start writes every key in order with the initial values.
    void firstStartWritesDefaults()
    {
        {
            CKvColorspaceUIControl control(nullptr, nullptr, folders(), settingsFile());
            QCOMPARE(control.workingSpace("CMYK"), QStringLiteral("Artifex CMYK SWOP Profile"));
        }
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList keys;
        // The raw lines are read because the order of the keys in the file is under test, not just
        // their values.
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.contains('='))
                keys.append(QString::fromUtf8(line.left(line.indexOf('='))));
        }
        // The spelling openAks is part of the file format: it is compared here and read under the
        // same name below, so it cannot be changed on one side alone.
        QCOMPARE(keys, (QStringList{"spaceRGB", "spaceCMYK", "configModeRGB", "configModeCMYK", "openAks", "pasteAsk",
                                    "missingAsk", "missingRecord_RGB", "missingRecord_CMYK", "missingRecordName_RGB",
                                    "missingRecordName_CMYK"}));
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.beginGroup("ColorspaceSetting");
        QCOMPARE(settings.value("spaceRGB").toString(), CKvColorspaceManager::defaultSrgbName());
        // A first start stores policy 1. A file that exists but lacks this key gives 0 instead, as
        // partialAndCorruptFiles shows, so the two defaults must not be merged.
        QCOMPARE(settings.value("configModeRGB").toInt(), 1);
        QCOMPARE(settings.value("openAks").toBool(), false);
        QCOMPARE(settings.value("missingRecord_CMYK").toInt(), 2);
    }

    void switchesWrittenAndReadBack()
    {
        {
            CKvColorspaceUIControl control(nullptr, nullptr, folders(), settingsFile());
            // Before qmlNotifyInit(true) a change is dropped without marking the settings as
            // changed. The same call is repeated after it and must then take effect.
            control.changeConfigAsk("open");   // not ready: ignored
            QVERIFY(!control.isChanged());
            control.qmlNotifyInit(true);
            control.changeConfigAsk("open");
            control.changeConfigAsk("missing");
            // Only CMYK is changed, so the RGB policy read back at the end must still be the
            // initial 1.
            control.changeDefaultConfigMode("CMYK", 2);
            QVERIFY(control.isChanged());
        }
        QSettings settings(settingsFile(), QSettings::IniFormat);
        // Compared as text, since the switch has to be stored as the word true; a stored 1 would
        // also convert to a true bool and hide the difference.
        QCOMPARE(settings.value("ColorspaceSetting/openAks").toString(), QStringLiteral("true"));
        CKvColorspaceUIControl again(nullptr, nullptr, folders(), settingsFile());
        QVERIFY(again.getOpenAskState());
        QVERIFY(again.getMissingAskState());
        QVERIFY(!again.getPasteAskState());
        QCOMPARE(again.getDefaultConfigCMYK(), 2);
        QCOMPARE(again.getDefaultConfigRgb(), 1);
    }

    void partialAndCorruptFiles_data()
    {
        // The three rows reach policy 0 by different ways: the key is absent, the text cannot be
        // parsed, or the value 7 lies outside the policies.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("policy");
        QTest::newRow("only spaceRGB") << QByteArray("[ColorspaceSetting]\nspaceRGB=Wide Gamut RGB\n") << 0;
        // The length is given because the data starts with a NUL byte; taken as a C string it
        // would be empty. The literal holds exactly 11 bytes, with the line breaks counted.
        QTest::newRow("garbage") << QByteArray("\x00\xff[[[=\n\n==\x01", 11) << 0;
        QTest::newRow("policy out of range") << QByteArray("[ColorspaceSetting]\nconfigModeRGB=7\n") << 0;
    }

    void partialAndCorruptFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, policy);
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        CKvColorspaceUIControl control(nullptr, nullptr, folders(), settingsFile());
        // Whatever the file holds, the control must come up usable: a policy in range, the open
        // question off, a current row in the list and profile bytes for the working space.
        QCOMPARE(control.getDefaultConfigRgb(), policy);
        QVERIFY(!control.getOpenAskState());
        // The missing records keep their initial value when absent.
        QCOMPARE(control.getModelCurrentIndex("RGB", true) >= 0, true);
        QVERIFY(!control.getDefaultIccData("RGB").isEmpty());
    }

    void iccDataByNameAndWorkingSpace()
    {
        // Names are looked up within one colour space. The sRGB name gives its bytes under RGB but
        // nothing under CMYK, and an unknown space or name gives an empty array, not an error.
        CKvColorspaceUIControl control(nullptr, nullptr, folders(), settingsFile());
        const QByteArray srgb = readAll(ownSrgb());
        QCOMPARE(control.getIccData("sRGB IEC61966-2.1", "RGB"), srgb);
        QCOMPARE(control.getIccData(CKvColorspaceManager::defaultSrgbName(), "RGB"), srgb);
        QCOMPARE(control.getDefaultIccData("RGB"), srgb);
        QCOMPARE(control.getDefaultIccData("CMYK"), readAll(kSystem + "/ghostscript/default_cmyk.icc"));
        QVERIFY(control.getIccData("sRGB IEC61966-2.1", "CMYK").isEmpty());
        QVERIFY(control.getIccData("sRGB IEC61966-2.1", "Lab").isEmpty());
        QVERIFY(control.getIccData("No Such Profile", "RGB").isEmpty());
        QVERIFY(control.getColorspaceNameList("Lab").isEmpty());
        const QStringList rgb = control.getColorspaceNameList("RGB");
        QCOMPARE(rgb.mid(0, 2), (QStringList{CKvColorspaceManager::defaultSrgbName(), "sRGB IEC61966-2.1"}));
    }

    // The settings page lists the load and save rows first; their rows give no bytes.
    void setupPageRows()
    {
        // Naming the settings page puts two extra rows in front, so each profile moves down by
        // two: the default sRGB name, first in the plain list, is now row 2.
        CKvColorspaceUIControl control(nullptr, nullptr, folders(), settingsFile());
        control.getColorspaceModel("RGB", "KvSetup.qml");
        QCOMPARE(control.rgbModel()->get(0).value("path").toString(), QString());
        QCOMPARE(control.getColorspaceNameList("RGB").at(2), CKvColorspaceManager::defaultSrgbName());
        QCOMPARE(control.getModelCurrentIndex("RGB", true), 2);
        QVERIFY(control.getIccData(control.getModelName("RGB", 0), "RGB").isEmpty());
        control.qmlNotifyInit(true);
        // Counts rows of the model with the two extra ones included, so row 5 is the fourth
        // profile.
        control.changeColorspace("RGB", 5);
        QCOMPARE(control.workingSpace("RGB"), control.getModelName("RGB", 5));
        QVERIFY(control.isChanged());
    }

    // A working space no longer installed falls back to the default and is written.
    void vanishedWorkingSpaceFallsBack()
    {
        {
            // The inner block ends the QSettings object, which writes its values out, before the
            // control reads the file.
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue("ColorspaceSetting/spaceRGB", "Gone RGB");
        }
        CKvColorspaceUIControl control(nullptr, nullptr, folders(), settingsFile());
        const int index = control.getModelCurrentIndex("RGB", true);
        QCOMPARE(control.getModelName("RGB", index), CKvColorspaceManager::defaultSrgbName());
        // Reads the file while the control is still alive, so the replacement name has to be
        // stored by now and not only when the control is destroyed.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value("ColorspaceSetting/spaceRGB").toString(), CKvColorspaceManager::defaultSrgbName());
    }

    // The columns say whether the user sees a message, whether a row is added, and whether the
    // system folder is scanned. Wide Gamut RGB appears twice: with the system folder it is already
    // listed, without it the same file is new.
    void loadingProfiles_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("scanSystem");
        const QString wide = kSystem + "/colord/WideGamutRGB.icc";
        QTest::newRow("cmyk from the rgb combo") << kSystem + "/ghostscript/default_cmyk.icc" << "RGB" << true << false << true;
        QTest::newRow("already listed") << wide << "RGB" << false << false << true;
        QTest::newRow("new one") << wide << "RGB" << false << true << false;
        // The word empty is a marker, not a path; the test replaces it with a zero-byte file of
        // its own.
        QTest::newRow("empty file") << QString("empty") << "RGB" << true << false << true;
    }

    void loadingProfiles()
    {
        QFETCH(QString, source);
        QFETCH(QString, type);
        QFETCH(bool, message);
        QFETCH(bool, added);
        QFETCH(bool, scanSystem);
        FakeHost host;
        // mid(0, 1) leaves only the program's folder, which is how the "new one" row makes the
        // wide profile unknown to the control.
        CKvColorspaceUIControl control(&host, nullptr, scanSystem ? folders() : folders().mid(0, 1), settingsFile());
        control.getColorspaceModel(type, "KvSetup.qml");
        // Taken after the model was filled for the settings page, so the load and save rows are in
        // the count and only a loaded profile can change it.
        const int rows = control.rgbModel()->length();
        if (source == "empty") {
            host.chosen = m_folder.write("empty.icc", QByteArray());
        } else {
            host.chosen = source;
        }
        QSignalSpy updated(&control, &CKvColorspaceUIControl::notifyUpdateModel);
        QSignalSpy recovered(&control, &CKvColorspaceUIControl::notifyColorspaceRecover);
        control.qmlNotifyInit(true);
        const QString before = control.workingSpace(type);
        // Row 0 is the load row, which asks the host for a file. A refused file gives one message
        // and leaves the working space alone; an accepted one becomes the working space, and a row
        // is added only if its name was not listed. The recover signal is sent once in either
        // case.
        control.changeColorspace(type, 0);
        QCOMPARE(host.messages.size(), message ? 1 : 0);
        QCOMPARE(updated.size(), added ? 1 : 0);
        QCOMPARE(recovered.size(), 1);
        QCOMPARE(control.rgbModel()->length(), rows + (added ? 1 : 0));
        QCOMPARE(control.workingSpace(type), message ? before : QStringLiteral("Wide Gamut RGB"));
    }
};

// Covers what happens to the profile of a picture being opened: policy first, then the two
// questions, then the answer. The tests use ini files of different names, so the switches of one
// do not reach another.
class TestColorspaceChecks : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_folder;
    QStringList folders() const { return {QFileInfo(ownSrgb()).absolutePath(), kSystem}; }

private slots:
    void policyAndSwitches_data()
    {
        // Policy 0 drops the profile, 1 keeps what is embedded and 2 gives the working space.
        // Outcome 0 means the policy decided, 1 that a dialog was confirmed and 2 that it was
        // cancelled; after a cancel the result is empty.
        QTest::addColumn<bool>("missingAsk");
        QTest::addColumn<bool>("openAsk");
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("embedded");   // none, srgb (the working space's), wide
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("kept");       // empty, embedded, working, chosen
        QTest::newRow("no asking, keep") << false << false << 1 << "srgb" << "" << 4 << "" << 0 << "embedded";
        QTest::newRow("no asking, convert") << false << false << 2 << "wide" << "" << 4 << "" << 0 << "working";
        QTest::newRow("no asking, none") << false << false << 0 << "wide" << "" << 4 << "" << 0 << "empty";
        // The embedded bytes are those of the working space, so there is nothing to ask although
        // the open question is on.
        QTest::newRow("open: same profile, no dialog") << false << true << 1 << "srgb" << "" << 4 << "" << 0 << "embedded";
        QTest::newRow("open: use embedded") << false << true << 1 << "wide" << "confirm" << 0 << "Mismatch" << 1 << "embedded";
        QTest::newRow("open: convert") << false << true << 1 << "wide" << "confirm" << 1 << "Mismatch" << 1 << "working";
        QTest::newRow("open: discard") << false << true << 1 << "wide" << "confirm" << 2 << "Mismatch" << 1 << "empty";
        QTest::newRow("open: cancel") << false << true << 1 << "wide" << "cancel" << 0 << "Mismatch" << 2 << "empty";
        QTest::newRow("open: no profile, keep") << false << true << 1 << "none" << "" << 4 << "" << 0 << "empty";
        QTest::newRow("open: no profile, convert") << false << true << 2 << "none" << "" << 4 << "" << 0 << "working";
        // Policy 0 wants no profile, so the missing question is not asked even when it is switched
        // on.
        QTest::newRow("missing: policy none") << true << false << 0 << "none" << "" << 4 << "" << 0 << "empty";
        QTest::newRow("missing: working space") << true << false << 1 << "none" << "confirm" << 1 << "Missing" << 1 << "working";
        QTest::newRow("missing: chosen") << true << false << 1 << "none" << "confirm" << 3 << "Missing" << 1 << "chosen";
        QTest::newRow("missing: leave") << true << false << 1 << "none" << "confirm" << 2 << "Missing" << 1 << "empty";
        QTest::newRow("missing: cancel") << true << false << 1 << "none" << "cancel" << 1 << "Missing" << 2 << "empty";
        // Only the missing question on, the file has a profile: the policy keeps it.
        QTest::newRow("missing on, open off, profile kept") << true << false << 1 << "wide" << "" << 4 << "" << 0 << "embedded";
        QTest::newRow("missing on, open off, converted") << true << false << 2 << "wide" << "" << 4 << "" << 0 << "working";
        // The page is requested, so it appears in the shown list, but no answer comes back. The
        // check then falls back to policy 2 and reports outcome 0.
        QTest::newRow("open: page not up, policy decides") << false << true << 2 << "wide" << "" << 4 << "Mismatch" << 0 << "working";
        QTest::newRow("both on, mismatch asked") << true << true << 1 << "wide" << "confirm" << 0 << "Mismatch" << 1 << "embedded";
    }

    void policyAndSwitches()
    {
        QFETCH(bool, missingAsk);
        QFETCH(bool, openAsk);
        QFETCH(int, policy);
        QFETCH(QString, embedded);
        QFETCH(QString, answer);
        QFETCH(int, choice);
        QFETCH(QString, dialog);
        QFETCH(int, outcome);
        QFETCH(QString, kept);
        FakeHost host;
        // The file must go before the control is built: changeConfigAsk takes no state, and the
        // rows count on both switches being off at the start.
        QFile::remove(m_folder.file("checks.ini"));
        CKvColorspaceUIControl control(&host, nullptr, folders(), m_folder.file("checks.ini"));
        host.control = &control;
        host.answer = answer;
        host.choice = choice;
        host.chosenProfile = QStringLiteral("Wide Gamut RGB");
        control.qmlNotifyInit(true);
        control.changeDefaultConfigMode("RGB", policy);
        if (missingAsk)
            control.changeConfigAsk("missing");
        if (openAsk)
            control.changeConfigAsk("open");
        const QByteArray srgb = readAll(ownSrgb());
        const QByteArray wide = readAll(kSystem + "/colord/WideGamutRGB.icc");
        const QByteArray bytes = embedded == "srgb" ? srgb : embedded == "wide" ? wide : QByteArray();
        QByteArray result;
        // The third argument is the colour mode: 0 looks at the RGB settings, and 1, used further
        // down, at the CMYK ones.
        QCOMPARE(control.checkColorspace(QStringLiteral("photo.jpg"), bytes, 0, result), outcome);
        QCOMPARE(host.shown, dialog.isEmpty() ? QStringList() : QStringList{"KvColorSpace" + dialog + ".qml"});
        const QByteArray expected = kept == "embedded" ? bytes : kept == "working" ? srgb : kept == "chosen" ? wide : QByteArray();
        QCOMPARE(result, expected);
        // A confirmed answer is remembered and becomes the preselected button next time, so
        // choosing 3 once must give 3 here.
        if (dialog == "Missing" && outcome == 1)
            QCOMPARE(control.getDialodDefaltButtonMode("RGB", "missing"), choice);
    }

    void checksKeepTheProfileOrGiveUp()
    {
        FakeHost host;
        CKvColorspaceUIControl control(&host, nullptr, folders(), m_folder.file("keep.ini"));
        host.control = &control;
        control.qmlNotifyInit(true);
        control.changeConfigAsk("open");
        const QByteArray wide = readAll(kSystem + "/colord/WideGamutRGB.icc");
        host.choice = 0;
        QVERIFY(control.checkImageColorspace("/pictures/raw.nef", wide));
        QCOMPARE(control.getLastIccData(), wide);
        // The page gets the bare file name without its folder, then colour mode, source and target
        // profile as key=value pairs joined by &. The blank after the source name is part of the
        // expected text.
        QCOMPARE(host.pageData, QStringLiteral("fileName=raw.nef&colorMode=RGB&srcIccName=Wide Gamut RGB &dstIccName=")
                                    + CKvColorspaceManager::defaultSrgbName());
        // A name holding the page data's own marks reaches the page whole.
        QVERIFY(control.checkImageColorspace("/pictures/a&b=50%.nef", readAll(kSystem + "/colord/AppleRGB.icc")));
        QCOMPARE(KvPageData::value(host.pageData, QStringLiteral("fileName")), QStringLiteral("a&b=50%.nef"));
        QCOMPARE(KvPageData::value(host.pageData, QStringLiteral("colorMode")), QStringLiteral("RGB"));
        QCOMPARE(KvPageData::value(host.pageData, QStringLiteral("srcIccName")), QStringLiteral("Apple RGB "));
        // Puts the wide profile back as the last one, so that the cancelled check on Apple RGB
        // below can be told apart from one that stored its profile.
        QVERIFY(control.checkImageColorspace("/pictures/raw.nef", wide));
        host.answer = "cancel";
        QVERIFY(!control.checkImageColorspace("/pictures/other.nef", readAll(kSystem + "/colord/AppleRGB.icc")));
        QCOMPARE(control.getLastIccData(), wide);   // a cancel keeps the previous profile
        // Without a framework the native document check changes nothing.
        QVERIFY(control.checkDocumentColorspace("/d/a.qwd", QByteArray(), 0));
        QCOMPARE(control.getLastIccData(), wide);
    }

    void missingChoiceRecordedForCmyk()
    {
        FakeHost host;
        const QString file = m_folder.file("cmyk.ini");
        {
            CKvColorspaceUIControl control(&host, nullptr, folders(), file);
            host.control = &control;
            host.choice = 3;
            host.chosenProfile = QStringLiteral("Artifex PS CMYK Profile");
            control.qmlNotifyInit(true);
            control.changeConfigAsk("missing");
            QByteArray result;
            // Mode 1 selects CMYK, so the chosen name has to be looked up and recorded there and
            // not under RGB.
            QCOMPARE(control.checkColorspace("press.tif", QByteArray(), 1, result), 1);
            QCOMPARE(result, control.getIccData("Artifex PS CMYK Profile", "CMYK"));
            // Needed beside the comparison above, which would also hold if the name were unknown
            // and both sides were empty.
            QVERIFY(!result.isEmpty());
        }
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.value("ColorspaceSetting/missingRecord_CMYK").toInt(), 3);
        QCOMPARE(settings.value("ColorspaceSetting/missingRecordName_CMYK").toString(), QStringLiteral("Artifex PS CMYK Profile"));
    }

    void shownFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // Up to 22 characters a name is shown whole. The next row has 23 and is cut to its first
        // 18 characters, then "... " and the suffix with its dot.
        QTest::newRow("22 whole") << "abcdefghijklmnopqr.jpg" << "abcdefghijklmnopqr.jpg";
        QTest::newRow("23 shortened") << "abcdefghijklmnopqrs.jpg" << "abcdefghijklmnopqr... .jpg";
        QTest::newRow("33 characters") << "holiday-photo-2019-lake-view1.jpg" << "holiday-photo-2019... .jpg";
        // Fewer than 18 when the part before the suffix (with its dot) is shorter.
        QTest::newRow("long suffix") << "a.abcdefghijklmnopqrstuvwxyz" << "a.... .abcdefghijklmnopqrstuvwxyz";
    }

    void shownFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(CKvColorspaceUIControl::shownFileName(name), shown);
    }

    void defaultButtons_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("mismatch");
        QTest::addColumn<int>("missing");
        // The mismatch button matches the policy: none preselects 2 (discard), keep 0 (embedded),
        // convert 1 (working space). The missing button is the recorded choice, 2 at first, except
        // under policy none, where it is 0.
        QTest::newRow("none") << 0 << 2 << 0;
        QTest::newRow("keep") << 1 << 0 << 2;
        QTest::newRow("convert") << 2 << 1 << 2;
    }

    void defaultButtons()
    {
        QFETCH(int, policy);
        QFETCH(int, mismatch);
        QFETCH(int, missing);
        CKvColorspaceUIControl control(nullptr, nullptr, folders(), m_folder.file("buttons.ini"));
        control.qmlNotifyInit(true);
        control.changeDefaultConfigMode("CMYK", policy);
        QCOMPARE(control.getDialodDefaltButtonMode("CMYK", "mismatch"), mismatch);
        QCOMPARE(control.getDialodDefaltButtonMode("CMYK", "missing"), missing);
        // An unknown colour space or dialog kind falls back to button 0.
        QCOMPARE(control.getDialodDefaltButtonMode("Lab", "mismatch"), 0);
        QCOMPARE(control.getDialodDefaltButtonMode("CMYK", "other"), 0);
    }

    void embeddedProfileOfFiles()
    {
        vmctest::TempFolder folder;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        const QString png = folder.file("tagged.png");
        QVERIFY(image.save(png));
        QByteArray bytes;
        // Starts at a value that is neither 0 nor 1, so the comparison fails if the reader does
        // not set it.
        int cmyk = -1;
        CKvColorspaceUIControl::readEmbeddedProfile(png, bytes, cmyk);
        QCOMPARE(cmyk, 0);
        QCOMPARE(CKvColorspaceManager::getColorSpaceClass(bytes), QStringLiteral("RGB"));
        // The file does not exist, and bytes still holds the profile of the PNG; the call has to
        // clear it.
        CKvColorspaceUIControl::readEmbeddedProfile(folder.file("none.xyz"), bytes, cmyk);
        QVERIFY(bytes.isEmpty());
        if (QStandardPaths::findExecutable("convert").isEmpty())
            return;
        const QString jpeg = folder.file("press.jpg");
        QProcess convert;
        // The first -profile gives the untagged picture its source profile, the second converts it
        // to CMYK and embeds the press profile. With one of them alone the picture would only be
        // tagged.
        convert.start("convert", {"-size", "8x8", "xc:cyan", "-profile", kSystem + "/colord/sRGB.icc", "-profile",
                                  kSystem + "/ghostscript/default_cmyk.icc", jpeg});
        QVERIFY(convert.waitForFinished(60000));
        CKvColorspaceUIControl::readEmbeddedProfile(jpeg, bytes, cmyk);
        QCOMPARE(cmyk, 1);
        QCOMPARE(CKvColorspaceManager::getProfileDescription(bytes), QStringLiteral("Artifex CMYK SWOP Profile"));
    }

    // A PSD's profile and colour mode come from the PSD reader; one it cannot
    // open counts as having none.
    void embeddedProfileOfPsd_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("cmyk");
        QTest::addColumn<QString>("description");
        QTest::newRow("RGB, Wide Gamut") << QStringList{"xc:red", "-profile", kSystem + "/colord/WideGamutRGB.icc"} << 0
                                         << "Wide Gamut RGB";
        QTest::newRow("CMYK, press profile")
            << QStringList{"xc:cyan", "-profile", kSystem + "/colord/sRGB.icc", "-profile",
                           kSystem + "/ghostscript/default_cmyk.icc"}
            << 1 << "Artifex CMYK SWOP Profile";
        QTest::newRow("RGB, none") << QStringList{"xc:red"} << 0 << "";
        // The empty argument list tells the test to write a damaged file itself and not to call
        // convert.
        QTest::newRow("not a PSD") << QStringList() << 0 << "";
    }
    void embeddedProfileOfPsd()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, cmyk);
        QFETCH(QString, description);
        vmctest::TempFolder folder;
        const QString psd = folder.file("layered.psd");
        if (arguments.isEmpty()) {
            QFile text(psd);
            QVERIFY(text.open(QIODevice::WriteOnly));
            // The right signature followed by plain text, so the reader gets past the first four
            // bytes and fails on the header.
            text.write("8BPS but nothing after it");
        } else {
            if (QStandardPaths::findExecutable("convert").isEmpty())
                QSKIP("ImageMagick is not installed");
            QCOMPARE(QProcess::execute("convert", QStringList{"-size", "8x8"} + arguments + QStringList{psd}), 0);
        }
        // Both variables start with values the reader must replace, even for a file it cannot
        // open.
        QByteArray bytes("old");
        int isCmyk = -1;
        CKvColorspaceUIControl::readEmbeddedProfile(psd, bytes, isCmyk);
        QCOMPARE(isCmyk, cmyk);
        QCOMPARE(CKvColorspaceManager::getProfileDescription(bytes), description);
        // A description can be empty for bytes that are not a profile, so this also requires the
        // array itself to be empty when there is no profile.
        QCOMPARE(bytes.isEmpty(), description.isEmpty());
    }
};

VMC_TEST_CLASS(TestColorspaceProfiles)
VMC_TEST_CLASS(TestColorspaceChecks)
VMC_TEST_CLASS(TestColorspaceSettings)

#include "tst_formats_colorspace.moc"
