// FFmpeg and LAME are mapped only when the encoder first writes; a process that
// writes no video and no MP3 maps none of them. A class of its own: each test
// class runs in a fresh process.

#include "MappedLibraries.h"
#include "TestMain.h"

#include <pic2video/pic2video.h>

#include <QTemporaryDir>
#include <QtTest>

using vmctest::isMapped;

class TestPic2VideoCodecLoad : public QObject
{
    Q_OBJECT

private slots:
    void loadedOnFirstWrite()
    {
        QString folder;
        pic2video encoder(folder);
        QVERIFY(pic2video::bitRateFor(640, 480, 2) > 0);
        // A refused size is answered before the codec is needed.
        export_video_context *context = nullptr;
        QCOMPARE(encoder.export_video_start(&context, {{"videowidth", 1}, {"videoheight", 480}}, QString()), -2);
        QVERIFY(!isMapped("libpic2videocodec"));
        QVERIFY(!isMapped("libavcodec"));
        QVERIFY(!isMapped("libmp3lame"));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QVariantMap settings{{"videowidth", 64}, {"videoheight", 48}};
        QCOMPARE(encoder.export_video_start(&context, settings, dir.filePath(QStringLiteral("a.mp4"))), 0);
        QVERIFY(isMapped("libpic2videocodec"));
        QVERIFY(isMapped("libavcodec"));
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(Qt::darkCyan);
        QVERIFY(encoder.export_video_update(context, frame));
        QVERIFY(encoder.export_video_stop(context));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a.mp4"))).size() > 0);
    }
};

VMC_TEST_CLASS(TestPic2VideoCodecLoad)
#include "tst_pic2video_codecload.moc"
