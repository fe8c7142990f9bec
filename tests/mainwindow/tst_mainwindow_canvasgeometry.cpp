/*
 * Drives a real main window and framework through page resizes, image scaling, crops, turns,
 * colour space switches and preset lists, then checks the page, its objects and the undo stack.
 * Program and window start once; init opens a new 800 x 600 document before every test row and
 * cleanup closes what is open, so no row builds on another's page. A typical test places boxes
 * with addBox, calls a window method, compares the last undo record through lastRecord and fields,
 * then undoes and redoes. Rendering and saved profiles are compared with what external programs
 * report, so unzip, exiftool and ImageMagick's convert must be installed.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/CutterObj.h"
#include "canvas/KVGraphicsView.h"
#include "formats/KvColorspaceUIControl.h"
#include "ui/ObjectListModel.h"
#include "canvas/commands/PageAdjustCommand.h"
#include "imaging/CanvasGeometry.h"
#include "mainwindow/KVMainWindow.h"
#include "objects/TextFontHelper.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGraphicsItem>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A page object of a given type and size.
class Box : public CBaseObject
{
public:
    // The rectangle starts at the object's own origin and carries only the size; the place on the
    // page is set separately by addBox.
    Box(int type, const QSizeF &size)
    {
        setObjectType(type);
        m_objRect = QRectF(QPointF(0, 0), size);
    }
};

QVariantMap readBack(CKVRootObject *object)
{
    // The object writes property 203 as a stream and the map is decoded from those bytes. An
    // object that does not supply the property gives an empty map.
    QByteArray bytes;
    {
        // The inner scope ends the writing stream before the same bytes are opened for reading.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (!object->GetSpecialProperty(203, out))
            return {};
    }
    QDataStream in(bytes);
    QVariantMap map;
    in >> map;
    return map;
}

// The last page-adjust step on the stack (inside an undo group or alone).
const CPageAdjustCommand *lastAdjust()
{
    // The stack's index points behind the last applied step, so index - 1 is the step an undo
    // would take back. Index 0 means that nothing is applied, even if undone steps still wait for
    // a redo.
    QUndoStack *stack = CUndoRedo::GetInstance()->stack();
    if (!stack || stack->index() == 0)
        return nullptr;
    const QUndoCommand *top = stack->command(stack->index() - 1);
    if (auto *adjust = dynamic_cast<const CPageAdjustCommand *>(top))
        return adjust;
    // Looks one level deep and takes the first page-adjust child, so a group with several of them
    // reports the earliest. The stack owns the command; the pointer must not be kept once the
    // stack may have dropped it.
    for (int i = 0; top && i < top->childCount(); ++i) {
        if (auto *adjust = dynamic_cast<const CPageAdjustCommand *>(top->child(i)))
            return adjust;
    }
    return nullptr;
}

PageAdjustRecord lastRecord()
{
    // Without a page-adjust step the default record is returned, so a test fails on a field
    // comparison instead of on a null pointer.
    PageAdjustRecord record;
    if (const CPageAdjustCommand *adjust = lastAdjust())
        PageAdjustRecord::fromBytes(adjust->record(), record);
    return record;
}

using RecordFields = QList<double>;

// Flattens the record so that one QCOMPARE covers it and names the first index that differs. The
// order is the contract for the expected lists below: offsets, scales, new size, old size, new and
// old resolution, reference size. Integers become double to fit one list.
RecordFields fields(const PageAdjustRecord &r)
{
    return {double(r.xOffset),  double(r.yOffset),       r.xScale,
            r.yScale,           double(r.newWidth),      double(r.newHeight),
            double(r.oldWidth), double(r.oldHeight),     double(r.newResolution),
            double(r.oldResolution), double(r.referenceWidth), double(r.referenceHeight)};
}

} // namespace

// The page's size, image size, crop and rotation through the real window and
// framework: the records the steps keep, what happens to the objects, undo and
// redo, the cutter, and the refused input.
class TestMainWindowCanvasGeometry : public QObject
{
    Q_OBJECT

private:
    // Set once in initTestCase and shared by the tests, as is the window. The document and page
    // pointers below are replaced by newPage for each row and are stale after cleanup.
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    vmctest::TempFolder m_folder;

    // The order matters: the document becomes current before its view is created, and the page is
    // asked for only after both. A failed check returns from this helper alone, but Qt Test then
    // skips the test function because init has failed.
    void newPage(int width, int height)
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_window->createGraphicsView(m_document);
        m_window->updateDocumentListModel();
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        // Fixes the starting resolution at 72, the value the image size test expects to find again
        // after its undo.
        m_window->setDocInfo({{QStringLiteral("docRatio"), 72}});
        m_window->updateDocSize(width, height, true);
        QCOMPARE(m_page->getRect(), QRectF(0, 0, width, height));
    }

    // Returns null if the page refuses the object. The position is set once more after adding, so
    // that the exact coordinates in the tests hold as the starting point.
    Box *addBox(int type, const QPointF &at, const QSizeF &size)
    {
        auto *box = new Box(type, size);
        if (!m_page->addObject(box, at, false, false))
            return nullptr;
        box->setPos(at, false);
        return box;
    }

    QUndoStack *stack() const { return CUndoRedo::GetInstance()->stack(); }

    // The colour space exiftool reads from the profile a saved document holds.
    QString profileSpaceOfSaved()
    {
        // Saves the document, pulls the profile entry out of the saved archive and lets exiftool
        // name its colour space. Each failing step returns its own text, so the comparison in the
        // test shows how far it got.
        const QString path = m_folder.file(QStringLiteral("space.qwd"));
        // The same path is used for both saves of one test. Removing the old file keeps a failed
        // save from being judged by the earlier document.
        QFile::remove(path);
        if (m_document->save(path) != 1)
            return QStringLiteral("not saved");
        const QString profile = m_folder.file(QStringLiteral("profile.icc"));
        QFile::remove(profile);
        QProcess unzip;
        // The -p option of unzip writes the bare entry to standard output, which goes straight
        // into the file without passing through a string.
        unzip.setStandardOutputFile(profile);
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("icc/profile.icc")});
        // waitForFinished is also false when the program could not be started, so a missing unzip
        // ends here as well. The limit is 60000 ms.
        if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
            return QStringLiteral("no profile");
        QProcess exif;
        exif.start(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-ColorSpaceData"), profile});
        if (!exif.waitForFinished(60000))
            return QStringLiteral("no reader");
        // The output ends with a line break, which has to go before the text can equal "RGB" or
        // "CMYK".
        return QString::fromUtf8(exif.readAllStandardOutput()).trimmed();
    }

private slots:
    void initTestCase()
    {
        // The instance comes first, then the program that supplies the framework, and the window
        // last.
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order: the window must be gone before the program it runs on
        // is stopped.
        delete m_window;
        mwtest::stopProgram();
    }

    // Qt Test calls this before each data row too, so an undo or a size from one row does not
    // reach the next.
    void init() { newPage(800, 600); }

    void cleanup()
    {
        // The modified mark is cleared before closing so that no document counts as unsaved when
        // it is closed.
        if (m_document)
            m_document->setModified(false);
        // Closes index 0 until none is left, because the remaining documents move up. The loop
        // relies on closeDocument lowering the count.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // Canvas size with the centre anchor: the record, the objects' move, undo and redo.
    void canvasSizeRecord_data()
    {
        // The offset is half of the added width: (1000 - 800) / 2 = 100, and 3 / 2 = 1 in whole
        // numbers. The scale is new width over old: 1000 / 800 = 1.25, and 803 / 800 = 1.00375,
        // passed as 1.004.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("xOffset");
        QTest::addColumn<double>("scale");
        QTest::newRow("800 to 1000") << 1000 << 100 << 1.25;
        // The panel passes the half of 3 truncated.
        QTest::newRow("800 to 803") << 803 << 1 << 1.004;
    }

    void canvasSizeRecord()
    {
        QFETCH(int, width);
        QFETCH(int, xOffset);
        QFETCH(double, scale);
        Box *box = addBox(OT_IMAGE, QPointF(100, 60), QSizeF(200, 100));
        QSignalSpy sizes(m_window, &CKVMainWindow::updateCurPageSize);
        // The given width decides the page size, not the scale: 800 * 1.004 would be 803.2, yet
        // the page has to come out at exactly 803.
        m_window->adjustCanvasPosAndSize(xOffset, 0, scale, 1.0, width, 600);
        // The expected record takes the offset and scale as passed, then the new and the old size.
        // For a canvas size step both resolutions are 300, although the document is set to 72, and
        // the reference size is 100 x 100.
        QCOMPARE(fields(lastRecord()),
                 RecordFields({double(xOffset), 0, scale, 1.0, double(width), 600, 800, 600, 300, 300, 100, 100}));
        QCOMPARE(lastAdjust()->kind(), int(CPageAdjustCommand::CanvasSize));
        QCOMPARE(m_page->getRect(), QRectF(0, 0, width, 600));
        // A wider canvas moves the objects by the offset and does not stretch them: x goes from
        // 100 to 200 in the first row and to 101 in the second.
        QCOMPARE(box->getPos(), QPointF(100 + xOffset, 60));
        QCOMPARE(sizes.last(), QVariantList({width, 600}));
        stack()->undo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(box->getPos(), QPointF(100, 60));
        // Redo must apply the step to the restored page and arrive at the same numbers, not add
        // the offset a second time.
        stack()->redo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, width, 600));
        QCOMPARE(box->getPos(), QPointF(100 + xOffset, 60));
    }

    // Image size 800 x 600 at 72 to 400 x 300 at 144: objects scale, texts
    // follow the resolution, drawings keep their place; undo brings it back.
    void imageSizeScalesObjects_data()
    {
        // The second column is the number of textScaled signals expected: one for the single text
        // when the resolution changes, none when it stays at 72.
        QTest::addColumn<int>("newRatio");
        QTest::addColumn<int>("textCalls");
        QTest::newRow("new resolution") << 144 << 1;
        QTest::newRow("same resolution") << 72 << 0;
    }

    void imageSizeScalesObjects()
    {
        QFETCH(int, newRatio);
        QFETCH(int, textCalls);
        Box *picture = addBox(OT_IMAGE, QPointF(100, 60), QSizeF(200, 100));
        Box *text = addBox(OT_TEXT, QPointF(40, 20), QSizeF(100, 40));
        Box *drawing = addBox(OT_SVG, QPointF(10, 10), QSizeF(50, 50));
        // The helper is a single shared instance, so the spy is created just before the resize and
        // counts only what the resize causes.
        QSignalSpy scaled(CTextFontHelper::instance(), &CTextFontHelper::textScaled);
        // The arguments are old size, new size, old and new resolution. Both axes shrink by 400 /
        // 800 = 300 / 600 = 0.5.
        m_window->adjustImageSize(800, 600, 400, 300, 72, newRatio);
        // For an image size step the two scale fields hold the old width and height, 800 and 600,
        // and not a ratio. Code that reads the record has to look at the kind of step first.
        QCOMPARE(fields(lastRecord()),
                 RecordFields({0, 0, 800, 600, 400, 300, 800, 600, double(newRatio), 72, 100, 100}));
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 400, 300));
        // Position and size both take the factor 0.5: (100, 60) becomes (50, 30) and 200 x 100
        // becomes 100 x 50.
        QCOMPARE(picture->getPos(), QPointF(50, 30));
        QCOMPARE(picture->getSize(), QSizeF(100, 50));
        // The text's box is halved in both rows, even in the one where no textScaled signal is
        // sent.
        QCOMPARE(text->getSize(), QSizeF(50, 20));
        QCOMPARE(drawing->getPos(), QPointF(10, 10));
        QCOMPARE(drawing->getSize(), QSizeF(50, 50));
        QCOMPARE(m_window->docInfo().value("docRatio").toInt(), newRatio);
        QCOMPARE(scaled.size(), textCalls);
        if (textCalls) {
            // The signal carries the text's key, the new resolution and the two scale factors.
            QCOMPARE(scaled.first().value(0).toString(), text->getObjectKey());
            QCOMPARE(scaled.first().value(1).toInt(), 144);
            QCOMPARE(scaled.first().value(2).toDouble(), 0.5);
            QCOMPARE(scaled.first().value(3).toDouble(), 0.5);
        }
        stack()->undo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(picture->getPos(), QPointF(100, 60));
        QCOMPARE(picture->getSize(), QSizeF(200, 100));
        // The resolution belongs to the step as well, so undo has to bring back docRatio along
        // with the sizes.
        QCOMPARE(m_window->docInfo().value("docRatio").toInt(), 72);
        stack()->redo();
        QCOMPARE(picture->getSize(), QSizeF(100, 50));
    }

    // Sizes and scales that make no page are refused before anything is recorded.
    void refusedSizes_data()
    {
        // NaN compares false with every number, so a check such as "scale <= 0" would let it
        // through. The two NaN rows make sure it is caught.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Selects the call under test: 0 is the image size, 1 the canvas size, 2 the crop. The
        // scale column has two meanings, since in the image rows it is passed as the old width.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("canvas width 0") << 1 << 1.0 << 0 << 600;
        QTest::newRow("canvas height negative") << 1 << 1.0 << 800 << -5;
        QTest::newRow("canvas scale NaN") << 1 << nan << 800 << 600;
        QTest::newRow("canvas scale 0") << 1 << 0.0 << 800 << 600;
        // At four bytes a pixel, 30000 * 20000 * 4 = 2400000000, above 2^31 = 2147483648, although
        // either side alone is harmless and the pixel count still fits in an int.
        QTest::newRow("canvas over 2^31 bytes") << 1 << 1.0 << 30000 << 20000;
        QTest::newRow("image width 0") << 0 << 800.0 << 0 << 600;
        QTest::newRow("image old width NaN") << 0 << nan << 400 << 300;
        // 46341 is the smallest whole number whose square, 2147488281, no longer fits in a signed
        // 32-bit int. The pixel count must therefore be computed in a wider type, or the product
        // wraps before the limit is tested.
        QTest::newRow("image over 2^31 bytes") << 0 << 800.0 << 46341 << 46341;
        QTest::newRow("crop width 0") << 2 << 1.0 << 0 << 10;
    }

    void refusedSizes()
    {
        QFETCH(int, kind);
        QFETCH(double, scale);
        QFETCH(int, width);
        QFETCH(int, height);
        // Compared with the count before the call, because preparing the page may already have
        // left steps on the stack.
        const int steps = stack()->count();
        if (kind == 1)
            m_window->adjustCanvasPosAndSize(0, 0, scale, 1.0, width, height);
        else if (kind == 0)
            m_window->adjustImageSize(scale, 600, width, height, 72, 72);
        else
            m_window->doCutCanvasImpl(0, 0, scale, 1.0, width, height);
        QCOMPARE(stack()->count(), steps);
        // The refusal has to come before the page is touched as well, not only before the step is
        // recorded.
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 800, 600));
    }

    // Showing the cutter takes the objects' move and select flags; hiding
    // gives each object back exactly its own.
    void cutterKeepsObjectFlags()
    {
        // The page must be wider than high, so that the cutter's centring shows in its position.
        m_window->updateDocSize(1000, 600, true);
        Box *normal = addBox(OT_IMAGE, QPointF(0, 0), QSizeF(50, 50));
        Box *locked = addBox(OT_IMAGE, QPointF(60, 0), QSizeF(50, 50));
        Box *fixed = addBox(OT_IMAGE, QPointF(120, 0), QSizeF(50, 50));
        // The three boxes start with different flags: one as created, one neither movable nor
        // selectable, one not movable and ignoring transformations. Hiding the cutter by simply
        // switching the flags on would pass for the first and fail for the others.
        locked->setLocked(true, false, false);
        locked->setFlags(locked->flags() & ~(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable));
        fixed->setFlags((fixed->flags() & ~QGraphicsItem::ItemIsMovable) | QGraphicsItem::ItemIgnoresTransformations);
        const auto before = [](Box *b) { return b->flags(); };
        const QGraphicsItem::GraphicsItemFlags n = before(normal), l = before(locked), f = before(fixed);
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);

        m_window->doSetCutterVisable(true);
        QVERIFY(m_page->isCutterVisible());
        CKVRootObject *cutter = m_page->getCutterObject();
        QVERIFY(cutter);
        // On a 1000 x 600 page the cutter opens as a 600 x 600 square in the middle: x = (1000 -
        // 600) / 2 = 200, y = 0.
        QCOMPARE(cutter->getPos(), QPointF(200, 0));
        QCOMPARE(cutter->getSize(), QSizeF(600, 600));
        QCOMPARE(kinds.last().value(0).toString(), QStringLiteral("canvascutting"));
        // While the cutter is up none of the three flags may be set, also not the one that only
        // the third box had.
        for (Box *b : {normal, locked, fixed})
            QVERIFY(!(b->flags() & (QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                    | QGraphicsItem::ItemIgnoresTransformations)));

        m_window->doSetCutterVisable(false);
        QVERIFY(!m_page->isCutterVisible());
        QCOMPARE(normal->flags(), n);
        QCOMPARE(locked->flags(), l);
        QCOMPARE(fixed->flags(), f);
        QCOMPARE(kinds.last().value(0).toString(), QStringLiteral("select"));
    }

    // Crop a 1000 x 600 page to a 300 x 200 cutter at (100, 50); undo and redo.
    void cropToCutter()
    {
        m_window->updateDocSize(1000, 600, true);
        Box *box = addBox(OT_IMAGE, QPointF(150, 80), QSizeF(100, 100));
        // Called before the cutter is shown and before any zoom, while the page still has the size
        // the crop starts from.
        m_window->setCutCanvasOriginalSize();
        m_window->doSetCutterVisable(true);
        m_window->doUpdateCutterSize(false, false, 300, 200);
        // The cutter is sized first and moved after that, so the crop starts exactly at (100, 50).
        m_page->getCutterObject()->setPos(QPointF(100, 50));
        QSignalSpy tab(m_window, &CKVMainWindow::notifyTabAddObjectShowHide);
        m_window->doCutCanvas(false, 300, 200);
        // The offsets are the cutter's position negated, since the objects move the opposite way.
        // The scales stay 1, and the reference size is the 1000 x 600 page, where a canvas size
        // step has 100 x 100.
        QCOMPARE(fields(lastRecord()), RecordFields({-100, -50, 1, 1, 300, 200, 1000, 600, 300, 300, 1000, 600}));
        QCOMPARE(lastAdjust()->kind(), int(CPageAdjustCommand::CanvasCrop));
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 300, 200));
        // 150 - 100 = 50 and 80 - 50 = 30: the box keeps its place relative to the picture content
        // inside the cutter.
        QCOMPARE(box->getPos(), QPointF(50, 30));
        // Applying the crop also puts the cutter away and tells the tab once, with no separate
        // call to hide it.
        QVERIFY(!m_page->isCutterVisible());
        QVERIFY(m_window->getTabAddObject());
        QCOMPARE(tab.size(), 1);
        stack()->undo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 1000, 600));
        QCOMPARE(box->getPos(), QPointF(150, 80));
        stack()->redo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 300, 200));
        QCOMPARE(box->getPos(), QPointF(50, 30));
    }


    // The canvas shows what the page shows: after a crop the picture that now
    // lies beyond the page's edge is cut there (the selection frame is not);
    // undo brings the wider page and its picture back.
    void cropHidesWhatLiesBeyondThePage()
    {
        m_window->updateDocSize(1000, 600, true);
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view);
        view->resize(800, 600);
        view->show();
        QImage red(1000, 600, QImage::Format_ARGB32);
        red.fill(Qt::red);
        CKvCallback factory;
        m_framework->setObjectCallback(&factory);
        // Declared after the factory and therefore run before the factory is destroyed, also when
        // a failed check returns early. The framework would otherwise keep a pointer to a dead
        // local.
        const auto detach = qScopeGuard([this] { m_framework->setObjectCallback(nullptr); });
        CKVRootObject *picture = m_framework->createImageObject(OT_IMAGE, red, -1, true, m_page);
        QVERIFY(picture);
        QVERIFY(m_page->addObject(picture, QPointF(0, 0), false, false));
        // Scrolls the scene point into view before mapping it, since scrolling changes the
        // mapping. The grab covers the whole view with its frame, so the viewport position is
        // converted to view coordinates before the pixel is read.
        const auto shownAt = [view](const QPointF &scenePoint) {
            view->centerOn(scenePoint);
            const QImage shot = view->grab().toImage();
            return QColor(shot.pixel(view->viewport()->mapTo(view, view->mapFromScene(scenePoint))));
        };
        const QColor red0(Qt::red);
        // The picture's pixels arrive from the loader.
        QTRY_COMPARE_WITH_TIMEOUT(shownAt(QPointF(350, 220)), red0, 5000);

        m_window->setCutCanvasOriginalSize();
        m_window->doSetCutterVisable(true);
        m_window->doUpdateCutterSize(false, false, 300, 200);
        m_page->getCutterObject()->setPos(QPointF(100, 50));
        m_window->doCutCanvas(false, 300, 200);
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 300, 200));
        // One point well inside the page and one 5 units from its lower right corner: clipping
        // must not eat into the page itself.
        QCOMPARE(shownAt(QPointF(150, 100)), red0);
        QCOMPARE(shownAt(QPointF(295, 195)), red0);
        // One point beyond each of the four edges. The picture now lies at (-100, -50) and reaches
        // to (900, 550), so it covers all four, and only the clipping can keep red from showing
        // there.
        for (const QPointF &beyond : {QPointF(310, 100), QPointF(150, 215), QPointF(-10, 100), QPointF(150, -10)})
            QVERIFY2(shownAt(beyond) != red0, qPrintable(QStringLiteral("%1,%2").arg(beyond.x()).arg(beyond.y())));
        // Handles of a picture that hangs over the edge still show there.
        m_page->selectObject(picture);
        // The picture's left edge is at x = -100, outside the page. Centring on the page's left
        // border brings that edge into the grab.
        view->centerOn(QPointF(0, 100));
        const QImage selected = view->grab().toImage();
        const QPoint top = view->viewport()->mapTo(view, view->mapFromScene(QPointF(picture->getPos().x(), 0)));
        const QPoint bottom = view->viewport()->mapTo(view, view->mapFromScene(QPointF(picture->getPos().x(), 200)));
        // Counts bluish pixels along the picture's left edge over the page's height, from y = 0 to
        // 200. Three columns are searched because the line may fall a pixel to either side of the
        // mapped position.
        int frame = 0;
        for (int y = top.y(); y <= bottom.y(); ++y) {
            for (int x = top.x() - 1; x <= top.x() + 1; ++x) {
                const QColor c(selected.pixel(x, y));
                frame += c.blue() > 150 && c.red() < 80 ? 1 : 0;
            }
        }
        QVERIFY(frame > 0);

        stack()->undo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 1000, 600));
        // The point (350, 220) lies outside the cropped 300 x 200 page, so seeing red there again
        // shows that the clipping has widened with the undo.
        QCOMPARE(shownAt(QPointF(350, 220)), red0);
    }

    // Crop to the selected object's (turned) bounds.
    void cropToObject_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("straight") << 0.0 << QRectF(100, 50, 300, 200);
        // The turn goes round the box's centre (250, 150). The turned box is 200 x 300, so its top
        // left corner is (250 - 100, 150 - 150) = (150, 0).
        QTest::newRow("quarter turn") << 90.0 << QRectF(150, 0, 200, 300);
    }

    void cropToObject()
    {
        QFETCH(double, rotation);
        QFETCH(QRectF, bounds);
        Box *box = addBox(OT_IMAGE, QPointF(100, 50), QSizeF(300, 200));
        Box *other = addBox(OT_IMAGE, QPointF(500, 400), QSizeF(10, 10));
        box->setRotate(rotation, QPointF(), false);
        // The crop takes its rectangle from the selection, so the box has to be selected first.
        m_page->selectObject(box);
        m_window->doCutCanvasForObject();
        QCOMPARE(m_page->getRect(), QRectF(QPointF(0, 0), bounds.size()));
        // The turned outline, not the unturned rectangle, must fill the new page from its origin.
        QCOMPARE(box->getRotateObjPos().boundingRect(), QRectF(QPointF(0, 0), bounds.size()));
        // A second object shows the shift: it moves by the top left corner of the bounds, to (400,
        // 350) when straight and to (350, 400) after the quarter turn.
        QCOMPARE(other->getPos(), QPointF(500, 400) - bounds.topLeft());
        stack()->undo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(other->getPos(), QPointF(500, 400));
    }

    // Zoom under the cutter scales page and objects; cancel goes back.
    void cropZoomAndCancel()
    {
        Box *box = addBox(OT_IMAGE, QPointF(100, 100), QSizeF(200, 100));
        m_window->setCutCanvasOriginalSize();
        m_window->doSetCutterVisable(true);
        // The page becomes 800 * 1.5 = 1200 by 600 * 1.5 = 900, and the box's position and size
        // take the same factor. 1.5 is exact as a float, so the results can be compared exactly.
        m_window->canvasCropImageScale(1.5f, 0, 0);
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 1200, 900));
        QCOMPARE(box->getPos(), QPointF(150, 150));
        QCOMPARE(box->getSize(), QSizeF(300, 150));
        // Hiding the cutter does not undo the zoom by itself; the separate cancel call brings back
        // the page and its objects.
        m_window->doSetCutterVisable(false);
        m_window->canvasCropImageScaleCancel();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(box->getPos(), QPointF(100, 100));
        QCOMPARE(box->getSize(), QSizeF(200, 100));
    }

    // A crop zoom then a crop is one step: its undo returns to the size before the zoom.
    void cropAfterZoomUndoesBoth()
    {
        addBox(OT_IMAGE, QPointF(100, 100), QSizeF(200, 100));
        m_window->setCutCanvasOriginalSize();
        m_window->doSetCutterVisable(true);
        m_window->canvasCropImageScale(1.5f, 0, 0);
        m_window->doUpdateCutterSize(false, true, 600, 450);
        // With 0 x 0 passed, the page still comes out at 600 x 450, so the size is the cutter's
        // own.
        m_window->doCutCanvas(false, 0, 0);
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 600, 450));
        // A single undo has to pass over the zoomed 1200 x 900 page and land on 800 x 600.
        stack()->undo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 800, 600));
    }

    // The cutter's locks switch its handles off.
    void cutterLocks_data()
    {
        QTest::addColumn<bool>("lockSize");
        QTest::addColumn<bool>("lockScale");
        // The cutter's keepRatio is expected to follow lockScale, while lockSize is passed on
        // unchanged.
        QTest::addColumn<bool>("keepRatio");
        QTest::newRow("ratio") << false << true << true;
        QTest::newRow("size") << true << false << false;
        QTest::newRow("none") << false << false << false;
    }

    void cutterLocks()
    {
        QFETCH(bool, lockSize);
        QFETCH(bool, lockScale);
        QFETCH(bool, keepRatio);
        m_window->doSetCutterVisable(true);
        // The cutter is shown before it is locked, so that there is a cutter object to take the
        // locks.
        m_window->doLockCutterScale(lockSize, lockScale);
        auto *cutter = dynamic_cast<CCutterObj *>(m_page->getCutterObject());
        QVERIFY(cutter);
        QCOMPARE(cutter->keepRatio(), keepRatio);
        QCOMPARE(cutter->lockSize(), lockSize);
        m_window->doSetCutterVisable(false);
    }

    // The selection's crop asks the window through "canvasCrop"/"undoCrop".
    void selectionCropThroughTheWindow()
    {
        Box *box = addBox(OT_IMAGE, QPointF(40, 30), QSizeF(100, 100));
        // The tool is started first, because the selection object that receives the outline is
        // fetched from the page right after it.
        m_page->onSelectionToolWithoutSelection();
        CKVRootObject *selection = m_page->getSelectionObject();
        QVERIFY(selection);
        const QVariantList points{QPointF(20, 10), QPointF(220, 10), QPointF(220, 160), QPointF(20, 160)};
        QByteArray bytes;
        {
            // The property is handed over as a streamed map. The scope ends the stream before the
            // bytes are used.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << QVariantMap{{"type", "create_selection"}, {"points", points}};
        }
        QVERIFY(selection->SetSpecialProperty(203, bytes, false));
        // The expected values below use the rectangle the page reports, not the 200 x 150 of the
        // outline, so they do not depend on how the outline is rounded to pixels.
        const QRect region = m_page->getSelectionRect();
        QVERIFY(!region.isEmpty());
        // The action is spelled "canvs_crop" here, and the string has to match what the window
        // compares it with.
        QVERIFY(m_window->setParamForImageSelect({{"type", "select"}, {"action", "canvs_crop"}}));
        QCOMPARE(m_page->getRect(), QRectF(QPointF(0, 0), QSizeF(region.size())));
        // As with the cutter, the object moves by the region's top left corner, so it keeps its
        // place in the cut-out part.
        QCOMPARE(box->getPos(), QPointF(40, 30) - QPointF(region.topLeft()));
        // The window's own document data must follow the page, not only the page's rectangle.
        QCOMPARE(m_window->docInfo().value("docWidth").toInt(), region.width());
        stack()->undo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(box->getPos(), QPointF(40, 30));
        stack()->redo();
        QCOMPARE(m_page->getRect().size(), QSizeF(region.size()));
        Q_UNUSED(readBack)
    }

    // RGB to CMYK and back: mode, profile, the document row's mark and "*";
    // the space the document has already changes nothing. The saved profile
    // is read back by an independent reader.
    void colourSpaceSwitch()
    {
        QCOMPARE(m_document->getColorMode(), 0);
        QCOMPARE(m_window->getDocColorSpace(), 0);
        // Clearing the mark first makes isModified tell whether the next call changed anything.
        m_document->setModified(false);
        m_window->adjustDocColorSpace(0);
        QVERIFY(!m_document->isModified());

        m_window->adjustDocColorSpace(1);
        QCOMPARE(m_document->getColorMode(), 1);
        QCOMPARE(m_window->getDocColorSpace(), 1);
        // Debian has no "Japan Color 2001 Coated": the CMYK working space is ghostscript's SWOP profile.
        CKvColorspaceUIControl *settings = m_window->findChild<CKvColorspaceUIControl *>();
        QVERIFY(settings);
        // The expected name depends on the profiles installed on the machine that runs the test.
        QCOMPARE(settings->workingSpace(QStringLiteral("CMYK")), QStringLiteral("Artifex CMYK SWOP Profile"));
        QCOMPARE(m_document->getIccProfile(), settings->getDefaultIccData(QStringLiteral("CMYK")));
        QVERIFY(!m_document->getIccProfile().isEmpty());
        QVERIFY(m_document->isModified());
        // The new document is appended, so its row in the list is the last one.
        const int row = m_window->documentCount() - 1;
        QCOMPARE(m_window->documentAt(row), m_document);
        const QVariantMap item = m_window->documentListModel()->get(row);
        QCOMPARE(item.value("colorspace").toInt(), 1);
        QCOMPARE(item.value("modify").toString(), QStringLiteral("*"));
        QCOMPARE(profileSpaceOfSaved(), QStringLiteral("CMYK"));

        m_document->setModified(false);
        // The document is already in CMYK, so asking for it again must leave the modified mark
        // off.
        m_window->adjustDocColorSpace(1);
        QVERIFY(!m_document->isModified());
        // The argument is a request and not the mode: 1 leads to mode 1, while 2 leads back to
        // mode 0, which is RGB.
        m_window->adjustDocColorSpace(2);
        QCOMPARE(m_document->getColorMode(), 0);
        QCOMPARE(m_window->getDocColorSpace(), 0);
        QCOMPARE(m_window->documentListModel()->get(row).value("colorspace").toInt(), 0);
        QCOMPARE(profileSpaceOfSaved(), QStringLiteral("RGB"));
    }

    // Without its working profile the document stays in its space.
    void colourSpaceWithoutProfile()
    {
        CKvColorspaceUIControl *settings = m_window->findChild<CKvColorspaceUIControl *>();
        QVERIFY(settings);
        const QString working = settings->workingSpace(QStringLiteral("CMYK"));
        settings->setWorkingSpace(QStringLiteral("CMYK"), QStringLiteral("No Such Press"));
        // The settings belong to the window that the tests share. The guard puts the old profile
        // name back even when a check fails, so that later tests still find a working CMYK
        // profile.
        const auto restore = qScopeGuard([&] { settings->setWorkingSpace(QStringLiteral("CMYK"), working); });
        m_document->setModified(false);
        m_window->adjustDocColorSpace(1);
        // The switch has to give up as a whole: neither the mode nor the modified mark may change
        // when the profile cannot be found.
        QCOMPARE(m_document->getColorMode(), 0);
        QVERIFY(!m_document->isModified());
    }

    // The profile picker answers the chosen path, or "" when cancelled.
    void profileFilePicker_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("chosen") << "/tmp/camera.icc";
        QTest::newRow("cancelled") << "";
    }

    void profileFilePicker()
    {
        QFETCH(QString, answer);
        QString filter;
        // The provider answers in place of a file dialog, which would block the test. It is static
        // and the lambda refers to locals of this function, so the guard below must clear it
        // before they go out of scope.
        CKVMainWindow::setNoFeatureFileProvider(
            [&](QWidget *, const QString &, const QString &, const QString &f) {
                filter = f;
                return answer;
            });
        const auto restore = qScopeGuard([] { CKVMainWindow::setNoFeatureFileProvider({}); });
        QCOMPARE(m_window->getNoFeatureFile(), answer);
        // Only the end of the filter is checked, so the descriptive text before the patterns may
        // vary.
        QVERIFY(filter.endsWith(QStringLiteral("(*.icc *.icm)")));
    }

    // The page rendered after a turn, mirror, flip, crop or growth is what
    // ImageMagick makes of the page rendered before.
    void renderMatchesImageMagick_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("arguments");
        // The largest difference allowed in a colour or alpha channel: 1 where the picture is
        // turned or mirrored, 0 for crop and growth, which only move pixels.
        QTest::addColumn<int>("tolerance");
        QTest::newRow("clockwise") << 0 << QStringList{"-rotate", "90"} << 1;
        QTest::newRow("counter-clockwise") << 1 << QStringList{"-rotate", "270"} << 1;
        QTest::newRow("mirror") << 2 << QStringList{"-flop"} << 1;
        QTest::newRow("flip") << 3 << QStringList{"-flip"} << 1;
        // The geometry reads width x height + x + y and matches the cutter set in case 4. +repage
        // drops the canvas offset that ImageMagick would otherwise keep with the cropped image.
        QTest::newRow("crop") << 4 << QStringList{"-crop", "300x200+100+50", "+repage"} << 0;
        // Extending round the centre adds (1000 - 800) / 2 = 100 columns on each side, the offset
        // used in the default case. The background "none" leaves the new area transparent.
        QTest::newRow("even growth") << 5 << QStringList{"-background", "none", "-gravity", "center", "-extent", "1000x600"} << 0;
    }

    void renderMatchesImageMagick()
    {
        QFETCH(int, operation);
        QFETCH(QStringList, arguments);
        QFETCH(int, tolerance);
        CKvCallback factory;
        m_framework->setObjectCallback(&factory);
        const auto detach = qScopeGuard([this] { m_framework->setObjectCallback(nullptr); });
        QImage pixels(800, 600, QImage::Format_ARGB32);
        // The pattern makes a wrong place visible: one column changes red by 7 and one row changes
        // green by 5 (more where the value wraps), both above the tolerance of 1. Blue mixes both
        // axes.
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x)
                pixels.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + 2 * y) % 256));
        }
        CKVRootObject *picture = m_framework->createImageObject(OT_IMAGE, pixels, -1, true, m_page);
        QVERIFY(picture);
        QVERIFY(m_page->addObject(picture, QPointF(0, 0), false, false));
        picture->setPos(QPointF(0, 0), false);
        QCOMPARE(picture->getSize(), QSizeF(800, 600));
        // ImageMagick gets the page's own rendering and not the source pixels, so only the
        // operation itself is compared.
        const QImage before = m_page->renderImage(false, true).convertToFormat(QImage::Format_ARGB32);
        const QString beforePath = m_folder.file(QStringLiteral("before.png"));
        const QString theirPath = m_folder.file(QStringLiteral("theirs.png"));
        QVERIFY(before.save(beforePath));
        QProcess convert;
        // The PNG32 prefix makes convert write four 8-bit channels, so the alpha is kept whatever
        // the image contains.
        convert.start(QStringLiteral("convert"), QStringList{beforePath} + arguments + QStringList{QStringLiteral("PNG32:") + theirPath});
        QVERIFY(convert.waitForFinished(60000));
        QCOMPARE(convert.exitCode(), 0);

        switch (operation) {
        case 0: m_window->rotateCanvas(false, false, 90); break;
        case 1: m_window->rotateCanvas(false, false, 270); break;
        case 2: m_window->rotateCanvas(true, false, 0); break;
        case 3: m_window->rotateCanvas(false, true, 0); break;
        case 4:
            m_window->doSetCutterVisable(true);
            m_window->doUpdateCutterSize(false, false, 300, 200);
            m_page->getCutterObject()->setPos(QPointF(100, 50));
            // Here too 0 x 0 leaves the size to the cutter, which was set to 300 x 200 just
            // before.
            m_window->doCutCanvas(false, 0, 0);
            break;
        default: m_window->adjustCanvasPosAndSize(100, 0, 1.25, 1.0, 1000, 600); break;
        }
        const QImage ours = m_page->renderImage(false, true).convertToFormat(QImage::Format_ARGB32);
        const QImage theirs = QImage(theirPath).convertToFormat(QImage::Format_ARGB32);
        // Must stay before the loop, which uses our width and height to index both images.
        QCOMPARE(ours.size(), theirs.size());
        int worst = 0;
        for (int y = 0; y < ours.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(ours.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(theirs.constScanLine(y));
            for (int x = 0; x < ours.width(); ++x) {
                // A fully transparent pixel has no visible colour, so different colour values
                // below it are not counted. If only one side is transparent, the alpha difference
                // still counts.
                if (qAlpha(a[x]) == 0 && qAlpha(b[x]) == 0)
                    continue;
                worst = qMax(worst, qMax(qMax(qAbs(qRed(a[x]) - qRed(b[x])), qAbs(qGreen(a[x]) - qGreen(b[x]))),
                                         qMax(qAbs(qBlue(a[x]) - qBlue(b[x])), qAbs(qAlpha(a[x]) - qAlpha(b[x])))));
            }
        }
        QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    // The crop presets' local list: a good reply replaces it, a reply that is
    // not JSON or has a size below 1 keeps it; names that leave the folder are refused.
    void cropPresetList()
    {
        // The saved text has a numeric type and no id, yet reading it back gives the id "1" as a
        // string, so the text is not handed back word for word.
        QVERIFY(m_window->saveLocalJsonFile(QStringLiteral("canvas_size"), QStringLiteral("{\"type\":1}")));
        const QString kept = m_window->readLocalJsonFile(QStringLiteral("canvas_size"));
        QCOMPARE(QJsonDocument::fromJson(kept.toUtf8()).object().value("id").toString(), QStringLiteral("1"));
        // Three replies are refused for different reasons: no JSON at all, a width of 0, and a
        // code other than 0.
        QVERIFY(!m_window->acceptCanvasPresetReply(QStringLiteral("not json")));
        QVERIFY(!m_window->acceptCanvasPresetReply(QStringLiteral(
            "{\"code\":0,\"data\":{\"model\":[{\"list\":[{\"w\":0,\"h\":5}]}]}}")));
        QVERIFY(!m_window->acceptCanvasPresetReply(QStringLiteral("{\"code\":3,\"data\":{\"model\":[]}}")));
        // The text itself is compared, so a refused reply may not even rewrite the list in another
        // form.
        QCOMPARE(m_window->readLocalJsonFile(QStringLiteral("canvas_size")), kept);
        QVERIFY(m_window->acceptCanvasPresetReply(QStringLiteral(
            "{\"code\":0,\"data\":{\"id\":\"9\",\"type\":\"canvas_size\",\"model\":[{\"code\":\"a\",\"list\":"
            "[{\"name\":\"16:9\",\"w\":16,\"h\":9,\"mode\":\"scale\"}]}]}}")));
        const QJsonObject now = QJsonDocument::fromJson(m_window->readLocalJsonFile("canvas_size").toUtf8()).object();
        QCOMPARE(now.value("id").toString(), QStringLiteral("9"));
        // Steps up the tree are refused both in the name and in the second argument of the read,
        // which then returns an empty string.
        QVERIFY(!m_window->saveLocalJsonFile(QStringLiteral("../escape"), QStringLiteral("{}")));
        QCOMPARE(m_window->readLocalJsonFile(QStringLiteral("canvas_size"), QStringLiteral("../../x")), QString());
    }

    // The page turned clockwise: the object's centre goes round, it takes a quarter turn.
    void rotateClockwise_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QPointF>("origin");
        // On the 800 x 600 page a clockwise turn takes (x, y) to (600 - y, x): the centre (200,
        // 100) goes to (500, 200) and the corner (100, 50) to (550, 100). Counter-clockwise it is
        // (y, 800 - x), giving (100, 600) and (50, 700).
        QTest::newRow("clockwise") << 90 << QPointF(500, 200) << 90.0 << QPointF(550, 100);
        QTest::newRow("counter-clockwise") << 270 << QPointF(100, 600) << 270.0 << QPointF(50, 700);
    }

    void rotateClockwise()
    {
        QFETCH(int, angle);
        QFETCH(QPointF, centre);
        QFETCH(double, rotation);
        QFETCH(QPointF, origin);
        Box *box = addBox(OT_IMAGE, QPointF(100, 50), QSizeF(200, 100));
        m_window->rotateCanvas(false, false, angle);
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 600, 800));
        QCOMPARE(box->getRotate(), rotation);
        const QPolygonF corners = box->getRotateObjPos();
        QCOMPARE(corners.boundingRect().center(), centre);
        // The first corner is the object's own top left one, followed through the turn. The
        // bounding box alone could not tell a quarter turn one way from the other.
        QCOMPARE(corners.first(), origin);
        stack()->undo();
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(box->getRotate(), 0.0);
        QCOMPARE(box->getRotateObjPos().boundingRect(), QRectF(100, 50, 200, 100));
    }

    // Four quarter turns, two mirrors and two flips leave every object as it was.
    void turnsAndMirrorsComeBack_data()
    {
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<bool>("flip");
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("times");
        QTest::newRow("four clockwise") << false << false << 90 << 4;
        QTest::newRow("four counter-clockwise") << false << false << 270 << 4;
        QTest::newRow("two mirrors") << true << false << 0 << 2;
        QTest::newRow("two flips") << false << true << 0 << 2;
    }

    void turnsAndMirrorsComeBack()
    {
        QFETCH(bool, mirror);
        QFETCH(bool, flip);
        QFETCH(int, angle);
        QFETCH(int, times);
        Box *a = addBox(OT_IMAGE, QPointF(100, 50), QSizeF(200, 100));
        Box *b = addBox(OT_IMAGE, QPointF(500, 300), QSizeF(60, 120));
        // An angle that is no multiple of 90 shows errors in the sign or the turning point that an
        // upright box would hide.
        b->setRotate(30, QPointF(), false);
        const QRectF boundsA = a->getRotateObjPos().boundingRect();
        const QRectF boundsB = b->getRotateObjPos().boundingRect();
        for (int i = 0; i < times; ++i) {
            m_window->rotateCanvas(mirror, flip, angle);
            // Checked after the first pass, because a call that does nothing would also leave the
            // objects as they were. Mirrored, x is 800 - 100 - 200 = 500; flipped, y is 600 - 50 -
            // 100 = 450.
            if (i == 0 && mirror)
                QCOMPARE(a->getPos(), QPointF(500, 50));
            if (i == 0 && flip)
                QCOMPARE(a->getPos(), QPointF(100, 450));
        }
        QCOMPARE(m_page->getRect(), QRectF(0, 0, 800, 600));
        // Four turns of a box at 30 degrees go through sines and cosines, so the bounds are
        // compared within 1e-6 and not exactly.
        const auto near = [](const QRectF &x, const QRectF &y) {
            return std::abs(x.x() - y.x()) < 1e-6 && std::abs(x.y() - y.y()) < 1e-6
                   && std::abs(x.width() - y.width()) < 1e-6 && std::abs(x.height() - y.height()) < 1e-6;
        };
        QVERIFY(near(a->getRotateObjPos().boundingRect(), boundsA));
        QVERIFY(near(b->getRotateObjPos().boundingRect(), boundsB));
        QCOMPARE(a->isMirror(), false);
        QCOMPARE(a->isFlip(), false);
        // The angle may have added up over the turns: 30 + 4 * 90 = 390 still counts as 30. It is
        // rounded first, since % needs whole numbers.
        QCOMPARE(int(std::lround(b->getRotate())) % 360, 30);
    }

    // The box of a turned rectangle and the corner's offset in it.
    void rotatedBox_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("0") << 0.0 << QPointF(0, 0) << QSizeF(200, 100);
        // Turned by 90 about its top left corner, the 200 x 100 rectangle reaches 100 to the left
        // and 200 down. The box is 100 x 200 and the corner sits at (100, 0) in it.
        QTest::newRow("90") << 90.0 << QPointF(100, 0) << QSizeF(100, 200);
        QTest::newRow("180") << 180.0 << QPointF(200, 100) << QSizeF(200, 100);
        QTest::newRow("270") << 270.0 << QPointF(0, 200) << QSizeF(100, 200);
        // Negative angles are accepted and must give the same box as their positive counterpart,
        // here 270.
        QTest::newRow("-90") << -90.0 << QPointF(0, 200) << QSizeF(100, 200);
    }

    void rotatedBox()
    {
        QFETCH(double, degrees);
        QFETCH(QPointF, offset);
        QFETCH(QSizeF, size);
        const CanvasGeometry::RotatedBox box = CanvasGeometry::rotatedBox(200, 100, degrees);
        QVERIFY(std::abs(box.offset.x() - offset.x()) < 1e-9 && std::abs(box.offset.y() - offset.y()) < 1e-9);
        QVERIFY(std::abs(box.size.width() - size.width()) < 1e-9);
        QVERIFY(std::abs(box.size.height() - size.height()) < 1e-9);
        // The same numbers as in the clockwise window test, this time straight from the geometry
        // code: the corner (100, 50) goes to (600 - 50, 100) = (550, 100). It does not depend on
        // the row's angle.
        const CanvasGeometry::QuarterTurn turn =
            CanvasGeometry::turnWithPage(QPointF(100, 50), QSizeF(200, 100), 0, QSizeF(800, 600), 90, false);
        QCOMPARE(turn.position, QPointF(550, 100));
        QCOMPARE(turn.rotation, 90);
    }
};

VMC_TEST_CLASS(TestMainWindowCanvasGeometry)

#include "tst_mainwindow_canvasgeometry.moc"
