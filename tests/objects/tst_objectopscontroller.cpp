/*
 * Drives CObjectOpsController through its host interface and checks which window requests follow
 * from each named object operation. The framework, document and page are real, while the fake host
 * appends one string per request to a list. Most tests send an operation with its parameters and
 * compare the entire list, so an extra, lost or reordered request fails. The setup before every
 * test or data row builds a new host state, document, controller and picture, and the cleanup
 * drops the controller before the document closes.
 */
#include "TestMain.h"
#include "ObjectPageSuite.h"

#include "objects/ObjectOpsController.h"
#include "objects/ObjectOpsHost.h"
#include "ui/KVMsgBox.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QtTest>

namespace {

// The window side: every request is written down as one step.
class FakeOpsWindow : public IObjectOpsHost
{
public:
    IFramework *framework() override { return fw; }
    IKvPage *currentPage() override { return page; }
    // QList::value(0) yields a null pointer for an empty selection, so a missing page and a page
    // with nothing selected look the same to the controller.
    CKVRootObject *selectedObject() override { return page ? page->getSelectedObjects().value(0) : nullptr; }
    // There is no check of the page here, unlike in selectedObject(), so the page must be set
    // before an operation looks up a key.
    CKVRootObject *findObjectByKey(const QString &key) override { return page->findObjectByKey(key); }
    QVariantMap &textRecord() override { return text; }
    // Handed out by reference: what the controller writes lands in this map, and a test can read
    // it back after the call.
    QVariantMap &artTextRecord() override { return art; }
    void textRecordChanged() override { steps << QStringLiteral("text record"); }
    void artTextRecordChanged() override { steps << QStringLiteral("art record"); }
    void publishSelectionInfo(const QVariantMap &) override { steps << QStringLiteral("selection info"); }
    QVariantMap userOperRecord() override { return user; }
    // Inserting a map overwrites equal keys and keeps the rest. No step is written here, so the
    // "user record" step in the expected lists comes from userRecordChanged().
    void rememberUserRecord(const QVariantMap &changes) override { user.insert(changes); }
    void userRecordChanged() override { steps << QStringLiteral("user record"); }
    void turnOffMagneticPreview() override { steps << QStringLiteral("magnetic off"); }
    void notifyObjectPosition(CKVRootObject *) override { steps << QStringLiteral("position"); }
    void mergeSelectedObjects() override { steps << QStringLiteral("merge"); }
    void lockSelectedObjects() override { steps << QStringLiteral("lock"); }
    void objectAdded(CKVRootObject *) override { steps << QStringLiteral("added"); }
    void objectListChanged(CKVRootObject *) override { steps << QStringLiteral("list"); }
    void updateLayerOrChannelItem(CKVRootObject *, int maskFlag) override
    {
        steps << QStringLiteral("item %1").arg(maskFlag);
    }
    void showFontNotFound(const QStringList &families) override
    {
        steps << QStringLiteral("fonts ") + families.join(QLatin1Char(','));
    }
    void updateTextLayerName(CKVRootObject *, bool editing) override
    {
        // A bool is formatted as a number, which gives "layer name 1" when editing starts and
        // "layer name 0" when it ends.
        steps << QStringLiteral("layer name %1").arg(editing);
    }
    void setShortcutsEnabled(bool on) override { steps << QStringLiteral("shortcuts %1").arg(on); }
    void chooseTool(Tool tool) override { steps << (tool == Tool::Text ? QStringLiteral("text tool") : QStringLiteral("select tool")); }
    bool selectOrStrawToolActive() override { return selectTool; }
    void setToolCursor(const QString &name) override { steps << QStringLiteral("cursor ") + name; }
    void activateImageEditing(bool on) override { steps << QStringLiteral("image editing %1").arg(on); }
    void cutCanvas(int x, int y, double, double, int w, int h) override
    {
        // The two double arguments are left out of the step, so the expected lists say nothing
        // about them.
        steps << QStringLiteral("cut %1 %2 %3 %4").arg(x).arg(y).arg(w).arg(h);
    }
    void hideCutter() override { steps << QStringLiteral("hide cutter"); }
    bool canActivatePainter() override { return painterFree; }
    bool eraseMode() override { return erase; }
    void setActivePainter(CKVRootObject *) override { steps << QStringLiteral("painter"); }
    void painterActivated() override { steps << QStringLiteral("painter mode"); }
    void exitPainter() override { steps << QStringLiteral("exit painter"); }
    void showCloneBrushWarning() override { steps << QStringLiteral("clone warning"); }
    int showMsgBox(const QString &, const QString &, int buttons, int) override
    {
        // Texts are dropped and the button set is kept, which is enough to tell a plain warning
        // ("box 1") from a question ("box 4").
        steps << QStringLiteral("box %1").arg(buttons);
        return answer;
    }
    void convertSelectionToImage() override { steps << QStringLiteral("convert"); }

    // Borrowed pointers: init() fills them from the suite's framework and the document it has
    // opened.
    IFramework *fw = nullptr;
    IKvPage *page = nullptr;
    QVariantMap text, art, user;
    QStringList steps;
    bool selectTool = true;
    bool painterFree = true;
    bool erase = false;
    // A refusal by default, so a test has to opt in before a question can lead to a conversion.
    int answer = CKVMsgBox::ResultNo;
};

// A picture-like object of the page.
class PlainPicture : public CBaseObject
{
public:
    PlainPicture() { setObjectType(OT_IMAGE); }
};

// The sub operator is inserted last and so wins over an equal key in more. For example
// textOp(TEXT_OP_EDITING, {{"editflag", true}}) gives a map with two entries, editflag and
// sub_operator.
QVariantMap textOp(int sub, const QVariantMap &more = {})
{
    QVariantMap params = more;
    params.insert(QStringLiteral("sub_operator"), sub);
    return params;
}

} // namespace

// QtTest runs the private slots as tests and feeds a slot named x from the rows of x_data. As
// Q_OBJECT is used in a .cpp file, the generated .moc has to be included at the end of it.
class TestObjectOpsController : public ObjectPageSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { startFramework(); }

    void cleanupTestCase() { stopFramework(); }

    void init()
    {
        // The same test object serves all rows, so a new host is assigned to drop the steps,
        // records and flags of the previous one. The assignment keeps the address of m_host, which
        // the controller is given below.
        m_host = FakeOpsWindow();
        m_host.fw = m_framework;
        m_host.page = openDocument();
        m_ops = std::make_unique<CObjectOpsController>(&m_host);
        m_object = new PlainPicture;
        // Steps are not cleared after this point. The setup must therefore leave the list empty,
        // or the exact comparisons in the tests would fail.
        m_host.page->addObject(m_object, QPointF(0, 0), false, false);
    }

    void cleanup()
    {
        // The controller reaches the page through the host, so it is destroyed while that page
        // still exists.
        m_ops.reset();
        closeDocument();
    }

    void textOperations_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QStringList>("steps");
        // Without the sub_operator key the operation is dropped without a request, even though
        // other parameters are present.
        QTest::newRow("no sub operator") << QVariantMap{{QStringLiteral("x"), 1}} << QStringList();
        QTest::newRow("attributes") << textOp(TEXT_OP_ATTRIBUTES) << QStringList{"text record"};
        QTest::newRow("missing fonts") << textOp(TEXT_OP_MISSING_FONTS, {{QStringLiteral("familys"), QStringList{"A", "B"}}})
                                       << QStringList{"fonts A,B"};
        // The order matters here too: the tool is chosen before the cursor is set.
        QTest::newRow("tool ended") << textOp(TEXT_OP_TOOL_ENDED) << QStringList{"text tool", "cursor select"};
        QTest::newRow("editing starts") << textOp(TEXT_OP_EDITING, {{QStringLiteral("editflag"), true}})
                                        << QStringList{"layer name 1", "shortcuts 0"};
        QTest::newRow("vertical caret") << textOp(TEXT_OP_CARET_ORIENTATION, {{QStringLiteral("horizontal"), false}})
                                        << QStringList{"cursor text-vertical-in"};
        QTest::newRow("direction outside the text tool") << textOp(TEXT_OP_DIRECTION_QUERY) << QStringList{"cursor select"};
        // The map still holds sub_operator, so that key alone must not count as a parameter worth
        // remembering. With font_size added in the next row, the user record is announced.
        QTest::newRow("nothing to remember") << textOp(TEXT_OP_REMEMBER_PARAMETERS) << QStringList();
        QTest::newRow("remember") << textOp(TEXT_OP_REMEMBER_PARAMETERS, {{QStringLiteral("font_size"), 24}})
                                  << QStringList{"user record"};
        QTest::newRow("resize corner") << textOp(TEXT_OP_RESIZE_CURSOR, {{QStringLiteral("direction"), "tl_or_br"}})
                                       << QStringList{"cursor SizeFDiagCursor"};
        // A missing direction leaves the cursor as it was instead of falling back to a default
        // shape.
        QTest::newRow("resize without direction") << textOp(TEXT_OP_RESIZE_CURSOR) << QStringList();
        QTest::newRow("unknown sub operator") << textOp(99) << QStringList();
    }

    void textOperations()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QStringList, steps);
        m_ops->objectOperation(m_object, QStringLiteral("text_operation"), params);
        QCOMPARE(m_host.steps, steps);
    }

    // Editing ends under the select operation with another tool: the select tool comes back.
    void editingEndsBackToTheSelectTool()
    {
        // Both conditions are arranged before the call: the operation code in the framework, and a
        // host that reports neither the select nor the straw tool as active. The host's default is
        // true, so it has to be switched off.
        m_framework->setOperationCode(91, true, 0);
        m_host.selectTool = false;
        m_ops->objectOperation(m_object, QStringLiteral("text_operation"),
                               textOp(TEXT_OP_EDITING, {{QStringLiteral("editflag"), false}}));
        // The outer parentheses keep the commas inside the braces from being read as separators of
        // the macro's arguments.
        QCOMPARE(m_host.steps, (QStringList{"layer name 0", "shortcuts 1", "select tool"}));
    }

    // The reference of the alignment is looked up by key: once its object is
    // gone there is none.
    void alignmentReferenceByKey()
    {
        QVERIFY(!m_ops->alignReferenceObject());
        m_ops->objectOperation(m_object, QStringLiteral("ItemSelectedHasChanged"), {});
        QCOMPARE(m_ops->alignReferenceObject(), static_cast<CKVRootObject *>(m_object));
        // The controller is not told about the removal. The null result that follows comes from
        // the failed key lookup, not from a reset of its reference.
        m_host.page->removeObjects({m_object}, false);
        QVERIFY(!m_ops->alignReferenceObject());
        // A null object is a valid argument for this operation and leaves no reference behind.
        m_ops->objectOperation(nullptr, QStringLiteral("ItemSelectedHasChanged"), {});
        QVERIFY(!m_ops->alignReferenceObject());
    }

    // Crops and their undo reach the canvas; every other operation first ends
    // the image editing.
    void cropsReachTheCanvas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("steps");
        // The crop passes offset and new size on unchanged and then hides the cutter. Its undo
        // negates the offset, (3, 4) becoming (-3, -4), goes back to the old size 7 x 8 and leaves
        // the cutter alone.
        QTest::newRow("crop") << "canvasCrop" << QStringList{"image editing 0", "cut 3 4 50 60", "hide cutter"};
        QTest::newRow("undo crop") << "undoCrop" << QStringList{"image editing 0", "cut -3 -4 7 8"};
        // Image editing ends before the name is looked up, so even an unknown name leaves that one
        // step. The text and art-text operations are exempt: their expected lists have no such
        // step.
        QTest::newRow("unknown") << "nothing_known" << QStringList{"image editing 0"};
    }

    void cropsReachTheCanvas()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, steps);
        // Every row gets all six values, so the operation itself has to pick the right pair: width
        // and height for the crop, old_width and old_height for the undo.
        m_ops->objectOperation(nullptr, name,
                               {{QStringLiteral("xOffset"), 3}, {QStringLiteral("yOffset"), 4},
                                {QStringLiteral("width"), 50}, {QStringLiteral("height"), 60},
                                {QStringLiteral("old_width"), 7}, {QStringLiteral("old_height"), 8}});
        QCOMPARE(m_host.steps, steps);
    }

    // The painter starts only on a free view, selects its object and uses the
    // eraser in erase mode.
    void painterActivation()
    {
        m_host.painterFree = false;
        m_ops->objectOperation(m_object, QStringLiteral("updatePainterUI"), {});
        // The list is searched for a whole entry, so "painter mode" would not match "painter".
        QVERIFY(!m_host.steps.contains(QStringLiteral("painter")));
        m_host.painterFree = true;
        m_host.erase = true;
        m_ops->objectOperation(m_object, QStringLiteral("updatePainterUI"), {});
        // The steps of the refused first call are still in the list, so just the last two entries
        // are compared.
        QCOMPARE(m_host.steps.mid(m_host.steps.size() - 2), (QStringList{"painter", "painter mode"}));
        QCOMPARE(m_framework->getOperationCode(), int(OP_ERASER));
        // selectedObject() reads the selection of the real page, which shows that the operation
        // itself selected the picture.
        QCOMPARE(m_host.selectedObject(), static_cast<CKVRootObject *>(m_object));
    }

    // An operation that needs a picture: a warning, or a question whose yes
    // converts the selection.
    void operationNeedsAPicture_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("steps");
        // The preset answer is yes on purpose: a warning must not convert anything, whatever the
        // box returns.
        QTest::newRow("warning") << false << int(CKVMsgBox::ResultYes) << QStringList{"image editing 0", "box 1"};
        QTest::newRow("declined") << true << int(CKVMsgBox::ResultNo) << QStringList{"image editing 0", "box 4"};
        QTest::newRow("accepted") << true << int(CKVMsgBox::ResultYes)
                                  << QStringList{"image editing 0", "box 4", "convert"};
    }

    void operationNeedsAPicture()
    {
        QFETCH(bool, query);
        QFETCH(int, answer);
        QFETCH(QStringList, steps);
        m_host.answer = answer;
        m_ops->objectOperation(nullptr, QStringLiteral("operation_require_imageobject"),
                               {{QStringLiteral("query"), query}, {QStringLiteral("translatorinfo"), "IDS_X"}});
        QCOMPARE(m_host.steps, steps);
    }

    // Art-text properties replace the record (not merge into it).
    void artTextPropertiesReplaceTheRecord()
    {
        // A merge would leave two entries, old and new, and fail the comparison below.
        m_host.art = {{QStringLiteral("old"), 1}};
        m_ops->objectOperation(m_object, QStringLiteral("arttext_prop"), {{QStringLiteral("new"), 2}});
        QCOMPARE(m_host.art, (QVariantMap{{QStringLiteral("new"), 2}}));
        QCOMPARE(m_host.steps, QStringList{"art record"});
    }

private:
    FakeOpsWindow m_host;
    // Created anew by init() and handed to the page; this class does not delete it.
    CBaseObject *m_object = nullptr;
    std::unique_ptr<CObjectOpsController> m_ops;
};

VMC_TEST_CLASS(TestObjectOpsController)
#include "tst_objectopscontroller.moc"
