/*
 * Checks the import of Photoshop files by running CPsdLoaderHelper against a real framework and a
 * FakePsdHost, which records what the loader asks, creates and reports. Input comes from two
 * places: files that a node script writes once in initTestCase(), and files built in C++ with
 * psdfixture or by hand, which need no node. Tests on the script's files skip themselves when node
 * or ag-psd is absent. init() gives each test row a new framework and host, so settings such as
 * the answer or the cancel point last for one row. The later tests leave the file reader out and
 * check the text JSON and the binary text payload directly.
 */
#include "TestMain.h"
#include "FakePsdLoaderHost.h"
#include "ObjectTestKind.h"
#include "PsdFixture.h"
#include "TestFixtures.h"
#include "formats/PsdLoaderHelper.h"
#include "objects/TextFontHelper.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <kvobjects/TextObject.h>
#include <kvobjects/kvobjects.h>
#include <qimageex/QImageEx.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QString kJsDir = QStringLiteral(VMC_TESTS_JS_DIR);

// Both the node program and the installed package are needed. Tests that use the script's files
// ask this first, since those files are not written without it.
bool agPsdAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
           && QFileInfo::exists(kJsDir + QStringLiteral("/node_modules/ag-psd/package.json"));
}

// Gives the script's standard output. A failed start, a run longer than 120000 ms or a non-zero
// exit code all give an empty array, so callers must check the result or the files the script was
// to write.
QByteArray runNode(const QStringList &args)
{
    QProcess node;
    node.setWorkingDirectory(kJsDir);
    node.start(QStringLiteral("node"), QStringList{kJsDir + QStringLiteral("/import.js")} + args);
    if (!node.waitForFinished(120000) || node.exitCode() != 0)
        return QByteArray();
    return node.readAllStandardOutput();
}

QString nameOf(CKVRootObject *object)
{
    return object->getOtherParams(QStringLiteral("object_name")).toString();
}

// The page's tree, top first, in the form import.js tree prints.
QJsonArray treeOf(const QList<CKVRootObject *> &topFirst)
{
    QJsonArray out;
    for (CKVRootObject *object : topFirst) {
        QJsonObject node{{QStringLiteral("name"), nameOf(object)}};
        // Only groups carry "children" and "opened", even when a group is empty. The trees are
        // compared as text, so a key added for other objects would break the match with the
        // script's output.
        if (object->GetType() == OT_GROUP) {
            QList<CKVRootObject *> children = object->getChildObjects(0);
            node.insert(QStringLiteral("children"), treeOf(children));
            node.insert(QStringLiteral("opened"), object->getOtherParams(QStringLiteral("obj_expand")).toBool());
        }
        // Written only for hidden objects; a visible one has no "hidden" key at all, rather than a
        // false one.
        if (!object->isVisible())
            node.insert(QStringLiteral("hidden"), true);
        out.append(node);
    }
    return out;
}

// Returns the first object with the name, so the layers a test looks up need unique names. An
// unknown name gives nullptr.
CKVRootObject *findByName(IKvPage *page, const QString &name)
{
    for (CKVRootObject *object : page->getAllObjects()) {
        if (nameOf(object) == name)
            return object;
    }
    return nullptr;
}

} // namespace

// The import of Photoshop documents written by ag-psd, on the real framework.
class TestPsdImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A plain return, because QSKIP in initTestCase() would skip the whole class, including
        // the tests that build their own files.
        if (!agPsdAvailable())
            return;
        QVERIFY(m_fixtures.isValid());
        // The output is dropped here; the check for layers.psd on the next line is what notices a
        // failed run. A failure in initTestCase() keeps the test functions from running.
        runNode({QStringLiteral("write"), m_fixtures.path()});
        QVERIFY(QFileInfo::exists(m_fixtures.file(QStringLiteral("layers.psd"))));
    }

    // Qt Test calls this before each data row, not just once per test function.
    void init()
    {
        m_framework.reset(new fwtest::FrameworkFixture);
        // Makes real image and text objects. Other types get nullptr, so the group and effect
        // layer objects that the tests find do not come from this function. textPayload() puts its
        // own creator in this place.
        m_framework->callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            if (type == OT_IMAGE)
                return createObject_image(0, int(kind), isNew, page);
            if (type == OT_TEXT)
                return createObject_text(0, int(kind), isNew);
            return nullptr;
        };
        m_host.reset(new FakePsdHost);
    }

    // Releases the host while the framework still exists. Emptying both pointers here also matters
    // for the next init(): reset(new ...) constructs the new object before it deletes the old one,
    // so without this two frameworks would exist for a moment.
    void cleanup()
    {
        m_host.reset();
        m_framework.reset();
    }

    void layerTree_data();
    void layerTree();
    void layerDetails();
    void textLayerAsText();
    void noLayerRecords();
    void pageClamp_data();
    void pageClamp();
    void colourMode_data();
    void colourMode();
    void extraChannels_data();
    void extraChannels();
    void cancel_data();
    void cancel();
    void mergedImage_data();
    void mergedImage();
    void unreadableFile();
    void textAttributes();
    void textPayload_data();
    void textPayload();
    void textPayloadCutShort();

private:
    QString fixture(const QString &name) const { return m_fixtures.file(name); }
    // The loader lives only for this call, so what a test checks afterwards must not depend on it.
    // The thread count is 0 unless given; cancel() passes 2 to have decoding threads running when
    // it stops the import.
    bool load(const QString &name, int decodeThreads = 0)
    {
        CPsdLoaderHelper loader(m_host.get());
        loader.setDecodeThreads(decodeThreads);
        return loader.loadPsdFile(fixture(name));
    }
    IKvPage *page() { return m_host->getCurrentPage(); }

    // Filled once in initTestCase() and shared by the tests, which should only read from it.
    vmctest::TempFolder m_fixtures;
    std::unique_ptr<fwtest::FrameworkFixture> m_framework;
    // Declared after m_framework so that it is also destroyed before it, in the same order as
    // cleanup().
    std::unique_ptr<FakePsdHost> m_host;
};

void TestPsdImport::layerTree_data()
{
    // "answer" is what the fake host returns to the loader's question: 0 turns text layers into
    // pictures, 1 keeps them as text objects.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("textObject");
    QTest::newRow("text as pictures (Yes)") << 0 << false;
    QTest::newRow("text as text (No)") << 1 << true;
}

// Groups open and closed, in ag-psd's order, with the hidden layer; text
// layers as pictures or as text objects.
void TestPsdImport::layerTree()
{
    if (!agPsdAvailable())
        QSKIP("node or ag-psd (tests/js) not installed");
    QFETCH(int, answer);
    QFETCH(bool, textObject);
    m_host->questionAnswer = answer;
    QVERIFY(load(QStringLiteral("layers.psd")));
    // One load gives exactly one question, one created document and one finish.
    QCOMPARE(m_host->questions, 1);
    QCOMPARE(m_host->created.size(), 1);
    QCOMPARE(m_host->finishes, 1);

    // The expected tree is the script's own reading of the same file, so a changed fixture needs
    // no list updated here.
    const QJsonArray expected = QJsonDocument::fromJson(runNode({QStringLiteral("tree"),
                                                                  fixture(QStringLiteral("layers.psd"))})).array();
    // A failed script run parses to an empty array. Without this check it could match a page that
    // came out empty.
    QVERIFY(!expected.isEmpty());
    const QJsonArray tree = treeOf(page()->getAllObjects(true, true));
    // QJsonObject keeps its keys sorted, so the compact text does not depend on the order in which
    // treeOf() inserts them, while the order of the layers still counts.
    QCOMPARE(QJsonDocument(tree).toJson(QJsonDocument::Compact),
             QJsonDocument(expected).toJson(QJsonDocument::Compact));

    CKVRootObject *text = findByName(page(), QStringLiteral("two lines"));
    QVERIFY(text);
    QCOMPARE(text->GetType(), textObject ? int(OT_TEXT) : int(OT_IMAGE));
    // Set for text objects only. A picture may lack the property altogether, since toBool() on an
    // invalid value is also false.
    QCOMPARE(text->getOtherParams(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY")).toBool(), textObject);
}

// Masks, clipping, locks, the levels layer, guides, slices and the document's information.
void TestPsdImport::layerDetails()
{
    if (!agPsdAvailable())
        QSKIP("node or ag-psd (tests/js) not installed");
    QVERIFY(load(QStringLiteral("layers.psd")));

    CKVRootObject *masked = findByName(page(), QStringLiteral("masked"));
    QVERIFY(masked);
    MaskItem *mask = masked->getMaskItem(0);
    // Two things can be missing: the mask entry itself and the image it holds.
    QVERIFY(mask && mask->mask);
    QVERIFY(mask->enabled);
    QVERIFY(!mask->inverted);

    // Disabled, with density and feather from the mask parameters.
    CKVRootObject *soft = findByName(page(), QStringLiteral("soft mask"));
    QVERIFY(soft);
    MaskItem *softMask = soft->getMaskItem(0);
    QVERIFY(softMask && softMask->mask);
    QVERIFY(!softMask->enabled);
    // Density is compared after rounding, so 127.5 would pass as 128.
    QCOMPARE(qRound(softMask->density), 128);
    QCOMPARE(softMask->feather, 4.0);

    // Layer type 13 has no program equivalent: a picture, not an effect layer.
    CKVRootObject *photoFilter = findByName(page(), QStringLiteral("photo filter"));
    QVERIFY(photoFilter);
    QCOMPARE(photoFilter->GetType(), int(OT_IMAGE));

    CKVRootObject *clipped = findByName(page(), QStringLiteral("clipped"));
    QVERIFY(clipped);
    QVERIFY(clipped->getOtherParams(QStringLiteral("clipmask_enable")).toBool());
    // A layer with its own mask must not be taken for a clipped one; the two are separate
    // properties.
    QVERIFY(!masked->getOtherParams(QStringLiteral("clipmask_enable")).toBool());

    CKVRootObject *locked = findByName(page(), QStringLiteral("locked"));
    QVERIFY(locked && locked->isLocked());
    QVERIFY(!findByName(page(), QStringLiteral("hidden"))->isVisible());

    CKVRootObject *levels = findByName(page(), QStringLiteral("levels"));
    QVERIFY(levels);
    QCOMPARE(levels->GetType(), int(OT_EFFECTLAYER));
    // The effect's parameters are stored as JSON text in a property. Missing or broken text gives
    // an empty object, whose "effecttype" reads as 0 and fails the check below.
    const QJsonObject params =
        QJsonDocument::fromJson(levels->getOtherParams(QStringLiteral("effectlayer_params")).toString().toUtf8())
            .object();
    QCOMPARE(params.value(QStringLiteral("effecttype")).toInt(), 1000);

    // PSD's horizontal guide (1) is the canvas' direction 0, and the other way round.
    QCOMPARE(m_host->guides, (QList<QVariantList>{{0, 50, 1}, {1, 120, 1}}));
    // Only the user's slice, right and bottom inclusive.
    QCOMPARE(m_host->slices, (QList<QRect>{QRect(QPoint(20, 10), QPoint(219, 109))}));

    QCOMPARE(m_host->docInfo.value(QStringLiteral("docName")).toString(), QStringLiteral("layers.psd"));
    QCOMPARE(m_host->docInfo.value(QStringLiteral("docWidth")).toDouble(), 400.0);
    QCOMPARE(m_host->docInfo.value(QStringLiteral("docHeight")).toDouble(), 360.0);
    // The 400 x 360 page lies within the size limits, so no message about an adjusted size
    // appears. The other tests that build a file use the same size.
    QCOMPARE(m_host->adjustedMessages, 0);
}

// Answer No: the two-line text layer is a text object holding both lines, in their fonts and sizes.
void TestPsdImport::textLayerAsText()
{
    if (!agPsdAvailable())
        QSKIP("node or ag-psd (tests/js) not installed");
    m_host->questionAnswer = 1;
    QVERIFY(load(QStringLiteral("layers.psd")));
    // The cast gives nullptr both when no layer has the name and when the layer became a picture,
    // so the next check covers both cases.
    auto *text = dynamic_cast<CTextObject *>(findByName(page(), QStringLiteral("two lines")));
    QVERIFY(text);
    QCOMPARE(text->plainText(), QStringLiteral("First line\nSecond line"));
    const QTextDocument *doc = text->document();
    // Each line of the layer is a block of its own in the text document, which plainText() joins
    // with a newline.
    QCOMPARE(doc->blockCount(), 2);
    // Takes the format of the first run in each block; a later run with another format would go
    // unnoticed.
    const QTextCharFormat first = doc->firstBlock().begin().fragment().charFormat();
    const QTextCharFormat second = doc->lastBlock().begin().fragment().charFormat();
    QCOMPARE(first.fontFamily(), QStringLiteral("DejaVu Sans"));
    QVERIFY(first.fontPointSize() > second.fontPointSize());
    QCOMPARE(second.foreground().color(), QColor(200, 0, 0));
    QVariantMap attributes;
    QVERIFY(text->getAllAttributes(attributes));
    QVERIFY(!attributes.value(QStringLiteral("document_data")).toString().isEmpty());
}

void TestPsdImport::noLayerRecords()
{
    if (!agPsdAvailable())
        QSKIP("node or ag-psd (tests/js) not installed");
    QVERIFY(load(QStringLiteral("nolayers.psd")));
    // Without layer records there is no text layer to ask about. The page gets one locked picture
    // instead.
    QCOMPARE(m_host->questions, 0);
    const QList<CKVRootObject *> objects = page()->getAllObjects();
    QCOMPARE(objects.size(), 1);
    QCOMPARE(nameOf(objects.first()), QStringLiteral("BackGround"));
    QVERIFY(objects.first()->isLocked());
    QCOMPARE(objects.first()->GetType(), int(OT_IMAGE));
}

void TestPsdImport::pageClamp_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("messages");
    // Both sides are out of range: the width 4100 comes down to 2048 and the height 300 goes up to
    // 350. That still makes one message, not two.
    QTest::newRow("4100 x 300 clamped") << "wide.psd" << QSize(2048, 350) << 1;
    // Exactly on both limits, so the limits themselves are allowed and nothing is reported.
    QTest::newRow("2048 x 350 kept") << "edge.psd" << QSize(2048, 350) << 0;
}

void TestPsdImport::pageClamp()
{
    if (!agPsdAvailable())
        QSKIP("node or ag-psd (tests/js) not installed");
    QFETCH(QString, file);
    QFETCH(QSize, page);
    QFETCH(int, messages);
    QVERIFY(load(file));
    QCOMPARE(GetFramework()->getCurrentDocument()->getSize().toSize(), page);
    QCOMPARE(m_host->adjustedMessages, messages);
}

void TestPsdImport::colourMode_data()
{
    // "mode" is the value stored in the file, "documentMode" the one the framework's document
    // reports: 0 for RGB, 1 for CMYK.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("documentMode");
    QTest::newRow("RGB (3)") << 3 << 3 << 0;
    QTest::newRow("CMYK (4)") << 4 << 4 << 1;
    // Multichannel of four channels: the reader's mode 13, read as CMYK.
    QTest::newRow("multichannel of four (13)") << 7 << 4 << 1;
}

void TestPsdImport::colourMode()
{
    QFETCH(int, mode);
    QFETCH(int, channels);
    QFETCH(int, documentMode);
    psdfixture::Doc doc;
    doc.width = 400;
    doc.height = 360;
    doc.mode = mode;
    doc.channels = channels;
    // Each plane gets its own value: 0, 40, 80 and, with four channels, 120.
    for (int i = 0; i < channels; ++i)
        doc.planes.append(psdfixture::plane8(doc, uchar(40 * i)));
    vmctest::TempFolder folder;
    const QString path = folder.write(QStringLiteral("mode.psd"), psdfixture::build(doc));
    CPsdLoaderHelper loader(m_host.get());
    loader.setDecodeThreads(0);
    QVERIFY(loader.loadPsdFile(path));
    IDocument *document = GetFramework()->getCurrentDocument();
    // The import must set the initial mode as well as the current one.
    QCOMPARE(document->getColorMode(), documentMode);
    QCOMPARE(document->getInitialColorMode(), documentMode);
}

void TestPsdImport::extraChannels_data()
{
    // The colour planes come first in the file: 0 to 2 for RGB, 0 to 3 for CMYK. With five
    // channels, RGB has two extra planes, 3 and 4. Two names claim both, so the first alpha
    // channel is plane 3. One name or none leaves plane 3 as transparency, and the first alpha
    // channel is plane 4.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("names");    // resource 1045 (Unicode) or 1006 (Pascal) body
    QTest::addColumn<int>("namesResource");
    QTest::addColumn<QStringList>("expected"); // the page's alpha channels
    QTest::addColumn<int>("firstPlane");       // the file plane of the first one
    const QByteArray sky = psdfixture::unicodeString(QStringLiteral("Sky"));
    // Writers count the closing zero of a Unicode name.
    const QByteArray logo = psdfixture::unicodeString(QStringLiteral("Logo") + QChar(0));
    QTest::newRow("two named alpha channels") << 3 << 5 << sky + logo << 1045 << QStringList{"Sky", "Logo"} << 3;
    // A Pascal string starts with its length, here 4. The hex escape ends only because M is not a
    // hex digit; a name starting with A to F would have to be split into two literals.
    QTest::newRow("transparency, then a named one")
        << 3 << 5 << QByteArray("\x04Mask") << 1006 << QStringList{"Mask"} << 4;
    QTest::newRow("unnamed: the first is transparency") << 3 << 5 << QByteArray() << 0 << QStringList{"alpha1"} << 4;
    QTest::newRow("CMYK with a spot colour") << 4 << 5 << psdfixture::unicodeString(QStringLiteral("Gold")) << 1045
                                             << QStringList{"Gold"} << 4;
    // The plane number is not used in this row, as the page has no alpha channel to compare.
    QTest::newRow("no extra channel") << 3 << 3 << QByteArray() << 0 << QStringList() << 3;
}

// The composite's alpha and spot channels open as the page's channels, under
// the file's names, each with its own plane, listed for the channel panel.
void TestPsdImport::extraChannels()
{
    QFETCH(int, mode);
    QFETCH(int, channels);
    QFETCH(QByteArray, names);
    QFETCH(int, namesResource);
    QFETCH(QStringList, expected);
    QFETCH(int, firstPlane);
    psdfixture::Doc doc;
    doc.width = 400;
    doc.height = 360;
    doc.mode = mode;
    doc.channels = channels;
    if (namesResource)
        doc.resources.append({namesResource, names});
    // Each plane its own values, changing down the rows.
    const auto value = [](int plane, int y) { return uchar(plane * 50 + y % 50); };
    // The values of two planes never overlap: plane 3 runs from 150 to 199 and plane 4 from 200 to
    // 249, which also still fits a uchar. A channel taken from the wrong plane therefore fails in
    // whichever row is read.
    for (int c = 0; c < channels; ++c) {
        QByteArray plane;
        for (int y = 0; y < doc.height; ++y)
            plane += QByteArray(psdfixture::rowBytes(doc), char(value(c, y)));
        doc.planes.append(plane);
    }
    vmctest::TempFolder folder;
    const QString path = folder.write(QStringLiteral("channels.psd"), psdfixture::build(doc));
    CPsdLoaderHelper loader(m_host.get());
    loader.setDecodeThreads(0);
    QVERIFY(loader.loadPsdFile(path));
    IKvPage *current = page();
    QVERIFY(current);
    QStringList found;
    int k = 0;
    for (const QVariant &row : current->channelList()) {
        const QVariantMap map = row.toMap();
        // The list holds other channels too; only types of 2 and above count here, and k moves on
        // only for those.
        if (map.value(QStringLiteral("channel_type")).toInt() < 2)
            continue;
        found << map.value(QStringLiteral("channel_name")).toString();
        CKVRootObject *channel = current->getChannelObject(map.value(QStringLiteral("channel_objid")).toString());
        QVERIFY(channel);
        const QImage grey = channel->getImage();
        QCOMPARE(grey.size(), QSize(400, 360));
        // Rows of plane 3 should read 150, 157, 199 and 150, since the pattern repeats every 50
        // rows. A row has one value across its width, so the column 123 has no special meaning.
        for (int y : {0, 7, 49, 300})
            QCOMPARE(int(grey.constScanLine(y)[123]), int(value(firstPlane + k, y)));
        ++k;
    }
    QCOMPARE(found, expected);
    // The channels came with the file: the new document is as it was saved.
    QVERIFY(!GetFramework()->getCurrentDocument()->isModified());
}

void TestPsdImport::cancel_data()
{
    QTest::addColumn<int>("when");
    QTest::addColumn<int>("threads");
    QTest::newRow("at 0 %") << int(FakePsdHost::AtStart) << 2;
    QTest::newRow("midway") << int(FakePsdHost::OnFirstTick) << 2;
    // Even when all has been read, a cancel must still drop the result.
    QTest::newRow("after 100 %") << int(FakePsdHost::AfterEnd) << 2;
}

// A cancelled import leaves no document of its own, touches no other and
// stops the reader's threads before the reader goes.
void TestPsdImport::cancel()
{
    if (!agPsdAvailable())
        QSKIP("node or ag-psd (tests/js) not installed");
    QFETCH(int, when);
    QFETCH(int, threads);
    // A document that is open, current and marked as modified beforehand, so that any change the
    // cancelled import makes to it shows up below.
    IDocument *own = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(own);
    own->setModified(true);
    const int before = GetFramework()->documents().size();

    m_host->cancel = FakePsdHost::Cancel(when);
    QVERIFY(!load(QStringLiteral("heavy.psd"), threads));
    QCOMPARE(m_host->cancels, 1);
    QCOMPARE(m_host->finishes, 0);
    // A cancel is not an error: no message box, unlike in unreadableFile().
    QVERIFY(m_host->boxes.isEmpty());
    QCOMPARE(GetFramework()->documents().size(), before);
    QCOMPARE(GetFramework()->getCurrentDocument(), own);
    QVERIFY(own->isModified());
    QVERIFY(own->getCurrentPage()->getAllObjects().isEmpty());
}

void TestPsdImport::mergedImage_data()
{
    // "objects" serves twice: as the number of pictures on the page and, when it is 1, as the sign
    // that the call must return true.
    QTest::addColumn<int>("when");
    QTest::addColumn<int>("objects");
    QTest::newRow("read to the end") << int(FakePsdHost::Never) << 1;
    QTest::newRow("cancelled at 0 %") << int(FakePsdHost::AtStart) << 0;
    QTest::newRow("cancelled midway") << int(FakePsdHost::OnFirstTick) << 0;
    QTest::newRow("cancelled after 100 %") << int(FakePsdHost::AfterEnd) << 0;
}

// Inserting a PSD into an open page adds its composite as one picture, or nothing when cancelled.
void TestPsdImport::mergedImage()
{
    if (!agPsdAvailable())
        QSKIP("node or ag-psd (tests/js) not installed");
    QFETCH(int, when);
    QFETCH(int, objects);
    IDocument *own = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(own);
    const int before = GetFramework()->documents().size();
    m_host->cancel = FakePsdHost::Cancel(when);
    CPsdLoaderHelper loader(m_host.get());
    loader.setDecodeThreads(2);
    QCOMPARE(loader.loadPsdMergedImage(fixture(QStringLiteral("heavy.psd"))), objects == 1);
    // The picture goes into the current document; inserting must not open a new one, unlike
    // loadPsdFile().
    QCOMPARE(GetFramework()->documents().size(), before);
    QCOMPARE(own->getCurrentPage()->getAllObjects().size(), objects);
    // After a cancel there is no inserted object whose size could be read.
    if (objects)
        QCOMPARE(m_host->inserted.first()->getClientRect().size().toSize(), QSize(1400, 1200));
}

void TestPsdImport::unreadableFile()
{
    vmctest::TempFolder folder;
    // The length 13 must be given because the literal contains a zero byte: 4 for the signature, 2
    // for the version and 7 for "garbage". Without it the array would end after "8BPS".
    const QString path = folder.write(QStringLiteral("bad.psd"), QByteArray("8BPS\0\1garbage", 13));
    CPsdLoaderHelper loader(m_host.get());
    QVERIFY(!loader.loadPsdFile(path));
    QVERIFY(!loader.loadPsdMergedImage(path));
    // Each of the two calls reports the file once, with the path directly after the colon.
    QCOMPARE(m_host->boxes, (QStringList{QStringLiteral("Can't open this file:") + path,
                                         QStringLiteral("Can't open this file:") + path}));
    QVERIFY(m_host->created.isEmpty());
    QVERIFY(GetFramework()->documents().isEmpty());
}

// Paragraphs begin where "paragraphListId" changes; missing keys are null.
void TestPsdImport::textAttributes()
{
    // The ids 0, 0, 1 give two paragraphs, the first with two fragments, "Hel" and "lo". The
    // second run has no alignment, so the 4 expected for block 0 comes from the run that opens the
    // paragraph.
    const QList<QVariantMap> runs = {
        {{"paragraphListId", 0}, {"text", "Hel"}, {"font_pointsize", 24}, {"textalignment", 4}},
        {{"paragraphListId", 0}, {"text", "lo"}, {"pen_color", "#ff0000"}},
        {{"paragraphListId", 1}, {"text", "next"}, {"textalignment", 2}},
    };
    const QJsonObject json = QJsonDocument::fromJson(CPsdLoaderHelper::textAttributesJson(runs)).object();
    const QJsonArray blocks = json.value(QStringLiteral("block")).toArray();
    const QJsonArray fragments = json.value(QStringLiteral("fragment")).toArray();
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks.at(0).toObject().value(QStringLiteral("textalignment")).toInt(), 4);
    QCOMPARE(blocks.at(1).toObject().value(QStringLiteral("textalignment")).toInt(), 2);
    QCOMPARE(fragments.size(), 2);
    QCOMPARE(fragments.at(0).toArray().size(), 2);
    const QJsonObject second = fragments.at(0).toArray().at(1).toObject();
    QCOMPARE(second.value(QStringLiteral("content")).toString(), QStringLiteral("lo"));
    QCOMPARE(second.value(QStringLiteral("pen_color")).toString(), QStringLiteral("#ff0000"));
    // isNull() is false for a key that is absent, so the key has to be written with a null value.
    QVERIFY(second.value(QStringLiteral("font_pointsize")).isNull());
    QCOMPARE(json.keys(), (QStringList{QStringLiteral("block"), QStringLiteral("fragment")}));
    QVERIFY(QJsonDocument::fromJson(CPsdLoaderHelper::textAttributesJson({})).object()
                .value(QStringLiteral("fragment")).toArray().isEmpty());
}

namespace {

// Shared by both payload tests. Most numbers differ from one another, so that swapped fields show.
// The two rectangles are set for box text only, and the orientation differs too: 1 for a box, 2
// without.
PsdTextLayerData sampleLayer(bool box)
{
    PsdTextLayerData data;
    data.attributes = CPsdLoaderHelper::textAttributesJson(
        {{{"paragraphListId", 0}, {"text", "Tate"}, {"font_family", "DejaVu Serif"}, {"font_pointsize", 20}}});
    data.textRect = QRectF(0, 0, 80, 30);
    data.boxText = box;
    data.orientation = box ? 1 : 2;
    data.left = 12;
    data.top = 34;
    data.transform = QTransform(1, 0, 0, 1, 5, 6);
    data.warpStyle = 1;
    data.warpOrientation = 2;
    data.warpValue = 50;
    if (box) {
        // Built from two corners, so its right and bottom are 3 and 4 while its width and height
        // are both 2. The payload test expects 1, 2, 3, 4 and so tells corners from sizes.
        data.boundsRect = QRectF(QPointF(1, 2), QPointF(3, 4));
        data.boxRect = QRectF(QPointF(0, 0), QPointF(90, 30));
    }
    return data;
}

// What the creator sends: the payload of special property 108 as bytes.
class PayloadCatcher : public CTextObject
{
public:
    QByteArray bytes;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        // peek() copies the bytes without consuming them, so the base class can still read the
        // whole payload from the same stream and build the text.
        if (id == SP_TEXT_PSD)
            bytes = stream.device()->peek(stream.device()->bytesAvailable());
        return CTextObject::SetSpecialProperty(id, stream, flag);
    }
};

} // namespace

void TestPsdImport::textPayload_data()
{
    QTest::addColumn<bool>("box");
    QTest::addColumn<int>("values");
    QTest::newRow("vertical point text: 18 values") << false << 18;
    QTest::newRow("box text: 26 values") << true << 26;
}

// The payload holds 18 values, 26 for box text (bounds first, then the box),
// and the text object rebuilds its text from it.
void TestPsdImport::textPayload()
{
    QFETCH(bool, box);
    QFETCH(int, values);
    PayloadCatcher *catcher = nullptr;
    // Replaces the creator from init(), so that the object made for the layer is the catcher.
    m_framework->callback.creator = [&catcher](int type, unsigned, bool, IKvPage *) -> CKVRootObject * {
        return type == OT_TEXT ? (catcher = new PayloadCatcher) : nullptr;
    };
    IDocument *document = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(document);
    const PsdTextLayerData data = sampleLayer(box);
    CKVRootObject *object = CTextFontHelper::instance()->createTextObjectFromPsdLayer(data);
    // Being the same object proves that the helper asked the framework's creator for it.
    QVERIFY(object && object == catcher);
    QCOMPARE(document->getCurrentPage()->getAllObjects().size(), 1);

    QDataStream in(catcher->bytes);
    QByteArray attributes;
    bool boxText = false;
    qint32 orientation = 0;
    in >> attributes >> boxText >> orientation;
    QCOMPARE(attributes, data.attributes);
    QCOMPARE(boxText, box);
    QCOMPARE(orientation, box ? 1 : 2);
    QList<double> doubles;
    qint32 warpStyle = 0;
    qint32 warpOrientation = 0;
    // Follows the order of writing: JSON, box flag and orientation, then ten doubles, two integers
    // and doubles up to the end. Reading in another order or with other types would shift all that
    // comes after.
    for (int i = 0; i < 10; ++i) {
        double v = 0;
        in >> v;
        doubles.append(v);
    }
    in >> warpStyle >> warpOrientation;
    while (!in.atEnd()) {
        double v = 0;
        in >> v;
        doubles.append(v);
    }
    // Catches a payload that ends in the middle of a value, which the loop above would otherwise
    // count as a whole one.
    QCOMPARE(in.status(), QDataStream::Ok);
    // Three leading values and two warp integers around the doubles: 3 + 13 + 2 = 18 for point
    // text, and 3 + 21 + 2 = 26 with the eight corner values of a box.
    QCOMPARE(3 + doubles.size() + 2, values);
    QCOMPARE(warpOrientation, 2);
    QCOMPARE(doubles.mid(2, 2), (QList<double>{12, 34}));
    // The first 13 doubles are common to both kinds of text; the box adds its eight after them.
    if (box)
        QCOMPARE(doubles.mid(13), (QList<double>{1, 2, 3, 4, 0, 0, 90, 30}));

    QCOMPARE(catcher->plainText(), QStringLiteral("Tate"));
    const QTextCharFormat format = catcher->document()->firstBlock().begin().fragment().charFormat();
    QCOMPARE(format.fontFamily(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(format.fontPointSize(), 20.0);

    // Without attributes no object is returned, and none is left behind on the page.
    PsdTextLayerData empty = data;
    empty.attributes.clear();
    QVERIFY(!CTextFontHelper::instance()->createTextObjectFromPsdLayer(empty));
    QCOMPARE(document->getCurrentPage()->getAllObjects().size(), 1);
}

// Every payload cut short is refused and leaves the text as it was; so is a
// JSON length that claims more bytes than there are.
void TestPsdImport::textPayloadCutShort()
{
    for (bool box : {false, true}) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            const PsdTextLayerData data = sampleLayer(box);
            out << data.attributes << data.boxText << data.orientation;
            // The values do not matter here, but their type does: the stream writes as many bytes
            // as the argument's type calls for, so a plain int would make the payload too short.
            for (int i = 0; i < 10; ++i)
                out << double(i);
            out << qint32(1) << qint32(2) << 0.0 << 0.0 << 50.0;
            if (box) {
                for (int i = 0; i < 8; ++i)
                    out << double(i);
            }
        }
        // Runs from an empty payload up to one byte short of the full one. For box text this
        // includes the length at which the 18 common values are complete, which must be refused
        // too because the box flag is set.
        for (int cut = 0; cut < bytes.size(); ++cut) {
            // A new object for each length, so text from an earlier round cannot hide a failure.
            CTextObject text;
            QByteArray part = bytes.left(cut);
            QDataStream in(&part, QIODevice::ReadOnly);
            QVERIFY2(!text.SetSpecialProperty(SP_TEXT_PSD, in, false), qPrintable(QString::number(cut)));
            QVERIFY(text.plainText().isEmpty());
        }
        // The uncut bytes are accepted, which shows that the refusals above came from the cutting
        // and not from a wrong layout.
        CTextObject whole;
        QDataStream in(&bytes, QIODevice::ReadOnly);
        QVERIFY(whole.SetSpecialProperty(SP_TEXT_PSD, in, false));
        QCOMPARE(whole.plainText(), QStringLiteral("Tate"));
    }
    QByteArray lying;
    {
        QDataStream out(&lying, QIODevice::WriteOnly);
        // The stream stores a byte array as a 32-bit length and then the data. This length claims
        // 2147483632 bytes, while only 68 follow: the second array's own 4-byte length and its 64
        // characters.
        out << quint32(0x7ffffff0) << QByteArray(64, 'x');
    }
    CTextObject text;
    QDataStream in(&lying, QIODevice::ReadOnly);
    QVERIFY(!text.SetSpecialProperty(SP_TEXT_PSD, in, false));
}

// The .moc include after this is needed because a class with Q_OBJECT is declared in a .cpp file.
VMC_TEST_CLASS(TestPsdImport)
#include "tst_formats_psdimport.moc"
