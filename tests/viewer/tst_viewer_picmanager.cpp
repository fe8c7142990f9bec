// The picture manager on temporary folders: the folder's order, dropped
// lists, reading ahead into the record cache, deleted files, native document
// previews, PSD, ICO and EPS pictures, and damaged files.

#include "ExifBuilder.h"
#include "TestMain.h"
#include "ViewerFixture.h"

#include "util/KVAppSetting.h"
#include "viewer/Config.h"
#include "viewer/ImageWrapper.h"
#include "viewer/PicManager.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace viewertest;

namespace {

// The value goes to Config by way of its settings file: written here, reloaded by initConfigValue,
// then compared. A failed QCOMPARE leaves only this helper, so the calling test goes on although
// it is already marked as failed.
void setPreReading(bool on)
{
    Config *config = Config::instance();
    QSettings settings(config->settingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Advanced/PreReading"), on);
    // Writes the change out to the file before Config is told to load its values again.
    settings.sync();
    config->initConfigValue();
    QCOMPARE(config->preReading(), on);
}

// Gives the file names, without their folder, in the order of the cache. Each record is waited for
// first, so the result does not depend on how far reading ahead has come.
QStringList recordPaths()
{
    QStringList paths;
    for (ImageWrapper *record : Cache::records()) {
        record->waitReady();
        // Records with the key 0 are left out, so the list can be shorter than Cache::records().
        if (record->key() != 0)
            paths << QFileInfo(record->path()).fileName();
    }
    return paths;
}

} // namespace

// The tests share one folder as well as Config and Cache, which are reached through static calls.
// The folder is emptied before each test, but the settings are not, so a test that changes
// pre-reading or the cache value has to put it back.
class TestPicManager : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_folder;

    // Returns the full path. The ending of the name decides the format in which the picture is
    // saved, so b.jpg becomes a JPEG and a.png a PNG.
    QString picture(const QString &name, const QSize &size = QSize(40, 30))
    {
        const QString path = m_folder.file(name);
        cornerPicture(size.width(), size.height()).save(path);
        return path;
    }

private slots:
    // The record lists expected below rest on these two settings: with pre-reading on, the next
    // picture takes a record as well as the one on show.
    void initTestCase()
    {
        addProgramPlugins();
        setPreReading(true);
        // The value 0 leaves room for two records, as cacheFollowsItsValue checks.
        Cache::setCacheValue(0);
    }

    // Pictures left over from another test would change the file lists, the indexes and the
    // neighbour that is read ahead.
    void init()
    {
        QDir(m_folder.path()).removeRecursively();
        // removeRecursively deletes the folder itself too, so it is made again at the same path
        // for m_folder.
        QDir().mkpath(m_folder.path());
    }

    // Opens the middle one of three pictures and then the last, which shows both the plain step to
    // the next picture and the wrap to the first.
    void folderOrderAndReadingAhead()
    {
        const QString a = picture(QStringLiteral("a.png"));
        const QString b = picture(QStringLiteral("b.jpg"), QSize(64, 48));
        const QString c = picture(QStringLiteral("c.png"));
        m_folder.write(QStringLiteral("notes.txt"), "text");
        PicManager manager;
        manager.resize(400, 300);
        QSignalSpy changed(&manager, &PicManager::imageChanged);
        manager.openFile(b);
        // For an opened folder the list holds bare names, and notes.txt is not among them. A
        // dropped list holds full paths instead, see droppedLists.
        QCOMPARE(manager.fileList(), (QStringList{"a.png", "b.jpg", "c.png"}));
        QCOMPARE(manager.currentIndex(), 1);
        QCOMPARE(manager.listMode(), 0);
        QCOMPARE(manager.folder(), m_folder.path() + QLatin1Char('/'));
        QCOMPARE(manager.title(), QStringLiteral("b.jpg"));
        QCOMPARE(manager.picture().size(), QSize(64, 48));
        QCOMPARE(changed.count(), 1);
        QVERIFY(manager.watchedPaths().contains(m_folder.path() + QLatin1Char('/')));
        // The shown record and the one read ahead.
        QCOMPARE(recordPaths(), (QStringList{"b.jpg", "c.png"}));
        // The ratio is reduced: 64 and 48 divided by 16 give 4:3.
        QVERIFY(manager.currentRecord()->attribute().contains(QStringLiteral("Image size: 64 x 48 (4:3)")));

        // Opening the picture on show does nothing.
        manager.openFile(b);
        QCOMPARE(changed.count(), 1);

        // At the last picture the first is read ahead; the third request recycles a record.
        manager.openFile(c);
        // c.png, read ahead a moment ago, is now the picture on show and comes first. With room
        // for two, a.png takes the place of b.jpg.
        QCOMPARE(recordPaths(), (QStringList{"c.png", "a.png"}));
        QCOMPARE(Cache::records().size(), Cache::capacity());
        // From index 2 of three, one step forward wraps to index 0 and one step back gives index
        // 1. The result is a full path, although fileList holds names.
        QCOMPARE(manager.pathAfter(1), a);
        QCOMPARE(manager.pathAfter(-1), b);
    }

    // One step on from the only picture leads back to it, so there is no second picture to read.
    void oneInTheFolderReadsNothingAhead()
    {
        const QString only = picture(QStringLiteral("only.png"));
        PicManager manager;
        manager.openFile(only);
        QCOMPARE(recordPaths(), QStringList{"only.png"});
    }

    // Two dropped files form a list of their own: mode 1, no folder, full paths, and the order of
    // the drop, with c before a, instead of the order of names.
    void droppedLists()
    {
        const QString a = picture(QStringLiteral("a.png"));
        const QString c = picture(QStringLiteral("c.png"));
        PicManager manager;
        manager.openFiles({c, a});
        QCOMPARE(manager.listMode(), 1);
        QVERIFY(manager.folder().isEmpty());
        QCOMPARE(manager.fileList(), (QStringList{c, a}));
        QCOMPARE(manager.currentPath(), c);
        QCOMPARE(manager.pathAfter(1), a);
        // Only the first two entries are compared, so the manager may watch further paths after
        // them.
        QCOMPARE(manager.watchedPaths().mid(0, 2), (QStringList{c, a}));
        // A list of one opens its folder.
        manager.openFiles({a});
        QCOMPARE(manager.listMode(), 0);
        QCOMPARE(manager.fileList(), (QStringList{"a.png", "c.png"}));
    }

    // When b.png at index 1 goes, c.png moves up to index 1 and is shown. When that goes too,
    // nothing follows, so the view falls back to a.png. With the last file gone, title and picture
    // are empty.
    void aDeletedFileShowsItsNeighbour()
    {
        picture(QStringLiteral("a.png"));
        const QString b = picture(QStringLiteral("b.png"));
        picture(QStringLiteral("c.png"), QSize(30, 20));
        PicManager manager;
        manager.openFile(b);
        QVERIFY(QFile::remove(b));
        // The manager learns of the deletion from the event loop, which this macro keeps running
        // while it repeats the comparison for up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(manager.title(), QStringLiteral("c.png"), 10000);
        QCOMPARE(manager.currentIndex(), 1);
        // c.png alone is 30 x 20, so the size proves that the picture was replaced along with the
        // title.
        QCOMPARE(manager.picture().size(), QSize(30, 20));
        QVERIFY(QFile::remove(m_folder.file(QStringLiteral("c.png"))));
        QTRY_COMPARE_WITH_TIMEOUT(manager.title(), QStringLiteral("a.png"), 10000);
        QVERIFY(QFile::remove(m_folder.file(QStringLiteral("a.png"))));
        QTRY_VERIFY_WITH_TIMEOUT(manager.title().isEmpty(), 10000);
        QVERIFY(manager.picture().isNull());
    }

    // The manager does not change the picture itself here; it emits browserBtnPressed with 1 for
    // next and 0 for previous. With nothing opened, prePic returns false and sends no signal,
    // while nextPic is still passed on.
    void stepRequestsGoToTheHost()
    {
        PicManager manager;
        QSignalSpy steps(&manager, &PicManager::browserBtnPressed);
        QVERIFY(manager.nextPic());
        QVERIFY(!manager.prePic());
        QCOMPARE(steps.count(), 1);
        QCOMPARE(steps.at(0).at(0).toInt(), 1);
        manager.openFile(picture(QStringLiteral("a.png")));
        QVERIFY(manager.prePic());
        QCOMPARE(steps.last().at(0).toInt(), 0);
    }

    // The rows differ in the file name alone. The same saved document is copied under each of
    // them, so all three endings must lead to a preview.
    void nativeDocumentPreviews_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("qwd") << "doc.qwd";
        QTest::newRow("old qvd") << "old.qvd";
        QTest::newRow("zqt") << "template.zqt";
    }

    void nativeDocumentPreviews()
    {
        QFETCH(QString, name);
        const QString path = m_folder.file(name);
        QVERIFY(QFile::copy(vmctest::dataPath(QStringLiteral("framework/programs-saved-by-window.qwd")), path));
        PicManager manager;
        QSignalSpy changed(&manager, &PicManager::imageChanged);
        manager.openFile(path);
        QVERIFY(!manager.picture().isNull());
        QVERIFY(!manager.isTipShowing());
        // Native documents are read again when opened again.
        manager.openFile(path);
        QCOMPARE(changed.count(), 2);
        // Checks that no preview picture was written to the tmp folder of the application data.
        QVERIFY2(!QFileInfo::exists(CKVAppSetting::GetInstance()->getAppDataPath(false)
                                    + QStringLiteral("tmp/preview_01.jpg")),
                 "the preview stays in memory");
    }

    // ImageMagick makes both files from its built-in picture "rose:", which is 70 x 46 pixels, the
    // size expected of the PSD.
    void photoshopIconAndEps()
    {
        if (!hasTool(QStringLiteral("convert")))
            QSKIP("ImageMagick is not installed");
        const QString psd = m_folder.file(QStringLiteral("rose.psd"));
        const QString ico = m_folder.file(QStringLiteral("rose.ico"));
        QVERIFY(!runTool(QStringLiteral("convert"), {QStringLiteral("rose:"), psd}).isNull());
        // The largest size stands in the middle on purpose: of 16, 48 and 32 the manager has to
        // choose 48, at index 1, so taking simply the first or the last frame would fail.
        QVERIFY(!runTool(QStringLiteral("convert"),
                         {QStringLiteral("rose:"), QStringLiteral("-define"), QStringLiteral("icon:auto-resize=16,48,32"),
                          ico})
                     .isNull());
        PicManager manager;
        manager.openFile(psd);
        QCOMPARE(manager.picture().size(), QSize(70, 46));
        QCOMPARE(manager.currentRecord()->format(), QStringLiteral("psd"));
        manager.openFile(ico);
        QCOMPARE(manager.picture().size(), QSize(48, 48));
        QCOMPARE(manager.currentRecord()->frameCount(), 3);
        QCOMPARE(manager.currentRecord()->iconIndex(), 1);
    }

    void ghostscriptEps()
    {
        if (!hasTool(QStringLiteral("gs")))
            QSKIP("Ghostscript is not installed");
        // The bounding box gives the size of the picture. A point is 1/72 inch, so 24 / 72 x 300 =
        // 100 and 12 / 72 x 300 = 50. The red rectangle fills the box, so the pixel in the middle
        // must be red.
        const QString eps = m_folder.write(QStringLiteral("box.eps"),
                                           "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 24 12\n"
                                           "1 0 0 setrgbcolor 0 0 24 12 rectfill\nshowpage\n");
        PicManager manager;
        manager.openFile(eps);
        // Title and path must stay those of the EPS file, whatever the rendering produces on the
        // way.
        QCOMPARE(manager.title(), QStringLiteral("box.eps"));
        QCOMPARE(manager.currentPath(), eps);
        // Rendered at 300 dpi: 24 x 12 points are 100 x 50 pixels.
        QCOMPARE(manager.picture().size(), QSize(100, 50));
        QCOMPARE(QColor(manager.picture().pixel(50, 25)), QColor(Qt::red));
    }

    void damagedFilesShowTheLoadErrorTip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray jpeg = jpegWith({});
        QTest::newRow("jpeg") << "cut.jpg" << jpeg.left(jpeg.size() / 3);
        // The literal is split before "Exif" because the E would otherwise be read as one more
        // digit of the hex escape.
        QTest::newRow("jpeg with a broken EXIF segment")
            << "exif.jpg" << jpegWith({QByteArray("\x00\x20" "Exif\0\0MM\0\x2a\xff\xff\xff\xf8", 16)}).left(100);
        // The length is passed along because the bytes contain zeros: without it QByteArray would
        // stop at the first one, here after eight bytes.
        QTest::newRow("png") << "cut.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10", 20);
        QTest::newRow("psd") << "cut.psd" << QByteArray("8BPS\0\x01\0\0\0\0\0\0\0\x03\x7f\xff\xff\xff", 18);
        QTest::newRow("archive") << "cut.qwd" << QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10);
    }

    // A file that cannot be read still becomes the current one: title and info text carry its
    // name, while the record has no format and no frames.
    void damagedFilesShowTheLoadErrorTip()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = m_folder.write(name, bytes);
        PicManager manager;
        manager.openFile(path);
        QVERIFY(manager.picture().isNull());
        QVERIFY(manager.isTipShowing());
        QCOMPARE(manager.tipText(), QStringLiteral("Load error"));
        QCOMPARE(manager.title(), name);
        QVERIFY(manager.infoText().startsWith(name));
        QVERIFY(manager.currentRecord()->format().isEmpty());
        QCOMPARE(manager.currentRecord()->frameCount(), 0);
    }

    void filesAbove2GiBKeepTheirSize()
    {
        // A sparse file: a PNG signature and then nothing, 3 GiB long.
        const QString path = m_folder.write(QStringLiteral("huge.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
        QFile file(path);
        // 3LL << 30 is 3221225472 bytes, more than a signed 32-bit number can hold; the LL keeps
        // the shift itself from overflowing.
        QVERIFY(file.resize(3LL << 30));
        PicManager manager;
        manager.openFile(path);
        QVERIFY(manager.picture().isNull());
        // 3221225472 / 1024 / 1024 = 3072, the size shown in the info text.
        QVERIFY2(manager.infoText().endsWith(QLatin1String("[size: 3072.00M]")), qPrintable(manager.infoText()));
    }

    // This text is no path but a request for the empty canvas. Unlike a damaged file it brings up
    // no tip, and nothing is watched.
    void theEmptyCanvasShowsNoTip()
    {
        PicManager manager;
        manager.openFile(QStringLiteral("show null image"));
        QVERIFY(manager.picture().isNull());
        QVERIFY(!manager.isTipShowing());
        QVERIFY(manager.watchedPaths().isEmpty());
    }

    // The value 2 gives four records, but the folder has three pictures, so one record stays
    // without a key and recordPaths lists three names: the picture on show, the one read ahead,
    // then the older b.png.
    void cacheFollowsItsValue()
    {
        picture(QStringLiteral("a.png"));
        picture(QStringLiteral("b.png"));
        const QString c = picture(QStringLiteral("c.png"));
        PicManager manager;
        Cache::setCacheValue(2);
        manager.openFile(m_folder.file(QStringLiteral("a.png")));
        manager.openFile(m_folder.file(QStringLiteral("b.png")));
        manager.openFile(c);
        QCOMPARE(Cache::capacity(), 4);
        QCOMPARE(Cache::records().size(), 4);
        QCOMPARE(recordPaths(), (QStringList{"c.png", "a.png", "b.png"}));
        // Lowering the value drops the surplus records at once, without a call of trimCache.
        Cache::setCacheValue(0);
        QCOMPARE(Cache::records().size(), 2);
        // Without reading ahead only the picture on show needs a record, so trimCache goes down
        // from two to one.
        setPreReading(false);
        Cache::trimCache();
        QCOMPARE(Cache::records().size(), 1);
        QCOMPARE(recordPaths(), QStringList{"c.png"});
        // Config is shared, and the other tests expect reading ahead to be on.
        setPreReading(true);
    }
};

VMC_TEST_CLASS(TestPicManager)
#include "tst_viewer_picmanager.moc"
