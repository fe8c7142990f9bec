// The shared widgets the window drives from QML: its custom tool tip and the
// header bar's File menu.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "app/URSaveTaskScheduler.h"
#include "formats/Kv3rdPlugins.h"
#include "slicing/SlicingController.h"
#include "ui/KVTooltip.h"
#include "ui/KvHeaderBarMenuControl.h"
#include "ui/MaterialListToolbar.h"
#include "ui/WebFileDrop.h"
#include "ui/ZqImage.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "web/FrontendController.h"

#include <QFileInfo>
#include <QPointer>
#include <QQmlContext>

namespace {

// The File menu's view of the window.
class FileMenuHost final : public IKvHeaderBarMenuHost
{
public:
    // Keeps both pointers without owning them. showFileMenu() makes the host for a single showing
    // of the menu, so it must not be stored beyond that.
    FileMenuHost(CKVMainWindow *window, CKVMainWindowPrivate *d)
        : m_window(window)
        , m_d(d)
    {
    }

    QWidget *menuWindow() override { return m_window; }
    QString shortcutKeyData(const QString &function) override { return m_window->getShortCutKeyData(function); }
    // Without a record store the menu gets an empty array, the same as for a store with no
    // records.
    QJsonArray usageRecords() override
    {
        CURSaveTaskScheduler *records = scheduler();
        return records ? records->getRecordsJson() : QJsonArray();
    }
    void clearUsageRecords() override
    {
        if (CURSaveTaskScheduler *records = scheduler())
            records->clearRecords();
    }
    void fillPluginMenu(QMenu *menu, int itemWidth) override
    {
        // When there is no plugin manager the menu passed in is left untouched.
        if (CKv3rdPlugins *plugins = m_d->services->plugins())
            plugins->createPluginMenu(menu, itemWidth);
    }
    void newDocument(const QString &type) override { m_window->doMenuNewDocument(type); }
    // The menu chooses only the path, whether messages appear and the base name; the remaining
    // arguments are fixed here for every file opened from it.
    void openDocument(const QString &path, bool showMessage, const QString &baseName) override
    {
        m_window->openDocument(path, false, showMessage, true, 0, QString(), baseName);
    }
    bool checkUpdateFileRecords(const QString &path) override { return m_window->checkUpdateFileRecords(path); }
    int showMessage(const QString &title, const QString &text, const QString &type, const QString &icon) override
    {
        return m_window->showMessage(title, text, type, icon);
    }
    void saveDocument() override { m_window->doSaveDocument(); }
    void saveAsDocument() override { m_window->doSaveAsDocument(); }
    void printDocument() override { m_window->doMenuprintFile(); }
    void shareDocument() override { m_window->share(); }
    void uploadToAlbum() override { m_window->upload(); }
    void uploadToCloudSpace() override
    {
        // Either the application instance or its front-end controller may be absent, and the
        // command then does nothing and gives no message.
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        if (CFrontendController *frontend = instance ? instance->getFrontendController() : nullptr)
            frontend->showCloudSpaceDialog(true, 0, 1);
    }
    // File ▸ File info: the selected picture's EXIF and XMP (Ctrl+Shift+Alt+I opens it too).
    void showFileInfo() override
    {
        // The name is held once so that the check and the dialog refer to the same page. When
        // offerDialogPage() returns false, the command ends before any dialog is shown.
        const QString page = QStringLiteral("KvExifInfo.qml");
        if (!m_window->offerDialogPage(page))
            return;
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        m_window->showDialog(page, QString(), true, 0, 0, setting->getScreenWidth(),
                             setting->getScreenHeight(), true);
    }
    void showSettings() override
    {
        // Same dialog arguments as for the file info, with the screen's width and height as the
        // last two sizes, but without asking offerDialogPage() first.
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        m_window->showDialog(QStringLiteral("KvSetup.qml"), QString(), true, 0, 0, setting->getScreenWidth(),
                             setting->getScreenHeight(), true);
    }
    void exportSlices() override
    {
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        if (CSlicingController *slicing = instance ? instance->getSlicingController() : nullptr)
            slicing->showExportSlicingDialog();
    }
    // The same signal as the warp host sends to close the current project; the menu does not wait
    // for an answer, unlike closeDocument(), which returns a result.
    void closeCurrentDocument() override { emit m_window->notifyCloseCurProject(); }
    QList<QVariantMap> openDocumentRows() override
    {
        // Rows are copied in model order, so a position in the list equals the row in the model:
        // with three documents open, the entry at position 2 is model row 2. Keep that order and
        // skip no row, or the positions would drift apart. The list is a snapshot and does not
        // follow later changes; without a model it is empty.
        QList<QVariantMap> rows;
        if (CObjectListModel *model = m_d->qml->model(CMainViewController::Model::Documents)) {
            for (int row = 0; row < model->rowCount(); ++row)
                rows.append(model->get(row));
        }
        return rows;
    }
    void switchDocument(int index) override { m_window->switchDocument(index); }
    int closeDocument(int index) override { return m_window->closeDocument(index, false); }

private:
    // Looked up on every call instead of being stored, so each command sees the current store.
    // Null means there is no application instance or it has no store, and callers must check for
    // it.
    static CURSaveTaskScheduler *scheduler()
    {
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        return instance ? instance->getURSaveTaskScheduler() : nullptr;
    }

    CKVMainWindow *m_window;
    CKVMainWindowPrivate *m_d;
};

} // namespace

// Gives the shared widgets callbacks that lead back to this window. They are set through static
// functions, not on one widget, so they can outlast the window. Each callback therefore holds a
// QPointer, which turns null once the window is destroyed: the image loader then returns an empty
// image, and the file-drop callbacks do nothing. Capturing the plain pointer would leave them
// calling a deleted window.
void installSharedWidgetHooks(CKVMainWindow *window)
{
    QPointer<CKVMainWindow> guarded(window);
    ZqImage::setImageLoader([guarded](const QString &source) {
        return guarded ? guarded->getImageByUrl(source) : QImage();
    });
    CWebFileDrop::setHost({[guarded](const QString &title, const QString &text) {
                               if (guarded)
                                   guarded->showMessage(title, text, QStringLiteral("OK"), QStringLiteral("INFO"));
                           },
                           [guarded](const QString &path) {
                               if (guarded)
                                   guarded->openExternalDocumentImpl(path, false);
                           }});
    MaterialListToolbar::setContextSetup([guarded](QQmlContext *context) {
        // Runs when a toolbar context is set up, not when the hook is installed, so the instance
        // and window are those of that moment. Either may be null by then, and QML sees the
        // property as null instead of missing it.
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        context->setContextProperty(QStringLiteral("appInstance"), instance);
        context->setContextProperty(QStringLiteral("appMainWindow"), guarded.data());
        context->setContextProperty(QStringLiteral("frontendController"),
                                    instance ? instance->getFrontendController() : nullptr);
    });
}

void CKVMainWindow::showTooltip(QPoint pos, const QString &mainText, const QString &additionText,
                                const QString &imgPath)
{
    // The tool tip deletes itself when closed; a new one takes its place.
    if (!d->qml->objectTooltip())
        d->qml->setObjectTooltip(new CKVTooltip(this));
    // A tool tip that is still open is reused, so a second call changes its text, picture and
    // position instead of opening another. The pointer is read again from d because the lines
    // above may just have set it.
    d->qml->objectTooltip()->showTooltip(pos, mainText, additionText, imgPath);
}

// Having no tool tip is normal, either because none was shown yet or because the last one is gone,
// so this may be called at any time.
void CKVMainWindow::hideTooltip()
{
    if (CKVTooltip *tooltip = d->qml->objectTooltip())
        tooltip->hideTooltip();
}

// Host and control live on the stack, so showMenu() has to be done with both before it returns; a
// version that returned while the menu was still open would leave it calling a destroyed host. The
// host is declared first so that it outlives the control that points to it.
void CKVMainWindow::showFileMenu()
{
    FileMenuHost host(this, d.get());
    CKvHeaderBarMenuControl control(&host);
    control.showMenu();
}
