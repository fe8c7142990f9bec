#pragma once

#include "TestFixtures.h"

#include "app/KVAppInstance.h"
#include "app/KVQmlTypes.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QApplication>
#include <QGraphicsView>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>
#include <QtTest>

#include <functional>

namespace mwtest {

// The QML pages of the window's message and progress dialogs.
inline const QString kMessagePage = QStringLiteral("KvMessageDialog.qml");
inline const QString kProgressPage = QStringLiteral("KvProgressDialog.qml");

// Collects the warnings the process prints about the program's QML files while
// it exists, so a test can fail on any of them.
class QmlMessageCatcher
{
public:
    QmlMessageCatcher() { s_previous = qInstallMessageHandler(&QmlMessageCatcher::handle); }
    ~QmlMessageCatcher() { qInstallMessageHandler(s_previous); }

    static QStringList messages()
    {
        QMutexLocker lock(&s_mutex);
        return s_messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg
            && (text.contains(QLatin1String("qrc:/qml")) || text.contains(QLatin1String(".qml:")))) {
            QMutexLocker lock(&s_mutex);
            s_messages.append(text);
        }
        if (s_previous)
            s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
};

// The QML types the entry point registers, once per process.
inline void registerQmlTypesOnce()
{
    static const bool registered = (registerQmlTypes(), true);
    Q_UNUSED(registered)
}

// The state the entry point leaves before it builds the main window: the
// installation files of the build and a started framework.
inline IFramework *startProgram()
{
    registerQmlTypesOnce();
    CKVAppSetting::setInstallationFolder(vmctest::binDir());
    CKVAppSetting::GetInstance();
    IFramework *framework = CreateFramework(0);
    framework->start(false, false);
    return framework;
}

// The application instance with its controllers, as the entry point sets it
// up before the framework; its network hub sends nothing.
inline CKVAppInstance *startInstance()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    instance->init();
    return instance;
}

// What the entry point releases after the event loop (the window went before).
inline void stopProgram()
{
    ReleaseFramework();
    CKVAppInstance::ReleaseInstance();
}

// Takes down a window a test case made for all its functions, then the program
// around it, as the entry point does after the event loop.
inline void stopWindow(CKVMainWindow *window)
{
    if (!window)
        return;
    qApp->removeEventFilter(window);
    delete window;
    stopProgram();
}

// Sends a key press and release to the item that has the focus in a dialog
// page's view, as the keyboard would.
inline void pressKey(QQuickWidget *view, Qt::Key key)
{
    QQuickWindow *window = view->quickWindow();
    QObject *target = window->activeFocusItem() ? static_cast<QObject *>(window) : view->rootObject();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// Runs then() once a modal widget is up (a message box), from the event loop
// that the box runs. Delete the answered timer to stop watching earlier.
inline QTimer *whenModalShown(std::function<void(QWidget *)> then)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, then]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        then(modal);
    });
    timer->start();
    return timer;
}

// Real input through the X server, as a user gives it.
inline bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A left-button drag with the real pointer from scene point `from` to `to` of
// `view`, in `moves` even steps.
inline bool xdotoolDrag(QGraphicsView *view, const QPointF &from, const QPointF &to, int moves)
{
    const QPoint start = view->viewport()->mapToGlobal(view->mapFromScene(from));
    const QPoint end = view->viewport()->mapToGlobal(view->mapFromScene(to));
    QStringList steps{QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y()),
                      QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= moves; ++i) {
        const QPoint p = start + (end - start) * i / moves;
        steps << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y());
    }
    steps << QStringLiteral("mouseup") << QStringLiteral("1");
    return xdotool(steps);
}

// Opens a 480 x 360 picture of one colour, written to `path`, and shows it on
// the edit page of a shown and active window.
inline bool openPictureInActiveWindow(CKVMainWindow *window, const QString &path, const QColor &fill)
{
    QImage picture(480, 360, QImage::Format_RGB32);
    picture.fill(fill);
    if (!picture.save(path) || window->openDocumentImpl(path, false, false, 0, QString()) != 1)
        return false;
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->setPageIndex(1);
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); });
}

// Starts the program with `callback` and a new window, filtering the
// application's events as the program does, and shows a light grey "a.png"
// from `folder` on its edit page: the start of the tests that drive a real
// window with xdotool.
inline bool startPictureWindow(IFramework *&framework, IKvCallback *callback, CKVMainWindow *&window,
                               const vmctest::TempFolder &folder)
{
    startInstance();
    framework = startProgram();
    framework->setObjectCallback(callback);
    window = new CKVMainWindow;
    qApp->installEventFilter(window);
    return folder.isValid()
           && openPictureInActiveWindow(window, folder.file(QStringLiteral("a.png")), QColor(240, 240, 240));
}

// The first item under `root` (itself included, depth first) with the object
// name `name`; null where none has it or `root` is null.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The item named `name` among the objects under the root of `view`, the items
// of its pop-ups included (they stand outside the root's item tree).
inline QQuickItem *namedItem(QQuickWidget *view, const QString &name)
{
    return view && view->rootObject() ? view->rootObject()->findChild<QQuickItem *>(name) : nullptr;
}

// The middle of `item` in its scene.
inline QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A left-button drag in `view`: a press, a move in ten steps and a release,
// sent straight to the view's scene with increasing time stamps.
inline void dragInView(QQuickWidget *view, const QPointF &from, const QPointF &to)
{
    ulong time = 1000;
    auto mouse = [&](QEvent::Type type, const QPointF &at) {
        QMouseEvent event(type, at, view->mapToGlobal(at.toPoint()),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(time += 16);
        QCoreApplication::sendEvent(view->quickWindow(), &event);
    };
    mouse(QEvent::MouseButtonPress, from);
    for (int step = 1; step <= 10; ++step)
        mouse(QEvent::MouseMove, from + (to - from) * step / 10);
    mouse(QEvent::MouseButtonRelease, to);
}

// Shows `window` at 1600 x 1000 on its edit page with the right panel on the
// program tab. Answers the code tab ("codeTabContent"), or null when it did
// not come up; `complaints` gets what QML said on the way.
inline QQuickItem *showProgramPanel(CKVMainWindow *window, QString *complaints = nullptr)
{
    window->resize(1600, 1000);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->setPageIndex(1);
    QQuickWidget *view = window->mainView();
    QQuickItem *tab = nullptr;
    if (!view || !QTest::qWaitFor([&] { return (tab = findItem(view->rootObject(), QStringLiteral("programTab"))); }, 5000))
        return nullptr;
    QmlMessageCatcher catcher;
    for (QQuickItem *up = tab; up; up = up->parentItem()) {
        if (up->metaObject()->indexOfMethod("showTab(QVariant)") >= 0) {
            QMetaObject::invokeMethod(up, "showTab", Q_ARG(QVariant, QStringLiteral("programObject")));
            break;
        }
    }
    QQuickItem *area = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] { return (area = findItem(view->rootObject(), QStringLiteral("codeTabContent"))); }, 5000);
    if (complaints)
        *complaints = catcher.messages().join(QLatin1Char('\n'));
    return shown ? area : nullptr;
}

// A started program whose shown window has the program tab open on a new
// current document, with no program running: the start of the block-panel
// tests.
struct ProgramPanelRig
{
    CKVAppInstance *instance = nullptr;
    IFramework *framework = nullptr;
    CKVMainWindow *window = nullptr;
    CKVVPController *vp = nullptr;
    IDocument *document = nullptr;
    QQuickWidget *view = nullptr;
    QQuickItem *area = nullptr; // the code tab

    // `callback` makes the page objects when given; `complaints` gets what
    // QML said while the panel came up. False where the panel did not.
    bool start(IKvCallback *callback = nullptr, QString *complaints = nullptr)
    {
        instance = startInstance();
        framework = startProgram();
        if (callback)
            framework->setObjectCallback(callback);
        window = new CKVMainWindow;
        vp = instance->getVPController();
        document = framework->newDocument(0, QString());
        framework->setCurrentDocument(document);
        area = showProgramPanel(window, complaints);
        view = window->mainView();
        if (vp)
            vp->stopVPProgram(false);
        return area && vp;
    }
    void stop()
    {
        if (vp)
            vp->stopProgram();
        delete window;
        window = nullptr;
        framework->setObjectCallback(nullptr);
        stopProgram();
    }
};

} // namespace mwtest


