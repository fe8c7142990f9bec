// Pictures prepared for the puzzle cells on a thread of their own, with
// fixtures made at test time by the image tools of the system.

#include "TestMain.h"

#include "imaging/effects/SimpleImageProcessThread.h"

#include "../libs/zopsdutil/PsdFixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Carries the thread's reports to the test thread.
class EndRecorder : public QObject
{
    Q_OBJECT

public:
    // The callbacks hold a plain pointer to this recorder, so it must outlive the thread that
    // calls them; both tests declare it before the thread.
    CSimpleImageProcessThread::Reporter reporter()
    {
        CSimpleImageProcessThread::Reporter reporter;
        // Queued: the spies live on the test thread.
        reporter.processEnd = [this](const QString &path, const QString &type, const QString &sourceId) {
            // The arguments are references that may end with the callback, so the inner lambda
            // copies the strings for the later call on the test thread.
            QMetaObject::invokeMethod(this, [=] { emit ended(path, type, sourceId); }, Qt::QueuedConnection);
        };
        reporter.tmpFileWritten = [this](const QString &path) {
            QMetaObject::invokeMethod(this, [=] { emit tmpFile(path); }, Qt::QueuedConnection);
        };
        return reporter;
    }

signals:
    void ended(const QString &path, const QString &type, const QString &sourceId);
    void tmpFile(const QString &path);
};

// True only when the program started, ended by itself within 60 seconds and returned 0. The exit
// status is asked first because the exit code means nothing after a crash.
bool run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestPuzzlePictureThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class.
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
            QSKIP("the fixtures need ImageMagick's convert and exiftool (libimage-exiftool-perl)");
        QVERIFY(m_dir.isValid());
        QVERIFY(run(QStringLiteral("convert"), {QStringLiteral("rose:"), m_dir.filePath(QStringLiteral("rose.jpg"))}));
        QVERIFY(run(QStringLiteral("convert"), {QStringLiteral("rose:"), m_dir.filePath(QStringLiteral("rose.psd"))}));
        // The eight copies hold the same pixels and differ only in the orientation tag. The #
        // makes exiftool take the bare number instead of its text description.
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const QString path = m_dir.filePath(QStringLiteral("rose%1.jpg").arg(orientation));
            QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("rose.jpg")), path));
            QVERIFY(run(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                      QStringLiteral("-Orientation#=%1").arg(orientation), path}));
        }
        QFile broken(m_dir.filePath(QStringLiteral("broken.jpg")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\xff\xd8\xff\xe0 not a picture");
        // Under a megabyte that claims a composite of 8200 x 8200 pixels (269 MB
        // decoded): more than a picture the cells only show small may take.
        psdfixture::Doc doc;
        doc.width = doc.height = 8200;
        doc.compression = psdfixture::Zip;
        doc.overrideImageData = true;
        // Three bytes a pixel make 8200 x 8200 x 3 = 201720000 zero bytes, which zlib shrinks to
        // almost nothing.
        doc.imageDataOverride = psdfixture::zerosZlib(qint64(doc.width) * doc.height * 3);
        QFile huge(m_dir.filePath(QStringLiteral("huge.psd")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.write(psdfixture::build(doc)) < (1 << 20));
    }

    void prepare_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sourceId");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("prepared");
        QTest::addColumn<QSize>("size");
        const QSize upright(46, 70);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            // Orientations 5 to 8 swap width and height, so the 70 x 46 rose must come out as a
            // new 46 x 70 picture. Orientations 2 to 4 mirror or turn it but keep the sides, and
            // there the source path itself is expected back.
            const bool quarter = orientation >= 5;
            QTest::newRow(qPrintable(QStringLiteral("orientation %1").arg(orientation)))
                << QStringLiteral("rose%1.jpg").arg(orientation) << "cell-1" << true << quarter
                << (quarter ? upright : QSize());
        }
        QTest::newRow("layered document") << "rose.psd" << "cell-2" << true << true << QSize(70, 46);
        QTest::newRow("unreadable picture") << "broken.jpg" << "cell-3" << true << false << QSize();
        QTest::newRow("composite past a preview's limits") << "huge.psd" << "cell-5" << true << false << QSize();
        QTest::newRow("tmp folder not writable") << "rose6.jpg" << "cell-4" << false << false << QSize();
        // The id goes into the output file's name, so its path parts must not lead out of the tmp
        // folder; prepare() compares the folder of the result with tmp.
        QTest::newRow("crafted cell id") << "rose6.jpg" << "../../escape" << true << true << upright;
    }

    void prepare()
    {
        QFETCH(QString, file);
        QFETCH(QString, sourceId);
        QFETCH(bool, writable);
        QFETCH(bool, prepared);
        QFETCH(QSize, size);
        QTemporaryDir data;
        // A folder below a plain file can never be made.
        QFile blocker(data.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Permission bits would not stop a test run as root; a path through a plain file fails for
        // every user.
        const QString tmp = writable ? data.filePath(QStringLiteral("tmp")) : blocker.fileName() + QStringLiteral("/tmp");

        EndRecorder recorder;
        QSignalSpy ended(&recorder, &EndRecorder::ended);
        QSignalSpy tmpFiles(&recorder, &EndRecorder::tmpFile);
        const QString source = m_dir.filePath(file);
        {
            CSimpleImageProcessThread thread;
            thread.setReporter(recorder.reporter());
            thread.setTmpFolder(tmp);
            QVERIFY(thread.startScaleImage(sourceId, source));
            // Reports are queued to this thread, so one made before the wait is still delivered
            // inside it and cannot be missed.
            QVERIFY(ended.wait(30000));
        }
        // Delivers what was still queued when the wait ended, such as a tmp file report; without
        // it the counts below could come up short.
        QCoreApplication::processEvents();
        QCOMPARE(ended.first().at(1).toString(), QStringLiteral("scaleImageForPuzzle"));
        QCOMPARE(ended.first().at(2).toString(), sourceId);
        const QString path = ended.first().at(0).toString();
        if (!prepared) {
            QCOMPARE(path, source);
            QVERIFY(tmpFiles.isEmpty());
            return;
        }
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(tmp).absoluteFilePath());
        QCOMPARE(QFileInfo(path).fileName(), CSimpleImageProcessThread::tmpFileName(sourceId));
        QCOMPARE(tmpFiles.size(), 1);
        QCOMPARE(tmpFiles.first().at(0).toString(), path);
        QImage image(path, "PNG");
        // A picture that fails to load has the size 0 x 0, so this also catches a damaged file.
        QCOMPARE(image.size(), size);
        // Nothing but the prepared picture in the folder (no half-written file).
        QCOMPARE(QDir(tmp).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }

    // The job reads its picture from a pipe that the test fills only after
    // the cancel, so the cancel always meets a run in progress.
    void cancelReportsAnEmptyPathAtOnce()
    {
        QTemporaryDir data;
        const QString pipe = data.filePath(QStringLiteral("slow.jpg"));
        // Opening a pipe to read blocks until somebody opens it to write, which holds the job in
        // place without any timing.
        QVERIFY(run(QStringLiteral("mkfifo"), {pipe}));
        EndRecorder recorder;
        QSignalSpy ended(&recorder, &EndRecorder::ended);
        CSimpleImageProcessThread thread;
        thread.setReporter(recorder.reporter());
        thread.setTmpFolder(data.filePath(QStringLiteral("tmp")));
        QVERIFY(thread.startScaleImage(QStringLiteral("cell"), pipe));
        thread.cancelProcess(QStringLiteral("cell"));
        // Nobody has opened the pipe to write yet, so this report can only come from the cancel,
        // not from finished work.
        QVERIFY(ended.wait(30000));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(0).toString(), QString());
        QCOMPARE(ended.first().at(2).toString(), QStringLiteral("cell"));

        // This picture normally yields a prepared file, so a job that went on after the cancel
        // would have a result to report.
        QFile picture(m_dir.filePath(QStringLiteral("rose6.jpg")));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QFile writer(pipe);
        // The open waits until the job has opened its own end. Closing then gives the job the end
        // of the file, so that it can finish.
        QVERIFY(writer.open(QIODevice::WriteOnly));
        writer.write(picture.readAll());
        writer.close();
        // Once the thread has ended it can queue nothing more. Delivering the rest and still
        // counting one report shows that the cancelled job stayed silent.
        QVERIFY(thread.wait(30000));
        QCoreApplication::processEvents();
        QCOMPARE(ended.size(), 1);
    }

private:
    QTemporaryDir m_dir;
};

VMC_TEST_CLASS(TestPuzzlePictureThread)
#include "tst_imaging_puzzlethread.moc"
