#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// What a batch job asks of the job it runs in: the sources, the stop flag,
// progress, the shared naming and loading rules, the replay chain and the
// closing messages. CBatchJobSteps answers it from the manager's running job
// (CBatchJob) on the job thread; tests answer it themselves and run a job
// synchronously.
class IBatchJobSteps
{
public:
    virtual ~IBatchJobSteps() = default;

    // The sources, as listed when the job started.
    virtual QStringList sources() const = 0;
    // False once a stop was asked for.
    virtual bool running() const = 0;
    virtual void progress(float current, int total) = 0;

    // The output folder of a source below `destDir`, its sub-folder kept
    // (created when missing).
    virtual QString subFolder(const QString &destDir, const QString &source) = 0;
    // A free path for an output: `path` when nothing is there, else name(n).suffix.
    virtual QString uniqueFileName(const QString &path) = 0;
    // The path an output is written to: a free name after the answer No, and
    // when this job already wrote that path for an earlier source.
    virtual QString claimOutput(const QString &path) = 0;
    // A label for file names ("IDS_CROPPING", "IDS_LABEL_CONVERSION"),
    // translated when the job started.
    virtual QString label(const QString &id, const QString &english) = 0;

    // Replay of recorded steps: where a listed source is read from, and the
    // output a step wrote for it.
    virtual bool replayMode() const = 0;
    virtual QString replaySource(const QString &listed) = 0;
    virtual void setReplayOutput(const QString &listed, const QString &output) = 0;

    // A source as the image jobs load it: a native document's preview, a
    // PSD's composite, any other picture with its orientation applied; null
    // when it cannot be read.
    virtual QImage loadImage(const QString &path) = 0;

    // The closing message, unless replaying: the failed file names when
    // there are any, else the success text (its id and English).
    virtual void finish(const QStringList &failedNames, const QString &successId, const QString &successEnglish) = 0;
    // The abort message and progress (total, total), in place of finish().
    virtual void abort() = 0;
    // A message box with the translated text id + tail, in place of finish().
    virtual void message(const QString &id, const QString &english, const QString &tail) = 0;
    // The bar at (value, total) as given, not counted in sources.
    virtual void barProgress(float value, int total) { progress(value, total); }
    // A message box with the translated text id that offers to open `path`,
    // in place of finish().
    virtual void openMessage(const QString &id, const QString &english, const QString &path)
    {
        Q_UNUSED(path)
        message(id, english, QString());
    }
};

class CBatchJob;

// The running job of the manager behind the interface. Job thread.
class CBatchJobSteps : public IBatchJobSteps
{
public:
    explicit CBatchJobSteps(CBatchJob &job) : m_job(job) {}

    QStringList sources() const override;
    bool running() const override;
    void progress(float current, int total) override;
    QString subFolder(const QString &destDir, const QString &source) override;
    QString uniqueFileName(const QString &path) override;
    QString claimOutput(const QString &path) override;
    QString label(const QString &id, const QString &english) override;
    bool replayMode() const override;
    QString replaySource(const QString &listed) override;
    void setReplayOutput(const QString &listed, const QString &output) override;
    QImage loadImage(const QString &path) override;
    void finish(const QStringList &failedNames, const QString &successId, const QString &successEnglish) override;
    void abort() override;
    void message(const QString &id, const QString &english, const QString &tail) override;
    void barProgress(float value, int total) override;
    void openMessage(const QString &id, const QString &english, const QString &path) override;

private:
    CBatchJob &m_job;
};
