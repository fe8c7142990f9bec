// The collage page's operations: the page, the save steps with creative
// template pictures, downloaded template descriptions, upright pictures, the
// print page and the saved-picture notice.

#include "TestFixtures.h"
#include "TestMain.h"

#include "document/PuzzleController.h"
#include "document/PuzzleHost.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSignalSpy>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// Drives CPuzzleController against a recording host and checks what it asks of the window and what
// it leaves on disk. The fake host answers the controller from plain fields and turns its requests
// into lists of text, which the tests compare. init builds a temporary folder, a host and a
// controller in that order for each test row, and cleanup takes them down in reverse. A save runs
// as begin, one draw per cell, then end, and the finished file is read back as an image. A JPEG
// helper supplies photos whose stored pixels still need turning by their orientation tag.
class FakePuzzleHost final : public IPuzzleHost
{
public:
    void blurImage(QImage &) override {}
    void showInformationBox(const QString &text) override { messages.append(text); }
    QString appDataPath() override { return dataPath; }
    int mainPageIndex() override { return pageIndex; }
    // Writes the field that mainPageIndex reads, so a controller that set the page before noting
    // the old one would report 2 as the previous page.
    void setPageIndex(int index) override { pageIndex = index; }
    // The window and the screen differ in size so that a recorded dialog shows which of the two it
    // was laid over.
    QSize windowSize() override { return QSize(1600, 900); }
    QSize screenSize() override { return QSize(1920, 1080); }
    void showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y, int width, int height,
                    bool last) override
    {
        // Each call becomes one line, such as "PuzzleMain.qml [smart] modeless 0,0 1600x900 -", so
        // one comparison covers the arguments together. The three texts fill %1 to %3 and each
        // later arg takes the lowest marker left.
        dialogs.append(QStringLiteral("%1 [%2] %3 %4,%5 %6x%7 %8")
                           .arg(qmlName, pageData, modal ? "modal" : "modeless")
                           .arg(x)
                           .arg(y)
                           .arg(width)
                           .arg(height)
                           .arg(last ? "last" : "-"));
    }
    void switchMaterialManage(const QString &kind) override { materialKinds.append(kind); }
    bool isOnlineMode() override { return online; }
    // Title and text are joined into one entry, so a check on the end of the entry sees the end of
    // the text.
    void showAlert(const QString &title, const QString &text) override { alerts.append(title + ": " + text); }
    QString templateServerHost() override { return QStringLiteral("templates.example"); }

    QString dataPath;
    int pageIndex = 1;
    bool online = false;
    QStringList messages, dialogs, materialKinds, alerts;
};

// A JPEG whose EXIF block records the orientation.
QByteArray jpegWithOrientation(const QImage &image, quint16 orientation)
{
    // Encodes the picture as it is stored, then splices an APP1 segment in behind the two-byte
    // start marker. The pixels are not turned; only the tag says how they should be shown.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    // The explicit length of 8 is needed because the literal holds zero bytes, at which a plain C
    // string would end. MM declares big-endian numbers, which is why the orientation below is
    // written high byte first.
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    const char entry[] = {0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, char(orientation >> 8), char(orientation & 0xff), 0, 0,
                          0, 0, 0, 0};
    tiff.append(entry, sizeof entry);
    QByteArray app1("\xff\xe1", 2);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker. The body is 6 + 8 + 18
    // = 32 bytes, so 34 is written.
    const quint16 length = quint16(body.size() + 2);
    app1.append(char(length >> 8)).append(char(length & 0xff)).append(body);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace

class TestPuzzleController : public QObject
{
    Q_OBJECT

    std::unique_ptr<vmctest::TempFolder> m_folder;
    // Declared before the controller, which works on this object by reference, so that default
    // destruction would also take the controller down first.
    std::unique_ptr<FakePuzzleHost> m_host;
    std::unique_ptr<CPuzzleController> m_puzzle;

private slots:
    // Qt Test calls this before each data row, not just once per test function, so no row sees the
    // page index, alerts or files of the row before it.
    void init()
    {
        m_folder = std::make_unique<vmctest::TempFolder>();
        m_host = std::make_unique<FakePuzzleHost>();
        // Only the path is set here; the folder itself is not created, and
        // readingMakesTheDataFolder depends on that. The closing slash matters because the tests
        // append relative paths straight to it.
        m_host->dataPath = m_folder->path() + QStringLiteral("/data/");
        m_puzzle = std::make_unique<CPuzzleController>(*m_host);
    }

    void cleanup()
    {
        // The controller goes first because it refers to the host, and the folder goes last
        // because the files belong in it.
        m_puzzle.reset();
        m_host.reset();
        m_folder.reset();
    }

    // The page opens over the window as main page 2 with the templates listed.
    void doPuzzleOpensThePage_data()
    {
        QTest::addColumn<QString>("index");
        QTest::newRow("header bar") << "";
        QTest::newRow("home page") << "smart";
    }

    // Both rows expect the material kind "smart", even with an empty index: the index reaches only
    // the page data in brackets. The starting page index of 1 comes from the fake host.
    void doPuzzleOpensThePage()
    {
        QFETCH(QString, index);
        m_puzzle->doPuzzle(index);
        QCOMPARE(m_host->pageIndex, 2);
        QCOMPARE(m_puzzle->previousPageIndex(), 1);
        QCOMPARE(m_host->materialKinds, QStringList{"smart"});
        QCOMPARE(m_host->dialogs, QStringList{QStringLiteral("PuzzleMain.qml [%1] modeless 0,0 1600x900 -").arg(index)});
    }

    // Descriptions are read by the template's type, or by its name when given.
    void readsTemplateDescriptions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by type") << "smart" << "" << "{\"kind\":\"smart — ✓\"}";
        // Both smart.json and t42.json exist when this runs, so getting the id back shows that a
        // given name wins over the type.
        QTest::newRow("by name") << "smart" << "t42" << "{\"id\":42}";
        QTest::newRow("missing file") << "creative" << "" << "";
        QTest::newRow("not JSON is handed over as it is") << "smart" << "broken" << "{{{ not json";
        // Joined to the folder, this would lead to data/secret.json, which the test does write.
        // The empty result therefore comes from refusing the name, not from a file that is not
        // there.
        QTest::newRow("name with a folder") << "smart" << "../secret" << "";
        // This path leads back to the existing smart.json, so a check on where the path ends up
        // would let it through. The expected empty text means that folder parts in the type are
        // refused by themselves.
        QTest::newRow("type with a folder") << "../../data/online_puzzle/smart" << "" << "";
        QTest::newRow("absolute name") << "smart" << "/etc/passwd" << "";
        QTest::newRow("backslash") << "smart" << "..\\secret" << "";
        QTest::newRow("dot dot") << ".." << "" << "";
    }

    void readsTemplateDescriptions()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Goes through QString to UTF-8 because the text holds characters outside ASCII; reading
        // the file with another encoding would change the dash and the tick.
        m_folder->write(QStringLiteral("data/online_puzzle/smart.json"), QString("{\"kind\":\"smart — ✓\"}").toUtf8());
        m_folder->write(QStringLiteral("data/online_puzzle/t42.json"), "{\"id\":42}");
        m_folder->write(QStringLiteral("data/online_puzzle/broken.json"), "{{{ not json");
        m_folder->write(QStringLiteral("data/secret.json"), "secret");
        QCOMPARE(m_puzzle->readLocalPuzzleJsonFile(type, name), expected);
    }

    // The data folder is made when it is not there yet.
    void readingMakesTheDataFolder()
    {
        // Guards the test's own premise: without it, the last check would also pass if something
        // else had made the folder. The read in between finds no description, yet still creates
        // the folder.
        QVERIFY(!QFileInfo::exists(m_host->dataPath));
        QCOMPARE(m_puzzle->readLocalPuzzleJsonFile(QStringLiteral("smart"), QString()), QString());
        QVERIFY(QFileInfo(m_host->dataPath).isDir());
    }

    // A photo stored turned comes back upright by its orientation tag.
    void loadsPicturesUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::newRow("upright") << 1 << QSize(40, 20);
        QTest::newRow("turned right") << 6 << QSize(20, 40);
        QTest::newRow("turned left") << 8 << QSize(20, 40);
        QTest::newRow("upside down") << 3 << QSize(40, 20);
    }

    void loadsPicturesUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QImage stored(40, 20, QImage::Format_RGB32);
        stored.fill(Qt::white);
        // Paints the ten leftmost of 40 columns red, which marks one edge. Size alone could not
        // tell orientation 1 from 3, or 6 from 8.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 10; ++x)
                stored.setPixel(x, y, qRgb(255, 0, 0));
        // The file name has no suffix, so the picture format has to be found from the bytes.
        const QString path =
            m_folder->write(QStringLiteral("photo%1").arg(orientation), jpegWithOrientation(stored, orientation));
        const QImage read = CPuzzleController::loadImageForPuzzle(path);
        QCOMPARE(read.size(), size);
        // Where the stored left edge (red) ends up.
        const QPoint red = orientation == 1 ? QPoint(2, 10)
                           : orientation == 6 ? QPoint(10, 2)
                           : orientation == 8 ? QPoint(10, 37)
                                              : QPoint(37, 10);
        // The thresholds leave room for JPEG loss. For orientation 6 the stored pixel (x, y) moves
        // to (19 - y, x), so red (2, 9) lands on (10, 2); for 8 it moves to (y, 39 - x), so (2,
        // 10) lands on (10, 37).
        QVERIFY2(qRed(read.pixel(red)) > 200 && qGreen(read.pixel(red)) < 60, qPrintable(QColor(read.pixel(red)).name()));
        QCOMPARE(CPuzzleController::loadImageForPuzzle(QUrl::fromLocalFile(path).toString()).size(), size);
    }

    // Bytes that are no picture and a file that does not exist give the same null image, so a
    // caller needs just one isNull check for both.
    void unreadablePictureIsNull()
    {
        const QString path = m_folder->write(QStringLiteral("a.jpg"), "not a picture");
        QVERIFY(CPuzzleController::loadImageForPuzzle(path).isNull());
        QVERIFY(CPuzzleController::loadImageForPuzzle(m_folder->file(QStringLiteral("gone.jpg"))).isNull());
    }

    // The print page is opened modal over the screen; it waits for the saved picture.
    void printOpensThePrintPage()
    {
        // No file exists at this path: opening the page does not depend on the picture. The path
        // is also absent from the page data, so it travels through the signal that puzzleImgSaved
        // emits.
        m_puzzle->printPuzzleImage(QStringLiteral("/somewhere/c.png"));
        QCOMPARE(m_host->dialogs, QStringList{"KvPrint.qml [docType=puzzleImg] modal 0,0 1920x1080 last"});
        QSignalSpy saved(m_puzzle.get(), &CPuzzleController::notifyPuzzleImgSaved);
        m_puzzle->puzzleImgSaved(QStringLiteral("/somewhere/c.png"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().first().toString(), QStringLiteral("/somewhere/c.png"));
    }

    void addIndex()
    {
        // Zero is the value of a controller that init has just built; the setter and getter pass
        // the number through unchanged.
        QCOMPARE(m_puzzle->getPuzzleAddIndex(), 0);
        m_puzzle->setPuzzleAddIndex(3);
        QCOMPARE(m_puzzle->getPuzzleAddIndex(), 3);
    }

    // begin, a draw per cell and end write the collage; draws and ends
    // without a save do nothing.
    void savesThroughTheWriter()
    {
        const QString picture = m_folder->file(QStringLiteral("red.png"));
        QImage red(50, 50, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(picture));
        const QString out = m_folder->file(QStringLiteral("out.png"));
        // "idCanvas.width" and "idCanvas.height" are flat keys with a dot in them, not nested
        // maps. rcWidget is the place on the collage and sImgRect the part of the picture, here
        // both 50 x 50, so nothing is scaled.
        const QVariantMap cell{{"puzzleType", "smart"},
                               {"rcWidget", QVariantMap{{"x", 0}, {"y", 0}, {"w", 50}, {"h", 50}}},
                               {"sImgRect", QVariantMap{{"x", 0}, {"y", 0}, {"w", 50}, {"h", 50}}},
                               {"idCanvas.width", 50},
                               {"idCanvas.height", 50},
                               {"imgFile", QUrl::fromLocalFile(picture).toString()},
                               {"nScale", 1},
                               {"nOpacity", 1}};
        m_puzzle->drawItemCanvas(cell);
        m_puzzle->endSavePuzzleCanvas();
        QVERIFY(!QFile::exists(out));
        // The canvas is twice as wide as the cell, so the size check below tells the canvas size
        // from the size of what was drawn.
        m_puzzle->beginSavePuzzleCanvas(out, 100, 50);
        QVERIFY(m_puzzle->isSaving());
        m_puzzle->drawItemCanvas(cell);
        m_puzzle->endSavePuzzleCanvas();
        QVERIFY(!m_puzzle->isSaving());
        QCOMPARE(QImage(out).size(), QSize(100, 50));
        QCOMPARE(QImage(out).pixelColor(25, 25).name(), QStringLiteral("#ff0000"));
        QVERIFY(m_host->messages.isEmpty());
    }

    // Creative cells take their template pictures from the local copies; a
    // missing one ends the save after telling the user, once per picture.
    void creativeTemplatePictures_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("alerts");
        QTest::addColumn<bool>("written");
        // LOCAL stands in for a path that is not known yet: Qt Test runs the data function before
        // init, when no temporary folder exists. The test puts the real file URL in its place.
        QTest::newRow("file URL of a local picture") << "file:LOCAL" << "" << false << 0 << true;
        // The last part of the URL, bg.png, is the name under which the test stores a copy in
        // creative/template. The row is offline, so the copy has to be enough.
        QTest::newRow("server picture cached") << "https://templates.example/x/bg.png" << "" << false << 0 << true;
        QTest::newRow("server picture not cached") << "https://templates.example/x/none.png" << "" << true << 1 << true;
        // Background and overlay are each looked up and reported before the save ends, hence two
        // alerts. An empty overlay, as in the rows above, adds none.
        QTest::newRow("both missing") << "/nowhere/a.png" << "/nowhere/b.png" << false << 2 << true;
    }

    void creativeTemplatePictures()
    {
        QFETCH(QString, background);
        QFETCH(QString, overlay);
        QFETCH(bool, online);
        QFETCH(int, alerts);
        QFETCH(bool, written);
        QImage green(20, 20, QImage::Format_ARGB32);
        green.fill(Qt::green);
        QVERIFY(QDir().mkpath(m_host->dataPath + QStringLiteral("creative/template")));
        QVERIFY(green.save(m_host->dataPath + QStringLiteral("creative/template/bg.png")));
        const QString local = m_folder->file(QStringLiteral("local.png"));
        QVERIFY(green.save(local));
        background.replace(QStringLiteral("file:LOCAL"), QUrl::fromLocalFile(local).toString());
        // Set after the controller was built, so the row relies on the host being asked during the
        // draw. When a picture is missing, this flag picks the wording checked below.
        m_host->online = online;
        const QString out = m_folder->file(QStringLiteral("creative.png"));
        const QVariantMap cell{{"puzzleType", "creative"}, {"bgImgFile", background}, {"attachImg", overlay}};
        m_puzzle->beginSavePuzzleCanvas(out, 40, 40);
        m_puzzle->drawItemCanvas(cell);
        // With a picture missing, the first draw has already ended the save, so this one must add
        // no alert and the end below must write no file.
        m_puzzle->drawItemCanvas(cell);
        m_puzzle->endSavePuzzleCanvas();
        QCOMPARE(m_host->alerts.size(), alerts);
        if (alerts > 0) {
            const QString expected = online ? QStringLiteral("needs to be downloaded") : QStringLiteral("is missing");
            QVERIFY2(m_host->alerts.first().contains(expected), qPrintable(m_host->alerts.first()));
            QVERIFY(m_host->alerts.first().endsWith(QLatin1Char('!')));
        }
        // The save ends before the first cell draws, so the file has no cells.
        QCOMPARE(QFile::exists(out), written && alerts == 0);
        // The template picture is 20 x 20 and the canvas 40 x 40. The pixel (20, 20) lies just
        // outside an unscaled copy, so green there shows that the background was enlarged to fill
        // the canvas.
        if (alerts == 0)
            QCOMPARE(QImage(out).pixelColor(20, 20).name(), QStringLiteral("#00ff00"));
    }

    // Other layouts draw their cells as they are, even with missing pictures named.
    void smartCellsAreNotResolved()
    {
        // The missing background would end a creative save with an alert. Here the layout name
        // alone decides that no lookup takes place, and the file is still written at the canvas
        // size.
        const QString out = m_folder->file(QStringLiteral("smart.png"));
        m_puzzle->beginSavePuzzleCanvas(out, 40, 40);
        m_puzzle->drawItemCanvas({{"puzzleType", "smart"}, {"bgImgFile", "/nowhere/bg.png"}});
        m_puzzle->endSavePuzzleCanvas();
        QVERIFY(m_host->alerts.isEmpty());
        QCOMPARE(QImage(out).size(), QSize(40, 40));
    }
};

VMC_TEST_CLASS(TestPuzzleController)
#include "tst_document_puzzle.moc"
