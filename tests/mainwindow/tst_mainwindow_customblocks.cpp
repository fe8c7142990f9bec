/*
 * Puts block programs written as JSON on a page, works the block panel's QML items with clicks,
 * keys and drags, and reads the stored program back to see what changed. The blocks refer to one
 * another by id, through next, parent, proccode and the slots, so the fixed ids below hold the
 * test programs together. setProgram writes the blocks and tells the panel, stored finds a record
 * again, and cleanup empties the page for the next test. One rig with window, document and panel
 * serves all tests. The panel catches up through the event loop, which is why many checks wait
 * with QTRY macros.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"
#include "vpfront/KVVPController.h"
#include "vpfront/VPProgramJson.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

namespace {

// The window knows its dialogs by this path: it finds the open view and waits for the result with
// it.
const QString kDialog = QStringLiteral("visualprogram/blocks/procedures/CreateCustomBlockDlg.qml");
// Fixed ids let a test find a block's items by name, such as "block_" or "palette_call_" followed
// by the id.
const QString kDefinition = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000d1");
const QString kHat = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000f1");
const QString kInnerWait = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000a1");
const QString kOuterWait = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000a2");
const QString kCall = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000c1");
const QString kReporter = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000e1");
const QString kHeight = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000b1");
const QString kHigh = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000b2");

// A stack block or hat as the panel stores it.
QJsonObject block(const QString &id, const QString &opcode, int type, double x, double y,
                  const QJsonObject &inputs = {})
{
    // Starts as a block on its own, with empty links and topLevel set; chain changes that. The
    // coordinates are stored as text, not as numbers.
    return QJsonObject{{"id", id}, {"opcode", opcode}, {"blockType", type}, {"buckBlock", true},
                       {"topLevel", true}, {"x", QString::number(x)}, {"y", QString::number(y)},
                       {"next", ""}, {"parent", ""}, {"inputs", inputs}, {"fields", QJsonObject()}};
}

// "jump (height) <high>", run without screen refresh.
QJsonObject definition(double x, double y)
{
    QJsonObject d = block(kDefinition, "procedures_definition", 1, x, y);
    d.insert("extra_type", true);
    d.insert("norefresh", true);
    // The items in reading order. The label takes no value and so has no argumentid, and it is
    // left out when inputs are numbered: height is input 0 and high is input 1.
    d.insert("arguments", QJsonArray{QJsonObject{{"type", "label"}, {"name", "jump"}},
                                     QJsonObject{{"type", "number"}, {"name", "height"}, {"default", ""},
                                                 {"argumentid", kHeight}},
                                     QJsonObject{{"type", "bool"}, {"name", "high"}, {"default", "false"},
                                                 {"argumentid", kHigh}}});
    return d;
}

QJsonObject waitBlock(const QString &id, double x, double y, const QString &holds = QString())
{
    // The slot keeps its typed value "1" beside the id of a block sitting in it; an empty id means
    // that nothing does.
    return block(id, "control_wait", 0, x, y,
                 QJsonObject{{"DURATION", QJsonObject{{"value", "1"}, {"extern", holds}}}});
}

// Links `below` under `above`.
void chain(QJsonObject &above, QJsonObject &below)
{
    // A link is stored at both ends, and the lower block stops being top level. Both objects are
    // changed in place, so chaining has to come before setProgram copies them.
    above.insert("next", below.value("id"));
    below.insert("parent", above.value("id"));
    below.insert("topLevel", false);
}

} // namespace

// Custom blocks in the block panel: the dialog that makes them, the
// definition with its argument reporters, the call in the palette and in a
// script, and the definition's deletion.
class TestMainWindowCustomBlocks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        // The wide panel, so that the code area has room for two scripts.
        m_rig.window->setExtendVPPanel(true);
        CKVAppSetting::GetInstance()->setRightPanelSize("max", "programObject");
        QQuickItem *code = mwtest::findItem(m_rig.area, "codeArea");
        // The new width arrives with a later layout pass, so it is waited for before a test drags
        // anything.
        QTRY_VERIFY(code->width() > 200);
    }
    void init()
    {
        // Read again for each test, since a test may switch or remove pages.
        m_page = m_rig.document->getCurrentPage();
        // The drags use fixed offsets of a few units, so a zoom left from before must not change
        // their scale.
        m_rig.area->setProperty("zoom", 1.0);
    }
    void cleanup()
    {
        // The program is emptied first and the panel told afterwards, so that it reloads a page
        // without blocks.
        vpjson::setProgram(m_page, QString());
        m_rig.vp->objectSelectChanged();
    }
    void cleanupTestCase()
    {
        m_rig.stop();
    }

    // The dialog refuses a block without a name; confirmed, it gives the
    // definition at (20 × wr, 20 × hr) with its items and the call in the palette.
    void dialogMakesTheDefinitionAndItsCall()
    {
        // Opened from the palette's button beside the variable and list buttons.
        QQuickItem *button = mwtest::findItem(mwtest::findItem(m_rig.area, "palette"), "newCustomBlock");
        QVERIFY(button && button->isVisible());
        // Emits the button's signal directly, so the row need not be hit with the mouse.
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QQuickWidget *view = nullptr;
        QTRY_VERIFY((view = m_rig.window->dialogView(kDialog)));
        QQuickItem *root = view->rootObject();
        QQuickItem *first = nullptr;
        // The keys sent next go to the item with focus, so the test waits for the name field to
        // have it.
        QTRY_VERIFY((first = mwtest::findItem(root, "itemName0")) && first->hasActiveFocus());
        mwtest::pressKey(view, Qt::Key_Return);
        QTRY_VERIFY(mwtest::findItem(root, "problem")->isVisible());
        // Return with an empty name must show the problem and leave the dialog open.
        QVERIFY(m_rig.window->dialogView(kDialog));

        // Typed: the characters that mark slots in a block's label are refused.
        QTest::keyClicks(view, QStringLiteral("ju{m}p<"));
        QTRY_COMPARE(first->property("text").toString(), QStringLiteral("jump"));
        const QList<QPair<const char *, QString>> inputs{{"addValueInput", "height"}, {"addBoolInput", "high"}};
        for (int i = 0; i < inputs.size(); ++i) {
            QVERIFY(QMetaObject::invokeMethod(mwtest::findItem(root, inputs[i].first), "clicked"));
            QQuickItem *field = nullptr;
            // Row 0 is the label that was there from the start, so the first added input is
            // itemName1 and the second itemName2.
            QTRY_VERIFY((field = mwtest::findItem(root, QStringLiteral("itemName%1").arg(i + 1))) && field->hasActiveFocus());
            field->setProperty("text", inputs[i].second);
        }
        QCOMPARE(mwtest::findItem(root, "preview")->property("text").toString(), QStringLiteral("jump (height) <high>"));
        // Each row says in full what kind of item it is.
        for (int i = 0; i <= inputs.size(); ++i) {
            // The bound is inclusive because the label comes on top of the inputs: two inputs make
            // rows 0, 1 and 2.
            QQuickItem *kind = mwtest::findItem(root, QStringLiteral("itemKind%1").arg(i));
            QVERIFY(kind);
            QVERIFY2(!kind->property("truncated").toBool(), qPrintable(kind->property("text").toString()));
        }
        mwtest::findItem(root, "noRefresh")->setProperty("checked", true);
        // Queued before the wait begins, since waitDialogResult holds this function until the
        // dialog ends and the key has to arrive meanwhile.
        QTimer::singleShot(0, m_rig.window, [view] { mwtest::pressKey(view, Qt::Key_Return); });
        QCOMPARE(m_rig.window->waitDialogResult(kDialog), QStringLiteral("confirm"));

        QJsonObject made;
        // An empty object means not stored yet, so the lookup is repeated until the record is
        // there.
        QTRY_VERIFY(!(made = stored("procedures_definition")).isEmpty());
        QVERIFY(made.value("norefresh").toBool());
        QVERIFY(made.value("extra_type").toBool());
        const QJsonArray items = made.value("arguments").toArray();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toObject(), (QJsonObject{{"type", "label"}, {"name", "jump"}}));
        QCOMPARE(items.at(1).toObject().value("type").toString(), QStringLiteral("number"));
        QCOMPARE(items.at(2).toObject().value("default").toString(), QStringLiteral("false"));
        // The id is made by the program and cannot be foretold, so its length is checked: 36
        // characters, as a UUID has with hyphens and without braces.
        QCOMPARE(items.at(1).toObject().value("argumentid").toString().size(), 36);
        // A definition lists its inputs under "arguments"; its "inputs" object stays empty.
        QCOMPARE(made.value("inputs").toObject(), QJsonObject());
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // The position is stored as text, hence the tolerance. With a width ratio of 1.5 the
        // expected x would be 30.
        QVERIFY(qAbs(made.value("x").toString().toDouble() - 20 * setting->getObjectWidthRatio()) < 0.001);
        QVERIFY(qAbs(made.value("y").toString().toDouble() - 20 * setting->getObjectHeightRatio()) < 0.001);

        const QString id = made.value("id").toString();
        QTRY_VERIFY(mwtest::findItem(mwtest::findItem(m_rig.area, "palette"), "palette_call_" + id));
        // The rounded hat of a definition: its top edge is at the top all along.
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = mwtest::findItem(mwtest::findItem(m_rig.area, "canvas"), "block_" + id)));
        QQuickItem *outline = mwtest::findItem(item, "outline");
        bool inside = false;
        // Asks the drawn shape itself about a point just below the middle of the top edge. The
        // result starts as false, so a call that fails also fails the test.
        QMetaObject::invokeMethod(outline, "contains", Q_RETURN_ARG(bool, inside),
                                  Q_ARG(QPointF, QPointF(outline->width() / 2, 4 * setting->getObjectHeightRatio())));
        QVERIFY(inside);
        // Input 1 is the second value, "high"; the label is not counted.
        QVERIFY(mwtest::findItem(m_rig.area, QStringLiteral("argument_%1_1").arg(id)));
    }

    // A call dragged from the palette goes under a green-flag hat; its slot
    // takes a typed value.
    void callGoesUnderTheGreenFlag()
    {
        setProgram({definition(10, 10), block(kHat, "event_whenflagclicked", 1, 10, 200)});
        // Stored with its drawn size, which the drop check reads.
        QTRY_VERIFY(mwtest::findItem(mwtest::findItem(m_rig.area, "canvas"), "block_" + kHat));
        QMetaObject::invokeMethod(m_rig.area, "store", Q_ARG(QVariant, QVariantList{kHat}), Q_ARG(QVariant, QVariantList{}));
        // Checks what the drop relies on, so that a missing size fails here and not as a drop that
        // does nothing.
        QVERIFY(!stored("event_whenflagclicked").value("w").toString().isEmpty());
        QQuickItem *source = nullptr;
        QQuickItem *hat = nullptr;
        QQuickItem *palette = mwtest::findItem(m_rig.area, "palette");
        QTRY_VERIFY(palette->property("count").toInt() > 0);
        // A list view creates items around its visible part, so the call's row may not exist until
        // the end is scrolled to. The count is awaited first because an empty list has nothing to
        // scroll.
        QMetaObject::invokeMethod(palette, "positionViewAtEnd");
        QTRY_VERIFY((source = mwtest::findItem(mwtest::findItem(m_rig.area, "palette"), "palette_call_" + kDefinition))
                    && (hat = mwtest::findItem(mwtest::findItem(m_rig.area, "canvas"), "block_" + kHat)));
        const QPointF grip = source->mapToScene(QPointF(10, 10));
        // The call is gripped 10 by 10 inside its corner, so this drop puts the corner 6 to the
        // right of the hat's left edge and 6 below its bottom: near enough to join, but not
        // exactly in place.
        drag(grip, hat->mapToScene(QPointF(10 + 6, hat->height() + 6)));

        QJsonObject call;
        QTRY_VERIFY(!(call = stored("procedures_call")).isEmpty());
        // The link has to be stored at both ends: the hat's next and the call's parent.
        QCOMPARE(stored("event_whenflagclicked").value("next").toString(), call.value("id").toString());
        QCOMPARE(call.value("parent").toString(), kHat);
        // A call names its definition by id, not by the words shown on it.
        QCOMPARE(call.value("proccode").toString(), kDefinition);
        QVERIFY(call.value("extra_type").toBool());
        // One entry for each input and none for the label, starting from the defaults in the
        // definition: empty for height, "false" for high.
        QCOMPARE(call.value("inputs").toObject().value("arguments").toArray(),
                 (QJsonArray{QJsonObject{{"argumentid", kHeight}, {"blockid", ""}, {"value", ""}},
                             QJsonObject{{"argumentid", kHigh}, {"blockid", ""}, {"value", "false"}}}));
        // Slots of a call are addressed by position, so ARG0 is the entry at index 0, the height.
        QMetaObject::invokeMethod(m_rig.area, "setInputValue", Q_ARG(QVariant, call.value("id").toString()),
                                  Q_ARG(QVariant, QStringLiteral("ARG0")), Q_ARG(QVariant, QStringLiteral("7")));
        QTRY_COMPARE(stored("procedures_call").value("inputs").toObject().value("arguments").toArray().at(0)
                         .toObject().value("value").toString(), QStringLiteral("7"));
    }

    // An input of the definition drags out as an argument reporter that goes
    // into a slot of the definition's own script, and of no other.
    void argumentReporterStaysInItsScript()
    {
        QJsonObject d = definition(10, 10);
        QJsonObject inner = waitBlock(kInnerWait, 10, 70);
        chain(d, inner);
        QJsonObject hat = block(kHat, "event_whenflagclicked", 1, 10, 200);
        QJsonObject outer = waitBlock(kOuterWait, 10, 260);
        chain(hat, outer);
        // Two separate scripts: the definition with the inner wait under it, and the hat with the
        // outer wait.
        setProgram({d, inner, hat, outer});

        // Looks up the reporter and the slot afresh on each call, since a program change may have
        // replaced the items. Returns false when they do not appear in time, which the caller
        // turns into a failure.
        auto dropInto = [&](const QString &waitId) {
            QQuickItem *chip = nullptr;
            QQuickItem *slot = nullptr;
            if (!QTest::qWaitFor([&] {
                    chip = mwtest::findItem(m_rig.area, QStringLiteral("argument_%1_0").arg(kDefinition));
                    slot = mwtest::findItem(mwtest::findItem(mwtest::findItem(m_rig.area, "canvas"), "block_" + waitId), "slot_DURATION");
                    // An item can exist before it is laid out, and a chip without width would give
                    // a wrong centre to drag from.
                    return chip && slot && chip->width() > 0;
                }))
                return false;
            // The reporter's left middle onto the slot's left end.
            const QPointF from = mwtest::centreOf(chip);
            const QPointF chipLeft = chip->mapToScene(QPointF(0, chip->height() / 2));
            const QPointF slotLeft = slot->mapToScene(QPointF(4, slot->height() / 2));
            // The pointer moves by the distance between the two left ends. With the chip's centre
            // at (130, 50), its left end at (100, 50) and the slot's at (300, 200), it goes to
            // (330, 200).
            drag(from, from + (slotLeft - chipLeft));
            return true;
        };
        QVERIFY(dropInto(kInnerWait));
        QJsonObject reporter;
        QTRY_VERIFY(!(reporter = stored("argument_reporter_string_number")).isEmpty());
        // The reporter's parent is the definition it came from, not the wait block that holds it;
        // the holding is recorded in the wait's slot.
        QCOMPARE(reporter.value("parent").toString(), kDefinition);
        QCOMPARE(reporter.value("argumentid").toString(), kHeight);
        QVERIFY(!reporter.value("topLevel").toBool());
        QVERIFY(reporter.value("extra_type").toBool());
        QCOMPARE(stored("control_wait", kInnerWait).value("inputs").toObject().value("DURATION").toObject()
                     .value("extern").toString(), reporter.value("id").toString());

        QVERIFY(dropInto(kOuterWait));
        QJsonObject loose;
        // Index 1 asks for the second reporter, because the one from the first drop is still
        // stored.
        QTRY_VERIFY(!(loose = stored("argument_reporter_string_number", QString(), 1)).isEmpty());
        // Refused by the foreign slot, the reporter stays on the code area as a loose block, still
        // tied to its definition.
        QVERIFY(loose.value("topLevel").toBool());
        QCOMPARE(loose.value("parent").toString(), kDefinition);
        QCOMPARE(stored("control_wait", kOuterWait).value("inputs").toObject().value("DURATION").toObject()
                     .value("extern").toString(), QString());
    }

    // The palette offers the calls of the current owner's definitions only.
    void callRowsFollowTheOwner()
    {
        setProgram({definition(10, 10)});
        // Reads the palette's rows and not its items, so a row scrolled out of view counts too.
        auto offered = [&] {
            for (const QVariant &row : m_rig.area->property("paletteRows").toList())
                if (row.toMap().value("definition").toMap().value("id").toString() == kDefinition)
                    return true;
            return false;
        };
        QTRY_VERIFY(offered());
        // The new page has no program, so the definition on page 0 must not be offered there.
        m_rig.document->insertPage(1, m_rig.document->createPage());
        m_rig.document->setCurrentPageIndex(1);
        m_rig.vp->switchPage();
        QTRY_VERIFY(!offered());
        QVERIFY(!mwtest::findItem(mwtest::findItem(m_rig.area, "canvas"), "block_" + kDefinition));
        // Page 0 becomes current again before page 1 is removed, so the panel is not left on a
        // page that goes away, and cleanup finds m_page shown.
        m_rig.document->setCurrentPageIndex(0);
        m_rig.vp->switchPage();
        QTRY_VERIFY(offered());
        m_rig.document->removePage(1);
    }

    // Deleting the definition takes its calls and reporters off the code area
    // and its call off the palette.
    void deletingTheDefinitionRemovesItsBlocks()
    {
        QJsonObject d = definition(10, 10);
        // The reporter already sits in this slot, so the id given here must be that of the record
        // built below.
        QJsonObject inner = waitBlock(kInnerWait, 10, 70, kReporter);
        chain(d, inner);
        QJsonObject reporter = block(kReporter, "argument_reporter_string_number", 12, 60, 100);
        reporter.insert("buckBlock", false);
        reporter.insert("topLevel", false);
        reporter.insert("parent", kDefinition);
        reporter.insert("argumentid", kHeight);
        reporter.insert("extra_type", true);
        reporter.insert("fields", QJsonObject{{"VALUE", QJsonObject{{"value", "height"}}}});
        QJsonObject hat = block(kHat, "event_whenflagclicked", 1, 10, 200);
        QJsonObject call = block(kCall, "procedures_call", 0, 10, 260);
        call.insert("proccode", kDefinition);
        call.insert("extra_type", true);
        call.insert("arguments", d.value("arguments"));
        call.insert("inputs", QJsonObject{{"arguments", QJsonArray{}}});
        chain(hat, call);
        setProgram({d, inner, reporter, hat, call});
        QQuickItem *canvas = mwtest::findItem(m_rig.area, "canvas");
        // Both must be drawn before the deletion, or the later checks that they are gone would
        // prove nothing.
        QTRY_VERIFY(mwtest::findItem(canvas, "block_" + kCall) && mwtest::findItem(canvas, "block_" + kReporter));

        QMetaObject::invokeMethod(m_rig.area, "select", Q_ARG(QVariant, kDefinition));
        // The signal has the panel act on the selected block, so the definition has to be selected
        // first.
        emit m_rig.vp->notifySelectedBlock();
        QTRY_VERIFY(!mwtest::findItem(canvas, "block_" + kDefinition));
        QTRY_VERIFY(!mwtest::findItem(canvas, "block_" + kCall));
        QVERIFY2(!mwtest::findItem(canvas, "block_" + kReporter), qPrintable(vpjson::programOf(m_page)));
        QVERIFY(!mwtest::findItem(m_rig.area, QStringLiteral("argument_%1_0").arg(kDefinition)));
        QVERIFY(!mwtest::findItem(mwtest::findItem(m_rig.area, "palette"), "palette_call_" + kDefinition));
        const QString program = vpjson::programOf(m_page);
        // Searches the whole stored text, so a leftover link to the id in some other block would
        // be found as well as the record itself.
        QVERIFY(!program.contains(kCall));
        QVERIFY(!program.contains(kReporter));
        // The block under the definition stays, its slot emptied.
        QCOMPARE(stored("control_wait", kInnerWait).value("inputs").toObject().value("DURATION").toObject()
                     .value("extern").toString(), QString());
        // The hat stays too, and its link to the removed call is emptied.
        QCOMPARE(stored("event_whenflagclicked").value("next").toString(), QString());
    }

private:
    void setProgram(const QList<QJsonObject> &blocks)
    {
        QJsonArray array;
        for (const QJsonObject &b : blocks)
            array.append(b);
        vpjson::setProgram(m_page, QString::fromUtf8(QJsonDocument(QJsonObject{{"blocks", array}})
                                                         .toJson(QJsonDocument::Compact)));
        // Writing the program alone does not tell the panel; this call makes it take up the new
        // blocks.
        m_rig.vp->objectSelectChanged();
    }
    // The stored record of `opcode` (with the id, when given), the index-th found.
    QJsonObject stored(const QString &opcode, const QString &id = QString(), int index = 0) const
    {
        int seen = 0;
        for (const QJsonValue &b : QJsonDocument::fromJson(vpjson::programOf(m_page).toUtf8())
                                       .object().value("blocks").toArray()) {
            const QJsonObject o = b.toObject();
            // The counter stands last in the condition, so it moves on for matching records alone:
            // with index 1 the first match is passed over and the second returned.
            if (o.value("opcode").toString() == opcode && (id.isEmpty() || o.value("id").toString() == id)
                && seen++ == index)
                return o;
        }
        // Nothing found gives an empty object, which the waiting checks take as "not yet".
        return QJsonObject();
    }
    // Both points are scene coordinates of the panel's view, as mapToScene gives them.
    void drag(const QPointF &from, const QPointF &to) { mwtest::dragInView(m_rig.view, from, to); }

    mwtest::ProgramPanelRig m_rig;
    IKvPage *m_page = nullptr;
};

VMC_TEST_CLASS(TestMainWindowCustomBlocks)
#include "tst_mainwindow_customblocks.moc"
