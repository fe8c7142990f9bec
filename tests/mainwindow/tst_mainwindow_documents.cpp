/*
 * Drives one real main window through opening, switching, zooming and closing documents, and
 * checks return codes, tab list, page state and messages. Most tests get an input file from
 * fixture() or writePicture(), which write it into a temporary folder, then call the window and
 * compare what the window, the framework and the page report. The first class shares one window
 * and one framework between its tests, so its cleanup() has to bring the window back to no open
 * documents after each run. Message boxes and dialogs block their caller, so a test arms its
 * answer before the call that raises them. The second class runs a window with no framework at
 * all.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QAtomicInt>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QProcess>
#include <QQmlContext>
#include <QQuickWidget>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>


namespace {

// The format argument, not the suffix of the path, decides what is written, so a JPEG can be
// stored under a .png name. An existing file is overwritten. A failed write gives an empty string,
// which callers can test for.
QString writePicture(const QString &path, const char *format, QSize size = QSize(40, 30),
                     QColor colour = QColor(200, 30, 30))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QImageWriter writer(path, format);
    return writer.write(image) ? path : QString();
}

// Bitwise CRC-32 in its reflected form, as PNG chunks need it: the register starts at all ones and
// is inverted at the end. Without either step a PNG reader would find the checksum wrong.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be
        // sign-extended and alter the upper 24 bits too.
        crc ^= quint8(byte);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out is 1, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out one PNG chunk: big-endian length, four-letter type, data, big-endian checksum. Length
// and checksum cover different spans, which is easy to mix up: the length counts the data alone,
// the checksum runs over type and data. An empty data array, as for IEND, gives a length of 0 and
// a chunk of 12 bytes.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    quint32 length = qToBigEndian(quint32(data.size()));
    chunk.append(reinterpret_cast<const char *>(&length), 4);
    QByteArray body = QByteArray(type, 4) + data;
    chunk.append(body);
    quint32 crc = qToBigEndian(crc32Of(body));
    chunk.append(reinterpret_cast<const char *>(&crc), 4);
    return chunk;
}

// A PNG whose header claims 100000 x 100000 pixels and holds none.
// A 1 x 1 GIF: header, screen with a two-colour table, one image, trailer.
QByteArray onePixelGif()
{
    static const unsigned char bytes[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff,
                                          0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
    // The size is passed explicitly because the data holds zero bytes; taken as a C string it
    // would end at the first of them.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof(bytes));
}

// The checksums are right, so a reader gets as far as the claimed size. At 4 bytes a pixel, 100000
// x 100000 pixels come to 40 GB, while the file itself stays under 100 bytes.
QByteArray hugePngHeader()
{
    QByteArray ihdr;
    const quint32 side = qToBigEndian(quint32(100000));
    ihdr.append(reinterpret_cast<const char *>(&side), 4);
    ihdr.append(reinterpret_cast<const char *>(&side), 4);
    // Completes the 13 bytes of the header: 8 bits a channel, colour type 6 (RGB with alpha), then
    // compression, filter and interlace at 0.
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", QByteArray(16, '\0'))
           + pngChunk("IEND", QByteArray());
}

// The texts of a widget message box.
QString boxText(QWidget *box)
{
    // Labels are found at any depth and joined with line breaks. Tests therefore look for a part
    // of the text with contains() instead of comparing the whole.
    QStringList texts;
    for (QLabel *label : box->findChildren<QLabel *>())
        texts.append(label->text());
    return texts.join(QLatin1Char('\n'));
}

} // namespace

// Tests of a window with a running framework. Window, framework and temporary folder live for the
// whole class; documents live for one test or one data row. A test that leaves other state behind,
// such as a shown window, has to undo it itself.
class TestMainWindowDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The entry point's object factory makes the picture objects.
        m_framework->setObjectCallback(&m_callback);
        // The window comes after the framework is started. TestMainWindowWithoutFramework shows
        // what it does otherwise: opening a file yields nothing.
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
    }

    void cleanupTestCase()
    {
        // Goes in reverse of the setup: documents first, while window and framework can still
        // close them, then the window, then the program under it.
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    // Qt Test calls this after each test function and after each data row, also when a check
    // failed midway, so the next run starts with no documents.
    void cleanup()
    {
        // The hook is static and would outlive the test that set it. The one in
        // cancelDuringLoadPlacesNothing refers to a local variable of that test, so it must be
        // gone before the next picture is decoded.
        CKVMainWindow::setDecodeHook({});
        closeAll();
        m_window->closeDialog(QString());
    }

    // Each row names a kind that fixture() turns into a file, the expected return value, the
    // number of documents left open and a part of the expected message. An empty message means
    // that none may be shown.
    void openRoutes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("documents");
        QTest::addColumn<QString>("message");
        // Pictures smaller than a page grow the page to the smallest size, and the user is told.
        QTest::newRow("png") << "png" << 1 << 1 << "Canvas auto adjusted";
        QTest::newRow("jpeg named .png") << "jpeg-as-png" << 1 << 1 << "Canvas auto adjusted";
        // Routed to the native loader by its content; the framework reads native
        // archives only under their own suffixes, so it is refused with the read error.
        QTest::newRow("native named .jpg") << "native-as-jpg" << 0 << 0 << "Cannot read";
        QTest::newRow("native .qwd") << "qwd" << 1 << 1 << "";
        QTest::newRow("missing path") << "missing" << 0 << 0 << "cannot be found";
        QTest::newRow("folder") << "folder" << 0 << 0 << "open failed";
        QTest::newRow("no reader accepts it") << "garbage-png" << 0 << 0 << "Cannot read";
        QTest::newRow("unknown kind") << "garbage-xyz" << 0 << 0 << "Cannot read";
        QTest::newRow("zip without format.json") << "bare-zip" << 0 << 0 << "Cannot read";
        QTest::newRow("header claims 40 GB") << "huge" << 0 << 0 << "too large";
        // A damaged GIF's file error waits for its answer (the document suite checks it with a fake window).
        QTest::newRow("gif: an animated image") << "gif-valid" << 1 << 1 << "Canvas auto adjusted";
    }

    // Opens the row's file, then checks in layers: return value and document count, page shown,
    // message text, and for successful rows the content of the page. Failed rows stop after the
    // message, as there is no document to look at.
    void openRoutes()
    {
        QFETCH(QString, kind);
        QFETCH(int, result);
        QFETCH(int, documents);
        QFETCH(QString, message);
        const QString path = fixture(kind);
        QVERIFY(!path.isEmpty());
        clearMessage();

        // These two kinds go through openDocument(), whose outcome is read back with
        // lastOpenResult(). The other rows call openDocumentImpl() and compare its return value
        // directly.
        if (kind == QLatin1String("missing") || kind == QLatin1String("folder")) {
            m_window->openDocument(path);
            QCOMPARE(m_window->lastOpenResult(), 0);
        } else {
            // Starting from page 0 gives the later check for page 1 its meaning: the open itself
            // must have changed the page.
            m_window->setPageIndex(0);
            QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), result);
        }
        QCOMPARE(m_window->documentCount(), documents);
        // Whatever was opened from the home page is shown on the edit page.
        if (documents > 0)
            QCOMPARE(m_window->mainPageIndex(), 1);
        const QString shown = m_window->getMessageboxParam().value(QStringLiteral("text")).toString();
        // Any string contains the empty string, so a row that expects no message needs a check of
        // its own; contains() would pass whatever was shown.
        if (message.isEmpty())
            QVERIFY2(shown.isEmpty(), qPrintable(shown));
        else
            QVERIFY2(shown.contains(message), qPrintable(shown));
        if (documents == 0)
            return;
        IDocument *document = m_window->documentAt(0);
        QCOMPARE(m_framework->getCurrentDocument(), document);
        IKvPage *page = document->getCurrentPage();
        QVERIFY(page);
        if (kind == QLatin1String("qwd")) {
            // The objects the framework's writer stored come back.
            QCOMPARE(page->getAllObjects().size(), 2);
            QCOMPARE(document->getPath(), path);
            // Written without a name of its own, it is called after its file.
            QCOMPARE(document->getProperty(QStringLiteral("docName")).toString(), QFileInfo(path).fileName());
        } else if (kind == QLatin1String("gif-valid")) {
            // The animated image of the 1 x 1 GIF on a page grown to the smallest width, in its middle.
            QCOMPARE(page->getSize(), QSizeF(350, 350));
            QCOMPARE(page->getAllObjects().size(), 1);
            CKVRootObject *animated = page->getAllObjects().first();
            QCOMPARE(animated->GetType(), int(OT_ANIMATED_IMAGE));
            const QPointF centre = animated->getShapeSceneBounds().center();
            // Leaves room for rounding of the position: a centre half a pixel off on both axes is
            // about 0.71 away and still passes.
            QVERIFY2(QLineF(centre, QPointF(175, 175)).length() < 1.5,
                     qPrintable(QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y())));
        } else {
            // The 40 x 30 picture, centred on a page grown to the smallest width.
            QCOMPARE(page->getSize(), QSizeF(350, 262));
            QCOMPARE(page->getAllObjects().size(), 1);
            QCOMPARE(page->getAllObjects().first()->GetType(), int(OT_IMAGE));
            QCOMPARE(page->getAllObjects().first()->getImageSize(), QSize(40, 30));
            // Half of the free space on each axis: (350 - 40) / 2 = 155 and (262 - 30) / 2 = 116.
            QCOMPARE(page->getAllObjects().first()->getPos(), QPointF(155, 116));
            QCOMPARE(document->getProperty(QStringLiteral("docName")).toString(), QFileInfo(path).fileName());
            QCOMPARE(m_window->docInfo().value(QStringLiteral("docWidth")).toInt(), 350);
        }
        // Growing the page and placing the picture are changes to the document, yet it must count
        // as unmodified, or closing it untouched would ask about saving.
        QVERIFY(!document->isModified());
        // What opening did is no step to undo.
        QVERIFY(!m_framework->canUndo());
    }

    // Opening a path that already has a tab selects that tab. The return value is then 0, the same
    // as for a failed open, so the test has to tell the two apart by the document count and the
    // current index.
    void openingAnOpenPathSwitchesToIt()
    {
        const QString a = fixture(QStringLiteral("png"));
        const QString b = writePicture(m_folder.file(QStringLiteral("b.jpg")), "jpeg", QSize(60, 50));
        QCOMPARE(m_window->openDocumentImpl(a, false, false, 0, QString()), 1);
        QCOMPARE(m_window->openDocumentImpl(b, false, false, 0, QString()), 1);
        QCOMPARE(m_window->currentDocumentIndex(), 1);
        // A file URL names the same path.
        QCOMPARE(m_window->openDocumentImpl(QUrl::fromLocalFile(a).toString(), false, false, 0, QString()), 0);
        QCOMPARE(m_window->documentCount(), 2);
        QCOMPARE(m_window->currentDocumentIndex(), 0);
        QCOMPARE(m_window->mainPageIndex(), 1);
        // The name in docInfo() comes without the suffix, while the window title keeps it.
        QCOMPARE(m_window->docInfo().value(QStringLiteral("docName")).toString(), QStringLiteral("a"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("a.png"));
        // A "clear" open makes a second copy.
        QCOMPARE(m_window->openDocumentImpl(a, true, false, 0, QString()), 1);
        QCOMPARE(m_window->documentCount(), 3);
    }

    // Checks that a switch updates the document info, the title, the signal and the framework's
    // current document together, and that the tab list follows the documents.
    void tabSwitchUpdatesDocInfoAndTitle()
    {
        const QString a = fixture(QStringLiteral("png"));
        const QString b = writePicture(m_folder.file(QStringLiteral("photo.final.jpg")), "jpeg", QSize(60, 50));
        QCOMPARE(m_window->openDocumentImpl(a, false, false, 0, QString()), 1);
        QCOMPARE(m_window->openDocumentImpl(b, false, false, 0, QString()), 1);
        CObjectListModel *tabs = documentList();
        QCOMPARE(tabs->length(), 2);
        QCOMPARE(tabs->get(1).value(QStringLiteral("name")).toString(), QStringLiteral("photo.final.jpg"));
        QSignalSpy current(m_window, &CKVMainWindow::currentDocumentChanged);
        m_window->switchDocument(0);
        // 40 x 30 and 60 x 50 pictures: pages of the smallest width, heights by their ratios.
        QCOMPARE(m_window->docInfo().value(QStringLiteral("docHeight")).toInt(), 262);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("a.png"));
        QCOMPARE(current.last().at(0).toInt(), 0);
        m_window->switchDocument(1);
        // Only the last suffix is cut off, so a dot inside the name survives: photo.final.jpg
        // becomes photo.final.
        QCOMPARE(m_window->docInfo().value(QStringLiteral("docName")).toString(), QStringLiteral("photo.final"));
        // 350 x 50 / 60 = 291.67, cut to 291.
        QCOMPARE(m_window->docInfo().value(QStringLiteral("docHeight")).toInt(), 291);
        QCOMPARE(m_framework->getCurrentDocument(), m_window->documentAt(1));
        // Out of range: nothing changes.
        m_window->switchDocument(2);
        // With two documents open the valid indexes are 0 and 1, so 2 and -1 lie just outside on
        // either side.
        m_window->switchDocument(-1);
        QCOMPARE(m_window->currentDocumentIndex(), 1);
        // The unsaved mark survives a rebuild of the list.
        m_window->setDocumentModified(true, m_window->documentAt(1));
        m_window->updateDocumentListModel();
        QCOMPARE(tabs->get(1).value(QStringLiteral("modify")).toString(), QStringLiteral("*"));
        QCOMPARE(tabs->get(0).value(QStringLiteral("modify")).toString(), QString());
    }

    void eachTabKeepsItsOwnZoom_data()
    {
        QTest::addColumn<bool>("openedBeforeShow");
        QTest::newRow("opened in the shown window") << false;
        QTest::newRow("opened before the window shows") << true;
    }

    // Pictures larger than the canvas are fitted, each to its own page: a wide
    // and a tall one get different zooms, and a tab switch brings each back.
    void eachTabKeepsItsOwnZoom()
    {
        QFETCH(bool, openedBeforeShow);
        // The two shapes are limited by different sides of the canvas, which makes their fitted
        // zooms differ. Two pictures of the same shape could not show whether a tab got the other
        // tab's zoom.
        const QString wide = writePicture(m_folder.file(QStringLiteral("wide.png")), "png", QSize(4000, 1000));
        const QString tall = writePicture(m_folder.file(QStringLiteral("tall.png")), "png", QSize(1000, 4000));
        // Before it shows the window has a size it will not keep.
        m_window->setGeometry(0, 0, openedBeforeShow ? 900 : 1280, openedBeforeShow ? 600 : 800);
        // Gives the window its final size and waits until it is on screen, since the zoom to
        // compare with is worked out from the size of the view.
        auto showWindow = [this] {
            m_window->setGeometry(0, 0, 1280, 800);
            m_window->show();
            return QTest::qWaitForWindowExposed(m_window);
        };
        if (!openedBeforeShow)
            QVERIFY(showWindow());
        QCOMPARE(m_window->openDocumentImpl(wide, false, false, 0, QString()), 1);
        QCOMPARE(m_window->openDocumentImpl(tall, false, false, 0, QString()), 1);
        if (openedBeforeShow) {
            // Tabs switched before the window shows are fitted when it does.
            m_window->switchDocument(0);
            m_window->switchDocument(1);
            QVERIFY(showWindow());
        }

        // The zoom that fits the current page into the current view, as the
        // canvas fits it: a 30 pixel margin each side, 95 % of the rest.
        auto fittedZoom = [this] {
            // The tighter side decides. For a view of 1060 x 660 and a page of 4000 x 1000 the
            // rates are 1000 / 4000 = 0.25 and 600 / 1000 = 0.6, so the zoom is 0.25 x 0.95 =
            // 0.2375. For a page of 1000 x 4000 they are 1 and 0.15, which gives 0.1425.
            const CKVGraphicsView *view = m_window->currentGraphicsView();
            const QSizeF page = m_framework->getCurrentDocument()->getCurrentPage()->getSize();
            const double rate = qMin((view->width() - 60) / page.width(), (view->height() - 60) / page.height());
            return float(rate * 0.95);
        };
        // The horizontal scale of the view's transform is the zoom as really drawn, independent of
        // the value the framework keeps.
        auto shownZoom = [this] { return float(m_window->currentGraphicsView()->transform().m11()); };
        // Retries while events are processed, because the view may still be resized and fitted
        // after the window is exposed. The later checks do not wait: a tab switch has to set the
        // zoom at once.
        QTRY_VERIFY2(qAbs(shownZoom() - fittedZoom()) < 1e-4f,
                     qPrintable(QStringLiteral("%1 shown, %2 fits").arg(shownZoom()).arg(fittedZoom())));
        const float tallZoom = shownZoom();
        // The second round shows that going back and forth does not shift the zoom; the tall page
        // must return to the value it had before the first switch.
        for (int round = 0; round < 2; ++round) {
            m_window->switchDocument(0);
            QVERIFY2(qAbs(shownZoom() - fittedZoom()) < 1e-4f,
                     qPrintable(QStringLiteral("%1 shown, %2 fits").arg(shownZoom()).arg(fittedZoom())));
            QCOMPARE(m_framework->getZoom(), shownZoom());
            // Guards the test itself: if both tabs had the same zoom, the other comparisons would
            // pass without proving that each keeps its own.
            QVERIFY(qAbs(shownZoom() - tallZoom) > 0.01f);
            m_window->switchDocument(1);
            QCOMPARE(shownZoom(), tallZoom);
            QCOMPARE(m_framework->getZoom(), tallZoom);
        }
        // The window is shared with the tests that follow, so it is not left on screen.
        m_window->hide();
    }

    // Leaving a tab ends the brush stroke running on its picture and keeps
    // its zoom; coming back brings that zoom back, whatever the other tab had.
    void tabSwitchEndsThePainterAndKeepsTheZoom()
    {
        const QString first = writePicture(m_folder.file(QStringLiteral("first.png")), "png", QSize(300, 200));
        const QString second = writePicture(m_folder.file(QStringLiteral("second.png")), "png", QSize(200, 300));
        QCOMPARE(m_window->openDocumentImpl(first, false, false, 0, QString()), 1);
        // Kept as a pointer because the painter is checked on this document after another one has
        // become current.
        IDocument *firstDocument = m_framework->getCurrentDocument();
        QCOMPARE(m_window->openDocumentImpl(second, false, false, 0, QString()), 1);
        m_window->switchDocument(0);
        QCOMPARE(m_framework->getCurrentDocument(), firstDocument);
        // A zoom set by hand, unlike the fitted one, cannot be worked out again from the page
        // size. It comes back only if the tab has stored it.
        m_window->customViewZoom(2.5f, true);
        QCOMPARE(m_framework->getZoom(), 2.5f);
        CKVRootObject *picture = nullptr;
        for (CKVRootObject *obj : firstDocument->getCurrentPage()->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                picture = obj;
        }
        QVERIFY(picture);
        // Stands for a brush stroke in progress on the picture; the switch below must clear it on
        // the document being left.
        firstDocument->setActivePainter(picture);

        m_window->switchDocument(1);
        QVERIFY(!firstDocument->getActivePainter());
        m_window->customViewZoom(0.5f, true);
        QCOMPARE(m_framework->getZoom(), 0.5f);
        m_window->switchDocument(0);
        QCOMPARE(m_framework->getZoom(), 2.5f);
        m_window->switchDocument(1);
        QCOMPARE(m_framework->getZoom(), 0.5f);
    }

    void twentyFirstDocumentIsRefused()
    {
        // Fills the window to its limit without files: the document is made in the framework, set
        // as current and then given a view, after which the window counts it.
        for (int i = 0; i < 20; ++i) {
            IDocument *document = m_framework->newDocument(1, QString());
            m_framework->setCurrentDocument(document);
            m_window->createGraphicsView(document);
        }
        QCOMPARE(m_window->documentCount(), 20);
        QString shown;
        // Armed before the open, because the message box holds up openDocumentImpl() until it is
        // answered.
        mwtest::whenModalShown([&](QWidget *box) {
            shown = boxText(box);
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        QCOMPARE(m_window->openDocumentImpl(fixture(QStringLiteral("png")), false, false, 0, QString()), 0);
        QVERIFY2(shown.contains(QLatin1String("Up to 20 files can be opened at the same time.")), qPrintable(shown));
        QCOMPARE(m_window->documentCount(), 20);

        // Emptied so that the second check cannot pass on the text of the first box.
        shown.clear();
        QSignalSpy layout(m_window, &CKVMainWindow::mainLayoutChanged);
        mwtest::whenModalShown([&](QWidget *box) {
            shown = boxText(box);
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        m_window->newDocument();
        QVERIFY(shown.contains(QLatin1String("Up to 20 files")));
        // The refusal has to come before the window touches its layout, so the signal must not
        // have been sent even once.
        QCOMPARE(layout.count(), 0);
    }

    void exifOrientationOpensUpright()
    {
        const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
        if (exiftool.isEmpty())
            QSKIP("exiftool is not installed (tools/debian-packages.txt lists it)");
        const QString path = writePicture(m_folder.file(QStringLiteral("turned.jpg")), "jpeg", QSize(80, 20));
        // Writes the turn into the file's metadata and leaves the stored pixels at 80 x 20. With
        // -n the value is taken as a number, and orientation 6 means a quarter turn clockwise for
        // display.
        QCOMPARE(QProcess::execute(exiftool, {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                              QStringLiteral("-n"), QStringLiteral("-Orientation=6"), path}),
                 0);
        QCOMPARE(m_window->getImgTransformation(path), 90);
        // A quarter turn swaps the sides, so the size reported is that of the upright picture and
        // not the stored 80 x 20.
        QCOMPARE(m_window->getImageSize(path), QSize(20, 80));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        // Upright 20 x 80, on a page of the smallest width.
        QCOMPARE(m_window->documentAt(0)->getCurrentPage()->getSize(), QSizeF(350, 1400));
        QCOMPARE(m_window->documentAt(0)->getCurrentPage()->getObjectsNewestFirst().value(0)->getImageSize(),
                 QSize(20, 80));
    }

    void imageSizeCachesRealSizesOnly()
    {
        const QString missing = m_folder.file(QStringLiteral("later.png"));
        // A file that cannot be read gives 0 x 0, and this answer must not be cached. Otherwise
        // the picture written to the same path a moment later would still be reported as empty.
        QCOMPARE(m_window->getImageSize(missing), QSize(0, 0));
        QVERIFY(!m_window->checkSizeCachePathExist(missing));
        writePicture(missing, "png", QSize(7, 9));
        QCOMPARE(m_window->getImageSize(missing), QSize(7, 9));
        QVERIFY(m_window->checkSizeCachePathExist(missing));
        const QString uncached = writePicture(m_folder.file(QStringLiteral("uncached.png")), "png");
        // With false as second argument the size is read but not stored. The path has to be a new
        // one, as an earlier cached read would spoil the check.
        m_window->getImageSize(uncached, false);
        QVERIFY(!m_window->checkSizeCachePathExist(uncached));
    }

    // The hook and the timer meet through the flag: the hook raises it and then holds the decode
    // back, the timer sees it and cancels, and the cancel ends the hook's wait. The open then
    // returns with nothing placed.
    void cancelDuringLoadPlacesNothing()
    {
        QAtomicInt decoding(0);
        CKVMainWindow *window = m_window;
        CKVMainWindow::setDecodeHook([&decoding, window]() {
            decoding.storeRelease(1);
            // The decoder waits for the cancel, as a slow one would.
            (void)QTest::qWaitFor([window] { return !window->isLoadingGoesOn(); }, 20000);
        });
        QTimer cancel;
        cancel.setInterval(2);
        connect(&cancel, &QTimer::timeout, this, [&]() {
            // Cancelling before the flag is up would hit the load too early and would not test a
            // cancel during decoding. The timer stops first, so the cancel is sent once.
            if (decoding.loadAcquire()) {
                cancel.stop();
                m_window->cancelProgressDialog(QStringLiteral("KvProgressDialog.qml"));
            }
        });
        cancel.start();
        clearMessage();
        QCOMPARE(m_window->openDocumentImpl(fixture(QStringLiteral("png")), false, false, 0, QString()), 0);
        // A result of 0 could also come from an open that failed earlier. This proves that
        // decoding had really begun.
        QVERIFY(decoding.loadAcquire());
        QCOMPARE(m_window->documentCount(), 0);
        // A cancel is the user's own choice and is not reported as an error.
        QVERIFY(m_window->getMessageboxParam().value(QStringLiteral("text")).toString().isEmpty());
        QVERIFY(!m_window->isProgressDialogVisible());
    }

    void closeOutOfRangeClosesNothing_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("below") << -1;
        QTest::newRow("at count") << 1;
        QTest::newRow("past") << 7;
    }

    void closeOutOfRangeClosesNothing()
    {
        QFETCH(int, index);
        QCOMPARE(m_window->openDocumentImpl(fixture(QStringLiteral("png")), false, false, 0, QString()), 1);
        // With one document open the only valid index is 0. The value -2 sets a bad index apart
        // from the results in closeModified_data().
        QCOMPARE(m_window->closeDocument(index), -2);
        QCOMPARE(m_window->documentCount(), 1);
    }

    void closeModified_data()
    {
        // The results seen here are 0 for closed, 1 for cancelled by the user and -1 for a save
        // that did not go through. The last column counts the tabs left out of two.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("left");
        QTest::newRow("no") << "no" << 0 << 1;
        QTest::newRow("cancel") << "cancel" << 1 << 2;
        // Yes opens the JPEG options of the .jpg; cancelled there, the document stays, still changed.
        QTest::newRow("yes, save cancelled") << "yes" << -1 << 2;
    }

    // Closes the second of two documents while it has unsaved changes and answers the question as
    // the row says. The first document is there to show that no other tab is closed and which one
    // becomes current.
    void closeModified()
    {
        QFETCH(QString, answer);
        QFETCH(int, result);
        QFETCH(int, left);
        QCOMPARE(m_window->openDocumentImpl(fixture(QStringLiteral("png")), false, false, 0, QString()), 1);
        const QString b = writePicture(m_folder.file(QStringLiteral("b.jpg")), "jpeg", QSize(60, 50));
        QCOMPARE(m_window->openDocumentImpl(b, false, false, 0, QString()), 1);
        IDocument *changed = m_window->documentAt(1);
        changed->setModified(true);
        QString asked;
        mwtest::whenModalShown([&](QWidget *w) {
            asked = boxText(w);
            auto *box = static_cast<CKVMsgBox *>(w);
            if (answer == QLatin1String("no"))
                box->OnButtonNo();
            else if (answer == QLatin1String("yes"))
                box->OnButtonYes();
            else
                box->OnButtonCancel();
        });
        // The JPEG options are a QML dialog, not the message box that whenModalShown() answers
        // here, so a timer looks for it every 10 ms. It has to run before closeDocument(), which
        // does not return until the dialog is closed.
        QTimer jpegOptions;
        connect(&jpegOptions, &QTimer::timeout, this, [this, &jpegOptions]() {
            if (!m_window->dialogView(QStringLiteral("KvJPGOptionDlg.qml")))
                return;
            jpegOptions.stop();
            m_window->closeDialog(QStringLiteral("KvJPGOptionDlg.qml"),
                                  {{QStringLiteral("modal_result"), QStringLiteral("cancel")}});
        });
        if (answer == QLatin1String("yes"))
            jpegOptions.start(10);
        QCOMPARE(m_window->closeDocument(1), result);
        QVERIFY2(asked.contains(QLatin1String("b.jpg")), qPrintable(asked));
        QCOMPARE(m_window->documentCount(), left);
        QCOMPARE(documentList()->length(), left);
        // When the document stays, it must be the same object in the same place and still
        // modified, so nothing is lost. When it is closed, the first tab takes over.
        if (left == 2) {
            QVERIFY(changed->isModified());
            QCOMPARE(m_window->documentAt(1), changed);
        } else {
            QCOMPARE(m_window->currentDocumentIndex(), 0);
        }
    }

    // Without documents the window has to send its signal, return to page 0, leave the framework
    // with no current document and drop the file name from its title.
    void closingTheLastShowsHome()
    {
        QCOMPARE(m_window->openDocumentImpl(fixture(QStringLiteral("png")), false, false, 0, QString()), 1);
        QSignalSpy home(m_window, &CKVMainWindow::switchToHomePage);
        QCOMPARE(m_window->closeDocument(0), 0);
        QCOMPARE(home.count(), 1);
        QCOMPARE(m_window->mainPageIndex(), 0);
        QVERIFY(!m_framework->getCurrentDocument());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Velmora Code"));
    }

    // The same garbage file is also a row in openRoutes_data(), where openDocumentImpl() reports
    // that it cannot read it. Coming from outside, it is turned down earlier, in a message box
    // with another text.
    void droppedFileOfAnUnknownKindIsRefused()
    {
        QString shown;
        mwtest::whenModalShown([&](QWidget *box) {
            shown = boxText(box);
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        m_window->openExternalDocumentImpl(QUrl::fromLocalFile(fixture(QStringLiteral("garbage-xyz"))).toString());
        QVERIFY2(shown.contains(QLatin1String("Target format not supported yet!")), qPrintable(shown));
        QCOMPARE(m_window->documentCount(), 0);
        // A picture dropped as a file URL opens.
        m_window->openExternalDocumentImpl(QUrl::fromLocalFile(fixture(QStringLiteral("png"))).toString());
        QCOMPARE(m_window->documentCount(), 1);
    }

    // An old native file inserted as a picture gives its preview, read in memory.
    void insertingAnOldNativeFileInsertsItsPreview()
    {
        const QString written = fixture(QStringLiteral("qwd"));
        const QString old = m_folder.file(QStringLiteral("old.qvd"));
        // QFile::copy() does not overwrite and returns false if the target exists, so this name
        // must not be used by another test in the shared folder.
        QVERIFY(QFile::copy(written, old));
        QCOMPARE(m_window->openDocumentImpl(fixture(QStringLiteral("png")), false, false, 0, QString()), 1);
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        const int before = page->getAllObjects().size();
        const QString shared =
            QDir(CKVAppSetting::GetInstance()->getAppDataPath(false)).filePath(QStringLiteral("tmp/preview_01.jpg"));
        // Removed first, so that finding no such file after the insert proves that the preview did
        // not pass through it.
        QFile::remove(shared);
        QVERIFY(m_window->doLoadImage(old, QStringLiteral("image"), QString()));
        QCOMPARE(page->getAllObjects().size(), before + 1);
        QVERIFY(!QFile::exists(shared));
        // The native file adds one object to the current page and must not open as a tab of its
        // own.
        QCOMPARE(m_window->documentCount(), 1);
    }

    // Passes three paths for deletion, of which only the one lying in tmp/ may go. The pictures
    // come in pairs of the same base name, because cleaning work.jpg also removes work.png; the
    // pair outside shows that this does not reach beyond the folder.
    void cleanTmpFileSparesFilesOutsideTmp()
    {
        QCOMPARE(m_window->openDocumentImpl(fixture(QStringLiteral("png")), false, false, 0, QString()), 1);
        const QString outside = writePicture(m_folder.file(QStringLiteral("keep.jpg")), "jpeg");
        const QString outsideSibling = writePicture(m_folder.file(QStringLiteral("keep.png")), "png");
        QDir tmp(QDir(CKVAppSetting::GetInstance()->getAppDataPath(false)).filePath(QStringLiteral("tmp")));
        QVERIFY(tmp.mkpath(QStringLiteral(".")));
        const QString inside = writePicture(tmp.filePath(QStringLiteral("work.jpg")), "jpeg");
        const QString insideSibling = writePicture(tmp.filePath(QStringLiteral("work.png")), "png");
        // A path that only names tmp/ on its way out of it.
        const QString escaping = tmp.filePath(QStringLiteral("../") + QFileInfo(outside).fileName());
        // Also names the outside file in a document property, which must not make it a candidate
        // for deletion either.
        m_window->documentAt(0)->setProperty(QStringLiteral("BeautyOriginal"), outside);
        m_window->doCleanTmpFile({outside, inside, escaping});
        QVERIFY(QFile::exists(outside));
        QVERIFY(QFile::exists(outsideSibling));
        QVERIFY(!QFile::exists(inside));
        QVERIFY(!QFile::exists(insideSibling));
    }

private:
    // Writes the file for a kind when asked and returns its path. An empty string means an unknown
    // kind or a failed write. The kind "missing" is the exception: its path is returned without a
    // file behind it.
    QString fixture(const QString &kind)
    {
        if (kind == QLatin1String("png"))
            return writePicture(m_folder.file(QStringLiteral("a.png")), "png");
        if (kind == QLatin1String("jpeg-as-png"))
            return writePicture(m_folder.file(QStringLiteral("really-jpeg.png")), "jpeg");
        if (kind == QLatin1String("missing"))
            return m_folder.file(QStringLiteral("nowhere.png"));
        if (kind == QLatin1String("folder")) {
            // A folder with a picture's suffix, so that its name alone does not give it away.
            QDir(m_folder.path()).mkpath(QStringLiteral("sub.png"));
            return m_folder.file(QStringLiteral("sub.png"));
        }
        if (kind == QLatin1String("garbage-png"))
            return m_folder.write(QStringLiteral("garbage.png"), QByteArray(300, 'x'));
        if (kind == QLatin1String("garbage-xyz"))
            return m_folder.write(QStringLiteral("garbage.xyz"), QByteArray(300, 'x'));
        // The 4 signature bytes and 18 zero bytes form the 22-byte end record of a ZIP archive
        // without entries. It is a valid archive, just not one with the expected content.
        if (kind == QLatin1String("bare-zip"))
            return m_folder.write(QStringLiteral("bare.qwd"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        if (kind == QLatin1String("huge"))
            return m_folder.write(QStringLiteral("huge.png"), hugePngHeader());
        if (kind == QLatin1String("gif-valid"))
            return m_folder.write(QStringLiteral("dot.gif"), onePixelGif());
        if (kind == QLatin1String("qwd") || kind == QLatin1String("native-as-jpg")) {
            const QString path = m_folder.file(kind == QLatin1String("qwd") ? QStringLiteral("written.qwd")
                                                                           : QStringLiteral("native.jpg"));
            IDocument *document = m_framework->newDocument(1, QString());
            IKvPage *page = document->getCurrentPage();
            QImage picture(30, 20, QImage::Format_ARGB32);
            picture.fill(Qt::blue);
            // Two pictures at different places; openRoutes() counts two objects after reading the
            // file back.
            page->addObject(m_framework->createImageObject(OT_IMAGE, picture, -1, true), QPointF(0, 0), false, false);
            page->addObject(m_framework->createImageObject(OT_IMAGE, picture, -1, true), QPointF(5, 5), false, false);
            // Written as a native archive, then named as the row says.
            const QString written = path.endsWith(QLatin1String(".qwd")) ? path : path + QStringLiteral(".qwd");
            const int saved = document->save(written);
            // Closed before the result is looked at, so a failed save does not leave a document
            // behind in the framework.
            m_framework->closeDocument(document);
            if (saved != 1)
                return QString();
            if (written != path && !QFile::rename(written, path))
                return QString();
            return path;
        }
        return QString();
    }

    // Fetches the tab list from the QML context, the same model the interface is given, so the
    // tests see what the tabs show. The result is null if the property holds another type.
    CObjectListModel *documentList()
    {
        return qobject_cast<CObjectListModel *>(
            m_window->mainView()->rootContext()->contextProperty(QStringLiteral("documentListModel")).value<QObject *>());
    }

    // The last message stays stored until it is replaced. A test that checks the text has to empty
    // it first, or it would read the message of an earlier open.
    void clearMessage() { m_window->setMessageboxParam(QStringLiteral("text"), QString()); }

    // The modified mark is cleared before closing, since closeDocument() would otherwise ask about
    // saving and wait for an answer nobody gives. Closing index 0 again and again works because
    // the remaining tabs move up.
    void closeAll()
    {
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // Handed to the framework by address, so it is a member and not a local of initTestCase(),
    // which would be gone before the first picture is made.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Shared by the tests and not emptied between them, so files of earlier tests are still there.
    // Use a new name where a test depends on a file not existing yet.
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowDocuments)

// A window built before any framework exists opens nothing and says it did not.
class TestMainWindowWithoutFramework : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Does by hand the part of the setup that a window needs and leaves out
        // mwtest::startProgram(), which is where the other class gets its framework.
        mwtest::startInstance();
        mwtest::registerQmlTypesOnce();
        CKVAppSetting::setInstallationFolder(vmctest::binDir());
        CKVAppSetting::GetInstance();
        // Makes sure of the premise: with a framework left over in this process, the test below
        // would check the wrong case.
        QVERIFY(!GetFramework());
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        // The window goes before the application instance it was built under.
        delete m_window;
        CKVAppInstance::ReleaseInstance();
    }

    void openAnswersNothingOpened()
    {
        vmctest::TempFolder folder;
        const QString path = writePicture(folder.file(QStringLiteral("a.png")), "png");
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 0);
        QCOMPARE(m_window->documentCount(), 0);
        // No document is open, so even index 0 is out of range and gives the same -2 as in
        // closeOutOfRangeClosesNothing().
        QCOMPARE(m_window->closeDocument(0), -2);
    }

private:
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowWithoutFramework)
#include "tst_mainwindow_documents.moc"
