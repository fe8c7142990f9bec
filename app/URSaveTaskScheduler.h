#pragma once

#include "ui/ObjectListModel.h"

#include <QImage>
#include <QJsonArray>
#include <QObject>
#include <QStringList>

#include <memory>


// Recent projects and their thumbnails ("urSaveTaskScheduler" in QML). The
// records live in "recent_projects/recent.json" in the data folder, oldest
// first; the short model ("fileRecordsModel", roles file,path) shows the 30
// newest existing files, the full model ("fileRecordsMoreModel") the 40 newest
// with times, sizes, formats and thumbnail URLs. Thumbnails are made on the
// global thread pool, one run at a time.
//
// The records file is outside input: rows whose "file" is not an absolute path
// to a regular file are not shown and never read.
class CURSaveTaskScheduler : public QObject
{
    Q_OBJECT
    // The records were read (an empty list then means there are none).
    Q_PROPERTY(bool recordsLoaded READ recordsLoaded NOTIFY recordsLoadedChanged)

public:
    explicit CURSaveTaskScheduler(QObject *parent = nullptr);
    ~CURSaveTaskScheduler() override;

    // Re-reads the records file; an unreadable file changes nothing.
    Q_INVOKABLE void loadRecords();
    // Puts an opened or saved file first; nothing for a path with no file.
    void addRecord(const QString &path);
    // Empties the records (thumbnail files stay).
    Q_INVOKABLE void clearRecords();
    // A copy of the records, oldest first.
    QJsonArray getRecordsJson() const { return m_records; }
    Q_INVOKABLE CObjectListModel *getRecordsModel() const;
    Q_INVOKABLE CObjectListModel *getRecordsMoreModel() const;
    // The thumbnail at a path inside the thumbnail folder; null for any other
    // path or an unreadable picture. GUI thread.
    QImage loadImage(const QString &key) const;
    bool recordsLoaded() const { return m_loaded; }

    // Starts a thumbnail run over the full model's paths; a run in progress or
    // a stopped scheduler makes it end at once.
    Q_INVOKABLE void doLoadThumb();
    // Stops thumbnail runs for good, waiting for a running one to finish its file.
    Q_INVOKABLE void stopTask();

    // The thumbnail file of a path.
    QString thumbnailPath(const QString &path) const;
    // A thumbnail of the path has been made (it may be older than the file).
    Q_INVOKABLE bool hasThumbnail(const QString &path) const;
    QString recordsFilePath() const;
    // A picture of at most 256 pixels on its longer side, or null; any thread.
    static QImage makeThumbnail(const QString &path);
    static QString formatSizeText(const QString &size, double *sortValue = nullptr);
    static QString formatTimeText(const QString &time, qint64 *sortValue = nullptr);

public slots:
    void onNotifyUpdateUserRecentModel(const QJsonArray &records);

signals:
    void recordsLoadedChanged();
    void notifUpdateThumb(int index, const QString &strThumb);

private:
    struct Shared;
    class LoadThumbnailTask;

    void rebuildModels(const QJsonArray &records, bool removeStaleThumbnails);
    QVariantMap buildRow(const QJsonObject &record) const;
    void saveRecords();
    // Posted by name from the thumbnail run: a functor made on a worker thread would
    // reach this thread inside Qt, where the thread checker cannot follow it.
    Q_INVOKABLE void thumbnailMade(const QString &path, const QString &thumbnail);
    void setLoaded();

    QString m_folder;
    QJsonArray m_records;
    CObjectListModel *m_records30;
    CObjectListModel *m_records40;
    std::shared_ptr<Shared> m_shared;
    quint32 m_previewId = 0;
    bool m_loaded = false;
};
