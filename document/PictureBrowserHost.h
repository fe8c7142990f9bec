#pragma once

#include <QColor>
#include <QMap>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

class CObjectListModel;
class QObject;

// What the picture browser and its folder list ask of the window: the picture
// list, the image viewer beside the browser panel, the pages and dialogs, the
// open road, the user-operation record and the folder scanners (the
// materials' CLocalFolderManage, made and driven by the window's side). GUI
// thread.
class IPictureBrowserHost
{
public:
    // ---- the picture list and the viewer ----
    virtual CObjectListModel *photoList() = 0;
    virtual bool hasImageViewer() = 0;
    virtual void showViewerPicture(const QString &path) = 0;
    virtual void setViewerBackground(const QColor &color) = 0;
    virtual void zoomViewer(double delta) = 0;

    // ---- pages and dialogs ----
    virtual int mainPageIndex() = 0;
    virtual void setPageIndex(int index) = 0;
    virtual void hideCanvasView() = 0;
    virtual QSize windowSize() = 0;
    virtual void showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y, int width,
                            int height) = 0;
    virtual void closeDialog(const QString &qmlName) = 0;
    // The dialog host's open flags of the browser, batch and share pages.
    virtual bool isBrowserPageOpen() = 0;
    virtual bool isBatchPageOpen() = 0;
    virtual bool isSharePageOpen() = 0;
    // The busy page the batch page shows while its folder is listed, and its end.
    virtual void showListingProgress() = 0;
    virtual void closeListingProgress() = 0;
    // The native folder chooser; each change of its current folder goes to
    // folderShown while it is up. Empty when cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &start,
                                 const std::function<void(const QString &)> &folderShown) = 0;
    // The material list tool bar, hidden when the folder chooser came from the editor.
    virtual void hideMaterialListToolbar() = 0;

    // ---- documents ----
    virtual int documentCount() = 0;
    // The open road; true when the file opened (or was already open).
    virtual bool openForEditing(const QString &path, bool clear, int fromType, const QString &title) = 0;
    // The editor's page shows, with the current document marked modified.
    virtual void showEditedDocument() = 0;

    // ---- records ----
    virtual QString curDirectory() = 0;
    virtual void setCurDirectory(const QString &folder) = 0;
    virtual void mergeUserOperRecord(const QVariantMap &changes) = 0;
    // Online photos of the user's album by grid cell, while a user is logged on.
    virtual bool userLogon() = 0;
    virtual QMap<int, QString> onlinePhotos() = 0;
    // A folder list was rebuilt: the start-up action waiting for it goes on,
    // and the online-result flag is cleared.
    virtual void photoListRefreshed() = 0;

    // ---- folder scanners ----
    // A scanner for folder with the file filter (not started yet). It sends
    // notifyUpgradePhotoListModel, notifyFolderThreadEnd, notifyDorpImageIndex and finished.
    virtual QObject *createFolderScanner(const QString &folder, const QString &fileType) = 0;
    // The scanner's dropped-picture report reaches the window.
    virtual void connectDroppedImageIndex(QObject *scanner) = 0;
    virtual void startFolderScanner(QObject *scanner) = 0;
    virtual void refreshFolderScanner(QObject *scanner) = 0;
    virtual void setFolderScannerPosition(QObject *scanner, double position) = 0;
    // Stops the thread, waits for it and deletes the scanner.
    virtual void stopFolderScanner(QObject *scanner) = 0;

protected:
    virtual ~IPictureBrowserHost() = default;
};
