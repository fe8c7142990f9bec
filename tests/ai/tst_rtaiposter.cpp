#include "AiFixture.h"
#include "FakeBackend.h"
#include "RealTimeFixture.h"
#include "TestMain.h"

#include "ai/AIGCController.h"
#include "ai/AILivePreview.h"
#include "ai/ZoPosterController.h"
#include "ai/ZoRTAIController.h"
#include "net/http/HttpItem.h"

#include <QBuffer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;

namespace {

QString savePicture(const QString &path, int w, int h, const QColor &colour, const char *format = "PNG")
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path, format) ? path : QString();
}

QByteArray pngBytes(int w, int h, const QColor &colour)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// What an independent reader says of a file: identify's format and size.
QString identify(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

// The share poster (its two replies in either order, one drawing, the
// picture itself and its QR read back by another program) and the result
// files (names fitted to the chosen type, each file read back by identify).
class TestRTAIPoster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("qrencode")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QFAIL("qrencode and zbarimg (tools/debian-packages.txt) are needed");
    }

    void init()
    {
        m_fixture = std::make_unique<aitest::AiFixture>();
        CHttpItem::setSecondLength(50);
        m_server = std::make_unique<vmctest::FakeBackend>();
        m_server->answer("/avatar.png", FakeAnswer::bytes(pngBytes(64, 64, Qt::magenta), "image/png"));
        CKVAppSetting::GetInstance()->setUserAvatar(m_server->url(QStringLiteral("/avatar.png")));
        m_ai = std::make_unique<CAIGCController>();
        connect(m_ai.get(), &CAIGCController::requestGetUserShareUrl, this,
                [this](const QVariantMap &params) { m_shareRequests.append(params); });
        m_poster = std::make_unique<CZoPosterController>();
        m_poster->setAIGCController(m_ai.get());
        // The user logs on after the poster thread has started.
        CKVAppSetting::GetInstance()->setUserName(QStringLiteral("Ada"));
        m_dir = std::make_unique<QTemporaryDir>();
        m_result = savePicture(m_dir->filePath("result.png"), 1106, 800, Qt::green);
        m_sketch = savePicture(m_dir->filePath("sketch.jpg"), 550, 400, Qt::blue, "JPG");
        m_qr = m_dir->filePath("share.png");
        QCOMPARE(QProcess::execute(QStringLiteral("qrencode"),
                                   {QStringLiteral("-o"), m_qr, QStringLiteral("-s"), QStringLiteral("8"),
                                    QStringLiteral("https://web.test/share/ada")}),
                 0);
        m_shareRequests.clear();
    }

    void cleanup()
    {
        m_poster.reset();
        m_ai.reset();
        m_server.reset();
        m_dir.reset();
        CHttpItem::setSecondLength(1000);
        m_fixture.reset();
    }

    // Whichever reply comes second starts the one drawing; the poster is
    // 1200 wide, 508 taller than the scaled result, saved in the sketch's folder.
    void bothReplyOrders_data()
    {
        QTest::addColumn<bool>("avatarFirst");
        QTest::newRow("avatar first") << true;
        QTest::newRow("share first") << false;
    }
    void bothReplyOrders()
    {
        QFETCH(bool, avatarFirst);
        QSignalSpy draw(m_poster.get(), &CZoPosterController::sigPaintPoster);
        QSignalSpy done(m_poster.get(), &CZoPosterController::sigPosterFinished);
        QSignalSpy failed(m_poster.get(), &CZoPosterController::sigPosterFailed);
        m_poster->paintPoster(parameters());
        QCOMPARE(m_shareRequests, (QList<QVariantMap>{{{"function", "flashpaint"}}}));
        if (avatarFirst)
            QTRY_VERIFY_WITH_TIMEOUT(m_poster->parameters().contains("userAvatarPath"), 10000);
        else
            QVERIFY(!m_poster->parameters().contains("userAvatarPath"));
        QCOMPARE(draw.count(), 0);
        m_ai->onReplyGetUserShareUrl(0, QVariantMap{{"url", m_qr}});
        QVERIFY(done.wait(20000) || done.count() == 1);
        QCOMPARE(draw.count(), 1);
        QCOMPARE(draw.first().first().toMap().value("userName").toString(), QStringLiteral("Ada"));
        QCOMPARE(failed.count(), 0);
        const QString path = done.first().first().toMap().value("resultPosterPath").toString();
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_sketch).absolutePath());
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("poster_")));
        QVERIFY(path.endsWith(QStringLiteral("_o.png")));
        QCOMPARE(identify(path), QStringLiteral("PNG 1200x1308"));
        const QImage poster(path);
        // The card's rounded corner and the tear line's notches and strip
        // are cut out; the card is white, the result and the sketch inside.
        const int H = 1308, Y = H - 334;
        QCOMPARE(qAlpha(poster.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(poster.pixel(5, H - 332)), 0);
        QCOMPARE(qAlpha(poster.pixel(600, Y + 2)), 0);
        QCOMPARE(poster.pixelColor(600, 20), QColor(Qt::white));
        QCOMPARE(poster.pixelColor(600, 445), QColor(Qt::green));
        QVERIFY(poster.pixelColor(227, Y - 180).blue() > 200);
        QVERIFY(poster.pixelColor(920, H - 150).lightness() < 100); // the QR frame's left edge
        // The avatar (magenta) in its ring.
        QCOMPARE(poster.pixelColor(135, H - 165), QColor(Qt::magenta));
        // Another program reads the QR back from the saved poster.
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), path});
        QVERIFY(zbar.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QStringLiteral("https://web.test/share/ada"));
    }

    // A failed share reply fails the poster once; a new poster starts afresh
    // and takes nothing from the one before.
    void failuresAndStaleReplies()
    {
        QSignalSpy draw(m_poster.get(), &CZoPosterController::sigPaintPoster);
        QSignalSpy failed(m_poster.get(), &CZoPosterController::sigPosterFailed);
        QSignalSpy done(m_poster.get(), &CZoPosterController::sigPosterFinished);
        m_poster->paintPoster(parameters());
        m_ai->onReplyGetUserShareUrl(3, QVariantMap{{"message", "no share"}});
        QCOMPARE(failed.count(), 1);
        // Two posters asked for at once: the first one's answers are dropped,
        // and nothing of its parameters reaches the second.
        QVariantMap first = parameters();
        first.insert("extra", "old");
        m_poster->paintPoster(first);
        m_poster->paintPoster(parameters());
        QVERIFY(!m_poster->parameters().contains("extra"));
        m_ai->onReplyGetUserShareUrl(0, QVariantMap{{"url", m_sketch}});
        QVERIFY(!m_poster->parameters().contains("url"));
        m_ai->onReplyGetUserShareUrl(0, QVariantMap{{"url", m_qr}});
        QVERIFY(done.wait(20000) || done.count() == 1);
        QCOMPARE(draw.count(), 1);
        QCOMPARE(failed.count(), 1);
        const QVariantMap made = done.first().first().toMap();
        QVERIFY(!made.contains("extra"));
        QCOMPARE(made.value("url").toString(), m_qr);
    }

    // Mistyped or empty share answers fail the poster; pictures that are not
    // pictures, or too large, are drawn as nothing.
    void badShareAnswers_data()
    {
        QTest::addColumn<QVariant>("url");
        QTest::newRow("number") << QVariant(42);
        QTest::newRow("list") << QVariant(QVariantList{m_qr});
        QTest::newRow("empty") << QVariant(QString());
    }
    void badShareAnswers()
    {
        QFETCH(QVariant, url);
        QSignalSpy failed(m_poster.get(), &CZoPosterController::sigPosterFailed);
        QSignalSpy draw(m_poster.get(), &CZoPosterController::sigPaintPoster);
        m_poster->paintPoster(parameters());
        m_ai->onReplyGetUserShareUrl(0, QVariantMap{{"url", url}});
        QCOMPARE(failed.count(), 1);
        QCOMPARE(draw.count(), 0);
    }

    void picturesThatAreNoPictures()
    {
        const QString text = m_dir->filePath("notes.png");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
        file.close();
        const QString huge = savePicture(m_dir->filePath("huge.png"), 5000, 2, Qt::red);
        CZoPosterWorker worker;
        for (const QString &share : {text, huge}) {
            QVariantMap p = parameters();
            p.insert("url", share);
            p.insert("userAvatarPath", huge);
            const QImage poster = worker.drawPoster(p);
            QCOMPARE(poster.size(), QSize(1200, 1308));
            // Nothing inside the QR frame; the avatar falls back to the icon (none here).
            QCOMPARE(qAlpha(poster.pixel(1030, 1308 - 165)), 255);
            QVERIFY(poster.pixelColor(1030, 1308 - 165) != QColor(Qt::red));
        }
        QVERIFY(CZoPosterWorker::loadPicture(huge, 4096).isNull());
        QCOMPARE(CZoPosterWorker::loadPicture(huge).size(), QSize(5000, 2));

        // A small PNG whose text chunk claims 600 MB (the PNG library would
        // allocate that before reading it) is no picture; the same file with
        // the chunk's true length is one.
        const QString small = savePicture(m_dir->filePath("small.png"), 4, 3, Qt::red);
        QFile in(small);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray png = in.readAll();
        in.close();
        QByteArray chunk("\0\0\0\4tEXtab\0c", 12);
        chunk.append("\0\0\0\0", 4); // the check sum: not looked at before the length
        png.insert(33, chunk);
        const QString fits = m_dir->filePath("fits.png");
        QFile out(fits);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(png);
        out.close();
        QCOMPARE(CZoPosterWorker::loadPicture(fits, 4096).size(), QSize(4, 3));
        png[33] = char(0x25); // 0x25000004 bytes
        const QString lying = m_dir->filePath("lying.png");
        QFile bad(lying);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(png);
        bad.close();
        QVERIFY(CZoPosterWorker::loadPicture(lying, 4096).isNull());
    }

    // A poster that cannot be saved is reported as failed, not as made.
    void aTargetUnderAFileFails()
    {
        QFile blocker(m_dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVariantMap p = parameters();
        p.insert("reqImageFilePath", m_dir->filePath("blocker/sketch.jpg"));
        CZoRTAIController realTime;
        realTime.setAIGCController(m_ai.get());
        QSignalSpy failed(&realTime, &CZoRTAIController::notifyFailedUserShare);
        QSignalSpy made(&realTime, &CZoRTAIController::notifySuccessUserSharePoster);
        realTime.onNotifyPaintPoster(p);
        m_ai->onReplyGetUserShareUrl(0, QVariantMap{{"url", m_qr}});
        QVERIFY(failed.wait(20000) || failed.count() == 1);
        QCOMPARE(made.count(), 0);
    }

    // One extension rule for the save dialog and the preview's save-as;
    // each file is read back by identify.
    void resultFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("format");
        QTest::newRow("flower, JPEG") << "flower" << "JPEG File(*.jpg *.jpeg)" << "flower.jpg" << "JPEG";
        QTest::newRow("flower.jpeg, JPEG") << "flower.jpeg" << "JPEG File(*.jpg *.jpeg)" << "flower.jpeg" << "JPEG";
        QTest::newRow("flower.gif, PNG") << "flower.gif" << "PNG File(*.png)" << "flower.png" << "PNG";
        QTest::newRow("Flower.PNG, PNG") << "Flower.PNG" << "PNG File(*.png)" << "Flower.PNG" << "PNG";
        QTest::newRow("photo.Bmp, BMP") << "photo.Bmp" << "BMP File(*.bmp)" << "photo.Bmp" << "BMP3";
        QTest::newRow("result.PNG, JPEG") << "result.PNG" << "JPEG File(*.jpg *.jpeg)" << "result.jpg" << "JPEG";
    }
    void resultFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, saved);
        QFETCH(QString, format);
        const QString fitted = CZoRTAIController::fitExtension(m_dir->filePath(name), filter);
        QCOMPARE(QFileInfo(fitted).fileName(), saved);
        QCOMPARE(CZoRTAIController::saveImageAs(m_result, fitted), fitted);
        QCOMPARE(identify(fitted), format + QStringLiteral(" 1106x800"));
    }

    // "download" saves under the chosen name and remembers the folder; the
    // other actions keep the path; a cancelled dialog saves nothing.
    void fetchedResults()
    {
        aitest::RecordingRealTimeHost host;
        host.folder = m_dir->path() + QStringLiteral("/");
        host.filter = QStringLiteral("JPEG File(*.jpg *.jpeg)");
        host.saveName = m_dir->filePath("Aigc");
        CZoRTAIController realTime;
        realTime.setRealTimeHost(&host);
        realTime.onNotifyResultImageFinished(QStringLiteral("download"), m_result);
        QCOMPARE(host.proposals, QStringList{host.folder + QStringLiteral("Aigc")});
        QCOMPARE(identify(m_dir->filePath("Aigc.jpg")), QStringLiteral("JPEG 1106x800"));
        QCOMPARE(host.savedDirs, QStringList{m_dir->filePath("Aigc.jpg")});
        host.saveName.clear();
        realTime.onNotifyResultImageFinished(QStringLiteral("download"), m_result);
        QCOMPARE(host.savedDirs.size(), 1);
        realTime.onNotifyResultImageFinished(QStringLiteral("insert"), m_result);
        QVERIFY(realTime.getCloudUploadImagePath().isEmpty());
        realTime.onNotifyResultImageFinished(QStringLiteral("uploadcloudspace"), m_result);
        QCOMPARE(realTime.getCloudUploadImagePath(), m_result);
        QSignalSpy shared(&realTime, &CZoRTAIController::notifyShareAIPainting);
        realTime.onNotifyResultImageFinished(QStringLiteral("preview"), m_sketch);
        QCOMPARE(shared.first().first().toString(), m_sketch);
        QCOMPARE(realTime.getImageFileSize(QString()), QSize());
        QCOMPARE(realTime.getImageFileSize(m_dir->filePath("missing.png")), QSize(0, 0));
        QCOMPARE(realTime.getImageFileSize(m_result), QSize(1106, 800));
        realTime.asSaveImageFile(m_sketch, m_result);
        QCOMPARE(realTime.getImageFileSize(m_result), QSize(550, 400));
        QCOMPARE(realTime.genExpVideoFileName(), QDate::currentDate().toString(QStringLiteral("MMdd")));
    }

    // After the shown picture is swapped, save-as and insertion use the new one.
    void previewActsOnTheShownPicture()
    {
        aitest::RecordingRealTimeHost host;
        host.filter = QStringLiteral("PNG File(*.png)");
        host.saveName = m_dir->filePath("copy");
        CZoRTAIController realTime;
        realTime.setRealTimeHost(&host);
        realTime.setHost(&m_fixture->host);
        CAILivePreview holder(&host.mainWindow, &realTime);
        holder.openViewImage(m_sketch);
        CAILivePreviewImage *window = holder.imageWindow();
        QVERIFY(window);
        holder.upViewImage(m_result);
        QCOMPARE(window->imagePath(), m_result);
        window->onButtonSaveAs();
        QCOMPARE(identify(m_dir->filePath("copy.png")), QStringLiteral("PNG 1106x800"));
        window->onButtonInputImage();
        QCOMPARE(m_fixture->host.loaded, QStringList{QStringLiteral("image|") + m_result});
        window->close();
        QTRY_VERIFY(!CAILivePreviewImage::existing());
    }

private:
    QVariantMap parameters() const
    {
        return QVariantMap{{"resultImageFilePath", m_result}, {"reqImageFilePath", m_sketch}};
    }

    std::unique_ptr<aitest::AiFixture> m_fixture;
    std::unique_ptr<vmctest::FakeBackend> m_server;
    std::unique_ptr<CAIGCController> m_ai;
    std::unique_ptr<CZoPosterController> m_poster;
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QVariantMap> m_shareRequests;
    QString m_result;
    QString m_sketch;
    QString m_qr;
};

VMC_TEST_CLASS(TestRTAIPoster)

#include "tst_rtaiposter.moc"
