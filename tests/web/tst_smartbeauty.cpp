// Smart beauty: the working picture and its document properties, the copies
// sent at each service's limit, and the answers brought back to the working
// size (with their masked twin) or refused with the chain left as it was.

#include "TestMain.h"

#include "web/SmartBeautyController.h"
#include "OnlineImageWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtTest>

using namespace onlineimagetest;

namespace {

// Gives the size a picture file states. For a missing or unreadable file it is an invalid QSize,
// which equals none of the sizes expected here.
QSize sizeOf(const QString &path)
{
    return QImageReader(path).size();
}

} // namespace

class TestSmartBeauty : public QObject
{
    Q_OBJECT

private slots:
    void workingPicture()
    {
        Window window;
        CSmartBeautyController beauty(&window);
        // -5 is a value no real picture could produce, so an output that was written to by mistake
        // shows up.
        qint64 bytes = -5;
        int w = -5, h = -5;
        // Nothing selected: the outputs keep their values.
        beauty.doCreateSmartBeautyInitImage(bytes, w, h);
        QCOMPARE(w, -5);
        QVERIFY(window.properties.isEmpty());

        Picture *picture = window.add(QSize(600, 400), 1);
        // The picture has 600 × 400 pixels but is shown at 300.9 × 200.2. The working picture
        // follows the shown size with the fractions cut off, 300 × 200, not rounded up to 301.
        picture->setSize(QSizeF(300.9, 200.2), false, false);
        beauty.doCreateSmartBeautyInitImage(bytes, w, h);
        QCOMPARE(w, 300);
        QCOMPARE(h, 200);
        const QString original = window.properties.value(QStringLiteral("BeautyOriginal")).toString();
        QVERIFY(original.endsWith(QStringLiteral("_o.jpg")));
        // The chain starts with the original as its own newest picture.
        QCOMPARE(window.properties.value(QStringLiteral("BeautyEffectFile")).toString(), original);
        QCOMPARE(window.properties.value(QStringLiteral("BeautyOriginalFileW")).toInt(), 300);
        QCOMPARE(window.properties.value(QStringLiteral("BeautyOriginalFileH")).toInt(), 200);
        QCOMPARE(sizeOf(original), QSize(300, 200));
        // The byte count is the size of the file written, not of the pixels in memory.
        QCOMPARE(bytes, QFileInfo(original).size());
        // The twin's name is the working picture's with the last four characters, ".jpg",
        // replaced. An opaque picture gets no twin.
        QVERIFY(!QFile::exists(original.left(original.size() - 4) + QStringLiteral(".png")));

        // Transparent pixels: a ".png" twin of the working picture and a mask.
        for (int x = 0; x < 10; ++x)
            picture->pixels.setPixelColor(x, x, Qt::transparent);
        // Opening the window makes a fresh working picture by itself, so the property is read
        // again; the path read before belongs to the opaque version.
        beauty.doOpenSmartBeautyWindow(14);
        const QString second = window.properties.value(QStringLiteral("BeautyOriginal")).toString();
        QVERIFY(QFile::exists(second.left(second.size() - 4) + QStringLiteral(".png")));
        QVERIFY(window.user.value(QStringLiteral("bMask")).toBool());
        // The whole address is compared, so the names of the keys, spelled as they are here, and
        // their order are fixed. The 14 passed in comes out as strAppID.
        QCOMPARE(window.dialogs,
                 QStringList{QStringLiteral("KvOpenSmartBeautyDialog.qml?strAppID=14&image_width=300&image_heigth=200"
                                            "&image_size=")
                             + QString::number(QFileInfo(second).size())});
    }

    // operation, its arguments, whether it goes out and the size sent for a
    // 4000 × 3000 working picture.
    void requestCopies_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QSize>("sent");
        // The longer side is brought down to the service's limit: 4000 becomes 2000, and 3000
        // follows to 1500.
        QTest::newRow("face beauty at 2000") << 2 << QVariantList{1, 2, 3} << QSize(2000, 1500);
        // 4000 is below the limit of 5000, so the copy keeps its full size.
        QTest::newRow("retouch fits 5000") << 0 << QVariantList{40, 0} << QSize(4000, 3000);
        QTest::newRow("liquify fits 5000") << 1 << QVariantList{7} << QSize(4000, 3000);
        // A strength of 0 does not hold make-up back, whereas the operations further down send
        // nothing when all their values are 0.
        QTest::newRow("make-up with strength 0") << 3 << QVariantList{2, 0, 0} << QSize(2000, 1500);
        // The inner list is wrapped in a QVariant so that it remains a single argument. Without
        // the wrapping, the braces could be taken as a copy of the list, giving two arguments.
        QTest::newRow("tidy-up") << 4 << QVariantList{QVariant(QVariantList{1, 2})} << QSize(2000, 1500);
        // An invalid QSize marks a row in which no request may go out.
        QTest::newRow("face beauty all 0") << 2 << QVariantList{0, 0, 0} << QSize();
        QTest::newRow("retouch all 0") << 0 << QVariantList{0, 0} << QSize();
        QTest::newRow("liquify 0") << 1 << QVariantList{0} << QSize();
    }
    void requestCopies()
    {
        QFETCH(int, operation);
        QFETCH(QVariantList, args);
        QFETCH(QSize, sent);
        Window window;
        // The working picture and its properties are put in place directly, so this test does not
        // depend on doCreateSmartBeautyInitImage.
        const QString working = window.writePicture(QStringLiteral("portrait_o.jpg"), QSize(4000, 3000));
        window.properties.insert(QStringLiteral("BeautyOriginal"), working);
        window.properties.insert(QStringLiteral("BeautyEffectFile"), QString());
        CSmartBeautyController beauty(&window);
        // The numbers match the positions in the list of names further down; both have to be
        // changed together.
        auto send = [&] {
            switch (operation) {
            case 0: beauty.doRetouchSkin(true, args[0].toInt(), args[1].toInt()); break;
            case 1: beauty.doLiquifyFace(true, args[0].toInt()); break;
            case 2: beauty.doFaceBeauty(true, args[0].toInt(), args[1].toInt(), args[2].toInt()); break;
            case 3: beauty.doFaceMakeup(true, args[0].toInt(), args[1].toInt(), args[2].toInt()); break;
            default: beauty.doFaceTidyup(true, args[0].toList()); break;
            }
        };
        send();
        if (!sent.isValid()) {
            QVERIFY(window.faceRequests.isEmpty());
            return;
        }
        QCOMPARE(window.faceRequests.size(), 1);
        const QString copy = window.faceRequests.at(0).at(1).toString();
        // The copy sent lies beside its source, with "_s" added to the name, so the working
        // picture itself is not overwritten by the smaller version.
        QCOMPARE(copy, window.folder.filePath(QStringLiteral("portrait_o_s.jpg")));
        QCOMPARE(sizeOf(copy), sent);
        const QStringList names{"doRetouchSkin", "doLiquifyFace", "doFaceBeauty", "doFaceMakeup", "doFaceTidyup"};
        QCOMPARE(window.faceRequests.at(0).at(0).toString(), names.at(operation));
        // The arguments are passed on as given. The leading bool is not among them, as it only
        // chooses the source picture.
        QCOMPARE(window.faceRequests.at(0).at(2).toList(), args);
        // Again: the copy that is there already goes out.
        send();
        QCOMPARE(window.faceRequests.at(1).at(1).toString(), copy);
        // Without a document nothing is sent.
        window.document = false;
        send();
        QCOMPARE(window.faceRequests.size(), 2);
    }

    void theChainPicksItsSource()
    {
        Window window;
        const QString working = window.writePicture(QStringLiteral("w_o.jpg"), QSize(100, 80));
        const QString effect = window.writePicture(QStringLiteral("e1.jpg"), QSize(100, 80));
        window.properties.insert(QStringLiteral("BeautyOriginal"), working);
        CSmartBeautyController beauty(&window);
        // Makes e1.jpg the newest picture of the chain while the original property still names
        // w_o.jpg, so the two sources can be told apart.
        beauty.doUpSmartBeautyInitImage(effect);
        // With false the request builds on the newest picture, with true it starts again from the
        // original. The names of the copies checked below, e1_s.jpg and w_o_s.jpg, show which
        // source was taken.
        beauty.doLiquifyFace(false, 3);
        beauty.doLiquifyFace(true, 3);
        // Undone back to the start.
        beauty.doUpSmartBeautyInitImage(QString());
        // Undoing to the start leaves the property empty. It is not set back to the path of the
        // original.
        QCOMPARE(window.properties.value(QStringLiteral("BeautyEffectFile")).toString(), QString());
        QCOMPARE(window.faceRequests.at(0).at(1).toString(), window.folder.filePath(QStringLiteral("e1_s.jpg")));
        QCOMPARE(window.faceRequests.at(1).at(1).toString(), window.folder.filePath(QStringLiteral("w_o_s.jpg")));
    }

    void resultBroughtBackToTheWorkingSize_data()
    {
        QTest::addColumn<bool>("masked");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << false << QStringLiteral("r.jpg");
        QTest::newRow("masked twin beside") << true << QStringLiteral("r.jpg");
        QTest::newRow("masked twin over a png") << true << QStringLiteral("r.png");
    }
    void resultBroughtBackToTheWorkingSize()
    {
        QFETCH(bool, masked);
        QFETCH(QString, name);
        Window window;
        window.properties.insert(QStringLiteral("BeautyOriginal"),
                                 window.writePicture(QStringLiteral("w_o.jpg"), QSize(300, 200)));
        // These two properties give the size an answer is brought back to. The 150 × 100 result
        // below is therefore doubled to 300 × 200.
        window.properties.insert(QStringLiteral("BeautyOriginalFileW"), 300);
        window.properties.insert(QStringLiteral("BeautyOriginalFileH"), 200);
        if (masked) {
            // The mask has the size of the working picture, is white throughout and has one black
            // pixel in the corner.
            QImage mask(300, 200, QImage::Format_Grayscale8);
            mask.fill(255);
            mask.setPixel(0, 0, 0);
            const QString maskFile = window.folder.filePath(QStringLiteral("m_l.png"));
            QVERIFY(mask.save(maskFile));
            // The mask's flag and file are kept in the window's user values, not among the
            // document properties that hold the chain.
            window.user.insert(QStringLiteral("bMask"), true);
            window.user.insert(QStringLiteral("MaskFile"), maskFile);
        }
        const QString result = window.writePicture(name, QSize(150, 100));
        CSmartBeautyController beauty(&window);
        beauty.onReplyRetouchSkin(0, QString(), result);
        // The enlarged picture replaces the service's answer under the same path, so the path can
        // go into the chain unchanged.
        QCOMPARE(sizeOf(result), QSize(300, 200));
        QCOMPARE(window.properties.value(QStringLiteral("BeautyEffectFile")).toString(), result);
        // The page is told exactly once, with code 0, no message and the file.
        QCOMPARE(window.replies, (QList<QVariantList>{{0, QString(), result}}));
        const QString twin = CSmartBeautyController::maskedTwin(result);
        // The twin exists only when a mask was set; an unmasked result leaves nothing beside it.
        QCOMPARE(QFile::exists(twin), masked);
        if (masked) {
            const QImage picture(twin);
            QCOMPARE(picture.size(), QSize(300, 200));
            // The alpha channel is what the twin adds to the enlarged picture.
            QVERIFY(picture.hasAlphaChannel());
        }
    }

    // 0 failed, 1 not a picture, 2 the working picture deleted, 3 no document.
    void resultRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // A failure reported by the service is shown in the service's own words. The other three
        // rows are found out on this side and share one fixed message.
        QTest::newRow("failed") << 0 << QStringLiteral("The face is not found");
        QTest::newRow("not a picture") << 1 << QStringLiteral("IDS_SMART_BEAUTY_RESULT_ERR ERROR");
        QTest::newRow("working picture deleted") << 2 << QStringLiteral("IDS_SMART_BEAUTY_RESULT_ERR ERROR");
        QTest::newRow("no document") << 3 << QStringLiteral("IDS_SMART_BEAUTY_RESULT_ERR ERROR");
    }
    void resultRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        Window window;
        const QString working = window.writePicture(QStringLiteral("w_o.jpg"), QSize(300, 200));
        // The chain already has one step, so "left as it was" can be told apart from being emptied
        // or set back to the original.
        const QString before = window.writePicture(QStringLiteral("e1.jpg"), QSize(300, 200));
        window.properties.insert(QStringLiteral("BeautyOriginal"), working);
        window.properties.insert(QStringLiteral("BeautyEffectFile"), before);
        // The answer starts out as a good picture, so each row is refused for the one thing that
        // is broken in it.
        const QString result = window.writePicture(QStringLiteral("r.jpg"), QSize(150, 100));
        if (kind == 1) {
            // The file keeps its .jpg name but now holds JSON text, so it has to be judged by its
            // content and not by its ending.
            QFile file(result);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("{\"code\":0}");
        }
        if (kind == 2)
            QVERIFY(QFile::remove(working));
        // The document goes away only after the properties are in place, as when it is closed
        // while a request is still running.
        window.document = kind != 3;
        CSmartBeautyController beauty(&window);
        // Only the first row carries an error code. In the others the service reports success, and
        // the controller has to find the problem itself.
        beauty.onReplyRetouchSkin(kind == 0 ? 5 : 0, QStringLiteral("The face is not found"), result);
        QCOMPARE(window.messages, QStringList{message});
        QCOMPARE(window.properties.value(QStringLiteral("BeautyEffectFile")).toString(), before);
        // A refusal is still answered, exactly once and with a code other than 0, so the page
        // learns that its request is over.
        QCOMPARE(window.replies.size(), 1);
        QVERIFY(window.replies.at(0).at(0).toInt() != 0);
        // The earlier result must also be untouched on disk, not only still be named in the
        // property.
        QCOMPARE(sizeOf(before), QSize(300, 200));
    }
};

VMC_TEST_CLASS(TestSmartBeauty)
#include "tst_smartbeauty.moc"
