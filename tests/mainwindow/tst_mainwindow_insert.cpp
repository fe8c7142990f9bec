#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/BaseObject.h>
#include <framework/FramedRecord.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// An SVG object that keeps what the text hand-over gave it.
class HandOverTarget : public CBaseObject
{
public:
    // The SVG type is what makes doInsertText hand its parameters over instead of adding a text
    // box.
    HandOverTarget() { setObjectType(OT_SVG); }
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo) override
    {
        if (id != ATTR_TEXT_HANDOVER)
            return CBaseObject::SetAttribute(id, stream, record, undo);
        // The map comes first and the key second; the reading order has to match the order in
        // which they were streamed.
        stream >> params >> key;
        return true;
    }
    QVariantMap params;
    QString key;
};

// An SVG object that records the element attributes it is sent and its handle refreshes.
class ElementTarget : public CBaseObject
{
public:
    ElementTarget() { setObjectType(OT_SVG); }
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo) override
    {
        QVariantMap params;
        stream >> params;
        // Each call is logged in order, so a test has to clear the list before the call it wants
        // to check.
        ids.append(id);
        last = params;
        return CBaseObject::SetAttribute(id, stream, record, undo);
    }
    void updataHandlePosition() override
    {
        // Counts the refresh and still lets the base class do it, so the handles keep following
        // the object.
        ++refreshes;
        CBaseObject::updataHandlePosition();
    }
    QList<int> ids;
    QVariantMap last;
    int refreshes = 0;
};

// An opaque one-colour picture. Tests use it directly as an object's image or save it as a PNG,
// and tell pictures apart by their size.
QImage solidPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    return image;
}

} // namespace

class TestMainWindowInsert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The callback is in place before the window exists and before anything is inserted.
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        // A document may still be open here, so all are closed while the window that owns the list
        // is alive.
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        // The 300 in docRatio is the page resolution that print-size scaling in placementByKind
        // works against.
        m_window->setDocInfo({{QStringLiteral("docName"), QStringLiteral("Sheet")},
                              {QStringLiteral("docWidth"), 800},
                              {QStringLiteral("docHeight"), 600},
                              {QStringLiteral("docRatio"), 300}});
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        QVERIFY(m_window->getCurrentPage());
        m_window->changeViewZoom(-100, false);
        // Remembered text parameters stay in the window from test to test; without this, a colour
        // set by one test would become the next one's default.
        m_window->setUserOperRecord({{QStringLiteral("textparam"), QVariantMap()}});
    }

    void cleanup() { closeAll(); }

    // Runs first: the placement counter starts with the window.
    void insertionsCascade()
    {
        IKvPage *page = m_window->getCurrentPage();
        QList<QPointF> places;
        QGraphicsView *view = page->getScene()->views().value(0);
        QVERIFY(view);
        // The whole page in view, the visible area starting left of and above it.
        view->show();
        // Larger than the 800 x 600 page, so that space remains around it. The new size takes
        // effect through events, hence the wait on the next line.
        view->resize(1200, 900);
        QTRY_VERIFY_WITH_TIMEOUT(view->viewport()->width() > 1000, 5000);
        m_window->changeViewZoom(-100, false);
        // The visible area in scene coordinates. It must start at negative values, or the test
        // could not tell placement from the page corner and placement from the corner of the view.
        const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
        QVERIFY2(visible.left() < 0 && visible.top() < 0, qPrintable(QString::number(visible.left())));
        for (int i = 0; i < 3; ++i) {
            CKVRootObject *obj = picture(40, 30);
            QVERIFY(m_window->addImageObject(obj, true, QStringLiteral("image"), 300, QStringLiteral("a.png"),
                                             QString()));
            places.append(obj->getPos());
        }
        // The n-th insertion is moved by 10 in both directions from the page corner: (0, 0), (10,
        // 10), (20, 20). An insertion made earlier through this window would shift all three.
        QCOMPARE(places, (QList<QPointF>{QPointF(0, 0), QPointF(10, 10), QPointF(20, 20)}));
        // Each insertion is one step named "Add object".
        QUndoStack *stack = page->undoStack();
        // The stack's index points past the last executed step, so the step just made is at index
        // - 1.
        QCOMPARE(stack->text(stack->index() - 1), QStringLiteral("Add object"));
        const int before = page->getAllObjects().size();
        m_framework->undo();
        QCOMPARE(page->getAllObjects().size(), before - 1);
        m_framework->redo();
        QCOMPARE(page->getAllObjects().size(), before);
    }

    void placementByKind_data()
    {
        // The expected size depends on the kind, the keep-print setting and the picture's dpi. The
        // frame row ignores proportions: 100 x 50 is stretched to 800 x 600.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keepPrint");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("atOrigin");
        // Page 800 x 600 at 300 dpi.
        QTest::newRow("frame fills the page") << "frame" << true << 72 << QSize(100, 50) << QSizeF(800, 600) << true;
        // Half the page is 400 x 300. The factors are 400/1000 = 0.4 and 300/400 = 0.75; the
        // smaller one wins and gives 400 x 160.
        QTest::newRow("big sticker into half the page")
            << "sticker" << false << 300 << QSize(1000, 400) << QSizeF(400, 160) << false;
        // Already within 400 x 300, so it is not enlarged.
        QTest::newRow("small sticker stays") << "sticker" << false << 300 << QSize(100, 50) << QSizeF(100, 50)
                                             << false;
        // With print size kept, the factor is page dpi over picture dpi: 300/150 = 2, so 100 x 50
        // becomes 200 x 100.
        QTest::newRow("150 dpi sticker, keep print") << "sticker" << true << 150 << QSize(100, 50)
                                                     << QSizeF(200, 100) << false;
        // Keeping print size at 29 dpi would make it more than 10000 wide. The row expects the
        // same 400 x 160 as the big sticker above.
        QTest::newRow("29 dpi sticker, keep print: half page rule")
            << "sticker" << true << 29 << QSize(1000, 400) << QSizeF(400, 160) << false;
        // Neither the setting nor the 150 dpi matters for this kind; print scaling applies to the
        // sticker.
        QTest::newRow("image keeps its size") << "image" << true << 150 << QSize(100, 50) << QSizeF(100, 50)
                                              << false;
    }

    void placementByKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, keepPrint);
        QFETCH(int, dpi);
        QFETCH(QSize, picture);
        QFETCH(QSizeF, size);
        QFETCH(bool, atOrigin);
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // The setting belongs to the whole application, so its old value is kept and put back
        // below, ahead of the size and position comparisons, which leave the function when they
        // fail.
        const bool keptBefore = setting->getAddObjKeepPrint();
        setting->setAddObjKeepPrint(keepPrint);
        IKvPage *page = m_window->getCurrentPage();
        m_window->setDocInfo({{QStringLiteral("docRatio"), 300}});
        const int steps = page->undoStack()->count();
        // Written with this-> because the local QSize named picture hides the member function.
        CKVRootObject *obj = this->picture(picture.width(), picture.height());
        QVERIFY(m_window->addImageObject(obj, true, kind, dpi, QStringLiteral("s.png"), QString()));
        setting->setAddObjKeepPrint(keptBefore);
        QCOMPARE(obj->getSize(), size);
        // Other rows land on a cascade point that depends on how many insertions came before, so
        // only the frame's position is fixed.
        if (atOrigin)
            QCOMPARE(obj->getPos(), QPointF(0, 0));
        QVERIFY(page->getAllObjects().contains(obj));
        // Scaling and placing together must be a single step, so that one undo takes the object
        // away completely.
        QCOMPARE(page->undoStack()->count(), steps + 1);
        m_framework->undo();
        QVERIFY(!page->getAllObjects().contains(obj));
    }

    // A drop point is used once; an object larger than the page is centred.
    void dropPointIsUsedOnce()
    {
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(m_window->setImgInsertPos(5, 5));
        CKVRootObject *big = picture(1000, 800);
        QVERIFY(m_window->addImageObject(big, true, QStringLiteral("image"), 300, QStringLiteral("b.png"), QString()));
        // Centring gives (800 - 1000) / 2 = -100 and (600 - 800) / 2 = -100, whatever the drop
        // point said.
        QCOMPARE(big->getPos(), QPointF(-100, -100));
        CKVRootObject *next = picture(10, 10);
        QVERIFY(m_window->addImageObject(next, true, QStringLiteral("image"), 300, QStringLiteral("c.png"), QString()));
        // The exact point depends on the running cascade counter, so the check is only that the
        // big picture's position is not used again.
        QVERIFY(next->getPos() != QPointF(-100, -100));
        QVERIFY(page->getAllObjects().contains(next));
    }

    // A picture without pixels cannot be placed (its size divides): refused, said, nothing added.
    void pictureWithoutSizeIsRefused()
    {
        IKvPage *page = m_window->getCurrentPage();
        const int objects = page->getAllObjects().size();
        const int steps = page->undoStack()->count();
        // The old message text is cleared, so a "z.png" found later must come from the calls
        // below.
        m_window->setMessageboxParam(QStringLiteral("text"), QString());
        // Created without an image, so it has no width or height to scale by.
        CKVRootObject *empty = m_framework->createObject(OT_IMAGE, -1, true);
        QVERIFY(empty);
        QVERIFY(!m_window->addImageObject(empty, true, QStringLiteral("sticker"), 300, QStringLiteral("z.png"),
                                          QString()));
        // Tried again with another kind and the flag off, because the refusal must not depend on
        // the sticker's scaling.
        QVERIFY(!m_window->addImageObject(empty, false, QStringLiteral("image"), 300, QStringLiteral("z.png"),
                                          QString()));
        QVERIFY(m_window->getMessageboxParam().value(QStringLiteral("text")).toString().contains(
            QStringLiteral("z.png")));
        QCOMPARE(page->getAllObjects().size(), objects);
        QCOMPARE(page->undoStack()->count(), steps);
        // A refused object never got onto the page, so it still belongs to the caller and is
        // released here.
        empty->Release();
    }

    void textDefaults_data()
    {
        QTest::addColumn<QVariantMap>("remembered");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("size");
        QTest::newRow("nothing remembered") << QVariantMap() << "#FF0000FF" << 11;
        // Shape, text and defaultword are filled with values that must not come through:
        // textDefaults expects shape 0, an empty text and the standard prompt in both rows.
        QTest::newRow("remembered colour and size, never shape or text")
            << QVariantMap{{QStringLiteral("pen_color"), QStringLiteral("#FFFF0000")},
                           {QStringLiteral("font_pointsize"), 30},
                           {QStringLiteral("shape"), 4},
                           {QStringLiteral("text"), QStringLiteral("old")},
                           {QStringLiteral("defaultword"), QStringLiteral("old word")}}
            << "#FFFF0000" << 30;
    }

    // With the eraser armed, a text box from the header goes in under the
    // select tool: the eraser's panel does not stay over the new box.
    void textBoxLeavesTheEraser()
    {
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        // Puts the program into a state other than select, so that the change made by doInsertText
        // can be seen.
        tools->setToolType(CZoToolController::ERASEBRUSH, QVariantMap(), true);
        IKvPage *page = m_window->getCurrentPage();
        m_window->doInsertText();
        QVERIFY(newestText(page));
        // The tool controller and the framework each keep their own state; both have to be back at
        // select.
        QCOMPARE(tools->getToolType(), int(CZoToolController::SELECT));
        QCOMPARE(m_framework->getOperationCode(), 91);
    }

    void textDefaults()
    {
        QFETCH(QVariantMap, remembered);
        QFETCH(QString, colour);
        QFETCH(int, size);
        m_window->setUserOperRecord({{QStringLiteral("textparam"), remembered}});
        IKvPage *page = m_window->getCurrentPage();
        // Counted before the insertion: creating the box and setting all its defaults must add up
        // to one step.
        const int steps = page->undoStack()->count();
        m_window->doInsertText();
        CKVRootObject *text = newestText(page);
        QVERIFY(text);
        QVariantMap params;
        // Fills the map with the box's current attributes; the checks below read from this copy,
        // not from the object.
        text->getAllAttributes(params);
        QCOMPARE(params.value(QStringLiteral("pen_color")).toString(), colour);
        QCOMPARE(params.value(QStringLiteral("font_pointsize")).toInt(), size);
        QCOMPARE(params.value(QStringLiteral("shape")).toInt(), 0);
        QCOMPARE(params.value(QStringLiteral("text")).toString(), QString());
        QCOMPARE(params.value(QStringLiteral("defaultword")).toString(), QStringLiteral("please input text"));
        QCOMPARE(params.value(QStringLiteral("textalignment")).toInt(), 1);
        QVERIFY(params.value(QStringLiteral("text_horizontal")).toBool());
        QCOMPARE(m_framework->getOperationCode(), 91);
        QCOMPARE(page->undoStack()->count(), steps + 1);
        m_framework->undo();
        QVERIFY(!page->getAllObjects().contains(text));
        // Redo brings back the same object, so the pointer taken before the undo is valid for the
        // check.
        m_framework->redo();
        QVERIFY(page->getAllObjects().contains(text));
        // Read again after the redo, to make sure that the remembered colour returns along with
        // the box.
        text->getAllAttributes(params);
        QCOMPARE(params.value(QStringLiteral("pen_color")).toString(), colour);
    }

    // A new text box takes the keyboard at once: the letters typed into the
    // canvas go into the box, and no tool shortcut runs on them.
    void newTextTakesTheKeyboard()
    {
        m_window->resize(1200, 900);
        m_window->show();
        // Keyboard focus is given only inside an active window, so the test cannot go on before
        // this.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_window->setPageIndex(1);
        IKvPage *page = m_window->getCurrentPage();
        QGraphicsView *view = page->getScene()->views().value(0);
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        // Starts from the select state, so that a tool shortcut triggered by a letter would show
        // as a changed code.
        m_framework->setOperationCode(91, true, 0);
        m_window->doInsertText();
        CKVRootObject *text = newestText(page);
        QVERIFY(text);
        QVERIFY(isTyping(text));
        // Editing starts at once, but focus may arrive through the event loop, so this check
        // retries.
        QTRY_VERIFY(view->hasFocus());
        const int operation = m_framework->getOperationCode();
        // The letters go to the view, as a user's would, and have to find their way to the box
        // from there.
        QTest::keyClicks(view, QStringLiteral("bvt"));
        QCOMPARE(m_framework->getOperationCode(), operation);
        QVERIFY(isTyping(text));
        // Editing is ended and the box selected afresh before the window is asked for its text.
        text->SetSpecialProperty(SP_TEXT_END_EDIT, QByteArray(), false);
        page->clearSelection();
        page->selectObject(text);
        QCOMPARE(m_window->getTextParam().value(QStringLiteral("text")).toString(), QStringLiteral("bvt"));
        m_window->hide();
    }

    // The text tool's placement: a remembered vertical text shows the vertical
    // cursor, and a new text made by a click starts from the remembered parameters.
    void textToolSeedsAndDresses()
    {
        m_window->setUserOperRecord({{QStringLiteral("textparam"),
                                      QVariantMap{{QStringLiteral("text_horizontal"), false},
                                                  {QStringLiteral("pen_color"), QStringLiteral("#00FF00")}}}});
        QSignalSpy kind(m_window, &CKVMainWindow::objectSelectionChanged);
        // This call chooses the cursor and announces the "text" panel; doInsertText2 below is the
        // one that sets operation code 300.
        m_window->doInsertTextV2();
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("text-vertical"));
        QCOMPARE(kind.last().at(0).toString(), QStringLiteral("text"));
        m_window->doInsertText2();
        QCOMPARE(m_framework->getOperationCode(), 300);
        IKvPage *page = m_window->getCurrentPage();
        // Nothing is set on this object by the test. The attributes read below were given to it
        // when it was added to the page with the text tool active.
        CKVRootObject *text = m_framework->createObject(OT_TEXT, 0, true);
        QVERIFY(page->addObject(text, QPointF(50, 60), true, false));
        QVariantMap params;
        text->getAllAttributes(params);
        QCOMPARE(params.value(QStringLiteral("pen_color")).toString(), QStringLiteral("#00FF00"));
        QVERIFY(params.value(QStringLiteral("text_init_flag")).toBool());
        QCOMPARE(params.value(QStringLiteral("defaultword")).toString(), QStringLiteral("please input text"));
        // The operation code is kept by the framework and not by the page, so code 300 would
        // otherwise still be set in the tests that follow.
        m_framework->setOperationCode(91, true, 0);
    }

    // Text typed into a new text object comes back from a saved file, where
    // a damaged text record stays a placeholder whose bytes survive.
    void typedTextAndDamagedRecordSurviveTheArchive()
    {
        IKvPage *page = m_window->getCurrentPage();
        m_window->doInsertText();
        CKVRootObject *text = newestText(page);
        QVERIFY(text);
        text->setPos(QPointF(40, 70));
        text->SetSpecialProperty(SP_TEXT_EDIT, QByteArray(), false);
        for (const QChar c : QStringLiteral("Typed")) {
            // Key code 0 with the character as text: the editor has to take the letter from the
            // event's text. Sending it through the scene straight to the item needs no focused
            // window.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            page->getScene()->sendEvent(dynamic_cast<CBaseObject *>(text), &press);
        }
        text->SetSpecialProperty(SP_TEXT_END_EDIT, QByteArray(), false);
        page->clearSelection();
        page->selectObject(text);
        QCOMPARE(m_window->getTextParam().value(QStringLiteral("text")).toString(), QStringLiteral("Typed"));

        // A record whose text part cannot be read, made into a placeholder as a load would.
        FramedRecord damaged;
        // Takes a snapshot of the finished text as a record with a header and a payload, to be
        // damaged in the next lines. The text object itself is not changed.
        QVERIFY(FramedRecordIO::fromObject(text, damaged));
        // A different guid keeps the copy from sharing the identity of the intact text on the same
        // page.
        damaged.header.guid = QStringLiteral("00112233-4455-6677-8899-aabbccddeeff");
        // Cutting six bytes off the end leaves a text part that cannot be read completely.
        // createObject must answer with a placeholder, not fail.
        damaged.payload.chop(6);
        CKVRootObject *kept = FramedRecordIO::createObject(damaged, page);
        QVERIFY(FramedRecordIO::isPlaceholder(kept));
        QVERIFY(page->addObject(kept, QPointF(0, 0), false, false));

        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("typed.qwd"));
        // save() reports success as 1.
        QCOMPARE(m_framework->getCurrentDocument()->save(path), 1);
        // Closed before reopening, so that everything checked below comes from the file. The page
        // and object pointers from above are stale after this; the record in damaged is a separate
        // value and stays usable.
        closeAll();
        m_window->openDocument(path, false, false);
        // The document may not be ready when openDocument returns, so the page is awaited.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->getCurrentPage(), 20000);
        IKvPage *opened = m_window->getCurrentPage();
        CKVRootObject *back = nullptr;
        CKVRootObject *placeholder = nullptr;
        for (CKVRootObject *obj : opened->getAllObjects()) {
            if (obj->GetType() == OT_TEXT)
                back = obj;
            // The placeholder is recognised by the record class, not by its type or position in
            // the list.
            if (FramedRecordIO::isPlaceholder(obj))
                placeholder = obj;
        }
        QVERIFY(back);
        QVariantMap params;
        back->getAllAttributes(params);
        QCOMPARE(params.value(QStringLiteral("text")).toString(), QStringLiteral("Typed"));
        QCOMPARE(back->getPos(), QPointF(40, 70));
        QVERIFY(placeholder);
        FramedRecord again;
        QVERIFY(FramedRecordIO::fromObject(placeholder, again));
        // The payload must match byte for byte, cut end included: loading and saving may neither
        // repair nor drop what cannot be read.
        QCOMPARE(again.payload, damaged.payload);
    }

    // With an SVG object selected the text goes to it, named by its key.
    void svgHandOverPassesTheKey()
    {
        IKvPage *page = m_window->getCurrentPage();
        auto *svg = new HandOverTarget;
        QVERIFY(page->addObject(svg, QPointF(0, 0), false, false));
        page->selectObject(svg);
        QCOMPARE(m_window->getSelectedObject(), svg);
        const int objects = page->getAllObjects().size();
        // The same command that adds a text box in the other tests; here the selected SVG object
        // diverts it.
        m_window->doInsertText();
        bool digits = false;
        // The key must be a plain decimal number. The conversion reports false for an empty key as
        // well, so this also proves that one was sent.
        svg->key.toULongLong(&digits);
        QVERIFY(digits);
        QCOMPARE(svg->params.value(QStringLiteral("shape")).toInt(), 0);
        // The hand-over replaces the insertion, so no text box may appear beside the SVG object.
        QCOMPARE(page->getAllObjects().size(), objects);
    }

    void elementAttributes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<int>("refreshes");
        // A preview reaches the object and refreshes its handles but must leave the defaults
        // alone; the confirm row differs only in the remembered column.
        QTest::newRow("preview") << "preview" << int(ATTR_ELEMENT) << false << 1;
        QTest::newRow("confirm") << "confirm" << int(ATTR_ELEMENT) << true << 1;
        QTest::newRow("fill") << "preview" << int(ATTR_ELEMENT_FILL) << false << 1;
        QTest::newRow("kind 5: no handle refresh") << "preview" << int(ATTR_JUST_ADDED) << false << 0;
    }

    // The selected SVG object gets the parameters with their kind; only a
    // confirmed edit becomes the current shape type's defaults.
    void elementAttributes()
    {
        QFETCH(QString, action);
        QFETCH(int, kind);
        QFETCH(bool, remembered);
        QFETCH(int, refreshes);
        IKvPage *page = m_window->getCurrentPage();
        auto *svg = new ElementTarget;
        QVERIFY(page->addObject(svg, QPointF(0, 0), false, false));
        page->selectObject(svg);
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // The defaults are kept per shape type, so the same type is read before and after the
        // edit.
        const int shapeType = setting->getShapeType();
        const QVariantMap before = setting->getShapeTypeAttributes(shapeType);
        const QVariantMap params{{QStringLiteral("action"), action}, {QStringLiteral("stroke"), 7}};
        // Adding and selecting the object may already have caused refreshes or attribute calls, so
        // both records start again here.
        svg->refreshes = 0;
        svg->ids.clear();
        // Filling has its own method, which takes no kind; the check on ids shows that it supplies
        // ATTR_ELEMENT_FILL itself.
        if (kind == int(ATTR_ELEMENT_FILL))
            m_window->setElementFillAttributes(params);
        else
            m_window->setElementAttribute(params, kind);
        QCOMPARE(svg->ids, QList<int>{kind});
        // The test's map has no record_type. The window adds it, so the receiver can read the kind
        // from the parameters too.
        QCOMPARE(svg->last.value(QStringLiteral("record_type")).toInt(), kind);
        QCOMPARE(svg->last.value(QStringLiteral("stroke")).toInt(), 7);
        QCOMPARE(svg->refreshes, refreshes);
        const QVariantMap after = setting->getShapeTypeAttributes(shapeType);
        // One comparison serves both cases: changed defaults for confirm, unchanged ones for the
        // other rows.
        QCOMPARE(after != before, remembered);
    }

    // What the picture commands do with the chosen file: the picture at the
    // next cascade point, its kind announced, the select tool back.
    void pictureCommandPlacesTheFile()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("chosen.png"));
        QVERIFY(solidPicture(30, 20).save(path));
        // Has the name of a picture but not the content, so loading fails at decoding and not at a
        // missing file.
        const QString broken = folder.write(QStringLiteral("broken.png"), QByteArray("not a picture"));
        IKvPage *page = m_window->getCurrentPage();
        const int objects = page->getAllObjects().size();
        QSignalSpy kind(m_window, &CKVMainWindow::objectSelectionChanged);
        // Leaves the select state first; otherwise the check for 91 at the end would prove
        // nothing.
        m_framework->setOperationCode(300, true, 0);
        m_window->insertPictureFile(path, QStringLiteral("sticker"));
        QCOMPARE(page->getAllObjects().size(), objects + 1);
        // The newest object comes first in this list, so index 0 is the picture just inserted. Its
        // size shows that it came from the chosen file.
        QCOMPARE(page->getObjectsNewestFirst().value(0)->getImageSize(), QSize(30, 20));
        // The layer list shows the file's name, not a default one.
        QCOMPARE(page->getObjectsNewestFirst().value(0)->getOtherParams(QStringLiteral("object_name")).toString(),
                 QStringLiteral("chosen"));
        QCOMPARE(kind.last().at(0).toString(), QStringLiteral("sticker"));
        QCOMPARE(m_framework->getOperationCode(), 91);
        // A file that is no picture adds nothing; the select tool still comes back.
        m_framework->setOperationCode(300, true, 0);
        m_window->insertPictureFile(broken, QStringLiteral("image"));
        QCOMPARE(page->getAllObjects().size(), objects + 1);
        QCOMPARE(m_framework->getOperationCode(), 91);
    }

    // The files of one drop go in together once the drop is handled: each a
    // picture of its own, in the drop's order, a damaged one left out.
    void droppedFilesGoInTogether()
    {
        vmctest::TempFolder folder;
        const QString first = folder.file(QStringLiteral("first.png"));
        const QString second = folder.file(QStringLiteral("second.png"));
        // The two pictures differ in size, which is how the checks below recognise them.
        QVERIFY(solidPicture(30, 20).save(first));
        QVERIFY(solidPicture(16, 12).save(second));
        const QString broken = folder.write(QStringLiteral("broken.png"), QByteArray("not a picture"));
        IKvPage *page = m_window->getCurrentPage();
        const int objects = page->getAllObjects().size();
        // All three use the same drop point, with the damaged file in the middle, so the test also
        // shows that it does not stop the one after it.
        m_window->insertDroppedImage(first, QPoint(10, 10));
        m_window->insertDroppedImage(broken, QPoint(10, 10));
        m_window->insertDroppedImage(second, QPoint(10, 10));
        // The pictures are not expected as soon as the calls return, so the count is awaited:
        // three files, one damaged, two more objects.
        QTRY_COMPARE_WITH_TIMEOUT(page->getAllObjects().size(), objects + 2, 20000);
        // Newest first turns the drop's order round: the second file is at index 0 and the first
        // at index 1.
        QCOMPARE(page->getObjectsNewestFirst().value(0)->getImageSize(), QSize(16, 12));
        QCOMPARE(page->getObjectsNewestFirst().value(1)->getImageSize(), QSize(30, 20));
    }

    // Preview without a step, confirm as one step that undoes to the snapshot.
    void otherParametersConfirmOnce()
    {
        IKvPage *page = m_window->getCurrentPage();
        CKVRootObject *obj = picture(20, 20);
        QVERIFY(m_window->addImageObject(obj, true, QStringLiteral("image"), 300, QStringLiteral("o.png"), QString()));
        page->clearSelection();
        page->selectObject(obj);
        // A known starting value, set before the steps are counted; the undo at the end has to
        // come back to it.
        obj->setOtherParams(QStringLiteral("shadow_enable"), false);
        const int steps = page->undoStack()->count();
        m_window->setOtherParam({{QStringLiteral("shadow_enable"), true}}); // no action: nothing
        QCOMPARE(obj->getOtherParams(QStringLiteral("shadow_enable")).toBool(), false);
        // Marks the start of the edit. The state at this point, with the shadow off, is what the
        // confirmed step later undoes to.
        m_window->setOtherParam({{QStringLiteral("action"), QStringLiteral("startview")}});
        m_window->setOtherParam({{QStringLiteral("action"), QStringLiteral("preview")},
                                 {QStringLiteral("shadow_enable"), true}});
        // The preview may change the object but not the undo stack.
        QCOMPARE(page->undoStack()->count(), steps);
        // The edit was begun through setOtherParam and is confirmed through the SVG variant, so
        // both must work on the same pending edit.
        m_window->setSvgOtherParam({{QStringLiteral("action"), QStringLiteral("confirm")},
                                    {QStringLiteral("shadow_enable"), true}},
                                   true);
        QCOMPARE(page->undoStack()->count(), steps + 1);
        QCOMPARE(obj->getOtherParams(QStringLiteral("shadow_enable")).toBool(), true);
        // The window's own shadow attributes follow the confirmed value as well.
        QCOMPARE(m_window->shadowAttribute().value(QStringLiteral("shadow_enable")).toBool(), true);
        m_framework->undo();
        // Back to false and not to the previewed true: the step was recorded against the starting
        // state, not against the last preview.
        QCOMPARE(obj->getOtherParams(QStringLiteral("shadow_enable")).toBool(), false);
    }

private:
    // Makes a picture object that is not on a page yet; addImageObject does the placing.
    CKVRootObject *picture(int w, int h) { return m_framework->createImageObject(OT_IMAGE, solidPicture(w, h), -1, true); }

    // The text is being edited (it takes typed letters).
    static bool isTyping(CKVRootObject *text)
    {
        // The stream serves both as question and as answer: a qint32 of 0 goes in, and the object
        // writes a bool to the same buffer. It is opened for reading and writing for that reason.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(0);
        }
        QDataStream in(&bytes, QIODevice::ReadWrite);
        // An object that does not answer this property counts as not being edited.
        if (!text->GetSpecialProperty(SP_TEXT_EDIT, in))
            return false;
        // The call has moved the stream's position, and the answer is read from the beginning of
        // the buffer.
        in.device()->seek(0);
        bool answer = false;
        in >> answer;
        return answer;
    }

    // Goes through the objects from newest to oldest, so a text added earlier is not mistaken for
    // the one just inserted. Returns null when the page has no text.
    static CKVRootObject *newestText(IKvPage *page)
    {
        for (CKVRootObject *obj : page->getObjectsNewestFirst()) {
            if (obj->GetType() == OT_TEXT)
                return obj;
        }
        return nullptr;
    }

    void closeAll()
    {
        // Always closes the first document, since the others move up. The loop ends only if each
        // call really removes one, so the modified flag is cleared beforehand.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // The framework is given this object's address in initTestCase, so it is a member and lives as
    // long as the test class, not just for one function.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowInsert)
#include "tst_mainwindow_insert.moc"
