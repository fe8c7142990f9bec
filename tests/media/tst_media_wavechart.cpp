// The waveform item: the column cache of a take, what it paints, and the
// handles dragged with the mouse in both dialogs, the range reported on release.

#include "TestMain.h"

#include "media/KVSoundController.h"
#include "media/KVWaveChart.h"

#include <QAudioBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {

// The item with its mouse handlers in reach.
class WaveUnderTest : public CKVWaveChart
{
public:
    void press(qreal x) { send(QEvent::MouseButtonPress, x, &WaveUnderTest::mousePressEvent); }
    void move(qreal x) { send(QEvent::MouseMove, x, &WaveUnderTest::mouseMoveEvent); }
    void release(qreal x) { send(QEvent::MouseButtonRelease, x, &WaveUnderTest::mouseReleaseEvent); }

private:
    void send(QEvent::Type type, qreal x, void (WaveUnderTest::*handler)(QMouseEvent *))
    {
        QMouseEvent event(type, QPointF(x, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        (this->*handler)(&event);
    }
};

// A recorded block of `frames` 16-bit frames handed to the controller as the probe would.
void feed(CKVSoundController &controller, int channels, int frames)
{
    QAudioFormat format;
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setSampleRate(8000);
    format.setChannelCount(channels);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    QByteArray bytes;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            char b[2];
            qToLittleEndian<qint16>(qint16((c + 1) * 8000 * std::sin(i / 20.0)), b);
            bytes.append(b, 2);
        }
    }
    QMetaObject::invokeMethod(&controller, "onAudioBufferProbed", Qt::DirectConnection,
                              Q_ARG(QAudioBuffer, QAudioBuffer(bytes, format)));
}

} // namespace

class TestWaveChart : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_controller = std::make_unique<CKVSoundController>();
        m_wave = std::make_unique<WaveUnderTest>();
        m_wave->setSize(QSizeF(204, 104));
        m_controller->controlInit(m_wave.get());
    }

    void cleanup()
    {
        m_wave.reset();
        m_controller.reset();
    }

    // One segment per column; a mono take is drawn mirrored, a stereo one by channel.
    void columnsOfATake_data()
    {
        QTest::addColumn<int>("channels");
        QTest::newRow("mono") << 1;
        QTest::newRow("stereo") << 2;
    }

    void columnsOfATake()
    {
        QFETCH(int, channels);
        feed(*m_controller, channels, 4000);
        QCOMPARE(m_controller->take().right.isEmpty(), channels == 1);
        m_wave->setShowHandler(true);
        QCOMPARE(m_wave->columns().size(), 200);
        QCOMPARE(m_wave->leftHandle(), 2.0);
        QCOMPARE(m_wave->rightHandle(), 200.0);
        const QLineF first = m_wave->columns().at(3);
        QVERIFY(first.y2() < 0);
        if (channels == 1)
            QCOMPARE(first.y1(), -first.y2());
        else
            QVERIFY(first.y1() > -first.y2() * 1.5);
    }

    void fewSamplesDrawFlatColumns()
    {
        feed(*m_controller, 1, 50);
        m_wave->setShowHandler(true);
        for (const QLineF &segment : m_wave->columns())
            QCOMPARE(segment.length(), 0.0);
    }

    void paintsTheWaveAndTheText()
    {
        feed(*m_controller, 2, 4000);
        m_wave->setShowHandler(true);
        QImage image(204, 104, QImage::Format_ARGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            m_wave->paint(&painter);
        }
        auto count = [&image](QRgb colour) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                {
                    // Antialiased lines blend with the background: half way counts.
                    const QRgb p = image.pixel(x, y);
                    const QRgb back = qRgb(0x21, 0x47, 0x7C);
                    n += 2 * (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                              std::abs(qBlue(p) - qBlue(colour))) <=
                         std::abs(qRed(back) - qRed(colour)) + std::abs(qGreen(back) - qGreen(colour)) +
                             std::abs(qBlue(back) - qBlue(colour)) + 8;
                }
            return n;
        };
        QVERIFY(count(qRgb(0x51, 0x84, 0xD3)) > 100); // the wave
        QVERIFY(count(qRgb(0xFF, 0xD8, 0x5E)) > 50);  // the handles
        // An empty progress text shows only the background.
        m_wave->setProgressText(true, QString());
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            m_wave->paint(&painter);
        }
        QCOMPARE(count(qRgb(0x51, 0x84, 0xD3)), 0);
        QVERIFY(count(qRgb(0x21, 0x47, 0x7C)) > 15000);
    }

    // Cutting: a press off the grips starts a range, a drag to the left makes
    // it backwards, and the release turns it round before reporting it.
    void cuttingSelectsARange()
    {
        feed(*m_controller, 1, 4000);
        m_wave->setAudioCutting(true);
        m_wave->setShowHandler(true);
        m_wave->press(100);
        QCOMPARE(m_wave->leftHandle(), 100.0);
        QCOMPARE(m_wave->rightHandle(), 100.0);
        m_wave->move(40);
        QCOMPARE(m_wave->rightHandle(), 40.0);
        m_wave->release(40);
        QCOMPARE(m_wave->leftHandle(), 40.0);
        QCOMPARE(m_wave->rightHandle(), 100.0);
        QCOMPARE(m_controller->selectionStart(), 38.0 / 200);
        QCOMPARE(m_controller->selectionEnd(), 98.0 / 200);
        QVERIFY(m_controller->beSelected());
    }

    // Recording: a press between the handles moves nothing; the left handle
    // dragged past the right stops w / 50 pixels before it.
    void recordingHandlesKeepTheirDistance()
    {
        feed(*m_controller, 1, 4000);
        m_wave->setShowHandler(true);
        m_wave->press(100);
        m_wave->move(150);
        QCOMPARE(m_wave->leftHandle(), 2.0);
        m_wave->release(150);
        m_wave->press(2);
        m_wave->move(400);
        QCOMPARE(m_wave->leftHandle(), 200.0 - 4);
        m_wave->release(400);
        QCOMPARE(m_controller->selectionStart(), 194.0 / 200);
        // Without handles the item takes no presses at all.
        m_wave->setShowHandler(false);
        m_wave->press(50);
        QCOMPARE(m_wave->leftHandle(), 196.0);
    }

private:
    std::unique_ptr<CKVSoundController> m_controller;
    std::unique_ptr<WaveUnderTest> m_wave;
};

VMC_TEST_CLASS(TestWaveChart)
#include "tst_media_wavechart.moc"
