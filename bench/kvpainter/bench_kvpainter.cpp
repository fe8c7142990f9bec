// Speed of the brush engine on a 4000 x 3000 ARGB32 layer, side by side with
// libmypaint (its fixed tiled surface), ImageMagick (the same strokes as
// polylines) and a plain QPainter drawing each dab as a radial gradient.
// Not a test: it prints figures and ratios, and never fails on them.

#include <kvpainter/kvpainter.h>
#include <kvpainter/testing/KvTestHooks.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#ifdef KVBENCH_HAVE_LIBMYPAINT
extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
#include <mypaint-tiled-surface.h>
}
#endif

namespace {

// Replays a seeded mouse path through the brush engine, times it, and has the peers paint the same
// path or dab centres so that speed and pixels can be compared. main() makes the path, runEngine()
// feeds it to a fresh controller attached to an in-memory layer, and dabList() works out the
// centres for the peers that draw dabs. The peers hand back a PeerRun, printed as a ratio of times
// and, where a picture was kept, a difference in alpha. Scratch presets, tips and pictures go
// through one temporary folder whose path must end in a slash, since file names are simply
// appended to it. The flush thread count is the only variable shared by the functions, and main()
// sets it before any case runs.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr double kHardness = 0.8;
constexpr double kSpacing = 0.1;
int g_flushThreads = 0;

// Call this after creating a controller and before its first stroke. The count stays 0 when
// --threads is absent or not a number. customBrushMs() and loadTimes() do not call it, as they
// time no stroke.
void applyThreads(IKvControllerApi *c)
{
    KvTestHooks hooks;
    hooks.flushThreads = g_flushThreads;
    kvpainter_setTestHooks(c, hooks);
}

// The smallest target the engine can paint on: a bare image with no drawing of its own, so no
// repaint cost gets into the timings. The scene owns it once added, and anything wanted from the
// image must be copied out before the scene goes.
class BenchTarget : public QGraphicsObject, public IKvPaintTarget
{
public:
    // At 4 bytes a pixel this is 48,000,000 bytes, newly allocated for each target and filled
    // before the timers start.
    QImage image{kWidth, kHeight, QImage::Format_ARGB32};
    BenchTarget() { image.fill(Qt::transparent); }
    QRectF boundingRect() const override { return QRectF(image.rect()); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    QGraphicsObject *paintTargetItem() override { return this; }
    QImage *paintTargetImage() override { return &image; }
    // Identity, and the item is left at the scene origin, so a scene position is also an image
    // pixel: a press at (2000, 1500) lands in the middle of the layer.
    QTransform paintTargetImageToItem() override { return QTransform(); }
    void paintTargetChanged(const QRect &) override {}
    // The stroke record is dropped here, so nothing of a stroke outlives it but the pixels and the
    // statistics.
    void paintTargetStrokeDone(KvStrokeRecord &&) override {}
    void paintTargetDetached() override {}
};

struct Controller
{
    IKvControllerApi *c;
    explicit Controller(const QString &folder) : c(create_kvcontroller_ex(folder, QString())) {}
    ~Controller() { c->release(); }
    IKvControllerApi *operator->() const { return c; }
};

// 1000 events 4 ... 12 px apart along a winding path inside the layer.
std::vector<QPointF> strokePath(int events)
{
    // The fixed seed makes the path the same in every run and on every call. Each step takes
    // exactly two random numbers, so a shorter path is the beginning of a longer one.
    QRandomGenerator rng(42);
    std::vector<QPointF> points;
    QPointF p(400, 1500);
    double heading = 0.0;
    points.push_back(p);
    for (int i = 1; i < events; ++i) {
        // Turns by at most a quarter of a radian either way, which gives gentle curves and not a
        // scribble.
        heading += (rng.generateDouble() - 0.5) * 0.5;
        const double step = 4.0 + rng.generateDouble() * 8.0;
        QPointF next = p + QPointF(std::cos(heading), std::sin(heading)) * step;
        // Within 300 px of an edge the heading turns a quarter circle and the step is taken again
        // from the same point. The second try is not checked, so a point may stray a little into
        // the margin; the next steps then keep turning until one lands inside it.
        if (next.x() < 300 || next.x() > kWidth - 300 || next.y() < 300 || next.y() > kHeight - 300) {
            heading += M_PI / 2;
            next = p + QPointF(std::cos(heading), std::sin(heading)) * step;
        }
        p = next;
        points.push_back(p);
    }
    return points;
}

// The dab centres the engine places along the path: one at the press, then one
// every max(0.5, spacing x diameter) along the segments.
std::vector<QPointF> dabList(const std::vector<QPointF> &path, double diameter, double spacing = kSpacing)
{
    std::vector<QPointF> dabs{path.front()};
    // Diameter 40 at spacing 0.1 gives a dab every 4 px, and 400 one every 40 px. The floor of 0.5
    // px takes over below a diameter of 5 at that spacing.
    const double step = std::max(0.5, spacing * diameter);
    double travel = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        const QPointF a = path[i - 1], d = path[i] - a;
        const double len = std::hypot(d.x(), d.y());
        double along = 0.0;
        // With a step of 4 and two segments of 10 px, the first gets dabs at 4 and 8 and leaves
        // travel at 2, so the second gets its first dab at 2. Since travel stays below the step, a
        // segment of zero length places no dab and the division by len is not reached.
        while (along + (step - travel) <= len) {
            along += step - travel;
            travel = 0.0;
            dabs.push_back(a + d * (along / len));
        }
        travel += len - along;
    }
    return dabs;
}

// The event lives on the stack and ends with this call. The position is set in scene coordinates
// only, and no view or widget takes part: the event goes straight to the controller.
bool sceneMouse(IKvControllerApi *c, QEvent::Type type, const QPointF &pos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setButton(Qt::LeftButton);
    return c->handleInputEvent(nullptr, &event);
}

// CPU time of the calling thread: less noisy than the wall clock on a shared machine.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Figures of one stroke from press to release. `seconds` is wall time for the whole stroke, while
// the mean and p99 are taken over the single events, the release included.
struct EngineRun
{
    double cpuMs = 0; // of the GUI thread alone
    double seconds = 0;
    double meanMs = 0;
    double p99Ms = 0;
    int dabs = 0;
    double bytesPerPixel = 0;
};

// Takes its own copy to sort, so the caller's order stays. The index is cut to a whole number and
// held inside the list: for 1001 times and q = 0.99 it is 990, which leaves ten slower events
// above the result.
double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Drives the engine with scene mouse events; each event's time includes the
// flushes its turn of the event loop ran.
// `kpp`: a preset loaded first (its tip, spacing and dynamics), then the diameter set.
EngineRun runEngine(const QString &folder, const std::vector<QPointF> &path, double diameter, QImage *picture,
                    const QString &kpp = QString())
{
    Controller c(folder);
    c->loadResources();
    applyThreads(c.c);
    if (!kpp.isEmpty()) {
        c->brushCommand({{"kpp_file", kpp}}, 1, "load_kpp");
        // The key is called radius, yet it is given the full diameter, whereas the dab-drawing
        // peers are given half of it. Hardness and spacing are left out here so that those of the
        // preset stand.
        c->brushCommand({{"radius", diameter}, {"color", QColor(Qt::black)}}, 0, "set");
    } else {
        c->brushCommand({{"radius", diameter}, {"hardness", kHardness}, {"spacing", kSpacing}, {"color", QColor(Qt::black)}},
                        0, "set");
    }
    QGraphicsScene scene;
    auto *target = new BenchTarget;
    scene.addItem(target);
    // The brush is set and the layer attached before the clocks start, so neither loading nor
    // allocating the layer counts towards the stroke.
    c->attachTarget(target);
    std::vector<double> times;
    QElapsedTimer total, one;
    const double cpuStart = threadCpuMs();
    total.start();
    for (size_t i = 0; i < path.size(); ++i) {
        one.start();
        sceneMouse(c.c, i == 0 ? QEvent::GraphicsSceneMousePress : QEvent::GraphicsSceneMouseMove, path[i]);
        // Lets work the engine has queued run inside the timing of the event that caused it.
        // Without this turn of the loop the per-event figures would show the input handling alone.
        QCoreApplication::processEvents();
        times.push_back(one.nsecsElapsed() / 1e6);
    }
    // The release is timed as one more event but gets no turn of the event loop, so only what it
    // does before returning is counted.
    one.start();
    sceneMouse(c.c, QEvent::GraphicsSceneMouseRelease, path.back());
    times.push_back(one.nsecsElapsed() / 1e6);
    EngineRun run;
    run.seconds = total.nsecsElapsed() / 1e9;
    run.cpuMs = threadCpuMs() - cpuStart;
    double sum = 0;
    for (double t : times)
        sum += t;
    run.meanMs = sum / double(times.size());
    run.p99Ms = percentile(times, 0.99);
    // Read after the release, so that the figures cover the finished stroke.
    const KvStrokeStats stats = kvpainter_strokeStats(c.c);
    run.dabs = stats.dabs;
    run.bytesPerPixel = stats.touchedPixels > 0 ? double(stats.bytes) / double(stats.touchedPixels) : 0;
    // Copied while the scene is alive, as the target is deleted with it. QImage shares its data,
    // so the copy is cheap and keeps the pixels.
    if (picture != nullptr)
        *picture = target->image;
    return run;
}

// One flush of a 1024 x 1024 dirty area in "hue", the slowest kernel.
double hueFlushMs(const QString &folder)
{
    const QString preset = folder + "square.kpp";
    QFile file(preset);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"format": "kvpainter-preset", "version": 1, "size": 1023, "hardness": 1, "tip": {"shape": "rect"}})");
    file.close();
    Controller c(folder);
    c->loadResources();
    applyThreads(c.c);
    c->brushCommand({{"kpp_file", preset}}, 1, "load_kpp");
    c->brushCommand({{"compositeOp", "hue"}, {"color", QColor(200, 50, 90)}}, 0, "set");
    QGraphicsScene scene;
    auto *target = new BenchTarget;
    // A coloured backdrop with alpha 200 gives the blend pixels that are neither empty nor fully
    // opaque.
    target->image.fill(QColor(40, 120, 200, 200));
    scene.addItem(target);
    c->attachTarget(target);
    // No turn of the event loop may come between this press and the forced flush: a queued flush
    // would run there, outside the timer, and leave little to measure.
    sceneMouse(c.c, QEvent::GraphicsSceneMousePress, QPointF(2000, 1500));
    QElapsedTimer timer;
    timer.start();
    kvpainter_flushNow(c.c);
    const double ms = timer.nsecsElapsed() / 1e6;
    // Ends the stroke after the time has been taken, so the cost of finishing it is not in the
    // result.
    sceneMouse(c.c, QEvent::GraphicsSceneMouseRelease, QPointF(2000, 1500));
    return ms;
}

struct LoadTimes
{
    double loadResourcesMs = 0, firstKppMs = 0, againKppMs = 0;
};

// Times three calls on one controller in a fixed order: the resources, then the preset for the
// first time, then the same preset again. Swapping or repeating a step would change what "first"
// and "again" stand for.
LoadTimes loadTimes(const QString &folder)
{
    LoadTimes t;
    const QString preset = folder + "basic.kpp";
    QFile file(preset);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"format": "kvpainter-preset", "version": 1, "name": "Basic", "size": 20, "hardness": 0.8,
                   "dynamics": {"sizePressure": [[0, 0.2], [1, 1]]}})");
    file.close();
    // A subfolder the benchmark puts nothing into, so the tips and presets of the other cases do
    // not lengthen the load.
    Controller c(folder + "fresh/");
    QElapsedTimer timer;
    timer.start();
    c->loadResources();
    t.loadResourcesMs = timer.nsecsElapsed() / 1e6;
    timer.start();
    c->brushCommand({{"kpp_file", preset}}, 1, "load_kpp");
    t.firstKppMs = timer.nsecsElapsed() / 1e6;
    timer.start();
    c->brushCommand({{"kpp_file", preset}}, 1, "load_kpp");
    t.againKppMs = timer.nsecsElapsed() / 1e6;
    return t;
}

// When `ran` is false, `seconds` is 0 and `note` says why, so check `ran` before dividing by the
// time. The picture stays null unless the caller asked for one, and likeness() copes with that.
struct PeerRun
{
    bool ran = false;
    QString note;
    double seconds = 0;
    QImage picture;
};

// Sets up image and background before the timer, as the engine's layer is, and then paints the
// dabs in list order.
PeerRun runQPainter(const std::vector<QPointF> &dabs, double diameter, bool keepPicture)
{
    PeerRun run;
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QElapsedTimer timer;
    timer.start();
    {
        // The inner scope ends the painter before the clock is read, so that whatever it does on
        // closing is counted too.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double r = diameter / 2;
        for (const QPointF &d : dabs) {
            QRadialGradient gradient(d, r);
            gradient.setColorAt(0.0, Qt::black);
            // Opaque up to the hardness and fading to clear at the rim: for a diameter of 40 the
            // dab is solid out to 16 px and fades over the last 4.
            gradient.setColorAt(kHardness, Qt::black);
            gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
            painter.setBrush(gradient);
            painter.drawEllipse(d, r, r);
        }
    }
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.ran = true;
    if (keepPicture)
        run.picture = image;
    return run;
}

#ifdef KVBENCH_HAVE_LIBMYPAINT
// Copies the surface into an image likeness() can compare, tile by tile. It runs after the timer
// has stopped.
QImage mypaintPicture(MyPaintFixedTiledSurface *surface)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The cast works because the fixed surface's structure begins with the tiled one, which itself
    // begins with the plain surface interface.
    auto *tiled = reinterpret_cast<MyPaintTiledSurface *>(mypaint_fixed_tiled_surface_interface(surface));
    // Rounds up so that the partly used tiles at the right and bottom are read too. With tiles of
    // 64 px that makes 63 x 47; the last column has only 32 px inside the layer and the last row
    // 56, and the two breaks below skip the rest.
    const int tiles_x = (kWidth + MYPAINT_TILE_SIZE - 1) / MYPAINT_TILE_SIZE;
    const int tiles_y = (kHeight + MYPAINT_TILE_SIZE - 1) / MYPAINT_TILE_SIZE;
    for (int ty = 0; ty < tiles_y; ++ty)
        for (int tx = 0; tx < tiles_x; ++tx) {
            MyPaintTileRequest request;
            // Full-size level and read only: the tiles are looked at, not changed.
            mypaint_tile_request_init(&request, 0, tx, ty, TRUE);
            mypaint_tiled_surface_tile_request_start(tiled, &request);
            if (request.buffer != nullptr) {
                for (int y = 0; y < MYPAINT_TILE_SIZE; ++y) {
                    const int iy = ty * MYPAINT_TILE_SIZE + y;
                    if (iy >= kHeight)
                        break;
                    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(iy));
                    for (int x = 0; x < MYPAINT_TILE_SIZE; ++x) {
                        const int ix = tx * MYPAINT_TILE_SIZE + x;
                        if (ix >= kWidth)
                            break;
                        // Four 16-bit channels per pixel, in which 1 << 15 stands for 1.0. Red
                        // alone is enough, as black on white stays grey. A value of 32768 gives
                        // grey 255 and alpha 0; 16384 gives grey 128 and alpha 127.
                        const guint16 *p = request.buffer + (y * MYPAINT_TILE_SIZE + x) * 4;
                        // The fixed surface starts opaque white: a black stroke's darkness is its alpha.
                        const int grey = std::min(255, (int(p[0]) * 255 + (1 << 14)) >> 15);
                        row[ix] = qRgba(0, 0, 0, 255 - grey);
                    }
                }
            }
            // Every request that was started must be ended, also when it came back without a
            // buffer, so this stays outside the check.
            mypaint_tiled_surface_tile_request_end(tiled, &request);
        }
    return image;
}
#endif

PeerRun runLibmypaint(const std::vector<QPointF> &dabs, double diameter, bool keepPicture)
{
    PeerRun run;
#ifdef KVBENCH_HAVE_LIBMYPAINT
    MyPaintFixedTiledSurface *surface = mypaint_fixed_tiled_surface_new(kWidth, kHeight);
    if (surface == nullptr) {
        run.note = "could not make its surface";
        return run;
    }
    MyPaintSurface *iface = mypaint_fixed_tiled_surface_interface(surface);
    QElapsedTimer timer;
    timer.start();
    // Dabs drawn between begin and end are queued per tile and largely rendered by the end call.
    // The clock must therefore stop after mypaint_surface_end_atomic(), or it would measure little
    // but the queueing.
    mypaint_surface_begin_atomic(iface);
    for (const QPointF &d : dabs)
        mypaint_surface_draw_dab(iface, float(d.x()), float(d.y()), float(diameter / 2), 0.f, 0.f, 0.f, 1.f,
                                 float(kHardness), 1.f, 1.f, 0.f, 0.f, 0.f);
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(iface, &roi);
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.ran = true;
    if (keepPicture)
        run.picture = mypaintPicture(surface);
    // Dropping the reference frees the surface, so the picture has to be read before this.
    mypaint_surface_unref(iface);
#else
    Q_UNUSED(dabs)
    Q_UNUSED(diameter)
    Q_UNUSED(keepPicture)
    run.note = "skipped: built without libmypaint (pkg-config libmypaint)";
#endif
    return run;
}

// Returns the wall time of one whole process, start-up included, or -1 if it did not start, ended
// with an error code or took more than ten minutes. Callers subtract a run that draws nothing to
// get at the drawing time.
double runConvert(const QStringList &args)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start("convert", args);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Draws the mouse path as one thick line with round caps and joins, not as separate dabs, so its
// edge is hard and its dabs per second only say how many dabs the engine's way would have needed
// for the same stroke.
PeerRun runImageMagick(const QString &folder, const std::vector<QPointF> &path, double diameter)
{
    PeerRun run;
    if (QStandardPaths::findExecutable("convert").isEmpty()) {
        run.note = "skipped: ImageMagick's convert not found";
        return run;
    }
    QString mvg;
    QTextStream out(&mvg);
    out << "fill none\nstroke black\nstroke-width " << diameter << "\nstroke-linecap round\nstroke-linejoin round\n"
        << "polyline";
    for (const QPointF &p : path)
        out << ' ' << p.x() << ',' << p.y();
    out.flush();
    const QString size = QStringLiteral("%1x%2").arg(kWidth).arg(kHeight);
    const QString picture = folder + "imagemagick.png";
    // The best of three of each: start-up and PNG writing dwarf the drawing on a busy machine.
    double empty = 1e9, drawn = 1e9;
    for (int i = 0; i < 3; ++i) {
        // Both commands make the same canvas and write the same kind of PNG and differ only in the
        // drawing, so the difference of the best times leaves the drawing alone: 1.10 s empty and
        // 1.45 s drawn give 0.35 s.
        const double e = runConvert({"-size", size, "xc:none", "PNG32:" + folder + "empty.png"});
        const double d = runConvert({"-size", size, "xc:none", "-draw", mvg, "PNG32:" + picture});
        if (e < 0 || d < 0) {
            run.note = "skipped: convert failed";
            return run;
        }
        empty = std::min(empty, e);
        drawn = std::min(drawn, d);
    }
    // A difference of zero or less is no time at all, and printPeer() would divide by it.
    if (drawn <= empty) {
        run.note = "skipped: its drawing time was lost in the noise of an empty run";
        return run;
    }
    run.seconds = drawn - empty;
    run.ran = true;
    // Brought to the engine's pixel format because likeness() reads the rows as 32-bit pixels.
    run.picture = QImage(picture).convertToFormat(QImage::Format_ARGB32);
    return run;
}

// How far a peer's alpha is from ours: mean difference and share of pixels more than 32 levels apart,
// over the pixels either of them painted.
QString likeness(const QImage &ours, const QImage &theirs)
{
    if (theirs.isNull() || theirs.size() != ours.size())
        return "-";
    double sum = 0;
    qint64 painted = 0, far = 0;
    for (int y = 0; y < ours.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(ours.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(theirs.constScanLine(y));
        for (int x = 0; x < ours.width(); ++x) {
            const int aa = qAlpha(a[x]), ab = qAlpha(b[x]);
            if (aa == 0 && ab == 0)
                continue;
            ++painted;
            sum += std::abs(aa - ab);
            far += std::abs(aa - ab) > 32;
        }
    }
    if (painted == 0)
        return "-";
    return QStringLiteral("alpha diff mean %1, >32 levels on %2 % of painted pixels")
        .arg(sum / double(painted), 0, 'f', 2)
        .arg(100.0 * double(far) / double(painted), 0, 'f', 2);
}

// The run of median time; its picture is the first run's (the runs paint the same).
EngineRun medianRun(std::vector<EngineRun> runs)
{
    std::sort(runs.begin(), runs.end(), [](const EngineRun &a, const EngineRun &b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

PeerRun medianPeer(const std::vector<PeerRun> &runs)
{
    if (runs.empty())
        return PeerRun();
    std::vector<double> seconds;
    for (const PeerRun &r : runs)
        seconds.push_back(r.seconds);
    std::sort(seconds.begin(), seconds.end());
    // The first run is the one that kept its picture, so everything but the time comes from it.
    // Only the times are sorted.
    PeerRun median = runs.front();
    median.seconds = seconds[seconds.size() / 2];
    return median;
}

// Each run's ratio against the peer run beside it: the spread a busy machine gives.
void printRatios(const std::vector<EngineRun> &ours, const std::vector<PeerRun> &mypaint,
                 const std::vector<PeerRun> &qpainter)
{
    // Pairs the runs by index, so both lists must still be in the order they were made. The label
    // speaks of speeds while the sum divides times, theirs by ours: above 1 the engine was the
    // faster. A peer that never ran prints no line.
    const auto spread = [&ours](const char *name, const std::vector<PeerRun> &peer) {
        std::vector<double> ratios;
        for (size_t i = 0; i < ours.size() && i < peer.size(); ++i)
            if (peer[i].ran)
                ratios.push_back(peer[i].seconds / ours[i].seconds);
        if (ratios.empty())
            return;
        std::sort(ratios.begin(), ratios.end());
        std::printf("  %-12s ours/theirs per run: min %.2f, median %.2f, max %.2f\n", name, ratios.front(),
                    ratios[ratios.size() / 2], ratios.back());
    };
    spread("libmypaint", mypaint);
    spread("QPainter", qpainter);
}

// `ourSeconds` must cover the same stroke as the peer's time. With 0.8 s for the peer and 0.2 s
// for the engine the ratio is 4.00, four times as fast. A goal of 0 means there is none, and it is
// left out of the line.
void printPeer(const char *name, const PeerRun &peer, int dabs, double ourSeconds, double goal, const QImage &ours)
{
    if (!peer.ran) {
        std::printf("  %-12s %s\n", name, qPrintable(peer.note));
        return;
    }
    const double rate = dabs / peer.seconds;
    const double ratio = peer.seconds / ourSeconds;
    // The strings behind qPrintable() are temporaries that last until the end of this statement;
    // moving one of the pointers into a variable first would leave it dangling.
    std::printf("  %-12s %9.0f dabs/s  %8.1f ms  ours/theirs %.2f%s  %s\n", name, rate, peer.seconds * 1000, ratio,
                goal > 0 ? qPrintable(QStringLiteral(" (goal >= %1)").arg(goal)) : "",
                qPrintable(likeness(ours, peer.picture)));
}

// P4: "custom_brush" from a 1000 x 1000 tip, both files written (best of three).
double customBrushMs(const QString &folder)
{
    const QString painter = folder + "p4painter/";
    Controller c(painter);
    c->loadResources();
    QImage tip(1000, 1000, QImage::Format_ARGB32);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x)
            tip.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, 255 - (x + y) % 200));
    tip.save(c->getBrushTipFolder() + "big.png");
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        c->brushCommand({{"custom_brush", QString(c->getBrushTipFolder() + "big.png")},
                         {"custom_save_kpp", QString(painter + "custom/big.kpp")},
                         {"preview_file", QString(painter + "custom/big.png")},
                         {"preview_size", QSize(400, 100)},
                         {"brushApplication", i % 2}},
                        1, "custom_brush");
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    // A time without its files would mean nothing, so -1 is returned if either is absent after the
    // three rounds.
    if (!QFile::exists(painter + "custom/big.kpp") || !QFile::exists(painter + "custom/big.png"))
        return -1;
    return best;
}

// A 128 px tip: grey rings, opaque. ImageMagick gets it as black with the darkness as alpha.
void writeImageTip(const QString &tipFolder, const QString &stampPath)
{
    QImage tip(128, 128, QImage::Format_ARGB32), stamp(128, 128, QImage::Format_ARGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Measured from pixel centres to the middle of the tip, which keeps the rings
            // symmetrical over an even number of pixels.
            const double r = std::hypot(x + 0.5 - 64, y + 0.5 - 64);
            const int grey = r > 63 ? 255 : int(127 + 127 * std::cos(r / 4));
            tip.setPixel(x, y, qRgba(grey, grey, grey, 255));
            stamp.setPixel(x, y, qRgba(0, 0, 0, 255 - grey));
        }
    QDir().mkpath(tipFolder);
    tip.save(tipFolder + "bench_tip.png");
    stamp.save(stampPath);
}

// ImageMagick stamping the tip at the dab centres from one MVG file, less an empty run.
PeerRun runImageMagickStamps(const QString &folder, const std::vector<QPointF> &dabs, const QString &stampPath)
{
    PeerRun run;
    if (QStandardPaths::findExecutable("convert").isEmpty()) {
        run.note = "skipped: ImageMagick's convert not found";
        return run;
    }
    QFile mvg(folder + "stamps.mvg");
    if (!mvg.open(QIODevice::WriteOnly)) {
        run.note = "skipped: cannot write the MVG file";
        return run;
    }
    QTextStream out(&mvg);
    out << "viewbox 0 0 " << kWidth << ' ' << kHeight << '\n';
    // MVG places an image by its top left corner, so half the tip is taken off the centre: a dab
    // at (400, 1500) goes to 336,1436. Positions are rounded to whole pixels. The path stands in
    // single quotes and must not contain one.
    for (const QPointF &d : dabs)
        out << "image over " << std::lround(d.x() - 64) << ',' << std::lround(d.y() - 64) << " 128,128 '" << stampPath << "'\n";
    // All the text has to be in the file before convert opens it.
    out.flush();
    mvg.close();
    const QString size = QStringLiteral("%1x%2").arg(kWidth).arg(kHeight);
    // The MVG file is read as an image (Debian's policy forbids "-draw @file"); the
    // empty run reads one with the canvas alone.
    QFile emptyMvg(folder + "empty.mvg");
    if (emptyMvg.open(QIODevice::WriteOnly))
        emptyMvg.write(QStringLiteral("viewbox 0 0 %1 %2\n").arg(kWidth).arg(kHeight).toUtf8());
    emptyMvg.close();
    double empty = 1e9, drawn = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double e = runConvert({"-background", "none", "MVG:" + folder + "empty.mvg", "PNG32:" + folder + "empty.png"});
        const double d = runConvert({"-background", "none", "MVG:" + folder + "stamps.mvg", "PNG32:" + folder + "stamps.png"});
        if (e < 0 || d < 0) {
            run.note = "skipped: convert failed";
            return run;
        }
        empty = std::min(empty, e);
        drawn = std::min(drawn, d);
    }
    if (drawn <= empty) {
        run.note = "skipped: its drawing time was lost in the noise of an empty run";
        return run;
    }
    run.seconds = drawn - empty;
    run.ran = true;
    run.picture = QImage(folder + "stamps.png").convertToFormat(QImage::Format_ARGB32);
    return run;
}

// The dots a spray stroke left (every painted pixel), for libmypaint to draw as one-pixel dabs.
std::vector<QPointF> dotsOf(const QImage &image)
{
    std::vector<QPointF> dots;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) > 0)
                dots.emplace_back(x + 0.5, y + 0.5);
    }
    return dots;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Brush engine speed against libmypaint, ImageMagick and QPainter.");
    parser.addHelpOption();
    QCommandLineOption images("images", "Write each picture as PNG into <dir>.", "dir");
    parser.addOption(images);
    QCommandLineOption threads("threads", "Threads of the engine's flush pool (default: min(8, cores)).", "n");
    parser.addOption(threads);
    QCommandLineOption only("only", "Run only these cases, comma separated (P1, P2, P3, P4, P5, T1, S1); the peers still run with P1/P2/T1/S1.",
                            "cases");
    parser.addOption(only);
    QCommandLineOption noPeers("no-peers", "Run the engine alone (for profiling).");
    parser.addOption(noPeers);
    // One run is mostly page faults of fresh memory on a virtual machine; the
    // median of several, with the first printed beside it, is the figure to compare.
    QCommandLineOption runs("runs", "Run P1 and P2 with their peers <n> times and print the median (default 5).", "n", "5");
    parser.addOption(runs);
    parser.process(app);
    // At least one run, even for 0 or text that is no number: the medians and the first-run line
    // below rely on a first element.
    const int runCount = std::max(1, parser.value(runs).toInt());
    // Lower case works too, and an empty list means all cases. Names are compared whole, so
    // "P1,P3" must be written without spaces.
    const QStringList cases = parser.value(only).toUpper().split(',', Qt::SkipEmptyParts);
    const auto wanted = [&cases](const char *id) { return cases.isEmpty() || cases.contains(QLatin1String(id)); };
    const bool peers = !parser.isSet(noPeers);
    g_flushThreads = parser.value(threads).toInt();
    const QString imageDir = parser.value(images);
    if (!imageDir.isEmpty())
        QDir().mkpath(imageDir);

    // Deleted with everything in it when main() returns, so pictures to be kept have to be saved
    // to the --images folder.
    QTemporaryDir temp;
    const QString folder = temp.path() + "/";
    const std::vector<QPointF> path = strokePath(1000);
    std::printf("kvpainter on a %d x %d ARGB32 layer, \"normal\", round tip hardness %.1f, spacing %.1f, "
                "%zu events 4 ... 12 px apart, %d threads\n\n",
                kWidth, kHeight, kHardness, kSpacing, path.size(), QThread::idealThreadCount());

    // Events are 8 px apart on average, so at diameter 40 each brings about two dabs, and at 400 a
    // dab comes only about every fifth event but covers a hundred times the area.
    for (double diameter : {40.0, 400.0}) {
        const bool p1 = diameter == 40.0;
        if (!wanted(p1 ? "P1" : "P2"))
            continue;
        const std::vector<QPointF> dabs = dabList(path, diameter);
        // Ours and the peers take turns, so a busy machine slows both alike.
        std::vector<EngineRun> engineRuns;
        std::vector<PeerRun> mypaintRuns, qpainterRuns, magickRuns;
        QImage ours;
        for (int r = 0; r < runCount; ++r) {
            engineRuns.push_back(runEngine(folder, path, diameter, r == 0 ? &ours : nullptr));
            if (!peers)
                continue;
            mypaintRuns.push_back(runLibmypaint(dabs, diameter, r == 0));
            qpainterRuns.push_back(runQPainter(dabs, diameter, r == 0));
            // Once is enough, as runImageMagick() already takes the best of three itself.
            if (r == 0)
                magickRuns.push_back(runImageMagick(folder, path, diameter));
        }
        const EngineRun run = medianRun(engineRuns);
        std::printf("%s: diameter %.0f px, %d dabs (%zu in the peers' list)%s\n", p1 ? "P1" : "P2", diameter, run.dabs,
                    dabs.size(), runCount > 1 ? qPrintable(QStringLiteral(", median of %1 runs").arg(runCount)) : "");
        std::printf("  %-12s %9.0f dabs/s  %8.1f ms  per event mean %.3f ms, p99 %.3f ms (goal %s)\n", "kvpainter",
                    run.dabs / run.seconds, run.seconds * 1000, run.meanMs, run.p99Ms,
                    p1 ? "mean <= 0.5, p99 <= 3" : "p99 <= 8 per frame");
        std::printf("  %-12s GUI thread CPU %.1f ms\n", "", run.cpuMs);
        // Declared outside the block so that the saving code below finds null pictures when the
        // peers were switched off.
        PeerRun mypaint, qpainter, magick;
        if (peers) {
            mypaint = medianPeer(mypaintRuns);
            printPeer("libmypaint", mypaint, int(dabs.size()), run.seconds, p1 ? 1.0 : 0, ours);
            qpainter = medianPeer(qpainterRuns);
            printPeer("QPainter", qpainter, int(dabs.size()), run.seconds, 1.0, ours);
            magick = medianPeer(magickRuns);
            printPeer("ImageMagick", magick, int(dabs.size()), run.seconds, 0, ours);
            if (runCount > 1) {
                printRatios(engineRuns, mypaintRuns, qpainterRuns);
                // Later runs reuse the tile memory the first one let go; a program's first stroke is like the first run.
                std::printf("  %-12s first run (fresh tile memory) %.1f ms: ours/theirs %.2f against libmypaint, %.2f "
                            "against QPainter\n",
                            "", engineRuns.front().seconds * 1000,
                            mypaintRuns.front().ran ? mypaintRuns.front().seconds / engineRuns.front().seconds : 0.0,
                            qpainterRuns.front().seconds / engineRuns.front().seconds);
            }
        }
        if (p1)
            std::printf("P6: %.2f bytes per touched pixel (coverage + originals; goal <= 6)\n", run.bytesPerPixel);
        if (!imageDir.isEmpty()) {
            const QString tag = p1 ? "p1" : "p2";
            ours.save(imageDir + "/" + tag + "_kvpainter.png");
            if (!mypaint.picture.isNull())
                mypaint.picture.save(imageDir + "/" + tag + "_libmypaint.png");
            if (!qpainter.picture.isNull())
                qpainter.picture.save(imageDir + "/" + tag + "_qpainter.png");
            if (!magick.picture.isNull())
                magick.picture.save(imageDir + "/" + tag + "_imagemagick.png");
        }
        std::printf("\n");
    }

    if (wanted("P3"))
        std::printf("P3: one flush of a 1024 x 1024 area in \"hue\": %.2f ms (goal <= 12)\n", hueFlushMs(folder));
    const LoadTimes load = loadTimes(folder);
    if (wanted("P5"))
        std::printf("P5: loadResources on an empty painter folder %.2f ms (goal <= 20); load_kpp first %.3f ms "
                "(goal <= 2), again %.3f ms (goal <= 0.2)\n",
                load.loadResourcesMs, load.firstKppMs, load.againKppMs);
    if (wanted("P4")) {
        const double ms = customBrushMs(folder);
        std::printf("P4: \"custom_brush\" from a 1000 x 1000 tip, files written: %.1f ms (goal <= 150; ours/goal %.2f)\n",
                    ms, ms / 150.0);
    }

    if (wanted("T1")) {
        // 2000 dabs of a 128 px mask tip at spacing 0.1, against ImageMagick stamping the same centres.
        const std::vector<QPointF> longPath = strokePath(3400);
        std::vector<QPointF> dabs = dabList(longPath, 128.0);
        const QString tipFolder = folder + "brushtips/";
        // Has to be written before runEngine() loads the resources: the preset names the tip by
        // file name alone, and the tip folder lies inside the folder the controller is given.
        writeImageTip(tipFolder, folder + "bench_stamp.png");
        QFile preset(folder + "image_tip.kpp");
        preset.open(QIODevice::WriteOnly);
        preset.write(R"({"format": "kvpainter-preset", "version": 1, "size": 128, "spacing": 0.1,
                        "tip": {"shape": "image", "image": "bench_tip.png", "colorMode": "mask"}})");
        preset.close();
        QImage ours;
        const EngineRun run = runEngine(folder, longPath, 128.0, &ours, folder + "image_tip.kpp");
        std::printf("T1: 128 px image tip, %d dabs (%zu in ImageMagick's list)\n", run.dabs, dabs.size());
        std::printf("  %-12s %9.0f dabs/s  %8.1f ms  per event mean %.3f ms, p99 %.3f ms\n", "kvpainter",
                    run.dabs / run.seconds, run.seconds * 1000, run.meanMs, run.p99Ms);
        if (peers) {
            const PeerRun magick = runImageMagickStamps(folder, dabs, folder + "bench_stamp.png");
            printPeer("ImageMagick", magick, int(dabs.size()), run.seconds, 0, ours);
            if (!imageDir.isEmpty() && !magick.picture.isNull())
                magick.picture.save(imageDir + "/t1_imagemagick.png");
        }
        if (!imageDir.isEmpty())
            ours.save(imageDir + "/t1_kvpainter.png");
        std::printf("\n");
    }

    if (wanted("S1")) {
        // A spray stroke, against libmypaint drawing the dots it left as one-pixel dabs.
        QFile preset(folder + "spray.kpp");
        preset.open(QIODevice::WriteOnly);
        preset.write(R"({"format": "kvpainter-preset", "version": 1, "size": 60, "spacing": 0.3,
                        "tip": {"shape": "spray", "density": 0.3, "seed": 1}})");
        preset.close();
        QImage ours;
        const EngineRun run = runEngine(folder, path, 60.0, &ours, folder + "spray.kpp");
        // The peer's work is taken from the engine's finished picture, so the engine has to run
        // first.
        const std::vector<QPointF> dots = dotsOf(ours);
        std::printf("S1: spray, diameter 60, density 0.3, %d dabs, %zu dots\n", run.dabs, dots.size());
        std::printf("  %-12s %9.0f dots/s  %8.1f ms\n", "kvpainter", dots.size() / run.seconds, run.seconds * 1000);
        if (peers) {
            double best = 1e9;
            PeerRun mypaint;
            // Takes the peer's fastest run, against the engine's single run above. A run that did
            // not happen is kept as well, so that its note can be printed.
            for (int r = 0; r < runCount; ++r) {
                PeerRun one = runLibmypaint(dots, 1.0, false);
                if (one.ran && one.seconds < best) {
                    best = one.seconds;
                    mypaint = one;
                }
                if (!one.ran)
                    mypaint = one;
            }
            if (mypaint.ran)
                std::printf("  %-12s %9.0f dots/s  %8.1f ms  ours/theirs %.2f\n", "libmypaint", dots.size() / mypaint.seconds,
                            mypaint.seconds * 1000, mypaint.seconds / run.seconds);
            else
                std::printf("  %-12s %s\n", "libmypaint", qPrintable(mypaint.note));
        }
        std::printf("\n");
    }

    if (!imageDir.isEmpty())
        std::printf("pictures written to %s\n", qPrintable(imageDir));
    return 0;
}
