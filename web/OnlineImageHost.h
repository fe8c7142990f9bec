#pragma once

#include <QJsonObject>
#include <QString>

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
    virtual void sendImageProcess(int type, const QString &json) = 0;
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

protected:
    virtual ~IOnlineImageHost() = default;
};
