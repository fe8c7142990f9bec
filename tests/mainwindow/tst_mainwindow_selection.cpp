/*
 * Checks how the main window reacts when objects on a page are selected: which panel kind it
 * announces, how many objects it reports, and which cursor, position, arrange and settings results
 * follow. One window and one tool controller serve the whole run, while init() gives each test a
 * new document and page and puts the tool back to select. A typical test puts an object on the
 * page, attaches signal spies, selects the object and polls until selectionCountChanged has come.
 * The spies have to exist before the selection, because they record only what is emitted after
 * their creation.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "document/LayerListController.h"
#include "canvas/ZoToolController.h"
#include "media/KVSoundController.h"
#include "vpfront/KVAnimatedController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QGraphicsItem>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Takes its type and subtype from the constructor, so that one class can stand for whatever kind a
// data row names, with no real picture, sound or video behind it.
class KindObject : public CBaseObject
{
public:
    KindObject(int type, int subType)
    {
        setObjectType(type);
        SetSubType(subType);
    }
};

// A page object whose settings report holds one row.
class SettingObject : public KindObject
{
public:
    explicit SettingObject(int type) : KindObject(type, 0) {}
    // The report is a fixed JSON text, so a test can recognise the row in the panel by its id,
    // idColor, and by a list size of one.
    bool GetSettingJson(QString &out) override
    {
        out = QStringLiteral("{\"settings\":[{\"id\":\"idColor\",\"value\":\"#ff0000\"}]}");
        return true;
    }
};

// A page object that writes down the tool panels it is asked to show.
class PanelObject : public KindObject
{
public:
    PanelObject() : KindObject(OT_IMAGE, 0) {}
    // Adds one entry per call, with the panels of that call joined by commas. The number of
    // entries is therefore the number of requests, and a request without panels still leaves an
    // empty string in the list.
    void showToolPanel(const QStringList &panels) override { shown.append(panels.join(QLatin1Char(','))); }
    QStringList shown;
};

} // namespace

class TestMainWindowSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The application instance and the program are started before the window is built;
        // cleanupTestCase() goes the other way round and deletes the window before the program
        // stops.
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        // The document is made current before its view is created and the page fetched, since
        // getCurrentPage() has to answer for this document and not for an earlier one.
        m_framework->setCurrentDocument(m_document);
        m_window->createGraphicsView(m_document);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        m_tools->setToolType(CZoToolController::SELECT);
    }

    void cleanup()
    {
        // The selection is dropped while the page still exists. After the document is closed
        // m_page must not be used until init() has fetched a new one.
        m_page->clearSelection();
        m_framework->closeDocument(m_document);
    }

    void kindPerType_data()
    {
        // The kind is the text sent with objectSelectionChanged, the count is the result of
        // selectObjCount(). They are independent: the svg and phantom rows expect a kind together
        // with a count of 0.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subType");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("count");
        // The casts to int are needed because QTest wants each value in exactly the type of its
        // column, and an enumerator is not an int there.
        QTest::newRow("image") << int(OT_IMAGE) << 0 << "image" << 1;
        // Same type as the row before, but subtype 100 turns the kind from image into selection,
        // so the type alone does not decide.
        QTest::newRow("image selection") << int(OT_IMAGE) << 100 << "selection" << 1;
        QTest::newRow("text") << int(OT_TEXT) << 0 << "text" << 1;
        QTest::newRow("art text") << int(OT_ART_TEXT) << 0 << "arttext" << 1;
        QTest::newRow("scribble") << int(OT_BASE_SCRIBBLE) << 0 << "object" << 1;
        QTest::newRow("line") << int(OT_SIMPLE_LINE) << 0 << "signset" << 1;
        QTest::newRow("svg") << int(OT_SVG) << 0 << "sign" << 0;
        QTest::newRow("phantom") << int(OT_STAMP_SCRIBBLE) << 0 << "phantom" << 0;
        QTest::newRow("sound") << int(OT_SOUND) << 0 << "sound" << 1;
        QTest::newRow("video") << int(OT_VIDEO) << 0 << "video" << 1;
        QTest::newRow("math tool") << int(OT_MATH_TOOL) << 0 << "eduobjui" << 1;
        QTest::newRow("adjustment layer") << int(OT_EFFECTLAYER) << 0 << "object" << 1;
        QTest::newRow("other") << int(OT_LINE) << 0 << "object" << 1;
    }

    void kindPerType()
    {
        QFETCH(int, type);
        QFETCH(int, subType);
        QFETCH(QString, kind);
        QFETCH(int, count);
        CKVRootObject *obj = add(type, subType);
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);
        QSignalSpy counts(m_window, &CKVMainWindow::selectionCountChanged);
        m_page->selectObject(obj);
        // Polls with the event loop running, so the test holds whether the window reacts at once
        // or later. The checks below need the reaction to have finished.
        QTRY_VERIFY(!counts.isEmpty());
        // The signal gives the plain number of selected objects, hence 1 for each row, even for
        // svg, where selectObjCount() gives 0.
        QCOMPARE(counts.last().at(0).toInt(), 1);
        QVERIFY(!kinds.isEmpty());
        QCOMPARE(kinds.last().at(0).toString(), kind);
        QCOMPARE(m_window->currentObject(), obj);
        QCOMPARE(m_window->getSelectedObject(), obj);
        QCOMPARE(m_window->selectObjCount(), count);
        QCOMPARE(m_window->findObjectById(obj->getObjectKey()), obj);
        // With a single object the id list is just its key, without a separator.
        QCOMPARE(m_window->getSelectedObjectIds(), obj->getObjectKey());
    }

    // One selected group counts as 0 and announces no kind, yet two groups count as 2, not as 0 or
    // 1. The special case is thus a group that is selected alone.
    void groupsCountAloneAsNothing()
    {
        CKVRootObject *first = m_page->createEmptyGroup(QStringLiteral("a"));
        CKVRootObject *second = m_page->createEmptyGroup(QStringLiteral("b"));
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);
        QSignalSpy counts(m_window, &CKVMainWindow::selectionCountChanged);
        m_page->selectObject(first);
        QTRY_VERIFY(!counts.isEmpty());
        QCOMPARE(m_window->selectObjCount(), 0);
        // An absent signal proves something only after the poll above has shown that the selection
        // was handled.
        QVERIFY(kinds.isEmpty());
        m_page->selectObject(second, true);
        QTRY_COMPARE(counts.last().at(0).toInt(), 2);
        QCOMPARE(m_window->selectObjCount(), 2);
        QCOMPARE(m_window->selectObjCountForStyle(), 2);
    }

    void lockedObjectShowsTheCanvasPanel()
    {
        CKVRootObject *obj = add(OT_IMAGE, 0);
        // Locked before it is selected, because the panel is chosen when the selection is handled.
        // Unlocked, the same type gives the kind image, as in kindPerType().
        obj->setLocked(true, false, false);
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);
        QSignalSpy tail(m_window, &CKVMainWindow::notifyObjectSelectionChanged);
        QSignalSpy counts(m_window, &CKVMainWindow::selectionCountChanged);
        m_page->selectObject(obj);
        QTRY_VERIFY(!counts.isEmpty());
        QCOMPARE(kinds.last().at(0).toString(), QStringLiteral("adjustcanvas"));
        QCOMPARE(tail.count(), 0);
    }

    // The settings' tool-bar switch asks the first selected object for its
    // tool panel, with the keys of the whole selection; without a selection
    // nothing is asked.
    void toolBarSwitchShowsTheToolPanel()
    {
        auto *first = new PanelObject;
        auto *second = new PanelObject;
        QVERIFY(m_page->addObject(first, QPointF(), false, false));
        QVERIFY(m_page->addObject(second, QPointF(), false, false));
        m_window->onShowToolBarChanged(true);
        QVERIFY(first->shown.isEmpty() && second->shown.isEmpty());
        QSignalSpy counts(m_window, &CKVMainWindow::selectionCountChanged);
        m_page->selectObject(first);
        m_page->selectObject(second, true);
        // The selection's own reaction has run.
        QTRY_VERIFY(!counts.isEmpty() && counts.last().at(0).toInt() == 2);
        // Selecting may itself have asked for panels. These entries are dropped, so that what is
        // left comes from the switch alone.
        first->shown.clear();
        second->shown.clear();
        m_window->onShowToolBarChanged(false);
        const QList<CKVRootObject *> selected = m_page->getSelectedObjects();
        QCOMPARE(selected.size(), 2);
        // The page decides the order of its selection, so the test takes the first object from the
        // page's list and does not assume that it is the one selected first.
        CKVRootObject *lead = selected.first();
        const QString keys = selected.at(0)->getObjectKey() + QLatin1Char(',') + selected.at(1)->getObjectKey();
        // Comparing the whole list also proves that the lead was asked exactly once, even though
        // the switch was turned off here and not on.
        QCOMPARE((lead == first ? first : second)->shown, QStringList{keys});
        QVERIFY((lead == first ? second : first)->shown.isEmpty());
    }

    void emptySelectionUnderTheSliceToolDoesNothing()
    {
        CKVRootObject *obj = add(OT_IMAGE, 0);
        QSignalSpy counts(m_window, &CKVMainWindow::selectionCountChanged);
        m_page->selectObject(obj);
        QTRY_COMPARE(counts.count(), 1);
        m_tools->setToolType(CZoToolController::CUT_SLICE);
        // Created only after the image has been selected, so that the kind announced for the image
        // is not counted.
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);
        // The handler is called directly with an empty list, while the image stays selected on the
        // page. Both counts can be compared straight away, as before the call they were 1 and 0.
        m_window->onSelectedObjectsChanged({});
        QCOMPARE(counts.count(), 1);
        QCOMPARE(kinds.count(), 0);
        // Puts the ordinary tool back before cleanup() clears the selection. If a check above
        // fails, this line is skipped and init() restores the tool for the next test.
        m_tools->setToolType(CZoToolController::SELECT);
    }

    void svgContext_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subType");
        QTest::addColumn<bool>("svg");
        QTest::newRow("svg object") << int(OT_SVG) << 0 << true;
        // OT_MATH counts as svg only with the bezier subtype; the next row has the same type with
        // subtype 0 and expects false.
        QTest::newRow("bezier path") << int(OT_MATH) << int(OT_BEZIER_PEN) << true;
        QTest::newRow("math object") << int(OT_MATH) << 0 << false;
        QTest::newRow("image") << int(OT_IMAGE) << 0 << false;
    }

    void svgContext()
    {
        QFETCH(int, type);
        QFETCH(int, subType);
        QFETCH(bool, svg);
        CKVRootObject *obj = add(type, subType);
        QCOMPARE(m_window->isSvgType(obj), svg);
        // add() does not select the object, so the calls without an argument have no svg context
        // to report, even in the rows where the object itself is one.
        QVERIFY(!m_window->isSvgType());
        QVERIFY(!m_window->getRootObject());
    }

    void objectPositionIsTheClientCentre()
    {
        CKVRootObject *obj = add(OT_IMAGE, 0);
        obj->setPos(QPointF(100, 50), false);
        obj->setSize(QSizeF(40, 20), false, true);
        QSignalSpy position(m_window, &CKVMainWindow::objectPositionChanged);
        m_window->notifyObjectPosition(obj);
        QCOMPARE(position.count(), 1);
        // The expected centre is worked out from the object, in scene coordinates if it has a
        // graphics item, so the test does not depend on where the client rectangle starts relative
        // to the position.
        const QPointF centre = obj->GetGraphicsItemPtr()
                                   ? obj->GetGraphicsItemPtr()->mapToScene(obj->getClientRect().center())
                                   : obj->getClientRect().center();
        // The signal carries whole numbers; int() cuts the fraction off, so a centre at 120.7
        // would be expected as 120.
        QCOMPARE(position.at(0).at(1).toInt(), int(centre.x()));
        QCOMPARE(position.at(0).at(2).toInt(), int(centre.y()));
        QCOMPARE(position.at(0).at(3).toInt(), 40);
        // A null object is accepted and emits nothing, so the count stays at 1.
        m_window->notifyObjectPosition(nullptr);
        QCOMPARE(position.count(), 1);
    }

    void elementSelectionNotice_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<bool>("announced");
        QTest::newRow("selected under sign") << 9 << QVariantMap{{"bSelected", true}} << true;
        QTest::newRow("deselected under sign") << 9 << QVariantMap() << false;
        // Deselecting is announced under this tool but not under the one in the row before. The
        // parameters lack bSelected, which the window has to add.
        QTest::newRow("deselected under select") << 0 << QVariantMap{{"undo", 1}} << true;
    }

    void elementSelectionNotice()
    {
        QFETCH(int, tool);
        QFETCH(QVariantMap, params);
        QFETCH(bool, announced);
        m_tools->setToolType(tool);
        QSignalSpy selection(m_window, &CKVMainWindow::svgElementSelectionChanged);
        m_window->elementNotice(0, params);
        QCOMPARE(selection.count(), announced ? 1 : 0);
        if (announced) {
            const QVariantMap sent = selection.at(0).at(0).toMap();
            QVERIFY(sent.contains(QStringLiteral("bSelected")));
            // A missing key would give an invalid variant with another type, so this checks both
            // that signType is present and that it is a string.
            QCOMPARE(sent.value(QStringLiteral("signType")).userType(), int(QMetaType::QString));
        }
        QSignalSpy pen(m_window, &CKVMainWindow::switchToPenActionWhenDoubleClicked);
        QSignalSpy back(m_window, &CKVMainWindow::autoSwitchToSelectionAction);
        // Three notices are sent and each of the two signals is expected once in total. The last
        // code raises neither signal a second time.
        m_window->elementNotice(1, {});
        m_window->elementNotice(2, {});
        m_window->elementNotice(9, {});
        QCOMPARE(pen.count(), 1);
        QCOMPARE(back.count(), 1);
        m_tools->setToolType(CZoToolController::SELECT);
    }

    void cursorPerHandle_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("6") << 6 << 0.0 << "SizeFDiagCursor";
        // At 44.6 degrees, just short of an eighth of a turn, handle 10 still has the cursor that
        // handle 6 has unturned. Elsewhere in the table, too, handles four apart share a cursor.
        QTest::newRow("10 rotated 44.6") << 10 << 44.6 << "SizeFDiagCursor";
        QTest::newRow("8") << 8 << 0.0 << "SizeBDiagCursor";
        QTest::newRow("12") << 12 << 0.0 << "SizeBDiagCursor";
        QTest::newRow("7") << 7 << 0.0 << "SizeVerCursor";
        QTest::newRow("11") << 11 << 0.0 << "SizeVerCursor";
        QTest::newRow("9") << 9 << 0.0 << "SizeHorCursor";
        QTest::newRow("13") << 13 << 0.0 << "SizeHorCursor";
        QTest::newRow("other handle") << 3 << 0.0 << "select";
    }

    void cursorPerHandle()
    {
        QFETCH(int, handle);
        QFETCH(double, rotation);
        QFETCH(QString, cursor);
        CKVRootObject *obj = add(OT_IMAGE, 0);
        obj->setOtherParams(QStringLiteral("rotate_angle"), rotation);
        // Returns the name to the one that belongs to the current tool. The row for handle 3 needs
        // this known start, because it expects select to be the name after resizing as well.
        m_window->feedbackEnd();
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("select"));
        m_window->resizeFeedback(handle, obj);
        // Only the beginning of the name is compared, so a cursor name may carry a suffix after
        // the expected text.
        QVERIFY2(m_window->currentCursorName().startsWith(cursor), qPrintable(m_window->currentCursorName()));
        m_window->rotateFeedback(0, obj);
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("rotate"));
        m_window->moveFeedback(0, obj);
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("moveshape"));
        // Under the sign tool the same feedbackEnd() gives shape_create, which shows that the
        // resting cursor depends on the tool and is not a fixed name.
        m_tools->setToolType(CZoToolController::SIGN);
        m_window->feedbackEnd();
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("shape_create"));
        m_tools->setToolType(CZoToolController::SELECT);
    }

    void groupArrangeButtons()
    {
        CKVRootObject *lower = m_page->createEmptyGroup(QStringLiteral("lower"));
        // The layer list is refreshed and its pending work awaited before the selection, so that
        // the arrange state is worked out from a settled list.
        m_window->layerListController()->updateAllLayers();
        QTRY_VERIFY(!m_window->layerListController()->isRefreshPending());
        QSignalSpy order(m_window, &CKVMainWindow::notifyUpdateAdjustOrder);
        m_page->selectObject(lower);
        QTRY_COMPARE(order.count(), 1);
        // Four flags in two pairs. A group that is alone has nothing to change places with, so all
        // are off; with a second group the upper one turns on the last pair and the lower one the
        // first pair.
        QCOMPARE(order.last(), (QVariantList{false, false, false, false}));

        CKVRootObject *upper = m_page->createEmptyGroup(QStringLiteral("upper"));
        m_window->layerListController()->updateAllLayers();
        QTRY_VERIFY(!m_window->layerListController()->isRefreshPending());
        m_page->selectObject(upper);
        QTRY_COMPARE(order.count(), 2);
        QCOMPARE(order.last(), (QVariantList{false, false, true, true}));
        m_page->selectObject(lower);
        QTRY_COMPARE(order.count(), 3);
        QCOMPARE(order.last(), (QVariantList{true, true, false, false}));
        m_page->selectObject(upper, true);
        QTRY_COMPARE(order.count(), 4);
        // With both groups selected all four flags are off again, though either group alone has
        // two of them on.
        QCOMPARE(order.last(), (QVariantList{false, false, false, false}));
    }

    void mediaAndCostumePanelsFollowTheSelection()
    {
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        // The check for an empty costume key below relies on no earlier test here selecting an
        // animated image, because that editor keeps its last object even after the selection is
        // cleared.
        auto *sound = new SettingObject(OT_SOUND);
        QVERIFY(m_page->addObject(sound, QPointF(), false, false));
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);
        m_page->selectObject(sound);
        QTRY_VERIFY(!kinds.isEmpty());
        QCOMPARE(kinds.last().at(0).toString(), QStringLiteral("sound"));
        QCOMPARE(instance->getSoundController()->rootObjectKey(), sound->getObjectKey());
        // The costume editor keeps none but an animated image.
        QVERIFY(instance->getAnimatedController()->rootObjectKey().isEmpty());

        auto *animated = new SettingObject(OT_ANIMATED_IMAGE);
        QVERIFY(m_page->addObject(animated, QPointF(), false, false));
        m_page->selectObject(animated);
        // Compares the last kind and not the number of signals, since the spy already holds the
        // one for the sound object.
        QTRY_COMPARE(kinds.last().at(0).toString(), QStringLiteral("animatedSetting"));
        QCOMPARE(instance->getAnimatedController()->rootObjectKey(), animated->getObjectKey());

        // An empty selection forgets the sound panel's object, the costume editor keeps its last.
        m_page->clearSelection();
        QTRY_VERIFY(instance->getSoundController()->rootObjectKey().isEmpty());
        QCOMPARE(instance->getAnimatedController()->rootObjectKey(), animated->getObjectKey());
    }

    void teachingObjectSettingsReachThePanel()
    {
        auto *tool = new SettingObject(OT_MATH_TOOL);
        QVERIFY(m_page->addObject(tool, QPointF(), false, false));
        QSignalSpy rows(m_window, &CKVMainWindow::eduObjSettingListChanged);
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);
        m_page->selectObject(tool);
        QTRY_VERIFY(!kinds.isEmpty());
        QCOMPARE(kinds.last().at(0).toString(), QStringLiteral("eduobjui"));
        // One selection sends the list signal twice. The number is exact, so an added or dropped
        // emission in the window shows up here.
        QCOMPARE(rows.count(), 2);
        const QVariantList settings = m_window->eduObjSettingList();
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings.first().toMap().value(QStringLiteral("id")).toString(), QStringLiteral("idColor"));
        QVERIFY(!m_window->isEnableObjectMotion());
    }

    void artTextInsideAnSvgObjectIsTheSvgsOwn()
    {
        CKVRootObject *svg = add(OT_SVG, 0);
        CKVRootObject *text = add(OT_ART_TEXT, 0);
        // Moves the text into the svg object. A free art text announces the kind arttext, as in
        // kindPerType(); inside the svg it is still counted as selected but announces no kind.
        QVERIFY(m_page->moveObjectsInStack(svg, nullptr, {text}, false, QString(), false));
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);
        QSignalSpy counts(m_window, &CKVMainWindow::selectionCountChanged);
        QSignalSpy tail(m_window, &CKVMainWindow::selectObjCountChanged);
        m_page->selectObject(text);
        QTRY_VERIFY(!counts.isEmpty());
        QVERIFY(kinds.isEmpty());
        QVERIFY(tail.isEmpty());
    }

private:
    // Puts a new object on the page without selecting it and returns null if the page refuses it.
    CKVRootObject *add(int type, int subType)
    {
        auto *obj = new KindObject(type, subType);
        if (!m_page->addObject(obj, QPointF(), false, false)) {
            // A refused object belongs to nobody else, so it is released here; the tests do not
            // release an accepted one.
            obj->Release();
            return nullptr;
        }
        return obj;
    }

    IFramework *m_framework = nullptr;
    // Created and deleted by this class. The framework, tool controller, document and page
    // pointers are borrowed, and the last two change with each test.
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
};

VMC_TEST_CLASS(TestMainWindowSelection)
#include "tst_mainwindow_selection.moc"
