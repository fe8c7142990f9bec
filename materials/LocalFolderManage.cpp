/*
 * Lists the pictures of one folder on a worker thread and makes their thumbnails, reusing those
 * stored in an index file by an earlier scan. run() first sends the bare rows, then walks them
 * from the position last set by setListPosition(), wrapping at the end, and sends the list again
 * as rows are handled. A second file names the picture being decoded, so one that brings the
 * program down is skipped next time. The list position is shared between threads under a mutex,
 * and m_quit ends the walk between rows. stopManage() waits for the thread and then clears the
 * semaphore the scan released.
 */
#include "materials/LocalFolderManage.h"

#include "materials/PictureThumbnail.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/ListIndexFile.h"
#include "util/RawSuffixes.h"
#include "util/UtilFunction.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutexLocker>

#include <cmath>
#include <exception>

namespace {

constexpr int kThumbEdge = 128;
// Equal to 128 * 128. The limit is on area, not on edges: 100 x 160 is 16000 pixels and stays as
// it is, although one edge is longer than 128.
constexpr qint64 kThumbPixels = 16384;
constexpr int kRawFastEdge = 2048;
// The index is written after this many handled rows or seconds, when something changed.
constexpr int kSaveRows = 32;
constexpr qint64 kSaveSeconds = 10;

// Atomic because scans of several folders may run on different threads. It counts attempts,
// including those that fail.
std::atomic<int> g_decodeCount{0};

QStringList withStars(const QStringList &suffixes)
{
    // Turns {"bmp", "jpg"} into {"*.bmp", "*.jpg"}, the form that both QDir and collectFiles()
    // compare with.
    QStringList filters;
    filters.reserve(suffixes.size());
    for (const QString &suffix : suffixes)
        filters << QStringLiteral("*.") + suffix;
    return filters;
}

const QStringList &ordinarySuffixes()
{
    static const QStringList ordinary{"bmp", "jpg", "png", "jpeg", "gif", "tif", "tiff", "webp"};
    return ordinary;
}

// Milliseconds since 1970 of a file's creation; where the file system keeps
// none, its last modification.
qint64 creationTime(const QFileInfo &info)
{
    const QDateTime birth = info.birthTime();
    return (birth.isValid() ? birth : info.lastModified()).toMSecsSinceEpoch();
}

QJsonObject makeRow(const QString &name, const QString &path, const QFileInfo &info)
{
    // A new row is a placeholder: no dimensions, no image data, and checked false until a
    // thumbnail is made or reused. The numbers go in as doubles because JSON numbers are doubles
    // here; integers up to 2^53 stay exact, which is ample for sizes and millisecond times.
    QJsonObject row;
    row.insert(QStringLiteral("filename"), name);
    // 64-bit: files of 2 GiB and more keep their size.
    row.insert(QStringLiteral("filesize"), double(info.size()));
    row.insert(QStringLiteral("w"), 0);
    row.insert(QStringLiteral("h"), 0);
    row.insert(QStringLiteral("createtime"), double(creationTime(info)));
    row.insert(QStringLiteral("modifytime"), double(info.lastModified().toMSecsSinceEpoch()));
    row.insert(QStringLiteral("imgfile"), path);
    row.insert(QStringLiteral("imgdata"), QString());
    row.insert(QStringLiteral("checked"), false);
    return row;
}

qint64 int64Of(const QJsonObject &row, const char *key)
{
    // A missing or non-numeric value reads as 0, so a damaged index row normally fails the
    // comparison in sameFile() and the picture is decoded again.
    return qint64(row.value(QLatin1String(key)).toDouble());
}

// The row of the index still describes the file: same size and times.
bool sameFile(const QJsonObject &known, const QJsonObject &row)
{
    return int64Of(known, "filesize") == int64Of(row, "filesize")
           && int64Of(known, "createtime") == int64Of(row, "createtime")
           && int64Of(known, "modifytime") == int64Of(row, "modifytime");
}

qint64 nowSeconds()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

} // namespace

CLocalFolderManage::CLocalFolderManage(const QString &folder, const QString &fileType)
    : m_folder(folder)
    , m_fileType(fileType)
    // Asked here, on the creating (GUI) thread: the settings store is no worker's.
    , m_dataPath(CKVAppSetting::GetInstance()->getAppDataPath(false))
{
}

CLocalFolderManage::~CLocalFolderManage()
{
    // Set before waiting, since the scan loop tests this flag and quit() alone would not end it. A
    // decode already under way is still waited for.
    m_quit = true;
    quit();
    wait();
}

void CLocalFolderManage::stopManage()
{
    {
        QMutexLocker lock(&m_stopMutex);
        m_quit = true;
    }
    requestInterruption();
    quit();
    // Every scan releases the semaphore once, on each of its exits.
    wait();
    // The thread has ended by now, so its release is already there to take. tryAcquire() does not
    // block, which matters when no scan ever ran; left untaken, the release would be counted for a
    // later scan.
    m_endOfScan.tryAcquire();
}

void CLocalFolderManage::setListPosition(double position)
{
    QMutexLocker lock(&m_positionMutex);
    // The position is a fraction of the list, so it can be set without knowing the row count.
    // Clearing the offset makes the walk start exactly there.
    m_listPosition = position;
    m_positionOffset = 0;
}

int CLocalFolderManage::nextPosition(int total)
{
    QMutexLocker lock(&m_positionMutex);
    // For 10 rows and position 0.5 the base is 5, and growing offsets give 5, 6, 7, 8 and 9. At 10
    // the position goes back to 0 and -1 is returned, so the next call starts at row 0 and the
    // first half gets its turn.
    const double base = std::floor(double(total) * m_listPosition);
    // A position that is not a finite number becomes -1 and so restarts the walk. Left as NaN, it
    // would fail both range tests below and reach the cast to int.
    const double pos = (std::isfinite(base) ? base : -1.0) + m_positionOffset;
    if (pos < 0 || pos >= total) {
        m_listPosition = 0;
        m_positionOffset = 0;
        return -1;
    }
    return int(pos);
}

void CLocalFolderManage::advancePosition()
{
    QMutexLocker lock(&m_positionMutex);
    // Kept apart from nextPosition() so that the walk moves on after the row has been dealt with.
    ++m_positionOffset;
}

QString CLocalFolderManage::indexPath(const QString &kind, const QString &suffix) const
{
    const QString folder = m_dataPath + kind;
    // The folder is created on demand, before the first read or write. The list and the black list
    // of one folder share a key and differ in suffix.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + ListIndexFile::folderKey(m_folder) + suffix;
}

QStringList CLocalFolderManage::nameFilters(const QString &fileType, const ScanState &state)
{
    if (fileType == QLatin1String("all"))
        return {QStringLiteral("*.*")};
    if (fileType == QLatin1String("audio"))
        return {QStringLiteral("*.wav"), QStringLiteral("*.mp3"), QStringLiteral("*.m4a")};
    if (fileType.isEmpty() || fileType == QLatin1String("all_supported")) {
        QStringList suffixes;
        // The batch dialog is tested before the collage dialog, so its list wins if both flags are
        // set. Within it, renaming accepts the most types because it needs no decoding of the
        // content: raw files and PDF are added, while transform adds raw files alone.
        if (state.batchDialog) {
            suffixes = ordinarySuffixes();
            if (fileType == QLatin1String("all_supported"))
                suffixes << "qvd" << "qvt" << "qwd" << "qwt" << "psd";
            if (state.batchType == QLatin1String("transform"))
                suffixes << rawListingSuffixes();
            if (state.batchType == QLatin1String("rename"))
                suffixes << rawListingSuffixes() << "pdf";
            suffixes << "pcx" << "tga" << "dds";
        } else if (state.collageDialog) {
            suffixes = QStringList{"bmp", "jpg", "png", "jpeg", "gif", "tif", "tiff",
                                   "psd", "svg", "webp", "pcx", "tga", "dds"};
        } else {
            suffixes = QStringList{"qvd", "qvt", "bmp", "jpg",  "png",  "jpeg", "gif", "tif",  "tiff",
                                   "psd", "svg", "eps", "webp", "avif", "heic", "heif", "iff", "ilbm"};
            suffixes << rawListingSuffixes() << "pcx" << "tga" << "dds";
        }
        return withStars(suffixes);
    }
    // A single type also brings in its other spelling: "JPG" gives "*.jpg" and "*.jpeg". The
    // result is lower case, which collectFiles() relies on.
    const QString lower = fileType.toLower();
    QStringList filters{QStringLiteral("*.") + lower};
    if (lower == QLatin1String("jpg"))
        filters << QStringLiteral("*.jpeg");
    else if (lower == QLatin1String("tif"))
        filters << QStringLiteral("*.tiff");
    else if (lower == QLatin1String("ferrow"))
        filters << withStars({"qvd", "qvt", "qwd", "qwt"});
    return filters;
}

void CLocalFolderManage::collectFiles(const QString &folder, const QStringList &filters, QStringList &files)
{
    // Filters are compared as plain strings, not as wildcards. "IMG.JPG" becomes "*.jpg" and
    // matches, and for a name with several dots the part after the last one counts.
    const bool all = filters.contains(QStringLiteral("*.*"));
    // Entries come in no particular order, unlike the flat listing in run(), which is sorted by
    // name.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // A link back up would never end.
            if (!entry.isSymLink())
                collectFiles(entry.absoluteFilePath(), filters, files);
        } else if (all || filters.contains(QStringLiteral("*.") + entry.suffix().toLower())) {
            files << entry.absoluteFilePath();
        }
    }
}

QStringList CLocalFolderManage::loadBlackList(const QString &path)
{
    return ListIndexFile::loadBlackList(path);
}

void CLocalFolderManage::saveBlackList(const QString &path, const QStringList &paths)
{
    ListIndexFile::saveBlackList(path, paths);
}

int CLocalFolderManage::decodeCount()
{
    return g_decodeCount.load();
}

void CLocalFolderManage::makeThumbnail(const QString &path, QJsonObject &row)
{
    // Fills the row in place. On failure checked stays false and imgdata stays empty, so the next
    // scan tries the file again; w and h may already have been set by then.
    ++g_decodeCount;
    try {
        const QString suffix = QFileInfo(path).suffix().toLower();
        const bool raw = getFileTypeBySuffix(suffix);
        QImage image;
        // The order of the tests matters: native files have their own preview, true PSD files
        // their own reader, and a file merely named .psd falls through to the general reader, as
        // do the remaining types.
        if (PictureThumbnail::isNativeSuffix(suffix)) {
            // The stored first-page preview, read in memory.
            image = PictureThumbnail::nativePreview(path);
            if (!image.isNull())
                image = image.scaled(kThumbEdge, kThumbEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        } else if (suffix == QLatin1String("psd") && !PictureThumbnail::isOtherFormatAsPsd(path)) {
            image = PictureThumbnail::psdThumbnail(path, kThumbEdge, false);
        } else {
            QImageReader reader(path);
            const QByteArray format = reader.format().toLower();
            if (format.startsWith("svg")) {
                image = PictureThumbnail::readPicture(path, kThumbEdge, kThumbPixels);
            } else if (suffix == QLatin1String("eps") || raw) {
                // Developed by their plug-ins, EPS at the thumbnail's size.
                if (suffix == QLatin1String("eps")) {
                    const QSize size = reader.size();
                    // Multiplied in 64 bits, since the product of two large edges can overflow an
                    // int. An unknown size is -1 x -1, whose product of 1 leaves the reader
                    // unscaled.
                    if (qint64(size.width()) * size.height() > kThumbPixels)
                        reader.setScaledSize(size.scaled(kThumbEdge, kThumbEdge, Qt::KeepAspectRatio));
                }
                image = reader.read();
            } else {
                reader.setAutoTransform(true);
                const QSize size = reader.size();
                // The dimensions recorded are the picture's own, taken before scaling, and as the
                // reader reports them without the orientation applied.
                row.insert(QStringLiteral("w"), size.width());
                row.insert(QStringLiteral("h"), size.height());
                // Scaling while decoding saves memory: 4000 x 3000 is 12000000 pixels, above the
                // limit, and is read as 128 x 96.
                if (qint64(size.width()) * size.height() > kThumbPixels)
                    reader.setScaledSize(size.scaled(kThumbEdge, kThumbEdge, Qt::KeepAspectRatio));
                image = reader.read();
            }
        }
        // Catches pictures that arrive too large from branches that could not scale while reading,
        // such as raw files or readers that gave no size. A null image has area 0 and passes on to
        // the test below.
        if (qint64(image.width()) * image.height() > kThumbPixels)
            image = image.scaled(kThumbEdge, kThumbEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (image.isNull()) {
            writeLog(QStringLiteral("Image object is null, can't process the file: ") + path);
            return;
        }
        if (raw)
            image = PictureThumbnail::fitLongerEdge(image, kThumbEdge, kRawFastEdge);
        QByteArray png;
        // The picture is encoded in memory and stored as base64 text, because the index is JSON
        // and cannot hold raw bytes.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        row.insert(QStringLiteral("imgdata"), QString::fromLatin1(png.toBase64()));
        // Set last, so a row marked checked has its image data, and sameFile() may let a later
        // scan reuse it.
        row.insert(QStringLiteral("checked"), true);
    } catch (const std::exception &) {
        // Exceptions stop here because one that left run() would end the program. The caller then
        // goes on to take the file off the black list as usual.
        writeLog(QStringLiteral("Software exception, can't process the file: ") + path);
    } catch (...) {
        writeLog(QStringLiteral("Software exception, can't process the file: ") + path);
    }
}

void CLocalFolderManage::run()
{
    if (!QDir(m_folder).exists()) {
        // A missing folder still reports its end and releases the semaphore, so listeners and
        // stopManage() see the same ending as for a full scan.
        emit notifyFolderThreadEnd(m_folder);
        endOfScan();
        return;
    }
    // The options are copied once, and the rest of the scan reads this copy, so filters, progress
    // and the final signals agree with each other.
    const ScanState state = m_state;
    const QStringList filters = nameFilters(m_fileType, state);
    const bool recursive = state.batchDialog && state.traverseSubfolders;
    QStringList listed;
    if (recursive) {
        m_collected.clear();
        collectFiles(m_folder, filters, m_collected);
        listed = m_collected;
    } else {
        listed = QDir(m_folder).entryList(filters, QDir::Files, QDir::Name);
    }
    // With no files the loop below would never report the last row, so the batch dialog is told
    // here that the work is complete. The scan then runs on with a total of 0 and leaves the loop
    // in its first round.
    if (state.batchDialog && listed.isEmpty()) {
        emit notifyImageProcessProgress(100);
        emit notifyImageProcessFinished();
    }

    QJsonArray rows;
    int droppedIndex = -1;
    for (int i = 0; i < listed.size(); ++i) {
        const QString &entry = listed.at(i);
        // The recursive listing holds absolute paths, the flat one bare names that need the folder
        // in front.
        const QString path = recursive ? entry : m_folder + QLatin1Char('/') + entry;
        const QFileInfo info(path);
        // A file that vanished after the listing gets no row, which is why the total is taken from
        // the rows and not from the listing.
        if (info.exists())
            rows.append(makeRow(info.fileName(), path, info));
        // The comparison uses the entry as listed: a bare file name in a flat scan, an absolute
        // path in a recursive one.
        if (!state.dropImageName.isEmpty() && entry == state.dropImageName)
            droppedIndex = i;
    }
    const int total = rows.size();
    // Sent before any decoding, so the list can appear at once with empty thumbnails. The -1
    // stands for no single row, and 0 rows are handled so far.
    emit notifyUpgradePhotoListModel(m_folder, rows, -1, 0);

    const QString listPath = indexPath(QStringLiteral("thumb_list"), QStringLiteral(".list"));
    const QString blackPath = indexPath(QStringLiteral("thumb_list"), QStringLiteral(".black"));
    QStringList blackList = loadBlackList(blackPath);
    const QJsonArray previous = ListIndexFile::readList(listPath);
    QHash<QString, int> known;
    // Walked backwards because insert() overwrites: if a path occurs twice in the stored list, the
    // entry nearest the front wins.
    for (int i = previous.size() - 1; i >= 0; --i)
        known.insert(previous.at(i).toObject().value(QStringLiteral("imgfile")).toString(), i);

    const auto saveIndex = [&]() {
        saveCompressedJsonFile(listPath, QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                                                     {QStringLiteral("filepath"), m_folder},
                                                     {QStringLiteral("imagecount"), total},
                                                     {QStringLiteral("list"), rows}});
    };
    qint64 lastSave = nowSeconds();
    int handled = 0;
    bool dirty = false;
    while (!m_quit) {
        // A value of -1 means the end was reached and the position reset. This round then handles
        // no row, and the next one starts at the front.
        const int pos = nextPosition(total);
        if (pos >= 0) {
            QJsonObject row = rows.at(pos).toObject();
            // After a jump or a wrap the walk passes rows that are already done; they are stepped
            // over without being counted again.
            if (!row.value(QStringLiteral("checked")).toBool()) {
                ++handled;
                const QString path = row.value(QStringLiteral("imgfile")).toString();
                // A black-listed picture counts as handled but keeps its empty thumbnail, and no
                // update is sent for it.
                if (!blackList.contains(path)) {
                    const auto found = known.constFind(path);
                    const QJsonObject old =
                        found != known.constEnd() ? previous.at(found.value()).toObject() : QJsonObject();
                    // An old row is reused if its thumbnail had been made and the size and both
                    // times still match. This does not set dirty, because the stored index already
                    // holds the same data.
                    if (old.value(QStringLiteral("checked")).toBool() && sameFile(old, row)) {
                        for (const char *key : {"w", "h", "imgdata"})
                            row.insert(QLatin1String(key), old.value(QLatin1String(key)));
                        row.insert(QStringLiteral("checked"), true);
                    } else if (!m_quit) {
                        dirty = true;
                        // Named before the attempt: a decoder that ends the program leaves it here.
                        blackList << path;
                        // Must reach the disk before the decode starts, since a list kept in
                        // memory would be lost with the program.
                        saveBlackList(blackPath, blackList);
                        makeThumbnail(path, row);
                        // The path is still the last entry, as nothing else is appended during the
                        // decode. A picture that failed without ending the program is removed too.
                        blackList.removeLast();
                        saveBlackList(blackPath, blackList);
                    }
                    rows.replace(pos, row);
                    // Row 4 of 10 reports 50. The last row is set to 100 outright, so rounding
                    // cannot leave the bar short of the end.
                    if (state.batchDialog)
                        emit notifyImageProcessProgress(pos + 1 == total ? 100 : int((pos + 1) * 100.0 / total));
                    if (state.batchDialog && pos + 1 == total)
                        emit notifyImageProcessFinished();
                    // The array is implicitly shared, so a queued receiver keeps the rows as they
                    // are now while later replacements go into a separate copy. A pending refresh
                    // request sends -1 in place of the row number.
                    emit notifyUpgradePhotoListModel(m_folder, rows, takeRefresh() ? -1 : pos,
                                                     handled);
                }
            }
            // Done for skipped rows as well; otherwise the loop would return to the same row for
            // ever.
            advancePosition();
        }
        const qint64 now = nowSeconds();
        // The first test is true at 32 and 64 handled rows, but also at 0 and again in rounds that
        // handle nothing. The dirty flag keeps those rounds from writing the file.
        if (handled % kSaveRows == 0 || now - lastSave >= kSaveSeconds) {
            lastSave = now;
            if (dirty)
                saveIndex();
            dirty = false;
        }
        if (handled >= total)
            break;
    }
    // Saves the rows changed since the last periodic write, also when the loop was left early
    // through m_quit.
    if (dirty)
        saveIndex();
    emit notifyFolderThreadEnd(m_folder);
    if (!state.dropImageName.isEmpty())
        emit notifyDorpImageIndex(droppedIndex);
    // Comes after the last signal, so the release marks a scan that has nothing more to send.
    endOfScan();
}
