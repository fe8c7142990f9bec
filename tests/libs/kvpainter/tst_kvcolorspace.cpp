#include "KvTestSupport.h"

#include <thread>

#include <QThread>
#include <QtEndian>

namespace {

void put32(QByteArray &data, int offset, quint32 value)
{
    qToBigEndian(value, reinterpret_cast<uchar *>(data.data()) + offset);
}

// A profile header of the given colour space with one 'desc' tag whose body is `tag`.
QByteArray profile(const QByteArray &space, const QByteArray &tag = QByteArray())
{
    QByteArray data(128 + 4 + 12, '\0');
    data.replace(16, 4, space);
    data.replace(36, 4, "acsp");
    put32(data, 128, tag.isEmpty() ? 0 : 1);
    if (!tag.isEmpty()) {
        data.replace(132, 4, "desc");
        put32(data, 136, quint32(data.size()));
        put32(data, 140, quint32(tag.size()));
        data.append(tag);
    }
    put32(data, 0, quint32(data.size()));
    return data;
}

QByteArray descTag(const QByteArray &ascii)
{
    QByteArray tag("desc\0\0\0\0", 8);
    tag.append(QByteArray(4, '\0'));
    put32(tag, 8, quint32(ascii.size() + 1));
    tag.append(ascii).append('\0');
    return tag;
}

QByteArray mlucTag(const QString &text)
{
    QByteArray tag("mluc\0\0\0\0", 8);
    tag.append(QByteArray(20, '\0'));
    put32(tag, 8, 1);
    put32(tag, 12, 12);
    tag.replace(16, 4, "enUS");
    put32(tag, 20, quint32(text.size() * 2));
    put32(tag, 24, 28);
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
        QVector<IKvColorSpaceFactory *> seen(8, nullptr);
        // Standard threads: their start and join are visible to thread checkers.
        std::vector<std::thread> threads;
        for (int i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = create_colorspace_factory(); });
        for (std::thread &thread : threads)
            thread.join();
        for (IKvColorSpaceFactory *factory : seen)
            QCOMPARE(factory, mine);
    }

    void colorModel_data()
    {
        QTest::addColumn<QByteArray>("icc");
        QTest::addColumn<int>("model");
        QTest::newRow("rgb") << profile("RGB ") << int(IKvColorSpaceFactory::Rgb);
        QTest::newRow("cmyk") << profile("CMYK") << int(IKvColorSpaceFactory::Cmyk);
        QTest::newRow("gray") << profile("GRAY") << int(IKvColorSpaceFactory::Gray);
        QTest::newRow("lab") << profile("Lab ") << int(IKvColorSpaceFactory::NoModel);
        QTest::newRow("empty") << QByteArray() << int(IKvColorSpaceFactory::NoModel);
        QTest::newRow("truncated") << profile("RGB ").left(100) << int(IKvColorSpaceFactory::NoModel);
        QByteArray noMagic = profile("RGB ");
        noMagic.replace(36, 4, "xxxx");
        QTest::newRow("no signature") << noMagic << int(IKvColorSpaceFactory::NoModel);
        QByteArray oversized = profile("RGB ");
        put32(oversized, 0, 0xffffffffu);
        QTest::newRow("declared size too large") << oversized << int(IKvColorSpaceFactory::NoModel);
        QByteArray tiny = profile("RGB ");
        put32(tiny, 0, 128);
        QTest::newRow("declared size without tag table") << tiny << int(IKvColorSpaceFactory::NoModel);
    }

    void colorModel()
    {
        QFETCH(QByteArray, icc);
        QFETCH(int, model);
        QCOMPARE(create_colorspace_factory()->profileColorModel(icc), model);
    }

    void description_data()
    {
        QTest::addColumn<QByteArray>("icc");
        QTest::addColumn<QString>("text");
        QTest::newRow("v2 desc") << profile("RGB ", descTag("Test RGB")) << "Test RGB";
        QTest::newRow("v4 mluc") << profile("CMYK", mlucTag(QStringLiteral("Druck ä"))) << "Druck ä";
        QTest::newRow("no tag") << profile("RGB ") << "";
        QByteArray lying = profile("RGB ", descTag("x"));
        put32(lying, 140, 1u << 30);
        QTest::newRow("tag size past the end") << lying << "";
        QByteArray longText = profile("RGB ", descTag("abc"));
        put32(longText, 144 + 8, 1u << 30);
        QTest::newRow("text count past the tag") << longText << "";
        QByteArray manyTags = profile("RGB ", descTag("abc"));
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
        QVERIFY(create_colorspace_factory()->toSrgb(gray, profile("GRAY"), out));
        QCOMPARE(out.format(), QImage::Format_ARGB32);
        QCOMPARE(out.pixel(3, 1), qRgb(100, 100, 100));
        QVERIFY(!create_colorspace_factory()->toSrgb(QImage(), QByteArray(), out));
    }

    void cmyk_data()
    {
        QTest::addColumn<QByteArray>("ink");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<QRgb>("rgb");
        QTest::newRow("cyan") << QByteArray("\xff\x00\x00\x00", 4) << false << qRgb(0, 255, 255);
        QTest::newRow("black") << QByteArray("\x00\x00\x00\xff", 4) << false << qRgb(0, 0, 0);
        QTest::newRow("paper") << QByteArray("\x00\x00\x00\x00", 4) << false << qRgb(255, 255, 255);
        QTest::newRow("inverted cyan") << QByteArray("\x00\xff\xff\xff", 4) << true << qRgb(0, 255, 255);
        QTest::newRow("half magenta") << QByteArray("\x00\x80\x00\x00", 4) << false << qRgb(255, 127, 255);
    }

    void cmyk()
    {
        QFETCH(QByteArray, ink);
        QFETCH(bool, inverted);
        QFETCH(QRgb, rgb);
        IKvColorSpaceFactory *factory = create_colorspace_factory();
        // Two pixels on rows padded to 12 bytes.
        QByteArray rows = ink + ink + QByteArray(4, '\x7f');
        rows += rows;
        QImage out;
        QVERIFY(factory->cmykToSrgb(reinterpret_cast<const uchar *>(rows.constData()), 2, 2, 12, inverted,
                                    QByteArray(), out));
        QCOMPARE(out.size(), QSize(2, 2));
        QCOMPARE(out.pixel(1, 1), rgb);

        QImage back(1, 1, QImage::Format_ARGB32);
        back.setPixel(0, 0, rgb);
        QByteArray cmyk;
        QVERIFY(factory->srgbToCmyk(back, QByteArray(), cmyk));
        QCOMPARE(cmyk.size(), 4);
        QImage again;
        QVERIFY(factory->cmykToSrgb(reinterpret_cast<const uchar *>(cmyk.constData()), 1, 1, 4, false, QByteArray(),
                                    again));
        for (int shift : {0, 8, 16})
            QVERIFY(qAbs(int((again.pixel(0, 0) >> shift) & 0xff) - int((rgb >> shift) & 0xff)) <= 1);
    }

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
        QVERIFY(out.isNull());
    }
};

VMC_TEST_CLASS(TestKvColorSpace)

#include "tst_kvcolorspace.moc"
