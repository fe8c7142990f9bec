/*
 * Runs the drawing controller against a fake window that supplies pen, shape and user records and
 * logs many of the requests it receives as strings. A test prepares the records, calls one or two
 * tool methods and then looks at the log, the last pen map or the flags the fake has kept.
 * Controller and fake point at each other, so init() and cleanup() build and destroy them in a
 * fixed order for every test and data row.
 */
#include "TestMain.h"

#include "canvas/DrawingController.h"
#include "canvas/DrawingHost.h"
#include "canvas/ZoToolController.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A window without a framework or page: it keeps the pen, shape and
// selection records the drawing tools read and writes down what it is asked.
class FakeDrawingHost : public IDrawingHost
{
public:
    // Set only after the controller exists, since the controller takes the host in its
    // constructor; setPenParameter() therefore checks it for null.
    CDrawingController *drawing = nullptr;
    CZoToolController tools;
    QStringList calls;
    QVariantMap penParams{{"type", "pen"}, {"pen_width", 3}};
    // The width 7 differs from the pen record's 3, and only this record has a colour, so a test
    // can tell which of the two a value came from.
    QVariantMap shapeParam{{"pen_color", QColor(Qt::red)}, {"pen_width", 7}};
    QVariantMap record;
    QVariantMap lastPenSet;
    // Sampled inside setPenParameter(), because the switching flag is down again by the time the
    // tool method returns to the test.
    bool switchingWhilePenSet = false;
    bool vector = false;
    bool signOrBezierpen = false;
    bool motionPending = false;
    QPointF insertPos;

    IFramework *framework() const override { return nullptr; }
    IKvPage *currentPage() override { return nullptr; }
    // The interface asks for a non-const pointer from a const method, while the member itself is
    // const in here, hence the cast.
    CZoToolController *toolController() const override { return const_cast<CZoToolController *>(&tools); }
    CKVRootObject *getSelectedObject() override { return nullptr; }
    CKVRootObject *currentObject() const override { return nullptr; }
    void setVectorObject(bool on) override
    {
        vector = on;
        calls << QStringLiteral("setVectorObject(%1)").arg(QVariant(on).toString());
    }
    // Kept as a flag and not logged, so it cannot be seen in tests that compare the call list.
    void setSignOrBezierpen(bool on) override { signOrBezierpen = on; }
    void setToolCursor(const QString &name, int) override { calls << QStringLiteral("setToolCursor(%1)").arg(name); }
    void notifyCurrentToolChanged(const QString &tool) override
    {
        calls << QStringLiteral("notifyCurrentToolChanged(%1)").arg(tool);
    }
    void doSelectObject() override { calls << QStringLiteral("doSelectObject"); }
    void setActiveAction(int action, CKVRootObject *) override
    {
        calls << QStringLiteral("setActiveAction(%1)").arg(action);
    }
    void applyToolParams(CKVRootObject *, const QVariantMap &) override { calls << QStringLiteral("applyToolParams"); }
    QVariantMap getPenParameter() override { return penParams; }
    void setPenParameter(const QVariantMap &params) override
    {
        lastPenSet = params;
        switchingWhilePenSet = drawing && drawing->isToolSwitching();
    }
    QVariantMap getShapeParam() override { return shapeParam; }
    void setFillProperty(bool, int fillType, const QVariantMap &) override
    {
        // Only the fill type is logged; the gradient itself is checked through the controller's
        // return value and shape parameters.
        calls << QStringLiteral("setFillProperty(%1)").arg(fillType);
    }
    QVariant getToolColor(const QString &) const override { return QColor(Qt::blue); }
    QVariantMap userOperRecord() const override { return record; }
    void beginLayerCommand() override { calls << QStringLiteral("beginLayerCommand"); }
    void endLayerCommand() override { calls << QStringLiteral("endLayerCommand"); }
    void refreshLayerList() override { calls << QStringLiteral("refreshLayerList"); }
    void refreshLayerThumbnail(CKVRootObject *) override { calls << QStringLiteral("refreshLayerThumbnail"); }
    // Hands the position over once: the stored value is reset to the origin, so a second call
    // returns QPointF().
    QPointF takeInsertPos() override { return std::exchange(insertPos, QPointF()); }
    bool isMotionPathPending() const override { return motionPending; }
    // Nothing in the fake turns this off again; the next test starts with a new host.
    void startMotionPath(CKVRootObject *) override { motionPending = true; }
    bool isMergingStrokes() const override { return false; }
    void setMergingStrokes(bool) override {}
};

} // namespace

class TestDrawingController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The host comes first because the controller receives a raw pointer to it, and the
        // pointer back is filled in last.
        m_host = std::make_unique<FakeDrawingHost>();
        m_drawing = std::make_unique<CDrawingController>(m_host.get());
        m_host->drawing = m_drawing.get();
    }

    void cleanup()
    {
        // The controller goes first, so its raw host pointer stays valid through its destructor.
        m_drawing.reset();
        m_host.reset();
    }

    // The sign tool takes the shape record; its colour and width then go to
    // the smart pen, which is set while the switch is under way.
    void smartPenTakesSignShapeParams()
    {
        // The sign tool has to be selected first, since the smart pen takes its colour and width
        // from the parameters this call leaves in the controller.
        m_drawing->doSelectSign();
        QCOMPARE(m_drawing->shapeParams(), m_host->shapeParam);
        m_drawing->doSelectSmartPen();
        QCOMPARE(m_host->lastPenSet.value("type").toString(), QStringLiteral("smart_pen"));
        QCOMPARE(m_host->lastPenSet.value("pen_color").value<QColor>(), QColor(Qt::red));
        // The 7 proves the source: the pen's own record would have given 3.
        QCOMPARE(m_host->lastPenSet.value("pen_width").toInt(), 7);
        QVERIFY(m_host->switchingWhilePenSet);
        QVERIFY(!m_drawing->isToolSwitching());
    }

    // Fill type 2 takes the gradient the user used last, keys missing from
    // it taking their defaults; other fill types give no gradient.
    void signGradient_data()
    {
        QTest::addColumn<int>("fillType");
        QTest::addColumn<QVariantMap>("signRecord");
        QTest::addColumn<QVariantMap>("gradient");
        const QVariantMap defaults{{"stops", QVariantList()}, {"type", 3},          {"action", "confirm"},
                                   {"beginPos", "0,0"},       {"endPos", "0,0"},    {"alpha", 255}};
        // Only type and alpha are replaced, so the expected map has type 1 and alpha 128 but keeps
        // the default stops, action and positions.
        QVariantMap recorded = defaults;
        recorded.insert("type", 1);
        recorded.insert("alpha", 128);
        // Has a recorded gradient type on purpose: with fill type 1 it must be ignored and the
        // result stay empty.
        QTest::newRow("solid") << 1 << QVariantMap{{"type", 1}} << QVariantMap();
        QTest::newRow("gradient, nothing recorded") << 2 << QVariantMap() << defaults;
        QTest::newRow("gradient, recorded") << 2 << QVariantMap{{"type", 1}, {"alpha", 128}} << recorded;
    }

    void signGradient()
    {
        QFETCH(int, fillType);
        QFETCH(QVariantMap, signRecord);
        QFETCH(QVariantMap, gradient);
        // Both records must be in place before doSelectSign(), which reads them during the call.
        m_host->shapeParam.insert("fill_type", fillType);
        m_host->record.insert("signparam", signRecord);
        QSignalSpy kinds(m_drawing.get(), &CDrawingController::objectSelectionChanged);
        QCOMPARE(m_drawing->doSelectSign(), gradient);
        QCOMPARE(m_drawing->shapeParams().value("gradient").toMap(), gradient);
        // Compares two booleans, so the row with fill type 1 also checks that setFillProperty(2)
        // was not called.
        QCOMPARE(m_host->calls.contains("setFillProperty(2)"), fillType == 2);
        QVERIFY(m_host->signOrBezierpen);
        QCOMPARE(kinds.count(), 1);
        QCOMPARE(kinds.first().first().toString(), QStringLiteral("sign"));
    }

    // The motion path is drawn with a 1-pixel pen in the pen colour.
    void motionPathPen()
    {
        m_drawing->drawLineForPath();
        QVERIFY(m_host->motionPending);
        QCOMPARE(m_host->lastPenSet.value("type").toString(), QStringLiteral("pen"));
        // The pen record holds width 3, so a 1 here shows that the path sets its own width.
        QCOMPARE(m_host->lastPenSet.value("pen_width").toInt(), 1);
        // Blue is what the fake answers for any colour name, so this shows that the colour was
        // asked of the host, not which name was used.
        QCOMPARE(m_host->lastPenSet.value("pen_color").value<QColor>(), QColor(Qt::blue));
    }

    // After a shape the sign tool stays on with its cursor; under another
    // tool (a shape from the shape panel) the select operation comes back
    // with its cursor, so the next click selects instead of drawing again.
    void shapeCreatedCursor_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("call");
        QTest::newRow("sign") << int(CZoToolController::SIGN) << "setToolCursor(shape_create)";
        QTest::newRow("select") << int(CZoToolController::SELECT) << "doSelectObject";
        QTest::newRow("text") << int(CZoToolController::TEXT) << "doSelectObject";
    }

    void shapeCreatedCursor()
    {
        QFETCH(int, tool);
        QFETCH(QString, call);
        m_host->tools.setToolType(tool);
        m_drawing->shapeCreated();
        // The whole list is compared, so an extra call fails the test just as a missing one does.
        QCOMPARE(m_host->calls, QStringList{call});
    }

    // Without a framework, page or readable file nothing is made.
    void withoutFramework()
    {
        // The fake returns null for framework, page and selected object, so each call below has to
        // stop early or return false.
        m_drawing->selectPenArtPenType(2);
        QVERIFY(!m_drawing->selectArtPenImage("/no/such/pen.png", 1.0, 100));
        QVERIFY(!m_drawing->createArtPenImages("/no/such/pen.bie", "pen"));
        QVERIFY(!m_drawing->setStampLayout("order"));
        QVERIFY(!m_drawing->setStampLayout("diagonal"));
        QVERIFY(!m_drawing->mergeRecentStrokes(nullptr, 2));
        m_drawing->doSelectShapeTool();
        m_drawing->selectBezierPen();
        m_drawing->quitBezierPenIfNeeded();
        m_drawing->onObjectCreatedByCallback(nullptr);
        // Covers the logged methods only; the fake's flags and its pen map are not checked here.
        QVERIFY(m_host->calls.isEmpty());
        QVERIFY(!CDrawingController::takesActiveAction(nullptr));
    }

private:
    // Declared before m_drawing, so default member destruction, which runs in reverse, would also
    // end the controller before its host.
    std::unique_ptr<FakeDrawingHost> m_host;
    std::unique_ptr<CDrawingController> m_drawing;
};

VMC_TEST_CLASS(TestDrawingController)
#include "tst_canvas_drawing.moc"
