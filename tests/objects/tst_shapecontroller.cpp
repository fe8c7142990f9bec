/*
 * Checks a shape controller and a text and shadow parameter controller against one fake window
 * that implements both host interfaces. Typically a test fills the fake's records or selects a
 * recording object on a page, calls a controller, then reads the fake's maps and logs to see what
 * was written and which window steps were asked for. Both controllers get the address of the same
 * fake, so it has to be ready before they are built and must outlive them. The framework starts
 * once for the class; the rest is set up anew for each test and data row.
 */
#include "TestMain.h"
#include "ObjectPageSuite.h"

#include "objects/ObjectParamsController.h"
#include "objects/ObjectParamsHost.h"
#include "objects/ShapeController.h"
#include "objects/ShapeHost.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QColor>
#include <QtTest>

namespace {

// An object of a given kind that keeps whatever attribute map it is given.
class RecordingShape : public CBaseObject
{
public:
    explicit RecordingShape(int type) { setObjectType(type); }
    bool getAllAttributes(QVariantMap &attributes) override
    {
        attributes = stored;
        return true;
    }
    // Merges instead of replacing: {pen_width 1, kind 7} given {pen_width 6} becomes {pen_width 6,
    // kind 7}, so keys the caller leaves out survive. The second argument is ignored.
    bool setAllAttributes(const QVariantMap &attributes, bool) override
    {
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            stored.insert(it.key(), it.value());
        return true;
    }
    QVariantMap stored;
};

// The window side of both controllers: the records, and the window steps asked for.
class FakeShapeWindow : public IShapeHost, public IObjectParamsHost
{
public:
    IFramework *framework() override { return fw; }
    IKvPage *currentPage() override { return page; }
    // Null without a page and also with nothing selected, because value(0) on an empty list gives
    // a null pointer instead of asserting.
    CKVRootObject *selectedObject() override { return page ? page->getSelectedObjects().value(0) : nullptr; }
    // Handed out by reference, so the controller writes straight into the map the tests read. The
    // user record below goes out as a copy, and a controller can change it only through
    // rememberUserRecord().
    QVariantMap &shapeRecord() override { return shape; }
    void shapeRecordChanged() override { ++shapeSignals; }
    QVariantMap userOperRecord() override { return user; }
    // Merges at the top level alone. A nested map such as signparam is replaced whole, so a caller
    // that changes one of its entries has to pass the others along.
    void rememberUserRecord(const QVariantMap &changes) override
    {
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            user.insert(it.key(), it.value());
    }
    QVariantMap colorInfo() override { return colours; }
    bool bezierPenActive() override { return false; }
    void afterToolChanged(int operation) override { steps << QStringLiteral("tool %1").arg(operation); }
    bool selectSmartPen() override
    {
        steps << QStringLiteral("smart pen");
        return false;
    }
    void startPolygonSelection() override { steps << QStringLiteral("polygon selection"); }
    void setObjectFill(int fillType, const QVariantMap &) override { steps << QStringLiteral("fill %1").arg(fillType); }
    void followShapePen(const QVariantMap &) override { steps << QStringLiteral("pen"); }
    // Logs the old attributes, then applies the new ones at once without an undo stack. The size
    // of undoOld is therefore the number of undo steps the controller asked for.
    bool setAttributesUndoable(CKVRootObject *obj, const QVariantMap &attributes, const QVariantMap &old) override
    {
        undoOld << old;
        return obj->setAllAttributes(attributes, true);
    }

    QVariantMap &textRecord() override { return text; }
    QVariantMap &artTextRecord() override { return art; }
    QVariantMap &shadowRecord() override { return shadow; }
    void textRecordChanged() override { steps << QStringLiteral("text changed"); }
    void artTextRecordChanged() override { steps << QStringLiteral("art changed"); }
    void shadowRecordChanged() override { steps << QStringLiteral("shadow changed"); }
    void objectSwitched(bool shadowOn) override { switched << shadowOn; }

    IFramework *fw = nullptr;
    IKvPage *page = nullptr;
    QVariantMap shape, text, art, shadow, user, colours;
    int shapeSignals = 0;
    QStringList steps;
    QList<QVariantMap> undoOld;
    QList<bool> switched;
};

} // namespace

class TestShapeController : public ObjectPageSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { startFramework(); }

    void cleanupTestCase() { stopFramework(); }

    void init()
    {
        // Assigning a fresh value clears records, logs and pointers in place while the address
        // stays the same. The framework and page have to be set after it, or they would be wiped
        // to null.
        m_host = FakeShapeWindow();
        m_host.fw = m_framework;
        m_host.page = openDocument();
        m_shapes = std::make_unique<CShapeController>(&m_host);
        m_params = std::make_unique<CObjectParamsController>(&m_host);
    }

    void cleanup()
    {
        m_shapes.reset();
        m_params.reset();
        closeDocument();
    }

    // The panel's index picks the tool; the arrow is drawn at least 10 wide
    // and the remembered record follows.
    void indexPicksTheTool_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("penWidth");
        QTest::newRow("shape") << 0 << "tool 301" << 2;
        QTest::newRow("simple line") << 1 << "tool 202" << 2;
        QTest::newRow("arrow") << 2 << "tool 203" << 10;
        QTest::newRow("polygon selection") << 16 << "polygon selection" << 2;
        QTest::newRow("smart pen") << 20 << "smart pen" << 2;
        QTest::newRow("past the table") << 99 << "" << 2;
    }

    void indexPicksTheTool()
    {
        QFETCH(int, index);
        QFETCH(QString, step);
        QFETCH(int, penWidth);
        // A width of 2 lies below the arrow's minimum, so index 2 shows it raised to 10 while the
        // other rows show it untouched.
        m_host.shape.insert(QStringLiteral("pen_width"), 2);
        m_shapes->setShapeParam({{QStringLiteral("index"), index}});
        if (!step.isEmpty())
            QVERIFY2(m_host.steps.contains(step), qPrintable(m_host.steps.join(QLatin1Char(','))));
        QCOMPARE(m_host.shape.value(QStringLiteral("pen_width")).toInt(), penWidth);
        // Index 20 is the one row whose number is not kept: selectSmartPen() of the fake answers
        // false, and the record is expected to hold 0.
        QCOMPARE(m_host.shape.value(QStringLiteral("index")).toInt(), index == 20 ? 0 : index);
        QCOMPARE(m_host.user.contains(QStringLiteral("signparam")), index == 2);
    }

    // Pen and fill keys go to the selected shape as one undo step that keeps
    // all its attributes; without a page only the tool changes.
    void panelKeysReachTheSelection()
    {
        auto *shape = new RecordingShape(OT_MATH);
        // The panel call below does not send kind. Finding it in the old map shows that the undo
        // step holds the object's full attributes, not just the keys about to change.
        shape->stored = {{QStringLiteral("pen_width"), 1}, {QStringLiteral("kind"), 7}};
        m_host.page->addObject(shape, QPointF(10, 10), false, false);
        m_host.page->selectObject(shape);
        // Three keys in one call have to end as one undo step and one record signal, not one of
        // each per key.
        m_shapes->setShapeParam({{QStringLiteral("pen_width"), 6}, {QStringLiteral("fill_color"), QStringLiteral("#ff0000")},
                                 {QStringLiteral("fill_type"), 1}});
        QCOMPARE(m_host.shape.value(QStringLiteral("pen_width")).toInt(), 6);
        QCOMPARE(m_host.shape.value(QStringLiteral("fill_color")).value<QColor>(), QColor(Qt::red));
        QVERIFY(m_host.steps.contains(QStringLiteral("fill 1")) && m_host.steps.contains(QStringLiteral("pen")));
        QCOMPARE(m_host.undoOld.size(), 1);
        QCOMPARE(m_host.undoOld.first().value(QStringLiteral("kind")).toInt(), 7);
        QCOMPARE(shape->stored.value(QStringLiteral("pen_width")).toInt(), 6);
        QCOMPARE(m_host.shapeSignals, 1);

        m_host.page = nullptr;
        m_shapes->setShapeParam({{QStringLiteral("pen_width"), 9}});
        QCOMPARE(m_host.shape.value(QStringLiteral("pen_width")).toInt(), 6);
        QCOMPARE(m_host.undoOld.size(), 1);
    }

    // Nothing of the kind selected: an empty record is built from the
    // remembered choices and the colour record.
    void recordFromRememberedChoices()
    {
        // A remembered arrow of width 3 has to come back as 10, both in the record and in the
        // remembered choices themselves.
        m_host.user = {{QStringLiteral("signparam"),
                        QVariantMap{{QStringLiteral("sign_shape_index"), 2}, {QStringLiteral("pen_width"), 3}}}};
        // The text is in alpha-first form, #AARRGGBB: 20 is the alpha and 30, 40, 50 the colour.
        // The record's fill is expected with alpha 255, so the remembered transparency is dropped.
        m_host.colours = {{QStringLiteral("sign_fillcolor"), QVariantMap{{QStringLiteral("color"), "#20304050"}}}};
        const QVariantMap record = m_shapes->getShapeParam();
        QCOMPARE(record.value(QStringLiteral("index")).toInt(), 2);
        QCOMPARE(record.value(QStringLiteral("pen_width")).toInt(), 10);
        QCOMPARE(record.value(QStringLiteral("pen_color")).toString(), QStringLiteral("red"));
        QCOMPARE(record.value(QStringLiteral("fill_color")).value<QColor>(), QColor(0x30, 0x40, 0x50, 255));
        QCOMPARE(m_host.user.value(QStringLiteral("signparam")).toMap().value(QStringLiteral("pen_width")).toInt(), 10);
        // A filled record stays as it is.
        m_host.user.clear();
        QCOMPARE(m_shapes->getShapeParam().value(QStringLiteral("pen_width")).toInt(), 10);
    }

    // A selected shape's attributes become the record; lines get their symbols.
    void recordFromTheSelectedShape()
    {
        auto *line = new RecordingShape(OT_SIMPLE_LINE);
        line->stored = {{QStringLiteral("pen_width"), 4}};
        m_host.page->addObject(line, QPointF(0, 0), false, false);
        m_host.page->selectObject(line);
        // If this key survived, the record would have been merged with the old one rather than
        // rebuilt from the selection.
        m_host.shape = {{QStringLiteral("stale"), 1}};
        const QVariantMap record = m_shapes->getShapeParam();
        QVERIFY(!record.contains(QStringLiteral("stale")));
        QCOMPARE(record.value(QStringLiteral("pen_width")).toInt(), 4);
        QCOMPARE(record.value(QStringLiteral("linesymbol")).toBool(), true);
        // toBool() is false for a missing key as well, so this also accepts a record without
        // sign_init.
        QCOMPARE(record.value(QStringLiteral("sign_init")).toBool(), false);
    }

    // The text record starts from the panels' defaults and takes a selected
    // text's attributes; the shadow record follows the text's own.
    void textRecordFollowsTheSelection()
    {
        QCOMPARE(m_params->getTextParam().value(QStringLiteral("font_pointsize")).toInt(), 20);
        QVERIFY(m_host.switched.isEmpty());
        auto *text = new RecordingShape(OT_TEXT);
        text->stored = {{QStringLiteral("font_pointsize"), 31}};
        // The shadow keys go into the object's other parameters, not into its attribute map, and
        // have to be there before the read that fills the shadow record.
        text->setOtherParams({{QStringLiteral("shadow_enable"), true}, {QStringLiteral("shadow_offsetX"), 2}}, false);
        m_host.page->addObject(text, QPointF(0, 0), false, false);
        m_host.page->selectObject(text);
        QCOMPARE(m_params->getTextParam().value(QStringLiteral("font_pointsize")).toInt(), 31);
        QCOMPARE(m_host.shadow.value(QStringLiteral("shadow_offsetX")).toInt(), 2);
        QCOMPARE(m_host.switched, QList<bool>{true});
        // Art text is another kind: its record keeps the defaults.
        QCOMPARE(m_params->getArttextParam().value(QStringLiteral("font_letterspacing")).toInt(), 100);
        QVERIFY(!m_host.steps.contains(QStringLiteral("art changed")));
    }

    // Bytes that are no fill record add no keys.
    void fillKeysOfBrokenRecord()
    {
        // A static call, so the fixture's controllers play no part. The empty map lacks fill_data
        // altogether; the second map has it, but two bytes do not make a record.
        QVERIFY(CObjectParamsController::fillKeysOf({}, true).isEmpty());
        QVERIFY(CObjectParamsController::fillKeysOf({{QStringLiteral("fill_data"), QByteArray("xx")}}, true).isEmpty());
    }

private:
    // Declared before the controllers: members are destroyed in reverse order, so the fake
    // outlives both even without cleanup().
    FakeShapeWindow m_host;
    std::unique_ptr<CShapeController> m_shapes;
    std::unique_ptr<CObjectParamsController> m_params;
};

VMC_TEST_CLASS(TestShapeController)
#include "tst_shapecontroller.moc"
