/*
 * Tests the pen and painter controllers without a real brush engine, document or view. One fake
 * window serves as the host of both controllers and keeps the records they write, while a fake
 * engine logs the commands it receives. A pen test builds the window, then the painter controller,
 * then the pen controller, which needs the painter; it calls a method and compares records, logged
 * calls or signals. The engine pointer starts null and can be set part-way through a test, which
 * is how the paths with and without an engine are compared in one run.
 */
#include "TestMain.h"

#include "canvas/PainterController.h"
#include "canvas/PainterHost.h"
#include "canvas/PenController.h"
#include "canvas/PenHost.h"
#include "ui/ObjectListModel.h"

#include <kvpainter/IKvControllerApi.h>

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A brush engine that writes down each command it is given and answers the
// brush parameters it was set up with.
class FakeBrushEngine : public IKvControllerApi
{
public:
    // One brushCommand() call. The parameters are a copy, so later changes by the caller do not
    // alter the log.
    struct Command
    {
        QVariantMap params;
        int flag;
        QString action;
    };
    QList<Command> commands;
    // What getBrushParams() reports; sent commands do not change it, so a test has to set it
    // itself.
    QVariantMap brushParams;
    bool busy = false;
    int resets = 0;

    bool loadResources() override { return true; }
    void shutdown() override {}
    void release() override {}
    void brushCommand(const QVariantMap &params, int flag, const QString &action) override
    {
        commands.append({params, flag, action});
    }
    void getBrushParams(QVariantMap &out) const override { out = brushParams; }
    void resetBrush() override { ++resets; }
    bool needsExistingImage() const override { return false; }
    bool isBusy() const override { return busy; }
    QString getBrushTipFolder() const override { return QString(); }
    void setBrushPreviewCallback(IBrushPreviewCallback *) override {}
    bool handleInputEvent(QGraphicsView *, QEvent *) override { return false; }
    void setPinching(bool) override {}
    bool isCanvasMode() const override { return false; }
    KvCanvasHandle *updateCanvas(QGraphicsView *, KvCanvasHandle *, const QImage &, const QRect &, bool, bool,
                                 float) override
    {
        return nullptr;
    }
    void leaveView(QGraphicsView *) override {}
    void viewHidden(QGraphicsView *) override {}
    void focusLost(bool) override {}
    void focusLost(QWindow *) override {}
    bool mouseInput(QGraphicsSceneMouseEvent *, const QPointF &) override { return false; }
    bool attachTarget(IKvPaintTarget *) override { return false; }
    void detachTarget(IKvPaintTarget *) override {}
    IKvPaintTarget *currentTarget() const override { return nullptr; }
    void finishStroke() override {}

    // Gives the action names in call order. A command that just carries parameters has an empty
    // name, so load_kpp followed by an empty string means a preset load and then a command with
    // parameters alone.
    QStringList actions() const
    {
        QStringList names;
        for (const Command &command : commands)
            names << command.action;
        return names;
    }
};

// A window without a document or a canvas: it keeps the records the pens
// write, answers with the engine it is given and writes down what it is asked
// to show or run.
class FakePenWindow : public IPenHost, public IPainterHost
{
public:
    FakeBrushEngine *engine = nullptr;
    // With an engine present, false still has to keep brush commands back.
    bool resourceLoaded = true;
    QVariantMap penRecord;
    QVariantMap phantomRecord;
    QVariantMap operRecord;
    bool creatingImage = false;
    // Each value passed to setCreatingImage(), since the final flag alone would not show that it
    // was raised in between.
    QList<bool> creatingSeen;
    QStringList calls;
    QSize cachedSize;
    // Left unset, it acts as a cancelled file chooser.
    QString chosenFile;
    // Null until a test creates the model; adjustPenListModel() lends the raw pointer and the
    // window stays the owner.
    std::unique_ptr<CObjectListModel> penList;

    IFramework *framework() const override { return nullptr; }
    IKvControllerApi *brushEngine() const override { return engine; }
    bool isPainterResourceLoaded() const override { return resourceLoaded; }
    CKVGraphicsView *currentView() const override { return nullptr; }
    CKVRootObject *getSelectedObject() override { return nullptr; }
    void updatePainterRadius() override { calls << QStringLiteral("updatePainterRadius"); }

    // Returned by reference, so the controller writes straight into penRecord and a test can plant
    // a value there for the next read.
    QVariantMap &penAttributeRecord() override { return penRecord; }
    QVariantMap &phantomAttributeRecord() override { return phantomRecord; }
    QVariantMap userOperRecord() const override { return operRecord; }
    // Two different colours, blue for pencolor and green for any other key, let a test tell the
    // stroke default from the fill default.
    QVariant getToolColor(const QString &key) const override
    {
        return key == QLatin1String("pencolor") ? QColor(Qt::blue) : QColor(Qt::green);
    }
    void doAfterToolChanged(int code) override { calls << QStringLiteral("doAfterToolChanged(%1)").arg(code); }
    bool setParamForImageSelect(const QVariantMap &) override { return true; }
    QSize cachedImageSize(const QString &filePath) override
    {
        calls << QStringLiteral("cachedImageSize(%1)").arg(filePath);
        return cachedSize;
    }

    CZoToolController *toolController() const override { return nullptr; }
    IKvPage *currentPage() override { return nullptr; }
    bool isCreatingImage() const override { return creatingImage; }
    void setCreatingImage(bool creating) override
    {
        creatingImage = creating;
        creatingSeen << creating;
    }
    void setLayerBeforeCmdList(bool) override {}
    void objectOperation(CKVRootObject *, const QString &name, const QVariantMap &) override
    {
        calls << QStringLiteral("objectOperation(%1)").arg(name);
    }
    // Merges at the top level: a given key replaces its old value whole, nested maps included, and
    // other keys stay.
    void setUserOperRecord(const QVariantMap &changes) override
    {
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            operRecord.insert(it.key(), it.value());
    }
    void setActiveActionAllSvgShape(int) override {}
    bool isWidthByKey() const override { return false; }
    int showMsgBox(const QString &, const QString &text, int, int) override
    {
        calls << QStringLiteral("showMsgBox(%1)").arg(text);
        return 0;
    }
    void showWarningTip(const QString &, const QString &) override { calls << QStringLiteral("showWarningTip"); }
    void showInformation(const QString &title, const QString &text) override
    {
        calls << QStringLiteral("showInformation(%1,%2)").arg(title, text);
    }
    QString chooseCustomPainterFile() override { return chosenFile; }
    void insertImageAt(const QString &path, const QPoint &viewPos) override
    {
        calls << QStringLiteral("insertImageAt(%1,%2,%3)").arg(path).arg(viewPos.x()).arg(viewPos.y());
    }
    QWidget *penSizerParent() override { return nullptr; }
    CObjectListModel *adjustPenListModel() const override { return penList.get(); }
    void setCursorName(const QString &name) override { calls << QStringLiteral("setCursorName(%1)").arg(name); }
};

} // namespace

class TestPenController : public QObject
{
    Q_OBJECT

private slots:
    void defaultPenFollowsTheUsersLastGraffiti_data()
    {
        QTest::addColumn<QVariantMap>("operRecord");
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QColor>("colour");

        // Without a record the width falls back to 16 and the stroke to the window's pencolor.
        QTest::newRow("no record") << QVariantMap() << QVariant(16) << QColor(Qt::blue);
        // #80ff0000 is ARGB with alpha 0x80, or 128; the expected colour below has 255, so red,
        // green and blue are kept and the alpha is dropped.
        const QVariantMap graffiti{{QStringLiteral("pen_color"), QStringLiteral("#80ff0000")},
                                   {QStringLiteral("pen_width"), 40}};
        // The pen starts opaque whatever alpha the last graffiti had.
        QTest::newRow("last graffiti") << QVariantMap{{QStringLiteral("graffitiparam"), graffiti}} << QVariant(40)
                                       << QColor(255, 0, 0, 255);
        // Has no pen_width either, so the row covers both fallbacks: the colour that cannot be
        // parsed and the width that is absent.
        const QVariantMap badColour{{QStringLiteral("pen_color"), QStringLiteral("not a colour")}};
        QTest::newRow("unreadable colour") << QVariantMap{{QStringLiteral("graffitiparam"), badColour}}
                                           << QVariant(16) << QColor(Qt::blue);
    }

    void defaultPenFollowsTheUsersLastGraffiti()
    {
        QFETCH(QVariantMap, operRecord);
        QFETCH(QVariant, width);
        QFETCH(QColor, colour);
        FakePenWindow window;
        window.operRecord = operRecord;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);

        const QVariantMap pen = pens.getPenParameter();
        QCOMPARE(pen.value(QStringLiteral("type")).toString(), QStringLiteral("pen"));
        QCOMPARE(pen.value(QStringLiteral("pen_width")), width);
        QCOMPARE(pen.value(QStringLiteral("pen_color")).value<QColor>(), colour);
        QCOMPARE(pen.value(QStringLiteral("fill_color")).value<QColor>(), QColor(Qt::green));
        // The defaults are written to the window's record, once.
        QCOMPARE(window.penRecord, pen);
        // Changed behind the controller's back: reading 7 proves that an existing record wins and
        // the defaults are not written over it.
        window.penRecord.insert(QStringLiteral("pen_width"), 7);
        QCOMPARE(pens.getPenParameter().value(QStringLiteral("pen_width")).toInt(), 7);
    }

    // An empty colour or a width of 0 in the expectations means that nothing may be recorded for
    // it.
    void penColourAndWidthAreChecked_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("recordedColour");
        QTest::addColumn<int>("recordedWidth");

        // Alpha 128 is 0x80 and becomes the leading pair of the ARGB name: #ff0000 turns into
        // #80ff0000.
        QTest::newRow("colour and alpha") << QVariantMap{{QStringLiteral("pen_color"), QStringLiteral("#ff0000")},
                                                         {QStringLiteral("pen_alpha"), 128}}
                                          << QStringLiteral("#80ff0000") << 0;
        // A QColor is taken as well as a string; with no pen_alpha it stays opaque, hence the
        // leading ff.
        QTest::newRow("colour value") << QVariantMap{{QStringLiteral("pen_color"), QColor(Qt::green)}}
                                      << QStringLiteral("#ff00ff00") << 0;
        QTest::newRow("not a colour") << QVariantMap{{QStringLiteral("pen_color"), QStringLiteral("grassy")}}
                                      << QString() << 0;
        // A bad alpha discards the colour too; it is not clamped to 255.
        QTest::newRow("alpha above 255") << QVariantMap{{QStringLiteral("pen_color"), QStringLiteral("#ff0000")},
                                                        {QStringLiteral("pen_alpha"), 300}}
                                         << QString() << 0;
        QTest::newRow("alpha not a number") << QVariantMap{{QStringLiteral("pen_color"), QStringLiteral("#ff0000")},
                                                           {QStringLiteral("pen_alpha"), QStringLiteral("half")}}
                                            << QString() << 0;
        // 1000 is the largest width taken; 1001 below is refused, not reduced to 1000.
        QTest::newRow("widest") << QVariantMap{{QStringLiteral("pen_width"), 1000}} << QString() << 1000;
        // The fraction is cut off, not rounded: 2.7 gives 2, not 3.
        QTest::newRow("fraction") << QVariantMap{{QStringLiteral("pen_width"), 2.7}} << QString() << 2;
        QTest::newRow("too wide") << QVariantMap{{QStringLiteral("pen_width"), 1001}} << QString() << 0;
        QTest::newRow("zero") << QVariantMap{{QStringLiteral("pen_width"), 0}} << QString() << 0;
        QTest::newRow("text") << QVariantMap{{QStringLiteral("pen_width"), QStringLiteral("wide")}} << QString() << 0;
    }

    void penColourAndWidthAreChecked()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, recordedColour);
        QFETCH(int, recordedWidth);
        FakePenWindow window;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);

        pens.setPenColorParams(params, true);
        QCOMPARE(window.penRecord.value(QStringLiteral("pen_color")).toString(), recordedColour);
        // The controller's own state has to agree with the record: a refused colour leaves it
        // invalid as well.
        QCOMPARE(pens.currentPenColor().isValid(), !recordedColour.isEmpty());
        if (!recordedColour.isEmpty())
            QCOMPARE(pens.currentPenColor().name(QColor::HexArgb), recordedColour);
        // contains() is needed here because a missing width and a recorded 0 would both read as 0
        // through toInt().
        QCOMPARE(window.penRecord.contains(QStringLiteral("pen_width")), recordedWidth > 0);
        QCOMPARE(pens.currentPenWidth(), recordedWidth);
    }

    // Both china brushes share tool code 104, so the style, 7 or 6, is what tells them apart.
    void aPenTypeChoosesItsOperationAndStyle_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("toolCode");
        QTest::addColumn<int>("style");

        QTest::newRow("pen") << QStringLiteral("pen") << 100 << 0;
        QTest::newRow("smart pen") << QStringLiteral("smart_pen") << 106 << 5;
        QTest::newRow("hair brush") << QStringLiteral("china_brush_hair") << 104 << 7;
        QTest::newRow("colour brush") << QStringLiteral("china_brush_color") << 104 << 6;
    }

    void aPenTypeChoosesItsOperationAndStyle()
    {
        QFETCH(QString, type);
        QFETCH(int, toolCode);
        QFETCH(int, style);
        FakePenWindow window;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);

        pens.setPenParameter({{QStringLiteral("type"), type}});
        QCOMPARE(window.penRecord.value(QStringLiteral("type")).toString(), type);
        QCOMPARE(window.calls, QStringList{QStringLiteral("doAfterToolChanged(%1)").arg(toolCode)});
        QCOMPARE(pens.penStyleIndex(), style);
    }

    // A type that is not known is still written to the record, but starts no tool change and
    // leaves the style of the pen before it.
    void unknownPenTypeKeepsTheStyle()
    {
        FakePenWindow window;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);
        pens.setPenParameter({{QStringLiteral("type"), QStringLiteral("smart_pen")}});
        // Drops the tool change of smart_pen, so what is logged afterwards belongs to quill.
        window.calls.clear();

        pens.setPenParameter({{QStringLiteral("type"), QStringLiteral("quill")}});
        QCOMPARE(window.penRecord.value(QStringLiteral("type")).toString(), QStringLiteral("quill"));
        QVERIFY(window.calls.isEmpty());
        QCOMPARE(pens.penStyleIndex(), 5);
    }

    // Walks through three states: no engine, an engine whose resources are not loaded, and a ready
    // one. In the first two the value is dropped, not queued, which is why the ready engine has
    // exactly one command at the end.
    void painterParametersNeedAReadyEngine()
    {
        FakePenWindow window;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);
        pens.setParamForPainter(QStringLiteral("radius"), 30); // no engine: nothing to do

        FakeBrushEngine engine;
        window.engine = &engine;
        window.resourceLoaded = false;
        pens.setParamForPainter(QStringLiteral("radius"), 30);
        QVERIFY(engine.commands.isEmpty());
        // The radius is not remembered either, so the controller does not report a value the
        // engine did not get.
        QVERIFY(!pens.painterRadiusValue().isValid());

        window.resourceLoaded = true;
        // Set to true to show that the pen controller reads the eraser mode from the painter and
        // adds it to the single parameter.
        painter.setEraseMode(true);
        pens.setParamForPainter(QStringLiteral("radius"), 30);
        QCOMPARE(engine.commands.size(), 1);
        const QVariantMap expected{{QStringLiteral("radius"), 30}, {QStringLiteral("eraserMode"), true}};
        QCOMPARE(engine.commands.first().params, expected);
        QCOMPARE(engine.commands.first().flag, 1);
        QCOMPARE(pens.painterRadiusValue(), QVariant(30));
    }

    // The map overload sends two commands: the caller's map under its action, then the eraser mode
    // alone without one. The mode comes last, so it is sent again after a preset has been loaded.
    void aParameterMapIsFollowedByTheEraserMode()
    {
        FakePenWindow window;
        FakeBrushEngine engine;
        window.engine = &engine;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);

        pens.setParamForPainter({{QStringLiteral("kpp_file"), QStringLiteral("a.kpp")}}, QStringLiteral("load_kpp"));
        QCOMPARE(engine.actions(), (QStringList{QStringLiteral("load_kpp"), QString()}));
        QCOMPARE(engine.commands.at(1).params,
                 (QVariantMap{{QStringLiteral("eraserMode"), false}}));
    }

    // Without an engine there is nothing to reset and no signal. With one, the radius follows the
    // parameters the engine reports after the reset, here 12.
    void resettingTheBrushTellsThePanels()
    {
        FakePenWindow window;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);
        QSignalSpy changed(&pens, &CPenController::painterParanmterChanged);
        pens.resetBrush();
        QCOMPARE(changed.count(), 0);

        FakeBrushEngine engine;
        window.engine = &engine;
        engine.brushParams = {{QStringLiteral("radius"), 12}};
        pens.resetBrush();
        QCOMPARE(engine.resets, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(pens.getParamForPainter(), engine.brushParams);
        QCOMPARE(pens.painterRadiusValue(), QVariant(12));
    }

    void retouchPenWithoutEngineShowsTheTip()
    {
        FakePenWindow window;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);
        // False tells the caller that the pen was not applied; the user gets the tip instead.
        QVERIFY(!pens.applyRetouchBrushParams(QVariantMap(), QStringLiteral("bright")));
        QCOMPARE(window.calls, QStringList{QStringLiteral("showWarningTip")});

        FakeBrushEngine engine;
        window.engine = &engine;
        window.resourceLoaded = false;
        QVERIFY(!pens.applyRetouchBrushParams(QVariantMap(), QStringLiteral("bright")));
        QCOMPARE(window.calls.count(QStringLiteral("showWarningTip")), 2);
        QVERIFY(engine.commands.isEmpty());
    }

    void blurPenLoadsItsPresetOnce()
    {
        FakePenWindow window;
        FakeBrushEngine engine;
        window.engine = &engine;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);

        // The first use of a retouch pen loads the preset and then sends the settings as a second
        // command without an action. The pen_width of 50 ends up as the radius.
        QVERIFY(pens.applyRetouchBrushParams({{QStringLiteral("pen_width"), 50}}, QStringLiteral("blur_filter")));
        QCOMPARE(engine.actions(), (QStringList{QStringLiteral("load_kpp"), QString()}));
        const QVariantMap load = engine.commands.first().params;
        QVERIFY(load.value(QStringLiteral("kpp_file")).toString().endsWith(QLatin1String("defaultpresets/filter.kpp")));
        QCOMPARE(load.value(QStringLiteral("Filter/id")).toString(), QStringLiteral("gaussian blur"));
        const QVariantMap set = engine.commands.last().params;
        QCOMPARE(set.value(QStringLiteral("radius")), QVariant(50));
        QCOMPARE(set.value(QStringLiteral("opacity")), QVariant(1.0));
        // No blurRadius was passed, so 10 is the default strength of the filter; it is separate
        // from the brush radius of 50.
        QCOMPARE(pens.retouchFilterSettings(QStringLiteral("blur_filter")).value(QStringLiteral("horizRadius")),
                 QVariant(10));
        QVERIFY(window.calls.contains(QStringLiteral("updatePainterRadius")));

        // The same pen again: the preset stays, the new radius is taken, the
        // opacity is left as the user set it.
        engine.commands.clear();
        QVERIFY(pens.applyRetouchBrushParams({{QStringLiteral("blurRadius"), 4}}, QStringLiteral("blur_filter")));
        QCOMPARE(engine.actions(), QStringList{QString()});
        QVERIFY(!engine.commands.first().params.contains(QStringLiteral("opacity")));
        // The blurRadius of 4 goes to the filter. No pen_width came with this call, so the brush
        // radius is 600 and not the 50 sent before.
        QCOMPARE(engine.commands.first().params.value(QStringLiteral("radius")), QVariant(600));
        QCOMPARE(pens.retouchFilterSettings(QStringLiteral("blur_filter")).value(QStringLiteral("vertRadius")),
                 QVariant(4));
    }

    // The parameter is a whole number of tenths: 25 is divided by 10 and gives 2.5. Without it the
    // default is 3.5.
    void sharpenAmountIsTenths()
    {
        FakePenWindow window;
        FakeBrushEngine engine;
        window.engine = &engine;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);

        QVERIFY(pens.applyRetouchBrushParams(QVariantMap(), QStringLiteral("sharp_filter")));
        QCOMPARE(pens.retouchFilterSettings(QStringLiteral("sharp_filter")).value(QStringLiteral("amount")),
                 QVariant(3.5));
        QVERIFY(pens.applyRetouchBrushParams({{QStringLiteral("sharpAmount"), 25}}, QStringLiteral("sharp_filter")));
        QCOMPARE(pens.retouchFilterSettings(QStringLiteral("sharp_filter")).value(QStringLiteral("amount")),
                 QVariant(2.5));
        // The last command sent, after the new amount was given, names the filter as well.
        QCOMPARE(engine.commands.last().params.value(QStringLiteral("Filter/id")).toString(),
                 QStringLiteral("unsharp"));
    }

    void clonePenTurnsTheEraserOff()
    {
        FakePenWindow window;
        FakeBrushEngine engine;
        window.engine = &engine;
        CPainterController painter(&window);
        CPenController pens(&window, &painter);
        painter.setEraseMode(true);
        // Created after the eraser was turned on, so its count covers just the change made by the
        // clone pen.
        QSignalSpy eraseChanged(&painter, &CPainterController::eraseModeChanged);

        QVERIFY(pens.applyRetouchBrushParams({{QStringLiteral("clone_interrupt"), true}}, QStringLiteral("clone")));
        QVERIFY(!painter.eraseMode());
        QCOMPARE(eraseChanged.count(), 1);
        // The interrupt is a command of its own between the preset and the settings; the composite
        // mode then arrives with the settings.
        QCOMPARE(engine.actions(),
                 (QStringList{QStringLiteral("load_kpp"), QStringLiteral("clone_interrupt"), QString()}));
        QCOMPARE(engine.commands.last().params.value(QStringLiteral("compositeOp")).toString(),
                 QStringLiteral("normal"));
    }

    // The pen controller passes the path on unchanged and returns the window's answer; the log
    // shows a single request.
    void sizeCacheAsksTheDocuments()
    {
        FakePenWindow window;
        window.cachedSize = QSize(640, 480);
        CPainterController painter(&window);
        CPenController pens(&window, &painter);
        QCOMPARE(pens.getSizeCache(QStringLiteral("/p/a.png")), QSize(640, 480));
        QCOMPARE(window.calls, QStringList{QStringLiteral("cachedImageSize(/p/a.png)")});
    }
};

// Uses the same fakes for the painter controller. The window has no framework, view or selected
// object, so the activation tests cover the refusals and the state left behind by them.
class TestPainterController : public QObject
{
    Q_OBJECT

private slots:
    // An engine is present, so the refusals come from the missing document. Each one has to leave
    // mode, eraser and signals as they were and send no command.
    void noDocumentNoPainter()
    {
        FakePenWindow window;
        FakeBrushEngine engine;
        window.engine = &engine;
        CPainterController painter(&window);
        QSignalSpy selected(&painter, &CPainterController::painterSelectedChanged);
        QSignalSpy eraseChanged(&painter, &CPainterController::eraseModeChanged);

        QVERIFY(!painter.activeKvPainter(true));
        QVERIFY(!painter.checkPaintErase());
        QVERIFY(!painter.createPainterObject());
        QCOMPARE(selected.count(), 0);
        QCOMPARE(eraseChanged.count(), 0);
        QCOMPARE(painter.painterMode(), 0);
        QVERIFY(!painter.eraseMode());
        QVERIFY(engine.commands.isEmpty());
    }

    void selectingTheBrushRestoresTheCreatingFlag_data()
    {
        QTest::addColumn<bool>("creating");
        QTest::newRow("not creating") << false;
        QTest::newRow("creating") << true;
    }

    // The flag is raised during the selection and then put back to its earlier value, not simply
    // to false. For a window already creating, the log is therefore true, true. This has to hold
    // although the selection fails, as it does here without a document.
    void selectingTheBrushRestoresTheCreatingFlag()
    {
        QFETCH(bool, creating);
        FakePenWindow window;
        window.creatingImage = creating;
        CPainterController painter(&window);
        QVERIFY(!painter.doSelectBrush(false));
        QCOMPARE(window.creatingSeen, (QList<bool>{true, creating}));
        QCOMPARE(window.creatingImage, creating);
    }

    void deactivatingLowersTheModeOnce()
    {
        FakePenWindow window;
        FakeBrushEngine engine;
        window.engine = &engine;
        CPainterController painter(&window);
        QSignalSpy selected(&painter, &CPainterController::painterSelectedChanged);
        // Sets the mode without a signal: the count below is still 0 after it.
        painter.setPainterMode(1);

        // A stroke in progress keeps the painter.
        engine.busy = true;
        painter.deactivatePainter(true);
        QCOMPARE(painter.painterMode(), 1);
        QCOMPARE(selected.count(), 0);

        engine.busy = false;
        painter.deactivatePainter(true);
        QCOMPARE(painter.painterMode(), 0);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toInt(), 0);
        // The mode is already 0, so this call must not signal again.
        painter.deactivatePainter(true);
        QCOMPARE(selected.count(), 1);
    }

    void eraserModeSignalsOnlyAChange()
    {
        FakePenWindow window;
        CPainterController painter(&window);
        QSignalSpy eraseChanged(&painter, &CPainterController::eraseModeChanged);
        // The mode starts false, so this is no change.
        painter.setEraseMode(false);
        QCOMPARE(eraseChanged.count(), 0);
        painter.setEraseMode(true);
        painter.setEraseMode(true);
        QCOMPARE(eraseChanged.count(), 1);
        QVERIFY(painter.eraseMode());
    }

    void savedBrushParamsNeedAFrameworkToBeTaken()
    {
        FakePenWindow window;
        FakeBrushEngine engine;
        engine.brushParams = {{QStringLiteral("radius"), 9}};
        window.engine = &engine;
        CPainterController painter(&window);
        // The engine offers a radius of 9, but without a framework nothing is taken from it and
        // the saved map stays empty.
        painter.saveBrushParamsForPen();
        QVERIFY(painter.savedBrushParams().isEmpty());
        const QVariantMap saved{{QStringLiteral("kpp_file"), QStringLiteral("b.kpp")}};
        painter.setSavedBrushParams(saved);
        QCOMPARE(painter.savedBrushParams(), saved);
    }

    void adjustPenListFillsTheModel()
    {
        FakePenWindow window;
        CPainterController painter(&window);
        QSignalSpy listChanged(&painter, &CPainterController::adjustPenModelListChanged);
        painter.initPenToolModels(); // no model yet: only the signal
        QCOMPARE(listChanged.count(), 1);
        QVERIFY(painter.adjustPenModelList().isEmpty());

        window.penList = std::make_unique<CObjectListModel>();
        // This row must be gone afterwards: the rows are compared with adjustPenRows() as a whole,
        // so the model has to be refilled and not added to.
        window.penList->append(QVariantMap{{QStringLiteral("stale"), true}});
        painter.initPenToolModels();
        const QVariantList rows = painter.adjustPenModelList();
        QCOMPARE(rows, CPainterController::adjustPenRows());
        QStringList keys;
        for (const QVariant &row : rows)
            keys << row.toMap().value(QStringLiteral("erase_type")).toString();
        // The order is part of the check, since the first row is the one that starts out checked.
        QCOMPARE(keys, (QStringList{"finger", "clone", "bright", "dark", "blur_filter", "sharp_filter", "erase",
                                    "restore", "clean"}));
        QVERIFY(rows.first().toMap().value(QStringLiteral("btnChecked")).toBool());
        QVERIFY(!rows.last().toMap().value(QStringLiteral("btnChecked")).toBool());
    }

    void switchingTheBrushIsRecordedForTheUser()
    {
        FakePenWindow window;
        CPainterController painter(&window);
        QSignalSpy eraseChanged(&painter, &CPainterController::eraseModeChanged);
        // Stored under painter as catagory 2 and item 5. The key's spelling is what the record
        // uses, so both writer and reader must keep it.
        painter.switchPainterItem(2, 5);
        const QVariantMap item = window.operRecord.value(QStringLiteral("painter")).toMap();
        QCOMPARE(item.value(QStringLiteral("catagory")).toInt(), 2);
        QCOMPARE(item.value(QStringLiteral("item")).toInt(), 5);
        QCOMPARE(eraseChanged.count(), 1);
    }

    void brushPreviewIsSaved()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakePenWindow window;
        CPainterController painter(&window);
        QSignalSpy eraseChanged(&painter, &CPainterController::eraseModeChanged);
        QImage preview(8, 8, QImage::Format_ARGB32);
        preview.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("preview.png"));
        painter.onBrushPreview(preview, path);
        // PNG is lossless, so the pixel read back must equal the fill exactly.
        QCOMPARE(QImage(path).pixelColor(3, 3), QColor(Qt::red));
        // At least one: the test asks that the panels are told, not how often.
        QVERIFY(eraseChanged.count() >= 1);
        // A folder that is not there: logged, the panels are still told.
        painter.onBrushPreview(preview, dir.filePath(QStringLiteral("missing/preview.png")));
        QVERIFY(eraseChanged.count() >= 2);
    }

    void customBrushCommandsReachTheWindow()
    {
        FakePenWindow window;
        CPainterController painter(&window);
        painter.selectAddCustomPainter(); // cancelled chooser, no view: nothing
        window.chosenFile = QStringLiteral("/p/b.png");
        painter.selectAddCustomPainter(); // no view to open the dialog on
        painter.insertDroppedImage(QStringLiteral("/p/c.png"), QPoint(3, 4));
        painter.showCustomPainterMessage(QStringLiteral("t"), QStringLiteral("x"));
        // Neither chooser call leaves a trace, so the full log holds the last two requests alone,
        // with the drop point passed as x 3 and y 4.
        QCOMPARE(window.calls,
                 (QStringList{QStringLiteral("insertImageAt(/p/c.png,3,4)"), QStringLiteral("showInformation(t,x)")}));
    }

    void penCursorNeedsAView()
    {
        FakePenWindow window;
        CPainterController painter(&window);
        // Returns before a size is stored or a cursor name is set, since the window's view is
        // null.
        painter.createPenCursor(30, false);
        QCOMPARE(painter.lastPenSize(), 0);
        QVERIFY(window.calls.isEmpty());
    }
};

// The moc include at the end is needed because the Q_OBJECT classes are defined in a .cpp file;
// without it their meta-object code would not be linked in.
VMC_TEST_CLASS(TestPenController)
VMC_TEST_CLASS(TestPainterController)
#include "tst_canvas_pens.moc"
