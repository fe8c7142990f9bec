#pragma once

#include <QString>
#include <QVariantMap>

// What placing a downloaded material asks of the window: the drag-open flag,
// the ways a file goes into the current document or opens as a new one, the
// fills, the art pen, the selected object and the notices of the pages.
class IMaterialPlacementHost
{
public:
    // Set while a list thumbnail dropped on the canvas asks for a new document.
    virtual bool isDragOpen() = 0;
    virtual void setDragOpen(bool open) = 0;

    // Opens file as a new document (cleared, no message, folder unchanged,
    // from the material list) under baseName.
    virtual void openAsDocument(const QString &file, const QString &baseName) = 0;
    // Closes the new-document dialog with empty results.
    virtual void closeNewImageDialog() = 0;
    // A new object of objectType from file in the current document.
    virtual void loadImage(const QString &file, const QString &objectType, const QString &baseName) = 0;
    virtual void replaceObjectImage(const QString &file) = 0;
    virtual void setFillProperty(bool isPage, int fillType, const QVariantMap &params) = 0;
    virtual void applyMaskToObject(const QString &file) = 0;

    // The shape background fill (its JSON text) and its alpha in the settings.
    virtual void storeShapeFill(const QString &fillJson, int alpha) = 0;
    virtual void notifyVectorShapeFill(int type, const QVariantMap &params) = 0;

    // The "graffitistamp" entry of the user-operation record.
    virtual QVariantMap stampRecord() = 0;
    virtual void selectArtPenImage(const QString &file, double scale, int opacity) = 0;
    virtual void createArtPenImages(const QString &file, const QString &baseName) = 0;
    // Merges docInfo into the document info, announces it, and makes the new document.
    virtual void newDocument(const QVariantMap &docInfo) = 0;

    // The key of the selected object; empty with none selected.
    virtual QString selectedObjectKey() = 0;
    // Keeps the selected object's original picture under "original_" + kind.
    virtual void saveOriginalImageData(const QString &kind) = 0;
    // file replaces the picture of the objects of objectIds (comma-separated
    // for "replaceImg") by type.
    virtual void applyDownload(const QString &file, const QString &objectIds, const QString &type) = 0;
    // The material item strId has its file now.
    virtual void updateMaterialItem(const QString &strId) = 0;

    virtual void notifyCanvasSetting(const QString &opType, const QString &opValue) = 0;
    virtual void notifyPsdStyleTextureChanged(const QString &opType, const QString &file) = 0;
    // The "download error." box of a failed template.
    virtual void showDownloadFailed() = 0;

protected:
    virtual ~IMaterialPlacementHost() = default;
};
