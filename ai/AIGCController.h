#pragma once

#include <QJsonObject>
#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QVariantMap>

class CAIGCBaseInfo;
class CObjectListModel;

// AI image generation ("AIGCController" in QML). Its requests leave as the
// request* signals; the application instance that creates it connects them to
// its relay (which adds the user token and hands them to the network
// controller) and its answers to the reply signals here. A request nothing
// listens to is dropped (logged).
//
// The style models stay empty until the style list answer is read here.
//
// Seam `CAIGCController`, for AI painting I: the style models stay empty (the style list answer
// is not read).
class CAIGCController : public QObject
{
    Q_OBJECT

public:
    explicit CAIGCController(QObject *parent = nullptr);

    CAIGCBaseInfo *getAIGCBaseInfo() const;
    // The style list ("AIGCStyleModel") and the fast one of model group "turbo".
    CObjectListModel *getAIGCStyleModel() const;
    CObjectListModel *getAIGCStyleModelTurbo() const;

    // modelGroup: "flashpaint", "turbo", or empty for the default group.
    Q_INVOKABLE void doGetAIGCStyleList(const QString &modelGroup = QString());
    Q_INVOKABLE void doGetHomePopUrl(const QVariantMap &params = QVariantMap());
    Q_INVOKABLE void doAIGCTxtGenerateImg(const QVariantMap &params);
    Q_INVOKABLE void doAIGCImgGenerateImg(const QVariantMap &params);
    Q_INVOKABLE void doAiRecognitionFilling(const QVariantMap &params);
    // Seam AI entries of the layer menu (`doPictureFromPicture`, `doLineArtColouring`), for AI painting I:
    // log and tell the user on screen (`notAvailable`) that the service is not available yet.
    Q_INVOKABLE void doPictureFromPicture();
    // Seam AI entries of the layer menu (`doPictureFromPicture`, `doLineArtColouring`), for AI painting I: also here.
    Q_INVOKABLE void doLineArtColouring();

signals:
    void requestGetAIGCStyleList(const QString &modelGroup);
    void requestGetHomePopUrl(const QVariantMap &params);
    void requestAIGCTxtGenerateImg(const QVariantMap &params);
    void requestAIGCImgGenerateImg(const QVariantMap &params);
    void requestAiRecognitionFilling(const QVariantMap &params);

    void replyAIGCTxtGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAiRecognitionFilling(int retCode, QJsonObject jsonObj);
    void notifyMessage(const QString &message);
    // A command of a service not built yet: `text` tells the user so.
    void notAvailable(const QString &text);

private:
    // False (and logged) when nobody listens to the request signal.
    bool relayConnected(const char *request, const QMetaMethod &signal) const;

    CAIGCBaseInfo *m_baseInfo;
    CObjectListModel *m_styles;
    CObjectListModel *m_turboStyles;
};
