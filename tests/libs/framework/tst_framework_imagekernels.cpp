// The pixel kernels against values worked out by hand on small pictures, and
// against ImageMagick where it computes the same thing.

#include "TestMain.h"

#include "framework/ImageKernels.h"

#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// ARGB32 stores colours unpremultiplied, so a colour with alpha below 255 reads back exactly as
// given, which the alpha checks in perPixel rely on.
QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// One pixel high, so in a blur every vertical tap lands on the same row and only the horizontal
// pass changes levels.
QImage row(const QVector<QRgb> &pixels)
{
    QImage image(pixels.size(), 1, QImage::Format_ARGB32);
    for (int x = 0; x < pixels.size(); ++x)
        image.setPixel(x, 0, pixels.at(x));
    return image;
}

// An opaque picture with edges, gradients and fine detail.
QImage photoLike(int w, int h)
{
    // Red is a ramp that falls back to 0 after 255, green a checkerboard of 20 and 220 in cells 5
    // wide and 7 high, and blue a product that varies faster away from the origin. The picture is
    // the same on each call, so results can be compared pixel by pixel.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, ((x / 5 + y / 7) % 2) * 200 + 20, (x * y) % 251));
    return image;
}

// The Gaussian worked out plainly in doubles: taps to 3 sigma, rows then
// columns, the picture's edge pixels repeated outwards.
QImage referenceGaussian(const QImage &source, double sigma)
{
    const QImage in = source.convertToFormat(QImage::Format_RGB32);
    const int w = in.width(), h = in.height();
    // Sigma 2 gives radius 6 and 13 taps; sigma 2.5 gives 7.5, rounded up to 8.
    const int radius = int(std::ceil(3.0 * sigma));
    std::vector<double> taps(size_t(2 * radius + 1));
    double sum = 0;
    for (int k = -radius; k <= radius; ++k)
        sum += taps[size_t(k + radius)] = std::exp(-double(k) * k / (2 * sigma * sigma));
    // Cutting the tails and sampling the curve leave a sum other than 1. Dividing by it keeps a
    // flat area at its own level.
    for (double &t : taps)
        t /= sum;
    // Three doubles per pixel hold the row pass unrounded, so the reference rounds only once, at
    // the very end.
    std::vector<double> across(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                for (int k = -radius; k <= radius; ++k) {
                    // Clamping the column repeats the first and last pixel: at x = 0 with radius
                    // 6, six taps fall outside and all read column 0.
                    const QRgb p = in.pixel(std::clamp(x + k, 0, w - 1), y);
                    v += taps[size_t(k + radius)] * (c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p));
                }
                across[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = v;
            }
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int level[3];
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                for (int k = -radius; k <= radius; ++k)
                    v += taps[size_t(k + radius)] * across[(size_t(std::clamp(y + k, 0, h - 1)) * size_t(w) + size_t(x)) * 3 + size_t(c)];
                // The taps are positive and sum to 1, so the value stays within 0..255 apart from
                // a tiny floating-point error, which rounding removes. No clamp is needed before
                // qRgb.
                level[c] = int(std::lround(v));
            }
            out.setPixel(x, y, qRgb(level[0], level[1], level[2]));
        }
    return out;
}

// Walks the size of a, so b must be at least as large; the caller compares sizes first. Alpha is
// not compared.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// Converting first makes the result independent of the format a kernel leaves behind. An RGB32
// pixel comes back with alpha 255 and so equals a qRgb value.
QRgb at(const QImage &image, int x, int y)
{
    return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, or once if there
// is none. The kernels change the picture in place and return whether they did the work, so most
// cases check both the return value and the pixels.
class TestImageKernels : public QObject
{
    Q_OBJECT

private slots:
    void perPixel_data()
    {
        // The number picks a case in the switch of perPixel, so the two lists must be changed
        // together.
        QTest::addColumn<int>("kernel");
        QTest::addColumn<QRgb>("in");
        QTest::addColumn<QRgb>("out");
        // The three grey rows fit whole weights of 77, 150 and 29 out of 256: 255 * 77 / 256 =
        // 76.7, 255 * 150 / 256 = 149.4 and 255 * 29 / 256 = 28.9, each rounded. Plain 0.587 for
        // green would give 149.7 and so 150, not 149.
        QTest::newRow("grey of red") << 0 << qRgba(255, 0, 0, 255) << qRgba(77, 77, 77, 255);
        QTest::newRow("grey of green keeps alpha") << 0 << qRgba(0, 255, 0, 40) << qRgba(149, 149, 149, 40);
        QTest::newRow("grey of blue") << 0 << qRgba(0, 0, 255, 255) << qRgba(29, 29, 29, 255);
        QTest::newRow("invert") << 1 << qRgba(10, 20, 30, 40) << qRgba(245, 235, 225, 40);
        // 0.2 * 255 = 51 is the highest input that maps to black; 30 and 0 lie below it and clamp
        // to 0.
        QTest::newRow("levels 0.2..0.8, low end") << 2 << qRgba(51, 30, 0, 255) << qRgba(0, 0, 0, 255);
        // 128 is 0.502 of full scale, and (0.502 - 0.2) / 0.6 = 0.503 gives 128 again. 204 is
        // exactly 0.8 and reaches 255; 255 lies above the range and clamps.
        QTest::newRow("levels 0.2..0.8, middle and top") << 2 << qRgba(128, 204, 255, 255) << qRgba(128, 255, 255, 255);
        // The light colour passed in has alpha 255, yet 90 is expected: the pixel keeps its own
        // alpha.
        QTest::newRow("binarize at 128") << 3 << qRgba(200, 200, 200, 90) << qRgba(255, 255, 255, 90);
        // All three channels are below 128, so black is right whichever way they are weighted into
        // one level.
        QTest::newRow("binarize below") << 3 << qRgba(100, 120, 127, 255) << qRgba(0, 0, 0, 255);
        QTest::newRow("hue turned by 120 degrees") << 4 << qRgba(255, 0, 0, 255) << qRgba(0, 255, 0, 255);
        // Red has lightness 0.5 and the wash colour (0, 0, 128) about 0.25. Taking only the hue
        // gives blue at lightness 0.5, which is (0, 0, 255); taking the lightness too, as in the
        // next row, gives (0, 0, 128).
        QTest::newRow("wash of hue only keeps lightness") << 5 << qRgba(255, 0, 0, 255) << qRgba(0, 0, 255, 255);
        QTest::newRow("wash with lightness reaches the colour") << 6 << qRgba(255, 0, 0, 255)
                                                                 << qRgba(0, 0, 128, 255);
    }

    void perPixel()
    {
        QFETCH(int, kernel);
        QFETCH(QRgb, in);
        QFETCH(QRgb, out);
        QImage image = filled(3, 2, in);
        // Starts false so that a row whose number has no case below fails instead of passing
        // untested.
        bool ok = false;
        switch (kernel) {
        case 0: ok = ImageKernels::grey(image); break;
        case 1: ok = ImageKernels::invert(image); break;
        case 2: {
            const ImageKernels::Levels same;
            // The first argument acts on all three channels, as the expected values show; the
            // default-constructed Levels in the other places must leave them as they are.
            ok = ImageKernels::levels(image, ImageKernels::Levels{0.2, 1.0, 0.8, 0.0, 1.0}, same, same, same);
            break;
        }
        case 3: ok = ImageKernels::binarize(image, 128, 0xFF000000u, 0xFFFFFFFFu); break;
        case 4: ok = ImageKernels::hsl(image, 120, 0, 0); break;
        case 5: ok = ImageKernels::colorize(image, QColor(0, 0, 128), 0, 100); break;
        case 6: ok = ImageKernels::colorize(image, QColor(0, 0, 128), 2, 100); break;
        }
        QVERIFY(ok);
        // The last pixel of the last row, so a loop that stops one column or one row short is
        // caught.
        QCOMPARE(at(image, 2, 1), out);
    }

    // On a 201 x 121 black picture (centre 100, 60) with a 4-pixel red fade: a
    // point well inside the shape keeps its colour, a point past its outline turns red.
    void fadeBorderShapes_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QPoint>("kept");
        QTest::addColumn<QPoint>("coloured");
        QTest::newRow("picture's rectangle") << 0 << QPoint(10, 60) << QPoint(0, 60);
        // The second point is 42 right and 42 down, 59.4 from the centre. A circle as high as the
        // picture has a radius of about 60, so the point lies in the 4-pixel fade and is only
        // partly red.
        QTest::newRow("circle") << 1 << QPoint(150, 60) << QPoint(142, 102);
        // The star and the heart use the same two points in opposite roles, so either shape drawn
        // upside down fails.
        QTest::newRow("star, point up") << 2 << QPoint(100, 15) << QPoint(100, 90);
        QTest::newRow("heart, tip down") << 3 << QPoint(100, 90) << QPoint(100, 15);
        QTest::newRow("diamond") << 4 << QPoint(50, 60) << QPoint(10, 10);
        // 42 away on both axes is inside a square of half-side 60, though the circle colours that
        // point; 70 to the right is outside it. The ellipse row keeps that second point, since an
        // ellipse spans the full width.
        QTest::newRow("square") << 5 << QPoint(142, 102) << QPoint(170, 60);
        QTest::newRow("ellipse") << 6 << QPoint(170, 60) << QPoint(100, 118);
    }

    void fadeBorderShapes()
    {
        QFETCH(int, shape);
        QFETCH(QPoint, kept);
        QFETCH(QPoint, coloured);
        QImage image = filled(201, 121, qRgb(0, 0, 0));
        QVERIFY(ImageKernels::fadeBorder(image, QColor(255, 0, 0), 4, shape));
        QCOMPARE(at(image, 100, 60), qRgb(0, 0, 0));
        QCOMPARE(at(image, kept.x(), kept.y()), qRgb(0, 0, 0));
        // Any red at all is enough, because some of the points lie within the fade and not beyond
        // it.
        QVERIFY(qRed(at(image, coloured.x(), coloured.y())) > 0);
        // Black and red both have green 0, so every mix of them must have it too.
        QCOMPARE(qGreen(at(image, coloured.x(), coloured.y())), 0);
    }

    // Flat areas of any colour turn white; an edge leaves a dark grey stroke.
    void pencilSketchDrawsEdges()
    {
        QImage image = filled(40, 20, qRgb(200, 30, 30));
        for (int y = 0; y < 20; ++y)
            for (int x = 20; x < 40; ++x)
                image.setPixel(x, y, qRgb(20, 20, 160));
        QVERIFY(ImageKernels::pencilSketch(image, 3));
        // Both flat probes are 18 pixels from the nearest pixel of the other colour, out of reach
        // of the stroke.
        QCOMPARE(at(image, 2, 10), qRgb(255, 255, 255));
        QCOMPARE(at(image, 37, 10), qRgb(255, 255, 255));
        // Column 20 is the first one of the right half, directly on the edge.
        const QRgb stroke = at(image, 20, 10);
        QVERIFY(qRed(stroke) < 200);
        QCOMPARE(qRed(stroke), qBlue(stroke));
        QVERIFY(!ImageKernels::pencilSketch(image, -1));
        QVERIFY(!ImageKernels::pencilSketch(image, ImageKernels::kMaxPencilStrength + 1));
    }

    void fadeBorderRefusesUnknownShapes()
    {
        QImage image = filled(9, 9, qRgb(0, 0, 0));
        const QImage before = image;
        QVERIFY(!ImageKernels::fadeBorder(image, Qt::red, 2, -1));
        // Shapes are numbered from 0, so the count itself is the first number that must be
        // refused.
        QVERIFY(!ImageKernels::fadeBorder(image, Qt::red, 2, ImageKernels::kBorderShapes));
        // QImage copies share their pixels until one is written to, so the copy still holds the
        // old picture if a kernel writes before refusing.
        QCOMPARE(image, before);
    }

    // A white dot: the centre keeps w0^2 of it (sigma 1: w0 = 0.39905, 255 * w0^2 = 40.6).
    void gaussianOfADot()
    {
        QImage image = filled(21, 21, qRgb(0, 0, 0)).convertToFormat(QImage::Format_RGB32);
        image.setPixel(10, 10, qRgb(255, 255, 255));
        QVERIFY(ImageKernels::gaussianBlur(image, 1.0));
        // 40.6 rounds to 41; the margin of one level leaves room for the rounding of two passes.
        QVERIFY(std::abs(qRed(at(image, 10, 10)) - 41) <= 1);
        // Symmetric, and nothing past three sigma.
        QCOMPARE(at(image, 9, 10), at(image, 11, 10));
        // Two up against two left: the column pass must weigh its neighbours just as the row pass
        // does.
        QCOMPARE(at(image, 10, 8), at(image, 8, 10));
        // Sigma 1 gives radius 3, and this pixel is 4 away, so it must be exactly 0 and not merely
        // small.
        QCOMPARE(qRed(at(image, 14, 10)), 0);
        QCOMPARE(image.format(), QImage::Format_RGB32);
    }

    // The blur is worked in bands of rows, each with the rows of its
    // neighbours it needs: whatever the picture's height against the bands
    // and the radius, and however many workers, it is the plain Gaussian.
    void gaussianInBandsIsThePlainGaussian_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<int>("workers");
        // With one row, or with 4 rows against a radius of 9, column taps run past the top and
        // bottom at once.
        QTest::newRow("one row") << 40 << 1 << 2.0 << -1;
        QTest::newRow("fewer rows than the radius") << 30 << 4 << 3.0 << -1;
        QTest::newRow("one band, one thread") << 37 << 29 << 1.5 << 0;
        // With bands of 16 rows, the limit that rowBands checks, 301 rows make 18 full bands and
        // one of 13, and the 257 rows of the next case leave a last band of a single row.
        QTest::newRow("bands and a short last one") << 23 << 301 << 2.0 << 3;
        QTest::newRow("radius beside short bands") << 19 << 257 << 5.0 << -1;
        QTest::newRow("tall, every core") << 9 << 1003 << 1.0 << -1;
    }

    void gaussianInBandsIsThePlainGaussian()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, sigma);
        QFETCH(int, workers);
        const QImage source = photoLike(width, height);
        QImage ours = source;
        ImageKernels::Control control;
        control.workers = workers;
        QVERIFY(ImageKernels::gaussianBlur(ours, sigma, control));
        QCOMPARE(ours.size(), source.size());
        // Fixed-point taps round each pass by at most half a level.
        QVERIFY2(largestDifference(ours, referenceGaussian(source, sigma)) <= 1,
                 qPrintable(QString::number(largestDifference(ours, referenceGaussian(source, sigma)))));
        // The same result on one thread.
        QImage single = source;
        // Here 0 workers means that the calling thread does all the work.
        ImageKernels::Control one;
        one.workers = 0;
        QVERIFY(ImageKernels::gaussianBlur(single, sigma, one));
        // Exact equality, unlike the margin of one level against the reference: how the rows are
        // shared out must not affect the rounding.
        QCOMPARE(single, ours);
    }

    void blursKeepAFlatPicture_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("gaussian") << 0;
        QTest::newRow("box") << 1;
        QTest::newRow("three boxes") << 2;
    }

    void blursKeepAFlatPicture()
    {
        QFETCH(int, kind);
        QImage image = filled(37, 19, qRgba(100, 150, 200, 255));
        // The third argument of boxBlur is the number of passes, 1 or 3.
        const bool ok = kind == 0 ? ImageKernels::gaussianBlur(image, 4.0)
                                  : ImageKernels::boxBlur(image, 5, kind == 1 ? 1 : 3);
        QVERIFY(ok);
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        // Weights that do not sum to exactly one would shift the level. With sigma 4 the radius is
        // 12 and the picture is 19 high, so from every row some taps pass the top or bottom edge
        // and the edge handling is covered too.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), qRgba(100, 150, 200, 255));
    }

    // Radius 1 spreads a 255 over three pixels: 85 each.
    void boxOfARow()
    {
        QImage image = row({qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0)});
        QVERIFY(ImageKernels::boxBlur(image, 1));
        const int expected[] = {0, 85, 85, 85, 0};
        for (int x = 0; x < 5; ++x)
            QCOMPARE(qRed(image.pixel(x, 0)), expected[x]);
    }

    void geometry_data()
    {
        // order.at(x) is the old index of the pixel now at x, which is x - dx wrapped into 0..2.
        // For dx = 1, x = 0 this is -1, wrapped to 2.
        QTest::addColumn<int>("dx");
        QTest::addColumn<QVector<int>>("order");
        QTest::newRow("right by one") << 1 << QVector<int>{2, 0, 1};
        QTest::newRow("left by one") << -1 << QVector<int>{1, 2, 0};
        QTest::newRow("a whole turn") << 3 << QVector<int>{0, 1, 2};
        // 3001 = 3 * 1000 + 1, so this equals left by one. The C++ remainder of -3001 by 3 is -1,
        // so a kernel must also bring negative remainders into range.
        QTest::newRow("many turns") << -3001 << QVector<int>{1, 2, 0};
    }

    void geometry()
    {
        QFETCH(int, dx);
        QFETCH(QVector<int>, order);
        const QVector<QRgb> pixels{qRgb(1, 0, 0), qRgb(2, 0, 0), qRgb(3, 0, 0)};
        QImage image = row(pixels);
        QVERIFY(ImageKernels::roll(image, dx, 0));
        for (int x = 0; x < 3; ++x)
            QCOMPARE(image.pixel(x, 0), pixels.at(order.at(x)));
    }

    void mosaicTakesTheMean()
    {
        QImage image = row({qRgb(0, 0, 0), qRgb(100, 0, 0), qRgb(10, 0, 0), qRgb(20, 0, 0), qRgb(7, 0, 0)});
        QVERIFY(ImageKernels::mosaic(image, 2, 1));
        // (0 + 100) / 2 = 50 and (10 + 20) / 2 = 15. The last block is cut off by the edge and
        // holds one pixel, so its mean is taken over that one: 7.
        const int expected[] = {50, 50, 15, 15, 7};
        for (int x = 0; x < 5; ++x)
            QCOMPARE(qRed(image.pixel(x, 0)), expected[x]);
        QVERIFY(!ImageKernels::mosaic(image, 0, 1));
    }

    void outOfRangeParametersChangeNothing_data()
    {
        QTest::addColumn<int>("kernel");
        // Every ordinary comparison with NaN is false, so a check written only as "too small or
        // too large" would let it through.
        QTest::newRow("sigma NaN") << 0;
        QTest::newRow("sigma huge") << 1;
        QTest::newRow("sigma negative") << 2;
        QTest::newRow("radius 10^9") << 3;
        QTest::newRow("mosaic of 0") << 4;
        QTest::newRow("levels inverted") << 5;
        QTest::newRow("unsharp amount NaN") << 6;
    }

    void outOfRangeParametersChangeNothing()
    {
        QFETCH(int, kernel);
        QImage image = photoLike(9, 7);
        const QImage before = image;
        const ImageKernels::Levels same;
        // Starts true, the reverse of perPixel: a row without a case then fails at the check that
        // the kernel refused.
        bool ok = true;
        switch (kernel) {
        case 0: ok = ImageKernels::gaussianBlur(image, std::nan("")); break;
        case 1: ok = ImageKernels::gaussianBlur(image, 1e9); break;
        case 2: ok = ImageKernels::gaussianBlur(image, -2); break;
        case 3: ok = ImageKernels::boxBlur(image, 1000000000); break;
        case 4: ok = ImageKernels::mosaic(image, 0, 0); break;
        case 5: ok = ImageKernels::levels(image, ImageKernels::Levels{0.8, 1.0, 0.2, 0.0, 1.0}, same, same, same); break;
        // Sigma 1.0 is valid, so the refusal can come only from the amount.
        case 6: ok = ImageKernels::unsharpMask(image, 1.0, std::nan(""), 0); break;
        }
        QVERIFY(!ok);
        QCOMPARE(image, before);
    }

    // Every row once, whatever the workers; percentages rise to 100 on the calling thread.
    void rowBands()
    {
        std::vector<int> seen(1003, 0);
        // Bands may run at the same time. The lock keeps the counts right even if two bands
        // wrongly covered the same row.
        QMutex lock;
        QVector<int> percents;
        ImageKernels::Control control;
        const Qt::HANDLE caller = QThread::currentThreadId();
        bool reportedElsewhere = false;
        // The list and the flag are written without a lock, which holds only as long as reports
        // come on the calling thread, the very thing checked here.
        control.progress = [&](int percent) {
            reportedElsewhere |= QThread::currentThreadId() != caller;
            percents.append(percent);
        };
        // Atomic because it is set before the lock is taken. Failures are only noted inside the
        // band and checked after forRows returns, since QVERIFY there would merely leave the
        // lambda.
        std::atomic<bool> bandTooLong{false};
        QVERIFY(ImageKernels::forRows(1003, control, [&](int first, int last) {
            if (last - first > 16)
                bandTooLong.store(true);
            QMutexLocker locker(&lock);
            // last is exclusive. A row missed ends with count 0, a row done twice with 2.
            for (int y = first; y < last; ++y)
                ++seen[size_t(y)];
        }));
        QVERIFY(!bandTooLong.load());
        QVERIFY(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
        QVERIFY(!reportedElsewhere);
        // Must come before last(), which needs a list that is not empty.
        QVERIFY(!percents.isEmpty());
        QCOMPARE(percents.last(), 100);
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    }

    void stopFlagStopsAndChangesNothing()
    {
        std::atomic<bool> stop{false};
        ImageKernels::Control control;
        control.stop = &stop;
        QImage image = photoLike(64, 200);
        const QImage before = image;
        int bands = 0;
        // Stopped from inside: the bands not yet taken are never started.
        control.workers = 0; // one thread: the count of bands started is exact
        QVERIFY(!ImageKernels::forRows(200, control, [&](int, int) {
            ++bands;
            stop.store(true);
        }, 0, 100));
        // The band that raised the flag runs to its end and is counted; the next one must not
        // start.
        QCOMPARE(bands, 1);
        control.workers = -1;
        // The flag is still raised from the part above, so the blur is asked to stop before it
        // begins.
        QVERIFY(!ImageKernels::gaussianBlur(image, 3.0, control));
        QCOMPARE(image, before);
        stop.store(false);
        // Succeeding with the same arguments once the flag is down shows that the refusal above
        // came from the flag alone.
        QVERIFY(ImageKernels::gaussianBlur(image, 3.0, control));
        QVERIFY(image != before);
    }

    // A progress page cancelled at the last report (100 %) still stops the
    // work: the caller is told so and the picture is left as it was.
    void stopAskedAtTheLastReport_data()
    {
        QTest::addColumn<int>("workers");
        QTest::newRow("one thread") << 0;
        QTest::newRow("every core") << -1;
    }

    void stopAskedAtTheLastReport()
    {
        QFETCH(int, workers);
        std::atomic<bool> stop{false};
        ImageKernels::Control control;
        control.stop = &stop;
        control.workers = workers;
        control.progress = [&stop](int percent) {
            if (percent >= 100)
                stop.store(true);
        };
        // Percentages reach 100 only at the end, so the return value must reflect the flag as it
        // stands after the last report, not just between bands.
        QVERIFY(!ImageKernels::forRows(40, control, [](int, int) {}));
        // The call above raised the flag; without this reset the blur would be stopped at its
        // start and never reach its last report.
        stop.store(false);
        QImage image = photoLike(50, 120);
        const QImage before = image;
        QVERIFY(!ImageKernels::gaussianBlur(image, 2.0, control));
        QCOMPARE(image, before);
    }

    // ImageMagick computes negate and roll exactly, and its blur within one level.
    void blurMixedByWeight_data()
    {
        // 0 to 255 is the weight for the whole picture; -1 selects the pattern with weight in one
        // corner.
        QTest::addColumn<int>("level");
        QTest::newRow("no weight keeps every pixel") << 0;
        QTest::newRow("full weight is the Gaussian") << 255;
        QTest::newRow("a weight only in one corner") << -1;
    }

    // The mixed blur is the Gaussian where the weight is full and the
    // picture itself where it is 0, in the picture's own format.
    void blurMixedByWeight()
    {
        QFETCH(int, level);
        // photoLike gives RGB32; converting makes the format check below tell whether ARGB32 is
        // kept.
        const QImage picture = photoLike(61, 47).convertToFormat(QImage::Format_ARGB32);
        QImage blurred = picture;
        QVERIFY(ImageKernels::gaussianBlur(blurred, 2.5));
        QImage mixed = picture;
        // The callback fills the weights of row y, one byte per pixel, so its count of 61 must
        // match the picture's width.
        QVERIFY(ImageKernels::gaussianBlurMixed(mixed, 2.5, [level](int y, quint8 *row) {
            for (int x = 0; x < 61; ++x)
                row[x] = quint8(level >= 0 ? level : (x >= 40 && y >= 30 ? 255 : 0));
        }));
        QCOMPARE(mixed.format(), picture.format());
        for (int y = 0; y < 47; ++y) {
            for (int x = 0; x < 61; ++x) {
                // The corner is 21 by 17 pixels and the weight jumps from 0 to 255 at its border.
                // Pixel (40, 30) must still equal the blur of the whole picture, so neighbours of
                // weight 0 count as blur input.
                const bool soft = level == 255 || (level < 0 && x >= 40 && y >= 30);
                QCOMPARE(mixed.pixel(x, y), (soft ? blurred : picture).pixel(x, y));
            }
        }
    }

    void matchesImageMagick_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kernel");
        // The largest difference allowed in a channel: 0 demands equal pixels, while the blur may
        // differ by 2 levels.
        QTest::addColumn<int>("largest");
        QTest::newRow("negate") << QStringList{QStringLiteral("-negate")} << 0 << 0;
        QTest::newRow("roll") << QStringList{QStringLiteral("-roll"), QStringLiteral("+5-3")} << 1 << 0;
        // In "0x2" the radius 0 lets ImageMagick choose one to suit sigma 2.
        QTest::newRow("blur sigma 2") << QStringList{QStringLiteral("-blur"), QStringLiteral("0x2")} << 2 << 2;
    }

    void matchesImageMagick()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kernel);
        QFETCH(int, largest);
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (convert.isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        QTemporaryDir dir;
        const QImage picture = photoLike(61, 47);
        const QString in = dir.filePath(QStringLiteral("in.png"));
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QVERIFY(picture.save(in));
        QProcess process;
        // The arguments go to the program without a shell, so they need no quoting. The PNG24
        // prefix forces plain RGB output without alpha or a palette.
        process.start(convert, QStringList{in} + arguments + QStringList{QStringLiteral("PNG24:") + out});
        // Also false if the program could not start. The exit code is meaningful only once the
        // process has finished.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QImage theirs = QImage(out).convertToFormat(QImage::Format_RGB32);
        QImage ours = picture;
        // The numbers repeat those in the argument rows, +5-3 and 0x2, and must change with them.
        QVERIFY(kernel == 0 ? ImageKernels::invert(ours)
                            : kernel == 1 ? ImageKernels::roll(ours, 5, -3) : ImageKernels::gaussianBlur(ours, 2.0));
        ours = ours.convertToFormat(QImage::Format_RGB32);
        // An output file that could not be read gives a null image, which fails here before any
        // pixel is fetched.
        QCOMPARE(ours.size(), theirs.size());
        int worst = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y);
                const QRgb b = theirs.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= largest, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }
};

// The moc include after this line has to follow the class, because the generated code needs its
// full definition.
VMC_TEST_CLASS(TestImageKernels)
#include "tst_framework_imagekernels.moc"
