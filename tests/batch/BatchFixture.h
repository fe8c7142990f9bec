#pragma once

#include "batch/BatchProcess.h"
#include "batch/BatchCropPreview.h"
#include "batch/BatchProcessHost.h"

#include "TestFixtures.h"
#include "TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace batchtest {

// The window's side for the manager: the list, the root folder, scripted
// answers to the boxes (Yes when none is left) and the boxes shown.
class TestHost : public IBatchProcessHost
{
public:
    QStringList images;
    QString root;
    QList<int> answers;
    QStringList boxes;
    QStringList buttons;

    QStringList batchImageList() override { return images; }
    QString batchRootFolder() override { return root; }
    int showMessage(const QString &, const QString &text, const QString &kind, const QString &) override
    {
        boxes << text;
        buttons << kind;
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    QSize imageSize(const QString &path, bool) override
    {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        return reader.size();
    }
};

// ImageMagick's convert with the arguments; true when it wrote the file.
inline bool magick(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// What identify says of a file with the format string (empty on failure).
inline QString identify(const QString &format, const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), format, path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// What a program printed (standard output and error), after it ended.
inline QString toolOutput(const QString &name, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStandardPaths::findExecutable(name), arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAll()).trimmed();
}

inline bool haveTool(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// A picture of w x h in one colour, saved by Qt.
inline QString writePicture(const QString &path, int width, int height, QColor colour = Qt::red,
                            const char *format = nullptr)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, format) ? path : QString();
}

// The window side of the previews: pictures, index, the providers of the
// pages that are open (the big previews only while bigOpen), and how often
// the pages were told to reload.
struct FakePreviewHost : IBatchPreviewHost
{
    QStringList images;
    int index = 0;
    bool bigOpen = false;
    QMap<QString, QImage> pictures;
    int refreshes = 0;
    QStringList batchImages() override { return images; }
    int batchPreviewIndex() override { return index; }
    bool setPreviewPicture(const QString &provider, const QImage &image) override
    {
        if (provider != QLatin1String("WatermarkImage") && !bigOpen)
            return false;
        pictures[provider] = image;
        return true;
    }
    void refreshPreviewPages() override { ++refreshes; }
};

// The manager with a test host, released after each test; runs a command
// and waits for its job.
class Fixture
{
public:
    Fixture()
    {
        batch = CBatchProcess::GetInstance();
        batch->setHost(&host);
        messages = std::make_unique<QSignalSpy>(batch, &CBatchProcess::notifyShowMessage);
        progress = std::make_unique<QSignalSpy>(batch, &CBatchProcess::updatePageMoreProgressBar);
        finished = std::make_unique<QSignalSpy>(batch, &CBatchProcess::jobFinished);
    }
    ~Fixture()
    {
        messages.reset();
        progress.reset();
        finished.reset();
        CBatchProcess::ReleaseInstance();
    }

    // The command's answer; when it started a job, waits until the job ended.
    bool run(const QVariantMap &command)
    {
        const int before = finished->count();
        const bool taken = batch->batchProcess(command);
        const QString word = command.value(QStringLiteral("cmdType")).toString();
        if (taken && word != QLatin1String("getImagesSize") && word != QLatin1String("UpdateImage"))
            waitFinished(before + 1);
        return taken;
    }

    // A recorded step's command in replay mode; waits for its job.
    bool replay(const QVariantMap &command)
    {
        const int before = finished->count();
        return batch->startReplayStep(command) && waitFinished(before + 1);
    }

    bool waitFinished(int count)
    {
        for (int i = 0; i < 600 && finished->count() < count; ++i)
            finished->wait(100);
        return finished->count() >= count;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const QList<QVariant> &args : *messages)
            texts << args.at(0).toString();
        return texts;
    }

    QPair<float, int> lastProgress() const
    {
        if (progress->isEmpty())
            return {-1.0f, -1};
        return {progress->last().at(0).toFloat(), progress->last().at(1).toInt()};
    }

    TestHost host;
    CBatchProcess *batch = nullptr;
    std::unique_ptr<QSignalSpy> messages;
    std::unique_ptr<QSignalSpy> progress;
    std::unique_ptr<QSignalSpy> finished;
};

} // namespace batchtest
