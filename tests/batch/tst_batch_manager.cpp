// The batch manager: command checks and refusals, the overwrite question, the
// naming rules, progress, Stop and the one job thread.

#include "BatchFixture.h"

#include "batch/BatchJob.h"

#include <QTimer>

using namespace batchtest;

// Drives the batch manager with command maps and checks what comes back: the return value, the
// boxes shown through the host, the messages, the progress and the finished signal. A command is
// first checked and perhaps refused, may then raise the overwrite question, and only after that
// runs on the job thread. Most tests go through the fixture, whose host supplies the pictures and
// prepared answers and records the boxes. The rules for unique names, subfolders and progress are
// called directly as static functions, with no job started.
class TestBatchManager : public QObject
{
    Q_OBJECT

private slots:
    // The last column says whether the refusal moves the progress to 1 of 1. The words in angle
    // brackets stand for folders that exist only when the test runs; refusals() replaces them with
    // real paths.
    void refusals_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("progressReset");

        const QString out = QStringLiteral("<out>");
        QTest::newRow("no picture") << QVariantMap{{"cmdType", "BatchRotate"}, {"destDir", out}} << false
                                    << "Not select picture yet!" << true;
        // Has a picture but no folder, so the folder check is reached only after the picture check
        // has passed.
        QTest::newRow("no output folder") << QVariantMap{{"cmdType", "BatchRotate"}} << true
                                          << "Not select destination directory yet!" << true;
        // GIF is refused here in capitals and further down in small letters, so the check does not
        // depend on case.
        QTest::newRow("gif target") << QVariantMap{{"cmdType", "BatchTransform"}, {"destDir", out}, {"fileFormat", "GIF"}}
                                    << true << "Target format not supported yet!" << true;
        QTest::newRow("zqd target") << QVariantMap{{"cmdType", "BatchTransform"}, {"destDir", out}, {"fileFormat", "zqd"}}
                                    << true << "Target format not supported yet!" << true;
        // The format test holds even when the output folder is new (created first before).
        QTest::newRow("gif target, new folder")
            << QVariantMap{{"cmdType", "BatchTransform"}, {"destDir", "<new>"}, {"fileFormat", "gif"}} << true
            << "Target format not supported yet!" << true;
        QTest::newRow("gif target beside the sources")
            << QVariantMap{{"cmdType", "BatchTransform"}, {"isSourceDir", true}, {"fileFormat", "gif"}} << true
            << "Target format not supported yet!" << true;
        // The folder is compared with the one the sources lie in, and the command is refused even
        // though a rotated picture would keep its name and could have been asked about.
        QTest::newRow("same folder") << QVariantMap{{"cmdType", "BatchRotate"}, {"destDir", "<src>"}} << true
                                     << "Target directory is identical to the source, abort!" << true;
        // The two size refusals are the ones that leave the progress alone, hence false in the
        // last column.
        QTest::newRow("zero width") << QVariantMap{{"cmdType", "BatchScale_0"}, {"destDir", out}, {"width", 0}, {"height", 50}}
                                    << true << "Wide or height cannot be set to 0!" << false;
        // A height that is not in the map counts as 0 and is refused. To let a side follow the
        // other, a command must say -1.
        QTest::newRow("missing height") << QVariantMap{{"cmdType", "BatchScale_1"}, {"destDir", out}, {"width", 100}}
                                        << true << "Wide or height cannot be set to 0!" << false;
        // Names a folder that does not exist, so the test can also see that a refused command
        // creates nothing on disk.
        QTest::newRow("rename without a name") << QVariantMap{{"cmdType", "BatchRename"}, {"destDir", "<new>"}}
                                               << true << "Not set target filename yet!" << true;
        QTest::newRow("unknown word") << QVariantMap{{"cmdType", "BatchSomething"}, {"destDir", out}} << true
                                      << "Unknown batch command." << true;
        QTest::newRow("empty watermark") << QVariantMap{{"cmdType", "BatchWatermark"}, {"destDir", out}} << true
                                         << "Watermark is empty,please add watermark!" << true;
    }

    void refusals()
    {
        QFETCH(QVariantMap, command);
        QFETCH(bool, withImage);
        QFETCH(QString, box);
        QFETCH(bool, progressReset);

        vmctest::TempFolder folder;
        Fixture f;
        // An output that would be asked about: every refusal comes before the question.
        writePicture(folder.file("out/a.png"), 2, 2);
        // The loop uses a mutable iterator to replace values in place; the keys stay as they are,
        // so the iteration remains valid.
        for (auto it = command.begin(); it != command.end(); ++it) {
            if (it.value() == QStringLiteral("<out>"))
                it.value() = folder.file("out");
            else if (it.value() == QStringLiteral("<new>"))
                it.value() = folder.file("new/deeper");
            else if (it.value() == QStringLiteral("<src>"))
                it.value() = folder.file("src");
        }
        // The source has the same name as the file already in the output folder, which is what
        // would bring up the overwrite question.
        if (withImage)
            f.host.images << writePicture(folder.file("src/a.png"), 4, 4);

        QVERIFY(!f.batch->batchProcess(command));
        // Exactly one box, the refusal itself. A second entry would mean the overwrite question
        // had been asked as well.
        QCOMPARE(f.host.boxes, QStringList{box});
        QVERIFY(!f.batch->isJobRunning());
        QCOMPARE(f.finished->count(), 0);
        // Compares two truth values, so the size rows fail if the progress was reset, and the
        // other rows fail if it was not.
        QCOMPARE(f.lastProgress() == qMakePair(1.0f, 1), progressReset);
        // The output folder still holds just the file placed there before, and the new folder must
        // not exist at all.
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files), QStringList{"a.png"});
        QVERIFY(!QFileInfo::exists(folder.file("new")));
    }

    // Without cmdType the call returns false and shows no box, unlike an unknown command word,
    // which does get one.
    void aMapWithoutACommandWordIsRefusedQuietly()
    {
        Fixture f;
        QVERIFY(!f.batch->batchProcess({{"destDir", "/tmp"}}));
        QVERIFY(f.host.boxes.isEmpty());
    }

    // These commands return true like a job would, but they are answered directly: no box appears
    // and no finished signal follows.
    void queriesStartNoJobAndAskNothing()
    {
        vmctest::TempFolder folder;
        Fixture f;
        QSignalSpy sizes(f.batch, &CBatchProcess::notifySelectedImagesSize);
        QVERIFY(f.batch->batchProcess({{"cmdType", "getImagesSize"}}));
        QVERIFY(f.batch->batchProcess({{"cmdType", "UpdateImage"}, {"previewImageType", 1}}));
        // Only getImagesSize sends the sizes; UpdateImage adds no signal. With no pictures chosen,
        // the list is sent empty rather than left out.
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(sizes.at(0).at(0).toList(), QVariantList());

        f.host.images << writePicture(folder.file("a.png"), 30, 20) << folder.write("broken.jpg", "not a picture")
                      << writePicture(folder.file("b.png"), 7, 9);
        QVERIFY(f.batch->batchProcess({{"cmdType", "getImagesSize"}}));
        QCOMPARE(sizes.count(), 2);
        const QVariantList list = sizes.at(1).at(0).toList();
        // An unreadable picture keeps its place with an invalid size, so an index in the list
        // still matches the index in the host's pictures.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).toSize(), QSize(30, 20));
        QVERIFY(!list.at(1).toSize().isValid());
        QCOMPARE(list.at(2).toSize(), QSize(7, 9));
        QVERIFY(f.host.boxes.isEmpty());
        QCOMPARE(f.finished->count(), 0);
    }

    void aNewOutputFolderIsMadeAndNothingIsAsked()
    {
        vmctest::TempFolder folder;
        Fixture f;
        f.host.images << writePicture(folder.file("a.png"), 4, 4);
        // Two levels are missing here, so the whole path has to be created and not just the last
        // folder.
        const QString out = folder.file("made/here");
        QVERIFY(f.run({{"cmdType", "BatchRotate"}, {"destDir", out}, {"angle", 90}}));
        QVERIFY(f.host.boxes.isEmpty());
        QVERIFY(QFileInfo::exists(out + "/a.png"));
    }

    // The answer is the number the host returns for the question: 0 for yes, 1 for no and 3 for a
    // closed box.
    void theOverwriteQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("written");

        // The file a(1).png was there beforehand and is left alone; the outputs replace a.png,
        // b.png and c.png.
        QTest::newRow("yes overwrites") << 0 << true << QStringList{"a(1).png", "a.png", "b.png", "c.png"};
        // Numbers continue past names already in use: a(1).png exists, so a goes to a(2).png,
        // while b and c get (1).
        QTest::newRow("no keeps both") << 1 << true
                                       << QStringList{"a(1).png", "a(2).png", "a.png", "b(1).png", "b.png", "c(1).png",
                                                      "c.png"};
        // The names are the same as for yes, so only the return value, the progress and the
        // missing finished signal show that nothing ran.
        QTest::newRow("closed abandons") << 3 << false << QStringList{"a(1).png", "a.png", "b.png", "c.png"};
    }

    void theOverwriteQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, taken);
        QFETCH(QStringList, written);

        vmctest::TempFolder folder;
        Fixture f;
        for (const char *name : {"a.png", "b.png", "c.png"}) {
            // The sources are 6x4 and the existing targets 2x2. A turned source is 4x6, so the
            // size alone tells which file is which.
            f.host.images << writePicture(folder.file(QStringLiteral("src/") + name), 6, 4, Qt::blue);
            writePicture(folder.file(QStringLiteral("out/") + name), 2, 2);
        }
        writePicture(folder.file("out/a(1).png"), 2, 2);
        f.host.answers << answer;

        QCOMPARE(f.run({{"cmdType", "BatchRotate"}, {"destDir", folder.file("out")}, {"angle", 90}}), taken);
        // Three targets clash but the question appears once, and its answer holds for the whole
        // command.
        QCOMPARE(f.host.boxes, QStringList{"Target file existed, overwrite?"});
        QCOMPARE(f.host.buttons, QStringList{"YESNO"});
        QStringList names = QDir(folder.file("out")).entryList(QDir::Files, QDir::Name);
        QCOMPARE(names, written);
        if (!taken) {
            // An abandoned command sets the progress to 1 of 1 and sends no finished signal,
            // because no job was started.
            QCOMPARE(f.lastProgress(), qMakePair(1.0f, 1));
            QCOMPARE(f.finished->count(), 0);
            return;
        }
        // The turned pictures are where the answer says.
        const QString turned = answer == 0 ? "out/b.png" : "out/b(1).png";
        QCOMPARE(QImageReader(folder.file(turned)).size(), QSize(4, 6));
        // After no, the old b.png must still be the 2x2 picture, and the turned one is in
        // b(1).png.
        QCOMPARE(QImageReader(folder.file("out/b.png")).size(), answer == 0 ? QSize(4, 6) : QSize(2, 2));
        QCOMPARE(f.messageTexts(), QStringList{"Rotate file success:"});
    }

    void aRenameTargetIsPredictedByNumber_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("asked");

        // Three pictures starting at 0099 get 0099, 0100 and 0101, so the clash lies with the last
        // one. The zeros keep the number at four digits.
        QTest::newRow("padded") << "0099" << "img_0101.png" << true;
        // The number has three digits here and the padded names have four, so img_099.png matches
        // none of them.
        QTest::newRow("padded, free") << "0099" << "img_099.png" << false;
        QTest::newRow("plain") << "1" << "img_3.png" << true;
        // The numbers used are 1, 2 and 3; a file numbered 4 is outside the range and must not
        // bring up the question.
        QTest::newRow("plain beyond") << "1" << "img_4.png" << false;
    }

    void aRenameTargetIsPredictedByNumber()
    {
        QFETCH(QString, serial);
        QFETCH(QString, existing);
        QFETCH(bool, asked);

        vmctest::TempFolder folder;
        Fixture f;
        for (const char *name : {"x.png", "y.png", "z.png"})
            f.host.images << writePicture(folder.file(QStringLiteral("src/") + name), 2, 2);
        writePicture(folder.file("out/" + existing), 2, 2);
        f.host.answers << 3; // closed: the command is abandoned after the question
        const bool taken = f.batch->batchProcess({{"cmdType", "BatchRename"},
                                                   {"destDir", folder.file("out")},
                                                   {"fileName", "img"},
                                                   {"connector", "_"},
                                                   {"serialNum", serial}});
        QCOMPARE(f.host.boxes.contains("Target file existed, overwrite?"), asked);
        if (asked)
            QVERIFY(!taken);
        // If nothing clashed, the command was accepted and its job is running. Waiting for it
        // keeps the folder and fixture alive until the job has ended.
        f.waitFinished(taken ? 1 : 0);
    }

    void uniqueFileName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");

        QTest::newRow("free") << QStringList{} << "a.png" << "a.png";
        // The name is cut at its first dot and the suffix taken after the last one, so "a.b.png"
        // becomes "a" plus "(1)" plus ".png" and the middle part is lost.
        QTest::newRow("two dots") << QStringList{"a.b.png"} << "a.b.png" << "a(1).png";
        QTest::newRow("next free") << QStringList{"a.png", "a(1).png", "a(2).png"} << "a.png" << "a(3).png";
        QTest::newRow("no suffix") << QStringList{"notes"} << "notes" << "notes(1)";
        // A name that begins with its only dot has nothing before it to number, so the number goes
        // at the end.
        QTest::newRow("leading dot") << QStringList{".png"} << ".png" << ".png(1)";
    }

    void uniqueFileName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, path);
        QFETCH(QString, expected);

        vmctest::TempFolder folder;
        for (const QString &name : existing)
            folder.write(name, "x");
        // A full path goes in and a full path comes out; only the file name changes.
        QCOMPARE(CBatchProcess::uniqueFileName(folder.file(path)), folder.file(expected));
    }

    void theSubFolderRule_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");

        // The source's folder below the root is repeated under the output folder: /pics/2024/trip
        // becomes /out/2024/trip.
        QTest::newRow("below the root") << "/pics" << "/pics/2024/trip/a.jpg" << "/out/2024/trip";
        QTest::newRow("in the root") << "/pics" << "/pics/a.jpg" << "/out";
        QTest::newRow("root with a slash") << "/pics/" << "/pics/x/a.jpg" << "/out/x";
        // A source that is not below the root goes straight into the output folder; it is not an
        // error.
        QTest::newRow("outside the root") << "/pics" << "/other/x/a.jpg" << "/out";
        // "/pictures" starts with the letters of "/pics" but is another folder, so a plain
        // comparison of the beginning is not enough; the match must end at a folder boundary.
        QTest::newRow("a name that only begins alike") << "/pics" << "/pictures/x/a.jpg" << "/out";
        // The path is resolved before it is compared: it leads to /etc, outside the root, so no
        // ".." can reach the output path.
        QTest::newRow("dots cannot climb") << "/pics" << "/pics/../../etc/a.jpg" << "/out";
        QTest::newRow("no root") << "" << "/pics/x/a.jpg" << "/out";
    }

    void theSubFolderRule()
    {
        QFETCH(QString, root);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QCOMPARE(CBatchJob::subFolderOf("/out", source, root), expected);
    }

    void theHookWeighsPhases_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("expected");

        // With two pictures done, the third moves the value from 2 to 3. Half of the load phase
        // adds 0.175 for a transform and 0.05 for a rotate, so loading weighs 0.35 and 0.1 of a
        // picture.
        QTest::newRow("transform load") << "BatchTransform" << 0 << 50 << 2.175;
        QTest::newRow("rotate load") << "BatchRotate" << 0 << 50 << 2.05;
        // The finished load counts 0.1 and half of the work 0.3, which makes 2.4. Work therefore
        // weighs 0.6 of a rotated picture.
        QTest::newRow("rotate work") << "BatchRotate" << 1 << 50 << 2.4;
        // The end of the save phase must reach the next whole number, so that progress joins up
        // with the following picture.
        QTest::newRow("transform save done") << "BatchTransform" << 2 << 100 << 3.0;
        QTest::newRow("zoom save done") << "BatchScale_0" << 2 << 100 << 3.0;
    }

    void theHookWeighsPhases()
    {
        QFETCH(QString, command);
        QFETCH(int, phase);
        QFETCH(int, percent);
        QFETCH(double, expected);
        // Compared with a small tolerance, since sums of such fractions are not exact in floating
        // point.
        QVERIFY(qAbs(CBatchJob::progressValue(command, 2, phase, percent) - expected) < 1e-5);
    }

    void aStopEndsTheJobWithOneAbortMessage_data()
    {
        QTest::addColumn<bool>("midRun");
        QTest::newRow("at once") << false;
        QTest::newRow("after the first picture") << true;
    }

    // The stop is asked for on the GUI thread while the job runs; should the
    // job have finished every picture before it arrived, nothing is left to
    // stop and the case is skipped.
    void aStopEndsTheJobWithOneAbortMessage()
    {
        QFETCH(bool, midRun);
        vmctest::TempFolder folder;
        Fixture f;
        const int count = 40;
        // Picture 0 is written once and the loop copies it under the other names; QFile::copy does
        // not replace an existing file, so index 0 is left out of the copying.
        writePicture(folder.file("src/p0.png"), 800, 600);
        for (int i = 0; i < count; ++i) {
            const QString copy = folder.file(QStringLiteral("src/p%1.png").arg(i));
            if (i > 0)
                QFile::copy(folder.file("src/p0.png"), copy);
            f.host.images << copy;
        }
        if (midRun)
            connect(f.batch, &CBatchProcess::updatePageMoreProgressBar, f.batch, [&f](float value, int) {
                // A value of 1 means the first picture is complete. Later progress signals also
                // pass this test, so the stop may be asked for more than once and must bear being
                // repeated.
                if (value >= 1.0f)
                    f.batch->forceThreadEnd();
            });
        QVERIFY(f.batch->batchProcess({{"cmdType", "BatchRotate"}, {"destDir", folder.file("out")}, {"angle", 90}}));
        if (!midRun)
            f.batch->forceThreadEnd();
        // A stopped job still sends its finished signal, which is what makes waiting for it
        // possible.
        QVERIFY(f.waitFinished(1));
        // All 40 files being there means the job was not cut short, and then the messages below
        // would not apply.
        if (QDir(folder.file("out")).entryList(QDir::Files).size() == count)
            QSKIP("the job ended before the stop reached it");
        // The abort message replaces the usual closing one, and the progress still goes to the
        // full count, so a progress bar does not stay part way.
        QCOMPARE(f.messageTexts(), QStringList{"Batch process aborted!"});
        QCOMPARE(f.lastProgress(), qMakePair(float(count), count));
    }

    void aSecondCommandWaitsForTheFirstWithTheLoopRunning()
    {
        vmctest::TempFolder folder;
        Fixture f;
        for (int i = 0; i < 12; ++i)
            f.host.images << writePicture(folder.file(QStringLiteral("src/p%1.png").arg(i)), 600, 500);
        int ticks = 0;
        QTimer timer;
        // A timer with interval 0 fires on each pass of the event loop, so the count shows whether
        // events are handled while the second command waits.
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(0);

        QVERIFY(f.batch->batchProcess({{"cmdType", "BatchRotate"}, {"destDir", folder.file("one")}, {"angle", 90}}));
        const bool firstRunning = f.batch->isJobRunning();
        // Reset just before the second call, so that only ticks during its wait are counted.
        ticks = 0;
        // Returns only after the first job has ended and the second has been started, which is why
        // folder "one" can be checked right away.
        QVERIFY(f.batch->batchProcess({{"cmdType", "BatchRotate"}, {"destDir", folder.file("two")}, {"angle", 180}}));
        // The first job had ended before the second was checked: all its pictures are there.
        QCOMPARE(QDir(folder.file("one")).entryList(QDir::Files).size(), 12);
        // If the first job was already finished there was no wait, and no ticks can be expected.
        if (firstRunning)
            QVERIFY(ticks > 0);
        QVERIFY(f.waitFinished(2));
        QCOMPARE(QDir(folder.file("two")).entryList(QDir::Files).size(), 12);
        QCOMPARE(f.messageTexts(), QStringList({"Rotate file success:", "Rotate file success:"}));
    }

    // A replayed action's steps each read the previous step's outputs and
    // send no closing message.
    void replayedStepsChainTheirOutputs()
    {
        vmctest::TempFolder folder;
        Fixture f;
        f.host.images << writePicture(folder.file("src/a.png"), 80, 40) << writePicture(folder.file("src/b.png"), 60, 20);
        // Must come before the first step, since this mode is what makes a step read the outputs
        // of the one before it.
        f.batch->setReplayMode(true);
        QVERIFY(f.replay({{"cmdType", "BatchRotate"}, {"destDir", folder.file("one")}, {"angle", 90}}));
        // A page's command waits until the playback has ended.
        QVERIFY(!f.batch->batchProcess({{"cmdType", "BatchRotate"}, {"destDir", folder.file("x")}, {"angle", 90}}));
        QVERIFY(f.replay({{"cmdType", "BatchScale_0"}, {"destDir", folder.file("two")}, {"width", 50}, {"height", 50}}));
        f.batch->setReplayMode(false);
        QCOMPARE(f.host.boxes, QStringList{"An action is being played back; try again when it has ended."});
        QVERIFY(!QFileInfo::exists(folder.file("x")));
        // Picture a goes from 80x40 to 40x80 by the turn and to 20x40 by the zoom. Had the second
        // step read the source again, it would be 40x20.
        QCOMPARE(QImageReader(folder.file("two/a.png")).size(), QSize(20, 40));
        QCOMPARE(QImageReader(folder.file("two/b.png")).size(), QSize(10, 30));
        QVERIFY(f.messageTexts().isEmpty());

        // Out of replay mode the sources are read again.
        QVERIFY(f.run({{"cmdType", "BatchScale_0"}, {"destDir", folder.file("three")}, {"width", 50}, {"height", 50}}));
        // Half of the original 80x40, so leaving replay mode has dropped the chained outputs, and
        // the closing message is back.
        QCOMPARE(QImageReader(folder.file("three/a.png")).size(), QSize(40, 20));
        QCOMPARE(f.messageTexts(), QStringList{"Scale file success:"});
    }

    // Works without the fixture, because the manager is released while its job may still be
    // running.
    void releasingTheManagerStopsAndJoinsItsJob()
    {
        vmctest::TempFolder folder;
        auto *host = new TestHost;
        for (int i = 0; i < 20; ++i)
            host->images << writePicture(folder.file(QStringLiteral("src/p%1.png").arg(i)), 300, 300);
        CBatchProcess *batch = CBatchProcess::GetInstance();
        batch->setHost(host);
        QVERIFY(batch->batchProcess({{"cmdType", "BatchRotate"}, {"destDir", folder.file("out")}, {"angle", 90}}));
        CBatchProcess::ReleaseInstance();
        QVERIFY(!CBatchProcess::existingInstance());
        // The host is deleted last, since the manager and its job hold a pointer to it until the
        // release has returned.
        delete host;
    }

    // The rename takes its name from the map, "n" joined to "1" by "_", while the crop keeps the
    // source's name.
    void renameAndCropRunOnTheJobThread_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("success");
        QTest::newRow("rename") << "BatchRename" << "n_1.png" << "Rename file success:";
        QTest::newRow("crop") << "BatchCrop" << "a.png" << "Batch crop success:";
    }

    void renameAndCropRunOnTheJobThread()
    {
        QFETCH(QString, command);
        QFETCH(QString, output);
        QFETCH(QString, success);
        vmctest::TempFolder folder;
        Fixture f;
        f.host.images << writePicture(folder.file("src/a.png"), 4, 4);
        // One map holds the values for both commands: the name, number and connector are for the
        // rename, the mode and size for the crop.
        QVERIFY(f.run({{"cmdType", command},
                       {"destDir", folder.file("out")},
                       {"fileName", "n"},
                       {"serialNum", "1"},
                       {"connector", "_"},
                       {"fixMode", true},
                       {"width", 2},
                       {"height", 3}}));
        QCOMPARE(f.messageTexts(), QStringList{success});
        // The list must hold exactly one file, so a copy under the old name or a leftover working
        // file would also fail here.
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files), QStringList{output});
        QCOMPARE(f.lastProgress(), qMakePair(1.0f, 1));
    }
};

VMC_TEST_CLASS(TestBatchManager)
#include "tst_batch_manager.moc"
