/*
 * Lets the picture browser, the batch view, batch processing, the batch preview and action replay
 * reach the window through interfaces, so none of them has to know its class. One object
 * implements all five interfaces, and needs that overlap are met by a single override: the image
 * list and the picture setter of the preview forward inline to their batch counterparts. Folder
 * scanners pass through as opaque objects: one member makes them, and others connect, start,
 * refresh, position and stop them. The state held here is two pointers, to the window and to the
 * batch view controller.
 */
#pragma once

#include "batch/ActionReplayHost.h"
#include "batch/BatchCropPreview.h"
#include "batch/BatchProcessHost.h"
#include "document/BatchViewHost.h"
#include "document/PictureBrowserHost.h"

#include <QObject>

// Only pointers and references to these classes appear below, so forward declarations are enough
// and a file including this header does not pull in the window's own headers.
class CKVMainWindow;
class CKVMainWindowPrivate;
class CBatchViewController;

// The window's side of the picture browser and the batch view: the image
// viewer, the pages, the open road, the folder scanners and the batch
// manager. A child of the window, so a controller never calls a window that
// is gone.
class CKVMainWindowBrowserHost : public QObject,
                                 public IPictureBrowserHost,
                                 public IBatchViewHost,
                                 public IBatchProcessHost,
                                 public IBatchPreviewHost,
                                 public IActionReplayHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowBrowserHost(CKVMainWindow *window);

    // Makes the host and its two controllers (children of the window) and
    // connects their signals to the window's (a construction step).
    static void attach(CKVMainWindow *window, CKVMainWindowPrivate &d);

    // Shared by both controllers
    CObjectListModel *photoList() override;
    // One override satisfies the virtual of the same signature in each base that declares it. A
    // changed parameter or return type must therefore be changed in all of those interfaces
    // together, or the class stays abstract or fails to compile.
    int mainPageIndex() override;
    void setPageIndex(int index) override;
    QSize windowSize() override;
    void showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y, int width,
                    int height) override;
    QString curDirectory() override;
    bool isBatchPageOpen() override;

    // IPictureBrowserHost
    bool hasImageViewer() override;
    void showViewerPicture(const QString &path) override;
    void setViewerBackground(const QColor &color) override;
    void zoomViewer(double delta) override;
    void hideCanvasView() override;
    void closeDialog(const QString &qmlName) override;
    bool isBrowserPageOpen() override;
    bool isSharePageOpen() override;
    void showListingProgress() override;
    void closeListingProgress() override;
    // The callback comes by reference and is sure to live only until the call returns; an
    // implementation that needs it longer has to copy it.
    QString chooseFolder(const QString &caption, const QString &start,
                         const std::function<void(const QString &)> &folderShown) override;
    void hideMaterialListToolbar() override;
    int documentCount() override;
    bool openForEditing(const QString &path, bool clear, int fromType, const QString &title) override;
    void showEditedDocument() override;
    void setCurDirectory(const QString &folder) override;
    void mergeUserOperRecord(const QVariantMap &changes) override;
    bool userLogon() override;
    // The map is returned by value and iterates in ascending order of its int keys, not in the
    // order of insertion.
    QMap<int, QString> onlinePhotos() override;
    void photoListRefreshed() override;
    // The scanner is handed out as a plain QObject so that its concrete class stays out of this
    // header. The calls below that take a scanner use the same type, so the compiler cannot catch
    // an unrelated object being passed to them.
    QObject *createFolderScanner(const QString &folder, const QString &fileType) override;
    void connectDroppedImageIndex(QObject *scanner) override;
    void startFolderScanner(QObject *scanner) override;
    void refreshFolderScanner(QObject *scanner) override;
    void setFolderScannerPosition(QObject *scanner, double position) override;
    void stopFolderScanner(QObject *scanner) override;

    // IBatchViewHost
    bool runBatchCommand(const QVariantMap &parameters) override;
    void showBatchCropPreview() override;
    void stopBatchThread() override;
    void listFolder(const QString &folder, const QString &fileFormat) override;
    bool setProviderImage(const QString &provider, const QImage &image) override;
    QImage providerImage(const QString &provider) override;
    QSize screenSize() override;
    bool videoEnabled() override;
    void showWarning(const QString &title, const QString &text) override;
    void showInformationBox(const QString &text) override;

    // IBatchProcessHost
    QStringList batchImageList() override;
    QString batchRootFolder() override;
    int showMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon) override;
    QSize imageSize(const QString &path, bool allowCache) override;

    // IActionReplayHost (showMessage above serves it too)
    QString chooseActionFile(const QString &kind, const QString &folder) override;
    void openActionWindow() override;

    // IBatchPreviewHost
    QStringList batchImages() override { return batchImageList(); }
    int batchPreviewIndex() override;
    bool setPreviewPicture(const QString &provider, const QImage &image) override
    {
        // Batch preview and batch view share one way to set a provider's picture, and the result
        // is passed back unchanged. A change to setProviderImage therefore changes the preview as
        // well.
        return setProviderImage(provider, image);
    }
    void refreshPreviewPages() override;

private:
    // A widget deletes its children in its base destructor, when the derived window's own members
    // are already gone. Code that runs while this host is being destroyed must not call the window
    // through this pointer.
    CKVMainWindow *m_window;
    // Null from construction on, since the constructor receives only the window; code that can run
    // before it is set has to test it.
    CBatchViewController *m_batchView = nullptr;
};
