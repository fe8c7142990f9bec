#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

// Scans one local picture folder for the picture browser, on a thread of its
// own: lists the folder, reports the rows at once (index -1), then fills in a
// thumbnail for every row, beginning where the view stands
// (setListPosition) and reporting each row as it is done. What it learned is
// kept in the folder's index file ("thumb_list/<key>.list" in the data
// folder), so that a later scan takes unchanged files' thumbnails from there;
// the crash-guard file beside it ("<key>.black") names the file being decoded
// while it is decoded, so that a file whose decoding ended the program is
// skipped from then on. Each start runs one scan.
//
// Rows: "filename", "filesize", "w", "h", "createtime", "modifytime",
// "imgfile" (full path), "imgdata" (Base64 PNG), "checked" (has a thumbnail).
class CLocalFolderManage : public QThread
{
    Q_OBJECT

public:
    // What the window's dialogs want listed, as they stand when the scan starts.
    struct ScanState
    {
        QString dropImageName;  // the dropped picture whose row is wanted (notifyDorpImageIndex)
        QString batchType;      // the batch view kind ("transform", "rename", ...)
        bool batchDialog = false;
        bool collageDialog = false;
        bool traverseSubfolders = false;
    };

    CLocalFolderManage(const QString &folder, const QString &fileType = QString());
    ~CLocalFolderManage() override;

    QString folder() const { return m_folder; }
    QString fileType() const { return m_fileType; }
    void setScanState(const ScanState &state) { m_state = state; }

    // Ends the scan after the thumbnail being made and waits for the thread;
    // the end signals are still sent. Any thread but the scanner's.
    void stopManage();
    // The fraction (0 to 1) of the list where the view stands; the walk goes on from there.
    void setListPosition(double position);
    // The next row report carries index -1 with the whole list.
    void setRefreshList() { m_refresh = true; }

    // The name filters of a selector and the window's dialogs.
    static QStringList nameFilters(const QString &fileType, const ScanState &state);
    // Appends the files under folder that the filters take (absolute paths,
    // subfolders walked where they stand).
    static void collectFiles(const QString &folder, const QStringList &filters, QStringList &files);

    // The crash-guard list (see ListIndexFile).
    static QStringList loadBlackList(const QString &path);
    static void saveBlackList(const QString &path, const QStringList &paths);

    // Fills "w", "h", "imgdata" and "checked" of a row from the file, or leaves
    // it unchecked and writes a log line.
    static void makeThumbnail(const QString &path, QJsonObject &row);
    // How many thumbnails have been attempted in this process (for the tests).
    static int decodeCount();

signals:
    void notifyUpgradePhotoListModel(QString strFileName, QJsonArray listArr, int index, int checkedCnt);
    void notifyFolderThreadEnd(QString strFolder);
    void notifyDorpImageIndex(int index);
    // With the batch dialog open: the thumbnails' progress, and the end of the list.
    void notifyImageProcessProgress(int percent);
    void notifyImageProcessFinished();

protected:
    void run() override;

    // The index file of this folder in the data folder's `kind` folder ("thumb_list", ...).
    QString indexPath(const QString &kind, const QString &suffix) const;
    // The next row to visit: where the view stands plus the rows walked since;
    // outside 0 … total-1 the walk starts again at row 0 and -1 is answered.
    int nextPosition(int total);
    void advancePosition();
    bool quitting() const { return m_quit; }
    bool takeRefresh() { return m_refresh.exchange(false); }
    void endOfScan() { m_endOfScan.release(); }

private:
    QString m_folder;
    QString m_fileType;
    QString m_dataPath;
    ScanState m_state;
    double m_listPosition = 0;
    int m_positionOffset = 0;
    std::atomic<bool> m_refresh{false};
    std::atomic<bool> m_quit{false};
    QMutex m_stopMutex;
    QSemaphore m_endOfScan{0};
    QMutex m_positionMutex;
    QStringList m_collected;
};
