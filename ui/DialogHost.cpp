/*
 * Runs the QML dialog pages as child widgets of one page parent, keyed by file name, with a
 * container and a QQuickWidget for each in two parallel maps. showDialog creates a page or
 * refreshes the open one, and closeDialog hides or removes it and hands its results to a caller
 * blocked in waitDialogResultMap or polling the progress page. Message and progress pages are
 * built on these calls and share one parameter map and one answer handler, so a new message
 * overwrites the previous one's texts. A mutex covers just the temporary file list and the pending
 * scalings, and the loading flag is atomic; the page state has no lock and belongs to the GUI
 * thread.
 */
#include "ui/DialogHost.h"

#include "ui/DialogPageNames.h"
#include "ui/DialogWindow.h"
#include "ui/KVMsgBox.h"
#include "ui/KvPageData.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/UsageEvent.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWidget>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>

namespace {

const char kColorSelection[] = "KvObjectPhotoColorSelection.qml";
const char kGradientSelection[] = "KvObjectPhotoGradientSelection.qml";
const char kMessagePage[] = "KvMessageDialog.qml";
const char kUserMessagePage[] = "KvMessage.qml";
const char kBusyPage[] = "KvProgressBar.qml";

// 1 GiB, that is 1024 * 1024 * 1024 bytes.
const qint64 kMinFreeDiskBytes = 1073741824;

bool isPageOneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

QString translated(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// Keeps an edge pair within [low, high] as the window's drag rule does.
int clampAxis(int pos, int size, int low, int high)
{
    // With size 300 and limits 282 and 1000, a position of 200 becomes 282, 800 becomes 700 and
    // 500 stays.
    if (pos < low)
        return low;
    if (pos + size > high)
        return high - size;
    return pos;
}

// Unknown names fall back to a plain OK box with the information icon.
int buttonSetValue(const QString &name)
{
    // Names are matched with their case, so "ok" is an unknown name too; the number goes to
    // CKVMsgBox unchanged.
    static const QHash<QString, int> kSets = {
        {QStringLiteral("OK"), 1},          {QStringLiteral("OKCANCEL"), 2},   {QStringLiteral("YESNO"), 4},
        {QStringLiteral("YESNOCANCEL"), 8}, {QStringLiteral("SMB_YESOPEN"), 16},
    };
    return kSets.value(name, 1);
}

int iconValue(const QString &name)
{
    static const QHash<QString, int> kIcons = {
        {QStringLiteral("ERROR"), 1},
        {QStringLiteral("QUESTION"), 2},
        {QStringLiteral("WARNING"), 4},
        {QStringLiteral("INFO"), 8},
    };
    return kIcons.value(name, 8);
}

// The table of these is indexed by the progress kind, so an entry's place is its meaning: insert
// in the middle and the later kinds get the wrong title.
struct ProgressTitle
{
    const char *key;
    const char *defaultText;
};

// Titles of progress kinds 0 to 6.
const ProgressTitle kProgressTitles[] = {
    {"IDS_PUZZLE_PIC_LOADDING", "image is loadding"}, {"IDS_EXPORTING_VIDEO", "video is being exported"},
    {"IDS_PUZZLE_PIC_LOADDING", "image is loadding"}, {"IDS_IMAGE_PROCESSING", "image is processing..."},
    {"IDS_PUZZLE_PIC_LOADDING", "image is loadding"}, {"IDS_EXPORTING_GIF", "gif is being exported"},
    {"IDS_SAVEING_IMAGE", "image is saving..."},
};

} // namespace

// The window is called without a null check, so it must be valid whenever pages are shown or
// closed. The page parent may be null; then no page is created.
CDialogHost::CDialogHost(IDialogWindow *window, QWidget *pageParent, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_pageParent(pageParent)
    , m_pageRoot(QStringLiteral(":/qml/"))
{
}

CDialogHost::~CDialogHost() = default;

void CDialogHost::setPageRoot(const QString &root)
{
    // File names are appended directly to the root, so it must end in a slash: "/opt/pages"
    // becomes "/opt/pages/".
    m_pageRoot = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
}

// ---- pages ----

void CDialogHost::showDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x, int y,
                             int width, int height, bool bTop)
{
    // pageDataChanged carries no separate page argument, so the name goes in front of the caller's
    // data to tell listeners which page is meant.
    const QString pageData = KvPageData::build({{QStringLiteral("pageName"), qmlName}}) + QLatin1Char('&')
                             + strPageData;

    // Colour and gradient selection exclude each other.
    if (qmlName == QLatin1String(kColorSelection) && m_containers.contains(QLatin1String(kGradientSelection)))
        closeDialog(QLatin1String(kGradientSelection));
    else if (qmlName == QLatin1String(kGradientSelection) && m_containers.contains(QLatin1String(kColorSelection)))
        closeDialog(QLatin1String(kColorSelection));

    // An open page is not rebuilt: it gets the new data by signal and the focus. An entry whose
    // widget has been destroyed reads as null and leads to a new page.
    QWidget *container = m_containers.value(qmlName);
    if (container) {
        emit pageDataChanged(pageData);
        if (QQuickWidget *view = m_views.value(qmlName))
            view->setFocus(Qt::OtherFocusReason);
    } else {
        // Recorded for a newly created page and not when an open or hidden one is shown again.
        usageevent::record(usageevent::make(QStringLiteral("window"), qmlName, QStringLiteral("start")));
        createDialog(qmlName, modalDialog, x, y, width, height, bTop, pageData);
        // Looked up again because createDialog returns nothing; it stays null when there is no
        // page parent.
        container = m_containers.value(qmlName);
    }
    if (!container)
        return;

    // A kept page may have been hidden under others since its last use. A modal one keeps its
    // geometry, because its container spans the parent and x and y belong to the view inside.
    if (m_keepAlive.contains(qmlName)) {
        container->raise();
        if (!modalDialog)
            container->setGeometry(x, y, width, height);
    }
    container->show();
    m_window->pageShown(qmlName, strPageData);
}

void CDialogHost::createDialog(const QString &qmlName, bool modal, int x, int y, int width, int height, bool bTop,
                               const QString &pageData)
{
    if (!m_pageParent)
        return;
    auto *container = new QWidget(m_pageParent);
    container->setStyleSheet(QStringLiteral("QWidget { background:#00000000;}"));
    auto *view = new QQuickWidget(container);
    // Registered before the source loads, so page code running during the load can already be
    // found by name.
    m_containers.insert(qmlName, container);
    m_views.insert(qmlName, view);

    // The window's preparation and the message model come before setSource, so that the page's
    // bindings find them when they are first evaluated.
    m_window->preparePage(qmlName, view);
    if (qmlName == QLatin1String(kUserMessagePage)) {
        ensureUserMessages();
        view->rootContext()->setContextProperty(QStringLiteral("userMessageModel"), m_userMessages.get());
    }

    if (bTop)
        view->setAttribute(Qt::WA_AlwaysStackOnTop);
    view->setClearColor(Qt::transparent);
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    view->setAttribute(Qt::WA_AcceptTouchEvents);
    view->setFocus(Qt::OtherFocusReason);

    // Geometry before the source: the root item takes the view's size as it is created.
    if (modal) {
        // A modal container covers the whole parent, so clicks beside the page land on it and not
        // on the widgets below; the view sits at x, y inside. A modeless container is just as
        // large as its page.
        view->setGeometry(x, y, width, height);
        container->setGeometry(0, 0, m_pageParent->width(), m_pageParent->height());
    } else {
        view->setGeometry(0, 0, width, height);
        container->setGeometry(x, y, width, height);
    }
    const QUrl source = m_pageRoot.startsWith(QLatin1Char(':'))
                            ? QUrl(QStringLiteral("qrc://") + m_pageRoot.mid(1) + qmlName)
                            : QUrl::fromLocalFile(m_pageRoot + qmlName);
    view->setSource(source);
    // A failed load is only logged: the container stays registered and showDialog still shows it.
    // offerDialogPage can check for the file beforehand.
    if (view->status() == QQuickWidget::Error)
        writeLog(QStringLiteral("dialog page not loaded: ") + qmlName);
    // Sent after the source is set, when the page's own handlers exist to receive it.
    emit pageDataChanged(pageData);
}

// A page this installation does not carry tells the user it is not available
// and answers false, so no empty dialog layer is left on the window.
bool CDialogHost::offerDialogPage(const QString &qmlName)
{
    // QFile reads ":/" resource paths as well as local ones, so the root serves here without the
    // URL form used for loading.
    if (QFile::exists(m_pageRoot + qmlName))
        return true;
    writeLog(QStringLiteral("dialog page not available yet: ") + qmlName);
    showQmlMessage(translated("IDS_MSGBOX_WARN_TITLE", ""),
                   translated("IDS_PAGE_NOT_AVAILABLE", "This page is not available in this version."),
                   QStringLiteral("toast"), true);
    return false;
}

void CDialogHost::closeDialog(const QString &qmlName, const QVariantMap &results)
{
    const bool progressPage = qmlName == QLatin1String(kProgressPage);
    // Results are kept just for a caller that waits or polls, otherwise they are dropped. This
    // comes before the page is taken down and even when it is not open, so a waiting loop is
    // released in each case.
    if (m_awaited.contains(qmlName) || (progressPage && m_progressPolled)) {
        m_results.insert(qmlName, results);
        emit dialogClosed(qmlName);
    }

    // An empty name closes the open pages except the progress page and the three listed AI pages.
    // The names are copied first, since each nested call changes the map.
    if (qmlName.isEmpty()) {
        const QStringList open = m_containers.keys();
        for (const QString &name : open) {
            if (!isPageOneOf(name, {kProgressPage, "KvAIGCBottomToolBar.qml", "KvAIGCPreviewDialog.qml",
                                    "KvAIGCPreviewListDialog.qml"}))
                closeDialog(name);
        }
        return;
    }

    const bool wasOpen = m_containers.contains(qmlName);
    if (wasOpen) {
        // A kept page is merely hidden: its view and image providers stay for the next showing,
        // and the window gets no pageClosed call.
        if (m_keepAlive.contains(qmlName)) {
            if (QWidget *container = m_containers.value(qmlName))
                container->hide();
            if (progressPage) {
                m_progressShown = false;
                m_progressPolled = false;
            }
            return;
        }
        // Taken out of the maps before it is closed, so code that runs during the closing no
        // longer finds the page by name.
        QPointer<QWidget> container = m_containers.take(qmlName);
        m_views.remove(qmlName);
        // Forgets the image providers registered for this page; the provider objects are not
        // deleted here.
        for (auto it = m_providerPages.begin(); it != m_providerPages.end();) {
            if (it.value() == qmlName) {
                m_imageProviders.remove(it.key());
                it = m_providerPages.erase(it);
            } else {
                ++it;
            }
        }
        if (container) {
            container->close();
            container->setParent(nullptr);
            // Later: the page may be closing itself from one of its own handlers.
            container->deleteLater();
        }
    }
    // Reported for a page that was not open too, with wasOpen false.
    m_window->pageClosed(qmlName, wasOpen);
}

// Gives an empty string when the page closed without a modal result.
QString CDialogHost::waitDialogResult(const QString &qmlName)
{
    return waitDialogResultMap(qmlName).value(QLatin1String(kModalResult)).toString();
}

QVariantMap CDialogHost::waitDialogResultMap(const QString &qmlName)
{
    const QPointer<QWidget> container = m_containers.value(qmlName);
    // A page that is not up can never close: waiting for it would never end.
    if (!container || (m_keepAlive.contains(qmlName) && container->isHidden()))
        return m_results.value(qmlName);

    // Dropped so that an answer left from an earlier round cannot be taken for this one.
    m_results.remove(qmlName);
    // Counted because waits for one page can nest: closeDialog keeps results as long as an entry
    // exists. With two waits, the inner one lowers the count from 2 to 1 and leaves the results,
    // and the outer one removes them.
    ++m_awaited[qmlName];
    {
        QEventLoop loop;
        connect(this, &CDialogHost::dialogClosed, &loop, [&loop, &qmlName](const QString &closed) {
            if (closed == qmlName)
                loop.quit();
        });
        // Events go on being handled here, so other host methods can run before this returns;
        // callers must not rely on state read before the wait.
        loop.exec();
    }
    const QVariantMap results = m_results.value(qmlName);
    if (--m_awaited[qmlName] <= 0) {
        m_awaited.remove(qmlName);
        // While the progress page is polled, its result is left in place for
        // pollProgressDialogResult.
        if (qmlName != QLatin1String(kProgressPage) || !m_progressPolled)
            m_results.remove(qmlName);
    }
    return results;
}

// Lets events run for 50 ms, so that a click on the progress page is handled, then returns its
// result or an empty string. A long task calls it again and again; reading does not clear the
// answer, so later polls see it too.
QString CDialogHost::pollProgressDialogResult()
{
    m_progressPolled = true;
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    // The reference is taken after the loop, because handlers running in it may change the table
    // and leave an earlier reference dangling.
    QVariantMap &results = m_results[QLatin1String(kProgressPage)];
    if (!results.contains(QLatin1String(kModalResult)))
        results.insert(QLatin1String(kModalResult), QString());
    return results.value(QLatin1String(kModalResult)).toString();
}

// Starts a round of polling and reads nothing: it blanks the old answer and raises the flag, so a
// close before the first poll is kept as well.
void CDialogHost::pollProgressResults()
{
    m_results[QLatin1String(kProgressPage)].insert(QLatin1String(kModalResult), QString());
    m_progressPolled = true;
}

void CDialogHost::moveDialog(const QString &qmlName, int x_offset, int y_offset)
{
    QWidget *container = m_containers.value(qmlName);
    if (!container || !m_pageParent)
        return;
    // The offsets are relative to the present place. Pages not named below move without limits.
    QRect r = container->geometry().translated(x_offset, y_offset);
    const QRect g = m_pageParent->geometry();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double wr = setting->getObjectWidthRatio();
    const double hr = setting->getObjectHeightRatio();

    if (isPageOneOf(qmlName, {"KvObjectSettingEffectFocusBlur.qml", "KvObjectCircleTransform.qml",
                              "KvObjectRadialBlur.qml", "Kv2ObjectPhotoColorSelectionDialog.qml"})) {
        // At ratio 1 and with a 1920 by 1080 parent at 0, 0, the page must lie between x 282 and
        // 1545 and between y 86 and 1060, so one 400 wide has its left edge at 1145 at most.
        r.moveLeft(clampAxis(r.x(), r.width(), g.x() + int(282 * wr), g.x() + g.width() - int(375 * wr)));
        r.moveTop(clampAxis(r.y(), r.height(), g.y() + int(86 * hr), g.y() + g.height() - int(20 * hr)));
    } else if (qmlName == QLatin1String("KvActionReplay.qml")) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect s = screen ? screen->geometry() : g;
        // Finds the stretch of the parent that counts as on screen, in the parent's own
        // coordinates. On a 1920 wide screen, a parent at -100 and 2000 wide gives 100 to 2000,
        // one at 100 and 500 wide gives 0 to 500, and one at 1700 and 500 wide gives 0 to 220.
        auto limits = [](int pos, int size, int screenSize) {
            if (pos < 0)
                return qMakePair(-pos, size);
            if (pos + size < screenSize)
                return qMakePair(0, size);
            return qMakePair(0, screenSize - pos);
        };
        const auto h = limits(g.x(), g.width(), s.width());
        const auto v = limits(g.y(), g.height(), s.height());
        r.moveLeft(clampAxis(r.x(), r.width(), h.first, h.second));
        r.moveTop(clampAxis(r.y(), r.height(), v.first, v.second));
    }
    container->setGeometry(r);
}

void CDialogHost::resizeDialog(const QString &qmlName, int x_offset, int y_offset, int w_offset, int h_offset)
{
    QWidget *container = m_containers.value(qmlName);
    QQuickWidget *view = m_views.value(qmlName);
    if (!container || !view)
        return;
    const QRect r = container->geometry();
    container->setGeometry(r.x() + x_offset, r.y() + y_offset, r.width() + w_offset, r.height() + h_offset);
    // The view gets the container's new size, which suits modeless pages, whose view fills the
    // container.
    view->resize(r.width() + w_offset, r.height() + h_offset);
}

// The position is the container's within the page parent, so a modal page gives the corner of its
// covering layer and not of the visible page. A page that is not open gives 0, 0 as well.
QPointF CDialogHost::getQmlDialogPos(const QString &qmlName) const
{
    const QWidget *container = m_containers.value(qmlName);
    return container ? QPointF(container->pos()) : QPointF(0, 0);
}

bool CDialogHost::hasVisibleDialog() const
{
    // While real-time AI runs the answer is false, even with pages open. Otherwise the save prompt
    // counts as a dialog although it has no container here.
    if (m_window->realTimeAiRunning())
        return false;
    for (const QPointer<QWidget> &container : m_containers) {
        if (container && container->isVisible())
            return true;
    }
    return m_savePromptUp;
}

void CDialogHost::raiseVisibleDialogs()
{
    if (!m_pageParent)
        return;
    // Walked in stacking order (bottom first): each raise puts the page on top.
    const QObjectList children = m_pageParent->children();
    for (QObject *child : children) {
        auto *container = qobject_cast<QWidget *>(child);
        if (!container || !container->isVisible())
            continue;
        // Children of the parent that are not dialog pages have no key and keep their place. Since
        // focus is set page by page, the topmost one is asked last.
        const QString qmlName = m_containers.key(container);
        if (qmlName.isEmpty())
            continue;
        if (QQuickWidget *view = m_views.value(qmlName))
            view->setFocus();
        container->raise();
    }
}

QQuickWidget *CDialogHost::dialogView(const QString &qmlName) const
{
    return m_views.value(qmlName);
}

QWidget *CDialogHost::dialogContainer(const QString &qmlName) const
{
    return m_containers.value(qmlName);
}

// Hidden kept pages are included; entries whose widget is already destroyed are not.
QStringList CDialogHost::openPages() const
{
    QStringList names;
    for (auto it = m_containers.constBegin(); it != m_containers.constEnd(); ++it) {
        if (it.value())
            names.append(it.key());
    }
    return names;
}

// Deletes the pages at once, so it must not be called from a page's own handler; dropPages defers
// the deletion for that. The maps are emptied first, so code run by the teardown finds no
// half-deleted page.
void CDialogHost::destroyPages()
{
    const auto containers = m_containers;
    m_containers.clear();
    m_views.clear();
    for (const QPointer<QWidget> &container : containers)
        delete container.data();
}

// Like destroyPages, it tells the window nothing and stores no results, unlike closeDialog.
void CDialogHost::dropPages()
{
    const auto containers = m_containers;
    m_containers.clear();
    m_views.clear();
    for (const QPointer<QWidget> &container : containers) {
        if (!container)
            continue;
        container->close();
        container->setParent(nullptr);
        container->deleteLater();
    }
}

// The flags form a set and not a count: one lowering clears a flag however often it was raised.
void CDialogHost::setPageFlag(int flag, bool raised)
{
    if (raised)
        m_pageFlags.insert(flag);
    else
        m_pageFlags.remove(flag);
}

bool CDialogHost::isPageFlagSet(int flag) const
{
    return m_pageFlags.contains(flag);
}

void CDialogHost::setSavePromptShowing(bool showing)
{
    m_savePromptUp = showing;
}

void CDialogHost::addPuzzleTempFile(const QString &path)
{
    QMutexLocker lock(&m_fileListMutex);
    m_puzzleTempFiles.append(path);
}

void CDialogHost::removePuzzleTempFiles()
{
    QMutexLocker lock(&m_fileListMutex);
    // Files already gone are passed over, and one that cannot be removed is logged and forgotten
    // with the rest, so it is not tried again.
    for (const QString &path : qAsConst(m_puzzleTempFiles)) {
        if (QFileInfo(path).isFile() && !QFile::remove(path))
            writeLog(QStringLiteral("puzzle temporary file not removed: ") + path);
    }
    m_puzzleTempFiles.clear();
}

void CDialogHost::keepImageProvider(const QString &qmlName, const QString &providerName,
                                    QQuickImageProvider *provider)
{
    // The page name is stored beside the provider so that closeDialog can drop both entries
    // together. A second provider of the same name replaces the first.
    m_imageProviders.insert(providerName, provider);
    m_providerPages.insert(providerName, qmlName);
}

QQuickImageProvider *CDialogHost::imageProvider(const QString &providerName) const
{
    return m_imageProviders.value(providerName);
}

void CDialogHost::ensureUserMessages()
{
    if (m_userMessages)
        return;
    m_userMessages = std::make_unique<CObjectListModel>();
    m_userMessages->initRoles(
        QStringLiteral("id,messageid,status,createtime,viewtime,title,describtion,type,url,icon,ip,event,memo"));
}

// Refills the existing model and does not replace it, because an open message page holds a pointer
// to it through its context property. An empty array leaves the model empty.
void CDialogHost::setUserMessages(const QJsonArray &messages)
{
    ensureUserMessages();
    m_userMessages->clear();
    QVariantList rows;
    for (const QJsonValue &message : messages)
        rows.append(message.toObject().toVariantMap());
    if (!rows.isEmpty())
        m_userMessages->append(rows);
}

// Null until messages are first set or the message page is first created.
CObjectListModel *CDialogHost::userMessageModel() const
{
    return m_userMessages.get();
}

// ---- message boxes ----

int CDialogHost::showMessage(const QString &msgTitle, const QString &msgContent, const QString &strType,
                             const QString &strIcon)
{
    return showMsgBox(msgTitle, msgContent, buttonSetValue(strType), iconValue(strIcon));
}

int CDialogHost::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    // A second box while one is up is refused as Cancel: never as a Yes that
    // nobody gave.
    if (m_widgetBoxUp) {
        writeLog(QStringLiteral("message box refused while another is open: ") + title + QStringLiteral(" / ") + text);
        return CKVMsgBox::ResultCancel;
    }
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int w = int(double(setting->getObjectWidthRatio()) * 560.0);
    const int h = int(double(setting->getObjectHeightRatio()) * 290.0);

    m_widgetBoxUp = true;
    // Shortcuts are off while the box is up, and the flag set above refuses a second box that an
    // event might ask for during exec().
    m_window->setShortcutsEnabled(false);
    int result = CKVMsgBox::ResultCancel;
    {
        // The inner scope destroys the box before the shortcuts return and another box is allowed.
        CKVMsgBox box(m_pageParent, buttons, icon);
        // Centred on the screen: at ratio 1 on 1920 by 1080, a 560 by 290 box goes to 680, 395.
        box.setGeometry((setting->getScreenWidth() - w) / 2, (setting->getScreenHeight() - h) / 2, w, h);
        box.setTitle(title);
        box.setMessage(text);
        result = box.exec();
    }
    m_window->setShortcutsEnabled(true);
    m_widgetBoxUp = false;
    return result;
}

bool CDialogHost::isMessageBoxShowing() const
{
    return m_widgetBoxUp;
}

void CDialogHost::showInformationBox(const QString &info)
{
    showMessage(translated("IDS_SETUP_MSG_TITLE", "Message"), info, QStringLiteral("OK"), QStringLiteral("WARNING"));
}

void CDialogHost::showOpenMessageBox(const QString &info, const QString &filePath)
{
    const int result = showMessage(translated("IDS_SETUP_MSG_TITLE", "Message"), info, QStringLiteral("SMB_YESOPEN"),
                                   QStringLiteral("WARNING"));
    if (result == CKVMsgBox::ResultOpen)
        QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}

void CDialogHost::showMessagePage()
{
    // Over the whole screen, modal; returns at once.
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    showDialog(QLatin1String(kMessagePage), QString(), true, 0, 0, setting->getScreenWidth(),
               setting->getScreenHeight(), true);
}

void CDialogHost::showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer)
{
    // Filled in before the page is shown, so it finds the new texts as it loads. Other keys set
    // through setMessageboxParam stay as they are.
    m_messageParams.insert(QStringLiteral("type"), type);
    m_messageParams.insert(QStringLiteral("title"), title);
    m_messageParams.insert(QStringLiteral("text"), text);
    m_messageParams.insert(QStringLiteral("confirm"), translated("IDS_BTN_CONFIRM", "confirm"));
    // Without this, the handler of the previous message stays in place and receives this page's
    // answer.
    if (silentAnswer)
        m_answerHandler = [](const QString &) {};
    showMessagePage();
}

// The handler stays until another replaces it, so set it before each question that needs its own.
void CDialogHost::setMessageAnswerHandler(std::function<void(const QString &)> handler)
{
    m_answerHandler = std::move(handler);
}

void CDialogHost::showFileErrorMessage(const QString &path, int kind)
{
    if (path.endsWith(QLatin1String("kestrova.main")))
        return;
    // A file URL names the local path (the leading "/" stays).
    const QUrl url(path);
    const QString shown = path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? url.toLocalFile() : path;
    // The path is filled into its own short pattern, so percent signs in the translated text are
    // not taken for markers.
    QString text = translated("IDS_MSGBOX_ERRORREAD", "") + QStringLiteral(" %1").arg(shown);
    if (kind == 0)
        text += translated("IDS_MSGBOX_DIR_NOEXIST", "");
    // A full disk is the likelier cause: its own warning replaces this one.
    if (checkDiskSpace(true))
        showQmlMessage(translated("IDS_MSGBOX_WARN_TITLE", ""), text, QStringLiteral("warning"), true);
    // Whichever warning was shown uses the same page, so this one wait serves both.
    waitDialogResult(QLatin1String(kMessagePage));
}

bool CDialogHost::checkDiskSpace(bool warn)
{
    const QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false);
    const QStorageInfo storage(folder);
    // An unknown drive is not reported as full: the write itself will tell.
    if (!storage.isValid() || !storage.isReady()) {
        writeLog(QStringLiteral("free disk space unknown for ") + folder);
        return true;
    }
    // Exactly 1 GiB free still passes; one byte less counts as low.
    if (storage.bytesAvailable() >= kMinFreeDiskBytes)
        return true;
    writeLog(QStringLiteral("disk space low: ") + formatFileSize(storage.bytesAvailable())
             + QStringLiteral(" free for ") + folder);
    if (warn) {
        showQmlMessage(translated("IDS_MSGBOX_WARN_TITLE", ""),
                       translated("IDS_MSGINFO_DISKSPACEISFULL_WARNING", "Your disk space is full."),
                       QStringLiteral("warning"), true);
    }
    return false;
}

QVariantMap CDialogHost::getMessageboxParam() const
{
    return m_messageParams;
}

void CDialogHost::setMessageboxParam(const QString &key, const QVariant &value)
{
    m_messageParams.insert(key, value);
}

void CDialogHost::messageboxDoModal(const QString &result)
{
    // Copied: the handler may set another one.
    const std::function<void(const QString &)> handler = m_answerHandler;
    if (handler)
        handler(result);
}

void CDialogHost::showMessageInfo()
{
    if (m_pageParent)
        showDialog(QLatin1String(kUserMessagePage), QString(), false, 0, 0, m_pageParent->width(),
                   m_pageParent->height(), true);
}

void CDialogHost::setPendingPerspectiveWarp(int kind)
{
    m_perspectivePending = true;
    m_perspectiveKind = kind;
}

void CDialogHost::clearPendingPerspectiveWarp()
{
    m_perspectivePending = false;
}

bool CDialogHost::hasPendingPerspectiveWarp() const
{
    return m_perspectivePending;
}

// Returns true when nothing is pending or the user chose yes or no, so the caller may go on.
// Closing the page without either returns false and leaves the warp pending.
bool CDialogHost::askApplyPerspective()
{
    if (!m_perspectivePending)
        return true;
    m_messageParams.insert(QStringLiteral("type"), QStringLiteral("yes_no"));
    m_messageParams.insert(QStringLiteral("title"),
                           translated("IDS_OBJECT_PHOTO_TRANSFORM_PERSPECTIVE_PROMPT_TITLE", "Question"));
    m_messageParams.insert(QStringLiteral("text"),
                           translated("IDS_OBJECT_PHOTO_TRANSFORM_PERSPECTIVE_PROMPT", "do you apply it"));
    m_messageParams.insert(QStringLiteral("confirm"), translated("IDS_BTN_YES", "Yes"));
    // Cleared so that closing the page without an answer is not read as the previous one.
    m_lastAnswer.clear();
    m_answerHandler = [this](const QString &answer) {
        // Both answers run the warp step and differ in the mode; the pending check keeps a
        // repeated answer from running it twice.
        if ((answer == QLatin1String("yes") || answer == QLatin1String("no")) && m_perspectivePending) {
            // Kind 2 answered with yes gives mode 3; kind 2 with no, or another kind with yes,
            // gives 0.
            const int mode = answer == QLatin1String("yes") && m_perspectiveKind == 2 ? 3 : 0;
            // Cleared first: the warp step may set up another one.
            clearPendingPerspectiveWarp();
            m_window->doPerspectiveWarp(mode);
        }
        m_lastAnswer = answer;
    };
    showMessagePage();
    // The page closes before it answers from the same handler, so the answer is in when the wait ends.
    waitDialogResult(QLatin1String(kMessagePage));
    return m_lastAnswer == QLatin1String("yes") || m_lastAnswer == QLatin1String("no");
}

// ---- progress pages ----

void CDialogHost::showProgressDialog(int kind)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int w = int(double(setting->getObjectWidthRatio()) * 580.0);
    const int h = int(double(setting->getObjectHeightRatio()) * 260.0);
    const int x = (setting->getScreenWidth() - w) / 2;
    const int y = (setting->getScreenHeight() - h) / 2;

    m_progressKind = kind;
    // A kind outside the table leaves the title from the last message or progress page in place.
    if (kind >= 0 && kind < int(sizeof(kProgressTitles) / sizeof(kProgressTitles[0]))) {
        m_messageParams.insert(QStringLiteral("title"), translated(kProgressTitles[kind].key,
                                                                   kProgressTitles[kind].defaultText));
    }
    showDialog(QLatin1String(kProgressPage), QString(), true, x, y, w, h, true);
    m_progressShown = true;
    // From now on closing hides the page and the next showing reuses it.
    m_keepAlive.insert(QLatin1String(kProgressPage));
    // A reused page is not loaded again, so it has to be told that the title has changed.
    emit progressTitleChanged();
}

int CDialogHost::getProgressDialogType() const
{
    return m_progressKind;
}

// Asks the widget itself, whereas isProgressShown reports the flag set by showProgressDialog and
// cleared on closing.
bool CDialogHost::isProgressDialogVisible() const
{
    const QWidget *container = m_containers.value(QLatin1String(kProgressPage));
    return container && container->isVisible();
}

bool CDialogHost::isProgressShown() const
{
    return m_progressShown;
}

void CDialogHost::cancelProgressDialog()
{
    // Kinds 3 and 4 are left alone. Kind 1 without a cancel function falls through to the last
    // case, which closes the page and says that the work goes on.
    switch (m_progressKind) {
    case 0:
    case 2:
        // The page stays until the loader notices and finishes.
        setLoadingGoesOn(false);
        break;
    case 1:
        if (m_progressCancel) {
            // The export stops at its next frame and closes the page itself.
            m_progressCancel();
            break;
        }
        Q_FALLTHROUGH();
    case 5:
        // The kind is tested again because kind 1 can fall into this case.
        if (m_progressKind == 5 && m_progressCancel) {
            // The costume GIF export stops at its next progress call and tells nothing.
            closeDialog(QLatin1String(kProgressPage));
            m_progressCancel();
            break;
        }
        Q_FALLTHROUGH();
    case 6:
        // The window cancels the AI save batch itself.
        closeDialog(QLatin1String(kProgressPage));
        writeLog(QStringLiteral("progress kind ") + QString::number(m_progressKind)
                 + QStringLiteral(" closed; its work has no cancel yet"));
        showQmlMessage(translated("IDS_SETUP_MSG_TITLE", "Message"),
                       translated("IDS_CANCEL_NOT_AVAILABLE",
                                  "This work cannot be stopped yet; it goes on until it is done."),
                       QStringLiteral("info"), true);
        break;
    default:
        break;
    }
}

// Used by kinds 1 and 5 and kept until replaced; an empty function makes both show the message
// that the work cannot be stopped.
void CDialogHost::setProgressCancel(std::function<void()> cancel)
{
    m_progressCancel = std::move(cancel);
}

void CDialogHost::setLoadingGoesOn(bool goesOn)
{
    // Release here pairs with acquire in isLoadingGoesOn, so a loader on another thread that sees
    // the new value also sees what was written before it. Cancelling lowers the flag, so it must
    // be raised again before the next load.
    m_loadingGoesOn.storeRelease(goesOn ? 1 : 0);
}

bool CDialogHost::isLoadingGoesOn() const
{
    return m_loadingGoesOn.loadAcquire() != 0;
}

void CDialogHost::cancelLoadImage(const QString &sourceId)
{
    std::function<void()> cancel;
    {
        QMutexLocker lock(&m_fileListMutex);
        // Taking the entry out means its cancel function runs once at most, even if two calls name
        // the same source; an unknown source gives an empty function.
        cancel = m_pendingScalings.take(sourceId);
    }
    // Outside the lock: the scaling reports its end through the same table.
    if (cancel)
        cancel();
}

void CDialogHost::addPendingScaling(const QString &sourceId, std::function<void()> cancel)
{
    // The same mutex as for the temporary files. A second entry for a source replaces the first.
    QMutexLocker lock(&m_fileListMutex);
    m_pendingScalings.insert(sourceId, std::move(cancel));
}

void CDialogHost::removePendingScaling(const QString &sourceId)
{
    QMutexLocker lock(&m_fileListMutex);
    m_pendingScalings.remove(sourceId);
}

void CDialogHost::stopProgressBar(int nPercent)
{
    // Despite the name, 1 opens the busy page over the whole parent and 100 closes it; other
    // values do nothing.
    if (nPercent == 1 && m_pageParent)
        showDialog(QLatin1String(kBusyPage), QString(), false, 0, 0, m_pageParent->width(), m_pageParent->height(),
                   true);
    else if (nPercent == 100)
        closeDialog(QLatin1String(kBusyPage));
}
