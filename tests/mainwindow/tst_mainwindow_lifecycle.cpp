/*
 * Checks what a CKVMainWindow sets up while it is built and gives back when it is deleted:
 * framework pointers, QML views, context properties and list models. The first three cases build a
 * window of their own, each from a different start state: full program, no framework, no
 * application instance. The two table tests share one window, which sharedWindow() makes on first
 * use and cleanupTestCase() deletes. Qt Test runs the slots in the order they are declared, so the
 * cases that need a bare process come before the ones that leave the program running.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"
#include "ui/ObjectListModel.h"

#include <framework/IFrameworkNotify.h>

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

class TestMainWindowLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void buildsAndTearsDownInOrder()
    {
        // Created before the program starts and still there after the window is deleted, so
        // messages() covers both construction and teardown.
        mwtest::QmlMessageCatcher catcher;
        IFramework *framework = mwtest::startProgram();
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // The path is read now because the settings object is expected to be gone when the file is
        // looked for at the end.
        const QString userSettings = setting->getUserConfigPath();
        // Without this, a file left by an earlier run would let the final exists check pass
        // although nothing was written.
        QFile::remove(userSettings);

        // On the heap, so that the test picks the moment of destruction and can look at the
        // framework afterwards.
        auto *window = new CKVMainWindow;
        QCOMPARE(CKVMainWindow::mainWindow(), window);
        // QCOMPARE needs the same type on both sides, and the cast also gives the address of the
        // IFrameworkNotify base, which need not equal the address of the window itself.
        QCOMPARE(framework->getNotifySink(), static_cast<IFrameworkNotify *>(window));
        QCOMPARE(framework->getAppSetting(), CKVAppSetting::appSettingInterface());
        QVERIFY(framework->getNamedProperty(QStringLiteral("dotsPerInch")).toDouble() > 0);
        QVERIFY(framework->getResourceFile(QStringLiteral("res_clone_icon"))
                    .endsWith(QLatin1String("cursor/image_clone_location.svg")));
        QVERIFY(framework->getResourceFile(QStringLiteral("res_rotate_icon")).endsWith(QLatin1String("cursor/rotate-2x.svg")));
        // Callers get a plain path here, not a file URL.
        QVERIFY(!framework->getResourceFile(QStringLiteral("res_rotate_icon")).startsWith(QLatin1String("file:")));

        // The brush engine is loaded and handed to the framework during construction.
        QVERIFY(window->isPainterResourceLoaded());
        QVERIFY(framework->getPainterEngine() != nullptr);

        // Qt::Dialog is 0x3, the frameless hint 0x800 and the minimize button hint 0x4000,
        // together 0x4803. The mask leaves out other flags the window may carry.
        QCOMPARE(int(window->windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)),
                 0x4803);
        // Four fifths of the screen plus a margin that grows with the ratio, each part cut to a
        // whole number separately. A screen 1920 wide at ratio 1.25 gives 1536 + 100 = 1636.
        const int minWidth = setting->getScreenWidth() * 4 / 5 + int(setting->getObjectWidthRatio() * 80);
        const int minHeight = setting->getScreenHeight() * 4 / 5 + int(setting->getObjectHeightRatio() * 10);
        QCOMPARE(window->minimumSize(), QSize(minWidth, minHeight));

        QQuickWidget *view = window->mainView();
        QVERIFY(view);
        // Ready is expected straight after the constructor, with no event loop run in between, so
        // the page has to load synchronously.
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QVERIFY(view->rootObject());
        QCOMPARE(view->source(), QUrl(QStringLiteral("qrc:///qml/KvMain.qml")));
        QCOMPARE(view->resizeMode(), QQuickWidget::SizeRootObjectToView);

        // The tips view is loaded together with the window but stays hidden. Its size is scaled
        // from 387 by 50 and cut down: a ratio of 1.5 gives 580 by 75.
        QQuickWidget *tips = window->portraitEditTipsView();
        QVERIFY(tips);
        QCOMPARE(tips->status(), QQuickWidget::Ready);
        QVERIFY(tips->isHidden());
        QCOMPARE(tips->geometry(), QRect(0, 0, int(setting->getObjectWidthRatio() * 387),
                                         int(setting->getObjectHeightRatio() * 50)));

        // Lets work that was queued during construction run first, so that warnings it raises are
        // counted by the two checks below.
        QCoreApplication::processEvents();
        QVERIFY2(window->qmlWarnings().isEmpty(), qPrintable(window->qmlWarnings().join('\n')));
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));

        // The window goes while the framework still runs; stopProgram() comes last because the
        // checks below still read from the framework pointer.
        delete window;
        QVERIFY(CKVMainWindow::mainWindow() == nullptr);
        // Deleting the window must clear these pointers, or the framework would keep addresses of
        // destroyed objects.
        QVERIFY(framework->getNotifySink() == nullptr);
        QVERIFY(framework->getPainterEngine() == nullptr);
        // The settings store went last and wrote the user settings.
        QVERIFY(CKVAppSetting::appSettingInterface() == nullptr);
        QVERIFY(QFile::exists(userSettings));
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));
        mwtest::stopProgram();
    }

    // A window can be built with no framework at all. This relies on the previous case having
    // stopped the program.
    void buildsWithoutFramework()
    {
        // No startProgram() call comes before the window here, so the test sets the installation
        // folder itself.
        CKVAppSetting::setInstallationFolder(vmctest::binDir());
        QVERIFY(GetFramework() == nullptr);
        CKVMainWindow window;
        QCOMPARE(window.mainView()->status(), QQuickWidget::Ready);
        // With no framework and no document these lookups must answer null instead of failing.
        QVERIFY(window.getCurrentPage() == nullptr);
        QVERIFY(window.getSelectedObject() == nullptr);
        QVERIFY(window.findObjectByKey(QStringLiteral("1")) == nullptr);
        QVERIFY(window.isPainterResourceLoaded());
    }

    // Without an initialised application instance its controllers are published
    // as null and the block model, which only that controller has, not at all.
    void controllersMayBeMissing()
    {
        // Drops an instance that an earlier case may have left, so the window really starts
        // without its controllers.
        CKVAppInstance::ReleaseInstance();
        CKVAppSetting::setInstallationFolder(vmctest::binDir());
        {
            // The inner scope destroys the window before the instance is released again below.
            CKVMainWindow window;
            QQmlContext *context = window.mainView()->rootContext();
            for (const char *name : {"multiPageModel", "fileRecordsModel", "AIGCBaseInfo", "RTAIGCListModel"}) {
                const QVariant value = context->contextProperty(QLatin1String(name));
                // A name published as a null pointer gives a valid QVariant holding null, while a
                // name that was not published gives an invalid one. The two conditions together
                // accept only the first case.
                QVERIFY2(value.isValid() && !value.value<QObject *>(), name);
            }
            QVERIFY(!context->contextProperty(QStringLiteral("blockTypeModel")).isValid());
        }
        // Leaves no instance behind, so sharedWindow() starts from a known state when it calls
        // startInstance().
        CKVAppInstance::ReleaseInstance();
    }

    // Each name becomes a row of its own, so a failure reports exactly which property is missing.
    void contextPropertiesArePublished_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"appTranslator", "appInstance", "appSetting", "localCache", "funcParamController",
                                 "appMainWindow", "layerController", "objectListModel", "layerSelectedModel",
                                 "documentListModel", "mtoolTip", "photoListModel", "audioListModel",
                                 "videoListModel", "allPluginsModel", "recentPluginsModel", "adjustPenListModel",
                                 "historyListModel", "psdPlugins", "toningUIControl", "adjustLayerUIControl",
                                 "layerStyleUIControl", "warpUIControl", "layerListController", "textFontModel",
                                 "aiimageListModel", "aiimageItemModel", "puzzleSmartListModel",
                                 "puzzleSmartItemModel", "puzzleCreativeListModel", "puzzleCreativeItemModel",
                                 "stickerListModel", "stickerItemModel", "newCreateListModel", "newCreateItemModel",
                                 "onlineTemplateListModel", "onlineTemplateItemModel", "onlineImageListModel",
                                 "onlineImageItemModel", "magicListModel", "magicItemModel", "frameListModel",
                                 "frameItemModel", "onlineTextureListModel", "onlineTextureItemModel",
                                 "maskListModel", "maskItemModel", "smartListModel", "smartItemModel",
                                 "creativeListModel", "creativeItemModel", "onlineVectorgraphListModel",
                                 "onlineVectorgraphItemModel", "animationListModel", "animationItemModel",
                                 "onlineAudioListModel", "onlineAudioItemModel", "spritesListModel",
                                 "spritesItemModel", "textMaterialClassModel", "textMaterialClassTextModel",
                                 "textMaterialListModel", "textMaterialItemModel", "aitextClassModel",
                                 // The application instance's controllers and the models they own.
                                 "platformAPI", "packageDownload", "eduController", "soundController",
                                 "soundMaterial", "textToSpeechController", "videoController", "vpController",
                                 "animatedController", "multiPageController", "multiPageModel",
                                 "multiPageSelectedModel", "fileRecordsModel", "urSaveTaskScheduler",
                                 "AIGCController", "AIGCBaseInfo", "AIGCStyleModel", "AIGCStyleModelTurbo",
                                 "frontendController", "ZoToolController", "ZoRTAIController", "pcAITaskScheduler",
                                 "pcAITaskSchedulerSetting", "RTAIGCListModel", "SlicingController",
                                 "blockTypeModel"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void contextPropertiesArePublished()
    {
        QFETCH(QString, name);
        // The first row to get here builds the shared window; the later rows only read from its
        // context.
        QQmlContext *context = sharedWindow()->mainView()->rootContext();
        const QVariant value = context->contextProperty(name);
        // The first check catches a name that was not published, the second one that was published
        // as null. The controllers are set here because sharedWindow() starts the instance before
        // the window.
        QVERIFY2(value.isValid(), qPrintable(name));
        QVERIFY2(value.value<QObject *>() != nullptr, qPrintable(name));
    }

    // The order of the names in a list counts, because a name's position gives its role number.
    // For the documents, restore is 257, name 258 and channelName 262.
    void listModelsHaveTheirRoles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("roles");
        QTest::newRow("documents") << "documentListModel" << "restore,name,path,modify,colorspace,channelName";
        QTest::newRow("history") << "historyListModel" << "action_index,action_name,action_done";
        QTest::newRow("text items") << "textMaterialItemModel"
                                    << "id,sname,content,file,url,label,jsonPath,likeCount,downloadCountv,flag,subList";
        QTest::newRow("sound items") << "onlineAudioItemModel"
                                     << "id,sname,content,file,ofile,url,label,jsonPath,likeCount,downloadCount,flag,"
                                        "subList,playstate";
        QTest::newRow("new document") << "newCreateItemModel"
                                      << "bgColor,desc,direction,dpi,dpiUnit,w,h,icon,name,sizeUnit,title,colorMode";
        QTest::newRow("classes") << "aitextClassModel" << "cid,sort,parentid,cname,iconname,ename,limit";
    }

    void listModelsHaveTheirRoles()
    {
        QFETCH(QString, name);
        QFETCH(QString, roles);
        // The cast gives null both for a missing property and for an object of another class, so
        // one check covers both.
        auto *model = qobject_cast<CObjectListModel *>(
            sharedWindow()->mainView()->rootContext()->contextProperty(name).value<QObject *>());
        QVERIFY(model);
        // The roles must be known while the model is still empty, since QML delegates bind to them
        // by name.
        QCOMPARE(model->rowCount(), 0);
        const QHash<int, QByteArray> names = model->roleNames();
        const QStringList expected = roles.split(QLatin1Char(','));
        // Catches surplus roles, which the loop below would not notice because it only walks the
        // expected names.
        QCOMPARE(names.size(), expected.size());
        // Custom roles start one above Qt::UserRole, which is 256, so entry i has the number 257 +
        // i.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(QString::fromUtf8(names.value(257 + i)), expected.at(i));
    }

    void cleanupTestCase()
    {
        // The pointer is still null when no table test ran, for example when a single case was
        // picked on the command line, and then there is no program to stop.
        if (m_window) {
            delete m_window;
            mwtest::stopProgram();
        }
    }

private:
    // One window for the table tests, built on first use.
    CKVMainWindow *sharedWindow()
    {
        // The order matters: the instance comes first, as a window built without it publishes null
        // controllers.
        if (!m_window) {
            mwtest::startInstance();
            mwtest::startProgram();
            m_window = new CKVMainWindow;
        }
        return m_window;
    }

    // Null until sharedWindow() is first called; owned by this class and deleted in
    // cleanupTestCase().
    CKVMainWindow *m_window = nullptr;
};

// The include below brings in the moc output, needed because the Q_OBJECT class is declared in
// this source file.
VMC_TEST_CLASS(TestMainWindowLifecycle)
#include "tst_mainwindow_lifecycle.moc"
