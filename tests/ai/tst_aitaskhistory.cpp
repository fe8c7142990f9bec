/*
 * Feeds the task scheduler hand-made results through finishTask() and checks where they end up: in
 * the list model of the shown page, in that page's history file and picture folder, and in the
 * calls recorded by the fake host. No back end takes part; requests are seen only as signals.
 * Results are kept only after startScheduler(), so tests that feed them call it first, while the
 * batch tests write the history file with fillHistory() and load it. Model and file both belong to
 * the document's current page, so changing the page changes what folder() names and what a refresh
 * loads.
 */
#include "AiFixture.h"
#include "TestMain.h"

#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ui/ObjectListModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

QImage picture(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// The page histories: snapshots, the history file, results and their rows,
// large-image requests, and the batch operations on marked rows.
class TestAITaskHistory : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The scheduler is not started here, because droppedResults() needs to see a stopped one.
        // The fixture comes first, since the scheduler is given a pointer to its host.
        m_fixture = std::make_unique<aitest::AiFixture>();
        m_scheduler = std::make_unique<CAITaskScheduler>();
        m_scheduler->setHost(&m_fixture->host);
        m_scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        m_document = m_fixture->openDocument(600, 400);
    }

    void cleanup()
    {
        // The scheduler goes while the document and the host it works with still exist; the
        // document is closed before the fixture goes.
        m_scheduler.reset();
        GetFramework()->closeDocument(m_document);
        m_fixture.reset();
    }

    // A 3000 x 2000 page is snapshot at 1280 x 853 (read back by an
    // independent reader); the canvas size is the full page.
    void snapshotSize()
    {
        // The width is brought down to 1280, and the height follows: 2000 x 1280 / 3000 = 853.3,
        // stored as 853.
        m_document->getCurrentPage()->setRect(QRectF(0, 0, 3000, 2000));
        QSize canvas;
        const QVariantMap snapshot = m_scheduler->getCanvasSnapShotForAIGC(&canvas);
        QCOMPARE(canvas, QSize(3000, 2000));
        const QString path = snapshot.value("filePath").toString();
        QVERIFY(QFileInfo(path).fileName().startsWith("canvasSnapShot_"));
        QVERIFY(path.endsWith("_o.jpg"));
        QVERIFY(path.startsWith(folder()));
        const QString identify = QStandardPaths::findExecutable("identify");
        if (identify.isEmpty())
            QSKIP("ImageMagick's identify is not installed");
        QProcess run;
        // The format string makes the tool print width, height and file type on one line, which is
        // compared as a whole after the line end is trimmed.
        run.start(identify, {"-format", "%w %h %m", path});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(QString::fromLatin1(run.readAllStandardOutput()).trimmed(), QStringLiteral("1280 853 JPEG"));
        // A page exactly 1280 wide is not scaled, so the snapshot keeps 1280 x 720.
        m_document->getCurrentPage()->setRect(QRectF(0, 0, 1280, 720));
        QCOMPARE(QImage(m_scheduler->getCanvasSnapShotForAIGC(&canvas).value("filePath").toString()).size(),
                 QSize(1280, 720));
    }

    // Results round-trip through the file; "{}", broken text and rows that
    // name pictures outside the folder read as nothing.
    void historyFile_data()
    {
        // The data function runs before init() has opened a document, so the page's folder is not
        // known yet. "FOLDER" marks its place, and historyFile() fills it in.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("rows");
        QTest::newRow("object") << QByteArray("{}") << 0;
        QTest::newRow("broken") << QByteArray("[{\"uuid\":") << 0;
        QTest::newRow("not rows") << QByteArray("[1, \"a\", null]") << 0;
        QTest::newRow("outside") << QByteArray("[{\"uuid\":\"x\",\"resultImageFilePath\":\"/etc/passwd\"}]") << 0;
        // This path begins with the page's folder and leaves it again through "..", so comparing
        // the beginning of the text would not be enough to refuse it.
        QTest::newRow("climbing out") << QByteArray("[{\"uuid\":\"x\",\"pageThumbnailFilePath\":\"FOLDER../../a.jpg\"}]")
                                      << 0;
        // No a.jpg is ever written, so a row is accepted for where its path points, not for
        // whether the file exists.
        QTest::newRow("inside") << QByteArray("[{\"uuid\":\"x\",\"resultImageFilePath\":\"FOLDERa.jpg\",\"status\":5}]")
                                << 1;
    }

    void historyFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, rows);
        QFile file(folder() + "taskHistoryList.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(content).replace("FOLDER", folder().toUtf8()));
        // Closing flushes the content to disk; the scheduler opens the file on its own and could
        // otherwise find it incomplete.
        file.close();
        // The refresh reports success for unusable content too; only the number of rows tells the
        // cases apart.
        QVERIFY(m_scheduler->refreshSuccessTaskHistoryList());
        QCOMPARE(m_scheduler->getSuccessTaskHistoryList()->length(), rows);
        if (rows)
            QCOMPARE(m_scheduler->getTaskInfoByUUID("x").value("status").toInt(),
                     int(CAITaskScheduler::HistoryLargeImageSuccessStatus));
        QVERIFY(m_scheduler->getTaskInfoByUUID("unknown").isEmpty());
    }

    // A manual result is its own large image; a real-time one a preview with
    // its size and time; both go to the file and back.
    void resultRows()
    {
        m_scheduler->startScheduler();
        // Type 0 is a manual result and type 1 a real-time one. Both carry the same session and
        // task numbers, yet each gets a row of its own.
        m_scheduler->finishTask(0, result(0, Qt::red));
        m_scheduler->finishTask(0, result(1, Qt::green));
        CObjectListModel *model = m_scheduler->getSuccessTaskHistoryList();
        QCOMPARE(model->length(), 2);
        const QVariantMap manual = model->get(0);
        QCOMPARE(manual.value("status").toInt(), int(CAITaskScheduler::HistoryLargeImageSuccessStatus));
        QCOMPARE(manual.value("resultImageFilePath"), manual.value("resultThumbnailFilePath"));
        QVERIFY(QFileInfo(manual.value("resultImageFilePath").toString()).fileName().startsWith("largeImage_"));
        QVERIFY(!manual.contains("displayName"));
        const QVariantMap preview = model->get(1);
        QCOMPARE(preview.value("status").toInt(), int(CAITaskScheduler::HistoryPreviewImageSuccessStatus));
        // The size comes from the "width" and "height" of the result, not from the picture, which
        // is only 96 x 72.
        QCOMPARE(preview.value("resultThumbnailWidth").toInt(), 768);
        QCOMPARE(preview.value("resultThumbnailHeight").toInt(), 576);
        QVERIFY(QRegularExpression("^\\d{8}_\\d{6}$").match(preview.value("displayName").toString()).hasMatch());
        QCOMPARE(QUuid::fromString(preview.value("uuid").toString()).isNull(), false);
        // 32 hexadecimal digits and four hyphens make 36 characters; the form with braces would
        // have 38.
        QCOMPARE(preview.value("uuid").toString().size(), 36);
        // Back from the file: the picture itself is null there, statuses are numbers.
        model->clear();
        QVERIFY(m_scheduler->refreshSuccessTaskHistoryList());
        QCOMPARE(model->length(), 2);
        QVERIFY(model->get(0).value("resultImage").isNull());
        // The number 2 is the preview status checked by name above, now read back from the file.
        QCOMPARE(model->get(1).value("status").toInt(), 2);
        QCOMPARE(model->get(1).value("bSelected").toBool(), false);
    }

    // Results that are no picture store nothing; a stopped scheduler drops
    // results; the in-flight count ends with the last.
    void droppedResults()
    {
        QSignalSpy ended(m_scheduler.get(), &CAITaskScheduler::notifyEndAIGeneratingContent);
        // The scheduler is not started yet, so the result is dropped, but the end is still
        // announced. Without that signal a stopped scheduler would leave its listeners waiting.
        m_scheduler->finishTask(0, result(0, Qt::red));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(m_scheduler->getSuccessTaskHistoryList()->length(), 0);
        m_scheduler->startScheduler();
        QVariantMap text = result(0, Qt::red);
        text.insert("resultImage", QStringLiteral("not a picture"));
        m_scheduler->finishTask(0, text);
        QVariantMap huge = result(0, Qt::red);
        // 9000 x 8000 is 72 million pixels, too large to be stored. One bit per pixel keeps the
        // test picture near 9 MB, where 32 bits would need 288 MB.
        huge.insert("resultImage", QImage(9000, 8000, QImage::Format_Mono));
        m_scheduler->finishTask(0, huge);
        // The picture is good here, but the code 5 marks a failure, so nothing is stored.
        m_scheduler->finishTask(5, result(1, Qt::red));
        QCOMPARE(m_scheduler->getSuccessTaskHistoryList()->length(), 0);
        // The file is read as well, since an empty model alone would not show that nothing was
        // written.
        QCOMPARE(CAITaskScheduler::readTaskHistoryList(folder()).size(), 0);
    }

    // The 101st result evicts the oldest row and its files, but not a file
    // outside the page's folder that a link in it points to.
    void hundredRowsEvictTheOldest()
    {
        m_scheduler->startScheduler();
        const QString outside = m_fixture->write("outside/keep.jpg", "precious");
        // The link itself lies in the page's folder, so its path looks like one of the page's own
        // pictures, while its target lies outside.
        const QString link = folder() + "linked.jpg";
        QVERIFY(QFile::link(outside, link));
        const QString snapshot = m_scheduler->getCanvasSnapShotForAIGC(nullptr).value("filePath").toString();
        QVariantList rows;
        // Only row 0 names files: the real snapshot, which has to go with the row, and the link,
        // whose target has to stay.
        for (int i = 0; i < 100; ++i)
            rows.append(QVariantMap{{"uuid", QString::number(i)},
                                    {"pageThumbnailFilePath", i == 0 ? snapshot : QString()},
                                    {"resultImageFilePath", i == 0 ? link : QString()}});
        QVERIFY(CAITaskScheduler::writeTaskHistoryList(folder(), rows));
        QVERIFY(m_scheduler->refreshSuccessTaskHistoryList());
        // This makes 101 rows, so "0" is dropped, "1" moves to the front and the count is 100
        // again, in the file and in the model.
        m_scheduler->finishTask(0, result(0, Qt::blue));
        const QVariantList after = CAITaskScheduler::readTaskHistoryList(folder());
        QCOMPARE(after.size(), 100);
        QCOMPARE(after.first().toMap().value("uuid").toString(), QStringLiteral("1"));
        QCOMPARE(m_scheduler->getSuccessTaskHistoryList()->length(), 100);
        QCOMPARE(m_scheduler->getSuccessTaskHistoryList()->get(0, "uuid").toString(), QStringLiteral("1"));
        QVERIFY(!QFileInfo::exists(snapshot));
        QVERIFY(QFileInfo::exists(outside));
    }

    // Large-image requests: loading, then success or failure; a second request
    // while loading is ignored; a result for another page changes only its file.
    void largeImageStatuses()
    {
        // The row starts as a preview with status 2. A large image takes it to 4 while loading,
        // then to 3 on failure or 5 on success; a refined one takes it from 5 to 7, then to 6 or
        // 8. A failed row can be asked for again, so this test walks 2, 4, 3, 4, 5, 7, 6, 7, 8.
        m_scheduler->startScheduler();
        m_scheduler->finishTask(0, result(1, Qt::red));
        CObjectListModel *model = m_scheduler->getSuccessTaskHistoryList();
        const QString uuid = model->get(0, "uuid").toString();
        QSignalSpy begun(m_scheduler.get(), &CAITaskScheduler::notifyBeginAIGeneratingContent);
        m_scheduler->fetchExtrasAIGCImage(uuid, "insert");
        QCOMPARE(model->get(0, "status").toInt(), 4);
        m_scheduler->fetchExtrasAIGCImage(uuid, "insert");
        QCOMPARE(begun.count(), 1);
        // The action is taken from the result and not from the request, which said "insert". A
        // poster is announced even on failure, with an empty path, so whoever waits for it gets an
        // answer.
        QVariantMap failed = largeResult(uuid, 2, "shareposter");
        QSignalSpy poster(m_scheduler.get(), &CAITaskScheduler::notifyPaintPoster);
        m_scheduler->finishTask(-1, failed);
        QCOMPARE(model->get(0, "status").toInt(), 3);
        QCOMPARE(poster.count(), 1);
        QVERIFY(poster.first().first().toMap().value("resultImageFilePath").toString().isEmpty());
        m_scheduler->fetchExtrasAIGCImage(uuid, "insert");
        // Type 2 is the large image. Its action "insert" also hands the saved file to the host at
        // once.
        m_scheduler->finishTask(0, largeResult(uuid, 2, "insert"));
        QCOMPARE(model->get(0, "status").toInt(), 5);
        const QString large = model->get(0, "resultImageFilePath").toString();
        QVERIFY(QFileInfo(large).fileName().startsWith("extrasImage_"));
        QCOMPARE(m_fixture->host.loaded, QStringList{"imageForAIGC|" + large});
        // A preview of a row with its large image asks for the refined one.
        m_scheduler->fetchExtrasAIGCImage(uuid, "preview");
        QCOMPARE(model->get(0, "status").toInt(), 7);
        m_scheduler->fetchExtrasAIGCImage(uuid, "preview");
        // Two inserts and one preview were sent. The two calls made while the row was loading are
        // not counted.
        QCOMPARE(begun.count(), 3);
        // Type 3 is the refined image. Its failure has a status of its own, 6, so the row is not
        // mistaken for one that lacks its large image.
        m_scheduler->finishTask(-1, largeResult(uuid, 3, "preview"));
        QCOMPARE(model->get(0, "status").toInt(), 6);
        m_scheduler->fetchExtrasAIGCImage(uuid, "preview");
        QSignalSpy finished(m_scheduler.get(), &CAITaskScheduler::notifyResultImageFinished);
        m_scheduler->finishTask(0, largeResult(uuid, 3, "preview"));
        QCOMPARE(model->get(0, "status").toInt(), 8);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(CAITaskScheduler::readTaskHistoryList(folder()).first().toMap().value("status").toInt(), 8);

        // The same page's history while another page is shown.
        IKvPage *first = m_document->getCurrentPage();
        // Kept before the page changes, because folder() without an argument would then name the
        // second page's folder.
        const QString firstGuid = first->getGuid();
        IKvPage *second = m_document->createPage();
        QVERIFY(m_document->insertPage(1, second));
        m_document->setCurrentPageIndex(1);
        // Changing the page does not by itself show that the model follows; the refresh loads the
        // new page's history, which is empty.
        QVERIFY(m_scheduler->refreshSuccessTaskHistoryList());
        QCOMPARE(model->length(), 0);
        QVariantMap other = result(0, Qt::yellow);
        // The GUID in the result decides which file is written. The first page's history grows
        // from one row to two, while the model of the shown page stays empty.
        other.insert("pageGUID", firstGuid);
        m_scheduler->finishTask(0, other);
        QCOMPARE(model->length(), 0);
        QCOMPARE(CAITaskScheduler::readTaskHistoryList(folder(firstGuid)).size(), 2);
        m_document->setCurrentPageIndex(0);
    }

    // An insert of a row with only its thumbnail, timely: at once, nothing sent.
    void timelyInsertUsesTheThumbnail()
    {
        m_scheduler->startScheduler();
        m_scheduler->finishTask(0, result(1, Qt::red));
        QSignalSpy begun(m_scheduler.get(), &CAITaskScheduler::notifyBeginAIGeneratingContent);
        const QVariantMap row = m_scheduler->getSuccessTaskHistoryList()->get(0);
        // The last argument asks for an insert without delay. The row has only its preview, so the
        // thumbnail is inserted instead of waiting for a large image.
        m_scheduler->fetchExtrasAIGCImage(row.value("uuid").toString(), "insert", true);
        QCOMPARE(begun.count(), 0);
        QCOMPARE(m_fixture->host.loaded,
                 QStringList{"imageForAIGC|" + row.value("resultThumbnailFilePath").toString()});
    }

    // Deleting the second and fourth of five keeps the others in order.
    void batchDelete()
    {
        fillHistory(5);
        m_scheduler->setIsSelect(1, true);
        m_scheduler->setIsSelect(3, true);
        // Row 9 does not exist among five; marking it has to be harmless and must not affect the
        // delete.
        m_scheduler->setIsSelect(9, true);
        m_scheduler->batchManage("delete");
        // Once u1 is gone, u3 moves from row 3 to row 2. Deleting by the old numbers without
        // allowing for this would take u4 instead.
        QCOMPARE(uuids(m_scheduler->getSuccessTaskHistoryList()), (QStringList{"u0", "u2", "u4"}));
        QVariantList rows = CAITaskScheduler::readTaskHistoryList(folder());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(2).toMap().value("uuid").toString(), QStringLiteral("u4"));
        m_scheduler->batchManage("selectAll");
        // Reverting after "selectAll" leaves no row marked, which is also the state the upload
        // below starts from.
        m_scheduler->batchManage("revertSelect");
        for (int i = 0; i < 3; ++i)
            QVERIFY(!m_scheduler->getSuccessTaskHistoryList()->get(i, "bSelected").toBool());
        // The call reaches the host even with nothing marked.
        m_scheduler->batchManage("uploadcloudspace");
        QCOMPARE(m_fixture->host.cloud.last(), qMakePair(1, 0));
    }

    // Saving: "Aigc1..3", then the same names with "(1)"; a missing picture
    // is counted and the message says how many of how many were saved.
    void batchSave()
    {
        // Row 2 stays unmarked, to show that the file numbers count the saved pictures and not the
        // rows: u3 becomes Aigc3.
        fillHistory(4);
        for (int i : {0, 1, 3})
            m_scheduler->setIsSelect(i, true);
        m_fixture->host.folder = m_fixture->file("saved");
        QDir().mkpath(m_fixture->host.folder);
        // The host calls this while batchManage() waits on its progress dialog. Waiting here keeps
        // events running until the saving closes the dialog. The record is then cleared, or the
        // next download would find the old entry and return too early.
        m_fixture->host.onWait = [this](const QString &) {
            QTRY_VERIFY_WITH_TIMEOUT(m_fixture->host.closed.contains("KvProgressDialog.qml"), 20000);
            m_fixture->host.closed.clear();
        };
        m_scheduler->batchManage("download");
        QCOMPARE(QDir(m_fixture->host.folder).entryList(QDir::Files),
                 (QStringList{"Aigc1.jpg", "Aigc2.jpg", "Aigc3.jpg"}));
        // Three pictures give four reports in steps of 25, the last one 100.
        QCOMPARE(m_fixture->host.progress, (QList<int>{25, 50, 75, 100}));
        QVERIFY(m_fixture->host.messages.last().contains("Save Successful !"));
        m_scheduler->batchManage("download");
        // Existing files are never overwritten: the second run adds three files with "(1)", so 3 +
        // 3 = 6.
        QCOMPARE(QDir(m_fixture->host.folder).entryList(QDir::Files).size(), 6);
        QVERIFY(QFileInfo::exists(m_fixture->host.folder + "/Aigc1(1).jpg"));
        QVERIFY(QFileInfo::exists(m_fixture->host.folder + "/Aigc3(1).jpg"));

        // Row 1 is the second of the three marked rows. Its picture is skipped without using up a
        // number, so u3 is saved as Aigc2; the plain name and "(1)" are taken, which makes it
        // Aigc2(2).jpg.
        QFile::remove(m_scheduler->getSuccessTaskHistoryList()->get(1, "resultImageFilePath").toString());
        m_scheduler->batchManage("download");
        QVERIFY(m_fixture->host.messages.last().contains("Saved 2 of 3 images."));
        QVERIFY(QFileInfo::exists(m_fixture->host.folder + "/Aigc2(2).jpg"));
        QVERIFY(!QFileInfo::exists(m_fixture->host.folder + "/Aigc3(2).jpg"));
    }

    // A cancel after the first picture leaves that one and says so.
    void batchSaveCancelled()
    {
        fillHistory(3);
        m_scheduler->batchManage("selectAll");
        m_fixture->host.folder = m_fixture->file("cancelled");
        QDir().mkpath(m_fixture->host.folder);
        // Waits until the first file is on disk before it sets the flag, so the cancel cannot come
        // before the first picture.
        m_fixture->host.onWait = [this](const QString &) {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_fixture->host.folder + "/Aigc1.jpg"), 20000);
            m_scheduler->setCancelFlag(true);
        };
        m_scheduler->batchManage("download");
        QCOMPARE(QDir(m_fixture->host.folder).entryList(QDir::Files), QStringList{"Aigc1.jpg"});
        QVERIFY(m_fixture->host.messages.last().contains("cancel Successful !"));
    }

    // Saving with no rows still opens and closes the progress dialog and reports success. When the
    // host gives no folder, the save ends without a message.
    void batchSaveOfNothing()
    {
        m_fixture->host.folder = m_fixture->file("none");
        m_fixture->host.onWait = [this](const QString &) {
            QTRY_VERIFY_WITH_TIMEOUT(m_fixture->host.closed.contains("KvProgressDialog.qml"), 20000);
        };
        m_scheduler->batchManage("download");
        QVERIFY(m_fixture->host.messages.last().contains("Save Successful !"));
        m_fixture->host.folder.clear();
        // Cleared so that the last check sees only what the second call reports.
        m_fixture->host.messages.clear();
        m_scheduler->batchManage("download");
        QVERIFY(m_fixture->host.messages.isEmpty());
    }

    // "batchInsert" of three marked rows: three pictures, one undo step.
    void batchInsertIsOneUndoStep()
    {
        fillHistory(4);
        for (int i : {0, 2, 3})
            m_scheduler->setIsSelect(i, true);
        IKvPage *page = m_document->getCurrentPage();
        // The host puts the pictures into this page itself, so the test can count real page
        // objects and undo them.
        m_fixture->host.insertInto = page;
        m_scheduler->batchManage("batchInsert");
        QCOMPARE(page->objects().size(), 3);
        QCOMPARE(m_fixture->host.loaded.size(), 3);
        QVERIFY(m_fixture->host.loaded.first().startsWith("imageForAIGCBatch|"));
        // One dialog is opened and closed around the whole batch, not one for each picture.
        QCOMPARE(m_fixture->host.dialogOpen, (QList<bool>{true, false}));
        QCOMPARE(m_fixture->host.groups, QList<int>{0});
        // A single undo has to take all three pictures away, which holds only if they were
        // inserted as one group.
        GetFramework()->undo();
        QCOMPARE(page->objects().size(), 0);
    }

    // Closing a document deletes its whole cache folder.
    void clearDocumentCache()
    {
        m_scheduler->startScheduler();
        m_scheduler->finishTask(0, result(0, Qt::red));
        // An empty page GUID gives the folder of the whole document, which holds the folders of
        // its pages.
        const QString documentFolder = CAITaskScheduler::getLocalCacheDir(m_document->getGuid(), QString());
        // An empty document GUID clears nothing, so the row is still there. Otherwise it could
        // name the folder that all documents share.
        m_scheduler->clearLocalCacheDataForDocument(QString());
        QCOMPARE(m_scheduler->getSuccessTaskHistoryList()->length(), 1);
        m_scheduler->clearLocalCacheDataForDocument(m_document->getGuid());
        QCOMPARE(m_scheduler->getSuccessTaskHistoryList()->length(), 0);
        QVERIFY(!QFileInfo::exists(documentFolder));
        // A GUID that is no plain name stays inside the cache folder.
        const QString odd = CAITaskScheduler::getLocalCacheDir("../../escape", "a/b");
        QVERIFY(odd.startsWith(m_fixture->dataDir() + "tmp/docPageThumbnailForAIGC/"));
        // Looks only at the part from the cache folder's name onwards, since the test's own data
        // path in front of it is not what is being checked.
        QVERIFY(!odd.mid(odd.indexOf("docPageThumbnailForAIGC")).contains(".."));
    }

private:
    // Without an argument this is the folder of the page shown at the moment of the call, so the
    // result changes with the current page. The path ends with a separator; callers append file
    // names directly.
    QString folder(const QString &pageGuid = QString()) const
    {
        return CAITaskScheduler::getLocalCacheDir(m_document->getGuid(),
                                                  pageGuid.isEmpty() ? m_document->getCurrentPage()->getGuid()
                                                                     : pageGuid);
    }

    // Has no "pageGUID", so the row goes to the current page unless the test adds one.
    QVariantMap result(int type, QRgb colour) const
    {
        return QVariantMap{{"taskRequestType", type}, {"taskSessionId", 1}, {"taskId", 1},
                           {"resultImage", picture(96, 72, colour)}, {"width", 768}, {"height", 576},
                           {"prompt", "p"}, {"pageThumbnailFilePath", QString()}};
    }

    // Carries no session or task number; the row is found by its uuid alone. The blue channel is
    // 80 for type 2 and 120 for type 3, so the large and the refined picture differ.
    QVariantMap largeResult(const QString &uuid, int type, const QString &action) const
    {
        return QVariantMap{{"taskRequestType", type}, {"uuid", uuid}, {"action", action},
                           {"resultImage", picture(200, 150, qRgb(10, 20, type * 40))}};
    }

    // n rows with pictures on disk (u0 ... un-1), none marked.
    void fillHistory(int n)
    {
        // Goes through the file and a refresh, the same way a stored history is loaded, so no
        // started scheduler is needed. The pictures must lie in folder(), since rows that point
        // elsewhere are not read.
        QVariantList rows;
        for (int i = 0; i < n; ++i) {
            const QString path = folder() + QStringLiteral("largeImage_%1_o.jpg").arg(i);
            // The red channel rises by 50 with each row, so the pictures differ from one another.
            QVERIFY(picture(40, 30, qRgb(i * 50, 0, 0)).save(path, "JPG"));
            rows.append(QVariantMap{{"uuid", QStringLiteral("u%1").arg(i)}, {"resultImageFilePath", path},
                                    {"resultThumbnailFilePath", path}, {"status", 5}, {"bSelected", false}});
        }
        QVERIFY(CAITaskScheduler::writeTaskHistoryList(folder(), rows));
        QVERIFY(m_scheduler->refreshSuccessTaskHistoryList());
    }

    static QStringList uuids(CObjectListModel *model)
    {
        QStringList list;
        for (int i = 0; i < model->length(); ++i)
            list.append(model->get(i, "uuid").toString());
        return list;
    }

    std::unique_ptr<aitest::AiFixture> m_fixture;
    std::unique_ptr<CAITaskScheduler> m_scheduler;
    // Opened in init() and closed through the framework in cleanup(), so it is a plain pointer
    // that this class never deletes.
    IDocument *m_document = nullptr;
};

VMC_TEST_CLASS(TestAITaskHistory)

#include "tst_aitaskhistory.moc"
