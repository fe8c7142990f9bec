/*
 * Drives the recent-files list of CURSaveTaskScheduler through its records file, its two models
 * and its thumbnails. Records go into the JSON file oldest first, while both models show them
 * newest first, the short one with fewer rows. doLoadThumb() makes thumbnails in the background
 * and reports each through notifUpdateThumb, whose url holds the key that loadImage() takes;
 * makeThumbnail() does the drawing alone and is called directly where the list does not matter.
 * Every test gets a fresh data folder and file folder, and the thread pool must be idle before
 * these are deleted.
 */
#include "TestMain.h"
#include "TestFixtures.h"
#include "tst_settingfixture.h"

#include "../libs/framework/ArchiveTestSupport.h"
#include "../libs/zopsdutil/PsdFixture.h"

#include "archive/NativeArchiveWriter.h"

#include "app/URSaveTaskScheduler.h"
#include "util/KVTranslator.h"

#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QThreadPool>
#include <QtTest>

namespace {

// One entry as it stands in the file: every value is a text, the size too, and "file" is the full
// path while "name" is only its last part.
QJsonObject record(const QString &file, const QString &time = QStringLiteral("2020-01-02 03:04:05"))
{
    return QJsonObject{{QStringLiteral("file"), file}, {QStringLiteral("name"), QFileInfo(file).fileName()},
                       {QStringLiteral("size"), QStringLiteral("4096")}, {QStringLiteral("format"), QStringLiteral("png")},
                       {QStringLiteral("time"), time}};
}

QByteArray recordsFile(const QJsonArray &list)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("list"), list}}).toJson();
}

// An unreadable file gives an empty array, just like an empty list, so a size of 0 alone does not
// tell the two apart.
QJsonArray readRecords(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonArray();
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("list")).toArray();
}

// Cuts the thumbnail key out of a url: 7 is the length of "strKey=", and the key ends at the last
// "&prviewId=". From "...strKey=/d/a.png&prviewId=1" it returns "/d/a.png". Both marks must be
// present.
QString keyOf(const QString &url)
{
    const int start = url.indexOf(QLatin1String("strKey=")) + 7;
    return url.mid(start, url.lastIndexOf(QLatin1String("&prviewId=")) - start);
}

// A PSD whose composite is red and whose thumbnail resource is blue.
QByteArray psdWithThumbnail()
{
    psdfixture::Doc doc;
    // 40 x 20 and the 30 x 15 thumbnail have the same 2:1 shape, so the size of the result cannot
    // show which picture was used; only the colour can.
    doc.width = 40;
    doc.height = 20;
    // One plane each for red, green and blue: 255, 0, 0 makes the composite pure red.
    doc.planes = {psdfixture::plane8(doc, 255), psdfixture::plane8(doc, 0), psdfixture::plane8(doc, 0)};
    QImage blue(30, 15, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    doc.resources.append({1036, psdfixture::thumbnail(psdfixture::jpeg(blue), 30, 15)});
    return psdfixture::build(doc);
}

} // namespace

class TestRecentRecords : public QObject
{
    Q_OBJECT

private:
    // Raw pointers, created in init() and deleted in cleanup(), because both folders have to be
    // new for each test and each data row.
    settingtest::StoreFixture *m_store = nullptr;
    vmctest::TempFolder *m_files = nullptr;

    // Ends with a slash, so a file name can be appended directly and a prefix check cannot match a
    // sibling folder with a longer name.
    QString recentFolder() const { return m_store->dataDir() + QStringLiteral("recent_projects/"); }
    QString makeFile(const QString &name, const QByteArray &bytes = QByteArray("x"))
    {
        return m_files->write(name, bytes);
    }
    // Works on a copy in the test's own folder, so that no test touches the shared fixture.
    QString copyFixture(const QString &name)
    {
        const QString target = m_files->file(name);
        QFile::copy(vmctest::dataPath(QStringLiteral("recent/") + name), target);
        return target;
    }

private slots:
    void init()
    {
        m_store = new settingtest::StoreFixture;
        // Must run before any scheduler is built, since the scheduler's records are looked for
        // inside this fixture's data folder.
        m_store->store();
        m_files = new vmctest::TempFolder;
    }

    void cleanup()
    {
        // Thumbnail work may still be running when a test ends, also after a failed check. Waiting
        // first keeps a worker from reading or writing in folders that are already gone.
        QThreadPool::globalInstance()->waitForDone();
        delete m_files;
        delete m_store;
    }

    // Loading is complete when the constructor returns, so the other tests can read the models at
    // once. With no records file the list is empty.
    void startsLoadedAndEmpty()
    {
        CURSaveTaskScheduler records;
        QVERIFY(records.recordsLoaded());
        QCOMPARE(records.getRecordsModel()->length(), 0);
        // Role numbers start at Qt::UserRole + 1, which is 257. The delegates use the names, and a
        // new role put in the middle would shift the later ones, such as url at 266.
        QCOMPARE(records.getRecordsModel()->roleNames().value(257), QByteArray("file"));
        QCOMPARE(records.getRecordsModel()->roleNames().value(258), QByteArray("path"));
        QCOMPARE(records.getRecordsMoreModel()->roleNames().value(266), QByteArray("url"));
        QVERIFY(QDir(recentFolder()).exists());
    }

    // QML takes the models from the invokable getters.
    void modelsReachQml()
    {
        CURSaveTaskScheduler records;
        records.addRecord(makeFile(QStringLiteral("a.png")));
        QQmlEngine engine;
        // The context only borrows the object. The scheduler is declared before the engine and so
        // outlives it.
        engine.rootContext()->setContextProperty(QStringLiteral("urSaveTaskScheduler"), &records);
        for (const char *getter : {"getRecordsModel", "getRecordsMoreModel"}) {
            QQmlExpression expression(engine.rootContext(), nullptr,
                                      QStringLiteral("urSaveTaskScheduler.%1().get(0, \"file\")").arg(getter));
            // The model's "file" is the bare name, not the path. Checking hasError() as well
            // separates a wrong value from a getter that QML cannot call.
            QCOMPARE(expression.evaluate().toString(), QStringLiteral("a.png"));
            QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
        }
    }

    // The same file twice: one record, last in the file, first in both models.
    void sameFileTwiceIsOneRecord()
    {
        CURSaveTaskScheduler records;
        const QString a = makeFile(QStringLiteral("a.png"));
        const QString b = makeFile(QStringLiteral("b.qwd"));
        records.addRecord(a);
        records.addRecord(b);
        // After a, b, a the file holds b, a: the older entry of a is taken out and a new one is
        // appended.
        records.addRecord(a);
        const QJsonArray list = readRecords(records.recordsFilePath());
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).toObject().value(QStringLiteral("file")).toString(), a);
        QCOMPARE(list.at(1).toObject().value(QStringLiteral("format")).toString(), QStringLiteral("png"));
        QCOMPARE(records.getRecordsModel()->length(), 2);
        // The names differ between file and model: the full path is "file" in the JSON but "path"
        // in the model, whose "file" is just "a.png".
        QCOMPARE(records.getRecordsModel()->get(0, QStringLiteral("path")).toString(), a);
        QCOMPARE(records.getRecordsModel()->get(0, QStringLiteral("file")).toString(), QStringLiteral("a.png"));
        QCOMPARE(records.getRecordsMoreModel()->get(0, QStringLiteral("path")).toString(), a);
        QCOMPARE(records.getRecordsJson(), list);

        // Read back after a restart, newest first.
        CURSaveTaskScheduler again;
        QCOMPARE(again.getRecordsModel()->get(0, QStringLiteral("path")).toString(), a);
        QCOMPARE(again.getRecordsModel()->get(1, QStringLiteral("path")).toString(), b);
    }

    void backslashesAreSlashes()
    {
        CURSaveTaskScheduler records;
        const QString a = makeFile(QStringLiteral("sub/a.jpg"));
        // On Linux a backslash is an ordinary character in a name, so this path does not exist as
        // written. The slashes have to be turned before the file is looked up, or the record would
        // be refused.
        records.addRecord(QString(a).replace(QLatin1Char('/'), QLatin1Char('\\')));
        QCOMPARE(records.getRecordsJson().size(), 1);
        QCOMPARE(records.getRecordsJson().at(0).toObject().value(QStringLiteral("file")).toString(), a);
        // The same file with normal slashes must match the stored record; otherwise one file would
        // be listed twice.
        records.addRecord(a);
        QCOMPARE(records.getRecordsJson().size(), 1);
        QCOMPARE(records.getRecordsMoreModel()->length(), 1);
    }

    void missingOrUnusablePathChangesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << QStringLiteral("/no/such/file.png");
        QTest::newRow("relative") << QStringLiteral("file.png");
        QTest::newRow("empty") << QString();
        // The folder exists, so a mere existence check would let it through; only files are
        // recorded.
        QTest::newRow("folder") << QStringLiteral("/tmp");
    }

    void missingOrUnusablePathChangesNothing()
    {
        QFETCH(QString, path);
        CURSaveTaskScheduler records;
        records.addRecord(path);
        // A refused path does not even cause a save: the records file is not created.
        QVERIFY(!QFile::exists(records.recordsFilePath()));
        QCOMPARE(records.getRecordsModel()->length(), 0);
    }

    // 41 records in the file, 40 rows shown, 30 in the short list; a new file
    // pushes out the oldest record and the last row.
    void limits()
    {
        QJsonArray list;
        QStringList paths;
        for (int i = 0; i < 41; ++i) {
            // The files really have to be created, because records whose file does not exist are
            // left out when the list is loaded.
            paths << makeFile(QStringLiteral("f%1.png").arg(i));
            list.append(record(paths.last()));
        }
        m_store->write(QStringLiteral("XDG_DATA_HOME/velmoracode/recent_projects/recent.json"), recordsFile(list));
        CURSaveTaskScheduler records;
        QCOMPARE(records.getRecordsMoreModel()->length(), 40);
        QCOMPARE(records.getRecordsModel()->length(), 30);
        // The last entry of the file is the newest and becomes row 0. Row 39 is then paths.at(1);
        // paths.at(0) is still in the file but has no row.
        QCOMPARE(records.getRecordsMoreModel()->get(0, QStringLiteral("path")).toString(), paths.at(40));
        QCOMPARE(records.getRecordsMoreModel()->get(39, QStringLiteral("path")).toString(), paths.at(1));

        const QString added = makeFile(QStringLiteral("new.png"));
        records.addRecord(added);
        const QJsonArray saved = readRecords(records.recordsFilePath());
        QCOMPARE(saved.size(), 41);
        // The 42nd record pushes out the first: the file now runs from paths.at(1) to paths.at(40)
        // and ends with the new one, 41 in all.
        QCOMPARE(saved.at(0).toObject().value(QStringLiteral("file")).toString(), paths.at(1));
        QCOMPARE(saved.at(40).toObject().value(QStringLiteral("file")).toString(), added);
        QCOMPARE(records.getRecordsMoreModel()->length(), 40);
        // With the new file in row 0, each older one moves down by one, so row k shows paths.at(41
        // - k) and row 39 shows paths.at(2).
        QCOMPARE(records.getRecordsMoreModel()->get(39, QStringLiteral("path")).toString(), paths.at(2));
        QCOMPARE(records.getRecordsModel()->length(), 30);

        // Clears the stored list and the rows together, so a restart does not bring the old
        // entries back.
        records.clearRecords();
        QCOMPARE(readRecords(records.recordsFilePath()).size(), 0);
        QCOMPARE(records.getRecordsMoreModel()->length(), 0);
    }

    // Outside input: rows that are not objects, paths that are not usable and
    // files that are not JSON are skipped; the stale thumbnail of a missing
    // file goes, nobody else's does.
    void badRecordsFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::newRow("not json") << QByteArray("{{{") << 0;
        QTest::newRow("array") << QByteArray("[]") << 0;
        QTest::newRow("list not array") << QByteArray("{\"list\": 5}") << 0;
        // Six entries, of which one is usable: a number, a text, a relative path, a path that is
        // no text and a path without a file are dropped one by one, without giving up the rest of
        // the list.
        QTest::newRow("mixed rows") << QByteArray("{\"list\": [7, \"x\", {\"file\": \"relative.png\"}, {\"file\": 3},"
                                                  " {\"file\": \"/no/such.png\"}, {\"file\": \"@OK@\"}]}")
                                    << 1;
    }

    void badRecordsFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        const QString ok = makeFile(QStringLiteral("ok.png"));
        // The real path is known only now, so it replaces the mark in the bytes. The other rows do
        // not contain the mark and stay unchanged.
        bytes.replace("@OK@", ok.toUtf8());
        m_store->write(QStringLiteral("XDG_DATA_HOME/velmoracode/recent_projects/recent.json"), bytes);
        CURSaveTaskScheduler records;
        QCOMPARE(records.getRecordsMoreModel()->length(), rows);
        QCOMPARE(records.getRecordsModel()->length(), rows);
        // The surviving entry has nothing but its path. Absent fields show as "---" while their
        // sort fields still hold usable values, "z" and 0, and the name is taken from the path.
        if (rows) {
            QCOMPARE(records.getRecordsMoreModel()->get(0, QStringLiteral("format")).toString(), QStringLiteral("---"));
            QCOMPARE(records.getRecordsMoreModel()->get(0, QStringLiteral("formatSort")).toString(), QStringLiteral("z"));
            QCOMPARE(records.getRecordsMoreModel()->get(0, QStringLiteral("size")).toString(), QStringLiteral("---"));
            QCOMPARE(records.getRecordsMoreModel()->get(0, QStringLiteral("sizeSort")).toDouble(), 0.0);
            QCOMPARE(records.getRecordsMoreModel()->get(0, QStringLiteral("file")).toString(), QStringLiteral("ok.png"));
        }
        // loadRecords on a broken file keeps what is shown.
        m_store->write(QStringLiteral("XDG_DATA_HOME/velmoracode/recent_projects/recent.json"), "broken");
        records.loadRecords();
        // The mixed row makes this meaningful: its one row has to survive a reload from text that
        // is not JSON.
        QCOMPARE(records.getRecordsMoreModel()->length(), rows);
    }

    void staleThumbnailIsRemovedAtStart()
    {
        const QString kept = makeFile(QStringLiteral("kept.png"));
        // Only a path; no file is created behind it, which is what makes its thumbnail stale.
        const QString gone = m_files->file(QStringLiteral("gone.png"));
        {
            // This first scheduler just supplies the thumbnail names and ends with the block. The
            // names depend on the path alone, so the next instance arrives at the same ones.
            CURSaveTaskScheduler records;
            QImage dot(2, 2, QImage::Format_RGB32);
            dot.fill(Qt::red);
            QVERIFY(dot.save(records.thumbnailPath(kept)));
            QVERIFY(dot.save(records.thumbnailPath(gone)));
        }
        m_store->write(QStringLiteral("XDG_DATA_HOME/velmoracode/recent_projects/recent.json"),
                       recordsFile({record(gone), record(kept)}));
        CURSaveTaskScheduler records;
        // Clean-up happens in the constructor: the test calls nothing else before looking for the
        // two thumbnails.
        QVERIFY(!QFile::exists(records.thumbnailPath(gone)));
        QVERIFY(QFile::exists(records.thumbnailPath(kept)));
    }

    // Names that differ only outside Latin-1 have their own thumbnails.
    void thumbnailNamesHashTheWholeName()
    {
        CURSaveTaskScheduler records;
        // The two names contain the same characters in swapped order. Converted to Latin-1, both
        // would turn into the same replacement characters and the two files would share one
        // thumbnail.
        const QString one = records.thumbnailPath(QString::fromUtf8("/home/u/画图.qwd"));
        const QString two = records.thumbnailPath(QString::fromUtf8("/home/u/图画.qwd"));
        QVERIFY(one != two);
        QVERIFY(one.startsWith(recentFolder()));
        QVERIFY(one.endsWith(QLatin1String(".png")));
    }

    void sizeText_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("512") << "512" << "512 B";
        QTest::newRow("4096") << "4096" << "4 KB";
        // Sizes arrive as text and may be in exponent form, so they have to be read as floating
        // point. 1500000 / 1024 / 1024 is 1.4305, shown with two decimals as 1.43 MB; 4096 / 1024
        // is a whole 4 and shows none.
        QTest::newRow("1.5e+06") << "1.5e+06" << "1.43 MB";
        QTest::newRow("3e+09") << "3e+09" << "2.79 GB";
        QTest::newRow("empty") << "" << "---";
    }

    void sizeText()
    {
        QFETCH(QString, size);
        QFETCH(QString, text);
        QCOMPARE(CURSaveTaskScheduler::formatSizeText(size), text);
    }

    void timeText()
    {
        // Starts at -1 so that the 0 checked below must have been written by the call and cannot
        // be left over.
        qint64 sort = -1;
        QCOMPARE(CURSaveTaskScheduler::formatTimeText(QString(), &sort), QStringLiteral("---"));
        QCOMPARE(sort, 0);
        const QDateTime now = QDateTime::currentDateTime();
        const QString today = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString label = CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_LABEL_TODAY"),
                                                                      QStringLiteral("To day"));
        // For a time of today the date gives way to the translated label; the clock part stays.
        QCOMPARE(CURSaveTaskScheduler::formatTimeText(today, &sort), label + now.toString(QStringLiteral(" hh:mm:ss")));
        // Compared with the parsed text and not with now, so both sides went through the same
        // conversion to whole seconds.
        QCOMPARE(sort, QDateTime::fromString(today, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toSecsSinceEpoch());
        const QString yesterday = now.addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Any other day comes back unchanged. The sort pointer is optional, as this call without
        // it shows.
        QCOMPARE(CURSaveTaskScheduler::formatTimeText(yesterday), yesterday);
    }

    void thumbnails_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QSize>("size");
        // Thumbnails keep the picture's shape inside a box of 256 x 256: a side of 256 where the
        // box is filled, as in the 2:1 picture with 256 x 128, while the pdf and eps rows expect
        // 200 x 100.
        QTest::newRow("png") << "photo.png" << QSize(256, 128);
        QTest::newRow("jpeg") << "photo.jpg" << QSize(204, 256);
        QTest::newRow("pdf") << "page.pdf" << QSize(200, 100);
        QTest::newRow("eps") << "drawing.eps" << QSize(200, 100);
        QTest::newRow("psd composite") << "plain.psd" << QSize(256, 160);
    }

    void thumbnails()
    {
        QFETCH(QString, fixture);
        QFETCH(QSize, size);
        const QString path = copyFixture(fixture);
        // EPS is read through a Qt image plug-in that not every machine has, so this row is
        // skipped there instead of failing.
        if (fixture.endsWith(QLatin1String(".eps")) && !QImageReader::supportedImageFormats().contains("eps"))
            QSKIP("no EPS image-format plug-in");
        CURSaveTaskScheduler records;
        records.addRecord(path);
        QSignalSpy updated(&records, &CURSaveTaskScheduler::notifUpdateThumb);
        // addRecord() alone makes no thumbnail; that is left to doLoadThumb().
        QVERIFY(!records.hasThumbnail(path));
        records.doLoadThumb();
        QVERIFY(updated.wait(20000));
        QVERIFY(records.hasThumbnail(path));
        // The signal names the row, 0 for the only record, and the new url. The model must already
        // hold the same url when the signal is seen.
        QCOMPARE(updated.first().at(0).toInt(), 0);
        const QString url = updated.first().at(1).toString();
        QCOMPARE(records.getRecordsMoreModel()->get(0, QStringLiteral("url")).toString(), url);
        QVERIFY(url.endsWith(QLatin1String("&prviewId=1")));
        // Goes the same way as a page: the key from the url is handed to loadImage(), which
        // returns the stored picture.
        const QImage thumb = records.loadImage(keyOf(url));
        QVERIFY(!thumb.isNull());
        QCOMPARE(thumb.size(), size);
    }

    // A native document written by the framework's writer shows its stored preview.
    void nativeDocumentThumbnail()
    {
        const QString path = m_files->file(QStringLiteral("lesson.qwd"));
        // The writer must report no error first, or a failure further down would wrongly point at
        // the thumbnail code.
        QCOMPARE(CNativeArchiveWriter::write(path, archivetest::sampleContent()), ArchiveError::None);
        CURSaveTaskScheduler records;
        records.addRecord(path);
        QSignalSpy updated(&records, &CURSaveTaskScheduler::notifUpdateThumb);
        records.doLoadThumb();
        QVERIFY(updated.wait(20000));
        const QImage thumb = records.loadImage(keyOf(updated.first().at(1).toString()));
        QCOMPARE(thumb.size(), QSize(256, 192));
    }

    // A PSD with a thumbnail resource shows that, not the composite.
    void psdThumbnailResource()
    {
        const QString path = makeFile(QStringLiteral("drawn.psd"), psdWithThumbnail());
        const QImage thumb = CURSaveTaskScheduler::makeThumbnail(path);
        QVERIFY(!thumb.isNull());
        // 30 x 15 is enlarged to fill the box: the width becomes 256 and the height 128.
        QCOMPARE(thumb.size(), QSize(256, 128));
        const QColor centre = thumb.pixelColor(128, 64);
        // JPEG is lossy and the picture was scaled, so blue is checked with some room. The red
        // composite would fail both halves of the condition.
        QVERIFY2(centre.blue() > 200 && centre.red() < 60, qPrintable(centre.name()));
    }

    // An SVG, whatever its name, is drawn by our own SVG library: an image it
    // links by a local path is never read into the thumbnail.
    void svgThumbnailsReadNoLinkedFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("svg") << QStringLiteral("drawing.svg");
        // The name says PNG but the bytes are SVG. The content has to choose the reader, or such a
        // file would take another way than the first row.
        QTest::newRow("svg named as png") << QStringLiteral("disguised.png");
    }

    void svgThumbnailsReadNoLinkedFile()
    {
        QFETCH(QString, name);
        // An unusual colour that nothing else in the drawing produces, so finding it in the
        // thumbnail can only mean that the linked picture was read.
        const QColor secret(1, 254, 3);
        QImage victim(50, 100, QImage::Format_ARGB32);
        victim.fill(secret);
        const QString victimPath = m_files->file(QStringLiteral("victim.png"));
        QVERIFY(victim.save(victimPath));
        const QString path = makeFile(
            name, QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                                 "width='100' height='100'><rect width='50' height='100' fill='#0000ff'/>"
                                 "<image x='50' width='50' height='100' xlink:href='%1'/></svg>")
                      .arg(victimPath)
                      .toUtf8());
        const QImage thumb = CURSaveTaskScheduler::makeThumbnail(path);
        QVERIFY(!thumb.isNull());
        // The linked picture's half, whatever size another reader would draw.
        QVERIFY(thumb.pixelColor(thumb.width() * 3 / 4, thumb.height() / 2) != secret);
        // The left half must be blue, which shows that the drawing itself was rendered and that
        // the check above did not pass on an empty picture. At 256 x 256 the two points are (64,
        // 128) and (192, 128).
        QCOMPARE(thumb.pixelColor(thumb.width() / 4, thumb.height() / 2), QColor(Qt::blue));
        QCOMPARE(thumb.size(), QSize(256, 256));
    }

    // A PSD without a thumbnail resource whose zip-compressed composite of under
    // a megabyte claims 8200 x 8200 pixels (269 MB decoded) is not decoded for
    // a thumbnail.
    void psdCompositeOverThePreviewLimit()
    {
        psdfixture::Doc doc;
        doc.width = doc.height = 8200;
        doc.compression = psdfixture::Zip;
        doc.overrideImageData = true;
        // Three planes of 8200 x 8200 bytes are 201,720,000 zeros, which zlib packs very tightly.
        // The 269 MB named above count four bytes per pixel: 8200 x 8200 x 4 = 268,960,000.
        doc.imageDataOverride = psdfixture::zerosZlib(qint64(doc.width) * doc.height * 3);
        const QByteArray psd = psdfixture::build(doc);
        // Makes sure the input is what the test claims: the file itself is small, so only the
        // pixel count in its header can lead to the refusal.
        QVERIFY(psd.size() < (1 << 20));
        QVERIFY(CURSaveTaskScheduler::makeThumbnail(makeFile(QStringLiteral("huge.psd"), psd)).isNull());
        // The same drawing at 1000 x 1000 still has one.
        doc.width = doc.height = 1000;
        doc.imageDataOverride = psdfixture::zerosZlib(qint64(doc.width) * doc.height * 3);
        QCOMPARE(CURSaveTaskScheduler::makeThumbnail(makeFile(QStringLiteral("fine.psd"), psdfixture::build(doc))).size(),
                 QSize(256, 256));
    }

    // A picture its reader refuses gets no thumbnail; the row still moves on.
    void refusedPictureHasNoThumbnail()
    {
        const QString path = makeFile(QStringLiteral("broken.png"), QByteArray("not a picture at all"));
        CURSaveTaskScheduler records;
        records.addRecord(path);
        QSignalSpy updated(&records, &CURSaveTaskScheduler::notifUpdateThumb);
        records.doLoadThumb();
        // The signal has to come for a failed picture too; without it the list would wait on this
        // row.
        QVERIFY(updated.wait(20000));
        QVERIFY(!QFile::exists(records.thumbnailPath(path)));
        // The url still carries a key, but no picture was stored under it, so loadImage() returns
        // a null image.
        QVERIFY(records.loadImage(keyOf(updated.first().at(1).toString())).isNull());
        // These two begin with the right signature and then break off, so they get past the type
        // check and must fail inside the PSD and PDF readers.
        QVERIFY(CURSaveTaskScheduler::makeThumbnail(makeFile(QStringLiteral("broken.psd"), "8BPS junk")).isNull());
        QVERIFY(CURSaveTaskScheduler::makeThumbnail(makeFile(QStringLiteral("broken.pdf"), "%PDF-1.4 junk")).isNull());
    }

    // Only thumbnails of the records folder are served.
    void loadImageServesOnlyThumbnails()
    {
        const QString outside = m_files->file(QStringLiteral("outside.png"));
        QImage dot(2, 2, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QVERIFY(dot.save(outside));
        CURSaveTaskScheduler records;
        QVERIFY(records.loadImage(outside).isNull());
        // This path begins with the thumbnail folder as text but leaves it again through "../", so
        // comparing the beginning of the string is not enough.
        QVERIFY(records.loadImage(recentFolder() + QStringLiteral("../") + QFileInfo(outside).fileName()).isNull());
        QVERIFY(records.loadImage(QString()).isNull());
        // The same picture saved under its proper thumbnail name is served, at its own 2 x 2 size
        // and without scaling.
        const QString inside = records.thumbnailPath(outside);
        QVERIFY(dot.save(inside));
        QCOMPARE(records.loadImage(inside).size(), QSize(2, 2));
    }

    // After stopTask a run does nothing, and a second stop returns at once.
    void stoppedSchedulerMakesNoThumbnail()
    {
        const QString path = copyFixture(QStringLiteral("photo.png"));
        CURSaveTaskScheduler records;
        records.addRecord(path);
        records.stopTask();
        records.stopTask();
        QSignalSpy updated(&records, &CURSaveTaskScheduler::notifUpdateThumb);
        records.doLoadThumb();
        QThreadPool::globalInstance()->waitForDone();
        // A signal sent from a worker thread would still be queued here. Draining the pool and
        // then the events gives it every chance to arrive before the count of 0 is checked.
        QCoreApplication::processEvents();
        QCOMPARE(updated.count(), 0);
        QVERIFY(!QFile::exists(records.thumbnailPath(path)));
    }

    // A fresh thumbnail is not made again.
    void freshThumbnailIsKept()
    {
        const QString path = copyFixture(QStringLiteral("photo.png"));
        CURSaveTaskScheduler records;
        records.addRecord(path);
        QSignalSpy updated(&records, &CURSaveTaskScheduler::notifUpdateThumb);
        records.doLoadThumb();
        QVERIFY(updated.wait(20000));
        // The first run has to be completely over, worker and queued events alike, before the
        // second starts; otherwise the second call might meet a run still in progress.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        records.doLoadThumb();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // Still the one signal from the first run: the existing thumbnail was found fresh, so the
        // second run neither redrew nor reported it.
        QCOMPARE(updated.count(), 1);
    }
};

VMC_TEST_CLASS(TestRecentRecords)
#include "tst_recentrecords.moc"
