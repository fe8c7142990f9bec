#pragma once

#include <svgobj/svgobj.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Renders and compares pictures for the SVG tests: ours, the toolkit's own SVG
// renderer and the command-line renderer, each onto white at the same size.
namespace svgtest {

inline QString dataPath(const QString &name)
{
    return QStringLiteral(SVGDOM_TEST_DATA "/") + name;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QImage white(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

inline QImage renderOurs(const QByteArray &svg, int size = 256)
{
    QImage img = white(size);
    QZoSvgTinyDocument doc;
    if (doc.load(svg)) {
        QPainter p(&img);
        doc.render(&p, QRectF(0, 0, size, size));
    }
    return img;
}

inline QImage renderToolkit(const QByteArray &svg, int size = 256)
{
    QImage img = white(size);
    QSvgRenderer renderer(svg);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPainter p(&img);
    renderer.render(&p, QRectF(0, 0, size, size));
    return img;
}

inline bool haveCommand(const char *name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// What a command run by runCommand left.
struct CommandResult
{
    bool finished = false; // started, and exited by itself within the time
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program found on PATH with input on its standard input and gathers
// its output, for at most a minute. Started by posix_spawn, not QProcess:
// QProcess forks, which copies the page tables of this process (large in the
// sanitizer builds) for every run and took most of these suites' time;
// posix_spawn starts the program without that copy.
inline CommandResult runCommand(const QStringList &command, const QByteArray &input)
{
    CommandResult result;
    int toChild[2], fromChild[2], errFromChild[2];
    if (command.isEmpty() || pipe2(toChild, O_CLOEXEC) != 0)
        return result;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return result;
    }
    if (pipe2(errFromChild, O_CLOEXEC) != 0) {
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errFromChild[1], 2);
    std::vector<QByteArray> args;
    for (const QString &arg : command)
        args.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : {toChild[0], fromChild[1], errFromChild[1]})
        ::close(fd);
    if (spawned != 0) {
        for (int fd : {toChild[1], fromChild[0], errFromChild[0]})
            ::close(fd);
        return result;
    }
    // A program that stops reading early must not end this one.
    std::signal(SIGPIPE, SIG_IGN);
    for (int fd : {toChild[1], fromChild[0], errFromChild[0]})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int writeFd = toChild[1];
    int readFds[2] = {fromChild[0], errFromChild[0]};
    QByteArray *sinks[2] = {&result.out, &result.err};
    qsizetype written = 0;
    if (input.isEmpty()) {
        ::close(writeFd);
        writeFd = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool timedOut = false;
    while (writeFd >= 0 || readFds[0] >= 0 || readFds[1] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fds[3] = {{writeFd, POLLOUT, 0}, {readFds[0], POLLIN, 0}, {readFds[1], POLLIN, 0}};
        if (poll(fds, 3, int(left.count())) < 0 && errno != EINTR)
            break;
        if (writeFd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(writeFd, input.constData() + written, size_t(input.size() - written));
            if (n > 0)
                written += n;
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                ::close(writeFd);
                writeFd = -1;
            }
        }
        for (int i = 0; i < 2; ++i) {
            if (readFds[i] < 0 || !(fds[i + 1].revents & (POLLIN | POLLERR | POLLHUP)))
                continue;
            char buffer[65536];
            const ssize_t n = ::read(readFds[i], buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, int(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                ::close(readFds[i]);
                readFds[i] = -1;
            }
        }
    }
    for (int fd : {writeFd, readFds[0], readFds[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.finished = !timedOut && WIFEXITED(status);
    result.exitCode = result.finished ? WEXITSTATUS(status) : -1;
    return result;
}

// Null when the command-line renderer is missing or fails.
inline QImage renderCommandLine(const QByteArray &svg, int size = 256)
{
    if (!haveCommand("rsvg-convert"))
        return QImage();
    const CommandResult run = runCommand({QStringLiteral("rsvg-convert"), QStringLiteral("-w"), QString::number(size),
                                          QStringLiteral("-h"), QString::number(size), QStringLiteral("-a"),
                                          QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-f"),
                                          QStringLiteral("png")},
                                         svg);
    if (!run.finished || run.exitCode != 0)
        return QImage();
    QImage out = QImage::fromData(run.out, "PNG");
    if (out.isNull())
        return out;
    // Narrow documents come back narrower: centre them on a square like ours.
    QImage square = white(size);
    QPainter p(&square);
    p.drawImage((size - out.width()) / 2, (size - out.height()) / 2, out);
    return square;
}

// Share of pixels (0..1) whose channels differ by more than 64.
inline double offShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 off = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) > 64 || std::abs(qGreen(p[col]) - qGreen(q[col])) > 64
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > 64 || std::abs(qAlpha(p[col]) - qAlpha(q[col])) > 64)
                ++off;
        }
    }
    return double(off) / (qint64(x.width()) * x.height());
}

} // namespace svgtest
