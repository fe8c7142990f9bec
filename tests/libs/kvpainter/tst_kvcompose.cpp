/*
 * Paints each blend operation over a fixed set of backdrops, colours and opacities, and compares
 * the pixels with two outside implementations. initTestCase(), which QtTest runs first, does the
 * painting through paintRow() and records inputs and results in two parallel lists. One test sends
 * the whole list to a Python script, the other checks the opaque cases against ImageMagick;
 * neither paints anything itself. Dissolve at partial opacity is random, so it has a separate test
 * with its own controller and fixed seeds.
 */
#include "ImageTarget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

using namespace kvtest;

namespace {

// Cases refer to these by index. paintRow() and initTestCase() count on exactly seven entries, and
// ImageMagick is compared on the three with alpha 255.
const QVector<QRgb> kBackdrops = {qRgba(0, 0, 0, 255),      qRgba(255, 255, 255, 255), qRgba(200, 100, 50, 255),
                                  qRgba(30, 160, 220, 128), qRgba(128, 128, 128, 64),  qRgba(255, 255, 255, 0),
                                  qRgba(10, 240, 90, 200)};
// Shares its index with kBackdrops, so it must have seven entries as well.
const QVector<int> kGrayBackdrops = {0, 255, 100, 30, 128, 200, 64};
const QVector<QColor> kColours = {QColor(0, 0, 0),    QColor(255, 255, 255), QColor(255, 0, 0), QColor(128, 128, 128),
                                  QColor(64, 200, 32), QColor(250, 128, 5),  QColor(0, 0, 255)};
// 1.0 must stay in the list: the ImageMagick test selects its cases by comparing with exactly that
// value.
const QVector<double> kAlphas = {1.0, 0.5, 0.2};

// The names go unchanged to the brush setting and to the Python script, so the mixture of spaces
// and underscores has to stay as it is.
const QStringList &operationNames()
{
    static const QStringList names = {
        "normal",       "dissolve",  "erase",        "darken",    "lighten",     "multiply",  "screen",
        "burn",         "dodge",     "linear_burn",  "linear_dodge", "darker color", "lighter color", "overlay",
        "hard_light",   "soft_light", "linear light", "vivid_light", "pin_light",  "hard mix",  "diff",
        "exclusion",    "subtract",  "divide",       "hue",       "saturation",  "color",     "inc_luminosity"};
    return names;
}

// The modes ImageMagick composes with the same per-channel formula (checked on opaque pixels).
const QMap<QString, QString> &imageMagickModes()
{
    // Keys must be spelled as in operationNames(), or no case matches them; values are given to
    // convert's -compose. These 20 modes and the 8 listed as skipped in the test make up the 28
    // operations.
    static const QMap<QString, QString> modes = {
        {"normal", "Over"},           {"darken", "Darken"},         {"lighten", "Lighten"},
        {"multiply", "Multiply"},     {"screen", "Screen"},         {"burn", "ColorBurn"},
        {"dodge", "ColorDodge"},      {"linear_burn", "LinearBurn"}, {"linear_dodge", "LinearDodge"},
        {"overlay", "Overlay"},       {"hard_light", "HardLight"},  {"linear light", "LinearLight"},
        {"vivid_light", "VividLight"}, {"pin_light", "PinLight"},   {"hard mix", "HardMix"},
        {"diff", "Difference"},       {"exclusion", "Exclusion"},   {"soft_light", "SoftLight"},   {"subtract", "Minus_Src"},
        {"divide", "Divide_Src"}};
    return modes;
}

// Holds indices instead of colours, because `gray` decides whether `backdrop` points into
// kGrayBackdrops or kBackdrops.
struct Case
{
    QString op;
    int backdrop;
    int colour;
    double alpha;
    bool gray;
};

// A gray result travels in the red channel, where paintRow() puts it, and becomes an array of one
// number; colour pixels give four, alpha last.
QJsonArray bytesOf(QRgb p, bool gray)
{
    if (gray)
        return QJsonArray{qRed(p)};
    return QJsonArray{qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
}

} // namespace

class TestKvCompose : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_temp;
    // Our result per case, in case order.
    QVector<Case> m_cases;
    // Entry i belongs to m_cases[i]; both lists grow together in initTestCase() and are not
    // changed afterwards.
    QVector<QRgb> m_results;

    // One stroke fully covering a row of the seven backdrops.
    QVector<QRgb> paintRow(IKvControllerApi &c, const QString &op, const QColor &colour, double alpha, bool gray)
    {
        // One pixel per backdrop, so a single stroke yields seven results.
        QImage row(7, 1, gray ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
        for (int i = 0; i < 7; ++i) {
            if (gray)
                row.scanLine(0)[i] = uchar(kGrayBackdrops[i]);
            else
                row.setPixel(i, 0, kBackdrops[i]);
        }
        TargetScene s(row);
        // Sets just what differs between cases; radius and hardness come from initTestCase(). With
        // a radius of 100, a press at the middle of the row reaches well past both ends.
        setBrush(c, {{"compositeOp", op}, {"color", colour}, {"opacity", alpha}});
        // The calls run in this order and stop at the first failure. The empty list then fails the
        // caller's size check, since QVERIFY cannot be used in a function that returns a value.
        if (!c.attachTarget(s.target) || !press(c, QPointF(3.5, 0.5)) || !release(c))
            return {};
        c.detachTarget(s.target);
        QVector<QRgb> out;
        for (int i = 0; i < 7; ++i)
            out.append(gray ? qRgb(s.target->image.scanLine(0)[i], 0, 0) : s.target->image.pixel(i, 0));
        return out;
    }

private slots:
    // Per format, 27 operations with 7 colours and 3 opacities, plus dissolve with 7 colours at
    // full opacity, make 574 strokes. With 7 backdrops and 2 formats that is 8036 cases. If a
    // check fails here, QtTest does not run the tests that depend on the lists.
    void initTestCase()
    {
        Controller c = loadedController(m_temp.file(QStringLiteral("painter")));
        setBrush(*c, {{"radius", 100}, {"hardness", 1.0}});
        for (bool gray : {false, true})
            for (const QString &op : operationNames())
                for (int colour = 0; colour < kColours.size(); ++colour)
                    for (double alpha : kAlphas) {
                        // Dissolve is random below full alpha; its pattern is tested on its own.
                        if (op == "dissolve" && alpha < 1.0)
                            continue;
                        const QVector<QRgb> row = paintRow(*c, op, kColours[colour], alpha, gray);
                        QCOMPARE(row.size(), 7);
                        for (int b = 0; b < 7; ++b) {
                            m_cases.append({op, b, colour, alpha, gray});
                            m_results.append(row[b]);
                        }
                    }
    }

    // 28 operations x 7 backdrops x 7 colours x 3 alphas, straight ARGB32 and Grayscale8,
    // against the pure-Python reference.
    void operationsMatchTheReference()
    {
        const QString script = fixture(QStringLiteral("blend_ref.py"));
        QVERIFY(QFileInfo::exists(script));
        QJsonArray cases;
        for (const Case &k : m_cases) {
            const QColor &c = kColours[k.colour];
            // Each case is sent as operation, backdrop, colour, opacity and gray flag; the
            // backdrop has one number for gray and four otherwise.
            cases.append(QJsonArray{k.op,
                                    k.gray ? QJsonArray{kGrayBackdrops[k.backdrop]} : bytesOf(kBackdrops[k.backdrop], false),
                                    QJsonArray{c.red(), c.green(), c.blue()}, k.alpha, k.gray});
        }
        QProcess python;
        python.start(QStringLiteral("python3"), {script});
        QVERIFY(python.waitForStarted(30000));
        python.write(QJsonDocument(QJsonObject{{"cases", cases}}).toJson(QJsonDocument::Compact));
        // Signals end of input; a script that reads its input to the end would otherwise wait
        // until the timeout.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(120000));
        QCOMPARE(python.exitCode(), 0);
        const QJsonArray expected = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        // Answers are matched to cases by position, so the counts must agree. Output that is not
        // valid JSON parses to an empty array and fails here too.
        QCOMPARE(expected.size(), m_cases.size());
        int failures = 0;
        for (int i = 0; i < m_cases.size(); ++i) {
            const Case &k = m_cases[i];
            const QJsonArray want = expected[i].toArray();
            const QJsonArray got = bytesOf(m_results[i], k.gray);
            for (int ch = 0; ch < want.size(); ++ch) {
                // One step of rounding difference is allowed per channel, alpha included.
                if (std::abs(want[ch].toInt() - got[ch].toInt()) > 1) {
                    // Counts failing cases, not channels, because the loop breaks at the first bad
                    // one. Just the first ten are printed, but all are counted.
                    if (++failures <= 10)
                        qWarning().noquote() << k.op << (k.gray ? "gray" : "argb") << "backdrop" << k.backdrop
                                             << "colour" << k.colour << "alpha" << k.alpha << "want"
                                             << QJsonDocument(want).toJson(QJsonDocument::Compact) << "got"
                                             << QJsonDocument(got).toJson(QJsonDocument::Compact);
                    break;
                }
            }
        }
        QCOMPARE(failures, 0);
        // 28 x 7 x 7 x 2 is 2744, well under the 8036 recorded, so this catches a list that came
        // out far too short.
        QVERIFY(m_cases.size() > 28 * 7 * 7 * 2);
    }

    // Independent check: ImageMagick on the opaque cases of the modes it computes the same way.
    void opaqueCasesMatchImageMagick()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        QVector<int> opaque;
        for (int b = 0; b < kBackdrops.size(); ++b)
            if (qAlpha(kBackdrops[b]) == 255)
                opaque.append(b);
        // One column per pair of opaque backdrop and colour, 3 x 7 = 21. The column is backdrop
        // position x 7 + colour, so the third backdrop with colour 4 sits at 18.
        const int width = opaque.size() * kColours.size();
        QImage back(width, 1, QImage::Format_ARGB32), source(width, 1, QImage::Format_ARGB32);
        for (int i = 0; i < opaque.size(); ++i)
            for (int c = 0; c < kColours.size(); ++c) {
                back.setPixel(i * kColours.size() + c, 0, kBackdrops[opaque[i]]);
                source.setPixel(i * kColours.size() + c, 0, kColours[c].rgba());
            }
        const QString backPath = m_temp.file("im_back.png"), sourcePath = m_temp.file("im_source.png");
        QVERIFY(back.save(backPath));
        QVERIFY(source.save(sourcePath));
        qInfo() << "compared with ImageMagick:" << imageMagickModes().keys();
        qInfo() << "skipped (ImageMagick has no mode with the same formula): dissolve (random), erase,"
                   " darker color, lighter color, hue, saturation, color, inc_luminosity; and for dodge and"
                   " vivid_light the channels where a black backdrop meets a white brush";
        int compared = 0;
        for (auto it = imageMagickModes().cbegin(); it != imageMagickModes().cend(); ++it) {
            const QString out = m_temp.file("im_" + it.value() + ".png");
            QProcess convert;
            // The order matters: the first image is the backdrop and the second is composed over
            // it. PNG32: forces RGBA output, where convert might otherwise choose a palette or
            // gray file.
            convert.start("convert", {backPath, sourcePath, "-compose", it.value(), "-composite", "PNG32:" + out});
            QVERIFY(convert.waitForFinished(60000));
            QCOMPARE(convert.exitCode(), 0);
            const QImage reference = QImage(out).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(reference.width(), width);
            for (int i = 0; i < m_cases.size(); ++i) {
                const Case &k = m_cases[i];
                if (k.gray || k.op != it.key() || k.alpha != 1.0 || !opaque.contains(k.backdrop))
                    continue;
                // Repeats the column formula used to build the images; indexOf() turns the
                // backdrop's index into its position among the opaque ones.
                const QRgb want = reference.pixel(opaque.indexOf(k.backdrop) * kColours.size() + k.colour, 0);
                const QRgb got = m_results[i];
                // Hides the outer image of the same name; from here on `back` is a single pixel.
                const QRgb back = kBackdrops[k.backdrop];
                const QRgb brush = kColours[k.colour].rgba();
                // Alpha is compared first, outside the channel loop, so the dodge exception below
                // cannot skip it.
                int worst = std::abs(qAlpha(want) - qAlpha(got));
                for (int shift : {16, 8, 0}) {
                    const int b = (back >> shift) & 0xFF, c = (brush >> shift) & 0xFF;
                    // Colour dodge of a black channel by a white one: 0 here (black stays black
                    // first), 1 in ImageMagick. Vivid light goes through the same dodge.
                    if ((k.op == "dodge" || k.op == "vivid_light") && b == 0 && c == 255)
                        continue;
                    worst = std::max(worst, std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)));
                }
                QVERIFY2(worst <= 2, qPrintable(QStringLiteral("%1 backdrop %2 colour %3: ImageMagick %4, ours %5")
                                                    .arg(k.op)
                                                    .arg(k.backdrop)
                                                    .arg(k.colour)
                                                    .arg(want, 8, 16)
                                                    .arg(got, 8, 16)));
                ++compared;
            }
        }
        // Expects 20 x 3 x 7 = 420 comparisons. Without this, a misspelled operation name would
        // match no case and the test would pass unnoticed.
        QCOMPARE(compared, imageMagickModes().size() * opaque.size() * kColours.size());
    }

    void dissolve()
    {
        Controller c = loadedController(m_temp.file(QStringLiteral("painter")));
        // From the centre of a 256 x 256 image the corners are about 181 pixels away, so this
        // radius covers them all and the opacity alone decides which pixels are set.
        setBrush(*c, {{"radius", 1000}, {"hardness", 1.0}, {"compositeOp", "dissolve"}, {"opacity", 0.3},
                      {"color", QColor(Qt::red)}});
        // Sets the seed before the press and paints on a new transparent image each time, so two
        // calls differ in nothing but the seed.
        auto paint = [&](qint64 seed) {
            KvTestHooks hooks;
            hooks.randomSeed = seed;
            kvpainter_setTestHooks(c.get(), hooks);
            TargetScene s(filledImage(256, 256, QImage::Format_ARGB32, 0));
            c->attachTarget(s.target);
            press(*c, QPointF(128, 128));
            release(*c);
            c->detachTarget(s.target);
            return s.target->image;
        };
        const QImage first = paint(7);
        int set = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const QRgb p = first.pixel(x, y);
                if (p != 0u) {
                    // Dissolve turns opacity into a choice per pixel: a touched pixel is fully
                    // opaque red, never partly transparent, and the others stay 0.
                    QCOMPARE(p, qRgba(255, 0, 0, 255));
                    ++set;
                }
            }
        // 65536 is 256 x 256. The tolerance accepts roughly 18350 to 20970 set pixels around the
        // expected 19661, wide enough for the random spread.
        const double share = set / 65536.0;
        QVERIFY2(std::fabs(share - 0.3) < 0.02, qPrintable(QString::number(share)));
        // The same seed must repeat the pattern exactly, and a different one must change it;
        // otherwise the seed could be ignored without notice.
        QCOMPARE(paint(7), first);
        QVERIFY(paint(8) != first);
    }
};

VMC_TEST_CLASS(TestKvCompose)

#include "tst_kvcompose.moc"
