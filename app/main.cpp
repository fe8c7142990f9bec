// Entry point of velmoracode: prepares Qt, the log, settings and translations,
// keeps the program to one instance, brings up the application instance and
// the framework, shows the main window, runs the event loop and tears
// everything down in a fixed order.

#include "app/AppFontPaths.h"
#include "app/FrameworkStart.h"
#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "app/KVQmlTypes.h"
#include "app/KVSingleInstance.h"
#include "app/KVSystemMessageBox.h"
#include "app/KVTerminationWatcher.h"
#include "app/SceneGraphChoice.h"
#include "app/StartPageDlg.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QProcess>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QStyleFactory>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

const QString kDisableSplash = QStringLiteral("disable_splash");

// The maker's helper program is optional beside the program; whatever it
// does, start-up neither waits for it nor looks at its result.
void startHelperProgram(const QString &appFolder)
{
    const QString helper = appFolder + QStringLiteral("/zqhelper");
    if (QFileInfo(helper).isExecutable())
        QProcess::startDetached(helper, QStringList());
}

// The arguments after the program name. Those naming existing files become
// absolute here, because start-up makes the program's folder current later.
QStringList collectArguments(int argc, char *argv[], const QString &startFolder)
{
    const QDir start(startFolder);
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const QString path = start.absoluteFilePath(argument);
        arguments.append(!argument.isEmpty() && QFileInfo::exists(path) ? QDir::cleanPath(path) : argument);
    }
    return arguments;
}

// Outside programs watch for this announcement on the maker's own platform;
// nothing on this desktop receives it, so the log keeps it.
void broadcastKillMessage(qint64 wParam, qint64 lParam)
{
    writeLog(QStringLiteral("kestrova_kill_msg wParam=") + QString::number(wParam) + QStringLiteral(",lParam=")
             + QString::number(lParam));
}

void reportStartFailure(const QString &text)
{
    writeLog(text);
    std::fprintf(stderr, "velmoracode: %s\n", qPrintable(text));
    CKVSystemMessageBox::show(QMessageBox::Critical, QStringLiteral("Velmora Code"), text);
}

// Covers the screen the window belongs to; the height leaves room for the
// primary screen's panels, and a window taller than the primary screen is
// made 2 pixels shorter.
void placeMainWindow(CKVMainWindow *window)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    QRect screenRect(0, 0, setting->getScreenWidth(), setting->getScreenHeight());
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int screenIndex = screens.indexOf(window->screen());
    if (screenIndex >= 0 && screenIndex < screens.size())
        screenRect = screens.at(screenIndex)->geometry();
    writeLog(QStringLiteral("ScreenIdx=") + QString::number(screenIndex));

    const QScreen *primary = QGuiApplication::primaryScreen();
    const int workAreaHeight = primary ? primary->availableGeometry().height() : screenRect.height();
    const int primaryHeight = primary ? primary->geometry().height() : screenRect.height();
    const int windowHeight = screenRect.height() + workAreaHeight - primaryHeight;
    writeLog(QStringLiteral("screenRect.width =") + QString::number(screenRect.width())
             + QStringLiteral(",screenRect.x=") + QString::number(screenRect.x())
             + QStringLiteral(",screenRect.y=") + QString::number(screenRect.y()));

    window->setGeometry(screenRect.x(), screenRect.y(), screenRect.width(), windowHeight);
    window->show();
    if (windowHeight > primaryHeight) {
        writeLog(QStringLiteral("screenRect.width =") + QString::number(screenRect.width())
                 + QStringLiteral(",workAreaHeight=") + QString::number(windowHeight)
                 + QStringLiteral(",cy_screen=") + QString::number(primaryHeight));
        window->resize(screenRect.width(), windowHeight - 2);
    }
}

// The main view's first drawn frame is logged once, with whether its QML
// came up: the sign that the scene graph chosen at start can draw.
void logFirstFrame(QQuickWidget *view)
{
    QQuickWindow *scene = view ? view->quickWindow() : nullptr;
    if (!scene)
        return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        scene, &QQuickWindow::afterRendering, view,
        [view, connection] {
            QObject::disconnect(*connection);
            writeLog(QStringLiteral("main view drew its first frame, QML ")
                     + (view->status() == QQuickWidget::Ready && view->rootObject() ? QStringLiteral("ready")
                                                                                    : QStringLiteral("not ready")));
        },
        Qt::QueuedConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    // OpenGL ES is the maker's choice for Windows' ANGLE layer; desktop OpenGL
    // serves here, and without a graphics device the software scene graph.
    // Chosen before the application object, which makes the shared context.
    const bool softwareScene = SceneGraphChoice::prepare(argc, argv);
    // The web pages' engine aborts the whole program when it starts as the
    // administrator with its sandbox on; as root the pages run without it.
    const bool webSandboxOff = ::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    if (webSandboxOff)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setOrganizationName(QStringLiteral("tarnwick"));
    QApplication app(argc, argv);
    // Before the first Qt Quick view: a display that offers no OpenGL context
    // gets the software scene graph rather than an abort in the first view.
    const bool noOpenGl = SceneGraphChoice::settle(softwareScene);
    CKVTerminationWatcher::installHandlers();
    if (webSandboxOff)
        writeLog(QStringLiteral("running as root: web pages are shown without their sandbox"));

    const QString startFolder = QDir::currentPath();
    const QString appFolder = QCoreApplication::applicationDirPath();
    startHelperProgram(appFolder);

    const QString logPath = logFilePath();
    qDebug() << "log file = " << logPath;
    initLogFile(logPath);

    QCoreApplication::addLibraryPath(appFolder + QStringLiteral("/plugins"));
    writeLog(QStringLiteral("CApplication start,argc =") + QString::number(argc));
    if (softwareScene)
        writeLog(QStringLiteral("Qt Quick draws with the software scene graph (no graphics device)"));
    else if (noOpenGl)
        writeLog(QStringLiteral("Qt Quick draws with the software scene graph (no OpenGL context could be made)"));

    const QStringList arguments = collectArguments(argc, argv, startFolder);
    const bool showSplash = arguments.isEmpty() || arguments.first() != kDisableSplash;

    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    int languageIndex = setting->getLanguageIndex();
    if (languageIndex < 0)
        languageIndex = setting->getInstallLanguageIndex();
    CKVTranslator *translator = CKVTranslator::GetInstance();
    translator->InitialTranslator(&app, setting->getLangPath(false), languageIndex);

    writeLog(QStringLiteral("CApplication checkProcessRunning Ret=0,count=0"));
    CKVSingleInstance singleInstance;
    if (!singleInstance.tryToRun())
        return CKVSingleInstance::handOff(arguments, startFolder);

    if (translator->GetLanguage() != languageIndex) {
        setting->setRegionIndex(translator->GetLanguage());
        setting->setLanguageIndex(translator->GetLanguage());
        setting->reloadSetting();
    }

    registerQmlTypes();
    for (const QString &fontPath : getAppFontPaths()) {
        if (QFontDatabase::addApplicationFont(fontPath) < 0)
            writeLog(QStringLiteral("font not registered: ") + fontPath);
    }
    setting->initFontFamily();

    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    instance->init();
    instance->setArguments(arguments);

    QApplication::setApplicationName(
        translator->getString(QStringLiteral("IDS_VELMORACODE_NAME"), QStringLiteral("Velmora Code")));
    installCrashHandler();
    QDir::setCurrent(appFolder);

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/logo_velmoracode.svg")));
    // Qt 5 has no Cleanlooks style any more; Fusion is its successor.
    if (!QStyleFactory::keys().contains(QStringLiteral("Cleanlooks"), Qt::CaseInsensitive)
        || !QApplication::setStyle(QStringLiteral("Cleanlooks")))
        QApplication::setStyle(QStringLiteral("Fusion"));

    const QScreen *primary = QGuiApplication::primaryScreen();
    const double dpiX = primary ? primary->physicalDotsPerInchX() : 0.0;
    const double dpiY = primary ? primary->physicalDotsPerInchY() : 0.0;
    setting->SetDPI(dpiX, dpiY);

    const QRect desktop = primary ? primary->availableGeometry() : QRect();
    if (!configureFramework(CreateFramework(0), desktop.width(), desktop.height(), dpiX, dpiY)) {
        reportStartFailure(QStringLiteral("The framework library could not be created; Velmora Code cannot start."));
        CKVAppInstance::ReleaseInstance();
        closeLogFile();
        CKVAppSetting::ReleaseInstance();
        return 1;
    }

    auto startPage = std::make_unique<CStartPageDlg>();
    if (showSplash)
        startPage->showSplash();

    auto window = std::make_unique<CKVMainWindow>();
    writeLog(QStringLiteral("CKVMainWindow init finished"));
    broadcastKillMessage(1000, QCoreApplication::applicationPid());
    placeMainWindow(window.get());
    broadcastKillMessage(2000, 0);
    logFirstFrame(window->mainView());
    app.installEventFilter(window.get());

    if (showSplash) {
        startPage->finish(nullptr);
        writeLog(QStringLiteral("startPageDlg end"));
    }

    if (!arguments.isEmpty())
        window->processArgument(arguments);
    window->processStartupFiles();
    window->setStartupComplete(true);

    QApplication::setFont(QFont(setting->getFontFamily()));

    // A termination request closes the window as its close button does.
    CKVTerminationWatcher terminationWatcher;
    QObject::connect(&terminationWatcher, &CKVTerminationWatcher::terminationRequested, window.get(),
                     [&window](int signalNumber) {
                         writeLog(QStringLiteral("signal ") + QString::number(signalNumber)
                                  + QStringLiteral(" received, closing the main window"));
                         if (window->quitWindow())
                             QCoreApplication::quit();
                     });

    const int result = QApplication::exec();

    writeLog(QStringLiteral("CApplication exit"));
    CKVAppInstance::ReleaseInstance();
    ReleaseFramework();
    writeLog(QStringLiteral("CApplication finish"));

    // The window's teardown writes its exit lines and releases the settings
    // store, which saves the user settings (the second release only matters
    // if it did not); the log closes after it.
    window.reset();
    closeLogFile();
    CKVAppSetting::ReleaseInstance();
    startPage.reset();
    return result;
}
