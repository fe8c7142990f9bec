/*
 * Builds a two-page document through the framework, saves it and checks the pictures inside the
 * resulting zip. The first page gets a green fill and a shape over its left half, plus a guide and
 * a selection that must not be drawn. The test then checks the order of the leading entries, the
 * format and size of the preview and a thumbnail, and finally the colours at three points of the
 * preview.
 */
#include "ArchiveTestSupport.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QtTest>

using fwtest::TestShapeObject;
using namespace archivetest;

// The pictures an archive carries for readers that never open the document:
// the preview of page 1 and one thumbnail per page, rendered from the pages.
class TestArchivePreview : public QObject
{
    Q_OBJECT

private slots:
    void previewAndThumbnails_data()
    {
        QTest::addColumn<QSizeF>("pageSize");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("thumbnail");
        QTest::newRow("small page, kept at its size") << QSizeF(640, 480) << QStringLiteral("JPEG 640 480")
                                                      << QStringLiteral("JPEG 256 192");
        // Fitting keeps the proportions: 4000 by 1000 scaled by 1024/4000 gives 1024 by 256, and
        // by 256/4000 gives 256 by 64. The 640 by 480 page above is already small enough for the
        // preview and shrinks only for its thumbnail.
        QTest::newRow("large page, fitted") << QSizeF(4000, 1000) << QStringLiteral("JPEG 1024 256")
                                            << QStringLiteral("JPEG 256 64");
    }

    void previewAndThumbnails()
    {
        QFETCH(QSizeF, pageSize);
        QFETCH(QString, preview);
        QFETCH(QString, thumbnail);
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        IDocument *doc = GetFramework()->newDocument(0, QString());
        doc->setSize(pageSize);
        doc->createPage(0);
        CPageBgProp fill;
        fill.m_bPageBackground = true;
        fill.setData(1, {{QStringLiteral("color"), QStringLiteral("#00ff00")}});
        doc->getPage(0)->setBackground(fill);
        auto *shape = new TestShapeObject;
        shape->setRect(QRectF(0, 0, pageSize.width() / 2, pageSize.height()));
        doc->getPage(0)->addObject(shape, QPointF(0, 0), false, false);
        // Guides and a selection never reach the pictures.
        doc->getGuideManager()->addGuide({{QStringLiteral("direction"), int(GUIDE_HORIZONTAL)},
                                          {QStringLiteral("position"), int(pageSize.height() / 2)},
                                          {QStringLiteral("unit"), int(GUIDE_UNIT_PX)}});
        doc->getPage(0)->selectObject(shape, false);

        const QString path = folder.file(QStringLiteral("doc.qwd"));
        QCOMPARE(doc->save(path), 1);
        const QStringList names = zipNames(path);
        // The first string is checked apart from the entry names, which start at index 1. Using
        // value() gives an empty string instead of an assertion if the list is empty.
        QCOMPARE(names.value(0), QStringLiteral("None"));
        QCOMPARE(names.mid(1, 5), (QStringList{QStringLiteral("format.json"), QStringLiteral("kestrova.main"),
                                               QStringLiteral("preview_01.jpg"), QStringLiteral("thumbs/page_1.jpg"),
                                               QStringLiteral("thumbs/page_2.jpg")}));
        QCOMPARE(identifyEntry(path, QStringLiteral("preview_01.jpg"), folder.path()), preview);
        QCOMPARE(identifyEntry(path, QStringLiteral("thumbs/page_2.jpg"), folder.path()), thumbnail);

        QImage picture;
        QVERIFY(getBrumellePreviewImage(picture, path));
        const int w = picture.width();
        const int h = picture.height();
        // JPEG is lossy, so each channel may be off by up to 11.
        auto near = [](const QColor &c, int r, int g, int b) {
            return qAbs(c.red() - r) < 12 && qAbs(c.green() - g) < 12 && qAbs(c.blue() - b) < 12;
        };
        QVERIFY(near(picture.pixelColor(w / 8, h / 4), 255, 0, 0));      // the shape's left half
        QVERIFY(near(picture.pixelColor(w * 3 / 8, h / 4), 0, 0, 255));  // its right half
        // For the 640 by 480 page this is pixel (560, 240), right of the shape and exactly at the
        // guide's height, so a drawn guide would spoil the green.
        QVERIFY(near(picture.pixelColor(w * 7 / 8, h / 2), 0, 255, 0));  // page fill under the guide
    }
};

VMC_TEST_CLASS(TestArchivePreview)
#include "tst_archive_preview.moc"
