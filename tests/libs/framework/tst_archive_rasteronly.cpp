// Pictures a document carries are read as raster pictures only: bytes that are
// an SVG never reach Qt's SVG reader, which would open the files its image
// links name (here a FIFO, whose open would block the load for good).

#include "ArchiveTestSupport.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "archive/ArchiveResourceStore.h"
#include "archive/MainStreamCodec.h"
#include "archive/NativeArchiveReader.h"

#include "framework/PageBgProp.h"

#include <QBuffer>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace archivetest;

namespace {

// An SVG whose one image links `linked` by its absolute path.
QByteArray svgLinking(const QString &linked)
{
    return QStringLiteral("<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' "
                          "xmlns:xlink='http://www.w3.org/1999/xlink' width='64' height='64'>"
                          "<image width='64' height='64' xlink:href='%1'/></svg>")
        .arg(linked)
        .toUtf8();
}

// A document stream with one empty page whose properties name `key`, so the
// reader keeps that resource.
QByteArray mainStreamNaming(const QString &key)
{
    CArchiveDocumentData data;
    data.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                   {QStringLiteral("size"), QSizeF(400, 300)},
                   {QStringLiteral("properties"), QVariantMap{{QStringLiteral("stamps"), QStringList{key}}}}};
    CArchivePageData page;
    page.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                   {QStringLiteral("rect"), QRectF(0, 0, 400, 300)}};
    data.pages.append(page);
    return CMainStreamCodec::encode(data);
}

// Runs `work` on a thread of its own and tells whether it opened the FIFO at
// `fifo` for reading. The watcher opens the other end without blocking as soon
// as a reader waits there, which lets that reader go on (it reads an empty
// file), so the work ends either way and the test never hangs.
bool fifoOpenedDuring(const QString &fifo, const std::function<void()> &work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const QByteArray name = QFile::encodeName(fifo);
    bool opened = false;
    while (!done) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            opened = true;
            ::close(fd);
        }
        QThread::yieldCurrentThread();
    }
    worker.join();
    return opened;
}

enum class Carrier { ArchiveResource, StoredResource, FillJson };

} // namespace

Q_DECLARE_METATYPE(Carrier)

class TestArchiveRasterOnly : public QObject
{
    Q_OBJECT

private slots:
    void svgPicturesNeverOpenLinkedFiles_data()
    {
        QTest::addColumn<Carrier>("carrier");
        QTest::newRow("resource of an opened document") << Carrier::ArchiveResource;
        QTest::newRow("picture header of a stored resource") << Carrier::StoredResource;
        QTest::newRow("fill picture of a pasted fill") << Carrier::FillJson;
    }

    void svgPicturesNeverOpenLinkedFiles()
    {
        QFETCH(Carrier, carrier);
        vmctest::TempFolder folder;
        const QString fifo = folder.file(QStringLiteral("linked.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QByteArray svg = svgLinking(fifo);
        const QString key = someKey('5');

        bool readable = true;
        std::function<void()> work;
        CNativeArchiveContent content;
        ArchiveError error = ArchiveError::None;
        CArchiveResourceStore store;
        CPageBgProp fill;
        switch (carrier) {
        case Carrier::ArchiveResource: {
            const QString path = folder.file(QStringLiteral("doc.qwd"));
            QVERIFY(makeZip(path, {{QStringLiteral("format.json"), formatJson()},
                                   {QStringLiteral("kestrova.main"), mainStreamNaming(key)},
                                   {QStringLiteral("res/%1.png").arg(key), svg}}));
            work = [&, path] {
                int detail = 0;
                error = CNativeArchiveReader::read(path, content, detail);
            };
            break;
        }
        case Carrier::StoredResource: {
            folder.write(QStringLiteral("res/%1.png").arg(key), svg);
            store.setBackingFolder(folder.path(), {key});
            work = [&] {
                QSize size;
                bool isPng = false;
                readable = store.header(key, size, isPng);
            };
            break;
        }
        case Carrier::FillJson: {
            const QJsonObject json{{QStringLiteral("fillType"), int(CPageBgProp::FillPixmap)},
                                   {QStringLiteral("color"), QStringLiteral("#ffffff")},
                                   {QStringLiteral("image"), QString::fromLatin1(svg.toBase64())}};
            work = [&, json] { fill.fromJson(json); };
            break;
        }
        }

        QVERIFY2(!fifoOpenedDuring(fifo, work), "the picture's linked file was opened");
        switch (carrier) {
        case Carrier::ArchiveResource:
            // The document opens; the picture is no picture and draws nothing.
            QCOMPARE(error, ArchiveError::None);
            break;
        case Carrier::StoredResource:
            QVERIFY(!readable);
            break;
        case Carrier::FillJson:
            QVERIFY(fill.image().isNull());
            break;
        }
    }

    // Each raster format still reads by its content.
    void rasterPicturesStillRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        for (const char *format : {"png", "jpeg", "bmp", "webp", "tiff"}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, format));
            QTest::newRow(format) << bytes << picture.size();
        }
        // Qt writes no GIF: one white pixel, as small as a GIF file gets.
        QTest::newRow("gif") << QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                                           ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                                           35)
                             << QSize(1, 1);
    }

    void rasterPicturesStillRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QJsonObject json{{QStringLiteral("fillType"), int(CPageBgProp::FillPixmap)},
                               {QStringLiteral("color"), QStringLiteral("#ffffff")},
                               {QStringLiteral("image"), QString::fromLatin1(bytes.toBase64())}};
        CPageBgProp fill;
        QVERIFY(fill.fromJson(json));
        QCOMPARE(fill.image().size(), size);
    }
};

VMC_TEST_CLASS(TestArchiveRasterOnly)
#include "tst_archive_rasteronly.moc"
