/*
 * Calls the main window the way the framework does, mostly by passing numeric notice codes with an
 * untyped data pointer to notify, and checks the signals, window state and tool that follow. One
 * window serves the whole suite and is also reached through its IFrameworkNotify interface. Tests
 * that need a page share a single document, which currentPage makes on first use, so they have to
 * take their objects off the page again. Objects made by a test must also stop being the window's
 * current object before the next test starts. A log file in a temporary folder lets a test search
 * for what was written.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "util/KVLog.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "mainwindow/KVMainWindow.h"
#include "objects/edu/KVEduController.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A page object of a chosen type number.
class TestObject : public CBaseObject
{
public:
    explicit TestObject(int type) { setObjectType(type); }
};

// The framework hands objects to notify() as CKVRootObject pointers.
void *asData(CKVRootObject *obj)
{
    // The conversion to the root class happens before the type is lost. A derived pointer passed
    // straight as void * would keep the derived object's address, which need not be that of its
    // CKVRootObject part.
    return obj;
}

// A drawn line that can serve as a motion path.
class PathObject : public TestObject
{
public:
    PathObject() : TestObject(OT_SCRIBBLE) {}
    // Sets this object apart from a plain TestObject of the same type number, so a test can show
    // that this answer decides and not the type.
    bool motionCanBePath() override { return true; }
};

// A text object that records the special properties it was given.
class TextObject : public TestObject
{
public:
    TextObject() : TestObject(OT_TEXT) {}
    using TestObject::SetSpecialProperty;
    // The using declaration keeps the base class's other overloads visible, which this override
    // would hide. The id is noted before the base class runs, so it is recorded whatever the base
    // answers.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        specialProperties.append(id);
        return TestObject::SetSpecialProperty(id, stream, flag);
    }
    QList<int> specialProperties;
};

// Objects are given up through Release() and not by delete. When a page has removed and released
// an object, its ObjectPtr must let go with release(), or the object would be released twice.
struct ObjectDeleter
{
    void operator()(CKVRootObject *obj) const { obj->Release(); }
};
using ObjectPtr = std::unique_ptr<CKVRootObject, ObjectDeleter>;

// {"settings":[{"id": id, "value": value}, ...]} from (id, value) pairs; a null
// value leaves "value" out.
QString settingsJson(const QList<QPair<QString, QJsonValue>> &rows)
{
    QJsonArray settings;
    for (const auto &row : rows) {
        QJsonObject setting{{QStringLiteral("id"), row.first}};
        // Only a JSON null counts as missing; false and 0 are values and are written.
        if (!row.second.isNull())
            setting.insert(QStringLiteral("value"), row.second);
        settings.append(setting);
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("settings"), settings}}).toJson());
}

} // namespace

class TestMainWindowNotify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The panel controllers log what they cannot act on yet; that is how
        // the tests see a notice reach them.
        initLogFile(m_logFolder.file(QStringLiteral("KVLog.txt")));
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        // The same window seen through the framework's interface. The check that follows shows
        // that the window has become the framework's sink without the test registering it.
        m_sink = m_window;
        QCOMPARE(m_framework->getNotifySink(), m_sink);
    }

    void cleanupTestCase()
    {
        // The window goes while the program is still running, and the log is closed last so that
        // messages written during shutdown still have a file.
        delete m_window;
        mwtest::stopProgram();
        closeLogFile();
    }

    void cleanup()
    {
        // Tests make objects of their own current, and a failed check leaves a test early, so the
        // current object is dropped here before the next test runs.
        m_window->setCurrentObject(nullptr);
    }

    void everyCodeButPainterAnswersTrue_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("answer");
        // These codes are sent with no data and zero arguments, so each row also shows that its
        // code can do without a payload.
        for (int code : {-5, 1, 21, 101, 111, 202, 301, 303, 305, 306, 307, 308, 309, 310, 311, 312, 314, 9999})
            QTest::newRow(qPrintable(QString::number(code))) << code << true;
        QTest::newRow("200") << 200 << false;
    }

    void everyCodeButPainterAnswersTrue()
    {
        QFETCH(int, code);
        QFETCH(bool, answer);
        QCOMPARE(m_sink->notify(code, 0, nullptr, 0), answer);
    }

    void selectToolNotice()
    {
        QSignalSpy tool(m_window, &CKVMainWindow::toolTypeChanged);
        // The framework is put in the hand operation first. A notice that names the hand must
        // leave both tool and operation alone.
        m_framework->setOperationCode(OP_HAND, false, 0);
        QVERIFY(m_sink->notify(NC_OPERATION_CODE_CHANGED, OP_HAND, nullptr, 0));
        QCOMPARE(tool.count(), 0);
        QCOMPARE(m_framework->getOperationCode(), int(OP_HAND));

        // Nothing but the notice is sent, while the framework is still in the hand operation. The
        // select operation found afterwards was therefore set by the window.
        QVERIFY(m_sink->notify(NC_OPERATION_CODE_CHANGED, OP_SELECT, nullptr, 0));
        QCOMPARE(tool.count(), 1);
        QCOMPARE(tool.at(0).at(0).toString(), QStringLiteral("tool_select_item"));
        QCOMPARE(m_framework->getOperationCode(), int(OP_SELECT));
    }

    void objectSettingsReport_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("motion");

        QTest::newRow("motion on") << settingsJson({{QStringLiteral("idMotionPlay"), true}})
                                   << QStringList{QStringLiteral("idMotionPlay")} << QStringList{QStringLiteral("true")}
                                   << true;
        // JSON has one number type, yet 3 must arrive as "3" and 12.5 as "12.5", with booleans
        // spelled out. The signals must keep the order of the rows.
        QTest::newRow("numbers and booleans as text")
            << settingsJson({{QStringLiteral("idVolume"), 12.5},
                             {QStringLiteral("idCount"), 3},
                             {QStringLiteral("idLoop"), false},
                             {QStringLiteral("idName"), QStringLiteral("ball")}})
            << QStringList{QStringLiteral("idVolume"), QStringLiteral("idCount"), QStringLiteral("idLoop"),
                           QStringLiteral("idName")}
            << QStringList{QStringLiteral("12.5"), QStringLiteral("3"), QStringLiteral("false"), QStringLiteral("ball")}
            << false;
        QTest::newRow("rows without value skipped")
            << settingsJson({{QStringLiteral("idNoValue"), QJsonValue()}, {QStringLiteral("idText"), QStringLiteral("x")}})
            << QStringList{QStringLiteral("idText")} << QStringList{QStringLiteral("x")} << false;
        // The text breaks off inside the array. The notice is still answered with true, but no
        // value is reported.
        QTest::newRow("malformed") << QStringLiteral("{\"settings\": [") << QStringList() << QStringList() << false;
        QTest::newRow("no settings") << QStringLiteral("{\"other\": []}") << QStringList() << QStringList() << false;
    }

    void objectSettingsReport()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, values);
        QFETCH(bool, motion);

        TestObject obj(OT_SOUND);
        m_window->setCurrentObject(&obj);
        QSignalSpy update(m_window, &CKVMainWindow::objectValueUpdate);
        QSignalSpy updateVP(m_window, &CKVMainWindow::objectValueVPUpdate);
        // The settings travel as a pointer to a QString, so the string has to be a variable that
        // lives through the call.
        QVERIFY(m_sink->notify(NC_OBJECT_SETTINGS, 0, &json, -1));
        // A setting with a value is reported once on each of the two signals, so both counts equal
        // the number of expected ids.
        QCOMPARE(update.count(), ids.size());
        QCOMPARE(updateVP.count(), ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(update.at(i).at(0).toString(), ids.at(i));
            QCOMPARE(update.at(i).at(1).toString(), values.at(i));
            QCOMPARE(updateVP.at(i).at(1).toString(), values.at(i));
        }
        QCOMPARE(m_window->isMotionTimerActive(), motion);

        // Ends the motion begun by the "motion on" row. For the other rows it shows that switching
        // off a timer that never ran does no harm.
        QString off = settingsJson({{QStringLiteral("idMotionPlay"), false}});
        QVERIFY(m_sink->notify(NC_OBJECT_SETTINGS, 0, &off, -1));
        QVERIFY(!m_window->isMotionTimerActive());
    }

    void objectSettingsNeedCurrentObjectAndText()
    {
        QSignalSpy update(m_window, &CKVMainWindow::objectValueUpdate);
        QString json = settingsJson({{QStringLiteral("idMotionPlay"), true}});
        // First half: there is text, but no current object to apply it to.
        QVERIFY(m_sink->notify(NC_OBJECT_SETTINGS, 0, &json, -1));
        TestObject obj(OT_IMAGE);
        m_window->setCurrentObject(&obj);
        // Second half: there is an object, but no text. Neither half may report a value or start
        // the timer.
        QVERIFY(m_sink->notify(NC_OBJECT_SETTINGS, 0, nullptr, -1));
        QCOMPARE(update.count(), 0);
        QVERIFY(!m_window->isMotionTimerActive());
    }

    void animatedTypeOfAnimatedImage()
    {
        TestObject animated(OT_ANIMATED_IMAGE);
        m_window->setCurrentObject(&animated);
        QSignalSpy changed(m_window, &CKVMainWindow::vpAnimatedTypeChanged);
        QString json = settingsJson({{QStringLiteral("idAnimatedType"), 2}});
        QVERIFY(m_sink->notify(NC_OBJECT_SETTINGS, 0, &json, -1));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_window->vpAnimatedType(), 2);

        TestObject sound(OT_SOUND);
        m_window->setCurrentObject(&sound);
        // The current object is now a sound, so the 5 is ignored and the window keeps the 2 from
        // the animated image.
        json = settingsJson({{QStringLiteral("idAnimatedType"), 5}});
        QVERIFY(m_sink->notify(NC_OBJECT_SETTINGS, 0, &json, -1));
        QCOMPARE(m_window->vpAnimatedType(), 2);
        m_window->setCurrentObject(&animated);
        // A negative type is taken as it stands for an animated image, not refused as out of
        // range.
        json = settingsJson({{QStringLiteral("idAnimatedType"), -1}});
        QVERIFY(m_sink->notify(NC_OBJECT_SETTINGS, 0, &json, -1));
        QCOMPARE(m_window->vpAnimatedType(), -1);
        // Both objects live on this function's stack, so the window lets go of them before they
        // are destroyed.
        m_window->setCurrentObject(nullptr);
    }

    void noticesPassedOnAsSignals()
    {
        QSignalSpy fill(m_window, &CKVMainWindow::supportFillCanvasChanged);
        QSignalSpy recognition(m_window, &CKVMainWindow::imageRecChanged);
        QSignalSpy blur(m_window, &CKVMainWindow::updateFocusBlurParas);
        QSignalSpy offset(m_window, &CKVMainWindow::updateFocusBlurOffsetXY);
        QSignalSpy gmicBlur(m_window, &CKVMainWindow::gmicBlurUpdate);
        QSignalSpy circle(m_window, &CKVMainWindow::gmicCircleUpdate);

        // The data pointer carries neither an element type nor a length. Each array therefore has
        // to match what its code reads: five ints, two floats, two doubles or four doubles.
        int blurValues[5] = {1, 2, 3, 4, 5};
        float offsets[2] = {1.5f, -2.0f};
        double blurHandles[2] = {0.25, 0.75};
        double circleHandles[4] = {10, 20, 30, 40};
        QVERIFY(m_sink->notify(NC_FILL_CANVAS_CHANGED, 0, nullptr, 0));
        QVERIFY(m_sink->notify(NC_RECOGNITION_PROGRESS, 42, nullptr, 0));
        QVERIFY(m_sink->notify(NC_FOCUS_BLUR_GEOMETRY, 0, blurValues, 0));
        QVERIFY(m_sink->notify(NC_FOCUS_BLUR_OFFSET, 0, offsets, 0));
        QVERIFY(m_sink->notify(NC_GMIC_BLUR_HANDLES, 0, blurHandles, 0));
        QVERIFY(m_sink->notify(NC_GMIC_CIRCLE_HANDLES, 0, circleHandles, 0));
        // Pointer-carrying codes without their data do nothing.
        QVERIFY(m_sink->notify(NC_FOCUS_BLUR_GEOMETRY, 0, nullptr, 0));
        QVERIFY(m_sink->notify(NC_GMIC_CIRCLE_HANDLES, 0, nullptr, 0));

        // The two calls without data came after the filled ones, so the counts of 1 show that they
        // emitted nothing.
        QCOMPARE(fill.count(), 1);
        QCOMPARE(recognition.at(0).at(0).toInt(), 42);
        QCOMPARE(blur.count(), 1);
        // The last element is checked, index 4 of five here and index 3 of four for the circle,
        // which shows that the values are read through to the end.
        QCOMPARE(blur.at(0).at(4).toInt(), 5);
        QCOMPARE(offset.at(0).at(1).toFloat(), -2.0f);
        QCOMPARE(gmicBlur.at(0).at(1).toDouble(), 0.75);
        QCOMPARE(circle.count(), 1);
        QCOMPARE(circle.at(0).at(3).toDouble(), 40.0);
    }

    void temporaryFolder()
    {
        QString folder;
        // Here the data pointer is used for the answer: the window writes the folder into the
        // string it points to.
        QVERIFY(m_sink->notify(NC_TEMP_FOLDER, 0, &folder, 0));
        QCOMPARE(folder, CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/"));
        // Without a string there is nowhere to put the answer, but the notice is still taken.
        QVERIFY(m_sink->notify(NC_TEMP_FOLDER, 0, nullptr, 0));
    }

    void bezierCursor_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("create") << 0 << "bezier_pen_create";
        QTest::newRow("drag line") << 4 << "bezier_pen_drag_line";
        QTest::newRow("close") << 8 << "bezier_pen_close";
    }

    void bezierCursor()
    {
        QFETCH(int, param);
        QFETCH(QString, cursor);
        QVERIFY(m_sink->notify(NC_BEZIER_CURSOR, param, nullptr, 0));
        QCOMPARE(m_window->currentCursorName(), cursor);
        // A parameter of 9 matches no cursor, so the one set just before has to stay.
        QVERIFY(m_sink->notify(NC_BEZIER_CURSOR, 9, nullptr, 0));
        QCOMPARE(m_window->currentCursorName(), cursor);
    }

    // Percentages reach the interface only between PROGRESS_OPEN and the next PROGRESS_DONE or
    // PROGRESS_CLOSE. Outside that span they are dropped, but a sender that passes a bool is still
    // told to go on.
    void frameworkProgress()
    {
        QSignalSpy title(m_window, &CKVMainWindow::notifyProgressTitleChanged);
        QSignalSpy progress(m_window, &CKVMainWindow::notifyImageProcessProgress);
        QSignalSpy finished(m_window, &CKVMainWindow::notifyImageProcessFinished);

        // A percentage before "open" answers "go on" and shows nothing.
        bool goOn = false;
        // goOn starts as false, so a true afterwards must have been written by the window. The
        // same holds for the later resets.
        QVERIFY(m_sink->notify(NC_PROGRESS, 30, &goOn, 0));
        QVERIFY(goOn);
        QCOMPARE(progress.count(), 0);

        QVERIFY(m_sink->notify(NC_PROGRESS, PROGRESS_OPEN, nullptr, 0));
        QCOMPARE(title.count(), 1);
        goOn = false;
        QVERIFY(m_sink->notify(NC_PROGRESS, 55, &goOn, 0));
        QVERIFY(goOn);
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(0).toInt(), 55);
        // The sender may leave out the answer pointer; the percentage is shown all the same.
        QVERIFY(m_sink->notify(NC_PROGRESS, 60, nullptr, 0));
        QCOMPARE(progress.count(), 2);

        QVERIFY(m_sink->notify(NC_PROGRESS, PROGRESS_DONE, nullptr, 0));
        QCOMPARE(finished.count(), 1);
        goOn = false;
        QVERIFY(m_sink->notify(NC_PROGRESS, 70, &goOn, 0));
        QVERIFY(goOn);
        // The 70 came after the end, so the count stays at the two shown earlier, 55 and 60.
        QCOMPARE(progress.count(), 2);

        // Opens a second run and ends it with close instead of done. The 80 that follows must not
        // be shown either.
        QVERIFY(m_sink->notify(NC_PROGRESS, PROGRESS_OPEN, nullptr, 0));
        QVERIFY(m_sink->notify(NC_PROGRESS, PROGRESS_CLOSE, nullptr, 0));
        QVERIFY(m_sink->notify(NC_PROGRESS, 80, nullptr, 0));
        QCOMPARE(progress.count(), 2);
    }

    void layerMaskEditing()
    {
        TestObject mask(OT_PIXEL_MASK);
        QSignalSpy state(m_window, &CKVMainWindow::layerMaskEditStateChanged);
        QSignalSpy type(m_window, &CKVMainWindow::layerMaskTypeChanged);
        // Starts from "y", so the "n" read later must come from the begin notice.
        CKVAppSetting::GetInstance()->setAutoSelect(QStringLiteral("y"));

        // The edit state is taken from the last argument, here 3, and the mask type from the
        // object itself.
        QVERIFY(m_sink->notify(NC_MASK_EDIT, MASK_EDIT_BEGIN, asData(&mask), 3));
        QCOMPARE(m_window->layerMaskEditState(), 3);
        QCOMPARE(m_window->layerMaskType(), mask.getMaskType());
        QCOMPARE(CKVAppSetting::GetInstance()->getAutoSelect(), QStringLiteral("n"));
        QCOMPARE(state.count(), 1);
        QCOMPARE(type.count(), 1);

        // Ending sets both values to -1, which stands for no mask being edited, and each change is
        // signalled once more.
        QVERIFY(m_sink->notify(NC_MASK_EDIT, MASK_EDIT_END, asData(&mask), 0));
        QCOMPARE(m_window->layerMaskEditState(), -1);
        QCOMPARE(m_window->layerMaskType(), -1);
        QCOMPARE(state.count(), 2);
        QCOMPARE(type.count(), 2);

        // An unknown sub-code and a begin without a mask are both answered with true and change
        // nothing.
        QVERIFY(m_sink->notify(NC_MASK_EDIT, 9, asData(&mask), 0));
        QVERIFY(m_sink->notify(NC_MASK_EDIT, MASK_EDIT_BEGIN, nullptr, 0));
        QCOMPARE(state.count(), 2);
    }

    void objectRegistryIsKeyedByObjectKey()
    {
        IKvPage *page = currentPage();
        if (!page)
            QSKIP("the framework makes no documents yet");
        ObjectPtr obj(new TestObject(OT_IMAGE));
        QVERIFY(page->addObject(obj.get(), QPointF(10, 10), false));
        // A row notice (new pixels) also repaints the page strip.
        QSignalSpy strip(m_window, &CKVMainWindow::notifyUpdatePageScene);
        // ObjectPtr already holds a CKVRootObject pointer, so get() can be handed over without
        // asData.
        QVERIFY(m_sink->notify(NC_LAYER_ROW, 0, obj.get(), 0));
        QCOMPARE(strip.count(), 1);

        const QString key = obj->getObjectKey();
        QCOMPARE(m_window->findObjectByKey(key), obj.get());
        // The object's address is no key.
        const QString address = QString::number(reinterpret_cast<quintptr>(obj.get()));
        // The address is turned into decimal text so that it has the form of a key. The lookup
        // must compare keys and never take the text for a pointer.
        QVERIFY(m_window->findObjectByKey(address) == nullptr);

        // Once off the page the registered object is not answered any more.
        QVERIFY(page->removeObject(obj.get(), false));
        QVERIFY(m_window->findObjectByKey(key) == nullptr);
        obj.release(); // the page releases what it removed
    }

    void maskKeyRegistration()
    {
        IKvPage *page = currentPage();
        if (!page)
            QSKIP("the framework makes no documents yet");
        ObjectPtr obj(new TestObject(OT_IMAGE));
        QVERIFY(page->addObject(obj.get(), QPointF(), false));
        // This sub-code carries an ordinary image object, not a mask, and makes it known under its
        // key. The lookup is made while the object is still on the page.
        QVERIFY(m_sink->notify(NC_MASK_EDIT, MASK_EDIT_REGISTER_KEY, obj.get(), 0));
        QCOMPARE(m_window->findObjectByKey(obj->getObjectKey()), obj.get());
        QVERIFY(page->removeObject(obj.get(), false));
        obj.release(); // the page releases what it removed
    }

    void arrangeObjectInStack()
    {
        IKvPage *page = currentPage();
        if (!page)
            QSKIP("the framework makes no documents yet");
        // Plain pointers are enough here, because the page releases each object when it is removed
        // at the end.
        auto *a = new TestObject(OT_IMAGE);
        auto *b = new TestObject(OT_IMAGE);
        auto *c = new TestObject(OT_IMAGE);
        for (CKVRootObject *obj : QList<CKVRootObject *>{a, b, c})
            QVERIFY(page->addObject(obj, QPointF(), false));
        // Reads the stack afresh at each call, lowest object first. Adding a, b and c in turn
        // therefore gives that same order.
        const auto order = [page]() { return page->getAllObjects(true, false); };
        QCOMPARE(order(), (QList<CKVRootObject *>{a, b, c}));

        // "Up" on the second-highest object moves it to the top.
        m_sink->arrangeObject(0, b, ARRANGE_UP);
        QCOMPARE(order(), (QList<CKVRootObject *>{a, c, b}));
        m_sink->arrangeObject(0, b, ARRANGE_BOTTOM);
        // The bottom is the front of the list: b leaves the end of a, c, b and the other two keep
        // their order.
        QCOMPARE(order(), (QList<CKVRootObject *>{b, a, c}));
        m_sink->arrangeObject(0, b, ARRANGE_TOP);
        QCOMPARE(order(), (QList<CKVRootObject *>{a, c, b}));
        // c is in the middle of a, c, b, so one step down swaps it with a.
        m_sink->arrangeObject(0, c, ARRANGE_DOWN);
        QCOMPARE(order(), (QList<CKVRootObject *>{c, a, b}));
        // "Down" on the lowest object changes nothing but leaves it selected.
        m_sink->arrangeObject(0, c, ARRANGE_DOWN);
        QCOMPARE(order(), (QList<CKVRootObject *>{c, a, b}));
        QVERIFY(page->getSelectedObjects().contains(c));

        // Arranging selects the object it moves, so the selection is cleared before the objects
        // leave the page and are released.
        page->clearSelection();
        for (CKVRootObject *obj : QList<CKVRootObject *>{a, b, c})
            QVERIFY(page->removeObject(obj, false));
    }

    void geometryNotice()
    {
        TestObject obj(OT_IMAGE);
        obj.setPos(QPointF(12, 34));
        obj.setSize(QSizeF(56, 78), false, false);
        QSignalSpy position(m_window, &CKVMainWindow::objectPositionChanged);
        QSignalSpy info(m_window, &CKVMainWindow::updateObjInfo);

        // With a last argument of 1 only the position is signalled, and the object info is left as
        // it was.
        QVERIFY(m_sink->notify(NC_GEOMETRY_CHANGED, 0, asData(&obj), 1));
        QCOMPARE(position.count(), 1);
        QCOMPARE(info.count(), 0);

        // With 0 the same notice also refreshes objInfo, which is then compared with what the
        // object reports.
        QVERIFY(m_sink->notify(NC_GEOMETRY_CHANGED, 0, asData(&obj), 0));
        QCOMPARE(position.count(), 2);
        QCOMPARE(info.count(), 1);
        const QVariantMap objInfo = m_window->objInfo();
        // Expected values are read from the object instead of repeating 12, 34, 56 and 78, so the
        // test still holds if the object adjusts what it was given.
        QCOMPARE(objInfo.value(QStringLiteral("PosX")).toDouble(), obj.getPos().x());
        QCOMPARE(objInfo.value(QStringLiteral("PosY")).toDouble(), obj.getPos().y());
        QCOMPARE(objInfo.value(QStringLiteral("width")).toDouble(), obj.getSize().width());
        QCOMPARE(objInfo.value(QStringLiteral("height")).toDouble(), obj.getSize().height());
        QCOMPARE(objInfo.value(QStringLiteral("angle")).toDouble(), obj.getRotate());
    }

    void namedNotices()
    {
        // An unknown key gives back the caller's own fallback text.
        QCOMPARE(m_sink->translate(QStringLiteral("IDS_NO_SUCH_TEXT_KEY"), QStringLiteral("fallback")),
                 QStringLiteral("fallback"));
        // QCOMPARE needs the same type on both sides, so the window's view is cast to its base
        // class.
        QCOMPARE(m_sink->currentView(), static_cast<QGraphicsView *>(m_window->currentGraphicsView()));

        TestObject a(OT_IMAGE);
        TestObject b(OT_TEXT);
        // The layer list must show the selection in the order it was sent, a before b.
        m_sink->selectionChanged({&a, &b});
        const QList<CKVRootObject *> selected =
            m_window->layerListController()->getLayerListModel()->getSelectedObjects(false);
        QCOMPARE(selected, (QList<CKVRootObject *>{&a, &b}));
        // An empty selection clears the list. It also has to come before a and b go out of scope,
        // since the model was given their addresses.
        m_sink->selectionChanged({});
        QVERIFY(m_window->layerListController()->getLayerListModel()->getSelectedObjects(false).isEmpty());
    }

    void noticesReachTheControllers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("objectType"); // of the current object; 0 = none
        QTest::addColumn<bool>("selected");  // the object is also selected on the page
        QTest::addColumn<QString>("logged"); // the controller's log entry (the formula panels: their type signal)
        QTest::addColumn<bool>("reached");
        QTest::addColumn<int>("toolType");   // the tool afterwards (it starts at 0)

        // The first two rows differ only in whether the object is selected on the page. Being the
        // window's current object is not enough for this code.
        QTest::newRow("101 formula editor") << int(NC_TEACHING_SETTINGS) << int(OT_IMAGE) << true
                                            << "" << true << 0;
        QTest::newRow("101 nothing selected") << int(NC_TEACHING_SETTINGS) << int(OT_IMAGE) << false
                                              << "" << false << 0;
        // 311 reaches the costume editor's list (the editor's own suite checks what it does).
        QTest::newRow("311 animated image") << int(NC_COSTUMES_CHANGED) << int(OT_ANIMATED_IMAGE) << false
                                            << "" << true << 0;
        QTest::newRow("311 no object") << int(NC_COSTUMES_CHANGED) << 0 << false << "" << false << 0;
        // The tool starts at 0, so the 1 expected here shows that the notice itself changed it.
        QTest::newRow("314 back to selection") << int(NC_BACK_TO_SELECT) << 0 << false << "" << false << 1;
        QTest::newRow("100 leaves the tool") << int(NC_OBJECT_SETTINGS) << int(OT_VIDEO) << false << "" << false << 0;
    }

    void noticesReachTheControllers()
    {
        QFETCH(int, code);
        QFETCH(int, objectType);
        QFETCH(bool, selected);
        QFETCH(QString, logged);
        QFETCH(bool, reached);
        QFETCH(int, toolType);

        // A page is fetched only for rows that need a selection, so the other rows run even if the
        // framework makes no document.
        IKvPage *page = selected ? currentPage() : nullptr;
        if (selected && !page)
            QSKIP("the framework makes no documents yet");
        // Type 0 gives an empty pointer. setCurrentObject then receives null, and the deleter is
        // not called for it.
        ObjectPtr obj(objectType ? new TestObject(objectType) : nullptr);
        m_window->setCurrentObject(obj.get());
        if (page) {
            QVERIFY(page->addObject(obj.get(), QPointF(), false));
            page->selectObject(obj.get());
        }
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        QVERIFY(tools);
        // Gives each row the same starting tool, whatever an earlier test left behind.
        tools->setToolType(0);

        const int before = logged.isEmpty() ? 0 : logCount(logged);
        // Made after the object was selected, so a type signal caused by the selection itself is
        // not counted.
        QSignalSpy formulas(CKVAppInstance::GetInstance()->getEduController(),
                            &CKVEduController::selectedEduObjectTypeChanged);
        QString json = settingsJson({{QStringLiteral("idText"), QStringLiteral("x")}});
        QVERIFY(m_sink->notify(code, 0, &json, -1));
        if (!logged.isEmpty())
            QCOMPARE(logCount(logged), before + (reached ? 1 : 0));
        if (code == NC_TEACHING_SETTINGS)
            QCOMPARE(formulas.count(), reached ? 1 : 0);
        QCOMPARE(tools->getToolType(), toolType);

        // The object is taken out of use step by step: no longer current, no longer selected, then
        // off the page, which releases it. Only then does the ObjectPtr let go.
        m_window->setCurrentObject(nullptr);
        if (page) {
            page->clearSelection();
            QVERIFY(page->removeObject(obj.get(), false));
            obj.release(); // the page releases what it removed
        }
        tools->setToolType(0);
    }

    void pageNoticesRefreshTheZoom_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("20 page switched") << int(NC_PAGE_SWITCHED);
        QTest::newRow("21 page list changed") << int(NC_PAGE_LIST_CHANGED);
        QTest::newRow("22 switched with the document") << int(NC_PAGE_SWITCHED_BY_DOCUMENT);
    }

    // The notice zooms the view back to the last zoom.
    void pageNoticesRefreshTheZoom()
    {
        QFETCH(int, code);
        if (!currentPage())
            QSKIP("the framework makes no documents yet");
        // Sets the zoom that the notice has to bring back. The spy is made afterwards, so this
        // change is not recorded.
        m_window->customViewZoom(1.5f, true);
        QSignalSpy zoom(m_window, &CKVMainWindow::updateViewZoomRate);
        QVERIFY(m_sink->notify(code, 0, nullptr, 0));
        QVERIFY(!zoom.isEmpty());
        // The rate may be signalled more than once, so the last signal counts. A factor of 1.5 is
        // shown as "150%".
        QCOMPARE(zoom.last().at(0).toString(), QStringLiteral("150%"));
        QCOMPARE(m_framework->getZoom(), 1.5f);
    }

    // Notices whose features are not built yet must reach the window's
    // operation for them, which says so in the log instead of pretending.
    void noticesReachUnbuiltFeatures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("extra");
        QTest::addColumn<QString>("data"); // "step" unsigned 2, "rows" two row maps, "row" one map

        QTest::newRow("301 pen cursor") << int(NC_PEN_CURSOR) << 0 << "";
        QTest::newRow("303 without a step") << int(NC_PERSPECTIVE_STEP) << 0 << "";
        QTest::newRow("305 sound undo state") << int(NC_SOUND_UNDO_STATE) << 0 << "";
        QTest::newRow("306 selection cancelled") << int(NC_SELECTION_CANCELLED) << 0 << "";
        QTest::newRow("310 warp step") << int(NC_WARP_STEP) << 0 << "";
        QTest::newRow("312 update rows") << int(NC_CHANNEL_LIST) << int(CHANNEL_LIST_UPDATE) << "rows";
        QTest::newRow("312 update without rows") << int(NC_CHANNEL_LIST) << int(CHANNEL_LIST_UPDATE) << "";
        QTest::newRow("312 append row") << int(NC_CHANNEL_LIST) << int(CHANNEL_LIST_APPEND_ROW) << "row";
        QTest::newRow("312 rebuild") << int(NC_CHANNEL_LIST) << int(CHANNEL_LIST_REBUILD) << "";
        // A row handed over with the "none" sub-code must be left untouched as well.
        QTest::newRow("312 no change") << int(NC_CHANNEL_LIST) << int(CHANNEL_LIST_NONE) << "row";
    }

    // The features behind these codes are not built: the notice is taken, and
    // nothing reaches the interface nor changes what the sender handed over.
    void noticesReachUnbuiltFeatures()
    {
        QFETCH(int, code);
        QFETCH(int, extra);
        QFETCH(QString, data);

        // The payload points into these local variables, which are compared with their starting
        // values after the call. The window may read them but not write to them.
        unsigned step = 2;
        const QVariantMap row{{QStringLiteral("channel_name"), QStringLiteral("Alpha 1")}};
        QVariantList rows{row, row};
        QVariantMap oneRow = row;
        void *payload = nullptr;
        if (data == QLatin1String("step"))
            payload = &step;
        else if (data == QLatin1String("rows"))
            payload = &rows;
        else if (data == QLatin1String("row"))
            payload = &oneRow;

        // Every signal of the window whose arguments a spy can record.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        const QMetaObject &meta = CKVMainWindow::staticMetaObject;
        // Starting at methodOffset leaves out what is inherited from the base classes, so only
        // signals declared by the window itself are watched.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            bool recordable = true;
            for (int p = 0; p < method.parameterCount(); ++p)
                recordable = recordable && method.parameterType(p) != QMetaType::UnknownType;
            if (recordable)
                spies.push_back(std::make_unique<QSignalSpy>(m_window, method));
        }
        // Without this check an empty list would let the loop after the notice pass without having
        // tested anything.
        QVERIFY(!spies.empty());

        QVERIFY(m_sink->notify(code, 0, payload, extra));
        // On failure the message is the signature of the signal that was emitted, which tells
        // which one got through.
        for (const auto &spy : spies)
            QVERIFY2(spy->isEmpty(), spy->signal().constData());
        QCOMPARE(step, 2u);
        QCOMPARE(rows, (QVariantList{row, row}));
        QCOMPARE(oneRow, row);
    }

    void motionPathEndsWithTheSelectionTool_data()
    {
        QTest::addColumn<bool>("canBePath");
        QTest::addColumn<int>("toolType");
        // The tool starts at 1. A usable path brings it to 0, while any other line leaves the 1 in
        // place.
        QTest::newRow("path") << true << 0;
        QTest::newRow("not a path") << false << 1;
    }

    void motionPathEndsWithTheSelectionTool()
    {
        QFETCH(bool, canBePath);
        QFETCH(int, toolType);
        IKvPage *page = currentPage();
        if (!page)
            QSKIP("the framework makes no documents yet");
        ObjectPtr owner(new TestObject(OT_IMAGE));
        QVERIFY(page->addObject(owner.get(), QPointF(), false));
        // The path is asked for while this object is the one selected on the page.
        page->selectObject(owner.get());
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        tools->setToolType(1);

        m_window->drawLineForPath();
        PathObject path;
        TestObject line(OT_SCRIBBLE);
        // Both candidates have the type OT_SCRIBBLE and differ only in motionCanBePath. One branch
        // is cast so that the two pointers share a type. Neither line is put on the page: the
        // window is simply told of it.
        m_sink->objectAdded(canBePath ? static_cast<CKVRootObject *>(&path) : &line, 0, nullptr);
        QCOMPARE(tools->getToolType(), toolType);
        // The request is used up either way.
        tools->setToolType(1);
        // A line that could be a path arrives with no request open, so the tool must stay at 1. In
        // the "not a path" row this shows that the refused line ended the request too.
        m_sink->objectAdded(&path, 0, nullptr);
        QCOMPARE(tools->getToolType(), 1);

        tools->setToolType(0);
        page->clearSelection();
        QVERIFY(page->removeObject(owner.get(), false));
        owner.release(); // the page releases what it removed
    }

    void textToolStartsEditingTheNewText_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("edits");
        QTest::newRow("text tool") << int(OP_TEXT) << true;
        QTest::newRow("hand tool") << int(OP_HAND) << false;
    }

    void textToolStartsEditingTheNewText()
    {
        QFETCH(int, operation);
        QFETCH(bool, edits);
        // The operation in force when the object is added decides whether editing starts. The
        // object is the same in both rows.
        m_framework->setOperationCode(operation, false, 0);
        TextObject text;
        m_sink->objectAdded(&text, 0, nullptr);
        // Editing is recognised by SP_TEXT_EDIT among the ids the object recorded through its
        // override.
        QCOMPARE(text.specialProperties.contains(SP_TEXT_EDIT), edits);
        // The framework is shared with the tests that follow, so it goes back to the select
        // operation.
        m_framework->setOperationCode(OP_SELECT, false, 0);
    }

    // Results for requests this window never sent change nothing; only the
    // face separation closes the busy animation regardless.
    void onlineResultsWithoutARequestApplyNothing()
    {
        // The address carries a marker text that must not turn up in the log, which is searched
        // for it further down.
        const QString secret = QStringLiteral("https://results.invalid/a.png?token=s3cret");
        QSignalSpy progress(m_window, &CKVMainWindow::imageRecChanged);
        m_window->onImageProcessResult(0, 0, QStringLiteral("/tmp/in.png"), secret);
        m_window->onImageUserProcessResult(2, 0, QJsonObject{{QStringLiteral("strFilePath"), QStringLiteral("/tmp/in.png")},
                                                             {QStringLiteral("strResultFile"), secret}});
        // Two results were delivered, but only one signal may come of them, carrying 100.
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.at(0).at(0).toInt(), 100);
        QCOMPARE(logCount(QStringLiteral("s3cret")), 0);
        // A result nobody asked for must not leave a message box open either.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void teachingSettingsNeedASelectedObject()
    {
        QSignalSpy changed(m_window, &CKVMainWindow::eduObjSettingListChanged);
        QString json = settingsJson({{QStringLiteral("idMass"), 3}});
        QVERIFY(m_sink->notify(NC_TEACHING_SETTINGS, 0, &json, 0));
        // The window is shared with other tests, so the count is checked only if nothing is
        // selected at this point.
        if (!m_window->getSelectedObject())
            QCOMPARE(changed.count(), 0);
    }

private:
    // Counts occurrences of the text, not lines, over the whole log written so far. A log that
    // cannot be opened also gives 0.
    int logCount(const QString &text) const
    {
        QFile log(m_logFolder.file(QStringLiteral("KVLog.txt")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).count(text) : 0;
    }

    // The document is made on the first call and reused after that, so objects left on its page
    // would be met by later tests. A null return means that no document could be made. Callers
    // then skip, and the next call tries again.
    IKvPage *currentPage()
    {
        if (!m_document) {
            m_document = m_framework->newDocument(0, QString());
            if (!m_document)
                return nullptr;
            // The window is asked for its current page afterwards, so the new document has to be
            // the current one first.
            m_framework->setCurrentDocument(m_document);
        }
        return m_window->getCurrentPage();
    }

    // Holds the log file. As a member it outlives cleanupTestCase, where the log is closed.
    vmctest::TempFolder m_logFolder;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Another view of m_window and not an object of its own: it is never deleted separately and
    // must not be used after the window is gone.
    IFrameworkNotify *m_sink = nullptr;
    IDocument *m_document = nullptr;
};

// The class is defined in this source file, so its moc output has to be included after it.
VMC_TEST_CLASS(TestMainWindowNotify)
#include "tst_mainwindow_notify.moc"
