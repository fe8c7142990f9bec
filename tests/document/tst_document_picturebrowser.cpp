// The picture browser's steps through the local grid and the online album,
// deleting and editing the browsed picture, and the folder list the scanner
// reports fill.

#include "TestMain.h"
#include "FakePictureBrowserHost.h"
#include "TestFixtures.h"

#include "document/PictureBrowserController.h"
#include "util/KVAppSetting.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Stands for the materials' folder scanner: its report signals, no scan.
class StandInScanner : public QThread
{
    Q_OBJECT

signals:
    // In the direct calls below the first argument is the folder's path, in spite of its name. An
    // index of -1 marks a whole list, and an index from 0 names the one record in the array that
    // changed.
    void notifyUpgradePhotoListModel(QString strFileName, QJsonArray listArr, int index, int checkedCnt);
    void notifyFolderThreadEnd(QString strFolder);

protected:
    // Returns at once, so a started scanner finishes without sending either signal.
    // aFinishedScannerLeavesTheTable needs exactly that ending.
    void run() override {}
};

// Builds one record with the keys the controller reads. The checked flag follows the thumbnail
// data: a record given data is checked, one without it is not.
QJsonObject record(const QString &name, const QString &path, double w, double h, const QString &data = QString())
{
    return QJsonObject{{QStringLiteral("filename"), name}, {QStringLiteral("filesize"), 2048},
                       {QStringLiteral("w"), w},           {QStringLiteral("h"), h},
                       {QStringLiteral("imgfile"), path},  {QStringLiteral("imgdata"), data},
                       {QStringLiteral("checked"), !data.isEmpty()}};
}

} // namespace

// Runs the controller against a fake host that keeps the list model, the pictures shown and the
// calls made as plain members. The tests play both sides: they call the slots that the viewer and
// the scanner would trigger, then read the host's members and the controller's signals.
class TestPictureBrowserController : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so the host's recorded calls, shown pictures and
    // scanners start out empty and can be compared as whole lists.
    void init()
    {
        m_host = std::make_unique<FakePictureBrowserHost>();
        // The scanner is handed over without a parent. Two tests below watch it through a QPointer
        // to see that it gets deleted once it leaves the table.
        m_host->scannerFactory = [](const QString &) { return new StandInScanner; };
        m_browser = std::make_unique<CPictureBrowserController>(*m_host);
    }

    void cleanup()
    {
        // The controller was built on a reference to the host, so it has to go first.
        m_browser.reset();
        m_host.reset();
    }

    // Eight cells (the tile and seven pictures, three a row) and an online
    // album of five (two a row): steps by one and by a row wrap around and
    // keep the column.
    void steps_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("to");
        // Cell 0 is the tile, so the local pictures are cells 1 to 7. Here 7 + 1 = 8 is past the
        // end and wraps to 1, not to 0.
        QTest::newRow("local next from the last") << false << 8 << 7 << true << 1 << 1;
        QTest::newRow("local previous from the first") << false << 8 << 1 << false << 1 << 7;
        QTest::newRow("local next inside") << false << 8 << 2 << true << 1 << 3;
        // With three a row the cells stand as 0 1 2, 3 4 5, 6 7. Going up from cell 2 leaves the
        // grid and comes back at the lowest cell of the same column: 5 here, and 7 for column 1.
        QTest::newRow("local row up from cell 2") << false << 8 << 2 << false << 3 << 5;
        QTest::newRow("local row up from cell 1") << false << 8 << 1 << false << 3 << 7;
        // 3 - 3 = 0 would be the tile, which is no picture, so the step goes on to the bottom of
        // the column, cell 6.
        QTest::newRow("local row up from cell 3") << false << 8 << 3 << false << 3 << 6;
        QTest::newRow("local row up inside") << false << 8 << 6 << false << 3 << 3;
        // 6 + 3 = 9 is past the end and the top of that column is the tile, so the step stops at
        // cell 3, the column's first picture.
        QTest::newRow("local row down from cell 6") << false << 8 << 6 << true << 3 << 3;
        // 5 + 3 = 8 does not exist with eight cells, so the step wraps to the top of column 2.
        // From cell 4 the sum is 7, which still fits.
        QTest::newRow("local row down from cell 5") << false << 8 << 5 << true << 3 << 2;
        QTest::newRow("local row down from cell 4") << false << 8 << 4 << true << 3 << 7;
        QTest::newRow("local next with nothing chosen") << false << 8 << -1 << true << 1 << 1;
        // A step of 3 asks for one row in either source, although an online row holds two. The
        // album stands as 0 1, 2 3, 4, so going up from 0 ends at 4 and going up from 1 ends at 3.
        QTest::newRow("online row up from 0") << true << 5 << 0 << false << 3 << 4;
        QTest::newRow("online row up from 1") << true << 5 << 1 << false << 3 << 3;
        // One row down is 3 + 2 = 5, past the last index 4, so the step returns to the top of
        // column 1. The online album has no tile, which makes index 0 a valid target as well.
        QTest::newRow("online row down from 3") << true << 5 << 3 << true << 3 << 1;
        QTest::newRow("online row down from 4") << true << 5 << 4 << true << 3 << 0;
        QTest::newRow("online next from the last") << true << 5 << 4 << true << 1 << 0;
        QTest::newRow("online previous from the first") << true << 5 << 0 << false << 1 << 4;
        // With four pictures both columns are full: 3 + 2 = 5 is past index 3 and wraps to 1, as
        // in the odd album.
        QTest::newRow("online row down, even album") << true << 4 << 3 << true << 3 << 1;
    }
    void steps()
    {
        QFETCH(bool, online);
        QFETCH(int, cells);
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, step);
        QFETCH(int, to);
        if (online) {
            for (int i = 0; i < cells; ++i)
                m_host->online.insert(i, QStringLiteral("https://photos.invalid/%1.jpg").arg(i));
            m_browser->setBrowseSource(QStringLiteral("online"));
        } else {
            m_host->fillCells(cells);
        }
        // The start index is set before the spies exist, so the counts below belong to the step
        // alone.
        m_browser->setBrowseIndex(from);
        QSignalSpy order(m_browser.get(), &CPictureBrowserController::browseImageOrder);
        QSignalSpy item(m_browser.get(), &CPictureBrowserController::browseOnlineImageItem);
        if (forward)
            m_browser->forwardImage(step);
        else
            m_browser->backImage(step);
        QCOMPARE(m_browser->browseIndex(), to);
        QCOMPARE(order.count(), 1);
        QCOMPARE(order.at(0).at(1).toInt(), to);
        // The last argument is the size of the whole grid. For the local source that includes the
        // tile: 8, not 7.
        QCOMPARE(order.at(0).at(2).toInt(), cells);
        if (online) {
            QCOMPARE(item.count(), 1);
            // An online picture is announced through browseOnlineImageItem, and the host's own
            // viewer is not asked to show anything.
            QVERIFY(m_host->shown.isEmpty());
        } else {
            // The number in a cell's path is its index, so this checks that the picture shown is
            // the one the new index points at. Comparing the whole list also rules out a second
            // picture shown on the way.
            QCOMPARE(m_host->shown, QStringList{QStringLiteral("/p/%1.png").arg(to)});
        }
    }

    // The tile shows nothing; logged out, the album does not move.
    void stepsThatShowNothing()
    {
        m_host->fillCells(8);
        m_browser->setBrowseIndex(1);
        QSignalSpy order(m_browser.get(), &CPictureBrowserController::browseImageOrder);
        m_browser->backImage(1); // column 1 goes to the last cell
        m_browser->setBrowseIndex(3);
        m_browser->backImage(1); // cell 2
        m_browser->backImage(1); // cell 1
        m_browser->setBrowseIndex(1);
        m_browser->setBrowseIndex(0);
        m_browser->backImage(3); // the tile's column: cell 6
        m_browser->setBrowseIndex(3);
        m_browser->forwardImage(1);
        // Five steps were taken, and each sent one signal. The setBrowseIndex calls in between
        // sent none, so placing the index is not taken for a step.
        QCOMPARE(order.count(), 5);

        m_browser->setBrowseSource(QStringLiteral("online"));
        m_host->online.insert(0, QStringLiteral("https://photos.invalid/0.jpg"));
        // The album holds a picture, so being logged out is what stops the step. An album of one
        // would wrap back to index 0 anyway, which makes the unchanged signal count the real
        // proof.
        m_host->logon = false;
        m_browser->setBrowseIndex(0);
        m_browser->forwardImage(1);
        QCOMPARE(m_browser->browseIndex(), 0);
        QCOMPARE(order.count(), 5);
    }

    void viewerCommands()
    {
        // A plain "zoom" is no command of its own: three keys are sent, but the list below holds
        // two zoom calls, one of 0.1 and one of -0.1.
        m_browser->browseShortcutKeyZoom(QStringLiteral("zoom"));
        m_browser->browseShortcutKeyZoom(QStringLiteral("zoomIn"));
        m_browser->browseShortcutKeyZoom(QStringLiteral("zoomOut"));
        // The colour reaches the host in lower case, which shows that it was parsed and written
        // out again, not passed on as text.
        m_browser->changeBrowserBgColor(QStringLiteral("#FFFFFF"));
        QCOMPARE(m_host->calls, (QStringList{"zoom 0.1", "zoom -0.1", "bg #ffffff"}));
        // Without a viewer the index is still taken over, but no file name is announced.
        m_host->viewer = false;
        QSignalSpy file(m_browser.get(), &CPictureBrowserController::setCurBrowserImageFileName);
        m_browser->doBrowseImage(QStringLiteral("/p/2.png"), 2);
        QCOMPARE(m_browser->browseIndex(), 2);
        QCOMPARE(file.count(), 0);
    }

    // The browser opens at the right edge, 360 wide, over the page it came from.
    void opening()
    {
        // The page that is current when the browser opens is handed on as oldPageIndex, so it must
        // be read before the switch to page 3.
        m_host->page = 1;
        QSignalSpy minimized(m_browser.get(), &CPictureBrowserController::minKvRightPanel);
        m_browser->browse();
        QCOMPARE(minimized.count(), 1);
        // The width follows the display's ratio and is cut to a whole number, so the expected left
        // edge is computed the same way. At a ratio of 1 it would be 1600 - 360 = 1240.
        const int width = int(360 * double(CKVAppSetting::GetInstance()->getObjectWidthRatio()));
        QCOMPARE(m_host->calls, (QStringList{"page 3", "hide canvas",
                                             QStringLiteral("show KvBrowseCtrl.qml oldPageIndex=1 %1").arg(1600 - width)}));
    }

    // Deleting the only picture empties the viewer; the file goes, its list
    // row with it.
    void deletingTheOnlyPicture()
    {
        vmctest::TempFolder folder;
        const QString picture = folder.write(QStringLiteral("only.png"), QByteArray("x"));
        // One cell is the tile alone, so the picture appended next becomes row 1, the index that
        // is deleted below.
        m_host->fillCells(1);
        m_host->photos.append(QVariantMap{{QStringLiteral("image_url"), picture}});
        m_browser->setBrowseIndex(1);
        QSignalSpy file(m_browser.get(), &CPictureBrowserController::setCurBrowserImageFileName);
        m_browser->deleteImageFile(picture, 1);
        QVERIFY(!QFile::exists(picture));
        // The row that is left is the tile.
        QCOMPARE(m_host->photos.rowCount(), 1);
        QCOMPARE(m_browser->browseIndex(), -1);
        // An empty viewer is asked for with the text "null", not with an empty string. The signal
        // below carries the same text.
        QCOMPARE(m_host->shown, QStringList{QStringLiteral("null")});
        QCOMPARE(file.count(), 1);
        QCOMPARE(file.at(0).at(0).toString(), QStringLiteral("null"));
    }

    // Of two pictures the next one shows; a missing file changes nothing.
    void deletingShowsTheNext()
    {
        vmctest::TempFolder folder;
        const QString first = folder.write(QStringLiteral("a.png"), QByteArray("x"));
        const QString second = folder.write(QStringLiteral("b.png"), QByteArray("x"));
        m_host->fillCells(1);
        m_host->photos.append(QVariantMap{{QStringLiteral("image_url"), first}});
        m_host->photos.append(QVariantMap{{QStringLiteral("image_url"), second}});
        // The row number 1 is valid here and only the path is wrong. The file is checked before
        // the list is touched, or a good row would be lost.
        m_browser->deleteImageFile(folder.file(QStringLiteral("gone.png")), 1);
        QCOMPARE(m_host->photos.rowCount(), 3);
        m_browser->setBrowseIndex(1);
        m_browser->deleteImageFile(first, 1);
        QCOMPARE(m_host->photos.rowCount(), 2);
        // The second picture moves up into row 1, so the index keeps its value while the picture
        // shown changes.
        QCOMPARE(m_browser->browseIndex(), 1);
        QCOMPARE(m_host->shown, QStringList{second});
    }

    // A picture that cannot be removed keeps its mode and its row.
    void aPictureThatStaysKeepsItsMode()
    {
        vmctest::TempFolder folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("locked")));
        const QString picture = folder.write(QStringLiteral("locked/a.png"), QByteArray("x"));
        // The mode includes a right for the group so that it differs from a plain owner-only one.
        // Rights changed for the removal and not put back would show up.
        const QFileDevice::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(picture, mode));
        const QString locked = folder.file(QStringLiteral("locked"));
        // On Unix, removing a file takes write permission on its folder, not on the file itself.
        // Without that right on the folder the deletion has to fail.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        // A privileged user can write here whatever the mode says. The probe finds that out first,
        // since the deletion would then succeed and the checks below would mean nothing.
        QFile probe(folder.file(QStringLiteral("locked/probe")));
        const bool writable = probe.open(QIODevice::WriteOnly);
        if (writable)
            probe.remove();
        m_host->fillCells(1);
        m_host->photos.append(QVariantMap{{QStringLiteral("image_url"), picture}});
        if (!writable) {
            m_browser->deleteImageFile(picture, 1);
            QVERIFY(QFile::exists(picture));
            // Qt also reports the current user's rights in separate User bits, which the mode
            // above does not contain. They are masked out on both sides so that the owner, group
            // and other rights are compared.
            QCOMPARE(QFile::permissions(picture) & ~(QFile::ReadUser | QFile::WriteUser), mode & ~(QFile::ReadUser | QFile::WriteUser));
            QCOMPARE(m_host->photos.rowCount(), 2);
        }
        // The folder must be writable again before the temporary folder is cleared away. This
        // stands before QSKIP because QSKIP returns from the function.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (writable)
            QSKIP("this user may remove files from a read-only folder");
    }

    void editing_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("calls");
        // The trailing space belongs to the recorded text, so the comparison needs it. The edit
        // page follows only after the document has opened.
        QTest::newRow("opens") << 3 << true << true << QStringList{"open /p/a.png 0 0 ", "edit page"};
        QTest::newRow("fails") << 3 << false << false << QStringList{"open /p/a.png 0 0 "};
        // The host would open the file, but with twenty documents open it is not even asked: the
        // list of calls stays empty.
        QTest::newRow("twenty documents open") << 20 << true << false << QStringList{};
    }
    void editing()
    {
        QFETCH(int, documents);
        QFETCH(bool, opens);
        QFETCH(bool, answer);
        QFETCH(QStringList, calls);
        m_host->documents = documents;
        m_host->opens = opens;
        QCOMPARE(m_browser->editImageFile(QStringLiteral("/p/a.png"), false, QString()), answer);
        QCOMPARE(m_host->calls, calls);
        // The flag follows the outcome of the attempt, so a failed or refused edit leaves it
        // false.
        QCOMPARE(m_browser->getEditIccOpen(), answer);
    }

    // ---- the folder list ----

    // A whole report: the tile, then the pictures in the scanner's order, the
    // height before the width.
    void wholeReport()
    {
        vmctest::TempFolder folder;
        // A report counts only when its path equals the host's current folder, so the two are made
        // the same first.
        m_host->folder = folder.path();
        QSignalSpy order(m_browser.get(), &CPictureBrowserController::browseImageOrder);
        QSignalSpy finished(m_browser.get(), &CPictureBrowserController::updateProgressFinished);
        // An index left over from an earlier folder. The report has to reset it, since 4 would
        // point past the three rows listed below.
        m_browser->setBrowseIndex(4);
        const QJsonArray rows{record("wide.png", folder.file("wide.png"), 1920, 1080, "QUJD"),
                              record("new.png", folder.file("new.png"), 0, 0)};
        m_browser->notifyUpgradePhotoListModel(folder.path(), rows, -1, 0);
        QCOMPARE(m_host->photos.rowCount(), 3);
        QCOMPARE(m_host->photos.get(0), CPictureBrowserController::placeholderRow());
        const QVariantMap wide = m_host->photos.get(1);
        // sortId counts the pictures and not the rows, so row 1 has order 0 and row 2 has order 1.
        QCOMPARE(wide.value("sortId").toInt(), 0);
        QCOMPARE(wide.value("name").toString(), QStringLiteral("wide.png"));
        QCOMPARE(wide.value("image_url").toString(), folder.file("wide.png"));
        QCOMPARE(wide.value("thumb_url").toString(), QStringLiteral("image://CodeImg/base64?data=QUJD"));
        QCOMPARE(wide.value("image_pixel_size").toString(), QStringLiteral("1080*1920"));
        QCOMPARE(wide.value("selected_flag").toBool(), false);
        QVERIFY(!wide.value("image_storage_size").toString().isEmpty());
        // A record without thumbnail data gets an empty address, not an image address with nothing
        // behind it.
        QCOMPARE(m_host->photos.get(2, "thumb_url").toString(), QString());
        QCOMPARE(m_host->photos.get(2, "sortId").toInt(), 1);
        // A new folder starts with no picture chosen.
        QCOMPARE(m_browser->browseIndex(), -1);
        QCOMPARE(order.count(), 1);
        QCOMPARE(order.at(0).at(1).toInt(), -1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_host->refreshed, 1);

        // A single record replaces its row behind the tile.
        const QJsonArray updated{record("wide.png", folder.file("wide.png"), 1920, 1080, "QUJD"),
                                 record("new.png", folder.file("new.png"), 600, 400, "WFla")};
        // The index counts records, and the tile shifts them by one: record 1 replaces row 2. The
        // array still holds the full list, from which the one record is picked.
        m_browser->notifyUpgradePhotoListModel(folder.path(), updated, 1, 1);
        QCOMPARE(m_host->photos.rowCount(), 3);
        QCOMPARE(m_host->photos.get(2, "image_pixel_size").toString(), QStringLiteral("400*600"));
        // Replacing a single row leaves the browsing position alone, so no second order signal is
        // sent.
        QCOMPARE(order.count(), 1);

        // Another folder's report changes no row.
        m_browser->notifyUpgradePhotoListModel(QStringLiteral("/elsewhere"), QJsonArray{}, -1, 0);
        // The foreign report is both whole and empty, so rows still being there means its path was
        // compared before the list was changed.
        QCOMPARE(m_host->photos.rowCount(), 3);
    }

    // In the batch page every row is a picture with order 0, and single
    // updates replace the row of their own index.
    void batchPageRows()
    {
        vmctest::TempFolder folder;
        m_host->folder = folder.path();
        // With the batch page open the list has no tile, so record and row numbers are the same:
        // two records make two rows, and record 1 lands in row 1.
        m_host->batchOpen = true;
        const QJsonArray rows{record("a.png", folder.file("a.png"), 10, 20), record("b.png", folder.file("b.png"), 30, 40)};
        m_browser->notifyUpgradePhotoListModel(folder.path(), rows, -1, 0);
        QCOMPARE(m_host->photos.rowCount(), 2);
        QCOMPARE(m_host->photos.get(0, "sortId").toInt(), 0);
        QCOMPARE(m_host->photos.get(1, "sortId").toInt(), 0);
        QJsonArray updated = rows;
        updated.replace(1, record("b.png", folder.file("b.png"), 300, 400));
        m_browser->notifyUpgradePhotoListModel(folder.path(), updated, 1, 1);
        QCOMPARE(m_host->photos.get(1, "image_pixel_size").toString(), QStringLiteral("400*300"));
        QCOMPARE(m_host->photos.get(0, "image_pixel_size").toString(), QStringLiteral("20*10"));
    }

    // Records that are not objects or give keys of other types make rows of
    // empty texts and zero sizes; an index beyond the list changes nothing.
    void malformedRecords()
    {
        vmctest::TempFolder folder;
        m_host->folder = folder.path();
        // Three kinds of bad record: a bare number, an object whose values have the wrong types
        // and which lacks the height, and a bare text.
        const QJsonArray rows{QJsonValue(7), QJsonObject{{"filename", 3}, {"w", "wide"}, {"imgfile", QJsonArray{}}},
                              QJsonValue(QStringLiteral("text"))};
        m_browser->notifyUpgradePhotoListModel(folder.path(), rows, -1, 0);
        // Three records and the tile. A bad record still takes up a row, because dropping it would
        // shift the index that later single updates use.
        QCOMPARE(m_host->photos.rowCount(), 4);
        for (int row = 1; row < 4; ++row) {
            QCOMPARE(m_host->photos.get(row, "name").toString(), QString());
            QCOMPARE(m_host->photos.get(row, "image_url").toString(), QString());
            QCOMPARE(m_host->photos.get(row, "image_pixel_size").toString(), QStringLiteral("0*0"));
        }
        // Index 9 is past the three records, so there is nothing to read or replace.
        m_browser->notifyUpgradePhotoListModel(folder.path(), rows, 9, 0);
        QCOMPARE(m_host->photos.rowCount(), 4);
    }

    // A folder removed while it is listed leaves the tile alone.
    void vanishedFolder()
    {
        // Held by pointer so that the folder can be removed in the middle of the test. The path is
        // copied beforehand because it is needed after that.
        std::unique_ptr<vmctest::TempFolder> folder = std::make_unique<vmctest::TempFolder>();
        const QString path = folder->path();
        m_host->folder = path;
        m_browser->notifyUpgradePhotoListModel(path, QJsonArray{record("a.png", path + "/a.png", 1, 1)}, -1, 0);
        folder.reset();
        QSignalSpy progress(m_browser.get(), &CPictureBrowserController::updateProgressValue);
        // The report names a valid record and the current folder, so the folder missing from the
        // disk is what empties the list.
        m_browser->notifyUpgradePhotoListModel(path, QJsonArray{record("a.png", path + "/a.png", 1, 1)}, 0, 0);
        QCOMPARE(m_host->photos.rowCount(), 1);
        QCOMPARE(m_host->photos.get(0), CPictureBrowserController::placeholderRow());
        // The progress still gets one signal, with 0 as its second argument, so a display of it
        // does not stay at an old value.
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(1).toInt(), 0);
    }

    // One scanner per folder: asking again, forced, has the running one
    // report again; unforced, the current folder is left alone. Its end takes
    // it out of the table and deletes it.
    void oneScannerPerFolder()
    {
        vmctest::TempFolder folder;
        // The second argument forces a listing. The filter comes from the fourth argument here,
        // and from the third in the last call of this test.
        m_browser->notifyFolderChanged(folder.path(), true, QString(), QStringLiteral("all_supported"));
        QCOMPARE(m_host->folder, folder.path());
        QCOMPARE(m_host->scanners.size(), 1);
        QCOMPARE(m_host->scanFilters, QStringList{QStringLiteral("all_supported")});
        // The folder is also written to the host's record under localpic, curdir.
        QCOMPARE(m_host->record.value("localpic").toMap().value("curdir").toString(), folder.path());
        QCOMPARE(m_browser->scannerCount(), 1);
        QPointer<QObject> scanner = m_host->scanners.first();

        m_browser->notifyFolderChanged(folder.path(), true, QString(), QString());
        QCOMPARE(m_host->scanners.size(), 1);
        QCOMPARE(m_host->refreshes.value(scanner), 1);
        m_browser->notifyFolderChanged(folder.path(), false, QString(), QString());
        QCOMPARE(m_host->refreshes.value(scanner), 1);

        // This whole report answers the forced request above. Without it that request would still
        // be open, and the end below would start a new scan, as the next test shows.
        m_browser->notifyUpgradePhotoListModel(folder.path(), QJsonArray{}, -1, 0);
        m_browser->notifyFolderThreadEnd(folder.path());
        // The pointer is already empty without the event loop having run, so the scanner is
        // deleted within the call itself.
        QVERIFY(!scanner);
        QCOMPARE(m_host->stopped, 1);
        QCOMPARE(m_browser->scannerCount(), 0);
        // The folder is the same, but its scanner has left the table, so a new one is made instead
        // of a refresh.
        m_browser->notifyFolderChanged(folder.path(), true, QStringLiteral("svg"), QString());
        QCOMPARE(m_host->scanners.size(), 2);
        QCOMPARE(m_host->scanFilters.last(), QStringLiteral("svg"));
    }

    // A request to list again that the scanner's walk ended before answering
    // starts a fresh scan; one it answered does not.
    void relistAfterTheLastReport()
    {
        vmctest::TempFolder folder;
        m_browser->notifyFolderChanged(folder.path(), true, QString(), QStringLiteral("all_supported"));
        // The scanner is still in the table, so this is noted as a request to list again. No
        // report follows before the end, which leaves it unanswered.
        m_browser->notifyFolderChanged(folder.path(), true, QString(), QStringLiteral("all_supported"));
        m_browser->notifyFolderThreadEnd(folder.path());
        QCOMPARE(m_host->scanners.size(), 2);
        // The fresh scan has to keep the filter of the request it makes up for.
        QCOMPARE(m_host->scanFilters.last(), QStringLiteral("all_supported"));
        QCOMPARE(m_browser->scannerCount(), 1);

        m_browser->notifyFolderChanged(folder.path(), true, QString(), QString());
        // The report comes after the request and settles it, so the end that follows removes the
        // scanner and starts no third one.
        m_browser->notifyUpgradePhotoListModel(folder.path(), QJsonArray{}, -1, 0);
        m_browser->notifyFolderThreadEnd(folder.path());
        QCOMPARE(m_host->scanners.size(), 2);
        QCOMPARE(m_browser->scannerCount(), 0);
    }

    // A scanner whose thread ends without its end report leaves the table
    // (and is deleted once).
    void aFinishedScannerLeavesTheTable()
    {
        vmctest::TempFolder folder;
        m_browser->notifyFolderChanged(folder.path(), true, QString(), QString());
        // The cast holds because the factory set in init makes no other kind of scanner.
        auto *scanner = static_cast<StandInScanner *>(m_host->scanners.first());
        QPointer<QObject> guard(scanner);
        scanner->start();
        // The wait runs the event loop, which the thread's finished signal needs to reach the
        // controller and which lets a deferred deletion happen.
        QTRY_VERIFY_WITH_TIMEOUT(!guard, 5000);
        QCOMPARE(m_browser->scannerCount(), 0);
        // The thread ended by itself, so the host was not asked to stop it. After an end report,
        // as in oneScannerPerFolder, it is asked once.
        QCOMPARE(m_host->stopped, 0);
    }

    // The browser waiting to show its first picture does so when the scan ends.
    void theFirstPictureAfterTheScan()
    {
        m_host->fillCells(3);
        m_host->page = 3;
        // Marks the browser as waiting for its first picture. The end of the scan uses the mark
        // up, as the last check shows.
        m_browser->setBrowseOpen(true);
        // No scanner was ever made for this folder, and its end is still handled.
        m_browser->notifyFolderThreadEnd(QStringLiteral("/p"));
        QCOMPARE(m_browser->browseIndex(), 1);
        QCOMPARE(m_host->shown, QStringList{QStringLiteral("/p/1.png")});
        QVERIFY(!m_browser->browseOpenRequest());
    }

    // A folder that does not exist lists the pictures folder once; when that
    // is missing too, nothing is listed.
    void missingFolder()
    {
        vmctest::TempFolder home;
        const QByteArray oldHome = qgetenv("HOME");
        // On Unix QDir::homePath reads HOME, so the fallback lands in an empty temporary folder
        // and not in the home of whoever runs the tests.
        qputenv("HOME", home.path().toUtf8());
        m_browser->notifyFolderChanged(home.file(QStringLiteral("gone")), false, QStringLiteral("svg"), QString());
        QCOMPARE(m_host->folder, QDir::homePath());
        // The fallback listing drops the "svg" filter that was asked for together with the missing
        // folder.
        QCOMPARE(m_host->scanFilters, QStringList{QString()});
        qputenv("HOME", home.file(QStringLiteral("no-home")).toUtf8());
        m_browser->notifyFolderChanged(home.file(QStringLiteral("gone")), false, QString(), QString());
        // Still the one scanner from the first call: with the home missing as well, the fallback
        // is not tried again and again.
        QCOMPARE(m_host->scanners.size(), 1);
        // The environment belongs to the whole process, so the old value goes back for the tests
        // that follow.
        qputenv("HOME", oldHome);
    }

    // Browsing through folders in the chooser lists each; a cancel lists the
    // folder from before again, and a choice in the batch page clears its selection.
    void folderChooser()
    {
        vmctest::TempFolder start;
        vmctest::TempFolder other;
        m_host->folder = start.path();
        // The fake dialog reports these folders as browsed. chosenFolder is left empty, which
        // stands for a cancel.
        m_host->foldersBrowsed = QStringList{other.path()};
        m_browser->showFolderTree(QStringLiteral("edit"), QString());
        QCOMPARE(m_host->folder, start.path());
        // One scanner for the folder that was looked at and one for the start folder when it is
        // listed again.
        QCOMPARE(m_host->scanners.size(), 2);
        QVERIFY(m_host->calls.contains(QStringLiteral("hide toolbar")));

        QSignalSpy chosen(m_browser.get(), &CPictureBrowserController::batchFolderChosen);
        m_host->batchOpen = true;
        m_host->chosenFolder = other.path();
        m_browser->showFolderTree(QStringLiteral("batch"), QString());
        QCOMPARE(m_host->folder, other.path());
        QCOMPARE(chosen.count(), 1);
    }

    void viewerReportsItsFile()
    {
        QSignalSpy folder(m_browser.get(), &CPictureBrowserController::updateFolderInfo);
        QSignalSpy list(m_browser.get(), &CPictureBrowserController::setCurBrowserImageFileNameList);
        // The folder is taken from the file's path and becomes the host's current one, so the file
        // itself need not exist.
        m_browser->onSetCurBrowserImageFileName(QStringLiteral("/data/pics/a.png"));
        QCOMPARE(m_host->folder, QStringLiteral("/data/pics"));
        QCOMPARE(folder.count(), 1);
        QCOMPARE(list.count(), 1);
    }

private:
    std::unique_ptr<FakePictureBrowserHost> m_host;
    std::unique_ptr<CPictureBrowserController> m_browser;
};

// The .moc include below is needed because classes with Q_OBJECT are defined in a .cpp. Without it
// their signals and slots would have no meta-object code.
VMC_TEST_CLASS(TestPictureBrowserController)
#include "tst_document_picturebrowser.moc"
