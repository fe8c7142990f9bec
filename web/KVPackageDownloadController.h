#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "net/update/FileDownloadController.h"

// Whether the features that need add-on parts are available ("packageDownload"
// in QML): the local AI functions (cut-out and style models of the image
// library) and the video functions (FFmpeg's run-time library).
//
// On this system FFmpeg comes from the distribution's packages: nothing is
// ever downloaded or unpacked here. Without the run-time library the user is
// told which package provides it.
class CKVPackageDownloadController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool stylizeEnable READ getStylizeEnable NOTIFY stylizeEnableChanged)
    Q_PROPERTY(bool aiEnable READ getAiEnable NOTIFY aiEnableChanged)
    Q_PROPERTY(bool aiFileDownloading READ getAiFileDownloading NOTIFY aiFileDownloadingChanged)
    Q_PROPERTY(bool stylizeFileDownloading READ getStylizeFileDownloading NOTIFY stylizeFileDownloadingChanged)
    Q_PROPERTY(bool videoEnable READ getVideoEnable NOTIFY videoEnableChanged)
    Q_PROPERTY(bool videoFileDownloading READ getVideoFileDownloading NOTIFY videoFileDownloadingChanged)
    Q_PROPERTY(QString videoNotice READ videoNotice NOTIFY videoEnableChanged)

public:
    explicit CKVPackageDownloadController(QObject *parent = nullptr);

    // Hears the download manager's results (none is ever asked for here).
    void setDownloadController(FileDownloadController *downloads);
    FileDownloadController *downloadController() const { return m_downloads.data(); }
    // The start-up video check: with the run-time library there, nothing
    // happens; without it the user is told (notAvailable) which package to
    // install. No description or package is requested.
    void downloadVideoInfo();

    // The FFmpeg run-time library is loadable.
    bool hasVideoRuntime() const;
    // Tests point the run-time test at a library of their own (a name or a
    // path, and the major version; an empty name restores libavutil 57).
    static void setVideoRuntimeLibrary(const QString &name, int majorVersion);

    bool getAiEnable();
    bool getStylizeEnable();
    bool getVideoEnable() const { return hasVideoRuntime(); }
    bool getAiFileDownloading() const { return false; }
    bool getStylizeFileDownloading() const { return false; }
    bool getVideoFileDownloading() const { return false; }
    // What the user must install for the video features; empty when they work.
    QString videoNotice() const;

    Q_INVOKABLE bool hasAiFunction() const { return true; }
    // Packages are never fetched on this system.
    Q_INVOKABLE void downloadAiFile() {}
    Q_INVOKABLE void downloadAiStyleFile() {}
    Q_INVOKABLE void downloadVideoFile() {}

public slots:
    void OnDownloadResult(QString fileName, QString objId, QString type, QString strId);
    void OnDownloadResult(QString fileName, QString objId, QString type);

signals:
    void stylizeEnableChanged();
    void aiEnableChanged();
    void aiFileDownloadingChanged();
    void stylizeFileDownloadingChanged();
    void videoEnableChanged();
    void videoFileDownloadingChanged();
    void aiFileDownloaded();
    void stylizeFileDownloaded();
    void videoFileDownloaded();
    // A feature the user cannot have yet, and what to do about it.
    void notAvailable(const QString &text);

private:
    // The style data beside the skin folder (<install>/data/style/); checked
    // once.
    bool hasBuiltInAi();

    // The manager may go before this controller (a new window makes a new one).
    QPointer<FileDownloadController> m_downloads;
    bool m_builtInAiTested = false;
    bool m_builtInAi = false;
};
