#pragma once

#include <QJsonArray>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class IPictureBrowserHost;

// The picture browser and the folder list behind it ("photoListModel"): the
// current picture folder is scanned by one scanner thread per folder, whose
// reports become the list's rows (behind the tile for opening a file, except
// in the batch page); the browser steps through the list, or through the
// user's online album, by one picture or one grid row with wrap-around, shows
// the picture in the image viewer, deletes it, and opens it for editing.
//
// GUI thread. The scanners report through queued connections; every change
// of the list holds the photo-list lock and every change of the scanner
// table the table's lock, never both at once.
class CPictureBrowserController : public QObject
{
    Q_OBJECT

public:
    explicit CPictureBrowserController(IPictureBrowserHost &host, QObject *parent = nullptr);
    // Stops and deletes the scanners still running.
    ~CPictureBrowserController() override;

    // ---- the browser ----
    void browse();
    // nStep 1: one picture; 3: one grid row.
    void forwardImage(int nStep = 1);
    void backImage(int nStep = 1);
    void doBrowseImage(const QString &strFileName, int nIndex);
    void deleteImageFile(const QString &strFileName, int nIndex);
    static void deleteFile(const QString &strFileName);
    void changeBrowserBgColor(const QString &bgColor);
    void browseShortcutKeyZoom(const QString &zoomType);
    bool editImageFile(const QString &strFileName, bool isPuzzle, const QString &strTitle);

    QString browseSource() const { return m_source; }
    void setBrowseSource(const QString &source) { m_source = source; }
    int browseIndex() const { return m_index; }
    void setBrowseIndex(int index) { m_index = index; }
    void setBrowseOpen(bool open) { m_browseOpenRequest = open; }
    bool browseOpenRequest() const { return m_browseOpenRequest; }
    void setBrowseEditSuccess(bool success) { m_editSuccess = success; }
    bool browseEditSuccess() const { return m_editSuccess; }
    void setEditIccOpen(bool passed) { m_editIccOpen = passed; }
    bool getEditIccOpen() const { return m_editIccOpen; }

    // The viewer's previous (0) and next buttons.
    void browserBtnPressed(int btnIndex);
    // The viewer shows another file: its folder becomes the current one.
    void onSetCurBrowserImageFileName(const QString &fileName);

    // ---- the folder list ----
    void notifyFolderChanged(const QString &folder, bool force, const QString &fileFormat,
                             const QString &batchFileKind);
    void setCurrentDir(const QString &folder);
    void setCurListPosition(double position);
    // The folder chooser; opModel "edit" when the editor asked.
    void showFolderTree(const QString &opModel, const QString &batchFileKind);
    // Stops and deletes every scanner (the window is going).
    void releaseScanners();
    int scannerCount() const;
    // Held for every change of the picture list (the batch view shares it).
    QMutex &photoListMutex() { return m_photoMutex; }
    QString lastListedFolder() const { return m_lastListed; }

    // The row of a scanner record ("filename", "filesize", "w", "h", "imgfile",
    // "imgdata"); missing or mistyped keys give empty texts and zero sizes.
    static QVariantMap photoRow(const QJsonValue &record, int sortId);
    static QVariantMap placeholderRow();

public slots:
    void notifyUpgradePhotoListModel(const QString &strFolder, const QJsonArray &listArr, int index,
                                     int checkedCnt);
    void notifyFolderThreadEnd(const QString &strFolder);

signals:
    void browserBtnPre();
    void browserBtnNext();
    void setCurBrowserImageFileName(const QString &fileName);
    void setCurBrowserImageFileNameList();
    void browseImageOrder(const QString &browseSource, int nIndex, int imgCnt);
    void browseOnlineImageItem(const QString &photoUrl, int nIndex);
    void minKvRightPanel();
    void updateFolderInfo();
    void updateProgressValue(int nChecked, int nAmount);
    void updateProgressFinished();
    void notifyResetImageIndex();
    // The batch page's folder changed in the chooser: its selection is cleared.
    void batchFolderChosen();

private:
    // The new index and picture of a step; false when nothing moves.
    bool stepLocal(bool forward, int nStep, int &index, QString &picture);
    bool stepOnline(bool forward, int nStep, int &index, QString &picture);
    void step(bool forward, int nStep);
    void rebuildList(const QJsonArray &records, bool batchMode);
    void takeScanner(const QString &folder, QObject *scanner);
    void startScanner(const QString &folder, const QString &filter);

    IPictureBrowserHost &m_host;
    QString m_source = QStringLiteral("local");
    int m_index = -1;
    int m_previousPage = 0;
    bool m_browseOpenRequest = false;
    bool m_editSuccess = false;
    bool m_editIccOpen = false;
    QString m_lastListed;
    QMutex m_photoMutex;
    mutable QMutex m_scannerMutex;
    QMap<QString, QPointer<QObject>> m_scanners;
    // Folders asked to be listed again while their scanner ran (folder -> file
    // filter), until that scanner's next whole report.
    QMap<QString, QString> m_relistPending;
};
