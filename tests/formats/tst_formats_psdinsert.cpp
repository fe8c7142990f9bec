/*
 * Drives the Photoshop import controller with layer chains built by hand, and in one test with a
 * chain read from a real PSD file, then checks the page that results. Each test gets a fresh
 * framework, document, fake host and controller from init, which cleanup takes apart in reverse.
 * The controller puts objects on the page of a real framework document and reports everything else
 * to the fake host. Tests therefore look in two places: the object tree, flattened to strings by
 * namesTopFirst, and the host's recorded calls. The helpers make images with layer records
 * attached and link them into the chain the controller walks.
 */
#include "TestMain.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "document/PsdImportController.h"
#include "document/PsdImportHost.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/PageBgProp.h>
#include <kvobjects/kvobjects.h>
#include <qimageex/QImageEx.h>
#include <zopsdutil/ZoPsdParser.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the window. Most requests are only written down, but resizing the page and closing
// a document are really carried out, because tests read their effect back from the framework.
class FakeImportHost : public IPsdImportHost
{
public:
    // With 1 an insert runs through to its closing notices; pictureBrowserBuildsOnly sets 3 and
    // expects none of them.
    int mainPage = 1;
    QList<QVariantList> guides;
    QVariantMap docInfo;
    // One list takes the different notices in the order they arrive, so a test can compare a whole
    // sequence with a single check.
    QStringList calls;
    // These documents have already been handed to closeDocument, so compare the pointers by
    // address and do not follow them.
    QList<IDocument *> closed;

    int mainPageIndex() override { return mainPage; }
    void mergeDocInfo(const QVariantMap &values) override
    {
        // Values are merged key by key: a repeated key takes the newer value and keys from earlier
        // calls stay.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            docInfo.insert(it.key(), it.value());
    }
    void updateDocSize(int width, int height, bool) override
    {
        // The page is looked up through the framework's current document, so init must make the
        // test document current before an import. Without a document or page the call does
        // nothing.
        IDocument *document = GetFramework()->getCurrentDocument();
        if (IKvPage *page = document ? document->getCurrentPage() : nullptr)
            page->setRect(QRectF(0, 0, width, height));
    }
    int addRulerGuide(int direction, int position, int unit) override
    {
        // Tests compare these triples literally, so the order direction, position, unit has to
        // stay.
        guides.append({direction, position, unit});
        return 0;
    }
    void afterLoadImage(const QString &path) override { calls << QStringLiteral("afterLoad:") + path; }
    void changeViewZoom(int step, bool) override { calls << QStringLiteral("zoom:%1").arg(step); }
    void notifyImageProcessFinished() override { calls << QStringLiteral("finished"); }
    void buildHistoricalData(const QString &path) override { calls << QStringLiteral("history:") + path; }
    void runAfterLoadCallback() override { calls << QStringLiteral("callback"); }
    void setFillProperty(CKVRootObject *, int fillType, const QVariantMap &) override
    {
        // Only the fill type is kept; the object and the property map are dropped, so a test
        // cannot tell from this entry which object was filled.
        calls << QStringLiteral("fill:%1").arg(fillType);
    }
    bool closeDocumentQuietly(IDocument *document) override
    {
        // Recorded before the close, while the pointer still names a live document.
        closed.append(document);
        return GetFramework()->closeDocument(document);
    }
};

// Makes one link of a chain: an opaque red image as large as the bounds, with its top left corner
// as offset. An empty rectangle gives a 0 by 0 image, which is how the adjustment layer below is
// made to have no pixels.
QImageEx *layerImage(const QString &name, const QRect &bounds, int kind, int parent, int order)
{
    auto *image = new QImageEx(bounds.size(), QImage::Format_ARGB32);
    image->fill(Qt::red);
    image->setOffset(bounds.topLeft());
    // The record is handed over through setPsdLayerData and not deleted here; tests that want to
    // change a field afterwards reach it through getPsdLayerData.
    auto *record = new PsdLayerData;
    record->name = name;
    record->bounds = bounds;
    record->kind = kind;
    record->parentGroupId = parent;
    record->orderIndex = order;
    image->setPsdLayerData(record);
    return image;
}

// Links each image to the one after it and returns the first. The images themselves carry the
// chain, so the list may be a temporary. An empty list gives null, and a single image is returned
// without a link being set.
QImageEx *chainOf(const QList<QImageEx *> &images)
{
    for (int i = 0; i + 1 < images.size(); ++i)
        images.at(i)->setNext(images.at(i + 1));
    return images.value(0);
}

QString layerName(CKVRootObject *object)
{
    return object->getOtherParams(QStringLiteral("object_name")).toString();
}

// Keeps the order it is given, so the caller must pass the objects top first. A group is written
// with its children in braces, recursively: G1 holding a and a group G2 of b and c becomes
// "G1{a,G2{b,c}}", and an empty group A becomes "A{}".
QStringList namesTopFirst(const QList<CKVRootObject *> &objects)
{
    QStringList names;
    for (CKVRootObject *object : objects) {
        QString name = layerName(object);
        if (object->GetType() == OT_GROUP)
            name += QLatin1Char('{') + namesTopFirst(object->getChildObjects(0)).join(QLatin1Char(',')) + QLatin1Char('}');
        names.append(name);
    }
    return names;
}

} // namespace

// The window's side of a Photoshop import: a page built from a layer chain,
// and the finish and cancel steps.
class TestPsdInsert : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The framework comes first because the document is made by it, and the controller last
        // because it is built on the host.
        m_framework.reset(new fwtest::FrameworkFixture);
        // Supplies objects for the two types handled here and null for others. The groups and
        // effect layers that the tests find on the page are therefore not made through this
        // callback.
        m_framework->callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            if (type == OT_IMAGE)
                return createObject_image(0, int(kind), isNew, page);
            if (type == OT_ART_TEXT)
                return createObject_arttext(0, int(kind), isNew);
            return nullptr;
        };
        m_document = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(m_document);
        m_host.reset(new FakeImportHost);
        m_controller.reset(new CPsdImportController(*m_host));
    }
    void cleanup()
    {
        // Reverse of init: the controller works on the host by reference, and the host calls into
        // the framework, so neither may outlive what it uses.
        m_controller.reset();
        m_host.reset();
        m_framework.reset();
    }

    void oneLayer();
    void twoLayersAndKinds();
    void stacking_data();
    void stacking();
    void groupCycles();
    void pictureBrowserBuildsOnly();
    void chainFromTheReader();
    void finishAndCancel();

private:
    // Goes through m_document and not the framework's current document, so it still means the
    // test's own page after another document is made current.
    IKvPage *page() { return m_document->getCurrentPage(); }

    std::unique_ptr<fwtest::FrameworkFixture> m_framework;
    std::unique_ptr<FakeImportHost> m_host;
    std::unique_ptr<CPsdImportController> m_controller;
    // Made by the framework and not deleted by the test; the next init overwrites the pointer.
    IDocument *m_document = nullptr;
};

// One layer: the head is the layer, made visible, and the page takes the canvas size.
void TestPsdInsert::oneLayer()
{
    QImageEx *only = layerImage(QStringLiteral("only"), QRect(5, 6, 20, 10), 0, 0, 1);
    // Hidden on purpose: the isVisible check below can only pass if the import overrides this flag
    // for a single layer.
    only->getPsdLayerData()->visible = false;
    // Each guide is a string, a direction and a position. The host is expected to get direction
    // and position unchanged, with 1 added as the unit.
    only->getPsdLayerData()->guides = {{QString(), 0, 30}, {QString(), 1, 40}};
    m_controller->insertPsdFile(page(), only, 1, 300, 200, QStringLiteral("one.psd"));
    const QList<CKVRootObject *> objects = page()->getAllObjects();
    QCOMPARE(objects.size(), 1);
    QVERIFY(objects.first()->isVisible());
    QCOMPARE(objects.first()->getPos(), QPointF(5, 6));
    QCOMPARE(m_document->getSize(), QSizeF(300, 200));
    QCOMPARE(m_host->docInfo.value(QStringLiteral("docWidth")).toInt(), 300);
    QVERIFY(page()->getBackground().useTransparentImage());
    QCOMPARE(m_host->guides, (QList<QVariantList>{{0, 30, 1}, {1, 40, 1}}));
    // Comparing the full list fixes the order of the closing notices and also shows that a plain
    // layer causes no fill call.
    QCOMPARE(m_host->calls, (QStringList{"afterLoad:one.psd", "zoom:-20", "finished", "history:one.psd", "callback"}));
}

// Two layers and more: the composite head goes unused; a background layer
// becomes the page's picture and an object; kind 2 an art text; kind 3 an
// adjustment layer.
void TestPsdInsert::twoLayersAndKinds()
{
    // The head has a record but no name, so it would show up as an extra entry in the name list if
    // it were turned into an object.
    auto *head = new QImageEx(QSize(300, 200), QImage::Format_ARGB32);
    head->setPsdLayerData(new PsdLayerData);
    QImageEx *background = layerImage(QStringLiteral("back"), QRect(0, 0, 300, 200), 1, 0, 1);
    QImageEx *text = layerImage(QStringLiteral("words"), QRect(10, 10, 80, 20), 2, 0, 2);
    // The run ends in a carriage return, which must be gone from the object's text: "Hi\r" is
    // expected back as "Hi".
    text->getPsdLayerData()->textRuns = {{QStringLiteral("Hi\r"), QStringLiteral("DejaVuSans"), 24, Qt::blue, 1}};
    QImageEx *adjust = layerImage(QStringLiteral("adjust"), QRect(), 3, 0, 3);
    auto *attached = new PsdAttached;
    attached->effectLayerParams = QStringLiteral("{\"effecttype\":1007}");
    // From here attachedData owns the struct, so it must not be deleted or attached to a second
    // layer.
    adjust->getPsdLayerData()->attachedData.reset(attached);
    QImageEx *locked = layerImage(QStringLiteral("locked"), QRect(1, 1, 4, 4), 0, 0, 4);
    locked->getPsdLayerData()->locked = true;
    locked->getPsdLayerData()->clipped = true;
    // The count is that of the layers without the head: five images are chained, but 4 is passed.
    m_controller->insertPsdFile(page(), chainOf({head, background, text, adjust, locked}), 4, 300, 200,
                                QStringLiteral("two.psd"));

    QCOMPARE(namesTopFirst(page()->getAllObjects(true, true)),
             (QStringList{"locked", "adjust", "words", "back"}));
    QCOMPARE(page()->getBackground().fillType(), int(CPageBgProp::FillPixmap));
    const QList<CKVRootObject *> topFirst = page()->getAllObjects(true, true);
    QCOMPARE(topFirst.at(2)->GetType(), int(OT_ART_TEXT));
    QVariantMap attributes;
    QVERIFY(topFirst.at(2)->getAllAttributes(attributes));
    QCOMPARE(attributes.value(QStringLiteral("text")).toString(), QStringLiteral("Hi"));
    QCOMPARE(topFirst.at(1)->GetType(), int(OT_EFFECTLAYER));
    QCOMPARE(topFirst.at(1)->getOtherParams(QStringLiteral("effectlayer_params")).toString(),
             QStringLiteral("{\"effecttype\":1007}"));
    QVERIFY(topFirst.at(0)->isLocked());
    QVERIFY(topFirst.at(0)->getOtherParams(QStringLiteral("clipmask_enable")).toBool());
    // Only the presence of the entry is checked, because the same list also holds the loading
    // notices.
    QVERIFY(m_host->calls.contains(QStringLiteral("fill:1")));
}

void TestPsdInsert::stacking_data()
{
    // The number at position i is the order index of layer "Li", so a row gives the indexes in
    // chain order and the names expected on the page from the top down.
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<QStringList>("topFirst");
    QTest::newRow("ascending") << QList<int>{1, 2, 3} << QStringList{"L2", "L1", "L0"};
    // A layer goes beneath the first sibling with a strictly greater index, so
    // of two with equal indexes the lower in the chain ends above.
    QTest::newRow("equal indexes") << QList<int>{2, 2, 1} << QStringList{"L0", "L1", "L2"};
    // The index decides and not the place in the chain: L1 has 5, L2 has 3 and L0 has 1, so they
    // come out as L1, L2, L0.
    QTest::newRow("greater sibling") << QList<int>{1, 5, 3} << QStringList{"L1", "L2", "L0"};
}

void TestPsdInsert::stacking()
{
    QFETCH(QList<int>, orders);
    QFETCH(QStringList, topFirst);
    // Element 0 is the head, here without any layer record, so the layers start at element 1 and
    // the count passed below is one less than the chain's length.
    QList<QImageEx *> images{new QImageEx(QSize(10, 10), QImage::Format_ARGB32)};
    for (int i = 0; i < orders.size(); ++i)
        images.append(layerImage(QStringLiteral("L%1").arg(i), QRect(i, i, 3, 3), 0, 0, orders.at(i)));
    m_controller->insertPsdFile(page(), chainOf(images), orders.size(), 50, 50, QStringLiteral("s.psd"));
    QCOMPARE(namesTopFirst(page()->getAllObjects(true, true)), topFirst);
}

// Groups nest by their parent ids; a group naming itself or one of its own
// members stays at the top level; an unknown parent puts a layer at the top.
void TestPsdInsert::groupCycles()
{
    auto *head = new QImageEx(QSize(10, 10), QImage::Format_ARGB32);
    // The order index is set equal to the id, so one number settles both identity and stacking for
    // these groups.
    auto group = [](const char *name, int id, int parent) {
        PsdGroupData data;
        data.name = QString::fromLatin1(name);
        data.id = id;
        data.orderIndex = id;
        data.parentId = parent;
        return data;
    };
    // A in B and B in A; Self in itself, Inner in Self.
    const QList<PsdGroupData> groups = {group("A", 10, 11), group("B", 11, 10), group("Self", 12, 12),
                                        group("Inner", 13, 12)};
    // The group table hangs on the head image; layers refer to it only by id through
    // parentGroupId.
    head->setPsdGroups(groups);
    QImageEx *inInner = layerImage(QStringLiteral("x"), QRect(0, 0, 2, 2), 0, 13, 1);
    // No group in the table has id 99.
    QImageEx *lost = layerImage(QStringLiteral("lost"), QRect(0, 0, 2, 2), 0, 99, 2);
    m_controller->insertPsdFile(page(), chainOf({head, inInner, lost}), 2, 20, 20, QStringLiteral("g.psd"));
    const QStringList names = namesTopFirst(page()->getAllObjects(true, true));
    // One entry stands for a whole top-level tree, so this match proves the nesting of x in Inner
    // in Self. Searching with contains leaves the order of the top-level entries open.
    QVERIFY2(names.contains(QStringLiteral("Self{Inner{x}}")), qPrintable(names.join(' ')));
    QVERIFY2(names.contains(QStringLiteral("lost")), qPrintable(names.join(' ')));
    // Two groups that name each other both stay at the top level.
    QVERIFY2(names.contains(QStringLiteral("A{}")) && names.contains(QStringLiteral("B{}")), qPrintable(names.join(' ')));
}

// With the picture browser shown the page is built, but no guide is added and the document not finished.
void TestPsdInsert::pictureBrowserBuildsOnly()
{
    m_host->mainPage = 3;
    QImageEx *only = layerImage(QStringLiteral("only"), QRect(0, 0, 2, 2), 0, 0, 1);
    // The layer does carry a guide, so the empty guide list below means it was skipped and not
    // that there was none.
    only->getPsdLayerData()->guides = {{QString(), 0, 3}};
    m_controller->insertPsdFile(page(), only, 1, 20, 20, QStringLiteral("b.psd"));
    QCOMPARE(page()->getAllObjects().size(), 1);
    QVERIFY(m_host->guides.isEmpty());
    QVERIFY(m_host->calls.isEmpty());
}

// The reader's own chain of the layers fixture gives the same tree as the loader.
void TestPsdInsert::chainFromTheReader()
{
    const QString js = QStringLiteral(VMC_TESTS_JS_DIR);
    // The PSD is written by a node script using ag-psd, so without either the test is skipped and
    // not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
        || !QFileInfo::exists(js + QStringLiteral("/node_modules/ag-psd/package.json")))
        QSKIP("node or ag-psd (tests/js) not installed");
    vmctest::TempFolder folder;
    QProcess node;
    node.start(QStringLiteral("node"), {js + QStringLiteral("/import.js"), QStringLiteral("write"), folder.path()});
    // A process that cannot start or takes over two minutes makes waitForFinished return false;
    // the exit code is looked at only after it has ended.
    QVERIFY(node.waitForFinished(120000) && node.exitCode() == 0);
    CZoPsdParser reader;
    reader.setDecodeThreads(0);
    QVERIFY(reader.openPsd(folder.file(QStringLiteral("layers.psd"))));
    reader.startReadData(true);
    // Filled in by takeLayerChain and passed on as the layer count, which the hand-built chains
    // have to state themselves.
    int total = 0;
    QImageEx *chain = reader.takeLayerChain(total);
    QVERIFY(chain);
    m_controller->insertPsdFile(page(), chain, total, 400, 360, QStringLiteral("layers.psd"));
    // The photo filter (type 13) has no pixels in the chain and no program kind: it gives nothing.
    QCOMPARE(namesTopFirst(page()->getAllObjects(true, true)),
             (QStringList{"d", "G1{a,G2{b,c}}", "two lines", "locked", "hidden", "soft mask", "clipped", "masked",
                          "levels"}));
    // Same form as in oneLayer: direction, position and the unit 1.
    QCOMPARE(m_host->guides, (QList<QVariantList>{{0, 50, 1}, {1, 120, 1}}));
}

// Finish marks the document saved; cancel closes only the document the import made.
void TestPsdInsert::finishAndCancel()
{
    // Set first, so that the cleared flag below can only come from the finish step.
    m_document->setModified(true);
    m_controller->insertPsdLayerFinish(QStringLiteral("f.psd"), false);
    QVERIFY(!m_document->isModified());
    // Called directly with false, the finish step gives just these two notices; a full insert goes
    // on with finished, history and callback.
    QCOMPARE(m_host->calls, (QStringList{"afterLoad:f.psd", "zoom:-20"}));

    // No import document: nothing is closed, the user's document keeps its flag.
    m_host->calls.clear();
    m_document->setModified(true);
    m_controller->insertPsdLayerCanceled();
    // A cancel still sends the finished notice, even with nothing to close.
    QCOMPARE(m_host->calls, QStringList{"finished"});
    QVERIFY(m_host->closed.isEmpty());
    QVERIFY(m_document->isModified());

    // The import's document goes even when it is not the last one.
    IDocument *imported = GetFramework()->newDocument(0, QString());
    m_controller->setImportDocument(imported);
    // Made after the imported document and then made current, so a cancel that picked the last or
    // the current document would close this one and fail the test.
    IDocument *later = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(later);
    later->setModified(true);
    m_controller->insertPsdLayerCanceled();
    QCOMPARE(m_host->closed, QList<IDocument *>{imported});
    QVERIFY(later->isModified());
    QVERIFY(m_document->isModified());
    // Three documents were made in this test's framework: the one from init, the imported one and
    // the later one. Only the imported one is gone.
    QCOMPARE(GetFramework()->documents().size(), 2);
}

VMC_TEST_CLASS(TestPsdInsert)
#include "tst_formats_psdinsert.moc"
