// The online image commands: which picture is sent at which size, how the
// answers land on the page, and that a result for an object that left the
// page, a result that is no picture of the size sent, or a failure all leave
// the page as it was and end the wait.

#include "TestMain.h"

#include "web/OnlineImageController.h"
#include "web/OnlineImageHost.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A picture that hands out its pixels and keeps the effect commands set on it.
class Picture : public CBaseObject
{
public:
    Picture(const QImage &image, qint64 id)
        : pixels(image)
    {
        setObjectType(OT_IMAGE);
        setObjId(id);
    }
    void setType(int type) { setObjectType(type); }
    QImage getImageByName(const QString &name, void *, int) override
    {
        return name == QLatin1String("original") ? pixels : QImage();
    }
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        if (id != 202)
            return CBaseObject::SetSpecialProperty(id, stream, flag);
        commands << stream.device()->readAll();
        flags << flag;
        return true;
    }
    QImage pixels;
    QList<QByteArray> commands;
    QList<bool> flags;
};

class Window : public IOnlineImageHost
{
public:
    CKVRootObject *selectedObject() override { return selected; }
    CKVRootObject *findObjectByKey(const QString &key) override
    {
        for (auto &p : page)
            if (p->getObjectKey() == key)
                return p.get();
        return nullptr;
    }
    QString dataPath() override { return folder.path() + QLatin1Char('/'); }
    QString imageStem(const QImage &image) override { return QString::number(image.cacheKey() & 0xffff, 16) + QString::number(image.width()); }
    void sendImageProcess(int type, const QString &json) override
    {
        sent << qMakePair(type, QJsonDocument::fromJson(json.toUtf8()).object());
    }
    void setMaskSource(const QString &source) override { maskSource = source; }
    void applyDownload(const QString &file, const QString &key, const QString &kind) override
    {
        applied << (file + QLatin1Char('|') + key + QLatin1Char('|') + kind);
    }
    void progress(int value) override { progresses << value; }
    void showMessage(const QString &key, const QString &, const QString &icon) override { messages << key + QLatin1Char(' ') + icon; }
    void showReplyMessage(const QString &message) override { messages << message; }
    bool takeMattingResult(int, int, const QJsonObject &) override { return aiSelection; }
    void endOnlineWait() override { ++waitsEnded; }

    Picture *add(const QSize &size, qint64 id)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(20, 120, 200));
        page.push_back(std::make_unique<Picture>(image, id));
        selected = page.back().get();
        return selected;
    }
    QString writePicture(const QString &name, const QSize &size, QImage::Format format = QImage::Format_RGB32)
    {
        QImage image(size, format);
        image.fill(format == QImage::Format_Grayscale8 ? Qt::white : Qt::red);
        const QString path = folder.filePath(name);
        image.save(path);
        return path;
    }

    QTemporaryDir folder;
    std::vector<std::unique_ptr<Picture>> page;
    Picture *selected = nullptr;
    QList<QPair<int, QJsonObject>> sent;
    QStringList applied, messages;
    QList<int> progresses;
    QString maskSource;
    bool aiSelection = false;
    int waitsEnded = 0;
};

QJsonObject reply(const QString &request, const QString &result)
{
    return QJsonObject{{QStringLiteral("strFilePath"), request}, {QStringLiteral("strResultFile"), result}};
}

} // namespace

class TestOnlineImage : public QObject
{
    Q_OBJECT

private slots:
    void sentAtTheTypesSize_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("written");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("cut-out") << 2 << QSize(2000, 1000) << QSize(1280, 640) << QStringLiteral("_o.jpg");
        QTest::newRow("face separation") << 0 << QSize(2000, 1000) << QSize(600, 300) << QStringLiteral("_o.jpg");
        QTest::newRow("sky split") << 4 << QSize(1000, 3000) << QSize(426, 1280) << QStringLiteral("_o.png");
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
        images.doOnlineImageProcess(type, {{QStringLiteral("blur"), 5}, {QStringLiteral("type"), 1}});
        QCOMPARE(window.sent.size(), 1);
        QCOMPARE(window.sent.at(0).first, type);
        const QJsonObject json = window.sent.at(0).second;
        const QString path = json.value(QStringLiteral("image")).toString();
        QVERIFY(path.startsWith(window.dataPath() + QStringLiteral("tmp/")));
        QVERIFY(path.endsWith(suffix));
        QCOMPARE(QImage(path).size(), written);
        QCOMPARE(json.value(QStringLiteral("width")).toInt(), written.width());
        QCOMPARE(json.value(QStringLiteral("height")).toInt(), written.height());
        QVERIFY(!json.contains(QStringLiteral("type")));
        QCOMPARE(json.contains(QStringLiteral("size")), type == 0);
        QCOMPARE(window.maskSource, type == 4 ? QString() : QStringLiteral("online_cut_out"));

        // The same picture again reuses its file.
        images.doOnlineImageProcess(type, QVariantMap());
        QCOMPARE(window.sent.at(1).second.value(QStringLiteral("image")).toString(), path);
    }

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
        QTest::newRow("object deleted") << 1 << false << QStringList();
        QTest::newRow("not a picture") << 2 << false << QStringList{QStringLiteral("IDS_MSGBOX_CUTOUT_ERR ERROR")};
        QTest::newRow("another size") << 3 << false << QStringList{QStringLiteral("IDS_MSGBOX_CUTOUT_ERR ERROR")};
        QTest::newRow("failed") << 4 << false << QStringList{QStringLiteral("IDS_MSGBOX_CUTOUT_ERR ERROR")};
        QTest::newRow("AI selection") << 5 << false << QStringList();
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
        const QString request = window.sent.value(0).second.value(QStringLiteral("image")).toString();
        QVERIFY(!request.isEmpty());
        QString result = window.writePicture(QStringLiteral("r.png"), kind == 3 ? QSize(100, 100) : QSize(200, 100));
        if (kind == 2) {
            QFile file(result);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("<html>no picture</html>");
        }
        if (kind == 1) {
            window.page.clear();
            window.selected = nullptr;
        }
        window.aiSelection = kind == 5;
        const int code = kind == 4 ? 3 : kind == 6 ? -1 : 0;
        images.onImageUserProcessResult(2, code, reply(request, result));
        QCOMPARE(window.applied.size(), applied ? 1 : 0);
        if (applied)
            QCOMPARE(window.applied.at(0), result + QStringLiteral("|42|matting"));
        QCOMPARE(window.messages, messages);
        QCOMPARE(window.waitsEnded, 1);
        // The entry is gone: the same answer again changes nothing.
        window.applied.clear();
        images.onImageUserProcessResult(2, 0, reply(request, result));
        QVERIFY(window.applied.isEmpty());
    }

    void faceSeparationAlwaysClosesTheAnimation()
    {
        Window window;
        window.add(QSize(200, 100), 9);
        COnlineImageController images(&window);
        images.onImageProcessResult(0, 0, QStringLiteral("/unknown_o.jpg"), QStringLiteral("/r.png"));
        QVERIFY(window.applied.isEmpty());
        QCOMPARE(window.progresses, QList<int>{100});
        images.doOnlineFaceSeparate(QVariantMap());
        const QString request = window.sent.value(0).second.value(QStringLiteral("image")).toString();
        const QString result = window.writePicture(QStringLiteral("r.png"), QSize(200, 100));
        images.onImageProcessResult(0, 0, request, result);
        QCOMPARE(window.applied, QStringList{result + QStringLiteral("|9|matting")});
    }

    void skySplit_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("grey mask inverted") << int(QImage::Format_Grayscale8) << 0 << QString();
        QTest::newRow("colour mask unchanged") << int(QImage::Format_RGB32) << 0 << QString();
        QTest::newRow("failed") << int(QImage::Format_RGB32) << 2 << QStringLiteral("IDS_MSGBOX_SPLIT_SKY_ERR ERROR");
    }
    void skySplit()
    {
        QFETCH(int, format);
        QFETCH(int, code);
        QFETCH(QString, message);
        Window window;
        Picture *picture = window.add(QSize(300, 200), 5);
        COnlineImageController images(&window);
        images.doSplitTheSky();
        const QString request = window.sent.value(0).second.value(QStringLiteral("image")).toString();
        const QString result = window.writePicture(QStringLiteral("sky.png"), QSize(300, 200), QImage::Format(format));
        images.onImageUserProcessResult(4, code, reply(request, result));
        QCOMPARE(window.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(window.waitsEnded, 1);
        QVERIFY(window.progresses.contains(100));
        QCOMPARE(picture->commands.size(), code == 0 ? 1 : 0);
        if (code != 0)
            return;
        QVERIFY(!QFile::exists(result));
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
        file.close();
        QVERIFY(!images.splitSkyApplyMask(junk));
        QVERIFY(!QFile::exists(junk));
        QVERIFY(window.selected->commands.isEmpty());
    }

    void commandBytes()
    {
        const QByteArray fill = COnlineImageController::aiFillCommand(QStringLiteral("r"), QStringLiteral("m"));
        QCOMPARE(fill.toHex(), QByteArray("0000006d"
                                          "00000008" "61695f66696c6c00"
                                          "0000000e" "0063006f006e006600690072006d"
                                          "00000002" "0072"
                                          "00000002" "006d"));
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
        picture->setType(type);
        COnlineImageController images(&window);
        images.onReplyAiRecognitionFilling(code, QJsonObject{{QStringLiteral("message"), QStringLiteral("busy")},
                                                             {QStringLiteral("strResultFile"), QStringLiteral("r")},
                                                             {QStringLiteral("maskFileUrl"), QStringLiteral("m")}});
        QCOMPARE(window.progresses, QList<int>{100});
        QCOMPARE(picture->commands.size(), commands);
        if (commands)
            QCOMPARE(picture->commands.at(0), COnlineImageController::aiFillCommand(QStringLiteral("r"), QStringLiteral("m")));
        QCOMPARE(window.messages, code ? QStringList{QStringLiteral("busy")} : QStringList());
    }
};

VMC_TEST_CLASS(TestOnlineImage)
#include "tst_onlineimage.moc"
