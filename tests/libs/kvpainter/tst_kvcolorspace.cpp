/*
 * Tests the factory returned by create_colorspace_factory(): reading the colour model and
 * description out of ICC bytes, turning RGB, gray and CMYK pixels into sRGB, and turning sRGB into
 * CMYK. The helpers at the top assemble small profiles byte by byte, so a data row can damage one
 * field while the rest stays well formed. Pixel tests use installed profiles, the sRGB profile
 * that QColorSpace writes, or an empty array for the factory's default. Expected colours come from
 * tolerances, round trips, ImageMagick, or a single-threaded run made beforehand. The slots share
 * no members, so each can run alone.
 */
#include "KvTestSupport.h"

#include <thread>

#include <QColorSpace>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

namespace {

// An unreadable file and an empty one both give an empty array, which callers test with isEmpty()
// to decide on a skip.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ICC numbers are big-endian, hence the swap. The four bytes are overwritten in place without a
// bounds check, so the array must already reach offset + 4.
void put32(QByteArray &data, int offset, quint32 value)
{
    qToBigEndian(value, reinterpret_cast<uchar *>(data.data()) + offset);
}

// A profile header of the given colour space with one 'desc' tag whose body is `tag`.
QByteArray profile(const QByteArray &space, const QByteArray &tag = QByteArray())
{
    // 128 header bytes, a 4-byte tag count and one 12-byte table entry make 144, so tag data
    // starts at 144. Without a tag the entry stays zeroed and the count is 0.
    QByteArray data(128 + 4 + 12, '\0');
    // `space` must be exactly four characters, hence the padding in "RGB ": replace() would
    // otherwise change the length and shift each later field.
    data.replace(16, 4, space);
    data.replace(36, 4, "acsp");
    put32(data, 128, tag.isEmpty() ? 0 : 1);
    if (!tag.isEmpty()) {
        data.replace(132, 4, "desc");
        // Must run before the append: the current size, 144, is the offset at which the tag body
        // will land.
        put32(data, 136, quint32(data.size()));
        put32(data, 140, quint32(tag.size()));
        data.append(tag);
    }
    // Written last because the append changes the total. With descTag("Test RGB"), 21 bytes long,
    // the field becomes 165.
    put32(data, 0, quint32(data.size()));
    return data;
}

// Body of a v2 description: type, four zero bytes, character count at 8, text from 12. The count
// includes the closing NUL, so "abc" stores 4 and yields 16 bytes.
QByteArray descTag(const QByteArray &ascii)
{
    // The explicit length is needed because the literal contains NULs; without it the array would
    // end after "desc".
    QByteArray tag("desc\0\0\0\0", 8);
    tag.append(QByteArray(4, '\0'));
    put32(tag, 8, quint32(ascii.size() + 1));
    tag.append(ascii).append('\0');
    return tag;
}

// Body of a v4 description with a single record: record count at 8, record size at 12, language
// and country at 16, text length in bytes at 20, text offset at 24. The offset counts from the
// start of the tag: 8 + 20 = 28. "Druck ä" has 7 UTF-16 units, so its length field is 14 and the
// tag 42 bytes.
QByteArray mlucTag(const QString &text)
{
    QByteArray tag("mluc\0\0\0\0", 8);
    tag.append(QByteArray(20, '\0'));
    put32(tag, 8, 1);
    put32(tag, 12, 12);
    tag.replace(16, 4, "enUS");
    put32(tag, 20, quint32(text.size() * 2));
    put32(tag, 24, 28);
    // The text is UTF-16 with the high byte first, whatever the host's byte order.
    for (const QChar ch : text) {
        tag.append(char(ch.unicode() >> 8));
        tag.append(char(ch.unicode() & 0xff));
    }
    return tag;
}

} // namespace

class TestKvColorSpace : public QObject
{
    Q_OBJECT

private slots:
    void oneFactoryForAllThreads()
    {
        IKvColorSpaceFactory *mine = create_colorspace_factory();
        QVERIFY(mine != nullptr);
        // Sized before the threads start, so each one writes its own element and the storage does
        // not move under them.
        QVector<IKvColorSpaceFactory *> seen(8, nullptr);
        // Standard threads: their start and join are visible to thread checkers.
        std::vector<std::thread> threads;
        for (int i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = create_colorspace_factory(); });
        // All threads are joined before the first QCOMPARE. A failing QCOMPARE returns from the
        // slot, and destroying a thread that is still joinable would terminate the process.
        for (std::thread &thread : threads)
            thread.join();
        for (IKvColorSpaceFactory *factory : seen)
            QCOMPARE(factory, mine);
    }

    // The rejected headers derive from the same RGB profile that the first row expects to be
    // recognised, each with one change, so a wrong result points at a single check.
    void colorModel_data()
    {
        QTest::addColumn<QByteArray>("icc");
        QTest::addColumn<int>("model");
        QTest::newRow("rgb") << profile("RGB ") << int(IKvColorSpaceFactory::Rgb);
        QTest::newRow("cmyk") << profile("CMYK") << int(IKvColorSpaceFactory::Cmyk);
        QTest::newRow("gray") << profile("GRAY") << int(IKvColorSpaceFactory::Gray);
        QTest::newRow("lab") << profile("Lab ") << int(IKvColorSpaceFactory::NoModel);
        QTest::newRow("empty") << QByteArray() << int(IKvColorSpaceFactory::NoModel);
        // Cutting at 100 keeps the colour space at 16 and the signature at 36 intact; just the
        // length shows that the 128-byte header is incomplete.
        QTest::newRow("truncated") << profile("RGB ").left(100) << int(IKvColorSpaceFactory::NoModel);
        QByteArray noMagic = profile("RGB ");
        noMagic.replace(36, 4, "xxxx");
        QTest::newRow("no signature") << noMagic << int(IKvColorSpaceFactory::NoModel);
        QByteArray oversized = profile("RGB ");
        put32(oversized, 0, 0xffffffffu);
        QTest::newRow("declared size too large") << oversized << int(IKvColorSpaceFactory::NoModel);
        QByteArray tiny = profile("RGB ");
        // The array still holds 144 bytes, but the declared 128 leaves no room for the tag count,
        // which ends at 132. The declared size has to be respected, not just the real one.
        put32(tiny, 0, 128);
        QTest::newRow("declared size without tag table") << tiny << int(IKvColorSpaceFactory::NoModel);
    }

    void colorModel()
    {
        QFETCH(QByteArray, icc);
        QFETCH(int, model);
        QCOMPARE(create_colorspace_factory()->profileColorModel(icc), model);
    }

    // Damaged profiles are expected to give an empty string, the same answer as a profile without
    // a description.
    void description_data()
    {
        QTest::addColumn<QByteArray>("icc");
        QTest::addColumn<QString>("text");
        QTest::newRow("v2 desc") << profile("RGB ", descTag("Test RGB")) << "Test RGB";
        QTest::newRow("v4 mluc") << profile("CMYK", mlucTag(QStringLiteral("Druck ä"))) << "Druck ä";
        QTest::newRow("no tag") << profile("RGB ") << "";
        QByteArray lying = profile("RGB ", descTag("x"));
        // Offset 140 is the size field of the table entry. The tag still starts at 144, but its
        // claimed end lies far beyond the data.
        put32(lying, 140, 1u << 30);
        QTest::newRow("tag size past the end") << lying << "";
        QByteArray longText = profile("RGB ", descTag("abc"));
        // Here the table entry is correct and the count inside the tag lies: the tag begins at 144
        // and its count sits 8 bytes further on.
        put32(longText, 144 + 8, 1u << 30);
        QTest::newRow("text count past the tag") << longText << "";
        QByteArray manyTags = profile("RGB ", descTag("abc"));
        // The first entry is still valid, yet the result must be empty. At 12 bytes an entry, this
        // count overflows 32 bits: the product wraps to -12 as a signed number, which a careless
        // size check would accept.
        put32(manyTags, 128, 0x7fffffffu);
        QTest::newRow("tag count past the end") << manyTags << "";
        QTest::newRow("garbage") << QByteArray(300, '\xff') << "";
    }

    void description()
    {
        QFETCH(QByteArray, icc);
        QFETCH(QString, text);
        QCOMPARE(create_colorspace_factory()->profileDescription(icc), text);
    }

    void toSrgbCopies()
    {
        QImage gray(4, 2, QImage::Format_Grayscale8);
        gray.fill(100);
        QImage out;
        // A header without tags is no profile lcms2 takes: the pixels are taken as sRGB.
        QVERIFY(create_colorspace_factory()->toSrgb(gray, profile("GRAY"), out));
        // The output is ARGB32 even for an 8-bit gray source, and each gray level is spread over
        // the three channels.
        QCOMPARE(out.format(), QImage::Format_ARGB32);
        QCOMPARE(out.pixel(3, 1), qRgb(100, 100, 100));
        QVERIFY(!create_colorspace_factory()->toSrgb(QImage(), QByteArray(), out));
    }

    // sRGB pixels tagged sRGB come back within one step; alpha is kept exactly.
    void srgbRoundTrip()
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        // A fixed seed makes a failure repeatable; the quint32 arithmetic simply wraps. All 32
        // bits become the pixel, so alpha varies too, and colours under low alpha must survive as
        // straight values.
        quint32 seed = 12345;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                image.setPixel(x, y, seed);
            }
        }
        QImage out;
        QVERIFY(create_colorspace_factory()->toSrgb(image, QColorSpace(QColorSpace::SRgb).iccProfile(), out));
        QCOMPARE(out.size(), image.size());
        // Collects the largest channel difference over the whole image, so the failure message
        // shows the worst case and not the first.
        int worst = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = out.pixel(x, y);
                QCOMPARE(qAlpha(b), qAlpha(a));
                worst = qMax(worst, qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)))));
            }
        }
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    // The profile is honoured: wide-gamut green is far outside sRGB's, grey stays grey.
    void toSrgbHonoursProfile()
    {
        const QByteArray wide = readFile(QStringLiteral("/usr/share/color/icc/colord/WideGamutRGB.icc"));
        if (wide.isEmpty())
            QSKIP("colord-data is not installed");
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(0, 200, 0));
        image.setPixel(1, 0, qRgb(255, 255, 255));
        QImage out;
        QVERIFY(create_colorspace_factory()->toSrgb(image, wide, out));
        QVERIFY(qRed(out.pixel(0, 0)) < 10 && qGreen(out.pixel(0, 0)) > 200 && qBlue(out.pixel(0, 0)) < 60);
        QCOMPARE(qAlpha(out.pixel(0, 0)), 255);
        QVERIFY(qAbs(qRed(out.pixel(1, 0)) - 255) <= 1 && qAbs(qBlue(out.pixel(1, 0)) - 255) <= 1);
    }

    // Ink bytes are in C, M, Y, K order with 255 as full ink. The ranges are wide because the
    // exact colour depends on the profile; a minGreen of 0 leaves green unchecked.
    void cmyk_data()
    {
        QTest::addColumn<QByteArray>("ink");
        QTest::addColumn<int>("minRed");
        QTest::addColumn<int>("maxRed");
        QTest::addColumn<int>("minGreen");
        QTest::newRow("cyan") << QByteArray("\xff\x00\x00\x00", 4) << 0 << 100 << 120;
        QTest::newRow("black") << QByteArray("\x00\x00\x00\xff", 4) << 0 << 70 << 0;
        QTest::newRow("paper") << QByteArray("\x00\x00\x00\x00", 4) << 230 << 255 << 230;
        QTest::newRow("magenta") << QByteArray("\x00\xff\x00\x00", 4) << 180 << 255 << 0;
    }

    // CMYK without a profile of its own goes through the default CMYK profile;
    // inverted ink reads the same.
    void cmyk()
    {
        QFETCH(QByteArray, ink);
        QFETCH(int, minRed);
        QFETCH(int, maxRed);
        QFETCH(int, minGreen);
        IKvColorSpaceFactory *factory = create_colorspace_factory();
        // Two pixels on rows padded to 12 bytes.
        QByteArray rows = ink + ink + QByteArray(4, '\x7f');
        // Doubles the row of 8 ink bytes and 4 filler bytes to 24, matching the height of 2 and
        // the stride of 12 passed below.
        rows += rows;
        QImage out;
        QVERIFY(factory->cmykToSrgb(reinterpret_cast<const uchar *>(rows.constData()), 2, 2, 12, false,
                                    QByteArray(), out));
        QCOMPARE(out.size(), QSize(2, 2));
        const QRgb rgb = out.pixel(1, 1);
        QCOMPARE(qAlpha(rgb), 255);
        QVERIFY2(qRed(rgb) >= minRed && qRed(rgb) <= maxRed && qGreen(rgb) >= minGreen,
                 qPrintable(QString::number(rgb, 16)));

        QByteArray inverted = rows;
        // Iterating by reference detaches the copy, so `rows` keeps its values. Full ink 255
        // becomes 0, and the result must then match exactly, without a tolerance.
        for (char &byte : inverted)
            byte = char(255 - quint8(byte));
        QImage again;
        QVERIFY(factory->cmykToSrgb(reinterpret_cast<const uchar *>(inverted.constData()), 2, 2, 12, true,
                                    QByteArray(), again));
        QCOMPARE(again.pixel(1, 1), rgb);

    }

    // sRGB to CMYK and back lands near the start for colours well inside the press's gamut.
    void cmykRoundTripOfMidTones()
    {
        IKvColorSpaceFactory *factory = create_colorspace_factory();
        QImage in(3, 1, QImage::Format_RGB32);
        in.setPixel(0, 0, qRgb(150, 120, 100));
        in.setPixel(1, 0, qRgb(128, 128, 128));
        in.setPixel(2, 0, qRgb(90, 140, 170));
        QByteArray cmyk;
        QVERIFY(factory->srgbToCmyk(in, QByteArray(), cmyk));
        // Three pixels of four ink bytes, tightly packed, which is why the way back uses a stride
        // of 12.
        QCOMPARE(cmyk.size(), 12);
        QImage back;
        QVERIFY(factory->cmykToSrgb(reinterpret_cast<const uchar *>(cmyk.constData()), 3, 1, 12, false, QByteArray(),
                                    back));
        for (int x = 0; x < 3; ++x) {
            // The shifts pick blue, green and red and leave alpha out. The int casts matter: QRgb
            // is unsigned, and a negative difference would wrap.
            for (int shift : {0, 8, 16})
                QVERIFY(qAbs(int((back.pixel(x, 0) >> shift) & 0xff) - int((in.pixel(x, 0) >> shift) & 0xff)) <= 6);
        }
    }

    // The default CMYK profile converts a patch as ImageMagick's "-profile" does.
    void cmykMatchesImageMagick()
    {
        const QString icc = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
        const QString srgb = QStringLiteral("/usr/share/color/icc/colord/sRGB.icc");
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (readFile(icc).isEmpty() || readFile(srgb).isEmpty() || convert.isEmpty())
            QSKIP("libgs-common, colord-data or ImageMagick is not installed");
        QByteArray patch;
        // 3 x 3 x 2 = 18 patches; yellow runs opposite to cyan and so needs no loop of its own.
        for (int c : {0, 64, 255})
            for (int m : {0, 128, 255})
                for (int k : {0, 100})
                    patch.append(char(c)).append(char(m)).append(char(255 - c)).append(char(k));
        const int width = patch.size() / 4;
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("patch.cmyk")), out = dir.filePath(QStringLiteral("patch.rgb"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(patch);
        file.close();
        QProcess process;
        // Raw cmyk: input has no header, so size and depth must be given. The first -profile
        // assigns the source profile, the second converts to sRGB, and the intent has to precede
        // them.
        process.start(convert, {"-size", QStringLiteral("%1x1").arg(width), "-depth", "8", "cmyk:" + in,
                                "-intent", "Perceptual", "-profile", icc, "-profile", srgb, "-depth", "8", "rgb:" + out});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray expected = readFile(out);
        // 18 pixels of three bytes give 54; this check also keeps the at() calls below in range.
        QCOMPARE(expected.size(), width * 3);
        QImage ours;
        // Passes the same profile file that convert was given, so the comparison does not depend
        // on the factory's choice of default.
        QVERIFY(create_colorspace_factory()->cmykToSrgb(reinterpret_cast<const uchar *>(patch.constData()), width, 1,
                                                        patch.size(), false, readFile(icc), ours));
        for (int x = 0; x < width; ++x) {
            const QRgb p = ours.pixel(x, 0);
            const int channels[3] = {qRed(p), qGreen(p), qBlue(p)};
            for (int i = 0; i < 3; ++i)
                QVERIFY2(qAbs(channels[i] - quint8(expected.at(x * 3 + i))) <= 2,
                         qPrintable(QStringLiteral("pixel %1 channel %2: %3 against %4")
                                        .arg(x).arg(i).arg(channels[i]).arg(quint8(expected.at(x * 3 + i)))));
        }
    }

    // One shared transform per profile: eight threads converting at once agree.
    void threadsAgree()
    {
        const QByteArray wide = readFile(QStringLiteral("/usr/share/color/icc/colord/WideGamutRGB.icc"));
        // 16384 bytes, 16 rows of 1024. As 37 is odd, the fill below runs through all 256 byte
        // values before repeating, which gives 64 different ink mixes.
        QByteArray rows(256 * 16 * 4, '\0');
        for (int i = 0; i < rows.size(); ++i)
            rows[i] = char((i * 37) & 0xff);
        QImage rgb(128, 32, QImage::Format_ARGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                rgb.setPixel(x, y, qRgba(x * 2, y * 8, (x * y) & 0xff, 200));
        IKvColorSpaceFactory *factory = create_colorspace_factory();
        // The references are made on this thread before any worker starts.
        QImage cmykReference, rgbReference;
        QVERIFY(factory->cmykToSrgb(reinterpret_cast<const uchar *>(rows.constData()), 256, 16, 1024, false,
                                    QByteArray(), cmykReference));
        QVERIFY(factory->toSrgb(rgb, wide, rgbReference));
        QVector<QImage> cmykResults(8), rgbResults(8);
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            // `i` is captured by value because the loop changes it; the rest may go by reference
            // since the joins come before those locals end. Each round passes the same output
            // image, so the comparison sees what the fourth left.
            threads.emplace_back([&, i] {
                for (int round = 0; round < 4; ++round) {
                    factory->cmykToSrgb(reinterpret_cast<const uchar *>(rows.constData()), 256, 16, 1024, false,
                                        QByteArray(), cmykResults[i]);
                    factory->toSrgb(rgb, wide, rgbResults[i]);
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(cmykResults[i], cmykReference);
            QCOMPARE(rgbResults[i], rgbReference);
        }
    }

    // Starting from a 2 x 2 image with a stride of 8, the calls try a null pointer, a stride below
    // 2 x 4 bytes, a zero width and a huge size. The last would need 2^42 bytes, which wraps to 0
    // in 32 bits, and the buffer has just 64, so it must be refused before rows are read.
    void unusableCmykRowsAreRefused()
    {
        IKvColorSpaceFactory *factory = create_colorspace_factory();
        const QByteArray rows(64, '\0');
        const auto *data = reinterpret_cast<const uchar *>(rows.constData());
        QImage out;
        QVERIFY(!factory->cmykToSrgb(nullptr, 2, 2, 8, false, QByteArray(), out));
        QVERIFY(!factory->cmykToSrgb(data, 2, 2, 7, false, QByteArray(), out));
        QVERIFY(!factory->cmykToSrgb(data, 0, 2, 8, false, QByteArray(), out));
        QVERIFY(!factory->cmykToSrgb(data, 1 << 20, 1 << 20, qsizetype(4) << 20, false, QByteArray(), out));
        // `out` began null, so this shows that no refused call stored an image in it.
        QVERIFY(out.isNull());
    }
};

VMC_TEST_CLASS(TestKvColorSpace)

#include "tst_kvcolorspace.moc"
