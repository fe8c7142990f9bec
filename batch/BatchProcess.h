#pragma once

#include <QObject>

// Batch jobs over image files (rename, transform, watermark, PDF, video, ...).
// The jobs come with batch processing; until then none runs, so its messages
// are never sent.
//
// Seam `CBatchProcess`, for Batch processing I: no job runs, so its messages are never sent.
class CBatchProcess : public QObject
{
    Q_OBJECT

public:
    static CBatchProcess *GetInstance();
    static CBatchProcess *existingInstance();
    static void ReleaseInstance();

signals:
    void notifyShowMessage(const QString &message);
    void notifyShowOpenMessage(const QString &message, const QString &filePath);

private:
    CBatchProcess() = default;
};
