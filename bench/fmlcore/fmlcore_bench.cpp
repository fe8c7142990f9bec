// The formula library on the school corpus, beside the qwt MathML engine
// drawing the same MathML in the same run:
//   cold  parse + layout + draw of a new widget's formula
//   warm  draw of an existing layout
//   peer  QwtMathMLTextEngine::textSize + draw (QFont "Times New Roman" 25)
//   load  200 widgets: clear + setText + getDrawSize
//   edit  one key into a 300-atom formula through QFormulatorEditItem in an
//         offscreen QQuickWindow: event -> relayout -> image; beside it the
//         peer parsing and drawing the same formula after each key (what an
//         editor without incremental layout pays)
// Goals: cold <= peer, warm >= 10x faster than peer, load of 200 <= 100 ms,
// edit median <= 2 ms and p95 <= 5 ms, measured on two cores (taskset -c 0,1).
// Figures are per formula or per key, in µs.

#include <fmlcore/FS_TextStyles.h>
#include <fmlcore/QFormulatorEditItem.h>
#include <fmlcore/QFormulatorWidget.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>

#ifdef FMLCORE_BENCH_QWT
#include <qwt_mathml_text_engine.h>
#endif

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Stats
{
    double mean = 0, median = 0, p95 = 0;
};

Stats stats(std::vector<double> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    for (double x : v)
        s.mean += x;
    s.mean /= v.size();
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, size_t(v.size() * 0.95))];
    return s;
}

double micros(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1000.0;
}

void print(const char *name, const Stats &s)
{
    std::printf("%-6s mean %9.1f  median %9.1f  p95 %9.1f µs\n", name, s.mean, s.median, s.p95);
}

// The editor with its polish step callable, so a key's whole cost is timed.
class BenchEditItem : public QFormulatorEditItem
{
public:
    using QFormulatorEditItem::QFormulatorEditItem;
    void polishNow() { updatePolish(); }
};

void key(QObject *target, int code, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FMLCORE_CORPUS);
    QStringList corpus;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.mml")}, QDir::Files, QDir::Name)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            corpus << QString::fromUtf8(file.readAll());
    }
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "no .mml files in %s\n", qPrintable(folder));
        return 1;
    }
    FS_TextStyles &table = getProjectGlobalsStorage()->textStyles();
    table.setKegl(FS_TextStyles::Regular, 25);
    table.setKegl(FS_TextStyles::Sub, 12);
    table.setKegl(FS_TextStyles::SubSub, 9);
    table.setKegl(FS_TextStyles::Large, 20);
    table.updateDefaults();
    QImage canvas(1200, 400, QImage::Format_ARGB32_Premultiplied);
    constexpr int kRounds = 5;

    // Warm-up: fonts, caches.
    for (const QString &text : corpus) {
        QFormulatorWidget w;
        w.setText(text);
        QSizeF s;
        w.getDrawSize(s);
    }

    std::vector<double> cold, warm, peer;
    for (int round = 0; round < kRounds; ++round) {
        for (const QString &text : corpus) {
            QElapsedTimer t;
            QFormulatorWidget widget;
            t.start();
            widget.setText(text);
            QSizeF size;
            widget.getDrawSize(size);
            {
                QPainter p(&canvas);
                widget.paintThis(&p, QRectF(QPointF(), size), true, false, false);
            }
            cold.push_back(micros(t));
            t.restart();
            {
                QPainter p(&canvas);
                widget.paintThis(&p, QRectF(QPointF(), size), true, false, false);
            }
            warm.push_back(micros(t));
#ifdef FMLCORE_BENCH_QWT
            static QwtMathMLTextEngine engine;
            const QFont font(QStringLiteral("Times New Roman"), 25);
            t.restart();
            const QSizeF qsize = engine.textSize(font, 0, text);
            {
                QPainter p(&canvas);
                p.setFont(font);
                engine.draw(&p, QRectF(QPointF(), qsize), 0, text);
            }
            peer.push_back(micros(t));
#endif
        }
    }
    std::vector<double> loads;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<QFormulatorWidget>> widgets(200);
        for (auto &w : widgets)
            w = std::make_unique<QFormulatorWidget>();
        QElapsedTimer t;
        t.start();
        for (size_t i = 0; i < widgets.size(); ++i) {
            widgets[i]->clear();
            widgets[i]->setText(corpus.at(int(i % size_t(corpus.size()))));
            QSizeF s;
            widgets[i]->getDrawSize(s);
        }
        loads.push_back(t.nsecsElapsed() / 1e6);
    }

    // 300 atoms: fifty "x^2+1/2−" groups (x, 2, +, 1, 2, − and their templates).
    QString big = QStringLiteral("<math display=\"block\">");
    for (int i = 0; i < 50; ++i)
        big += QStringLiteral("<msup><mi>x</mi><mn>2</mn></msup><mo>+</mo><mfrac><mn>1</mn><mn>2</mn></mfrac><mo>−</mo>");
    big += QStringLiteral("</math>");
    std::vector<double> edits, editKeys, editPeer;
    {
        QQuickWindow window;
        window.resize(1200, 400);
        auto *item = new BenchEditItem(window.contentItem());
        item->setSize(QSizeF(1200, 400));
        window.show();
        item->setText(big);
        item->forceActiveFocus();
        item->polishNow();
        for (int i = 0; i < 20 * kRounds; ++i) {
            QElapsedTimer t;
            t.start();
            // A letter, then Backspace: the formula keeps its size.
            if (i % 2 == 0)
                key(item, Qt::Key_A, QStringLiteral("a"));
            else
                key(item, Qt::Key_Backspace, QString());
            editKeys.push_back(micros(t));
            item->polishNow();
            edits.push_back(micros(t));
#ifdef FMLCORE_BENCH_QWT
            static QwtMathMLTextEngine engine;
            const QFont font(QStringLiteral("Times New Roman"), 25);
            const QString text = item->text();
            t.restart();
            const QSizeF qsize = engine.textSize(font, 0, text);
            {
                QPainter p(&canvas);
                p.setFont(font);
                engine.draw(&p, QRectF(QPointF(), qsize), 0, text);
            }
            editPeer.push_back(micros(t));
#endif
        }
    }

    std::printf("formula library on %d formulas, %d rounds\n", int(corpus.size()), kRounds);
    const Stats c = stats(cold), w = stats(warm), l = stats(loads);
    print("cold", c);
    print("warm", w);
#ifdef FMLCORE_BENCH_QWT
    const Stats q = stats(peer);
    print("peer", q);
    std::printf("ratios (median): cold/peer %.4f (goal <= 1), peer/warm %.0f (goal >= 10)\n", c.median / q.median,
                q.median / w.median);
#else
    std::printf("peer   skipped: built without qwtmathml-qt5\n");
#endif
    std::printf("load of 200: median %.1f ms (goal <= 100 ms)\n", l.median);
    const Stats e = stats(edits);
    print("edit", e);
    // Of which the key's edit and relayout; the rest is the image and the caret.
    print("e-key", stats(editKeys));
    std::printf("edit goals: median <= 2000 µs, p95 <= 5000 µs\n");
#ifdef FMLCORE_BENCH_QWT
    const Stats ep = stats(editPeer);
    print("e-peer", ep);
    std::printf("ratio (median): e-peer/edit %.1f\n", ep.median / e.median);
#endif
    return 0;
}
