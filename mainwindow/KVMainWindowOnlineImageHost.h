#pragma once

#include "web/OnlineImageHost.h"

class CKVMainWindow;

// The window's side of the online image commands.
class CKVMainWindowOnlineImageHost : public IOnlineImageHost
{
public:
    explicit CKVMainWindowOnlineImageHost(CKVMainWindow *window)
        : m_window(window)
    {
    }

    CKVRootObject *selectedObject() override;
    CKVRootObject *findObjectByKey(const QString &key) override;
    QString dataPath() override;
    QString imageStem(const QImage &image) override;
    void sendImageProcess(int type, const QString &json) override;
    void setMaskSource(const QString &source) override;
    void applyDownload(const QString &file, const QString &objectKey, const QString &kind) override;
    void progress(int value) override;
    void showMessage(const QString &textKey, const QString &defaultText, const QString &icon) override;
    void showReplyMessage(const QString &message) override;
    bool takeMattingResult(int type, int code, const QJsonObject &result) override;
    void endOnlineWait() override;

private:
    CKVMainWindow *m_window;
};
