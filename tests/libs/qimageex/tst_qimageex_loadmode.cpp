// The colour-aware load: a picture keeps its ICC profile and CMYK flag, and
// CMYK JPEG pixels become sRGB through the colour factory with the file's
// profile or the default CMYK one.

#include "TestFixtures.h"
#include "TestMain.h"

#include "qimageex/QImageEx.h"
#include "qimageex/ZqLcmsManager.h"

#include <kvpainter/kvpainter.h>

#include <QColorSpace>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString kDefaultCmyk = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A uniform CMYK JPEG written by ImageMagick (ink from 0 to 255).
bool writeCmykJpeg(const QString &path, int c, int m, int y, int k)
{
    const QString colour = QStringLiteral("cmyk(%1,%2,%3,%4)").arg(c).arg(m).arg(y).arg(k);
    return QProcess::execute(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("8x8"),
                                                        QStringLiteral("xc:") + colour, QStringLiteral("-quality"),
                                                        QStringLiteral("100"), path})
           == 0;
}

int channelGap(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

} // namespace

class TestQImageExLoadMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            QSKIP("ImageMagick is not installed");
        m_cmyk = fileBytes(kDefaultCmyk);
        if (m_cmyk.isEmpty())
            QSKIP("libgs-common is not installed");
        CZqLcmsManager::setColorSpaceFactory(create_colorspace_factory());
        CZqLcmsManager::setDefaultCmykIcc(m_cmyk);
    }

    void cleanupTestCase()
    {
        CZqLcmsManager::setColorSpaceFactory(nullptr);
        CZqLcmsManager::setDefaultCmykIcc(QByteArray());
    }

    // The managed colour of each ink patch, against the factory's own
    // conversion of the same ink; Qt's unmanaged reading differs from it.
    void cmykJpegThroughTheFactory_data()
    {
        QTest::addColumn<QVector<int>>("ink");
        QTest::newRow("red: magenta and yellow") << QVector<int>{0, 255, 255, 0};
        QTest::newRow("cyan") << QVector<int>{255, 0, 0, 0};
        QTest::newRow("dark grey: black only") << QVector<int>{0, 0, 0, 178};
        QTest::newRow("paper") << QVector<int>{0, 0, 0, 0};
    }
    void cmykJpegThroughTheFactory()
    {
        QFETCH(QVector<int>, ink);
        vmctest::TempFolder folder;
        const QString path = folder.path() + QStringLiteral("/patch.jpg");
        QVERIFY(writeCmykJpeg(path, ink[0], ink[1], ink[2], ink[3]));

        QImageEx image;
        image.setLoadMode(2);
        QCOMPARE(image.loadMode(), 2);
        QVERIFY(image.load(path));
        QVERIFY(image.isCmyk());
        QCOMPARE(image.size(), QSize(8, 8));
        QVERIFY(image.getIccProfile().isEmpty());   // the file has none: the default converted it

        const uchar stored[4] = {uchar(ink[0]), uchar(ink[1]), uchar(ink[2]), uchar(ink[3])};
        QImage expected;
        QVERIFY(create_colorspace_factory()->cmykToSrgb(stored, 1, 1, 4, false, m_cmyk, expected));
        const QRgb managed = image.pixel(4, 4);
        QVERIFY2(channelGap(managed, expected.pixel(0, 0)) <= 3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(managed, 0, 16).arg(expected.pixel(0, 0), 0, 16)));

        QImageEx plain;
        QVERIFY(plain.load(path));
        QVERIFY(!plain.isCmyk());
    }

    // RGB pictures keep the profile they carry, PNG and JPEG alike; their
    // pixels are left as they are.
    void rgbPictureKeepsItsProfile_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("png") << "png";
        QTest::newRow("jpeg") << "jpg";
    }
    void rgbPictureKeepsItsProfile()
    {
        QFETCH(QString, suffix);
        vmctest::TempFolder folder;
        const QString path = folder.path() + QStringLiteral("/wide.") + suffix;
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(qRgb(200, 40, 10));
        picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        QVERIFY(picture.save(path));

        QImageEx image;
        image.setLoadMode(2);
        QVERIFY(image.load(path));
        QVERIFY(!image.isCmyk());
        QCOMPARE(QColorSpace::fromIccProfile(image.getIccProfile()), QColorSpace(QColorSpace::AdobeRgb));
        QVERIFY(channelGap(image.pixel(2, 2), qRgb(200, 40, 10)) <= 4);
    }

    // A damaged or cut CMYK JPEG answers as Qt reads it, or fails; a file that
    // is no picture fails and leaves no profile behind.
    void damagedFiles()
    {
        vmctest::TempFolder folder;
        const QString path = folder.path() + QStringLiteral("/patch.jpg");
        QVERIFY(writeCmykJpeg(path, 0, 255, 255, 0));
        QByteArray bytes = fileBytes(path);
        // The frame header kept, the end of the scan cut off.
        const QString cut = folder.write(QStringLiteral("cut.jpg"), bytes.left(bytes.size() - 12));
        QImageEx image;
        image.setLoadMode(2);
        image.load(cut);   // whatever it reads, it reads without a crash
        QVERIFY(image.isCmyk());

        const QString text = folder.write(QStringLiteral("note.jpg"), QByteArray("not a picture"));
        image.setIccProfile(QByteArray("old"));
        QVERIFY(!image.load(text));
        QVERIFY(image.getIccProfile().isEmpty());
        QVERIFY(!image.isCmyk());
    }

private:
    QByteArray m_cmyk;
};

VMC_TEST_CLASS(TestQImageExLoadMode)
#include "tst_qimageex_loadmode.moc"
