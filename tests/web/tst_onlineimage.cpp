// The online image commands: which picture is sent at which size, how the
// answers land on the page, and that a result for an object that left the
// page, a result that is no picture of the size sent, or a failure all leave
// the page as it was and end the wait.

#include "TestMain.h"

#include "web/OnlineImageController.h"
#include "OnlineImageWindow.h"
#include "FakePng.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace onlineimagetest;

namespace {

// Shapes an answer as the service gives it. strFilePath repeats the path of the picture that was
// sent, by which the controller finds the waiting request, and strResultFile names the returned
// picture.
QJsonObject reply(const QString &request, const QString &result)
{
    return QJsonObject{{QStringLiteral("strFilePath"), request}, {QStringLiteral("strResultFile"), result}};
}

} // namespace

// Each test builds its own Window, which stands in for the application and collects what was sent,
// shown and applied. The controller is then driven from both ends, by a user command and by a
// made-up answer.
class TestOnlineImage : public QObject
{
    Q_OBJECT

private slots:
    // The longer side is brought down to a limit and the other follows: 2000 x 1000 becomes 1280 x
    // 640 for a cut-out and 600 x 300 for face separation. For the sky, 1000 x 3000 gives 1280 /
    // 3000 * 1000 = 426.67, cut to 426.
    void sentAtTheTypesSize_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("written");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("cut-out") << 2 << QSize(2000, 1000) << QSize(1280, 640) << QStringLiteral("_o.jpg");
        QTest::newRow("face separation") << 0 << QSize(2000, 1000) << QSize(600, 300) << QStringLiteral("_o.jpg");
        QTest::newRow("sky split") << 4 << QSize(1000, 3000) << QSize(426, 1280) << QStringLiteral("_o.png");
        // Already below the limit, so it is sent at its own size and not enlarged.
        QTest::newRow("cut-out 33 x 20") << 2 << QSize(33, 20) << QSize(33, 20) << QStringLiteral("_o.jpg");
    }
    void sentAtTheTypesSize()
    {
        QFETCH(int, type);
        QFETCH(QSize, picture);
        QFETCH(QSize, written);
        QFETCH(QString, suffix);
        Window window;
        window.add(picture, 7);
        COnlineImageController images(&window);
        // "type" is put among the page's values deliberately; the check below makes sure it does
        // not travel to the service.
        images.doOnlineImageProcess(type, {{QStringLiteral("blur"), 5}, {QStringLiteral("type"), 1}});
        QCOMPARE(window.sent.size(), 1);
        QCOMPARE(window.sent.at(0).first, type);
        const QJsonObject json = window.sent.at(0).second;
        const QString path = json.value(QStringLiteral("image")).toString();
        QVERIFY(path.startsWith(window.dataPath() + QStringLiteral("tmp/")));
        QVERIFY(path.endsWith(suffix));
        // Reads the written file back, since the width and height in the request have to describe
        // that file and not the picture on the page.
        QCOMPARE(QImage(path).size(), written);
        QCOMPARE(json.value(QStringLiteral("width")).toInt(), written.width());
        QCOMPARE(json.value(QStringLiteral("height")).toInt(), written.height());
        QVERIFY(!json.contains(QStringLiteral("type")));
        // "size" belongs to the face separation request, type 0, and must be missing from the
        // other types in this table.
        QCOMPARE(json.contains(QStringLiteral("size")), type == 0);
        // The sky split leaves the mask source empty; the cut-out and the face separation set it.
        QCOMPARE(window.maskSource, type == 4 ? QString() : QStringLiteral("online_cut_out"));

        // The same picture again reuses its file.
        images.doOnlineImageProcess(type, QVariantMap());
        // The values given differ between the two calls but the picture does not, so the path must
        // be the same. Both requests are still sent.
        QCOMPARE(window.sent.at(1).second.value(QStringLiteral("image")).toString(), path);
    }

    // A 32 x 32 picture is turned down before anything is sent. As no answer will ever come, the
    // refusal itself has to report progress 100 and end the wait.
    void smallCutoutRefused()
    {
        Window window;
        window.add(QSize(32, 32), 7);
        COnlineImageController images(&window);
        images.doOnlineCutout();
        QVERIFY(window.sent.isEmpty());
        QCOMPARE(window.messages, QStringList{QStringLiteral("IDS_TEXT_SMALLER_SIZE ERROR")});
        QCOMPARE(window.progresses, QList<int>{100});
        QCOMPARE(window.waitsEnded, 1);
    }

    // With no connection to the service a request never leaves: nothing
    // waits for its answer and the user is told.
    void unsentRequestEndsTheWait_data()
    {
        // Face separation differs from the other two: no message and no end of the wait are
        // expected, though its progress still has to reach 100.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("waitsEnded");
        QTest::newRow("cut-out") << 2 << "IDS_MSGBOX_CUTOUT_ERR ERROR" << 1;
        QTest::newRow("super resolution") << 3 << "IDS_MSGBOX_SUPER_POINTS_ERR ERROR" << 1;
        QTest::newRow("face separation") << 0 << QString() << 0;
    }
    void unsentRequestEndsTheWait()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(int, waitsEnded);
        Window window;
        window.add(QSize(200, 100), 7);
        window.connected = false;
        COnlineImageController images(&window);
        // Super resolution has a command of its own that takes the enlargement factor; the other
        // types share the general one.
        if (type == COnlineImageController::SuperResolution)
            images.doOnlineSuperPoints({{QStringLiteral("times"), 2}});
        else
            images.doOnlineImageProcess(type, QVariantMap());
        QVERIFY(window.sent.isEmpty());
        // An empty message in the table means that no message is shown, not that an empty one is,
        // hence the switch to an empty list.
        QCOMPARE(window.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(window.progresses, QList<int>{100});
        QCOMPARE(window.waitsEnded, waitsEnded);
    }

    // Stylizing is request type 1 and adds the style's own values to the picture. It sends a PNG,
    // where the cut-out and face separation send a JPEG.
    void stylizeCarriesTheStyle()
    {
        Window window;
        window.add(QSize(100, 50), 7);
        COnlineImageController images(&window);
        images.doOnlineImageStylize({{QStringLiteral("style_channels"), 3},
                                     {QStringLiteral("style_image"), QStringLiteral("/s.png")},
                                     {QStringLiteral("style_ratio"), 40},
                                     {QStringLiteral("color_ratio"), 60}});
        QCOMPARE(window.sent.size(), 1);
        const QJsonObject json = window.sent.at(0).second;
        QCOMPARE(window.sent.at(0).first, 1);
        QCOMPARE(json.value(QStringLiteral("style_channels")).toInt(), 3);
        QCOMPARE(json.value(QStringLiteral("style_image")).toString(), QStringLiteral("/s.png"));
        QCOMPARE(json.value(QStringLiteral("image_styled_type")).toString(), QStringLiteral("png"));
        // toInt() gives 0 for a missing key too, so this holds whether the width is sent as 0 or
        // left out.
        QCOMPARE(json.value(QStringLiteral("style_image_width")).toInt(), 0);
        QVERIFY(json.value(QStringLiteral("image")).toString().endsWith(QStringLiteral("_o.png")));
    }

    // Results: 0 a good one, 1 its object deleted, 2 not a picture, 3 another
    // size, 4 a failure code, 5 the AI selection's own, 6 timed out.
    void cutoutResult_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("applied") << 0 << true << QStringList();
        // An object the user has deleted is no error: the result is dropped without a message,
        // unlike a bad file.
        QTest::newRow("object deleted") << 1 << false << QStringList();
        QTest::newRow("not a picture") << 2 << false << QStringList{QStringLiteral("IDS_MSGBOX_CUTOUT_ERR ERROR")};
        QTest::newRow("another size") << 3 << false << QStringList{QStringLiteral("IDS_MSGBOX_CUTOUT_ERR ERROR")};
        QTest::newRow("failed") << 4 << false << QStringList{QStringLiteral("IDS_MSGBOX_CUTOUT_ERR ERROR")};
        QTest::newRow("AI selection") << 5 << false << QStringList();
        // A timeout has its own text, apart from the general cut-out error.
        QTest::newRow("timed out") << 6 << false << QStringList{QStringLiteral("IDS_MSGBOX_CUTTIME_ERR ERROR")};
    }
    void cutoutResult()
    {
        QFETCH(int, kind);
        QFETCH(bool, applied);
        QFETCH(QStringList, messages);
        Window window;
        window.add(QSize(200, 100), 42);
        COnlineImageController images(&window);
        images.doOnlineCutout();
        // value(0) yields an empty entry when nothing was sent, so a missing request fails at the
        // check below instead of reading past the list. The path has to come from the request
        // itself, because the answer is matched by it.
        const QString request = window.sent.value(0).second.value(QStringLiteral("image")).toString();
        QVERIFY(!request.isEmpty());
        // The picture is under the size limit and was sent as 200 x 100, so a cut-out must come
        // back at just that size. Kind 3 writes 100 x 100 and has to be refused.
        QString result = window.writePicture(QStringLiteral("r.png"), kind == 3 ? QSize(100, 100) : QSize(200, 100));
        // The file keeps its .png name but holds text, so the name alone must not be enough to
        // accept it. The local QFile closes at the end of the block, before the controller reads
        // the file.
        if (kind == 2) {
            QFile file(result);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("<html>no picture</html>");
        }
        if (kind == 1) {
            // Done after the request went out, so the object disappears while the answer is on its
            // way. Page and selection are both cleared, leaving no way to reach it.
            window.page.clear();
            window.selected = nullptr;
        }
        window.aiSelection = kind == 5;
        // 3 is a failure and -1 a timeout. The other kinds arrive with code 0, so a deleted
        // object, a bad file or a wrong size has to be noticed despite the reported success.
        const int code = kind == 4 ? 3 : kind == 6 ? -1 : 0;
        images.onImageUserProcessResult(2, code, reply(request, result));
        QCOMPARE(window.applied.size(), applied ? 1 : 0);
        if (applied)
            QCOMPARE(window.applied.at(0), result + QStringLiteral("|42|matting"));
        QCOMPARE(window.messages, messages);
        // The same for each kind: whether applied, dropped or refused, an answer ends the wait
        // exactly once.
        QCOMPARE(window.waitsEnded, 1);
        // The entry is gone: the same answer again changes nothing.
        window.applied.clear();
        // Sent again with code 0 whatever the first code was. After a failure or timeout, a good
        // late answer therefore finds no waiting request and is not applied.
        images.onImageUserProcessResult(2, 0, reply(request, result));
        QVERIFY(window.applied.isEmpty());
    }

    // Answers for this type come through onImageProcessResult(), with the two paths as plain
    // arguments instead of a JSON object.
    void faceSeparationAlwaysClosesTheAnimation()
    {
        Window window;
        window.add(QSize(200, 100), 9);
        COnlineImageController images(&window);
        // No request was made for this path, so there is no object to apply the result to, but the
        // progress must still reach 100 or the animation would stay open.
        images.onImageProcessResult(0, 0, QStringLiteral("/unknown_o.jpg"), QStringLiteral("/r.png"));
        QVERIFY(window.applied.isEmpty());
        QCOMPARE(window.progresses, QList<int>{100});
        images.doOnlineFaceSeparate(QVariantMap());
        const QString request = window.sent.value(0).second.value(QStringLiteral("image")).toString();
        const QString result = window.writePicture(QStringLiteral("r.png"), QSize(200, 100));
        images.onImageProcessResult(0, 0, request, result);
        // The key 9 in the applied entry shows that the result went to the object whose picture
        // was sent.
        QCOMPARE(window.applied, QStringList{result + QStringLiteral("|9|matting")});
    }

    void skySplit_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("textChunk"); // -1: none; else the bytes its length claims (0: its own)
        QTest::newRow("grey mask inverted") << int(QImage::Format_Grayscale8) << 0 << QString() << qint64(-1);
        QTest::newRow("colour mask unchanged") << int(QImage::Format_RGB32) << 0 << QString() << qint64(-1);
        // A failure code and an unusable result file have different texts. This row expects
        // IDS_MSGBOX_SPLIT_SKY_ERR and the last one IDS_MSGBOX_SPLITSKY_ERR; the ids differ by a
        // single underscore, so take care when editing them.
        QTest::newRow("failed") << int(QImage::Format_RGB32) << 2 << QStringLiteral("IDS_MSGBOX_SPLIT_SKY_ERR ERROR")
                                << qint64(-1);
        QTest::newRow("text chunk inside the file")
            << int(QImage::Format_Grayscale8) << 0 << QString() << qint64(0);
        // A small answer that would take 1.5 GB as it is read is refused unread.
        QTest::newRow("text chunk claiming 1.5 GB")
            << int(QImage::Format_Grayscale8) << 0 << QStringLiteral("IDS_MSGBOX_SPLITSKY_ERR ERROR")
            << qint64(0x60000025);
    }
    void skySplit()
    {
        QFETCH(int, format);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(qint64, textChunk);
        Window window;
        // Kept so that the commands the controller sends to this object can be read afterwards.
        Picture *picture = window.add(QSize(300, 200), 5);
        COnlineImageController images(&window);
        images.doSplitTheSky();
        const QString request = window.sent.value(0).second.value(QStringLiteral("image")).toString();
        const QString result = window.writePicture(QStringLiteral("sky.png"), QSize(300, 200), QImage::Format(format));
        // The chunk is added before the answer is delivered. With 0 it claims its true length and
        // the file stays usable; with the huge claim resultSize() must come back invalid, which is
        // what the empty or filled message stands for.
        if (textChunk >= 0) {
            QVERIFY(vmctest::addTextChunk(result, quint32(textChunk)));
            QCOMPARE(COnlineImageController::resultSize(result).isValid(), message.isEmpty());
        }
        images.onImageUserProcessResult(4, code, reply(request, result));
        QCOMPARE(window.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(window.waitsEnded, 1);
        QVERIFY(window.progresses.contains(100));
        // A mask leads to exactly one command, and any error message goes with none.
        QCOMPARE(picture->commands.size(), message.isEmpty() ? 1 : 0);
        if (code != 0)
            return;
        // With code 0 the result file is removed whether its mask was applied or refused. The
        // failed row has returned before this check.
        QVERIFY(!QFile::exists(result));
        if (!message.isEmpty())
            return;
        // The stream carries no type marks, so the values must be read in the order and with the
        // types they were written: number, two strings, image. atEnd() below then shows that
        // nothing more was added.
        QDataStream in(picture->commands.at(0));
        qint32 command = 0;
        QString id, action;
        QImage mask;
        in >> command >> id >> action >> mask;
        QCOMPARE(command, 106);
        QCOMPARE(id, QStringLiteral("mask"));
        QCOMPARE(action, QStringLiteral("confirm"));
        QVERIFY(in.atEnd());
        QCOMPARE(mask.size(), QSize(300, 200));
        // The grey mask comes back inverted, so the sampled pixel is black; the colour mask passes
        // through and keeps its red.
        if (format == QImage::Format_Grayscale8)
            QCOMPARE(qGray(mask.pixel(3, 3)), 0);
        else
            QCOMPARE(mask.pixelColor(3, 3), QColor(Qt::red));
        QCOMPARE(picture->flags, QList<bool>{true});
    }

    void skyMaskNotAPicture()
    {
        Window window;
        window.add(QSize(300, 200), 5);
        COnlineImageController images(&window);
        const QString junk = window.folder.filePath(QStringLiteral("junk.png"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("junk");
        // Closed first, so that the text is on disk when the controller opens the file.
        file.close();
        // The mask is refused and the file is deleted all the same, so a bad result does not stay
        // behind.
        QVERIFY(!images.splitSkyApplyMask(junk));
        QVERIFY(!QFile::exists(junk));
        QVERIFY(window.selected->commands.isEmpty());
    }

    // Pins the exact bytes, since whoever reads the command relies on this layout. Numbers are
    // 32-bit with the high byte first, and a QString is its length in bytes followed by UTF-16:
    // "r" is 00000002 0072, and the seven letters of "confirm" take 14 bytes, 0000000e.
    void commandBytes()
    {
        const QByteArray fill = COnlineImageController::aiFillCommand(QStringLiteral("r"), QStringLiteral("m"));
        QCOMPARE(fill.toHex(), QByteArray("0000006d"
                                          "00000008" "61695f66696c6c00"
                                          "0000000e" "0063006f006e006600690072006d"
                                          "00000002" "0072"
                                          "00000002" "006d"));
        // Only the beginning is compared because the image data follows it. The leading 0000006a
        // is 106, the command number skySplit() reads back.
        const QByteArray sky = COnlineImageController::skyMaskCommand(QImage());
        QVERIFY(sky.toHex().startsWith("0000006a" "00000008" "006d00610073006b"
                                       "0000000e" "0063006f006e006600690072006d"));
    }

    void recognitionFill_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("commands");
        QTest::newRow("applied") << 0 << int(OT_IMAGE) << 1;
        // The answer is good, but the selected object is not a picture, so no command is sent and
        // no message appears.
        QTest::newRow("no picture selected") << 0 << int(OT_TEXT) << 0;
        QTest::newRow("failed") << 5 << int(OT_IMAGE) << 0;
    }
    void recognitionFill()
    {
        QFETCH(int, code);
        QFETCH(int, type);
        QFETCH(int, commands);
        Window window;
        Picture *picture = window.add(QSize(30, 30), 1);
        // Changes the type of the object already selected, so the controller has to look at the
        // type when the answer arrives.
        picture->setType(type);
        COnlineImageController images(&window);
        // No request comes first: this answer is not matched by a path but goes to the selected
        // object. The text "busy" is present in each row and must be shown only when the code is
        // not 0.
        images.onReplyAiRecognitionFilling(code, QJsonObject{{QStringLiteral("message"), QStringLiteral("busy")},
                                                             {QStringLiteral("strResultFile"), QStringLiteral("r")},
                                                             {QStringLiteral("maskFileUrl"), QStringLiteral("m")}});
        QCOMPARE(window.progresses, QList<int>{100});
        QCOMPARE(picture->commands.size(), commands);
        if (commands)
            QCOMPARE(picture->commands.at(0), COnlineImageController::aiFillCommand(QStringLiteral("r"), QStringLiteral("m")));
        QCOMPARE(window.messages, code ? QStringList{QStringLiteral("busy")} : QStringList());
    }
    // The flag is false for a picture within the limits. 32 x 1080 lies on two of them and still
    // counts as inside, while 1921 or 31 wide, or 1081 high, turns it to true.
    void superPointsWindowFlag_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("pageData");
        QTest::newRow("wider than 1920") << QSize(1921, 1000) << QStringLiteral("dealwith=true&width=1921&height=1000");
        QTest::newRow("32 x 1080") << QSize(32, 1080) << QStringLiteral("dealwith=false&width=32&height=1080");
        QTest::newRow("narrower than 32") << QSize(31, 500) << QStringLiteral("dealwith=true&width=31&height=500");
        QTest::newRow("taller than 1080") << QSize(500, 1081) << QStringLiteral("dealwith=true&width=500&height=1081");
    }
    void superPointsWindowFlag()
    {
        QFETCH(QSize, size);
        QFETCH(QString, pageData);
        Window window;
        window.add(size, 3);
        COnlineImageController images(&window);
        images.dolineSuperPointsWindow();
        QCOMPARE(window.dialogs, QStringList{QStringLiteral("KvObjectSettingOnlineSuperPoints.qml?") + pageData});
        // Opening the page does not end the wait; that is left to closing it or to the answer.
        QCOMPARE(window.waitsEnded, 0);
    }

    // Closed without a request, the page ends a start-up wait; once a request
    // is out its answer does. Without a selection nothing opens.
    void superPointsWindowEndsTheWait()
    {
        Window window;
        COnlineImageController images(&window);
        images.dolineSuperPointsWindow();
        QVERIFY(window.dialogs.isEmpty());
        // With nothing selected no page opens that could end the wait later, so the command has to
        // end it at once.
        QCOMPARE(window.waitsEnded, 1);

        window.add(QSize(200, 100), 3);
        images.dolineSuperPointsWindow();
        images.superPointsWindowClosed();
        // The count runs on through the test: one from the missing selection, one from closing the
        // page without a request.
        QCOMPARE(window.waitsEnded, 2);

        images.dolineSuperPointsWindow();
        images.doOnlineSuperPoints({{QStringLiteral("mode"), QStringLiteral("photo")}, {QStringLiteral("times"), 2}});
        images.superPointsWindowClosed();
        // Still 2: a request is out now, so closing the page leaves the wait to its answer.
        QCOMPARE(window.waitsEnded, 2);
    }

    void superPointsSent()
    {
        Window window;
        Picture *picture = window.add(QSize(400, 300), 3);
        // Drawn at another size than shown: sent at the shown size.
        picture->setSize(QSizeF(200.7, 150.2), false, false);
        // Ten transparent pixels on the diagonal are enough for the picture to count as not
        // opaque, so a mask has to be kept.
        for (int x = 0; x < 10; ++x)
            picture->pixels.setPixelColor(x, x, Qt::transparent);
        COnlineImageController images(&window);
        // The page's values arrive as they come: the mode as text, the factor as int.
        images.doOnlineSuperPoints({{QStringLiteral("mode"), 4}, {QStringLiteral("times"), QStringLiteral("4")}});
        QCOMPARE(window.sent.size(), 1);
        QCOMPARE(window.sent.at(0).first, 3);
        const QJsonObject json = window.sent.at(0).second;
        // keys() is sorted and compared whole, so no other value may slip into the request. The
        // mask details stay in the window's user values.
        QCOMPARE(json.keys(), (QStringList{"mode", "name", "times"}));
        // The page gave the mode as a number and the factor as text; the request needs them the
        // other way round, "4" as text and 4 as a number.
        QCOMPARE(json.value(QStringLiteral("mode")).toString(), QStringLiteral("4"));
        QCOMPARE(json.value(QStringLiteral("times")).toInt(), 4);
        const QString path = json.value(QStringLiteral("name")).toString();
        QVERIFY(path.startsWith(window.dataPath() + QStringLiteral("tmp/")));
        QVERIFY(path.endsWith(QStringLiteral("_o.png")));
        // The shown size of 200.7 x 150.2 is cut to whole pixels, not rounded, which would have
        // made the width 201.
        QCOMPARE(QImage(path).size(), QSize(200, 150));
        QCOMPARE(window.user.value(QStringLiteral("times")).toInt(), 4);
        // Its transparent corner kept a mask for the result.
        QCOMPARE(window.user.value(QStringLiteral("bMask")).toBool(), true);
        QVERIFY(QFile::exists(window.user.value(QStringLiteral("MaskFile")).toString()));

        // An opaque picture clears the mask flag; without a page nothing is sent.
        window.selected->pixels.fill(Qt::blue);
        images.doOnlineSuperPoints({{QStringLiteral("times"), 2}});
        QCOMPARE(window.user.value(QStringLiteral("bMask")).toBool(), false);
        // From here on there is no page, so the third command must be refused.
        window.hasPage = false;
        images.doOnlineSuperPoints({{QStringLiteral("times"), 2}});
        // Two of the three commands went out. The refused one ended its wait itself, which is the
        // single end counted below; the other two still wait for answers.
        QCOMPARE(window.sent.size(), 2);
        QCOMPARE(window.waitsEnded, 1);
    }

    // 0 a picture, 1 not a picture, 2 too large, 3 failed, 4 timed out, 5 no paths.
    void superPointsResult_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("opened") << 0 << true << QStringLiteral("IDS_LABEL_SUPER_POINTS_SUCCESSFUL INFO");
        QTest::newRow("not a picture") << 1 << false << QStringLiteral("IDS_MSGBOX_SUPER_POINTS_ERR ERROR");
        QTest::newRow("too large") << 2 << false << QStringLiteral("IDS_MSGBOX_SUPER_POINTS_ERR ERROR");
        QTest::newRow("failed") << 3 << false << QStringLiteral("IDS_MSGBOX_SUPER_POINTS_ERR ERROR");
        QTest::newRow("timed out") << 4 << false << QStringLiteral("IDS_MSGBOX_CUTTIME_ERR ERROR");
        QTest::newRow("no paths") << 5 << false << QStringLiteral("IDS_LABEL_SUPER_POINTS_SUCCESSFUL INFO");
    }
    void superPointsResult()
    {
        QFETCH(int, kind);
        QFETCH(bool, opened);
        QFETCH(QString, message);
        Window window;
        window.add(QSize(200, 100), 3);
        COnlineImageController images(&window);
        images.doOnlineSuperPoints({{QStringLiteral("times"), 2}});
        // This request keeps its picture path under "name", where the other types use "image".
        const QString request = window.sent.value(0).second.value(QStringLiteral("name")).toString();
        // An enlarged answer is not held to the size sent.
        QString result = window.writePicture(QStringLiteral("big.png"), QSize(400, 200));
        if (kind == 1) {
            QFile file(result);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("<html>no picture</html>");
        } else if (kind == 2) {
            // A header claiming 20000 × 20000 is refused unread.
            QFile file(result);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Just a header with no pixels behind it: 400 million pixels are claimed by a file of
            // a few bytes, so the refusal has to rest on the stated size, before any decoding.
            file.write("P5\n20000 20000\n255\n");
        }
        // 7 is a failure and -1 a timeout. The unreadable and the oversized file come with code 0,
        // so they must be caught by looking at the file itself.
        const int code = kind == 3 ? 7 : kind == 4 ? -1 : 0;
        images.onImageUserProcessResult(3, code, kind == 5 ? QJsonObject() : reply(request, result));
        QCOMPARE(window.opened, opened ? QStringList{result} : QStringList());
        QCOMPARE(window.messages, QStringList{message});
        QCOMPARE(window.progresses, QList<int>{100});
        // Each kind ends the wait once and reports progress 100 once, whatever became of the
        // picture.
        QCOMPARE(window.waitsEnded, 1);
    }

    void snapshotForAIText()
    {
        Window window;
        COnlineImageController images(&window);
        // The two conditions are tried one after the other: no document first, then a document
        // without a page. Either gives an empty path.
        window.document = false;
        QCOMPARE(images.saveFileForAIText(), QString());
        window.document = true;
        window.hasPage = false;
        QCOMPARE(images.saveFileForAIText(), QString());
        window.hasPage = true;
        // Larger than the snapshot may be: the width comes down from 2000 to 800 and the height
        // follows by the same factor of 0.4, from 1000 to 400.
        window.pageImage = QImage(2000, 1000, QImage::Format_RGB32);
        window.pageImage.fill(Qt::white);
        const QString path = images.saveFileForAIText();
        QVERIFY(path.startsWith(window.dataPath() + QStringLiteral("tmp/")));
        // The name is eight digits, an underscore and six digits, directly after the last slash.
        QVERIFY(QRegularExpression(QStringLiteral("/\\d{8}_\\d{6}\\.jpg$")).match(path).hasMatch());
        QCOMPARE(QImage(path).size(), QSize(800, 400));
        // No override cursor may remain set once the snapshot is saved, or the application would
        // go on showing it.
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

// As this class too is declared in a .cpp file, its moc file is included after it.
VMC_TEST_CLASS(TestOnlineImage)
#include "tst_onlineimage.moc"
