/*
 * Runs CSelectionController against a fake window that has no framework, page or view, so the
 * tests see how it behaves when there is nothing to select. The controller acts on the window
 * through the host interface, and the fake writes many of those steps into one ordered list, which
 * the tests compare along with the controller's signals. Tests that depend on the active tool set
 * it in the fake's own tool controller before they trigger the event. The last test needs neither
 * object: it feeds JSON text straight to SettingsJson::parseRows.
 */
#include "TestMain.h"

#include "canvas/SelectionController.h"
#include "util/SettingsJson.h"
#include "canvas/SelectionHost.h"
#include "canvas/ZoToolController.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A window without a framework or page: it writes down the steps it is asked
// to run and keeps the records the selection writes.
class FakeSelectionHost : public ISelectionHost
{
public:
    CZoToolController tools;
    // Order and repeats count, because tests compare the whole list. Stubs with an empty body
    // leave no entry, so an empty list says nothing about them.
    QStringList calls;
    QVariantList eduRows;

    IFramework *framework() const override { return nullptr; }
    IKvPage *currentPage() override { return nullptr; }
    CKVGraphicsView *currentView() const override { return nullptr; }
    // The method is const, so tools is const here, while the interface wants a pointer that can be
    // written through. The cast is well defined because init() creates the host as a non-const
    // object.
    CZoToolController *toolController() const override { return const_cast<CZoToolController *>(&tools); }
    CKVRootObject *findObjectByKey(const QString &) override { return nullptr; }
    CKVRootObject *layerListSelectedObject() override { return nullptr; }
    int layerRowOfObject(CKVRootObject *) override { return -1; }
    int layerRowCount() override { return 0; }
    void updateLayerItem(CKVRootObject *) override { calls << QStringLiteral("updateLayerItem"); }
    void updateLayerOrChannelItem(CKVRootObject *, int) override { calls << QStringLiteral("updateLayerOrChannelItem"); }
    void refreshLayerList() override { calls << QStringLiteral("refreshLayerList"); }
    void updateUndoRedoStatus() override { calls << QStringLiteral("updateUndoRedoStatus"); }
    void refreshPageState() override { calls << QStringLiteral("refreshPageState"); }
    void resetDefaultNameIndex() override { calls << QStringLiteral("resetDefaultNameIndex"); }
    bool isPerspectiveWarp() const override { return false; }
    bool isBlurPreviewOpen() const override { return false; }
    bool isCreatingImage() const override { return false; }
    bool tabAddObject() const override { return true; }
    int layerMaskEditState() const override { return -1; }
    void setCurrentObject(CKVRootObject *) override { calls << QStringLiteral("setCurrentObject"); }
    void registerObject(CKVRootObject *) override {}
    void setObjectMotionEnabled(bool) override {}
    void setMotionTimerRunning(bool) override {}
    void setVpAnimatedType(int) override {}
    QVariantList &eduObjSettingList() override { return eduRows; }
    QVariantMap docInfo() const override { return {}; }
    void setCostumeObject(CKVRootObject *) override {}
    bool isCostumeEditing() const override { return false; }
    void loadCostumePortraits() override {}
    void loadCostumeSettings(const QString &) override {}
    void setSoundObject(CKVRootObject *) override {}
    void feedSoundPanel(CKVRootObject *) override {}
    void feedVideoPanel(CKVRootObject *) override {}
    void feedFormulaPanel(int, const QVariantMap &, CKVRootObject *) override {}
    void tellProgramsSelectionChanged() override { calls << QStringLiteral("tellProgramsSelectionChanged"); }
    void refreshShadowState(CKVRootObject *) override {}
    QVariantMap getTextParam() override { return {}; }
    QVariantMap getArttextParam() override { return {}; }
    QVariantMap getShapeParam() override { return {}; }
    bool doSelectLiquefyTool() override { return true; }
    void applyToolParams(CKVRootObject *, const QVariantMap &) override { calls << QStringLiteral("applyToolParams"); }
    double viewScale() override { return 1.0; }
    void setToolCursor(const QString &name, int) override { calls << QStringLiteral("setToolCursor(%1)").arg(name); }
    // Only the type is kept, so a change to the title or text of a message does not break a test.
    void showQmlMessage(const QString &, const QString &, const QString &type, bool) override
    {
        calls << QStringLiteral("showQmlMessage(%1)").arg(type);
    }
};

} // namespace

class TestSelectionController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so calls starts
    // empty and no flag carries over.
    void init()
    {
        m_host = std::make_unique<FakeSelectionHost>();
        m_selection = std::make_unique<CSelectionController>(m_host.get());
    }

    void cleanup()
    {
        // The controller was given a raw pointer to the host, so it has to go first; the other
        // order would leave it holding a dangling pointer while it is destroyed.
        m_selection.reset();
        m_host.reset();
    }

    // Without a framework or page nothing is selected and nothing reacts.
    void withoutPage()
    {
        QVERIFY(!m_selection->getSelectedObject());
        QVERIFY(!m_selection->isSvgType());
        QVERIFY(!m_selection->getRootObject());
        QCOMPARE(m_selection->getSelectedItemCount(), 0);
        QCOMPARE(m_selection->getSelectedItemCountForStyle(), 0);
        QVERIFY(!m_selection->canDeleteSelection());
        QCOMPARE(m_selection->getSelectedObjectIds(), QString());
        QSignalSpy counts(m_selection.get(), &CSelectionController::selectionCountChanged);
        m_selection->onSelectedObjectsChanged({});
        QCOMPARE(counts.count(), 0);
        // Covers the getters above as well as the empty selection change: none of them may leave a
        // recorded step.
        QVERIFY(m_host->calls.isEmpty());
    }

    // Every property change brings the undo state and the layer list up to
    // date; the layer row of an object follows only the other codes.
    void propertyChange()
    {
        m_selection->onObjectPropertyChanged(3, nullptr);
        QCOMPARE(m_host->calls, (QStringList{"updateUndoRedoStatus", "refreshLayerList"}));
        // Without this the second comparison would also see the two steps of code 3.
        m_host->calls.clear();
        // Code 1 runs the same two steps first and then two more. The object is null, so no layer
        // row step is expected in either list.
        m_selection->onObjectPropertyChanged(1, nullptr);
        QCOMPARE(m_host->calls,
                 (QStringList{"updateUndoRedoStatus", "refreshLayerList", "refreshPageState", "resetDefaultNameIndex"}));
    }

    // An element selection of an undo step reaches the panel, with its sign
    // type as text; a deselection under the sign tool does not.
    void svgElementSelection_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("passed");
        QTest::newRow("selected, sign tool") << true << int(CZoToolController::SIGN) << true;
        QTest::newRow("deselected, sign tool") << false << int(CZoToolController::SIGN) << false;
        // Paired with the row above, this shows that the active tool blocks the deselection, not
        // the deselected state alone.
        QTest::newRow("deselected, select tool") << false << int(CZoToolController::SELECT) << true;
    }

    void svgElementSelection()
    {
        QFETCH(bool, selected);
        QFETCH(int, tool);
        QFETCH(bool, passed);
        m_host->tools.setToolType(tool);
        QSignalSpy spy(m_selection.get(), &CSelectionController::svgElementSelectionChanged);
        m_selection->onSvgElementEvent(0, {{"undo", true}, {"bSelected", selected}, {"signType", 4}});
        QCOMPARE(spy.count(), passed ? 1 : 0);
        // A blocked event leaves the spy empty, and calling first() on an empty list is not
        // allowed.
        if (passed) {
            const QVariantMap params = spy.first().first().toMap();
            // The type is checked separately because toString() would turn an unconverted integer
            // 4 into "4" too.
            QCOMPARE(params.value("signType").userType(), int(QMetaType::QString));
            QCOMPARE(params.value("signType").toString(), QStringLiteral("4"));
        }
    }

    void svgElementNotices()
    {
        QSignalSpy pen(m_selection.get(), &CSelectionController::switchToPenActionWhenDoubleClicked);
        QSignalSpy back(m_selection.get(), &CSelectionController::autoSwitchToSelectionAction);
        m_selection->onSvgElementEvent(1, {});
        m_selection->onSvgElementEvent(2, {});
        m_selection->onSvgElementEvent(3, {});
        // A code with no reaction: the totals below must stay at one each after all four events.
        m_selection->onSvgElementEvent(99, {});
        QCOMPARE(pen.count(), 1);
        QCOMPARE(back.count(), 1);
        QCOMPARE(m_host->calls, QStringList{"showQmlMessage(warning)"});
    }

    // Setting the vector flag always announces it; the sign flag is silent.
    void vectorFlags()
    {
        QSignalSpy spy(m_selection.get(), &CSelectionController::vectorObjectChanged);
        m_selection->setVectorObject(true);
        m_selection->setVectorObject(true);
        m_selection->setSignOrBezierpen(true);
        // Two calls with the same value give two signals, so the setter does not skip an unchanged
        // value; the sign flag adds none.
        QCOMPARE(spy.count(), 2);
        QVERIFY(m_selection->isVectorObject());
        QVERIFY(m_selection->isSignOrBezierpen());
    }

    // A tool change sets the cursor again (the open hand for panning) and
    // clears the sign flag when there is no selected shape to keep it.
    void afterToolChanged_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("select") << 91 << "select";
        QTest::newRow("pan") << 93 << "move";
        QTest::newRow("shape code") << 301 << "select";
    }

    void afterToolChanged()
    {
        QFETCH(int, operation);
        QFETCH(QString, cursor);
        // Raised first so that the check below can tell a cleared flag from one that was never
        // set.
        m_selection->setSignOrBezierpen(true);
        QSignalSpy spy(m_selection.get(), &CSelectionController::toolOrObjectChanged);
        m_selection->doAfterToolChanged(operation);
        // Comparing the whole list also proves that the cursor is the only recorded step;
        // operation 93, for example, gives just "setToolCursor(move)".
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("setToolCursor(%1)").arg(cursor)});
        QVERIFY(!m_selection->isSignOrBezierpen());
        QCOMPARE(spy.count(), 1);
    }

    // Every element is a row, in order; text that does not parse or has no
    // "settings" key leaves the list as it was.
    void settingsRows_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariantList>("rows");
        // Must equal the starting list in settingsRows(), since it stands for "left untouched".
        const QVariantList kept{QVariant(1)};
        QTest::newRow("rows with and without id or value")
            << R"({"settings":[{"id":"a","value":1},{"id":"b"},{"value":"x"}]})"
            << QVariantList{QVariantMap{{"id", "a"}, {"value", 1}}, QVariantMap{{"id", "b"}}, QVariantMap{{"value", "x"}}};
        // An element that is not an object still takes its place as an empty map, so four elements
        // give four rows.
        QTest::newRow("elements that are not objects")
            << R"({"settings":[1,"a",null,{"id":"c","value":true}]})"
            << QVariantList{QVariantMap(), QVariantMap(), QVariantMap(), QVariantMap{{"id", "c"}, {"value", true}}};
        // Escaped twice: C++ turns \\n into the two characters \n, which the JSON parser then
        // turns into a line feed.
        QTest::newRow("quotes, backslashes, control characters")
            << QStringLiteral("{\"settings\":[{\"id\":\"q\",\"value\":\"a\\\"b\\\\c\\n\\u0001\"}]}")
            << QVariantList{QVariantMap{{"id", "q"}, {"value", QStringLiteral("a\"b\\c\n\u0001")}}};
        // Here the key exists, so the list is emptied rather than kept.
        QTest::newRow("settings not a list") << R"({"settings":5})" << QVariantList();
        QTest::newRow("no settings") << R"({"other":[]})" << kept;
        QTest::newRow("broken") << "{settings:" << kept;
        QTest::newRow("empty") << "" << kept;
    }

    void settingsRows()
    {
        QFETCH(QString, json);
        QFETCH(QVariantList, rows);
        // Starts with one entry so that a cleared list differs from an untouched one, and so that
        // appending instead of replacing would show.
        QVariantList list{QVariant(1)};
        SettingsJson::parseRows(json, list);
        QCOMPARE(list, rows);
    }

private:
    // Declared before the controller because members are destroyed in reverse order, which lets
    // the host outlive it even without cleanup().
    std::unique_ptr<FakeSelectionHost> m_host;
    std::unique_ptr<CSelectionController> m_selection;
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included after
// the full class definition.
VMC_TEST_CLASS(TestSelectionController)
#include "tst_canvas_selection.moc"
