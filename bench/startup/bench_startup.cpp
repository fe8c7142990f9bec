// Start-up to the first shown main window: this program and a peer program,
// each started in turn on the same X display (alternating which goes first),
// each with a fresh private home. A start ends when a top-level window of the
// started process is viewable at main-window size and painted (a grid of its
// pixels holds more than one colour: a mapped window that shows only its
// background is not shown yet); the process is then ended. Prints each side's
// median wall time, the time to the window's mapping, the processor time the
// started process used until the end, and the medians of the per-round ratios.
// Not a test.
//
// With --document FILE only this program runs, started with the file as a user
// starting it on a document would (the start page first), and a round goes on
// after the main window shows until the window's pixels have settled: the time
// from the window's first show to the last change of its picture is the time
// the user waits for the document's first page with its pictures.
// --settle-region L,T,W,H (fractions of the window) watches that part of the
// window alone, e.g. the canvas without the side panels, whose thumbnails of
// the document's other pages go on changing as their pictures arrive.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/bench_startup [--rounds N]
//       [--peer "command args"] [--min-size WxH] [--document FILE [--settle-region L,T,W,H]]
// The peer is the distribution's whiteboard program by default ("OpenBoard", the
// name Debian installs it under); a peer that is not installed is reported as
// skipped.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct Start
{
    bool ok = false;
    double mapped = 0; // seconds from exec to a viewable window
    double wall = 0;   // to that window painted (more than its background)
    double cpu = 0;  // user + system seconds of the process until it was ended
    double settled = 0; // with a document: to the last change of the window's picture
};

// The picture of a window on a coarse grid: enough to tell a page drawn from
// one still being drawn, and cheap to compare.
using Signature = std::vector<unsigned long>;

int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

long windowPid(Display *display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32 && count == 1)
        pid = long(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// Whether the window shows more than one colour on a grid of sample points: a
// window that is mapped but not yet painted holds its background alone.
bool isDrawn(Display *display, Window window, int width, int height)
{
    XImage *image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    constexpr int kGrid = 24;
    const unsigned long first = XGetPixel(image, width / (2 * kGrid), height / (2 * kGrid));
    bool varied = false;
    for (int gy = 0; gy < kGrid && !varied; ++gy) {
        for (int gx = 0; gx < kGrid && !varied; ++gx)
            varied = XGetPixel(image, (2 * gx + 1) * width / (2 * kGrid), (2 * gy + 1) * height / (2 * kGrid)) != first;
    }
    XDestroyImage(image);
    return varied;
}

// A viewable top-level window of `pid` (or a frame holding one) of at least
// minW × minH and, with `drawn`, painted; 0 when there is none.
Window mainWindow(Display *display, pid_t pid, int minW, int minH, bool drawn, Atom pidAtom)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return false;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable
            || attributes.width < minW || attributes.height < minH)
            continue;
        if (windowPid(display, children[i], pidAtom) == long(pid)
            && (!drawn || isDrawn(display, children[i], attributes.width, attributes.height)))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// The part of a window watched for changes, in fractions of its size.
struct WatchedPart
{
    double left = 0, top = 0, width = 1, height = 1;
};

Signature signature(Display *display, Window window, const WatchedPart &region)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    const int x = int(region.left * attributes.width), y = int(region.top * attributes.height);
    const int w = std::max(1, std::min(attributes.width - x, int(region.width * attributes.width)));
    const int h = std::max(1, std::min(attributes.height - y, int(region.height * attributes.height)));
    XImage *image = XGetImage(display, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image)
        return {};
    constexpr int kColumns = 160, kRows = 90;
    Signature points;
    points.reserve(kColumns * kRows);
    for (int gy = 0; gy < kRows; ++gy) {
        for (int gx = 0; gx < kColumns; ++gx)
            points.push_back(XGetPixel(image, (2 * gx + 1) * w / (2 * kColumns), (2 * gy + 1) * h / (2 * kRows)));
    }
    XDestroyImage(image);
    return points;
}

// Whether two pictures differ in more than a few grid points (a progress
// text or a caret is not a page being drawn).
bool differs(const Signature &a, const Signature &b)
{
    if (a.size() != b.size())
        return true;
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i)
        changed += a[i] != b[i] ? 1 : 0;
    return changed * 200 > a.size();
}

// Seconds on `timer` at which the window's picture last changed: sampled until
// it has stayed the same for `quiet` seconds or `limit` seconds have passed.
double settleTime(Display *display, Window window, const WatchedPart &region, const QElapsedTimer &timer, double quiet,
                  double limit)
{
    Signature last = signature(display, window, region);
    double changedAt = timer.nsecsElapsed() / 1e9;
    while (true) {
        usleep(5000);
        const double now = timer.nsecsElapsed() / 1e9;
        const Signature next = signature(display, window, region);
        if (differs(next, last)) {
            last = next;
            changedAt = now;
        }
        if (now - changedAt >= quiet || now >= limit)
            return changedAt;
    }
}

// User + system seconds the process has used so far (/proc/<pid>/stat).
double processorSeconds(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // After the name: state is field 3, utime 14 and stime 15 of the whole line.
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// With `settle`, a start goes on after the window shows until its picture (the
// part `region` names) has settled (Start::settled).
Start startOnce(const QStringList &command, const QString &home, int minW, int minH, Display *display, Atom pidAtom,
                bool settle = false, const WatchedPart &region = WatchedPart())
{
    Start result;
    std::vector<QByteArray> args;
    for (const QString &a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray homeBytes = home.toLocal8Bit();
    // Made before the fork: the child only sets them.
    const std::vector<std::pair<const char *, QByteArray>> environment{
        {"HOME", homeBytes},
        {"XDG_CONFIG_HOME", homeBytes + QByteArray("/.config")},
        {"XDG_DATA_HOME", homeBytes + QByteArray("/.local/share")},
        {"XDG_CACHE_HOME", homeBytes + QByteArray("/.cache")},
        {"XDG_STATE_HOME", homeBytes + QByteArray("/.local/state")},
        {"XDG_RUNTIME_DIR", homeBytes + QByteArray("/run")}};

    std::fflush(stdout); // else the child's copy of the buffer is written again
    std::fflush(stderr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0)
        return result;
    if (pid == 0) {
        for (const auto &variable : environment)
            setenv(variable.first, variable.second.constData(), 1);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    bool shown = false;
    int status = 0;
    bool exited = false;
    while (timer.elapsed() < 120000) {
        if (result.mapped == 0 && mainWindow(display, pid, minW, minH, false, pidAtom))
            result.mapped = timer.nsecsElapsed() / 1e9;
        const Window window = result.mapped > 0 ? mainWindow(display, pid, minW, minH, true, pidAtom) : 0;
        if (window) {
            shown = true;
            result.wall = timer.nsecsElapsed() / 1e9;
            if (settle)
                result.settled = settleTime(display, window, region, timer, 3.0, 60.0);
            result.cpu = processorSeconds(pid);
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        usleep(2000);
    }
    if (!shown)
        result.wall = timer.nsecsElapsed() / 1e9;
    // Ended as a user would end it (the program frees its single-instance
    // block on the way out); one that lingers is killed.
    if (!exited) {
        kill(pid, SIGTERM);
        QElapsedTimer grace;
        grace.start();
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (grace.elapsed() > 15000) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            usleep(5000);
        }
    }
    result.ok = shown;
    return result;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A fresh private home with its runtime folder.
QString freshHome(QTemporaryDir &base, const QString &name, int round)
{
    const QString home = base.filePath(QStringLiteral("%1-%2").arg(name).arg(round));
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ExeOwner);
    return home;
}

// The document's first page: the program started on `document` in fresh homes,
// from its main window's first show to its picture's last change.
int documentRounds(const QString &document, const WatchedPart &region, int rounds, int minW, int minH, Display *display,
                   Atom pidAtom)
{
    const QStringList ours{QCoreApplication::applicationDirPath() + QStringLiteral("/velmoracode"),
                           QFileInfo(document).absoluteFilePath()};
    QTemporaryDir base;
    std::vector<double> shownAt, settledAt, waits;
    std::printf("start-up on %s: main window (>= %dx%d) shown, then its picture settled (3 s unchanged; watched: "
                "%.2f,%.2f %.2f x %.2f of the window), %d rounds\n",
                qPrintable(document), minW, minH, region.left, region.top, region.width, region.height, rounds);
    for (int round = 0; round < rounds; ++round) {
        const Start start = startOnce(ours, freshHome(base, QStringLiteral("document"), round), minW, minH, display,
                                      pidAtom, true, region);
        if (!start.ok) {
            std::printf("round %d: the program showed no main window within %.1f s\n", round + 1, start.wall);
            continue;
        }
        shownAt.push_back(start.wall);
        settledAt.push_back(start.settled);
        waits.push_back(start.settled - start.wall);
        std::printf("round %d: window shown %.3f s, picture settled %.3f s: %.3f s after the window\n", round + 1,
                    start.wall, start.settled, start.settled - start.wall);
    }
    if (waits.empty())
        return 1;
    std::printf("median: window shown %.3f s, picture settled %.3f s: %.3f s after the window (goal < 1)\n",
                median(shownAt), median(settledAt), median(waits));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    QString peerLine = QStringLiteral("OpenBoard");
    int minW = 600, minH = 400;
    bool sizeGiven = false;
    QString document;
    WatchedPart region;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--peer") && i + 1 < args.size())
            peerLine = args[++i];
        else if (args[i] == QLatin1String("--min-size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            if (wh.size() == 2) {
                minW = wh[0].toInt();
                minH = wh[1].toInt();
                sizeGiven = true;
            }
        } else if (args[i] == QLatin1String("--document") && i + 1 < args.size()) {
            document = args[++i];
        } else if (args[i] == QLatin1String("--settle-region") && i + 1 < args.size()) {
            const QStringList parts = args[++i].split(QLatin1Char(','));
            if (parts.size() == 4)
                region = WatchedPart{parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble()};
        }
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    if (!document.isEmpty()) {
        // Larger than the start page (900 x 612), which shows first.
        if (!sizeGiven) {
            minW = 1000;
            minH = 700;
        }
        const int result = documentRounds(document, region, rounds, minW, minH, display, pidAtom);
        XCloseDisplay(display);
        return result;
    }

    const QStringList ours{QCoreApplication::applicationDirPath() + QStringLiteral("/velmoracode"),
                           QStringLiteral("disable_splash")};
    QStringList peer = QProcess::splitCommand(peerLine);
    const bool havePeer = !peer.isEmpty() && !QStandardPaths::findExecutable(peer.first()).isEmpty();

    QTemporaryDir base;
    std::vector<double> ourWall, ourCpu, ourMapped, peerWall, peerCpu, peerMapped, ratios, mappedRatios;
    std::printf("start-up to the first shown main window (>= %dx%d), %d rounds\n", minW, minH, rounds);
    if (!havePeer)
        std::printf("peer \"%s\" not installed: its side is skipped\n", qPrintable(peerLine));
    for (int round = 0; round < rounds; ++round) {
        Start a, b;
        auto runOurs = [&] { a = startOnce(ours, freshHome(base, QStringLiteral("ours"), round), minW, minH, display, pidAtom); };
        auto runPeer = [&] {
            if (havePeer)
                b = startOnce(peer, freshHome(base, QStringLiteral("peer"), round), minW, minH, display, pidAtom);
        };
        if (round % 2 == 0) {
            runOurs();
            runPeer();
        } else {
            runPeer();
            runOurs();
        }
        if (!a.ok) {
            std::printf("round %d: the program showed no main window within %.1f s\n", round + 1, a.wall);
            continue;
        }
        ourWall.push_back(a.wall);
        ourCpu.push_back(a.cpu);
        ourMapped.push_back(a.mapped);
        std::printf("round %d: ours %.3f s (mapped %.3f s, processor %.3f s)", round + 1, a.wall, a.mapped, a.cpu);
        if (havePeer && b.ok) {
            peerWall.push_back(b.wall);
            peerCpu.push_back(b.cpu);
            peerMapped.push_back(b.mapped);
            ratios.push_back(a.wall / b.wall);
            mappedRatios.push_back(a.mapped / b.mapped);
            std::printf("  peer %.3f s (mapped %.3f s, processor %.3f s)  ratio %.2f", b.wall, b.mapped, b.cpu,
                        a.wall / b.wall);
        } else if (havePeer) {
            std::printf("  peer showed no main window");
        }
        std::printf("\n");
    }
    std::printf("median: ours %.3f s (mapped %.3f s, processor %.3f s)", median(ourWall), median(ourMapped),
                median(ourCpu));
    if (!ratios.empty())
        std::printf("  peer %.3f s (mapped %.3f s, processor %.3f s)  ratio %.2f (goal <= 0.5; mapped only %.2f)",
                    median(peerWall), median(peerMapped), median(peerCpu), median(ratios), median(mappedRatios));
    std::printf("\n");
    XCloseDisplay(display);
    return ourWall.empty() ? 1 : 0;
}
