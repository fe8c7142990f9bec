// The picture's G'MIC filters: the allow list, the argument check and the run
// through the interpreter library inside this process (no program, no shell).

#include <kvobjects/GmicFilter.h>

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#if VMC_HAVE_GMIC
#include <gmic.h>
#endif

namespace GmicFilter {
namespace {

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

QSet<QString> definedCommands()
{
    static QSet<QString> defined;
    static std::once_flag once;
    std::call_once(once, [] {
#if VMC_HAVE_GMIC
        const gmic_image<char> &lib = gmic::decompress_stdlib();
        const QByteArray text(lib._data, int(qMin<size_t>(size_t(lib._width) * lib._height * lib._depth
                                                              * lib._spectrum,
                                                          size_t(INT_MAX))));
        for (const Rule &rule : kRules) {
            const QByteArray head = QByteArray("\n") + rule.name;
            int at = 0;
            while ((at = text.indexOf(head, at)) >= 0) {
                int after = at + head.size();
                while (after < text.size() && text.at(after) == ' ')
                    ++after;
                if (after < text.size() && text.at(after) == ':') {
                    defined.insert(QString::fromLatin1(rule.name));
                    break;
                }
                at = after;
            }
        }
#endif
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

bool apply(QImage &image, const QString &line, const std::atomic<bool> *stop)
{
    QString runLine;
    if (image.isNull() || !prepareLine(line, runLine))
        return false;
    if (!isCommandAvailable(runLine.left(runLine.indexOf(QLatin1Char(' ')))))
        return false;
#if VMC_HAVE_GMIC
    const QImage::Format format = image.format();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();
    const size_t plane = size_t(w) * size_t(h);
    gmic_list<float> images;
    gmic_list<char> names;
    images.assign(1);
    gmic_image<float> &pixels = images(0);
    pixels.assign(unsigned(w), unsigned(h), 1, 4);
    float *data = pixels._data;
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
    bool ok = true;
    try {
        float progress = 0;
        gmic interpreter;
        const QByteArray commands = runLine.toLatin1();
        interpreter.run(commands.constData(), images, names, &progress, &abort);
    } catch (...) {
        ok = false;
    }
    if (watcher.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        done.notify_all();
        watcher.join();
    }
    if (!ok || (stop && stop->load()) || images._width < 1)
        return false;
    const gmic_image<float> &result = images(0);
    // A grid filter rounds the size to whole cells; nothing grows past the source.
    const int rw = int(result._width), rh = int(result._height);
    if (rw < 1 || rh < 1 || rw > w || rh > h || result._depth != 1 || result._spectrum < 1)
        return false;
    const int channels = int(result._spectrum);
    const size_t resultPlane = size_t(rw) * size_t(rh);
    QImage out(rw, rh, QImage::Format_ARGB32);
    auto level = [](float v) { return int(qBound(0.0f, v + 0.5f, 255.0f)); };
    for (int y = 0; y < rh; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < rw; ++x) {
            const size_t at = size_t(y) * size_t(rw) + size_t(x);
            const float *p = result._data + at;
            const int r = level(p[0]);
            const int g = channels >= 3 ? level(p[resultPlane]) : r;
            const int b = channels >= 3 ? level(p[2 * resultPlane]) : r;
            const int a = channels >= 4 ? level(p[3 * resultPlane]) : channels == 2 ? level(p[resultPlane]) : qAlpha(in[x]);
            row[x] = qRgba(r, g, b, a);
        }
    }
    image = out.convertToFormat(format);
    return true;
#else
    Q_UNUSED(stop)
    return false;
#endif
}

} // namespace GmicFilter
