/*
 * Keeps the picture on show and the list it belongs to: either the filtered files of one folder or
 * a set of given paths. Opening sets the list first, then loads the picture through the shared
 * Cache, reads the next one ahead and starts watching. Watcher signals rebuild or prune the list,
 * and afterListChanged picks a neighbour when the current file is gone. m_current is dereferenced
 * unchecked, so it must point to a record from the constructor on.
 */
#include "viewer/PicManager.h"

#include "util/KVTranslator.h"
#include "viewer/Config.h"
#include "viewer/ImageWrapper.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

const QString kNullImage = QStringLiteral("show null image");

// The record cache is shared: the last manager to go empties it.
int g_managers = 0;

} // namespace

PicManager::PicManager(QWidget *parent)
    : ImageViewer(parent), m_current(Cache::getImage(QString())), m_watcher(new QFileSystemWatcher(this))
{
    ++g_managers;
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &PicManager::directoryChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &PicManager::fileChanged);
}

PicManager::~PicManager()
{
    if (--g_managers == 0)
        Cache::freeCache();
}

QStringList PicManager::watchedPaths() const
{
    return m_watcher->files() + m_watcher->directories();
}

void PicManager::unwatchAll()
{
    const QStringList paths = watchedPaths();
    if (!paths.isEmpty())
        m_watcher->removePaths(paths);
}

void PicManager::openFile(const QString &path)
{
    unwatchAll();
    m_listMode = 0;
    if (!QFileInfo(path).isFile()) {
        // Nothing to list or watch: the view empties (with the load-error tip
        // unless the host asked for the empty canvas).
        m_folder.clear();
        m_files.clear();
        m_index = -1;
        loadPicture(path);
        return;
    }
    readFolder(path);
    loadPicture(path);
    preReadNext();
    m_watcher->addPath(m_folder);
    if (!QFileInfo(m_folder).isRoot())
        m_watcher->addPath(QFileInfo(m_folder).absolutePath());
}

void PicManager::openFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // One path is opened through its folder, so its neighbours get listed as well.
    if (paths.size() == 1) {
        openFile(paths.first());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    unwatchAll();
    m_listMode = 1;
    m_folder.clear();
    m_files = paths;
    m_index = 0;
    loadPicture(pathAt(0));
    preReadNext();
    m_watcher->addPaths(paths);
    QApplication::restoreOverrideCursor();
}

void PicManager::readFolder(const QString &path)
{
    m_folder = QFileInfo(path).absolutePath();
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    QDir dir(m_folder);
    dir.setNameFilters(Config::instance()->nameFilter().split(QLatin1Char(' '), Qt::SkipEmptyParts));
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::LocaleAware);
    m_files = dir.entryList();
    m_index = m_files.indexOf(QFileInfo(path).fileName());
}

QString PicManager::pathAt(int index) const
{
    if (index < 0 || index >= m_files.size())
        return QString();
    const QString entry = m_files.at(index);
    // Folder lists hold bare names, given lists hold paths; a slash tells them apart.
    if (entry.contains(QLatin1Char('/')) || entry.contains(QLatin1Char('\\')))
        return entry;
    return m_folder + entry;
}

QString PicManager::pathAfter(int step) const
{
    const int n = m_files.size();
    if (n == 0)
        return QString();
    // With no current entry, a forward step lands on the first file and a backward step on the
    // last. The double modulo keeps the result in range: with 5 files, index 0 and step -1 give
    // (-1 % 5 + 5) % 5 = 4.
    const int from = m_index < 0 ? (step > 0 ? -1 : 0) : m_index;
    return pathAt(((from + step) % n + n) % n);
}

void PicManager::loadPicture(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const bool native = suffix == QLatin1String("qvd") || suffix == QLatin1String("qvt")
                     || suffix == QLatin1String("qwd") || suffix == QLatin1String("qwt")
                     || suffix == QLatin1String("zqd") || suffix == QLatin1String("zqt");
    // The picture already shown is not loaded again, unless its suffix is one of the six above,
    // compared case-sensitively.
    if (!native && !m_currentPath.isEmpty() && m_currentPath == info.absoluteFilePath())
        return;
    m_currentPath = info.absoluteFilePath();
    m_title = info.fileName();
    const qint64 fileSize = info.size();
    m_current = Cache::getImage(info.isFile() ? m_currentPath : QString());
    // The record is filled on a worker; this blocks the GUI thread until it is done, for less time
    // if preReadNext asked for it earlier.
    m_current->waitReady();
    const QImageEx picture(m_current->currentImage());
    if (picture.isNull() && path != kNullImage)
        showTip(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_BROWSER_LOADERROR"),
                                                        QStringLiteral("Load error")));
    // The marker was resolved like a relative file name above, so path and title are cleared
    // before imageChanged goes out.
    if (path == kNullImage) {
        m_currentPath.clear();
        m_title.clear();
    }
    ImageViewer::loadImage(picture, QString(), m_title, double(fileSize));
    emit imageChanged(m_title);
}

void PicManager::preReadNext()
{
    if (m_files.size() <= 1)
        return;
    // Wraps at the end: with 3 files, index 2 leads to 0, and so does -1.
    int next = m_index + 1;
    if (next == m_files.size())
        next = 0;
    Cache::preReading(pathAt(next));
}

bool PicManager::prePic()
{
    if (m_currentPath.isEmpty() || m_files.isEmpty() || !m_current->isReady())
        return false;
    emit browserBtnPressed(0);
    return true;
}

bool PicManager::nextPic()
{
    if (!m_current->isReady())
        return false;
    emit browserBtnPressed(1);
    return true;
}

// Acts only if the current file has left the list. Its old position now holds the file that
// followed: when b goes, a b c becomes a c and index 1 is c. When c goes, index 2 is out of range
// and the new last file, b, is taken.
void PicManager::afterListChanged(int oldIndex)
{
    if (m_index != -1)
        return;
    if (m_files.isEmpty()) {
        reset();
        return;
    }
    const int n = m_files.size();
    if (oldIndex >= 0 && oldIndex < n)
        m_index = oldIndex;
    else if (oldIndex == -1)
        m_index = 0;
    else
        m_index = n - 1;
    loadPicture(pathAt(m_index));
    preReadNext();
}

void PicManager::directoryChanged()
{
    if (m_listMode != 0 || m_currentPath.isEmpty())
        return;
    // Saved first, because readFolder overwrites m_index.
    const int old = m_index;
    readFolder(m_currentPath);
    afterListChanged(old);
}

void PicManager::fileChanged(const QString &path)
{
    const int old = m_index;
    // The signal also comes for a modified file, so an entry is dropped only if the file no longer
    // exists.
    if (!QFileInfo::exists(path) && m_files.contains(path))
        m_files.removeAll(path);
    m_index = m_files.indexOf(m_currentPath);
    afterListChanged(old);
}

// The file list, folder and watches stay; the empty path makes directoryChanged ignore later
// changes.
void PicManager::reset()
{
    m_current->releaseAnimation();
    m_current = Cache::getImage(QString());
    m_currentPath.clear();
    m_title.clear();
    ImageViewer::loadImage(QImageEx(), QString(), QString(), 0);
    emit imageChanged(QString());
}

void PicManager::updateImage()
{
    ImageViewer::loadImage(QImageEx(m_current->currentImage()), QString(), QString(), 0);
}

void PicManager::updateAnimation()
{
    ImageViewer::updateFrame(m_current->currentImage());
}

void PicManager::switchAnimationState()
{
    m_current->switchAnimationState();
}

void PicManager::nextAnimationFrame()
{
    m_current->nextAnimationFrame();
}

void PicManager::setAnimationPaused(bool paused)
{
    m_current->setAnimationPaused(paused);
}

void PicManager::hideEvent(QHideEvent *event)
{
    // Pauses the animation while the view is hidden; showEvent resumes whichever record is current
    // by then.
    m_current->setAnimationPaused(true);
    ImageViewer::hideEvent(event);
}

void PicManager::showEvent(QShowEvent *event)
{
    m_current->setAnimationPaused(false);
    ImageViewer::showEvent(event);
}
