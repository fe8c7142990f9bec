#pragma once

#include <QObject>
#include <QVariantMap>

// Batch jobs over image files (rename, transform, watermark, PDF, video, ...).
// The jobs come with batch processing; until then none runs, so its messages
// are never sent.
//
// Seam `CBatchProcess`, for Batch processing I: no job runs: `batchProcess` answers false and
// `showCropPreview` fills no preview, each telling the user (notifyShowMessage) that batch
// jobs are not available yet; `forceThreadEnd` has no thread to stop.
class CBatchProcess : public QObject
{
    Q_OBJECT

public:
    static CBatchProcess *GetInstance();
    static CBatchProcess *existingInstance();
    static void ReleaseInstance();

    // A job command ("cmdType" and its parameters); true when it was taken.
    bool batchProcess(const QVariantMap &parameters);
    // The crop preview of the selected picture.
    void showCropPreview();
    // The job thread, when there is one, stops after its current picture.
    void forceThreadEnd();

signals:
    void notifyShowMessage(const QString &message);
    void notifyShowOpenMessage(const QString &message, const QString &filePath);

private:
    CBatchProcess() = default;
};
