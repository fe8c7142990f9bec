/*
 * Offers the plug-ins known to the plug-in manager in menus and in list models for QML, and passes
 * the chosen one back to the manager to run. Menus and models draw on the same maps, keyed by
 * path, and the path is what identifies a plug-in on its way back. Opening the plug-in folder only
 * raises a flag; the next request for names, paths or a model scans again before it answers. Four
 * models, for filters and exports, all and recent, live as long as this object and are refilled in
 * place.
 */
#include "formats/Kv3rdPlugins.h"

#include "formats/PsdPluginHost.h"
#include "formats/PsdPluginManager.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QMenu>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

namespace {

// The role names have to match the keys of the rows that getPluginModel appends.
const char kPluginRoles[] = "plugin_path,plugin_name,plugin_type,plugin_param";
const char kRecentUse[] = "recentUse";
const char kAllPlugins[] = "allPlugins";

QString pluginText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// The map is ordered by its key, the path, and the names, paths and model rows all inherit that
// order. An unknown mode gives an empty map.
QMap<QString, PluginInfo> pluginsOf(const CPsdPluginManager *manager, const QString &mode, int kind)
{
    if (mode == QLatin1String(kRecentUse))
        return manager->getRecentPlugins(kind);
    if (mode == QLatin1String(kAllPlugins))
        return manager->getPluginsOfKind(kind);
    return {};
}

CObjectListModel *newPluginModel(QObject *parent)
{
    auto *model = new CObjectListModel(parent);
    model->initRoles(QLatin1String(kPluginRoles));
    // Handed to QML by listModel(): the front keeps it.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

} // namespace

// The models are children of this object and go with it; the manager is handed only the window, so
// the destructor deletes it.
CKv3rdPlugins::CKv3rdPlugins(IPsdPluginHost *window)
    : m_window(window)
    , m_manager(new CPsdPluginManager(window))
    , m_allFilters(newPluginModel(this))
    , m_recentFilters(newPluginModel(this))
    , m_allExports(newPluginModel(this))
    , m_recentExports(newPluginModel(this))
{
}

CKv3rdPlugins::~CKv3rdPlugins()
{
    delete m_manager;
}

void CKv3rdPlugins::rescanIfAsked()
{
    if (!m_rescan)
        return;
    // Lowered before the scan, so a call that arrives while the scan runs does not start another.
    m_rescan = false;
    m_manager->loadPluginInfos();
}

QStringList CKv3rdPlugins::getPluginNames(const QString &mode, int kind)
{
    if (!m_manager)
        return {};
    if (m_rescan) {
        rescanIfAsked();
        // A new scan makes the rows of the filter list stale, so that model is refilled here,
        // whichever kind was asked for. The nested call finds the flag already lowered and does
        // not scan again.
        getPluginModel(QLatin1String(kAllPlugins), QStringLiteral("Filter"));
    }
    QStringList names;
    // Goes through the values in key order, which is the order of keys() in getPluginPaths; that
    // is why the two lists match index for index.
    for (const PluginInfo &info : pluginsOf(m_manager, mode, kind))
        names.append(info.name);
    return names;
}

QStringList CKv3rdPlugins::getPluginPaths(const QString &mode, int kind)
{
    if (!m_manager)
        return {};
    rescanIfAsked();
    return pluginsOf(m_manager, mode, kind).keys();
}

void CKv3rdPlugins::addEntry(QMenu *menu, const QString &name, const QString &path, int maxWidth)
{
    const QFontMetrics metrics(menu->font());
    const QString text =
        metrics.horizontalAdvance(name) > maxWidth ? metrics.elidedText(name, Qt::ElideRight, maxWidth) : name;
    QAction *action = menu->addAction(text);
    // The action carries the whole path as its object name, where puginClick reads it. The text is
    // just a label, so shortened or equal names still run the right plug-in.
    action->setObjectName(path);
    connect(action, &QAction::triggered, this, &CKv3rdPlugins::puginClick);
}

void CKv3rdPlugins::fillMenu(QMenu *menu, int maxWidth, int kind)
{
    // A disabled entry serves as the heading.
    menu->addAction(pluginText("IDS_MODEL_RECENT_USED", "Recently used"))->setEnabled(false);
    // Names are asked for before paths: a pending scan then happens in getPluginNames, which also
    // refills the filter model, while getPluginPaths would only scan.
    const QStringList recentNames = getPluginNames(QLatin1String(kRecentUse), kind);
    const QStringList recentPaths = getPluginPaths(QLatin1String(kRecentUse), kind);
    for (int i = 0; i < recentNames.size() && i < recentPaths.size(); ++i)
        addEntry(menu, recentNames.at(i), recentPaths.at(i), maxWidth);
    if (recentNames.isEmpty())
        menu->addAction(pluginText("IDS_OBJLIST_NONE", "None"))->setEnabled(false);
    menu->addSeparator();
    QMenu *all = menu->addMenu(pluginText("IDS_OBJLIST_ALL_PLUGINS", "All plug-ins"));
    all->setObjectName(QStringLiteral("allPluginsMenu"));
    const QStringList names = getPluginNames(QLatin1String(kAllPlugins), kind);
    const QStringList paths = getPluginPaths(QLatin1String(kAllPlugins), kind);
    for (int i = 0; i < names.size() && i < paths.size(); ++i)
        addEntry(all, names.at(i), paths.at(i), maxWidth);
    const QString note = unsupportedPluginsNote();
    if (!note.isEmpty()) {
        // Short enough for the menus' items; the tip says it whole.
        QAction *line = menu->addAction(note);
        line->setObjectName(QStringLiteral("unsupportedPlugins"));
        line->setToolTip(
            pluginText("IDS_PLUGIN_WINDOWS_UNSUPPORTED_TIP",
                       "Photoshop plug-ins (8bf, 8be) are Windows modules and cannot run on this system."));
        line->setEnabled(false);
        menu->setToolTipsVisible(true);
    }
    menu->addSeparator();
    QAction *manage = menu->addAction(pluginText("IDS_OBJLIST_MANAGE_PLUGINS", "Manage plug-ins"));
    connect(manage, &QAction::triggered, this, &CKv3rdPlugins::openPluginFolder);
}

// The export entries go straight into the given menu, with no submenu of their own.
void CKv3rdPlugins::createPluginMenu(QMenu *menu, int maxWidth)
{
    if (menu && m_manager)
        fillMenu(menu, maxWidth, PluginInfo::Export);
}

void CKv3rdPlugins::createPluginSubMenu(QMenu *menu, int maxWidth)
{
    if (!menu || !m_manager)
        return;
    menu->addSeparator();
    QMenu *plugins = menu->addMenu(pluginText("IDS_OBJLIST_PLUGINS", "Plug-ins"));
    plugins->setObjectName(QStringLiteral("pluginSubMenu"));
    fillMenu(plugins, maxWidth, PluginInfo::Filter);
}

// Types and modes are matched exactly, and anything else gives null, so callers must test the
// result.
CObjectListModel *CKv3rdPlugins::model(const QString &mode, const QString &type) const
{
    const bool exports = type == QLatin1String("Export");
    if (!exports && type != QLatin1String("Filter"))
        return nullptr;
    if (mode == QLatin1String(kRecentUse))
        return exports ? m_recentExports : m_recentFilters;
    if (mode == QLatin1String(kAllPlugins))
        return exports ? m_allExports : m_allFilters;
    return nullptr;
}

QObject *CKv3rdPlugins::listModel(const QString &mode, const QString &type) const
{
    return model(mode, type);
}

void CKv3rdPlugins::initQmlContext(QQmlContext *context, const QString &type)
{
    if (!context)
        return;
    // More lenient than model(): a type other than "Filter" selects the export lists here instead
    // of nothing.
    const bool filters = type == QLatin1String("Filter");
    context->setContextProperty(QStringLiteral("allPluginsModel"), filters ? m_allFilters : m_allExports);
    context->setContextProperty(QStringLiteral("recentPluginsModel"), filters ? m_recentFilters : m_recentExports);
}

void CKv3rdPlugins::slot_allPluginClick(int index)
{
    if (!m_manager)
        return;
    // The index counts in path order, as the rows of the model do. An index of -1 or one past the
    // end is ignored.
    const QStringList paths = getPluginPaths(QLatin1String(kAllPlugins), PluginInfo::Filter);
    if (index >= 0 && index < paths.size())
        m_manager->doLoadKvPlugin(paths.at(index));
}

bool CKv3rdPlugins::isSupportPlugins()
{
    return m_window && m_window->isSupportFunction(QStringLiteral("plugin"));
}

void CKv3rdPlugins::getPluginModel(const QString &mode, const QString &type)
{
    // Any type but "Export" counts as a filter here, but model() below returns null for an unknown
    // type, so no list is filled for it.
    const int kind = type == QLatin1String("Export") ? PluginInfo::Export : PluginInfo::Filter;
    if (!m_manager)
        return;
    rescanIfAsked();
    CObjectListModel *target = model(mode, type);
    if (!target)
        return;
    // The same model is used again for each request; without clearing it, the rows would pile up.
    target->clear();
    const QMap<QString, PluginInfo> plugins = pluginsOf(m_manager, mode, kind);
    for (auto it = plugins.cbegin(); it != plugins.cend(); ++it) {
        target->append(QVariantMap{{QStringLiteral("plugin_path"), it.key()},
                                   {QStringLiteral("plugin_name"), it->name},
                                   {QStringLiteral("plugin_type"), it->typeText},
                                   {QStringLiteral("plugin_param"), it->paramText}});
    }
}

void CKv3rdPlugins::getPluginModel(const QString &mode)
{
    getPluginModel(mode, QStringLiteral("Filter"));
}

// Only the path is read, so a row of a model can be passed back as it is.
void CKv3rdPlugins::usePlugin(const QVariantMap &parameters)
{
    if (m_manager)
        m_manager->doLoadKvPlugin(parameters.value(QStringLiteral("plugin_path")).toString());
}

bool CKv3rdPlugins::openPluginFolder()
{
    if (!m_manager)
        return false;
    const QString folder = CPsdPluginManager::getPluginFolder();
    // Creates the folder when it does not exist yet, so that the file manager has something to
    // open.
    QDir().mkpath(folder);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        // The scan is put off because the user changes the folder only after this call has
        // returned. When opening fails, the flag keeps its state and a message is shown instead.
        m_rescan = true;
        return true;
    }
    if (m_window)
        m_window->showInformationBox(pluginText("IDS_PLUGIN_DIR_OPEN_FAILURE", "Open failure"));
    return false;
}

void CKv3rdPlugins::puginClick()
{
    // sender() is null when the slot is called directly and not by a signal; nothing runs then.
    if (auto *action = qobject_cast<QAction *>(sender()))
        m_manager->doLoadKvPlugin(action->objectName());
}

QString CKv3rdPlugins::unsupportedPluginsNote()
{
    if (!m_manager || m_manager->unsupportedCount() == 0)
        return QString();
    return pluginText("IDS_PLUGIN_WINDOWS_UNSUPPORTED", "Windows plug-ins can't run here");
}
