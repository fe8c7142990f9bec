/*
 * Holds the viewer's settings and its keyboard shortcuts, read from an INI and an XML file in the
 * data folder. The setters here only write the INI file; the file watcher then reports the change,
 * the values are read again and configChanged goes out, so edits made outside the program take the
 * same path. Shortcuts run in two steps, from key text to action name and from there to the action
 * in a shared registry.
 */
#include "viewer/Config.h"

#include "util/KVAppSetting.h"
#include "util/QXmlGet.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImageReader>
#include <QMap>
#include <QSettings>
#include <QThread>

#include <sys/sysinfo.h>

namespace {

// Owns the actions and deletes them at program end. Keys refer to actions by name, so a shortcut
// may be stored before its action exists; the Config constructor relies on that.
struct Registry
{
    ~Registry() { qDeleteAll(actions); }
    QMap<QString, Action *> actions;
    QMap<QString, QString> keys;
};

Registry &registry()
{
    static Registry r;
    return r;
}

const QString kDefaultBg = QStringLiteral("#1b1b1b");

QString dataFolder()
{
    return CKVAppSetting::GetInstance()->getAppDataPath(false);
}

} // namespace

void registerViewerAction(const QString &name, Action *action)
{
    // A new name starts with a null slot, and deleting null does nothing. The registry takes
    // ownership: another action under the same name deletes the old one, while registering the
    // same pointer again must not.
    Action *&slot = registry().actions[name];
    if (slot != action)
        delete slot;
    slot = action;
}

bool hasViewerAction(const QString &name)
{
    return registry().actions.value(name) != nullptr;
}

bool addViewerShortcut(const QString &keyText, const QString &actionName)
{
    // The first binding of a key wins, so a later entry for the same key in the shortcut file is
    // ignored.
    if (registry().keys.contains(keyText))
        return false;
    registry().keys.insert(keyText, actionName);
    return true;
}

bool runViewerShortcut(const QString &keyText)
{
    const auto key = registry().keys.constFind(keyText);
    if (key == registry().keys.constEnd())
        return false;
    Action *action = registry().actions.value(key.value());
    // A key bound to a name without an action answers false, just like an unknown key.
    return action ? action->run() : false;
}

QString viewerShortcutAction(const QString &keyText)
{
    return registry().keys.value(keyText);
}

void clearViewerShortcuts()
{
    registry().keys.clear();
}

Config *Config::instance()
{
    // The application object becomes the parent and deletes the Config, so it has to exist before
    // the first call.
    static Config *config = new Config(QCoreApplication::instance());
    return config;
}

Config::Config(QObject *parent) : QObject(parent), m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &Config::fileChanged);
    // The configChanged sent from here reaches nobody yet, as receivers can connect only after
    // construction.
    initConfigValue();
    loadShortcuts();
    registerActions();
    // Watching comes last because it creates missing files; the first reading has already coped
    // with their absence.
    watchFile(settingsPath());
    watchFile(shortcutPath());
}

void Config::readFormats() const
{
    // The formats are asked for once, on first use, even if several threads get here together.
    // With bmp and png the filter becomes "*.bmp *.png".
    std::call_once(m_formatsRead, [this] {
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        for (const QByteArray &format : formats)
            m_formats << QString::fromLatin1(format);
        m_nameFilter = QStringLiteral("*.") + m_formats.join(QStringLiteral(" *."));
    });
}

QStringList Config::imageFormats() const
{
    readFormats();
    return m_formats;
}

QString Config::nameFilter() const
{
    readFormats();
    return m_nameFilter;
}

QString Config::settingsPath() const
{
    return dataFolder() + QStringLiteral("/brumelle.ini");
}

QString Config::shortcutPath() const
{
    return dataFolder() + QStringLiteral("/shortcut.xml");
}

quint64 Config::physicalMemory()
{
    struct sysinfo info = {};
    if (sysinfo(&info) != 0)
        return 0;
    // The 64-bit casts keep the product from overflowing; shifting by 20 turns bytes into
    // mebibytes, so 4294967296 bytes give 4096. A failed query gives 0, which cacheValueForMemory
    // maps to its lowest value.
    return (quint64(info.totalram) * quint64(info.mem_unit)) >> 20;
}

int Config::cacheValueForMemory(quint64 mebibytes)
{
    if (mebibytes < 1000)
        return 0;
    // 1000 to 1499 give 1, and 1500 or more give 2.
    return mebibytes < 1500 ? 1 : 2;
}

void Config::initConfigValue()
{
    qDebug() << "initConfigValue";
    QSettings settings(settingsPath(), QSettings::IniFormat);
    m_scaleMode = settings.value(QStringLiteral("Effect/ScaleMode"), 0).toInt();
    m_alignMode = settings.value(QStringLiteral("Effect/AlignMode"), 4).toInt();
    m_antialiasMode = settings.value(QStringLiteral("Effect/Antialiasing"), 0).toInt();
    m_enableBgColor = settings.value(QStringLiteral("Effect/EnableBgColor"), true).toBool();
    const QString colour = settings.value(QStringLiteral("Effect/BgColor"), kDefaultBg).toString();
    m_timerInterval = settings.value(QStringLiteral("AutoPlay/TimerInterval"), 4).toInt();
    // Stored atomically, so another thread can read it while the settings are being reloaded.
    m_autoRotate.store(settings.value(QStringLiteral("Advanced/AutoRotate"), true).toBool(),
                       std::memory_order_release);
    m_preReading = settings.value(QStringLiteral("Advanced/PreReading"), QThread::idealThreadCount() > 1).toBool();
    m_cacheValue = settings.value(QStringLiteral("Advanced/CacheValue"), -1).toInt();
    m_geometry = settings.value(QStringLiteral("geometry")).toByteArray();

    // The unsigned cast makes negative values huge, so a single comparison rejects both ends of
    // the range; the checks below use the same trick.
    if (unsigned(m_scaleMode) > 5)
        m_scaleMode = 0;
    if (unsigned(m_alignMode) > 8)
        m_alignMode = 4;
    if (unsigned(m_antialiasMode) > 2)
        m_antialiasMode = 0;
    if (QColor::isValidColor(colour))
        m_bgColor.setNamedColor(colour);
    else
        m_bgColor.setNamedColor(kDefaultBg);
    // Accepts 1 to 1000: 1000 becomes 999 and passes, while 0 becomes -1, a huge unsigned number,
    // and falls back to 4.
    if (unsigned(m_timerInterval - 1) > 999)
        m_timerInterval = 4;
    // A missing key reads as -1 and lands here too. The computed value is not written back, so it
    // is worked out again at each reload.
    if (unsigned(m_cacheValue) > 5) {
        m_cacheValue = cacheValueForMemory(physicalMemory());
        qDebug("memory is %d", m_cacheValue);
    }
    emit configChanged();
}

void Config::loadShortcuts()
{
    // Clearing first drops shortcuts that were removed from the file. If the file cannot be
    // loaded, no shortcuts remain.
    clearViewerShortcuts();
    QXmlGet xml;
    if (!xml.load(shortcutPath()))
        return;
    while (xml.findNext(QStringLiteral("shortcut"))) {
        xml.descend();
        QString keys;
        QString action;
        if (xml.findFirst(QStringLiteral("keys")))
            keys = xml.getString();
        if (xml.findFirst(QStringLiteral("action")))
            action = xml.getString();
        // Balances the descend above, so that the next search goes on among the shortcut elements.
        // An entry lacking its keys or its action is skipped.
        xml.rise();
        if (!keys.isEmpty() && !action.isEmpty())
            addViewerShortcut(keys, action);
    }
}

void Config::watchFile(const QString &path)
{
    // The watcher cannot watch a path that does not exist, so an empty file is made first. An
    // existing file is never opened here, since opening it for writing would empty it.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    if (!m_watcher->files().contains(path))
        m_watcher->addPath(path);
}

void Config::fileChanged(const QString &path)
{
    // Files written by replacing them (QSettings, most editors) leave the
    // watcher: it watches the new file again.
    if (path == settingsPath()) {
        initConfigValue();
        watchFile(path);
    } else if (path == shortcutPath()) {
        loadShortcuts();
        watchFile(path);
    }
}

void Config::writeValue(const QString &key, const QVariant &value)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(key, value);
    // Puts the value on disk at once. The members stay unchanged until the watcher reports the
    // file and initConfigValue reads it.
    settings.sync();
}

void Config::setScaleMode(ScaleMode mode)
{
    // Choosing the mode that is already set goes back to the default 0, so the same action
    // switches a mode on and off.
    writeValue(QStringLiteral("Effect/ScaleMode"), mode == m_scaleMode ? 0 : int(mode));
}

void Config::setAlignMode(AlignMode mode)
{
    // Same toggle with default 4: choosing 7 while 7 is set writes 4.
    writeValue(QStringLiteral("Effect/AlignMode"), mode == m_alignMode ? 4 : int(mode));
}

void Config::setAntialiasMode(AntialiasMode mode)
{
    writeValue(QStringLiteral("Effect/Antialiasing"), mode == m_antialiasMode ? 0 : int(mode));
}

void Config::changeBgColorMode()
{
    writeValue(QStringLiteral("Effect/EnableBgColor"), !m_enableBgColor);
}

void Config::changePreReadingMode()
{
    writeValue(QStringLiteral("Advanced/PreReading"), !m_preReading);
}

void Config::saveGeometry(const QByteArray &geometry)
{
    writeValue(QStringLiteral("geometry"), geometry);
}

void Config::connectChanged(QObject *receiver, const char *slot)
{
    // A repeated call with the same receiver and slot adds no second connection, so the slot still
    // runs once per change.
    connect(this, SIGNAL(configChanged()), receiver, slot, Qt::UniqueConnection);
}

void Config::disconnectAll(QObject *receiver)
{
    // The null signal and slot match every connection from this object to the receiver.
    disconnect(this, nullptr, receiver, nullptr);
}

void Config::registerActions()
{
    // The names given here are the ones the action elements of the shortcut file must use. The
    // registry owns the new objects.
    registerViewerAction(QStringLiteral("Config::changeBgColorMode"),
                         new ActionImpl<Config, void>(this, &Config::changeBgColorMode,
                                                      tr("Setting: Enable/Disable Custom Background Color")));
    registerViewerAction(QStringLiteral("Config::changePreReadingMode"),
                         new ActionImpl<Config, void>(this, &Config::changePreReadingMode,
                                                      tr("Setting: Enable/Disable Pre-reading")));
    const QString scale = tr("Setting Scale Mode: ");
    const struct
    {
        const char *name;
        ScaleMode mode;
        const char *text;
    } scales[] = {
        {"ScaleLargeImageToFitWidget", ScaleLargeImageToFitWidget, QT_TR_NOOP("Scale Large Image to Fit Window")},
        {"KeepImageSize", KeepImageSize, QT_TR_NOOP("Keep Image Size")},
        {"FitWidgetWidth", FitWidgetWidth, QT_TR_NOOP("Fit Window Width")},
        {"FitWidgetHeight", FitWidgetHeight, QT_TR_NOOP("Fit Window Height")},
        {"ScaleToFitWidget", ScaleToFitWidget, QT_TR_NOOP("Scale to Fit Window")},
        {"ScaleToExpandWidget", ScaleToExpandWidget, QT_TR_NOOP("Scale to Expand Window")},
    };
    // QT_TR_NOOP only marks the texts for translation; tr looks them up here. Each action carries
    // its row's mode, so the order of the rows does not matter.
    for (const auto &row : scales)
        registerViewerAction(QLatin1String(row.name), new ActionImplWithArgument<Config, void, ScaleMode>(
                                                          this, &Config::setScaleMode, row.mode, scale + tr(row.text)));
    const QString align = tr("Setting Align Mode: ");
    const struct
    {
        const char *name;
        AlignMode mode;
        const char *text;
    } aligns[] = {
        {"AlignLeftTop", AlignLeftTop, QT_TR_NOOP("Align Left Top")},
        {"AlignLeftCenter", AlignLeftCenter, QT_TR_NOOP("Align Left Center")},
        {"AlignLeftBottom", AlignLeftBottom, QT_TR_NOOP("Align Left Bottom")},
        {"AlignCenterTop", AlignCenterTop, QT_TR_NOOP("Align Center Top")},
        {"AlignCenterCenter", AlignCenterCenter, QT_TR_NOOP("Align Center")},
        {"AlignCenterBottom", AlignCenterBottom, QT_TR_NOOP("Align Center Bottom")},
        {"AlignRightTop", AlignRightTop, QT_TR_NOOP("Align Right Top")},
        {"AlignRightCenter", AlignRightCenter, QT_TR_NOOP("Align Right Center")},
        {"AlignRightBottom", AlignRightBottom, QT_TR_NOOP("Align Right Bottom")},
    };
    for (const auto &row : aligns)
        registerViewerAction(QLatin1String(row.name), new ActionImplWithArgument<Config, void, AlignMode>(
                                                          this, &Config::setAlignMode, row.mode, align + tr(row.text)));
    const QString antialias = tr("Setting Antialias Mode: ");
    const struct
    {
        const char *name;
        AntialiasMode mode;
        const char *text;
    } antialiases[] = {
        {"AntialiasWhenZoomIn", AntialiasWhenZoomIn, QT_TR_NOOP("Using When Pictures Zoom In")},
        {"AlwaysAntialias", AlwaysAntialias, QT_TR_NOOP("Always Using")},
        {"NoAntialias", NoAntialias, QT_TR_NOOP("Never Using")},
    };
    for (const auto &row : antialiases)
        registerViewerAction(QLatin1String(row.name),
                             new ActionImplWithArgument<Config, void, AntialiasMode>(
                                 this, &Config::setAntialiasMode, row.mode, antialias + tr(row.text)));
}
