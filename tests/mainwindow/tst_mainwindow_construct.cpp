/*
 * Checks what CKVMainWindow has in place once it is constructed and what is gone once it is
 * deleted. One window is built for the run and shared by the tests, which compare its signal
 * connections, context properties, cursors and helper windows with expected values. Sender names
 * in the connection table are turned into live objects through the singletons, the application
 * instance or the window's children, and their connections are read without emitting a signal. The
 * teardown test deletes the shared window, so it has to remain the last test.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "ai/AIGCController.h"
#include "app/KVAppInstance.h"
#include "app/URSaveTaskScheduler.h"
#include "ai/FuncParamManage.h"
#include "batch/ActionReplayManager.h"
#include "batch/BatchProcess.h"
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowUsageRecordImage.h"
#include "materials/MaterialController.h"
#include "media/KVSoundMaterial.h"
#include "net/update/FileDownloadController.h"
#include "net/MainController.h"
#include "ui/KVTooltip.h"
#include "ui/MaterialListToolbar.h"
#include "ui/PopupTool.h"
#include "viewer/MainWindow.h"
#include "web/FrontendController.h"
#include "web/HttpApi.h"
#include "web/KVPackageDownloadController.h"
#include "util/ShortCutKeyManage.h"
#include "web/ZoBuryingPointController.h"
#include "util/UsageEvent.h"

#include <QDir>
#include <QtConcurrent>
#include <QMetaMethod>
#include <QUrl>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

// QObject::isSignalConnected is protected; its member pointer is not.
struct SignalPeek : QObject
{
    // An unknown signal and an unconnected one both give false. The caller checks first that the
    // signal exists, so its failure messages can tell the two apart.
    static bool connected(const QObject *sender, const char *signature)
    {
        const QMetaObject *meta = sender->metaObject();
        // The lookup compares text, so the signature must be in Qt's normalized form, without
        // extra spaces or const references.
        const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
        if (index < 0)
            return false;
        // Access is checked where the member pointer is formed, and naming it through the derived
        // struct is allowed here. The pointer's type is still that of a QObject member, so it can
        // be applied to an object that is not a SignalPeek.
        bool (QObject::*peek)(const QMetaMethod &) const = &SignalPeek::isSignalConnected;
        return (sender->*peek)(meta->method(index));
    }
};

} // namespace

// Qt Test runs the slots in the order they are declared, and the window's state carries over from
// one to the next.
class TestMainWindowConstruct : public QObject
{
    Q_OBJECT

    CKVMainWindow *m_window = nullptr;

    // Turns a name from the data table into the live object, looked up when the row runs. An
    // unknown name and an object that was not created both give null, which the test reports as a
    // sender that does not exist.
    QObject *sender(const QString &name) const
    {
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        if (name == QLatin1String("settings"))
            return CKVAppSetting::GetInstance();
        if (name == QLatin1String("funcParams"))
            return CFuncParamManage::GetInstance();
        if (name == QLatin1String("httpApi"))
            return m_window->findChild<CHttpApi *>();
        if (name == QLatin1String("viewer"))
            return m_window->findChild<MainWindow *>();
        if (name == QLatin1String("materials"))
            return instance->getMaterialController();
        // The shared pointer returned here is dropped at once, so the raw pointer is valid only
        // because the controller is held elsewhere.
        if (name == QLatin1String("downloads"))
            return FileDownloadController::GetInstance().get();
        if (name == QLatin1String("popup"))
            return m_window->findChild<CPopupTool *>();
        if (name == QLatin1String("window"))
            return m_window;
        if (name == QLatin1String("batch"))
            return CBatchProcess::existingInstance();
        if (name == QLatin1String("sound"))
            return instance->getSoundMaterial();
        if (name == QLatin1String("instance"))
            return instance;
        if (name == QLatin1String("ai"))
            return instance->getAIGCController();
        if (name == QLatin1String("network"))
            return instance->getMainController();
        if (name == QLatin1String("application"))
            return qApp;
        if (name == QLatin1String("frontend"))
            return instance->getFrontendController();
        if (name == QLatin1String("bearer")) {
            // By class name: the class is deprecated in Qt 5.15.
            for (QObject *child : m_window->children()) {
                // inherits compares class names as text along the inheritance chain, so this file
                // needs neither the header nor the type.
                if (child->inherits("QNetworkConfigurationManager"))
                    return child;
            }
            return nullptr;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // The program and the application instance are started before the window, so their
        // controllers are there when it is built. The window is not shown in this class.
        mwtest::startProgram();
        mwtest::startInstance();
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        // After the teardown test the pointer is null and this does nothing. When only some tests
        // are run, the window is still here and is deleted now, before the program stops.
        delete m_window;
        mwtest::stopProgram();
    }

    void signalIsConnected_data()
    {
        QTest::addColumn<QString>("senderName");
        QTest::addColumn<QString>("signal");
        // Signatures are kept as text, so a signal that was renamed or got other arguments fails
        // its row at run time instead of stopping the build.
        const QList<QPair<const char *, const char *>> rows = {
            {"settings", "showToolBarChanged(bool)"},
            {"settings", "desktopSizeChanged(QSize,QSize)"},
            {"funcParams", "loadSysFuncParamFinished()"},
            {"httpApi", "notifyEndReportSysInfo()"},
            {"viewer", "browserBtnPressed(int)"},
            {"viewer", "setCurBrowserImageFileName(QString)"},
            {"viewer", "setDropImageName(QString)"},
            {"materials", "notifyUpdateMaterialModel(QString,QString,QString,int,QJsonArray)"},
            {"materials", "notifyUpdateMaterialModelProperty(QString,QString,QString,QString,int)"},
            {"materials", "notifyMessageSendResult(QString,QString,QString,int)"},
            {"materials", "notifyMaterialDownloadFinished(QString,QString,QString,QString,QString,bool)"},
            {"downloads", "downloadTest(QString,QString,QString,QString)"},
            {"popup", "selectionShapeChanged(QString,QString,QString,QString)"},
            {"window", "notifyTextLayerOption()"},
            {"window", "notifyInsertPsdLayerFinish(QString,bool)"},
            {"window", "notifyInsertPsdLayerCanceled()"},
            {"window", "notifyinsertPsdFile(IKvPage*,QImageEx*,int,int,int,QString)"},
            {"window", "notifyInsertPdfImage(IKvPage*,QImageEx*,QString,bool)"},
            {"window", "notifyPdfDocumentCount()"},
            {"window", "notifyCreatePdfDoc()"},
            {"window", "notifyShowMessage(QString)"},
            {"window", "notifyInsertEpsImage(QImageEx*,QString,QString,QString,int)"},
            {"window", "notifyInsertEpsObject(QString,bool,QString,QImageEx*)"},
            {"batch", "notifyShowMessage(QString)"},
            {"batch", "notifyShowOpenMessage(QString,QString)"},
            {"sound", "analizedResult(bool,QString,int,QString,qint64)"},
            {"sound", "isPlayingChanged(bool,QString,int,QString)"},
            {"instance", "updateUserMessage(QJsonArray)"},
            {"instance", "replyRetouchSkin(int,QJsonObject)"},
            {"ai", "replyAIGCTxtGenerateImg(int,QJsonObject)"},
            {"ai", "replyAIGCImgGenerateImg(int,QJsonObject)"},
            {"ai", "replyAiRecognitionFilling(int,QJsonObject)"},
            {"ai", "notifyMessage(QString)"},
            {"application", "focusWindowChanged(QWindow*)"},
            {"bearer", "onlineStateChanged(bool)"},
            {"frontend", "sigCheckHttpStatusFinished(bool)"},
            // The application instance's account, phone-transfer and user-message answers.
            {"network", "userLogin(bool,int,QString,QString,QString)"},
            {"network", "userInfo(bool,int,QString,QString)"},
            {"network", "userRegister(bool,int)"},
            {"network", "userUnregister(bool,int)"},
            {"network", "fileSendReponse(QString,int)"},
            {"network", "fileSendRequest(QString,QString,QString,int,QString,QString,bool)"},
            {"network", "downloadFinish(QString,bool,QString)"},
            {"network", "p2pConnected(QString,bool)"},
            {"network", "addSendFile(CSendFileItem,bool)"},
            {"network", "addSendFiles(QList<CSendFileItem>)"},
            {"network", "updateSendFile(CSendFileItem)"},
            {"network", "removeSendFile(QString)"},
            {"network", "clearSendFiles()"},
            {"network", "uploadRequest(QString,QString,QString,QString)"},
            {"network", "updateUserInfo(QString,bool,QString)"},
            {"network", "userMessage(int,QJsonArray)"},
            {"network", "replyViewUserMessage(int)"},
            {"network", "boxLoginErr(int)"},
        };
        for (const auto &row : rows) {
            // Both parts go into the row name, such as "viewer browserBtnPressed(int)", so a
            // failure names the sender as well as the signal, and notifyShowMessage(QString) of
            // the window differs from that of the batch object.
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(row.first), QLatin1String(row.second))))
                << QString::fromLatin1(row.first) << QString::fromLatin1(row.second);
        }
    }

    void signalIsConnected()
    {
        QFETCH(QString, senderName);
        QFETCH(QString, signal);
        // The checks go from the object to the signal to the connection, so a failure shows which
        // of the three is missing.
        QObject *object = sender(senderName);
        QVERIFY2(object, qPrintable(senderName + QStringLiteral(" does not exist")));
        QVERIFY2(object->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(qPrintable(signal)).constData()) >= 0,
                 qPrintable(signal + QStringLiteral(" is not a signal of ") + senderName));
        // True as soon as there is one receiver. It does not tell which object or slot that is.
        QVERIFY(SignalPeek::connected(object, qPrintable(signal)));
    }

    // The package controller takes the download results as well as the window.
    void packageControllerHearsTheDownloads()
    {
        CKVPackageDownloadController *packages = CKVAppInstance::GetInstance()->getPackageDownloadController();
        QVERIFY(packages);
        // Comparing the pointers shows that the package controller uses the one shared download
        // controller and not one of its own.
        QCOMPARE(packages->downloadController(), FileDownloadController::GetInstance().get());
    }

    // Off line, or a probe's answer, reaches the front end as it is; on line in
    // online mode the partner pages are probed first (not available yet, so no
    // status is claimed).
    void networkStateReachesTheFrontEnd_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("state");
        QTest::addColumn<bool>("probesFirst");
        // The expected result of the "online" row depends on the mode the program runs in, so it
        // is read here. In online mode that row expects no status signal, otherwise one that
        // carries true.
        const bool onlineMode = CKVAppSetting::GetInstance()->isOnlineMode();
        QTest::newRow("offline") << "upSallowenNetWork" << false << false;
        QTest::newRow("online") << "upSallowenNetWork" << true << onlineMode;
        QTest::newRow("probe reached") << "onCheckHttpStatusFinished" << true << false;
        QTest::newRow("probe failed") << "onCheckHttpStatusFinished" << false << false;
    }

    void networkStateReachesTheFrontEnd()
    {
        QFETCH(QString, slot);
        QFETCH(bool, state);
        QFETCH(bool, probesFirst);
        QSignalSpy spy(m_window, SIGNAL(notifyUpNetWorkStatus(bool)));
        // Called by name, so a missing slot makes the call return false. The direct connection
        // runs the slot before the call returns, which lets the spy be read on the next line
        // without waiting.
        QVERIFY(QMetaObject::invokeMethod(m_window, qPrintable(slot), Qt::DirectConnection, Q_ARG(bool, state)));
        // The count is exact, so a status that is sent twice fails as well as one that is missing.
        QCOMPARE(spy.count(), probesFirst ? 0 : 1);
        if (!probesFirst)
            QCOMPARE(spy.first().first().toBool(), state);
    }

    // The records are read when the records store is made: the home page shows
    // its "Recent projects" heading, and "none yet" only while the list is empty.
    void homeShowsTheReadRecents()
    {
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        QQuickItem *home = nullptr;
        // The home page is recognised by its recordsLoaded property, since its QML type has no C++
        // class to search for. The first match is used.
        for (QQuickItem *item : root->findChildren<QQuickItem *>()) {
            if (item->metaObject()->indexOfProperty("recordsLoaded") >= 0) {
                home = item;
                break;
            }
        }
        QVERIFY(home);
        QCOMPARE(home->property("recordsLoaded").toBool(), true);
        const QVariant records = home->property("records");
        // The property holds a plain object pointer. The cast gives null if it is not an item
        // model, and the check below stops the test there.
        auto *model = qobject_cast<QAbstractItemModel *>(records.value<QObject *>());
        QVERIFY(model);
        // Role numbers for own data start above Qt::UserRole, which is 256, so 257 and 258 are the
        // first two. The page reads its rows by these role names.
        QCOMPARE(model->roleNames().value(257), QByteArray("file"));
        QCOMPARE(model->roleNames().value(258), QByteArray("path"));
        // Counts the texts that were found. Without the final check for two, a page that lacks
        // both would pass, because the loop would have tested nothing.
        int labels = 0;
        for (QQuickItem *item : home->findChildren<QQuickItem *>()) {
            const QString text = item->property("text").toString();
            if (text == QLatin1String("Recent projects")) {
                ++labels;
                QVERIFY(item->property("visible").toBool());
            } else if (text == QLatin1String("No recent projects yet.")) {
                ++labels;
                // With no rows the text has to show, and with one or more it has to be hidden.
                QCOMPARE(item->property("visible").toBool(), model->rowCount() == 0);
            }
        }
        QCOMPARE(labels, 2);
    }

    // QML asks for the recent projects' thumbnails on its loader threads; the
    // request is answered on the window's thread.
    void usageRecordImageFromALoaderThread()
    {
        CURSaveTaskScheduler *records = CKVAppInstance::GetInstance()->getURSaveTaskScheduler();
        QVERIFY(records);
        // Only the path text matters here. The picture itself does not exist, and the test puts
        // its own small image where the thumbnail is expected.
        const QString thumb = records->thumbnailPath(QStringLiteral("/nowhere/picture.png"));
        // Three by two pixels is an unusual size, so getting it back shows that this very file was
        // read.
        QImage dot(3, 2, QImage::Format_RGB32);
        dot.fill(Qt::green);
        QVERIFY(dot.save(thumb, "PNG"));
        QCOMPARE(records->loadImage(thumb).size(), QSize(3, 2));
        // The request names the thumbnail by its full path. The key prviewId is part of the id as
        // the program spells it.
        const QString id = QStringLiteral("UsageRecord?strKey=") + thumb + QStringLiteral("&prviewId=4");
        // Runs on a pool thread as a QML loader would. The size variable lives inside the lambda
        // and the id is copied, so the thread does not use this function's locals.
        QFuture<QImage> future = QtConcurrent::run([this, id] {
            QSize size;
            return m_window->requestImage(id, &size, QSize());
        });
        // The wait has to keep this thread's events running, because the window answers on this
        // thread. Asking the future for its result straight away would block the very thread the
        // request is waiting for.
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000);
        QCOMPARE(future.result().size(), QSize(3, 2));
        QSize size;
        // A key that is not a thumbnail path gives a null image, and so does an id that starts
        // with another word. These calls come from the window's own thread, so the direct way is
        // covered too.
        QVERIFY(m_window->requestImage(QStringLiteral("UsageRecord?strKey=/etc/passwd&prviewId=1"), &size, QSize())
                    .isNull());
        QVERIFY(m_window->requestImage(QStringLiteral("Other?id=1"), &size, QSize()).isNull());
        QFile::remove(thumb);

        // A window that does not answer (its thread runs no events): the loader
        // thread gives up with an empty image instead of waiting for ever.
        QThread stopped;
        QObject silent;
        // The thread is never started, so a call queued to this object is never delivered. That is
        // how a window that does not answer is imitated.
        silent.moveToThread(&stopped);
        QFuture<QImage> unanswered = QtConcurrent::run([&silent, id] { return requestUsageRecordImage(&silent, id); });
        // The limit is generous because the request has to run into its own timeout first. The
        // test only requires that it ends and gives an empty image.
        QTRY_VERIFY_WITH_TIMEOUT(unanswered.isFinished(), 60000);
        QVERIFY(unanswered.result().isNull());
    }

    void contextPropertiesArePublished_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"appMainWindow", "layerController", "psdPlugins", "layerListController",
                                 "adjustPenListModel", "photoListModel"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void contextPropertiesArePublished()
    {
        QFETCH(QString, name);
        // The value must hold a real object. A name published with a null pointer fails like a
        // name that was not published.
        const QVariant value = m_window->mainView()->rootContext()->contextProperty(name);
        QVERIFY2(value.isValid() && value.value<QObject *>(), qPrintable(name));
    }

    void constructionFillsTheModels()
    {
        // Nine built-in styles and the custom one.
        QCOMPARE(m_window->iconModelList().size(), 10);
        // The adjust pens are listed at construction, the same rows in the window property.
        auto *pens = qobject_cast<QAbstractItemModel *>(
            m_window->mainView()->rootContext()->contextProperty(QStringLiteral("adjustPenListModel")).value<QObject *>());
        QVERIFY(pens);
        // The view's model and the window's own list have to agree in length, and the next check
        // makes sure that they do not agree merely by both being empty.
        QCOMPARE(pens->rowCount(), m_window->adjustPenModelList().size());
        QVERIFY(!m_window->adjustPenModelList().isEmpty());
        // The shortcut table is loaded at construction.
        QVERIFY(m_window->shortCutKeyManage());
        // Ctrl+S serves as a sample entry. Finding its function number shows that the table was
        // filled and not just created.
        QCOMPARE(m_window->shortCutKeyManage()->getFunctionByKey(Qt::Key_S, Qt::ControlModifier), 28);
        // Without a document the framework gets no painter object.
        QVERIFY(!m_window->notify(200, 0, nullptr, 0));
    }

    void auxiliaryWindowsAreHidden()
    {
        QVERIFY(m_window->findChild<CKVTooltip *>());
        // isHidden tells the widget's own state. isVisible would be false here in either case,
        // since the main window itself is not shown.
        QVERIFY(m_window->findChild<CKVTooltip *>()->isHidden());
        QVERIFY(m_window->findChild<CPopupTool *>()->isHidden());
        // The toolbar is reached both as a singleton and as a child of the window. The same
        // pointer both ways means that the window owns the one instance.
        QCOMPARE(MaterialListToolbar::GetInstance(), m_window->findChild<MaterialListToolbar *>());
        QVERIFY(MaterialListToolbar::GetInstance()->isHidden());
        QVERIFY(CZoBuryingPointController::existingInstance());
        // The writer's thread has to be running, because the teardown test expects an event
        // recorded through it to end up in a file.
        QVERIFY(CZoBuryingPointController::existingInstance()->isThreadRunning());
    }

    void everyToolCursorIsBuilt()
    {
        const QStringList names = CKVMainWindow::toolCursorNames();
        // The count and the two ends pin down the table, so a name that was added or dropped shows
        // up here even if its cursor could be built.
        QCOMPARE(names.size(), 34);
        QCOMPARE(names.first(), QStringLiteral("select"));
        QCOMPARE(names.last(), QStringLiteral("copy_cut_slice"));
        for (const QString &name : names)
            QVERIFY2(m_window->hasToolCursor(name), qPrintable(name));
        // The move tool uses a shape of the system and no drawn picture.
        QCOMPARE(m_window->toolCursor(QStringLiteral("move")).shape(), Qt::OpenHandCursor);
    }

    void toolCursorKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("shape");
        // An offset of (-1, -1) stands for the middle, because the size of the skin's pictures is
        // not known when the table is written.
        QTest::addColumn<QPoint>("hotSpot"); // (-1, -1): the picture's centre
        const int picture = int(Qt::BitmapCursor);
        const QPoint centre(-1, -1);
        // The skin's drawn pictures.
        QTest::newRow("rotate 90") << "rotate" << 90 << "rotate_r" << picture << centre;
        // Full turns in either direction count as no rotation and keep the plain key. The rows
        // with 90 and 45 degrees are stored under the name with "_r" added, so the upright cursor
        // is not replaced.
        QTest::newRow("rotate 360") << "rotate" << 360 << "rotate" << picture << centre;
        QTest::newRow("rotate -360") << "rotate" << -360 << "rotate" << picture << centre;
        // The rotated key is used here too, although the shape is a system one and looks the same
        // at 45 degrees.
        QTest::newRow("move 45") << "move" << 45 << "move_r" << int(Qt::OpenHandCursor) << centre;
        QTest::newRow("vertical cut") << "SizeVerCursor" << 0 << "SizeVerCursor" << picture << centre;
        QTest::newRow("vertical text, a PNG") << "text-vertical" << 0 << "text-vertical" << picture << centre;
        // These two point with their top left corner, so the hot spot is not the middle.
        QTest::newRow("select") << "select" << 0 << "select" << picture << QPoint(0, 0);
        QTest::newRow("bucket") << "paintbucket" << 0 << "paintbucket" << picture << QPoint(0, 0);
        // A name that has no entry of its own still gets a picture and is stored under the name
        // that was asked for.
        QTest::newRow("unknown") << "lasso" << 0 << "lasso" << picture << centre;
    }

    void toolCursorKeys()
    {
        QFETCH(QString, name);
        QFETCH(int, angle);
        QFETCH(QString, key);
        QFETCH(int, shape);
        QFETCH(QPoint, hotSpot);
        m_window->createToolCursor(name, angle);
        QVERIFY(m_window->hasToolCursor(key));
        // Read under the expected key, which for a rotated cursor is not the name passed to
        // createToolCursor.
        const QCursor cursor = m_window->toolCursor(key);
        QCOMPARE(int(cursor.shape()), shape);
        // Checks the table itself: a key that differs from the name may only be the name with
        // "_r".
        if (key != name)
            QVERIFY(key == name + QStringLiteral("_r"));
        // A system shape carries no picture, so there is no size or hot spot to compare.
        if (shape != int(Qt::BitmapCursor))
            return;
        const QSize size = cursor.pixmap().size();
        QVERIFY(!size.isEmpty());
        // The division is on whole numbers, so a picture of 33 by 17 pixels would expect its hot
        // spot at (16, 8).
        QCOMPARE(cursor.hotSpot(), hotSpot == QPoint(-1, -1) ? QPoint(size.width() / 2, size.height() / 2) : hotSpot);
    }

    void toolCursorUsesTheSkinPicture()
    {
        vmctest::TempFolder folder;
        // The picture is twice as wide as it is high, so a quarter turn can be seen in the size:
        // 32 by 16 becomes 16 by 32.
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='16'>"
                               "<rect width='32' height='16' fill='red'/></svg>";
        QDir().mkpath(folder.file(QStringLiteral("cursor")));
        folder.write(QStringLiteral("cursor/image_cursor_rotate.svg"), svg);
        folder.write(QStringLiteral("cursor/image_choice.svg"), svg);
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // The setting object is shared by the whole program, so the old path is remembered and put
        // back at the end, before the temporary folder goes away.
        const QString before = setting->getCommonSkinPath();
        // The skin path is kept as a file URL.
        setting->setCommonSkinPath(QUrl::fromLocalFile(folder.file(QString())).toString() + QLatin1Char('/'));

        m_window->createToolCursor(QStringLiteral("rotate"), 0);
        QCursor rotate = m_window->toolCursor(QStringLiteral("rotate"));
        QCOMPARE(rotate.shape(), Qt::BitmapCursor);
        QCOMPARE(rotate.pixmap().size(), QSize(32, 16));
        // Half of 32 by 16 gives (16, 8), the middle of the test picture.
        QCOMPARE(rotate.hotSpot(), QPoint(16, 8));

        m_window->createToolCursor(QStringLiteral("rotate"), 90);
        // The turned picture is kept under its own key and has its sides swapped, which shows that
        // the pixels were rotated and not just the name changed.
        QCOMPARE(m_window->toolCursor(QStringLiteral("rotate_r")).pixmap().size(), QSize(16, 32));

        m_window->createToolCursor(QStringLiteral("select"), 0);
        QCOMPARE(m_window->toolCursor(QStringLiteral("select")).hotSpot(), QPoint(0, 0));
        // A name the table lacks takes the selection picture, hot spot in the middle.
        m_window->createToolCursor(QStringLiteral("lasso"), 0);
        // Uses the same picture as "select" above, but there the hot spot is (0, 0) and here it is
        // the middle, since the corner applies to known names only.
        QCOMPARE(m_window->toolCursor(QStringLiteral("lasso")).hotSpot(), QPoint(16, 8));
        // A picture the skin lacks falls back to the nearest shape.
        m_window->createToolCursor(QStringLiteral("SizeHorCursor"), 0);
        // The folder holds only the rotate and the selection picture, so this name has to take the
        // system's horizontal resize shape.
        QCOMPARE(m_window->toolCursor(QStringLiteral("SizeHorCursor")).shape(), Qt::SizeHorCursor);

        setting->setCommonSkinPath(before);
    }

    void portraitTipsFollowTheEditor()
    {
        // The same view is kept throughout, so hiding and showing change its state and do not
        // create a new one.
        QQuickWidget *tips = m_window->portraitEditTipsView();
        m_window->setPortraitEditTipsVisible(true);
        QVERIFY(!tips->isHidden());
        m_window->setPortraitEditTipsVisible(false);
        QVERIFY(tips->isHidden());
        // Once the user closed them, showing is ignored.
        m_window->closePortraitEditTips();
        // The user's choice outlasts this request. It also holds for the rest of this window's
        // life as far as the tests go, so the showing checks have to come before the close.
        m_window->setPortraitEditTipsVisible(true);
        QVERIFY(tips->isHidden());
    }

    void teardownLeavesNoControllerAlive()
    {
        // The last test: the window of the others goes here.
        CKVMainWindow *window = m_window;
        // Cleared before the first check, so that cleanupTestCase does not delete the window a
        // second time.
        m_window = nullptr;
        QQmlContext *context = window->mainView()->rootContext();
        // A QPointer turns null when its object is destroyed. A plain pointer would keep its old
        // value and could not show that.
        QList<QPair<QString, QPointer<QObject>>> watched;
        for (const char *name : {"psdPlugins", "toningUIControl", "adjustLayerUIControl", "layerStyleUIControl",
                                 "warpUIControl", "layerListController", "documentListModel", "historyListModel"}) {
            QObject *object = context->contextProperty(QLatin1String(name)).value<QObject *>();
            // Names that are not published are left out and do not fail the test. The check after
            // the loop demands at least four, so the list cannot shrink to nothing unnoticed.
            if (object)
                watched.append({QLatin1String(name), object});
        }
        QVERIFY(watched.size() >= 4);
        // Helper windows and singletons are collected while the window still exists, because
        // findChild needs it.
        watched.append({QStringLiteral("tooltip"), window->findChild<CKVTooltip *>()});
        watched.append({QStringLiteral("popup"), window->findChild<CPopupTool *>()});
        watched.append({QStringLiteral("material toolbar"), MaterialListToolbar::GetInstance()});
        watched.append({QStringLiteral("image viewer"), window->findChild<MainWindow *>()});
        watched.append({QStringLiteral("REST object"), window->findChild<CHttpApi *>()});
        watched.append({QStringLiteral("batch"), CBatchProcess::existingInstance()});
        watched.append({QStringLiteral("action replay"), CActionReplayManager::GetInstance()});
        watched.append({QStringLiteral("usage events"), CZoBuryingPointController::existingInstance()});
        // Every entry must be alive before the window is deleted. One that was null from the start
        // would pass the last check without proving anything.
        for (const auto &entry : watched)
            QVERIFY2(entry.second, qPrintable(entry.first));
        // Holding a shared pointer keeps the controller itself alive past the window, so its
        // stopped state can still be read afterwards. That is why it is not among the watched
        // objects.
        std::shared_ptr<FileDownloadController> downloads = FileDownloadController::GetInstance();
        QVERIFY(!downloads->isStopped());
        // The window's usage events reach the writer; its close writes them.
        const QString usageFolder = CZoBuryingPointController::existingInstance()->folder();
        // A text that is easy to recognise, recorded just before the close. It is found in the
        // file only if the close writes out the events that are still waiting.
        usageevent::record(usageevent::make(QStringLiteral("window"), QStringLiteral("teardown-marker")));

        delete window;
        const QStringList finished = QDir(usageFolder).entryList({QStringLiteral("*.end")}, QDir::Files);
        // Exactly one finished file is expected, so the next line can take the first without
        // choosing.
        QCOMPARE(finished.size(), 1);
        // The events lie beside the marker file under the same base name: "a.b.end" leads to
        // "a.b.zo", as completeBaseName cuts only the last suffix. No separator is added, so the
        // folder has to end with one.
        QFile usage(usageFolder + QFileInfo(finished.first()).completeBaseName() + QStringLiteral(".zo"));
        QVERIFY(usage.open(QIODevice::ReadOnly));
        QVERIFY(usage.readAll().contains("teardown-marker"));
        // No receiver once the window is gone.
        usageevent::record(usageevent::make(QStringLiteral("window"), QStringLiteral("after")));
        // Objects owned by the window and singletons alike must be gone by now. The message names
        // the one that is still there.
        for (const auto &entry : watched)
            QVERIFY2(entry.second.isNull(), qPrintable(entry.first + QStringLiteral(" is still alive")));
        // The download controller refuses work from now on.
        QVERIFY(downloads->isStopped());
    }
};

// The class is defined in a source file, so the moc output is included below it, where the full
// definition is already known.
VMC_TEST_CLASS(TestMainWindowConstruct)
#include "tst_mainwindow_construct.moc"
