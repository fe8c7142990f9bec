/*
 * Tests painting in the main window: who receives a stroke, how it is painted, undone and saved,
 * and how the adjust pens, brush cursor and size preview follow the tool. One opened 480 x 360
 * picture is shared by the whole run; init() resets tool, brush and selection, and cleanup()
 * removes the objects listed in m_added. Strokes are synthetic mouse events sent to the page's
 * scene, which reach the painter engine and end in the picture's image and the undo stack. Target
 * selection is tested apart from painting, with a picture that gives scripted answers.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/PopupTool.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDialog>
#include <QGraphicsScene>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QGraphicsSceneMouseEvent>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// A picture that answers the painter's special properties as told and
// records which it received.
class AnsweringPicture : public CBaseObject
{
public:
    // The object type makes the window treat this as a picture; the sub-type is settable because
    // the window turns some of them down.
    explicit AnsweringPicture(int subType = 0) : m_subType(subType) { setObjectType(OT_IMAGE); }

    bool SetSpecialProperty(int id, QDataStream &, bool) override
    {
        // The id is recorded whatever the answer, so the list shows the order in which the window
        // asked, refusals included.
        received.append(id);
        // An id with no prepared answer counts as refused.
        return answers.value(id, false);
    }
    int GetSubType() const override { return m_subType; }

    QList<int> received;
    QMap<int, bool> answers;

private:
    int m_subType;
};

struct SceneMouse
{
    // Builds a left-button event at a scene position. It lives inside this object, so the object
    // must outlast the sendEvent() call that uses it.
    SceneMouse(QEvent::Type type, QPointF at, QWidget *viewport = nullptr) : event(type)
    {
        // As a view delivers it: from its viewport.
        event.setWidget(viewport);
        event.setButton(Qt::LeftButton);
        // On release the button that changed is still the left one, but no button is held any
        // more, which is how Qt reports it.
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        event.setScenePos(at);
        // The screen position is the rounded scene position, not a real mapping through the view.
        event.setScreenPos(at.toPoint());
    }
    QGraphicsSceneMouseEvent event;
};

// The parts of a view's viewport painted since it was made.
class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget *viewport) : m_viewport(viewport)
    {
        // Paints still pending from earlier steps are not counted: the scene
        // hands its dirty items to the view over several posted steps, so
        // events are processed until one pass paints nothing more.
        viewport->installEventFilter(this);
        // Each pass starts with an empty region, so an empty one afterwards means nothing was
        // painted in that pass. The limit of 20 keeps a view that repaints without end from
        // hanging the test.
        for (int pass = 0; pass < 20; ++pass) {
            region = QRegion();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
            if (region.isEmpty())
                break;
        }
        // If the limit was reached, the last pass may have left something here; counting has to
        // start from nothing.
        region = QRegion();
    }
    ~PaintedRegion() override { m_viewport->removeEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // The filter just watches: it returns false for paint events too, so the viewport still
        // draws itself.
        if (event->type() == QEvent::Paint)
            region |= static_cast<QPaintEvent *>(event)->region();
        return false;
    }

    QRegion region;

private:
    QWidget *m_viewport;
};

// Brings pictures to one format, so that comparing two of them is about their pixels. The alpha
// channel is kept, which lets the eraser test read transparency from the result.
QImage opaque(QImage image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestMainWindowPainter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        QVERIFY(m_folder.isValid());
        QImage picture(480, 360, QImage::Format_RGB32);
        // A light but not pure white ground: black strokes stand out on it, and it is fully
        // opaque, so erased pixels can be told by their alpha.
        picture.fill(QColor(250, 250, 250));
        const QString path = m_folder.file(QStringLiteral("canvas.png"));
        QVERIFY(picture.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_document = m_window->documentAt(0);
        m_page = m_document->getCurrentPage();
        m_window->resize(1200, 800);
        // The window is really shown, since the tests on repainted areas need a viewport that
        // receives paint events.
        m_window->show();
        m_view = m_window->currentGraphicsView();
        QVERIFY(m_view);
        m_engine = m_framework->getPainterEngine();
        QVERIFY(m_engine);
        QVERIFY(m_window->isPainterResourceLoaded());
        // Stands in for the save dialog. It captures this object and reads m_saveAnswer when
        // called, so a test sets its path just before saving. The chosen filter is handed back
        // through the last argument.
        CKVMainWindow::setSaveFileDialogHook(
            [this](const QString &, const QString &, const QString &, QString *selected) {
                *selected = QStringLiteral("Brumelle File (*.qwd)");
                return m_saveAnswer;
            });
    }

    void cleanupTestCase()
    {
        // The hook holds a pointer to this test object, so it is taken out before the teardown
        // goes on.
        CKVMainWindow::setSaveFileDialogHook({});
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        // The tool goes back first, then the painter is let go, so that no stroke target from the
        // previous test is left when the brush is set up.
        m_tools->setToolType(CZoToolController::SELECT);
        m_window->deactivatePainter(true);
        // With this set to true, activeKvPainter() treats the brush as already in use and does not
        // bring back saved parameters; brushReturnsFromAdjustPen() sets it to false for that
        // purpose.
        m_framework->setGlobalParam(QStringLiteral("painter_brush_tools"), QStringLiteral("true"));
        // The engine keeps its settings between tests. Opaque black with normal blending is what
        // the pixel checks on strokes rely on.
        m_engine->brushCommand({{QStringLiteral("radius"), 10.0},
                                {QStringLiteral("color"), QColor(Qt::black)},
                                {QStringLiteral("preserve_alpha"), false},
                                {QStringLiteral("compositeOp"), QStringLiteral("normal")}},
                               0, QStringLiteral("set"));
        m_page->clearSelection();
    }

    void cleanup()
    {
        // The rulers keep the selected object: it is let go before it goes.
        m_page->clearSelection();
        m_window->updateRulerCursor(nullptr);
        // Just the objects a test placed are removed; the opened picture stays for the following
        // tests.
        for (CKVRootObject *obj : qAsConst(m_added))
            m_page->removeObject(obj, false);
        m_added.clear();
        // The view may still point to a layer that was just removed.
        m_view->setActivePainter(nullptr);
    }

    // Who receives the strokes, chosen at the first press.
    void painterTarget_data()
    {
        // The answer column is what the window returns to the engine, and sent lists the property
        // ids the selected picture must have received, in order.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("erase");
        QTest::addColumn<bool>("needsImage");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("newLayer");
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<QString>("message");

        const QList<int> none;
        // A usable picture is asked 1104 first. It says no, so 1101 follows, which it accepts, and
        // it becomes the target without a new layer.
        QTest::newRow("selected picture") << "picture" << false << false << true << false << QList<int>{1104, 1101}
                                          << "";
        QTest::newRow("selected picture, eraser") << "picture" << true << false << true << false
                                                  << QList<int>{1104, 1101} << "";
        // Accepting 1104 settles the matter, so 1101 is not sent.
        QTest::newRow("picture taking it at once") << "takes" << false << false << true << false << QList<int>{1104}
                                                   << "";
        // Both questions are refused: the stroke is turned down with a message, and no layer is
        // made in the picture's place.
        QTest::newRow("picture refusing (clone source)") << "refuses" << false << false << false << false
                                                         << QList<int>{1104, 1101} << "clone";
        // This row and the two after it have a selected picture that cannot be painted on. It is
        // not asked anything, and a new layer receives the stroke.
        QTest::newRow("hidden picture") << "hidden" << false << false << true << true << none << "";
        QTest::newRow("group-locked picture") << "locked" << false << false << true << true << none << "";
        QTest::newRow("picture of sub-type 100") << "subtype" << false << false << true << true << none << "";
        QTest::newRow("nothing, brush") << "" << false << false << true << true << none << "";
        // Without a target there is nothing to erase, so the eraser gets neither a layer nor a
        // message.
        QTest::newRow("nothing, eraser") << "" << true << false << false << false << none << "";
        // A brush that needs existing pixels could do nothing on an empty layer, so the user is
        // told to select a picture.
        QTest::newRow("nothing, brush needing an image") << "" << false << true << false << false << none
                                                         << "select a image";
    }

    void painterTarget()
    {
        QFETCH(QString, selected);
        QFETCH(bool, erase);
        QFETCH(bool, needsImage);
        QFETCH(bool, answer);
        QFETCH(bool, newLayer);
        QFETCH(QList<int>, sent);
        QFETCH(QString, message);

        AnsweringPicture *picture = nullptr;
        if (!selected.isEmpty()) {
            picture = new AnsweringPicture(selected == QLatin1String("subtype") ? 100 : 0);
            // The two answers script the rows: 1101 is accepted except by the refusing picture,
            // 1104 by the one that takes it at once.
            picture->answers.insert(1101, selected != QLatin1String("refuses"));
            picture->answers.insert(1104, selected == QLatin1String("takes"));
            m_page->addObject(picture, QPointF(10, 10), false, false);
            m_added.append(picture);
            if (selected == QLatin1String("hidden"))
                picture->setVisible(false, false);
            if (selected == QLatin1String("locked"))
                picture->setLocked(true, false, false);
            m_page->selectObject(picture);
        }
        QVERIFY(m_window->doSelectBrush(erase));
        QCOMPARE(m_window->eraseMode(), erase);
        // The preserve_alpha setting is what makes a brush need an image, so the column is passed
        // on through it.
        m_engine->brushCommand({{QStringLiteral("preserve_alpha"), needsImage}}, 0, QStringLiteral("set"));

        const int before = m_page->getAllObjects().size();
        QString shownText;
        // A message can show up as a page of the window or as a modal box. Both are answered from
        // here, because a modal box would block the call under test until someone closed it.
        QTimer answerBox;
        connect(&answerBox, &QTimer::timeout, this, [&] {
            if (m_window->dialogContainer(mwtest::kMessagePage)) {
                shownText = m_window->getMessageboxParam().value(QStringLiteral("text")).toString();
                m_window->closeDialog(mwtest::kMessagePage);
            }
        });
        answerBox.start(10);
        // Collects the text of all labels, then rejects the box so that the blocked call can
        // return.
        QPointer<QTimer> widgetBox = mwtest::whenModalShown([&](QWidget *box) {
            for (QLabel *label : box->findChildren<QLabel *>())
                shownText += label->text() + QLatin1Char('\n');
            static_cast<QDialog *>(box)->reject();
        });
        // This notification asks the window for a target; its result says whether the stroke may
        // begin.
        QCOMPARE(m_window->notify(NC_NEED_PAINTER, 0, nullptr, 0), answer);
        // If no modal box came up, its watcher would still be waiting and might close a later
        // test's box. Should it be gone already, the pointer is null and the delete does nothing.
        delete widgetBox.data();
        // A message page may open after the call has returned, so an expected text is waited for.
        if (!message.isEmpty())
            QTRY_VERIFY(shownText.contains(message));
        else
            QVERIFY(shownText.isEmpty());

        QCOMPARE(m_page->getAllObjects().size() - before, newLayer ? 1 : 0);
        if (picture)
            QCOMPARE(picture->received, sent);
        CKVRootObject *painter = m_view->getActivePainter();
        if (newLayer) {
            // A new layer goes to the end of the object list. It is put in m_added before the
            // checks, so cleanup() removes it even if one of them fails.
            CKVRootObject *layer = m_page->getAllObjects().last();
            m_added.append(layer);
            QCOMPARE(painter, layer);
            QCOMPARE(layer->GetType(), int(OT_IMAGE));
            // The layer covers the whole page, starts fully transparent and becomes the sole
            // selection.
            QCOMPARE(layer->getSize(), QSizeF(480, 360));
            QCOMPARE(layer->getImage().pixelColor(5, 5).alpha(), 0);
            QCOMPARE(m_page->getSelectedObjects(), QList<CKVRootObject *>{layer});
        } else if (answer && selected != QLatin1String("takes")) {
            // The picture that took the request through 1104 is left out here, so nothing is
            // asserted about its active painter.
            QCOMPARE(painter, picture);
        }
        m_engine->brushCommand({{QStringLiteral("preserve_alpha"), false}}, 0, QStringLiteral("set"));
    }

    // A page over 8192 x 6000 pixels gets a smaller layer stretched to it.
    void largePageLayer_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QSize>("pixels");
        // The smaller of the two ratios is used: 8192 / 10000 is 0.8192 and 6000 / 8000 is 0.75,
        // so both sides are multiplied by 0.75, giving 7500 x 6000 with the proportions kept.
        QTest::newRow("10000 x 8000") << QSizeF(10000, 8000) << QSize(7500, 6000);
        // The limit itself is still allowed, so the layer has one pixel per page unit.
        QTest::newRow("8192 x 6000 exactly") << QSizeF(8192, 6000) << QSize(8192, 6000);
    }

    void largePageLayer()
    {
        QFETCH(QSizeF, page);
        QFETCH(QSize, pixels);
        m_page->setRect(QRectF(QPointF(0, 0), page));
        QVERIFY(m_window->doSelectBrush(false));
        const bool created = m_window->createPainterObject();
        CKVRootObject *layer = m_page->getAllObjects().last();
        // The layer is noted and the page restored before any check, because a failing check
        // leaves the function at once and the page is shared with the other tests.
        m_added.append(layer);
        m_page->setRect(QRectF(0, 0, 480, 360));
        QVERIFY(created);
        QCOMPARE(layer->getImageSize(), pixels);
        // Only the pixel count is reduced; the object still spans the page.
        QCOMPARE(layer->getSize(), page);
    }

    // Resuming: the active painter object gets 1103.
    void activePainterResumes()
    {
        auto *picture = new AnsweringPicture;
        // The picture agrees to be painted on at first but refuses to be resumed.
        picture->answers.insert(1101, true);
        picture->answers.insert(1103, false);
        m_page->addObject(picture, QPointF(10, 10), false, false);
        m_added.append(picture);
        m_page->selectObject(picture);
        QVERIFY(m_window->doSelectBrush(false));
        QVERIFY(m_window->createPainterObject());
        QCOMPARE(m_view->getActivePainter(), picture);
        // Refused on resume: the clone warning, and the active painter stays.
        QVERIFY(!m_window->createPainterObject());
        // Both calls start with 1104, which has no prepared answer and so is refused. The first
        // then sends 1101, as no painter was active; the second finds this picture active and
        // sends 1103.
        QCOMPARE(picture->received, (QList<int>{1104, 1101, 1104, 1103}));
        QCOMPARE(m_view->getActivePainter(), picture);
        QTRY_VERIFY(m_window->dialogContainer(mwtest::kMessagePage));
        m_window->closeDialog(mwtest::kMessagePage);
        // Another tool lets go of it: 1102.
        m_window->deactivatePainter(true);
        QCOMPARE(picture->received.last(), 1102);
        QVERIFY(!m_view->getActivePainter());
    }

    // The brush comes back from an adjust pen with the parameters kept for it.
    void brushReturnsFromAdjustPen_data()
    {
        QTest::addColumn<bool>("withBlend");
        QTest::newRow("kept blend and alpha") << true;
        QTest::newRow("neither kept") << false;
    }

    void brushReturnsFromAdjustPen()
    {
        QFETCH(bool, withBlend);
        // Size and blend mode in the preset differ from the kept values, so the result shows which
        // of the two was applied last.
        const QString preset = m_folder.write(
            QStringLiteral("p.kpp"), R"({"format": "kvpainter-preset", "version": 1, "size": 77, "compositeOp": "multiply"})");
        QVariantMap saved{{QStringLiteral("kpp_file"), preset},
                          {QStringLiteral("radius"), 33.0},
                          {QStringLiteral("color"), QColor(Qt::red)}};
        if (withBlend) {
            saved.insert(QStringLiteral("compositeOp"), QStringLiteral("screen"));
            saved.insert(QStringLiteral("preserve_alpha"), true);
        }
        // The engine starts with alpha preserved, so the row that keeps no value for it proves
        // that the setting is switched off, not just left alone.
        m_engine->brushCommand({{QStringLiteral("preserve_alpha"), true}}, 0, QStringLiteral("set"));
        m_window->setSavedBrushParams(saved);
        // Marks the brush as given up to another pen; this is what makes the activation below
        // restore the saved parameters.
        m_framework->setGlobalParam(QStringLiteral("painter_brush_tools"), QStringLiteral("false"));
        QSignalSpy mode(m_window, &CKVMainWindow::eraseModeChanged);
        QVERIFY(m_window->activeKvPainter(m_window->eraseMode()));
        QCOMPARE(mode.count(), 1);
        const QVariantMap params = m_engine->getBrushParams();
        // The preset was loaded before the kept radius was set.
        QCOMPARE(params.value(QStringLiteral("current_kpp_file")).toString(), preset);
        QCOMPARE(params.value(QStringLiteral("radius")).toDouble(), 33.0);
        QCOMPARE(params.value(QStringLiteral("color")).value<QColor>(), QColor(Qt::red));
        // Without a kept blend mode the result is normal, not the preset's multiply.
        QCOMPARE(params.value(QStringLiteral("compositeOp")).toString(),
                 withBlend ? QStringLiteral("screen") : QStringLiteral("normal"));
        QCOMPARE(params.value(QStringLiteral("preserve_alpha")).toBool(), withBlend);
        // The restore sets the flag back to true, so that it happens once per return.
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("painter_brush_tools")), QStringLiteral("true"));
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("painter_status")), QStringLiteral("on"));
        // Once back, a second activation applies only the eraser mode.
        QVERIFY(m_window->activeKvPainter(m_window->eraseMode()));
        QCOMPARE(mode.count(), 1);
        m_engine->brushCommand({{QStringLiteral("preserve_alpha"), false}}, 0, QStringLiteral("set"));
    }

    void noDocumentNoPainter()
    {
        // The window keeps its document open; just the framework loses its current one.
        m_framework->setCurrentDocument(nullptr);
        QSignalSpy selected(m_window, &CKVMainWindow::painterSelectedChanged);
        const bool activated = m_window->activeKvPainter(true);
        const bool created = m_window->createPainterObject();
        // Put back before the checks: a failure would leave the test here, and the following ones
        // need the document.
        m_framework->setCurrentDocument(m_document);
        QVERIFY(!activated);
        QVERIFY(!created);
        // A refused activation must not announce a selected painter either.
        QCOMPARE(selected.count(), 0);
    }

    // A stroke through the page scene lands in the picture, one undo step.
    void strokeThroughThePageScene()
    {
        CKVRootObject *picture = selectPicture();
        m_tools->setToolType(CZoToolController::NEWGRAFFITI);
        // The graffiti tool runs as operation 304; the eraser, tested further down, as 305.
        QCOMPARE(m_framework->getOperationCode(), 304);
        // A first stroke attaches the painter (the picture repaints once then).
        drag({QPointF(300, 300), QPointF(310, 300)});
        const QImage original = opaque(picture->getImage());
        // The count before the stroke is also the index of the command the stroke adds, which is
        // read below by its text.
        const int steps = CUndoRedo::GetInstance()->count();
        // While a stroke runs, its moves repaint only around it (the press
        // may refresh the whole picture once as the painter takes it).
        QGraphicsScene *scene = m_page->scene();
        SceneMouse press(QEvent::GraphicsSceneMousePress, QPointF(50, 60), m_view->viewport());
        QCoreApplication::sendEvent(scene, &press.event);
        // The window's own timers may repaint the whole view meanwhile on a
        // busy machine: a round of moves whose repaint stayed local shows it.
        const QList<QList<qreal>> rounds{{80.0, 110.0}, {100.0}, {90.0}};
        QRectF repainted;
        for (const QList<qreal> &round : rounds) {
            // Made anew for each round, since its constructor first lets pending paints run out.
            PaintedRegion painted(m_view->viewport());
            for (qreal x : round) {
                SceneMouse move(QEvent::GraphicsSceneMouseMove, QPointF(x, 60), m_view->viewport());
                QCoreApplication::sendEvent(scene, &move.event);
            }
            QTRY_VERIFY(!painted.region.isEmpty());
            // Viewport pixels are mapped back to page units, so the comparison does not depend on
            // the view's zoom or scrolling.
            repainted = m_view->mapToScene(painted.region.boundingRect()).boundingRect();
            // The stroke runs from x 50 to 110 at y 60. A margin of 25 around it gives x 25 to 135
            // and y 35 to 85, which is this rectangle.
            if (QRectF(25, 35, 110, 50).contains(repainted))
                break;
        }
        QVERIFY2(QRectF(25, 35, 110, 50).contains(repainted), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(repainted.x()).arg(repainted.y()).arg(repainted.width()).arg(repainted.height())));
        SceneMouse release(QEvent::GraphicsSceneMouseRelease, QPointF(110, 60), m_view->viewport());
        QCoreApplication::sendEvent(scene, &release.event);
        QVERIFY(!m_engine->isBusy());
        const QImage stroke = opaque(picture->getImage());
        // One pixel on the line must be black, and one well away from it must be unchanged.
        QCOMPARE(stroke.pixelColor(80, 60), QColor(Qt::black));
        QCOMPARE(stroke.pixelColor(150, 120), original.pixelColor(150, 120));
        // Press, moves and release together add a single step.
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        QCOMPARE(CUndoRedo::GetInstance()->command(steps)->text(), QStringLiteral("IDS_COMMAND_PAINTER"));

        CUndoRedo::GetInstance()->undo();
        QCOMPARE(opaque(picture->getImage()), original);
        // Made after the undo, so the repaint waited for below comes from the redo.
        PaintedRegion painted(m_view->viewport());
        CUndoRedo::GetInstance()->redo();
        QCOMPARE(opaque(picture->getImage()), stroke);
        QTRY_VERIFY(!painted.region.isEmpty());
        // Property 231 is true while a stroke is running, as strokeEnds() checks; afterwards it
        // must exist and be false.
        QVERIFY(picture->getActionProperty(231).isValid());
        QVERIFY(!picture->getActionProperty(231).toBool());
    }

    // The quit's synthetic release at (0, 0) ends a stroke without painting there;
    // a pinch takes a stroke back.
    void strokeEnds_data()
    {
        QTest::addColumn<bool>("pinch");
        QTest::newRow("release at (0, 0)") << false;
        QTest::newRow("pinch") << true;
    }

    void strokeEnds()
    {
        QFETCH(bool, pinch);
        CKVRootObject *picture = selectPicture();
        m_tools->setToolType(CZoToolController::NEWGRAFFITI);
        const QImage original = opaque(picture->getImage());
        const int steps = CUndoRedo::GetInstance()->count();
        SceneMouse press(QEvent::GraphicsSceneMousePress, QPointF(100, 100), m_view->viewport());
        QCoreApplication::sendEvent(m_page->scene(), &press.event);
        SceneMouse move(QEvent::GraphicsSceneMouseMove, QPointF(120, 100), m_view->viewport());
        QCoreApplication::sendEvent(m_page->scene(), &move.event);
        // Between press and release the engine is busy and the picture is marked as being painted.
        QVERIFY(m_engine->isBusy());
        QVERIFY(picture->getActionProperty(231).toBool());
        if (pinch) {
            // Starting the pinch cancels the stroke: the picture is as before and no undo step is
            // left behind.
            m_engine->setPinching(true);
            m_engine->setPinching(false);
            QCOMPARE(opaque(picture->getImage()), original);
            QCOMPARE(CUndoRedo::GetInstance()->count(), steps);
        } else {
            // Handed straight to the engine with no viewport, unlike the events sent through the
            // scene.
            SceneMouse release(QEvent::GraphicsSceneMouseRelease, QPointF(0, 0));
            m_engine->mouseInput(&release.event, QPointF(0, 0));
            const QImage after = opaque(picture->getImage());
            QCOMPARE(after.pixelColor(0, 0), original.pixelColor(0, 0));
            // What was drawn before the release is kept: x 110 lies between the press at 100 and
            // the move to 120. It counts as a normal stroke with its own undo step.
            QCOMPARE(after.pixelColor(110, 100), QColor(Qt::black));
            QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        }
        QVERIFY(!m_engine->isBusy());
    }

    // The eraser takes a stroke out again; the painted picture survives a save.
    void strokeSurvivesSaveAndReopen()
    {
        CKVRootObject *picture = selectPicture();
        m_tools->setToolType(CZoToolController::NEWGRAFFITI);
        drag({QPointF(20, 30), QPointF(180, 30)});
        m_tools->setToolType(CZoToolController::SELECT);
        // The eraser needs a selected picture, since it makes no layer of its own, so the picture
        // is selected again after the tool change.
        m_page->selectObject(picture);
        m_tools->setToolType(CZoToolController::ERASEBRUSH);
        QVERIFY(m_window->activeKvPainter(true));
        QCOMPARE(m_framework->getOperationCode(), 305);
        // Goes over the last part of the line, x 150 to 180, and leaves the rest.
        drag({QPointF(150, 30), QPointF(180, 30)});
        const QImage painted = opaque(picture->getImage());
        QCOMPARE(painted.pixelColor(60, 30), QColor(Qt::black));
        // Erasing makes the pixel transparent: the light ground goes together with the stroke.
        QCOMPARE(painted.pixelColor(170, 30).alpha(), 0);
        m_tools->setToolType(CZoToolController::SELECT);
        // Eraser mode was switched on above, so it is switched off again before the save.
        m_window->activeKvPainter(false);
        m_tools->setToolType(CZoToolController::SELECT);

        // The path has no extension; the .qwd checked below comes from the filter the hook
        // selects.
        m_saveAnswer = m_folder.file(QStringLiteral("painted"));
        QVERIFY(m_window->doSaveAsDocument());
        const QString path = m_document->getPath();
        QVERIFY(path.endsWith(QLatin1String(".qwd")));
        QCOMPARE(m_window->closeDocument(0), 0);
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        // Closing the document made the old document, page, view and picture pointers stale. The
        // members are fetched again here, because cleanup() and the remaining tests use them.
        m_document = m_window->documentAt(0);
        m_page = m_document->getCurrentPage();
        m_view = m_window->currentGraphicsView();
        CKVRootObject *reopened = nullptr;
        for (CKVRootObject *obj : m_page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                reopened = obj;
        }
        QVERIFY(reopened);
        QCOMPARE(opaque(reopened->getImage()), painted);
    }

    void adjustPenRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tooltext");
        QTest::addColumn<QString>("tiptext");
        QTest::newRow("1") << 0 << "image_smear.svg" << "graffito" << "finger" << "acupressure pen" << "acupressure";
        QTest::newRow("2") << 1 << "active_graffiti_copy.svg" << "graffito" << "clone" << "clone pen" << "clone";
        QTest::newRow("3") << 2 << "active_graffiti_brighten.svg" << "graffito" << "bright" << "bright pen" << "bright";
        QTest::newRow("4") << 3 << "active_graffiti_darken.svg" << "graffito" << "dark" << "darken pen" << "darken";
        QTest::newRow("5") << 4 << "blur_2x.svg" << "graffito" << "blur_filter" << "blur pen" << "blur";
        QTest::newRow("6") << 5 << "sharpen_2x.svg" << "graffito" << "sharp_filter" << "sharpen brush" << "sharp";
        QTest::newRow("7") << 6 << "active_graffiti_eraser.svg" << "graffito" << "erase" << "erase pen" << "erase";
        // From here the type is erase, while the erase pen in the row above belongs to graffito:
        // type and erase_type are independent columns.
        QTest::newRow("8") << 7 << "active_graffiti_restore.svg" << "erase" << "restore" << "recovery pen"
                           << "recovery";
        QTest::newRow("9") << 8 << "active_graffiti_clean.svg" << "erase" << "clean" << "clean pen" << "clean";
    }

    void adjustPenRows()
    {
        QFETCH(int, row);
        QFETCH(QString, icon);
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, tooltext);
        QFETCH(QString, tiptext);
        // A second fill replaces the rows.
        m_window->initPenToolModels();
        const QVariantList rows = m_window->adjustPenModelList();
        // The rows were filled at least once by this call and are still nine, so filling does not
        // append to what is there.
        QCOMPARE(rows.size(), 9);
        const QVariantMap pen = rows.at(row).toMap();
        // After a fill the first pen is the checked one.
        QCOMPARE(pen.value(QStringLiteral("btnChecked")).toBool(), row == 0);
        QCOMPARE(pen.value(QStringLiteral("icon")).toString(), icon);
        QCOMPARE(pen.value(QStringLiteral("activeicon")).toString(), icon);
        QCOMPARE(pen.value(QStringLiteral("type")).toString(), type);
        QCOMPARE(pen.value(QStringLiteral("erase_type")).toString(), key);
        QCOMPARE(pen.value(QStringLiteral("tooltext")).toString(),
                 CKVTranslator::GetInstance()->getString(pen.value(QStringLiteral("tooltext")).toString(), tooltext));
        QVERIFY(!pen.value(QStringLiteral("tiptext")).toString().isEmpty() || tiptext.isEmpty());
        // The icon is a picture of the skin.
        const QString file = vmctest::binDir() + QStringLiteral("/skin/common/left_icon/") + icon;
        QVERIFY2(!QImage(file).isNull(), qPrintable(file));
    }

    // The adjust-brush panel shows one button per pen while the adjust pen is
    // the tool; a click checks that pen only.
    void adjustBrushPanel()
    {
        // Filling the rows resets the checked pen to the first, so the click on another one below
        // is a real change.
        m_window->initPenToolModels();
        m_window->setPageIndex(1);
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        QQuickItem *panel = nullptr;
        // The assignment inside the condition is intended: the lookup is repeated until the
        // interface has created the panel, and the pointer stays set afterwards.
        QTRY_VERIFY((panel = root->findChild<QQuickItem *>(QStringLiteral("adjustBrushPanel"))));
        QVERIFY(!panel->isVisible());
        m_tools->setToolType(CZoToolController::ADJUSTPEN);
        // Reads the children at each call, because the buttons are created some time after the
        // panel appears. The prefix is 10 characters long, so what remains is the pen's key, as in
        // sharp_filter.
        const auto buttons = [panel] {
            QStringList names;
            for (QQuickItem *item : panel->childItems()) {
                if (item->objectName().startsWith(QLatin1String("adjustPen_")))
                    names.append(item->objectName().mid(10));
            }
            return names;
        };
        QTRY_VERIFY(panel->isVisible());
        QTRY_COMPARE(buttons().size(), 9);
        QVERIFY(buttons().contains(QStringLiteral("sharp_filter")));
        // Index 2 is the third row, the pen with the key bright.
        QVERIFY(QMetaObject::invokeMethod(panel, "choose", Q_ARG(QVariant, 2)));
        const QVariantList rows = m_window->adjustPenModelList();
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows.at(i).toMap().value(QStringLiteral("btnChecked")).toBool(), i == 2);
        // Choosing a pen also stores its parameters in the cache under the same key.
        QCOMPARE(m_window->getCacheParam(QStringLiteral("bright")).value(QStringLiteral("pen_type")).toString(),
                 QStringLiteral("bright"));
        m_tools->setToolType(CZoToolController::SELECT);
        QTRY_VERIFY(!panel->isVisible());
    }

    // The brush-size cursor: size x zoom, 18 when it would not fit the view,
    // image pixels shown at the picture's size outside the brush operations.
    void penCursor_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("selectPicture");
        QTest::addColumn<int>("diameter");
        // 30 times zoom 2 gives a circle of 60.
        QTest::newRow("brush 30 at zoom 2") << int(CZoToolController::NEWGRAFFITI) << 2.0f << 30 << false << 60;
        // 400 times 2 is 800, too much for the 800 x 600 view, so the fixed 18 is used.
        QTest::newRow("too large for the view") << int(CZoToolController::NEWGRAFFITI) << 2.0f << 400 << false << 18;
        // The picture is 4000 pixels wide and shown at 1000, a quarter. A size of 50 image pixels
        // is therefore 12.5 on the page, cut to 12.
        QTest::newRow("adjust pen on a picture") << int(CZoToolController::ADJUSTPEN) << 1.0f << 50 << true << 12;
        // The same picture and size, but a brush operation measures in page units, so 50 stays 50.
        QTest::newRow("brush on a picture") << int(CZoToolController::NEWGRAFFITI) << 1.0f << 50 << true << 50;
    }

    void penCursor()
    {
        QFETCH(int, tool);
        QFETCH(float, zoom);
        QFETCH(int, size);
        QFETCH(bool, selectPicture);
        QFETCH(int, diameter);
        // The view gets a known size, as the limit for the largest cursor depends on it.
        m_view->resize(800, 600);
        if (selectPicture) {
            QImage image(4000, 100, QImage::Format_ARGB32);
            image.fill(Qt::white);
            CKVRootObject *picture = m_framework->createImageObject(OT_IMAGE, image, -1, true, m_page);
            m_page->addObject(picture, QPointF(0, 0), false, false);
            m_added.append(picture);
            picture->setSize(QSizeF(1000, 25), false, false);
            m_page->selectObject(picture);
        }
        m_tools->setToolType(CZoToolController::ToolType(tool));
        m_framework->setZoom(zoom, false);
        m_window->createPenCursor(size, false);
        // The cursor is copied before the zoom is put back, and the zoom is put back before any
        // check can leave the test.
        const QCursor cursor = m_view->viewport()->cursor();
        m_framework->setZoom(1.0f, false);
        QCOMPARE(cursor.pixmap().size(), UtilFunctionCursorSize(diameter));
        // The hot spot is the centre, so that the circle surrounds the point being painted.
        QCOMPARE(cursor.hotSpot(), QPoint(cursor.pixmap().width() / 2, cursor.pixmap().height() / 2));
        // The last size comes back for a size of 0.
        m_window->createPenCursor(0, true);
        QCOMPARE(m_window->lastPenSize(), size);
        m_tools->setToolType(CZoToolController::SELECT);
        // Other tools keep their cursor.
        m_window->createPenCursor(size, false);
        // With the select tool the call must not disturb the remembered size either.
        QCOMPARE(m_window->lastPenSize(), size);
    }

    // The brush cursor follows the controller's radius; the chisel marker paints an eighth of it.
    void brushCursorFollowsThePreset_data()
    {
        QTest::addColumn<QString>("presetName");
        QTest::addColumn<int>("diameter");
        QTest::newRow("a preset") << "round.kpp" << 40;
        // 40 divided by 8 is 5. Both presets have the same content, so it is the file name that
        // makes the difference.
        QTest::newRow("the chisel marker") << "1.8.1.Marker_Chisel_Smooth.kpp" << 5;
    }

    void brushCursorFollowsThePreset()
    {
        QFETCH(QString, presetName);
        QFETCH(int, diameter);
        const QString preset = m_folder.write(presetName, R"({"format": "kvpainter-preset", "version": 1, "size": 40})");
        m_engine->brushCommand({{QStringLiteral("kpp_file"), preset}}, 1, QStringLiteral("load_kpp"));
        m_view->resize(800, 600);
        m_tools->setToolType(CZoToolController::NEWGRAFFITI);
        m_window->refreshBrushCursor();
        QCOMPARE(m_view->viewport()->cursor().pixmap().size(), UtilFunctionCursorSize(diameter));
        // The remembered size is the one shown, after the division.
        QCOMPARE(m_window->lastPenSize(), diameter);
    }

    // A custom brush's preview is written where the engine asks.
    void brushPreviewIsSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("to a file") << "preview.png";
        QTest::newRow("no file") << "";
    }

    void brushPreviewIsSaved()
    {
        QFETCH(QString, name);
        QImage preview(40, 10, QImage::Format_ARGB32);
        preview.fill(Qt::blue);
        const QString path = name.isEmpty() ? QString() : m_folder.file(name);
        QSignalSpy mode(m_window, &CKVMainWindow::eraseModeChanged);
        // An empty path means that nothing is written, but the signal is still sent once, so the
        // interface updates in both rows.
        m_window->onBrushPreview(preview, path);
        QCOMPARE(mode.count(), 1);
        if (!path.isEmpty())
            QCOMPARE(QImage(path).convertToFormat(QImage::Format_ARGB32), preview);
    }

    // The pen-size preview sits left of the right panel, vertically centred.
    void penSizePreview_data()
    {
        QTest::addColumn<int>("penSize");
        QTest::addColumn<int>("side");
        // 18 is the lower bound of the preview: a pen of 5 would be hard to see at its own size.
        QTest::newRow("small pens show 18 pixels") << 5 << 18;
        QTest::newRow("larger pens their size") << 40 << 40;
    }

    void penSizePreview()
    {
        QFETCH(int, penSize);
        QFETCH(int, side);
        // The sizer is a shared instance, so it is hidden first to give a known start.
        m_window->doHidePenSize();
        CPenSizer *sizer = CPenSizer::instance();
        QVERIFY(sizer);
        QVERIFY(!sizer->isVisible());
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // The current work area is read and one entry replaced, which keeps its other values.
        QVariantMap area = setting->getWorkArea();
        area.insert(QStringLiteral("rightPanelWidth"), 300);
        setting->setWorkArea(area);
        m_window->doPreviewPenSize(penSize);
        QVERIFY(sizer->isVisible());
        QCOMPARE(sizer->size(), QSize(side, side));
        // The panel width is scaled by the setting's ratio, then the preview's side and a gap of
        // 18 are taken off. For a window 1200 wide, a ratio of 1 and a side of 40 this gives 1200
        // - 300 - 40 - 18 = 842. The height is centred: with 800 it is 400 - 20 = 380.
        const int x = int(m_window->width() - 300 * setting->getObjectWidthRatio() - side - 18);
        QCOMPARE(sizer->pos(), QPoint(x, m_window->height() / 2 - side / 2));
        m_window->doHidePenSize();
        QVERIFY(!sizer->isVisible());
    }

private:
    static QSize UtilFunctionCursorSize(int diameter);

    // Selects the picture of the opened document, skipping those a test added. If several match,
    // the last one wins; if none does, the selection is left alone and null is returned.
    CKVRootObject *selectPicture()
    {
        CKVRootObject *picture = nullptr;
        for (CKVRootObject *obj : m_page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE && !m_added.contains(obj))
                picture = obj;
        }
        if (picture)
            m_page->selectObject(picture);
        return picture;
    }

    // Plays a whole stroke: press at the first point, moves through the others, release at the
    // last. The list must not be empty.
    void drag(const QList<QPointF> &points)
    {
        QGraphicsScene *scene = m_page->scene();
        SceneMouse press(QEvent::GraphicsSceneMousePress, points.first(), m_view->viewport());
        QCoreApplication::sendEvent(scene, &press.event);
        // A failure here ends this helper but not the calling test, which runs on with the failure
        // recorded.
        QVERIFY2(m_engine->isBusy(), "the press started no stroke");
        for (int i = 1; i < points.size(); ++i) {
            SceneMouse move(QEvent::GraphicsSceneMouseMove, points.at(i), m_view->viewport());
            QCoreApplication::sendEvent(scene, &move.event);
        }
        SceneMouse release(QEvent::GraphicsSceneMouseRelease, points.last(), m_view->viewport());
        QCoreApplication::sendEvent(scene, &release.event);
    }

    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    // Document, page and view belong together: when the document is reopened, all three have to be
    // replaced.
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CKVGraphicsView *m_view = nullptr;
    IKvControllerApi *m_engine = nullptr;
    // Objects placed by the current test. cleanup() takes them off the page and empties the list,
    // so an object must not be removed elsewhere while it is still in here.
    QList<CKVRootObject *> m_added;
    vmctest::TempFolder m_folder;
    // The path the save dialog hook returns; it is set before a save and stays until the next one.
    QString m_saveAnswer;
};

// Asks the drawing function itself for the pixmap size, so the tests compare diameters without
// relying on how much room it adds around the circle.
QSize TestMainWindowPainter::UtilFunctionCursorSize(int diameter)
{
    return UtilFunction::createCrossBrushCursor(diameter).size();
}

VMC_TEST_CLASS(TestMainWindowPainter)

#include "tst_mainwindow_painter.moc"
