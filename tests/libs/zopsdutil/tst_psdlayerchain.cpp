/*
 * Writes small documents with CZoPsdSaver, reads them back with CZoPsdParser and checks the linked
 * list of images that takeLayerChain hands over. The list has two shapes: with several layers a
 * canvas-sized head comes first and the layers follow it, while a lone layer is itself the head.
 * The caller owns the list and frees it, and the parser's own images must outlive it. The parser
 * has to open the file, and here start reading, before the chain is taken.
 */
#include "LayerFixture.h"
#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"

#include "qimageex/PsdLayerData.h"
#include "qimageex/QImageEx.h"

#include <QTemporaryDir>
#include <QTest>

#include <vector>

using layerfixture::filled;

namespace {

// Frees a chain the reader handed over.
void freeChain(QImageEx *head)
{
    while (head) {
        // The link lives inside the image, so it has to be read before the delete.
        QImageEx *next = head->next();
        delete head;
        head = next;
    }
}

} // namespace

class PsdLayerChainTest : public QObject
{
    Q_OBJECT

private slots:
    // From the top: c, G {b}, a; and a document of one layer. RGB and CMYK.
    void chainOfLayers_data()
    {
        QTest::addColumn<int>("layers");
        // The PSD colour mode: 3 is RGB, 4 is CMYK.
        QTest::addColumn<int>("mode");
        QTest::newRow("three layers and a group, rgb") << 3 << 3;
        QTest::newRow("three layers and a group, cmyk") << 3 << 4;
        QTest::newRow("one layer") << 1 << 3;
    }
    void chainOfLayers()
    {
        QFETCH(int, layers);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chain.psd"));
        {
            // The saver lives in its own block, so it is gone before the parser opens the file.
            CZoPsdSaver saver;
            // One channel more than the mode has colours: 4 for RGB, 5 for CMYK.
            QVERIFY(saver.newPsd(40, 30, mode == 4 ? 5 : 4, 8, mode));
            saver.addGuideLine(ZO_GUIDE{10 * 32, 0}); // vertical, at x = 10
            saver.addGuideLine(ZO_GUIDE{7 * 32, 1});  // horizontal, at y = 7
            if (layers == 3) {
                saver.addImageLayer(QStringLiteral("c"), QPoint(1, 2), filled(5, 4, qRgb(255, 0, 0)));
                saver.addGroupLayer(QStringLiteral("G"));
                saver.addImageLayer(QStringLiteral("b"), QPoint(3, 4), filled(6, 5, qRgb(0, 255, 0)));
                // Closes G, so that the next layer, a, lands beside the group and not in it.
                saver.addGroupDeliverLayer();
            }
            saver.addImageLayer(QStringLiteral("a"), QPoint(5, 6), filled(7, 6, qRgb(0, 0, 255)));
            saver.addCompositeLayer(filled(40, 30, qRgb(9, 9, 9)));
            saver.setCompositeData();
            QCOMPARE(saver.save(path), 1);
        }
        CZoPsdParser parser;
        parser.setDecodeThreads(2);
        QVERIFY(parser.openPsd(path));
        parser.startReadData(true);
        // Starts at a value that is no valid count, so the comparison below proves that the call
        // set it.
        int total = -1;
        QImageEx *head = parser.takeLayerChain(total);
        QVERIFY(head);
        // Counts pixel layers only: neither the group nor the canvas head adds to the 3.
        QCOMPARE(total, layers);
        QCOMPARE(head->isCmyk(), mode == 4);

        // Guides on the head, as the program numbers their directions.
        const PsdLayerData *headData = head->getPsdLayerData();
        QVERIFY(headData);
        QCOMPARE(headData->guides.size(), 2);
        // Both fields change on the way: direction 0 at 10 * 32 = 320 comes back as direction 1 at
        // 10, and direction 1 at 224 as direction 0 at 7.
        QCOMPARE(headData->guides[0].direction, 1);
        QCOMPARE(headData->guides[0].position, 10);
        QCOMPARE(headData->guides[1].direction, 0);
        QCOMPARE(headData->guides[1].position, 7);

        std::vector<QImageEx *> chain;
        if (layers == 1) {
            // The only layer is the head itself, so it is checked as a layer below.
            chain.push_back(head);
        } else {
            // Here the head stands for the whole canvas and is no layer, so collecting starts at
            // its successor.
            QCOMPARE(head->size(), QSize(40, 30));
            QCOMPARE(head->offset(), QPoint(0, 0));
            for (QImageEx *at = head->next(); at; at = at->next())
                chain.push_back(at);
            const QList<PsdGroupData> groups = head->getPsdGroups();
            QCOMPARE(groups.size(), 1);
            QCOMPARE(groups[0].name, QStringLiteral("G"));
            QVERIFY(groups[0].settings);
        }
        QCOMPARE(int(chain.size()), layers);
        // Bottom-up: a, then b, then c; placed where they were written.
        const QStringList names = layers == 3 ? QStringList{"a", "b", "c"} : QStringList{"a"};
        const QList<QPoint> offsets = layers == 3 ? QList<QPoint>{{5, 6}, {3, 4}, {1, 2}} : QList<QPoint>{{5, 6}};
        const QList<QSize> sizes = layers == 3 ? QList<QSize>{{7, 6}, {6, 5}, {5, 4}} : QList<QSize>{{7, 6}};
        int lastKey = 0;
        for (int i = 0; i < layers; ++i) {
            const PsdLayerData *data = chain[size_t(i)]->getPsdLayerData();
            QVERIFY(data);
            QCOMPARE(data->name, names[i]);
            QCOMPARE(chain[size_t(i)]->offset(), offsets[i]);
            QCOMPARE(chain[size_t(i)]->size(), sizes[i]);
            // The index must rise strictly from bottom to top, and the first must be above 0.
            QVERIFY(data->orderIndex > lastKey);
            lastKey = data->orderIndex;
            // Guides sit on the head alone. A lone layer is that head, and its guides were checked
            // above, so it is left out here.
            if (i > 0 || layers == 3)
                QCOMPARE(data->guides.size(), layers == 1 ? 2 : 0);
        }
        if (layers == 3) {
            // Only b lies in G; a parent id of 0 means the top level.
            QVERIFY(chain[1]->getPsdLayerData()->parentGroupId > 0);
            QCOMPARE(chain[0]->getPsdLayerData()->parentGroupId, 0);
        }
        QVERIFY(!chain.back()->next());
        // Frees the head and the layers alike; chain holds dangling pointers from here on.
        freeChain(head);

        // The reader's own images stay whole after the chain is gone.
        for (PSDLayerRecord *r : parser.getLayerInfo())
            if (r->name == QLatin1String("a"))
                QCOMPARE(parser.getLayerImage(r->layerKey)->size(), QSize(7, 6));
    }

    // A document without layer records gives no chain.
    void noLayersNoChain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("flat.psd"));
        {
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(8, 8, 4, 8, 3));
            saver.addCompositeLayer(filled(8, 8, qRgb(1, 2, 3)));
            saver.setCompositeData();
            QCOMPARE(saver.save(path), 1);
        }
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path));
        int total = -1;
        // A null head must come with a total of 0, not with the -1 it started from.
        QVERIFY(!parser.takeLayerChain(total));
        QCOMPARE(total, 0);
    }
};

VMC_TEST_CLASS(PsdLayerChainTest)
#include "tst_psdlayerchain.moc"
