/*
 * Drives a real main window's text commands and checks what they leave on the text object, the
 * undo stack and the window's signals. One framework and one window serve the whole run, while
 * each test call gets a fresh 800 by 600 document and a cleared undo stack, and closes its
 * documents afterwards. A test adds objects to the page, selects them through their graphics
 * items, calls the window, and then reads the attributes back or paints the object and counts dark
 * pixels. The conversion to a shape also needs xmllint and rsvg-convert on the machine.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "app/KVAppInstance.h"
#include "canvas/ZoToolController.h"
#include "util/KVAppSetting.h"
#include "mainwindow/KVMainWindow.h"
#include "objects/TextFontHelper.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QFileInfo>
#include <QGraphicsItem>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Returns a copy, so a map taken before a command can be compared whole with one taken after it.
// It starts empty, so a missing key means the object did not report that attribute.
QVariantMap attributesOf(CKVRootObject *obj)
{
    QVariantMap map;
    obj->getAllAttributes(map);
    return map;
}

// An object of another kind that records the commands it is sent.
class RecordingObject : public CBaseObject
{
public:
    RecordingObject() { setObjectType(OT_IMAGE); }
    // The id is stored before the base class sees the command, so the list keeps the order of
    // calls whatever the base class returns.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        ids.append(id);
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    }
    QList<int> ids;
};

// False covers a tool that cannot be started, one still running after 60 seconds, a crash and a
// non-zero exit code.
bool toolRuns(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for its
// namesake, and init and cleanup run around each row, not just around each function.
class TestMainWindowText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The callback is set on the framework before the window is built, so it is already in
        // place while the window's constructor runs.
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of the start: documents while the window exists, the
        // window before the program. The callback is a member of this object, so it outlives the
        // stop.
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        QVERIFY(m_window->getCurrentPage());
        // Cleared after the document is made, so neither an earlier test nor the opening itself
        // can leave steps that a test would count.
        CUndoRedo::GetInstance()->clear();
    }

    void cleanup() { closeAll(); }

    // Three-argument form: previews, cancel back to the start, confirm.
    void textParamPreviewCancelConfirm()
    {
        CKVRootObject *text = addText(QStringLiteral("Hello"), QPointF(40, 40));
        select({text});
        const QVariantMap before = attributesOf(text);
        // Neither the preview nor the cancel may emit this signal. The count is read before the
        // confirm below, which is outside that check.
        QSignalSpy attributeSpy(m_window, &CKVMainWindow::updateTextAttribute);
        m_window->setTextParam({}, QStringLiteral("startview"), false);
        // An empty action with a changed value is a preview. The size goes from 20, set by
        // addText, to 40 here, back to 20 on cancel, and to 30 with the later confirm.
        m_window->setTextParam({{QStringLiteral("font_pointsize"), 40}}, QString(), false);
        QCOMPARE(attributesOf(text).value(QStringLiteral("font_pointsize")).toInt(), 40);
        m_window->setTextParam({}, QStringLiteral("cancel"), false);
        // The whole map is compared, so a cancel that restored the size but changed something else
        // would fail too.
        QCOMPARE(attributesOf(text), before);
        QCOMPARE(attributeSpy.count(), 0);
        m_window->setTextParam({}, QStringLiteral("startview"), false);
        m_window->setTextParam({{QStringLiteral("font_pointsize"), 30}}, QStringLiteral("confirm"), false);
        QCOMPARE(attributesOf(text).value(QStringLiteral("font_pointsize")).toInt(), 30);
    }

    // A text in a missing family refuses a change without a family (the
    // missing-font dialog is asked for); the default family makes it apply.
    void missingFontRefusal()
    {
        CKVRootObject *text = addText(QStringLiteral("Hello"), QPointF(40, 40));
        // The test relies on no installed family having this name.
        text->setAllAttributes({{QStringLiteral("font_family"), QStringLiteral("Nowhere Sans")},
                                {QStringLiteral("font_pointsize"), 12}},
                               true);
        select({text});
        const QVariantMap before = attributesOf(text);
        m_window->setTextParam({{QStringLiteral("font_pointsize"), 30}}, QStringLiteral("confirm"), false);
        QCOMPARE(attributesOf(text), before);
        // The refusal shows as an open dialog. It is closed again so that it does not stay up for
        // the later steps and tests.
        QVERIFY(m_window->dialogView(QStringLiteral("KvTextFontNotFound.qml")));
        m_window->closeDialog(QStringLiteral("KvTextFontNotFound.qml"));
        // The helper called directly reports the same refusal through its return value.
        QVERIFY(!CTextFontHelper::instance()->applyTextParam({{QStringLiteral("font_pointsize"), 30}},
                                                             QStringLiteral("confirm"), text));

        // The same map, still without a family, now goes through because the last argument allows
        // the default family.
        m_window->setTextParam({{QStringLiteral("font_pointsize"), 30}}, QStringLiteral("confirm"), true);
        QString family;
        int size = 0;
        // Only the family is compared with the default. The size must be the 30 from the map,
        // whatever default size is returned here.
        m_framework->getDefaultTextFont(family, size);
        const QVariantMap after = attributesOf(text);
        QCOMPARE(after.value(QStringLiteral("font_family")).toString(), family);
        QCOMPARE(after.value(QStringLiteral("font_pointsize")).toInt(), 30);
        QVERIFY(!after.value(QStringLiteral("not_found_font")).toBool());
    }

    // One-argument form: "confirm" is one undo step back to the latest
    // "startview", also when that start came without "shape".
    void oneArgumentFormUndo_data()
    {
        QTest::addColumn<bool>("startHasShape");
        QTest::newRow("start with shape") << true;
        QTest::newRow("start without shape") << false;
    }

    void oneArgumentFormUndo()
    {
        QFETCH(bool, startHasShape);
        CKVRootObject *earlier = addText(QStringLiteral("Earlier"), QPointF(40, 40));
        CKVRootObject *text = addText(QStringLiteral("Hello"), QPointF(40, 200));
        // An earlier edit of another object leaves its snapshot behind.
        select({earlier});
        m_window->setTextParam({{QStringLiteral("shape"), 1}, {QStringLiteral("action"), QStringLiteral("startview")}});
        select({text});
        const QVariantMap before = attributesOf(text);
        QVariantMap start{{QStringLiteral("action"), QStringLiteral("startview")}};
        // Without this key the start map holds nothing but the action, and the undo must still
        // lead back to the same state.
        if (startHasShape)
            start.insert(QStringLiteral("shape"), 1);
        m_window->setTextParam(start);
        // The empty action previews shape 2 on the object; the undo below must not stop at this
        // value.
        m_window->setTextParam({{QStringLiteral("shape"), 2}, {QStringLiteral("action"), QString()}});
        QCOMPARE(attributesOf(text).value(QStringLiteral("shape")).toInt(), 2);
        // Counted after the preview, so the difference of one belongs to the confirm alone.
        const int steps = CUndoRedo::GetInstance()->count();
        m_window->setTextParam({{QStringLiteral("shape"), 3}, {QStringLiteral("action"), QStringLiteral("confirm")}});
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        QCOMPARE(m_window->textAttribute().value(QStringLiteral("shape")).toInt(), 3);
        CUndoRedo::GetInstance()->undo();
        // The content tells the two snapshots apart: a step built from the one left by the other
        // object would bring back "Earlier" here.
        QCOMPARE(attributesOf(text).value(QStringLiteral("text")).toString(), QStringLiteral("Hello"));
        // The shape returns to the value held at the start, not to the previewed 2.
        QCOMPARE(attributesOf(text).value(QStringLiteral("shape")), before.value(QStringLiteral("shape")));
    }

    // A map with "shape" and no action is final and recorded; cancel returns to the start.
    void oneArgumentFormWithoutActionAndCancel()
    {
        CKVRootObject *text = addText(QStringLiteral("Hello"), QPointF(40, 40));
        select({text});
        const int steps = CUndoRedo::GetInstance()->count();
        m_window->setTextParam({{QStringLiteral("shape"), 4}});
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        QCOMPARE(attributesOf(text).value(QStringLiteral("shape")).toInt(), 4);
        m_window->setTextParam({{QStringLiteral("shape"), 4}, {QStringLiteral("action"), QStringLiteral("startview")}});
        m_window->setTextParam({{QStringLiteral("shape"), 5}, {QStringLiteral("action"), QString()}});
        // The cancel map itself carries shape 5, yet the object must end at 4, the value it had at
        // the start.
        m_window->setTextParam({{QStringLiteral("shape"), 5}, {QStringLiteral("action"), QStringLiteral("cancel")}});
        QCOMPARE(attributesOf(text).value(QStringLiteral("shape")).toInt(), 4);
        // Still the single step of the first call: the start, the preview and the cancel add none.
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
    }

    // The window's text commands find no current object with two selected;
    // a text being edited is not warped; ending the edit reaches any object.
    void textCommands()
    {
        // This is the answer when there is no current text: here with nothing selected, and below
        // with two texts selected.
        const QVariantMap defaults{{QStringLiteral("bHorizontal"), true},
                                   {QStringLiteral("transform_xx"), 1.0},
                                   {QStringLiteral("transform_yy"), 1.0}};
        QCOMPARE(m_window->getTextScaleValue(), defaults);
        CKVRootObject *first = addText(QStringLiteral("One"), QPointF(40, 40));
        CKVRootObject *second = addText(QStringLiteral("Two"), QPointF(40, 200));
        // Made vertical so that its answer differs from the defaults; otherwise the check with one
        // selected text could not tell them apart.
        second->setAllAttributes({{QStringLiteral("text_horizontal"), false}}, true);
        select({first, second});
        QCOMPARE(m_window->getTextScaleValue(), defaults);
        select({second});
        QCOMPARE(m_window->getTextScaleValue().value(QStringLiteral("bHorizontal")).toBool(), false);

        // Puts the text into edit mode, in which the following warp must leave no warp_value at
        // all.
        second->SetSpecialProperty(SP_TEXT_EDIT, QByteArray(), false);
        m_window->setTextWarp(2, 0.5, 0.1, 0.2, Qt::Horizontal, true);
        QVERIFY(!attributesOf(second).contains(QStringLiteral("warp_value")));
        m_window->setTextObjectEndEdit();
        QVERIFY(!CTextFontHelper::instance()->queryTextState(0, second));
        m_window->setTextWarp(2, 0.5, 0.1, 0.2, Qt::Vertical, true);
        // The bend is passed as a fraction and read back as a percentage, so 0.5 becomes 50. The
        // orientation reads back as 2, the value of Qt::Vertical, which differs from the
        // Qt::Horizontal of the ignored call.
        QCOMPARE(attributesOf(second).value(QStringLiteral("warp_value")).toInt(), 50);
        QCOMPARE(attributesOf(second).value(QStringLiteral("warp_oriention")).toInt(), 2);

        auto *image = new RecordingObject;
        QVERIFY(m_window->getCurrentPage()->addObject(image, QPointF(300, 300), true, false));
        select({image});
        m_window->setTextObjectEndEdit();
        // This command passes over an object that is not a text, while doTextEndEdit below sends
        // its command to it.
        QVERIFY(image->ids.isEmpty());
        m_window->doTextEndEdit();
        QCOMPARE(image->ids, QList<int>{SP_TEXT_END_EDIT});
        m_window->setTextWarp(2, 0.9, 0.1, 0.2, Qt::Horizontal, true);
        // The list is unchanged from the previous check, so the warp sent nothing to the image.
        QCOMPARE(image->ids, QList<int>{SP_TEXT_END_EDIT});
    }

    // A warped text still shows: its bent outline carries about as much ink
    // as the straight text.
    void warpedTextDraws_data()
    {
        QTest::addColumn<int>("style");
        // Given in percent, as it is read back; the test divides it by 100 for the call, so -30 is
        // passed as -0.3.
        QTest::addColumn<int>("bend");
        QTest::addColumn<QString>("family");
        QTest::newRow("arc") << 1 << 5 << QStringLiteral("DejaVu Sans");
        QTest::newRow("arch") << 2 << 50 << QStringLiteral("DejaVu Sans");
        QTest::newRow("wave") << 5 << -30 << QStringLiteral("DejaVu Sans");
        QTest::newRow("arc, a family not installed") << 1 << 5 << QStringLiteral("Nowhere Sans");
    }
    void warpedTextDraws()
    {
        QFETCH(int, style);
        QFETCH(int, bend);
        QFETCH(QString, family);
        // Typed in, as the keyboard does: the characters carry no colour of their own.
        CKVRootObject *text = addText(QString(), QPointF(60, 300));
        // Set before the typing, so the characters are inserted with the family of the row already
        // on the object.
        text->setAllAttributes({{QStringLiteral("font_family"), family}}, true);
        CTextFontHelper::instance()->insertWritingMaterial(text, QStringLiteral("Warp me"));
        QCOMPARE(attributesOf(text).value(QStringLiteral("text")).toString(), QStringLiteral("Warp me"));
        const int straight = inkOf(text);
        // Guards the ratio below: with a nearly blank straight drawing, half of it would be too
        // low a bar to prove anything.
        QVERIFY(straight > 50);
        select({text});
        m_window->setTextWarp(style, bend / 100.0, 0, 0, Qt::Horizontal, true);
        QCOMPARE(attributesOf(text).value(QStringLiteral("warp_value")).toInt(), bend);
        const int warped = inkOf(text);
        // Bending may change the count, so only a loss of about half fails: with 400 dark pixels
        // straight, 201 warped are enough.
        QVERIFY2(warped > straight / 2, qPrintable(QStringLiteral("%1 of %2").arg(warped).arg(straight)));
    }

    // A rotated text becomes an SVG shape at its centre; the written file is
    // read by independent readers; one undo brings the text back.
    void textToShape()
    {
        CKVRootObject *text = addText(QStringLiteral("Shape"), QPointF(100, 120));
        text->setAllAttributes({{QStringLiteral("font_pointsize"), 36}, {QStringLiteral("pen_color"), QStringLiteral("#336699")}},
                               true);
        QGraphicsItem *item = text->GetGraphicsItemPtr();
        // Turning about the middle keeps the centre of the text in place, which makes the centre a
        // fair point to compare after the conversion.
        item->setTransformOriginPoint(item->boundingRect().center());
        item->setRotation(30);
        // Taken before the conversion, since the text leaves the page. The result is the upright
        // box around the turned rectangle: 100 by 40 turned by 30 degrees gives about 106.6 by
        // 84.6.
        const QRectF sceneRect = item->mapRectToScene(text->getClientPath().boundingRect());
        select({text});
        // Leaves the select tool on purpose, so that finding it active after the conversion shows
        // that text2shape switched to it.
        if (CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController())
            tools->setToolType(CZoToolController::TEXT, QVariantMap(), true);
        const int steps = CUndoRedo::GetInstance()->count();
        m_window->text2shape();
        QList<CKVRootObject *> objects = pageObjects();
        // One object, not two: the shape takes the place of the text.
        QCOMPARE(objects.size(), 1);
        CKVRootObject *shape = objects.first();
        QCOMPARE(shape->GetType(), int(OT_SVG));
        QCOMPARE(shape->GetSubType(), int(OT_SVG_SHAPE));
        const QPointF centre = shape->GetGraphicsItemPtr()->mapToScene(shape->getClientPath().boundingRect().center());
        // The shape keeps the outline's own size: the text's rectangle turned.
        QVERIFY(qAbs(shape->getSize().width() - sceneRect.width()) < 2.0);
        QVERIFY(qAbs(shape->getSize().height() - sceneRect.height()) < 2.0);
        QVERIFY2(QLineF(centre, sceneRect.center()).length() < 2.0, qPrintable(QString::number(QLineF(centre, sceneRect.center()).length())));
        QCOMPARE(CKVAppInstance::GetInstance()->getToolController()->getToolType(), int(CZoToolController::SELECT));
        // Removing the text and adding the shape count as one step, which is why a single undo is
        // enough below.
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);

        // The newest SVG in the cache folder is the outline.
        const QDir cache(CKVAppSetting::GetInstance()->getTempCachePath(false));
        // QDir::Time sorts the newest file first, so the first entry is the one just written.
        const QFileInfoList files = cache.entryInfoList(QDir::Files, QDir::Time);
        QVERIFY(!files.isEmpty());
        const QString svg = files.first().absoluteFilePath();
        // The whole file name is 32 characters long, with any suffix counted in.
        QCOMPARE(files.first().fileName().size(), 32);
        const QString png = svg + QStringLiteral(".png");
        QVERIFY(toolRuns(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg}));
        QVERIFY(toolRuns(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, svg}));
        QImage rendered(png);
        // The picture is already in memory. Removing the file before the checks keeps it out of
        // the cache folder even when one of them ends the test early.
        QFile::remove(png);
        QVERIFY(!rendered.isNull());
        // The rendered picture must have the pixel size of the turned rectangle, each side rounded
        // to a whole number.
        QCOMPARE(rendered.size(), sceneRect.size().toSize());

        CUndoRedo::GetInstance()->undo();
        // The list is read again because the undo changes which objects are on the page.
        objects = pageObjects();
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first()->GetType(), int(OT_TEXT));
    }

    // A text in a missing family, or another kind first in the selection, stays.
    void textToShapeRefusals()
    {
        CKVRootObject *text = addText(QStringLiteral("Stay"), QPointF(40, 40));
        text->setAllAttributes({{QStringLiteral("font_family"), QStringLiteral("Nowhere Sans")}}, true);
        select({text});
        m_window->text2shape();
        // Pointers are compared, so the very same object must remain, not a text like it.
        QCOMPARE(pageObjects(), QList<CKVRootObject *>{text});
        QVERIFY(text->GetGraphicsItemPtr()->isSelected());
        QVERIFY(!CTextFontHelper::instance()->textToShape(nullptr));
        // An empty text has no outline: nothing is made, no step is recorded.
        CKVRootObject *empty = addText(QString(), QPointF(40, 200));
        select({empty});
        const int steps = CUndoRedo::GetInstance()->count();
        m_window->text2shape();
        // The order counts as well: the earlier text first, then the empty one.
        QCOMPARE(pageObjects(), (QList<CKVRootObject *>{text, empty}));
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps);
    }

    void artTextSwitchAndSvgParams()
    {
        // Nothing is selected yet, so this call only has to return without harm. The second one,
        // with an SVG selected, swaps width and height: 300 by 100 becomes 100 by 300.
        m_window->doArtTextSwitch();
        CKVRootObject *obj = m_framework->createObject(OT_SVG, -1, true);
        QVERIFY(obj);
        QVERIFY(m_window->getCurrentPage()->addObject(obj, QPointF(10, 10), true, false));
        obj->setSize(QSizeF(300, 100), false, true);
        select({obj});
        m_window->doArtTextSwitch();
        QCOMPARE(obj->getSize(), QSizeF(100, 300));
        QSignalSpy artSpy(m_window, &CKVMainWindow::updateArtTextAttribute);
        const QVariantMap before = m_window->arttextAttribute();
        // A map with only this key must neither change the reported attributes nor emit the
        // signal.
        m_window->setSvgArtTextParam({{QStringLiteral("font_somehow"), false}});
        QCOMPARE(artSpy.count(), 0);
        QCOMPARE(m_window->arttextAttribute(), before);
    }

private:
    // The page's texts and shapes (the canvas object left out).
    QList<CKVRootObject *> pageObjects()
    {
        // Keeps the order of the page's own list, on which the tests that compare whole lists
        // depend.
        QList<CKVRootObject *> found;
        for (CKVRootObject *obj : m_window->getCurrentPage()->objects()) {
            if (obj->GetType() == OT_TEXT || obj->GetType() == OT_SVG)
                found.append(obj);
        }
        return found;
    }

    // Dark pixels of the object drawn over white.
    static int inkOf(CKVRootObject *obj)
    {
        QGraphicsItem *item = obj->GetGraphicsItemPtr();
        // The margin of 40 on each side catches an outline that bends out of the bounding
        // rectangle. A 100 by 30 box gives a 180 by 110 image.
        const QRectF box = item->boundingRect().adjusted(-40, -40, 40, 40);
        QImage image(box.size().toSize(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so without the fill the count would include chance
        // values.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            // Moves the top left corner of the widened box to pixel (0, 0); without it, parts at
            // negative coordinates would be cut off.
            painter.translate(-box.topLeft());
            obj->OnQPainterDraw(&painter);
        }
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
        return ink;
    }

    // The attributes are set before the object joins the page. Tests rely on these starting
    // values, size 20 and shape 0, and on DejaVu Sans being installed, since a text in a missing
    // family refuses a change of size.
    CKVRootObject *addText(const QString &content, const QPointF &at)
    {
        CKVRootObject *text = m_framework->createObject(OT_TEXT, 0, true);
        text->setAllAttributes({{QStringLiteral("text"), content}, {QStringLiteral("font_family"), QStringLiteral("DejaVu Sans")},
                                {QStringLiteral("font_pointsize"), 20}, {QStringLiteral("shape"), 0}},
                               true);
        m_window->getCurrentPage()->addObject(text, at, false, false);
        return text;
    }

    // The old selection is cleared first, so the given objects are the only ones selected.
    void select(const QList<CKVRootObject *> &objects)
    {
        IKvPage *page = m_window->getCurrentPage();
        page->clearSelection();
        for (CKVRootObject *obj : objects)
            obj->GetGraphicsItemPtr()->setSelected(true);
    }

    void closeAll()
    {
        // Closing shortens the list, so index 0 is the next document each time. The modified flag
        // is dropped first so that closing finds no unsaved changes.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowText)
#include "tst_mainwindow_text.moc"
