/*
 * Tests the canvas view and the main window around it: labels, style, zoom and Space handling,
 * context menus, layer index, cursors and the attribute records behind the panels. The first class
 * shares one window but makes a new document, view and page for each test or data row. Its usual
 * path is to add a RecordObject with prepared attributes, select it, wait for the window's signal
 * and read the record the window built. The second class has a window of its own, because it
 * checks what the first request for the shape record does.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/LocalCacheManage.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/DrawPanel.h"
#include "util/KVAppSetting.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QDataStream>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// A page object of a given kind whose attributes and other parameters the test sets.
class RecordObject : public CBaseObject
{
public:
    explicit RecordObject(int type) { setObjectType(type); }
    // Hands out exactly the map the test has set, so the window's record can be traced back to
    // known input. An empty map still counts as success.
    bool getAllAttributes(QVariantMap &out) override
    {
        out = attributes;
        return true;
    }
    // Replaces the size of the base class, so position label and size signal can be checked
    // against a plain field.
    QSizeF getSize() override { return size; }
    // Keeps the tool parameter maps it is handed (special property 203).
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        // Other properties keep their normal handling. The tool parameters stop here and do not
        // reach the base class, which would read the same stream.
        if (id != SP_IMAGE_TOOL_PARAMS)
            return CBaseObject::SetSpecialProperty(id, stream, flag);
        QVariantMap params;
        stream >> params;
        toolParams.append(params);
        // The map is kept even if reading failed; the result then tells the caller about the
        // damage.
        return stream.status() == QDataStream::Ok;
    }

    QVariantMap attributes;
    QSizeF size{40, 20};
    // One entry for each hand-over, so a test can also see that nothing was sent or that it was
    // sent twice.
    QList<QVariantMap> toolParams;
};

// Writes a fill in its own stream format, the form in which an object reports it under fill_data.
// The window has to read it back to get the single fill keys.
QByteArray fillBytes(const CPageBgProp &fill)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    fill.save(out);
    return bytes;
}

// Delivers the key straight to the target, whatever widget has the focus, and returns when it has
// been handled. The flag marks the event as one made by a held key.
void sendKey(QWidget *target, QEvent::Type type, Qt::Key key, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// Window and framework last for the whole class; document, view and page belong to a single test.
// Operation code, caches, mask type and layout settings are not reset by init(), so tests that
// change them put them back.
class TestMainWindowCanvasView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        m_window = new CKVMainWindow;
        m_window->setGeometry(0, 0, 1600, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // The window goes before the program it works with is stopped.
    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // Runs before each data row as well. The document is made current before its view is created,
    // and the page is then read through the window, which also shows that the window has switched
    // to the new document.
    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_view = m_window->createGraphicsView(m_document);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        // Both are needed for the edit page: the Space key goes by the page index, the rulers by
        // the page name.
        m_window->setPageIndex(1);
        m_window->setCurrentPage(QStringLiteral("KvImageCombine"));
        m_tools->setToolType(CZoToolController::SELECT);
        m_framework->setZoom(1.0f, false);
    }

    // The selection is cleared while the page still exists. Documents a test has opened in
    // addition are closed after the main one, also when the test has failed.
    void cleanup()
    {
        m_page->clearSelection();
        m_framework->closeDocument(m_document);
        for (IDocument *extra : qAsConst(m_extraDocuments))
            m_framework->closeDocument(extra);
        m_extraDocuments.clear();
    }

    void styleSheetScaling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("scaled");
        // Pixel values are multiplied: 8px at 1.5 becomes 12px. The rows further down fix the
        // limits: a value of four digits and a value without px both stay as they are.
        QTest::newRow("width") << "QScrollBar{width:8px;}" << "width:" << 1.5 << "QScrollBar{width:12px;}";
        QTest::newRow("four digits stay") << "a{height:1000px;}" << "height:" << 1.5 << "a{height:1000px;}";
        // The key is found as plain text, so width: also matches the end of min-width: and both
        // values are scaled.
        QTest::newRow("inside a longer key") << "a{min-width:8px; width:8px;}" << "width:" << 1.5
                                             << "a{min-width:12px; width:12px;}";
        // A value that is left alone must not end the search: 1000px stays, and the 10px behind it
        // still becomes 20px.
        QTest::newRow("after a long value") << "a{width:1000px;} b{width:10px;}" << "width:" << 2.0
                                            << "a{width:1000px;} b{width:20px;}";
        QTest::newRow("no unit") << "a{width:8;}" << "width:" << 2.0 << "a{width:8;}";
        QTest::newRow("ratio one") << "a{width:8px;}" << "width:" << 1.0 << "a{width:8px;}";
    }

    void styleSheetScaling()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(double, ratio);
        QFETCH(QString, scaled);
        QCOMPARE(CKVGraphicsView::scaleStyleSheetValues(text, key, ratio), scaled);
    }

    void missingStyleSheetIsEmpty()
    {
        // A file that cannot be opened gives an empty string, so a missing style is no error for
        // the caller.
        QCOMPARE(CKVGraphicsView::loadScaledStyleSheet(QStringLiteral("/nonexistent/scrollbar_h.qss"),
                                                       QStringLiteral("height:"), 1.0),
                 QString());
    }

    void viewHasItsBarsLabelsAndStyle()
    {
        QVERIFY(m_view->positionLabel());
        QVERIFY(m_view->documentLabel());
        QCOMPARE(m_view->positionLabel()->parentWidget(), m_view->horizontalScrollBar());
        QCOMPARE(m_view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(m_view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(m_view->styleSheet(), QStringLiteral("QGraphicsView { background-color: rgb(0,0,0); border:0px;}"));
        // The document label starts on the position label's last column.
        QCOMPARE(m_view->documentLabel()->x(), m_view->positionLabel()->geometry().right());
    }

    void documentLabel_data()
    {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("text");
        // The name is cut at its last dot, so a.b.png becomes a.b. A name without a dot stays
        // whole, and a missing value is written as undefined.
        QTest::newRow("two dots") << QVariantMap{{"docName", "a.b.png"}, {"docWidth", 800}, {"docHeight", 600},
                                                 {"docRatio", 72}}
                                  << "a.b ( 800 * 600 pixel @ 72 dpi )";
        QTest::newRow("no dot, no resolution") << QVariantMap{{"docName", "plain"}, {"docWidth", 1}, {"docHeight", 2}}
                                               << "plain ( 1 * 2 pixel @ undefined dpi )";
        QTest::newRow("nothing") << QVariantMap() << "undefined ( undefined * undefined pixel @ undefined dpi )";
    }

    void documentLabel()
    {
        QFETCH(QVariantMap, info);
        QFETCH(QString, text);
        // Without an object the position label must be empty, while the document label is still
        // filled.
        m_view->updateInfoLabel(nullptr, info);
        QCOMPARE(m_view->documentLabel()->text(), text);
        QCOMPARE(m_view->positionLabel()->text(), QString());
    }

    void positionLabelShowsTheObject()
    {
        auto *obj = add(OT_IMAGE);
        obj->size = QSizeF(40, 20);
        // The label shows the centre and not the corner: 100 + 40 / 2 gives X 120, and 50 + 20 / 2
        // gives Y 60.
        obj->GetGraphicsItemPtr()->setPos(100, 50);
        m_view->updateInfoLabel(obj, QVariantMap());
        QCOMPARE(m_view->positionLabel()->text(), QStringLiteral("X:120.00 Y:60.00 W:40.00 H:20.00 angle:0.00"));
    }

    void addedDocumentGetsItsOwnView()
    {
        IDocument *second = m_framework->newDocument(0, QString());
        // Noted before the first check, so that cleanup() closes the document even if a check ends
        // the test early.
        m_extraDocuments.append(second);
        m_framework->setCurrentDocument(second);
        const int index = m_window->addDocumentView(second);
        CKVGraphicsView *view = m_window->getCurrentDrawView();
        QVERIFY(view != m_view);
        QCOMPARE(view->document(), second);
        QVERIFY(index >= 0);
        // One document view is visible at a time: adding the second hides the first, which still
        // keeps its document.
        QVERIFY(m_view->isHidden());
        QVERIFY(!view->isHidden());
        QVERIFY(view->positionLabel());
        QCOMPARE(view->styleSheet(), m_view->styleSheet());
        QCOMPARE(m_window->getImageEffectType(QStringLiteral("Image_Effect_Perspective_Warp")), 111);

        // Hides the visible view without showing another, so that both are hidden and the title no
        // longer depends on a document.
        m_window->hideMyView();
        QVERIFY(view->isHidden());
        QVERIFY(m_view->isHidden());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Velmora Code"));
        // Makes the test's own document current again before cleanup() clears and closes it.
        m_framework->setCurrentDocument(m_document);
    }

    void imageEffectNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("first") << "Image_Effect_grey" << 0;
        QTest::newRow("last of the low codes") << "Image_Effect_Binarization" << 34;
        QTest::newRow("focus blur") << "Image_Effect_Focus_Blur" << 103;
        // Names are compared with their case, and a name that is not in the table gives -1. The
        // code 0 is valid, so callers must test for a negative value.
        QTest::newRow("other case") << "image_effect_grey" << -1;
        QTest::newRow("unknown") << "Image_Effect_none" << -1;
    }

    void imageEffectNames()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        // Filling the table twice must leave the codes as they are.
        m_window->initImageEffectMap();
        m_window->initImageEffectMap();
        QCOMPARE(m_window->getImageEffectType(name), code);
    }

    // A live filter preview follows the view's zoom and scrolling; without one nothing is sent.
    void filterPreviewFollowsTheWheel_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("filter");
        QTest::newRow("zoom, filter up") << int(Qt::ControlModifier) << true;
        QTest::newRow("scroll, filter up") << int(Qt::NoModifier) << true;
        QTest::newRow("zoom, no filter") << int(Qt::ControlModifier) << false;
        QTest::newRow("scroll, no filter") << int(Qt::NoModifier) << false;
    }

    // Sends one wheel step over the viewport. With Ctrl it zooms, without it scrolls, and in both
    // cases a visible filter must be told exactly once.
    void filterPreviewFollowsTheWheel()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, filter);
        const QString page = QStringLiteral("KvObjectRadialBlur.qml");
        // Opening this page as a dialog is what turns the filter state on; the rows without a
        // filter leave it off.
        if (filter)
            m_window->showDialog(page, QString(), false, 0, 0, 100, 100);
        QCOMPARE(m_window->getFilterState(), filter);
        QSignalSpy offsets(m_window, &CKVMainWindow::updateFocusBlurOffsetXY);
        QSignalSpy effects(m_window, &CKVMainWindow::gmicRecoryEffect);
        QWidget *port = m_view->viewport();
        // An angle delta of 120 is one notch of a usual mouse wheel. The pixel delta is left
        // empty, as with a wheel that reports no pixels.
        QWheelEvent wheel(QPointF(300, 200), QPointF(port->mapToGlobal(QPoint(300, 200))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(port, &wheel);
        // Closed before the results are compared, because a failed QCOMPARE returns at once and
        // would leave the dialog open for the next row.
        if (filter)
            m_window->closeDialog(page);
        QCOMPARE(offsets.count(), filter ? 1 : 0);
        QCOMPARE(effects.count(), filter ? 1 : 0);
        if (filter) {
            QCOMPARE(offsets.first().at(0).toFloat(), 10.0f);
            QCOMPARE(offsets.first().at(1).toFloat(), 10.0f);
        }
    }

    // Space held on the edit page: the hand until Space goes up, then the tool before.
    void spaceHoldsTheHand()
    {
        // A tool other than init()'s select tool, so that going back to it proves that the window
        // remembered it.
        m_tools->setToolType(CZoToolController::SELECTION);
        sendKey(m_window, QEvent::KeyPress, Qt::Key_Space);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::MOVE));
        QCOMPARE(m_framework->getOperationCode(), 93);
        QVERIFY(m_window->getSpacePressed());
        // A held key sends repeats. If one counted as a new press, the remembered tool would be
        // the hand itself and the selection tool could not come back.
        sendKey(m_window, QEvent::KeyPress, Qt::Key_Space, true);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::MOVE));
        // The release that belongs to a repeat must not end the hand either; the key is still
        // down.
        sendKey(m_window, QEvent::KeyRelease, Qt::Key_Space, true);
        QVERIFY(m_window->getSpacePressed());
        sendKey(m_window, QEvent::KeyRelease, Qt::Key_Space);
        QVERIFY(!m_window->getSpacePressed());
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::SELECTION));
    }

    // Space let go while the hand still drags: the release of the button ends the hand.
    void spaceLetGoDuringADrag()
    {
        m_tools->setToolType(CZoToolController::SELECTION);
        sendKey(m_window, QEvent::KeyPress, Qt::Key_Space);
        QWidget *port = m_view->viewport();
        // Puts the hand to work. From here on the button decides when the hand ends, not the key.
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        QVERIFY(m_view->isHandDragPending());
        QVERIFY(m_view->isPanning());
        sendKey(m_window, QEvent::KeyRelease, Qt::Key_Space);
        // Going back to the selection tool now would break off the running drag, so the change is
        // put off until the button goes up.
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::MOVE));
        // A keyboard repeat the system does not mark as one: pressed again, still the same hand.
        sendKey(m_window, QEvent::KeyPress, Qt::Key_Space);
        sendKey(m_window, QEvent::KeyRelease, Qt::Key_Space);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(220, 210));
        // The pending change is carried out on the button's release, and the tool is the one from
        // before the first Space, not the hand that was active at the second.
        QVERIFY(!m_view->isHandDragPending());
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::SELECTION));
    }

    // Space reaches the window through the canvas even while a page object has the focus.
    void spaceThroughTheCanvas()
    {
        auto *obj = add(OT_IMAGE);
        m_page->selectObject(obj);
        obj->GetGraphicsItemPtr()->setFocus();
        m_tools->setToolType(CZoToolController::SELECTION);
        // Goes to the view, unlike in the tests above, so it has to pass the canvas and the
        // focused item before the window can act on it.
        sendKey(m_view, QEvent::KeyPress, Qt::Key_Space);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::MOVE));
        sendKey(m_view, QEvent::KeyRelease, Qt::Key_Space);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::SELECTION));
    }

    // The same key as above, but with page index 0: neither the tool nor the pressed flag may
    // change.
    void spaceOutsideTheEditPageDoesNothing()
    {
        m_window->setPageIndex(0);
        sendKey(m_window, QEvent::KeyPress, Qt::Key_Space);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::SELECT));
        QVERIFY(!m_window->getSpacePressed());
        m_window->setPageIndex(1);
    }

    void layoutStateDrivesTheRulers_data()
    {
        QTest::addColumn<bool>("rulers");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("shown");
        QTest::newRow("edit page, rulers on") << true << "KvImageCombine" << true;
        QTest::newRow("edit page, rulers off") << false << "KvImageCombine" << false;
        QTest::newRow("other page, rulers on") << true << "KvHome" << false;
    }

    // The rulers need both conditions, the switch and the edit page. The window writes the two to
    // the layout state of the settings, and a panel works out the result from there.
    void layoutStateDrivesTheRulers()
    {
        QFETCH(bool, rulers);
        QFETCH(QString, page);
        QFETCH(bool, shown);
        m_window->showRulerbar(rulers);
        m_window->setCurrentPage(page);
        const QVariantMap layout = CKVAppSetting::GetInstance()->getLayoutState();
        QCOMPARE(layout.value(QStringLiteral("showRuler")).toBool(), rulers);
        QCOMPARE(layout.value(QStringLiteral("pageName")).toString(), page);
        // Made after the state was stored and not connected to the window, so its answer comes
        // from the settings.
        CDrawPanel panel;
        QCOMPARE(panel.isShowRuler(), shown);
        // The settings outlive the test, and init() sets the page name but not the ruler switch.
        m_window->showRulerbar(false);
        m_window->setCurrentPage(QStringLiteral("KvImageCombine"));
    }

    // After a release on the canvas the selected object's size and centre are reported.
    void releaseReportsTheSelectedObject()
    {
        auto *obj = add(OT_BASE_SCRIBBLE);
        m_page->selectObject(obj);
        QSignalSpy positions(m_window, &CKVMainWindow::objectPositionChanged);
        QWidget *port = m_view->viewport();
        // A right click leaves the selection as it is and still ends in a release.
        QTest::mouseClick(port, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!positions.isEmpty());
        // Arguments 3 and 4 are width and height, here the 40 by 20 a RecordObject has by default.
        QCOMPARE(positions.last().at(3).toInt(), 40);
        QCOMPARE(positions.last().at(4).toInt(), 20);
    }

    // An index is given for exactly one selected object. No selection, several objects and a null
    // window all give -1.
    void selectedLayerIndex()
    {
        QCOMPARE(m_view->getSelectedLayerIndex(m_window), -1);
        auto *first = add(OT_IMAGE);
        auto *second = add(OT_IMAGE);
        m_page->selectObject(first);
        // The layer list may follow the page with a delay, so the row is waited for.
        QTRY_VERIFY(m_view->getSelectedLayerIndex(m_window) >= 0);
        const int firstRow = m_view->getSelectedLayerIndex(m_window);
        m_page->selectObject(second);
        QTRY_VERIFY(m_view->getSelectedLayerIndex(m_window) >= 0);
        QVERIFY(m_view->getSelectedLayerIndex(m_window) != firstRow);
        m_page->selectAll();
        QCOMPARE(m_view->getSelectedLayerIndex(m_window), -1);
        QCOMPARE(m_view->getSelectedLayerIndex(nullptr), -1);
    }

    void shadowFollowsTheSelection_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<bool>("shadow");
        // The switch alone does not count as a shadow; there has to be another entry beside it,
        // such as the colour.
        QTest::newRow("only the switch") << QVariantMap{{"shadow_enable", true}} << false;
        QTest::newRow("switch and colour") << QVariantMap{{"shadow_enable", true}, {"shadow_color", "#80000000"}}
                                           << true;
        QTest::newRow("switched off") << QVariantMap{{"shadow_enable", false}, {"shadow_color", "#80000000"}}
                                      << false;
        QTest::newRow("no switch") << QVariantMap{{"a", 1}, {"b", 2}} << false;
    }

    void shadowFollowsTheSelection()
    {
        QFETCH(QVariantMap, params);
        QFETCH(bool, shadow);
        // Placed objects are named by the layer list, so the rule is checked on
        // an object that holds exactly the row's parameters, then on a placed one.
        auto *loose = new RecordObject(OT_BASE_SCRIBBLE);
        loose->setOtherParams(params, false);
        QSignalSpy switched(m_window, &CKVMainWindow::objectSwitched);
        // Called directly, so the signal must be there on return, once, and no waiting is needed.
        m_window->refreshShadowState(loose);
        QCOMPARE(switched.count(), 1);
        QCOMPARE(switched.last().at(0).toBool(), shadow);
        QCOMPARE(m_window->shadowAttribute(), params);
        // This object was not given to a page, so the test releases it itself.
        loose->Release();

        auto *obj = add(OT_BASE_SCRIBBLE);
        obj->setOtherParams(params, false);
        // Emptied so that the signal from the loose object cannot end the wait below.
        switched.clear();
        m_page->selectObject(obj);
        QTRY_VERIFY(!switched.isEmpty());
        // Here the switch alone decides, even for the row that holds nothing else. Naming the
        // placed object adds an entry to its parameters, so the map has more than the switch and
        // the shadow counts: false for the loose object, true for the placed one.
        QCOMPARE(switched.last().at(0).toBool(), params.value(QStringLiteral("shadow_enable")).toBool());
        QCOMPARE(m_window->shadowAttribute(), obj->getOtherParams());
    }

    void textRecordFromTheSelection()
    {
        QSignalSpy texts(m_window, &CKVMainWindow::updateTextAttribute);
        // Reading the defaults must not announce a change, hence the count of zero below.
        const QVariantMap defaults = m_window->getTextParam();
        QCOMPARE(defaults.value(QStringLiteral("font_pointsize")).toInt(), 20);
        QCOMPARE(defaults.value(QStringLiteral("textalignment")).toInt(), 1);
        QCOMPARE(texts.count(), 0);

        auto *text = add(OT_TEXT);
        CPageBgProp fill;
        fill.setData(CPageBgProp::FillColor, {{QStringLiteral("color"), QStringLiteral("#ff0000")}});
        // Set before the object is selected, since selecting is what makes the window read the
        // attributes.
        text->attributes = {{"text", "hello"}, {"font_pointsize", 33}, {"fill_data", fillBytes(fill)}};
        m_page->selectObject(text);
        QTRY_VERIFY(!texts.isEmpty());
        const QVariantMap record = m_window->textAttribute();
        QCOMPARE(record.value(QStringLiteral("text")).toString(), QStringLiteral("hello"));
        QCOMPARE(record.value(QStringLiteral("font_pointsize")).toInt(), 33);
        // The object reported no fill_type. The window got it by reading the fill bytes.
        QCOMPARE(record.value(QStringLiteral("fill_type")).toInt(), int(CPageBgProp::FillColor));
        // Keys the object does not report keep the panel's values.
        QCOMPARE(record.value(QStringLiteral("textalignment")).toInt(), 1);
    }

    // The stored gradient is one block of bytes, while the panel wants single keys. Each position
    // is a text with two numbers, so 0.25,0.5 must give fill_beginx 0.25, and the stops must keep
    // their order.
    void artTextRecordReadsTheGradient()
    {
        auto *art = add(OT_ART_TEXT);
        CPageBgProp fill;
        fill.setData(CPageBgProp::FillGradient,
                     {{QStringLiteral("stops"), QVariantList{QVariantMap{{"position", 0.0}, {"color", "#ff0000"}},
                                                             QVariantMap{{"position", 1.0}, {"color", "#0000ff"}}}},
                      {QStringLiteral("type"), 1},
                      {QStringLiteral("beginPos"), QStringLiteral("0.25,0.5")},
                      {QStringLiteral("endPos"), QStringLiteral("0.75,0.5")}});
        art->attributes = {{"text", "art"}, {"fill_data", fillBytes(fill)}};
        QSignalSpy arts(m_window, &CKVMainWindow::updateArtTextAttribute);
        m_page->selectObject(art);
        QTRY_VERIFY(!arts.isEmpty());
        const QVariantMap record = m_window->arttextAttribute();
        QCOMPARE(record.value(QStringLiteral("fill_type")).toInt(), int(CPageBgProp::FillGradient));
        QCOMPARE(record.value(QStringLiteral("fill_radient_type")).toInt(), 1);
        QCOMPARE(record.value(QStringLiteral("fill_beginx")).toDouble(), 0.25);
        QCOMPARE(record.value(QStringLiteral("fill_endx")).toDouble(), 0.75);
        const QVariantList stops = record.value(QStringLiteral("fill_stops")).toList();
        QCOMPARE(stops.size(), 2);
        QCOMPARE(QColor(stops.last().toMap().value(QStringLiteral("color")).toString()), QColor(Qt::blue));
        // The record is the object's alone: the panel defaults are gone.
        QVERIFY(!record.contains(QStringLiteral("shadow_color")));
    }

    // Undecodable fill bytes from an object add no fill keys.
    void damagedFillAddsNothing()
    {
        auto *line = add(OT_SIMPLE_LINE);
        // The length is given, so the bytes are taken as a block and not as text up to a
        // terminator.
        line->attributes = {{"pen_width", 3}, {"fill_data", QByteArray("\x01\x02garbage", 9)}};
        m_page->selectObject(line);
        // The pen width shows that the object's record has arrived; checking for the missing fill
        // key before that would prove nothing.
        QTRY_COMPARE(m_window->shapeAttribute().value(QStringLiteral("pen_width")).toInt(), 3);
        const QVariantMap shape = m_window->shapeAttribute();
        QVERIFY(!shape.contains(QStringLiteral("fill_type")));
        // The record still marks the object as a line, and as one that comes from the page and not
        // from the first set-up of the panel.
        QCOMPARE(shape.value(QStringLiteral("linesymbol")).toBool(), true);
        QCOMPARE(shape.value(QStringLiteral("sign_init")).toBool(), false);
    }

    // With a cached size of 50 and the zoom at 0.5, selecting an image must give a brush cursor
    // whose pixmap is 50 pixels wide.
    void liquifyCursorFollowsTheCache()
    {
        CLocalCacheManage *cache = CLocalCacheManage::GetInstance();
        QCOMPARE(cache->getLoaclCache(QStringLiteral("liquefy")).value(QStringLiteral("size")).toInt(), 50);
        m_tools->setToolType(CZoToolController::LIQUEFY);
        m_framework->setZoom(0.5f, false);
        auto *image = add(OT_IMAGE);
        m_page->selectObject(image);
        // The cursor is set in reaction to the selection and may come later.
        QTRY_COMPARE(m_view->viewport()->cursor().pixmap().width(), 50);
        m_tools->setToolType(CZoToolController::SELECT);
    }

    void liquifyTargetTakesTheCachedParams_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("handed");
        QTest::newRow("liquify, default size") << int(CZoToolController::LIQUEFY) << 50 << true;
        QTest::newRow("liquify, size the panel left") << int(CZoToolController::LIQUEFY) << 24 << true;
        QTest::newRow("select tool") << int(CZoToolController::SELECT) << 50 << false;
    }

    // A picture selected under the liquify tool gets the panel's last liquify
    // parameters, and the brush cursor names their size.
    void liquifyTargetTakesTheCachedParams()
    {
        QFETCH(int, tool);
        QFETCH(int, size);
        QFETCH(bool, handed);
        CLocalCacheManage *cache = CLocalCacheManage::GetInstance();
        // The cache is one object for the whole program, so the old entry is kept and put back
        // below.
        const QVariantMap before = cache->getLoaclCache(QStringLiteral("liquefy"));
        QVariantMap params = before;
        params.insert(QStringLiteral("size"), size);
        // Stored before the selection, which is the moment the window reads the entry and hands it
        // on.
        cache->addCache(QStringLiteral("liquefy"), params);
        m_tools->setToolType(tool);
        auto *image = add(OT_IMAGE);
        QSignalSpy reacted(m_window, &CKVMainWindow::notifyObjectSelectionChanged);
        m_page->selectObject(image);
        // Waits until the window has dealt with the selection. Without this the row that expects
        // no parameters would pass before anything could have been sent.
        QTRY_VERIFY(!reacted.isEmpty());
        // Read before the tool changes back, which may set another cursor.
        const QString cursor = m_window->currentCursorName();
        m_tools->setToolType(CZoToolController::SELECT);
        // Tool and cache are restored ahead of the checks, because a failed one leaves the
        // function.
        cache->addCache(QStringLiteral("liquefy"), before);
        if (!handed) {
            QVERIFY(image->toolParams.isEmpty());
            return;
        }
        // Handed over once and unchanged, with the type inside. The cursor name carries the size,
        // for example liquefy24 for the second row.
        QCOMPARE(image->toolParams.size(), 1);
        QCOMPARE(image->toolParams.first(), params);
        QCOMPARE(image->toolParams.first().value(QStringLiteral("type")).toString(), QStringLiteral("liquefy"));
        QCOMPARE(cursor, QStringLiteral("liquefy%1").arg(size));
    }

    // updateCache() changes a value that is already there and ignores an unknown key or an unknown
    // entry. addCache() replaces the whole entry.
    void localCacheChangesOnlyWhatItHas()
    {
        CLocalCacheManage *cache = CLocalCacheManage::GetInstance();
        QCOMPARE(cache->getLoaclCache(QStringLiteral("clone")).value(QStringLiteral("pen_width")).toInt(), 10);
        QCOMPARE(cache->getLoaclCache(QStringLiteral("erase")).value(QStringLiteral("erase_type")).toString(),
                 QStringLiteral("erase"));
        cache->updateCache(QStringLiteral("clone"), QStringLiteral("pen_width"), 25);
        cache->updateCache(QStringLiteral("clone"), QStringLiteral("new_key"), 1);
        cache->updateCache(QStringLiteral("nothing"), QStringLiteral("pen_width"), 1);
        // Read through the window, which must see the same entry as the cache itself.
        QCOMPARE(m_window->getCacheParam(QStringLiteral("clone")).value(QStringLiteral("pen_width")).toInt(), 25);
        QVERIFY(!cache->getLoaclCache(QStringLiteral("clone")).contains(QStringLiteral("new_key")));
        QVERIFY(cache->getLoaclCache(QStringLiteral("nothing")).isEmpty());
        cache->addCache(QStringLiteral("clone"), QVariantMap{{QStringLiteral("pen_width"), 10}});
        // The new map is not merged with the old one: of the former clone values just the pen
        // width is left, also for later tests.
        QCOMPARE(cache->getLoaclCache(QStringLiteral("clone")).size(), 1);
    }

    void selectionMenuEntries_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("entries");
        // Separators are not counted, so the selection tool's operation has one entry more than
        // the other, 13 against 12.
        QTest::newRow("selection tool") << 302 << 13;
        QTest::newRow("other tool") << 91 << 12;
    }

    // "Edit selection" and its separator only while the selection tool works.
    void selectionMenuEntries()
    {
        QFETCH(int, operation);
        QFETCH(int, entries);
        m_framework->setOperationCode(operation, true, 0);
        // The menu belongs to the caller, so the pointer deletes it even when a check fails.
        std::unique_ptr<QMenu> menu(m_view->buildSelectionMenu());
        QVERIFY(menu);
        int count = 0;
        for (QAction *action : menu->actions())
            count += action->isSeparator() ? 0 : 1;
        QCOMPARE(count, entries);
        QSignalSpy params(m_view, &CKVGraphicsView::selectionActionRequested);
        // Triggered without opening the menu, which would block the test. The signal carries a map
        // whose action value names the command.
        menu->actions().first()->trigger();
        QCOMPARE(params.count(), 1);
        QCOMPARE(params.first().at(0).toMap().value(QStringLiteral("action")).toString(), QStringLiteral("duplicate"));
        // The operation code is kept in the framework, which the following tests share.
        m_framework->setOperationCode(91, true, 0);
    }

    void objectMenuFollowsTheSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("enabledArrange");
        QTest::addColumn<bool>("merge");
        QTest::newRow("nothing") << 0 << QStringList() << false;
        QTest::newRow("two") << 2 << QStringList() << true;
        // The top layer can go down or to the bottom, so those two are enabled and the two upward
        // commands are not.
        QTest::newRow("top of two layers") << 1 << QStringList{"doMenuFormatLayerdown", "doMenuFormatLayerbottom"}
                                           << false;
    }

    void objectMenuFollowsTheSelection()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, enabledArrange);
        QFETCH(bool, merge);
        auto *lower = add(OT_IMAGE);
        auto *upper = add(OT_IMAGE);
        // The arrange entries depend on the layer list, so wait until it knows both images.
        QTRY_COMPARE(m_window->layerCount(), 2);
        // Index 0 is the top layer. The test asks which of the two is there and does not rely on
        // the order in which they were added.
        if (selected == 2)
            m_page->selectAll();
        else if (selected == 1)
            m_page->selectObject(m_window->indexOfLayer(upper) == 0 ? upper : lower);
        std::unique_ptr<QMenu> menu(m_view->buildObjectMenu());
        QVERIFY(menu);
        QStringList commands;
        QStringList enabled;
        QSignalSpy runs(m_view, &CKVGraphicsView::menuCommand);
        // Only the menu's make-up is checked here: the commands themselves
        // (saving, deleting, replacing) would open their dialogs.
        QObject::disconnect(m_view, &CKVGraphicsView::menuCommand, m_window, nullptr);
        for (QAction *action : menu->actions()) {
            // Separators and submenus have no command of their own, and reading the spy after them
            // would give the name of the entry before.
            if (action->isSeparator() || action->menu())
                continue;
            action->trigger();
            const QString name = runs.last().at(0).toString();
            commands.append(name);
            // Entries are triggered whether enabled or not. commands holds what the menu contains,
            // enabled holds what the user could choose.
            if (action->isEnabled())
                enabled.append(name);
        }
        // Collected in a fixed order, so the comparison does not depend on where the entries stand
        // in the menu.
        QStringList arrange;
        for (const char *name : {"doMenuFormatLayertop", "doMenuFormatLayerup", "doMenuFormatLayerdown",
                                 "doMenuFormatLayerbottom"}) {
            if (enabled.contains(QLatin1String(name)))
                arrange.append(QLatin1String(name));
        }
        QCOMPARE(arrange, enabledArrange);
        // Merging needs several objects, saving at least one, and replacing exactly one image.
        QCOMPARE(commands.contains(QStringLiteral("mergerSelectedObjects")), merge);
        QCOMPARE(commands.contains(QStringLiteral("doMenuSaveAsImageFile")), selected != 0);
        QCOMPARE(commands.contains(QStringLiteral("onReplaceImage")), selected == 1);
        // The plug-ins submenu comes last; the guides submenu before it offers
        // only a new guide while the document has none.
        const QList<QAction *> actions = menu->actions();
        QVERIFY(actions.last()->menu());
        QCOMPARE(actions.last()->menu()->objectName(), QStringLiteral("pluginSubMenu"));
        // actions() includes separators. The plug-ins submenu is at size - 1 and the guides
        // submenu two places before it.
        QMenu *guides = actions.at(actions.size() - 3)->menu();
        QVERIFY(guides);
        QVERIFY(guides->actions().first()->isEnabled());
        QVERIFY(!guides->actions().at(1)->isEnabled());
    }

    // With a mask type set both builders return null, so a caller has to check the pointer before
    // it shows a menu.
    void noMenuWhileAMaskIsEdited()
    {
        m_window->setLayerMaskType(1);
        QVERIFY(!m_view->buildObjectMenu());
        QVERIFY(!m_view->buildSelectionMenu());
        // -1 means that no mask is edited. The window keeps this value, so it has to be set back
        // for the tests after this one.
        m_window->setLayerMaskType(-1);
        std::unique_ptr<QMenu> menu(m_view->buildObjectMenu());
        QVERIFY(menu);
    }

    // A document's page sits in the middle of the canvas once the edit page
    // shows the view, which was centred while it was still hidden.
    void pageIsCentred()
    {
        // The page starts at the scene's origin, so its middle is half its size. Up to 20 scene
        // units are allowed either way, which leaves room for bars and rounding at the zoom of 1
        // from init().
        const QSizeF size = m_page->getSize();
        const QPointF middle = m_view->mapToScene(m_view->viewport()->rect().center());
        QVERIFY(qAbs(middle.x() - size.width() / 2) < 20);
        QVERIFY(qAbs(middle.y() - size.height() / 2) < 20);
    }

private:
    // Adds an object of the given type to the current page. If the page refuses it, the object is
    // released here and null is returned. Size and attributes can still be set afterwards, as long
    // as that happens before it is selected.
    RecordObject *add(int type)
    {
        auto *obj = new RecordObject(type);
        if (!m_page->addObject(obj, QPointF(), false, false)) {
            obj->Release();
            return nullptr;
        }
        return obj;
    }

    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CKVGraphicsView *m_view = nullptr;
    // Documents opened beside m_document, closed by cleanup().
    QList<IDocument *> m_extraDocuments;
};

VMC_TEST_CLASS(TestMainWindowCanvasView)

// The shape panel's record on a window that has not shown one yet.
class TestMainWindowShapeRecord : public QObject
{
    Q_OBJECT

private slots:
    // The window is not shown and no document is made; the record can be asked for without either.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // A remembered arrow narrower than 10 is raised to 10 in the record and the
    // remembered parameters, whose other values stay; later calls keep the record.
    void rememberedArrowIsAtLeastTenWide()
    {
        // Stored before the first request, because that request is what takes the remembered
        // values into the record.
        m_window->setUserOperRecord({{QStringLiteral("signparam"),
                                      QVariantMap{{QStringLiteral("sign_shape_index"), 2},
                                                  {QStringLiteral("pen_width"), 4},
                                                  {QStringLiteral("pen_style"), 3}}}});
        QSignalSpy changes(m_window, &CKVMainWindow::updateShapeAttribute);
        // The first call builds the record and announces it once. The remembered index 2 appears
        // under index, the pen width 4 is raised to 10, and the pen style 3 is taken over.
        const QVariantMap shape = m_window->getShapeParam();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(shape.value(QStringLiteral("index")).toInt(), 2);
        QCOMPARE(shape.value(QStringLiteral("pen_width")).toInt(), 10);
        QCOMPARE(shape.value(QStringLiteral("pen_style")).toInt(), 3);
        QCOMPARE(shape.value(QStringLiteral("sign_init")).toBool(), true);
        QCOMPARE(shape.value(QStringLiteral("fill_color")).value<QColor>().alpha(), 255);
        const QVariantMap remembered =
            m_window->userOperRecord().value(QStringLiteral("signparam")).toMap();
        // The raised width is also written back, so the remembered parameters and the record
        // agree.
        QCOMPARE(remembered.value(QStringLiteral("pen_width")).toInt(), 10);
        QCOMPARE(remembered.value(QStringLiteral("pen_style")).toInt(), 3);

        // A different memory must not reach the finished record: index 5 is ignored and the second
        // call returns the same map. It still sends the signal, which makes two.
        m_window->setUserOperRecord({{QStringLiteral("signparam"),
                                      QVariantMap{{QStringLiteral("sign_shape_index"), 5}}}});
        QCOMPARE(m_window->getShapeParam(), shape);
        QCOMPARE(changes.count(), 2);
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowShapeRecord)
#include "tst_mainwindow_canvasview.moc"
