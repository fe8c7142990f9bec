#pragma once

#include <QJsonObject>
#include <QObject>

// AI image generation ("AIGCController" in QML). It sends nothing yet, so its
// answer signals are never sent.
class CAIGCController : public QObject
{
    Q_OBJECT

public:
    explicit CAIGCController(QObject *parent = nullptr);

signals:
    void replyAIGCTxtGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAiRecognitionFilling(int retCode, QJsonObject jsonObj);
    void notifyMessage(const QString &message);
};
