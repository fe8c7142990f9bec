/*
 * Drives a real main window through inserting, editing, saving and reloading art text, and checks
 * the results on the page's objects, the window's attribute maps, its signals and the undo list.
 * One framework, callback and window serve the whole run, while init() and cleanup() give each
 * test and each data row its own document. A test acts through the window or a controller, then
 * reads the page back with artTexts() and attributesOf(). The remembered user record belongs to
 * the window, not to a document, so values set there by one test can reach a later one.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "materials/MaterialController.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QDataStream>
#include <QGraphicsItem>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Turns the out-parameter of getAllAttributes() into a return value, so a check can read one key
// in a single expression. The map is a snapshot: after changing the object, call this again
// instead of reusing an earlier result.
QVariantMap attributesOf(CKVRootObject *obj)
{
    QVariantMap map;
    obj->getAllAttributes(map);
    return map;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in "_data"
// supplies the rows for the slot of the same name.
class TestMainWindowArtText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The framework receives the address of a member of this class, so the callback outlasts
        // both the window and the program stopped in cleanupTestCase(). It is set before the
        // window is built, so objects made through the window already find it.
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        // Closing goes through m_window, so it has to come before the delete; the window in turn
        // goes before the program it was built on.
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        // aiTextInsertion() derives its expected size and position from this 1280 by 720 page, so
        // a change here changes those numbers too.
        m_window->doNewDocument(QString(), 0, 0, 1280, 720);
        QVERIFY(m_window->getCurrentPage());
        // The flag lives in the window and survives a closed document. Left raised by a test that
        // stopped early, it would make doInsertWritingMaterial() create new art text instead of
        // filling the selection.
        m_window->setBoolAiText(false);
        // The undo list is one shared instance. It is cleared after the document is made, so that
        // neither the last test nor the setup leaves steps in it.
        CUndoRedo::GetInstance()->clear();
    }

    // Qt Test calls this after a failed check as well, so a broken test does not hand its document
    // to the next one.
    void cleanup() { closeAll(); }

    void artTextInsertion_data()
    {
        QTest::addColumn<QVariantMap>("userRecord");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<int>("fillSwitch");
        QTest::addColumn<QColor>("shadowColour");
        // The remembered record is kept between runs and only grows: each row
        // names every key it relies on.
        const auto record = [](bool vertical, int fill, const QString &shadow) {
            // Builds the nested record that setUserOperRecord() takes. Only direction, fill and
            // shadow colour vary between rows. The shadow goes in enabled although the test
            // expects it to be off, which shows that insertion switches it off and does not merely
            // copy the record.
            return QVariantMap{{QStringLiteral("arttextparam"),
                                QVariantMap{{QStringLiteral("font_somehow"), vertical},
                                            {QStringLiteral("transparent"), fill},
                                            {QStringLiteral("textalignment"), 1},
                                            {QStringLiteral("font_letterspacing"), 100},
                                            {QStringLiteral("font_rowspacing"), 0},
                                            {QStringLiteral("pen_color"), QStringLiteral("#00000000")},
                                            {QStringLiteral("pen_width"), 1},
                                            {QStringLiteral("color"), QColor(255, 0, 0)}}},
                               {QStringLiteral("shadowparam"),
                                QVariantMap{{QStringLiteral("shadow_color"), shadow},
                                            {QStringLiteral("shadow_enable"), true}}}};
        };
        // Qt reads "#200A0B0C" as alpha, red, green, blue: alpha 0x20, then 10, 11 and 12. The
        // expected colour keeps those three and raises alpha to 255.
        QTest::newRow("horizontal, shadow colour made opaque")
            << record(false, 100, QStringLiteral("#200A0B0C")) << QSizeF(500, 80) << 100 << QColor(10, 11, 12, 255);
        // A vertical text swaps the sides of the box, 500 by 80 becoming 80 by 500. The colour
        // part 0x10, 0x20, 0x30 gives 16, 32, 48.
        QTest::newRow("vertical") << record(true, 100, QStringLiteral("#80102030")) << QSizeF(80, 500) << 100
                                  << QColor(16, 32, 48, 255);
        QTest::newRow("no fill") << record(false, 0, QStringLiteral("#FF000000")) << QSizeF(500, 80) << 0
                                 << QColor(0, 0, 0, 255);
    }

    void artTextInsertion()
    {
        QFETCH(QVariantMap, userRecord);
        QFETCH(QSizeF, box);
        QFETCH(int, fillSwitch);
        QFETCH(QColor, shadowColour);
        // The record has to be in place before the insertion, which takes the new object's
        // attributes from it.
        m_window->setUserOperRecord(userRecord);
        // A spy counts only what is emitted after its construction, so it is attached before the
        // insertion.
        QSignalSpy published(m_window, &CKVMainWindow::updateArtTextAttribute);
        m_window->doInsertArtText(QStringLiteral("Hello"));
        const QList<CKVRootObject *> art = artTexts();
        QCOMPARE(art.size(), 1);
        CKVRootObject *obj = art.first();
        QCOMPARE(obj->getSize(), box);
        const QVariantMap record = attributesOf(obj);
        QCOMPARE(record.value(QStringLiteral("text")).toString(), QStringLiteral("Hello"));
        QCOMPARE(record.value(QStringLiteral("font_letterspacing")).toInt(), 100);
        QCOMPARE(record.value(QStringLiteral("font_rowspacing")).toInt(), 0);
        QCOMPARE(record.value(QStringLiteral("pen_color")).toString(), QStringLiteral("#00000000"));
        QCOMPARE(record.value(QStringLiteral("pen_width")).toInt(), 1);
        QCOMPARE(record.value(QStringLiteral("textalignment")).toInt(), 1);
        QCOMPARE(record.value(QStringLiteral("transparent")).toInt(), fillSwitch);
        // The colour went into the record as a QColor but is read back from the object as text, so
        // it is parsed again before comparing.
        QCOMPARE(QColor(record.value(QStringLiteral("color")).toString()), QColor(255, 0, 0));
        const QVariantMap shadow = m_window->shadowAttribute();
        // From here on the window's own copies are checked next to the object: both must report
        // the shadow as off, and the window must hold the text just inserted.
        QCOMPARE(shadow.value(QStringLiteral("shadow_enable")).toBool(), false);
        QCOMPARE(shadow.value(QStringLiteral("shadow_color")).value<QColor>(), shadowColour);
        QCOMPARE(obj->getOtherParams().value(QStringLiteral("shadow_enable")).toBool(), false);
        QVERIFY(published.count() >= 1);
        QCOMPARE(m_window->arttextAttribute().value(QStringLiteral("text")).toString(), QStringLiteral("Hello"));
    }

    // The tool's art text: an empty text showing the placeholder word.
    void artTextFromTheTool()
    {
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        QVERIFY(tools);
        // Choosing this tool inserts the text at once, without a click on the canvas, and the tool
        // then falls back to selection, as the next check requires.
        tools->setToolType(CZoToolController::ARTTEXT, QVariantMap(), true);
        QCOMPARE(tools->getToolType(), int(CZoToolController::SELECT));
        const QList<CKVRootObject *> art = artTexts();
        QCOMPARE(art.size(), 1);
        const QVariantMap record = attributesOf(art.first());
        QVERIFY(record.value(QStringLiteral("text")).toString().isEmpty());
        QCOMPARE(record.value(QStringLiteral("defaultword")).toString(), QStringLiteral("please input text"));
    }

    // AI text: a sixth by a fifth of the page near its corner, selected, no
    // alignment and no placeholder; an empty separator text leaves the text whole.
    void aiTextInsertion()
    {
        // Alignment 4 is planted so that the 0 expected below proves AI text ignores the
        // remembered alignment. The direction is named because a row of artTextInsertion() may
        // have left it vertical.
        m_window->setUserOperRecord({{QStringLiteral("arttextparam"), QVariantMap{{QStringLiteral("textalignment"), 4},
                                                                               {QStringLiteral("font_somehow"), false}}}});
        // An empty text must insert nothing. This is checked first, so the single object found
        // afterwards can only come from the second call.
        m_window->doInsertAIText(QString());
        QVERIFY(artTexts().isEmpty());
        m_window->doInsertAIText(QStringLiteral("Spring comes"));
        const QList<CKVRootObject *> art = artTexts();
        QCOMPARE(art.size(), 1);
        CKVRootObject *obj = art.first();
        // 1280 / 6 is 213.33 without end, hence the tolerance; 720 / 5 is exactly 144.
        QVERIFY(qAbs(obj->getSize().width() - 1280.0 / 6) < 0.01);
        QCOMPARE(obj->getSize().height(), 144.0);
        // The corner offset is 1280 / 20 = 64 across and 720 / 10 = 72 down.
        QCOMPARE(obj->GetGraphicsItemPtr()->pos(), QPointF(64, 72));
        QVERIFY(obj->GetGraphicsItemPtr()->isSelected());
        const QVariantMap record = attributesOf(obj);
        QCOMPARE(record.value(QStringLiteral("text")).toString(), QStringLiteral("Spring comes"));
        QCOMPARE(record.value(QStringLiteral("textalignment")).toInt(), 0);
        QCOMPARE(record.value(QStringLiteral("defaultword")).toString(), QString());
    }

    // A saved art text comes back drawn as it was: spacing, outline and fill
    // are taken from its map again.
    void artTextReloadsAsDrawn()
    {
        m_window->doInsertArtText(QStringLiteral("Spring day"));
        CKVRootObject *art = artTexts().first();
        // The values differ from the letter spacing of 100 and pen width of 1 used elsewhere in
        // these tests, so that a reload which lost them would show in the picture.
        art->setAllAttributes({{QStringLiteral("font_letterspacing"), 200}, {QStringLiteral("pen_width"), 3},
                               {QStringLiteral("pen_color"), QStringLiteral("#ff0000ff")},
                               {QStringLiteral("fillcolor"), QStringLiteral("#00a000")}},
                              true);
        QByteArray bytes;
        {
            // The inner block ends the writing stream before the same bytes are opened for
            // reading.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            QVERIFY(art->save(out));
        }
        // The copy is never put on a page, so the test has to release it itself at the end.
        CKVRootObject *copy = m_framework->createObject(OT_ART_TEXT, 0, true);
        QDataStream in(bytes);
        QVERIFY(copy->load(in));
        // Compares the two renderings as whole images, which also catches attributes that were
        // loaded but not applied to the drawing.
        QCOMPARE(drawn(copy), drawn(art));
        copy->Release();
    }

    // Replies of the online text requests: AI text becomes new art text, a text
    // material goes into the selected text, anything else changes nothing.
    void onlineTextReplies_data()
    {
        // The last two columns are the outcome: how many art texts the page holds after the reply,
        // and what the selected text then reads. Each row sends "Moon", so "Dear Moon" means it
        // was appended and "Dear " means the selection was left alone.
        QTest::addColumn<QString>("materialType");
        QTest::addColumn<QString>("msgType");
        QTest::addColumn<int>("artTexts");
        QTest::addColumn<QString>("selectedText");
        QTest::newRow("ai art text") << QString() << QStringLiteral("getAIArtText") << 1 << QStringLiteral("Dear ");
        QTest::newRow("ai text") << QStringLiteral("ai_text") << QStringLiteral("getAIText") << 1 << QStringLiteral("Dear ");
        QTest::newRow("text material") << QStringLiteral("text_material") << QStringLiteral("getAIText") << 0
                                       << QStringLiteral("Dear Moon");
        QTest::newRow("like") << QStringLiteral("sticker") << QStringLiteral("like") << 0 << QStringLiteral("Dear ");
        QTest::newRow("other") << QStringLiteral("sticker") << QStringLiteral("download") << 0 << QStringLiteral("Dear ");
    }
    void onlineTextReplies()
    {
        QFETCH(QString, materialType);
        QFETCH(QString, msgType);
        // This local hides the member function of the same name, which is why the function is
        // called through this-> below.
        QFETCH(int, artTexts);
        QFETCH(QString, selectedText);
        IKvPage *page = m_window->getCurrentPage();
        CKVRootObject *text = m_framework->createObject(OT_TEXT, 0, true);
        text->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Dear ")}}, true);
        // The object must be on the page before select(), which works on the page's selection and
        // the object's graphics item.
        page->addObject(text, QPointF(40, 40), false, false);
        select(text);
        CMaterialController *materials = CKVAppInstance::GetInstance()->getMaterialController();
        QVERIFY(materials);
        // Emitting the controller's signal stands in for a reply, so no request is sent. The
        // checks follow without waiting, so the window has to handle the signal within the emit.
        emit materials->notifyMessageSendResult(materialType, msgType, QStringLiteral("Moon"), 0);
        QCOMPARE(this->artTexts().size(), artTexts);
        // Guards first(), which must not be called on an empty list.
        if (artTexts)
            QCOMPARE(attributesOf(this->artTexts().first()).value(QStringLiteral("text")).toString(), QStringLiteral("Moon"));
        QCOMPARE(attributesOf(text).value(QStringLiteral("text")).toString(), selectedText);
    }

    // Nothing generates texts yet: asking says so and lowers the flag again.
    void aiTextRequestTellsTheUser()
    {
        // The flag is raised by hand so that the later check can tell that aiText() lowered it.
        m_window->setBoolAiText(true);
        m_window->aiText(QStringLiteral("getAIText"), 2);
        QVERIFY(!m_window->getBoolAiText());
        QCOMPARE(m_window->getMessageboxParam().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Text generation is not available in this version."));
    }

    // One long sequence on a single page: later steps rely on the selection and the objects left
    // by earlier ones, so their order matters.
    void writingMaterials()
    {
        IKvPage *page = m_window->getCurrentPage();
        CKVRootObject *text = m_framework->createObject(OT_TEXT, 0, true);
        text->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Dear ")}}, true);
        page->addObject(text, QPointF(40, 40), false, false);
        select(text);
        // A text takes the material through its writing-material command.
        m_window->doInsertWritingMaterial(QStringLiteral("friend"));
        // The writing-material command appends to "Dear ", whereas the direct variant below
        // replaces the whole text, leaving just "Hi".
        QCOMPARE(attributesOf(text).value(QStringLiteral("text")).toString(), QStringLiteral("Dear friend"));
        QVERIFY(text->GetGraphicsItemPtr()->isSelected());
        QVERIFY(artTexts().isEmpty());
        // The SVG-panel variant sets the text directly.
        m_window->doSvgInsertWritingMaterial(QStringLiteral("Hi"));
        QCOMPARE(attributesOf(text).value(QStringLiteral("text")).toString(), QStringLiteral("Hi"));
        // A raised AI flag makes new art text and drops.
        m_window->setBoolAiText(true);
        // The raised flag wins over filling an existing text: the material ends up in a new
        // object.
        m_window->doInsertWritingMaterial(QStringLiteral("Generated"));
        QVERIFY(!m_window->getBoolAiText());
        QCOMPARE(artTexts().size(), 1);
        CKVRootObject *art = artTexts().first();
        QCOMPARE(attributesOf(art).value(QStringLiteral("text")).toString(), QStringLiteral("Generated"));
        // Art text takes the material as its "text" and keeps the rest.
        art->setAllAttributes({{QStringLiteral("pen_width"), 4}}, true);
        select(art);
        m_window->doInsertWritingMaterial(QStringLiteral("Again"));
        QCOMPARE(attributesOf(art).value(QStringLiteral("text")).toString(), QStringLiteral("Again"));
        QCOMPARE(attributesOf(art).value(QStringLiteral("pen_width")).toInt(), 4);
        // Works on the current selection, which is still the art text selected above.
        m_window->emptyWritingMaterial();
        QVERIFY(attributesOf(art).value(QStringLiteral("text")).toString().isEmpty());
        // Nothing selected and an empty material: nothing, the flag drops.
        page->clearSelection();
        m_window->setBoolAiText(true);
        m_window->doInsertWritingMaterial(QString());
        QVERIFY(!m_window->getBoolAiText());
        // The one art text is the object made earlier; the empty material added none.
        QCOMPARE(artTexts().size(), 1);
    }

    // Panel changes: a preview is no undo step, a confirm is one.
    void artTextParameters()
    {
        m_window->doInsertArtText(QStringLiteral("Panel"));
        CKVRootObject *art = artTexts().first();
        select(art);
        const QString before = attributesOf(art).value(QStringLiteral("font_family")).toString();
        // Counted after the insertion and selection, so only the panel changes below move the
        // number.
        const int steps = CUndoRedo::GetInstance()->count();
        // "startview" marks a preview: the font changes on the object, yet the undo count stays
        // where it was.
        m_window->setArtTextParam({{QStringLiteral("action"), QStringLiteral("startview")},
                                   {QStringLiteral("font_family"), QStringLiteral("DejaVu Serif")}});
        QCOMPARE(attributesOf(art).value(QStringLiteral("font_family")).toString(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps);
        // Cancelling hands the old font family back, so the confirm below starts from the state
        // before the preview.
        m_window->setArtTextParam({{QStringLiteral("action"), QStringLiteral("cancel")}, {QStringLiteral("font_family"), before}});
        // A map without an "action" is a confirm. Its two keys arrive in one call and make one
        // undo step, not two.
        m_window->setArtTextParam({{QStringLiteral("font_letterspacing"), 50}, {QStringLiteral("pen_width"), 5}});
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        QCOMPARE(m_window->arttextAttribute().value(QStringLiteral("pen_width")).toInt(), 5);
        QCOMPARE(m_window->arttextAttribute().value(QStringLiteral("text")).toString(), QStringLiteral("Panel"));
        // With pen width 5 the rectangle grows by 2 on each side, the whole part of 5 / 2: 10 - 2
        // = 8, 100 + 4 = 104 and 50 + 4 = 54.
        QCOMPARE(m_window->extendStrokeWidth(QRectF(10, 10, 100, 50), art), QRectF(8, 8, 104, 54));
        CUndoRedo::GetInstance()->undo();
        // One undo takes back both keys: the spacing returns to 100, and the outline is thin
        // enough again to leave the rectangle unchanged.
        QCOMPARE(attributesOf(art).value(QStringLiteral("font_letterspacing")).toInt(), 100);
        QCOMPARE(m_window->extendStrokeWidth(QRectF(10, 10, 100, 50), art), QRectF(10, 10, 100, 50));
        // Without an object there is no outline to allow for, and the rectangle comes back as it
        // was.
        QCOMPARE(m_window->extendStrokeWidth(QRectF(10, 10, 100, 50), nullptr), QRectF(10, 10, 100, 50));
    }


    // An SVG object adopts the art text inserted while it is selected; panel
    // changes reach that child through its parent.
    void svgObjectHoldsArtText()
    {
        IKvPage *page = m_window->getCurrentPage();
        CKVRootObject *svg = m_framework->createObject(OT_SVG, -1, true);
        QVERIFY(svg);
        QVERIFY(page->addObject(svg, QPointF(100, 100), true, false));
        svg->setSize(QSizeF(400, 300), false, true);
        select(svg);
        m_window->doInsertArtText(QStringLiteral("Inside"));
        CKVRootObject *art = nullptr;
        // Searches getAllObjects() directly, because artTexts() walks objects() and this test does
        // not rely on an adopted child being listed there.
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_ART_TEXT)
                art = obj;
        }
        QVERIFY(art);
        QCOMPARE(art->parentObject(), svg);

        // The child itself is selected, so that setSvgArtTextParam() has a parent to go through.
        select(art);
        // Attached after the insertion, whose own signals would otherwise spoil the exact count of
        // one.
        QSignalSpy published(m_window, &CKVMainWindow::updateArtTextAttribute);
        m_window->setSvgArtTextParam({{QStringLiteral("font_bold"), true}});
        QVERIFY(attributesOf(art).value(QStringLiteral("font_bold")).toBool());
        QCOMPARE(published.count(), 1);

        // A stand-alone SVG object has no parent: nothing changes, nothing is said.
        select(svg);
        published.clear();
        // Uses italic because bold is already set on the child; a change that wrongly reached it
        // would go unseen with the same key.
        m_window->setSvgArtTextParam({{QStringLiteral("font_italic"), true}});
        QCOMPARE(published.count(), 0);
        QVERIFY(!attributesOf(art).value(QStringLiteral("font_italic")).toBool());
    }

private:
    // Draws the object straight onto a white image of fixed size, without a page or scene. Two
    // objects can therefore be compared pixel by pixel even if one of them was never added to a
    // page.
    static QImage drawn(CKVRootObject *obj)
    {
        QImage image(QSize(520, 100), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        obj->OnQPainterDraw(&painter);
        return image;
    }

    // Collects the art texts of the current page anew at each call, so the list reflects the page
    // at that moment. The pointers are borrowed; callers do not release them.
    QList<CKVRootObject *> artTexts()
    {
        QList<CKVRootObject *> found;
        for (CKVRootObject *obj : m_window->getCurrentPage()->objects()) {
            if (obj->GetType() == OT_ART_TEXT)
                found.append(obj);
        }
        return found;
    }

    void select(CKVRootObject *obj)
    {
        // setSelected() on an item adds to a selection, so the old one is cleared first to leave
        // exactly this object selected.
        m_window->getCurrentPage()->clearSelection();
        obj->GetGraphicsItemPtr()->setSelected(true);
    }

    void closeAll()
    {
        while (m_window->documentCount() > 0) {
            // Clearing the modified mark first means closing finds no unsaved changes. Document 0
            // is taken each time because the remaining ones move down, until the count reaches
            // zero.
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowArtText)
#include "tst_mainwindow_arttext.moc"
