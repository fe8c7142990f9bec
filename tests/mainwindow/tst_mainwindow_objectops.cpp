/*
 * Sends named operations with parameter maps to CKVMainWindow::objectOperation and checks what
 * they leave behind: window attributes and records, cursor name, signals, current tool, active
 * painter and objects on the page. One window, document, page and image object are built in
 * initTestCase and shared by the test functions, so state carries over between them. init() puts
 * back the tool, the operation code and the shortcuts before each run; other state is set or
 * snapshotted by the tests that depend on it. ShapeCallback supplies the polygon test with an
 * object that records the bytes and pen it receives.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Logs the id of each SetSpecialProperty call and then lets the base class handle it, so
// painterActivation can read which ids arrived without changing how the object responds.
class PlainObject : public CBaseObject
{
public:
    PlainObject() { setObjectType(OT_IMAGE); }

    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        specialProperties.append(id);
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    }

    QList<int> specialProperties;
};

// The vector-shape kind comes with the shape tools: a recording stand-in
// keeps the payload and the pen it receives.
class ShapeRecorder : public CBaseObject
{
public:
    ShapeRecorder() { setObjectType(10310); }

    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        // Reading the device directly skips QDataStream decoding, so the payload keeps the raw
        // bytes from the current position on and can be compared with polygonPropertyBytes. Other
        // ids are accepted without being stored, and the base class is not called for either.
        if (id == 5004)
            payload = stream.device()->readAll();
        return true;
    }
    void setMyPenColor(const QColor &color) override { penColor = color; }
    void setMyPenWidth(int width) override { penWidth = width; }

    QByteArray payload;
    QColor penColor;
    int penWidth = 0;
};

class ShapeCallback : public CKvCallback
{
public:
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        if (type == 10310)
            return last = new ShapeRecorder;
        return CKvCallback::createObject(type, kind, isNew, page);
    }
    ShapeRecorder *last = nullptr;
};

// Inserting the operator last means it wins over a sub_operator already present in the extra
// values, as QVariantMap::insert replaces an existing key.
QVariantMap textOperation(int sub, const QVariantMap &more = QVariantMap())
{
    QVariantMap params = more;
    params.insert(QStringLiteral("sub_operator"), sub);
    return params;
}

} // namespace

class TestMainWindowObjectOps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The callback must be in place before polygonOperationPlacesTheObject makes its shape,
        // and as a member of the test object it stays valid until stopProgram has run.
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        m_page->setRect(QRectF(0, 0, 400, 300));
        m_view = m_window->createGraphicsView(m_document);
        m_window->resize(1200, 800);
        m_window->show();
        m_object = new PlainObject;
        m_page->addObject(m_object, QPointF(10, 10), false, false);
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // Needed because tests leave changes behind: the eyedropper row of
    // textEditingGatesShortcutsAndTool ends with STRAWTOOL, its editing row ends with shortcuts
    // off, and painterActivation moves the operation code to 304 or 305. QtTest calls this before
    // every data row as well as before every plain test.
    void init()
    {
        m_tools->setToolType(CZoToolController::SELECT);
        m_framework->setOperationCode(91, false, 0);
        m_window->setShortcutEnabled(true);
    }

    void textOperationsWithoutAnOperatorChangeNothing_data()
    {
        QTest::addColumn<QVariantMap>("params");
        // A missing key read with toInt() would give 0, which is the operator that updates text
        // attributes, so this row shows that absence is not taken for operator 0.
        QTest::newRow("no operator") << QVariantMap{{QStringLiteral("familys"), QStringList{QStringLiteral("A")}}};
        QTest::newRow("operator 8") << textOperation(8);
        QTest::newRow("negative operator") << textOperation(-1);
    }

    void textOperationsWithoutAnOperatorChangeNothing()
    {
        QFETCH(QVariantMap, params);
        const QVariantMap before = m_window->textAttribute();
        const QString cursor = m_window->currentCursorName();
        QSignalSpy text(m_window, &CKVMainWindow::updateTextAttribute);
        QSignalSpy record(m_window, &CKVMainWindow::updateUserOperRecord);
        m_window->objectOperation(m_object, QStringLiteral("text_operation"), params);
        QCOMPARE(m_window->textAttribute(), before);
        QCOMPARE(m_window->currentCursorName(), cursor);
        QCOMPARE(text.count() + record.count(), 0);
    }

    // Operator 0 updates the text attributes and operator 6 the remembered record under textparam,
    // each with its own signal. The record keeps the parameters without sub_operator, which is
    // only there to pick the operation.
    void textAttributesAndRecords()
    {
        QSignalSpy text(m_window, &CKVMainWindow::updateTextAttribute);
        const QVariantMap attributes = textOperation(0, {{QStringLiteral("font_size"), 24}});
        m_window->objectOperation(m_object, QStringLiteral("text_operation"), attributes);
        QCOMPARE(text.count(), 1);
        QCOMPARE(m_window->textAttribute().value(QStringLiteral("font_size")).toInt(), 24);

        // Only the operator: the record stays and nothing is announced.
        QSignalSpy record(m_window, &CKVMainWindow::updateUserOperRecord);
        m_window->objectOperation(m_object, QStringLiteral("text_operation"), textOperation(6));
        QCOMPARE(record.count(), 0);
        m_window->objectOperation(m_object, QStringLiteral("text_operation"),
                                  textOperation(6, {{QStringLiteral("text_horizontal"), false}}));
        QCOMPARE(record.count(), 1);
        const QVariantMap remembered = m_window->userOperRecord().value(QStringLiteral("textparam")).toMap();
        // Comparing QVariants tells a stored false from a missing key: the missing key would give
        // an invalid QVariant, while toBool() would give false for both.
        QCOMPARE(remembered.value(QStringLiteral("text_horizontal")), QVariant(false));
        QVERIFY(!remembered.contains(QStringLiteral("sub_operator")));
    }

    void textEditingGatesShortcutsAndTool_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("toolAfter");
        QTest::addColumn<bool>("shortcuts");
        QTest::newRow("editing keeps the tool") << true << int(CZoToolController::TEXT)
                                                << int(CZoToolController::TEXT) << false;
        QTest::newRow("end of editing selects") << false << int(CZoToolController::TEXT)
                                                << int(CZoToolController::SELECT) << true;
        // Ending the edit switches TEXT back to SELECT, but STRAWTOOL is left alone, so the switch
        // has to depend on the current tool.
        QTest::newRow("eyedropper stays") << false << int(CZoToolController::STRAWTOOL)
                                          << int(CZoToolController::STRAWTOOL) << true;
    }

    void textEditingGatesShortcutsAndTool()
    {
        QFETCH(bool, editing);
        QFETCH(int, tool);
        QFETCH(int, toolAfter);
        QFETCH(bool, shortcuts);
        m_tools->setToolType(tool);
        m_framework->setOperationCode(91, false, 0);
        m_window->objectOperation(m_object, QStringLiteral("text_operation"),
                                  textOperation(3, {{QStringLiteral("editflag"), editing}}));
        QCOMPARE(m_tools->getToolType(), toolAfter);
        QCOMPARE(m_window->isShortcutEnabled(), shortcuts);
    }

    void textCursors_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("caret horizontal") << textOperation(4, {{QStringLiteral("horizontal"), true}}) << 91
                                          << "text-horizontal-in";
        QTest::newRow("caret vertical") << textOperation(4) << 91 << "text-vertical-in";
        // Operator 5 carries no direction of its own. With operation code 300 the cursor follows
        // text_horizontal in the remembered record, and with 91 it is select; this row and the
        // next differ only in the record that textCursors prepares.
        QTest::newRow("direction while texting") << textOperation(5) << 300 << "text-horizontal";
        QTest::newRow("vertical text") << textOperation(5) << 300 << "text-vertical";
        QTest::newRow("direction otherwise") << textOperation(5) << 91 << "select";
        QTest::newRow("corner pair") << textOperation(7, {{QStringLiteral("direction"), QStringLiteral("tl_or_br")}})
                                     << 91 << "SizeFDiagCursor";
        QTest::newRow("other corner pair")
            << textOperation(7, {{QStringLiteral("direction"), QStringLiteral("tr_or_br")}}) << 91
            << "SizeBDiagCursor";
        QTest::newRow("moving") << textOperation(7, {{QStringLiteral("direction"), QStringLiteral("edit_move")}})
                                << 91 << "text-edit-move";
        // A direction that matches none of the known names falls back to the horizontal flag,
        // giving the same cursor as operator 4 without that flag.
        QTest::newRow("unknown direction")
            << textOperation(7, {{QStringLiteral("direction"), QStringLiteral("x")},
                                 {QStringLiteral("horizontal"), false}})
            << 91 << "text-vertical-in";
    }

    void textCursors()
    {
        QFETCH(QVariantMap, params);
        QFETCH(int, operation);
        QFETCH(QString, cursor);
        // Starting from a name that no row expects keeps a cursor left by the previous row from
        // passing as the result.
        m_window->setToolCursor(QStringLiteral("init"), 0);
        // The row name decides the record: it is horizontal unless the row is called exactly
        // "vertical text". Renaming that row would make operator 5 see true and give
        // text-horizontal.
        m_window->setUserOperRecord({{QStringLiteral("textparam"),
                                      QVariantMap{{QStringLiteral("text_horizontal"),
                                                   QString::fromLatin1(QTest::currentDataTag()) != "vertical text"}}}});
        m_framework->setOperationCode(operation, false, 0);
        m_window->objectOperation(m_object, QStringLiteral("text_operation"), params);
        QCOMPARE(m_window->currentCursorName(), cursor);
    }

    // An absent direction differs from an unknown one: here the cursor is left untouched, while
    // the value x in textCursors changes it.
    void missingDirectionKeepsTheCursor()
    {
        m_window->setToolCursor(QStringLiteral("init"), 0);
        m_window->objectOperation(m_object, QStringLiteral("text_operation"), textOperation(7));
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("init"));
    }

    void recordsAndSignalsOfTheTable()
    {
        QSignalSpy art(m_window, &CKVMainWindow::updateArtTextAttribute);
        QSignalSpy selection(m_window, &CKVMainWindow::selectionInfoChanged);
        QSignalSpy magnetic(m_window, &CKVMainWindow::notifyTurnOffMagneticPreview);
        QSignalSpy position(m_window, &CKVMainWindow::objectPositionChanged);
        const QVariantMap art1{{QStringLiteral("shape"), 3}};
        m_window->objectOperation(m_object, QStringLiteral("arttext_prop"), art1);
        m_window->objectOperation(m_object, QStringLiteral("selection_info_changed"), {{QStringLiteral("w"), 5}});
        m_window->objectOperation(m_object, QStringLiteral("turn_off_magnetic_preview"), {});
        m_window->objectOperation(m_object, QStringLiteral("position_changed"), {});
        m_window->objectOperation(m_object, QStringLiteral("ItemSelectedHasChanged"), {});
        QCOMPARE(art.count(), 1);
        QCOMPARE(m_window->arttextAttribute(), art1);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(m_window->selectionInfo().value(QStringLiteral("w")).toInt(), 5);
        QCOMPARE(magnetic.count(), 1);
        QCOMPARE(position.count(), 1);
        QCOMPARE(m_window->alignReferenceObject(), static_cast<CKVRootObject *>(m_object));
        // Names are exact.
        m_window->objectOperation(m_object, QStringLiteral("ARTTEXT_PROP"), art1);
        QCOMPARE(art.count(), 1);
    }

    void painterActivation()
    {
        QSignalSpy painter(m_window, &CKVMainWindow::painterSelectedChanged);
        m_view->setActivePainter(nullptr);
        // Clearing the log drops ids from earlier calls, so the exact list comparison below proves
        // that one call with 1103 came from this operation.
        m_object->specialProperties.clear();
        m_window->objectOperation(m_object, QStringLiteral("updatePainterUI"), {});
        QCOMPARE(painter.count(), 1);
        QCOMPARE(m_window->painterMode(), 1);
        QCOMPARE(m_view->getActivePainter(), static_cast<CKVRootObject *>(m_object));
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("painter_status")), QStringLiteral("on"));
        QCOMPARE(m_object->specialProperties, QList<int>{1103});
        QCOMPARE(m_framework->getOperationCode(), m_window->eraseMode() ? 305 : 304);

        // With a painter already active only image editing is turned off.
        m_window->objectOperation(m_object, QStringLiteral("updatePainterUI"), {});
        QCOMPARE(painter.count(), 1);
        m_view->setActivePainter(nullptr);
    }

    void cloneBrushWarningComesLater()
    {
        m_window->objectOperation(m_object, QStringLiteral("cloneBrush_Press_AltKey"), {});
        // The immediate check shows that the dialog is not opened inside objectOperation;
        // QTRY_VERIFY then runs the event loop until it appears or the wait times out.
        QVERIFY(!m_window->dialogContainer(mwtest::kMessagePage));
        QTRY_VERIFY(m_window->dialogContainer(mwtest::kMessagePage));
        const QVariantMap shown = m_window->getMessageboxParam();
        QCOMPARE(shown.value(QStringLiteral("type")).toString(), QStringLiteral("warning"));
        QVERIFY(shown.value(QStringLiteral("text")).toString().contains(QStringLiteral("clone brush")));
        m_window->closeDialog(mwtest::kMessagePage);
    }

    void polygonBytes()
    {
        QRectF bounds;
        // Points are stored relative to the top left of their bounds: with bounds starting at (10,
        // 10), the corner (20, 10) is written as (10, 0). The origin field stays (0, 0), and the
        // real position leaves through the bounds argument.
        const QByteArray bytes = CKVMainWindow::polygonPropertyBytes(
            {QPoint(10, 10), QPoint(20, 10), QPoint(10, 20)}, 30.0f, &bounds);
        QCOMPARE(bounds.topLeft(), QPointF(10, 10));
        QDataStream in(bytes);
        qint32 version = 0, fifty = 0, count = 0, tail = -1;
        QPointF origin;
        QSizeF size;
        float angle = 0;
        in >> version >> origin >> size >> angle >> fifty >> count;
        QCOMPARE(version, 2);
        QCOMPARE(origin, QPointF(0, 0));
        QCOMPARE(size, QSizeF(bounds.width(), bounds.height()));
        QCOMPARE(angle, 30.0f);
        QCOMPARE(fifty, 50);
        QCOMPARE(count, 3);
        QList<QPointF> points;
        for (int i = 0; i < count; ++i) {
            QPointF point;
            in >> point;
            points.append(point);
        }
        in >> tail;
        QCOMPARE(points, (QList<QPointF>{QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)}));
        QCOMPARE(tail, 0);
        QVERIFY(in.atEnd());
        // The angle travels as a double, as a default data stream writes floats.
        QCOMPARE(bytes.size(), 4 + 16 + 16 + 8 + 4 + 4 + 3 * 16 + 4);

        // No points: an empty rectangle and no points.
        const QByteArray empty = CKVMainWindow::polygonPropertyBytes({}, 0.0f, &bounds);
        QVERIFY(bounds.isEmpty());
        // Same layout without the three points: 104 - 48 = 56 bytes, so header and tail are
        // written even for an empty polygon.
        QCOMPARE(empty.size(), 4 + 16 + 16 + 8 + 4 + 4 + 4);
    }

    void polygonOperationPlacesTheObject()
    {
        // Points are passed under their index as text, "0" to "2", with pointcount giving how
        // many. The operation needs no source object.
        QVariantMap params{{QStringLiteral("pointcount"), 3},
                           {QStringLiteral("0"), QPoint(10, 10)},
                           {QStringLiteral("1"), QPoint(20, 10)},
                           {QStringLiteral("2"), QPoint(10, 20)},
                           {QStringLiteral("angle"), 0.0}};
        m_window->objectOperation(nullptr, QStringLiteral("generate_polygon"), params);
        ShapeRecorder *polygon = m_callback.last;
        QVERIFY(polygon);
        QVERIFY(m_page->getAllObjects().contains(polygon));
        // The item sits at the top left of the bounds, which together with the relative points
        // restores the original corners: (10, 0) in the payload lands at (20, 10).
        QCOMPARE(polygon->GetGraphicsItemPtr()->pos(), QPointF(10, 10));
        QCOMPARE(polygon->penColor, QColor(Qt::red));
        QCOMPARE(polygon->penWidth, 5);
        QCOMPARE(polygon->payload,
                 CKVMainWindow::polygonPropertyBytes({QPoint(10, 10), QPoint(20, 10), QPoint(10, 20)}, 0.0f, nullptr));
        m_page->removeObject(polygon, false);
    }

private:
    ShapeCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CKVGraphicsView *m_view = nullptr;
    PlainObject *m_object = nullptr;
};

VMC_TEST_CLASS(TestMainWindowObjectOps)
#include "tst_mainwindow_objectops.moc"
