// Figures for painting: a brush drag of 300 moves, 5 page units apart, over a
// 4000 x 3000 picture shown in a 1280 x 800 view at 50 %, sent as scene mouse
// events to the page scene, as the canvas view delivers them. For every move
// the time from the event until the view has painted the change is taken
// (engine work, its flush and the view's repaint); the p50 and p95 are printed
// beside the same drag with the whole picture repainted per move, and the
// ratio of the two p95 figures. The brush flushes on its own 12 ms timer, so
// the time to the paint is mostly that timer's wait: each move's time is also
// given in its parts, the move's handling (the engine's work on the event),
// the flush and repaint (the events the loop delivered until the view had
// painted, timed where they are delivered), the idle wait for the timer that
// is left, and the work (handling plus flush and repaint) apart from the wait.
//
//   bench_painter_drag

#include "bench/common/BenchPictureFactory.h"
#include "framework/framework.h"
#include "kvobjects/ImageObject.h"
#include "kvobjects/kvobjects.h"

#include <kvpainter/kvpainter.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr QSize kPicture(4000, 3000);
constexpr int kMoves = 300;
constexpr qreal kStep = 5;

using benchtiming::PictureFactory;

// The program's picture, counting the engine's flushes into it.
class CountingPicture : public CImageObject
{
public:
    CountingPicture() : CImageObject(-1, true) {}
    void paintTargetChanged(const QRect &imageRect) override
    {
        ++flushes;
        CImageObject::paintTargetChanged(imageRect);
    }
    int flushes = 0;
};

// Times the events the GUI thread's loop delivers, the outermost only (one
// sent from inside another's handling is part of that one's time): what the
// loop does beside its idle waits. Other threads' events are not counted.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        busyNs += timer.nsecsElapsed();
        --m_depth;
        return handled;
    }
    qint64 busyNs = 0;

private:
    int m_depth = 0;
};

// Counts the paints of a view's viewport.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

void send(QGraphicsScene *scene, QWidget *viewport, QEvent::Type type, QPointF at)
{
    QGraphicsSceneMouseEvent event(type);
    event.setWidget(viewport);
    event.setButton(Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(at);
    QCoreApplication::sendEvent(scene, &event);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// The milliseconds of each move of a drag, whole and in parts.
struct DragTimes
{
    std::vector<double> total;   // from the move to the view's paint
    std::vector<double> handled; // the move event's own handling
    std::vector<double> flushed; // then the events delivered until the view had painted: flush and repaint
    std::vector<double> idle;    // the rest: the loop waiting, mostly for the flush timer
    std::vector<double> work;    // handled + flushed: everything but the wait
};

// One drag.
DragTimes drag(TimingApplication &app, QGraphicsScene *scene, QGraphicsView *view, CountingPicture *picture,
               PaintCounter &counter, qreal y, bool wholePicture)
{
    DragTimes times;
    QWidget *viewport = view->viewport();
    send(scene, viewport, QEvent::GraphicsSceneMousePress, QPointF(400, y));
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    for (int i = 1; i <= kMoves; ++i) {
        const int flushed = picture->flushes;
        const int before = counter.paints;
        timer.start();
        send(scene, viewport, QEvent::GraphicsSceneMouseMove, QPointF(400 + i * kStep, y + (i % 20) * 2));
        const double handled = double(timer.nsecsElapsed()) / 1e6;
        const qint64 busyBefore = app.busyNs;
        // The engine flushes on its own timer; the view paints after it.
        while (picture->flushes == flushed && timer.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
        // The repaint of the change may come in the same turn of the loop as the flush.
        int painted = before;
        if (wholePicture) {
            painted = counter.paints;
            picture->update();
        }
        while (counter.paints == painted && timer.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
        const double total = double(timer.nsecsElapsed()) / 1e6;
        const double flush = double(app.busyNs - busyBefore) / 1e6;
        times.total.push_back(total);
        times.handled.push_back(handled);
        times.flushed.push_back(flush);
        times.idle.push_back(std::max(0.0, total - handled - flush));
        times.work.push_back(handled + flush);
    }
    send(scene, viewport, QEvent::GraphicsSceneMouseRelease, QPointF(400 + kMoves * kStep, y));
    QCoreApplication::processEvents();
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    QTemporaryDir folder;

    IFramework *fw = CreateFramework(0);
    PictureFactory factory;
    fw->setObjectCallback(&factory);
    fw->start(false, false);
    IKvControllerApi *engine = create_kvcontroller_ex(folder.path() + QStringLiteral("/painter/"),
                                                      QCoreApplication::applicationDirPath());
    if (!engine || !engine->loadResources()) {
        std::fprintf(stderr, "the brush engine did not start\n");
        return 1;
    }
    fw->setBrushController(engine);
    engine->brushCommand({{QStringLiteral("radius"), 40.0}, {QStringLiteral("color"), QColor(20, 60, 200)}}, 0,
                         QStringLiteral("set"));

    IDocument *doc = fw->newDocument(0, QString());
    fw->setCurrentDocument(doc);
    IKvPage *page = doc->getPage(0);
    page->setRect(QRectF(QPointF(0, 0), QSizeF(kPicture)));
    QImage pixels(kPicture, QImage::Format_ARGB32);
    pixels.fill(QColor(245, 240, 230));
    auto *picture = new CountingPicture;
    if (!picture->loadFromImage(pixels) || !page->addObject(picture, QPointF(0, 0), false, false)) {
        std::fprintf(stderr, "the picture kind is not available: nothing measured\n");
        return 1;
    }
    QGraphicsView view(page->scene());
    view.resize(1280, 800);
    view.scale(0.5, 0.5);
    view.centerOn(1000, 800);
    view.show();
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    QCoreApplication::processEvents();

    fw->setOperationCode(304, false, 0);
    if (!picture->SetSpecialProperty(SP_IMAGE_PAINTER_ATTACH, QByteArray(), false)) {
        std::fprintf(stderr, "the picture refused the brush\n");
        return 1;
    }
    doc->setActivePainter(picture);

    const DragTimes changedTimes = drag(app, page->scene(), &view, picture, counter, 600, false);
    const DragTimes wholeTimes = drag(app, page->scene(), &view, picture, counter, 1200, true);
    const std::vector<double> &changed = changedTimes.total;
    const std::vector<double> &whole = wholeTimes.total;
    const double changedP95 = percentile(changed, 0.95);
    const double wholeP95 = percentile(whole, 0.95);
    std::printf("brush drag, %d moves over a %d x %d picture, view 1280 x 800 at 50 %%\n", kMoves, kPicture.width(),
                kPicture.height());
    std::printf("  changed rectangle repainted: p50 %.2f ms  p95 %.2f ms\n", percentile(changed, 0.5), changedP95);
    std::printf("  whole picture repainted:     p50 %.2f ms  p95 %.2f ms\n", percentile(whole, 0.5), wholeP95);
    std::printf("  ratio whole / changed (p95): %.2f   goal: changed p95 <= 16 ms\n",
                changedP95 > 0 ? wholeP95 / changedP95 : 0.0);
    // The parts: the flush timer's wait apart from the work.
    for (const auto &row : {std::make_pair("changed rectangle", &changedTimes), std::make_pair("whole picture", &wholeTimes)}) {
        const DragTimes &t = *row.second;
        std::printf("  %-18s move handled p50 %.2f p95 %.2f | flush and repaint p50 %.2f p95 %.2f | work p50 %.2f "
                    "p95 %.2f | idle (timer wait) p50 %.2f p95 %.2f ms\n",
                    row.first, percentile(t.handled, 0.5), percentile(t.handled, 0.95), percentile(t.flushed, 0.5),
                    percentile(t.flushed, 0.95), percentile(t.work, 0.5), percentile(t.work, 0.95),
                    percentile(t.idle, 0.5), percentile(t.idle, 0.95));
    }

    picture->SetSpecialProperty(SP_IMAGE_PAINTER_END, QByteArray(), false);
    doc->setActivePainter(nullptr);
    fw->setBrushController(nullptr);
    engine->release();
    return 0;
}
