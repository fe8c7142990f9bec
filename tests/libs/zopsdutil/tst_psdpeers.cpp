/*
 * Holds the PSD reader against other programs: ag-psd, ImageMagick, Ghostscript and exiftool write
 * a file for it or read the same one, and the results must agree in pixels and header values. A
 * last test drives the project's command-line tool and checks its output and exit codes. Programs
 * are started through run, and the peer tests skip when theirs are not installed. For ImageMagick,
 * ourComposite and magickComposite produce the two pictures and maxDifference turns them into one
 * number to hold against a tolerance.
 */
#include "PsdFixture.h"
#include "TestMain.h"

#include "codec/ColorConvert.h"
#include "zopsdutil/zopsdutil.h"

#include "qimageex/QImageEx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace psdfixture;

namespace {

// exitCode stays -1 when the program can't be started and is set to -1 when it crashes, so a
// caller only needs to compare it with the code it expects.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString &program, const QStringList &args, const QString &workDir = QString())
{
    Run r;
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!p.waitForStarted(30000))
        return r;
    p.waitForFinished(180000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool have(const char *program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// Largest difference of any channel over the whole picture; -1 when the sizes differ.
int maxDifference(const QImage &a, const QImage &b, bool withAlpha)
{
    if (a.size() != b.size())
        return -1;
    // ARGB32 holds straight alpha in one QRgb per pixel, which the casts below depend on. Pixels
    // (10, 20, 30) and (12, 19, 30) give 2. Two null images have equal sizes and give 0, so
    // callers check for null first.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = qMax(worst, qAbs(qRed(p[col]) - qRed(q[col])));
            worst = qMax(worst, qAbs(qGreen(p[col]) - qGreen(q[col])));
            worst = qMax(worst, qAbs(qBlue(p[col]) - qBlue(q[col])));
            if (withAlpha)
                worst = qMax(worst, qAbs(qAlpha(p[col]) - qAlpha(q[col])));
        }
    }
    return worst;
}

// A null image means opening or reading failed. Passing keep leaves the caller with the parser, to
// ask it for the header, the profile or the error text; the local one is gone when the call
// returns.
QImage ourComposite(const QString &path, CZoPsdParser *keep = nullptr)
{
    CZoPsdParser local;
    CZoPsdParser &parser = keep ? *keep : local;
    if (!parser.openPsd(path))
        return QImage();
    QImageEx image;
    if (!parser.readCompositImage(image))
        return QImage();
    return image;
}

QImage magickComposite(const QString &path, const QStringList &extra = {})
{
    // The [0] picks the first image of the file, the merged picture, and extra sits between input
    // and output because convert works through its arguments in order. The exit code is ignored
    // and a null image is the sign of failure, so an old output is removed first or it could pass
    // for a new one.
    const QString out = path + ".ref.png";
    QStringList args{path + "[0]"};
    args += extra;
    args << "png:" + out;
    // ImageMagick complains about some writers' empty resources yet converts.
    QFile::remove(out);
    run("convert", args);
    return QImage(out);
}

} // namespace

class PsdPeersTest : public QObject
{
    Q_OBJECT

private:
    // One directory serves all tests and data rows and goes away with the test object, so file
    // names have to differ between them.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void agPsdFilesMatchAgPsd()
    {
        if (!have("node"))
            QSKIP("node is not installed");
        const QString js = QStringLiteral(ZOPSD_JS_DIR);
        if (!QFileInfo::exists(js + "/node_modules/ag-psd/package.json"))
            QSKIP("ag-psd is not installed: run npm ci in tests/js");
        // The script leaves three files per fixture in the directory: the PSD or PSB, a .json with
        // the values ag-psd gives for it and an .rgba of raw pixels. Both PSD suffixes are four
        // characters long, so cutting four turns ag_rgb.psd into the shared base ag_rgb.
        const Run r = run("node", {js + "/make_fixtures.js", m_dir.path()});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QStringList files{"ag_rgb.psd", "ag_rgba.psd", "ag_rgba_psb.psb"};
        for (const QString &name : files) {
            const QString file = path(name);
            const QString base = file.left(file.size() - 4);
            QFile jsonFile(base + ".json");
            QVERIFY(jsonFile.open(QIODevice::ReadOnly));
            const QJsonObject theirs = QJsonDocument::fromJson(jsonFile.readAll()).object();
            CZoPsdParser parser;
            const QImage ours = ourComposite(file, &parser);
            QVERIFY2(!ours.isNull(), qPrintable(name + ": " + parser.errorText()));
            QCOMPARE(parser.getPsdSize(), QSize(theirs["width"].toInt(), theirs["height"].toInt()));
            QCOMPARE(parser.getPsdColorMode(), theirs["colorMode"].toInt());
            QCOMPARE(parser.getPsdHeader()->version, name.endsWith(".psb") ? 2 : 1);
            const QJsonArray res = theirs["resolution"].toArray();
            QCOMPARE(parser.getResolution(), QPointF(res[0].toDouble(), res[1].toDouble()));
            const QJsonArray guides = theirs["guides"].toArray();
            const QList<ZO_GuideInfo> ourGuides = parser.getGuideLineInfo();
            QCOMPARE(ourGuides.size(), guides.size());
            for (int i = 0; i < guides.size(); ++i) {
                const QJsonObject g = guides[i].toObject();
                // 0 is a vertical guide and 1 a horizontal one. The peer's location is a double
                // while ours is a whole number, so it is rounded first: 12.5 would become 13.
                QCOMPARE(ourGuides[i].direction, g["direction"].toString() == "vertical" ? 0 : 1);
                QCOMPARE(ourGuides[i].position, int(std::lround(g["location"].toDouble())));
            }
            // ag-psd's composite, straight RGBA: ours must be the same bytes.
            QFile rgba(base + ".rgba");
            QVERIFY(rgba.open(QIODevice::ReadOnly));
            const QByteArray raw = rgba.readAll();
            const QImage argb = ours.convertToFormat(QImage::Format_RGBA8888);
            QByteArray mine;
            for (int y = 0; y < argb.height(); ++y)
                mine.append(reinterpret_cast<const char *>(argb.constScanLine(y)), argb.width() * 4);
            QVERIFY2(mine == raw, qPrintable(name));
        }
    }

    void magickFilesMatchMagick_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("make");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("depth");
        QTest::newRow("layered 8-bit rgb")
            << "im_layers.psd"
            << QStringList{"-size", "48x32", "plasma:fractal", "-seed", "4", "(", "-size", "20x10", "xc:red", ")",
                           "(", "-size", "12x12", "gradient:blue-yellow", ")", "-depth", "8",
                           "-units", "PixelsPerInch", "-density", "150"}
            << 3 << 8;
        // No density is given here, so this row takes the 72 dpi branch of the resolution check.
        QTest::newRow("16-bit grey") << "im_grey16.psd"
                                     << QStringList{"-size", "50x40", "gradient:white-black", "-colorspace", "Gray",
                                                    "-depth", "16"}
                                     << 1 << 16;
        QTest::newRow("psb") << "PSB:" + QStringLiteral("im_big.psb")
                             << QStringList{"-size", "40x30", "gradient:red-green", "-depth", "8", "-units",
                                            "PixelsPerInch", "-density", "96"} << 3 << 8;
        QTest::newRow("cmyk") << "im_cmyk.psd"
                              << QStringList{"-size", "40x30", "gradient:orange-navy", "-colorspace", "CMYK", "-depth", "8",
                                             "-units", "PixelsPerInch", "-density", "200"}
                              << 4 << 8;
    }

    void magickFilesMatchMagick()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, make);
        QFETCH(int, mode);
        QFETCH(int, depth);
        if (!have("convert") || !have("identify"))
            QSKIP("ImageMagick is not installed");
        QString target = name;
        QString file = path(name);
        // The prefix makes ImageMagick write a PSB and isn't part of the file name: PSB:im_big.psb
        // is stored as im_big.psb, while the command still gets PSB: before the full path.
        if (name.startsWith("PSB:")) {
            file = path(name.mid(4));
            target = "PSB:" + file;
        } else {
            target = file;
        }
        QStringList args = make;
        args << target;
        const Run made = run("convert", args);
        QVERIFY2(made.exitCode == 0, made.err.constData());

        CZoPsdParser parser;
        const QImage ours = ourComposite(file, &parser);
        QVERIFY2(!ours.isNull(), qPrintable(parser.errorText()));
        QCOMPARE(parser.getPsdColorMode(), mode);
        QCOMPARE(parser.getPsdHeader()->depth, depth);
        const QImage theirs = magickComposite(file);
        QVERIFY(!theirs.isNull());
        // -1 means the sizes differ, so the lower bound matters as much as the tolerance of one
        // step per channel.
        const int diff = maxDifference(ours, theirs, true);
        QVERIFY2(diff >= 0 && diff <= 1, qPrintable(QString::number(diff)));

        const Run id = run("identify", {"-format", "%w %h %x %y\\n", file + "[0]"});
        QCOMPARE(id.exitCode, 0);
        const QStringList f = QString::fromLatin1(id.out).split(' ');
        QCOMPARE(parser.getPsdSize(), QSize(f.value(0).toInt(), f.value(1).toInt()));
        // Without a density ImageMagick stores 1/65536 dpi, which reads as 72.
        const double dpi = f.value(2).toDouble();
        QCOMPARE(parser.getResolution().x(), dpi < 1.0 ? 72.0 : dpi);
    }

    void ghostscriptCmykMatchesMagickWithTheProfile()
    {
        if (!have("gs") || !have("convert") || !have("exiftool"))
            QSKIP("ghostscript, ImageMagick or exiftool is not installed");
        const QString ps = path("cmyk.ps");
        QFile f(ps);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The page mixes colours given as RGB, CMYK and grey, so the device's own conversions are
        // in the picture too. PostScript counts 72 points to the inch and the run below uses -r72,
        // so 64 by 48 points become 64 by 48 pixels.
        f.write("%!PS\n<< /PageSize [64 48] >> setpagedevice\n"
                "1 0 0 setrgbcolor 0 0 32 48 rectfill\n0 0.5 1 0 setcmykcolor 32 0 32 24 rectfill\n"
                "0.2 setgray 32 24 32 24 rectfill\n0.3 0.9 0.1 0.05 setcmykcolor 4 4 10 10 rectfill\nshowpage\n");
        f.close();
        const QString file = path("gs.psd");
        const Run g = run("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=psdcmyk", "-r72", "-o", file, ps});
        QVERIFY2(g.exitCode == 0, g.err.constData());

        CZoPsdParser parser;
        const QImage ours = ourComposite(file, &parser);
        QVERIFY2(!ours.isNull(), qPrintable(parser.errorText()));
        QCOMPARE(parser.getPsdColorMode(), 4);
        QVERIFY(!parser.getIccProfile().isEmpty());

        // The reference: the profile as exiftool extracts it, converted by ImageMagick.
        const Run icc = run("exiftool", {"-b", "-ICC_Profile", file});
        QCOMPARE(icc.out, parser.getIccProfile());
        QFile cmykIcc(path("gs.icc"));
        QVERIFY(cmykIcc.open(QIODevice::WriteOnly));
        cmykIcc.write(icc.out);
        cmykIcc.close();
        QFile srgb(path("srgb.icc"));
        QVERIFY(srgb.open(QIODevice::WriteOnly));
        srgb.write(zopsd::ColorConvert::srgbProfile());
        srgb.close();
        // The last -profile does the conversion to sRGB, so the compensation and the intent have
        // to stand before it. Alpha is left out of the comparison, and a difference of two steps
        // per channel is allowed.
        const QImage theirs = magickComposite(file, {"-profile", path("gs.icc"), "-black-point-compensation",
                                                     "-intent", "Perceptual", "-profile", path("srgb.icc")});
        QVERIFY(!theirs.isNull());
        const int diff = maxDifference(ours, theirs, false);
        QVERIFY2(diff >= 0 && diff <= 2, qPrintable(QString::number(diff)));
    }

    void thumbnailsMatchExiftool_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("1036") << 1036;
        QTest::newRow("1033 in BGR") << 1033;
    }

    void thumbnailsMatchExiftool()
    {
        QFETCH(int, id);
        if (!have("exiftool"))
            QSKIP("exiftool is not installed");
        QImage picture(40, 24, QImage::Format_RGB32);
        // Each channel has its own gradient, so swapped red and blue would show. The values stay
        // in range: red reaches 39 * 6 = 234, green 23 * 10 = 230, and blue falls from 200 to 200
        // - 39 * 4 = 44.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(x, y, qRgb(x * 6, y * 10, 200 - x * 4));
        Doc doc;
        doc.planes = {plane8(doc, 1), plane8(doc, 2), plane8(doc, 3)};
        doc.resources.append({id, thumbnail(jpeg(picture), 40, 24)});
        const QString file = path(QStringLiteral("thumb%1.psd").arg(id));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(build(doc));
        f.close();

        const Run ex = run("exiftool", {"-b", id == 1033 ? "-PhotoshopBGRThumbnail" : "-PhotoshopThumbnail", file});
        QCOMPARE(ex.exitCode, 0);
        // Both sides decode the same stored JPEG, so its loss cancels out and the difference has
        // to be 0; comparing with picture would not allow that.
        QImage theirs = QImage::fromData(ex.out, "jpeg").convertToFormat(QImage::Format_RGB32);
        QVERIFY(!theirs.isNull());
        // exiftool hands out the stored JPEG as it is, and resource 1033 keeps red and blue
        // swapped, so the reference is swapped back here.
        if (id == 1033)
            theirs = theirs.rgbSwapped();
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        QImageEx thumb;
        QVERIFY(parser.readThumbnail(thumb));
        QCOMPARE(maxDifference(thumb, theirs, true), 0);
    }

    void toolSpeaksPlainly()
    {
        const QString tool = QStringLiteral(ZOPSD_TOOL);
        Doc doc;
        doc.planes = {plane8(doc, 40), plane8(doc, 50), plane8(doc, 60)};
        // PSD stores guide positions in 1/32 pixel, so 64 has to come out as 64 / 32 = 2 in the
        // dump.
        doc.resources.append({1032, guides({{64, 1}})});
        const QString file = path("plain.psd");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(build(doc));
        f.close();

        const Run dump = run(tool, {"dump", file});
        QCOMPARE(dump.exitCode, 0);
        const QJsonObject o = QJsonDocument::fromJson(dump.out).object();
        QCOMPARE(o["width"].toInt(), 4);
        QCOMPARE(o["colorModeName"].toString(), QStringLiteral("rgb"));
        QCOMPARE(o["guides"].toArray().first().toObject()["position"].toInt(), 2);

        const Run composite = run(tool, {"composite", file, path("plain.png")});
        QCOMPARE(composite.exitCode, 0);
        QCOMPARE(QImage(path("plain.png")).pixel(0, 0), qRgb(40, 50, 60));

        // A readable file without a thumbnail exits with 3, while the refused file below exits
        // with 2, so a script can tell the two apart.
        const Run thumb = run(tool, {"thumb", file, path("t.png")});
        QCOMPARE(thumb.exitCode, 3);
        QVERIFY(thumb.err.contains("has no thumbnail"));

        QFile bad(path("bad.psd"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The channel count sits at offset 12, after the 4-byte signature, the 2-byte version and
        // 6 reserved bytes. The format allows at most 56, so 57 has to be refused, with a message
        // of exactly one line.
        bad.write(build(doc).replace(12, 2, be16(57)));
        bad.close();
        const Run refused = run(tool, {"dump", path("bad.psd")});
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(refused.err.count('\n'), 1);
        QVERIFY(refused.err.contains("channel count 57"));
    }
};

VMC_TEST_CLASS(PsdPeersTest)
#include "tst_psdpeers.moc"
