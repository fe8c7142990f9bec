#pragma once

#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IPictureReplaceHost;
class QByteArray;

// A picture object's picture replaced in place (its position, size, rotation
// and layer stay; the object records the change for undo), mask and frame
// pictures applied to it, and the mask setup. Every change reaches the object
// as its image-effect command (special property 202).
class CPictureReplaceController
{
public:
    explicit CPictureReplaceController(IPictureReplaceHost *host);

    // Image-effect command codes.
    enum Code { MaskPicture = 5, FramePicture = 6, DownloadReplace = 7, KeepOriginal = 18, Matting = 106,
                DialogReplace = 110 };

    // The selected objects' pictures replaced by a file.
    void replaceObjectImage(const QString &fileName);
    // Asks for a file and replaces the selected picture (or animated image's costume).
    void onReplaceImage();
    // A finished file for objects named by their keys (comma-separated):
    // "replaceImg" replaces each (one undo group for several), "mask",
    // "frame" and "matting" go to the one object.
    void onDownloadResult(const QString &filePath, const QString &objectIds, const QString &type);
    // Builds and applies the record of one replacement or mask picture.
    void replaceImageContent(CKVRootObject *obj, const QString &filePath, int code, const QString &action);
    void saveOriginalImageData(const QString &key, CKVRootObject *obj);

    // The mask and frame lists: a picture file, or "original-image.jpg" for
    // the object's own picture; bApplyMask: an online matting result.
    void applyMaskToObject(const QString &fileName, bool bApplyMask);
    void applyFrameToObject(const QString &fileName);
    void doMaskSetup();
    // The mask setup's shape placed, sized, turned, mirrored, feathered and
    // inverted over the selected object and sent to it.
    void doApplyMaskToObject(int iSrcWidth, int iSrcHeight, int iStartX, int iStartY, double dAngle, bool imgMirror,
                             int iExpandValue, bool imgNegative, const QString &strAction);

    // The picture path a replacement record names for a source file: EPS and
    // PSD converted into PNGs, a native project's preview extracted into a
    // folder of its own; empty when there is none.
    QString replacementSource(const QString &filePath);
    // The selected picture object rendered on white and saved in the temporary
    // folder as "<content key>_o.jpg" at the document's resolution: "image",
    // "iWidth", "iHeight"; with bMask also its mask (inverted when invert) at
    // the object's size as "<content key>_m.jpg": "mask". Empty without one.
    QVariantMap getSelectedImageObjectPath(bool bMask, bool invert);
    // The open dialog's filter of replace-picture.
    QString replaceFileFilter();

private:
    void applyRecord(CKVRootObject *obj, const QByteArray &record, bool final);

    IPictureReplaceHost *m_host;
};
