// The picture folder scanner: the list at once, thumbnails from where the view
// stands, the index file that spares a second scan every decode, the
// crash-guard file that skips a file which once ended the program, and a stop
// that waits for the thumbnail being made.

#include "TestMain.h"
#include "TestFixtures.h"

#include "materials/LocalFolderManage.h"
#include "util/KVAppSetting.h"
#include "util/ListIndexFile.h"
#include "util/UtilFunction.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// The scanner's signals as they arrive on the test's thread (queued).
class ScanReports : public QObject
{
    Q_OBJECT

public:
    // Each connection names this object as its context, so the handlers run in the thread this
    // object lives in and the plain members need no lock. They fill only while the test's event
    // loop is turning; a test that looks without waiting sees nothing new.
    explicit ScanReports(CLocalFolderManage *scanner)
    {
        // The index and the handled count are appended together, so entry n of both lists belongs
        // to the same report. The rows overwrite the previous ones, which leaves the newest state
        // of the whole list in the member the tests read at the end.
        connect(scanner, &CLocalFolderManage::notifyUpgradePhotoListModel, this,
                [this](const QString &folder, const QJsonArray &rows, int index, int handled) {
                    folders << folder;
                    last = rows;
                    indexes << index;
                    counts << handled;
                });
        connect(scanner, &CLocalFolderManage::notifyFolderThreadEnd, this, [this](const QString &) { ++ends; });
        connect(scanner, &CLocalFolderManage::notifyDorpImageIndex, this, [this](int index) { dropped << index; });
        connect(scanner, &CLocalFolderManage::notifyImageProcessProgress, this, [this](int p) { progress << p; });
        connect(scanner, &CLocalFolderManage::notifyImageProcessFinished, this, [this]() { ++finished; });
    }

    QStringList names(int report = -1) const
    {
        Q_UNUSED(report)
        QStringList out;
        for (const QJsonValue &row : first)
            out << row.toObject().value(QStringLiteral("filename")).toString();
        return out;
    }
    // Counts rows in the newest report, not the first one, so it tells how many files ended with a
    // picture; a true flag adds 1 and a missing or false one adds 0.
    int checked() const
    {
        int n = 0;
        for (const QJsonValue &row : last)
            n += row.toObject().value(QStringLiteral("checked")).toBool();
        return n;
    }

    QStringList folders;
    // Not filled by this class: the Scan below stores the rows here when the very first report
    // comes in.
    QJsonArray first;
    QJsonArray last;
    QList<int> indexes;
    QList<int> counts;
    QList<int> dropped;
    QList<int> progress;
    // A counter rather than a flag, so that a test can prove the end was reported exactly once.
    int ends = 0;
    int finished = 0;
};

// Runs one scan to its end; the first report is kept apart.
struct Scan
{
    explicit Scan(const QString &folder, const QString &selector = QString(),
                  const CLocalFolderManage::ScanState &state = {}, double position = 0)
        : scanner(std::make_unique<CLocalFolderManage>(folder, selector))
        , reports(std::make_unique<ScanReports>(scanner.get()))
    {
        // This must be connected after the constructor of ScanReports has made its own connection.
        // Slots run in connection order, so the index is already appended when this one looks:
        // size 1 means the first report, and from the second one on the size is larger and the
        // rows are left alone.
        QObject::connect(scanner.get(), &CLocalFolderManage::notifyUpgradePhotoListModel, reports.get(),
                         [r = reports.get()](const QString &, const QJsonArray &rows, int, int) {
                             if (r->indexes.size() == 1)
                                 r->first = rows;
                         });
        // State and position are handed over before run() starts the thread, so the scan sees them
        // from its first step.
        scanner->setScanState(state);
        scanner->setListPosition(position);
    }
    // The wait turns the event loop, without which the queued reports would never arrive. Once the
    // end is counted, the thread itself is joined, so results can be compared and files changed
    // with no scan still going on. Each of the two waits gives up after 60 seconds and then yields
    // false.
    bool run()
    {
        scanner->start();
        return QTest::qWaitFor([this]() { return reports->ends > 0; }, 60000) && scanner->wait(60000);
    }

    // Declared before the reports because they are built from its pointer. Destruction goes the
    // other way round: the receiver and its connections go first, then the scanner.
    std::unique_ptr<CLocalFolderManage> scanner;
    std::unique_ptr<ScanReports> reports;
};

// The trailing slash lets callers append a file name directly. This folder is in the application's
// data path, not in the test's temporary folder, so index and crash-guard files are told apart by
// the key of the scanned folder.
QString thumbList()
{
    return CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("thumb_list/");
}

// QVERIFY returns from the function it stands in, here the helper: a failed save marks the test as
// failed, but the calling test goes on to its next line.
void writePng(const QString &path, int w, int h, Qt::GlobalColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

// Each test builds a folder of small files, runs one or more Scans over it and compares the
// recorded reports. Where the amount of work matters, the scanner's decode counter is compared
// before and after.
class TestLocalFolderScan : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so no scan finds pictures
    // left by another.
    void init() { m_temp = std::make_unique<vmctest::TempFolder>(); }
    void cleanup() { m_temp.reset(); }

    // First scan decodes every file and writes the index; the second takes
    // everything from it, row by row, and leaves the file as it was.
    void secondScanDecodesNothing()
    {
        const QString folder = m_temp->file(QStringLiteral("pics"));
        QDir().mkpath(folder);
        for (int i = 0; i < 5; ++i)
            writePng(folder + QStringLiteral("/p%1.png").arg(i), 200 + i, 150);
        // The counter is static and goes on across scans and tests, so only the difference from
        // this value has a meaning.
        const int before = CLocalFolderManage::decodeCount();
        Scan first(folder);
        QVERIFY(first.run());
        QCOMPARE(CLocalFolderManage::decodeCount() - before, 5);
        // The first report has index -1 and nothing handled: it is the bare list, sent before the
        // reports for single rows.
        QCOMPARE(first.reports->indexes.value(0), -1);
        QCOMPARE(first.reports->counts.value(0), 0);
        QCOMPARE(first.reports->first.size(), 5);
        QCOMPARE(first.reports->checked(), 5);
        QCOMPARE(first.reports->ends, 1);
        // The widths are 200 + i, so the fifth row, p4.png, must carry 204; this ties the size to
        // the right file.
        QCOMPARE(first.reports->last.at(4).toObject().value("w").toInt(), 204);

        const QString index = thumbList() + ListIndexFile::folderKey(folder) + QStringLiteral(".list");
        const QJsonArray stored = ListIndexFile::readList(index);
        QCOMPARE(stored, first.reports->last);
        // After a scan that ended normally no crash-guard file remains for this folder.
        QVERIFY(!QFileInfo::exists(thumbList() + ListIndexFile::folderKey(folder) + QStringLiteral(".black")));
        // The index is dated back one day. Had the second scan written it again, even with the
        // same content, its time would have moved to now and the comparison below would fail.
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        {
            QFile file(index);
            // ReadWrite keeps the content, whereas WriteOnly would empty the file; the file has to
            // be open for its time to be set.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }

        Scan second(folder);
        QVERIFY(second.run());
        QCOMPARE(CLocalFolderManage::decodeCount() - before, 5);
        QCOMPARE(second.reports->indexes, (QList<int>{-1, 0, 1, 2, 3, 4}));
        QCOMPARE(second.reports->last, first.reports->last);
        // Compared in whole seconds, since a file system may not keep the finer part of the time.
        QCOMPARE(QFileInfo(index).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

        // A file that changed is decoded again, the others not.
        writePng(folder + QStringLiteral("/p2.png"), 333, 111);
        {
            QFile file(folder + QStringLiteral("/p2.png"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Set five seconds ahead so that the new time differs from the old one even where the
            // clock of the file system is coarse.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        Scan third(folder);
        QVERIFY(third.run());
        // Five decodes from the first scan, none from the second, one for p2.png: 6.
        QCOMPARE(CLocalFolderManage::decodeCount() - before, 6);
        QCOMPARE(third.reports->last.at(2).toObject().value("w").toInt(), 333);
    }

    // A file named in the crash-guard file is skipped: no decode, no report, and the scan ends.
    void crashGuardSkipsAFile()
    {
        const QString folder = m_temp->file(QStringLiteral("guard"));
        QDir().mkpath(folder);
        writePng(folder + QStringLiteral("/a.png"), 20, 20);
        writePng(folder + QStringLiteral("/b.png"), 20, 20);
        // The guard file is written before any scan of this test, so its folder may not exist yet.
        QDir().mkpath(thumbList());
        const QString black = thumbList() + ListIndexFile::folderKey(folder) + QStringLiteral(".black");
        ListIndexFile::saveBlackList(black, {folder + QStringLiteral("/a.png")});
        const int before = CLocalFolderManage::decodeCount();
        Scan scan(folder);
        QVERIFY(scan.run());
        QCOMPARE(CLocalFolderManage::decodeCount() - before, 1);
        // Row 0 is a.png and gets no report of its own; after the list report the next one is for
        // row 1.
        QCOMPARE(scan.reports->indexes, (QList<int>{-1, 1}));
        QVERIFY(!scan.reports->last.at(0).toObject().value("checked").toBool());
        QVERIFY(scan.reports->last.at(1).toObject().value("checked").toBool());
        // The file stays named until an attempt returns.
        QCOMPARE(ListIndexFile::loadBlackList(black), QStringList{folder + QStringLiteral("/a.png")});
    }

    // The walk starts where the view stands, runs past the end to row 0 and
    // ends when every row is handled.
    void walkStartsAtTheListPosition()
    {
        const QString folder = m_temp->file(QStringLiteral("walk"));
        QDir().mkpath(folder);
        for (int i = 0; i < 10; ++i)
            writePng(folder + QStringLiteral("/f%1.png").arg(i), 8, 8);
        // The position is a fraction of the list: 0.5 of 10 rows starts at row 5. The files f0 to
        // f9 sort by name, so row and number agree.
        Scan scan(folder, QString(), {}, 0.5);
        QVERIFY(scan.run());
        QCOMPARE(scan.reports->indexes, (QList<int>{-1, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4}));
        QCOMPARE(scan.reports->counts.last(), 10);
    }

    // Stopping during a long thumbnail returns once it is made; the end is still reported.
    void stopDuringAThumbnail()
    {
        const QString folder = m_temp->file(QStringLiteral("slow"));
        QDir().mkpath(folder);
        for (int i = 0; i < 12; ++i)
            writePng(folder + QStringLiteral("/s%1.png").arg(i), 3000, 3000, Qt::blue);
        Scan scan(folder);
        scan.scanner->start();
        // Waits for just the first report instead of using run(), so that the stop falls while
        // large pictures are still waiting to be made.
        QTRY_VERIFY_WITH_TIMEOUT(!scan.reports->indexes.isEmpty(), 30000);
        scan.scanner->stopManage();
        // Checked with no wait in between: stopManage() itself has to return only after the thread
        // has ended.
        QVERIFY(scan.scanner->isFinished());
        // The end signal is still queued at this point and needs the event loop, hence the
        // retrying compare.
        QTRY_COMPARE(scan.reports->ends, 1);
        // One report is the list, so the rest are rows; fewer than 12 of them show that the stop
        // cut the walk short.
        QVERIFY(scan.reports->indexes.size() - 1 < 12);
    }

    // Sizes of 2 GiB and more are kept whole (a sparse file, nothing to decode).
    void filesOfThreeGibibytes()
    {
        const QString folder = m_temp->file(QStringLiteral("large"));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/zero.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 3 << 30 is 3221225472, above the 2147483647 a 32-bit int can hold, so the shift is done
        // in 64 bits.
        const qint64 size = qint64(3) << 30;
        if (!file.resize(size))
            QSKIP("the file system keeps no sparse file this large");
        file.close();
        Scan scan(folder);
        QVERIFY(scan.run());
        // A JSON number is read as a double, which holds whole numbers of this size exactly.
        QCOMPARE(qint64(scan.reports->first.at(0).toObject().value("filesize").toDouble()), size);
        QVERIFY(!scan.reports->last.at(0).toObject().value("checked").toBool());
    }

    // A folder that does not exist gives no list report at all, not even an empty one, yet the end
    // still comes, so whoever waits for it is released.
    void missingFolderOnlyEnds()
    {
        Scan scan(m_temp->file(QStringLiteral("gone")));
        QVERIFY(scan.run());
        QVERIFY(scan.reports->indexes.isEmpty());
        QCOMPARE(scan.reports->ends, 1);
    }

    // An empty folder: one empty report; with the batch dialog open, progress 100 and the end.
    void emptyFolderWithTheBatchDialog()
    {
        const QString folder = m_temp->file(QStringLiteral("empty"));
        QDir().mkpath(folder);
        CLocalFolderManage::ScanState state;
        state.batchDialog = true;
        // No row has this name, so the search for the dropped picture reports -1.
        state.dropImageName = QStringLiteral("nothing.png");
        Scan scan(folder, QString(), state);
        QVERIFY(scan.run());
        QCOMPARE(scan.reports->indexes, QList<int>{-1});
        QCOMPARE(scan.reports->first.size(), 0);
        QCOMPARE(scan.reports->progress, QList<int>{100});
        QCOMPARE(scan.reports->finished, 1);
        QCOMPARE(scan.reports->dropped, QList<int>{-1});
    }

    // Batch progress per row, the dropped picture's row found, subfolders walked where they stand.
    void batchDialogWalksSubfolders()
    {
        const QString folder = m_temp->file(QStringLiteral("batch"));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        writePng(folder + QStringLiteral("/a.png"), 8, 8);
        writePng(folder + QStringLiteral("/sub/b.png"), 8, 8);
        // The selector is png, so this file must stay out of the list although its folder is
        // walked.
        m_temp->write(QStringLiteral("batch/sub/c.txt"), "not a picture");
        CLocalFolderManage::ScanState state;
        state.batchDialog = true;
        state.traverseSubfolders = true;
        state.dropImageName = folder + QStringLiteral("/sub/b.png");
        Scan scan(folder, QStringLiteral("png"), state);
        QVERIFY(scan.run());
        QStringList files;
        for (const QJsonValue &row : scan.reports->first)
            files << row.toObject().value(QStringLiteral("imgfile")).toString();
        // Sorted because the test does not fix where the subfolder's rows stand among the others;
        // for the same reason the dropped row is only required to be 0 or more.
        files.sort();
        QCOMPARE(files, (QStringList{folder + QStringLiteral("/a.png"), folder + QStringLiteral("/sub/b.png")}));
        QCOMPARE(scan.reports->progress.last(), 100);
        QCOMPARE(scan.reports->finished, 1);
        QCOMPARE(scan.reports->dropped.size(), 1);
        QVERIFY(scan.reports->dropped.first() >= 0);
    }

    // The rows share one set of twelve visible files and one hidden file. The selector is matched
    // without regard to case ("TIF" finds both spellings), "all" takes even i.txt, and
    // "all_supported" leaves out f.qwt and i.txt. With the collage dialog and no selector six
    // files remain. The hidden file is expected in none of them.
    void selectors_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("collage");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("jpg") << "jpg" << false << QStringList{"B.JPEG", "a.jpg", "c.Jpg"};
        QTest::newRow("tif") << "TIF" << false << QStringList{"g.tif", "h.TIFF"};
        QTest::newRow("ferrow") << "ferrow" << false << QStringList{"e.qvd", "f.qwt"};
        QTest::newRow("all")
            << "all" << false
            << QStringList{"B.JPEG", "a.jpg", "c.Jpg", "d.png", "e.qvd", "f.qwt", "g.tif", "h.TIFF", "i.txt", "k.nef",
                           "m.mfw", "n.eps"};
        QTest::newRow("all supported")
            << "all_supported" << false
            << QStringList{"B.JPEG", "a.jpg", "c.Jpg", "d.png", "e.qvd", "g.tif", "h.TIFF", "k.nef", "m.mfw", "n.eps"};
        QTest::newRow("collage") << "" << true
                                 << QStringList{"B.JPEG", "a.jpg", "c.Jpg", "d.png", "g.tif", "h.TIFF"};
    }

    // Listed by name, upper case first; the rows' names and paths.
    void selectors()
    {
        QFETCH(QString, selector);
        QFETCH(bool, collage);
        QFETCH(QStringList, names);
        const QString folder = m_temp->file(QStringLiteral("mixed"));
        for (const char *name : {"a.jpg", "B.JPEG", "c.Jpg", "d.png", "e.qvd", "f.qwt", "g.tif", "h.TIFF", "i.txt",
                                 "k.nef", "m.mfw", "n.eps"})
            m_temp->write(QStringLiteral("mixed/") + QLatin1String(name), "x");
        m_temp->write(QStringLiteral("mixed/.hidden.jpg"), "x");
        CLocalFolderManage::ScanState state;
        state.collageDialog = collage;
        // The files are no pictures: each is tried once and the scan ends.
        Scan scan(folder, selector, state);
        QVERIFY(scan.run());
        // The names come from the first report, so this checks the listing and its order, whatever
        // becomes of the thumbnails.
        QCOMPARE(scan.reports->names(), names);
        QCOMPARE(scan.reports->first.at(0).toObject().value("imgfile").toString(),
                 folder + QLatin1Char('/') + names.first());
    }

    // Three kinds of file are switched separately: "*.psd" comes with the selector
    // "all_supported", "*.arq" with the batch types "transform" and "rename", and "*.pdf" with
    // "rename" alone.
    void nameFiltersOfBatchKinds_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("batchType");
        QTest::addColumn<bool>("psd");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("empty") << "" << "" << false << false << false;
        QTest::newRow("all supported") << "all_supported" << "" << true << false << false;
        QTest::newRow("transform") << "" << "transform" << false << true << false;
        QTest::newRow("rename") << "" << "rename" << false << true << true;
    }

    // The filters come from a static function, so no folder, thread or report is involved. The
    // batch dialog is on in all four rows; "*.jpg" and "*.dds" must be there each time and "*.svg"
    // must not.
    void nameFiltersOfBatchKinds()
    {
        QFETCH(QString, selector);
        QFETCH(QString, batchType);
        QFETCH(bool, psd);
        QFETCH(bool, raw);
        QFETCH(bool, pdf);
        CLocalFolderManage::ScanState state;
        state.batchDialog = true;
        state.batchType = batchType;
        const QStringList filters = CLocalFolderManage::nameFilters(selector, state);
        QVERIFY(filters.contains("*.jpg") && filters.contains("*.dds"));
        QCOMPARE(filters.contains("*.psd"), psd);
        QCOMPARE(filters.contains("*.arq"), raw);
        QCOMPARE(filters.contains("*.pdf"), pdf);
        QVERIFY(!filters.contains("*.svg"));
    }

private:
    std::unique_ptr<vmctest::TempFolder> m_temp;
};

VMC_TEST_CLASS(TestLocalFolderScan)
#include "tst_materials_folderscan.moc"
