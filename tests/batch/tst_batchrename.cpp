// The batch rename: numbers, new names, collisions and refused names.

#include "TestFixtures.h"
#include "TestMain.h"

#include "BatchFixture.h"
#include "FakeBatchJobSteps.h"

#include "batch/BatchRename.h"
#include "batch/BatchRenameRules.h"

#include <QDir>

#include <QFileInfo>
#include <QSet>
#include <QtTest>

// Checks the batch rename on three levels. The pure functions of BatchRename are fed with tables
// of names and never need real files; the manager is run through a fixture to see its message
// boxes and refusals; and runBatchRename is run on temporary folders with FakeBatchJobSteps, which
// supplies the sources and answers and records reports, failures and closing messages. The rename
// copies, so several tests also check that the sources are still there with their old content.
class TestBatchRename : public QObject
{
    Q_OBJECT

private slots:
    // The serial gives both the first number and the least width. "001" with offset 11 makes 1 +
    // 11 = 12, filled up to three digits as "012".
    void number_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("number");
        QTest::newRow("001 first") << "001" << 0 << "001";
        QTest::newRow("001 twelfth") << "001" << 11 << "012";
        QTest::newRow("1 twelfth") << "1" << 11 << "12";
        // 99 + 1 = 100 has three digits and keeps the width of four, hence "0100".
        QTest::newRow("0099 second") << "0099" << 1 << "0100";
        QTest::newRow("0098 fourth") << "0098" << 3 << "0101";
        QTest::newRow("7 fifth") << "7" << 4 << "11";
        // An empty serial counts from 0 and has no width to fill, so offset 2 gives a plain "2".
        QTest::newRow("empty starts at 0") << "" << 2 << "2";
        // The width is a minimum: 999999 + 1 needs seven digits and gets them, although a typed
        // serial is limited to six.
        QTest::newRow("longer than the width is not cut") << "999999" << 1 << "1000000";
        QTest::newRow("09 tenth") << "09" << 91 << "100";
    }
    void number()
    {
        QFETCH(QString, serial);
        QFETCH(int, offset);
        QFETCH(QString, number);
        QCOMPARE(BatchRename::numberText(serial, offset), number);
    }

    void target_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        const QVariantMap trip{{"fileName", "trip"}, {"connector", "_"}, {"serialNum", "001"}};
        QTest::newRow("base, connector, number, suffix") << trip << "/src/a.jpg" << "/out/trip_001.jpg";
        QTest::newRow("suffix as written") << trip << "/src/b.PNG" << "/out/trip_001.PNG";
        QTest::newRow("no suffix") << trip << "/src/README" << "/out/trip_001";
        // The connector key is absent here, not empty; it reads as an empty string, and name and
        // number meet directly.
        QTest::newRow("no connector") << QVariantMap{{"fileName", "trip"}, {"serialNum", "001"}} << "/src/a.jpg"
                                      << "/out/trip001.jpg";
        // Only the last dot starts the suffix: "photo.final.jpg" splits into "photo.final" and
        // ".jpg", and "-01" goes between them. The fileName field has no effect when the old name
        // is kept.
        QTest::newRow("keep the name up to its last dot")
            << QVariantMap{{"idKeepOriName", true}, {"fileName", "ignored"}, {"connector", "-"}, {"serialNum", "01"}}
            << "/src/photo.final.jpg" << "/out/photo.final-01.jpg";
        QTest::newRow("keep a name without a dot")
            << QVariantMap{{"idKeepOriName", true}, {"connector", "_"}, {"serialNum", "1"}} << "/src/notes"
            << "/out/notes_1";
    }
    // Chains the helpers: baseName() picks the typed or the old name, numberText() makes the
    // number for offset 0, and targetPath() joins them and takes the suffix from the source.
    void target()
    {
        QFETCH(QVariantMap, command);
        QFETCH(QString, source);
        QFETCH(QString, target);
        const QString serial = command.value("serialNum").toString();
        QCOMPARE(BatchRename::targetPath(QStringLiteral("/out"), BatchRename::baseName(command, source),
                                         command.value("connector").toString(), BatchRename::numberText(serial, 0),
                                         source),
                 target);
    }

    // The folder may arrive in Windows notation. The result uses forward slashes throughout, so
    // paths can be compared as plain strings.
    void backslashesBecomeSlashes()
    {
        QCOMPARE(BatchRename::targetPath(QStringLiteral("C:\\pics\\out"), QStringLiteral("a"), QStringLiteral("_"),
                                         QStringLiteral("1"), QStringLiteral("x.jpg")),
                 QStringLiteral("C:/pics/out/a_1.jpg"));
    }

    void uniqueName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("unique");
        QTest::newRow("free stays") << "/o/a.png" << QStringList() << "/o/a.png";
        // The number goes in at the first dot, while the suffix starts at the last one. "a.b.png"
        // thus becomes "a(1).png" and loses its ".b", unlike the kept names in target_data(),
        // which are cut at the last dot.
        QTest::newRow("up to the first dot") << "/o/a.b.png" << QStringList{"/o/a.b.png"} << "/o/a(1).png";
        // Counts up from 1 until the path is free: (1) and (2) are taken, so (3) is used.
        QTest::newRow("next number")
            << "/o/a.png" << QStringList{"/o/a.png", "/o/a(1).png", "/o/a(2).png"} << "/o/a(3).png";
        QTest::newRow("no suffix") << "/o/a" << QStringList{"/o/a"} << "/o/a(1)";
    }
    void uniqueName()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, taken);
        QFETCH(QString, unique);
        const QSet<QString> used(taken.begin(), taken.end());
        // What counts as taken is decided by the callback, so the search can be tested with a set
        // in place of a disk.
        QCOMPARE(BatchRename::uniqueName(path, [&](const QString &p) { return used.contains(p); }), unique);
    }

    void plan_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("onDisk");
        QTest::addColumn<QStringList>("targets");
        const QVariantMap trip{{"fileName", "trip"}, {"connector", "_"}, {"serialNum", "001"}};
        // The offset is the source's place in the list, and each target keeps the suffix of its
        // own source.
        QTest::newRow("three pictures")
            << trip << QStringList{"/d/a.jpg", "/d/b.png", "/d/c.jpg"} << QStringList()
            << QStringList{"/d/trip_001.jpg", "/d/trip_002.png", "/d/trip_003.jpg"};
        // The second source would get number 2 and already has that name. Its target is empty,
        // meaning nothing to copy.
        QTest::newRow("a name that is already right is left alone")
            << trip << QStringList{"/d/a.jpg", "/d/trip_002.jpg"} << QStringList()
            << QStringList{"/d/trip_001.jpg", ""};
        // Beside its sources the rename never writes over another source.
        QTest::newRow("a target that is another source")
            << trip << QStringList{"/d/trip_002.jpg", "/d/x.jpg"} << QStringList()
            << QStringList{"/d/trip_001.jpg", "/d/trip_002(1).jpg"};
        // The second source wants trip_002.jpg, which is the first source; trip_002(1).jpg is on
        // the disk, so the search ends at (2). Both the sources and the disk count as taken.
        QTest::newRow("the free name skips what is on the disk")
            << trip << QStringList{"/d/trip_002.jpg", "/d/x.jpg"} << QStringList{"/d/trip_002(1).jpg"}
            << QStringList{"/d/trip_001.jpg", "/d/trip_002(2).jpg"};
        QTest::newRow("0099 onwards") << QVariantMap{{"fileName", "n"}, {"connector", "_"}, {"serialNum", "0099"}}
                                      << QStringList{"/d/a.jpg", "/d/b.jpg", "/d/c.jpg"} << QStringList()
                                      << QStringList{"/d/n_0099.jpg", "/d/n_0100.jpg", "/d/n_0101.jpg"};
    }
    void plan()
    {
        QFETCH(QVariantMap, command);
        QFETCH(QStringList, sources);
        QFETCH(QStringList, onDisk);
        QFETCH(QStringList, targets);
        const QSet<QString> disk(onDisk.begin(), onDisk.end());
        // The first callback names the output folder of a source, here its own folder, as in a
        // rename beside the sources. The second tells whether a path exists. QFileInfo::path()
        // only cuts the string, so the made-up paths are enough.
        const QVector<BatchRename::Copy> copies = BatchRename::plan(
            command, sources, [](const QString &s) { return QFileInfo(s).path(); },
            [&](const QString &p) { return disk.contains(p); });
        QStringList got;
        // Empty targets are kept in the list, so that each position still matches its source.
        for (const BatchRename::Copy &copy : copies)
            got << copy.target;
        QCOMPARE(got, targets);
    }

    void refusal_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<bool>("refused");
        // Builds a command with all three name fields, so that a row differs from the accepted
        // "fine" row only in the field it is about.
        const auto named = [](const QString &name, const QString &connector, const QString &serial) {
            return QVariantMap{{"fileName", name}, {"connector", connector}, {"serialNum", serial}};
        };
        QTest::newRow("fine") << named("holiday", "_", "001") << false;
        QTest::newRow("a blank") << named("my trip", "_", "001") << true;
        QTest::newRow("a slash") << named("a/b", "_", "001") << true;
        QTest::newRow("a backslash") << named("a\\b", "_", "001") << true;
        QTest::newRow("a colon") << named("a:b", "_", "001") << true;
        QTest::newRow("a star") << named("a*", "_", "001") << true;
        QTest::newRow("a question mark") << named("a?", "_", "001") << true;
        QTest::newRow("a quote") << named("a\"", "_", "001") << true;
        QTest::newRow("angles") << named("<a>", "_", "001") << true;
        QTest::newRow("a bar") << named("a|b", "_", "001") << true;
        QTest::newRow("a line break") << named("a\nb", "_", "001") << true;
        // The number sign is judged by field: allowed in the name, refused in the connector by the
        // next row.
        QTest::newRow("a number sign in the name") << named("a#1", "_", "001") << false;
        QTest::newRow("a number sign in the connector") << named("a", "#", "001") << true;
        QTest::newRow("a slash in the connector") << named("a", "/", "001") << true;
        // The name field holds a slash, which would be refused if it were used. With the old name
        // kept it is not looked at, while connector and number still have to be valid.
        QTest::newRow("kept names skip the name field")
            << QVariantMap{{"idKeepOriName", true}, {"fileName", "a/b"}, {"connector", "_"}, {"serialNum", "1"}}
            << false;
        QTest::newRow("letters in the number") << named("a", "_", "12a") << true;
        // One digit over the limit of six that the manager's message names.
        QTest::newRow("seven digits") << named("a", "_", "1234567") << true;
        // An empty number is accepted, in line with numberText(), which then counts from 0.
        QTest::newRow("no number") << named("a", "_", "") << false;
    }
    void refusal()
    {
        QFETCH(QVariantMap, command);
        QFETCH(bool, refused);
        // refusal() returns a text, and an empty one means the command is accepted. Only that is
        // compared here; managerRefusesNames() checks the wording.
        QCOMPARE(!BatchRename::refusal(command).isEmpty(), refused);
    }

    void managerRefusesNames_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<QString>("box");
        QTest::newRow("a slash") << QVariantMap{{"fileName", "a/b"}, {"connector", "_"}, {"serialNum", "1"}}
                                 << QString::fromUtf8("A file name cannot contain \u201c/\u201d.");
        QTest::newRow("a number sign in the connector")
            << QVariantMap{{"fileName", "a"}, {"connector", "#"}, {"serialNum", "1"}}
            << QString::fromUtf8("A file name cannot contain \u201c#\u201d.");
        QTest::newRow("a blank, beside the sources")
            << QVariantMap{{"fileName", "a b"}, {"connector", "_"}, {"serialNum", "1"}, {"isSourceDir", true}}
            << "A file name cannot contain a blank.";
        QTest::newRow("letters in the number")
            << QVariantMap{{"fileName", "a"}, {"connector", "_"}, {"serialNum", "1x"}}
            << "The starting number takes up to six digits.";
        // A missing name has a message of its own, apart from the ones about characters.
        QTest::newRow("no name, beside the sources")
            << QVariantMap{{"connector", "_"}, {"serialNum", "1"}, {"isSourceDir", true}}
            << "Not set target filename yet!";
    }
    // Names the page should have refused never start a job.
    void managerRefusesNames()
    {
        QFETCH(QVariantMap, command);
        QFETCH(QString, box);
        vmctest::TempFolder folder;
        batchtest::Fixture f;
        f.host.images << folder.write("src/a.jpg", "A");
        command["cmdType"] = "BatchRename";
        // Rows without isSourceDir get an output folder that does not exist yet, which makes the
        // last check of this test meaningful.
        if (!command.contains("isSourceDir"))
            command["destDir"] = folder.file("out");
        QVERIFY(!f.run(command));
        QCOMPARE(f.host.boxes, QStringList{box});
        // A refused command still ends with the progress at 1 of 1, so whoever watches the bar
        // sees an end.
        QCOMPARE(f.lastProgress(), qMakePair(1.0f, 1));
        QCOMPARE(QDir(folder.file("src")).entryList(QDir::Files), QStringList{"a.jpg"});
        // Refused before any output folder is made.
        QVERIFY(!QFileInfo::exists(folder.file("out")));
    }

    // Beside the sources an existing target brings the overwrite question
    // too; No keeps both, closing the box starts nothing.
    void managerAsksBesideTheSources_data()
    {
        // The scripted answer is the value the message box returns: 0 for Yes, 1 for No, and 3
        // when it is closed. The column "taken" is what the manager returns for the command, false
        // only for the closed box.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("Yes") << 0 << true << QStringList{"a.jpg", "t_1.jpg"};
        // With No the new copy moves to t_1(1).jpg. It is listed before t_1.jpg, because "(" sorts
        // before ".".
        QTest::newRow("No") << 1 << true << QStringList{"a.jpg", "t_1(1).jpg", "t_1.jpg"};
        QTest::newRow("closed") << 3 << false << QStringList{"a.jpg", "t_1.jpg"};
    }
    void managerAsksBesideTheSources()
    {
        QFETCH(int, answer);
        QFETCH(bool, taken);
        QFETCH(QStringList, files);
        vmctest::TempFolder folder;
        batchtest::Fixture f;
        // Number 1 with the name "t" leads to t_1.jpg, which is written next and is not among the
        // chosen pictures. It is therefore a plain existing file, not another source.
        f.host.images << folder.write("src/a.jpg", "NEW");
        folder.write("src/t_1.jpg", "OLD");
        f.host.answers = {answer};
        QCOMPARE(f.run({{"cmdType", "BatchRename"}, {"fileName", "t"}, {"connector", "_"}, {"serialNum", "1"},
                        {"isSourceDir", true}}),
                 taken);
        QCOMPARE(f.host.boxes, QStringList{"Target file existed, overwrite?"});
        QCOMPARE(QDir(folder.file("src")).entryList(QDir::Files, QDir::Name), files);
        // Only Yes may change the old file; after No and after closing the box it still has its
        // first content.
        QCOMPARE(vmctest::readBytes(folder.file("src/t_1.jpg")), answer == 0 ? QByteArray("NEW") : QByteArray("OLD"));
    }

    // Copies under the new names; the sources stay as they were.
    void copies()
    {
        vmctest::TempFolder folder;
        const QString a = folder.write("src/a.jpg", "A");
        const QString b = folder.write("src/b.png", "B");
        const QString c = folder.write("src/c.jpg", "C");
        // The job is called directly here, without the manager, so the test provides the output
        // folder itself.
        QDir().mkpath(folder.file("out"));
        FakeBatchJobSteps steps;
        steps.list = QStringList{a, b, c};
        runBatchRename(steps, {{"fileName", "trip"}, {"connector", "_"}, {"serialNum", "001"},
                               {"destDir", folder.file("out")}});
        // Hidden files are listed too, so a temporary file left in the folder would make the
        // comparison fail.
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"trip_001.jpg", "trip_002.png", "trip_003.jpg"}));
        QCOMPARE(vmctest::readBytes(folder.file("out/trip_002.png")), QByteArray("B"));
        QVERIFY(QFileInfo::exists(a) && QFileInfo::exists(b) && QFileInfo::exists(c));
        QCOMPARE(steps.done, QStringList{"Rename file success:"});
        // Each report holds the sources done and their total. The first one comes before any copy,
        // so three sources make four reports, from 0 of 3 to 3 of 3.
        QCOMPARE(steps.reports, (QVector<QPair<float, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    }

    // Beside each source, also when they lie in different folders; a source
    // already so named is left alone and the bar does not move for it.
    void besideTheSources()
    {
        vmctest::TempFolder folder;
        const QString a = folder.write("one/a.jpg", "A");
        // Numbers run on across folders: this is the second source and gets number 2, which makes
        // n_2.jpg, the name it already has.
        const QString b = folder.write("two/n_2.jpg", "B");
        FakeBatchJobSteps steps;
        steps.list = QStringList{a, b};
        runBatchRename(steps, {{"fileName", "n"}, {"connector", "_"}, {"serialNum", "1"}, {"isSourceDir", true}});
        QCOMPARE(vmctest::readBytes(folder.file("one/n_1.jpg")), QByteArray("A"));
        QCOMPARE(QDir(folder.file("two")).entryList(QDir::Files), QStringList{"n_2.jpg"});
        // The total still counts the source that is left alone, so the last report is 1 of 2.
        QCOMPARE(steps.reports, (QVector<QPair<float, int>>{{0, 2}, {1, 2}}));
    }

    // Beside the sources a new name that is another source's never replaces it.
    void neverOverAnotherSource()
    {
        vmctest::TempFolder folder;
        // The order matters: this source becomes number 1, and the second one wants number 2,
        // which is the name of this file. Since sources stay in place, that name is not free even
        // after the first copy, and the second goes to trip_002(1).jpg.
        const QString first = folder.write("d/trip_002.jpg", "FIRST");
        const QString second = folder.write("d/x.jpg", "SECOND");
        FakeBatchJobSteps steps;
        steps.list = QStringList{first, second};
        runBatchRename(steps, {{"fileName", "trip"}, {"connector", "_"}, {"serialNum", "001"}, {"isSourceDir", true}});
        QCOMPARE(vmctest::readBytes(first), QByteArray("FIRST"));
        QCOMPARE(vmctest::readBytes(folder.file("d/trip_001.jpg")), QByteArray("FIRST"));
        QCOMPARE(vmctest::readBytes(folder.file("d/trip_002(1).jpg")), QByteArray("SECOND"));
    }

    void existingTargets_data()
    {
        QTest::addColumn<bool>("keepBoth");
        QTest::addColumn<QString>("newFile");
        QTest::newRow("Yes replaces") << false << "trip_001.jpg";
        QTest::newRow("No keeps both") << true << "trip_001(1).jpg";
    }
    // The answer to the overwrite question comes from the fake steps. The same source then lands
    // either on the old file or beside it under a free name.
    void existingTargets()
    {
        QFETCH(bool, keepBoth);
        QFETCH(QString, newFile);
        vmctest::TempFolder folder;
        const QString a = folder.write("src/a.jpg", "NEW");
        const QString old = folder.write("out/trip_001.jpg", "OLD");
        FakeBatchJobSteps steps;
        steps.keepBothAnswer = keepBoth;
        steps.list = QStringList{a};
        runBatchRename(steps, {{"fileName", "trip"}, {"connector", "_"}, {"serialNum", "001"},
                               {"destDir", folder.file("out")}});
        QCOMPARE(vmctest::readBytes(folder.file("out/" + newFile)), QByteArray("NEW"));
        QCOMPARE(vmctest::readBytes(old), keepBoth ? QByteArray("OLD") : QByteArray("NEW"));
        // Yes leaves one file and No leaves two. Hidden files count here too, so nothing left over
        // from replacing the old file goes unnoticed.
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files | QDir::Hidden).size(), keepBoth ? 2 : 1);
    }

    // A missing source and a copy that cannot be written are listed; the rest goes on.
    void failuresAreListed()
    {
        vmctest::TempFolder folder;
        const QString a = folder.write("src/a.jpg", "A");
        // The output folder's path is taken by an ordinary file, so no copy can be written below
        // it, on any platform and without changing permissions.
        const QString blocker = folder.write("out", "a file where the folder should be");
        FakeBatchJobSteps steps;
        // The two sources fail for different reasons: the first does not exist, the second can be
        // read but has nowhere to go. Both are expected in the list of failures, in source order.
        steps.list = QStringList{folder.file("src/gone.jpg"), a};
        runBatchRename(steps, {{"fileName", "t"}, {"connector", "_"}, {"serialNum", "1"}, {"destDir", blocker}});
        QCOMPARE(steps.failedNames, (QStringList{"gone.jpg", "a.jpg"}));
        // With failures there is no success message, yet the bar still runs to 2 of 2, because a
        // failed source counts as dealt with.
        QVERIFY(steps.done.isEmpty());
        QCOMPARE(steps.reports.last(), qMakePair(2.0f, 2));
    }

    void stop()
    {
        vmctest::TempFolder folder;
        QDir().mkpath(folder.file("out"));
        FakeBatchJobSteps steps;
        steps.list = QStringList{folder.write("a.jpg", "A"), folder.write("b.jpg", "B"), folder.write("c.jpg", "C")};
        // Lets the job go on while fewer than two reports have been made, which stops it partway
        // through the three sources.
        steps.keepGoing = [](int reports) { return reports < 2; };
        runBatchRename(steps, {{"fileName", "t"}, {"connector", "_"}, {"serialNum", "1"},
                               {"destDir", folder.file("out")}});
        // A stopped job is reported as aborted once and closes with a single message. The bar is
        // still filled to 3 of 3, although the third source was never copied.
        QCOMPARE(steps.aborted, 1);
        QCOMPARE(steps.closingMessages(), 1);
        QCOMPARE(steps.reports.last(), qMakePair(3.0f, 3));
        QVERIFY(!QFileInfo::exists(folder.file("out/t_3.jpg")));
    }
};

VMC_TEST_CLASS(TestBatchRename)
#include "tst_batchrename.moc"
