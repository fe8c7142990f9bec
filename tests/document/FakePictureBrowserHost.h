/*
 * Takes the place of the main window in tests of the picture browser and the batch view. Many
 * requests are written as short text lines into one list, so a test can compare both what was
 * asked and in what order; others are counted or kept as values. Answers come from public fields
 * that a test sets before it calls the controller. Some requests, such as a page change or a
 * stored image, alter those fields, so a later question sees the result.
 */
#pragma once

#include "document/BatchViewHost.h"
#include "document/PictureBrowserHost.h"
#include "ui/ObjectListModel.h"

#include <QJsonArray>
#include <QStringList>
#include <QMap>

#include <functional>

// The window as the picture browser and the batch view see it: it records
// what they asked and answers from its fields.
class FakePictureBrowserHost : public IPictureBrowserHost, public IBatchViewHost
{
public:
    FakePictureBrowserHost() { photos.initRoles(QStringLiteral("sortId,name,thumb_url,image_url,image_storage_size,"
                                                               "image_pixel_size,selected_flag")); }

    // The model is a member of the fake, so a controller that keeps this pointer must be destroyed
    // before the fake.
    CObjectListModel *photoList() override { return &photos; }
    bool hasImageViewer() override { return viewer; }
    void showViewerPicture(const QString &path) override { shown << path; }
    void setViewerBackground(const QColor &color) override { calls << QStringLiteral("bg ") + color.name(); }
    void zoomViewer(double delta) override { calls << QStringLiteral("zoom %1").arg(delta); }
    int mainPageIndex() override { return page; }
    // The page is changed as well as logged, so code that sets a page and then asks
    // mainPageIndex() gets the new one.
    void setPageIndex(int index) override { page = index; calls << QStringLiteral("page %1").arg(index); }
    void hideCanvasView() override { calls << QStringLiteral("hide canvas"); }
    QSize windowSize() override { return QSize(1600, 900); }
    QSize screenSize() override { return QSize(1920, 1080); }
    // Of the numbers only x is logged. Empty page data leaves two spaces in the line, as in "show
    // A.qml  0", and an expected string needs both.
    void showDialog(const QString &qmlName, const QString &pageData, bool, int x, int, int, int) override
    {
        calls << QStringLiteral("show %1 %2 %3").arg(qmlName, pageData).arg(x);
    }
    void closeDialog(const QString &qmlName) override { calls << QStringLiteral("close ") + qmlName; }
    bool isBrowserPageOpen() override { return browserOpen; }
    bool isBatchPageOpen() override { return batchOpen; }
    bool isSharePageOpen() override { return false; }
    void showListingProgress() override { calls << QStringLiteral("progress"); }
    void closeListingProgress() override { calls << QStringLiteral("progress closed"); }
    // The callback hears of the browsed folders, in list order, before the chosen one is returned.
    // The parameter hides the member of the same name, so nothing is added to the pictures shown.
    QString chooseFolder(const QString &, const QString &, const std::function<void(const QString &)> &shown) override
    {
        for (const QString &folder : foldersBrowsed)
            if (shown)
                shown(folder);
        return chosenFolder;
    }
    void hideMaterialListToolbar() override { calls << QStringLiteral("hide toolbar"); }
    int documentCount() override { return documents; }
    bool openForEditing(const QString &path, bool clear, int fromType, const QString &title) override
    {
        // The flag is logged as 1 or 0: "/p/1.png", true, 2 and "T" give "open /p/1.png 1 2 T".
        calls << QStringLiteral("open %1 %2 %3 %4").arg(path).arg(clear).arg(fromType).arg(title);
        return opens;
    }
    void showEditedDocument() override { calls << QStringLiteral("edit page"); }
    QString curDirectory() override { return folder; }
    void setCurDirectory(const QString &value) override { folder = value; }
    // The record is replaced, not merged, so it holds the changes of the last call alone.
    void mergeUserOperRecord(const QVariantMap &changes) override { record = changes; }
    bool userLogon() override { return logon; }
    QMap<int, QString> onlinePhotos() override { return online; }
    void photoListRefreshed() override { ++refreshed; }
    QObject *createFolderScanner(const QString &path, const QString &fileType) override
    {
        // Filter and scanner are added in step, so the same index in both lists belongs to one
        // request. Without a factory a null scanner is listed and returned.
        scanFilters << fileType;
        QObject *scanner = scannerFactory ? scannerFactory(path) : nullptr;
        scanners << scanner;
        return scanner;
    }
    void connectDroppedImageIndex(QObject *) override {}
    void startFolderScanner(QObject *) override { ++started; }
    void refreshFolderScanner(QObject *scanner) override { ++refreshes[scanner]; }
    void setFolderScannerPosition(QObject *, double position) override { positions << position; }
    void stopFolderScanner(QObject *scanner) override
    {
        ++stopped;
        // The scanner dies here, while its address stays in the scanners list and as a key in
        // refreshes. After a stop those entries serve for comparing addresses and must not be
        // dereferenced.
        delete scanner;
    }

    // IBatchViewHost
    bool runBatchCommand(const QVariantMap &parameters) override
    {
        commands << parameters;
        return false;
    }
    void showBatchCropPreview() override { calls << QStringLiteral("crop preview"); }
    void stopBatchThread() override { calls << QStringLiteral("stop batch"); }
    void listFolder(const QString &path, const QString &fileFormat) override
    {
        calls << QStringLiteral("list %1 %2").arg(path, fileFormat);
    }
    bool setProviderImage(const QString &provider, const QImage &image) override
    {
        providers.insert(provider, image);
        return true;
    }
    QImage providerImage(const QString &provider) override { return providers.value(provider); }
    bool videoEnabled() override { return video; }
    void showWarning(const QString &title, const QString &text) override { calls << QStringLiteral("warning ") + title; }
    void showInformationBox(const QString &text) override { calls << QStringLiteral("info ") + text; }

    // A list of cells: the tile, then pictures "/p/1.png" ...
    void fillCells(int cells)
    {
        // Numbers run one behind the rows: three cells give sortId -1, 0, 1 with the paths empty,
        // "/p/1.png", "/p/2.png". Zero cells leave the list empty, without the tile.
        photos.clear();
        for (int i = 0; i < cells; ++i)
            photos.append(QVariantMap{{QStringLiteral("sortId"), i - 1},
                                      {QStringLiteral("image_url"),
                                       i == 0 ? QString() : QStringLiteral("/p/%1.png").arg(i)},
                                      {QStringLiteral("selected_flag"), false}});
    }

    CObjectListModel photos;
    bool viewer = true;
    bool browserOpen = false;
    bool batchOpen = false;
    bool logon = true;
    bool opens = true;
    bool video = false;
    int page = 0;
    int documents = 0;
    int refreshed = 0;
    int started = 0;
    int stopped = 0;
    QString folder;
    QString chosenFolder;
    QStringList foldersBrowsed;
    QStringList shown;
    QStringList calls;
    QStringList scanFilters;
    // Makes the stand-in scanners (test classes with the scanner's signals).
    std::function<QObject *(const QString &)> scannerFactory;
    QList<QObject *> scanners;
    QMap<QObject *, int> refreshes;
    QList<double> positions;
    QList<QVariantMap> commands;
    QVariantMap record;
    QMap<int, QString> online;
    QMap<QString, QImage> providers;
};
