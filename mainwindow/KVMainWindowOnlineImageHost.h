/*
 * Declares the adapter through which the online image commands work on a window without depending
 * on its class. The calls fall into groups that belong together: finding objects and pictures,
 * sending a request, keeping values by key until the answer arrives, and showing or loading the
 * result. All of them act through one window pointer, so the adapter holds no request state of its
 * own.
 */
#pragma once

#include "web/OnlineImageHost.h"

// A forward declaration is enough, as the header only stores and passes the pointer. The source
// file includes the full class.
class CKVMainWindow;

// The window's side of the online image commands.
class CKVMainWindowOnlineImageHost : public IOnlineImageHost
{
public:
    // Keeps the pointer without a null check and without taking ownership. The window must outlive
    // each call made on this object.
    explicit CKVMainWindowOnlineImageHost(CKVMainWindow *window)
        : m_window(window)
    {
    }

    CKVRootObject *selectedObject() override;
    CKVRootObject *findObjectByKey(const QString &key) override;
    QString dataPath() override;
    QString imageStem(const QImage &image) override;
    bool sendImageProcess(int type, const QString &json) override;
    void setMaskSource(const QString &source) override;
    void applyDownload(const QString &file, const QString &objectKey, const QString &kind) override;
    void progress(int value) override;
    void showMessage(const QString &textKey, const QString &defaultText, const QString &icon) override;
    void showReplyMessage(const QString &message) override;
    bool takeMattingResult(int type, int code, const QJsonObject &result) override;
    void endOnlineWait() override;
    QImage objectImageAsDrawn(CKVRootObject *obj) override;
    void saveMaskFile(const QImage &image) override;
    // Reads what setUserValue stored under the same key. setMaskSource writes to this store too,
    // so its key is shared.
    QVariant userValue(const QString &key) override;
    void setUserValue(const QString &key, const QVariant &value) override;
    void showDialog(const QString &qmlName, const QString &pageData) override;
    void openResultPicture(const QString &file) override;
    QImage renderCurrentPage() override;
    bool hasDocument() override;
    QVariant documentProperty(const QString &key) override;
    void setDocumentProperty(const QString &key, const QVariant &value) override;
    // The arguments are positional, and their number depends on the operation's name.
    void sendFaceRequest(const QString &operation, const QString &file, const QVariantList &args) override;
    void beautyReplied(int code, const QString &message, const QString &resultFile) override;

private:
    CKVMainWindow *m_window;
};
