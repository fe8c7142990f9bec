/*
 * Lists picture folders through scanners and steps through the local list or the online pictures.
 * notifyFolderChanged starts or refreshes a folder's scanner, whose reports arrive in
 * notifyUpgradePhotoListModel and fill the photo list; notifyFolderThreadEnd then stops it and may
 * start it again. m_index, the current cell, is shared by stepping, choosing and deleting, and is
 * reset when another folder is listed. One mutex guards the photo list and another the table of
 * scanners by folder.
 */
#include "document/PictureBrowserController.h"

#include "document/PictureBrowserHost.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>

namespace {

const char kBrowsePage[] = "KvBrowseCtrl.qml";
const char kImageUrl[] = "image_url";

// A missing key or a value that is not a string gives an empty text, so an incomplete record still
// makes a row.
QString recordText(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// A number written as a string counts as 0.
double recordNumber(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : 0.0;
}

} // namespace

CPictureBrowserController::CPictureBrowserController(IPictureBrowserHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CPictureBrowserController::~CPictureBrowserController()
{
    // The running scanners are stopped while the table that holds them still exists.
    releaseScanners();
}

// ---- the browser ---------------------------------------------------------------------

void CPictureBrowserController::browse()
{
    emit minKvRightPanel();
    const int current = m_host.mainPageIndex();
    const QString pageData = QStringLiteral("oldPageIndex=%1").arg(current);
    // Taken before the page index changes, since the canvas is hidden below only when page 1 was
    // left.
    m_previousPage = current;
    m_host.setPageIndex(3);
    if (m_previousPage == 1)
        m_host.hideCanvasView();
    const QSize size = m_host.windowSize();
    // The dialog stands at the right edge: with a ratio of 1.5 it is 540 wide, and in a window of
    // 1920 it starts at 1380.
    const int width = int(360 * double(CKVAppSetting::GetInstance()->getObjectWidthRatio()));
    m_host.showDialog(QLatin1String(kBrowsePage), pageData, false, size.width() - width, 0, width, size.height());
}

// Steps in a grid three cells wide whose cell 0 is the placeholder, so column 0 has its first
// picture in cell 3. nStep 1 goes to the neighbour, 3 to the next row; both wrap round.
bool CPictureBrowserController::stepLocal(bool forward, int nStep, int &index, QString &picture)
{
    CObjectListModel *photos = m_host.photoList();
    if (!photos)
        return false;
    // Held from the count to the reading of the picture, so the list cannot shrink between
    // choosing the cell and using it.
    QMutexLocker lock(&m_photoMutex);
    const int count = photos->rowCount();
    int current = m_index;
    if (forward) {
        if (count == 0)
            return false;
        // With more than three cells ahead, a step of 1 or 3 stays inside the list.
        if (count - current > 3) {
            index = current + nStep;
        } else if (nStep == 1) {
            index = current + 1 == count ? 1 : current + 1;
        } else {
            // Down from the last row goes to the top of the same column: with 10 cells, 7 has
            // column 1 and goes to cell 1.
            const int column = current % 3;
            index = column == 0 ? 3 : column;
        }
    } else if (current < 0) {
        // Nothing chosen yet: a step back goes to the last cell.
        index = count - 1;
    } else if (current > 3) {
        index = current - nStep;
    } else {
        const int column = current % 3;
        if (nStep == 1) {
            index = column == 1 ? count - 1 : current - 1;
        } else {
            // Up from the first row goes to the lowest cell of the same column. With 11 cells the
            // last is 10 in column 1; from cell 2 the distance is (1 - 2 + 3) % 3 = 2, which gives
            // cell 8, again in column 2. The added 3 keeps the remainder from going negative.
            const int lastColumn = (count - 1) % 3;
            index = count - 1 - ((lastColumn - column + 3) % 3);
        }
    }
    if (count > 0)
        picture = photos->get(index, QLatin1String(kImageUrl)).toString();
    return true;
}

bool CPictureBrowserController::stepOnline(bool forward, int nStep, int &index, QString &picture)
{
    if (!m_host.userLogon())
        return false;
    const QMap<int, QString> photos = m_host.onlinePhotos();
    const int count = photos.size();
    // The online grid is two cells wide and has no placeholder, so a row step of 3 becomes 2 and
    // the cells count from 0.
    const int stride = nStep == 3 ? 2 : 1;
    const int current = m_index;
    if (forward) {
        if (count == 0)
            return false;
        // A row step past the end keeps its column: with 7 pictures, 5 leads to 7 and wraps to 1,
        // and 6 leads to 8 and wraps to 0.
        const int next = current + stride;
        if (next == count)
            index = stride == 1 ? 0 : count % 2;
        else if (next == count + 1)
            index = 1 - (count % 2);
        else
            index = next;
    } else {
        // The same backwards: with 7 pictures a row step from 1 gives -1 and wraps to 5, and one
        // from 0 gives -2 and wraps to 6. A single step from 0 goes to the last picture.
        const int previous = current - stride;
        if (previous == -1)
            index = current == 1 && count % 2 == 1 ? count - 2 : count - 1;
        else if (previous == -2)
            index = count % 2 == 0 ? count - 2 : count - 1;
        else
            index = previous;
    }
    if (count > 0)
        picture = photos.value(index);
    return true;
}

void CPictureBrowserController::step(bool forward, int nStep)
{
    const bool online = m_source == QLatin1String("online");
    // Forward from no picture starts at the first cell of the local grid.
    if (forward && !online && m_index < 0)
        m_index = 0;
    int index = m_index;
    QString picture;
    if (!(online ? stepOnline(forward, nStep, index, picture) : stepLocal(forward, nStep, index, picture)))
        return;
    // Kept even when the cell has no picture to show, so the next step goes on from there.
    m_index = index;
    if (picture.isEmpty())
        return;
    // The viewer is driven directly for local pictures only; an online one is announced by
    // browseOnlineImageItem below.
    if (!online && m_host.hasImageViewer())
        m_host.showViewerPicture(picture);
    int count = 0;
    if (online) {
        count = m_host.onlinePhotos().size();
    } else if (CObjectListModel *photos = m_host.photoList()) {
        QMutexLocker lock(&m_photoMutex);
        // Outside the batch page this count includes the placeholder row.
        count = photos->rowCount();
    }
    emit setCurBrowserImageFileName(picture);
    emit browseImageOrder(m_source, index, count);
    if (online)
        emit browseOnlineImageItem(picture, index);
}

void CPictureBrowserController::forwardImage(int nStep)
{
    step(true, nStep);
}

void CPictureBrowserController::backImage(int nStep)
{
    step(false, nStep);
}

void CPictureBrowserController::doBrowseImage(const QString &strFileName, int nIndex)
{
    // Stored even without a viewer, so that later steps start from the chosen cell.
    m_index = nIndex;
    if (!m_host.hasImageViewer())
        return;
    m_host.showViewerPicture(strFileName);
    emit setCurBrowserImageFileName(strFileName);
}

void CPictureBrowserController::deleteImageFile(const QString &strFileName, int nIndex)
{
    const QFileInfo file(strFileName);
    if (!file.isFile())
        return;
    // Removing a file needs no change of its own mode.
    if (!QFile::remove(strFileName)) {
        writeLog(QStringLiteral("the picture could not be removed: ") + strFileName);
        return;
    }
    int count = 0;
    if (CObjectListModel *photos = m_host.photoList()) {
        QMutexLocker lock(&m_photoMutex);
        const QString url = photos->get(nIndex, QLatin1String(kImageUrl)).toString();
        // The row goes only if it still shows a picture of the file's folder, as the list may have
        // changed since. Moving the index back makes the step at the end land on the follower:
        // after deleting row 4 the index is 3 and the step shows the new row 4.
        if (!url.isEmpty() && QFileInfo(url).absolutePath() == file.absolutePath()) {
            photos->remove(nIndex, 1);
            --m_index;
        }
        count = photos->rowCount();
    }
    // Row 0 is the placeholder, so fewer than two rows mean that no picture is left to step to.
    if (count < 2) {
        m_index = -1;
        if (m_host.hasImageViewer()) {
            m_host.showViewerPicture(QStringLiteral("null"));
            emit setCurBrowserImageFileName(QStringLiteral("null"));
        }
        return;
    }
    forwardImage(1);
}

void CPictureBrowserController::deleteFile(const QString &strFileName)
{
    if (QFileInfo(strFileName).isFile())
        QFile::remove(strFileName);
}

void CPictureBrowserController::changeBrowserBgColor(const QString &bgColor)
{
    if (m_host.hasImageViewer())
        m_host.setViewerBackground(QColor(bgColor));
}

void CPictureBrowserController::browseShortcutKeyZoom(const QString &zoomType)
{
    if (!m_host.hasImageViewer())
        return;
    if (zoomType == QLatin1String("zoomIn"))
        m_host.zoomViewer(0.1);
    else if (zoomType == QLatin1String("zoomOut"))
        m_host.zoomViewer(-0.1);
}

bool CPictureBrowserController::editImageFile(const QString &strFileName, bool isPuzzle, const QString &strTitle)
{
    // At 20 open documents the request is refused before the host opens anything.
    if (m_host.documentCount() >= 20)
        return false;
    // The open road has checked the file's colour space once it opened.
    m_editSuccess = m_host.openForEditing(strFileName, isPuzzle, isPuzzle ? 2 : 0, strTitle);
    m_editIccOpen = m_editSuccess;
    if (m_editIccOpen && m_editSuccess)
        m_host.showEditedDocument();
    return m_editSuccess;
}

void CPictureBrowserController::browserBtnPressed(int btnIndex)
{
    if (btnIndex != 0)
        emit browserBtnNext();
    else
        emit browserBtnPre();
}

void CPictureBrowserController::onSetCurBrowserImageFileName(const QString &fileName)
{
    // Set before the signals, so that a receiver asking the host for the folder gets the new one.
    // No scan is started here.
    m_host.setCurDirectory(QFileInfo(fileName).absolutePath());
    emit updateFolderInfo();
    emit setCurBrowserImageFileName(fileName);
    emit setCurBrowserImageFileNameList();
}

// ---- the folder list ---------------------------------------------------------------

QVariantMap CPictureBrowserController::placeholderRow()
{
    // Takes row 0 outside the batch page, which puts record i in row i + 1. Its empty image_url
    // makes a step onto it show nothing.
    return {{QStringLiteral("sortId"), -1},
            {QStringLiteral("name"), QString()},
            {QStringLiteral("thumb_url"), QString()},
            {QLatin1String(kImageUrl), QString()},
            {QStringLiteral("image_storage_size"), 0},
            {QStringLiteral("image_pixel_size"), 0},
            {QStringLiteral("selected_flag"), false}};
}

QVariantMap CPictureBrowserController::photoRow(const QJsonValue &value, int sortId)
{
    const QJsonObject record = value.toObject();
    const QString data = recordText(record, "imgdata");
    // The thumbnail travels inside its URL as base64 text; without data the URL stays empty and no
    // image is requested.
    return {{QStringLiteral("sortId"), sortId},
            {QStringLiteral("name"), recordText(record, "filename")},
            {QStringLiteral("thumb_url"), data.isEmpty() ? QString() : QStringLiteral("image://CodeImg/base64?data=") + data},
            {QLatin1String(kImageUrl), recordText(record, "imgfile")},
            {QStringLiteral("image_storage_size"), formatFileSize(qint64(recordNumber(record, "filesize")))},
            {QStringLiteral("image_pixel_size"),
             QCoreApplication::translate("CKVMainWindow", "%1*%2")
                 .arg(QString::number(recordNumber(record, "h"), 'g'), QString::number(recordNumber(record, "w"), 'g'))},
            {QStringLiteral("selected_flag"), false}};
}

void CPictureBrowserController::setCurrentDir(const QString &folder)
{
    // Unlike notifyFolderChanged, this leaves the photo list alone and starts no scan.
    m_host.setCurDirectory(folder);
    m_host.mergeUserOperRecord({{QStringLiteral("localpic"), QVariantMap{{QStringLiteral("curdir"), folder}}}});
}

void CPictureBrowserController::notifyFolderChanged(const QString &folder, bool force, const QString &fileFormat,
                                                    const QString &batchFileKind)
{
    if (!QFileInfo(folder).isDir()) {
        // Once to the pictures folder (else home); never round again.
        const QString fallback = UtilFunction::getDefaultPictureDir();
        if (fallback == folder || !QFileInfo(fallback).isDir()) {
            writeLog(QStringLiteral("no picture folder to list: ") + folder);
            return;
        }
        // Forced, so the fallback is listed even when it already is the current folder.
        notifyFolderChanged(fallback, true, QString(), batchFileKind);
        return;
    }
    if (folder == m_host.curDirectory() && !force)
        return;
    // The batch page's busy page stays up until the scan ends.
    if (m_host.isBatchPageOpen())
        m_host.showListingProgress();
    m_host.setCurDirectory(folder);
    m_host.mergeUserOperRecord({{QStringLiteral("localpic"), QVariantMap{{QStringLiteral("curdir"), folder}}}});
    emit updateFolderInfo();
    if (CObjectListModel *photos = m_host.photoList()) {
        QMutexLocker lock(&m_photoMutex);
        // The old folder's rows go at once instead of staying until the first report.
        photos->clear();
    }

    // The scanner is looked up under the lock but used after it, so a host call that leads back to
    // the table cannot block. The QPointer turns null if the scanner is deleted meanwhile.
    QPointer<QObject> running;
    {
        QMutexLocker lock(&m_scannerMutex);
        running = m_scanners.value(folder);
    }
    // An explicit file format wins; the batch kind is used only when none is given.
    const QString filter = fileFormat.isEmpty() && !batchFileKind.isEmpty() ? batchFileKind : fileFormat;
    if (running) {
        // Should its walk end before it reports again, the folder is scanned afresh.
        m_relistPending.insert(folder, filter);
        m_host.refreshFolderScanner(running);
        return;
    }
    startScanner(folder, filter);
}

void CPictureBrowserController::startScanner(const QString &folder, const QString &filter)
{
    QObject *scanner = m_host.createFolderScanner(folder, filter);
    if (!scanner)
        return;
    {
        QMutexLocker lock(&m_scannerMutex);
        // Entered in the table and connected before it starts, so that even a very short scan
        // finds its entry and loses no report.
        m_scanners.insert(folder, scanner);
    }
    connect(scanner, SIGNAL(notifyUpgradePhotoListModel(QString, QJsonArray, int, int)), this,
            SLOT(notifyUpgradePhotoListModel(QString, QJsonArray, int, int)));
    connect(scanner, SIGNAL(notifyFolderThreadEnd(QString)), this, SLOT(notifyFolderThreadEnd(QString)));
    m_host.connectDroppedImageIndex(scanner);
    // A scanner whose thread ends without its end report leaves the table too.
    if (auto *thread = qobject_cast<QThread *>(scanner)) {
        // The scanner may have been deleted before this runs; the guard is null then and there is
        // nothing left to do.
        QPointer<QObject> guard(scanner);
        connect(thread, &QThread::finished, this, [this, folder, guard] {
            if (!guard)
                return;
            takeScanner(folder, guard);
            guard->deleteLater();
        });
    }
    m_host.startFolderScanner(scanner);
}

void CPictureBrowserController::takeScanner(const QString &folder, QObject *scanner)
{
    QMutexLocker lock(&m_scannerMutex);
    // Compared first, so that an old scanner ending late does not remove a newer one of the same
    // folder.
    if (m_scanners.value(folder) == scanner)
        m_scanners.remove(folder);
}

void CPictureBrowserController::rebuildList(const QJsonArray &records, bool batchMode)
{
    CObjectListModel *photos = m_host.photoList();
    if (!photos)
        return;
    const int count = records.size();
    {
        QMutexLocker lock(&m_photoMutex);
        photos->clear();
        if (!batchMode)
            photos->append(placeholderRow());
        // Sent with the photo mutex held: a receiver called directly must not lock it again.
        emit updateProgressValue(0, count);
    }
    for (int i = 0; i < count; ++i) {
        // The row is built before locking, and the lock is taken per row, so other users of the
        // list get their turn between rows.
        const QVariantMap row = photoRow(records.at(i), batchMode ? 0 : i);
        QMutexLocker lock(&m_photoMutex);
        photos->append(row);
        emit updateProgressValue(0, count + 1);
    }
}

void CPictureBrowserController::notifyUpgradePhotoListModel(const QString &strFolder, const QJsonArray &listArr,
                                                            int index, int checkedCnt)
{
    // Reports for a folder the user has left do not touch the list. An index of -1 brings the
    // whole folder, another index a change to that one record.
    if (strFolder == m_host.curDirectory()) {
        CObjectListModel *photos = m_host.photoList();
        const bool batchMode = m_host.isBatchPageOpen();
        if (!QFileInfo(strFolder).isDir()) {
            if (photos) {
                QMutexLocker lock(&m_photoMutex);
                photos->clear();
                // The folder has vanished since the scan began, so only the placeholder remains.
                photos->append(placeholderRow());
                emit updateProgressValue(0, 0);
            }
            return;
        }
        // A full list answers a waiting request to list again. A single-row report does not, so
        // the request stays for the end of the thread.
        if (index == -1 || strFolder != m_lastListed)
            m_relistPending.remove(strFolder);
        // The first report of another folder rebuilds everything, whatever its index, because
        // there are no rows of that folder to change yet. The current cell is reset, as it counted
        // in the old list.
        if (strFolder != m_lastListed) {
            m_lastListed = strFolder;
            m_index = -1;
            emit browseImageOrder(m_source, -1, 0);
            rebuildList(listArr, batchMode);
        } else if (index != -1) {
            const int count = listArr.size();
            if (photos && index >= 0 && index < count) {
                const QVariantMap row = photoRow(listArr.at(index), batchMode ? 0 : index);
                // The placeholder shifts the rows: record 4 is in row 5, but in row 4 on the batch
                // page, which has none.
                const int target = batchMode ? index : index + 1;
                QMutexLocker lock(&m_photoMutex);
                // The list can be shorter than the report, for instance after a picture was
                // deleted.
                if (target < photos->rowCount())
                    photos->modifyItem(target, row);
                emit updateProgressValue(checkedCnt + 1, count + 1);
            }
        } else {
            rebuildList(listArr, batchMode);
        }
        emit updateProgressFinished();
    }
    m_host.photoListRefreshed();
}

void CPictureBrowserController::notifyFolderThreadEnd(const QString &strFolder)
{
    if (m_host.isSharePageOpen()) {
        if (CObjectListModel *photos = m_host.photoList()) {
            QMutexLocker lock(&m_photoMutex);
            // The share page shows no placeholder: row 0 is dropped once the scan is over, and
            // picture numbers start at 0.
            if (photos->rowCount() > 0)
                photos->remove(0, 1);
        }
        emit notifyResetImageIndex();
    }
    if (m_host.isBatchPageOpen()) {
        m_host.closeListingProgress();
        emit notifyResetImageIndex();
    }
    QPointer<QObject> scanner;
    {
        QMutexLocker lock(&m_scannerMutex);
        // Taken out of the table before it is stopped, so that a new scanner for the same folder
        // can be entered below.
        scanner = m_scanners.take(strFolder);
    }
    if (scanner)
        m_host.stopFolderScanner(scanner);
    // A request to list the folder again came after the scanner's last report.
    if (m_relistPending.contains(strFolder)) {
        // The request is used up even when the user has moved to another folder; it is then
        // dropped without a scan.
        const QString filter = m_relistPending.take(strFolder);
        if (strFolder == m_host.curDirectory()) {
            startScanner(strFolder, filter);
            // Leaves early, so a waiting browse request is met when the new scan ends.
            return;
        }
    }
    // Page 3 is the one browse opens. The request is met once: the first picture is shown and the
    // flag cleared.
    if (m_host.mainPageIndex() == 3 && m_browseOpenRequest) {
        forwardImage(1);
        m_browseOpenRequest = false;
    }
}

void CPictureBrowserController::setCurListPosition(double position)
{
    QPointer<QObject> scanner;
    {
        QMutexLocker lock(&m_scannerMutex);
        // Other folders' scanners may still be in the table; only the current folder's is told the
        // position.
        scanner = m_scanners.value(m_host.curDirectory());
    }
    if (scanner)
        m_host.setFolderScannerPosition(scanner, position);
}

void CPictureBrowserController::showFolderTree(const QString &opModel, const QString &batchFileKind)
{
    const QString start = m_host.curDirectory();
    const bool batchMode = m_host.isBatchPageOpen();
    // Outside the batch page the list follows each folder picked in the dialog. On the batch page
    // the function stays empty and only the final choice counts.
    std::function<void(const QString &)> follow;
    if (!batchMode)
        follow = [this, batchFileKind](const QString &path) { notifyFolderChanged(path, false, QString(), batchFileKind); };
    const QString chosen = m_host.chooseFolder(
        CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_EDIT_BROWSE"), QStringLiteral("Browse")), start,
        follow);
    // A choice the list has already followed is the current folder by now and is not scanned
    // twice.
    if (!chosen.isEmpty() && chosen != m_host.curDirectory()) {
        notifyFolderChanged(chosen, true, QString(), batchFileKind);
        if (batchMode)
            emit batchFolderChosen();
    } else if (chosen.isEmpty() && m_host.curDirectory() != start) {
        // The dialog was cancelled after the list had followed it elsewhere, so the starting
        // folder is listed again.
        notifyFolderChanged(start, true, QString(), batchFileKind);
    }
    if (opModel == QLatin1String("edit") && !m_host.isBrowserPageOpen())
        m_host.hideMaterialListToolbar();
}

void CPictureBrowserController::releaseScanners()
{
    QMap<QString, QPointer<QObject>> scanners;
    {
        QMutexLocker lock(&m_scannerMutex);
        // The table is emptied under the lock and the scanners are stopped without it, so a
        // scanner ending meanwhile can call takeScanner, which finds no entry.
        scanners.swap(m_scanners);
    }
    // Without this, an end report arriving late could start a new scan.
    m_relistPending.clear();
    for (auto it = scanners.constBegin(); it != scanners.constEnd(); ++it) {
        if (!it.value())
            continue;
        writeLog(QStringLiteral("try to stop thread: ") + it.key());
        m_host.stopFolderScanner(it.value());
        writeLog(QStringLiteral("thread ") + it.key() + QStringLiteral("stoped."));
    }
}

int CPictureBrowserController::scannerCount() const
{
    QMutexLocker lock(&m_scannerMutex);
    // Entries whose scanner has already been deleted are counted until they are removed.
    return m_scanners.size();
}
