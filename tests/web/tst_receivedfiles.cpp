// The received-file lists of the phone transfer: entries sorted, files newest
// first, thumbnails copied up to 100 x 100 pixels and scaled beyond with the
// picture's orientation applied, the generic icon for what is no picture,
// entry names that leave the folder refused; and the online browse list.

#include "TestMain.h"
#include "TestFixtures.h"
#include "FakePng.h"

#include "web/OnlineBrowseList.h"
#include "web/ReceivedFileList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

namespace {

// Writes a test picture and returns its path, or an empty string if it could not be saved, so a
// call can be used directly as a value.
QString savedPicture(const QString &path, int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Dark cyan has no red in it, so the red channel alone tells the mark from the background. A
    // 200 × 100 picture gets a mark of 50 × 25 pixels.
    image.fill(Qt::darkCyan);
    // A mark in the top left quarter.
    for (int y = 0; y < height / 4; ++y)
        for (int x = 0; x < width / 4; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    if (!image.save(path, format))
        return QString();
    return path;
}

// Gives a file a fixed age, so the order of a listing does not depend on how fast the test wrote
// its files. A QVERIFY that fails in here returns from this helper only; the failure is recorded
// but the calling test runs on.
void setTime(const QString &path, int secondsAgo)
{
    QFile file(path);
    // ReadWrite opens the file without emptying it, and setFileTime() needs an open file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

// Thumbnails are listed as URLs. Anything that is not a file URL gives an empty path here, which
// then fails the comparison.
QString localPath(const QVariant &url)
{
    return QUrl(url.toString()).toLocalFile();
}

} // namespace

class TestReceivedFiles : public QObject
{
    Q_OBJECT

private slots:
    void entriesAreTheSendersFolders()
    {
        vmctest::TempFolder root;
        // "zeta" is made before "alpha", so the expected order shows sorting and not the order of
        // creation. The loose file beside them must not be listed.
        QDir().mkpath(root.file(QStringLiteral("recv/zeta")));
        QDir().mkpath(root.file(QStringLiteral("recv/alpha")));
        root.write(QStringLiteral("recv/loose.txt"), "x");
        QCOMPARE(CReceivedFileList::entries(root.file(QStringLiteral("recv"))), QStringList({"alpha", "zeta"}));
        QVERIFY(CReceivedFileList::entries(QString()).isEmpty());
        QVERIFY(CReceivedFileList::entries(root.file(QStringLiteral("missing"))).isEmpty());
    }

    void filesNewestFirstWithThumbnails()
    {
        // The picture's orientation is set by an external tool. Without it the test fails at once
        // instead of being skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
            QFAIL("exiftool (libimage-exiftool-perl) is needed to turn the test picture");
        vmctest::TempFolder root;
        const QString entry = root.file(QStringLiteral("recv/phone"));
        QVERIFY(QDir().mkpath(entry));
        // Exactly at the thumbnail limit of 100 × 100. The next picture is one pixel wider and so
        // falls on the other side of it.
        const QString exact = savedPicture(entry + QStringLiteral("/exact.png"), 100, 100, "PNG");
        const QString wide = savedPicture(entry + QStringLiteral("/wide.png"), 101, 100, "PNG");
        const QString turned = savedPicture(entry + QStringLiteral("/turned.jpg"), 200, 100, "JPEG");
        // With -n the value is written as the bare number. Orientation 6 means that a viewer has
        // to turn the picture 90° clockwise. An exit code other than 0 stops the test here.
        QCOMPARE(QProcess::execute(QStringLiteral("exiftool"),
                                   {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                    QStringLiteral("-Orientation=6"), QStringLiteral("-n"), turned}),
                 0);
        const QString text = root.write(QStringLiteral("recv/phone/notes.txt"), "not a picture");
        // Says it is a picture, ends after its header.
        QFile whole(wide);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // A PNG signature and its header chunk take 8 + 25 = 33 bytes, so 40 bytes still state a
        // size while all the pixel data is gone.
        const QString cut = root.write(QStringLiteral("recv/phone/cut.png"), whole.read(40));
        // The ages are set after all files are written, because a later write would renew the
        // time. The 500 seconds of exact.png make it the oldest and therefore the last row.
        setTime(exact, 500);
        setTime(wide, 400);
        setTime(turned, 300);
        setTime(cut, 200);
        setTime(text, 100);

        const QVariantList rows = CReceivedFileList::files(root.file(QStringLiteral("recv")), QStringLiteral("phone"), QString());
        QStringList names;
        for (const QVariant &row : rows)
            names << row.toMap().value(QStringLiteral("name")).toString();
        // The rows below are addressed by these positions: 0 notes, 1 cut, 2 turned, 3 wide, 4
        // exact.
        QCOMPARE(names, QStringList({"notes.txt", "cut.png", "turned.jpg", "wide.png", "exact.png"}));
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap row = rows.at(i).toMap();
            QCOMPARE(row.value(QStringLiteral("sortId")).toInt(), i);
            // image_url is a plain path, unlike thumb_url, which has to go through localPath().
            QCOMPARE(row.value(QStringLiteral("image_url")).toString(), entry + QLatin1Char('/') + names.at(i));
            QCOMPARE(row.value(QStringLiteral("image_storage_size")).toInt(), 0);
            QCOMPARE(row.value(QStringLiteral("image_pixel_size")).toInt(), 0);
        }
        const auto thumbOf = [&rows](int i) { return localPath(rows.at(i).toMap().value(QStringLiteral("thumb_url"))); };
        // 100 x 100 is its own thumbnail, byte for byte.
        QCOMPARE(thumbOf(4), entry + QStringLiteral("/thumb/exact.png"));
        QFile original(exact), copy(thumbOf(4));
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
        // 101 × 100 is scaled to fit within 100: the width becomes 100 and the height 100 × 100 /
        // 101, about 99.
        QCOMPARE(QImage(thumbOf(3)).size(), QSize(100, 99));
        // Turned upright before scaling: the mark is now at the top right.
        const QImage upright(thumbOf(2));
        // 200 × 100 turned upright is 100 × 200, and halved to fit it is 50 × 100.
        QCOMPARE(upright.size(), QSize(50, 100));
        // The 50 × 25 mark becomes 25 × 50 by turning and about 12 × 25 by halving, so it covers x
        // from about 38 to 49 at the top. Pixel (47, 2) lies inside it and (2, 2) far outside. The
        // limits of 150 and 100 leave room for JPEG losses and smoothing.
        QVERIFY(qRed(upright.pixel(47, 2)) > 150);
        QVERIFY(qRed(upright.pixel(2, 2)) < 100);
        // The thumbnail of a JPEG is stored as a PNG.
        QCOMPARE(QImageReader(thumbOf(2)).format(), QByteArray("png"));
        // No picture: the generic icon, nothing copied.
        QCOMPARE(rows.at(0).toMap().value(QStringLiteral("thumb_url")).toString(), CReceivedFileList::genericFileIcon());
        QVERIFY(!QFile::exists(entry + QStringLiteral("/thumb/notes.png")));

        // A second listing keeps the thumbnails made.
        const QDateTime made = QFileInfo(thumbOf(3)).lastModified();
        // An unchanged path and modification time show that the thumbnail was reused and not
        // written again.
        const QVariantList again = CReceivedFileList::files(root.file(QStringLiteral("recv")), QStringLiteral("phone"), QString());
        QCOMPARE(localPath(again.at(3).toMap().value(QStringLiteral("thumb_url"))), thumbOf(3));
        QCOMPARE(QFileInfo(thumbOf(3)).lastModified(), made);
    }

    void aJustArrivedFileIsItsOwnThumbnail()
    {
        vmctest::TempFolder root;
        const QString entry = root.file(QStringLiteral("recv/phone"));
        QVERIFY(QDir().mkpath(entry));
        const QString big = savedPicture(entry + QStringLiteral("/big.png"), 400, 300, "PNG");
        // The third argument names the file that has just arrived. At 400 × 300 it would otherwise
        // get a scaled copy in the thumb folder.
        const QVariantList rows = CReceivedFileList::files(root.file(QStringLiteral("recv")), QStringLiteral("phone"), big);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(localPath(rows.first().toMap().value(QStringLiteral("thumb_url"))), big);
        // Holds for a thumb folder that is missing as well as for an empty one.
        QVERIFY(QDir(entry + QStringLiteral("/thumb")).isEmpty());
    }

    // A received PNG whose chunk claims more than the file holds is never
    // handed to a picture reader, neither for its thumbnail nor as its own.
    void aPngClaimingMoreThanItHoldsGetsTheIcon_data()
    {
        QTest::addColumn<bool>("justArrived");
        QTest::newRow("listed") << false;
        QTest::newRow("just arrived") << true;
    }

    void aPngClaimingMoreThanItHoldsGetsTheIcon()
    {
        QFETCH(bool, justArrived);
        vmctest::TempFolder root;
        const QString entry = root.file(QStringLiteral("recv/phone"));
        QVERIFY(QDir().mkpath(entry));
        const QString bomb = savedPicture(entry + QStringLiteral("/bomb.png"), 400, 300, "PNG");
        // 0x60000025 is 1,610,612,773, about 1.5 GiB claimed by a file of a few kilobytes at most.
        // A reader that believed the figure could try to reserve that much memory.
        QVERIFY(vmctest::addTextChunk(bomb, 0x60000025u));
        // The second row takes the path on which a file is its own thumbnail, so that shortcut
        // must make the same check.
        const QVariantList rows = CReceivedFileList::files(root.file(QStringLiteral("recv")), QStringLiteral("phone"),
                                                           justArrived ? bomb : QString());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().toMap().value(QStringLiteral("thumb_url")).toString(), CReceivedFileList::genericFileIcon());
        QVERIFY(!QFile::exists(entry + QStringLiteral("/thumb/bomb.png")));
    }

    void entryNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("climbing") << QStringLiteral("../outside");
        // This folder does exist below the received files and holds a picture. It is refused
        // because an entry is one folder directly below them, not a path.
        QTest::newRow("nested") << QStringLiteral("phone/thumb");
        QTest::newRow("absolute") << QStringLiteral("/tmp");
        QTest::newRow("missing") << QStringLiteral("nobody");
    }
    void entryNamesStayInTheFolder()
    {
        QFETCH(QString, path);
        vmctest::TempFolder root;
        // The folders that the climbing and nested names lead to are really created, with a
        // picture in each, so an empty list means the name was refused and not that nothing was
        // found.
        QVERIFY(QDir().mkpath(root.file(QStringLiteral("recv/phone/thumb"))));
        QVERIFY(QDir().mkpath(root.file(QStringLiteral("outside"))));
        savedPicture(root.file(QStringLiteral("outside/secret.png")), 10, 10, "PNG");
        savedPicture(root.file(QStringLiteral("recv/phone/thumb/x.png")), 10, 10, "PNG");
        QVERIFY(CReceivedFileList::files(root.file(QStringLiteral("recv")), path, QString()).isEmpty());
        // A listing that got through would leave a thumb folder behind. These three are the places
        // where "../outside", ".." and "phone/thumb" would put it.
        QVERIFY(!QFile::exists(root.file(QStringLiteral("outside/thumb"))));
        QVERIFY(!QFile::exists(root.file(QStringLiteral("thumb"))));
        QVERIFY(!QFile::exists(root.file(QStringLiteral("recv/phone/thumb/thumb"))));
    }

    void browseListKeepsPhotoPositions_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<int>>("positions");
        // Keys are the positions in the received array. The 5 at position 1 is dropped without
        // moving "b" up from 2.
        QTest::newRow("gaps") << QStringLiteral("[{\"photoUrl\":\"a\"},5,{\"photoUrl\":\"b\"}]") << QList<int>{0, 2};
        QTest::newRow("mistyped url") << QStringLiteral("[{\"photoUrl\":3},{\"photoUrl\":\"b\"}]") << QList<int>{1};
        QTest::newRow("not an array") << QStringLiteral("{\"photoUrl\":\"a\"}") << QList<int>();
        QTest::newRow("not JSON") << QStringLiteral("[{") << QList<int>();
    }
    void browseListKeepsPhotoPositions()
    {
        QFETCH(QString, json);
        QFETCH(QList<int>, positions);
        COnlineBrowseList list;
        // Starts from a filled list with a chosen position, so the checks show that new text
        // replaces both, even when it cannot be parsed.
        list.setFromJson(QStringLiteral("[{\"photoUrl\":\"old\"}]"));
        list.setPosition(0);
        // The result is true only when at least one photo was taken over.
        QCOMPARE(list.setFromJson(json), !positions.isEmpty());
        QCOMPARE(list.photos().keys(), positions);
        // The earlier position must not carry over to other photos: -1 means none is chosen.
        QCOMPARE(list.position(), -1);
    }
};

VMC_TEST_CLASS(TestReceivedFiles)
#include "tst_receivedfiles.moc"
