/*
 * Follows EXIF data into a picture and back out as the maps shown to the user. The single test
 * builds a header with known tags, surrounds it with padding and an XMP packet, hangs it on the
 * selected picture and asks for one section after another, reading each answer from a signal spy.
 * Order matters: the request without a selection comes first, and the block that must be refused
 * comes last, on a picture that already holds a good one.
 */
#include "TestMain.h"

#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <qexif/QExifImageHeader.h>
#include <qimageex/QImageEx.h>

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

// The file-information panels of the selected picture: its EXIF block kept by
// setObjectExifData, the maps requestExifInfo hands QML through updateExifInfo.
class TestMainWindowExifInfo : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void selectedPictureShowsItsTags()
    {
        IDocument *document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(document);
        m_window->createGraphicsView(document);
        const auto close = qScopeGuard([&] { m_framework->closeDocument(document); });
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        CKvCallback factory;
        m_framework->setObjectCallback(&factory);
        // Guards and locals go in reverse order, on an early return too: the callback is detached
        // first, then the factory is destroyed, then the document closes. The framework is thus
        // never left pointing at a dead factory.
        const auto detach = qScopeGuard([this] { m_framework->setObjectCallback(nullptr); });

        QSignalSpy info(m_window, &CKVMainWindow::updateExifInfo);
        m_window->requestExifInfo(QStringLiteral("camera"));   // nothing selected: no map
        QCOMPARE(info.size(), 0);

        QImage pixels(40, 30, QImage::Format_RGB32);
        pixels.fill(Qt::darkGreen);
        CKVRootObject *picture = m_framework->createImageObject(OT_IMAGE, pixels, -1, true, page);
        QVERIFY(picture);
        QVERIFY(page->addObject(picture, page->getRect().topLeft(), false, true));
        // Requests name no object and go by the selection, so the new picture has to be the
        // selected one.
        QCOMPARE(m_window->getSelectedObject(), picture);

        QExifImageHeader header;
        header.setValue(QExifImageHeader::Make, QExifValue::fromAscii(QStringLiteral("Maker")));
        header.setValue(QExifImageHeader::Model, QExifValue::fromAscii(QStringLiteral("Model 7")));
        // Unit 2 means inches in EXIF, which makes the resolution of 300/1 below read "300 DPI".
        header.setValue(QExifImageHeader::ResolutionUnit, QExifValue::fromShorts({2}));
        header.setValue(QExifImageHeader::XResolution, QExifValue::fromRationals({{300, 1}}));
        header.setValue(QExifImageHeader::ExposureTime, QExifValue::fromRationals({{1, 250}}));
        // 28/10 is shown as the decimal 2.8, while the exposure time of 1/250 stays a fraction.
        header.setValue(QExifImageHeader::FNumber, QExifValue::fromRationals({{28, 10}}));
        // The only creation date in the block: the header sets none, so the "basic" section must
        // find it here.
        const QByteArray xmp("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                             "<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreateDate=\"2020-01-02T03:04:05\"/>"
                             "</rdf:RDF></x:xmpmeta>");
        QImageEx loaded(pixels);
        // A little padding before the TIFF header, as some files carry.
        loaded.setExifData(QByteArray("\0\0", 2) + header.toByteArray() + xmp);
        m_window->setObjectExifData(loaded, picture);

        m_window->requestExifInfo(QStringLiteral("camera"));
        QCOMPARE(info.size(), 1);
        // takeFirst also empties the spy, so each later check sees only the answer to its own
        // request.
        const QVariantMap camera = info.takeFirst().first().toMap();
        QCOMPARE(camera.value("camera_manufacturer").toString(), QStringLiteral("Maker"));
        QCOMPARE(camera.value("camera_model").toString(), QStringLiteral("Model 7"));
        QCOMPARE(camera.value("exposure_time").toString(), QStringLiteral("1/250"));
        QCOMPARE(camera.value("aperture").toString(), QStringLiteral("2.8"));
        m_window->requestExifInfo(QStringLiteral("image"));
        QCOMPARE(info.takeFirst().first().toMap().value("resolutionH").toString(), QStringLiteral("300 DPI"));
        m_window->requestExifInfo(QStringLiteral("basic"));
        QCOMPARE(info.takeFirst().first().toMap().value("date_created").toString(), QStringLiteral("2020/01/02 03:04:05"));
        // No GPS tag was set, and the section then sends no signal at all, not an empty map.
        m_window->requestExifInfo(QStringLiteral("gps"));
        QCOMPARE(info.size(), 0);

        // A block without a TIFF header within its first 64 bytes leaves none.
        loaded.setExifData(QByteArray(80, 'x') + header.toByteArray());
        m_window->setObjectExifData(loaded, picture);
        // The 80 bytes in front push the header past the limit. The picture still held the earlier
        // good block, so this also shows that the old data is dropped and its size goes back to 0.
        QVERIFY(picture->getObjectData()->exifData.isEmpty());
        QCOMPARE(picture->getObjectData()->exifDataSize, 0);
    }
};

VMC_TEST_CLASS(TestMainWindowExifInfo)

#include "tst_mainwindow_exifinfo.moc"
