/*
 * Drives a real main window with an open picture document and checks where pen, colour and drop
 * requests end up: in the framework, the painter engine, the settings and the page. Most tests
 * share one window, page, view and engine, set up once after the program has started. Before each
 * data row the tool and pen go back to fixed values, and after it dialogs are closed and added
 * objects removed. Other window state carries over from test to test. The tests of the pen's first
 * values use a separate class that makes fresh windows, because those values are filled in once
 * per window.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/LocalCacheManage.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The object callback, recording the freehand brush mode the pens set.
class RecordingCallback : public CKvCallback
{
public:
    // Takes only type 2230 with id 101: it reads one qint32 from the stream, records it and
    // returns true without calling the base class. Any other pair goes to the base with the stream
    // still unread, so the check has to come before the read.
    bool setDefaultSpecialProperty(int type, int id, QDataStream &stream) override
    {
        if (type == 2230 && id == 101) {
            qint32 mode = 0;
            stream >> mode;
            freehandModes.append(mode);
            return true;
        }
        return CKvCallback::setDefaultSpecialProperty(type, id, stream);
    }
    // Keeps order and repeats, so an expected list of {1, 1} means that mode 1 was sent twice by
    // one call.
    QList<int> freehandModes;
};

// The window finds the dialog by this QML file name, so the same string serves to look it up, wait
// for it, ask its position and close it.
const QString kColorDialog = QStringLiteral("KvObjectPhotoColorSelectionDialog.qml");

} // namespace

// Qt Test runs the slots in the order they are declared, all on the same window. Whatever init()
// and cleanup() do not restore, such as the sharpen amount or the gradient flags, is still there
// for the tests further down.
class TestMainWindowPens : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the instance and program are started before the window is made, and the
    // document is opened before its page and view are fetched. A failed check here makes Qt Test
    // skip the test functions, so they can use the pointers without testing them for null.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        QVERIFY(m_folder.isValid());
        // A plain picture file serves as the document, because openDocumentImpl() takes a path. It
        // lies in m_folder, which matters to the folder rows of drops().
        QImage picture(480, 360, QImage::Format_RGB32);
        picture.fill(QColor(250, 250, 250));
        const QString path = m_folder.file(QStringLiteral("canvas.png"));
        QVERIFY(picture.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_page = m_window->getCurrentPage();
        // colourDialogPlacement() computes its expected rectangles from this 1200 by 800 size, so
        // changing it here means changing it there.
        m_window->resize(1200, 800);
        m_window->show();
        m_view = m_window->currentGraphicsView();
        QVERIFY(m_view);
        m_engine = m_framework->getPainterEngine();
        QVERIFY(m_engine);
        // The retouch pens read the shipped presets from the program's share folder.
        const QString share = CKVAppSetting::GetInstance()->getSharePath() + QLatin1Char('/');
        const QString shipped = vmctest::binDir() + QStringLiteral("/share/");
        // Five presets serve the six retouch rows, since blur and sharpen share filter.kpp. The
        // target folder is created first because QFile::copy() does not create folders. A preset
        // already in place is kept: QFile::copy() returns false instead of overwriting, which
        // would fail the check.
        for (const char *preset : {"defaultpresets/filter.kpp", "presets/1.20.1.finger_pressure_blender_blur.kpp",
                                   "presets/1.21.clone_tool.kpp", "presets/1.2.2.Basic_1.kpp",
                                   "presets/1.13.2.Adjust_Dodge.kpp"}) {
            const QString name = QLatin1String(preset);
            QVERIFY2(QFileInfo::exists(shipped + name), qPrintable(shipped + name));
            QDir().mkpath(QFileInfo(share + name).absolutePath());
            if (!QFileInfo::exists(share + name))
                QVERIFY(QFile::copy(shipped + name, share + name));
        }
    }

    void cleanupTestCase()
    {
        // The window goes while the program is still running, since stopProgram() ends what
        // startProgram() set up for it.
        delete m_window;
        mwtest::stopProgram();
    }

    // Runs before each data row, not just once per test. The pen it sets, colour #ff102030 and
    // width 16, is what the penColours() rows expect to find unchanged when a value is refused.
    void init()
    {
        m_tools->setToolType(CZoToolController::SELECT);
        m_page->clearSelection();
        m_callback.freehandModes.clear();
        m_window->setPenParameter({{"type", "pen"}, {"pen_color", "#ff102030"}, {"pen_width", 16}});
        // Cleared again so that no mode sent while the pen was being reset counts towards the
        // test.
        m_callback.freehandModes.clear();
    }

    // Runs after each row, failed ones too. QVERIFY and QCOMPARE return from the test at once, so
    // closing dialogs and removing objects is done here and not at the end of a test. The
    // selection is cleared first, so that no object is removed while still selected.
    void cleanup()
    {
        m_window->closeDialog(QString());
        QCoreApplication::processEvents();
        m_page->clearSelection();
        for (CKVRootObject *obj : qAsConst(m_added))
            m_page->removeObject(obj, false);
        m_added.clear();
    }

    // The pen type chooses the operation, the pen style and the freehand mode.
    void penTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("style");
        // The number under which the framework keeps a pen's colour and width. The three china
        // brushes share 104 and differ only in operation, style and freehand mode.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("freehandModes");
        QTest::addColumn<int>("recorded");
        QTest::newRow("pen") << "pen" << 100 << 0 << 100 << QList<int>{} << 100;
        QTest::newRow("smart pen") << "smart_pen" << 106 << 5 << 106 << QList<int>{} << 106;
        QTest::newRow("brush hair") << "china_brush_hair" << 111 << 7 << 104 << QList<int>{1, 1} << 104;
        QTest::newRow("brush draw") << "china_brush_draw" << 109 << 1 << 104 << QList<int>{2, 2} << 104;
        QTest::newRow("brush colour") << "china_brush_color" << 110 << 6 << 104 << QList<int>{3, 3} << 104;
        // An unknown type leaves operation 100 and style 0, as set by the "pen" type in init().
        // The colour and width are still applied, and penAttribute() reports the unknown name as
        // given.
        QTest::newRow("unknown type keeps the style") << "marker" << 100 << 0 << 100 << QList<int>{} << 100;
    }

    void penTypes()
    {
        QFETCH(QString, type);
        QFETCH(int, operation);
        QFETCH(int, style);
        QFETCH(int, kind);
        QFETCH(QList<int>, freehandModes);
        QFETCH(int, recorded);
        m_window->setPenParameter({{"type", type}, {"pen_color", "#ff445566"}, {"pen_width", 12}});
        // One call has to reach several places: the operation code, the style index, the pen
        // service of that kind, the recorded modes, the stored pen setting and the attribute map.
        // The alpha ff in the colour matches the default alpha of 255 in the expected QColor.
        QCOMPARE(m_framework->getOperationCode(), operation);
        QCOMPARE(m_window->penStyleIndex(), style);
        QCOMPARE(m_framework->getPenColor(kind), QColor(0x44, 0x55, 0x66));
        QCOMPARE(m_framework->getPenWidth(kind), 12);
        QCOMPARE(m_callback.freehandModes, freehandModes);
        QCOMPARE(CKVAppSetting::GetInstance()->getPenParam(0), recorded);
        QCOMPARE(m_window->penAttribute().value("type").toString(), type);
    }

    // Each pen style's pen service kind and operation code.
    void penStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("operation");
        // Styles 1, 6 and 7 share kind 104 and are told apart by operations 109, 110 and 111, the
        // same pairs that penTypes_data() expects for the china brushes.
        QTest::newRow("0") << 0 << 100 << 100;
        QTest::newRow("1") << 1 << 104 << 109;
        QTest::newRow("2") << 2 << 102 << 102;
        QTest::newRow("3") << 3 << 107 << 107;
        QTest::newRow("4") << 4 << 103 << 103;
        QTest::newRow("5") << 5 << 106 << 106;
        QTest::newRow("6") << 6 << 104 << 110;
        QTest::newRow("7") << 7 << 104 << 111;
        // A style outside 0 to 7 falls back to operation 100. The kind of -1 only tells the test
        // to skip the colour and width checks.
        QTest::newRow("other") << 12 << -1 << 100;
    }

    void penStyles()
    {
        QFETCH(int, style);
        QFETCH(int, kind);
        QFETCH(int, operation);
        // The colour and width are set before the style, so finding them under the new kind shows
        // that applyPenStyle() carries the current pen over.
        m_window->setPenParameter({{"pen_color", "#ff0a0b0c"}, {"pen_width", 7}});
        // With false the operation code has to stay at the 100 left by init(). With true the same
        // style also switches the operation.
        m_window->applyPenStyle(style, false);
        QCOMPARE(m_framework->getOperationCode(), 100);
        m_window->applyPenStyle(style, true);
        QCOMPARE(m_framework->getOperationCode(), operation);
        if (kind > 0) {
            QCOMPARE(m_framework->getPenColor(kind), QColor(0x0a, 0x0b, 0x0c));
            QCOMPARE(m_framework->getPenWidth(kind), 7);
        }
    }

    // Colour forms the panels send, and values that are refused.
    void penColours_data()
    {
        // Expected colours are written as QColor::name(HexArgb) gives them: lower case, alpha
        // first. A row that leaves out the colour or the width expects the value from init().
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("width");
        QTest::newRow("#AARRGGBB") << QVariantMap{{"pen_color", "#80112233"}} << "#80112233" << 16;
        QTest::newRow("#RRGGBB") << QVariantMap{{"pen_color", "#112233"}} << "#ff112233" << 16;
        QTest::newRow("name") << QVariantMap{{"pen_color", "blue"}} << "#ff0000ff" << 16;
        QTest::newRow("transparent") << QVariantMap{{"pen_color", "transparent"}} << "#00000000" << 16;
        // The separate alpha is decimal and replaces that of the colour: 64 is 0x40, so #112233
        // becomes #40112233.
        QTest::newRow("pen_alpha") << QVariantMap{{"pen_color", "#112233"}, {"pen_alpha", 64}} << "#40112233" << 16;
        // QColor takes red, green, blue, alpha, while the text form puts alpha first, so (1, 2, 3,
        // 4) reads #04010203.
        QTest::newRow("a QColor") << QVariantMap{{"pen_color", QColor(1, 2, 3, 4)}} << "#04010203" << 16;
        QTest::newRow("width") << QVariantMap{{"pen_width", 40}} << "#ff102030" << 40;
        // Five hex digits are no colour form Qt knows, so the old colour stays. The width in the
        // same call is still taken: each value is accepted or refused by itself.
        QTest::newRow("not a colour") << QVariantMap{{"pen_color", "#12345"}, {"pen_width", 30}} << "#ff102030" << 30;
        QTest::newRow("a word") << QVariantMap{{"pen_color", "reddish"}} << "#ff102030" << 16;
        // An alpha outside 0 to 255, or one that is no number, makes the whole colour refused. The
        // old #ff102030 stays, although #112233 alone would be valid.
        QTest::newRow("pen_alpha 256") << QVariantMap{{"pen_color", "#112233"}, {"pen_alpha", 256}} << "#ff102030"
                                       << 16;
        QTest::newRow("pen_alpha -1") << QVariantMap{{"pen_color", "#112233"}, {"pen_alpha", -1}} << "#ff102030" << 16;
        QTest::newRow("pen_alpha text") << QVariantMap{{"pen_color", "#112233"}, {"pen_alpha", "half"}} << "#ff102030"
                                        << 16;
        // Widths that are negative, zero, far too large or not numeric are ignored and not
        // clamped, so the old 16 stays.
        QTest::newRow("negative width") << QVariantMap{{"pen_width", -5}} << "#ff102030" << 16;
        QTest::newRow("zero width") << QVariantMap{{"pen_width", 0}} << "#ff102030" << 16;
        QTest::newRow("huge width") << QVariantMap{{"pen_width", 100000}} << "#ff102030" << 16;
        QTest::newRow("width text") << QVariantMap{{"pen_width", "wide"}} << "#ff102030" << 16;
    }

    void penColours()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, colour);
        QFETCH(int, width);
        m_window->setPenParameter(params);
        // The same pen is read through the attribute map, the framework's pen of kind 100 and the
        // window's own getters, so a value stored in only one of them fails the test.
        const QVariantMap pen = m_window->penAttribute();
        QCOMPARE(pen.value("pen_color").toString(), colour);
        QCOMPARE(pen.value("pen_width").toInt(), width);
        QCOMPARE(m_framework->getPenColor(100).name(QColor::HexArgb), colour);
        QCOMPARE(m_framework->getPenWidth(100), width);
        QCOMPARE(m_window->currentPenColor().name(QColor::HexArgb), colour);
        QCOMPARE(m_window->currentPenWidth(), width);
    }

    // Each retouch pen's set-up as the engine reads it back, and the brush's return.
    void retouchPens_data()
    {
        // "params" is what the panel would send besides the type, and "expected" lists only the
        // engine parameters worth checking for that pen. A row without pen_width also expects the
        // radius 600, which retouchPens() checks separately.
        QTest::addColumn<QString>("brush");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("blur") << "blur_filter" << QVariantMap{{"pen_width", 80}, {"blurRadius", 6}}
                              << "defaultpresets/filter.kpp"
                              << QVariantMap{{"paintopid", "filter"}, {"Filter/id", "gaussian blur"},
                                             {"compositeOp", "normal"}, {"preserve_alpha", false}, {"radius", 80.0}};
        QTest::newRow("sharpen") << "sharp_filter" << QVariantMap{{"sharpAmount", 20}} << "defaultpresets/filter.kpp"
                                 << QVariantMap{{"paintopid", "filter"}, {"Filter/id", "unsharp"},
                                                {"compositeOp", "normal"}, {"preserve_alpha", false}};
        QTest::newRow("smudge") << "finger" << QVariantMap{{"pen_width", 30}}
                                << "presets/1.20.1.finger_pressure_blender_blur.kpp"
                                << QVariantMap{{"preserve_alpha", false}, {"radius", 30.0}};
        QTest::newRow("clone") << "clone" << QVariantMap{{"opacity", 0.5}} << "presets/1.21.clone_tool.kpp"
                               << QVariantMap{{"compositeOp", "normal"}, {"preserve_alpha", false}, {"opacity", 0.5},
                                              {"eraserMode", false}};
        // Hard darkening uses the basic brush preset with the burn mode and a light grey, while
        // the soft brightening row uses a preset of its own with the dodge mode and a dark grey.
        // Both expect alpha to be preserved, unlike the other retouch pens.
        QTest::newRow("darken, hard") << "dark" << QVariantMap{{"brush_type", "hard"}} << "presets/1.2.2.Basic_1.kpp"
                                      << QVariantMap{{"compositeOp", "burn"}, {"preserve_alpha", true},
                                                     {"color", QColor(0xBF, 0xBF, 0xBF)}};
        QTest::newRow("brighten, soft") << "bright" << QVariantMap{{"brush_type", "soft"}}
                                        << "presets/1.13.2.Adjust_Dodge.kpp"
                                        << QVariantMap{{"compositeOp", "dodge"}, {"preserve_alpha", true},
                                                       {"color", QColor(0x3A, 0x3A, 0x3A)}};
    }

    void retouchPens()
    {
        QFETCH(QString, brush);
        QFETCH(QVariantMap, params);
        QFETCH(QString, preset);
        QFETCH(QVariantMap, expected);
        // The brush in use before the retouch pen borrows the engine.
        const QString brushPreset = CKVAppSetting::GetInstance()->getSharePath() + QStringLiteral("/presets/1.2.2.Basic_1.kpp");
        // The preset is loaded first and the radius and blend mode are set on top of it. The
        // radius 12 differs from each one the retouch rows use (80, 30 and 600), so finding it
        // again at the end shows a real restore.
        m_engine->brushCommand({{"kpp_file", brushPreset}}, 1, QStringLiteral("load_kpp"));
        m_engine->brushCommand({{"radius", 12.0}, {"compositeOp", "normal"}}, 0, QStringLiteral("set"));
        m_framework->setGlobalParam(QStringLiteral("painter_brush_tools"), QStringLiteral("true"));
        m_framework->setGlobalParam(QStringLiteral("painter_status"), QStringLiteral("on"));

        // The row's parameters are copied and completed with the two keys that choose the pen, so
        // a row must not use "type" or "pen_type" itself.
        QVariantMap select = params;
        select.insert("type", "graffito");
        select.insert("pen_type", brush);
        QVERIFY(m_window->setParamForImageSelect(select));
        const QVariantMap read = m_engine->getBrushParams();
        // Only the end of the path is compared, because the engine reports the preset with the
        // share folder in front.
        QVERIFY2(read.value("current_kpp_file").toString().endsWith(preset), qPrintable(read.value("current_kpp_file").toString()));
        // A key the engine does not report yields an invalid QVariant, which differs from the
        // expected value and fails with the key's name in the message.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(read.value(it.key()) == it.value(),
                     qPrintable(it.key() + QStringLiteral(": ") + read.value(it.key()).toString()));
        QCOMPARE(read.value("disable_pressure").toBool(), true);
        QCOMPARE(m_framework->getOperationCode(), 304);
        // Sharpen, clone, darken and brighten give no pen_width and have to start with radius 600.
        // Without this check a radius of 12 left over from the brush would go unnoticed.
        if (!params.contains("pen_width"))
            QCOMPARE(read.value("radius").toDouble(), 600.0);

        // Back to the brush: its preset and size come back.
        QVERIFY(m_window->activeKvPainter(false));
        const QVariantMap back = m_engine->getBrushParams();
        QCOMPARE(back.value("current_kpp_file").toString(), brushPreset);
        QCOMPARE(back.value("radius").toDouble(), 12.0);
        QCOMPARE(back.value("compositeOp").toString(), QStringLiteral("normal"));
        // The flag was set to "true" before the retouch pen was chosen, so it has to read "true"
        // again once the brush is back.
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("painter_brush_tools")), QStringLiteral("true"));
    }

    // The sharpen amount: 3.5 at first, then the previous one unless given.
    void sharpenAmountIsKept()
    {
        const QVariantMap select{{"type", "graffito"}, {"pen_type", "sharp_filter"}};
        m_window->setParamForImageSelect(select);
        const double first = m_window->retouchFilterSettings("sharp_filter").value("amount").toDouble();
        // The value depends on which tests ran before: the window keeps the amount, and init()
        // does not reset it. The sharpen row of retouchPens() sends 20, which is stored as 2.0.
        QVERIFY(first == 3.5 || first == 2.0); // 2.0 when an earlier row set 20
        QVariantMap given = select;
        given.insert("sharpAmount", 45);
        m_window->setParamForImageSelect(given);
        // The panel's number is divided by ten: 45 becomes 4.5. The next call sends no amount and
        // has to leave 4.5 in place instead of going back to 3.5.
        QCOMPARE(m_window->retouchFilterSettings("sharp_filter").value("amount").toDouble(), 4.5);
        m_window->setParamForImageSelect(select);
        QCOMPARE(m_window->retouchFilterSettings("sharp_filter").value("amount").toDouble(), 4.5);
        QCOMPARE(m_window->retouchFilterSettings("sharp_filter").value("halfSize").toDouble(), 11.0);
        // The settings are looked up by pen name, so those of the blur pen can be read while the
        // sharpen pen is selected.
        QCOMPARE(m_window->retouchFilterSettings("blur_filter").value("lockAspect").toBool(), true);
    }

    // The panels' cache hand-over: the erase size wins over the pen width.
    void cacheHandOverSetsTheToolSize()
    {
        // The entry holds both sizes with different numbers, so the checks can tell them apart.
        // Updating pen_width to 33 sets the engine's radius to 33, while the tool size takes the
        // 44 of erase_pen_size.
        CLocalCacheManage::GetInstance()->addCache("both", QVariantMap{{"type", "graffito"}, {"pen_type", "finger"},
                                                                       {"pen_width", 10}, {"erase_pen_size", 44}});
        const QVariantMap entry = m_window->updateCacheParam("both", "pen_width", 33);
        QCOMPARE(entry.value("pen_width").toInt(), 33);
        QCOMPARE(m_window->toolSizeValue().toInt(), 44);
        QCOMPARE(m_engine->getBrushParams().value("radius").toDouble(), 33.0);
    }

    // A radius goes to the brush or to the borrowing tool, and the engine gets it.
    void painterRadius_data()
    {
        QTest::addColumn<QString>("brushTools");
        // Says which of the two stored sizes must change: painterRadiusValue() when true,
        // toolSizeValue() when false.
        QTest::addColumn<bool>("toBrush");
        QTest::newRow("brush tools") << "true" << true;
        QTest::newRow("adjust pen") << "false" << false;
    }

    void painterRadius()
    {
        QFETCH(QString, brushTools);
        QFETCH(bool, toBrush);
        m_framework->setGlobalParam(QStringLiteral("painter_brush_tools"), brushTools);
        // Remembers the size that must not change. In the "brush tools" row that is the tool size,
        // and in the "adjust pen" row the painter radius.
        const QVariant before = toBrush ? m_window->toolSizeValue() : m_window->painterRadiusValue();
        m_window->setParamForPainter(QStringLiteral("radius"), 27);
        QCOMPARE((toBrush ? m_window->painterRadiusValue() : m_window->toolSizeValue()).toInt(), 27);
        QCOMPARE(toBrush ? m_window->toolSizeValue() : m_window->painterRadiusValue(), before);
        QCOMPARE(m_engine->getBrushParams().value("radius").toDouble(), 27.0);
        QCOMPARE(m_window->getParamForPainter().value("radius").toDouble(), 27.0);
        QCOMPARE(m_window->painterRadiusValue().toDouble(), 27.0);
    }

    void resetBrushAnnounces()
    {
        QSignalSpy changed(m_window, &CKVMainWindow::painterParanmterChanged);
        m_window->resetBrush();
        QCOMPARE(changed.count(), 1);
        // The blend mode and alpha flag are first moved away from their defaults, so that
        // resetPainterBlend() has something to undo.
        m_engine->brushCommand({{"compositeOp", "multiply"}, {"preserve_alpha", true}}, 0, QString());
        m_window->resetPainterBlend();
        QCOMPARE(m_engine->getBrushParams().value("compositeOp").toString(), QStringLiteral("normal"));
        QCOMPARE(m_engine->getBrushParams().value("preserve_alpha").toBool(), false);
    }

    // Choosing a brush while painting records it without switching tools;
    // otherwise it switches to the brush and keeps a selected picture.
    void switchPainterItem_data()
    {
        QTest::addColumn<bool>("painting");
        QTest::addColumn<bool>("pictureSelected");
        QTest::newRow("already painting") << true << false;
        QTest::newRow("picture selected") << false << true;
    }

    void switchPainterItem()
    {
        QFETCH(bool, painting);
        QFETCH(bool, pictureSelected);
        if (painting)
            m_tools->setToolType(CZoToolController::NEWGRAFFITI);
        CKVRootObject *picture = nullptr;
        if (pictureSelected) {
            QImage image(40, 40, QImage::Format_ARGB32);
            image.fill(Qt::red);
            picture = m_framework->createImageObject(OT_IMAGE, image, -1, true, nullptr);
            m_page->addObject(picture, QPointF(5, 5), true, true);
            // Listed for removal right after it is added, so cleanup() takes it off the page even
            // when a later check fails.
            m_added.append(picture);
            m_page->selectObject(picture);
        }
        // The spies are made after the tool and selection are prepared, so they count only what
        // switchPainterItem() itself emits.
        QSignalSpy mode(m_window, &CKVMainWindow::eraseModeChanged);
        QSignalSpy tool(m_tools, &CZoToolController::toolTypeChanged);
        m_window->switchPainterItem(3, 4);
        // The spelling "catagory" is the key the window really records under, so it has to match
        // letter for letter.
        QCOMPARE(m_window->userOperRecord().value("painter").toMap(), (QVariantMap{{"catagory", 3}, {"item", 4}}));
        QVERIFY(mode.count() >= 1);
        QVERIFY(m_tools->isToolType(CZoToolController::NEWGRAFFITI));
        // When the graffiti tool is already active no tool change may be announced; when it is
        // not, at least one must be.
        QCOMPARE(tool.isEmpty(), painting);
        if (picture)
            QVERIFY(m_page->getSelectedObjects().contains(picture));
    }

    void savePainterWithoutPainterDoesNothing()
    {
        // With no active painter, savePainter() has to return without making one.
        m_view->setActivePainter(nullptr);
        m_window->savePainter();
        QVERIFY(!m_view->getActivePainter());
    }

    // The notice a painter operation shows before the brush resources are there.
    void resourceNotice()
    {
        m_window->showPainterResourceTip();
        const QVariantMap box = m_window->getMessageboxParam();
        QCOMPARE(box.value("type").toString(), QStringLiteral("warning"));
        QCOMPARE(box.value("title").toString(), QStringLiteral("tip"));
        QCOMPARE(box.value("text").toString(), QStringLiteral("loading resource"));
        // Checks that the key is missing altogether, not that it is empty or false.
        QVERIFY(!box.contains("cancel"));
        m_window->closeDialog(QString());
    }

    void customBrushFileTypes()
    {
        // Checks the start, the joins and the end of the filter instead of the whole string. The
        // raw suffixes appear twice: after *.epsf in the general image entry, and in an entry of
        // their own after the ";;" that separates entries in a Qt file dialog filter.
        const QString filter = CKVMainWindow::customPainterFileFilter();
        QVERIFY2(filter.startsWith(QLatin1String("Image Files (*.jpg *.jpeg *.jfif")), qPrintable(filter));
        QVERIFY(filter.contains(QLatin1String("*.epsf *.TIF *.CRW")));
        QVERIFY(filter.contains(QLatin1String(";;RAW File(*.TIF *.CRW")));
        QVERIFY(filter.endsWith(QLatin1String("*.ARQ *.CR3)")));
    }

    void sizeCache()
    {
        // The path is only a key here; the test writes no picture to it. A path that was not added
        // yields an invalid QSize, not a size of 0 by 0.
        m_window->addSizeCache("/x/a.png", QSize(3, 4));
        QCOMPARE(m_window->getSizeCache("/x/a.png"), QSize(3, 4));
        QVERIFY(!m_window->getSizeCache("/x/b.png").isValid());
    }

    // ---- colours ----

    void colourModels()
    {
        // The signal carries hue, saturation and value as fractions, then the caller's key
        // unchanged. Grey has no hue, which Qt reports as -1, while pure red has hue 0, so a
        // receiver must not treat the two alike.
        QSignalSpy hsv(m_window, &CKVMainWindow::notifyUpHsvValue);
        m_window->getColorHsvValue(QColor(128, 128, 128), "x");
        QCOMPARE(hsv.at(0).at(0).toDouble(), -1.0);
        m_window->getColorHsvValue(QColor(255, 0, 0), "y");
        QCOMPARE(hsv.at(1).at(0).toDouble(), 0.0);
        QCOMPARE(hsv.at(1).at(1).toDouble(), 1.0);
        QCOMPARE(hsv.at(1).at(3).toString(), QStringLiteral("y"));
        QSignalSpy cmyk(m_window, &CKVMainWindow::notifyUpCmykValue);
        // Cyan gives C = 1 and M = 0. The alpha passed in and the key follow the four colour parts
        // as arguments 4 and 5.
        m_window->getColorCmykValue(QColor(0, 255, 255), 0.5, "z");
        QCOMPARE(cmyk.at(0).at(0).toDouble(), 1.0);
        QCOMPARE(cmyk.at(0).at(1).toDouble(), 0.0);
        QCOMPARE(cmyk.at(0).at(4).toDouble(), 0.5);
        QCOMPARE(cmyk.at(0).at(5).toString(), QStringLiteral("z"));
    }

    void toolColour()
    {
        // An unknown key answers the text "red" and not a QColor, which is why this compares
        // variants and the next check converts to QColor.
        QCOMPARE(m_window->getToolColor("nocolor"), QVariant(QStringLiteral("red")));
        m_window->setColorInfo({{"pencolor", QVariantMap{{"color", "#80102030"}}}});
        // The alpha of the recorded colour is dropped: #80102030 comes back with alpha 255.
        QCOMPARE(m_window->getToolColor("pencolor").value<QColor>(), QColor(0x10, 0x20, 0x30, 255));
    }

    void gradientFlags()
    {
        // Expects the values a new window starts with, and leaves both flags flipped. Another test
        // on this window that needs the starting values has to run before this one.
        QVERIFY(m_window->getGradientInit());
        QVERIFY(!m_window->getGradientRecord());
        m_window->setGradientInit(false);
        m_window->setGradientRecord(true);
        QVERIFY(!m_window->getGradientInit());
        QVERIFY(m_window->getGradientRecord());
    }

    void paintBucketFill()
    {
        m_window->setPaintBucketColor(1, {{"color", "#00ff00"}});
        const QVariant fill = m_framework->getToolParams().value("fill_data");
        // value() yields a default object when the type does not match, so the type is checked
        // first to keep a wrong type apart from a wrong colour.
        QVERIFY(fill.canConvert<CPageBgProp>());
        QCOMPARE(fill.value<CPageBgProp>().color(), QColor(0, 255, 0));
    }

    // Where the colour dialog opens, and whether the eyedropper starts.
    void colourDialogPlacement_data()
    {
        // In the leftStraw rows the geometry is given for size ratios of 1 and is scaled in the
        // test. The last row covers the whole window and is used as it stands.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("leftStraw");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("eyedropper");
        QTest::newRow("bucket fill, eyedropper") << "BucketFillColor" << true << QRect(480, 88, 360, 320) << true;
        QTest::newRow("effect colour") << "effectcolor" << true << QRect(480, 408, 360, 290) << false;
        QTest::newRow("pen colour, whole window") << "pencolor" << false << QRect(0, 0, 1200, 800) << false;
    }

    void colourDialogPlacement()
    {
        QFETCH(QString, key);
        QFETCH(bool, leftStraw);
        QFETCH(QRect, geometry);
        QFETCH(bool, eyedropper);
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const double w = setting->getObjectWidthRatio();
        const double h = setting->getObjectHeightRatio();
        // The dialog is placed from the window's right edge, so its x is 1200 - 720 * w. With w =
        // 1 that is 480 with a width of 360; with w = 1.5 it would be 120 with a width of 540. The
        // int casts cut off fractions.
        if (leftStraw)
            geometry = QRect(int(1200 - 720 * w), int(geometry.y() * h), int(360 * w), int(geometry.height() * h));
        QSignalSpy pages(m_window, &CKVMainWindow::settingPageChanged);
        const QString data = QStringLiteral("optype=color&opkey=%1&opColor=#ff00ff00").arg(key);
        m_window->showColorSelectionDialogQml(key, data, leftStraw);
        QVERIFY(m_window->dialogView(kColorDialog));
        QCOMPARE(m_window->dialogView(kColorDialog)->geometry().size(), geometry.size());
        QCOMPARE(m_window->getQmlDialogPos(kColorDialog), QPointF(geometry.topLeft()));
        // The page address ends with the strawTool option only when the dialog was opened without
        // the left eyedropper.
        QCOMPARE(pages.last().at(0).toString().endsWith(QLatin1String("&opSucker=strawTool")), !leftStraw);
        QCOMPARE(m_window->isLeftStrawTool(), leftStraw);
        // Shortcuts are off while the dialog is open and have to work again once it is closed.
        QVERIFY(!m_window->isShortcutEnabled());
        if (leftStraw) {
            QVERIFY(m_tools->isToolType(CZoToolController::STRAWTOOL));
            // The eyedropper is given the dialog's key, so a picked colour can be matched to the
            // setting that asked for it.
            QCOMPARE(m_tools->getToolParams().value("opkey").toString(), key);
        }
        Q_UNUSED(eyedropper)
        m_window->closeDialog(kColorDialog);
        QVERIFY(m_window->isShortcutEnabled());
    }

    // The colour dialog answers the colour typed in, or nothing when cancelled.
    void colourDialogResults_data()
    {
        // Expected colours are upper case with alpha first, so #abcdef without alpha becomes
        // #FFABCDEF. An empty result means that Return must not close the dialog.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("colour");
        QTest::newRow("#AARRGGBB") << "#80112233" << Qt::Key_Return << "confirm" << "#80112233";
        QTest::newRow("#RRGGBB") << "#abcdef" << Qt::Key_Return << "confirm" << "#FFABCDEF";
        QTest::newRow("transparent") << "transparent" << Qt::Key_Return << "confirm" << "#00000000";
        QTest::newRow("escape") << "#80112233" << Qt::Key_Escape << "cancel" << "";
        QTest::newRow("not a colour") << "#1234" << Qt::Key_Return << "" << "";
    }

    void colourDialogResults()
    {
        QFETCH(QString, typed);
        QFETCH(Qt::Key, key);
        QFETCH(QString, result);
        QFETCH(QString, colour);
        QSignalSpy synced(m_window, &CKVMainWindow::syncSuckerColor);
        m_window->showColorSelectionDialogQml("pencolor", "optype=color&opkey=pencolor&opColor=#ff00ff00", false);
        QQuickWidget *view = m_window->dialogView(kColorDialog);
        QVERIFY(view);
        QQuickItem *field = view->rootObject()->findChild<QQuickItem *>("colorText");
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QStringLiteral("#FF00FF00"));
        field->setProperty("text", typed);
        // The dialog's own parsing function is called with the same text, so the test does not
        // depend on typing single characters into the field.
        QMetaObject::invokeMethod(view->rootObject(), "fromText", Q_ARG(QVariant, typed));
        QVariantMap results;
        // The key press is queued before the wait below, which does not return until the dialog is
        // answered. The lambda refers to local variables, so it has to run before this function
        // returns; both paths below process events first.
        QTimer::singleShot(0, [&] { mwtest::pressKey(view, key); });
        // Text that is no colour keeps the dialog open, so waiting for a result would not end. The
        // event loop is turned twice to deliver the key, and then the dialog is closed by hand.
        if (result.isEmpty()) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QVERIFY(m_window->dialogView(kColorDialog));
            QVERIFY(synced.isEmpty());
            m_window->closeDialog(kColorDialog);
            return;
        }
        results = m_window->waitDialogResultMap(kColorDialog);
        // The dialog is gone once the wait returns, so view must not be used from here on.
        QVERIFY(!m_window->dialogView(kColorDialog));
        if (result == QLatin1String("confirm")) {
            QCOMPARE(results.value("color").toString(), colour);
            QCOMPARE(results.value("opkey").toString(), QStringLiteral("pencolor"));
            QCOMPARE(synced.count(), 1);
            QCOMPARE(synced.at(0).at(0).toString(), QStringLiteral("pencolor"));
            // QColor::name() writes lower case and the dialog upper case, so both sides are
            // brought to upper case.
            QCOMPARE(synced.at(0).at(1).value<QColor>().name(QColor::HexArgb).toUpper(), colour);
            QCOMPARE(m_window->pickedColor().name(QColor::HexArgb).toUpper(), colour);
        } else {
            QVERIFY(synced.isEmpty());
        }
    }

    // ---- drops ----

    // 20 pictures are inserted at the drop point, 21 none; folders and
    // unsupported files bring the format message.
    void drops_data()
    {
        // The first three columns say what is dropped, the last two how many pictures appear on
        // the page and how many message boxes are shown.
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("folders");
        QTest::addColumn<int>("others");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("messages");
        QTest::newRow("two") << 2 << 0 << 0 << 2 << 0;
        QTest::newRow("twenty") << 20 << 0 << 0 << 20 << 0;
        // One picture above the limit refuses the whole drop: nothing is inserted, not even the
        // first twenty, and one message appears.
        QTest::newRow("twenty-one") << 21 << 0 << 0 << 0 << 1;
        // A folder by itself is already refused when the drag enters, so it brings neither a
        // picture nor a message. Next to a picture it is passed over silently.
        QTest::newRow("folder only") << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("unsupported only") << 0 << 0 << 1 << 0 << 1;
        QTest::newRow("picture and folder") << 1 << 1 << 0 << 1 << 0;
    }

    void drops()
    {
        QFETCH(int, pictures);
        QFETCH(int, folders);
        QFETCH(int, others);
        QFETCH(int, inserted);
        QFETCH(int, messages);
        QList<QUrl> urls;
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        for (int i = 0; i < pictures; ++i) {
            const QString path = m_folder.file(QStringLiteral("drop%1.png").arg(i));
            QVERIFY(image.save(path));
            urls.append(QUrl::fromLocalFile(path));
        }
        // The dropped folder is the one that holds canvas.png and the drop pictures. The "picture
        // and folder" row still expects one insertion, so a folder's contents must not be
        // inserted.
        for (int i = 0; i < folders; ++i)
            urls.append(QUrl::fromLocalFile(m_folder.path()));
        for (int i = 0; i < others; ++i)
            urls.append(QUrl::fromLocalFile(m_folder.write(QStringLiteral("notes.xyz"), "text")));
        // The drag and drop events keep only a pointer to this object, so it has to outlive both.
        QMimeData data;
        data.setUrls(urls);

        QDragEnterEvent enter(QPoint(200, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A graphics view receives drags through its viewport, so the events are sent there and
        // not to the view itself.
        QCoreApplication::sendEvent(m_view->viewport(), &enter);
        // An unsupported file is accepted here as well, since only then does the drop arrive and
        // bring its message.
        QCOMPARE(enter.isAccepted(), pictures + others > 0);

        const QList<CKVRootObject *> before = m_page->getAllObjects();
        QStringList shown;
        // A modal message box would hold up the drop event until someone answers it. The timer
        // keeps firing inside the box's event loop and presses OK.
        QTimer answerer;
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<CKVMsgBox *>(QApplication::activeModalWidget())) {
                // The box can still be the active one at the next tick, 10 ms later. The mark on
                // it makes sure that it is counted and answered once.
                if (!box->property("vmcAnswered").toBool()) {
                    box->setProperty("vmcAnswered", true);
                    shown.append(QStringLiteral("box"));
                    box->OnButtonOK();
                }
            }
        });
        answerer.start();
        QDropEvent drop(QPointF(200, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view->viewport(), &drop);
        if (enter.isAccepted())
            QVERIFY(drop.isAccepted());
        QList<CKVRootObject *> added;
        // Pictures may arrive after the drop event has returned, so the page is polled for up to
        // 20 seconds. The assignment inside the macro leaves the last list in added for the checks
        // below.
        QTRY_COMPARE_WITH_TIMEOUT((added = newObjects(before)).size(), inserted, 20000);
        answerer.stop();
        QCOMPARE(shown.size(), messages);
        // Every picture is placed at the drop point (the page nudges one that
        // would lie exactly over another by a few pixels).
        const QPointF dropScene = m_view->mapToScene(QPoint(200, 150));
        for (CKVRootObject *obj : qAsConst(added)) {
            m_added.append(obj);
            const QRectF area(obj->getPos(), obj->getSize());
            // The drop point is the picture's top left corner, not its centre. A 30 by 20 picture
            // centred there would be off by 15 and 10, which is beyond the allowed 8.
            const QPointF offset = area.topLeft() - dropScene.toPoint();
            QVERIFY2(qAbs(offset.x()) <= 8 && qAbs(offset.y()) <= 8,
                     qPrintable(QStringLiteral("%1,%2 %3x%4 vs %5,%6")
                                    .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
                                    .arg(dropScene.x()).arg(dropScene.y())));
        }
    }

private:
    // Finds pictures that were not in the earlier list by comparing object pointers. Objects of
    // other types are left out, so they do not disturb the count.
    QList<CKVRootObject *> newObjects(const QList<CKVRootObject *> &before) const
    {
        QList<CKVRootObject *> added;
        for (CKVRootObject *obj : m_page->getAllObjects()) {
            if (!before.contains(obj) && obj->GetType() == OT_IMAGE)
                added.append(obj);
        }
        return added;
    }

    IFramework *m_framework = nullptr;
    RecordingCallback m_callback;
    // Owned here and deleted in cleanupTestCase(). The view and page come from this window, so
    // they must not be used after that.
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    CKVGraphicsView *m_view = nullptr;
    IKvPage *m_page = nullptr;
    IKvControllerApi *m_engine = nullptr;
    vmctest::TempFolder m_folder;
    // Objects a test has put on the page, which cleanup() removes after each row.
    QList<CKVRootObject *> m_added;
};

// The pen's first parameters: the defaults, the colour record and the
// pen record a previous run left.
class TestMainWindowPenDefaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
    }

    void cleanupTestCase()
    {
        mwtest::stopProgram();
    }

    // Has to run before recordedPenComesBack(), which leaves a pen record that later windows start
    // from.
    void defaults()
    {
        CKVMainWindow window;
        const QVariantMap pen = window.getPenParameter();
        QCOMPARE(pen.value("type").toString(), QStringLiteral("pen"));
        QCOMPARE(pen.value("pen_width").toInt(), 16);
        // Both default colours are the text "red" and not a QColor, so they are compared as
        // variants.
        QCOMPARE(pen.value("pen_color"), QVariant(QStringLiteral("red")));
        QCOMPARE(pen.value("pen_style").toInt(), 1);
        QCOMPARE(pen.value("fill_color"), QVariant(QStringLiteral("red")));
    }

    // The pen colour and width a previous window recorded are the next one's.
    void recordedPenComesBack()
    {
        {
            // This window lives only inside the inner block, so the record has to outlast it to
            // reach the next one.
            CKVMainWindow first;
            first.setUserOperRecord({{"graffitiparam", QVariantMap{{"pen_color", "#40123456"}, {"pen_width", 31}}}});
        }
        CKVMainWindow window;
        // The fill colour is set before the first getPenParameter() call, because that call fills
        // the pen's parameters once for this window.
        window.setColorInfo({{"fillcolor", QVariantMap{{"color", "#336699"}}}});
        const QVariantMap pen = window.getPenParameter();
        // The recorded alpha 0x40 is dropped, so #40123456 comes back with alpha 255.
        QCOMPARE(pen.value("pen_color").value<QColor>(), QColor(0x12, 0x34, 0x56, 255));
        QCOMPARE(pen.value("pen_width").toInt(), 31);
        QCOMPARE(pen.value("fill_color").value<QColor>(), QColor(0x33, 0x66, 0x99));
        // Filled once: later records do not change it.
        window.setUserOperRecord({{"graffitiparam", QVariantMap{{"pen_width", 5}}}});
        QCOMPARE(window.getPenParameter().value("pen_width").toInt(), 31);
    }

private:
    IFramework *m_framework = nullptr;
};

// Both classes use Q_OBJECT in a source file, so the moc output has to be included here, after
// their definitions.
VMC_TEST_CLASS(TestMainWindowPens)
VMC_TEST_CLASS(TestMainWindowPenDefaults)
#include "tst_mainwindow_pens.moc"
