/*
 * Checks how a selection is aligned and spread out, using a real framework page and a fake window
 * side. The test starts its framework once, and each test gets a fresh document with three
 * selected boxes at known places. The manager reaches them only through the host's current page.
 * Each test reads the boxes' scene rectangles in creation order, calls alignObjects and compares
 * them with positions worked out by hand.
 */
#include "TestMain.h"

#include "document/ObjectManager.h"
#include "document/ObjectManagerHost.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QUndoStack>
#include <QtTest>

namespace {

// A window that shows the page the test gives it (or none).
class FakeObjectManagerHost : public IObjectManagerHost
{
public:
    IKvPage *page = nullptr;
    IKvPage *currentPage() override { return page; }
};

// A page object that is just a rectangle.
class BoxObject : public CBaseObject
{
public:
    explicit BoxObject(const QRectF &rect)
    {
        setObjectType(OT_MATH_TOOL);
        m_objRect = rect;
        // The rectangle was written straight into the base class's field, so the update has to
        // follow it.
        updateAfterObjRectChanged(this, true);
    }
    // Maps the local rectangle through the object's position, so a 100 x 50 box placed at (10,
    // 200) reads as (10, 200, 100, 50).
    QRectF sceneRect() const { return mapToScene(m_objRect).boundingRect(); }
};

} // namespace

class TestObjectManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
    }

    void cleanupTestCase() { ReleaseFramework(); }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        // The document is new for each test, so the host must be given its page again each time.
        m_host.page = m_document->getCurrentPage();
        QVERIFY(m_host.page);
        m_boxes.clear();
        // Three boxes of different sizes, none on a common edge.
        for (const QRectF &rect : {QRectF(0, 0, 100, 50), QRectF(0, 0, 40, 80), QRectF(0, 0, 60, 20)}) {
            auto *box = new BoxObject(rect);
            QVERIFY(m_host.page->addObject(box, QPointF(), false, false));
            m_boxes.append(box);
        }
        // The left edges become 10, 300 and 700 and the bottoms 250, 200 and 60, so the expected
        // values can be worked out from these.
        m_boxes[0]->setPos(QPointF(10, 200), false);
        m_boxes[1]->setPos(QPointF(300, 120), false);
        m_boxes[2]->setPos(QPointF(700, 40), false);
        // The tests that pass no reference object rely on this selection, and refusals() narrows
        // it.
        for (BoxObject *box : qAsConst(m_boxes))
            box->doSelected(true, false);
    }

    void cleanup()
    {
        // The host lets go of the page before the document that owns it is closed.
        m_host.page = nullptr;
        m_framework->closeDocument(m_document);
    }

    void alignsTheSelection_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QList<QRectF>>("boxes");
        // The smallest left edge is 10, so each box takes x = 10 and keeps its own y.
        QTest::newRow("left") << "left"
                              << QList<QRectF>{{10, 200, 100, 50}, {10, 120, 40, 80}, {10, 40, 60, 20}};
        // The lowest bottom is 200 + 50 = 250, so the tops become 250 - 50 = 200, 250 - 80 = 170
        // and 250 - 20 = 230.
        QTest::newRow("bottom") << "bottom"
                                << QList<QRectF>{{10, 200, 100, 50}, {300, 170, 40, 80}, {700, 230, 60, 20}};
        // The selection reaches from 40 down to 250, so its middle is 145; half of each height is
        // taken off that: 120, 105 and 135.
        QTest::newRow("vcenter") << "vcenter"
                                 << QList<QRectF>{{10, 120, 100, 50}, {300, 105, 40, 80}, {700, 135, 60, 20}};
        // The outermost stay; the gaps between the boxes become equal (275 each).
        QTest::newRow("horizontal") << "horizontal"
                                    << QList<QRectF>{{10, 200, 100, 50}, {385, 120, 40, 80}, {700, 40, 60, 20}};
    }

    // The window's selection as a whole moves, in one undo step.
    void alignsTheSelection()
    {
        QFETCH(QString, alignment);
        QFETCH(QList<QRectF>, boxes);
        const QList<QRectF> before = rects();
        CObjectManager manager(&m_host, nullptr);
        QUndoStack *stack = m_host.page->undoStack();
        // Only the difference counts, so steps already on the stack from the setup do not matter.
        const int steps = stack->count();
        QVERIFY(manager.alignObjects(nullptr, alignment));
        QCOMPARE(rects(), boxes);
        QCOMPARE(stack->count(), steps + 1);
        // One undo has to bring back all the boxes, which it could not do if each box had its own
        // step.
        stack->undo();
        QCOMPARE(rects(), before);
    }

    // Against a reference object, the others take its edge and it stays.
    void alignsToAReference()
    {
        CObjectManager manager(&m_host, nullptr);
        // The reference's top is 120 while the highest top is 40, so the result shows that the
        // reference decides and not the outermost box.
        QVERIFY(manager.alignObjects(m_boxes[1], QStringLiteral("top")));
        QCOMPARE(rects(), (QList<QRectF>{{10, 120, 100, 50}, {300, 120, 40, 80}, {700, 120, 60, 20}}));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("page");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("alignment");
        QTest::newRow("no page") << false << 3 << "left";
        QTest::newRow("unknown alignment") << true << 3 << "diagonal";
        // A single box has nothing to line up with, and two boxes have no middle one to move when
        // distributing.
        QTest::newRow("one selected") << true << 1 << "left";
        QTest::newRow("two to distribute") << true << 2 << "vertical";
        QTest::newRow("empty alignment") << true << 3 << "";
    }

    // Nothing moves and the answer is false when there is nothing to align.
    void refusals()
    {
        QFETCH(bool, page);
        QFETCH(int, selected);
        QFETCH(QString, alignment);
        // All three boxes start selected; with a count of 2 only the last is dropped.
        for (int i = selected; i < m_boxes.size(); ++i)
            m_boxes[i]->doSelected(false, false);
        if (!page)
            m_host.page = nullptr;
        // The boxes are read directly and not through the host, so this also works when there is
        // no page.
        const QList<QRectF> before = rects();
        CObjectManager manager(&m_host, nullptr);
        QVERIFY(!manager.alignObjects(nullptr, alignment));
        QCOMPARE(rects(), before);
        m_host.page = m_document->getCurrentPage();
    }

private:
    // Keeps the order of creation, which the expected lists depend on.
    QList<QRectF> rects() const
    {
        QList<QRectF> out;
        for (BoxObject *box : m_boxes)
            out.append(box->sceneRect());
        return out;
    }

    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    FakeObjectManagerHost m_host;
    QList<BoxObject *> m_boxes;
};

VMC_TEST_CLASS(TestObjectManager)
#include "tst_document_objectmanager.moc"
