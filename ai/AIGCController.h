#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaMethod>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class CAIGCBaseInfo;
class CNetworkUtility;
class CObjectListModel;
class IAIPaintHost;

// AI image generation ("AIGCController" in QML): text and image to image in
// series of "generate_number" pictures, the style lists, random prompt
// templates, the sampler list and AI fill parameters, recognition filling and
// the cut-out of a selection's subject. Its requests leave as the request*
// signals; the application instance connects them to its relay (which adds
// the user token and hands them to the network controller) and its reply
// signals to the on* slots here. A request nothing listens to is dropped
// (logged). GUI thread.
class CAIGCController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool bStyle READ bStyle NOTIFY styleChanged)
    Q_PROPERTY(QStringList aiModeList READ aiModeList NOTIFY aiModeListChanged)
    Q_PROPERTY(QString mattingLabel READ mattingLabel WRITE setMattingLabel NOTIFY mattingLabelChanged)

public:
    explicit CAIGCController(QObject *parent = nullptr);
    ~CAIGCController() override;

    // The window's services; null places nothing and shows nothing.
    void setHost(IAIPaintHost *host);

    bool bStyle() const { return m_bStyle; }
    QStringList aiModeList() const { return m_aiModeList; }
    QString mattingLabel() const { return m_mattingLabel; }
    void setMattingLabel(const QString &label);

    CAIGCBaseInfo *getAIGCBaseInfo() const;
    Q_INVOKABLE CObjectListModel *getAIGCStyleModel() const;
    Q_INVOKABLE CObjectListModel *getAIGCStyleModelTurbo() const;
    Q_INVOKABLE CAIGCBaseInfo *getAIGCRandom() const { return getAIGCBaseInfo(); }

    // modelGroup: "flashpaint", "turbo", or empty for the default group.
    Q_INVOKABLE void doGetAIGCStyleList(const QString &modelGroup = QString());
    // iType 1 the text-to-image panel, 2 the image-to-image panel.
    Q_INVOKABLE void doGetAIGCRandom(int iType);
    // A series of "generate_number" pictures (below 1 means 1), each request
    // sent when the previous picture has arrived; notifyGenerateImgStop(100)
    // ends every series.
    Q_INVOKABLE void doAIGCTxtGenerateImg(const QVariantMap &params);
    Q_INVOKABLE void doAIGCImgGenerateImg(const QVariantMap &params);
    Q_INVOKABLE void doAIGCImgGenerateImgByPC(const QVariantMap &params);
    Q_INVOKABLE void doAIGCImgGenerateImgByTurbo(const QVariantMap &params);
    Q_INVOKABLE void doAIGCExtrasImg(const QVariantMap &params);
    Q_INVOKABLE void doAiRecognitionFilling(const QVariantMap &params);
    // url: a parameter name ("ai_model", "ai_erase", "ai_replace").
    Q_INVOKABLE void doAiFillParams(const QString &url);
    Q_INVOKABLE QVariantMap getAiFillParams() const;
    Q_INVOKABLE void doGetHomePopUrl();
    Q_INVOKABLE void doGetUserShareUrl(const QVariantMap &params);
    // Writes the current page's selection as JPEG files in the data folder's
    // "tmp/", named by content: answers the full-size path (empty when there
    // is no host, page or selection, or it is 32 pixels or less either way);
    // strMaskFile receives a copy fitting 600 x 600 when the selection is larger.
    Q_INVOKABLE QString saveSelectionAsImage(QString &strMaskFile, QSize &imageSize);
    Q_INVOKABLE void doSelectionImageIntelligentMatting();
    Q_INVOKABLE void doPerformAIActions(const QString &strAction);

    // The fill-replied flag, cleared by the call.
    bool checkAiFillingReplied();
    // Places a cut-out as a new picture over the selection, one undo step.
    void onSelectionMattingResult(int code, const QJsonObject &result);

    // Seam AI entries of the layer menu (`doPictureFromPicture`, `doLineArtColouring`), for AI painting II:
    // log and tell the user on screen (`notAvailable`) that the service is not available yet.
    Q_INVOKABLE void doPictureFromPicture();
    // Seam AI entries of the layer menu (`doPictureFromPicture`, `doLineArtColouring`), for AI painting II: also here.
    Q_INVOKABLE void doLineArtColouring();

public slots:
    void onReplyAIGCStyleList(int nCode, const QJsonObject &jsonObj, const QJsonArray &arrStyle);
    void onReplyAIGCRandom(int nCode, const QJsonObject &jsonObj);
    void onReplyAIGCTxtGenerateImg(int nCode, const QJsonObject &jsonObj);
    void onReplyAIGCImgGenerateImg(int nCode, const QJsonObject &jsonObj);
    void onReplyAIGCImgGenerateImgByTurbo(int nCode, const QVariantMap &resultMap);
    void onReplyAIGCImgGenerateImgByExtras(int nCode, const QVariantMap &resultMap);
    void onReplyAIGCImgGenerateImgByPC(int nCode, const QVariantMap &resultMap);
    void onQueryParamByName(int retCode, const QJsonArray &arrParam);
    void onReplyAiRecognitionFilling(int nCode, const QJsonObject &jsonObj);
    void onReplyGetHomePopUrl(int retCode, const QVariantMap &resultMap);
    void onReplyGetUserShareUrl(int retCode, const QVariantMap &resultMap);

signals:
    void requestGetAIGCStyleList(const QString &modelGroup);
    void requestGetAIGCRandom();
    void requestGetHomePopUrl(const QVariantMap &params);
    void requestAIGCTxtGenerateImg(const QVariantMap &params);
    void requestAIGCImgGenerateImg(const QVariantMap &params);
    void requestAIGCImgGenerateImgByPC(const QVariantMap &params);
    void requestAIGCImgGenerateImgByTurbo(const QVariantMap &params);
    void requestAIGCExtrasImg(const QVariantMap &params);
    void requestAiRecognitionFilling(const QVariantMap &params);
    void requestGetUserShareUrl(const QVariantMap &params);
    void requestQueryParamByName(const QString &name, const QString &systype);
    void requestOnlineImageProcess(int kind, const QString &json);

    void aigcRandomNotifiUpParameter(int iType);
    void replyAIGCTxtGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImgByTurbo(int retCode, QVariantMap resultMap);
    void replyAIGCImgGenerateImgByExtras(int retCode, QVariantMap resultMap);
    void replyAIGCImgGenerateImgByPC(int retCode, QVariantMap resultMap);
    void replyAiRecognitionFilling(int retCode, QJsonObject jsonObj);
    void styleChanged();
    void notifyMessage(const QString &strMessage);
    void aiModeListChanged();
    void notifyGenerateImgStop(int progress);
    void replyGetHomePopUrl(int retCode, QVariantMap resultMap);
    void replyGetUserShareUrl(int retCode, QVariantMap resultMap);
    void mattingLabelChanged();
    void notifyPerformAIActions(const QString &strAction);
    // A command of a service not built yet: `text` tells the user so.
    void notAvailable(const QString &text);

private:
    // False (and logged) when nobody listens to the request signal.
    bool relayConnected(const char *request, const QMetaMethod &signal) const;
    // One reply of a series: counts down, sends the next request, emits.
    void onSeriesReply(bool textToImage, int nCode, const QJsonObject &jsonObj);

    IAIPaintHost *m_host = nullptr;
    CObjectListModel *m_styles;
    CObjectListModel *m_turboStyles;
    CAIGCBaseInfo *m_baseInfo;
    QVariantMap m_lastParams;
    int m_remaining = 0;
    bool m_bStyle = false;
    int m_randomKind = 0;
    QStringList m_aiModeList;
    bool m_fillReplied = false;
    QVariantMap m_fillParams;
    QString m_mattingLabel = QStringLiteral("init");
    QString m_selectionImagePath;
    QRect m_selectionRect;
    CNetworkUtility *m_previews = nullptr;
};
