/*
 * Declares the adapter between the code that places downloaded materials and the main window.
 * Callers hold it as an IMaterialPlacementHost, and each override turns one request into work on
 * the window behind m_window or on the app's shared objects.
 */
#pragma once

#include "web/MaterialPlacementHost.h"

class CKVMainWindow;

// The window's side of placing downloaded materials.
class CKVMainWindowMaterialPlacementHost : public IMaterialPlacementHost
{
public:
    // Only stores the pointer. Unlike the layer-style host, this class is no QObject and gets no
    // parent, so the window does not delete it through Qt's parent and child rule; its owner has
    // to.
    explicit CKVMainWindowMaterialPlacementHost(CKVMainWindow *window)
        : m_window(window)
    {
    }

    bool isDragOpen() override;
    void setDragOpen(bool open) override;
    void openAsDocument(const QString &file, const QString &baseName) override;
    void closeNewImageDialog() override;
    void loadImage(const QString &file, const QString &objectType, const QString &baseName) override;
    void replaceObjectImage(const QString &file) override;
    void setFillProperty(bool isPage, int fillType, const QVariantMap &params) override;
    void applyMaskToObject(const QString &file) override;
    void storeShapeFill(const QString &fillJson, int alpha) override;
    void notifyVectorShapeFill(int type, const QVariantMap &params) override;
    QVariantMap stampRecord() override;
    void selectArtPenImage(const QString &file, double scale, int opacity) override;
    void createArtPenImages(const QString &file, const QString &baseName) override;
    void newDocument(const QVariantMap &docInfo) override;
    // Empty when nothing is selected, so test for that before using the key.
    QString selectedObjectKey() override;
    void saveOriginalImageData(const QString &kind) override;
    void applyDownload(const QString &file, const QString &objectIds, const QString &type) override;
    void updateMaterialItem(const QString &strId) override;
    void notifyCanvasSetting(const QString &opType, const QString &opValue) override;
    void notifyPsdStyleTextureChanged(const QString &opType, const QString &file) override;
    void showDownloadFailed() override;

private:
    // Not owned and not checked before use: it must not be null and must outlive this object.
    CKVMainWindow *m_window;
};
