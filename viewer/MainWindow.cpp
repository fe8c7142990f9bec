/*
 * Turns keys, wheel, drops, the slide timer and two side buttons into calls on one PicManager. A
 * step to another picture is a round trip: the manager emits browserBtnPressed, the window passes
 * it on, and the host answers through showPicture. The manager's imageChanged then enables the
 * buttons, or disables them and stops the slide show. Settings flow from Config through
 * applyConfig to the manager, the timer and the record cache. The constructor must build manager,
 * timer and side frames before applyConfig, imageChanged or a resize runs, since these use the
 * pointers unchecked.
 */
#include "viewer/MainWindow.h"

#include "ui/WebFileDrop.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "viewer/Config.h"
#include "viewer/FloatFrame.h"
#include "viewer/ImageWrapper.h"
#include "viewer/PicManager.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWhatsThis>

namespace {

// Set while keyPressEvent runs an action. openFile, for one, spins its own event loop, and keys
// that reach a window meanwhile are dropped instead of starting a second action.
bool g_inKeyHandler = false;

MainWindow::FileManager &fileManager()
{
    static MainWindow::FileManager manager;
    return manager;
}

// The desktop's file manager over D-Bus, else the folder opened as a URL.
void systemShowItem(const QString &path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Blocks the calling thread for up to three seconds. A missing service or a timeout comes back
    // as an error message, and then the containing folder is opened without the file selected.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

bool hasSystemFileManager()
{
    return true;
}

} // namespace

void showFileInExplorer(const QString &path)
{
    if (fileManager())
        fileManager()(path);
    else
        systemShowItem(path);
}

// Applies to the whole process, not to one window; an empty function brings back the system route.
void MainWindow::setFileManager(FileManager manager)
{
    fileManager() = std::move(manager);
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("velmoracode"));
    Config *config = Config::instance();
    m_manager = new PicManager(this);
    setCentralWidget(m_manager);
    m_manager->installEventFilter(this);
    connect(m_manager, &PicManager::browserBtnPressed, this, &MainWindow::onBrowserBtnPressed);

    m_slideTimer = new QTimer(this);
    m_slideTimer->setInterval(m_slideInterval);
    connect(m_slideTimer, &QTimer::timeout, m_manager, &PicManager::nextPic);
    connect(m_manager, &PicManager::imageChanged, this,
            static_cast<void (MainWindow::*)(const QString &)>(&MainWindow::imageChanged));

    initNavigation();
    initActions();
    applyConfig();
    if (!config->geometry().isEmpty())
        restoreGeometry(config->geometry());
    config->connectChanged(this, SLOT(applyConfig()));
    imageChanged(QString());
    setAcceptDrops(true);
    hide();
}

void MainWindow::initNavigation()
{
    CKVTranslator::GetInstance();
    const QString skin = CKVAppSetting::GetInstance()->getSkinPath(false);
    const struct
    {
        FloatFrame **frame;
        const char *icon;
        bool (PicManager::*step)();
    } sides[] = {{&m_previous, "top_icon/image_back.svg", &PicManager::prePic},
                 {&m_next, "top_icon/image_forward.svg", &PicManager::nextPic}};
    for (const auto &side : sides) {
        auto *frame = new FloatFrame(this);
        frame->setBackgroundFill(false);
        frame->setHideInterval(400);
        connect(frame, &FloatFrame::mouseClicked, m_manager, side.step);
        auto *label = new QLabel(frame);
        label->setPixmap(QPixmap(skin + QLatin1String(side.icon)));
        label->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(85,85,85,125);border-radius: 6px;}"));
        frame->addWidget(label);
        auto *layout = new QHBoxLayout(frame);
        layout->addWidget(label, 0, Qt::AlignCenter);
        // Wheel and context-menu events over a side frame then get the same handling as those over
        // the picture.
        frame->installEventFilter(this);
        *side.frame = frame;
    }
}

// keyPressEvent compares some of the names registered here as literals, so renaming one means
// changing it there too.
void MainWindow::initActions()
{
    using Self = ActionImpl<MainWindow, void>;
    using Manager = ActionImpl<PicManager, bool>;
    using View = ActionImpl<ImageViewer, void>;
    using Zoom = ActionImplWithArgument<ImageViewer, void, double>;
    using Scroll = ActionImplWithArgument2<ImageViewer, void, int>;
    ImageViewer *view = m_manager;
    registerViewerAction(QStringLiteral("MainWindow::openFile"), new Self(this, &MainWindow::openFile, tr("Open")));
    registerViewerAction(QStringLiteral("MainWindow::changeFullScreen"),
                         new Self(this, &MainWindow::changeFullScreen, tr("Full Screen")));
    registerViewerAction(QStringLiteral("MainWindow::switchSlideShow"),
                         new Self(this, &MainWindow::switchSlideShow, tr("Auto Play/Stop")));
    registerViewerAction(QStringLiteral("MainWindow::showAttribute"),
                         new Self(this, &MainWindow::showAttribute, tr("Property")));
    registerViewerAction(QStringLiteral("MainWindow::setting"), new Self(this, &MainWindow::setting, tr("Setting")));
    registerViewerAction(QStringLiteral("MainWindow::about"), new Self(this, &MainWindow::about, tr("About")));
    registerViewerAction(QStringLiteral("MainWindow::close"),
                         new ActionImpl<QWidget, bool>(this, &QWidget::close, tr("Quit")));
    if (hasSystemFileManager())
        registerViewerAction(QStringLiteral("MainWindow::showInExplorer"),
                             new Self(this, &MainWindow::showInExplorer, tr("Show in Explorer")));
    registerViewerAction(QStringLiteral("PicManager::nextPic"),
                         new Manager(m_manager, &PicManager::nextPic, tr("Next Picture")));
    registerViewerAction(QStringLiteral("PicManager::prePic"),
                         new Manager(m_manager, &PicManager::prePic, tr("Previous Picture")));
    registerViewerAction(QStringLiteral("PicManager::rotateLeft"),
                         new View(view, &ImageViewer::rotateLeft, tr("Rotate Left")));
    registerViewerAction(QStringLiteral("PicManager::rotateRight"),
                         new View(view, &ImageViewer::rotateRight, tr("Rotate Right")));
    registerViewerAction(QStringLiteral("PicManager::mirrorHorizontal"),
                         new View(view, &ImageViewer::mirrorHorizontal, tr("Mirrored Horizontal")));
    registerViewerAction(QStringLiteral("PicManager::mirrorVertical"),
                         new View(view, &ImageViewer::mirrorVertical, tr("Mirrored Vertical")));
    registerViewerAction(QStringLiteral("PicManager::switchAnimationState"),
                         new ActionImpl<PicManager, void>(m_manager, &PicManager::switchAnimationState,
                                                          tr("Animation Play/Pause")));
    registerViewerAction(QStringLiteral("PicManager::nextAnimationFrame"),
                         new ActionImpl<PicManager, void>(m_manager, &PicManager::nextAnimationFrame,
                                                          tr("Frame Step")));
    registerViewerAction(QStringLiteral("PicManager::copyToClipboard"),
                         new View(view, &ImageViewer::copyToClipboard, tr("Copy to clipboard")));
    // zoomIn is overloaded: eventFilter passes an anchor point as well. The typed pointer selects
    // the form that takes the delta alone.
    void (ImageViewer::*zoom)(double) = &ImageViewer::zoomIn;
    // Zooming out is zoomIn with a negative delta. The texts are only marked for translation here;
    // tr looks them up in the loop.
    const struct
    {
        const char *name;
        double delta;
        const char *text;
    } zooms[] = {{"Config::ZoomInRatioNomal", 0.1, QT_TR_NOOP("Zoom In")},
                 {"Config::ZoomInRatioSlow", 0.05, QT_TR_NOOP("Zoom In (Slow)")},
                 {"Config::ZoomInRatioFast", 0.2, QT_TR_NOOP("Zoom in (Fast)")},
                 {"Config::ZoomOutRatioNomal", -0.1, QT_TR_NOOP("Zoom Out")},
                 {"Config::ZoomOutRatioSlow", -0.05, QT_TR_NOOP("Zoom Out (Slow)")},
                 {"Config::ZoomOutRatioFast", -0.2, QT_TR_NOOP("Zoom Out (Fast)")}};
    for (const auto &row : zooms)
        registerViewerAction(QLatin1String(row.name), new Zoom(view, zoom, row.delta, tr(row.text)));
    void (ImageViewer::*scroll)(int, int) = &ImageViewer::scrollContent;
    const struct
    {
        const char *name;
        int dx;
        int dy;
        const char *text;
    } scrolls[] = {{"scrollContentUp", 0, 15, QT_TR_NOOP("Scroll Content Up")},
                   {"scrollContentLeft", 15, 0, QT_TR_NOOP("Scroll Content Left")},
                   {"scrollContentRight", -15, 0, QT_TR_NOOP("Scroll Content Right")},
                   {"scrollContentDown", 0, -15, QT_TR_NOOP("Scroll Content Down")}};
    for (const auto &row : scrolls)
        registerViewerAction(QLatin1String(row.name), new Scroll(view, scroll, row.dx, row.dy, tr(row.text)));
}

// Entry point for the host's answer to browserBtnPressed. The word null is reserved, so a relative
// path of exactly that name cannot be opened here.
void MainWindow::showPicture(const QString &path)
{
    if (path.isEmpty())
        m_manager->showTip(QString());
    else if (path == QLatin1String("null"))
        m_manager->reset();
    else
        m_manager->openFile(path);
}

QString MainWindow::currentPicture() const
{
    return m_manager->currentPath();
}

void MainWindow::changeBgColor(const QColor &color)
{
    if (m_manager)
        m_manager->changeBgColor(color);
}

void MainWindow::zoomIn(double delta)
{
    m_manager->zoomIn(delta);
}

bool MainWindow::isSlideShowRunning() const
{
    return m_slideTimer->isActive();
}

// Passes on the manager's request: 0 asks for the previous picture, 1 for the next.
void MainWindow::onBrowserBtnPressed(int button)
{
    emit browserBtnPressed(button);
}

void MainWindow::applyConfig()
{
    Config *config = Config::instance();
    m_manager->changeScaleMode(config->scaleMode());
    m_manager->changeAlignMode(config->alignMode());
    m_manager->changeAntialiasMode(config->antialiasMode());
    // Replaces any colour set through changeBgColor. With the option off, an invalid QColor is
    // passed rather than a colour.
    m_manager->changeBgColor(config->enableBgColor() ? config->bgColor() : QColor());
    // Config counts in seconds, QTimer in milliseconds: a setting of 4 gives 4000.
    m_slideInterval = config->timerInterval() * 1000;
    // On a running timer this restarts the wait, so the next slide comes a full interval from now.
    m_slideTimer->setInterval(m_slideInterval);
    Cache::setCacheValue(config->cacheValue());
    Cache::trimCache();
}

// An empty title means that no picture is shown. A file that failed to load still has its name as
// title, so the buttons stay enabled and a slide show can move past it.
void MainWindow::imageChanged(const QString &title)
{
    const bool any = !title.isEmpty();
    m_previous->set_enabled(any);
    m_next->set_enabled(any);
    if (!any)
        m_slideTimer->stop();
}

void MainWindow::imageChanged()
{
    imageChanged(m_manager->title());
}

void MainWindow::switchSlideShow()
{
    // Without a picture the slide show cannot be started, but one that is running can still be
    // stopped.
    if (m_manager->currentPath().isEmpty() && !m_slideTimer->isActive())
        return;
    if (m_slideTimer->isActive())
        m_slideTimer->stop();
    else
        m_slideTimer->start();
}

void MainWindow::changeFullScreen()
{
    if (isFullScreen()) {
        if (m_wasMaximized)
            showMaximized();
        else
            showNormal();
    } else {
        // Must be read before showFullScreen, which clears the maximized state; leaving full
        // screen uses it to choose between maximized and normal.
        m_wasMaximized = isMaximized();
        showFullScreen();
    }
}

void MainWindow::openFile()
{
    QString folder;
    if (!m_manager->currentPath().isEmpty())
        folder = QFileInfo(m_manager->currentPath()).absolutePath();
    else
        folder = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation).value(0);
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open File"), folder, tr("Images (%1);;All Files (*)").arg(Config::instance()->nameFilter()));
    if (!file.isEmpty())
        m_manager->openFile(file);
}

void MainWindow::showAttribute()
{
    ImageWrapper *record = m_manager->currentRecord();
    // Gives up only if there is neither an image nor a path, so a file that could not be decoded
    // still shows its properties.
    if (record->currentImage().isNull() && m_manager->currentPath().isEmpty())
        return;
    QWhatsThis::showText(QCursor::pos(), record->attribute(), this);
}

void MainWindow::showInExplorer()
{
    if (!m_manager->currentPath().isEmpty())
        showFileInExplorer(m_manager->currentPath());
}

void MainWindow::setting() {}

void MainWindow::about() {}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (g_inKeyHandler)
        return;
    g_inKeyHandler = true;
    // Key code and modifier bits add up to the integer form QKeySequence expects: Qt::Key_O plus
    // Qt::ControlModifier makes the Ctrl+O sequence. Its text is what the shortcut lookup
    // receives.
    const QString text =
        QKeySequence(int(event->key()) + int(event->modifiers())).toString(QKeySequence::NativeText);
    // While slides run, opening and deleting are ignored: the timer keeps firing inside a dialog's
    // event loop and could change the picture behind it.
    if (m_slideTimer->isActive()) {
        const QString action = viewerShortcutAction(text);
        if (action == QLatin1String("MainWindow::openFile") || action == QLatin1String("PicManager::deleteFileNoAsk")
            || action == QLatin1String("PicManager::deleteFileAsk")) {
            // This early return must clear the flag as well, or all later keys would be dropped.
            g_inKeyHandler = false;
            return;
        }
    }
    if (runViewerShortcut(text))
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
    g_inKeyHandler = false;
}

bool MainWindow::eventFilter(QObject *object, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (object == m_manager) {
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                changeFullScreen();
            // Double clicks on the picture stop here whatever the button, but only the left one
            // toggles full screen.
            return true;
        }
        break;
    case QEvent::ContextMenu:
        return true;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // One notch of a common wheel is 120 units, so it zooms by 120 / 1200 = 0.1, with Shift by
        // 0.05 and with Ctrl by 0.2, the same steps as the zoom actions. The modifiers are
        // compared exactly: Ctrl and Shift together give 0.1.
        double divisor = 1200;
        if (wheel->modifiers() == Qt::ShiftModifier)
            divisor = 2400;
        else if (wheel->modifiers() == Qt::ControlModifier)
            divisor = 600;
        const double delta = wheel->angleDelta().y() / divisor;
        // The pointer may be over a side frame, so its global position is mapped into the
        // manager's coordinates to anchor the zoom.
        m_manager->zoomIn(delta, m_manager->mapFromGlobal(wheel->globalPosition().toPoint()));
        break;
    }
    case QEvent::ToolTip:
        if (object == m_manager)
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(object, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() && CWebFileDrop::hasLocalFile(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        QStringList local;
        // toLocalFile returns an empty string for a URL that is not a local file, so the list
        // handed to filterFileList can hold empty entries.
        for (const QUrl &url : event->mimeData()->urls())
            local << url.toLocalFile();
        const QStringList files = CWebFileDrop::filterFileList(local);
        if (!files.isEmpty()) {
            // Both signals go out before the manager loads the files, so a directly connected
            // listener knows the new name before imageChanged arrives.
            emit setDropImageName(files.first());
            emit setCurBrowserImageFileName(files.first());
            m_manager->openFiles(files);
        }
    }
    event->acceptProposedAction();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    // The side frames are 90 wide, start 100 below the top and end 60 above the bottom: in an 800
    // by 600 window they are 440 high and the right one sits at x = 710.
    m_previous->resize(90, height() - 160);
    m_next->resize(90, height() - 160);
    m_previous->move(0, 100);
    m_next->move(width() - 90, 100);
    m_manager->resize(size());
    m_manager->layoutLabels(width(), height());
    QMainWindow::resizeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    Config::instance()->disconnectAll(this);
    // Full-screen geometry is not stored, so the windowed one saved earlier remains for the next
    // start.
    if (!isFullScreen())
        Config::instance()->saveGeometry(saveGeometry());
    event->accept();
}

void MainWindow::showEvent(QShowEvent *event)
{
    // A window shown again after a close follows the settings again.
    Config::instance()->connectChanged(this, SLOT(applyConfig()));
    // Catches up with settings that changed while the window was closed and disconnected.
    applyConfig();
    QMainWindow::showEvent(event);
}
