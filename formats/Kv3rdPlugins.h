#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class CObjectListModel;
class CPsdPluginManager;
class IPsdPluginHost;
class QMenu;
class QQmlContext;

// The user-interface front of the Photoshop plug-in host, published to QML as
// "psdPlugins": the export plug-in entries of the File menu, the filter
// plug-in submenu of the canvas menu, the four plug-in lists of the filter
// panel and the export dialog, and the plug-in folder opened for the user.
// GUI thread only.
class CKv3rdPlugins : public QObject
{
    Q_OBJECT

public:
    // Creates the plug-in manager, which scans the plug-in folder.
    explicit CKv3rdPlugins(IPsdPluginHost *window);
    ~CKv3rdPlugins() override;

    // The export plug-ins: "Recently used", the recent ones (or "None"),
    // "All plug-ins", "Manage plug-ins", and a disabled line when the folder
    // holds Windows modules this system cannot run. Names wider than maxWidth
    // are elided.
    void createPluginMenu(QMenu *menu, int maxWidth);
    // A "Plug-ins" submenu of the same form with the filter plug-ins.
    void createPluginSubMenu(QMenu *menu, int maxWidth);
    // Names and paths of the plug-ins of a mode ("recentUse", "allPlugins")
    // and kind (1 export, 2 filter), in path order, index for index.
    QStringList getPluginNames(const QString &mode, int kind);
    QStringList getPluginPaths(const QString &mode, int kind);
    // Publishes "allPluginsModel" and "recentPluginsModel" of the type
    // ("Filter"; any other type: the export lists).
    void initQmlContext(QQmlContext *context, const QString &type);

    CPsdPluginManager *manager() const { return m_manager; }
    bool rescanPending() const { return m_rescan; }
    CObjectListModel *model(const QString &mode, const QString &type) const;

public slots:
    // Runs the filter plug-in at that index of all filter plug-ins.
    void slot_allPluginClick(int index);

public:
    Q_INVOKABLE bool isSupportPlugins();
    // Fills the model of mode and type ("Filter" or "Export").
    Q_INVOKABLE void getPluginModel(const QString &mode, const QString &type);
    Q_INVOKABLE void getPluginModel(const QString &mode);
    // Runs the plug-in of "plugin_path".
    Q_INVOKABLE void usePlugin(const QVariantMap &parameters);
    // Opens the plug-in folder in the file manager; the next list is scanned afresh.
    Q_INVOKABLE bool openPluginFolder();

public slots:
    // A menu entry: the sending action's object name is the plug-in's path.
    void puginClick();

public:
    // The note that plug-in modules in the folder cannot run on this system;
    // empty when there is none.
    Q_INVOKABLE QString unsupportedPluginsNote();
    // The model of mode and type, for the export page (which is not handed
    // the export lists as context properties); null for others.
    Q_INVOKABLE QObject *listModel(const QString &mode, const QString &type) const;

private:
    void rescanIfAsked();
    void fillMenu(QMenu *menu, int maxWidth, int kind);
    void addEntry(QMenu *menu, const QString &name, const QString &path, int maxWidth);

    IPsdPluginHost *m_window;
    CPsdPluginManager *m_manager;
    bool m_rescan = false;
    CObjectListModel *m_allFilters;
    CObjectListModel *m_recentFilters;
    CObjectListModel *m_allExports;
    CObjectListModel *m_recentExports;
};
