/*
 * Drives the main window's drawing tools on a real 400 x 300 page and checks the result in the
 * framework's operation code, the page's object list, the undo stack and rendered pixels.
 * initTestCase starts the program, opens a grey picture as the document and writes a two-picture
 * art-pen set; the test slots then share that one window, page, framework and set. Nothing is
 * rebuilt between slots, so object and undo counts are compared with a value taken just before the
 * action, and slots that change the page, tool or fill mostly put things back at their end.
 * addStroke supplies the freehand strokes for the merging tests.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "kvobjects/ScribbleStampObject.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <QScopeGuard>
#include <QUndoStack>
#include <QtTest>

namespace {

// Encodes in memory, so that artPenFile can read the exact encoded length from the array. ARGB32
// gives the picture an alpha channel.
QByteArray pngBytes(const QColor &colour, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An art-pen file: 44-byte header (count at 24, format 2 at 28), pictures, index.
QByteArray artPenFile(const QList<QByteArray> &pictures)
{
    // The pictures are appended straight to the zeroed header, so bytes.size() is at each turn the
    // file offset of the next picture. Pictures of 100 and 80 bytes get the index pairs (44, 100)
    // and (144, 80), and the index itself starts at 224.
    QByteArray bytes(44, '\0');
    qToLittleEndian<qint32>(pictures.size(), bytes.data() + 24);
    qToLittleEndian<qint32>(2, bytes.data() + 28);
    QByteArray index;
    for (const QByteArray &picture : pictures) {
        QByteArray pair(8, '\0');
        // The offset has to be taken before the picture is appended; afterwards bytes.size() would
        // point past it.
        qToLittleEndian<qint32>(bytes.size(), pair.data());
        qToLittleEndian<qint32>(picture.size(), pair.data() + 4);
        index += pair;
        bytes += picture;
    }
    // The index closes the file with 8 bytes per picture, 16 for a set of two. Its position is not
    // written to the header.
    return bytes + index;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot ending in _data supplies the rows for the slot of the same name,
// which then runs once per row. addStroke stands outside the slots section so that it is not run
// as a test.
class TestMainWindowDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
        // A grey of 250 rather than plain white gives the pixel checks a known page colour:
        // strokesShow expects exactly this value where nothing is drawn.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(250, 250, 250));
        const QString path = m_folder.filePath(QStringLiteral("canvas.png"));
        QVERIFY(picture.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        // Fetched once and kept, so the slots that need a page all work on this one document.
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        m_bie = m_folder.filePath(QStringLiteral("set.bie"));
        QFile file(m_bie);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The order and sizes matter to later slots: red 20 x 20 is the first picture, which the
        // preview must show, and the widths 20 and 30 tell the two apart after scaling. The file
        // is flushed and closed when it goes out of scope here, before a test reads it.
        file.write(artPenFile({pngBytes(Qt::red, 20, 20), pngBytes(Qt::blue, 30, 10)}));
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of initTestCase, so that the window goes while the
        // program it was made in is still running.
        delete m_window;
        mwtest::stopProgram();
    }

    // A picture file or an art-pen set becomes the art pen's pictures; a set that
    // does not read leaves them as they were.
    void artPenPictures()
    {
        const QString wide = m_folder.filePath(QStringLiteral("wide.png"));
        QImage picture(400, 100, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(wide));
        QVERIFY(m_window->selectArtPenImage(QUrl::fromLocalFile(wide).toString(), 1.0, 100));
        // Choosing pictures must also switch the canvas to the art pen, whose operation code is
        // 103; no separate tool call is made here.
        QCOMPARE(m_framework->getOperationCode(), 103);
        QCOMPARE(m_framework->getArtPenImages().size(), 1);
        // The picture is shrunk until its longer side is 128, with its proportions kept: 400 x 100
        // divided by 3.125 gives 128 x 32.
        QCOMPARE(m_framework->getArtPenImages().first().size(), QSize(128, 32));

        QVERIFY(m_window->selectArtPenImage(QUrl::fromLocalFile(m_bie).toString(), 0.5, 100));
        QList<QImage> set = m_framework->getArtPenImages();
        QCOMPARE(set.size(), 2);
        // The factor 0.5 halves the pictures, so the 20-wide red one becomes 10 wide and the
        // 30-wide blue one 15. Either width is accepted, which leaves open which picture comes
        // first.
        QVERIFY(set.first().width() == 10 || set.first().width() == 15);

        const QString bad = m_folder.filePath(QStringLiteral("bad.bie"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sixty bytes are more than the 44 of a header, so the count field is there to be read,
        // but four bytes of 'x' (0x78) at 24 make it 2021161080 pictures.
        file.write(QByteArray(60, 'x'));
        // Closed by hand, because the window reads the file before this slot's scope ends and the
        // bytes must be on disk by then.
        file.close();
        QVERIFY(!m_window->selectArtPenImage(bad, 1.0, 100));
        // Two pictures are still the set loaded before; a list emptied ahead of the failed read
        // would show 0 here.
        QCOMPARE(m_framework->getArtPenImages().size(), 2);
    }

    // A whole art-pen file as one stamp object of the page's size.
    void artPenStampObject()
    {
        CKVRootObject *obj = m_window->createArtPenImages(QUrl::fromLocalFile(m_bie).toString(),
                                                          QStringLiteral("set"));
        QVERIFY(obj);
        // The factory hands back the base type, so the cast proves that a stamp object was really
        // made and gives access to its pictures and records.
        auto *stamp = dynamic_cast<CScribbleStampObj *>(obj);
        QVERIFY(stamp);
        QCOMPARE(stamp->stampImages().size(), 2);
        QCOMPARE(obj->getSize(), m_page->getSize());
        QCOMPARE(stamp->dynamicsFlag(), quint16(175));
        QCOMPARE(obj->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("set"));
        QVERIFY(m_page->getAllObjects().contains(obj));
        stamp->setAllAttributes({{QStringLiteral("actionMode"), QStringLiteral("order")}}, true);
        QCOMPARE(stamp->actionMode(), QStringLiteral("order"));
        // Changing the layout must leave stamps to draw, so an empty record list is a failure even
        // when the mode reads back correctly.
        QVERIFY(!stamp->stampRecords().isEmpty());
        m_page->removeObject(obj, false);
        // A file that does not exist gives a null object rather than an empty stamp object.
        QVERIFY(!m_window->createArtPenImages(m_folder.filePath(QStringLiteral("none.bie"))));
    }

    // Strokes drawn before a stamp object are merged into a picture of those
    // strokes, not of what lies under them: they still show beside the stamps.
    void strokesUnderStampObjectStayDrawn()
    {
        // Remembered so that the clean-up can take off whatever this slot brings about, including
        // the merged picture, to which the test never holds a pointer.
        const QList<CKVRootObject *> before = m_page->getAllObjects();
        addStroke({{40, 150}, {200, 150}, {360, 150}});
        addStroke({{200, 40}, {200, 150}, {200, 260}});
        // The two strokes form a cross through (200, 150). The four probes lie on its arms, 20
        // units in from the ends, and must be dark; (100, 100) lies off both strokes and must keep
        // the page's grey of 250. A merge that lost an arm or tinted the page around it fails one
        // or the other.
        auto strokesShow = [&]() {
            const QImage page = m_page->renderImage(true, false);
            for (const QPoint &p : {QPoint(60, 150), QPoint(340, 150), QPoint(200, 60), QPoint(200, 240)}) {
                if (qGray(page.pixel(p)) > 100)
                    return false;
            }
            return qGray(page.pixel(100, 100)) == 250;
        };
        // Checked once before the merge, so that a failure further down can be put down to the
        // stamp object and not to the strokes themselves.
        QVERIFY(strokesShow());
        CKVRootObject *obj = m_window->createArtPenImages(m_bie, QStringLiteral("set"));
        QVERIFY(obj);
        // Hidden, because stamps lying over a probe could darken or cover it. What renders now is
        // what the merge left of the strokes.
        obj->setVisible(false, false);
        QVERIFY(strokesShow());
        for (CKVRootObject *added : m_page->getAllObjects()) {
            if (!before.contains(added))
                m_page->removeObject(added, false);
        }
    }

    // The stamp pages' preview of an art-pen file: its first picture in a 256 x 256 collage.
    void artPenPreview()
    {
        const QImage preview = m_window->requestImage(
            QStringLiteral("biestamp?url=") + QUrl::fromLocalFile(m_bie).toString(), nullptr, QSize());
        QCOMPARE(preview.size(), QSize(256, 256));
        // The centre shows the red first picture of the set, not the blue second one, and the
        // check below shows that the collage stays transparent near its corner.
        QCOMPARE(preview.pixelColor(128, 128), QColor(Qt::red));
        QCOMPARE(preview.pixelColor(10, 10).alpha(), 0);
        // A set that cannot be read gives a null image, not an empty 256 x 256 collage, so a
        // caller can tell the two apart.
        QVERIFY(m_window->requestImage(QStringLiteral("biestamp?url=") + m_folder.filePath(QStringLiteral("none.bie")),
                                       nullptr, QSize()).isNull());
    }

    // A subtype of -1 leaves the object as the factory made it, since the test sets only values
    // from 0 up. The two OT_MATH rows differ in nothing but the subtype, so they show that the
    // answer depends on it and not on the type alone.
    void activeActionTakers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<bool>("takes");
        QTest::newRow("svg object") << int(OT_SVG) << -1 << true;
        QTest::newRow("bezier path") << int(OT_MATH) << int(OT_BEZIER_PEN) << true;
        QTest::newRow("vector shape") << int(OT_MATH) << 0 << false;
        QTest::newRow("scribble") << int(OT_SCRIBBLE) << -1 << false;
    }

    void activeActionTakers()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(bool, takes);
        CKVRootObject *obj = m_framework->createObject(type, -1, false, nullptr);
        QVERIFY(obj);
        if (subtype >= 0)
            obj->SetSubType(subtype);
        QCOMPARE(CKVMainWindow::takesActiveAction(obj), takes);
        // Null is valid input and simply takes no active action, so callers may pass the selected
        // object without testing it first.
        QVERIFY(!CKVMainWindow::takesActiveAction(nullptr));
        // The object was not put on a page, so this slot has to give it up itself.
        obj->Release();
    }

    // The smart pen keeps the other pen keys; the motion-path line is a 1-pixel pen.
    void penSwitches()
    {
        m_window->setPenParameter({{"type", "pen"}, {"pen_color", "#ff102030"}, {"pen_width", 16}});
        m_window->doSelectSmartPen();
        QCOMPARE(m_framework->getOperationCode(), 106);
        // The shape panel's smart-pen entry takes the same road.
        m_window->setPenParameter({{"type", "pen"}});
        // The code has to leave 106 first; otherwise the check after setShapeParam would pass even
        // if that call did nothing.
        QVERIFY(m_framework->getOperationCode() != 106);
        m_window->setShapeParam({{QStringLiteral("index"), 20}});
        QCOMPARE(m_framework->getOperationCode(), 106);
        m_page->clearSelection();
        m_window->drawLineForPath();
        // The pen was 16 wide at the start of this slot, so a width of 1 shows that
        // drawLineForPath set it.
        QCOMPARE(m_window->getPenParameter().value(QStringLiteral("pen_width")).toInt(), 1);
        QCOMPARE(m_framework->getOperationCode(), 100);
    }

    // Strokes drawn one after another are merged; a lone older one is not, nor a
    // motion-path line.
    void strokeWalk()
    {
        const QList<CKVRootObject *> start = m_page->getAllObjects();
        auto scribble = [&]() { return addStroke({{10, 10}, {60, 40}, {110, 10}}); };
        // A line drawn while a motion path is asked for is marked and never merged.
        m_window->drawLineForPath();
        CKVRootObject *line = scribble();
        QCOMPARE(line->getOtherParams(QStringLiteral("drawLineForPath")).toString(), QStringLiteral("true"));
        CKVRootObject *first = scribble();
        // The request for a motion path covers one stroke only: the stroke after the line is an
        // ordinary one again.
        QVERIFY(!first->getOtherParams(QStringLiteral("drawLineForPath")).isValid());
        CKVRootObject *fresh = scribble();
        // Only one unmarked stroke, first, stands before fresh, and line is marked, so there are
        // not two strokes to merge and the call returns false.
        QVERIFY(!m_window->mergeRecentStrokes(fresh, 2));
        // Marked by hand to put a marked stroke between two ordinary ones. Going back from third,
        // fresh does not count, which again leaves first on its own.
        fresh->setOtherParams(QStringLiteral("drawLineForPath"), QStringLiteral("true"));
        CKVRootObject *third = scribble();
        QVERIFY(!m_window->mergeRecentStrokes(third, 2));
        // The fourth stroke's arrival merges the two unmarked strokes before it
        // into one picture; the marked ones stay as they are.
        const int before = m_page->getAllObjects().size();
        CKVRootObject *fourth = scribble();
        const QList<CKVRootObject *> now = m_page->getAllObjects();
        QVERIFY(!now.contains(first));
        QVERIFY(!now.contains(third));
        QVERIFY(now.contains(line) && now.contains(fresh) && now.contains(fourth));
        // With S objects at the start there were S + 4 before the fourth stroke. The merge takes
        // away first and third and adds one picture, and the fourth stroke itself makes up the
        // difference: S + 4 - 2 + 1 + 1.
        QCOMPARE(now.size(), before);
        // What stands before the fourth stroke now is the merged picture and marked strokes, so a
        // second merge finds nothing to do.
        QVERIFY(!m_window->mergeRecentStrokes(fourth, 2));
        for (CKVRootObject *obj : m_page->getAllObjects()) {
            if (!start.contains(obj))
                m_page->removeObject(obj, false);
        }
    }

    // The last column says whether two strokes drawn beforehand must be gone once the object has
    // been made.
    void createdObjects_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<bool>("mergesStrokes");
        QTest::newRow("vector shape takes the last fill") << int(OT_MATH) << 7 << true;
        QTest::newRow("painter layer passed over") << int(OT_IMAGE) << int(ST_IMAGE_PAINTER_LAYER) << false;
        QTest::newRow("freehand stroke") << int(OT_SCRIBBLE) << -1 << true;
    }

    // What the window does with an object the factory has just made: a new
    // vector shape gets the last fill used; a painter layer is left alone and
    // merges nothing; other new objects merge the strokes drawn before them.
    void createdObjects()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(bool, mergesStrokes);
        const QList<CKVRootObject *> start = m_page->getAllObjects();
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        CPageBgProp earlier;
        const bool hadFill = setting->getBgProp() != nullptr;
        // The setting outlives this slot, so its fill is copied by value before setBgProp replaces
        // it, and put back at the end. A null getBgProp means that there is no fill to save.
        if (hadFill)
            earlier.CopyData(*setting->getBgProp());
        CPageBgProp last;
        last.setData(CPageBgProp::FillColor, {{QStringLiteral("color"), QStringLiteral("#148c3c")}});
        setting->setBgProp(&last);
        // Two strokes are needed here, because a single older stroke is not merged. Making the
        // second one leaves the first alone for the same reason.
        CKVRootObject *older = addStroke({{30, 30}, {80, 60}});
        CKVRootObject *old = addStroke({{30, 90}, {80, 120}});
        // This slot makes no addObject call for the new object: creating it must be enough to set
        // off the merge and the fill.
        CKVRootObject *obj = m_framework->createObject(type, subtype < 0 ? -1 : subtype, true, nullptr);
        QVERIFY(obj);
        const QList<CKVRootObject *> now = m_page->getAllObjects();
        // The left side is true only when both strokes have left the page.
        QCOMPARE(!now.contains(older) && !now.contains(old), mergesStrokes);
        if (type == OT_MATH) {
            QVariantMap attributes;
            obj->getAllAttributes(attributes);
            CPageBgProp fill;
            // The fill is read back from the object's serialised form, so the check covers what
            // the object really holds and not the setting. The colour #148c3c is 20, 140, 60 in
            // decimal.
            QDataStream in(attributes.value(QStringLiteral("fill_data")).toByteArray());
            QVERIFY(fill.load(in));
            QCOMPARE(fill.fillType(), int(CPageBgProp::FillColor));
            QCOMPARE(fill.color(), QColor(20, 140, 60));
        }
        obj->Release();
        if (hadFill)
            setting->setBgProp(&earlier);
        for (CKVRootObject *added : m_page->getAllObjects()) {
            if (!start.contains(added))
                m_page->removeObject(added, false);
        }
    }

    // With a gradient fill current, the sign tool gives the selected shape the
    // remembered gradient, keys the record lacks taking their defaults.
    void signAppliesRememberedGradient()
    {
        CKVRootObject *obj = m_framework->createObject(OT_MATH, 7, false, nullptr);
        obj->setSize(QSizeF(60, 40), false, false);
        m_page->addObject(obj, QPointF(20, 20), false, false);
        m_page->selectObject(obj);
        const QString stops = QStringLiteral("[{\"position\":0,\"color\":\"#ff0000\"},"
                                             "{\"position\":0.5,\"color\":\"#00ff00\"},"
                                             "{\"position\":1,\"color\":\"#0000ff\"}]");
        // The shape starts with a gradient of two stops, so the three stops found at the end can
        // only have come from the remembered record.
        m_window->setFillPropertyImpl(obj, 2, {{QStringLiteral("stops"), QStringLiteral("[{\"position\":0,\"color\":\"#000000\"},"
                                                                                         "{\"position\":1,\"color\":\"#ffffff\"}]")},
                                               {QStringLiteral("type"), 0}});
        // The record deliberately lacks type, beginPos and alpha. Those are the keys checked below
        // for their defaults of 3, "0,0" and 255.
        m_window->setUserOperRecord({{QStringLiteral("signparam"),
                                      QVariantMap{{QStringLiteral("stops"), stops}, {QStringLiteral("endPos"), QStringLiteral("1,0")}}}});
        const int steps = m_page->undoStack()->count();
        const QVariantMap gradient = m_window->doSelectSign();
        QCOMPARE(gradient.value(QStringLiteral("type")).toInt(), 3);
        QCOMPARE(gradient.value(QStringLiteral("beginPos")).toString(), QStringLiteral("0,0"));
        QCOMPARE(gradient.value(QStringLiteral("alpha")).toInt(), 255);
        // Applying the gradient must be one undoable step, not one for each property.
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        CPageBgProp fill;
        QDataStream in(attributes.value(QStringLiteral("fill_data")).toByteArray());
        fill.load(in);
        QCOMPARE(fill.fillType(), 2);
        QCOMPARE(fill.stops().size(), 3);
        m_page->clearSelection();
        m_page->removeObject(obj, false);
    }

    // Presses of the Bezier pen add points to the path being drawn instead of
    // starting a path each; a double click ends it.
    void bezierPenPressesBuildOnePath()
    {
        // The view needs its real size on screen before scene points are mapped to it and mouse
        // events are sent.
        m_window->resize(1280, 800);
        m_window->show();
        auto *view = qobject_cast<QGraphicsView *>(m_window->currentGraphicsView());
        QVERIFY(view);
        m_window->selectBezierPen();
        const int before = m_page->getAllObjects().size();
        const QList<QPointF> points{{60, 60}, {200, 80}, {260, 200}};
        for (const QPointF &p : points) {
            // QTest wants widget coordinates, and a graphics view takes its mouse input through
            // the viewport, so scene points are mapped and the events sent there.
            const QPoint at = view->mapFromScene(p);
            QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        QCOMPARE(m_page->getAllObjects().size(), before + 1);
        CKVRootObject *path = m_page->getAllObjects().last();
        QCOMPARE(path->GetType(), int(OT_SVG));
        const QRectF box = path->getClientRect();
        // The path reaches from the first point to the last.
        QVERIFY2(box.width() >= 150 && box.height() >= 100,
                 qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->mapFromScene(points.last()));
        // Leaves the Bezier pen, so that the next slot does not begin with this path still being
        // drawn.
        m_window->quitBezierPenIfNeeded();
        m_window->hide();
    }

    // A shape drawn with the shape tool shows in the page strip as soon as it is finished.
    void finishedShapeRepaintsPageStrip()
    {
        m_window->resize(1280, 800);
        m_window->show();
        auto *view = qobject_cast<QGraphicsView *>(m_window->currentGraphicsView());
        QVERIFY(view);
        m_page->clearSelection();
        m_window->doSelectShapeTool();
        const int before = m_page->getAllObjects().size();
        const QPoint from = view->mapFromScene(QPointF(80, 80));
        const QPoint to = view->mapFromScene(QPointF(180, 160));
        QSignalSpy strip(m_window, &CKVMainWindow::notifyUpdatePageScene);
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        // Built by hand so that the event carries the left button as held down, which makes the
        // move a drag.
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        // What the press and the drag repainted showed the shape unfinished.
        strip.clear();
        // The object is on the page from the press on, before the button is released;
        // isCreateFinished below is what marks the end of drawing.
        QCOMPARE(m_page->getAllObjects().size(), before + 1);
        CKVRootObject *shape = m_page->getAllObjects().last();
        QCOMPARE(shape->GetType(), int(OT_SVG));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY(shape->isCreateFinished());
        QVERIFY(!strip.isEmpty());
        QCOMPARE(strip.last().value(0).toInt(), 0);
        // Back to the selection's cursor.
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("select"));
        m_window->quitBezierPenIfNeeded();
        m_page->clearSelection();
        m_page->removeObject(shape, false);
        m_window->hide();
    }

    // After an operation-code change the cursor follows (the open hand while
    // panning) and the sign flag is worked out again from the framework's
    // code and the selected SVG object: a shape counts under the shape code,
    // a Bezier path under the Bezier pen's.
    void afterToolChangedFollowsTheSelection_data()
    {
        QTest::addColumn<int>("subtype"); // -1: nothing selected
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<bool>("sign");
        QTest::newRow("shape, shape code") << 0 << 301 << "select" << true;
        QTest::newRow("shape, Bezier code") << 0 << 306 << "select" << false;
        QTest::newRow("Bezier path, Bezier code") << 13001 << 306 << "select" << true;
        QTest::newRow("Bezier path, shape code") << 13001 << 301 << "select" << false;
        QTest::newRow("nothing selected, shape code") << -1 << 301 << "select" << false;
        QTest::newRow("shape, panning") << 0 << 93 << "move" << false;
    }

    void afterToolChangedFollowsTheSelection()
    {
        QFETCH(int, subtype);
        QFETCH(int, operation);
        QFETCH(QString, cursor);
        QFETCH(bool, sign);
        CKVRootObject *obj = nullptr;
        if (subtype >= 0) {
            obj = m_framework->createObject(OT_SVG, -1, true, nullptr);
            QVERIFY(obj);
            obj->SetSubType(subtype);
            QVERIFY(m_page->addObject(obj, QPointF(10, 10), false, false));
            m_page->selectObject(obj);
        }
        // A failing QCOMPARE or QVERIFY returns from the slot at once, so clean-up written at the
        // end would be skipped; the guard runs on every way out from here. It goes back to the
        // select code 91 and copes with a null obj for the row that selects nothing.
        const auto restore = qScopeGuard([this, obj] {
            m_framework->setOperationCode(91, true, 0);
            m_page->clearSelection();
            if (obj)
                m_page->removeObject(obj, false);
        });
        // Set before the spy exists, so that the single signal counted below belongs to
        // doAfterToolChanged alone.
        m_framework->setOperationCode(operation, true, 0);
        QSignalSpy spy(m_window, &CKVMainWindow::toolOrObjectChanged);
        m_window->doAfterToolChanged(operation);
        QCOMPARE(m_window->currentCursorName(), cursor);
        QCOMPARE(m_window->isSignOrBezierpen(), sign);
        QCOMPARE(spy.count(), 1);
    }

    void shapeAndBezierTools()
    {
        m_window->selectBezierPen();
        QCOMPARE(m_framework->getOperationCode(), 306);
        QVERIFY(m_window->isSignOrBezierpen());
        QVERIFY(m_window->isVectorObject());
        m_window->doSelectShapeTool();
        QCOMPARE(m_framework->getOperationCode(), 307);
        // The spy starts after the shape tool is already chosen. Choosing it again changes
        // nothing, so no signal may follow.
        QSignalSpy spy(m_window, &CKVMainWindow::vectorObjectChanged);
        m_window->doSelectShapeTool();
        QCOMPARE(spy.count(), 0);
        m_window->quitBezierPenIfNeeded();
        QVERIFY(!m_window->isVectorObject());
    }

private:
    // A freehand stroke through scene points, added to the page as drawn.
    CKVRootObject *addStroke(const QList<QPoint> &points)
    {
        // Creating a stroke can already merge the strokes before it, so a caller's older stroke
        // pointers may be off the page when this returns.
        CKVRootObject *obj = m_framework->createObject(OT_SCRIBBLE, -1, true, nullptr);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The count goes first as a fixed 32-bit value, then the points: three points make 4 + 3 *
        // 8 = 28 bytes.
        out << qint32(points.size());
        for (const QPoint &p : points)
            out << p;
        QDataStream in(bytes);
        obj->SetSpecialProperty(SP_SCRIBBLE_REBUILD, in, false);
        // The stroke is placed at its first point, so the list must not be empty.
        m_page->addObject(obj, QPointF(points.first()), false, false);
        return obj;
    }

    // A member, so that it lives until after cleanupTestCase has stopped the framework that was
    // given its address.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IKvPage *m_page = nullptr;
    // Removes the folder with the test files in it when the test object is destroyed.
    QTemporaryDir m_folder;
    QString m_bie;
};

VMC_TEST_CLASS(TestMainWindowDrawing)
#include "tst_mainwindow_drawing.moc"
