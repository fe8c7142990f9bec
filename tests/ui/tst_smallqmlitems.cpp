/*
 * Tests four small UI helpers without a window: an image item, a QR code item, a cached text file
 * reader and a file listing model, plus a number field validator. The painted items are drawn by
 * renderItem into an off-screen image whose pixels are then compared, with writeImage supplying
 * single-colour picture files. Tests that touch the disk make their own temporary folder, so they
 * share no state and can run in any order. Table-driven tests take their rows from the slot with
 * the same name plus _data.
 */
#include "TestFixtures.h"
#include "TestMain.h"

#include "ui/DisplayFileSystemModel.h"
#include "ui/FileContent.h"
#include "ui/KvQrcode.h"
#include "ui/TextFieldDoubleValidator.h"
#include "ui/ZqImage.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Calls paint() directly, so no scene graph is needed. The canvas takes its size from the item,
// which therefore needs setSize first. With the default transparent background, a pixel of alpha 0
// is one the item did not touch.
QImage renderItem(QQuickPaintedItem &item, const QColor &background = Qt::transparent)
{
    QImage canvas(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(background);
    QPainter painter(&canvas);
    item.paint(&painter);
    // Ends painting before the image is handed back, so no active painter still refers to it.
    painter.end();
    return canvas;
}

// The file format follows from the suffix in the name, here PNG, which is lossless and lets tests
// compare exact colours.
QString writeImage(const vmctest::TempFolder &folder, const QString &name, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = folder.file(name);
    image.save(path);
    return path;
}

} // namespace

// Qt Test runs each private slot as a test and finds its rows by name. Rename a test and its _data
// slot together, or QFETCH finds no columns.
class TestSmallQmlItems : public QObject
{
    Q_OBJECT

private slots:
    void zqImageFitsOrStretches_data()
    {
        QTest::addColumn<int>("fillMode");
        QTest::addColumn<QRect>("drawn");
        // The 200x100 picture scaled by 0.5 is 100x50. Centred in the 100x100 item it leaves (100
        // - 50) / 2 = 25 free rows above and below.
        QTest::newRow("fit") << 1 << QRect(0, 25, 100, 50);
        QTest::newRow("stretch") << 0 << QRect(0, 0, 100, 100);
    }

    void zqImageFitsOrStretches()
    {
        QFETCH(int, fillMode);
        QFETCH(QRect, drawn);
        vmctest::TempFolder folder;
        const QString path = writeImage(folder, QStringLiteral("wide.png"), QSize(200, 100), Qt::red);
        ZqImage item;
        item.setSize(QSizeF(100, 100));
        item.setFillMode(fillMode);
        // The source is given as a file URL here and as a plain path in the checkerboard test; the
        // item has to take both.
        item.setSource(QUrl::fromLocalFile(path).toString());
        const QImage out = renderItem(item);
        // Holds for both rows: the kept image has the fitted size even when stretching, so the
        // fill mode shows only in what paint() draws.
        QCOMPARE(item.image().size(), QSize(100, 50));
        // The points run down the middle column. In the fit row y = 10 and y = 90 lie in the free
        // bands and the other three on the picture; in the stretch row all five are on it.
        for (const QPoint p : {QPoint(50, 10), QPoint(50, 30), QPoint(50, 50), QPoint(50, 70), QPoint(50, 90)}) {
            // Shrinks the area by one pixel on each side, so a blended edge cannot decide the
            // result.
            const bool inside = drawn.adjusted(1, 1, -1, -1).contains(p);
            QCOMPARE(qAlpha(out.pixel(p)) == 255 && qRed(out.pixel(p)) == 255, inside);
        }
    }

    // Without a transparent background the free area shows white and grey 4-pixel squares.
    void zqImageCheckerboardAroundFittedImage()
    {
        vmctest::TempFolder folder;
        const QString path = writeImage(folder, QStringLiteral("wide.png"), QSize(200, 100), Qt::blue);
        ZqImage item;
        item.setSize(QSizeF(100, 100));
        item.setFillMode(1);
        item.setBgTransparent(false);
        item.setSource(path);
        const QImage out = renderItem(item);
        // Squares alternate with x / 4 + y / 4: (1,1) gives 0 and is white, (5,1) gives 1 and is
        // grey, (5,5) gives 2 and is white again.
        QCOMPARE(out.pixelColor(1, 1), QColor(255, 255, 255));
        QCOMPARE(out.pixelColor(5, 1), QColor(204, 204, 204));
        QCOMPARE(out.pixelColor(5, 5), QColor(255, 255, 255));
        QCOMPARE(out.pixelColor(50, 50), QColor(Qt::blue));
        // Row 98 is below the picture, which ends at row 74, so the pattern has to fill the lower
        // band too.
        QCOMPARE(out.pixelColor(1, 98).alpha(), 255);
    }

    void zqImageMissingSourceDrawsNothing()
    {
        ZqImage item;
        item.setSize(QSizeF(20, 20));
        // The checkerboard is switched on to show that it belongs to a loaded picture: with a null
        // image paint() leaves even the background alone.
        item.setBgTransparent(false);
        item.setSource(QStringLiteral("file:///no/such/picture.png"));
        QVERIFY(item.image().isNull());
        QCOMPARE(renderItem(item).pixelColor(3, 3).alpha(), 0);
    }

    void qrcodeAbcIs296Square()
    {
        const QImage image = KvQrcode::encode(QStringLiteral("abc"));
        // At 8 pixels per module, 296 pixels are 37 modules, the size of a version 5 symbol (17 +
        // 4 * 5). The three letters alone would fit a smaller one.
        QCOMPARE(image.size(), QSize(296, 296));
        QCOMPARE(image.format(), QImage::Format_Grayscale8);
        // The finder pattern's corner module is dark, without quiet zone.
        QCOMPARE(qGray(image.pixel(0, 0)), 0);
        // The finder pattern is 7 modules wide, so pixel 57 is in the eighth module, the light
        // separator.
        QCOMPARE(qGray(image.pixel(7 * 8 + 1, 1)), 255);
    }

    // What we draw decodes back to the text with an independent reader.
    void qrcodeDecodesBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("abc");
        // The umlaut takes two bytes in UTF-8, so this row also checks the text encoding.
        QTest::newRow("url") << QStringLiteral("http://192.168.1.20:9394/?id=42&name=t\u00e4st");
        QTest::newRow("digits") << QStringLiteral("0123456789012345");
    }

    void qrcodeDecodesBack()
    {
        QFETCH(QString, text);
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty())
            QSKIP("zbarimg is not installed");
        vmctest::TempFolder folder;
        // A light border around the symbol lets the reader find it.
        const QImage symbol = KvQrcode::encode(text);
        // 64 extra pixels give 32 on each side, which is 4 modules of 8 pixels, the quiet zone the
        // QR standard asks for.
        QImage framed(symbol.width() + 64, symbol.height() + 64, QImage::Format_Grayscale8);
        framed.fill(255);
        // The temporary painter ends with this statement, so the image is finished before it is
        // saved.
        QPainter(&framed).drawImage(32, 32, symbol);
        const QString path = folder.file(QStringLiteral("code.png"));
        QVERIFY(framed.save(path));
        QProcess reader;
        // The output is compared byte for byte with the text, so the options have to keep out type
        // prefixes, statistics and character conversion.
        reader.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(reader.readAllStandardOutput(), text.toUtf8());
    }

    void qrcodeTooLongLeavesItemEmpty()
    {
        KvQrcode item;
        item.setSize(QSizeF(50, 50));
        // The encoder refuses this length. The item then holds a null image and paints nothing,
        // yet it must still accept a shorter text afterwards.
        item.set_qrcode(QString(2000, QLatin1Char('x')));
        QVERIFY(item.image().isNull());
        QCOMPARE(renderItem(item, Qt::white).pixelColor(25, 25), QColor(Qt::white));
        item.set_qrcode(QStringLiteral("abc"));
        QCOMPARE(item.image().size(), QSize(296, 296));
        QCOMPARE(renderItem(item, Qt::white).pixelColor(0, 0), QColor(Qt::black));
    }

    // The first text read is kept: setFileName changes the name at once, but getContent goes on
    // returning the old text until clearContent drops it.
    void fileContentKeepsFirstTextUntilCleared()
    {
        vmctest::TempFolder folder;
        const QString first = folder.write(QStringLiteral("a.txt"), QByteArray("caf\xc3\xa9 \xe2\x82\xac"));
        // The three leading bytes are a UTF-8 byte order mark, which must not appear in the
        // returned text.
        const QString second = folder.write(QStringLiteral("b.txt"), QByteArray("\xef\xbb\xbfsecond"));
        FileContent content;
        content.setFileName(first);
        QCOMPARE(content.getContent(), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
        content.setFileName(second);
        QCOMPARE(content.getFileName(), second);
        QCOMPARE(content.getContent(), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
        content.clearContent();
        QCOMPARE(content.getContent(), QStringLiteral("second"));
    }

    void fileContentBadFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QString() << QByteArray() << QString();
        QTest::newRow("empty") << QStringLiteral("e.txt") << QByteArray() << QString();
        // Neither 0xff nor 0xfe can occur in UTF-8, so each becomes one replacement character. The
        // literal is split because b is a hex digit and would otherwise be read as part of the
        // \xfe escape.
        QTest::newRow("not utf-8") << QStringLiteral("l.txt") << QByteArray("a\xff\xfe" "b") << QStringLiteral("a\ufffd\ufffdb");
    }

    void fileContentBadFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        vmctest::TempFolder folder;
        // An empty name stands for the missing file: the path is formed but nothing is written
        // there.
        const QString path = name.isEmpty() ? folder.file(QStringLiteral("none.txt")) : folder.write(name, bytes);
        FileContent content;
        QVERIFY(content.getContent().isEmpty());
        content.setFileName(path);
        QCOMPARE(content.getContent(), expected);
    }

    // A unit changes only above its limit, and fractions are dropped: 10240 stays in bytes, 10241
    // / 1024 gives 10K, 10485760 is still 10240K and one byte more gives 10M.
    void fileSystemSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("10240") << qint64(10240) << QStringLiteral("10240");
        QTest::newRow("10241") << qint64(10241) << QStringLiteral("10K");
        QTest::newRow("10485760") << qint64(10485760) << QStringLiteral("10240K");
        QTest::newRow("10485761") << qint64(10485761) << QStringLiteral("10M");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0");
    }

    void fileSystemSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(DisplayFileSystemModel::sizeText(bytes), text);
    }

    void fileSystemRoles_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("size");
        // Folders get a leading d and an empty size. The files hold "hello world", hence 11.
        QTest::newRow("open folder") << true << 0666 << QStringLiteral("drw-rw-rw-") << QString();
        QTest::newRow("private file") << false << 0640 << QStringLiteral("-rw-r-----") << QStringLiteral("11");
        QTest::newRow("script") << false << 0755 << QStringLiteral("-rwxr-xr-x") << QStringLiteral("11");
    }

    void fileSystemRoles()
    {
        QFETCH(bool, folder);
        QFETCH(int, mode);
        QFETCH(QString, permissions);
        QFETCH(QString, size);
        vmctest::TempFolder temp;
        QString path = temp.file(QStringLiteral("entry"));
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else
            temp.write(QStringLiteral("entry"), QByteArray("hello world"));
        QFile::Permissions perms;
        // Ordered by bit number, from execute for others at bit 0 to read for the owner at bit 8.
        // Mode 0640 has bits 8, 7 and 5 set: owner read, owner write and group read.
        const QFile::Permission bits[9] = {QFile::ExeOther, QFile::WriteOther, QFile::ReadOther,
                                           QFile::ExeGroup, QFile::WriteGroup, QFile::ReadGroup,
                                           QFile::ExeOwner, QFile::WriteOwner, QFile::ReadOwner};
        for (int i = 0; i < 9; ++i) {
            if (mode & (1 << i))
                perms |= bits[i];
        }
        QVERIFY(QFile::setPermissions(path, perms));

        DisplayFileSystemModel model;
        const QModelIndex index = model.index(path);
        QVERIFY(index.isValid());
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.value(260), QByteArray("size"));
        QCOMPARE(names.value(261), QByteArray("displayableFilePermissions"));
        QCOMPARE(names.value(262), QByteArray("lastModified"));
        // Role 263 is not offered to QML by name, yet data() answers it with the file URL.
        QVERIFY(!names.contains(263));
        QCOMPARE(model.data(index, 261).toString(), permissions);
        QCOMPARE(model.data(index, 260).toString(), size);
        QCOMPARE(model.data(index, 263).toString(), QUrl::fromLocalFile(path).toString());
        QVERIFY(model.data(index, 263).toString().startsWith(QLatin1String("file:///")));
        QVERIFY(!model.data(index, 262).toString().isEmpty());
        // Gives the owner full rights again; the open folder row had removed execute, without
        // which a folder cannot be entered.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void validator_data()
    {
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        const int ok = QValidator::Acceptable;
        const int partial = QValidator::Intermediate;
        const int bad = QValidator::Invalid;
        // Text is Intermediate while more typing could bring it into range. "5" may become 50, but
        // "-5" only moves further below 10, and "5.5" can reach no more than 5.59 with two
        // decimals. A lone minus passes as Intermediate even for a positive range.
        QTest::newRow("empty") << 10.0 << 100.0 << QString() << partial;
        QTest::newRow("minus") << 10.0 << 100.0 << QStringLiteral("-") << partial;
        QTest::newRow("5 on the way to 50") << 10.0 << 100.0 << QStringLiteral("5") << partial;
        QTest::newRow("50") << 10.0 << 100.0 << QStringLiteral("50") << ok;
        QTest::newRow("50.5") << 10.0 << 100.0 << QStringLiteral("50.5") << ok;
        QTest::newRow("50.12") << 10.0 << 100.0 << QStringLiteral("50.12") << ok;
        QTest::newRow("too many decimals") << 10.0 << 100.0 << QStringLiteral("50.123") << bad;
        QTest::newRow("above top") << 10.0 << 100.0 << QStringLiteral("500") << bad;
        QTest::newRow("negative below") << 10.0 << 100.0 << QStringLiteral("-5") << bad;
        QTest::newRow("fraction below") << 10.0 << 100.0 << QStringLiteral("5.5") << bad;
        QTest::newRow("letters") << 10.0 << 100.0 << QStringLiteral("5a") << bad;
        QTest::newRow("two points") << 10.0 << 100.0 << QStringLiteral("5.5.") << bad;
        QTest::newRow("lone point") << 10.0 << 100.0 << QStringLiteral(".") << bad;
        QTest::newRow("negative range") << -100.0 << -10.0 << QStringLiteral("-5") << partial;
        QTest::newRow("negative range hit") << -100.0 << -10.0 << QStringLiteral("-50") << ok;
        QTest::newRow("fraction reaching") << 0.25 << 0.5 << QStringLiteral("0.3") << ok;
        // "0." can still become 0.3, while further digits after "0.6" only raise it above 0.5.
        QTest::newRow("fraction on the way") << 0.25 << 0.5 << QStringLiteral("0.") << partial;
        QTest::newRow("fraction past") << 0.25 << 0.5 << QStringLiteral("0.6") << bad;
    }

    void validator()
    {
        QFETCH(double, bottom);
        QFETCH(double, top);
        QFETCH(QString, text);
        QFETCH(int, state);
        TextFieldDoubleValidator validator;
        // Fixes the decimal point as a dot, whatever the system locale is.
        validator.setLocale(QLocale::c());
        validator.setRange(bottom, top, 2);
        // validate() takes the text and the cursor position by non-const reference, so both have
        // to be variables.
        int pos = text.size();
        QCOMPARE(int(validator.validate(text, pos)), state);
    }
};

VMC_TEST_CLASS(TestSmallQmlItems)
#include "tst_smallqmlitems.moc"
