#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

class CAIGCBaseInfo;
class CObjectListModel;

// AI image generation ("AIGCController" in QML). Its requests go through the
// application instance, which adds the user token and hands them to the
// network controller; the answers come back the same way and leave here as
// this controller's reply signals. Requests made while there is no
// application instance are dropped (logged).
//
// The style models stay empty until the style list answer is read here.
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

signals:
    void replyAIGCTxtGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAiRecognitionFilling(int retCode, QJsonObject jsonObj);
    void notifyMessage(const QString &message);

private:
    CAIGCBaseInfo *m_baseInfo;
    CObjectListModel *m_styles;
    CObjectListModel *m_turboStyles;
};
