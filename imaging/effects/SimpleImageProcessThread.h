#pragma once

#include <QAtomicInt>
#include <QString>
#include <QThread>

#include <functional>

class QImageEx;

// Prepares a picture for a cell of the puzzle canvas off the GUI thread: a
// picture whose stored orientation needs a quarter turn is written out
// upright, a layered PSD document as its composite, both as PNG files in the
// data folder's "tmp" folder. One thread object per job.
class CSimpleImageProcessThread : public QThread
{
    Q_OBJECT

public:
    // How the thread reports: the path the cell is to load (the original when
    // nothing was prepared), the job kind and the asking cell; and each
    // temporary file it wrote. Both may be called on the thread.
    struct Reporter
    {
        std::function<void(const QString &, const QString &, const QString &)> processEnd;
        std::function<void(const QString &)> tmpFileWritten;
    };

    CSimpleImageProcessThread();
    ~CSimpleImageProcessThread() override;

    void setReporter(const Reporter &reporter) { m_reporter = reporter; }
    // The folder the prepared pictures go to; the data folder's "tmp" by default.
    void setTmpFolder(const QString &folder) { m_tmpFolder = folder; }

    // Waits up to about ten seconds for a previous run of this object; false
    // (nothing started) when it does not end in time.
    bool startScaleImage(const QString &sourceId, const QString &filePath);
    // Reports an empty path for the cell at once; the run in progress then
    // reports nothing.
    void cancelProcess(const QString &sourceId);

    // The name a cell's prepared picture gets inside the tmp folder: a hash of
    // the cell id, so that no id reaches outside the folder.
    static QString tmpFileName(const QString &sourceId);

protected:
    void run() override;

private:
    QString prepareForPuzzle();
    QString saveInTmp(const QImageEx &image);

    Reporter m_reporter;
    QAtomicInt m_cancelled{0};
    QAtomicInt m_running{0};
    QString m_sourceId;
    QString m_filePath;
    QString m_processType;
    QString m_tmpFolder;
};
