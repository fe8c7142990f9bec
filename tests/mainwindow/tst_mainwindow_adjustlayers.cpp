/*
 * Drives the adjustment-layer and toning controllers of one real window and checks the outcome on
 * the page, on its undo stack and in the bytes a picture receives. The window and controllers are
 * made once and shared, while each test gets its own document and page. Adjustment layers keep
 * their settings as a JSON string, read back through paramsOf; photo commands arrive at
 * RecordingPicture as serialized records, which the tests decode field by field. Tests act on the
 * current selection, so objects are added to the page and selected before a command is sent.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/ZoToolController.h"
#include "imaging/KvAdjustLayerUIControl.h"
#include "imaging/KvToningUIControl.h"
#include "imaging/tonal/HistogramSet.h"
#include "imaging/effects/ImageEffectCommand.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/BaseObject.h>
#include <framework/EffectLayerParams.h>
#include <framework/EffectLayerRender.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QProcess>
#include <QQmlContext>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWidget>
#include <QUndoStack>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The property under which an adjustment layer hands out its settings as one JSON string.
const QString kParams = QStringLiteral("effectlayer_params");

// An item of the visual tree by object name (rows a Repeater made included).
QQuickItem *findLayerPanelItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Walks the visual children depth first, because an item made by a Repeater need not be a
    // QObject child of the panel, which is where findChild would look. The first match wins.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findLayerPanelItem(child, name))
            return found;
    }
    return nullptr;
}

QImage photo()
{
    // The size matches the document size set in init().
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, 200 - x * 2));
    return image;
}

// A picture that records the commands and actions it receives.
class RecordingPicture : public CBaseObject
{
public:
    // The type decides how the controllers treat the object: the tests also make one as OT_TEXT,
    // to be refused, and one as OT_EFFECTLAYER, to stand as an adjustment layer.
    explicit RecordingPicture(int type = OT_IMAGE) { setObjectType(type); }

    // Stores what is left in the stream as one byte array per effect command, so the size of
    // applied is the number of commands received. Other property ids are accepted without a trace.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        Q_UNUSED(flag)
        if (id == SP_IMAGE_EFFECT)
            applied.append(stream.device()->readAll());
        return true;
    }
    // Keeps the id alone; the value is dropped, so tests can check which actions came and in what
    // order, but not their arguments.
    bool setActionProperty(int id, const QVariant &value, int flag) override
    {
        Q_UNUSED(value)
        Q_UNUSED(flag)
        actions.append(id);
        return true;
    }

    // Answers image requests from fixed data. The real answer is written to out, and the returned
    // one-pixel image only has to be non-null. Requests it does not handle go on to CBaseObject.
    QImage getImageByName(const QString &name, void *out, int outSize) override
    {
        // The automatic threshold follows the 256 counts.
        if (cmykSource && (name == QLatin1String("original") || name == QLatin1String("original_image"))) {
            // Not counted by the program: the picture hands out its own arrays.
            QImage ink(4, 4, QImage::Format_RGB888);
            // Counting this image would give 16 grey pixels, not the bars at 10, 50, 90, 130 and
            // 170 written below, so a test can tell which source was used.
            ink.fill(Qt::gray);
            return ink;
        }
        if (cmykSource && name == QLatin1String("original_histogram_by_colorspace") && out) {
            // For this request outSize is the number of channels, whereas for the threshold
            // request further down it is a size in bytes.
            channelsAsked = outSize;
            // Channel c: 100 pixels at 10 + 40 c.
            auto *arrays = static_cast<qint32 *>(out);
            // For c = 2 the index is 512 + 10 + 80 = 602, which is level 90 of the third run of
            // 256. The buffer must hold 5 * 256 = 1280 integers, and entries not set here keep
            // what the caller had in them.
            for (int c = 0; c < 5; ++c)
                arrays[c * 256 + 10 + 40 * c] = 100;
            QImage marker(1, 1, QImage::Format_ARGB32);
            marker.fill(Qt::white);
            return marker;
        }
        // The size 1028 is 257 integers of 4 bytes: the 256 counts and the threshold after them. A
        // smaller buffer, a null one or an unset divideValue falls back to the base class.
        if (name != QLatin1String("original_calDivideValue") || divideValue < 0 || !out || outSize < 1028)
            return CBaseObject::getImageByName(name, out, outSize);
        static_cast<qint32 *>(out)[256] = divideValue;
        QImage marker(1, 1, QImage::Format_ARGB32);
        marker.fill(Qt::white);
        return marker;
    }

    // One entry per effect command, in order of arrival.
    QList<QByteArray> applied;
    QList<int> actions;
    // Negative means that no automatic threshold is supplied.
    int divideValue = -1;
    // Turns on the five ready-made channel arrays.
    bool cmykSource = false;
    // Stays 0 until the channel arrays are requested.
    int channelsAsked = 0;
};

} // namespace

// The adjustment-layer and toning controllers in the window: layers made, named,
// previewed and confirmed as one undo step each; selection kinds and tool
// permission; the photo-adjust and preset commands on a picture; the levels
// dialog's CMYK histograms and levels record through the window (the levels
// controller's own cases are in tests/imaging).
class TestMainWindowAdjustLayers : public QObject
{
    Q_OBJECT

    CKVRootObject *addPicture()
    {
        // A null result is passed on to the caller, which is why tests that need the picture check
        // it first.
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, photo(), -1, true, m_page);
        if (obj)
            m_page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    CKVRootObject *topLayer()
    {
        // The first adjustment layer from the newest end is the one just created, so tests call
        // this right after createEffectLayer. It is null when the page has none, which is how an
        // undone creation is recognised.
        for (CKVRootObject *obj : m_page->getObjectsNewestFirst())
            if (obj->GetType() == OT_EFFECTLAYER)
                return obj;
        return nullptr;
    }

    QString paramsOf(CKVRootObject *obj) { return obj->getOtherParams(kParams).toString(); }

private slots:
    void initTestCase()
    {
        // The instance and the program come up before the window, and the callback is set on the
        // framework before the window is built.
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        // The controllers are reached the way the QML reaches them, as context properties of the
        // main view. A missing property or another type gives null from qobject_cast and stops the
        // run at the checks below.
        QQmlContext *context = m_window->mainView()->rootContext();
        m_adjust = qobject_cast<CKvAdjustLayerUIControl *>(
            context->contextProperty(QStringLiteral("adjustLayerUIControl")).value<QObject *>());
        m_toning = qobject_cast<CKvToningUIControl *>(
            context->contextProperty(QStringLiteral("toningUIControl")).value<QObject *>());
        QVERIFY(m_adjust);
        QVERIFY(m_toning);
    }

    void cleanupTestCase()
    {
        // The window goes first, while the program it was built on is still running.
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        // Each test, and each row of a table, starts with an empty document, so topLayer() and the
        // undo counts see nothing from the test before.
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_document->setSize(QSizeF(40, 30));
        // The page can be asked for only after the view for this document has been made.
        m_window->createGraphicsView(m_document);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        // Puts the tool back to a known state, since the tool controller is shared by all the
        // tests.
        CKVAppInstance::GetInstance()->getToolController()->setToolType(CZoToolController::SELECT);
        // The active stack must be this page's own; the tests count steps and undo on that stack.
        CUndoRedo::GetInstance()->setActiveStack(m_page->undoStack());
    }

    void cleanup()
    {
        // The selection is dropped while the page and its objects still exist, and only then is
        // the document closed.
        m_page->clearSelection();
        m_framework->closeDocument(m_document);
    }

    void layersAreNamedPerKind()
    {
        // The expected names come from the same translation table, with the English text as
        // fallback, so the test does not depend on the language in use.
        const QString exposure = m_framework->translate(QStringLiteral("IDS_EXPOSURE"), QStringLiteral("Exposure"));
        const QString levels =
            m_framework->translate(QStringLiteral("IDS_SHARPEN_EFFECT_THRESHOLD_UNIT"), QStringLiteral("Color scales"));
        QStringList names;
        // Two layers of one kind show the counter moving by one; the third, of another kind, shows
        // that the name follows the kind.
        for (int kind : {ELT_EXPOSURE, ELT_EXPOSURE, ELT_LEVELS}) {
            m_adjust->createEffectLayer({{QStringLiteral("effecttype"), kind}});
            CKVRootObject *layer = topLayer();
            QVERIFY(layer);
            names << layer->getOtherParams(QStringLiteral("object_name")).toString();
            QCOMPARE(CKvAdjustLayerUIControl::getAdjustLayerType(layer), kind);
        }
        // Counters run on across documents: only the step between names is fixed.
        const int first = names.at(0).section(QLatin1Char(' '), -1).toInt();
        // If the first name ends in 7, the second has to end in 8. For the levels layer only the
        // prefix is compared, as its number is not known here.
        QCOMPARE(names.at(0), QStringLiteral("%1 %2").arg(exposure).arg(first));
        QCOMPARE(names.at(1), QStringLiteral("%1 %2").arg(exposure).arg(first + 1));
        QVERIFY(names.at(2).startsWith(levels + QLatin1Char(' ')));
    }

    // The window's creating-image flag is up while the new layer goes in
    // (its selection then switches no tool) and down afterwards.
    void creationRaisesTheCreatingImageFlag()
    {
        // QUndoStack emits indexChanged from inside push(), and the connection is direct within
        // one thread, so each entry is the flag's value at the moment the creation step goes on
        // the stack.
        QList<bool> flagWhilePushed;
        const QMetaObject::Connection watch =
            connect(m_page->undoStack(), &QUndoStack::indexChanged, this,
                    [this, &flagWhilePushed] { flagWhilePushed << m_window->isCreatingImage(); });
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), ELT_EXPOSURE}});
        // The lambda holds a reference to the local list, so the connection must not outlive this
        // function.
        disconnect(watch);
        QVERIFY(topLayer());
        // Without this check an empty list would pass the next one, because it contains no false
        // either.
        QVERIFY(!flagWhilePushed.isEmpty());
        QVERIFY(!flagWhilePushed.contains(false));
        QVERIFY(!m_window->isCreatingImage());
        // An unknown kind adds nothing and leaves the flag down.
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), -5}});
        QVERIFY(!m_window->isCreatingImage());
    }

    void creationSwitchesToSelectAndUndoes()
    {
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        // SELECT + 1 is simply a tool other than SELECT, so the change back to SELECT can be seen.
        tools->setToolType(CZoToolController::SELECT + 1);
        const int steps = m_page->undoStack()->count();
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), ELT_BRIGHTNESS_CONTRAST},
                                     {QStringLiteral("bright"), 0.5}});
        QCOMPARE(tools->getToolType(), int(CZoToolController::SELECT));
        CKVRootObject *layer = topLayer();
        QVERIFY(layer);
        QVERIFY(layer->isVisible());
        QCOMPARE(m_page->getSelectedObjects(), QList<CKVRootObject *>{layer});
        // Creating the layer, selecting it and changing the tool must together cost one step, so
        // that a single undo takes the layer away.
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        m_page->undoStack()->undo();
        QVERIFY(!topLayer());
    }

    // The creation's undo step carries the selection: the picture selected
    // before it comes back on undo, the new layer alone on redo.
    void creationStepCarriesTheSelection()
    {
        CKVRootObject *picture = addPicture();
        QVERIFY(picture);
        m_page->clearSelection();
        // With the picture as the only selected object, undo has a selection to restore that
        // differs from the new layer.
        m_page->selectObject(picture, false);
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), ELT_EXPOSURE}});
        CKVRootObject *layer = topLayer();
        QVERIFY(layer);
        QCOMPARE(m_page->getSelectedObjects(), QList<CKVRootObject *>{layer});
        m_page->undoStack()->undo();
        QVERIFY(!topLayer());
        QCOMPARE(m_page->getSelectedObjects(), QList<CKVRootObject *>{picture});
        m_page->undoStack()->redo();
        // The layer is looked up again instead of reusing the old pointer, so the test holds
        // whether or not redo brings back the same object.
        layer = topLayer();
        QVERIFY(layer);
        QCOMPARE(m_page->getSelectedObjects(), QList<CKVRootObject *>{layer});
    }

    void newGradientAndPatternDefaults()
    {
        // The defaults are a JSON string; colorInfos is an object inside it, but its positions and
        // stops are strings again.
        const QJsonObject gradient =
            QJsonDocument::fromJson(m_adjust->defaultParams(ELT_GRADIENT_FILL).toUtf8()).object();
        const QJsonObject infos = gradient.value(QStringLiteral("colorInfos")).toObject();
        QCOMPARE(infos.value(QStringLiteral("beginPos")).toString(), QStringLiteral("0,0"));
        QCOMPARE(infos.value(QStringLiteral("endPos")).toString(), QStringLiteral("1,1"));
        QVERIFY(infos.value(QStringLiteral("stops")).toString().contains(QStringLiteral("#8000ff")));
        QVERIFY(m_adjust->defaultParams(ELT_PATTERN_FILL)
                    .contains(QStringLiteral("../../share/defaultTexture/defaultTexture.jpg")));
        // Equalise has no settings, so an empty string is a valid result for a known kind.
        QVERIFY(m_adjust->defaultParams(ELT_EQUALIZE).isEmpty());
    }

    void previewsThenOneConfirmIsOneStep()
    {
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), ELT_POSTERIZE}});
        CKVRootObject *layer = topLayer();
        QVERIFY(layer);
        // Taken before the first preview, because this is the state that undo has to reach, not
        // the last previewed one.
        const QString original = paramsOf(layer);
        const int steps = m_page->undoStack()->count();
        // Previews change the layer at once but leave the stack alone: levels 3 and 5 add no step,
        // the confirm with level 6 adds one, and undo then skips past 5 and 3 to the original.
        m_adjust->setEffectLayerParam(QStringLiteral("{\"effecttype\":1010,\"level\":3}"), QStringLiteral("preview"));
        m_adjust->setEffectLayerParam(QStringLiteral("{\"effecttype\":1010,\"level\":5}"), QStringLiteral("preview"));
        QCOMPARE(m_page->undoStack()->count(), steps);
        QVERIFY(paramsOf(layer).contains(QStringLiteral("\"level\":5")));
        const QString confirmed = QStringLiteral("{\"effecttype\":1010,\"level\":6}");
        m_adjust->setEffectLayerParam(confirmed, QStringLiteral("confirm"));
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        // The layer keeps the confirmed string exactly as it was passed in, with no reformatting.
        QCOMPARE(paramsOf(layer), confirmed);
        m_page->undoStack()->undo();
        QCOMPARE(paramsOf(layer), original);
        m_page->undoStack()->redo();
        QCOMPARE(paramsOf(layer), confirmed);
    }

    void editOfOneLayerNeverBecomesAnothersOldState()
    {
        // Two layers of the same kind, so the JSON sent for one is equally valid for the other and
        // only the selection decides which layer is edited.
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), ELT_THRESHOLD}});
        CKVRootObject *a = topLayer();
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), ELT_THRESHOLD}});
        CKVRootObject *b = topLayer();
        QVERIFY(a && b && a != b);
        m_page->selectObject(a, false);
        m_adjust->setEffectLayerParam(QStringLiteral("{\"effecttype\":1011,\"level\":40}"), QStringLiteral("preview"));
        // The selection moves to B before A's edit is confirmed.
        m_page->selectObject(b, false);
        // Read after the selection has moved and before the confirm, so it is B's own state that
        // undo is compared with.
        const QString bBefore = paramsOf(b);
        m_adjust->setEffectLayerParam(QStringLiteral("{\"effecttype\":1011,\"level\":200}"), QStringLiteral("confirm"));
        m_page->undoStack()->undo();
        QCOMPARE(paramsOf(b), bBefore);
    }

    void selectionKinds()
    {
        CKVRootObject *picture = addPicture();
        QVERIFY(picture);
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), ELT_INVERT}});
        CKVRootObject *layer = topLayer();
        // Made after the layer was created, so signals from the creation itself are not counted.
        QSignalSpy kinds(m_adjust, &CKvAdjustLayerUIControl::notifyClickAdjustLayer);
        m_page->selectObject(layer, false);
        // The selection may be reported only once the event loop has run, so the signal is waited
        // for; the direct calls below are checked at once.
        QTRY_VERIFY(!kinds.isEmpty());
        QCOMPARE(kinds.last().at(0).toInt(), int(ELT_INVERT));
        // Adds the picture to the selection, so that a single adjustment layer is no longer what
        // is selected.
        m_page->selectObject(picture, true);
        // With this mixed selection the argument decides the kind reported: false gives -1 and
        // true gives 0, and currentAdjustType() then agrees with the last value sent.
        m_adjust->clickAdjustLayer(false);
        QCOMPARE(kinds.last().at(0).toInt(), -1);
        m_adjust->clickAdjustLayer(true);
        QCOMPARE(kinds.last().at(0).toInt(), 0);
        QCOMPARE(m_adjust->currentAdjustType(), 0);
    }

    void toolPermission_data()
    {
        // The number of invert layers to select, from 0 to 2.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("allowed");
        // An empty text means that the call must leave the last warning as it was.
        QTest::addColumn<QString>("warning");
        QTest::newRow("lasso, nothing") << 0 << "LASSO" << false << "IDS_MSGINFO_SELECTOBJECT_WARNING";
        QTest::newRow("selection, nothing") << 0 << "SELECTION" << true << "";
        QTest::newRow("lasso, one layer") << 1 << "LASSO" << true << "";
        // Two selected layers stop the SELECTION tool but not DEFORMTOOL, so the limit belongs to
        // the tool and not to the selection alone.
        QTest::newRow("selection, two") << 2 << "SELECTION" << false << "IDS_ADJUST_LAYER_TIP3";
        QTest::newRow("deform, two") << 2 << "DEFORMTOOL" << true << "";
    }

    void toolPermission()
    {
        QFETCH(int, selected);
        QFETCH(QString, tool);
        QFETCH(bool, allowed);
        QFETCH(QString, warning);
        // Both layers are made in each row, so the rows differ in the selection and not in the
        // contents of the page.
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), ELT_INVERT}});
        CKVRootObject *first = topLayer();
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), ELT_INVERT}});
        CKVRootObject *second = topLayer();
        // Creating a layer selects it, so the selection is emptied before the row's own is built.
        m_page->clearSelection();
        if (selected >= 1)
            m_page->selectObject(first, false);
        // Passing true keeps the first layer selected as well.
        if (selected >= 2)
            m_page->selectObject(second, true);
        // The last warning survives from earlier rows, so a row without a warning is compared with
        // this value and not with an empty string.
        const QString before = m_adjust->lastWarning();
        // The message box is modal: answer it as soon as it shows.
        QTimer *answer = mwtest::whenModalShown([](QWidget *box) { box->close(); });
        // A refusal blocks inside this call until its message box is closed, so the timer that
        // answers it has to be set up beforehand.
        QCOMPARE(m_adjust->adjustLayerWhetherSupportTools(tool), allowed);
        // In rows that show no box the timer is still waiting; deleting it keeps it from closing a
        // dialog of a later test.
        delete answer;
        if (!warning.isEmpty())
            QCOMPARE(m_adjust->lastWarning(), warning);
        else
            QCOMPARE(m_adjust->lastWarning(), before);
    }

    void panelEditsTheSelectedLayer_data()
    {
        QTest::addColumn<int>("kind");
        // The object name of the slider inside the panel.
        QTest::addColumn<QString>("control");
        QTest::addColumn<double>("value");
        // A piece of the layer's JSON with the spaces taken out, which must be there after the
        // edit and gone after undo.
        QTest::addColumn<QString>("written");
        QTest::newRow("brightness") << int(ELT_BRIGHTNESS_CONTRAST) << "bright" << 40.0 << "\"bright\":40";
        QTest::newRow("posterize") << int(ELT_POSTERIZE) << "level" << 9.0 << "\"level\":9";
        QTest::newRow("exposure gamma") << int(ELT_EXPOSURE) << "gamma" << 1.5 << "\"gamma\":1.5";
        QTest::newRow("black and white, blue") << int(ELT_BLACK_WHITE) << "weight_black" << 120.0 << "\"black\":120";
        QTest::newRow("threshold") << int(ELT_THRESHOLD) << "level" << 200.0 << "\"level\":200";
        // The text stops after the first number, so only the first entry of the low_input array is
        // checked.
        QTest::newRow("levels, black point") << int(ELT_LEVELS) << "low_input" << 30.0 << "\"low_input\":[30,";
        // The slider's value lands in the sixth place of param_data_0, and the other six numbers
        // are expected as listed.
        QTest::newRow("hue") << int(ELT_HUE_SATURATION) << "saturation" << -40.0 << "\"param_data_0\":[0,0,360,360,0,-40,0]";
    }

    // The right panel shows the selected layer's kind; a slider previews while it
    // moves and its release is one undo step.
    void panelEditsTheSelectedLayer()
    {
        QFETCH(int, kind);
        QFETCH(QString, control);
        QFETCH(double, value);
        QFETCH(QString, written);
        m_window->setPageIndex(1);
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        addPicture();
        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), kind}});
        CKVRootObject *layer = topLayer();
        QVERIFY(layer);
        QQuickItem *panel = nullptr;
        // Polled because the panel may not exist yet; the assignment in the inner parentheses is
        // repeated on each attempt.
        QTRY_VERIFY((panel = root->findChild<QQuickItem *>(QStringLiteral("adjustLayerPanel"))));
        QTRY_COMPARE(panel->property("kind").toInt(), kind);
        QTRY_VERIFY(panel->isVisible());
        QQuickItem *slider = nullptr;
        // The sliders are searched by visual parent, since findChild can miss those made by a
        // Repeater.
        QTRY_VERIFY((slider = findLayerPanelItem(panel, control)));
        const int steps = m_page->undoStack()->count();
        // Kept so that the end of the test can show that undo moves the slider back as well as the
        // layer.
        const double before = slider->property("value").toDouble();
        // Calls the QML function of the slider itself, with the argument as a QVariant, which is
        // how QML functions take their parameters. invokeMethod returns false if there is no such
        // function, and the whole edit must end as one undo step.
        QVERIFY(QMetaObject::invokeMethod(slider, "userSet", Q_ARG(QVariant, value)));
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        // paramsOf returns a copy, so removing the spaces changes nothing on the layer; it only
        // makes the comparison independent of how the JSON is laid out.
        QVERIFY2(paramsOf(layer).remove(QLatin1Char(' ')).contains(written), qPrintable(paramsOf(layer)));
        // The edit must not change or lose the layer's kind in the JSON.
        QCOMPARE(CEffectLayerParams::kindOf(paramsOf(layer)), kind);
        m_page->undoStack()->undo();
        QVERIFY(!paramsOf(layer).remove(QLatin1Char(' ')).contains(written));
        // The panel shows the value from before.
        QTRY_COMPARE(slider->property("value").toDouble(), before);
    }

    // The creation list makes the chosen kind and closes.
    void creationListMakesTheLayer()
    {
        m_window->showDialog(QStringLiteral("KvObjAdjustLayer.qml"), QString(), false, 0, 0, 300, 560);
        QQuickWidget *view = m_window->dialogView(QStringLiteral("KvObjAdjustLayer.qml"));
        QVERIFY(view);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        // Entries are named kind_ followed by the effect number; 1013 has to produce an exposure
        // layer, as checked below.
        QQuickItem *entry = findLayerPanelItem(view->rootObject(), QStringLiteral("kind_1013"));
        QVERIFY(entry);
        QVERIFY(QMetaObject::invokeMethod(entry, "activated"));
        CKVRootObject *layer = topLayer();
        QVERIFY(layer);
        QCOMPARE(m_adjust->getAdjustLayerType(layer), int(ELT_EXPOSURE));
        QVERIFY(layer->getOtherParams(QStringLiteral("object_name")).toString().startsWith(QStringLiteral("Exposure ")));
        // The dialog counts as closed when its view is gone or merely hidden, and either may take
        // a turn of the event loop.
        QTRY_VERIFY(!m_window->dialogView(QStringLiteral("KvObjAdjustLayer.qml"))
                    || !m_window->dialogView(QStringLiteral("KvObjAdjustLayer.qml"))->isVisible());
    }

    void photoAdjustSendsFunctionJson()
    {
        auto *picture = new RecordingPicture;
        m_page->addObject(picture, QPointF(0, 0), false, false);
        m_page->selectObject(picture, false);
        const QString bw = QStringLiteral("{\"effecttype\":1016}");
        // Each action, cancel included, sends one record straight away, so three calls leave three
        // entries in this order.
        for (const char *action : {"preview", "cancel", "confirm"})
            m_toning->doEffectForQml(bw, QLatin1String(action), QStringLiteral("IDS_BLACK_WHITE"));
        QCOMPARE(picture->applied.size(), 3);
        QCOMPARE(picture->applied.at(0),
                 CKvToningUIControl::functionJsonRecord(QStringLiteral("preview"), bw, QStringLiteral("IDS_BLACK_WHITE")));
        QCOMPARE(picture->applied.at(2),
                 CKvToningUIControl::functionJsonRecord(QStringLiteral("confirm"), bw, QStringLiteral("IDS_BLACK_WHITE")));
        // The record's layout: code 20, "function_json", the action, the JSON, the effect name.
        QDataStream in(picture->applied.at(1));
        // The fields must be read in the order they were written, since the stream carries no
        // field names.
        qint32 code = 0;
        QString id, action, json, name;
        in >> code >> id >> action >> json >> name;
        QCOMPARE(code, 20);
        QCOMPARE(id, QStringLiteral("function_json"));
        QCOMPARE(action, QStringLiteral("cancel"));
        QCOMPARE(json, bw);
        QCOMPARE(name, QStringLiteral("IDS_BLACK_WHITE"));
        // Nothing may follow the effect name; an added field would show up here.
        QVERIFY(in.atEnd());
    }

    void photoAdjustDialogsSendTheirKind_data()
    {
        QTest::addColumn<QString>("page");
        // The effect number expected in the JSON that the dialog sends.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("effectName");
        QTest::newRow("black and white") << "KvObjectPhotoBlackAndWhite.qml" << 1016 << "IDS_BLACK_WHITE";
        QTest::newRow("exposure") << "KvObjectPhotoExposure.qml" << 1013 << "IDS_EXPOSURE";
        QTest::newRow("threshold") << "KvThresholdValue.qml" << 1011 << "IDS_LABEL_THRESHOLD_VALUE";
        QTest::newRow("natural saturation") << "KvObjectPhotoNaturalSaturation.qml" << 1012 << "IDS_NATURAL_SATURATION";
        QTest::newRow("tone separation") << "KvObjectPhotoToneSeparation.qml" << 1010 << "IDS_TONE_SEPARATION";
        QTest::newRow("shadows and highlights") << "KvObjectPhotoShadowHighLight.qml" << 1015 << "IDS_SHADOW_HIGH_LIGHT";
        QTest::newRow("selective colour") << "KvObjectPhotoOptionalColor.qml" << 1014 << "IDS_OPTIONAL_COLOR";
    }

    // The binarization dialog starts at the picture's automatic threshold and
    // previews it; the curves dialog confirms its tables on the picture.
    void binarizationAndCurveDialogs()
    {
        auto *picture = new RecordingPicture;
        // Set before the dialog opens, because the dialog asks the picture for its threshold as it
        // starts.
        picture->divideValue = 77;
        m_page->addObject(picture, QPointF(0, 0), false, false);
        m_page->selectObject(picture, false);
        const QString binary = QStringLiteral("KvBinarizationSetting.qml");
        m_window->showDialog(binary, QString(), true, 0, 0, 800, 600);
        QQuickWidget *view = m_window->dialogView(binary);
        QVERIFY(view);
        // Opening alone sends one preview, without any input from the user.
        QTRY_COMPARE(picture->applied.size(), 1);
        {
            QDataStream in(picture->applied.at(0));
            qint32 code = 0, threshold = 0, blur = -1;
            quint32 colour0 = 0, colour1 = 0;
            QString id, action;
            in >> code >> id >> action >> threshold >> blur >> colour0 >> colour1;
            QCOMPARE(id, QStringLiteral("color_binary"));
            QCOMPARE(action, QStringLiteral("preview"));
            // The 77 supplied by the picture has travelled through the dialog into the command.
            QCOMPARE(threshold, 77);
            QCOMPARE(blur, 0);
            // With two equal colours the binarized picture would be a single flat area.
            QVERIFY(colour0 != colour1);
        }
        // Cancelling sends a record of its own, the second one.
        QMetaObject::invokeMethod(view->rootObject(), "requestCancel");
        QTRY_COMPARE(picture->applied.size(), 2);
        m_window->closeDialog(binary);

        const QString curve = QStringLiteral("KvObjectPhotoCurve.qml");
        m_window->openObjectPhotoFunc(QStringLiteral("curve"));
        QTRY_VERIFY(m_window->dialogView(curve));
        view = m_window->dialogView(curve);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QMetaObject::invokeMethod(view->rootObject(), "requestConfirm");
        // One preview and one cancel came from the first dialog, so a count of 3 also shows that
        // opening the curves dialog has sent nothing by itself.
        QTRY_COMPARE(picture->applied.size(), 3);
        // Only the head of the record is read; the curve tables after it are not compared.
        QDataStream in(picture->applied.at(2));
        qint32 code = 0;
        QString id, action;
        in >> code >> id >> action;
        QCOMPARE(id, QStringLiteral("image_curve"));
        QCOMPARE(action, QStringLiteral("confirm"));
    }

    void photoAdjustDialogsSendTheirKind()
    {
        QFETCH(QString, page);
        QFETCH(int, kind);
        QFETCH(QString, effectName);
        auto *picture = new RecordingPicture;
        m_page->addObject(picture, QPointF(0, 0), false, false);
        m_page->selectObject(picture, false);
        m_window->showDialog(page, QString(), true, 0, 0, 800, 600);
        QQuickWidget *view = m_window->dialogView(page);
        QVERIFY(view);
        // Opening previews the starting values; cancelling sends "cancel" and closes.
        QTRY_COMPARE(picture->applied.size(), 1);
        QMetaObject::invokeMethod(view->rootObject(), "requestCancel");
        QTRY_COMPARE(picture->applied.size(), 2);
        const QStringList actions{QStringLiteral("preview"), QStringLiteral("cancel")};
        // Cancel carries the same kind and effect name as the preview, so the picture can tell
        // which effect is being called off.
        for (int i = 0; i < 2; ++i) {
            QDataStream in(picture->applied.at(i));
            qint32 code = 0;
            QString id, action, json, name;
            in >> code >> id >> action >> json >> name;
            QCOMPARE(id, QStringLiteral("function_json"));
            QCOMPARE(action, actions.at(i));
            QCOMPARE(CEffectLayerParams::kindOf(json), kind);
            QCOMPARE(name, effectName);
        }
        m_window->closeDialog(page);
    }

    // The picture's adjustment list opens each dialog in its place and
    // applies equalise at once, as the whole command.
    // A page this build does not ship is refused before anything opens.
    void unshippedPagesAreRefused()
    {
        // The first name is a page that exists; the other two are refused, one for naming no page
        // and one for stepping out of the page folder.
        QVERIFY(m_window->offerDialogPage(QStringLiteral("KvRightPanelObjcetAdjust.qml")));
        QVERIFY(!m_window->offerDialogPage(QStringLiteral("KvNoSuchPage.qml")));
        QVERIFY(!m_window->offerDialogPage(QStringLiteral("../KvMain.qml")));
    }

    void adjustListOpensDialogsAndEqualises()
    {
        auto *picture = new RecordingPicture;
        m_page->addObject(picture, QPointF(0, 0), false, false);
        m_page->selectObject(picture, false);
        const QString list = QStringLiteral("KvRightPanelObjcetAdjust.qml");
        m_window->showDialog(list, QString(), true, 0, 0, 800, 600);
        QQuickWidget *view = m_window->dialogView(list);
        QVERIFY(view && view->rootObject());
        // The list's run function takes either the file name of a dialog page or the word
        // equalize.
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "run",
                                          Q_ARG(QVariant, QStringLiteral("KvObjectPhotoExposure.qml"))));
        QTRY_VERIFY(m_window->dialogView(QStringLiteral("KvObjectPhotoExposure.qml")));
        // The list has to go away when the dialog takes its place.
        QTRY_VERIFY(!m_window->dialogView(list));
        m_window->closeDialog(QStringLiteral("KvObjectPhotoExposure.qml"));
        // Drops what the exposure dialog sent, so the equalise command is the first entry again.
        picture->applied.clear();

        m_window->showDialog(list, QString(), true, 0, 0, 800, 600);
        view = m_window->dialogView(list);
        QVERIFY(view && view->rootObject());
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "run", Q_ARG(QVariant, QStringLiteral("equalize"))));
        // Equalise has nothing to set, so a confirm arrives with no preview before it.
        QTRY_COMPARE(picture->applied.size(), 1);
        QDataStream in(picture->applied.at(0));
        qint32 code = 0;
        QString id, action, json, name;
        in >> code >> id >> action >> json >> name;
        QCOMPARE(id, QStringLiteral("function_json"));
        QCOMPARE(action, QStringLiteral("confirm"));
        QCOMPARE(CEffectLayerParams::kindOf(json), 1009);
        QCOMPARE(name, QStringLiteral("IDS_TONE_HOMOGENIZATION"));
        m_window->closeDialog(list);
    }

    void presetFilters_data()
    {
        // The name that doFilter receives; the two columns after it are what filterParams must
        // derive from it.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("effectName");
        QTest::newRow("f-5-4") << "f-5-4" << 2003 << "IDS_FILTER_SWEET";
        QTest::newRow("f-5-12") << "f-5-12" << 2011 << "IDS_Painter_shape";
        QTest::newRow("f-5-13") << "f-5-13" << int(ELT_SNOW) << "IDS_FILTER_SNOW";
    }

    void presetFilters()
    {
        QFETCH(QString, mode);
        QFETCH(int, kind);
        QFETCH(QString, effectName);
        QString json;
        QString name;
        // Fills json and name for a known mode. The same two values are used below to build the
        // exact bytes the picture should get.
        QVERIFY(CKvToningUIControl::filterParams(mode, json, name));
        QCOMPARE(CEffectLayerParams::kindOf(json), kind);
        QCOMPARE(name, effectName);
        if (kind == ELT_SNOW)
            QVERIFY(json.contains(QStringLiteral("../../share/defaultFilter/snow.bie")));
        // Nothing selected: nothing sent, the cursor left alone.
        m_toning->doFilter(mode);
        // overrideCursor() is null when no override is in force, so this fails if a wait cursor
        // was set and not taken back.
        QVERIFY(!QApplication::overrideCursor());

        auto *picture = new RecordingPicture;
        m_page->addObject(picture, QPointF(0, 0), false, false);
        m_page->selectObject(picture, false);
        m_toning->doFilter(mode);
        QCOMPARE(picture->applied.size(), 1);
        QCOMPARE(picture->applied.at(0), CKvToningUIControl::functionJsonRecord(QStringLiteral("confirm"), json, name));
        // Qt keeps override cursors on a stack, so each one set during the filter must have been
        // restored by the time the call returns.
        QVERIFY(!QApplication::overrideCursor());
    }

    void decolourAndInvertNeedOnePicture()
    {
        // Tries three selections that must be refused in turn: two pictures, a locked picture and
        // a text object. After them a single unlocked picture shows that the commands do work.
        auto *first = new RecordingPicture;
        auto *second = new RecordingPicture;
        m_page->addObject(first, QPointF(0, 0), false, false);
        m_page->addObject(second, QPointF(0, 0), false, false);
        m_page->selectObject(first, false);
        m_page->selectObject(second, true);
        // With both pictures selected neither command may reach either of them.
        m_toning->invertImage();
        m_toning->decoloration();
        // Now one picture is selected, but it is locked.
        first->setLocked(true, false, false);
        m_page->selectObject(first, false);
        m_toning->invertImage();
        // Checked after both refusals, so the empty lists cover the double selection and the
        // locked picture together.
        QVERIFY(first->applied.isEmpty());
        QVERIFY(second->applied.isEmpty());
        QCOMPARE(first->actions, QList<int>());

        auto *text = new RecordingPicture(OT_TEXT);
        m_page->addObject(text, QPointF(0, 0), false, false);
        m_page->selectObject(text, false);
        m_toning->decoloration();
        QCOMPARE(text->actions, QList<int>());

        // One shown, unlocked picture: invert sends the negative effect, decolour its action.
        second->setLocked(false, false, false);
        m_page->selectObject(second, false);
        m_toning->decoloration();
        // Decolour arrives as an action property and is there as soon as the call returns.
        QCOMPARE(second->actions, QList<int>{AP_IMAGE_DECOLOR});
        m_toning->invertImage();
        // Invert arrives as an effect record and may need the event loop, so it is waited for.
        QTRY_COMPARE(second->applied.size(), 1);
        // The expected bytes are built with the same command builder, so the whole record is
        // compared and not only its head.
        QCOMPARE(second->applied.at(0),
                 ImageEffectCommand::fullForm(10, QStringLiteral("OPPOSITE"), QString()).addInt32(0).bytes());
    }

    // A CMYK document's picture supplies its five arrays: the levels dialog and the levels
    // panel of an adjustment layer draw and share them out channel by channel.
    void cmykHistogramsComeFromThePicture()
    {
        // Set before the dialog opens, so that the dialog asks the picture for its channel arrays.
        m_document->setColorMode(1);
        auto *picture = new RecordingPicture;
        picture->cmykSource = true;
        m_page->addObject(picture, QPointF(0, 0), false, false);
        m_page->selectObject(picture, false);
        m_window->showColorLevelDialog();
        QTRY_VERIFY(m_window->dialogView(QStringLiteral("KvColorLevelSetting.qml")));
        // All five arrays are requested in one call.
        QCOMPARE(picture->channelsAsked, 5);
        QSignalSpy shares(m_window, &CKVMainWindow::notifyPercentage);
        // The result gives the shares below the low point, from low to middle, from middle to
        // high, and above it. A pixel at 50 with the low point at 50 already belongs to the second
        // range, hence 0, 100, 0, 0.
        m_window->updateColorLevelPercentage(1, 50, 60, 255); // cyan: every pixel at 50
        QCOMPARE(shares.last(), (QList<QVariant>{0, 100, 0, 0}));
        // Level 170 lies between 128 and 255, so the whole share moves to the third range.
        m_window->updateColorLevelPercentage(4, 0, 128, 255); // black: every pixel at 170
        QCOMPARE(shares.last(), (QList<QVariant>{0, 0, 100, 0}));
        m_window->closeDialog(QStringLiteral("KvColorLevelSetting.qml"));

        // Here the recording object stands in for an adjustment layer, so the adjustment
        // controller reads the same arrays from it.
        auto *layer = new RecordingPicture(OT_EFFECTLAYER);
        layer->cmykSource = true;
        m_page->addObject(layer, QPointF(0, 0), false, false);
        m_page->selectObject(layer, false);
        QSignalSpy shown(m_adjust, &CKvAdjustLayerUIControl::notifyPreviewImage);
        m_adjust->initColorScaleImage();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(m_adjust->histograms().images[2].pixelColor(90, 255), QColor(0, 0, 0)); // magenta bar at 90
        // One column further there are no pixels, so the grey background shows.
        QCOMPARE(m_adjust->histograms().images[2].pixelColor(91, 255), QColor(96, 96, 96));
        // Channel 3 has its pixels at 10 + 120 = 130, which lies between 100 and 200, the third
        // range.
        QCOMPARE(m_adjust->colorScalePercentages(3, 0, 100, 200), (QVariantList{0, 0, 100, 0}));
        m_document->setColorMode(0);
    }

    void levelsRecord()
    {
        // The levels command goes through the effect worker of the window.
        auto *picture = new RecordingPicture;
        m_page->addObject(picture, QPointF(0, 0), false, false);
        m_page->selectObject(picture, false);
        QVariantList low, gamma, high, outLow, outHigh;
        for (int c = 0; c < 5; ++c) {
            // Only channel 0 differs from the neutral values, so its place in the record can be
            // recognised: 51 becomes 51 / 255 = 0.2.
            low << (c == 0 ? 51 : 0);
            gamma << (c == 0 ? 1.5 : 1.0);
            high << 255;
            outLow << 0;
            outHigh << 255;
        }
        m_window->doColorLevel({{QStringLiteral("doFlag"), QStringLiteral("preview")},
                                {QStringLiteral("channel_index"), 0},
                                {QStringLiteral("total_channels"), 5},
                                {QStringLiteral("input_low"), low},
                                {QStringLiteral("input_gama"), gamma},
                                {QStringLiteral("input_high"), high},
                                {QStringLiteral("output_low"), outLow},
                                {QStringLiteral("output_high"), outHigh}});
        QCOMPARE(picture->applied.size(), 1);
        QDataStream in(picture->applied.at(0));
        qint32 code = 0;
        QString id, action;
        bool cmyk = true;
        in >> code >> id >> action >> cmyk;
        QCOMPARE(code, 20);
        QCOMPARE(id, QStringLiteral("color_scale"));
        QCOMPARE(action, QStringLiteral("preview"));
        QCOMPARE(cmyk, false);
        QVector<double> values;
        // Reads doubles to the end of the record without assuming their number, so extra or
        // missing values show in the count below.
        while (!in.atEnd()) {
            double v = 0;
            in >> v;
            values << v;
        }
        // The 30 values are six groups of five: low, gamma, high, output low and output high. Five
        // groups come from the lists above.
        QCOMPARE(values.size(), 30);
        QCOMPARE(values.at(0), 0.2);
        QCOMPARE(values.at(1), 1.5);
        // The sixth group is not supplied by the caller and is filled with neutral values, with
        // 255 scaled to 1.
        QCOMPARE(values.mid(25), (QVector<double>{0, 1, 1, 0, 1}));
        // A text object gets nothing.
        auto *text = new RecordingPicture(OT_TEXT);
        m_page->addObject(text, QPointF(0, 0), false, false);
        m_page->selectObject(text, false);
        m_window->doColorLevel({{QStringLiteral("doFlag"), QStringLiteral("preview")}});
        // Both the manual and the automatic levels command must pass over a text object.
        m_window->doAutoColorLevel();
        QVERIFY(text->applied.isEmpty());
    }

    void smallWindowOperations()
    {
        // Nothing selected: empty automatic values, no threshold.
        m_page->clearSelection();
        QVERIFY(m_window->getAutoBrightContrastValue().isEmpty());
        // Zero stands for no threshold when no picture is selected.
        QCOMPARE(m_window->getImageDivideValue(), 0);

        // Only the three names open a dialog; the curve one gets its page data.
        m_window->openObjectPhotoFunc(QStringLiteral("levels"));
        // The name levels is not one of those accepted, so the call opens nothing.
        QVERIFY(!m_window->hasVisibleDialog());
        m_window->openObjectPhotoFunc(QStringLiteral("hue"));
        QVERIFY(m_window->dialogView(QStringLiteral("KvObjectPhotoHueSaturation.qml")));
        m_window->closeDialog(QStringLiteral("KvObjectPhotoHueSaturation.qml"));

        // Output colours: a saved first colour keeps only its name.
        m_window->setUserOperRecord({{QStringLiteral("binarycolorparam"),
                                      QVariantMap{{QStringLiteral("binarycolor0"), QStringLiteral("blue")}}}});
        m_window->upBinarizationOutColor();
        const QVariantMap first = m_window->colorInfo().value(QStringLiteral("binarycolor0")).toMap();
        // The saved text does not replace the colour: the map holds red under color and nothing
        // else, without the alpha and enable values that the second colour has.
        QCOMPARE(first, (QVariantMap{{QStringLiteral("color"), QStringLiteral("red")}}));
        // The second colour is absent from the saved record, so it keeps its full set of values.
        const QVariantMap second = m_window->colorInfo().value(QStringLiteral("binarycolor1")).toMap();
        QCOMPARE(second.value(QStringLiteral("alpha")).toInt(), 255);
        QCOMPARE(second.value(QStringLiteral("enable")).toBool(), true);
    }

private:
    // Set by startProgram and given back through stopProgram; the test does not delete it.
    IFramework *m_framework = nullptr;
    // Held by value so that it is still alive when cleanupTestCase stops the program, which was
    // given its address.
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    // Both controllers are borrowed from the window's QML context and are not deleted here.
    CKvAdjustLayerUIControl *m_adjust = nullptr;
    CKvToningUIControl *m_toning = nullptr;
    // Document and page are replaced in init() for each test and must not be used after cleanup()
    // has closed the document.
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
VMC_TEST_CLASS(TestMainWindowAdjustLayers)
#include "tst_mainwindow_adjustlayers.moc"
