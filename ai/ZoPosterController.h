#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

class CAIGCController;
class CNetworkUtility;

// Draws one share poster on the poster thread: the AI result, the sketch it
// came from, the user's avatar and name, a title, decorative skin pictures
// and the share QR picture, saved as PNG in the sketch's folder. Touches no
// GUI object.
class CZoPosterWorker : public QObject
{
    Q_OBJECT

public:
    // Translates the titles (on the GUI thread).
    CZoPosterWorker();

    // The poster of parameter, drawn without saving (for the worker and tests).
    QImage drawPoster(const QVariantMap &parameter);
    // A picture file of at most maxSide pixels a side; null when the file is
    // no picture or a larger one.
    static QImage loadPicture(const QString &path, int maxSide = 8192);

public slots:
    void doWork(const QVariantMap &parameter);

signals:
    // "resultPosterPath" is the saved file, empty when it could not be saved.
    void sigPosterFinished(QVariantMap parameter);

private:
    QSize m_posterSize;
    QSize m_resultSize;
    QSize m_sketchSize;
    QImage m_result;
    QImage m_sketch;
    QString m_avatarPath;
    QString m_shareImagePath;
    QStringList m_titles;
    QString m_outputPath;
    QString m_userName;
    QString m_fontFamily;
    QString m_commonSkin;
    QString m_themeSkin;
    QColor m_titleColour;
};

// One share poster at a time: paintPoster asks the back end for the user's
// share picture and downloads the avatar; when both have arrived the worker
// draws the poster. A new poster forgets the values and replies of the one
// before. GUI thread.
class CZoPosterController : public QObject
{
    Q_OBJECT

public:
    explicit CZoPosterController(QObject *parent = nullptr);
    ~CZoPosterController() override;

    // Where the share request goes and its reply comes from.
    void setAIGCController(CAIGCController *controller);
    void paintPoster(const QVariantMap &param);
    QVariantMap parameters() const { return m_parameters; }
    // The share picture's file a share reply names; empty for a failure or
    // a reply whose "url" is no text.
    static QString shareImagePath(int retCode, const QVariantMap &resultMap);

public slots:
    void onPosterFinished(const QVariantMap &parameter);
    void onReplyGetUserShareUrl(int retCode, const QVariantMap &resultMap);
    void onReplyGetRemoteImage(bool bSuccess, const QString &url, const QString &filePath);

signals:
    void sigPaintPoster(QVariantMap parameter);
    void sigPosterFinished(QVariantMap parameter);
    void sigPosterFailed();

private:
    void drawWhenReady();

    QThread m_thread;
    // Lives on m_thread; deleted here once the thread has ended.
    CZoPosterWorker *m_worker = nullptr;
    CNetworkUtility *m_download;
    QPointer<CAIGCController> m_aigc;
    bool m_shareReady = false;
    bool m_avatarReady = false;
    QVariantMap m_parameters;
    // Requests sent and replies seen of each kind; a reply belongs to the
    // current poster only when it answers the last request sent.
    int m_shareSent = 0;
    int m_shareAnswered = 0;
    int m_avatarSent = 0;
    int m_avatarAnswered = 0;
    bool m_failed = false;
};
