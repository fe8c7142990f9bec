/*
 * Builds the File menu from the settings, the translations and the host's key bindings, runs it,
 * and turns each chosen entry into a call on the host. showMenu gets the menu from buildMenu,
 * which fills the recent submenu through fillRecentMenu and leaves the plug-in submenu to the
 * host. A recent entry carries its full path in the action's object name, and onFlieClick reads it
 * back through sender(). The control keeps nothing but the host pointer, which it does not own;
 * the host must outlive it.
 */
#include "ui/KvHeaderBarMenuControl.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"
#include "util/ShortCutKeyManage.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QMenu>
#include <QScreen>

namespace {

// Counts existing files only, and counts them before the name filter in recentFileList, so the
// list can end up shorter than 25.
const int kMaxLookedAtRecords = 25;

// English texts for languages that lack a key.
QString menuText(const char *key)
{
    // Built on the first call and kept for the rest of the run.
    static const QHash<QString, QString> defaults = {
        {"IDS_FILE_NEW", "New"},
        {"IDS_CREATE_TEMPLATE", "New from template"},
        {"IDS_FILE_OPEN", "Open"},
        {"IDS_MENU_RECENTLY_OPEN", "Recently opened"},
        {"IDS_FILE_SAVE", "Save"},
        {"IDS_FILE_SAVE_AS", "Save as"},
        {"IDS_UPLOAD_TO_CLOUD_SPACE", "Upload to cloud space"},
        {"IDS_SHARE", "Share"},
        {"IDS_UPLOAD_TO_ALBUM", "Upload to album"},
        {"IDS_FILE_PRINT", "Print"},
        {"IDS_FILE_INFO", "File info"},
        {"IDS_SETUP", "Settings"},
        {"IDS_MENU_PLUGIN_OUTPUT", "Export with plug-ins"},
        {"IDS_LABEL_EXPORT_SLICE", "Export slices"},
        {"IDS_EDIT_CLOSE", "Close"},
        {"IDS_MENU_CLOSE_ALL", "Close all"},
        {"IDS_MENU_NO_RECORD", "No records"},
        {"IDS_MENU_CLEAR_RECORD", "Clear records"},
        {"IDS_MENU_CLEAR_TIP", "Clear the list of recently opened files?"},
    };
    // A key without an entry in the table passes a null string as its fallback, so a new menu key
    // needs a row here as well.
    const QString name = QLatin1String(key);
    return CKVTranslator::GetInstance()->getString(name, defaults.value(name));
}

} // namespace

// The base style is created anew from the application style's name. Handing over the style pointer
// itself would make the proxy its owner, and the application's style would be destroyed along with
// the menu.
CustomIconStyle::CustomIconStyle(int iconSize)
    : QProxyStyle(QApplication::style() ? QApplication::style()->objectName() : QString())
    , m_iconSize(iconSize)
{
}

int CustomIconStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // QMenu sizes its icons by this metric; other metrics keep the base style's values.
    if (metric == QStyle::PM_SmallIconSize)
        return m_iconSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

CKvHeaderBarMenuControl::CKvHeaderBarMenuControl(IKvHeaderBarMenuHost *host)
    : m_host(host)
{
}

CKvHeaderBarMenuControl::~CKvHeaderBarMenuControl() = default;

QMenu *CKvHeaderBarMenuControl::buildMenu()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float wr = setting->getObjectWidthRatio();
    const float hr = setting->getObjectHeightRatio();
    QWidget *window = m_host->menuWindow();

    auto *menu = new QMenu(window);
    // The menu frees itself, so callers must not delete it or use the pointer after it has closed.
    // Both submenus are its children and go with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *style = new CustomIconStyle(14);
    // setStyle does not take ownership; the parent is what frees the style together with the menu.
    style->setParent(menu);
    menu->setStyle(style);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // Points grow with the screen's dpi, so the size is scaled back to 96 dpi: 10 points at 120
    // dpi become 10 * 96 / 120 = 8. A missing screen or a dpi of 0 counts as 96. The fraction is
    // cut off.
    const int fontPoints = int(setting->getFontSize(10) * 96.0 / (dpi > 0 ? dpi : 96.0));
    // The sizes follow the window's ratios and are cut to whole pixels: with both ratios at 1.5 an
    // item is 225 x 45, its side padding 22 and the icon's left offset 15.
    menu->setStyleSheet(
        QStringLiteral("QMenu{background-color:#292929;padding:2px;border:none;}"
                       "QMenu::item{width:%1px;height:%2px;font-size:%3pt;color:#D3D3D3;"
                       "background-color:#00292929;padding:0px %4px;margin:0px 2px;}"
                       "QMenu::item:selected{color:#FFFFFF;background-color:#027AFF;}"
                       "QMenu::item:pressed{background-color:#027AFF;}"
                       "QMenu::item:disabled{color:#505050;background-color:transparent;}"
                       "QMenu::separator{height:1px;margin:0px 4px;background-color:#3E3E3E;}"
                       "QMenu::icon{position:absolute;left:%5px;}")
            .arg(int(150.0f * wr))
            .arg(int(30.0f * hr))
            .arg(fontPoints)
            .arg(int(15.0f * wr))
            .arg(int(10.0f * wr)));

    // The skin folder is a "file:///" URL; its local path names the icons.
    const QString iconFolder = toLocalPath(setting->getFullSkinPath()) + QStringLiteral("top_icon/");
    // A missing icon file gives a null icon, so the entry shows its text alone.
    auto icon = [&iconFolder](const char *file) {
        const QString path = iconFolder + QLatin1String(file);
        return QFileInfo::exists(path) ? QIcon(path) : QIcon();
    };
    // Creates one entry and connects it to a slot of this control. The connection ends when the
    // control is destroyed, so the control has to live until the menu has closed.
    auto addEntry = [&](QMenu *target, const char *key, const char *iconFile, const QString &shortcut,
                        void (CKvHeaderBarMenuControl::*slot)()) {
        QAction *action = target->addAction(icon(iconFile), menuText(key));
        if (!shortcut.isEmpty()) {
            const ShortCutKey parsed = CShortCutKeyManage::parseKeySequence(shortcut);
            // A text that yields no key sets no shortcut; the entry itself still works.
            if (parsed.key != 0)
                action->setShortcut(QKeySequence(parsed.key | parsed.modifiers));
        }
        // Qt may hide shortcuts in context menus depending on the platform, so each entry asks for
        // its own to be shown.
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Key texts from here follow the host's bindings; the entries given a literal text below keep
    // fixed keys.
    auto bound = [this](const char *function) { return m_host->shortcutKeyData(QLatin1String(function)); };

    addEntry(menu, "IDS_FILE_NEW", "image_new.svg", bound("FUNC_NEW_CANVAS"), &CKvHeaderBarMenuControl::onCreate);
    addEntry(menu, "IDS_CREATE_TEMPLATE", "image_temnew.svg", QString(),
             &CKvHeaderBarMenuControl::onCreateByTemplate);
    addEntry(menu, "IDS_FILE_OPEN", "image_open.svg", bound("FUNC_OPEN"), &CKvHeaderBarMenuControl::onOpen);
    QMenu *recent = menu->addMenu(icon("image_history.svg"), menuText("IDS_MENU_RECENTLY_OPEN"));
    recent->setObjectName(QStringLiteral("recentMenu"));
    // Has to be set before fillRecentMenu, which derives the width limit for file names from it.
    recent->setMinimumWidth(150);
    fillRecentMenu(recent);
    menu->addSeparator();
    addEntry(menu, "IDS_FILE_SAVE", "image_save.svg", bound("FUNC_SAVE"), &CKvHeaderBarMenuControl::onSave);
    addEntry(menu, "IDS_FILE_SAVE_AS", "image_saveas.svg", bound("FUNC_SAVE_AS_FILE"),
             &CKvHeaderBarMenuControl::onSaveAs);
    addEntry(menu, "IDS_UPLOAD_TO_CLOUD_SPACE", "image_cloudspace.svg", QString(),
             &CKvHeaderBarMenuControl::onUpCloudSpace);
    addEntry(menu, "IDS_SHARE", "image_cloudspace.svg", QString(), &CKvHeaderBarMenuControl::onShare);
    addEntry(menu, "IDS_UPLOAD_TO_ALBUM", "image_cloudspace.svg", QString(), &CKvHeaderBarMenuControl::onUploadToAlbum);
    menu->addSeparator();
    addEntry(menu, "IDS_FILE_PRINT", "image_print.svg", bound("FUNC_PRINT"), &CKvHeaderBarMenuControl::onPrint);
    menu->addSeparator();
    addEntry(menu, "IDS_FILE_INFO", "file_info.svg", QStringLiteral("Alt+Ctrl+Shift+I"),
             &CKvHeaderBarMenuControl::onFileInfo);
    addEntry(menu, "IDS_SETUP", "file_info.svg", QString(), &CKvHeaderBarMenuControl::onSettings);
    menu->addSeparator();
    QMenu *plugins = menu->addMenu(icon("image_derive.svg"), menuText("IDS_MENU_PLUGIN_OUTPUT"));
    plugins->setObjectName(QStringLiteral("pluginMenu"));
    // The same width as the style sheet gives this menu's items.
    m_host->fillPluginMenu(plugins, int(150.0f * wr));
    addEntry(menu, "IDS_LABEL_EXPORT_SLICE", "image_print.svg", QStringLiteral("Ctrl+Shift+Alt+S"),
             &CKvHeaderBarMenuControl::onExportSlices);
    menu->addSeparator();
    addEntry(menu, "IDS_EDIT_CLOSE", "image_close.svg", QStringLiteral("Ctrl+W"), &CKvHeaderBarMenuControl::onClose);
    addEntry(menu, "IDS_MENU_CLOSE_ALL", "image_closeall.svg", QString(), &CKvHeaderBarMenuControl::onCloseAll);
    return menu;
}

QPoint CKvHeaderBarMenuControl::menuPosition() const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QWidget *window = m_host->menuWindow();
    // Without a window the offset counts from the screen's origin. A window at (100, 50) with both
    // ratios at 1.5 gives (100 + 22.5, 50 + 120), cut to (122, 170).
    const QPoint origin = window ? window->pos() : QPoint();
    return QPoint(int(double(origin.x()) + 15.0 * double(setting->getObjectWidthRatio())),
                  int(double(origin.y()) + 80.0 * double(setting->getObjectHeightRatio())));
}

void CKvHeaderBarMenuControl::showMenu()
{
    QMenu *menu = buildMenu();
    // exec runs its own event loop and returns after the menu has closed. The pointer is not
    // touched afterwards, as the menu deletes itself.
    menu->exec(menuPosition());
}

QList<QVariantMap> CKvHeaderBarMenuControl::recentFileList() const
{
    QList<QVariantMap> entries;
    const QJsonArray records = m_host->usageRecords();
    int lookedAt = 0;
    // Runs backwards because the records are stored oldest first. With 40 records of which the
    // newest 5 are gone from disk, it passes over those 5, examines the next 25 and stops; if 4 of
    // these are .qwd files, 21 entries result.
    for (int i = records.size() - 1; i >= 0 && lookedAt < kMaxLookedAtRecords; --i) {
        const QString path = records.at(i).toObject().value(QStringLiteral("file")).toString();
        const QFileInfo info(path);
        // Empty paths, folders and files that no longer exist are passed over without using up the
        // limit.
        if (path.isEmpty() || !info.isFile())
            continue;
        ++lookedAt;
        const QString name = info.fileName();
        // The match is case-sensitive and looks anywhere in the name, so "a.qwt.png" is left out
        // too. These files have already been counted.
        if (name.contains(QLatin1String(".qwd")) || name.contains(QLatin1String(".qwt")))
            continue;
        entries.append(QVariantMap{{QStringLiteral("file"), name}, {QStringLiteral("path"), path}});
    }
    return entries;
}

// Appends to the menu without clearing it, so it expects an empty one whose minimum width is
// already set.
void CKvHeaderBarMenuControl::fillRecentMenu(QMenu *menu)
{
    const QList<QVariantMap> entries = recentFileList();
    if (entries.isEmpty()) {
        // A disabled line stands in for the list, so the submenu is not left with the clear entry
        // alone.
        menu->addAction(menuText("IDS_MENU_NO_RECORD"))->setEnabled(false);
    } else {
        const float wr = CKVAppSetting::GetInstance()->getObjectWidthRatio();
        const QFontMetrics metrics(menu->font());
        // A minimum width of 150 at a ratio of 1.5 allows names of 225 pixels.
        const int limit = int(wr * float(menu->minimumWidth()));
        for (const QVariantMap &entry : entries) {
            QString text = entry.value(QStringLiteral("file")).toString();
            // Eliding in the middle keeps the start of the name and its extension readable.
            if (metrics.horizontalAdvance(text) > limit)
                text = metrics.elidedText(text, Qt::ElideMiddle, limit);
            QAction *action = menu->addAction(text);
            // The shown text may be shortened and has no folder, so the full path travels in the
            // object name.
            action->setObjectName(entry.value(QStringLiteral("path")).toString());
            connect(action, &QAction::triggered, this, &CKvHeaderBarMenuControl::onFlieClick);
        }
    }
    menu->addSeparator();
    QAction *clear = menu->addAction(menuText("IDS_MENU_CLEAR_RECORD"));
    clear->setObjectName(QStringLiteral("clearRecord"));
    // Follows the entries shown, not the stored records: if the filter leaves nothing, clearing is
    // disabled as well.
    clear->setEnabled(!entries.isEmpty());
    connect(clear, &QAction::triggered, this, &CKvHeaderBarMenuControl::onClearRecord);
}

void CKvHeaderBarMenuControl::onCreate()
{
    m_host->newDocument(QString());
}

void CKvHeaderBarMenuControl::onCreateByTemplate()
{
    m_host->newDocument(QStringLiteral("template"));
}

void CKvHeaderBarMenuControl::onOpen()
{
    // The empty path makes the host ask for a file. onFlieClick uses the same call with a known
    // path and base name.
    m_host->openDocument(QString(), true, QString());
}

void CKvHeaderBarMenuControl::onSave()
{
    m_host->saveDocument();
}

void CKvHeaderBarMenuControl::onSaveAs()
{
    m_host->saveAsDocument();
}

void CKvHeaderBarMenuControl::onUpCloudSpace()
{
    m_host->uploadToCloudSpace();
}

void CKvHeaderBarMenuControl::onShare()
{
    m_host->shareDocument();
}

void CKvHeaderBarMenuControl::onUploadToAlbum()
{
    m_host->uploadToAlbum();
}

void CKvHeaderBarMenuControl::onPrint()
{
    m_host->printDocument();
}

void CKvHeaderBarMenuControl::onFileInfo()
{
    m_host->showFileInfo();
}

void CKvHeaderBarMenuControl::onSettings()
{
    m_host->showSettings();
}

void CKvHeaderBarMenuControl::onClose()
{
    m_host->closeCurrentDocument();
}

void CKvHeaderBarMenuControl::onCloseAll()
{
    // Documents without unsaved changes go first, without a question.
    QList<QVariantMap> rows = m_host->openDocumentRows();
    // Goes from the last tab to the first: closing a tab moves only those behind it, so the
    // indices still to come stay right.
    for (int index = rows.size() - 1; index >= 0; --index) {
        if (rows.at(index).value(QStringLiteral("modify")).toString().isEmpty())
            m_host->closeDocument(index);
    }
    // Read again because the first pass has changed the list; the old rows and their indices no
    // longer match.
    rows = m_host->openDocumentRows();
    for (int index = rows.size() - 1; index >= 0; --index) {
        // Brings the document to the front first, so that the user sees which one a question is
        // about.
        m_host->switchDocument(index);
        // A cancel ends the whole run. Documents closed before it stay closed.
        if (m_host->closeDocument(index) == 1)
            break;
    }
}

void CKvHeaderBarMenuControl::onClearRecord()
{
    const int answer = m_host->showMessage(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
                                           menuText("IDS_MENU_CLEAR_TIP"), QStringLiteral("YESNO"),
                                           QStringLiteral("INFO"));
    // Only an answer of 0 clears the records; any other result leaves them alone.
    if (answer == 0)
        m_host->clearUsageRecords();
}

void CKvHeaderBarMenuControl::onFlieClick()
{
    // sender() is null when the slot is called directly instead of by a signal; nothing is opened
    // then.
    const QAction *action = qobject_cast<const QAction *>(sender());
    if (!action)
        return;
    const QString path = action->objectName();
    // The file may have vanished since the menu was filled. On false the host has already told the
    // user, so nothing more is done.
    if (m_host->checkUpdateFileRecords(path))
        m_host->openDocument(path, false, QFileInfo(path).fileName());
}

void CKvHeaderBarMenuControl::onExportSlices()
{
    m_host->exportSlices();
}
