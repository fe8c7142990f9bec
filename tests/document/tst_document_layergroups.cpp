/*
 * Drives the layer list controller through the changes a user makes to the layer tree, on a real
 * page with real undo, and checks the page afterwards. Tests build layers with tile(), picture_()
 * and nested(), bring the list up to date with refresh(), then address layers by their row.
 * Because rows shift after each change, they are looked up again with indexOfLayer after a
 * refresh. Message boxes are replaced by a recorded question and a preset answer. The undo tests
 * depend on the selection being noted before a command is pushed and again after it.
 */
#include "TestMain.h"

#include "document/LayerController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvCallback.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/kvobjects.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QUndoStack>
#include <QtTest>

namespace {

// A layer of any type drawn as a filled rectangle.
class Tile : public CBaseObject
{
public:
    // The rectangle has to be set before the update call, which works from the new size. A layer
    // without an area would have nothing to draw when merged.
    Tile(int type, const QColor &colour, const QSizeF &size = QSizeF(40, 40)) : m_colour(colour)
    {
        setObjectType(type);
        m_objRect = QRectF(QPointF(0, 0), size);
        updateAfterObjRectChanged(this, true);
    }
    void OnQPainterDraw(QPainter *painter) override { painter->fillRect(m_objRect, m_colour); }

private:
    QColor m_colour;
};

// Pictures come from the object library; the rest is not made here.
class PictureFactory : public IKvCallback
{
public:
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        // Any type other than an image gives null, so tests that need other types make a Tile
        // themselves.
        return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
    }
    bool createItemFromStream(int, unsigned, QDataStream &, QGraphicsItem **, IKvPage *) override { return false; }
    bool setDefaultSpecialProperty(int, int, QDataStream &) override { return false; }
    int toolToObjectType(int) override { return OT_NO_OBJECT; }
    bool createFromJson(int, unsigned, QJsonObject &, QGraphicsItem **, IKvPage *) override { return false; }
    bool createFromStream(int type, unsigned kind, QDataStream &stream, CKVRootObject **out, IKvPage *page) override
    {
        *out = type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        // An image that cannot read its data is released here and handed out as null, so the
        // caller never gets a half-loaded object.
        if (*out && !(*out)->load(stream)) {
            (*out)->Release();
            *out = nullptr;
        }
        // True even when nothing was made; whether there is an object shows in the out pointer
        // alone.
        return true;
    }
};

// The controller with the window's message box recorded and answered.
class RecordingController : public CLayerListController
{
public:
    QStringList asked;
    // What askUser returns for every question until a test changes it. The merge test uses 1 for
    // No.
    int answer = 0;

protected:
    // Replaces the message box, which would block a test run waiting for a click. Only the text is
    // kept, as the tests compare nothing else of the question.
    int askUser(const QString &, const QString &text, const QString &, const QString &) override
    {
        asked.append(text);
        return answer;
    }
};

} // namespace

// Groups, drops, folding, merging, masks and clip masks through the layer list
// controller, and the layer selection it puts back on undo and redo.
class TestLayerGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        // Set before the start, so the framework can make pictures from the beginning. It gets a
        // plain pointer to a member of this class.
        m_framework->setObjectCallback(&m_factory);
        m_framework->start(false, false);
    }

    void cleanupTestCase()
    {
        // Detached before the release, so the framework no longer holds the pointer to the factory
        // while it shuts down.
        m_framework->setObjectCallback(nullptr);
        ReleaseFramework();
    }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        m_controller = new RecordingController;
        m_controller->setCurrentPage(m_page);
    }

    void cleanup()
    {
        // Before the document, since the controller works on its page and undo stack.
        delete m_controller;
        m_framework->closeDocument(m_document);
    }

    // --- groups ---------------------------------------------------------------------

    void groupingRespectsTheNestingLimit_data()
    {
        QTest::addColumn<int>("enclosing");
        QTest::addColumn<int>("memberLevels");
        QTest::addColumn<bool>("allowed");
        // The rows fix the limit at six groups deep. Five around the layers plus the new one make
        // six, which is allowed; with six around them the new one would be the seventh.
        QTest::newRow("five deep, plain layers") << 5 << 0 << true;
        QTest::newRow("six deep, plain layers") << 6 << 0 << false;
        // Groups inside the selection count too: four outside, the new one and two inside make
        // seven, so it is refused. With three outside the sum is six and it passes.
        QTest::newRow("two levels inside four") << 4 << 2 << false;
        QTest::newRow("two levels inside three") << 3 << 2 << true;
    }
    void groupingRespectsTheNestingLimit()
    {
        QFETCH(int, enclosing);
        QFETCH(int, memberLevels);
        QFETCH(bool, allowed);
        CKVRootObject *container = nested(nullptr, enclosing);
        CKVRootObject *a = tile(container);
        CKVRootObject *b = tile(container);
        if (memberLevels > 0) {
            // The outermost of `memberLevels` groups inside the container.
            b = nested(container, memberLevels);
            // nested() answers the innermost group, but the selection needs the one directly in
            // the container, so this climbs until the parent is the container.
            while (b->parentObject() != container)
                b = b->parentObject();
        }
        select({a, b});
        const int before = m_page->getAllObjects().size();
        QCOMPARE(m_controller->doCreateGroupObject(2, false), allowed);
        // A refused grouping must leave the page as it was; an allowed one adds exactly the new
        // group.
        QCOMPARE(m_page->getAllObjects().size(), allowed ? before + 1 : before);
        // The refusal is told to the user, so the text is part of what is checked. Nothing may be
        // asked when grouping is allowed.
        QCOMPARE(m_controller->asked, allowed ? QStringList() : QStringList{QStringLiteral("layer level maximum limit.")});
    }

    void newGroupButtonAndUndoOfTheSelection()
    {
        // Nothing selected: an empty, expanded group on top of the page.
        CKVRootObject *a = tile(nullptr);
        CKVRootObject *b = tile(nullptr);
        QVERIFY(m_controller->doCreateGroupObject(0, false));
        // The last object in the page's list is the topmost layer.
        CKVRootObject *empty = m_page->objects().last();
        QCOMPARE(empty->GetType(), int(OT_GROUP));
        QVERIFY(empty->getChildObjects(3).isEmpty());
        QVERIFY(CLayerListModel::isGroupExpanded(empty));

        select({a, b});
        QVERIFY(m_controller->doCreateGroupObject(2, false));
        // Selection and rows are read after the list has caught up with the new tree.
        refresh();
        CKVRootObject *group = a->parentObject();
        QVERIFY(group && group == b->parentObject());
        QCOMPARE(m_controller->getSelectedLayers(), QList<CKVRootObject *>{group});
        // Undo selects what was selected before the step, redo what after.
        m_page->undoStack()->undo();
        refresh();
        QVERIFY(!a->parentObject());
        QCOMPARE(m_controller->getSelectedLayers(), (QList<CKVRootObject *>{a, b}));
        m_page->undoStack()->redo();
        refresh();
        QCOMPARE(m_controller->getSelectedLayers().size(), 1);
        // Compares the type and not the pointer, so the test does not depend on redo bringing back
        // the same group object.
        QCOMPARE(m_controller->getSelectedLayers().first()->GetType(), int(OT_GROUP));
    }

    void drops_data()
    {
        // Rows, top first: 0 top, 1 group (expanded), 2 member, 3 bottom.
        QTest::addColumn<QString>("dragged");
        // The row in front of which the layer is dropped: 0 is above the first row and 4, with
        // four rows, below the last.
        QTest::addColumn<int>("to");
        // The row under the pointer, or -1 for none; together with the drop row it decides between
        // inside and outside of a group.
        QTest::addColumn<int>("mouse");
        QTest::addColumn<bool>("intoGroup");
        QTest::addColumn<QString>("order"); // the page from the top, members in brackets
        QTest::newRow("bottom to the top") << "bottom" << 0 << -1 << false << "bottom top group[member]";
        QTest::newRow("top below the last row") << "top" << 4 << -1 << false << "group[member] bottom top";
        // The pointer is on the group in row 1 and the drop goes to row 2, just under it, so the
        // layer becomes the group's first member.
        QTest::newRow("bottom into the group") << "bottom" << 2 << 1 << true << "top group[bottom member]";
        // Not flagged as a drop into the group, but the pointer is on the member in row 2, so the
        // layer lands behind it in the same group.
        QTest::newRow("top below the member") << "top" << 3 << 2 << false << "group[member top] bottom";
        // Drop row 1 with the pointer on row 0 is where the layer already is, so the order stays.
        QTest::newRow("lower half of its own row") << "top" << 1 << 0 << false << "top group[member] bottom";
        // A group cannot become a child of itself; the drop has to be ignored, or the tree would
        // have a loop.
        QTest::newRow("group into its own member") << "group" << 3 << 2 << false << "top group[member] bottom";
        QTest::newRow("row outside the model") << "none" << 0 << -1 << false << "top group[member] bottom";
        QTest::newRow("negative drop row") << "top" << -1 << -1 << false << "top group[member] bottom";
    }
    void drops()
    {
        QFETCH(QString, dragged);
        QFETCH(int, to);
        QFETCH(int, mouse);
        QFETCH(bool, intoGroup);
        QFETCH(QString, order);
        QMap<QString, CKVRootObject *> named;
        // Created from the bottom up, because every new layer goes on top of the earlier ones.
        named[QStringLiteral("bottom")] = tile(nullptr);
        CKVRootObject *group = m_page->createGroup(nullptr, nullptr, QStringLiteral("group"));
        // Without this the member would have no row, and the rows given in the data would not fit.
        group->setOtherParams(QStringLiteral("obj_expand"), true);
        named[QStringLiteral("group")] = group;
        named[QStringLiteral("member")] = tile(group);
        named[QStringLiteral("top")] = tile(nullptr);
        // The map key becomes the layer's name, which describe() prints later.
        for (auto it = named.cbegin(); it != named.cend(); ++it)
            it.value()->setOtherParams(QStringLiteral("object_name"), it.key());
        refresh();
        QCOMPARE(m_controller->layerCount(), 4);
        // Row 9 lies beyond the four rows and stands for a drag that began outside the list.
        const int from = dragged == QLatin1String("none") ? 9 : m_controller->indexOfLayer(named.value(dragged));
        m_controller->doMoveObj2Group(from, to, mouse, intoGroup);
        QCOMPARE(describe(), order);
    }

    void foldingMovesTheSelectionToTheGroup()
    {
        CKVRootObject *group = m_page->createGroup(nullptr, nullptr, QStringLiteral("g"));
        group->setOtherParams(QStringLiteral("obj_expand"), true);
        CKVRootObject *member = tile(group);
        refresh();
        select({member});
        m_controller->setLayerExpand(m_controller->indexOfLayer(group), false);
        QCOMPARE(m_controller->getSelectedLayers(), QList<CKVRootObject *>{group});
        // The selected state of the graphics item has to go as well, or the canvas would still
        // mark a member whose row is folded away.
        QVERIFY(!member->GetGraphicsItemPtr()->isSelected());
        QVERIFY(!CLayerListModel::isGroupExpanded(group));
    }

    void merging()
    {
        CKVRootObject *picture = picture_(Qt::red);
        select({picture});
        // A single picture has nothing to be merged with, so the call answers false.
        QVERIFY(!m_controller->mergerSelectedObjects());
        // One text layer goes on to the page's merge.
        CKVRootObject *text = tile(nullptr, OT_TEXT);
        select({text});
        QVERIFY(m_controller->mergerSelectedObjects());
        // Still two: the text layer is replaced by the image made of it, not joined by it.
        QCOMPARE(m_page->getAllObjects().size(), 2);
        QCOMPARE(m_page->getAllObjects().last()->GetType(), int(OT_IMAGE));
        // A vector object asks first; No leaves everything.
        CKVRootObject *svg = tile(nullptr, OT_SVG);
        select({picture, svg});
        // The answer is set before the merge, since the question comes up in the middle of the
        // call.
        m_controller->answer = 1;
        QVERIFY(!m_controller->mergerSelectedObjects());
        QCOMPARE(m_controller->asked, QStringList{QStringLiteral("convert to image")});
        // The earlier picture, the image made of the text, and the untouched svg.
        QCOMPARE(m_page->getAllObjects().size(), 3);
    }

    // --- masks ----------------------------------------------------------------------

    void maskByDragReplaceMoveAndMoveOut()
    {
        CKVRootObject *target = picture_(Qt::red);
        CKVRootObject *first = picture_(Qt::white);
        refresh();
        QVERIFY(m_controller->canSetToMask(m_controller->indexOfLayer(first)));
        // One past the end or far past it, a row that does not exist cannot become a mask.
        QVERIFY(!m_controller->canSetToMask(7));
        // Source row, kind and target row. Kind 0 makes a mask of the layer itself; kind 2, used
        // further down, moves the pixel mask the source row already has.
        m_controller->addMask(m_controller->indexOfLayer(first), 0, m_controller->indexOfLayer(target));
        refresh();
        CKVRootObject *mask = target->getMaskObject(MASK_PIXEL);
        QVERIFY(mask);
        QCOMPARE(target->maskSelectState(), int(MASK_SELECT_PIXEL_MASK));
        // The white picture is now the target's mask and no longer has a row of its own.
        QCOMPARE(m_controller->layerCount(), 1);
        // A second picture replaces the mask.
        CKVRootObject *second = picture_(Qt::black);
        refresh();
        m_controller->addMask(m_controller->indexOfLayer(second), 0, m_controller->indexOfLayer(target));
        QVERIFY(target->getMaskObject(MASK_PIXEL) && target->getMaskObject(MASK_PIXEL) != mask);
        // A black mask hides what is under it, so the pixel at 5,5, well inside the 40 by 40
        // picture, comes out fully transparent. With the first, white mask it would show.
        QCOMPARE(qAlpha(m_page->renderImage(false, true).pixel(5, 5)), 0);
        // The pixel mask goes to another layer (kind 2).
        CKVRootObject *other = picture_(Qt::blue);
        refresh();
        m_controller->addMask(m_controller->indexOfLayer(target), 2, m_controller->indexOfLayer(other));
        QVERIFY(!target->getMaskObject(MASK_PIXEL));
        QVERIFY(other->getMaskObject(MASK_PIXEL));
        // Moved out: a layer of its own at the top.
        refresh();
        // Looked up after the refresh, because the earlier number need not fit the new list.
        const int row = m_controller->indexOfLayer(other);
        m_controller->doMoveoutObjMask(row, 0, -1, false);
        QVERIFY(!other->getMaskObject(MASK_PIXEL));
        refresh();
        // Target, the blue layer and the mask that has become a layer. The first and second
        // pictures were used up as masks.
        QCOMPARE(m_controller->layerCount(), 3);
        // Nothing selected on the row: nothing moves.
        m_controller->doMoveoutObjMask(m_controller->indexOfLayer(other), 0, -1, false);
        QCOMPARE(m_controller->layerCount(), 3);
    }

    void maskSettingsAndEditMode()
    {
        CKVRootObject *body = picture_(Qt::red);
        QVERIFY(m_page->createMask(body, QStringLiteral("blank")));
        refresh();
        const int row = m_controller->indexOfLayer(body);
        QVERIFY(!m_controller->maskInvert(row, 0));
        // The menu actions below take no arguments, so the row and mask kind they work on have to
        // be stored first.
        m_controller->setMaskMenuTarget(row, 0);
        m_controller->doMaskMenuReverse();
        QVERIFY(m_controller->maskInvert(row, 0));
        // Reversing is a toggle: the second call must bring back the state from before the first.
        m_controller->doMaskMenuReverse();
        QVERIFY(!m_controller->maskInvert(row, 0));
        // Also a toggle. A new mask is enabled, so the first call turns it off, while
        // setEnableMask below sets a given value.
        m_controller->doMaskMenuEnable();
        QVERIFY(!body->getMaskItem(MASK_PIXEL)->enabled);
        m_controller->setEnableMask(row, 0, true);
        QVERIFY(body->getMaskItem(MASK_PIXEL)->enabled);
        // Outside the edit mode, exiting changes nothing.
        m_controller->exitMaskEditMode(row);
        m_controller->enterMaskEditMode(row, 0);
        QCOMPARE(m_page->currentMaskEdit(), body->getMaskObject(MASK_PIXEL));
        // Row clicks leave the selection alone meanwhile.
        m_controller->selectLayer(-1, false);
        m_controller->exitMaskEditMode(row);
        QVERIFY(!m_page->currentMaskEdit());
        m_controller->removeMask(row, 0);
        QVERIFY(!body->getMaskObject(MASK_PIXEL));
        // Another page ends the editing of this one.
        QVERIFY(m_page->createMask(body, QStringLiteral("blank")));
        m_controller->enterMaskEditMode(row, 0);
        QVERIFY(m_page->currentMaskEdit());
        IKvPage *other = m_document->createPage();
        QVERIFY(m_document->insertPage(1, other));
        // Leaving the page must end the mask edit on it, otherwise the old page would stay in edit
        // mode with no controller to end it.
        m_controller->setCurrentPage(other);
        QVERIFY(!m_page->currentMaskEdit());
    }

    void clipMasks()
    {
        // The red picture is made first and so lies directly beneath the blue one, which makes it
        // the layer that clips.
        CKVRootObject *source = picture_(Qt::red);
        CKVRootObject *clipped = picture_(Qt::blue);
        refresh();
        QVERIFY(m_controller->setObjClipMask(m_controller->indexOfLayer(clipped), true));
        QVERIFY(clipped->isClipMask());
        // The layer below is marked as the source, although the call named just the clipped layer
        // above it.
        QVERIFY(source->getOtherParams(QStringLiteral("clipmasksource_enable")).toBool());
        // A row outside the list changes nothing but still answers true; false is the answer when
        // there is no page, as the last check shows.
        QVERIFY(m_controller->setObjClipMask(42, true));
        QVERIFY(m_controller->setObjClipMask(m_controller->indexOfLayer(clipped), false));
        QVERIFY(!clipped->isClipMask());
        m_controller->setCurrentPage(nullptr);
        QVERIFY(!m_controller->setObjClipMask(0, true));
    }

    // --- undo of the layer selection ---------------------------------------------------

    void undoSelectionRecords()
    {
        CKVRootObject *a = tile(nullptr);
        CKVRootObject *b = tile(nullptr);
        select({a});
        // Notes the current selection for the command that is about to be pushed, so it has to
        // come before the push.
        m_controller->setBeforeCmdList(false);
        // The last argument makes this an undoable step on the page's stack; the renaming itself
        // does not matter here.
        b->setOtherParams(QVariantMap{{QStringLiteral("object_name"), QStringLiteral("x")}}, true);
        select({b});
        // Completes the record with the selection after the step. Undo then gives {a} and redo
        // gives {b}.
        m_controller->setAfterCmdList();
        m_page->undoStack()->undo();
        QCOMPARE(m_controller->getSelectedLayers(), QList<CKVRootObject *>{a});
        m_page->undoStack()->redo();
        QCOMPARE(m_controller->getSelectedLayers(), QList<CKVRootObject *>{b});

        // A push without the announcement records nothing.
        b->setOtherParams(QVariantMap{{QStringLiteral("object_name"), QStringLiteral("y")}}, true);
        // Differs from the selection at the time of the push, so a wrongly restored {b} would be
        // noticed.
        select({a});
        m_page->undoStack()->undo();
        QCOMPARE(m_controller->getSelectedLayers(), QList<CKVRootObject *>{a});

        // A command trimmed off the stack is forgotten: the one pushed in its
        // place restores nothing of it.
        m_page->undoStack()->undo(); // before the recorded step
        select({b});
        // Pushing now discards the undone steps behind this point, the recorded one among them.
        // The new command takes the first place on the stack.
        a->setOtherParams(QVariantMap{{QStringLiteral("object_name"), QStringLiteral("z")}}, true);
        select({a, b});
        // If the old record were still tied to that place, this undo would select {a}; the
        // selection must stay {a, b}.
        m_page->undoStack()->undo();
        QCOMPARE(m_controller->getSelectedLayers(), (QList<CKVRootObject *>{a, b}));
    }

    void undoSelectionAfterPageSwitchAndForMasks()
    {
        CKVRootObject *body = picture_(Qt::red);
        QVERIFY(m_page->createMask(body, QStringLiteral("blank")));
        CKVRootObject *mask = body->getMaskObject(MASK_PIXEL);
        // The record is made with the mask selected, not the layer that carries it.
        m_controller->selectLayer(mask, false);
        m_controller->setBeforeCmdList(false);
        body->setOtherParams(QVariantMap{{QStringLiteral("object_name"), QStringLiteral("x")}}, true);
        // Empties the selection, so the body seen after undo can come from nothing but the record.
        m_controller->selectLayer(-1, false);
        m_controller->setAfterCmdList();
        // Away and back: still one connection to the stack.
        IKvPage *other = m_document->createPage();
        QVERIFY(m_document->insertPage(1, other));
        m_controller->setCurrentPage(other);
        m_controller->setCurrentPage(m_page);
        int restores = 0;
        // Connected after the page changes, so the signals of those are not counted.
        connect(m_controller, &CLayerListController::selectedLayersChanged, this, [&restores] { ++restores; });
        m_page->undoStack()->undo();
        // The mask stands for its body.
        QCOMPARE(m_controller->getSelectedLayers(), QList<CKVRootObject *>{body});
        // Refreshing before the count is compared shows that an update of the list does not report
        // a new selection either.
        refresh();
        // If returning to the page had connected the undo stack a second time, this would be 2.
        QCOMPARE(restores, 1);
        // An empty stack: the debug line and nothing recorded.
        m_page->undoStack()->clear();
        m_controller->setBeforeCmdList(false);
        m_controller->setAfterCmdList();
    }

    // --- new layers -----------------------------------------------------------------------

    void blankLayerAndUndo()
    {
        CKVRootObject *a = tile(nullptr);
        select({a});
        // No setBeforeCmdList here: creating the layer has to note the selection {a} on its own.
        m_controller->createBlankImage(Qt::transparent, true, false);
        QCOMPARE(m_page->getAllObjects().size(), 2);
        // Moves the selection to the new layer, so that undo must really put {a} back and not just
        // leave it.
        select({m_page->getAllObjects().last()});
        m_page->undoStack()->undo();
        QCOMPARE(m_page->getAllObjects().size(), 1);
        QCOMPARE(m_controller->getSelectedLayers(), QList<CKVRootObject *>{a});
    }

    void pasteInsertTargetAndHistogram()
    {
        QList<CKVRootObject *> pasted;
        // The clipboard is shared with the rest of the desktop, so whatever it holds must be
        // removed before a paste can be expected to add nothing.
        QGuiApplication::clipboard()->clear();
        QCOMPARE(m_controller->pasteObjects(m_page, QPointF(10, 10), pasted), 0);
        QVERIFY(m_controller->getSelectedLayers().isEmpty());

        int position = 0;
        CKVRootObject *target = nullptr;
        // With no layers there is no row to insert at.
        QCOMPARE(m_controller->getInsertTarget(position, target), -1);
        CKVRootObject *a = picture_(Qt::red);
        CKVRootObject *b = picture_(Qt::green);
        refresh();
        // The green picture is picked first and also lies higher in the list, and it is the one
        // that becomes the insert target.
        select({b, a});
        QCOMPARE(m_controller->getInsertTarget(position, target), m_controller->indexOfLayer(b));
        QCOMPARE(target, b);

        const QVariantMap known{{QStringLiteral("objId"), a->getObjectKey()}};
        QCOMPARE(m_controller->createHistogramImage(known).size(), QSize(340, 115));
        // A number that belongs to no object, a text that is no number and a map without the id
        // each have to give a null image instead of failing.
        QVERIFY(m_controller->createHistogramImage({{QStringLiteral("objId"), QStringLiteral("999999")}}).isNull());
        QVERIFY(m_controller->createHistogramImage({{QStringLiteral("objId"), QStringLiteral("x1")}}).isNull());
        QVERIFY(m_controller->createHistogramImage({}).isNull());
        a->setShowContent(false, false, false, false);
        // The same id worked a moment ago, so hiding the layer is what makes the image null.
        QVERIFY(m_controller->createHistogramImage(known).isNull());
        // CMYK documents draw five channels.
        a->setShowContent(true, false, false, false);
        m_document->setColorMode(1);
        // The size stays the same with the additional channel, so callers can reserve a fixed
        // space for the image.
        QCOMPARE(m_controller->createHistogramImage(known).size(), QSize(340, 115));
    }

    void layerStyleQuery()
    {
        CKVRootObject *plain = tile(nullptr);
        CKVRootObject *styled = tile(nullptr);
        CKVRootObject *off = tile(nullptr);
        styled->setOtherParams(QStringLiteral("layerStyleData"), QStringLiteral(R"({"dropShadow":[{"dropshadow_enable":true}]})"));
        // The same style data with the effect switched off: having the entry is not enough, at
        // least one effect must be enabled.
        off->setOtherParams(QStringLiteral("layerStyleData"), QStringLiteral(R"({"dropShadow":[{"dropshadow_enable":false}]})"));
        // Created without a page, since the style query works from the object it is given.
        CLayerController controller;
        QVERIFY(!controller.hasLayerStyle(plain));
        QVERIFY(!controller.hasLayerStyle(nullptr));
        QVERIFY(!controller.hasLayerStyle(off));
        QVERIFY(controller.hasLayerStyle(styled));
        QVERIFY(m_controller->hasLayerStyle(styled));
        refresh();
        // The role number is looked up by name, so the test keeps working if the roles are
        // renumbered.
        const int styleRole = m_controller->getLayerListModel()->roleIds().value(QStringLiteral("obj_style")).toInt();
        QVERIFY(m_controller->getLayerListModel()->data(m_controller->indexOfLayer(styled), styleRole).toBool());
    }

private:
    // Adds a red tile on top of the page and, when a group is given, moves it in there, because
    // addObject itself takes no group.
    CKVRootObject *tile(CKVRootObject *group, int type = OT_MATH_TOOL)
    {
        auto *obj = new Tile(type, Qt::red);
        m_page->addObject(obj, QPointF(0, 0), false, false);
        if (group)
            m_page->moveObjectsInStack(group, nullptr, {obj}, false, QString(), false);
        return obj;
    }
    // Unlike a tile this is a real image object made by the framework, which the mask and
    // histogram tests need for its pixels. All pictures lie at the origin and cover one another.
    CKVRootObject *picture_(const QColor &colour)
    {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(colour);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, image, -1, true, m_page);
        m_page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }
    // `levels` groups one inside the other under `parent`; answers the innermost.
    CKVRootObject *nested(CKVRootObject *parent, int levels)
    {
        CKVRootObject *outer = nullptr;
        for (int i = 0; i < levels; ++i) {
            CKVRootObject *group = m_page->createGroup(parent, nullptr, QStringLiteral("g"));
            outer = outer ? outer : group;
            parent = group;
        }
        // With zero levels this is the given parent, so a null parent means the page itself.
        return parent;
    }
    // Clears first and then adds one layer after the other, since the second argument of
    // selectLayer keeps what is already selected. The order of the list is therefore the order of
    // picking.
    void select(const QList<CKVRootObject *> &objs)
    {
        m_controller->selectLayer(-1, false);
        for (CKVRootObject *obj : objs)
            m_controller->selectLayer(obj, true);
        refresh();
    }
    // updateAllLayers leaves the work to a timer; calling its handler directly does it at once, so
    // the tests need not wait for the event loop.
    void refresh()
    {
        m_controller->updateAllLayers();
        m_controller->timerUpdateList();
    }
    // Writes the tree as one line, for example "top group[member] bottom". It goes through each
    // level backwards because the last object is the topmost, and calls itself for the members of
    // a group.
    QString describe(CKVRootObject *group = nullptr)
    {
        QList<CKVRootObject *> level = group ? group->getChildObjects(3) : m_page->objects();
        QStringList names;
        for (int i = level.size() - 1; i >= 0; --i) {
            CKVRootObject *obj = level.at(i);
            QString name = obj->getOtherParams(QStringLiteral("object_name")).toString();
            if (obj->GetType() == OT_GROUP)
                name += QLatin1Char('[') + describe(obj) + QLatin1Char(']');
            names.append(name);
        }
        return names.join(QLatin1Char(' '));
    }

    IFramework *m_framework = nullptr;
    // Lives as long as the test object, and so longer than the framework that is given its
    // address.
    PictureFactory m_factory;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    RecordingController *m_controller = nullptr;
};

VMC_TEST_CLASS(TestLayerGroups)
#include "tst_document_layergroups.moc"
