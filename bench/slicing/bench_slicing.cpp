// One move cycle of the slice tool with 200 user slices on a 1920 x 1080
// page: the pointer moves the selected slice (the handlers snap the drag and
// compute its rectangle), the automatic slices are rebuilt, and the object
// repaints into a picture of the page. Prints the median and the p95 of the
// cycles of 5 runs; run it as `taskset -c 0,1 bench_slicing`. Built, not a test.

#include "BenchSliceHost.h"
#include "slicing/ZoSliceObj.h"

#include <framework/UndoRedo.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int kPageWidth = 1920;
constexpr int kPageHeight = 1080;
constexpr int kSlices = 200;
constexpr int kMoves = 60;
constexpr int kRuns = 5;

void benchMouse(QGraphicsScene &scene, QEvent::Type type, const QPointF &p)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(p);
    event.setPos(p);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    if (type == QEvent::GraphicsSceneMousePress)
        event.setButtonDownScenePos(Qt::LeftButton, p);
    QApplication::sendEvent(&scene, &event);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    BenchSliceHost host(QSizeF(kPageWidth, kPageHeight));
    QGraphicsScene scene(0, 0, kPageWidth, kPageHeight);
    auto *obj = new CZoSliceObj(0, false);
    obj->setHost(&host);
    obj->setSize(QSizeF(kPageWidth, kPageHeight));
    scene.addItem(obj);

    // 20 x 10 slices of 80 x 90 in a grid with gaps between them.
    SliceList users;
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < kSlices / 10; ++col) {
            CSliceItem item;
            item.rcSlice = QRect(10 + col * 95, 10 + row * 105, 80, 90);
            item.type = CSliceItem::USER_SLICE;
            users.append(item);
        }
    }
    obj->setUserSlices(users);
    obj->adjustCurSelectSlice(QRect(10, 10, 80, 90));
    // The first slice selected, as a click with Ctrl leaves it.
    obj->setAllSelected(false);
    {
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(QPointF(50, 50));
        press.setPos(QPointF(50, 50));
        press.setButton(Qt::LeftButton);
        press.setButtons(Qt::LeftButton);
        press.setModifiers(Qt::ControlModifier);
        QApplication::sendEvent(&scene, &press);
        benchMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(50, 50));
    }

    QImage page(kPageWidth, kPageHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> p95s;
    std::vector<double> medians;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> cycles;
        benchMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(50, 50));
        for (int i = 1; i <= kMoves; ++i) {
            QElapsedTimer timer;
            timer.start();
            const QPointF p(50 + i * 7, 50 + i * 3);
            benchMouse(scene, QEvent::GraphicsSceneMouseMove, p);
            obj->computeAutoSlices();
            obj->numberSlices();
            page.fill(Qt::white);
            QPainter painter(&page);
            obj->OnQPainterDraw(&painter);
            painter.end();
            cycles.push_back(timer.nsecsElapsed() / 1e6);
        }
        benchMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(50, 50));
        // The release commits a move: undo it so that every run starts alike.
        obj->undoStack()->undo();
        std::sort(cycles.begin(), cycles.end());
        medians.push_back(cycles[cycles.size() / 2]);
        p95s.push_back(cycles[std::min(cycles.size() - 1, size_t(cycles.size() * 0.95))]);
    }
    std::sort(p95s.begin(), p95s.end());
    std::sort(medians.begin(), medians.end());
    const double median = medians[kRuns / 2];
    const double p95 = p95s[kRuns / 2];
    out << "slice move cycle, " << kSlices << " user slices, " << obj->allSlices().size() << " slices in all\n";
    out << "  median of " << kRuns << " runs: cycle median " << QString::number(median, 'f', 2) << " ms, p95 " << QString::number(p95, 'f', 2)
        << " ms (goal p95 <= 16 ms)\n";
    scene.removeItem(obj);
    obj->Release();
    return 0;
}
