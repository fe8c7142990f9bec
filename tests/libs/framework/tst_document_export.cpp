/*
 * Exports small documents as pictures and PDF and checks the files from outside, with an image
 * tool, Qt's reader, a Python script and a small JPEG segment walker. Tests set up the framework
 * fixture first, then build a white document with one two-coloured shape and save it under a name
 * whose extension picks the format. The save result is 1 for success, 2 for a picture too large
 * for its format and -1 for a refused target. Refused or oversized saves must leave the folder as
 * it was.
 */
#include "ArchiveTestSupport.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "DocumentExport.h"

#include "framework/framework.h"

#include <QColorSpace>
#include <QtEndian>
#include <QtTest>

using archivetest::identify;
using fwtest::TestShapeObject;

namespace {

// A TIFF-structured EXIF block with one ASCII ImageDescription entry.
QByteArray exifBlock(const QByteArray &description)
{
    // The closing zero belongs to an ASCII value in TIFF and is counted in its length: "Velmora
    // lesson" has 14 letters and is stored as 15 bytes.
    QByteArray text = description;
    text.append('\0');
    // The 8 header bytes are the little-endian mark, the TIFF number and the offset of the first
    // directory, which is 8, right after them. The explicit length is needed because of the zeros
    // inside.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    // The low byte goes first, as the II mark promises: 0x010E is written as 0E 01. le32 keeps to
    // this by writing its low half first.
    auto le16 = [&tiff](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto le32 = [&le16](quint32 v) { le16(quint16(v & 0xFFFF)); le16(quint16(v >> 16)); };
    le16(1);                              // one entry
    le16(0x010E);                         // ImageDescription
    le16(2);                              // ASCII
    le32(quint32(text.size()));
    // The sum is 26: file header, entry count, one entry and the offset of the next directory. It
    // has to grow by 12 for each entry added.
    le32(8 + 2 + 12 + 4);                 // value right after the IFD
    le32(0);                              // no next IFD
    tiff.append(text);
    return tiff;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a missing file fails a comparison with
    // expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The APP1 segments of a JPEG file, each as its payload (header included).
QList<QByteArray> app1Segments(const QByteArray &jpeg)
{
    QList<QByteArray> segments;
    // The first two bytes are the start marker, which has no length field.
    int at = 2;
    // A segment header takes four bytes, so the loop stops before reading past the end, and also
    // where no marker begins.
    while (at + 4 <= jpeg.size() && quint8(jpeg.at(at)) == 0xFF) {
        const quint8 marker = quint8(jpeg.at(at + 1));
        if (marker == 0xDA) // the picture data begins
            break;
        // The stored length counts its own two bytes but not the marker. With 00 10, which is 16,
        // the payload has 14 bytes and the next marker comes 18 bytes after this one.
        const int length = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(jpeg.constData() + at + 2));
        if (marker == 0xE1)
            segments.append(jpeg.mid(at + 4, length - 2));
        at += 2 + length;
    }
    return segments;
}

} // namespace

// IDocument::save of pictures and PDF: resolution, EXIF, limits, refusals.
class DocumentExportTest : public QObject
{
    Q_OBJECT

    // A 200 × 100 document at `dpi`, white, with a shape (red | blue) at 20, 20.
    IDocument *makeDocument(int dpi, const QSizeF &size = QSizeF(200, 100))
    {
        IFramework *fw = GetFramework();
        IDocument *doc = fw->newDocument(0, QString());
        // The document is made current before its page is used, as getCurrentPage is the way the
        // tests reach that page.
        fw->setCurrentDocument(doc);
        doc->setSize(size);
        doc->setDpi(dpi);
        // An opaque background gives known colours around the shape in every format, including
        // JPEG, which has no transparency.
        CPageBgProp white;
        white.m_bPageBackground = true;
        white.setData(1, {{QStringLiteral("color"), QStringLiteral("#ffffff")}});
        doc->getCurrentPage()->setBackground(white);
        doc->getCurrentPage()->addObject(new TestShapeObject, QPointF(20, 20), false, false);
        return doc;
    }

private slots:
    void picturesCarryTheResolution_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("format");
        QTest::newRow("png") << QStringLiteral("page.png") << 300 << QStringLiteral("PNG");
        QTest::newRow("jpeg") << QStringLiteral("page.jpg") << 150 << QStringLiteral("JPEG");
        // The extension has to be recognised whatever its case.
        QTest::newRow("jpeg upper case") << QStringLiteral("page.JPEG") << 96 << QStringLiteral("JPEG");
        // BMP keeps whole pixels per metre: 254 dpi is 10000 of them exactly.
        QTest::newRow("bmp") << QStringLiteral("page.bmp") << 254 << QStringLiteral("BMP3");
        QTest::newRow("tiff") << QStringLiteral("page.tif") << 200 << QStringLiteral("TIFF");
    }

    void picturesCarryTheResolution()
    {
        QFETCH(QString, name);
        QFETCH(int, dpi);
        QFETCH(QString, format);
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        IDocument *doc = makeDocument(dpi);
        const QString path = folder.file(name);
        QCOMPARE(doc->save(path, 0, 90), 1);
        // The tool prints type, size and both resolutions, so the first row expects "PNG 200 100
        // 300 300". %2 stands twice because one value serves both axes.
        QCOMPARE(identify(path, QStringLiteral("%m %w %h %x %y")),
                 QStringLiteral("%1 200 100 %2 %2").arg(format).arg(dpi));
        const QImage back(path);
        QCOMPARE(back.size(), QSize(200, 100));
        // The point (30, 40) lies 10 across and 20 down inside the shape, in its red half. The
        // margin of 8 leaves room for JPEG losses.
        QVERIFY(qAbs(back.pixelColor(30, 40).red() - 255) < 8);
        QVERIFY(back.pixelColor(30, 40).blue() < 8);
        // The point (5, 5) is outside the shape and has to show the white background.
        QVERIFY(back.pixelColor(5, 5).green() > 247);
        // No partial file may stay next to the finished one.
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    }

    // A picture names the document's RGB profile, so its colours mean what
    // they meant in the document; a CMYK profile is left out of an RGB file.
    void picturesCarryTheDocumentProfile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cmyk");
        QTest::newRow("jpeg") << QStringLiteral("wide.jpg") << false;
        QTest::newRow("png") << QStringLiteral("wide.png") << false;
        QTest::newRow("tiff") << QStringLiteral("wide.tif") << false;
        QTest::newRow("jpeg, CMYK profile") << QStringLiteral("cmyk.jpg") << true;
    }

    void picturesCarryTheDocumentProfile()
    {
        QFETCH(QString, name);
        QFETCH(bool, cmyk);
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        IDocument *doc = makeDocument(72);
        QByteArray profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
        QVERIFY(!profile.isEmpty());
        // Bytes 16 to 19 of an ICC header name the colour space. Replacing four bytes by four
        // keeps the profile's size and offsets intact.
        if (cmyk)
            profile.replace(16, 4, "CMYK"); // the colour space field of the header
        doc->setIccProfile(profile);
        const QString path = folder.file(name);
        QCOMPARE(doc->save(path, 0, 90), 1);
        const QImage back(path);
        QCOMPARE(back.size(), QSize(200, 100));
        // An invalid colour space on the loaded image means that the file carries no profile. The
        // picture itself is still written at full size.
        if (cmyk)
            QVERIFY(!back.colorSpace().isValid());
        else
            QCOMPARE(back.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
    }

    void jpegCarriesExifAndXmp()
    {
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        IDocument *doc = makeDocument(72);
        const QByteArray tiff = exifBlock("Velmora lesson");
        const QByteArray xmp("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/></x:xmpmeta>");
        // Both blocks are handed over as one byte array, the TIFF part first. The export has to
        // find where the XMP begins and write each into its own segment.
        doc->setNamedValue(QLatin1String(DocumentKey::ExifObject), QByteArray(tiff + xmp));
        const QString path = folder.file(QStringLiteral("exif.jpg"));
        QCOMPARE(doc->save(path, 0, 85, true, true), 1);

        const QList<QByteArray> segments = app1Segments(fileBytes(path));
        QCOMPARE(segments.size(), 2);
        // The EXIF segment begins with a signature of 6 bytes including two zeros, and the TIFF
        // block must follow it unchanged.
        QCOMPARE(segments.at(0), QByteArray(QByteArray("Exif\0\0", 6) + tiff));
        // The XMP signature is 28 characters and a closing zero, hence 29.
        QVERIFY(segments.at(1).startsWith(QByteArray("http://ns.adobe.com/xap/1.0/\0", 29)));
        QVERIFY(segments.at(1).endsWith(xmp));
        QCOMPARE(identify(path, QStringLiteral("%[EXIF:ImageDescription]")), QStringLiteral("Velmora lesson"));
        // The tool reports JPEG as the interlace scheme of a progressive file, so this checks that
        // the picture was saved that way.
        QCOMPARE(identify(path, QStringLiteral("%[interlace]")), QStringLiteral("JPEG"));
    }

    void unusableExifIsLeftOut_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("integer") << QVariant(42);
        // The text starts like a TIFF block but is a string and not a byte array, so the type
        // alone rules it out.
        QTest::newRow("text") << QVariant(QStringLiteral("II*"));
        QTest::newRow("not TIFF") << QVariant(QByteArray("just some bytes"));
        // A segment length has 16 bits and includes itself, which leaves at most 65533 bytes of
        // payload. 70000 letters cannot fit.
        QTest::newRow("larger than a segment") << QVariant(exifBlock(QByteArray(70000, 'a')));
    }

    void unusableExifIsLeftOut()
    {
        QFETCH(QVariant, value);
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        IDocument *doc = makeDocument(72);
        doc->setNamedValue(QLatin1String(DocumentKey::ExifObject), value);
        const QString path = folder.file(QStringLiteral("plain.jpg"));
        // Metadata that cannot be used does not stop the export: the save succeeds and only the
        // segments are absent.
        QCOMPARE(doc->save(path), 1);
        QVERIFY(app1Segments(fileBytes(path)).isEmpty());
        QCOMPARE(identify(path, QStringLiteral("%w")), QStringLiteral("200"));
    }

    void tooBigWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("jpeg wider than 65535") << QStringLiteral("wide.jpg") << QSizeF(65536, 10);
        QTest::newRow("jpeg taller than 65535") << QStringLiteral("tall.jpeg") << QSizeF(10, 70000);
        QTest::newRow("webp wider than 65535") << QStringLiteral("wide.webp") << QSizeF(65536, 10);
        // At 4 bytes per pixel, 32768 × 16384 is 2^15 × 2^14 × 2^2, which is 2^31 bytes, one more
        // than a signed 32-bit number can hold.
        QTest::newRow("png of 2^31 bytes") << QStringLiteral("huge.png") << QSizeF(32768, 16384);
    }

    void tooBigWritesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QSizeF, size);
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        IDocument *doc = makeDocument(72, size);
        const QString path = folder.file(name);
        // A file already there stays as it was.
        {
            // The block closes the file before the save, so the old content is on disk and no
            // handle is open on the target.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("previous");
        }
        QCOMPARE(doc->save(path), 2);
        QCOMPARE(fileBytes(path), QByteArray("previous"));
        // The target is the only file in the folder, so the failed save left no temporary file
        // behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
    }

    void refusedTargets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::newRow("unknown type") << QStringLiteral("page.xyz") << -1;
        QTest::newRow("psd has its own writer") << QStringLiteral("page.psd") << -1;
        QTest::newRow("psb has its own writer") << QStringLiteral("page.psb") << -1;
        // The parent in this path is the plain file the test creates first, so neither a folder
        // nor a picture can be made there.
        QTest::newRow("folder is a file") << QStringLiteral("file/page.png") << -1;
    }

    void refusedTargets()
    {
        QFETCH(QString, name);
        QFETCH(int, result);
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        {
            // Opening for writing is enough to create the empty file that the last row uses as its
            // parent folder.
            QFile file(folder.file(QStringLiteral("file")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        IDocument *doc = makeDocument(72);
        QCOMPARE(doc->save(folder.file(name)), result);
        // A refused save must not leave even an empty file at the target.
        QVERIFY(!QFileInfo(folder.file(name)).isFile());
    }

    void pdfHasOnePagePerPage()
    {
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        IDocument *doc = makeDocument(144);
        // With the page the document starts with, two more make three, the number the script has
        // to count.
        doc->createPage(0);
        doc->createPage(0);
        const QString path = folder.file(QStringLiteral("lesson.pdf"));
        QCOMPARE(doc->save(path), 1);
        QByteArray output;
        // The pattern wants a character other than "s" after "/Page", which keeps the "/Pages"
        // tree node out of the count. The size comes from the first MediaBox and is rounded, as
        // PDF numbers may have fractions.
        QVERIFY(archivetest::runPython(
            QStringLiteral("import re,sys; d=open(sys.argv[1],'rb').read(); "
                           "print(d[:5].decode(), len(re.findall(rb'/Type\\s*/Page[^s]', d)), "
                           "[round(float(v)) for v in re.search(rb'/MediaBox\\s*\\[([^\\]]*)\\]', d).group(1).split()])"),
            {path}, &output));
        // 200 × 100 pixels at 144 dpi are 100 × 50 points.
        QCOMPARE(QString::fromUtf8(output).trimmed(), QStringLiteral("%PDF- 3 [0, 0, 100, 50]"));
    }
};

VMC_TEST_CLASS(DocumentExportTest)
#include "tst_document_export.moc"
