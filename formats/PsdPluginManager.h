#pragma once

#include <pspihost/pspiHost.h>

#include <QImage>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class CKVRootObject;
class IPsdPluginHost;

// One scanned plug-in: the three info texts its module reports and its kind.
struct PluginInfo
{
    enum Kind { Other = 0, Export = 1, Filter = 2 };

    QString name;      // the second info text, shown as the plug-in's name
    QString typeText;  // the first
    QString paramText; // the third
    int kind = Other;
};

// Answers the plug-in host's questions about the current document.
class CKvPluginCallback final : public IKvPluginCallback
{
public:
    // Path and modified flag of the framework's current document; false without one.
    bool getDocumentInfo(KvPluginDocumentInfo &info) override;
};

// Makes Photoshop-format plug-ins usable on picture objects: filters (8bf)
// change the selected picture, export plug-ins (8be) receive it and write it
// out themselves. The module loading, the plug-in protocol and the plug-in's
// own dialog are the host library's; this class scans the plug-in folder,
// keeps the recently used plug-ins, hands the picture over and puts a
// filter's result back on the object as a confirmed image effect.
// GUI thread only.
class CPsdPluginManager : public QObject
{
    Q_OBJECT

public:
    // Scans the plug-in folder, reads the recent list, registers the callback.
    explicit CPsdPluginManager(IPsdPluginHost *window);
    // Writes the recent list and unregisters the callback.
    ~CPsdPluginManager() override;

    // Where plug-ins are looked for: the program's folder + "/Plug_ins",
    // subfolders included, unless setPluginFolder named another.
    static QString getPluginFolder();
    static void setPluginFolder(const QString &folder);
    // "kvplugin_recents.json" in the user's data folder.
    static QString getRecentListPath();

    // Empties the plug-in map and fills it from the folder (created when
    // missing): every module the host loads, keyed by its absolute path.
    void loadPluginInfos();
    void loadRecentPlugins();
    // Writes {"recent_plugins": [...]}; a file that cannot be written keeps its old content.
    bool saveRecentPlugins() const;

    QMap<QString, PluginInfo> getPluginsOfKind(int kind) const;
    // The recent plug-ins still installed with that kind, in path order.
    QMap<QString, PluginInfo> getRecentPlugins(int kind) const;
    QStringList recentList() const { return m_recentPlugins; }
    // The module's three info texts; false when the host does not load it.
    bool getPluginInfo(const QString &path, QString &typeText, QString &name, QString &paramText) const;
    // Runs a plug-in of `kind` on a 32-bit ARGB picture; a filter's result is
    // left in the picture. Answers the host's result code (0 success, 5 used
    // without a result).
    int runPlugin(const QString &path, QImage &image, int kind);
    void addRecentPlugin(const QString &path);
    // Plug-in files of the last scan that this system cannot load (Windows modules).
    int unsupportedCount() const { return m_unsupported; }

    // The files a scan looks at: a folder's own 8bf and 8be files (no links),
    // then its subfolders', in name order.
    static QStringList collectPluginFiles(const QString &folder);
    static int kindOfFile(const QString &path);

signals:
    void pluginInfosLoaded();

public slots:
    // Runs the scanned plug-in at that path by its kind; an unknown path does nothing.
    void doLoadKvPlugin(const QString &pluginFile);

private:
    void runFilterPlugin(const QString &path);
    void runExportPlugin(const QString &path);
    // The first selected object when it is a picture; else null.
    CKVRootObject *selectedPicture() const;
    QImage pictureOf(CKVRootObject *obj) const;
    quintptr windowHandle() const;
    void showFailure() const;

    CKvPluginCallback m_callback;
    IPsdPluginHost *m_window;
    QMap<QString, PluginInfo> m_plugins;
    QStringList m_recentPlugins;
    int m_unsupported = 0;
};
