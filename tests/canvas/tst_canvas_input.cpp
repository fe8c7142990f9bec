#include "TestMain.h"

#include "canvas/CanvasInputController.h"
#include "canvas/CanvasInputHost.h"
#include "canvas/ZoToolController.h"

#include <QCursor>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A window without a view or page: it keeps the cursor state and writes down
// which cursors it is asked to make.
class FakeInputHost : public ICanvasInputHost
{
public:
    CZoToolController tools;
    QStringList calls;
    QString name = QStringLiteral("init");
    int angle = 0;
    QMap<QString, QCursor> cache;
    bool programActive = false;

    IFramework *framework() const override { return nullptr; }
    IKvPage *currentPage() override { return nullptr; }
    CKVGraphicsView *currentView() const override { return nullptr; }
    CZoToolController *toolController() const override { return const_cast<CZoToolController *>(&tools); }
    bool takesFrameworkNotices() const override { return true; }
    bool isPerspectiveWarp() const override { return false; }
    bool isProgramActive() const override { return programActive; }
    CKVRootObject *currentObject() const override { return nullptr; }
    CDrawPanel *rulers() override { return nullptr; }
    IKvControllerApi *brushController() const override { return nullptr; }
    QString cursorName() const override { return name; }
    void setCursorName(const QString &n) override { name = n; }
    int cursorAngle() const override { return angle; }
    void setCursorAngle(int a) override { angle = a; }
    QMap<QString, QCursor> &cursorCache() override { return cache; }
    void createToolCursor(const QString &n, int a) override
    {
        calls << QStringLiteral("createToolCursor(%1,%2)").arg(n).arg(a);
        cache.insert(a % 360 != 0 ? n + QStringLiteral("_r") : n, QCursor(Qt::CrossCursor));
    }
    void createPenCursor(int size, bool) override { calls << QStringLiteral("createPenCursor(%1)").arg(size); }
    void refreshBrushCursor() override { calls << QStringLiteral("refreshBrushCursor"); }
};

} // namespace

class TestCanvasInputController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host = std::make_unique<FakeInputHost>();
        m_input = std::make_unique<CCanvasInputController>(m_host.get());
    }

    void cleanup()
    {
        m_input.reset();
        m_host.reset();
    }

    // A cursor is made once per key; a turned one has a key of its own and
    // is made again when the angle changes; the current name changes nothing.
    void toolCursorCache()
    {
        m_input->setToolCursor("rotate", 0);
        QCOMPARE(m_host->name, QStringLiteral("rotate"));
        m_input->setToolCursor("rotate", 0);
        m_input->setToolCursor("other", 0);
        m_input->setToolCursor("rotate", 0);
        QCOMPARE(m_host->calls, (QStringList{"createToolCursor(rotate,0)", "createToolCursor(other,0)"}));

        m_host->calls.clear();
        m_input->setToolCursor("SizeFDiagCursor", 45);
        QCOMPARE(m_host->name, QStringLiteral("SizeFDiagCursor_r"));
        QCOMPARE(m_host->angle, 45);
        m_input->setToolCursor("SizeFDiagCursor", 90);
        QCOMPARE(m_host->calls, (QStringList{"createToolCursor(SizeFDiagCursor,45)",
                                             "createToolCursor(SizeFDiagCursor,90)"}));
    }

    // A picture that does not read still gives a (cached) cursor; no name is no cursor.
    void selectionCursorFromMissingPicture()
    {
        m_input->setSelectionCursor(QString());
        QCOMPARE(m_host->name, QStringLiteral("init"));
        m_input->setSelectionCursor("no_such_cursor_picture");
        QCOMPARE(m_host->name, QStringLiteral("no_such_cursor_picture"));
        QVERIFY(m_host->cache.contains("no_such_cursor_picture"));
    }

    // The framework's cursor is taken only under the tools that accept it.
    void frameworkCursor_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("taken");
        QTest::newRow("selection") << int(CZoToolController::SELECTION) << true;
        QTest::newRow("bucket") << int(CZoToolController::BUCKETPEN) << true;
        QTest::newRow("select") << int(CZoToolController::SELECT) << false;
    }

    void frameworkCursor()
    {
        QFETCH(int, tool);
        QFETCH(bool, taken);
        m_host->tools.setToolType(tool);
        m_input->setCanvasCursor("magic_wand");
        QCOMPARE(m_host->name == QLatin1String("magic_wand"), taken);
    }

    // A fully transparent or invalid pick is no colour.
    void eyedropperPick_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("passed");
        QTest::newRow("opaque") << QColor(10, 20, 30) << true;
        QTest::newRow("half transparent") << QColor(10, 20, 30, 1) << true;
        QTest::newRow("transparent") << QColor(10, 20, 30, 0) << false;
        QTest::newRow("invalid") << QColor() << false;
    }

    void eyedropperPick()
    {
        QFETCH(QColor, colour);
        QFETCH(bool, passed);
        QSignalSpy spy(m_input.get(), &CCanvasInputController::strawToolSyncColor);
        m_input->colorPicked("pancolor", colour);
        QCOMPARE(spy.count(), passed ? 1 : 0);
        if (passed)
            QCOMPARE(spy.first().at(0).toString(), QStringLiteral("pancolor"));
    }

    // Mouse moves: the Bezier pen keeps its cursor; a running program shows
    // the plain one; without a page the last position stays.
    void mouseMoves()
    {
        m_host->programActive = true;
        m_host->tools.setToolType(CZoToolController::BEZIER_PEN);
        m_input->mouseMoved(QPoint(5, 5));
        QVERIFY(m_host->calls.isEmpty());
        m_host->tools.setToolType(CZoToolController::SELECT);
        m_input->mouseMoved(QPoint(5, 5));
        QCOMPARE(m_host->name, QStringLiteral("other"));
        m_host->programActive = false;
        m_input->mouseMoved(QPoint(7, 7));
        QCOMPARE(m_input->lastMouseScenePos(), QPointF());
    }

    void painterRadiusWithoutBrush()
    {
        m_input->updatePainterRadius();
        m_input->startEyedropper("pancolor");
        QVERIFY(m_host->calls.isEmpty());
    }

private:
    std::unique_ptr<FakeInputHost> m_host;
    std::unique_ptr<CCanvasInputController> m_input;
};

VMC_TEST_CLASS(TestCanvasInputController)
#include "tst_canvas_input.moc"
