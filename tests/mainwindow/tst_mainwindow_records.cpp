/*
 * Checks the values a new CKVMainWindow exposes as properties and how it merges the records
 * written back to it. One window is shared by the whole class and Qt Test runs the slots in
 * declaration order, so the tests of default values come before those that write. User records are
 * followed furthest: they are merged in the window, stored by its writer object and read back
 * through a second CUserRecordManage. The remaining tests cover the shape defaults in the
 * settings, the function name filter, start-up arguments and page switching.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "util/UserRecordManage.h"
#include "mainwindow/KVMainWindow.h"
#include "util/UtilFunction.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a colour entry in the form the window stores, with the alpha kept apart from the colour
// name. Maps are compared whole, so a difference in any of the three keys fails the test.
QVariantMap colour(const QString &name, int alpha)
{
    return {{QStringLiteral("color"), name}, {QStringLiteral("alpha"), alpha}, {QStringLiteral("enable"), true}};
}

} // namespace

class TestMainWindowRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startProgram();
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        // This also destroys the window's child objects, among them the record writer used in
        // userRecordMergesGroupByGroup, before the program stops.
        delete m_window;
        mwtest::stopProgram();
    }

    void propertyDefaults_data()
    {
        // The expected value is a QVariant so that one test function can compare maps, strings,
        // numbers and flags.
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");
        const QVariantMap docInfo{{QStringLiteral("docWidth"), 1280}, {QStringLiteral("docHeight"), 720},
                                  {QStringLiteral("docRatio"), 300}, {QStringLiteral("docBgColor"), QStringLiteral("white")},
                                  {QStringLiteral("docColorSpace"), 0}};
        const QVariantMap selectionInfo{{QStringLiteral("pixels"), 0}, {QStringLiteral("percent"), 0},
                                        {QStringLiteral("color"), QString()}, {QStringLiteral("position"), QString()},
                                        {QStringLiteral("size"), QStringLiteral("(0,0)")}};
        QTest::newRow("docInfo") << QByteArray("docInfo") << QVariant(docInfo);
        QTest::newRow("selectionInfo") << QByteArray("selectionInfo") << QVariant(selectionInfo);
        // Computed at run time, because the default picture folder depends on the machine.
        QTest::newRow("curDirectory") << QByteArray("curDirectory") << QVariant(UtilFunction::getDefaultPictureDir());
        QTest::newRow("saveDirectory") << QByteArray("saveDirectory") << QVariant(QString());
        // The name is both the row label and the property to read, so a failing row names its
        // property.
        for (const char *name : {"runCache", "objInfo", "shapeAttribute", "textAttribute", "arttextAttribute",
                                 "phantomAttribute", "penAttribute", "shadowAttribute"})
            QTest::newRow(name) << QByteArray(name) << QVariant(QVariantMap());
        QTest::newRow("layerMaskEditState") << QByteArray("layerMaskEditState") << QVariant(-1);
        QTest::newRow("layerMaskType") << QByteArray("layerMaskType") << QVariant(-1);
        QTest::newRow("isEduVersion") << QByteArray("isEduVersion") << QVariant(false);
        for (const char *name : {"isEnableEnglishObj", "isEnableVideoObj", "isEnableEqscribeObj",
                                 "isEnableVisualProgramming", "isEnableObjectMotion", "isEnableSound",
                                 "supportVideoExport", "isBeMaximized"})
            QTest::newRow(name) << QByteArray(name) << QVariant(true);
        QTest::newRow("playRangeFrom") << QByteArray("playRangeFrom") << QVariant(1);
        // The default end, -1, lies below the default start, 1, so readers of the range cannot
        // assume that from is less than or equal to to.
        QTest::newRow("playRangeTo") << QByteArray("playRangeTo") << QVariant(-1);
        QTest::newRow("playRangeMax") << QByteArray("playRangeMax") << QVariant(1);
        QTest::newRow("vpAnimatedType") << QByteArray("vpAnimatedType") << QVariant(-1);
        for (const char *name : {"isSignOrBezierpen", "isVectorObject", "hideVPPanel", "extendVPPanel",
                                 "isPerspectiveWarp"})
            QTest::newRow(name) << QByteArray(name) << QVariant(false);
        QTest::newRow("mainPageIndex") << QByteArray("mainPageIndex") << QVariant(0);
        QTest::newRow("selectObjCount") << QByteArray("selectObjCount") << QVariant(0);
    }

    void propertyDefaults()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        QCOMPARE(m_window->property(property.constData()), expected);
    }

    void englishEditionFlagComesFromTheSettings()
    {
        // The expected value is read from the settings instead of being fixed, so the test holds
        // for either edition.
        QCOMPARE(m_window->property("isEnglishSystem").toBool(), CKVAppSetting::GetInstance()->isEnVersion());
    }

    void colourRecordWithoutStoredRecord()
    {
        // These defaults hold only until something writes a colour;
        // writesFromQmlMergeWithoutSignals later turns linecolor green in the same window.
        const QVariantMap colors = m_window->colorInfo();
        for (const char *key : {"canvascolor", "effectcolor", "imgbgfillcolor", "textfillcolor", "canvasfillcolor",
                                "puzzleFill", "puzzleFillcanva", "puzzleFillimage", "linecolor", "pencolor",
                                "fontcolor", "sing_color", "binarycolor0"})
            QCOMPARE(colors.value(QLatin1String(key)).toMap(), colour(QStringLiteral("red"), 255));
        // The separate alpha is not derived from the colour: "transparent" comes with 255, while
        // the two fill colours below have 0 in both places and still keep their red channel.
        QCOMPARE(colors.value(QStringLiteral("binarycolor1")).toMap(), colour(QStringLiteral("transparent"), 255));
        QCOMPARE(colors.value(QStringLiteral("outlinecolor")).toMap(), colour(QStringLiteral("#00000000"), 0));
        QCOMPARE(colors.value(QStringLiteral("fillcolor")).toMap(), colour(QStringLiteral("#00FF0000"), 0));
        QCOMPARE(colors.value(QStringLiteral("sign_fillcolor")).toMap(), colour(QStringLiteral("#00FF0000"), 0));
        // Thirteen keys in the loop and four checked singly make 17, so an additional key fails
        // here even though no line names it.
        QCOMPARE(colors.size(), 17);
    }

    void writesFromQmlMergeWithoutSignals()
    {
        QSignalSpy runSpy(m_window, &CKVMainWindow::updateRunCache);
        QSignalSpy colorSpy(m_window, &CKVMainWindow::updateColorInfo);
        // setProperty returns true only for a property the class declares, so these checks also
        // catch a misspelled name, which Qt would otherwise add as a dynamic property.
        QVERIFY(m_window->setProperty("runCache", QVariantMap{{QStringLiteral("a"), 1}}));
        QVERIFY(m_window->setProperty("runCache", QVariantMap{{QStringLiteral("b"), 2}}));
        QCOMPARE(m_window->runCache(), (QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}));

        // Only the entry whose key sorts first is taken.
        const QVariantMap two{{QStringLiteral("pencolor"), colour(QStringLiteral("blue"), 10)},
                              {QStringLiteral("linecolor"), colour(QStringLiteral("green"), 20)}};
        // QVariantMap orders its keys, so linecolor comes before pencolor although it is listed
        // second. The green entry is stored, and pencolor keeps its default red with alpha 255.
        QVERIFY(m_window->setProperty("colorInfo", two));
        QCOMPARE(m_window->colorInfo().value(QStringLiteral("linecolor")).toMap(), colour(QStringLiteral("green"), 20));
        QCOMPARE(m_window->colorInfo().value(QStringLiteral("pencolor")).toMap(), colour(QStringLiteral("red"), 255));
        const QVariantMap before = m_window->colorInfo();
        // An empty map has no first entry to take; the write is still accepted and must leave the
        // record as it was.
        QVERIFY(m_window->setProperty("colorInfo", QVariantMap()));
        QCOMPARE(m_window->colorInfo(), before);

        QVERIFY(m_window->setProperty("objInfo", QVariantMap{{QStringLiteral("PosX"), 3}}));
        // A key written again takes the later value, so PosX goes from 3 to 4 while PosY is added.
        QVERIFY(m_window->setProperty("objInfo", QVariantMap{{QStringLiteral("PosX"), 4}, {QStringLiteral("PosY"), 5}}));
        QCOMPARE(m_window->objInfo(), (QVariantMap{{QStringLiteral("PosX"), 4}, {QStringLiteral("PosY"), 5}}));
        // Both spies were attached before the first write, so the zero counts span all the writes
        // above.
        QCOMPARE(runSpy.count(), 0);
        QCOMPARE(colorSpy.count(), 0);
    }

    void userRecordMergesGroupByGroup()
    {
        // The window's writer thread takes the pending record whenever a merge
        // wakes it, so the test never takes it itself: it stops the writer and
        // reads back what the writer stored.
        auto *writer = m_window->findChild<CUserRecordManage *>();
        // The writer is looked up by type among the window's children; the pointer is borrowed and
        // must not be deleted here.
        QVERIFY(writer);

        m_window->setUserOperRecord({{QStringLiteral("localpic"),
                                      QVariantMap{{QStringLiteral("curdir"), QStringLiteral("/old")},
                                                  {QStringLiteral("other"), 7}}}});
        // The merge goes one level into a group: this write names only curdir, so "/old" becomes
        // "/new" while other keeps its 7.
        m_window->setUserOperRecord(
            {{QStringLiteral("localpic"), QVariantMap{{QStringLiteral("curdir"), QStringLiteral("/new")}}},
             {QStringLiteral("flat"), QStringLiteral("not a group")}});
        const QVariantMap localpic = m_window->userOperRecord().value(QStringLiteral("localpic")).toMap();
        QCOMPARE(localpic.value(QStringLiteral("curdir")).toString(), QStringLiteral("/new"));
        QCOMPARE(localpic.value(QStringLiteral("other")).toInt(), 7);
        // A group given as something else than a map adds an empty group.
        QCOMPARE(m_window->userOperRecord().value(QStringLiteral("flat")), QVariant(QVariantMap()));

        // Stopping writes what is pending and leaves nothing pending.
        writer->stopManage();
        QVariantMap pending;
        // False means that there was nothing to take, which shows that stopManage wrote the
        // pending changes before it returned.
        QVERIFY(!m_window->takePendingUserOperRecord(pending));
        QVariantMap stored;
        // The first callback reports nothing pending, so this second manager has no changes of its
        // own to write. The other one collects what is loaded into stored, which it captures by
        // reference, so stored must be declared before the reader and outlive it.
        CUserRecordManage reader([](QVariantMap &) { return false; },
                                 [&stored](const QVariantMap &changes) { CUserRecordManage::mergeRecord(stored, changes); });
        reader.loadUserRecord();
        // Comparing the whole group shows that both the replaced and the kept entry reached the
        // storage, not just the window's memory.
        QCOMPARE(stored.value(QStringLiteral("localpic")).toMap(), localpic);
        QCOMPARE(stored.value(QStringLiteral("flat")), QVariant(QVariantMap()));
    }

    void userRecordReachesTheUtilities()
    {
        // The setter is static and is given no window, yet the window's record has to contain the
        // dirparams group afterwards. Only the presence of the group is checked, not the path
        // inside it.
        UtilFunction::setDownloadDir(QStringLiteral("/tmp/downloads-test"));
        QCOMPARE(UtilFunction::getDownloadDir(), QStringLiteral("/tmp/downloads-test"));
        QVERIFY(m_window->userOperRecord().contains(QStringLiteral("dirparams")));
    }

    void shapeTypeDefaultsReachTheSettings()
    {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const QList<QString> names = setting->getShapeTypeNames();
        // Without this check an empty list would skip the loop and the test would pass having
        // compared nothing.
        QVERIFY(!names.isEmpty());
        for (int i = 0; i < names.size(); ++i) {
            const QVariantMap attributes = setting->getShapeTypeAttributes(i);
            QCOMPARE(attributes.size(), 43);
            // The position in the name list doubles as the shape type number, so reordering the
            // names would change the type that each one stands for.
            QCOMPARE(attributes.value(QStringLiteral("shapeType")), QVariant(i));
            QCOMPARE(attributes.value(QStringLiteral("sides")), QVariant(5));
            QCOMPARE(attributes.value(QStringLiteral("stroke_color")), QVariant(QStringLiteral("#ff000000")));
            QCOMPARE(attributes.value(QStringLiteral("lock")), QVariant(true));
            QCOMPARE(attributes.value(QStringLiteral("fillParams")).toMap().value(QStringLiteral("mFillIndex")),
                     QVariant(1));
        }
    }

    void supportedFunctions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("supported");
        for (const char *name : {"warp", "newFreeWarp", "channel", "thread_render", "alpha_spot_channel", "control_warp"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        // The filter works by exclusion: a name it does not know, such as "anything", counts as
        // supported. It is also case-sensitive, since "Warp" passes while "warp" is refused.
        for (const char *name : {"plugin", "gmic", "filter_quick_tune", "anything", "Warp"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
    }

    void supportedFunctions()
    {
        QFETCH(QString, name);
        QFETCH(bool, supported);
        QCOMPARE(m_window->isSupportFunction(name), supported);
    }

    void startUpArguments()
    {
        QSignalSpy opened(m_window, &CKVMainWindow::menuFileOpenDocumet);
        // Three paths go in and two signals come out: the .xyz file is passed over without
        // stopping the loop, and the images are announced in argument order.
        m_window->processArgument({QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/notes.xyz"),
                                   QStringLiteral("/tmp/b.jpg")});
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("/tmp/a.png"));
        QCOMPARE(opened.at(1).at(0).toString(), QStringLiteral("/tmp/b.jpg"));

        m_window->setProcessArgumentWait(true);
        // Asking for a wait at this point still reads back as false. The call after it then has to
        // return, or the test would hang.
        QVERIFY(!m_window->isProcessArgumentWait());
        m_window->waitProcessArgument();
    }

    void pageIndexSwitches()
    {
        QSignalSpy changed(m_window, &CKVMainWindow::mainPageChanged);
        // Only the first call emits, moving the index from 0 to 1. The second repeats the current
        // page, and 9 is refused, leaving the index at 1.
        m_window->setPageIndex(1);
        m_window->setPageIndex(1);
        m_window->setPageIndex(9);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_window->mainPageIndex(), 1);
        // Puts the shared window back on its initial page.
        m_window->setPageIndex(0);
    }

private:
    // Created in initTestCase and owned by this class until cleanupTestCase deletes it; values
    // written by one test stay visible to the next.
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowRecords)
#include "tst_mainwindow_records.moc"
