/*
 * Feeds stored inputs from disk to the fuzz bodies as ordinary Qt tests. Each slot pairs a harness
 * name with its body, and replay gathers the files for that name and hands over their bytes one
 * file at a time.
 */
#include "TestMain.h"

#include "FuzzBodies.h"

#include <QDir>
#include <QTest>

// Replays the fuzz seeds and every saved regression through the harnesses' own
// code, so the findings stay fixed in ordinary and sanitizer builds alike.
class PsdFuzzReplayTest : public QObject
{
    Q_OBJECT

private:
    static void replay(const QString &harness, int (*body)(const uint8_t *, size_t))
    {
        const QDir fuzz(QStringLiteral(ZOPSD_FUZZ_DIR));
        QStringList files;
        for (const QFileInfo &info : QDir(fuzz.filePath("corpus/" + harness)).entryInfoList(QDir::Files))
            files << info.filePath();
        // The dash ends the harness name: packbits takes packbits-1, but not a file of some
        // harness whose name only starts the same way.
        for (const QFileInfo &info : QDir(fuzz.filePath("regressions")).entryInfoList({harness + "-*"}, QDir::Files))
            files << info.filePath();
        // An empty list must fail: with a wrong directory the loop below would run nothing and the
        // test would pass.
        QVERIFY2(!files.isEmpty(), qPrintable(harness));
        for (const QString &path : files) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // The returned int is not looked at.
            body(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        }
    }

private slots:
    void psdOpen() { replay("psd_open", zopsdfuzz::psdOpen); }
    void psdLayers() { replay("psd_layers", zopsdfuzz::psdLayers); }
    void packBits() { replay("packbits", zopsdfuzz::packBits); }
    void zipChannel() { replay("zip_channel", zopsdfuzz::zipChannel); }
    void descriptor() { replay("descriptor", zopsdfuzz::descriptor); }
    void engineData() { replay("engine_data", zopsdfuzz::engineData); }
    void roundTrip() { replay("roundtrip", zopsdfuzz::roundTrip); }
};

VMC_TEST_CLASS(PsdFuzzReplayTest)
#include "tst_psdfuzzreplay.moc"
