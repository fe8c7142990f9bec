// Copy, cut and paste over a real framework page with a small fake window:
// what is copied for each selection, that a cut deletes only what reached the
// clipboard, and the steps and place of a paste.

#include "TestMain.h"
#include "FakeDocumentHost.h"

#include "document/ClipboardController.h"
#include "document/ClipboardHost.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

#include <memory>

namespace {

// The window side: page and framework are real; the layer panel and the other
// concerns are written down as steps.
class FakeClipboardWindow : public IClipboardHost
{
public:
    IFramework *framework() override { return fw; }
    IKvPage *currentPage() override { return page; }
    CKVRootObject *selectedObject() override { return selected; }
    QList<CKVRootObject *> selectedLayers() override { return layers; }
    void insertTarget(int &position, CKVRootObject *&target) override
    {
        // The step shows that a place was asked for. The answer names no target object and gives
        // position -1.
        steps << QStringLiteral("target");
        position = -1;
        target = nullptr;
    }
    void beginLayerCommand() override { steps << QStringLiteral("begin"); }
    void endLayerCommand() override { steps << QStringLiteral("end"); }
    void pasteObjects(IKvPage *onto, const QPointF &centre, QList<CKVRootObject *> &pasted) override
    {
        steps << QStringLiteral("paste");
        pastedAt = centre;
        // The paste is passed on to the real framework, so the page really gains objects and a
        // test can count them. The centre is kept first, for comparison.
        fw->pasteObjects(onto, centre, pasted);
    }
    void cacheLayerRows() override { steps << QStringLiteral("cache rows"); }
    void setDefaultLayerName(unsigned) override { steps << QStringLiteral("name"); }
    void resetDefaultLayerName() override { steps << QStringLiteral("reset names"); }
    void applyToolParams(CKVRootObject *, const QVariantMap &params) override
    {
        // The tool is not run; the action alone is logged. A copy through the select tool
        // therefore leaves "tool copy" as its trace and puts nothing on the clipboard from here.
        steps << QStringLiteral("tool ") + params.value(QStringLiteral("action")).toString();
    }
    // Nothing is removed from the page; a test sees the wish to delete as a step.
    void deleteSelected() override { steps << QStringLiteral("delete"); }
    void objectsPasted() override { steps << QStringLiteral("pasted"); }

    IFramework *fw = nullptr;
    IKvPage *page = nullptr;
    CKVRootObject *selected = nullptr;
    QList<CKVRootObject *> layers;
    QStringList steps;
    QPointF pastedAt;
};

// A page object that refuses to be copied.
class UncopyableObject : public CBaseObject
{
public:
    UncopyableObject()
    {
        setObjectType(OT_IMAGE);
        m_objRect = QRectF(0, 0, 10, 10);
    }
    // Just the copy question is refused; other operations get the base class's answer, so the
    // object can still be added and selected like a normal one.
    bool canDo(int op) override { return op == CD_COPY ? false : CBaseObject::canDo(op); }
};

// Writes the map in QDataStream's format, the form in which a selection object is handed its
// points.
QByteArray mapBytes(const QVariantMap &map)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << map;
    return bytes;
}

} // namespace

// The tests share one running framework, and each gets its own document, page, fake window and
// controller. A test puts real objects on the page, tells the fake which layers or object count as
// selected, and calls the controller. It then compares the result with the steps the fake wrote
// down, the system clipboard and the objects on the page. Selection on the page and selection in
// the fake are separate, and some cases depend on setting just one of them.
class TestClipboardController : public QObject
{
    Q_OBJECT

    CKVRootObject *addPicture(const QPointF &at, const QColor &colour = Qt::red)
    {
        // The size of 40 x 20 matters to the region tests: regions of 10 x 10 and 30 x 10 from the
        // same corner lie wholly inside it.
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(colour);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        m_page->addObject(obj, at, false, false);
        return obj;
    }

    // A rectangular selection region over the page, from its top left.
    void selectRegion(const QSizeF &size)
    {
        // The selection tool has to be started first; the selection object fetched next is checked
        // before use.
        m_page->onSelectionToolWithoutSelection();
        CKVRootObject *selection = m_page->getSelectionObject();
        QVERIFY(selection);
        const QPointF o = m_page->getRect().topLeft();
        // Corners run round the rectangle from the top left: for 30 x 10 these are (0, 0), (30,
        // 0), (30, 10) and (0, 10), each moved by the page's own corner.
        const QVariantList points{o, o + QPointF(size.width(), 0), o + QPointF(size.width(), size.height()),
                                  o + QPointF(0, size.height())};
        QByteArray bytes = mapBytes({{QStringLiteral("type"), QStringLiteral("create_selection")},
                                     {QStringLiteral("points"), points}});
        // QVERIFY leaves this helper alone when it fails, not the calling test, which goes on with
        // the failure already recorded.
        QVERIFY(selection->SetSpecialProperty(203, bytes, false));
        QVERIFY(m_page->hasSelectionRegion());
    }

private slots:
    void initTestCase() { m_framework = m_pictures.start(); }
    void cleanupTestCase() { m_pictures.stop(); }

    void init()
    {
        // QtTest runs this before every data row as well, so no row sees objects or a pixel limit
        // from the one before.
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getCurrentPage();
        m_host = std::make_unique<FakeClipboardWindow>();
        m_host->fw = m_framework;
        m_host->page = m_page;
        m_clipboard = std::make_unique<CClipboardController>(m_host.get());
        // The clipboard outlives the controller and the document. Without this the empty clipboard
        // row of the paste test could find the picture copied in the row before.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        // The controller holds a plain pointer to the fake, and the fake points at the page, so
        // they go in this order and the document is closed last.
        m_clipboard.reset();
        m_host.reset();
        m_document->setModified(false);
        m_framework->closeDocument(m_document);
    }

    // What a copy takes for each selection: nothing without a page or
    // layers, nothing when one selected object may not be copied, the
    // selected layers, or a picture's selected pixels through its select tool.
    void copyBySelection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("no page") << "no page" << false << QStringList();
        QTest::newRow("no layers") << "" << false << QStringList();
        QTest::newRow("a layer") << "layer" << true << QStringList();
        QTest::newRow("an uncopyable object") << "uncopyable" << false << QStringList();
        // A region over a picture sends the copy through the select tool, which the fake logs as
        // "tool copy"; the other rows copy or refuse without asking the window for a step.
        QTest::newRow("a picture under a region") << "region" << true << QStringList{"tool copy"};
    }

    void copyBySelection()
    {
        QFETCH(QString, selection);
        QFETCH(bool, copied);
        QFETCH(QStringList, steps);
        // The picture is on the page in all rows. The row without layers thus shows that being on
        // the page is not enough: the window must report it as a selected layer.
        CKVRootObject *picture = addPicture(m_page->getRect().topLeft());
        if (selection == QLatin1String("no page")) {
            m_host->page = nullptr;
            // A layer is given although the page is missing, so the refusal can be put down to the
            // page alone.
            m_host->layers = {picture};
        } else if (selection == QLatin1String("layer")) {
            m_host->layers = {picture};
        } else if (selection == QLatin1String("uncopyable")) {
            auto *refusing = new UncopyableObject;
            m_page->addObject(refusing, QPointF(0, 0), false, false);
            refusing->doSelected(true, 0);
            // The refusing object is selected on the page while the layer list holds a picture
            // that may be copied. The check makes sure the selection took effect; otherwise the
            // row would not test the refusal.
            QVERIFY(m_page->getSelectedObjects().contains(refusing));
            m_host->layers = {picture};
        } else if (selection == QLatin1String("region")) {
            selectRegion(QSizeF(10, 10));
            m_host->selected = picture;
            m_host->layers = {picture};
        }
        QCOMPARE(m_clipboard->copyObjects(), copied);
        QCOMPARE(m_host->steps, steps);
    }

    void cutDeletesOnlyWhatWasCopied_data()
    {
        QTest::addColumn<bool>("withLayer");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("copied") << true << QStringList{"delete"};
        QTest::newRow("nothing copied") << false << QStringList();
    }

    void cutDeletesOnlyWhatWasCopied()
    {
        QFETCH(bool, withLayer);
        QFETCH(QStringList, steps);
        CKVRootObject *picture = addPicture(m_page->getRect().topLeft());
        // Without a layer the copy fails, and the cut must then ask for no deletion, or the user
        // would lose an object that is not on the clipboard.
        if (withLayer)
            m_host->layers = {picture};
        m_clipboard->cut();
        QCOMPARE(m_host->steps, steps);
    }

    // A paste keeps the layer rows and names around the framework's paste,
    // places the clipboard's picture of the objects about the page's centre,
    // strips block programs and tells the programs; with nothing on the
    // clipboard the programs hear nothing.
    void pasteStepsAndPlace_data()
    {
        QTest::addColumn<bool>("copyFirst");
        QTest::addColumn<QStringList>("steps");
        // The default name is set before the paste and reset after it, also when the clipboard is
        // empty. The last step, "pasted", is the one that depends on objects having arrived.
        QTest::newRow("copied picture")
            << true << QStringList{"cache rows", "name", "paste", "reset names", "pasted"};
        QTest::newRow("empty clipboard") << false << QStringList{"cache rows", "name", "paste", "reset names"};
    }

    void pasteStepsAndPlace()
    {
        QFETCH(bool, copyFirst);
        QFETCH(QStringList, steps);
        CKVRootObject *picture = addPicture(m_page->getRect().topLeft());
        // The block program is put on the original before the copy, so an empty value on the
        // pasted object shows that it was stripped on the way.
        picture->setOtherParams(QStringLiteral("vpjson"), QStringLiteral("{\"blocks\":1}"));
        if (copyFirst) {
            m_host->layers = {picture};
            QVERIFY(m_clipboard->copyObjects());
        }
        const int before = m_page->getAllObjects().size();
        m_clipboard->paste();
        QCOMPARE(m_host->steps, steps);
        // The expected place is worked out from the clipboard's own picture, not from a fixed
        // size. On a page of 800 x 600 with a picture of 40 x 20 it would be (400, 300) less (20,
        // 10), so (380, 290). Without a picture it is the page's centre itself.
        QPointF centre(m_page->getSize().width() / 2, m_page->getSize().height() / 2);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasImage()) {
            const QSize size = qvariant_cast<QImage>(data->imageData()).size();
            centre -= QPointF(size.width() / 2.0, size.height() / 2.0);
        }
        QCOMPARE(m_host->pastedAt, centre);
        // The pasted object is expected at the end of the page's list, which is why last() is the
        // one examined.
        const QList<CKVRootObject *> all = m_page->getAllObjects();
        QCOMPARE(all.size(), before + (copyFirst ? 1 : 0));
        if (copyFirst)
            QVERIFY(all.last()->getOtherParams(QStringLiteral("vpjson")).toString().isEmpty());
    }

    void canCopySelection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("no page") << "no page" << false;
        // With nothing selected the answer is still true, although copyObjects() returns false
        // when there are no layers. A true here means that nothing forbids a copy, not that there
        // is something to copy.
        QTest::newRow("nothing selected") << "" << true;
        QTest::newRow("a picture") << "picture" << true;
        QTest::newRow("an uncopyable object") << "uncopyable" << false;
    }

    void canCopySelection()
    {
        QFETCH(QString, selection);
        QFETCH(bool, allowed);
        if (selection == QLatin1String("no page")) {
            m_host->page = nullptr;
        } else if (selection == QLatin1String("picture")) {
            addPicture(QPointF(0, 0))->doSelected(true, 0);
        } else if (selection == QLatin1String("uncopyable")) {
            auto *refusing = new UncopyableObject;
            m_page->addObject(refusing, QPointF(0, 0), false, false);
            // Selecting the object on the page is enough here; the fake's layer list stays empty
            // in all rows.
            refusing->doSelected(true, 0);
        }
        QCOMPARE(m_clipboard->canCopySelection(), allowed);
    }

    // The selected pixels go to the clipboard, scaled down over the limit;
    // as a new layer they become a picture of the selection's size in one
    // layer-panel undo bracket.
    void selectionPixels_data()
    {
        QTest::addColumn<bool>("asNewLayer");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QSize>("onClipboard");
        // The limit counts pixels: 30 x 10 is 300, far below 8192 * 8192, so the size is kept. The
        // cast makes the value a qint64, since QtTest checks each value against its column's type.
        QTest::newRow("copy") << false << qint64(8192) * 8192 << QSize(30, 10);
        // A limit of 100 makes the 300 pixels count as too big without needing a huge page. The
        // picture then comes out 2000 wide, and 2000 * 10 / 30 = 666.67 is cut to 666, so this
        // small selection in fact grows.
        QTest::newRow("copy of a big selection") << false << qint64(100) << QSize(2000, 666);
        QTest::newRow("as a new layer") << true << qint64(8192) * 8192 << QSize(30, 10);
    }

    void selectionPixels()
    {
        QFETCH(bool, asNewLayer);
        QFETCH(qint64, limit);
        QFETCH(QSize, onClipboard);
        addPicture(m_page->getRect().topLeft());
        selectRegion(QSizeF(30, 10));
        m_clipboard->setBigPixelLimit(limit);
        const int before = m_page->getAllObjects().size();
        QVERIFY(m_clipboard->copySelectionImage(asNewLayer));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasImage());
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), onClipboard);
        QCOMPARE(m_page->getAllObjects().size(), before + (asNewLayer ? 1 : 0));
        // No "paste" step appears: the new layer does not go through the window's pasteObjects().
        // The place is asked for inside the bracket, and the bracket must be closed again.
        QCOMPARE(m_host->steps, (asNewLayer ? QStringList{"begin", "target", "end"} : QStringList()));
        if (asNewLayer)
            QCOMPARE(m_page->getAllObjects().last()->getSize().toSize(), QSize(30, 10));
    }

    void nothingToCopyWithoutASelectionObject()
    {
        // The new layer form is asked for because it would open an undo bracket; the empty step
        // list shows that the controller gave up before that.
        QVERIFY(!m_clipboard->copySelectionImage(true));
        QVERIFY(m_host->steps.isEmpty());
    }

    void plainText()
    {
        // Both functions are static and need no window, so the text goes straight to the system
        // clipboard and back.
        CClipboardController::setClipboardText(QStringLiteral("some words"));
        QCOMPARE(CClipboardController::clipboardText(), QStringLiteral("some words"));
    }

private:
    // Started once for the class and stopped after the last test; the framework pointer below
    // comes from its start and is used between those two points.
    PictureFramework m_pictures;
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    // Declared before the controller, so it is still there while the controller is destroyed, even
    // if cleanup did not run.
    std::unique_ptr<FakeClipboardWindow> m_host;
    std::unique_ptr<CClipboardController> m_clipboard;
};

VMC_TEST_CLASS(TestClipboardController)
#include "tst_document_clipboard.moc"
