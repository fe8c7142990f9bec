// Playback of recorded actions: each step a batch job on the previous step's
// outputs, started when the job before has ended; failures named in the
// closing message; Stop; recorded commands checked before their jobs.

#include "ActionFixture.h"

#include <QJsonArray>

using namespace batchtest;

namespace {

// Records the steps into Action1 and answers its id.
int recordAction(ActionFixture &f, const QList<QVariantMap> &steps)
{
    // Relies on the fresh list already holding an action named Action1. The steps are recorded in
    // the order given, which is also the order they are played in.
    f.startRecording(QStringLiteral("Action1"));
    for (const QVariantMap &step : steps)
        f.actions->recordBatchStep(step.value("cmdType").toString(), step);
    f.command(QStringLiteral("stop_record"));
    return f.idOf(QStringLiteral("Action1"));
}

} // namespace

// The tests share one pattern: list pictures in the batch host, record steps, attach a spy to
// notifyActionReplayFinished, send start_execute and wait for the signal. Playback goes on after
// the command returns, so files and boxes are checked only once the signal has come. Questions
// from the batch manager land in f.host, the closing message of the playback in f.actionHost.
class TestActionPlayback : public QObject
{
    Q_OBJECT

private slots:
    // Transform to PNG, then a quarter turn: the turn reads the PNGs; one
    // closing message; the window ran between the steps.
    void eachStepWorksOnThePreviousOutput()
    {
        if (!haveTool("convert") || !haveTool("identify"))
            QSKIP("ImageMagick is not installed");
        // Declared before the fixture and so destroyed after it: the folder outlives both
        // managers. The other tests keep the same order.
        vmctest::TempFolder folder;
        ActionFixture f;
        for (const char *name : {"a", "b", "c"}) {
            const QString path = folder.file(QStringLiteral("src/%1.jpg").arg(QLatin1String(name)));
            // convert does not create missing folders, so src has to exist before the first
            // picture is written.
            QDir().mkpath(folder.file("src"));
            QVERIFY(magick({"-size", "60x20", "gradient:red-blue", path}));
            f.host.images << path;
        }
        // Neither step names its sources. The first works on the listed JPEGs, the second has to
        // pick up what the first one wrote.
        const int action = recordAction(
            f, {{{"cmdType", "BatchTransform"}, {"destDir", folder.file("png")}, {"fileFormat", "png"}, {"quality", 90}},
                {{"cmdType", "BatchRotate"}, {"destDir", folder.file("turned")}, {"angle", 90}}});
        QCOMPARE(f.actions->groups().first().actions.first().steps.size(), 2);

        // Attached before the command, so that no finish signal can slip by uncounted.
        QSignalSpy ended(f.actions, &CActionReplayManager::notifyActionReplayFinished);
        QVERIFY(f.command("start_execute", {{"action_list", QStringList{QString::number(action)}}}));
        QVERIFY(f.actions->isPlaying()); // the command came back while the jobs run
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!f.actions->isPlaying());
        QVERIFY(!f.batch->replayMode());
        QCOMPARE(f.actionHost.boxes, QStringList{"Action playback completed!"});
        // During playback the batch manager keeps its own closing messages to itself; the single
        // box above speaks for both jobs.
        QVERIFY(f.messageTexts().isEmpty());
        // The listed files are 60x20 JPEGs. A PNG of 20x60 in turned therefore needs both steps,
        // with the turn applied to the output of the transform.
        for (const char *name : {"a", "b", "c"})
            QCOMPARE(identify("%m %w %h", folder.file(QStringLiteral("turned/%1.png").arg(QLatin1String(name)))),
                     QStringLiteral("PNG 20 60"));
        // Both jobs moved the bar to its end.
        int ends = 0;
        // The signal carries the current value and the total. With three pictures a job's end
        // reads 3 of 3, and two jobs must give at least two of these; more are accepted, since a
        // job may report its end more than once.
        for (const QList<QVariant> &args : *f.progress)
            ends += args.at(0).toFloat() == 3.0f && args.at(1).toInt() == 3;
        QVERIFY(ends >= 2);
    }

    void aFailedStepIsNamed_data()
    {
        // Each row holds a step that must be refused and the step name expected in the closing
        // message. "<out>" is a placeholder for a folder that exists only once the test runs.
        QTest::addColumn<QVariantMap>("bad");
        QTest::addColumn<QString>("named");
        // The format becomes part of the output's file name, so a "../" in it would lead out of
        // the destination folder.
        QTest::newRow("format climbing out") << QVariantMap{{"cmdType", "BatchTransform"}, {"destDir", "<out>"},
                                                            {"fileFormat", "../x"}, {"quality", 90}}
                                             << "Batch Transform";
        QTest::newRow("relative folder") << QVariantMap{{"cmdType", "BatchRotate"}, {"destDir", "out"}, {"angle", 90}}
                                         << "Batch Rotate";
        // Absolute once filled in, yet it ends above the test's folder: <folder>/out/../.. is the
        // parent of <folder>.
        QTest::newRow("folder climbing out") << QVariantMap{{"cmdType", "BatchRotate"}, {"destDir", "<out>/../.."},
                                                            {"angle", 90}}
                                             << "Batch Rotate";
        QTest::newRow("angle out of range") << QVariantMap{{"cmdType", "BatchRotate"}, {"destDir", "<out>"},
                                                           {"angle", 9000}}
                                            << "Batch Rotate";
        QTest::newRow("huge scale") << QVariantMap{{"cmdType", "BatchScale_1"}, {"destDir", "<out>"},
                                                   {"width", 1000000}, {"height", 5}}
                                    << "Batch Scale";
        QTest::newRow("rename") << QVariantMap{{"cmdType", "BatchRename"}, {"destDir", "<out>"}, {"fileName", "n"}}
                                << "Batch Rename";
    }

    // A step read from a file that no batch page could have sent is not run;
    // the next step runs, and the closing message names the one that failed.
    void aFailedStepIsNamed()
    {
        QFETCH(QVariantMap, bad);
        QFETCH(QString, named);
        vmctest::TempFolder folder;
        ActionFixture f;
        f.host.images << writePicture(folder.file("src/a.png"), 30, 10);
        const QString out = folder.file("out");
        // Only rows with the placeholder change; the plain "out" of the relative row stays
        // relative.
        bad.insert("destDir", bad.value("destDir").toString().replace("<out>", out));
        // The good step goes in through the recorder. Its result later shows whether playback went
        // on after the refusal.
        recordAction(f, {{{"cmdType", "BatchRotate"}, {"destDir", folder.file("turned")}, {"angle", 90}}});
        // As an imported file would hold it.
        CActionItem &action = const_cast<CActionItem &>(f.actions->groups().first().actions.first());
        // The bad step goes first, so the good one can only run if a failure does not end the
        // playback. groups() gives read-only access, hence the cast to change the manager's own
        // record.
        action.steps.prepend({4321, named, {}, bad});

        QSignalSpy ended(f.actions, &CActionReplayManager::notifyActionReplayFinished);
        QVERIFY(f.command("start_execute", {{"action_list", QStringList{QString::number(action.id)}}}));
        QVERIFY(ended.wait(60000));
        QCOMPARE(f.actionHost.boxes, QStringList{"Action playback failed!\n" + named});
        // 30x10 turned once is 10x30. The refused step left no output, so the turn worked on the
        // listed picture itself.
        QCOMPARE(QImageReader(folder.file("turned/a.png")).size(), QSize(10, 30));
        // No out folder and no stray file: the refused step was stopped before it created
        // anything. The next line checks the same for the source folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"src", "turned"}));
        QCOMPARE(QDir(folder.file("src")).entryList(QDir::Files), QStringList{"a.png"});
    }

    // A picture a step could not handle is named too, not passed over.
    void aFailedPictureIsNamed()
    {
        vmctest::TempFolder folder;
        ActionFixture f;
        // broken.png has a picture's suffix but only text inside, so it is accepted into the list
        // and fails when the job tries to read it.
        f.host.images << writePicture(folder.file("src/a.png"), 30, 10) << folder.write("src/broken.png", "no picture");
        const int action =
            recordAction(f, {{{"cmdType", "BatchRotate"}, {"destDir", folder.file("turned")}, {"angle", 90}}});
        QSignalSpy ended(f.actions, &CActionReplayManager::notifyActionReplayFinished);
        QVERIFY(f.command("start_execute", {{"action_list", QStringList{QString::number(action)}}}));
        QVERIFY(ended.wait(60000));
        QCOMPARE(f.actionHost.boxes.size(), 1);
        // Only the start and the end of the box are compared, which leaves the form of the path
        // before the file name open. On failure the whole text is printed.
        QVERIFY2(f.actionHost.boxes.first().startsWith("Action playback failed!\nThe following image processing failed"),
                 qPrintable(f.actionHost.boxes.first()));
        QVERIFY2(f.actionHost.boxes.first().endsWith("broken.png"), qPrintable(f.actionHost.boxes.first()));
    }

    void theIdList_data()
    {
        QTest::addColumn<QStringList>("ids"); // "A" and "B" stand for the two actions' ids
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("box");
        // The written folders are compared in name order, as entryList() returns them, so this row
        // shows that both actions played but not which came first.
        QTest::newRow("both") << QStringList{"B", "A"} << QStringList{"one", "two"} << "Action playback completed!";
        // What stands before the 0 is still played, B after it is not, and the playback as a whole
        // counts as failed.
        QTest::newRow("a 0 ends it") << QStringList{"A", "0", "B"} << QStringList{"one"} << "Action playback failed!";
        QTest::newRow("a word ends it") << QStringList{"x", "A"} << QStringList{} << "Action playback failed!";
        QTest::newRow("empty") << QStringList{} << QStringList{} << "Action playback failed!";
        // The id of a group is a valid number but names no action, so nothing is written and the
        // playback still counts as completed.
        QTest::newRow("a group plays nothing") << QStringList{"G"} << QStringList{} << "Action playback completed!";
    }

    void theIdList()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, written);
        QFETCH(QString, box);
        vmctest::TempFolder folder;
        ActionFixture f;
        f.host.images << writePicture(folder.file("src/a.png"), 30, 10);
        const int a = recordAction(f, {{{"cmdType", "BatchRotate"}, {"destDir", folder.file("one")}, {"angle", 90}}});
        // Row 0 is the group, and its id tells the command where to put the new action.
        QVERIFY(f.command("create_action", {{"group_key", f.id(0)}, {"action_name", "Second"}}));
        f.startRecording("Second");
        // Writes to a folder of its own, so the folders present afterwards tell which of the two
        // actions played.
        f.actions->recordBatchStep("BatchRotate",
                                   {{"cmdType", "BatchRotate"}, {"destDir", folder.file("two")}, {"angle", 180}});
        f.command("stop_record");
        const int b = f.idOf("Second");
        // Ids are known only at run time, so the letters are replaced here; "0" and "x" pass
        // through unchanged.
        for (QString &id : ids)
            id = id == "A" ? QString::number(a) : id == "B" ? QString::number(b) : id == "G" ? QString::number(f.id(0)) : id;

        QSignalSpy ended(f.actions, &CActionReplayManager::notifyActionReplayFinished);
        QVERIFY(f.command("start_execute", {{"action_list", ids}}));
        // Polls the count instead of calling ended.wait(), which only notices signals still to
        // come. With nothing to play, the signal may already have been sent inside the command.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
        QCOMPARE(f.actionHost.boxes, QStringList{box});
        // Without src, only the folders made by played steps remain.
        QStringList made = QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        made.removeAll("src");
        QCOMPARE(made, written);
        QVERIFY(!f.batch->replayMode());
    }

    void withoutPicturesNothingPlays()
    {
        ActionFixture f;
        const int action = recordAction(f, {{{"cmdType", "BatchRotate"}, {"destDir", "/tmp/x"}, {"angle", 90}}});
        QSignalSpy ended(f.actions, &CActionReplayManager::notifyActionReplayFinished);
        // The command is refused, yet the finish signal has already come once when it returns, so
        // whoever waits for the end is not left hanging. The destination folder is never used.
        QVERIFY(!f.command("start_execute", {{"action_list", QStringList{QString::number(action)}}}));
        QCOMPARE(ended.count(), 1);
        // The message comes from the batch manager's host; the actions manager adds no box of its
        // own.
        QCOMPARE(f.host.boxes, QStringList{"Not select picture yet!"});
        QVERIFY(f.actionHost.boxes.isEmpty());
        QVERIFY(!f.batch->replayMode());
    }

    void stopMidPlayback_data()
    {
        QTest::addColumn<bool>("whileAJobRuns");
        QTest::newRow("during the first job") << true;
        QTest::newRow("as the first job ends") << false;
    }

    // Stop ends the running job and the playback with one abort message; the
    // later step never starts.
    void stopMidPlayback()
    {
        QFETCH(bool, whileAJobRuns);
        vmctest::TempFolder folder;
        ActionFixture f;
        writePicture(folder.file("src/p0.png"), 800, 600);
        // Forty pictures keep the first job busy long enough for the stop to arrive in the middle.
        // Two are enough when the stop waits for the job's end.
        const int count = whileAJobRuns ? 40 : 2;
        for (int i = 0; i < count; ++i) {
            const QString copy = folder.file(QStringLiteral("src/p%1.png").arg(i));
            // p0.png is the file written above, so the copying starts at 1; QFile::copy() does not
            // overwrite an existing file.
            if (i > 0)
                QFile::copy(folder.file("src/p0.png"), copy);
            f.host.images << copy;
        }
        const int action = recordAction(
            f, {{{"cmdType", "BatchRotate"}, {"destDir", folder.file("one")}, {"angle", 90}},
                {{"cmdType", "BatchRotate"}, {"destDir", folder.file("two")}, {"angle", 90}}});
        if (whileAJobRuns) {
            // Stops at the first report of at least one picture. isPlaying() keeps the reports
            // that follow from sending a second stop. With f.actions as context the lambda runs in
            // that object's thread, and the connection ends with it.
            connect(f.batch, &CBatchProcess::updatePageMoreProgressBar, f.actions, [&f](float value, int) {
                if (value >= 1.0f && f.actions->isPlaying())
                    f.command("stop_execute");
            });
        } else {
            // The stop arrives before the manager hears that the job ended.
            connect(f.batch, &CBatchProcess::jobFinished, f.actions, [&f] { f.command("stop_execute"); });
        }
        QSignalSpy ended(f.actions, &CActionReplayManager::notifyActionReplayFinished);
        QVERIFY(f.command("start_execute", {{"action_list", QStringList{QString::number(action)}}}));
        QVERIFY(ended.wait(60000));
        QCOMPARE(f.actionHost.boxes, QStringList{"Batch process aborted!"});
        QVERIFY(f.messageTexts().isEmpty());
        // The second step would have created this folder, so its absence shows that the step never
        // began.
        QVERIFY(!QFileInfo::exists(folder.file("two")));
        QVERIFY(!f.batch->replayMode());
        // The playback may report its end while the job is still winding down. Once the job has
        // stopped, the count is checked again: its late end must not finish the playback a second
        // time.
        QTRY_VERIFY_WITH_TIMEOUT(!f.batch->isJobRunning(), 60000);
        QCOMPARE(ended.count(), 1);
    }

    // Every field the job reads comes from the step, not from the command
    // the user ran last.
    void aReplayedStepReadsNothingFromTheLastCommand()
    {
        vmctest::TempFolder folder;
        ActionFixture f;
        f.host.root = folder.file("src");
        f.host.images << writePicture(folder.file("src/deep/a.png"), 40, 10);
        // Leaves keepRatio and idSaveSubDir behind as the last command's settings. The next check
        // proves that they took effect, with the picture placed under deep.
        QVERIFY(f.run({{"cmdType", "BatchScale_1"}, {"destDir", folder.file("first")}, {"width", 7}, {"height", 7},
                       {"keepRatio", true}, {"idSaveSubDir", true}}));
        QVERIFY(QFileInfo::exists(folder.file("first/deep/a.png")));
        // Leaves both settings out, so any trace of them in the result can only come from the
        // earlier command.
        const int action = recordAction(
            f, {{{"cmdType", "BatchScale_1"}, {"destDir", folder.file("again")}, {"width", 20}, {"height", 8}}});
        QSignalSpy ended(f.actions, &CActionReplayManager::notifyActionReplayFinished);
        QVERIFY(f.command("start_execute", {{"action_list", QStringList{QString::number(action)}}}));
        QVERIFY(ended.wait(60000));
        // A leftover sub-folder setting would put the file in again/deep. A leftover ratio would
        // keep 40x10 at four to one, giving 20x5 instead of 20x8.
        QCOMPARE(QImageReader(folder.file("again/a.png")).size(), QSize(20, 8));
    }

    void aStepWritingOverItsSourcesAsksFirst_data()
    {
        // The columns are the button answered, the size of src/a.png afterwards, the files then in
        // src and the closing box.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("box");
        // Answer 0 replaces the source, so a.png itself is now the turned 10x30 picture.
        QTest::newRow("yes") << 0 << QSize(10, 30) << QStringList{"a.png"} << "Action playback completed!";
        // Answer 1 leaves a.png at 30x10 and puts the result beside it under a name with the
        // step's suffix.
        QTest::newRow("no keeps them") << 1 << QSize(30, 10) << QStringList{"a-Rotate.png", "a.png"}
                                       << "Action playback completed!";
        // Closing the box chooses neither: nothing is written, and the step is named as failed.
        QTest::newRow("closed") << 3 << QSize(30, 10) << QStringList{"a.png"} << "Action playback failed!\nBatch Rotate";
    }

    void aStepWritingOverItsSourcesAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QSize, source);
        QFETCH(QStringList, files);
        QFETCH(QString, box);
        vmctest::TempFolder folder;
        ActionFixture f;
        f.host.images << writePicture(folder.file("src/a.png"), 30, 10);
        // The destination is the folder of the source, which is what makes the question necessary.
        // isOverwrite is set in the recorded step, and the user is asked all the same.
        const int action = recordAction(f, {{{"cmdType", "BatchRotate"}, {"destDir", folder.file("src")},
                                             {"isSourceDir", true}, {"isOverwrite", true}, {"angle", 90}}});
        // Goes to the batch host, because the question comes from the batch manager and not from
        // the actions manager.
        f.host.answers << answer;
        QSignalSpy ended(f.actions, &CActionReplayManager::notifyActionReplayFinished);
        QVERIFY(f.command("start_execute", {{"action_list", QStringList{QString::number(action)}}}));
        // Polled as in theIdList(), since a closed box may end the playback before start_execute
        // returns.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
        QCOMPARE(f.host.boxes, QStringList{"Target file existed, overwrite?"});
        QCOMPARE(f.actionHost.boxes, QStringList{box});
        QCOMPARE(QImageReader(folder.file("src/a.png")).size(), source);
        QCOMPARE(QDir(folder.file("src")).entryList(QDir::Files), files);
    }
};

VMC_TEST_CLASS(TestActionPlayback)
#include "tst_action_playback.moc"
