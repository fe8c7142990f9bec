/*
 * Drives the controller that turns framework notices into window actions and checks the calls,
 * signals and answers that come out. A test passes notify a code, a number, a data pointer and a
 * second number; the controller calls back into a fake window, which writes the calls down as
 * text, emits signals, or fills in a bool behind the pointer. Settings store and framework last
 * for the whole run, while document, fake window, layer controller and notifier are made anew for
 * every test and data row. The notifier is destroyed before the objects it was given.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include "app/FrameworkNoticeTargets.h"
#include "app/FrameworkNotifyController.h"
#include "app/FrameworkNotifyHost.h"
#include "app/FrameworkProgressHost.h"
#include "app/KVAppInstance.h"
#include "document/LayerListController.h"
#include "ui/DialogPageNames.h"
#include "ui/KVMsgBox.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A page object of a chosen type.
class NoticeTestObject : public CBaseObject
{
public:
    // The type is what this object adds to the base class, which is enough for notices that look
    // at an object's type, key or place on the page.
    explicit NoticeTestObject(int type) { setObjectType(type); }
};

// A drawn line that can serve as a motion path.
class NoticePathObject : public NoticeTestObject
{
public:
    NoticePathObject() : NoticeTestObject(OT_SCRIBBLE) {}
    // This answer separates a usable path from other objects: motionPathTakesTheNextDrawnObject
    // expects a plain NoticeTestObject to be turned down.
    bool motionCanBePath() override { return true; }
};

// A window without widgets: it answers from a real page and writes down
// every call the controller makes, with its arguments.
class FakeNotifyWindow : public IFrameworkNotifyHost, public IFrameworkNoticeTargets, public IFrameworkProgressHost
{
public:
    // Calls from all three interfaces land in this one list, so a test can check their order
    // across interfaces. Entries have the form name(arguments), and tests clear the list to look
    // at the next notice alone.
    QStringList calls;
    IFramework *frameworkPtr = nullptr;
    // Not owned; it belongs to the document. Tests set it to null to act out a window without a
    // page, and must point it at the new page after replacing the document.
    IKvPage *page = nullptr;
    CKVRootObject *selected = nullptr;
    int pageIndex = 1;
    bool perspective = false;
    bool painterMade = true;
    bool progressShown = false;
    // What the progress page is said to have answered. With "cancel" the next percentage on an
    // open page must tell the job to stop.
    QString pollAnswer;
    int messageAnswer = CKVMsgBox::ResultYes;
    QVariantList eduSettings{QVariantMap{{QStringLiteral("id"), QStringLiteral("first")}}};
    int maskEditState = -1;
    int maskType = -1;
    // Keeps the results given to closeDialog, since the entry in the call list holds just the page
    // name.
    QList<QVariantMap> closedWith;

    // IFrameworkNotifyHost
    IFramework *framework() const override { return frameworkPtr; }
    IKvPage *currentPage() override { return page; }
    CKVRootObject *getSelectedObject() override { return selected; }
    // There is no view, and no drawing panel either, so whatever the controller reaches during
    // these tests has to cope with null from both.
    CKVGraphicsView *currentView() const override { return nullptr; }
    int mainPageIndex() const override { return pageIndex; }
    CDrawPanel *drawPanel() override { return nullptr; }
    bool isSvgType() override { return selected && selected->GetType() == OT_SVG; }
    bool isPerspectiveWarp() const override { return perspective; }
    // Ignores the object asked about and lists the whole page with the same arguments as the
    // arrange tests, so those tests see the order that the controller works from.
    QList<CKVRootObject *> siblingObjects(CKVRootObject *) override
    {
        return page ? page->getAllObjects(true, false) : QList<CKVRootObject *>();
    }
    QVariantMap docInfo() const override { return {}; }
    void setToolCursor(const QString &name, int angle) override
    {
        calls << QStringLiteral("setToolCursor(%1,%2)").arg(name).arg(angle);
    }
    void setArrowCursor() override { calls << QStringLiteral("setArrowCursor"); }
    void switchToPage(int index) override { calls << QStringLiteral("switchToPage(%1)").arg(index); }
    void refreshViewZoom() override { calls << QStringLiteral("refreshViewZoom"); }
    void fitPageInView() override { calls << QStringLiteral("fitPageInView"); }
    void programPageSwitched() override { calls << QStringLiteral("programPageSwitched"); }
    void followPageInRunWindow(int index) override { calls << QStringLiteral("followPageInRunWindow(%1)").arg(index); }
    void setDocumentModified(bool modified) override
    {
        // QVariant turns the bool into "true" or "false", which keeps the entries readable; other
        // entries with a bool do the same.
        calls << QStringLiteral("setDocumentModified(%1)").arg(QVariant(modified).toString());
    }
    // Leaves no entry in the call list; its effect is seen through the answer of notify.
    bool createPainterObject() override { return painterMade; }
    void keyPressEvent(QKeyEvent *event) override { calls << QStringLiteral("keyPress(%1)").arg(event->key()); }
    void keyReleaseEvent(QKeyEvent *event) override { calls << QStringLiteral("keyRelease(%1)").arg(event->key()); }

    // IFrameworkNoticeTargets
    void clickAdjustLayer(bool) override {}
    void doDeleteObj() override { calls << QStringLiteral("doDeleteObj"); }
    void doAfterToolChanged(int action) override { calls << QStringLiteral("doAfterToolChanged(%1)").arg(action); }
    void appendMotionRow(const QVariantMap &row) override
    {
        calls << QStringLiteral("appendMotionRow(%1)").arg(row.value(QStringLiteral("guid")).toString());
    }
    void setMotionList(CKVRootObject *) override { calls << QStringLiteral("setMotionList"); }
    void setMotionTimerRunning(bool running) override
    {
        calls << QStringLiteral("setMotionTimerRunning(%1)").arg(QVariant(running).toString());
    }
    void notifyObjectPosition(CKVRootObject *) override { calls << QStringLiteral("notifyObjectPosition"); }
    void updateObjectInfo(CKVRootObject *) override { calls << QStringLiteral("updateObjectInfo"); }
    void onObjectPropertyChanged(int code, CKVRootObject *, int extra) override
    {
        calls << QStringLiteral("onObjectPropertyChanged(%1,%2)").arg(code).arg(extra);
    }
    void setActiveAction(int action, CKVRootObject *) override
    {
        calls << QStringLiteral("setActiveAction(%1)").arg(action);
    }
    void updateLayerOrChannelItem(CKVRootObject *, int flag) override
    {
        calls << QStringLiteral("updateLayerOrChannelItem(%1)").arg(flag);
    }
    void createOriginalThumbnail() override { calls << QStringLiteral("createOriginalThumbnail"); }
    void setVpAnimatedType(int type) override { calls << QStringLiteral("setVpAnimatedType(%1)").arg(type); }
    QVariantList setEduObjSettings(const QString &) override { return eduSettings; }
    // Stores the state without an entry in the call list. The mask test reads the field from
    // inside a signal handler to learn whether the value was stored before the signal went out.
    void storeLayerMaskEditState(int state) override { maskEditState = state; }
    void storeLayerMaskType(int type) override { maskType = type; }
    void createPenCursor(int size, bool useLast) override
    {
        calls << QStringLiteral("createPenCursor(%1,%2)").arg(size).arg(QVariant(useLast).toString());
    }
    void doPerspectiveWarp(int step) override { calls << QStringLiteral("doPerspectiveWarp(%1)").arg(step); }
    void refreshSoundUndoRedoStatus() override { calls << QStringLiteral("refreshSoundUndoRedoStatus"); }
    bool setParamForImageSelect(const QVariantMap &params) override
    {
        calls << QStringLiteral("setParamForImageSelect(%1)").arg(params.value(QStringLiteral("action")).toString());
        return true;
    }
    void warpFrameworkNotify(const QString &action) override
    {
        calls << QStringLiteral("warpFrameworkNotify(%1)").arg(action);
    }
    void updateWarpUndoRedoStatus() override { calls << QStringLiteral("updateWarpUndoRedoStatus"); }
    void applyControlWarp(const QString &action) override { calls << QStringLiteral("applyControlWarp(%1)").arg(action); }
    void pushControlWarpStep() override { calls << QStringLiteral("pushControlWarpStep"); }
    void updateChannelModelData(const QVariantList &rows, bool withImages) override
    {
        // Writes down the number of rows, not their content; updateChannelListModel likewise gives
        // the number of members in the row.
        calls << QStringLiteral("updateChannelModelData(%1,%2)").arg(rows.size()).arg(QVariant(withImages).toString());
    }
    void updateChannelListModel(const QVariantMap &row, bool append) override
    {
        calls << QStringLiteral("updateChannelListModel(%1,%2)").arg(row.size()).arg(QVariant(append).toString());
    }

    // IFrameworkProgressHost
    void showProgressDialog(int kind) override { calls << QStringLiteral("showProgressDialog(%1)").arg(kind); }
    void pollProgressResults() override { calls << QStringLiteral("pollProgressResults"); }
    bool isProgressShown() const override { return progressShown; }
    QString pollProgressDialogResult() override { return pollAnswer; }
    void closeDialog(const QString &qmlName, const QVariantMap &results) override
    {
        calls << QStringLiteral("closeDialog(%1)").arg(qmlName);
        closedWith << results;
    }
    // Answers at once with the prepared button, so no dialog blocks the run. Of the arguments only
    // the button set is written down.
    int showMessage(const QString &, const QString &, const QString &buttons, const QString &) override
    {
        calls << QStringLiteral("showMessage(%1)").arg(buttons);
        return messageAnswer;
    }
};

} // namespace

class TestFrameworkNotifyController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<settingtest::StoreFixture>();
        // The returned pointer is not needed; the call makes sure the fixture's store has been
        // asked for before the framework starts.
        m_store->store();
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
    }

    // Releases the framework before the settings fixture, the reverse of the order in
    // initTestCase.
    void cleanupTestCase()
    {
        CKVAppInstance::ReleaseInstance();
        ReleaseFramework();
        m_store.reset();
    }

    // QtTest runs this before every test and every data row, so each begins with an empty page, an
    // empty call list and a notifier without earlier state.
    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_host = std::make_unique<FakeNotifyWindow>();
        m_host->frameworkPtr = m_framework;
        m_host->page = m_document->getPage(0);
        m_layers = std::make_unique<CLayerListController>();
        // The one fake is passed three times, once for each interface the controller talks to. The
        // controller gets plain pointers, so fake and layer controller must outlive it.
        m_notifier = std::make_unique<CFrameworkNotifyController>(m_host.get(), m_host.get(), m_host.get(),
                                                                  m_layers.get());
    }

    void cleanup()
    {
        // The notifier goes first because it holds pointers to the other two. Closing the document
        // comes last and takes the page with the objects that add placed on it.
        m_notifier.reset();
        m_layers.reset();
        m_host.reset();
        m_framework->closeDocument(m_document);
    }

    // Every code answers true, also without the data it expects; only a
    // painter that could not be made answers false.
    void codesAnswerTrueWithoutTheirData_data()
    {
        QTest::addColumn<int>("code");
        // The last two values, -7 and 9999, stand for codes the controller does not know; they too
        // must answer true.
        const std::initializer_list<int> codes{
            NC_OBJECT_SETTINGS,   NC_TEACHING_SETTINGS, NC_FOCUS_BLUR_GEOMETRY, NC_FOCUS_BLUR_OFFSET,
            NC_UNHANDLED_KEY,     NC_TEMP_FOLDER,       NC_GMIC_BLUR_HANDLES,   NC_GMIC_CIRCLE_HANDLES,
            NC_SVG_RENDER_BRACKET, NC_SVG_ACTIVE_ACTION, NC_PROGRESS,           NC_MASK_EDIT,
            NC_LAYER_ROW,         NC_PERSPECTIVE_STEP,  NC_PERSPECTIVE_CURSOR,  NC_WARP_TEXT,
            NC_CONTROL_WARP_APPLY, NC_COSTUMES_CHANGED, NC_CHANNEL_LIST,        NC_GEOMETRY_CHANGED,
            -7,                   9999};
        for (int code : codes)
            QTest::newRow(qPrintable(QString::number(code))) << code;
    }

    void codesAnswerTrueWithoutTheirData()
    {
        QFETCH(int, code);
        // Null data with both numbers 0 is the barest notice possible. The prefix "warp" catches
        // warpFrameworkNotify but not updateWarpUndoRedoStatus, and "updateChannel" catches both
        // channel model calls.
        QVERIFY(m_notifier->notify(code, 0, nullptr, 0));
        // Nothing that needed the data was run.
        for (const QString &call : qAsConst(m_host->calls))
            QVERIFY2(!call.startsWith(QLatin1String("warp")) && !call.startsWith(QLatin1String("applyControlWarp"))
                         && !call.startsWith(QLatin1String("doPerspectiveWarp"))
                         && !call.startsWith(QLatin1String("updateChannel")),
                     qPrintable(call));
    }

    void painterAnswerIsTheWindows_data()
    {
        QTest::addColumn<bool>("made");
        QTest::newRow("made") << true;
        QTest::newRow("none") << false;
    }

    void painterAnswerIsTheWindows()
    {
        QFETCH(bool, made);
        m_host->painterMade = made;
        QCOMPARE(m_notifier->notify(NC_NEED_PAINTER, 0, nullptr, 0), made);
    }

    void pageNoticesRefreshTheView()
    {
        // The whole list is compared, so an extra call or another order fails. The page index 0 in
        // it is not the fake's mainPageIndex, which is 1.
        m_notifier->notify(NC_PAGE_SWITCHED, 0, nullptr, 0);
        QCOMPARE(m_host->calls, (QStringList{QStringLiteral("switchToPage(0)"), QStringLiteral("refreshViewZoom"),
                                             QStringLiteral("programPageSwitched")}));
        // Without clearing, the list for the next notice would still begin with the three calls
        // from the page switch.
        m_host->calls.clear();
        m_notifier->notify(NC_PAGE_LIST_CHANGED, 0, nullptr, 0);
        QCOMPARE(m_host->calls, (QStringList{QStringLiteral("followPageInRunWindow(0)"),
                                             QStringLiteral("fitPageInView"), QStringLiteral("refreshViewZoom")}));
    }

    void unhandledKeysGoBackToTheWindow()
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        // The same press event is sent each time, so it is the number and not the event's own type
        // that chooses: 0 gives a key press, 1 a release, and 2 is accepted without a call.
        for (int param : {0, 1, 2})
            QVERIFY(m_notifier->notify(NC_UNHANDLED_KEY, param, &key, 0));
        QCOMPARE(m_host->calls, (QStringList{QStringLiteral("keyPress(%1)").arg(int(Qt::Key_A)),
                                             QStringLiteral("keyRelease(%1)").arg(int(Qt::Key_A))}));
    }

    // The framework's long job: the page opens, a percentage is reported
    // while it is up and answers whether to go on; once it is over,
    // percentages go on without asking the page.
    void progressRoundTrip()
    {
        QSignalSpy progress(m_notifier.get(), &CFrameworkNotifyController::notifyImageProcessProgress);
        QSignalSpy finished(m_notifier.get(), &CFrameworkNotifyController::notifyImageProcessFinished);
        bool goOn = false;
        QVERIFY(m_notifier->notify(NC_PROGRESS, PROGRESS_OPEN, nullptr, 0));
        // Opening must show the page first and ask for its results second.
        QCOMPARE(m_host->calls, (QStringList{QStringLiteral("showProgressDialog(4)"),
                                             QStringLiteral("pollProgressResults")}));

        // The pointer leads to a bool that the controller fills with whether the job may go on. It
        // starts as false, so true proves that it was written.
        QVERIFY(m_notifier->notify(NC_PROGRESS, 40, &goOn, 0));
        QVERIFY(goOn);
        m_host->pollAnswer = QStringLiteral("cancel");
        QVERIFY(m_notifier->notify(NC_PROGRESS, 60, &goOn, 0));
        QVERIFY(!goOn);
        // The percentage that was answered with a cancel is still announced, so both 40 and 60
        // count.
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(1).at(0).toInt(), 60);

        QVERIFY(m_notifier->notify(NC_PROGRESS, PROGRESS_DONE, nullptr, 0));
        QCOMPARE(finished.size(), 1);
        // Reset to false so that a true is known to be new. The fake still answers "cancel" at
        // this point, so true at 80 also shows that the page was not asked, and the count of
        // progress signals stays at 2.
        goOn = false;
        QVERIFY(m_notifier->notify(NC_PROGRESS, 80, &goOn, 0));
        QVERIFY(goOn);
        QCOMPARE(progress.size(), 2);
        // A percentage may come without a bool to fill, and the notice must still answer true.
        QVERIFY(m_notifier->notify(NC_PROGRESS, 90, nullptr, 0));
    }

    void progressCloseClosesOnlyAShownPage_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("not shown") << false;
    }

    void progressCloseClosesOnlyAShownPage()
    {
        QFETCH(bool, shown);
        // The job is opened in both rows, so they differ only in whether the window reports the
        // page as shown.
        m_notifier->notify(NC_PROGRESS, PROGRESS_OPEN, nullptr, 0);
        m_host->calls.clear();
        m_host->progressShown = shown;
        QVERIFY(m_notifier->notify(NC_PROGRESS, PROGRESS_CLOSE, nullptr, 0));
        QCOMPARE(m_host->calls.contains(QStringLiteral("closeDialog(%1)").arg(QLatin1String(kProgressPage))), shown);
        // Closed: a percentage no longer asks the page.
        m_host->pollAnswer = QStringLiteral("cancel");
        // Begins as false, and a page that was still being asked would keep it there with
        // "cancel"; true can come only from the closed state.
        bool goOn = false;
        m_notifier->notify(NC_PROGRESS, 50, &goOn, 0);
        QVERIFY(goOn);
    }

    void progressQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goOn");
        QTest::newRow("yes") << int(CKVMsgBox::ResultYes) << true;
        QTest::newRow("no") << int(CKVMsgBox::ResultNo) << false;
        // Closing the message box without a choice counts as a refusal, just like No.
        QTest::newRow("closed") << int(CKVMsgBox::ResultClose) << false;
    }

    void progressQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, goOn);
        m_host->messageAnswer = answer;
        // Starts as the opposite of the expected answer, so a controller that never wrote the
        // result would fail in every row.
        bool result = !goOn;
        QVERIFY(m_notifier->notify(NC_PROGRESS, PROGRESS_QUESTION, &result, 0));
        QCOMPARE(result, goOn);
        QVERIFY(m_host->calls.contains(QStringLiteral("showMessage(YESNO)")));
        // A refusal cancels the page as its Cancel would.
        QCOMPARE(m_host->closedWith.size(), goOn ? 0 : 1);
        // The fake kept the results passed to closeDialog, and their modal result must be the text
        // "cancel". With Yes no page is closed and there is nothing to look at.
        if (!goOn)
            QCOMPARE(m_host->closedWith.first().value(QLatin1String(kModalResult)).toString(), QStringLiteral("cancel"));
        // Without an answer to fill nobody is asked.
        m_host->calls.clear();
        QVERIFY(m_notifier->notify(NC_PROGRESS, PROGRESS_QUESTION, nullptr, 0));
        QVERIFY(m_host->calls.isEmpty());
    }

    void maskEditStoresAndAnnounces()
    {
        CKVRootObject *mask = add(OT_IMAGE);
        QStringList order;
        // The handler notes the value stored in the fake at the moment of the signal. "state 2"
        // therefore proves that the window had the new state before listeners were told; the
        // handler below does the same for the type.
        connect(m_notifier.get(), &CFrameworkNotifyController::layerMaskEditStateChanged, this,
                [&] { order << QStringLiteral("state %1").arg(m_host->maskEditState); });
        connect(m_notifier.get(), &CFrameworkNotifyController::layerMaskTypeChanged, this,
                [&] { order << QStringLiteral("type %1").arg(m_host->maskType); });

        // The second number, 2, is the edit state to store, while the mask type is taken from the
        // object itself.
        QVERIFY(m_notifier->notify(NC_MASK_EDIT, MASK_EDIT_BEGIN, mask, 2));
        QCOMPARE(order, (QStringList{QStringLiteral("state 2"), QStringLiteral("type %1").arg(mask->getMaskType())}));
        order.clear();
        // Ending the edit puts both stored values back to -1, again before each signal.
        QVERIFY(m_notifier->notify(NC_MASK_EDIT, MASK_EDIT_END, mask, 0));
        QCOMPARE(order, (QStringList{QStringLiteral("state -1"), QStringLiteral("type -1")}));
        order.clear();
        // Beginning an edit without an object must neither store nor announce anything.
        QVERIFY(m_notifier->notify(NC_MASK_EDIT, MASK_EDIT_BEGIN, nullptr, 2));
        QVERIFY(order.isEmpty());
    }

    // The registry answers an object only while it is still on the page
    // under the same key; else the page's own lookup decides.
    void registeredKeysFollowThePage()
    {
        CKVRootObject *obj = add(OT_IMAGE);
        const QString key = obj->getObjectKey();
        // This notice does two things: it enters the object in the registry under its key and
        // passes the number 7 on to the window as a flag.
        QVERIFY(m_notifier->notify(NC_LAYER_ROW, 0, obj, 7));
        QVERIFY(m_host->calls.contains(QStringLiteral("updateLayerOrChannelItem(7)")));
        QCOMPARE(m_notifier->state().keyRegistry.value(key), obj);
        QCOMPARE(m_notifier->findObjectByKey(key), obj);

        // No notice tells the notifier of the removal, so an entry left in the registry must not
        // be enough for findObjectByKey to answer the object.
        QVERIFY(m_host->page->removeObject(obj, false));
        QCOMPARE(m_notifier->findObjectByKey(key), nullptr);
        QCOMPARE(m_notifier->findObjectByKey(QStringLiteral("no such key")), nullptr);

        // With no page there is nothing to confirm a key against, so the lookup answers null.
        m_host->page = nullptr;
        QCOMPARE(m_notifier->findObjectByKey(key), nullptr);
    }

    void arrangeMovesWithinTheStack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("order");
        // The stack starts as a, b, c from bottom to top and b is moved. One step up already
        // passes c, the only object above it, so up and top both give "acb"; down and bottom
        // likewise give "bac".
        QTest::newRow("top") << int(ARRANGE_TOP) << QStringLiteral("acb");
        QTest::newRow("up") << int(ARRANGE_UP) << QStringLiteral("acb");
        QTest::newRow("down") << int(ARRANGE_DOWN) << QStringLiteral("bac");
        QTest::newRow("bottom") << int(ARRANGE_BOTTOM) << QStringLiteral("bac");
    }

    void arrangeMovesWithinTheStack()
    {
        QFETCH(int, kind);
        QFETCH(QString, order);
        // Gives each object a letter, so the final order can be read back as a short text.
        QMap<CKVRootObject *, QChar> names;
        for (QChar name : QStringLiteral("abc"))
            names.insert(add(OT_IMAGE), name);
        CKVRootObject *middle = m_host->page->getAllObjects(true, false).at(1);
        m_notifier->arrangeObject(middle, kind);
        QString now;
        for (CKVRootObject *obj : m_host->page->getAllObjects(true, false))
            now += names.value(obj);
        QCOMPARE(now, order);
    }

    void arrangeDeleteAsksTheWindow()
    {
        CKVRootObject *obj = add(OT_IMAGE);
        // The fake only notes the deletion, so the object stays on the page and can be used again
        // below. Without an object, or without a page, the window must not be asked at all.
        m_notifier->arrangeObject(obj, ARRANGE_DELETE);
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("doDeleteObj")});
        m_host->calls.clear();
        m_notifier->arrangeObject(nullptr, ARRANGE_DELETE);
        m_host->page = nullptr;
        m_notifier->arrangeObject(obj, ARRANGE_DELETE);
        QVERIFY(m_host->calls.isEmpty());
    }

    // Object settings reach QML as text, and the motion switch the timer;
    // they are read only for a current object and from a well-formed list.
    void objectSettingsPassedOn()
    {
        QSignalSpy values(m_notifier.get(), &CFrameworkNotifyController::objectValueUpdate);
        const QString json = settingsJson();
        // No current object is set yet, so even a well-formed list must be ignored. The const_cast
        // is needed because notify takes a pointer to non-const data.
        m_notifier->notify(NC_OBJECT_SETTINGS, 0, const_cast<QString *>(&json), -1);
        QCOMPARE(values.size(), 0);

        m_notifier->state().currentObject = add(OT_IMAGE);
        const QString broken = QStringLiteral("{\"settings\": [");
        m_notifier->notify(NC_OBJECT_SETTINGS, 0, const_cast<QString *>(&broken), -1);
        QCOMPARE(values.size(), 0);

        m_notifier->notify(NC_OBJECT_SETTINGS, 0, const_cast<QString *>(&json), -1);
        // Four entries go in and three signals come out, since idNoValue has no value and is
        // passed over. True becomes "true", 1.5 becomes "1.5", and the array has no text form and
        // arrives as an empty string.
        QCOMPARE(values.size(), 3);
        QCOMPARE(values.at(0), (QVariantList{QStringLiteral("idMotionPlay"), QStringLiteral("true")}));
        QCOMPARE(values.at(1), (QVariantList{QStringLiteral("idSpeed"), QStringLiteral("1.5")}));
        QCOMPARE(values.at(2), (QVariantList{QStringLiteral("idList"), QString()}));
        // Among the settings only idMotionPlay leads to a window call; the other two stop at the
        // signal.
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("setMotionTimerRunning(true)")});
    }

    // Closing a document releases its objects without a notice: the current
    // object and a motion path's owner then read null, and a later notice
    // that needs the current object finds none instead of reading freed memory.
    void objectsKeptBetweenNoticesGoWithTheirDocument()
    {
        FrameworkNotifyState &state = m_notifier->state();
        state.currentObject = add(OT_IMAGE);
        state.motionPathOwner = add(OT_IMAGE);
        QVERIFY(state.currentObject);
        QVERIFY(state.motionPathOwner);

        m_framework->closeDocument(m_document);
        // The member is replaced as well, so cleanup closes the new document and not the one
        // already closed. The fake's page has to be renewed too, because the old one went with its
        // document.
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_host->page = m_document->getPage(0);
        QVERIFY(!state.currentObject);
        QVERIFY(!state.motionPathOwner);

        QSignalSpy values(m_notifier.get(), &CFrameworkNotifyController::objectValueUpdate);
        const QString json = settingsJson();
        m_notifier->notify(NC_OBJECT_SETTINGS, 0, const_cast<QString *>(&json), -1);
        QCOMPARE(values.size(), 0);
        // The wait for a path is switched on while its owner is already gone. The next object must
        // then be handled without a motion list being set for a missing owner.
        state.motionPathPending = true;
        m_notifier->objectAdded(add(OT_IMAGE));
        QVERIFY(!m_host->calls.contains(QStringLiteral("setMotionList")));
    }

    void teachingSettingsNeedASelection()
    {
        QSignalSpy changed(m_notifier.get(), &CFrameworkNotifyController::eduObjSettingListChanged);
        const QString json = settingsJson();
        m_notifier->notify(NC_TEACHING_SETTINGS, 0, const_cast<QString *>(&json), 0);
        QCOMPARE(changed.size(), 0);
        // The same text is sent twice and the selection is the one thing that changes, so it alone
        // decides whether the signal goes out.
        m_host->selected = add(OT_IMAGE);
        m_notifier->notify(NC_TEACHING_SETTINGS, 0, const_cast<QString *>(&json), 0);
        QCOMPARE(changed.size(), 1);
    }

    void perspectiveCursor_data()
    {
        QTest::addColumn<bool>("perspective");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("call");
        QTest::newRow("not warping") << false << QStringLiteral("perspective_move") << QString();
        QTest::newRow("empty") << true << QString() << QStringLiteral("setArrowCursor");
        // The part after the comma is the angle, and its fraction is cut off, not rounded: 45.6
        // gives 45. With no angle the cursor gets 0.
        QTest::newRow("resize turned") << true << QStringLiteral("perspective_resize,45.6")
                                       << QStringLiteral("setToolCursor(perspective_resize,45)");
        QTest::newRow("resize without angle") << true << QStringLiteral("perspective_resize")
                                              << QStringLiteral("setToolCursor(perspective_resize,0)");
        // An angle is used for the resize cursor only, so the 30 behind perspective_move is
        // dropped and 0 is passed.
        QTest::newRow("other") << true << QStringLiteral("perspective_move,30")
                               << QStringLiteral("setToolCursor(perspective_move,0)");
    }

    void perspectiveCursor()
    {
        QFETCH(bool, perspective);
        QFETCH(QString, text);
        QFETCH(QString, call);
        m_host->perspective = perspective;
        m_notifier->notify(NC_PERSPECTIVE_CURSOR, 0, &text, 0);
        // An empty text in the row means that no call at all is expected, which is the case when
        // the window is not warping.
        QCOMPARE(m_host->calls, call.isEmpty() ? QStringList() : QStringList{call});
    }

    void channelListChanges()
    {
        QVariantList rows{QVariantMap(), QVariantMap()};
        QVariantMap row{{QStringLiteral("name"), QStringLiteral("red")}};
        // The last number decides how the data pointer is read: a list for the update, a map for
        // the appended row. A wrong pairing would read the data as another type.
        m_notifier->notify(NC_CHANNEL_LIST, 0, &rows, CHANNEL_LIST_UPDATE);
        m_notifier->notify(NC_CHANNEL_LIST, 0, &row, CHANNEL_LIST_APPEND_ROW);
        m_notifier->notify(NC_CHANNEL_LIST, 0, nullptr, CHANNEL_LIST_REBUILD);
        m_notifier->notify(NC_CHANNEL_LIST, 0, &row, CHANNEL_LIST_NONE);
        // Two rows give (2,false) and the row with one member gives (1,true). The rebuild passes
        // an empty row without appending, hence (0,false), and CHANNEL_LIST_NONE adds no call.
        QCOMPARE(m_host->calls, (QStringList{QStringLiteral("updateChannelModelData(2,false)"),
                                             QStringLiteral("updateChannelListModel(1,true)"),
                                             QStringLiteral("updateChannelListModel(0,false)")}));
    }

    // A drawn line announced while a motion path is awaited becomes the
    // owner's path; the wait ends with the next object either way.
    void motionPathTakesTheNextDrawnObject()
    {
        CKVRootObject *owner = add(OT_IMAGE);
        CKVRootObject *other = add(OT_IMAGE);
        FrameworkNotifyState &state = m_notifier->state();
        state.motionPathPending = true;
        state.motionPathOwner = owner;
        // The plain object cannot serve as a path, yet it still ends the wait and clears the
        // owner.
        m_notifier->objectAdded(other);
        QVERIFY(!state.motionPathPending);
        QVERIFY(!state.motionPathOwner);
        QVERIFY(!m_host->calls.contains(QStringLiteral("setMotionList")));
        // A notice without an object changes nothing.
        state.motionPathPending = true;
        // Null is not the next object, so the wait must go on.
        m_notifier->objectAdded(nullptr);
        QVERIFY(state.motionPathPending);

        // The first object cleared the owner, so it has to be set again before the second attempt;
        // the wait itself is still on.
        state.motionPathOwner = owner;
        auto *path = new NoticePathObject;
        QVERIFY(m_host->page->addObject(path, QPointF(), false, false));
        m_notifier->objectAdded(path);
        // Only the first three calls are compared, because their order matters here; more calls
        // may follow them.
        QCOMPARE(m_host->calls.mid(0, 3), (QStringList{QStringLiteral("appendMotionRow(%1)").arg(path->getObjectGUID()),
                                                      QStringLiteral("setMotionList"),
                                                      QStringLiteral("doAfterToolChanged(91)")}));
        // The path goes just below its owner, which is selected again.
        QVERIFY(path->getZorder() < owner->getZorder());
        QVERIFY(!state.motionPathPending);
    }

    void geometryNoticeUpdatesPanels()
    {
        CKVRootObject *obj = add(OT_IMAGE);
        m_notifier->notify(NC_GEOMETRY_CHANGED, 0, obj, 0);
        // With 0 as the second number the object's details and its position are both refreshed, in
        // that order. With 1 the details are left alone and only the position is passed on.
        QCOMPARE(m_host->calls, (QStringList{QStringLiteral("updateObjectInfo"), QStringLiteral("notifyObjectPosition")}));
        m_host->calls.clear();
        m_notifier->notify(NC_GEOMETRY_CHANGED, 0, obj, 1);
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("notifyObjectPosition")});
    }

private:
    // Puts a new object on the current page, which keeps it from then on. If the page refuses it,
    // the object is released here and the answer is null, so nothing leaks.
    CKVRootObject *add(int type)
    {
        auto *obj = new NoticeTestObject(type);
        if (!m_host->page->addObject(obj, QPointF(), false, false)) {
            obj->Release();
            return nullptr;
        }
        return obj;
    }

    static QString settingsJson()
    {
        // Covers the value forms that objectSettingsPassedOn checks: a bool, a fraction, an entry
        // without a value, and a list.
        const QJsonArray settings{
            QJsonObject{{QStringLiteral("id"), QStringLiteral("idMotionPlay")}, {QStringLiteral("value"), true}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("idSpeed")}, {QStringLiteral("value"), 1.5}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("idNoValue")}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("idList")}, {QStringLiteral("value"), QJsonArray{1}}},
        };
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("settings"), settings}}).toJson());
    }

    std::unique_ptr<settingtest::StoreFixture> m_store;
    IFramework *m_framework = nullptr;
    // Owned by the framework and closed through it in cleanup. A test that closes the document
    // itself has to store a new one here.
    IDocument *m_document = nullptr;
    std::unique_ptr<FakeNotifyWindow> m_host;
    std::unique_ptr<CLayerListController> m_layers;
    // Declared after the fake and the layer controller it points to. Members are destroyed in
    // reverse order, so it would go first even if cleanup had not run.
    std::unique_ptr<CFrameworkNotifyController> m_notifier;
};

VMC_TEST_CLASS(TestFrameworkNotifyController)
#include "tst_frameworknotify.moc"
