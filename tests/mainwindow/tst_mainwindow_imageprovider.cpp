/*
 * Asks the main window for images by the text ids that the QML side uses and checks the size, and
 * in places the colour, of what comes back. An id is a kind, a question mark and key=value pairs;
 * the tests go from the parsing of the pairs to object thumbnails, inline PNG data, files, stamp
 * packages and full URLs. One window, page and picture object serve all tests, and ids that cannot
 * be resolved are expected to give a null image. The last test sends requests from a second
 * thread, which works only while the GUI thread keeps handling events.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/KVRootObject.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Encodes in memory through a buffer that writes into the returned array, so no file is needed.
QByteArray pngBytes(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG whose header promises 40000 x 40000 pixels (6.4 GB as ARGB).
const char kHugePngBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAnEAAAJxACAYAAABRDA4FAAAAC0lEQVR4nGNggAEAAAoAAX+AdF4AAAAASUVORK5CYII=";

} // namespace

class TestMainWindowImageProvider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // Set before any document or object is created. The callback is a member of the test
        // object, so it is still there when cleanupTestCase stops the program.
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        m_page->setRect(QRectF(0, 0, 400, 300));
        m_window->createGraphicsView(m_document);
        m_window->resize(1200, 800);
        m_window->show();
        QImage picture(60, 30, QImage::Format_ARGB32);
        // The red value of 200 is what objectThumbnails looks for in the middle of the thumbnail.
        picture.fill(QColor(200, 20, 20));
        m_object = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        QVERIFY(m_object);
        m_page->addObject(m_object, QPointF(5, 5), false, false);
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void parsePageData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("params");
        QTest::newRow("after the mark") << "kind?a=1&b=x" << QVariantMap{{"a", "1"}, {"b", "x"}};
        QTest::newRow("no mark") << "a=1" << QVariantMap{{"a", "1"}};
        // "a=2=3" splits into three pieces, of which the first two are used; the value 2 then
        // replaces the earlier 1.
        QTest::newRow("later key wins, extra pieces dropped")
            << "k?a=1&a=2=3" << QVariantMap{{"a", "2"}};
        // "flag" and the empty part have no equals sign and are dropped, while "b=" has one and
        // keeps its empty value.
        QTest::newRow("parts without a value skipped") << "k?flag&&b=" << QVariantMap{{"b", ""}};
    }

    void parsePageData()
    {
        QFETCH(QString, text);
        QFETCH(QVariantMap, params);
        QCOMPARE(CKVMainWindow::parsePageData(text), params);
    }

    void objectThumbnails_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("checkerboard");
        // Data functions run after initTestCase, so the object exists by now and its key can be
        // read.
        const QString key = m_object->getObjectKey();
        // The object's address as a decimal number: it belongs to a live object but must not be
        // accepted in place of the key.
        const QString address = QString::number(quintptr(m_object));
        QTest::newRow("by key") << "objectList?objId=" + key + "&prviewId=1" << QSize(100, 100) << false;
        QTest::newRow("by key on transparency")
            << "objectList?objId=" + key + "&withTransparentBG=1" << QSize(100, 100) << false;
        QTest::newRow("unknown key") << QStringLiteral("objectList?objId=999999") << QSize() << false;
        QTest::newRow("address is no key") << "objectList?objId=" + address << QSize() << false;
        // The parameter has an empty value here and still counts: the checkerboard is drawn even
        // though no object is found.
        QTest::newRow("unknown on transparency")
            << QStringLiteral("objectList?objId=999999&withTransparentBG=") << QSize(100, 100) << true;
        QTest::newRow("garbled") << QStringLiteral("objectList?objId&&==&") << QSize() << false;
    }

    void objectThumbnails()
    {
        QFETCH(QString, id);
        QFETCH(QSize, size);
        QFETCH(bool, checkerboard);
        // The requested 20 x 20 has no effect on the result, which is 100 x 100 wherever an image
        // is returned.
        const QImage image = m_window->requestImage(id, nullptr, QSize(20, 20));
        // A null image reports a size of 0 x 0 while QSize() is -1 x -1, so null is mapped to
        // QSize() to match the table.
        QCOMPARE(image.isNull() ? QSize() : image.size(), size);
        if (checkerboard) {
            // White at column 0 and grey 204 at column 10 show two neighbouring squares of the
            // pattern.
            QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::white));
            QCOMPARE(QColor(image.pixel(10, 0)), QColor(204, 204, 204));
        } else if (!size.isEmpty()) {
            QCOMPARE(QColor(image.pixel(50, 50)).red(), 200);
        }
    }

    void base64AndFiles_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("size");
        // "=" padding is cut off by the parameter split; the decoder copes.
        QByteArray png;
        // Widens the picture until its base64 text ends in "=". The increment runs once more after
        // the match, so the matching width is width - 1: a match at 1 leaves width at 2.
        int width = 1;
        for (; width < 40 && !png.endsWith('='); ++width)
            png = pngBytes(QSize(width, 3), Qt::green).toBase64();
        QTest::newRow("padded PNG") << "base64?data=" + QString::fromLatin1(png) << QSize(width - 1, 3);
        QTest::newRow("not a PNG") << "base64?data=" + QString::fromLatin1(QByteArray("hello").toBase64())
                                   << QSize();
        // The decoder has to turn this down because of the promised size, without trying to
        // allocate the pixels.
        QTest::newRow("huge header") << "base64?data=" + QString::fromLatin1(kHugePngBase64) << QSize();
        QTest::newRow("file") << "fileImage?path=" + m_file << QSize(5, 4);
        // The file name contains a space, so the plain path and the URL both have to carry it
        // through the parsing.
        QTest::newRow("file URL") << "fileImage?path=" + QUrl::fromLocalFile(m_file).toString() << QSize(5, 4);
        QTest::newRow("missing file") << "fileImage?path=" + m_file + ".gone" << QSize();
        QTest::newRow("empty path") << QStringLiteral("fileImage?path=") << QSize();
        QTest::newRow("unknown kind") << QStringLiteral("thumbnail") << QSize();
        QTest::newRow("costume frame without index") << QStringLiteral("portraitexport") << QSize();
    }

    void base64AndFiles()
    {
        QFETCH(QString, id);
        QFETCH(QSize, size);
        const QImage image = m_window->requestImage(id, nullptr, QSize());
        QCOMPARE(image.isNull() ? QSize() : image.size(), size);
    }

    void stampPackagesAreReadIntoMemory()
    {
        const QString tmp = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/preview_01.jpg");
        // A leftover from an earlier run would spoil the later check that this file is not
        // created.
        QFile::remove(tmp);
        const QImage red = m_window->requestImage(
            "pststamp?url=" + QUrl::fromLocalFile(vmctest::dataPath("mainwindow/stamp-red.pst")).toString(), nullptr,
            QSize());
        // The first package is named by a file URL and this one by a plain path; both forms have
        // to work.
        const QImage blue = m_window->requestImage(
            "pststamp?url=" + vmctest::dataPath("mainwindow/stamp-blue.pst"), nullptr, QSize());
        // Scaled to fit 1024 x 1024 with the aspect kept.
        QCOMPARE(red.size(), QSize(1024, 1024));
        QCOMPARE(blue.size(), QSize(1024, 682));
        QVERIFY(QColor(red.pixel(500, 500)).red() > 200);
        QVERIFY(QColor(blue.pixel(500, 300)).blue() > 200);
        QVERIFY(!QFile::exists(tmp));
        // An existing file that is not a stamp package gives a null image.
        QVERIFY(m_window->requestImage(QStringLiteral("pststamp?url=") + m_file, nullptr, QSize()).isNull());
    }

    // File URL, plain path and provider URL lead to the same picture; a provider URL without
    // anything after the name gives a null image.
    void urlsKeepAbsolutePaths()
    {
        QCOMPARE(m_window->getImageByUrl(QUrl::fromLocalFile(m_file).toString()).size(), QSize(5, 4));
        QCOMPARE(m_window->getImageByUrl(m_file).size(), QSize(5, 4));
        QCOMPARE(m_window->getImageByUrl(QStringLiteral("image://CodeImg/fileImage?path=") + m_file).size(),
                 QSize(5, 4));
        QVERIFY(m_window->getImageByUrl(QStringLiteral("image://OriginalThumbnail")).isNull());
    }

    // The QML engine asks from its loader threads; the answer is made on the GUI thread.
    void requestsFromAWorkerThread()
    {
        const QStringList ids = {QStringLiteral("objectList?objId=") + m_object->getObjectKey(),
                                 QStringLiteral("objectList?objId=999999&withTransparentBG=1"),
                                 QStringLiteral("fileImage?path=") + m_file, QStringLiteral("nothing")};
        // List and flag are shared with the thread's function, so they last until both sides have
        // let go of them.
        auto sizes = std::make_shared<QList<QSize>>();
        auto done = std::make_shared<std::atomic<bool>>(false);
        CKVMainWindow *window = m_window;
        std::unique_ptr<QThread> worker(QThread::create([window, ids, sizes, done] {
            for (const QString &id : ids)
                sizes->append(window->requestImage(id, nullptr, QSize(64, 64)).size());
            // Set after the last request, so once the flag reads true the list is complete and no
            // longer changes.
            done->store(true);
        }));
        worker->start();
        // The wait has to keep the event loop running, because the worker's requests are answered
        // on this thread; calling wait() straight away would block both.
        QTRY_VERIFY_WITH_TIMEOUT(done->load(), 20000);
        worker->wait();
        // The sizes are taken directly from the images, so the null image of the unknown kind
        // appears as 0 x 0.
        QCOMPARE(*sizes, (QList<QSize>{QSize(100, 100), QSize(100, 100), QSize(5, 4), QSize(0, 0)}));
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CKVRootObject *m_object = nullptr;
    // Has to stay above m_file: members are initialised in the order they are declared, and
    // m_file's initialiser writes into this folder.
    vmctest::TempFolder m_folder;
    const QString m_file = m_folder.write(QStringLiteral("pic 1.png"), pngBytes(QSize(5, 4), Qt::blue));
};

VMC_TEST_CLASS(TestMainWindowImageProvider)
#include "tst_mainwindow_imageprovider.moc"
