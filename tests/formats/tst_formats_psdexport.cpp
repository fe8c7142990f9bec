/*
 * Builds small pages in a framework fixture, saves them as PSD files into a temporary folder and
 * checks what comes back. Most tests follow one path: newDocument() makes the page, picture(),
 * text(), group() and effectLayer() fill it, save() runs the export, and ReadBack opens the file
 * so that records can be looked up by layer name. Others call the export's helper functions
 * directly, load the file with the import and compare the two pages, or hand it to external tools,
 * which are skipped where missing. Framework and host are rebuilt for each test row, while the
 * folder is shared by the whole run.
 */
#include "TestMain.h"
#include "FakePsdLoaderHost.h"
#include "FakePsdSaveHost.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "formats/PsdLoaderHelper.h"
#include "formats/PsdSaveHelper.h"

#include <framework/EffectLayerParams.h>
#include <framework/GuideManager.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerStyleParams.h>
#include <framework/LayerStyleRender.h>
#include <kvobjects/TextObject.h>
#include <kvobjects/kvobjects.h>
#include <qimageex/QImageEx.h>
#include <zopsdutil/ZoPsdParser.h>
#include <zopsdutil/ZoPsdSaver.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace psdsave;

namespace {

// The macro must expand to a plain string literal, because QStringLiteral builds the string at
// compile time.
const QString kExportJsDir = QStringLiteral(VMC_TESTS_JS_DIR);

// Both parts are needed: a node program on the search path, and the ag-psd package installed
// beside the scripts. otherReaders() skips itself when this is false, so a machine without them
// does not count as a failure.
bool exportReadersAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
           && QFileInfo::exists(kExportJsDir + QStringLiteral("/node_modules/ag-psd/package.json"));
}

// Runs one script of the JS folder and returns what it printed. An empty array stands for every
// failure: node did not start, ran longer than two minutes, or ended with a non-zero code. The
// caller therefore has to treat empty output as an error; the script's own error text goes to the
// test log.
QByteArray runExportScript(const QString &script, const QStringList &args)
{
    QProcess node;
    node.setWorkingDirectory(kExportJsDir);
    node.start(QStringLiteral("node"), QStringList{kExportJsDir + QLatin1Char('/') + script} + args);
    // The order of the two checks matters, as an exit code means something only once the process
    // has finished. When the wait times out, the QProcess destructor kills the process on return.
    if (!node.waitForFinished(120000) || node.exitCode() != 0) {
        qWarning() << node.readAllStandardError();
        return QByteArray();
    }
    return node.readAllStandardOutput();
}

// The pixels take the colour with its alpha byte. Colours made with qRgb() have alpha 255, so the
// tests get opaque pictures.
QImage filledImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A file read back by the library's reader, decoded on this thread.
struct ReadBack
{
    // The records handed out below are pointers obtained from this reader, so a test keeps its
    // ReadBack in scope for as long as it uses them.
    CZoPsdParser reader;
    // Stays false when the file cannot be opened and when reading ends with an error. Tests verify
    // it before they look at any record.
    bool ok = false;

    explicit ReadBack(const QString &path)
    {
        // Set before the file is opened, so that the setting already holds when reading starts.
        reader.setDecodeThreads(0);
        if (!reader.openPsd(path))
            return;
        reader.startReadData(true);
        ok = reader.errorCode == ZO_OK;
    }
    // The records from the top of the stack down; "/" for a group's end.
    QStringList names()
    {
        QStringList out;
        // The reader lists records from the bottom up, and prepending turns that round. A group G2
        // holding b over c is listed as divider, c, b, G2 and comes out as G2, b, c, "/".
        for (PSDLayerRecord *record : reader.getLayerInfo())
            out.prepend(record->sectionDivider == 3 ? QStringLiteral("/") : record->name);
        return out;
    }
    // Returns the lowest layer or group with this name, or nullptr when there is none. Names
    // should be unique within a test, since a second record of the same name is never reached.
    // Group ends are passed over, so that a divider's own name cannot match.
    PSDLayerRecord *record(const QString &name)
    {
        for (PSDLayerRecord *record : reader.getLayerInfo())
            if (record->name == name && record->sectionDivider != 3)
                return record;
        return nullptr;
    }
};

// One run of text in the form the layout maps use. Entries of extra are inserted last and replace
// equal keys, so an extra "content" would win over the first argument.
QVariantMap textRun(const QString &content, const QVariantMap &extra = {})
{
    QVariantMap map{{QStringLiteral("content"), content}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// Builds a text layout as the export expects it: "fragment" holds one list of runs per paragraph,
// "block" the paragraph settings. Without blocks, each paragraph gets a left-aligned one. Blocks
// that are given are used as they are and not filled up, so the caller supplies as many as there
// are paragraphs.
QVariantMap layout(const QList<QVariantList> &paragraphs, const QVariantList &blocks = {})
{
    QVariantList fragment;
    QVariantList block = blocks;
    for (const QVariantList &p : paragraphs) {
        // The explicit QVariant keeps the paragraph as one nested element. Appending the list
        // itself would pick the overload that joins lists, and the runs of all paragraphs would
        // end up in one flat row.
        fragment.append(QVariant(p));
        // The test looks at the parameter and not at the growing copy. The copy is no longer empty
        // after the first paragraph, so testing it would leave the later paragraphs without a
        // block.
        if (blocks.isEmpty())
            block.append(QVariantMap{{QStringLiteral("textalignment"), 1}});
    }
    return {{QStringLiteral("block"), block}, {QStringLiteral("fragment"), fragment}};
}

// The run's properties as a map under engine names such as "FontSize" or "FillColor", which is the
// form the expected values of textRecord_data() use.
QVariantMap engineStyleOf(const ZO_StyleRun &run)
{
    return run.properties.toEngine();
}

} // namespace

// The Photoshop export on real pages of the framework, read back by the
// library's reader, the program's import and ag-psd.
class TestPsdExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row as well as before every plain test, so no page,
    // document information or slice list carries over from one row to the next.
    void init()
    {
        m_framework.reset(new fwtest::FrameworkFixture);
        // Makes the two object kinds the tests need from outside the framework: pictures and
        // texts. Other types get nullptr here. The text creator takes no page, unlike the picture
        // creator.
        m_framework->callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            if (type == OT_IMAGE)
                return createObject_image(0, int(kind), isNew, page);
            if (type == OT_TEXT)
                return createObject_text(0, int(kind), isNew);
            return nullptr;
        };
        m_host.reset(new FakePsdSaveHost);
        // A failed check here keeps the test function from running, so the tests can build file
        // paths without testing the folder themselves.
        QVERIFY(m_folder.isValid());
    }
    void cleanup()
    {
        // The reverse of the order in init(), so the host never outlives the framework fixture.
        m_host.reset();
        m_framework.reset();
    }

    void layerOrder();
    void blending_data();
    void blending();
    void blendKeys_data();
    void blendKeys();
    void rotation_data();
    void rotation();
    void resolution_data();
    void resolution();
    void masks();
    void names_data();
    void names();
    void cmykProfile();
    void textRecord_data();
    void textRecord();
    void textFonts();
    void textLayerOnPage();
    void layerStyle();
    void badLayerStyle_data();
    void badLayerStyle();
    void gradientGeometry_data();
    void gradientGeometry();
    void adjustments();
    void patterns();
    void guidesAndSlices();
    void tooLarge();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void folderTargetIsLeftAlone();
    void roundTrip();
    void roundTripJson_data();
    void roundTripJson();
    void otherReaders();

private:
    // Creates a document, makes it the current one and sets its size in pixels. Tests call this
    // before the builders below, because those add to the host's current page. A colourMode of 0
    // leaves the framework's default alone; cmykProfile() passes 1.
    IDocument *newDocument(int width, int height, int colourMode = 0)
    {
        IDocument *doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        doc->setSize(QSizeF(width, height));
        if (colourMode)
            doc->setColorMode(colourMode);
        return doc;
    }
    IKvPage *page() { return m_host->getCurrentPage(); }
    // Puts a one-colour picture of the rectangle's size at its top left corner. Returns nullptr if
    // the picture cannot be created or the page refuses it. Later calls go on top of earlier ones,
    // so a test builds its stack from the bottom up.
    CKVRootObject *picture(const QString &name, const QRect &rect, QRgb colour)
    {
        CKVRootObject *object = GetFramework()->createImageObject(OT_IMAGE, filledImage(rect.width(), rect.height(), colour));
        if (!object)
            return nullptr;
        if (!page()->addObject(object, rect.topLeft(), false, false)) {
            // The page did not take the object, so this reference has to be given up here. After a
            // successful add the tests use the pointer without ever releasing it.
            object->Release();
            return nullptr;
        }
        // This name becomes the layer name in the file, which is how the tests find the record
        // again.
        object->setOtherParams(QStringLiteral("object_name"), name);
        return object;
    }
    // Makes an empty group and moves existing objects into it one at a time. Each move places the
    // member above those moved before: {c, b} comes out as b over c, which layerOrder() relies on.
    // A member may itself be a group.
    CKVRootObject *group(const QString &name, const QList<CKVRootObject *> &bottomFirst)
    {
        CKVRootObject *g = page()->createEmptyGroup(name);
        if (!g)
            return nullptr;
        g->setOtherParams(QStringLiteral("object_name"), name);
        for (CKVRootObject *member : bottomFirst)
            page()->moveObjectsInStack(g, nullptr, {member}, false, QString(), false);
        return g;
    }
    // Adds an adjustment layer above what is on the page. The params are JSON, and their
    // "effecttype" number decides what kind of adjustment it is: 1000 is levels, 1007 invert.
    // Returns nullptr on failure, as picture() does.
    CKVRootObject *effectLayer(const QString &name, const QString &params)
    {
        CKVRootObject *object = GetFramework()->createObject(OT_EFFECTLAYER, -1, true);
        if (!object)
            return nullptr;
        if (!page()->addObject(object, QPointF(0, 0), false, false)) {
            object->Release();
            return nullptr;
        }
        object->setOtherParams(QStringLiteral("object_name"), name);
        object->setOtherParams(QStringLiteral("effectlayer_params"), params);
        return object;
    }
    // Adds a text in 24 point red DejaVu Sans and names the object after its content. Several
    // tests count on these values: textLayerOnPage() reads back font, size and colour, and
    // otherReaders() expects the size 100 that follows from 24 points at 300 dpi.
    CKVRootObject *text(const QString &content, const QPointF &at)
    {
        CKVRootObject *object = createObject_text(0, -1, true);
        if (!object)
            return nullptr;
        object->setAllAttributes({{QStringLiteral("text"), content},
                                  {QStringLiteral("font_family"), QStringLiteral("DejaVu Sans")},
                                  {QStringLiteral("font_pointsize"), 24},
                                  {QStringLiteral("pen_color"), QStringLiteral("#FF0000")}},
                                 true);
        if (!page()->addObject(object, at, false, false)) {
            object->Release();
            return nullptr;
        }
        object->setOtherParams(QStringLiteral("object_name"), content);
        return object;
    }
    // Saves through a helper that lives only for this call, so the reason for a failure is lost
    // with it. Tests that ask for failure() or set up the saver create their own CPsdSaveHelper.
    bool save(const QString &name)
    {
        CPsdSaveHelper helper(m_host.get());
        return helper.savePsd(m_folder.file(name));
    }
    QString file(const QString &name) const { return m_folder.file(name); }

    // Lives as long as the test object and is not emptied between tests, so files of earlier tests
    // and rows are still there. A test that expects a file to be absent, as tooLarge() does, needs
    // a name that no other test writes.
    vmctest::TempFolder m_folder;
    // Declared before the host, so that if cleanup() did not run, members would still be destroyed
    // host first.
    std::unique_ptr<fwtest::FrameworkFixture> m_framework;
    std::unique_ptr<FakePsdSaveHost> m_host;
};

// d on top of G1 {a, G2 {b, c}}: the writer gets them from the top down, each
// group closed by its divider, the background last.
void TestPsdExport::layerOrder()
{
    newDocument(200, 150);
    // Created bottom first. The group() calls then fix the nesting: c and b go into G2, and G2 and
    // a into G1, with a on top.
    CKVRootObject *c = picture(QStringLiteral("c"), QRect(10, 10, 20, 20), qRgb(200, 0, 0));
    CKVRootObject *b = picture(QStringLiteral("b"), QRect(20, 20, 20, 20), qRgb(0, 200, 0));
    CKVRootObject *g2 = group(QStringLiteral("G2"), {c, b});
    CKVRootObject *a = picture(QStringLiteral("a"), QRect(30, 30, 20, 20), qRgb(0, 0, 200));
    CKVRootObject *g1 = group(QStringLiteral("G1"), {g2, a});
    QVERIFY(c && b && g2 && a && g1);
    picture(QStringLiteral("d"), QRect(40, 40, 20, 20), qRgb(9, 9, 9));
    // Only G2 gets the property. G1 goes without it, to show what the export assumes when nothing
    // is set.
    g2->setOtherParams(QStringLiteral("obj_expand"), false);

    QVERIFY(save(QStringLiteral("order.psd")));
    ReadBack read(file(QStringLiteral("order.psd")));
    QVERIFY(read.ok);
    // The first "/" closes G2 and the second G1. A missing or misplaced divider would shift layers
    // into the wrong group while all names were still present.
    QStringList expected{"d", "G1", "a", "G2", "b", "c", "/", "/"};
    QStringList names = read.names();
    // A background record below everything is accepted but not required. With any other difference
    // in length the lists stay unequal and the comparison fails.
    if (names.size() == expected.size() + 1)
        expected.append(QStringLiteral("BackGround"));
    QCOMPARE(names, expected);
    // Groups without "obj_expand" are open, with false closed.
    QCOMPARE(read.record(QStringLiteral("G1"))->sectionDivider, 1);
    // The value 1 marks an open group and 2 a closed one; 3 is the divider that names() prints as
    // "/".
    QCOMPARE(read.record(QStringLiteral("G2"))->sectionDivider, 2);
    QCOMPARE(read.reader.getPsdSize(), QSize(200, 150));
    // Group members stand where the page shows them.
    QCOMPARE(read.record(QStringLiteral("a"))->bounds(), a->getRotateObjPos().boundingRect().toRect());
    QCOMPARE(read.record(QStringLiteral("c"))->bounds(), c->getRotateObjPos().boundingRect().toRect());
}

void TestPsdExport::blending_data()
{
    // The first two columns are variants so that a row can leave a property unset: an invalid
    // QVariant means that blending() does not touch it and the export's default shows.
    QTest::addColumn<QVariant>("opacity");
    QTest::addColumn<QVariant>("blend");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QByteArray>("key");
    // 50 % of 255 is 127.5, and the file gets 127: the fraction is cut off, not rounded up.
    QTest::newRow("50 % multiply") << QVariant(50) << QVariant(QStringLiteral("Multiply")) << 127 << QByteArray("mul ");
    QTest::newRow("100 %") << QVariant(100) << QVariant() << 255 << QByteArray("norm");
    // 120 % would come to 306, which does not fit into the one byte a layer record has for
    // opacity, so the value stops at 255.
    QTest::newRow("120 % kept at 255") << QVariant(120) << QVariant(QStringLiteral("Screen")) << 255
                                       << QByteArray("scrn");
    // Blend names are matched with their case. "multiply" is not known and falls back to normal,
    // whereas "Multiply" in the first row gives its own key.
    QTest::newRow("no opacity, name in other case") << QVariant() << QVariant(QStringLiteral("multiply")) << 255
                                                    << QByteArray("norm");
}

// Opacity, blend key, lock, clipping and visibility reach the file.
void TestPsdExport::blending()
{
    QFETCH(QVariant, opacity);
    QFETCH(QVariant, blend);
    QFETCH(int, byte);
    QFETCH(QByteArray, key);
    newDocument(100, 100);
    // An untouched layer beneath, checked at the end: hiding and locking "p" must leave its
    // neighbour visible.
    picture(QStringLiteral("under"), QRect(0, 0, 50, 50), qRgb(1, 2, 3));
    CKVRootObject *object = picture(QStringLiteral("p"), QRect(5, 5, 30, 30), qRgb(100, 0, 0));
    if (opacity.isValid())
        object->setOtherParams(QStringLiteral("org_opacity"), opacity);
    if (blend.isValid())
        object->setOtherParams(QStringLiteral("org_blendmode"), blend);
    object->setLocked(true, false, false);
    object->setShowContent(false, false, false, false);
    QVERIFY(save(QStringLiteral("blend.psd")));
    ReadBack read(file(QStringLiteral("blend.psd")));
    QVERIFY(read.ok);
    PSDLayerRecord *record = read.record(QStringLiteral("p"));
    QVERIFY(record);
    QCOMPARE(int(record->opacity), byte);
    QCOMPARE(record->blendModeKey, key);
    QCOMPARE(int(record->visible), 0);
    QVERIFY(record->locked != 0);
    QCOMPARE(int(read.record(QStringLiteral("under"))->visible), 1);
}

void TestPsdExport::blendKeys_data()
{
    // Each name leads to two keys, one for the layer record and one for layer effects. Layer keys
    // are padded with blanks to four characters, while effect keys can be longer, as "linearBurn"
    // is. The names must be spelt exactly as here, since the lookup takes them literally.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("effect");
    // Pass-through has a key for layers but none for effects, where it becomes normal.
    QTest::newRow("pass through") << "PassThrough" << "pass" << "Nrml";
    QTest::newRow("normal") << "SourceOver" << "norm" << "Nrml";
    QTest::newRow("multiply") << "Multiply" << "mul " << "Mltp";
    QTest::newRow("linear burn") << "LinerBurn" << "lbrn" << "linearBurn";
    QTest::newRow("colour dodge") << "ColorDodge" << "div " << "CDdg";
    QTest::newRow("subtract") << "Substraction" << "fsub" << "blendSubtraction";
    QTest::newRow("hue") << "Hue" << "hue " << "H   ";
    QTest::newRow("colour") << "Color" << "colr" << "Clr ";
    QTest::newRow("luminosity") << "Luminosity" << "lum " << "Lmns";
    // Unknown names give normal in both columns instead of an empty key.
    QTest::newRow("unknown") << "Nonsense" << "norm" << "Nrml";
    QTest::newRow("case differs") << "multiply" << "norm" << "Nrml";
}

// The table both ways: the import's names come back from the keys we write.
void TestPsdExport::blendKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, layer);
    QFETCH(QString, effect);
    QCOMPARE(blendModeToPsdKey(name), layer);
    QCOMPARE(blendModeToEffectKey(name), effect);
    // The key fills a fixed field of four bytes in the layer record. A shorter or longer one would
    // displace everything written after it.
    QCOMPARE(blendModeToPsdKey(name).size(), 4);
}

void TestPsdExport::rotation_data()
{
    // Turns of less than one degree either way count as none, and so does a full turn. The sign
    // does not matter, as -0.99 and -90 show.
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("rotated");
    QTest::newRow("0.5 dropped") << 0.5 << false;
    QTest::newRow("-0.99 dropped") << -0.99 << false;
    QTest::newRow("360 dropped") << 360.0 << false;
    QTest::newRow("-90 kept") << -90.0 << true;
    QTest::newRow("45 kept") << 45.0 << true;
}

void TestPsdExport::rotation()
{
    QFETCH(double, angle);
    QFETCH(bool, rotated);
    QCOMPARE(isRotated(angle), rotated);
    newDocument(200, 200);
    CKVRootObject *object = picture(QStringLiteral("p"), QRect(50, 60, 40, 20), qRgb(0, 0, 255));
    object->setRotate(angle);
    QVERIFY(save(QStringLiteral("turn.psd")));
    ReadBack read(file(QStringLiteral("turn.psd")));
    QVERIFY(read.ok);
    // A picture of 40 x 20 turned by -90 degrees covers 20 x 40, and turned by 45 degrees about 42
    // x 42. A turn that counts as none must leave exactly 40 x 20, without an extra row or column
    // from resampling.
    const QRect bounds = read.record(QStringLiteral("p"))->bounds();
    if (rotated)
        QVERIFY2(bounds.size() != QSize(40, 20), qPrintable(QStringLiteral("%1x%2").arg(bounds.width()).arg(bounds.height())));
    else
        QCOMPARE(bounds.size(), QSize(40, 20));
}

void TestPsdExport::resolution_data()
{
    QTest::addColumn<QVariant>("ratio");
    QTest::addColumn<double>("written");
    QTest::newRow("no docRatio: 300, as the text") << QVariant() << 300.0;
    QTest::newRow("docRatio 150") << QVariant(150) << 150.0;
}

// The document information's resolution, or 300 without one: text sizes
// are written at it, so a reader must be told it.
void TestPsdExport::resolution()
{
    QFETCH(QVariant, ratio);
    QFETCH(double, written);
    newDocument(120, 80);
    picture(QStringLiteral("p"), QRect(0, 0, 10, 10), qRgb(1, 1, 1));
    // Filled in only when the row has a value, so that the other row exercises the fallback for a
    // missing entry.
    if (ratio.isValid())
        m_host->info.insert(QStringLiteral("docRatio"), ratio);
    QVERIFY(save(QStringLiteral("dpi.psd")));
    ReadBack read(file(QStringLiteral("dpi.psd")));
    QVERIFY(read.ok);
    const double dpi = read.reader.getResolution().x();
    QCOMPARE(dpi, written);

    PSDLayerRecord record;
    // The same resolution is now given to the text code directly. 12 points become 12 * 300 / 72 =
    // 50 at the fallback resolution and 12 * 150 / 72 = 25 at 150. If the header and this factor
    // disagreed, a reader would show the text in the wrong size.
    QVariantMap doc = layout({{textRun(QStringLiteral("x"), {{QStringLiteral("font_pointsize"), 12}})}});
    fillTextRecord(&record, doc, ratio.isValid() ? ratio.toInt() : 300, QRectF(), QRectF(), QTransform(), 1, false);
    QCOMPARE(record.textInfo.styleRuns.entries.first().properties.fontSize, ratio.isValid() ? 25.0 : 50.0);
}

// A picture mask: its pixels, its place and an inverted mask's default colour.
void TestPsdExport::masks()
{
    newDocument(200, 200);
    CKVRootObject *object = picture(QStringLiteral("masked"), QRect(20, 30, 100, 80), qRgb(200, 30, 30));
    // As large as the picture, black, with its left half (x below 50) then painted white. The two
    // halves make a shifted, mirrored or inverted mask show up.
    QImage mask(100, 80, QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 50; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    QVERIFY(object->addMaskImage(mask, true, false, QRectF(0, 0, 100, 80), 255, false, false));
    QVERIFY(object->getMaskItem(0) && object->getMaskItem(0)->mask);
    QVERIFY(save(QStringLiteral("mask.psd")));
    ReadBack read(file(QStringLiteral("mask.psd")));
    QVERIFY(read.ok);
    PSDLayerRecord *record = read.record(QStringLiteral("masked"));
    QVERIFY(record);
    QVERIFY(read.reader.hasPixelMask(record->layerKey));
    QRect rect;
    quint8 density = 0;
    double feather = 0;
    QImageEx *image = read.reader.getLayerMaskImage(record->layerKey, rect, density, feather);
    QVERIFY(image);
    // The reader gives the mask's place relative to the layer, while the record holds it in page
    // coordinates. The picture stands at (20, 30), so the same 100 x 80 mask begins at (0, 0) here
    // and at (20, 30) in maskRect.
    QCOMPARE(rect, QRect(0, 0, 100, 80));
    QCOMPARE(record->maskRect, QRect(20, 30, 100, 80));
    // Column 10 lies in the white half and column 90 in the black one.
    QCOMPARE(qGray(image->pixel(10, 10)), 255);
    QCOMPARE(qGray(image->pixel(90, 10)), 0);
    // The default colour applies outside the mask's rectangle; 0 hides the layer there.
    QCOMPARE(int(record->maskDefaultColor), 0);
}

void TestPsdExport::names_data()
{
    QTest::addColumn<QString>("name");
    // The classic name field of a PSD layer holds at most 255 bytes and no Unicode, so the long
    // name and the one outside Latin-1 survive only through the separate Unicode name.
    QTest::newRow("empty") << QString();
    QTest::newRow("300 characters") << QString(300, QLatin1Char('n'));
    QTest::newRow("outside Latin-1") << QString::fromUtf8("画像 ✓ Ωmega");
}

// Layer names reach the reader as they were.
void TestPsdExport::names()
{
    QFETCH(QString, name);
    newDocument(60, 60);
    picture(name, QRect(0, 0, 20, 20), qRgb(1, 2, 3));
    picture(QStringLiteral("after"), QRect(5, 5, 20, 20), qRgb(3, 2, 1));
    QVERIFY(save(QStringLiteral("names.psd")));
    ReadBack read(file(QStringLiteral("names.psd")));
    QVERIFY(read.ok);
    // Only the top two names are compared, which leaves out a background record below them. The
    // layer called "after" also shows that the odd name did not upset the reading of its
    // neighbour.
    QCOMPARE(read.names().mid(0, 2), (QStringList{QStringLiteral("after"), name}));
}

// A CMYK document is written as CMYK with the document's own profile.
void TestPsdExport::cmykProfile()
{
    // Taken from the installed system, because the test needs a genuine CMYK profile. Without one
    // it is skipped.
    QFile icc(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
    if (!icc.open(QIODevice::ReadOnly))
        QSKIP("no CMYK profile installed (ghostscript)");
    const QByteArray profile = icc.readAll();
    IDocument *doc = newDocument(80, 60, 1);
    doc->setIccProfile(profile);
    QCOMPARE(doc->getColorMode(), 1);
    picture(QStringLiteral("p"), QRect(0, 0, 40, 40), qRgb(255, 0, 0));
    QVERIFY(save(QStringLiteral("cmyk.psd")));
    ReadBack read(file(QStringLiteral("cmyk.psd")));
    QVERIFY(read.ok);
    // The two sides number colour modes differently: the framework's 1 is CMYK, which the PSD
    // header records as 4.
    QCOMPARE(read.reader.getPsdColorMode(), 4);
    // Compared byte for byte, so the profile must be embedded unchanged rather than replaced by a
    // default.
    QCOMPARE(read.reader.getIccProfile(), profile);
    // The library's own reader has passed by now. Without exiftool the test ends here as passed,
    // not as skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
        return;
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-a"), QStringLiteral("-s3"),
                                                QStringLiteral("-ProfileDescription"), file(QStringLiteral("cmyk.psd"))});
    QVERIFY(exiftool.waitForFinished(60000));
    QCOMPARE(exiftool.readAllStandardOutput().trimmed(), QByteArray("Artifex CMYK SWOP Profile"));
}

void TestPsdExport::textRecord_data()
{
    // An empty map in the last two columns means that nothing is checked there. The length columns
    // count characters per run and per paragraph.
    QTest::addColumn<QVariantMap>("doc");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("styleLengths");
    QTest::addColumn<QList<int>>("paragraphLengths");
    QTest::addColumn<QVariantMap>("firstStyle");
    QTest::addColumn<QVariantMap>("firstParagraph");

    // Each paragraph counts one character more than its content. "ab" with its return is 3 and "c"
    // with a closing mark is 2, so the lengths add up to 5 although the text "ab\rc" has only 4
    // characters.
    QTest::newRow("two paragraphs ab and c")
        << layout({{textRun("ab")}, {textRun("c")}}) << 300 << 1 << "ab\rc" << QList<int>{3, 2} << QList<int>{3, 2}
        << QVariantMap() << QVariantMap();
    QTest::newRow("Hello")
        << layout({{textRun("Hello")}}) << 300 << 1 << "Hello" << QList<int>{6} << QList<int>{6} << QVariantMap()
        << QVariantMap();
    QTest::newRow("12 pt at 300 dpi is 50")
        << layout({{textRun("x", {{"font_pointsize", 12}})}}) << 300 << 1 << "x" << QList<int>{2} << QList<int>{2}
        << QVariantMap{{"FontSize", 50.0}} << QVariantMap();
    QTest::newRow("12 pt at 72 dpi is 12")
        << layout({{textRun("x", {{"font_pointsize", 12}})}}) << 72 << 1 << "x" << QList<int>{2} << QList<int>{2}
        << QVariantMap{{"FontSize", 12.0}} << QVariantMap();
    // A spacing of 0 means "not set" and leaves the leading automatic. Any real value, as in the
    // next row, has to switch that off and also state the leading.
    QTest::newRow("row spacing 0 keeps auto leading")
        << layout({{textRun("x", {{"font_rowspacing", 0}})}}) << 72 << 1 << "x" << QList<int>{2} << QList<int>{2}
        << QVariantMap{{"AutoLeading", true}} << QVariantMap();
    QTest::newRow("row spacing 20 at 72 dpi")
        << layout({{textRun("x", {{"font_rowspacing", 20}})}}) << 72 << 1 << "x" << QList<int>{2} << QList<int>{2}
        << QVariantMap{{"AutoLeading", false}, {"Leading", 20.0}} << QVariantMap();
    // The four colour values begin with alpha, followed by red, green and blue, each from 0 to 1.
    // Opaque red is therefore 1, 1, 0, 0.
    QTest::newRow("red pen, underline, caps")
        << layout({{textRun("x", {{"pen_color", "#ff0000"}, {"font_underline", true}, {"text_upper", true}})}}) << 72
        << 1 << "x" << QList<int>{2} << QList<int>{2}
        << QVariantMap{{"FillColor", QVariantMap{{"Type", 1}, {"Values", QVariantList{1.0, 1.0, 0.0, 0.0}}}},
                       {"Underline", true},
                       {"FontCaps", 2}}
        << QVariantMap();
    QTest::newRow("centred, mojikumi 3 gives 2")
        << layout({{textRun("x")}}, {QVariantMap{{"textalignment", 4}, {"paragraph_punctuation_extra", 3}}}) << 72 << 1
        << "x" << QList<int>{2} << QList<int>{2} << QVariantMap()
        << QVariantMap{{"Justification", 2}, {"Mojikumi", 2}};
    // Indents are scaled like font sizes: 36 points at 144 dpi become 36 * 144 / 72 = 72.
    QTest::newRow("left, mojikumi 0 gives 999, indent in points")
        << layout({{textRun("x")}},
                    {QVariantMap{{"textalignment", 1}, {"paragraph_punctuation_extra", 0}, {"paragraph_left_indent", 36}}})
        << 144 << 1 << "x" << QList<int>{2} << QList<int>{2} << QVariantMap()
        << QVariantMap{{"Justification", 0}, {"Mojikumi", 999}, {"StartIndent", 72.0}};
    QTest::newRow("vertical") << layout({{textRun("x")}}) << 72 << 2 << "x" << QList<int>{2} << QList<int>{2}
                              << QVariantMap() << QVariantMap();
}

// The text record as the text of the page gives it: text, runs, sizes at
// the resolution, paragraph properties and orientation.
void TestPsdExport::textRecord()
{
    QFETCH(QVariantMap, doc);
    QFETCH(int, resolution);
    QFETCH(int, orientation);
    QFETCH(QString, text);
    QFETCH(QList<int>, styleLengths);
    QFETCH(QList<int>, paragraphLengths);
    QFETCH(QVariantMap, firstStyle);
    QFETCH(QVariantMap, firstParagraph);

    PSDLayerRecord record;
    // The numbers in the rectangle and the transform all differ, so that a value landing in the
    // wrong slot is noticed.
    fillTextRecord(&record, doc, resolution, QRectF(1, 2, 30, 40), QRectF(), QTransform(1, 0, 0, 1, 5, 6),
                   orientation, false);
    const ZO_TextRecord &t = record.textInfo;
    QCOMPARE(t.text, text);
    QCOMPARE(t.styleRuns.lengths, styleLengths);
    QCOMPARE(t.paragraphRuns.lengths, paragraphLengths);
    QCOMPARE(t.styleRuns.joinable, 2);
    QCOMPARE(t.paragraphRuns.joinable, 1);
    // The bounds hold edges and not a size: the third value is the right edge, 1 + 30 = 31.
    QCOMPARE(t.bounds[2], 31.0);
    // The fifth number of the matrix is the horizontal shift, 5 in the transform passed above.
    QCOMPARE(t.transform[4], 5.0);
    const QVariantMap style = engineStyleOf(t.styleRuns.entries.first());
    // Only the keys a row names are compared, so the export may write further properties without
    // breaking the test.
    for (auto it = firstStyle.begin(); it != firstStyle.end(); ++it)
        QCOMPARE(style.value(it.key()), it.value());
    const QVariantMap paragraph = t.paragraphRuns.entries.first().properties.toEngine();
    // Compared as doubles, because the expected values mix whole numbers and fractions.
    for (auto it = firstParagraph.begin(); it != firstParagraph.end(); ++it)
        QCOMPARE(paragraph.value(it.key()).toDouble(), it.value().toDouble());
    const QVariantMap shapes = t.engineData.value("EngineDict").toMap().value("Rendered").toMap().value("Shapes").toMap();
    // Orientation 1 is horizontal and 2 vertical. It has to show both in the engine data's writing
    // direction and in the orientation key, which must agree.
    QCOMPARE(shapes.value("WritingDirection").toInt(), orientation == 1 ? 0 : 2);
    QCOMPARE(t.orientationKey, orientation == 2 ? QStringLiteral("Vrtc") : QStringLiteral("Hrzn"));
}

// The font set holds families; a run finds its font by family, its style
// does not change the index.
void TestPsdExport::textFonts()
{
    // Four runs in one paragraph use three families. The bold run shares index 1 with the plain
    // "B", while "a" gets an index of its own because families are compared with their case.
    QVariantMap doc = layout({{textRun("a", {{"font_family", "A"}}), textRun("b", {{"font_family", "B"}}),
                                 textRun("c", {{"font_family", "B"}, {"font_style", "Bold"}}),
                                 textRun("d", {{"font_family", "a"}})}});
    doc.insert("warp_style", 2);
    doc.insert("warp_oriention", 1);
    PSDLayerRecord record;
    fillTextRecord(&record, doc, 72, QRectF(), QRectF(), QTransform(), 1, false);
    const ZO_TextRecord &t = record.textInfo;
    QCOMPARE(t.styleRuns.entries.at(0).properties.font, 0);
    QCOMPARE(t.styleRuns.entries.at(1).properties.font, 1);
    QCOMPARE(t.styleRuns.entries.at(2).properties.font, 1);
    QCOMPARE(t.styleRuns.entries.at(3).properties.font, 2);
    const QVariantList fonts = t.engineData.value("ResourceDict").toMap().value("FontSet").toList();
    QStringList names;
    for (const QVariant &font : fonts)
        names.append(font.toMap().value("Name").toString());
    // Two fixed fonts follow the families in use. They must stay behind them, since the runs refer
    // to fonts by position in this list.
    QCOMPARE(names, (QStringList{"A", "B", "a", "AdobeInvisFont", "AdobeHeitiStd-Regular"}));
    QCOMPARE(t.warpStyle, 2);
    // The page counts orientations from 1 and the record from 0: 1 becomes 0 here, and 2 becomes 1
    // below.
    QCOMPARE(t.warpOrientation, 0);
    doc.insert("warp_oriention", 2);
    // Fills the same record a second time, so the new orientation has to replace the old one.
    fillTextRecord(&record, doc, 72, QRectF(), QRectF(), QTransform(), 1, false);
    QCOMPARE(record.textInfo.warpOrientation, 1);
}

// A text typed on the page (no layout of its own) becomes an editable text
// layer whose runs the reader gives back.
void TestPsdExport::textLayerOnPage()
{
    newDocument(300, 200);
    CKVRootObject *object = text(QStringLiteral("Hello"), QPointF(20, 30));
    QVERIFY(object);
    QVERIFY(!object->getImage().isNull());
    QVERIFY(save(QStringLiteral("text.psd")));
    ReadBack read(file(QStringLiteral("text.psd")));
    QVERIFY(read.ok);
    PSDLayerRecord *record = read.record(QStringLiteral("Hello"));
    QVERIFY(record);
    QVERIFY(record->isTextLayer);
    QCOMPARE(record->textInfo.text, QStringLiteral("Hello"));
    QVERIFY(!record->textRuns.isEmpty());
    const QVariantMap first = record->textRuns.first();
    QCOMPARE(first.value("font_family").toString(), QStringLiteral("DejaVu Sans"));
    // Rounded because the size is scaled to the file's resolution and back: 24 points are 100 at
    // 300 dpi, and a small floating point error may remain.
    QCOMPARE(qRound(first.value("font_pointsize").toDouble()), 24);
    // Compared as colours, so the spelling of the string does not matter.
    QCOMPARE(QColor(first.value("pen_color").toString()).rgb(), qRgb(255, 0, 0));

    // A layout from a layered file is kept while the text reads the same, and
    // gives way once the text was edited.
    const QString kept = QStringLiteral(
        R"({"block":[{"textalignment":4}],"fragment":[[{"content":"Hello","font_family":"DejaVu Sans","font_pointsize":30}]]})");
    // The stored layout says "Hello", as the object does, so its 30 points must win over the
    // object's own 24.
    object->setOtherParams(QStringLiteral("document_data"), kept);
    CKVRootObject *edited = text(QStringLiteral("Goodbye"), QPointF(20, 120));
    // The same layout on a text that reads "Goodbye". The contents differ, so the layout is out of
    // date and the export has to build the runs from the object itself.
    edited->setOtherParams(QStringLiteral("document_data"), kept);
    QVERIFY(save(QStringLiteral("text2.psd")));
    ReadBack again(file(QStringLiteral("text2.psd")));
    QVERIFY(again.ok);
    QCOMPARE(qRound(again.record(QStringLiteral("Hello"))->textRuns.first().value("font_pointsize").toDouble()), 30);
    QCOMPARE(again.record(QStringLiteral("Goodbye"))->textInfo.text, QStringLiteral("Goodbye"));
}

// A drop shadow and a stroke: the effects the reader gives back, their JSON
// as the import hands it to the page.
void TestPsdExport::layerStyle()
{
    newDocument(200, 200);
    CKVRootObject *object = picture(QStringLiteral("styled"), QRect(20, 20, 60, 60), qRgb(0, 120, 0));
    const QString style = QStringLiteral(
        R"({"dropShadow":[{"dropshadow_enable":true,"blend_mode":"Multiply","opacity":60,"dropshadow_fillcolor":"#102030",)"
        R"("dropshadow_angle":200,"dropshadow_distance":7,"dropshadow_spread":10,"dropshadow_size":9,"dropshadow_noise":0}],)"
        R"("stroke":[{"border_enable":true,"blend_mode":"SourceOver","opacity":100,"border_size":4,"border_style":1,)"
        R"("border_filltype":0,"border_fillcolor":"#ff0000"}],"global_light_enable":false,"global_light_angle":120})");
    object->setOtherParams(QStringLiteral("layerStyleData"), style);
    CKVRootObject *plain = picture(QStringLiteral("plain"), QRect(100, 100, 20, 20), qRgb(1, 1, 1));
    // Valid JSON without any shadow. It stands for a style that exists but has nothing to say
    // about the effect.
    plain->setOtherParams(QStringLiteral("layerStyleData"), QStringLiteral(R"({"satin_x":1})"));
    QVERIFY(save(QStringLiteral("style.psd")));
    ReadBack read(file(QStringLiteral("style.psd")));
    QVERIFY(read.ok);
    PSDLayerRecord *record = read.record(QStringLiteral("styled"));
    QVERIFY(record && record->layerStyle());
    const psd_layer_effects *fx = record->layerStyle();
    QVERIFY(!fx->dropShadows.isEmpty());
    const psd_layer_effects_drop_shadow &shadow = fx->dropShadows.first();
    QVERIFY(shadow.present && shadow.enabled);
    // The style says 200 degrees. The file holds angles from -180 to 180, so it becomes 200 - 360
    // = -160, the same direction.
    QCOMPARE(shadow.angle, -160.0);
    QCOMPARE(shadow.blendModeKey, QStringLiteral("Mltp"));
    QCOMPARE(shadow.color, QColor(0x10, 0x20, 0x30));
    QCOMPARE(shadow.distance, 7.0);
    QCOMPARE(shadow.size, 9.0);
    QVERIFY(!fx->strokes.isEmpty());
    QCOMPARE(fx->strokes.first().color, QColor(255, 0, 0));
    QCOMPARE(fx->strokes.first().position, 1);
    // The style with no shadows gets no present shadow.
    PSDLayerRecord *other = read.record(QStringLiteral("plain"));
    QVERIFY(other);
    // Either outcome is accepted here: no effects at all, or shadow entries that are marked as not
    // present.
    if (other->layerStyle())
        for (const psd_layer_effects_drop_shadow &e : other->layerStyle()->dropShadows)
            QVERIFY(!e.present);

    // The empty list gives one record, not present.
    PSDLayerRecord direct;
    // The record stands alone, without belonging to a saver, so that writeLayerStyle() can be
    // checked without writing a file.
    direct.owner = nullptr;
    CPsdSaveHelper helper(m_host.get());
    helper.writeLayerStyle(plain, &direct);
    QVERIFY(direct.layerStyle());
    QCOMPARE(direct.layerStyle()->dropShadows.size(), 1);
    QVERIFY(!direct.layerStyle()->dropShadows.first().present);
    QCOMPARE(wrapAngle(200), -160);
    // 180 is the upper end of the range and stays as it is instead of turning into -180.
    QCOMPARE(wrapAngle(180), 180);
    QCOMPARE(wrapAngle(-30), -30);
}

void TestPsdExport::badLayerStyle_data()
{
    QTest::addColumn<QString>("style");
    // The rows fail at different depths. Here the whole text is no JSON; in the next row the outer
    // object parses, but the stops, themselves JSON inside a string, do not. In both cases the
    // style is left out as a whole.
    QTest::newRow("not JSON") << QStringLiteral("{nope");
    QTest::newRow("gradient stops that do not parse")
        << QStringLiteral(R"({"gradientOverlay":[{"gradientoverlay_enable":true,"gradient_stops":"{bad"}]})");
}

// The layer is written without the style.
void TestPsdExport::badLayerStyle()
{
    QFETCH(QString, style);
    newDocument(100, 100);
    CKVRootObject *object = picture(QStringLiteral("p"), QRect(0, 0, 30, 30), qRgb(9, 9, 9));
    object->setOtherParams(QStringLiteral("layerStyleData"), style);
    PSDLayerRecord direct;
    CPsdSaveHelper helper(m_host.get());
    helper.writeLayerStyle(object, &direct);
    // Nothing may be attached to the record, not even a partly filled style. The saving that
    // follows must succeed all the same, as a bad style costs the layer only its effects.
    QVERIFY(!direct.layerStyle());
    QVERIFY(save(QStringLiteral("bad.psd")));
    ReadBack read(file(QStringLiteral("bad.psd")));
    QVERIFY(read.ok);
    QVERIFY(read.record(QStringLiteral("p")));
}

void TestPsdExport::gradientGeometry_data()
{
    // Begin and end are points given as fractions of the layer's box, with y growing downwards.
    // The expected angle grows the other way, so a line running straight down gives -90.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("linear 0,0 to 1,0") << 0 << "0,0" << "1,0" << 0 << 70 << 0 << 0;
    QTest::newRow("linear 0,0 to 0,1") << 0 << "0,0" << "0,1" << -90 << 70 << 0 << 0;
    QTest::newRow("radial 0.5,0.5 to 1,0.5") << 1 << "0.5,0.5" << "1,0.5" << 0 << 100 << 0 << 0;
    // Half the box gives 100 in the row above, so a distance of 0.01 would give 2, which is raised
    // to the lower limit of 10. A radial gradient keeps the angle 0 although its end point lies
    // below the centre.
    QTest::newRow("radial to 0.5,0.51: limited to 10") << 1 << "0.5,0.5" << "0.5,0.51" << 0 << 10 << 0 << 0;
    // The offsets are percentages from the centre: 0.7 - 0.5 and 0.4 - 0.5. In floating point
    // these fall just short of 0.2 and -0.1, and cutting off the fraction gives 19 and -9 instead
    // of 20 and -10.
    QTest::newRow("angle off centre") << 2 << "0.7,0.4" << "1,0.4" << 0 << 100 << 19 << -9;
}

void TestPsdExport::gradientGeometry()
{
    QFETCH(int, type);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(int, angle);
    QFETCH(int, scale);
    QFETCH(int, x);
    QFETCH(int, y);
    int a = 0;
    int s = 0;
    int offset[2] = {0, 0};
    // Angle, scale and offset are results, passed in as zeros.
    computeGradientGeometry(type, a, s, begin, end, offset);
    QCOMPARE(a, angle);
    QCOMPARE(s, scale);
    QCOMPARE(offset[0], x);
    QCOMPARE(offset[1], y);

    ZO_Gradient gradient;
    // Each stop supplies a colour and an opacity. Six digits mean fully opaque; eight digits begin
    // with alpha, so "80ff0000" is red at 128 / 255, which is taken as 50 %.
    QVERIFY(gradient.parseGradientStops(QStringLiteral(R"([{"position":0,"color":"#ff0000"},{"position":1,"color":"80ff0000"}])")));
    QCOMPARE(gradient.opacityStops.at(0).opacity, 100.0);
    QCOMPARE(gradient.opacityStops.at(1).opacity, 50.0);
    QCOMPARE(gradient.colorStops.at(1).color.rgb(), qRgb(255, 0, 0));
}

// Levels, invert and an unknown kind: the layer types and settings written.
void TestPsdExport::adjustments()
{
    newDocument(100, 100);
    picture(QStringLiteral("photo"), QRect(0, 0, 100, 100), qRgb(100, 100, 100));
    effectLayer(QStringLiteral("levels"),
                QStringLiteral(R"({"effecttype":1000,"low_input":[10,0,0,0,0],"high_input":[240,255,255,255,255],)"
                               R"("gamma":[1.2,1,1,1,1],"low_output":[0,0,0,0,0],"high_output":[255,255,255,255,255]})"));
    effectLayer(QStringLiteral("invert"), QStringLiteral(R"({"effecttype":1007})"));
    // Placed between two supported kinds, so that leaving it out must not disturb the layers above
    // and below.
    effectLayer(QStringLiteral("unknown"), QStringLiteral(R"({"effecttype":1009})"));
    effectLayer(QStringLiteral("posterize"), QStringLiteral(R"({"effecttype":1010,"level":6})"));
    QVERIFY(save(QStringLiteral("adjust.psd")));
    ReadBack read(file(QStringLiteral("adjust.psd")));
    QVERIFY(read.ok);
    // "posterize" directly followed by "invert" shows that the unknown kind left no record at all,
    // not even an empty one.
    QCOMPARE(read.names().mid(0, 4), (QStringList{"posterize", "invert", "levels", "photo"}));
    PSDLayerRecord *levels = read.record(QStringLiteral("levels"));
    QCOMPARE(levels->layerType, int(psd_layer_type_levels));
    QVERIFY(levels->adjustment());
    // The arrays hold five values each, and the first of them belongs to the first levels entry.
    // Only that one differs from neutral, so a mix-up of the entries would show.
    QCOMPARE(int(levels->adjustment()->levels.first().inBlack), 10);
    QCOMPARE(int(levels->adjustment()->levels.first().inWhite), 240);
    QCOMPARE(levels->adjustment()->levels.first().gamma, 1.2);
    QCOMPARE(read.record(QStringLiteral("invert"))->layerType, int(psd_layer_type_invert));
    QCOMPARE(read.record(QStringLiteral("posterize"))->adjustment()->posterizeLevels, 6);
}

// The texture of a pattern fill and of a pattern overlay goes into the
// document's patterns, the layers naming it; one from outside the trusted
// folders is not read.
void TestPsdExport::patterns()
{
    const QString texture = file(QStringLiteral("texture.png"));
    QVERIFY(filledImage(8, 8, qRgb(10, 200, 30)).save(texture));
    // Has to come before the objects are made, since textures are taken only from folders on this
    // list. The setting is static and outlives the test, which is why it is emptied again after
    // saving.
    LayerStyleRender::setTextureFolders({m_folder.path()}, QString());
    newDocument(100, 100);
    // The texture's path is joined into the JSON as it is, so it must not contain quotes or
    // backslashes.
    CKVRootObject *fill = effectLayer(QStringLiteral("pattern fill"),
                                      QString(QStringLiteral(R"({"effecttype":1008,"scale":50,"angle":30,"texturefile":")")
                                          + texture + QStringLiteral("\"}")));
    QVERIFY(fill);
    QCOMPARE(fill->getImageByName(QStringLiteral("effect_layer_patt_image")).size(), QSize(8, 8));
    CKVRootObject *styled = picture(QStringLiteral("styled"), QRect(0, 0, 40, 40), qRgb(1, 1, 1));
    styled->setOtherParams(QStringLiteral("layerStyleData"),
                           QString(QStringLiteral(R"({"pattern":{"patternoverlay_enable":true,"blend_mode":"SourceOver",)"
                                          R"("opacity":100,"scale":100,"angle":0,"textureFile":")")
                               + texture + QStringLiteral("\"}}")));
    QCOMPARE(styled->getImageByName(QStringLiteral("patternoverlay_textureinfo")).size(), QSize(8, 8));
    // This style has no stroke, so no texture may turn up under the stroke's name.
    QVERIFY(styled->getImageByName(QStringLiteral("border_textureinfo")).isNull());
    QVERIFY(save(QStringLiteral("patterns.psd")));
    LayerStyleRender::setTextureFolders({}, QString());

    ReadBack read(file(QStringLiteral("patterns.psd")));
    QVERIFY(read.ok);
    const QList<ZO_Pattern> patterns = read.reader.getPatterns();
    // Both layers use the same image file, yet each one adds a pattern of its own.
    QCOMPARE(patterns.size(), 2);
    PSDLayerRecord *record = read.record(QStringLiteral("pattern fill"));
    QVERIFY(record && record->adjustment());
    QCOMPARE(record->layerType, int(psd_layer_type_pattern_fill));
    QCOMPARE(record->adjustment()->patternScale, 50.0);
    // The order of the two patterns is left open; the fill only has to name one that is in the
    // document.
    QVERIFY(record->adjustment()->pattern.identifier == patterns.at(0).identifier
            || record->adjustment()->pattern.identifier == patterns.at(1).identifier);
    QCOMPARE(patterns.at(0).image.size(), QSize(8, 8));
    // The reader put these pattern files on disk while loading, and the test removes them itself.
    for (const QString &f : read.reader.getTmpPatternFiles())
        QFile::remove(f);
}

// A guide at 10 across (direction 1 as written) and two user and three
// automatic slices: six entries, the whole page as 0.
void TestPsdExport::guidesAndSlices()
{
    IDocument *doc = newDocument(200, 100);
    picture(QStringLiteral("p"), QRect(0, 0, 10, 10), qRgb(1, 1, 1));
    QVERIFY(doc->getGuideManager());
    // A negative result means that the guide was not added. The framework's direction 0 is read
    // back from the file as 1.
    QVERIFY(doc->getGuideManager()->addGuide({{QStringLiteral("direction"), 0}, {QStringLiteral("position"), 10}}) >= 0);
    m_host->hasSlices = true;
    // The number in front of each rectangle tells user slices (1) from automatic ones (0). They
    // are interleaved here, so that the order in the file can be told from the order given.
    m_host->slices = {{1, QRect(0, 0, 50, 50)},   {0, QRect(50, 0, 150, 50)}, {1, QRect(0, 50, 50, 50)},
                      {0, QRect(50, 50, 150, 50)}, {0, QRect(0, 99, 200, 1)}};
    QVERIFY(save(QStringLiteral("slices.psd")));
    ReadBack read(file(QStringLiteral("slices.psd")));
    QVERIFY(read.ok);
    const QList<ZO_GuideInfo> guides = read.reader.getGuideLineInfo();
    QCOMPARE(guides.size(), 1);
    QCOMPARE(guides.first().position, 10);
    QCOMPARE(guides.first().direction, 1);
    const ZO_SliceData slices = read.reader.getSliceData();
    QCOMPARE(slices.slices.size(), 6);
    QList<int> ids;
    QList<int> origins;
    for (const ZO_SliceItem &item : slices.slices) {
        ids.append(item.id);
        origins.append(item.origin);
    }
    // The slices are numbered from 1, and the entry for the whole page comes last with 0.
    QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5, 0}));
    // User slices have the origin 2 and automatic ones 0. The two user slices lead, although they
    // were first and third in the host's list.
    QCOMPARE(origins, (QList<int>{2, 2, 0, 0, 0, 0}));
    // The first entry is the host's third slice, from y 50 with height 50, so the later user slice
    // comes first. Its bottom is 50 + 50 = 100, one past the last row, where QRect::bottom() would
    // say 99.
    QCOMPARE(slices.slices.at(0).top, 50);
    QCOMPARE(slices.slices.at(0).bottom, 100);
    QCOMPARE(slices.slices.last().right, 200);
}

// A side over 30 000 pixels: nothing written, and the reason given.
void TestPsdExport::tooLarge()
{
    IDocument *doc = newDocument(100, 100);
    doc->setSize(QSizeF(30001, 2));
    // A framework that limits page sizes would never reach the check, so there would be nothing to
    // test.
    if (doc->getSize().width() < 30001)
        QSKIP("the framework keeps pages smaller");
    CPsdSaveHelper helper(m_host.get());
    QVERIFY(!helper.savePsd(file(QStringLiteral("wide.psd"))));
    QCOMPARE(helper.failure(), CPsdSaveHelper::TooLarge);
    QVERIFY(!QFile::exists(file(QStringLiteral("wide.psd"))));
    // The message for the user must name the limit and not just say that saving failed.
    QVERIFY(CPsdSaveHelper::failureText(helper.failure()).contains(QStringLiteral("30000")));
}

void TestPsdExport::failedWriteKeepsOldFile_data()
{
    // True stops the saver in the middle of writing; false makes the target's folder read-only.
    QTest::addColumn<bool>("interrupt");
    QTest::newRow("interrupted after 1000 bytes") << true;
    QTest::newRow("target not writable") << false;
}

// A target that is a folder is not replaced by a file, for any user.
void TestPsdExport::folderTargetIsLeftAlone()
{
    newDocument(40, 40);
    picture(QStringLiteral("p"), QRect(0, 0, 20, 20), qRgb(1, 2, 3));
    const QString path = file(QStringLiteral("folder.psd"));
    // The inner folder makes the target non-empty and is looked for at the end, to show that the
    // content was not touched either.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    CPsdSaveHelper helper(m_host.get());
    QVERIFY(!helper.savePsd(path));
    QCOMPARE(helper.failure(), CPsdSaveHelper::WriteFailed);
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QFileInfo::exists(path + QStringLiteral("/inside")));
}

void TestPsdExport::failedWriteKeepsOldFile()
{
    QFETCH(bool, interrupt);
    newDocument(100, 100);
    picture(QStringLiteral("p"), QRect(0, 0, 60, 60), qRgb(1, 2, 3));
    QString path = file(QStringLiteral("old.psd"));
    if (!interrupt) {
        // The old file gets a folder of its own, because the right to create or replace files
        // belongs to the folder. Locking the shared one would hinder the other tests.
        QDir(m_folder.path()).mkdir(QStringLiteral("locked"));
        path = m_folder.path() + QStringLiteral("/locked/old.psd");
    }
    {
        // The braces close the file before the export starts, so its bytes are on disk and no
        // handle to it is open.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    if (!interrupt)
        QVERIFY(QFile::setPermissions(m_folder.path() + QStringLiteral("/locked"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Created here and not through save(), since the limit below must be set on the very saver
    // that writes, and failure() is asked afterwards.
    CPsdSaveHelper helper(m_host.get());
    if (interrupt)
        helper.saver()->setFailAfterBytes(1000);
    const bool written = helper.savePsd(path);
    // Restored before any check can end the function, so that the folder can be cleaned up. In the
    // interrupted row the folder may not exist; the call then does nothing and its result is
    // ignored.
    QFile::setPermissions(m_folder.path() + QStringLiteral("/locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An administrator can write into a read-only folder, so success says nothing in that case.
    // Success in the interrupted row remains a failure of the test.
    if (!interrupt && written)
        QSKIP("running as a user who may write anywhere");
    QVERIFY(!written);
    QCOMPARE(helper.failure(), CPsdSaveHelper::WriteFailed);
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old bytes"));
}

// Page → PSD → the import → page: the same tree, pixels within 1, the same
// style and adjustment JSON for what was exported.
void TestPsdExport::roundTrip()
{
    newDocument(400, 300);
    CKVRootObject *photo = picture(QStringLiteral("photo"), QRect(0, 0, 400, 300), qRgb(90, 140, 190));
    CKVRootObject *s1 = picture(QStringLiteral("shape 1"), QRect(20, 20, 50, 40), qRgb(200, 10, 10));
    CKVRootObject *s2 = picture(QStringLiteral("shape 2"), QRect(80, 30, 30, 30), qRgb(10, 200, 10));
    CKVRootObject *shapes = group(QStringLiteral("shapes"), {s1, s2});
    CKVRootObject *hello = text(QStringLiteral("Hello"), QPointF(150, 100));
    QVERIFY(photo && shapes && hello);
    const QString shadow = QStringLiteral(
        R"({"dropShadow":[{"dropshadow_enable":true,"blend_mode":"Multiply","opacity":75,"dropshadow_fillcolor":"#000000",)"
        R"("dropshadow_angle":120,"dropshadow_distance":5,"dropshadow_spread":0,"dropshadow_size":5,"dropshadow_noise":0}]})");
    hello->setOtherParams(QStringLiteral("layerStyleData"), shadow);
    const QString levelsJson = QStringLiteral(
        R"({"effecttype":1000,"low_input":[10,0,0,0,0],"high_input":[240,255,255,255,255],"gamma":[1.2,1,1,1,1],)"
        R"("low_output":[0,0,0,0,0],"high_output":[255,255,255,255,255]})");
    effectLayer(QStringLiteral("levels"), levelsJson);
    QVERIFY(save(QStringLiteral("round.psd")));
    // Remembered before loading, so that the imported page can be shown to be a different one.
    IKvPage *original = page();

    FakePsdHost loadHost;
    loadHost.questionAnswer = 1; // text stays text
    CPsdLoaderHelper loader(&loadHost);
    loader.setDecodeThreads(0);
    QVERIFY(loader.loadPsdFile(file(QStringLiteral("round.psd"))));
    IKvPage *back = loadHost.getCurrentPage();
    QVERIFY(back && back != original);

    // The object names in page order. Comparing the two lists shows lost, added and reordered
    // objects at once.
    auto treeOf = [](IKvPage *p) {
        QStringList out;
        for (CKVRootObject *object : p->getAllObjects(false, true))
            out.append(object->getOtherParams(QStringLiteral("object_name")).toString());
        return out;
    };
    // The first object of that name or nullptr, so each test object needs a name of its own.
    auto find = [](IKvPage *p, const QString &name) -> CKVRootObject * {
        for (CKVRootObject *object : p->getAllObjects())
            if (object->getOtherParams(QStringLiteral("object_name")).toString() == name)
                return object;
        return nullptr;
    };
    QStringList expected = treeOf(original);
    QCOMPARE(treeOf(back), expected);

    CKVRootObject *shape = find(back, QStringLiteral("shape 1"));
    QVERIFY(shape);
    const QImage pixels = shape->getImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(pixels.size(), QSize(50, 40));
    // The middle of the 50 x 40 picture, away from edges that smoothing could have changed.
    const QRgb p = pixels.pixel(25, 20);
    QVERIFY(qAbs(qRed(p) - 200) <= 1 && qAbs(qGreen(p) - 10) <= 1 && qAbs(qBlue(p) - 10) <= 1);
    QCOMPARE(shape->getPos().toPoint(), QPoint(20, 20));

    CKVRootObject *levels = find(back, QStringLiteral("levels"));
    QVERIFY(levels);
    // Both texts go through the same class before they are compared. That evens out key order,
    // number format and defaults, so only real differences in the settings count.
    CELLevelParams before;
    CELLevelParams after;
    QVERIFY(before.fromJson(levelsJson));
    QVERIFY(after.fromJson(levels->getOtherParams(QStringLiteral("effectlayer_params")).toString()));
    QCOMPARE(after.toJson(), before.toJson());

    CKVRootObject *text = find(back, QStringLiteral("Hello"));
    QVERIFY(text);
    QCOMPARE(text->GetType(), int(OT_TEXT));
    CLSLayerStyleAllParams styleBefore;
    CLSLayerStyleAllParams styleAfter;
    QVERIFY(styleBefore.jsonToParams(shadow));
    QVERIFY(styleAfter.jsonToParams(text->getOtherParams(QStringLiteral("layerStyleData")).toString()));
    QCOMPARE(styleAfter.dropShadows.size(), 1);
    const CLSDropShadowLayerStyle &a = styleBefore.dropShadows.first();
    const CLSDropShadowLayerStyle &b = styleAfter.dropShadows.first();
    QCOMPARE(b.enable, a.enable);
    QCOMPARE(b.blendMode, a.blendMode);
    QCOMPARE(b.opacity, a.opacity);
    QCOMPARE(b.fillColor, a.fillColor);
    QCOMPARE(b.angle, a.angle);
    QCOMPARE(b.distance, a.distance);
    QCOMPARE(b.spread, a.spread);
    QCOMPARE(b.size, a.size);
    // The import must not bring in groups of its own; the only name allowed is the one exported.
    for (CKVRootObject *object : back->getAllObjects())
        if (object->GetType() == OT_GROUP)
            QCOMPARE(object->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("shapes"));
}

void TestPsdExport::roundTripJson_data()
{
    // A row fills either the effect layer or the style and leaves the other empty; roundTripJson()
    // skips the part that is empty.
    QTest::addColumn<QString>("effectLayer");
    QTest::addColumn<QString>("styleKey");
    QTest::addColumn<QString>("style");
    // Keys of the style that the file does not carry for this effect (a
    // colour fill's gradient, a colour stroke's texture angle).
    QTest::addColumn<QStringList>("notWritten");
    const QStringList gradientKeys{"gradient_stops", "gradient_type", "gradient_beginPos", "gradient_endPos"};
    // The values in these rows are mostly away from neutral, because a setting that was lost would
    // otherwise come back as its default and go unnoticed.
    auto adjust = [](const char *name, const char *json) {
        QTest::newRow(name) << QString::fromUtf8(json) << QString() << QString() << QStringList();
    };
    adjust("levels", R"({"effecttype":1000,"low_input":[10,5,0,0,0],"high_input":[240,255,250,255,255],"gamma":[1.5,1,0.8,1,1],"low_output":[0,3,0,0,0],"high_output":[255,255,250,255,255]})");
    adjust("brightness", R"({"effecttype":1001,"bright":40,"contrast":-20})");
    adjust("colour balance", R"({"effecttype":1002,"cyan_shadows":10,"magenta_midtones":-20,"yellow_highlights":30,"preserve_luminosity":false})");
    adjust("curves", R"({"effecttype":1003,"curves":[[[0,0],[128,150],[255,255]],[[0,0],[255,255]],[[0,20],[255,255]],[[0,0],[255,255]],[[0,0],[255,255]]]})");
    adjust("solid colour", R"({"effecttype":1004,"color":"ff336699"})");
    adjust("hue and saturation", R"({"effecttype":1006,"colorize":false,"param_data_0":[0,0,360,360,20,-10,5]})");
    adjust("posterize", R"({"effecttype":1010,"level":7})");
    adjust("threshold", R"({"effecttype":1011,"level":90})");
    adjust("vibrance", R"({"effecttype":1012,"vibrance":30,"saturation":-15})");
    adjust("selective colour", R"({"effecttype":1014,"color_c":[10,0,0,0,0,0,0,0,-5],"color_m":[0,0,0,0,0,0,0,0,0],"color_y":[0,0,0,0,0,20,0,0,0],"color_k":[0,0,0,0,0,0,0,0,0],"absolute":1})");
    adjust("black and white", R"({"effecttype":1016,"red":50,"yellow":70,"green":30,"cyan":65,"black":25,"magenta":75})");
    // The key names the one effect inside the style that is compared. Shadows, overlay and stroke
    // are arrays, while outer glow, satin and bevel are single objects.
    auto style = [](const char *name, const char *key, const char *json, const QStringList &notWritten = {}) {
        QTest::newRow(name) << QString() << QString::fromUtf8(key) << QString::fromUtf8(json) << notWritten;
    };
    style("drop shadow", "dropShadow", R"({"dropShadow":[{"dropshadow_enable":true,"blend_mode":"Multiply","opacity":60,"dropshadow_fillcolor":"#102030","dropshadow_angle":200,"dropshadow_distance":7,"dropshadow_spread":10,"dropshadow_size":9,"dropshadow_noise":3}],"global_light_enable":false,"global_light_angle":200})");
    style("inner shadow", "innerShadow", R"({"innerShadow":[{"innershadow_enable":true,"blend_mode":"Screen","opacity":40,"innershadow_fillcolor":"#ff0000","innershadow_angle":90,"innershadow_distance":3,"innershadow_spread":20,"innershadow_size":6,"innershadow_noise":0}],"global_light_enable":false,"global_light_angle":90})");
    style("colour overlay", "colorOverlay", R"({"colorOverlay":[{"coloroverlay_enable":true,"blend_mode":"Overlay","opacity":80,"coloroverlay_fillcolor":"#00ff00"}]})");
    // The stroke is filled with a plain colour, so its gradient and texture settings are taken out
    // of the comparison on both sides.
    style("stroke", "stroke", R"({"stroke":[{"border_enable":true,"blend_mode":"SourceOver","opacity":90,"border_size":4,"border_style":2,"border_filltype":0,"border_fillcolor":"#0000ff"}]})",
          gradientKeys + QStringList{"angle", "scale"});
    style("outer glow", "outerGrow", R"({"outerGrow":{"outer_enable":true,"blend_mode":"Screen","opacity":70,"outer_noise":5,"outer_filltype":0,"outer_fillcolor":"#ffff00","outer_technique":1,"outer_spread":10,"outer_size":12}})", gradientKeys);
    style("satin", "satin", R"({"satin":{"satin_enable":true,"blend_mode":"Multiply","opacity":50,"satin_fillcolor":"#333333","satin_angle":19,"satin_distance":11,"satin_size":14,"satin_invert":false}})");
    style("bevel", "bevel", R"({"bevel":{"bevel_enable":true,"bevel_style":2,"bevel_method":1,"bevel_depth":150,"bevel_direction":1,"bevel_size":8,"bevel_angle":100,"bevel_altitude":40,"bevel_hiliblendmode":"Screen","bevel_hilifillcolor":"#ffffff","bevel_hiliopacity":60,"bevel_shadowblendmode":"Multiply","bevel_shadowfillcolor":"#000000","bevel_shadowopacity":70},"global_light_enable":false,"global_light_angle":100})");
}

// Effect-layer and layer-style JSON → page → PSD → the import → page: every
// field the export writes comes back as it was.
void TestPsdExport::roundTripJson()
{
    QFETCH(QString, effectLayer);
    QFETCH(QString, styleKey);
    QFETCH(QString, style);
    QFETCH(QStringList, notWritten);
    newDocument(120, 90);
    CKVRootObject *photo = picture(QStringLiteral("photo"), QRect(10, 10, 60, 50), qRgb(90, 140, 190));
    if (!style.isEmpty())
        photo->setOtherParams(QStringLiteral("layerStyleData"), style);
    // The local variable fetched above has the same name as the method and hides it, so the call
    // needs "this".
    if (!effectLayer.isEmpty())
        QVERIFY(this->effectLayer(QStringLiteral("adjust"), effectLayer));
    QVERIFY(save(QStringLiteral("json.psd")));

    // Declared before the loader, which keeps a pointer to it, so that it is destroyed after the
    // loader. No answer about text is set, as these pages hold none.
    FakePsdHost loadHost;
    CPsdLoaderHelper loader(&loadHost);
    loader.setDecodeThreads(0);
    QVERIFY(loader.loadPsdFile(file(QStringLiteral("json.psd"))));
    IKvPage *back = loadHost.getCurrentPage();
    QVERIFY(back);
    auto find = [back](const QString &name) -> CKVRootObject * {
        for (CKVRootObject *object : back->getAllObjects())
            if (object->getOtherParams(QStringLiteral("object_name")).toString() == name)
                return object;
        return nullptr;
    };
    if (!effectLayer.isEmpty()) {
        CKVRootObject *adjusted = find(QStringLiteral("adjust"));
        QVERIFY(adjusted);
        // The kind is read from the exported JSON and used for both objects. An import that
        // returned another kind of layer would then differ in the comparison.
        const int kind = CEffectLayerParams::kindOf(effectLayer);
        std::unique_ptr<CEffectLayerParams> before(CEffectLayerParams::create(kind));
        std::unique_ptr<CEffectLayerParams> after(CEffectLayerParams::create(kind));
        QVERIFY(before->fromJson(effectLayer));
        QVERIFY(after->fromJson(adjusted->getOtherParams(QStringLiteral("effectlayer_params")).toString()));
        QCOMPARE(after->toJson(), before->toJson());
    }
    if (!style.isEmpty()) {
        CKVRootObject *styled = find(QStringLiteral("photo"));
        QVERIFY(styled);
        CLSLayerStyleAllParams before;
        CLSLayerStyleAllParams after;
        QVERIFY(before.jsonToParams(style));
        QVERIFY(after.jsonToParams(styled->getOtherParams(QStringLiteral("layerStyleData")).toString()));
        // Reduces a style to the one effect under test: the first entry of an array or the object
        // itself, without the keys that the file does not carry. QJsonObject sorts its keys, so
        // the compact texts can be compared directly.
        auto part = [&styleKey, &notWritten](const CLSLayerStyleAllParams &p) {
            QJsonValue v = QJsonDocument::fromJson(p.paramsToJson().toUtf8()).object().value(styleKey);
            QJsonObject o = v.isArray() ? v.toArray().first().toObject() : v.toObject();
            for (const QString &key : notWritten)
                o.remove(key);
            return QJsonDocument(o).toJson(QJsonDocument::Compact);
        };
        QCOMPARE(part(after), part(before));
    }
}

// ag-psd and psd.js read what we write: tree, text, shadow and levels; and
// identify lists the layers.
void TestPsdExport::otherReaders()
{
    // Checked before any page is built; the library's own reader covers the export in the other
    // tests.
    if (!exportReadersAvailable())
        QSKIP("node or ag-psd (tests/js) not installed");
    newDocument(300, 200);
    picture(QStringLiteral("photo"), QRect(0, 0, 300, 200), qRgb(90, 140, 190));
    CKVRootObject *s1 = picture(QStringLiteral("shape 1"), QRect(20, 20, 50, 40), qRgb(200, 10, 10));
    CKVRootObject *s2 = picture(QStringLiteral("shape 2"), QRect(80, 30, 30, 30), qRgb(10, 200, 10));
    CKVRootObject *g = group(QStringLiteral("shapes"), {s1, s2});
    g->setOtherParams(QStringLiteral("obj_expand"), false);
    // White all over: only the place of the mask is compared here, as masks() deals with the
    // pixels.
    QImage mask(50, 40, QImage::Format_Grayscale8);
    mask.fill(255);
    QVERIFY(s1->addMaskImage(mask, true, false, QRectF(0, 0, 50, 40), 255, false, false));
    s2->setOtherParams(QStringLiteral("org_blendmode"), QStringLiteral("Screen"));
    s2->setOtherParams(QStringLiteral("org_opacity"), 50);
    CKVRootObject *hello = text(QStringLiteral("Hello"), QPointF(150, 100));
    hello->setOtherParams(QStringLiteral("layerStyleData"),
                          QStringLiteral(R"({"dropShadow":[{"dropshadow_enable":true,"blend_mode":"Multiply",)"
                                         R"("opacity":75,"dropshadow_fillcolor":"#000000","dropshadow_angle":120,)"
                                         R"("dropshadow_distance":5,"dropshadow_size":5}]})"));
    effectLayer(QStringLiteral("levels"),
                QStringLiteral(R"({"effecttype":1000,"low_input":[10,0,0,0,0],"high_input":[240,255,255,255,255]})"));
    QVERIFY(save(QStringLiteral("readers.psd")));

    const QJsonObject out =
        QJsonDocument::fromJson(runExportScript(QStringLiteral("export.js"), {file(QStringLiteral("readers.psd"))})).object();
    // Empty output, output that is not JSON and a failed script all end up as an empty object and
    // are caught here.
    QVERIFY2(!out.isEmpty(), "export.js printed nothing");
    const QJsonArray tree = out.value("tree").toArray();
    QStringList names;
    for (const QJsonValue &v : tree)
        names.append(v.toObject().value("name").toString());
    // Top level only, from the top down. The list has to match exactly, so an additional
    // background entry would fail here.
    QCOMPARE(names, (QStringList{"levels", "Hello", "shapes", "photo"}));
    const QJsonObject shapes = tree.at(2).toObject();
    // The default of true makes a missing "opened" fail as well; only an explicit false passes.
    QCOMPARE(shapes.value("opened").toBool(true), false);
    const QJsonArray children = shapes.value("children").toArray();
    QCOMPARE(children.size(), 2);
    QCOMPARE(children.at(0).toObject().value("name").toString(), QStringLiteral("shape 2"));
    QCOMPARE(children.at(0).toObject().value("blendMode").toString(), QStringLiteral("screen"));
    // The opacity is stored as one byte: 50 % becomes 127, which reads back as 127 / 255 = 49.8 %
    // and needs rounding.
    QCOMPARE(qRound(children.at(0).toObject().value("opacity").toDouble() * 100), 50);
    const QJsonObject text = tree.at(1).toObject();
    QCOMPARE(text.value("text").toString(), QStringLiteral("Hello"));
    QCOMPARE(text.value("font").toString(), QStringLiteral("DejaVu Sans"));
    // 24 pt at the 300 dpi the file carries.
    QCOMPARE(qRound(text.value("fontSize").toDouble()), 100);
    QCOMPARE(text.value("justification").toString(), QStringLiteral("left"));
    // Left, top, right and bottom in page coordinates: the shape stands at (20, 20) and measures
    // 50 x 40, which gives 70 and 60.
    QCOMPARE(children.at(1).toObject().value("mask").toArray(), (QJsonArray{20, 20, 70, 60}));
    QCOMPARE(text.value("shadowDistance").toDouble(), 5.0);
    QCOMPARE(text.value("shadowBlend").toString(), QStringLiteral("multiply"));
    QCOMPARE(tree.at(0).toObject().value("adjustment").toString(), QStringLiteral("levels"));
    // The second reader must find the same four top-level entries.
    QCOMPARE(out.value("psdjs").toArray().size(), 4);

    // As with exiftool above, a missing program ends the test as passed, because the checks so far
    // have already counted.
    if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        return;
    QProcess identify;
    identify.start(QStringLiteral("identify"), {file(QStringLiteral("readers.psd"))});
    QVERIFY(identify.waitForFinished(60000));
    // The composite and one entry per pixel layer.
    QVERIFY2(identify.readAllStandardOutput().count('\n') >= 4, "identify lists the layers");
}

VMC_TEST_CLASS(TestPsdExport)

#include "tst_formats_psdexport.moc"
