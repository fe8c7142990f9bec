/*
 * Finds Photoshop-format plug-in modules in a folder and runs them on the selected picture through
 * the pspi host library. A scan loads each module for its info texts and fills m_plugins;
 * doLoadKvPlugin looks a path up there and takes the filter or the export route. Both routes pass
 * a 32-bit picture to runPlugin, which sets the image, loads the module and executes it. A
 * filter's result then goes back to the object as a streamed command. The recent list is kept in
 * memory with a JSON file behind it.
 */
#include "formats/PsdPluginManager.h"

#include "formats/PsdPluginHost.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QWidget>

namespace {

constexpr int kPictureType = 3;
constexpr int kImageEffectProperty = 202;
constexpr int kApplyPictureEffect = 108;
constexpr int kInfoSize = 256;

// The string is made on first use and handed out by reference, so the static getter and setter
// share it without a manager object.
QString &pluginFolderOverride()
{
    static QString folder;
    return folder;
}

QString managerText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// utf16() gives a zero-terminated buffer that belongs to path and stays valid through the call;
// the cast only changes the pointer's type.
int loadModule(const QString &path)
{
    return pspiPlugInLoad(reinterpret_cast<const char16_t *>(path.utf16()));
}

// The info texts of the module loaded last.
void readInfos(PluginInfo &info)
{
    // Zero-filled, so a text the host leaves unwritten comes out empty; kInfoSize tells the host
    // how much room each buffer has.
    char category[kInfoSize] = {};
    char title[kInfoSize] = {};
    char parameter[kInfoSize] = {};
    pspiPlugInGetInfos(category, title, parameter, kInfoSize);
    info.typeText = QString::fromLocal8Bit(category);
    info.name = QString::fromLocal8Bit(title);
    info.paramText = QString::fromLocal8Bit(parameter);
}

void collectInto(const QString &folder, QStringList &files)
{
    const QDir dir(folder);
    // Name filters ignore case unless QDir::CaseSensitive is set, so "BLUR.8BF" is found too.
    const QFileInfoList own = dir.entryInfoList({QStringLiteral("*.8bf"), QStringLiteral("*.8be")},
                                                QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                                                QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : own)
        files.append(file.absoluteFilePath());
    // Leaving out links, "." and ".." keeps the recursion from running in circles.
    const QFileInfoList subfolders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QFileInfo &sub : subfolders)
        collectInto(sub.absoluteFilePath(), files);
}

} // namespace

bool CKvPluginCallback::getDocumentInfo(KvPluginDocumentInfo &info)
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return false;
    info.modified = document->isModified();
    info.path = document->getPath();
    return true;
}

// The scan emits pluginInfosLoaded before anyone can be connected to this object, so a menu built
// later has to read the lists itself. The registered address stays good because m_callback is a
// member.
CPsdPluginManager::CPsdPluginManager(IPsdPluginHost *window)
    : m_window(window)
{
    loadPluginInfos();
    loadRecentPlugins();
    pspiPlugInSetCallback(&m_callback);
}

CPsdPluginManager::~CPsdPluginManager()
{
    saveRecentPlugins();
    // Another manager may have registered its callback since, and that one must stay. Our own has
    // to go before m_callback dies with this object.
    if (pspiPlugInCallback() == &m_callback)
        pspiPlugInSetCallback(nullptr);
}

QString CPsdPluginManager::getPluginFolder()
{
    const QString &folder = pluginFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Plug_ins") : folder;
}

// Only the name changes here; m_plugins keeps the last scan until loadPluginInfos runs again. An
// empty string brings the default folder back.
void CPsdPluginManager::setPluginFolder(const QString &folder)
{
    pluginFolderOverride() = folder;
}

QString CPsdPluginManager::getRecentListPath()
{
    return QDir(CKVAppSetting::GetInstance()->getAppDataPath(false)).filePath(QStringLiteral("kvplugin_recents.json"));
}

QStringList CPsdPluginManager::collectPluginFiles(const QString &folder)
{
    QStringList files;
    collectInto(folder, files);
    return files;
}

// Only the text after the last dot counts: "Blur.v2.8BF" gives "8BF" and so Filter.
int CPsdPluginManager::kindOfFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("8be"), Qt::CaseInsensitive) == 0)
        return PluginInfo::Export;
    if (suffix.compare(QLatin1String("8bf"), Qt::CaseInsensitive) == 0)
        return PluginInfo::Filter;
    return PluginInfo::Other;
}

void CPsdPluginManager::loadPluginInfos()
{
    const QString folder = getPluginFolder();
    const QFileInfo where(folder);
    if (!where.exists() && !QDir().mkpath(folder))
        writeLog(QStringLiteral("Plug-ins: cannot create the plug-in folder ") + folder);
    else if (where.exists() && !where.isDir())
        writeLog(QStringLiteral("Plug-ins: the plug-in folder is not a folder: ") + folder);
    m_plugins.clear();
    m_unsupported = 0;
    // A plain file in the folder's place gives an empty scan, yet the signal at the end still goes
    // out.
    const QStringList files = where.isFile() ? QStringList() : collectPluginFiles(folder);
    for (const QString &path : files) {
        const int answer = loadModule(path);
        // Of five files with two unsupported and one failing otherwise, two reach the map and
        // m_unsupported is 2.
        if (answer == PSPI_ERR_MODULE_UNSUPPORTED)
            ++m_unsupported;
        if (answer != PSPI_OK)
            continue;
        PluginInfo info;
        readInfos(info);
        info.kind = kindOfFile(path);
        m_plugins.insert(path, info);
    }
    // Said once for what a folder holds, however often it is scanned.
    static QString lastNote;
    // The folder is filled in last, so a percent sign in its name is not taken for a placeholder.
    const QString note = m_unsupported > 0 ? QStringLiteral("Plug-ins: %1 Windows plug-in module(s) in %2 cannot run "
                                                            "on this system")
                                                 .arg(m_unsupported)
                                                 .arg(folder)
                                           : QString();
    if (note != lastNote && !note.isEmpty())
        writeLog(note);
    // Stored even when empty: after a scan without unsupported modules, a later one that finds
    // some is logged again.
    lastNote = note;
    emit pluginInfosLoaded();
}

// Asking loads the module, so it replaces the one the host loaded before; runPlugin therefore
// loads its own each time. The three outputs are untouched on false.
bool CPsdPluginManager::getPluginInfo(const QString &path, QString &typeText, QString &name, QString &paramText) const
{
    if (loadModule(path) != PSPI_OK)
        return false;
    PluginInfo info;
    readInfos(info);
    typeText = info.typeText;
    name = info.name;
    paramText = info.paramText;
    return true;
}

void CPsdPluginManager::loadRecentPlugins()
{
    // Emptied first, so a file that cannot be opened leaves an empty list.
    m_recentPlugins.clear();
    const QString path = getRecentListPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Error: cannot open file" << path;
        return;
    }
    // Broken JSON gives a null document, whose object and array are empty, so it needs no branch
    // of its own.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonArray list = document.object().value(QLatin1String("recent_plugins")).toArray();
    for (const QJsonValue &entry : list) {
        if (entry.isString())
            m_recentPlugins.append(entry.toString());
    }
}

bool CPsdPluginManager::saveRecentPlugins() const
{
    QJsonObject root;
    root.insert(QStringLiteral("recent_plugins"), QJsonArray::fromStringList(m_recentPlugins));
    QSaveFile file(getRecentListPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile remembers a failed write and makes commit() answer false, so the result is not
    // tested here.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return file.commit();
}

QMap<QString, PluginInfo> CPsdPluginManager::getPluginsOfKind(int kind) const
{
    QMap<QString, PluginInfo> result;
    for (auto it = m_plugins.cbegin(); it != m_plugins.cend(); ++it) {
        if (it->kind == kind)
            result.insert(it.key(), it.value());
    }
    return result;
}

// Paths missing from the last scan are skipped but stay in m_recentPlugins, so a plug-in that
// comes back is listed again.
QMap<QString, PluginInfo> CPsdPluginManager::getRecentPlugins(int kind) const
{
    QMap<QString, PluginInfo> result;
    for (const QString &path : m_recentPlugins) {
        const auto it = m_plugins.constFind(path);
        if (it != m_plugins.cend() && it->kind == kind)
            result.insert(path, it.value());
    }
    return result;
}

void CPsdPluginManager::addRecentPlugin(const QString &path)
{
    // Removing first keeps the path from appearing twice: with A, B, C in the list, using C gives
    // C, A, B.
    m_recentPlugins.removeOne(path);
    m_recentPlugins.prepend(path);
}

void CPsdPluginManager::doLoadKvPlugin(const QString &pluginFile)
{
    const auto it = m_plugins.constFind(pluginFile);
    if (it == m_plugins.cend())
        return;
    if (it->kind == PluginInfo::Filter)
        runFilterPlugin(pluginFile);
    else if (it->kind == PluginInfo::Export)
        runExportPlugin(pluginFile);
}

// The host works directly in the image's buffer, so the image must stay alive and unchanged until
// execution returns. A kind that is neither filter nor export answers success with nothing run.
int CPsdPluginManager::runPlugin(const QString &path, QImage &image, int kind)
{
    if (kind != PluginInfo::Filter && kind != PluginInfo::Export)
        return PSPI_OK;
    // The host is told BGRA32, the byte order of Format_ARGB32 on little-endian machines; another
    // format would be read with the wrong layout.
    if (image.isNull() || image.format() != QImage::Format_ARGB32)
        return PSPI_ERR_NO_IMAGE;
    // bits() detaches: the host writes into a buffer of our own, never into the object's.
    pspiSetImage(PSPI_IMAGE_BGRA32, image.width(), image.height(), image.bits(), image.bytesPerLine(), nullptr, 0);
    // A module that does not load cannot run (an export plug-in included).
    int result = loadModule(path);
    if (result != PSPI_OK) {
        if (result == PSPI_ERR_CANCELLED)
            addRecentPlugin(path);
        return result;
    }
    result = kind == PluginInfo::Filter ? pspiPlugInExecute(windowHandle()) : pspiPlugInExportExecute(windowHandle());
    if (result == PSPI_OK && kind == PluginInfo::Filter) {
        // The result must be the picture handed over: another size is no result.
        int width = 0;
        int height = 0;
        pspiPlugInGetResultSize(&width, &height);
        // A picture of 800 x 600 that comes back as 400 x 300 fails here, before the recent list
        // is touched.
        if (width != image.width() || height != image.height())
            return PSPI_ERR_PLUGIN_FAILED;
    }
    // A cancelled run counts as use; other failures leave the list alone.
    if (result == PSPI_OK || result == PSPI_ERR_CANCELLED)
        addRecentPlugin(path);
    return result;
}

CKVRootObject *CPsdPluginManager::selectedPicture() const
{
    IKvPage *page = m_window ? m_window->getCurrentPage() : nullptr;
    if (!page)
        return nullptr;
    // value(0) yields null for an empty selection, where at(0) would be out of range.
    CKVRootObject *first = page->getSelectedObjects().value(0);
    return first && first->GetType() == kPictureType ? first : nullptr;
}

QImage CPsdPluginManager::pictureOf(CKVRootObject *obj) const
{
    // A null image passes through unconverted; runPlugin answers it with PSPI_ERR_NO_IMAGE.
    QImage image = obj->getImageByName(QStringLiteral("original"), nullptr, 0);
    if (!image.isNull() && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    return image;
}

void CPsdPluginManager::runFilterPlugin(const QString &path)
{
    IKvPage *page = m_window ? m_window->getCurrentPage() : nullptr;
    if (!page)
        return;
    CKVRootObject *obj = selectedPicture();
    if (!obj) {
        // The page came from m_window, so the pointer is not null here.
        m_window->showInformationBox(managerText("IDS_PAINTER_ERASER_SELECT_IMAGE", "Please select a image!"));
        return;
    }
    QImage image = pictureOf(obj);
    const int result = runPlugin(path, image, PluginInfo::Filter);
    if (result == PSPI_ERR_CANCELLED)
        return;
    if (result != PSPI_OK) {
        showFailure();
        return;
    }
    QString typeText;
    QString name;
    QString paramText;
    // Loads the module once more just for its name, which goes into the command.
    getPluginInfo(path, typeText, name, paramText);
    QByteArray command;
    {
        QDataStream stream(&command, QIODevice::WriteOnly);
        // QDataStream writes no field names, so whoever reads the command must take these four
        // values in this order; qint32 fixes the number's width.
        stream << qint32(kApplyPictureEffect) << name << QStringLiteral("confirm") << image;
    }
    if (!obj->SetSpecialProperty(kImageEffectProperty, command, true))
        showFailure();
}

void CPsdPluginManager::runExportPlugin(const QString &path)
{
    CKVRootObject *obj = selectedPicture();
    if (!obj)
        return;
    // The plug-in gets a local picture that is dropped afterwards; nothing is put back on the
    // object.
    QImage image = pictureOf(obj);
    if (runPlugin(path, image, PluginInfo::Export) != PSPI_OK)
        showFailure();
}

quintptr CPsdPluginManager::windowHandle() const
{
    QWidget *widget = m_window ? m_window->windowWidget() : nullptr;
    // winId() creates the native window if there is none yet; 0 stands for no window.
    return widget ? quintptr(widget->winId()) : 0;
}

void CPsdPluginManager::showFailure() const
{
    if (m_window)
        m_window->showInformationBox(managerText("IDS_MESSAGE_LOAD_PLUGINS_FAILED", "Can't load this plugin!"));
}
