/*
 * Turns a small tip image into a preset and a preview PNG through the "custom_brush" command, then
 * checks the files, the parameters read back and the queued callback. A case makes a new painter
 * folder, saves a tip under its brushtips folder, builds a parameter map and hands it to
 * brushCommand. The files must exist when the command returns, while the callback needs the event
 * loop, so the tests count calls before and after events are processed. The failure cases start
 * from a valid request, spoil one thing and expect no callback, unchanged parameters and no stray
 * files.
 */
#include "ImageTarget.h"

#include <kvpainter/IBrushPreviewCallback.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

using namespace kvtest;

namespace {

// Keeps the size and path of every call instead of the image, so a test can tell how often a
// preview arrived and which build sent it.
struct RecordingCallback : IBrushPreviewCallback
{
    struct Call
    {
        QSize size;
        QString path;
    };
    QVector<Call> calls;
    void onBrushPreview(const QImage &image, const QString &path) override { calls.append({image.size(), path}); }
};

// 200 x 100: a grey ramp with an alpha ramp, so mask and colour tips differ everywhere.
QImage rampTip(int w = 200, int h = 100)
{
    QImage tip(w, h, QImage::Format_ARGB32);
    // For the pixel (100, 50) of a 200 x 100 tip this gives red 127, green 128, blue 150 and alpha
    // 191. Alpha runs from 128 at the left edge to 254 at the right, so no pixel is fully
    // transparent.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tip.setPixel(x, y, qRgba(x * 255 / w, 255 - y * 255 / h, (x + y) % 256, 128 + (x * 127 / w)));
    return tip;
}

} // namespace

class TestKvCustomBrush : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_temp;
    // Raised before use, so the first folder is painter1. failures() reads it after
    // painterFolder() to give its outside folder the same number.
    int m_round = 0;

    // A fresh painter folder for each case, so files of one do not count for another.
    QString painterFolder()
    {
        const QString folder = m_temp.file(QStringLiteral("painter%1").arg(++m_round));
        // mkpath creates the painter folder as well as brushtips. It has to run before saveTip,
        // because QImage::save does not create missing folders.
        QDir().mkpath(folder + "/brushtips");
        return folder;
    }

    static QString saveTip(const QString &painter, const QString &name, const QImage &image)
    {
        const QString path = painter + "/brushtips/" + name;
        image.save(path, "PNG");
        return path;
    }

    // Builds a request that should succeed; callers replace single entries to spoil it. The custom
    // folder named in the output paths is not created here.
    static QVariantMap request(const QString &painter, const QString &tip, int application)
    {
        return {{"custom_brush", tip},
                {"custom_save_kpp", QString(painter + "/custom/brush_a.kpp")},
                {"preview_file", QString(painter + "/custom/brush_a.png")},
                {"preview_size", QSize(400, 100)},
                {"brushApplication", application}};
    }

private slots:
    void buildsBothFiles_data()
    {
        // The value goes into "brushApplication" and decides which colorMode the preset text must
        // contain: 0 gives mask, 1 gives color.
        QTest::addColumn<int>("application");
        QTest::newRow("mask") << 0;
        QTest::newRow("colour") << 1;
    }

    void buildsBothFiles()
    {
        QFETCH(int, application);
        const QString painter = painterFolder();
        Controller c = loadedController(painter);
        RecordingCallback callback;
        c->setBrushPreviewCallback(&callback);
        const QString tip = saveTip(painter, QStringLiteral("0123456789abcdef0123456789abcdef01234567_%1.png").arg(application),
                                    rampTip());
        const QVariantMap params = request(painter, tip, application);
        c->brushCommand(params, 1, QStringLiteral("custom_brush"));
        const QString kpp = params.value("custom_save_kpp").toString();
        const QString png = params.value("preview_file").toString();
        // Checked straight after the command with no event processing between, so both files have
        // to be written synchronously.
        QVERIFY(QFileInfo(kpp).isFile());
        QVERIFY(QFileInfo(png).isFile());
        // Queued: not from inside the command.
        QCOMPARE(callback.calls.size(), 0);
        // The macro runs the event loop until the count is 1 or five seconds have passed. The
        // further pass below would show a second delivery of the same preview.
        QTRY_COMPARE_WITH_TIMEOUT(callback.calls.size(), 1, 5000);
        QCOMPARE(callback.calls.front().path, png);
        QCOMPARE(callback.calls.front().size, QSize(400, 100));
        QCoreApplication::processEvents();
        QCOMPARE(callback.calls.size(), 1);

        // A finished build also becomes the current brush: the preset name is the file name
        // without its suffix, and the 200 x 100 tip reads back as radius 200.
        const QVariantMap readBack = c->getBrushParams();
        QCOMPARE(readBack.value("current_kpp_file").toString(), kpp);
        QCOMPARE(readBack.value("kpp_file").toString(), kpp);
        QCOMPARE(readBack.value("preset_name").toString(), QStringLiteral("brush_a"));
        QCOMPARE(readBack.value("radius").toDouble(), 200.0);
        QCOMPARE(readBack.value("spacing").toDouble(), 1.0);

        // Independent readers: ImageMagick for the picture, jsonschema and jq for the preset.
        QByteArray identified;
        // A result of -1 is taken to mean that the tool is missing. QSKIP then leaves the
        // function, so the checks further down do not run either.
        const int identify = runTool(QStringLiteral("identify"), {"-format", "%w %h %m", png}, &identified);
        if (identify == -1)
            QSKIP("ImageMagick's identify is not installed");
        QCOMPARE(identify, 0);
        QCOMPARE(identified.trimmed(), QByteArray("400 100 PNG"));
        // An empty list gives no verdict to check, so the comparison is left out and the case goes
        // on.
        const QList<int> verdicts = presetSchemaVerdicts({kpp});
        if (!verdicts.isEmpty())
            QCOMPARE(verdicts, QList<int>{0});
        // With -e, jq also reports failure when the result is null or false, so 0 means more than
        // text that parses. A missing jq skips this check alone.
        const int jq = runTool(QStringLiteral("jq"), {"-e", ".", kpp});
        if (jq != -1)
            QCOMPARE(jq, 0);
        // Key order and the final newline are lost once JSON is parsed, so they are checked on the
        // raw bytes.
        QFile file(kpp);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith("}\n"));
        // Keys in the format's order.
        QVERIFY(bytes.indexOf("\"format\"") < bytes.indexOf("\"version\""));
        QVERIFY(bytes.indexOf("\"name\"") < bytes.indexOf("\"kind\""));
        QVERIFY(bytes.indexOf("\"compositeOp\"") < bytes.indexOf("\"tip\""));
        QVERIFY(bytes.contains(application == 1 ? "\"colorMode\": \"color\"" : "\"colorMode\": \"mask\""));

        // The preview shows the stroke: something painted, the corners left clear.
        const QImage preview(png);
        QVERIFY(alphaSum(preview) > 100);
        // The preview is 400 x 100, so (0, 0) and (399, 99) are its first and last pixels.
        QCOMPARE(qAlpha(preview.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(preview.pixel(399, 99)), 0);
    }

    // Covers three ways a queued preview can be dropped: the callback is cleared, a newer build
    // replaces it, or the controller shuts down. Each happens before the event loop gets a chance
    // to deliver.
    void newerBuildOrClearingCancelsTheCallback()
    {
        const QString painter = painterFolder();
        Controller c = loadedController(painter);
        RecordingCallback callback;
        const QString tip = saveTip(painter, QStringLiteral("tip.png"), rampTip(40, 20));

        c->setBrushPreviewCallback(&callback);
        c->brushCommand(request(painter, tip, 0), 1, QStringLiteral("custom_brush"));
        c->setBrushPreviewCallback(nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(callback.calls.size(), 0);

        // Two builds before delivery: only the newer reports.
        c->setBrushPreviewCallback(&callback);
        // A different preview path is what lets the recorded call show which of the two builds
        // reported.
        QVariantMap second = request(painter, tip, 0);
        second["preview_file"] = QVariant(QString(painter + "/custom/second.png"));
        c->brushCommand(request(painter, tip, 0), 1, QStringLiteral("custom_brush"));
        c->brushCommand(second, 1, QStringLiteral("custom_brush"));
        QTRY_COMPARE_WITH_TIMEOUT(callback.calls.size(), 1, 5000);
        QCoreApplication::processEvents();
        QCOMPARE(callback.calls.size(), 1);
        QCOMPARE(callback.calls.front().path, painter + "/custom/second.png");

        // The count is already 1 from the step before, so staying at 1 proves that shutdown
        // dropped this build. The second pass also handles events posted during the first.
        c->brushCommand(request(painter, tip, 0), 1, QStringLiteral("custom_brush"));
        c->shutdown();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(callback.calls.size(), 1);
    }

    // The controller is released while a delivery is still queued. The callback object outlives
    // it, so a late call would be recorded and fail the count.
    void releaseBeforeDeliveryIsSafe()
    {
        const QString painter = painterFolder();
        Controller c = loadedController(painter);
        RecordingCallback callback;
        c->setBrushPreviewCallback(&callback);
        c->brushCommand(request(painter, saveTip(painter, "tip.png", rampTip(30, 30)), 0), 1,
                        QStringLiteral("custom_brush"));
        c.reset();
        QCoreApplication::processEvents();
        QCOMPARE(callback.calls.size(), 0);
    }

    // The second string picks the branch in failures() and must match it exactly. A value without
    // a branch would leave the request valid, and the checks for a refused build would fail.
    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("tip missing") << "tip missing";
        QTest::newRow("tip outside the tip folder") << "tip outside";
        QTest::newRow("tip in a sub-folder") << "tip nested";
        QTest::newRow("tip not an image") << "tip garbage";
        QTest::newRow("tip over 4096 pixels") << "tip huge";
        QTest::newRow("tip over 32 MiB") << "tip heavy";
        QTest::newRow("preset outside the painter folder") << "kpp outside";
        QTest::newRow("preset climbing out") << "kpp dotdot";
        QTest::newRow("preset through a link out") << "kpp link";
        QTest::newRow("preset not .kpp") << "kpp suffix";
        QTest::newRow("preview not .png") << "png suffix";
        QTest::newRow("preview outside the painter folder") << "png outside";
        QTest::newRow("preset relative") << "kpp relative";
        QTest::newRow("unwritable preset (a folder)") << "kpp folder";
        QTest::newRow("unwritable preview (parent is a file)") << "png parent file";
    }

    void failures()
    {
        QFETCH(QString, failure);
        const QString painter = painterFolder();
        // Lies beside the painter folder, not in it, so a path into it leaves the permitted tree.
        const QString outside = m_temp.file(QStringLiteral("outside%1").arg(m_round));
        QDir().mkpath(outside);
        Controller c = loadedController(painter);
        RecordingCallback callback;
        c->setBrushPreviewCallback(&callback);
        QVariantMap params = request(painter, saveTip(painter, "tip.png", rampTip(40, 20)), 0);
        // An earlier preview stays as it was when the preset cannot be written.
        QDir().mkpath(painter + "/custom");
        QFile earlier(painter + "/custom/brush_a.png");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();

        if (failure == "tip missing") {
            params["custom_brush"] = QVariant(QString(painter + "/brushtips/none.png"));
        } else if (failure == "tip outside") {
            rampTip(20, 20).save(outside + "/tip.png");
            params["custom_brush"] = QVariant(QString(outside + "/tip.png"));
        } else if (failure == "tip nested") {
            QDir().mkpath(painter + "/brushtips/sub");
            rampTip(20, 20).save(painter + "/brushtips/sub/tip.png");
            params["custom_brush"] = QVariant(QString(painter + "/brushtips/sub/tip.png"));
        } else if (failure == "tip garbage") {
            QFile f(painter + "/brushtips/bad.png");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all");
            f.close();
            params["custom_brush"] = QVariant(QString(f.fileName()));
        } else if (failure == "tip huge") {
            // Small on disk, too large once decoded: refused from its header.
            QImage wide(4097, 2, QImage::Format_Mono);
            wide.fill(0);
            QVERIFY(wide.save(painter + "/brushtips/wide.png"));
            params["custom_brush"] = QVariant(QString(painter + "/brushtips/wide.png"));
        } else if (failure == "tip heavy") {
            // Starts with the bytes of a valid PNG and is then stretched to 33 MiB, so only its
            // size on disk breaks the rule.
            QFile f(painter + "/brushtips/heavy.png");
            QVERIFY(f.open(QIODevice::WriteOnly));
            QFile tip(painter + "/brushtips/tip.png");
            QVERIFY(tip.open(QIODevice::ReadOnly));
            f.write(tip.readAll());
            f.resize(33 * 1024 * 1024);
            f.close();
            params["custom_brush"] = QVariant(QString(f.fileName()));
        } else if (failure == "kpp outside") {
            params["custom_save_kpp"] = QVariant(QString(outside + "/brush_a.kpp"));
        } else if (failure == "kpp dotdot") {
            // The two steps up cancel custom and the painter folder, so the file would land
            // directly in the temporary folder. The path still begins with the painter folder, so
            // comparing prefixes would not catch it.
            params["custom_save_kpp"] = QVariant(QString(painter + "/custom/../../brush_a.kpp"));
        } else if (failure == "kpp link") {
            // The path has no dots and stays under the painter folder as text; only following the
            // link shows that it ends in the outside folder.
            QVERIFY(QFile::link(outside, painter + "/custom/out"));
            params["custom_save_kpp"] = QVariant(QString(painter + "/custom/out/brush_a.kpp"));
        } else if (failure == "kpp suffix") {
            params["custom_save_kpp"] = QVariant(QString(painter + "/custom/brush_a.json"));
        } else if (failure == "png suffix") {
            params["preview_file"] = QVariant(QString(painter + "/custom/brush_b.jpg"));
        } else if (failure == "png outside") {
            params["preview_file"] = QVariant(QString(outside + "/brush_b.png"));
        } else if (failure == "kpp relative") {
            params["custom_save_kpp"] = QVariant(QString("custom/brush_a.kpp"));
        } else if (failure == "kpp folder") {
            // A folder already holds the preset's name, which is why the check below asks isFile()
            // and not exists().
            QVERIFY(QDir().mkpath(painter + "/custom/brush_a.kpp"));
        } else if (failure == "png parent file") {
            // The preset path is valid here and only the preview must fail, so the later check
            // also proves that no preset is left behind without its preview.
            QFile f(painter + "/custom/afile");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            params["preview_file"] = QVariant(QString(painter + "/custom/afile/brush_b.png"));
        }
        // Taken after the controller is loaded and before the command, so a refused build that
        // changed even one brush parameter shows up.
        const QVariantMap before = c->getBrushParams();
        c->brushCommand(params, 1, QStringLiteral("custom_brush"));
        QCoreApplication::processEvents();
        QCOMPARE(callback.calls.size(), 0);
        QCOMPARE(c->getBrushParams(), before);
        QVERIFY(!QFileInfo(painter + "/custom/brush_a.kpp").isFile());
        QVERIFY(!QFileInfo(outside + "/brush_a.kpp").exists());
        QVERIFY(!QFileInfo(outside + "/brush_b.png").exists());
        QVERIFY(!QFileInfo(painter + "/brush_a.kpp").exists());
        QVERIFY(!QFileInfo(m_temp.file("brush_a.kpp")).exists());
        QVERIFY(!QFileInfo(painter + "/custom/brush_b.png").exists());
        // Most rows keep this file as their preview path, so its old bytes show that a refused
        // build neither truncates nor replaces it.
        QFile check(painter + "/custom/brush_a.png");
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("earlier"));
    }
};

VMC_TEST_CLASS(TestKvCustomBrush)

#include "tst_kvcustombrush.moc"
