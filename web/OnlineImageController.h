#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

class IOnlineImageHost;

// The selected picture sent to the online image services (0 face separate,
// 1 stylize, 2 cut-out, 3 super resolution, 4 sky split) and their answers
// put back on the canvas (super resolution opens its answer as a new
// picture). Each request file remembers the key of the object it was made
// from, never the object itself: a result for an object that has left the
// page changes nothing.
class COnlineImageController
{
public:
    enum Type { FaceSeparate = 0, Stylize = 1, Cutout = 2, SuperResolution = 3, SkySplit = 4 };

    explicit COnlineImageController(IOnlineImageHost *host);

    void doOnlineImageProcess(int type, const QVariantMap &params);
    void doOnlineFaceSeparate(const QVariantMap &params);
    void doOnlineCutout();
    void doOnlineImageStylize(const QVariantMap &params);
    void doSplitTheSky();
    void doOnlineSuperPoints(const QVariantMap &params);
    // The super resolution page for the selected object; its page data says
    // whether the object lies outside 32..1920 × 32..1080.
    void dolineSuperPointsWindow();
    // The page closed: without a request sent no answer will end a wait.
    void superPointsWindowClosed();
    void doOnlineCotoutErrMsg(int code);
    void doOnlineSuperPointsErrMsg(int code);
    // A snapshot of the current page for AI text, at most 800 on a side, in
    // the data folder's "tmp/"; "" without a page or when it cannot be written.
    QString saveFileForAIText();

    void onImageProcessResult(int type, int code, const QString &requestFile, const QString &resultFile);
    void onImageUserProcessResult(int type, int code, const QJsonObject &result);
    bool splitSkyApplyMask(const QString &path);
    void onReplyAiRecognitionFilling(int code, const QJsonObject &reply);

    // The image-effect commands the results set on a picture (property 202).
    static QByteArray skyMaskCommand(const QImage &mask);
    static QByteArray aiFillCommand(const QString &resultFile, const QString &maskFile);
    // Result pictures larger than this on a side, or of more pixels, are
    // refused unread.
    static constexpr int kMaxResultSide = 16384;
    static constexpr qint64 kMaxResultPixels = qint64(1) << 26;
    // The size a result file's header claims, when it is a picture within
    // the limits and, for a PNG, its chunks lie inside the file; else an
    // invalid size.
    static QSize resultSize(const QString &file);

private:
    bool sendPicture(int type, const QVariantMap &params);
    // Closes what waits on a request that could not be handed on, with the
    // type's error box where it has one.
    void notSent(int type);
    QString takeTarget(const QString &requestFile);
    void failCutout(int code);
    void superPointsResult(int code, const QString &requestFile, const QString &resultFile);

    IOnlineImageHost *m_host;
    // Request file → key of the object it was made from.
    QHash<QString, QString> m_sent;
    bool m_superPointsPageOpen = false;
};
