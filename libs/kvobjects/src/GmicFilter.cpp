// The picture's G'MIC filters: the allow list, the argument check and the run
// through the interpreter inside this process (no program, no shell). The
// interpreter lives in the plug-in library libkvgmic.so beside this one, opened
// the first time a filter is looked up or run: it pulls in a few hundred
// libraries that a start without filters has no use for.

#include <kvobjects/GmicFilter.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <dlfcn.h>

#include "GmicRunner.h"

namespace GmicFilter {
namespace {

// An allowed filter and the shape its arguments must have. For fx_project_stereographic the count
// is 11 although twelve numbers arrive, because the quoted pair at index 10 counts as one item.
struct Rule
{
    const char *name;
    int count;       // items after the name (a quoted item counts one)
    int quotedAt;    // index of the one quoted item, -1 none
    int quotedParts; // numbers inside the quotes
};

// Each filter with the arguments its dialog sends.
const Rule kRules[] = {
    {"fx_paint_with_brush", 38, 1, 1},
    {"fx_sketchbw", 19, -1, 0},
    {"fx_blur_angular", 7, -1, 0},
    {"fx_blur_radial", 7, -1, 0},
    {"fx_blur_linear", 10, -1, 0},
    {"fx_noise", 7, -1, 0},
    {"iain_nr_2019", 15, -1, 0},
    {"fx_poster_hope", 5, -1, 0},
    {"fx_circle_transform", 10, -1, 0},
    {"fx_project_stereographic", 11, 10, 2},
    {"fx_halftone", 12, -1, 0},
    {"fx_imagegrid", 2, -1, 0},
    {"jeje_scandoc", 5, -1, 0},
};

constexpr double kMaxMagnitude = 100000.0;
constexpr double kMaxGrid = 512.0;

// The match is exact and case-sensitive; a null result is how prepareLine and isCommandAvailable
// learn that a name is not on the list.
const Rule *ruleOf(const QString &name)
{
    for (const Rule &rule : kRules) {
        if (name == QLatin1String(rule.name))
            return &rule;
    }
    return nullptr;
}

bool readNumber(const QString &text, double &out)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d{1,3})?$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::abs(out) <= kMaxMagnitude;
}

// The two entry points of the plug-in. They are either both set or both null, so testing one of
// them tells whether the interpreter is there.
struct Plugin
{
    KvGmicStdlibFn stdlib = nullptr;
    KvGmicRunFn run = nullptr;
};

QString ownFolder()
{
    // Looks up the file from which the code of allowedCommands was loaded, which gives this
    // library's folder whatever the working directory is. An empty string means the lookup failed.
    Dl_info info;
    if (dladdr(reinterpret_cast<void *>(&GmicFilter::allowedCommands), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Opened once for the process and kept: the interpreter's code stays mapped.
const Plugin &plugin()
{
    // The search runs once per process, and a failed search is not repeated: later callers get the
    // same null pointers.
    static Plugin loaded;
    static std::once_flag once;
    std::call_once(once, [] {
#if VMC_HAVE_GMIC
        QStringList folders{ownFolder()};
        // applicationDirPath needs an application object, so its folder joins the list when one
        // exists, behind the library's own folder.
        if (QCoreApplication::instance())
            folders.append(QCoreApplication::applicationDirPath());
        folders.removeAll(QString());
        folders.removeDuplicates();
        for (const QString &folder : folders) {
            const QString path = QDir(folder).filePath(QStringLiteral("libkvgmic.so"));
            if (!QFileInfo::exists(path))
                continue;
            // Destroying a QLibrary does not unload the library, so the resolved pointers stay
            // usable after this local is gone.
            QLibrary library(path);
            if (!library.load())
                continue;
            loaded.stdlib = reinterpret_cast<KvGmicStdlibFn>(library.resolve(KVGMIC_STDLIB_NAME));
            loaded.run = reinterpret_cast<KvGmicRunFn>(library.resolve(KVGMIC_RUN_NAME));
            if (loaded.stdlib && loaded.run)
                return;
            // Clears a half-resolved pair before the next folder is tried, so that entry points of
            // two different files never mix.
            loaded = Plugin();
        }
#endif
    });
    return loaded;
}

// Finds which of the listed filters the interpreter's own command text defines. The text is
// scanned on the first call and the resulting set is kept; without the plug-in it stays empty and
// no filter counts as available.
QSet<QString> definedCommands()
{
    static QSet<QString> defined;
    static std::once_flag once;
    std::call_once(once, [] {
        const char *data = nullptr;
        size_t size = 0;
        if (!plugin().stdlib || !plugin().stdlib(&data, &size) || !data)
            return;
        // Wraps the plug-in's text without copying it, so the text must stay in place during the
        // scan. The size is capped because QByteArray offsets are handled as int here.
        const QByteArray text = QByteArray::fromRawData(data, int(qMin<size_t>(size, size_t(INT_MAX))));
        for (const Rule &rule : kRules) {
            const QByteArray head = QByteArray("\n") + rule.name;
            int at = 0;
            while ((at = text.indexOf(head, at)) >= 0) {
                int after = at + head.size();
                while (after < text.size() && text.at(after) == ' ')
                    ++after;
                // The colon after optional blanks marks a definition. "fx_noise :" at the start of
                // a line counts, while "fx_noise_x :" does not, since an underscore follows the
                // name and the search goes on.
                if (after < text.size() && text.at(after) == ':') {
                    defined.insert(QString::fromLatin1(rule.name));
                    break;
                }
                at = after;
            }
        }
    });
    return defined;
}

} // namespace

QStringList allowedCommands()
{
    QStringList names;
    for (const Rule &rule : kRules)
        names.append(QString::fromLatin1(rule.name));
    return names;
}

bool isCommandAvailable(const QString &name)
{
    return ruleOf(name) && definedCommands().contains(name);
}

// Checks a line against its rule and builds the line for the interpreter. On refusal runLine is
// left empty.
bool prepareLine(const QString &line, QString &runLine)
{
    runLine.clear();
    const int blank = line.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return false;
    const QString name = line.left(blank);
    const Rule *rule = ruleOf(name);
    if (!rule)
        return false;
    // The split also cuts inside quotes, so "0.5,0.5" in quotes arrives as two pieces. That is why
    // i counts pieces while index counts items, and why the quoted branch joins pieces until one
    // ends with a quote.
    const QStringList items = line.mid(blank + 1).split(QLatin1Char(','));
    QStringList numbers;
    int index = 0;
    for (int i = 0; i < items.size(); ++i, ++index) {
        QString item = items[i];
        if (index == rule->quotedAt) {
            // The quoted item: "v" or "v1,v2", the quotes around its whole.
            if (!item.startsWith(QLatin1Char('"')))
                return false;
            QStringList parts;
            item.remove(0, 1);
            while (true) {
                const bool last = item.endsWith(QLatin1Char('"'));
                if (last)
                    item.chop(1);
                parts.append(item);
                if (last)
                    break;
                if (++i >= items.size())
                    return false;
                item = items[i];
            }
            if (parts.size() != rule->quotedParts)
                return false;
            for (const QString &part : parts) {
                double v = 0;
                if (!readNumber(part, v))
                    return false;
            }
            if (name == QLatin1String("fx_project_stereographic"))
                numbers.append(parts); // this interpreter takes the original centre as two plain numbers
            else
                numbers.append(QStringLiteral("\"") + parts.join(QLatin1Char(',')) + QStringLiteral("\""));
            continue;
        }
        double v = 0;
        if (!readNumber(item, v))
            return false;
        if (name == QLatin1String("fx_imagegrid") && (v < 1 || v > kMaxGrid))
            return false;
        numbers.append(item);
    }
    if (index != rule->count)
        return false;
    runLine = name + QLatin1Char(' ') + numbers.join(QLatin1Char(','));
    return true;
}

// Expects the line as the dialog sent it, because prepareLine runs here again. The picture is
// replaced only after a complete run, so on failure it keeps its pixels.
bool apply(QImage &image, const QString &line, const std::atomic<bool> *stop)
{
    QString runLine;
    if (image.isNull() || !prepareLine(line, runLine))
        return false;
    if (!isCommandAvailable(runLine.left(runLine.indexOf(QLatin1Char(' ')))))
        return false;
    const KvGmicRunFn run = plugin().run;
    if (!run)
        return false;
    const QImage::Format format = image.format();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();
    // The interpreter gets four planes one after the other: red, green, blue, alpha. In a picture
    // 10 wide, pixel (1, 2) has its red at 21 and its green at plane + 21.
    const size_t plane = size_t(w) * size_t(h);
    std::vector<float> planes(plane * 4);
    float *data = planes.data();
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            data[at] = float(qRed(row[x]));
            data[plane + at] = float(qGreen(row[x]));
            data[2 * plane + at] = float(qBlue(row[x]));
            data[3 * plane + at] = float(qAlpha(row[x]));
        }
    }
    // The interpreter polls a plain flag; a watcher copies the caller's stop into it.
    bool abort = false;
    // Guards finished. The watcher gives the lock up while it waits, at most 5 ms at a time, so
    // the end of the run can be announced and wakes it early.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watcher;
    if (stop) {
        watcher = std::thread([&] {
            std::unique_lock<std::mutex> lock(mutex);
            while (!finished) {
                if (stop->load(std::memory_order_relaxed))
                    abort = true;
                done.wait_for(lock, std::chrono::milliseconds(5));
            }
        });
    }
    // The result picture, converted while the interpreter still holds it.
    struct Taken
    {
        const QImage *source = nullptr;
        int w = 0, h = 0;
        QImage out;
    } taken;
    taken.source = &source;
    taken.w = w;
    taken.h = h;
    const KvGmicTake take = [](void *context, const float *result, unsigned width, unsigned height, unsigned depth,
                               unsigned channels) {
        Taken &t = *static_cast<Taken *>(context);
        // A grid filter rounds the size to whole cells; nothing grows past the source.
        const int rw = int(width), rh = int(height);
        // A refused result leaves taken.out null, which apply reports as failure. The size limit
        // also keeps the source rows read below within bounds.
        if (!result || rw < 1 || rh < 1 || rw > t.w || rh > t.h || depth != 1 || channels < 1)
            return;
        const size_t resultPlane = size_t(rw) * size_t(rh);
        QImage out(rw, rh, QImage::Format_ARGB32);
        if (out.isNull())
            return;
        // Adds a half before the cut to int, so 127.6 becomes 128; the clamp brings 255.5 back to
        // 255.
        auto level = [](float v) { return int(qBound(0.0f, v + 0.5f, 255.0f)); };
        for (int y = 0; y < rh; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(t.source->constScanLine(y));
            QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < rw; ++x) {
                const size_t at = size_t(y) * size_t(rw) + size_t(x);
                const float *p = result + at;
                const int r = level(p[0]);
                const int g = channels >= 3 ? level(p[resultPlane]) : r;
                const int b = channels >= 3 ? level(p[2 * resultPlane]) : r;
                // Four or more channels carry alpha in the fourth plane and two carry it in the
                // second. Otherwise the alpha of the source pixel at the same position is used.
                const int a = channels >= 4 ? level(p[3 * resultPlane])
                              : channels == 2 ? level(p[resultPlane])
                                              : qAlpha(in[x]);
                row[x] = qRgba(r, g, b, a);
            }
        }
        t.out = out;
    };
    const QByteArray commands = runLine.toLatin1();
    const bool ok = run(commands.constData(), data, unsigned(w), unsigned(h), 4, &abort, take, &taken) != 0;
    if (watcher.joinable()) {
        {
            // The watcher refers to locals of this function, so it has to be told to end and be
            // joined before they go out of scope. Destroying a thread that is still joinable would
            // end the process.
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        done.notify_all();
        watcher.join();
    }
    // The caller's flag is read once more because a stop raised just before the end may have come
    // between two polls of the watcher.
    if (!ok || (stop && stop->load()) || taken.out.isNull())
        return false;
    image = taken.out.convertToFormat(format);
    return true;
}

} // namespace GmicFilter
