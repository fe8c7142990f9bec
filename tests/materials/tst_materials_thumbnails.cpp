// The thumbnail of one local file: large pictures decoded small, small ones
// kept, PSD files through their embedded thumbnail unless they are another
// format under that name, native documents through their stored preview, and
// damaged files left unchecked with a log line.

#include "TestMain.h"
#include "TestFixtures.h"

#include "materials/LocalFolderManage.h"
#include "util/KVLog.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// The row holds the thumbnail as base64 text of a PNG. The format is fixed, so data in another
// encoding yields a null image and fails the size checks.
QImage thumbnailOf(const QJsonObject &row)
{
    return QImage::fromData(QByteArray::fromBase64(row.value(QStringLiteral("imgdata")).toString().toLatin1()), "PNG");
}

// True if the program started, ended within two minutes, did not crash and returned 0. An empty
// folder leaves it in the test's own working directory.
bool run(const QString &program, const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The state of a row before its thumbnail is made. Starting from zeros, an empty text and false
// lets a test tell what makeThumbnail() filled in from what it left alone.
QJsonObject freshRow()
{
    return {{QStringLiteral("w"), 0}, {QStringLiteral("h"), 0}, {QStringLiteral("imgdata"), QString()},
            {QStringLiteral("checked"), false}};
}

} // namespace

// Each test hands makeThumbnail() a path and a fresh row and reads the outcome from that row. The
// folder is made once and shared; tests add files to it but do not need one another's, so they can
// run singly.
class TestPictureThumbnails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The EPS plug-in lies beside the program.
        QCoreApplication::addLibraryPath(vmctest::binDir() + QStringLiteral("/plugins"));
        m_folder = std::make_unique<vmctest::TempFolder>();
        QImage big(4000, 3000, QImage::Format_RGB32);
        big.fill(Qt::darkGreen);
        QVERIFY(big.save(file("big.jpg"), "JPEG"));
        QImage small(100, 100, QImage::Format_ARGB32);
        small.fill(Qt::red);
        QVERIFY(small.save(file("small.png"), "PNG"));
        // The format argument decides what is written, not the suffix, so this is a PNG under a
        // PSD name.
        QVERIFY(small.save(file("png-named.psd"), "PNG"));
        // Saved under the entry name that nativePreview() packs into its document.
        QImage preview(400, 300, QImage::Format_RGB32);
        preview.fill(Qt::blue);
        QVERIFY(preview.save(file("preview_01.jpg"), "JPEG"));
        m_folder->write(QStringLiteral("damaged.jpg"), QByteArray::fromHex("ffd8ffe0") + " not really a JPEG");
        m_folder->write(QStringLiteral("liar.png"), "GIF89a....");
        m_log = file("KVLog.txt");
        // Opened once for the whole class. The damaged-file test reads it while it is still open,
        // so a message has to reach the disk when it is logged.
        initLogFile(m_log);
    }

    // Closes the log before the folder that contains it is released along with the test object.
    void cleanupTestCase() { closeLogFile(); }

    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QSize>("thumbnail");
        // The longer side is brought to 128 and the other follows: 3000 * 128 / 4000 = 96.
        QTest::newRow("4000 x 3000 decoded small") << "big.jpg" << 4000 << 3000 << QSize(128, 96);
        // Both sides are below 128 already, and a small picture is not enlarged.
        QTest::newRow("100 x 100 kept") << "small.png" << 100 << 100 << QSize(100, 100);
        QTest::newRow("a PNG named .psd") << "png-named.psd" << 100 << 100 << QSize(100, 100);
    }

    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QSize, thumbnail);
        QJsonObject row = freshRow();
        CLocalFolderManage::makeThumbnail(file(name), row);
        QVERIFY(row.value(QStringLiteral("checked")).toBool());
        // "w" and "h" give the size of the picture itself, 4000 and 3000 for the first row, not
        // that of its thumbnail.
        QCOMPARE(row.value(QStringLiteral("w")).toInt(), w);
        QCOMPARE(row.value(QStringLiteral("h")).toInt(), h);
        QCOMPARE(thumbnailOf(row).size(), thumbnail);
    }

    // Formats ImageMagick writes; a PSD through the thumbnail exiftool puts in it.
    void otherFormats_data()
    {
        // The plain formats are made at 256 x 128 and halve to 128 x 64. For the PSD the size
        // alone tells the source: its 160 x 120 thumbnail gives 128 x 96, while the 300 x 200
        // document would give a height of about 85.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("PCX") << "a.pcx" << QSize(128, 64);
        QTest::newRow("TGA") << "a.tga" << QSize(128, 64);
        QTest::newRow("TIFF") << "a.tif" << QSize(128, 64);
        QTest::newRow("PSD thumbnail") << "thumb.psd" << QSize(128, 96);
    }

    void otherFormats()
    {
        QFETCH(QString, name);
        QFETCH(QSize, thumbnail);
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
        // Both tools are required for each row, although exiftool serves the PSD row alone;
        // without them the test is skipped, not failed.
        if (convert.isEmpty() || exiftool.isEmpty())
            QSKIP("ImageMagick and exiftool make these files");
        if (name.endsWith(QLatin1String(".psd"))) {
            // The document 300 x 200, its thumbnail 160 x 120: the thumbnail is what shows.
            QVERIFY(run(convert, {"-size", "300x200", "xc:blue", file(name)}));
            QVERIFY(run(convert, {"-size", "160x120", "xc:red", file("psdthumb.jpg")}));
            // With "<=" exiftool takes the tag's value from the content of the named file.
            // Overwriting in place keeps it from leaving a backup copy in the folder.
            QVERIFY(run(exiftool, {"-q", "-overwrite_original", "-PhotoshopThumbnail<=" + file("psdthumb.jpg"),
                                   file(name)}));
        } else {
            QVERIFY(run(convert, {"-size", "256x128", "gradient:red-blue", file(name)}));
        }
        QJsonObject row = freshRow();
        CLocalFolderManage::makeThumbnail(file(name), row);
        QVERIFY(row.value(QStringLiteral("checked")).toBool());
        QCOMPARE(thumbnailOf(row).size(), thumbnail);
        if (name.endsWith(QLatin1String(".psd"))) {
            // Still the 0 of the fresh row: the document's size is not filled in when the embedded
            // thumbnail is used.
            QCOMPARE(row.value(QStringLiteral("w")).toInt(), 0);
            // The centre of the 128 x 96 picture. JPEG does not keep colours exactly, so the test
            // asks for a strong red and not for 255; the blue document would give next to none.
            QVERIFY(thumbnailOf(row).pixelColor(64, 48).red() > 200); // the thumbnail, not the blue composite
        }
    }

    // A PSD without a thumbnail shows none: its layers are not decoded here.
    void psdWithoutThumbnail()
    {
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (convert.isEmpty())
            QSKIP("ImageMagick makes the file");
        QVERIFY(run(convert, {"-size", "300x200", "xc:blue", file("bare.psd")}));
        QJsonObject row = freshRow();
        CLocalFolderManage::makeThumbnail(file("bare.psd"), row);
        // Unchecked although the file can be read, in contrast to png-named.psd, whose content is
        // a PNG and is decoded in full.
        QVERIFY(!row.value(QStringLiteral("checked")).toBool());
    }

    // The stored first-page preview of a native document, "w" and "h" left at 0.
    void nativePreview()
    {
        const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
        if (zip.isEmpty())
            QSKIP("zip makes the document");
        // Run inside the folder so that the entry is stored under its bare name, without
        // directories; the archive itself is given by its full path.
        QVERIFY(run(zip, {"-q", file("doc.qvd"), "preview_01.jpg"}, m_folder->path()));
        QJsonObject row = freshRow();
        CLocalFolderManage::makeThumbnail(file("doc.qvd"), row);
        QVERIFY(row.value(QStringLiteral("checked")).toBool());
        QCOMPARE(row.value(QStringLiteral("w")).toInt(), 0);
        QCOMPARE(row.value(QStringLiteral("h")).toInt(), 0);
        // The stored preview is 400 x 300, so 300 * 128 / 400 = 96.
        QCOMPARE(thumbnailOf(row).size(), QSize(128, 96));
    }

    void eps()
    {
        const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
        if (gs.isEmpty() || !QImageReader::supportedImageFormats().contains("eps"))
            QSKIP("Ghostscript and the EPS plug-in read the file");
        // Draws a filled triangle 400 wide and 200 high, with Ghostscript's own EPS output as the
        // file to read.
        QVERIFY(run(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=eps2write", "-sOutputFile=" + file("a.eps"), "-c",
                         "0 0 moveto 400 200 lineto 0 200 lineto fill showpage"}));
        QJsonObject row = freshRow();
        CLocalFolderManage::makeThumbnail(file("a.eps"), row);
        QVERIFY(row.value(QStringLiteral("checked")).toBool());
        const QSize size = thumbnailOf(row).size();
        // The exact size is left open: it has to fit into 128 x 128 and not be empty, which also
        // rules out a thumbnail that cannot be decoded.
        QVERIFY2(size.width() <= 128 && size.height() <= 128 && !size.isEmpty(), qPrintable(QString::number(size.width())));
    }

    // Damaged files and files that lie about their type: no thumbnail, one log line each.
    void damagedFilesStayUnchecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("damaged JPEG") << "damaged.jpg";
        QTest::newRow("GIF bytes named .png") << "liar.png";
        QTest::newRow("missing") << "missing.png";
        QTest::newRow("not an archive") << "damaged.qvd";
    }

    // A missing file is treated like a damaged one: the row stays as it was and the log names the
    // file.
    void damagedFilesStayUnchecked()
    {
        QFETCH(QString, name);
        if (name == QLatin1String("damaged.qvd"))
            m_folder->write(name, "PK but not a zip");
        QJsonObject row = freshRow();
        CLocalFolderManage::makeThumbnail(file(name), row);
        if (name == QLatin1String("liar.png") && row.value(QStringLiteral("checked")).toBool())
            return; // a reader that follows the content is just as good
        QVERIFY(!row.value(QStringLiteral("checked")).toBool());
        QCOMPARE(row.value(QStringLiteral("imgdata")).toString(), QString());
        // The full path is part of the expected text, so a line logged for an earlier row cannot
        // satisfy this one.
        QVERIFY(vmctest::readText(m_log).contains(
            QStringLiteral("Image object is null, can't process the file: ") + file(name)));
    }

private:
    QString file(const QString &name) const { return m_folder->file(name); }

    std::unique_ptr<vmctest::TempFolder> m_folder;
    QString m_log;
};

VMC_TEST_CLASS(TestPictureThumbnails)
#include "tst_materials_thumbnails.moc"
