#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class IBatchViewHost;
class QMutex;

// The batch-processing view's side of the window: the pictures picked for a
// batch job in the order picked (with the list's "sortId" numbers), the file
// filter of the folder listing, the single-picture view, the steps of the
// crop and watermark previews, the entries that open the batch page and its
// previews, and the hand-over of job commands to the batch manager.
//
// GUI thread. The folder scan fills the picture list on its own thread, so
// every row written here holds the photo-list lock the browser shares.
class CBatchViewController : public QObject
{
    Q_OBJECT

public:
    CBatchViewController(IBatchViewHost &host, QMutex &photoListMutex, QObject *parent = nullptr);

    bool batchProcess(const QVariantMap &parameters);
    void batchProcessChangeFilter(const QString &fileFormat);
    void batchProcessClickImage(const QString &strFileName, bool bAdd);
    void batchProcessDecPicIndex(int curIndex);
    void batchProcessSelectAll();
    void batchProcessImageClear();
    void batchProcessPrepareImage(const QString &strFileName);
    bool batchProcessImageListIsEmpty() const { return m_selected.isEmpty(); }
    bool batchProcessIsFirstImage(const QString &imageUrl) const;
    void batchProcessCallUpdateImage() { emit notifyUpdatePreview(); }
    void batchProcessForceThreadEnd();
    void batchProcessCropPrevImage();
    void batchProcessCropNextImage();
    void batchProcessWatermarkPrevImage(const QString &type);
    void batchProcessWatermarkNextImage(const QString &type);
    QString getSelectedImages() const { return QString::number(m_count); }
    QString getImageItemPath(int index) const { return m_selected.value(index); }
    void clearTotalImages() { m_selected.clear(); }
    void updateSelectedImages(int totalSelected);
    void getSelectedImagesSize(const QVariantList &list) { emit notifySelectedImagesSize(list); }

    // A selection made elsewhere (the start-up batch action): the list and
    // the preview index; the count is the list's size.
    void setSelection(const QStringList &images, int previewIndex);
    // The browser's folder chooser listed another folder for the batch page.
    void clearSelection();
    QStringList selectedImages() const { return m_selected; }
    int selectedCount() const { return m_count; }
    int previewIndex() const { return m_previewIndex; }
    void setPreviewIndex(int index) { m_previewIndex = index; }

    // ---- entries ----
    // False (and the user told) when the video package is missing.
    bool requireVideoPackage();
    void more(const QString &strIndex);
    void showCropPreview(double x, double y, double w, double h, const QString &cropAlignType);
    void showWaterMarkPreview();

    // The picture of the single-picture view: the preview of a native
    // document, else the file with its orientation applied, fitted into
    // 960 x 680 when larger.
    static QImage preparedImage(const QString &path);

signals:
    void notifySelectedImages(int selectedImages);
    void notifySelectedImageIndex(int selectedImageIndex, int selectedImages);
    void notifyUpdatePreview();
    void callQmlRefeshImg();
    void notifySelectedImagesSize(const QVariantList &list);
    void notifyCropPreviewParas(double x, double y, double w, double h, const QString &type);

private:
    // Steps the preview index; false at either end.
    bool stepPreview(int delta);
    void watermarkStep(const QString &type);

    IBatchViewHost &m_host;
    QMutex &m_photoMutex;
    QStringList m_selected;
    int m_count = 0;
    int m_previewIndex = -1;
    int m_previousPage = 0;
};
