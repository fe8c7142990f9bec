#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// What a batch job asks of the job it runs in: the sources, the stop flag,
// progress, the shared naming and loading rules, the replay chain and the
// closing messages. The manager answers it on its job thread; tests answer
// it themselves and run a job synchronously.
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
    // The user answered No to the overwrite question: outputs take free names.
    virtual bool keepBoth() const = 0;
    // A free path for an output: `path` when nothing is there, else name(n).suffix.
    virtual QString uniqueFileName(const QString &path) = 0;
    // The translation of "Conversion", the mark of pictures taken from native documents.
    virtual QString conversionMark() = 0;

    // Replay of recorded steps: where a listed source is read from, and the
    // output a step wrote for it.
    virtual bool replayMode() const = 0;
    virtual QString replaySource(const QString &listed) = 0;
    virtual void setReplayOutput(const QString &listed, const QString &output) = 0;

    // A source as the image jobs load it: a native document's preview, a
    // PSD's composite, any other picture with its orientation applied; null
    // when it cannot be read.
    virtual QImage loadImage(const QString &path) = 0;

    // Closing messages (one per job).
    virtual void reportFailed(const QStringList &fileNames) = 0;
    // The abort message and progress (total, total).
    virtual void reportAborted(int total) = 0;
    virtual void reportDone(const QString &text) = 0;
};
