// The "CodeImg" picture provider with a fake window: which rows it answers
// itself, which it asks the window for, and that a closed window serves nothing.

#include "TestMain.h"
#include "TestFixtures.h"

#include "canvas/PageImageHost.h"
#include "canvas/PageImageProvider.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QUrl>
#include <QtTest>

namespace {

// Encodes a blue picture of the given size as PNG in memory; the size is what later tells a loaded
// file from the host's pictures.
QByteArray pngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture whose "original" is given.
class OriginalPicture : public CBaseObject
{
public:
    explicit OriginalPicture(const QImage &picture)
        : m_picture(picture)
    {
        setObjectType(OT_IMAGE);
    }
    QImage getImageByName(const QString &name, void *out, int outSize) override
    {
        return name == QLatin1String("original") ? m_picture : CBaseObject::getImageByName(name, out, outSize);
    }

private:
    QImage m_picture;
};

// A window without a framework or page: each picture it is asked for has a size of its own.
class FakePageImageHost : public IPageImageHost
{
public:
    bool isServing() const override { return serving; }
    IFramework *framework() const override { return nullptr; }
    IKvPage *currentPage() override { return nullptr; }
    // Not owned: a test that sets selected must keep the object alive while the provider is used.
    CKVRootObject *selectedObject() override { return selected; }
    CKVRootObject *selected = nullptr;
    // Finds nothing, so rows that name an object by key take their unknown-object path.
    CKVRootObject *findObjectByKey(const QString &) override { return nullptr; }
    quint32 *colorLevelTable() override { return nullptr; }
    // The one-pixel-high picture is a marker: among the host's pictures, a width of 11 belongs to
    // this call, and the other requests use 12 to 19. The entry in asked shows which parameter
    // arrived.
    QImage channelColourImage(const QVariantMap &params) override
    {
        asked << "channel " + params.value("index").toString();
        return QImage(11, 1, QImage::Format_ARGB32);
    }
    // Gets the whole row id, query included, whereas the calls that take a map or a number get
    // values already parsed from it.
    QImage effectThumbnail(const QString &id) override
    {
        asked << "effect " + id;
        return QImage(12, 1, QImage::Format_ARGB32);
    }
    QImage pdfThumbnail(int index) override
    {
        asked << "pdf " + QString::number(index);
        return QImage(16, 1, QImage::Format_ARGB32);
    }
    QImage costumeThumbnail(int n) override
    {
        asked << "costume thumbnail " + QString::number(n);
        return QImage(18, 1, QImage::Format_ARGB32);
    }
    QImage costumePicture(int n) override
    {
        asked << "costume " + QString::number(n);
        return QImage(19, 1, QImage::Format_ARGB32);
    }
    QImage rawReaderPreview() override
    {
        asked << "raw";
        return QImage(13, 1, QImage::Format_ARGB32);
    }
    QImage rawReaderHistogram(const QVariantMap &params) override
    {
        asked << "raw histogram " + params.value("width").toString();
        return QImage(17, 1, QImage::Format_ARGB32);
    }
    QImage layerHistogramImage(const QVariantMap &params) override
    {
        asked << "histogram " + params.value("objId").toString();
        return QImage(14, 1, QImage::Format_ARGB32);
    }
    QImage requestCodeImage(const QString &id) override
    {
        asked << "code " + id;
        return QImage(15, 1, QImage::Format_ARGB32);
    }

    bool serving = true;
    // Requests in call order, so a test can check both that the right one was made and that no
    // other was.
    QStringList asked;
};

} // namespace

class TestPageImageProvider : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives an id, the expected width and the request expected at the window; an empty
    // request means the provider must answer without asking.
    void rowsGoWhereTheirPicturesAre_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("width"); // 0: a null picture
        QTest::addColumn<QString>("asked");
        QTest::newRow("channel plate") << "channelColor?index=2" << 11 << "channel 2";
        QTest::newRow("effect thumbnail") << "effect?effectid=7" << 12 << "effect effect?effectid=7";
        QTest::newRow("raw preview") << "rawreadpreview?x=1" << 13 << "raw";
        QTest::newRow("pdf thumbnail") << "pdfView?portraitId=12" << 16 << "pdf 12";
        QTest::newRow("layer histogram") << "objHistogram?objId=k5" << 14 << "histogram k5";
        // The file is 5 x 4, so a width of 5 shows that it was read from disk.
        QTest::newRow("file") << "fileImage?path=" + m_file << 5 << "";
        QTest::newRow("file URL") << "fileImage?path=" + QUrl::fromLocalFile(m_file).toString() << 5 << "";
        QTest::newRow("missing file") << "fileImage?path=" + m_file + ".gone" << 0 << "";
        QTest::newRow("smart beauty picture") << "SmartBeauty?url=" + m_file << 5 << "";
        QTest::newRow("raw histogram") << "rawreadhistogram?width=200&height=90" << 17 << "raw histogram 200";
        QTest::newRow("costume frame") << "portraitexport?index=1" << 19 << "costume 1";
        QTest::newRow("costume thumbnail") << "animatedportrait?portraitId=2" << 18 << "costume thumbnail 2";
        // Rows about the page or the selection answer nothing without them.
        QTest::newRow("no object to list") << "objectList?objId=5" << 0 << "";
        // The object is not found either way, but with withTransparentBG=1 a background 100 wide
        // is still returned instead of a null picture.
        QTest::newRow("unknown object on transparency") << "objectList?objId=5&withTransparentBG=1" << 100 << "";
        QTest::newRow("no page to preview") << "preview" << 0 << "";
        QTest::newRow("no selection for the mask") << "masksetup" << 0 << "";
        QTest::newRow("no selection for its original") << "original" << 0 << "";
        QTest::newRow("no level counters without a page") << "BinaryColorImage" << 0 << "";
    }

    void rowsGoWhereTheirPicturesAre()
    {
        QFETCH(QString, id);
        QFETCH(int, width);
        QFETCH(QString, asked);
        FakePageImageHost host;
        CPageImageProvider provider(&host);
        const QImage image = provider.answerImage(id);
        QCOMPARE(image.isNull() ? 0 : image.width(), width);
        // An empty expectation becomes an empty list; a list holding one empty string would not
        // equal it.
        QCOMPARE(host.asked, asked.isEmpty() ? QStringList() : QStringList{asked});
    }

    void aClosedWindowServesNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("file") << "fileImage?path=" + m_file;
        QTest::newRow("effect") << QStringLiteral("effect?effectid=1");
        // While serving, this row gets a picture without asking the window for one, so it shows
        // that the closed state also holds back local answers.
        QTest::newRow("checkerboard") << QStringLiteral("objectList?objId=5&withTransparentBG=1");
    }

    void aClosedWindowServesNothing()
    {
        QFETCH(QString, id);
        FakePageImageHost host;
        host.serving = false;
        CPageImageProvider provider(&host);
        QVERIFY(provider.answerImage(id).isNull());
        QVERIFY(host.asked.isEmpty());
    }

    void urlsAreAnsweredByKind_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("asked");
        // Unlike answerImage(), which sends effect ids to effectThumbnail(), a provider URL is
        // passed on through requestCodeImage() with its scheme and provider name removed; hence 15
        // and not 12.
        QTest::newRow("provider URL, as QML asks it") << "image://CodeImg/effect?effectid=3" << 15
                                                      << "code effect?effectid=3";
        QTest::newRow("original thumbnail without a document") << "image://OriginalThumbnail" << 0 << "";
        QTest::newRow("path") << m_file << 5 << "";
        QTest::newRow("file URL") << QUrl::fromLocalFile(m_file).toString() << 5 << "";
    }

    void urlsAreAnsweredByKind()
    {
        QFETCH(QString, url);
        QFETCH(int, width);
        QFETCH(QString, asked);
        FakePageImageHost host;
        CPageImageProvider provider(&host);
        const QImage image = provider.getImageByUrl(url);
        QCOMPARE(image.isNull() ? 0 : image.width(), width);
        QCOMPARE(host.asked, asked.isEmpty() ? QStringList() : QStringList{asked});
    }

    void customMaskSourceIsKeptUntilCleared()
    {
        FakePageImageHost host;
        CPageImageProvider provider(&host);
        QVERIFY(provider.maskSetupImage().isNull());
        provider.setCustomMaskSource(QImage(3, 3, QImage::Format_ARGB32));
        QCOMPARE(provider.customMaskSource().size(), QSize(3, 3));
        // Without a selection the row leaves the source as it is.
        QVERIFY(provider.answerImage(QStringLiteral("maskcustom")).isNull());
        QCOMPARE(provider.customMaskSource().size(), QSize(3, 3));
        // A null image is the way to clear the source.
        provider.setCustomMaskSource(QImage());
        QVERIFY(provider.customMaskSource().isNull());
    }

    void customMaskPreview_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("value");
        // The fill is (100, 200, 0), so red 100 plus 40 gives 140.
        QTest::newRow("red channel, +40") << "maskcustom?masktype=2&brightness=40" << 140;
        // qGray weighs the channels 11, 16 and 5 out of 32: (1100 + 3200 + 0) / 32 is 134 after
        // integer division.
        QTest::newRow("grey value") << "maskcustom?masktype=1&brightness=0" << 134;
        // The result is 100 + 127, so 900 is cut to 127 rather than driving the pixel to 255.
        QTest::newRow("brightness past its range") << "maskcustom?masktype=2&brightness=900" << 227;
        // -1 marks a row whose mask must be null.
        QTest::newRow("no such rule") << "maskcustom?masktype=9&brightness=0" << -1;
    }

    // The custom-mask page's preview: the selected picture's original, fitted
    // into 1000 x 1000 once, turned into the mask the rule and brightness give.
    void customMaskPreview()
    {
        QFETCH(QString, query);
        QFETCH(int, value);
        // Twice as wide as high, so fitting into 1000 x 1000 halves both sides to 1000 x 500 and
        // keeps the shape.
        QImage original(2000, 1000, QImage::Format_ARGB32);
        original.fill(QColor(100, 200, 0));
        original.setPixelColor(0, 0, QColor(255, 0, 0));
        // Declared before the host and the provider, so it is destroyed after them and
        // host.selected stays valid.
        OriginalPicture picture(original);
        FakePageImageHost host;
        host.selected = &picture;
        CPageImageProvider provider(&host);
        const QImage mask = provider.answerImage(query);
        // Checked before the null case: the source is prepared and kept even when the mask rule is
        // unknown.
        QCOMPARE(provider.customMaskSource().size(), QSize(1000, 500));
        if (value < 0) {
            QVERIFY(mask.isNull());
            return;
        }
        QCOMPARE(mask.size(), QSize(1000, 500));
        // A point at the centre, well away from the red corner pixel, so scaling does not mix that
        // pixel into the value.
        QCOMPARE(qGray(mask.pixel(500, 250)), value);
    }

private:
    vmctest::TempFolder m_folder;
    // Uses m_folder in its initialiser, so it must stay declared after it. The space in the name
    // puts a character that URLs treat specially into the path and file URL rows.
    const QString m_file = m_folder.write(QStringLiteral("pic 1.png"), pngBytes(QSize(5, 4)));
};

VMC_TEST_CLASS(TestPageImageProvider)
#include "tst_canvas_pageimages.moc"
