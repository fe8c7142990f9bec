#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

class CKVRootObject;
class QImage;

// What the online image commands ask of the window: the selected picture,
// the live objects of the current page by key, the request channel and the
// places a result lands.
class IOnlineImageHost
{
public:
    virtual CKVRootObject *selectedObject() = 0;
    // The object of the current page with this key; null once it has left.
    virtual CKVRootObject *findObjectByKey(const QString &key) = 0;
    // The data folder, ending in "/".
    virtual QString dataPath() = 0;
    // A stable name made from the pixels only.
    virtual QString imageStem(const QImage &image) = 0;
    // False when the request could not be handed on: no answer will come.
    virtual bool sendImageProcess(int type, const QString &json) = 0;
    // Read by the mask and picture replacement when a result is applied.
    virtual void setMaskSource(const QString &source) = 0;
    virtual void applyDownload(const QString &file, const QString &objectKey, const QString &kind) = 0;
    // 100 closes the busy animation.
    virtual void progress(int value) = 0;
    // An "OK" box titled LANG_MSGBOX_INFO.
    virtual void showMessage(const QString &textKey, const QString &defaultText, const QString &icon) = 0;
    // The error box of the AI replies, with the reply's own text.
    virtual void showReplyMessage(const QString &message) = 0;
    // The AI painting selection's own cut-out; true when it took the result.
    virtual bool takeMattingResult(int type, int code, const QJsonObject &result) = 0;
    // Lowers the flag a synchronous caller waits on.
    virtual void endOnlineWait() = 0;

    // The object's picture as the current page draws it; null without a page.
    virtual QImage objectImageAsDrawn(CKVRootObject *obj) = 0;
    // Keeps the mask of a picture's transparent pixels for the result
    // ("bMask" and "MaskFile" of the user record).
    virtual void saveMaskFile(const QImage &image) = 0;
    // The window's record of the online result being placed.
    virtual QVariant userValue(const QString &key) = 0;
    virtual void setUserValue(const QString &key, const QVariant &value) = 0;
    // A modal page over the whole window, on top.
    virtual void showDialog(const QString &qmlName, const QString &pageData) = 0;
    // Opens a result as a new picture that the online-result rules place.
    virtual void openResultPicture(const QString &file) = 0;
    // The current page drawn over white; null without a page.
    virtual QImage renderCurrentPage() = 0;
    // Named properties of the current document; false without one.
    virtual bool hasDocument() = 0;
    virtual QVariant documentProperty(const QString &key) = 0;
    virtual void setDocumentProperty(const QString &key, const QVariant &value) = 0;
    // One of the face services ("doRetouchSkin", "doLiquifyFace", "doFaceBeauty",
    // "doFaceMakeup", "doFaceTidyup") with the picture and its own arguments.
    virtual void sendFaceRequest(const QString &operation, const QString &file, const QVariantList &args) = 0;
    // Tells the smart beauty dialog how a request ended.
    virtual void beautyReplied(int code, const QString &message, const QString &resultFile) = 0;

protected:
    virtual ~IOnlineImageHost() = default;
};
