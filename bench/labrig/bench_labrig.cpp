// Two drag cycles through the physics page object, each beside the toolkit's
// SVG renderer loading and drawing the bytes of the same drawing in the same run:
//  - the 253-mark scale: move a group, fit the canvas (adjustSvgPosition), draw 600 x 200;
//  - the flat board: 1,000 steps of its length control through the object's mouse
//    handlers, each drawn (its peer: one load and draw of the board);
//  - the vernier caliper's jaw and the ruler at full length (its marks and numbers
//    regenerated at each step): one drag step through the mouse handlers and a
//    draw, beside the toolkit loading and drawing that drawing's bytes.
// Prints medians in ms and the ratios. usage: bench_labrig [RUNS]   (taskset -c 0,1 for the goal)

#include "bench/common/BenchTiming.h"

#include "plugins/labrig/LabrigExport.h"
#include "plugins/labrig/base/Attribute.h"
#include "plugins/labrig/base/WBLabrig.h"

#include <framework/IFramework.h>
#include <svgobj/SVGBase.h>
#include <svgobj/SvgNode.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

using benchtiming::median;
using benchtiming::timeMs;

QTextStream out(stdout);



// The ruler-like drawing of the SVG library's benchmark: 253 marks, two handles.
QString scale()
{
    QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 600 200'><g id='body' x='0' y='0'>"
                                 "<rect width='600' height='200' fill='#f4e4b0' stroke='#000'/>");
    for (int i = 0; i < 253; ++i) {
        const double x = 20 + i * 2.2;
        const int len = i % 10 == 0 ? 30 : i % 5 == 0 ? 20 : 12;
        svg += QStringLiteral("<line x1='%1' y1='0' x2='%1' y2='%2' stroke='#000' stroke-width='0.5'/>").arg(x).arg(len);
        if (i % 10 == 0)
            svg += QStringLiteral("<text x='%1' y='45' font-size='10' text-anchor='middle'>%2</text>").arg(x).arg(i / 10);
    }
    svg += QStringLiteral("</g><rect id='control_1' x='14' y='94' width='12' height='12' x_from='0' x_to='600'/></svg>");
    return svg;
}

class ScaleApparatus : public CBasic
{
public:
    explicit ScaleApparatus(CSVGObj *owner) : CBasic(owner) {}
    QString getSVG() override { return scale(); }
    int svgTypeId() const override { return 9002; }
};

class ScaleObject : public CWBLabrig
{
public:
    ScaleObject() : CWBLabrig(999, true)
    {
        auto *apparatus = new ScaleApparatus(this);
        setSvgBase(apparatus, apparatus->svgTypeId());
        apparatus->loadSVG(true);
        setSize2(getDefaultSize(), false);
    }
};

void send(CWBLabrig *obj, QEvent::Type type, const QPointF &scene)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(scene);
    event.setPos(obj->mapFromScene(scene));
    if (type == QEvent::GraphicsSceneMousePress)
        obj->mousePressEvent(&event);
    else if (type == QEvent::GraphicsSceneMouseMove)
        obj->mouseMoveEvent(&event);
    else
        obj->mouseReleaseEvent(&event);
}

double toolkitCycle(const QByteArray &svg, const QSize &size, int runs)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    return timeMs([&] {
        QSvgRenderer renderer(svg);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }, runs);
}

// One drag step of a control, to and fro between `from` and `from + by` (scene
// units), each step drawn; the median step against the toolkit's load and draw.
void dragCycle(const char *name, int type, const QString &controlId, const QPointF &reach, const QPointF &by, int runs)
{
    auto *obj = static_cast<CWBLabrig *>(createObject_physical(0, type, true));
    CSVGBase *apparatus = obj->svgBase();
    QZoSvgNode *control = apparatus->document()->namedNode(controlId);
    // Taken to where the cycle runs (the ruler at full length) first.
    QPointF at = obj->mapToScene(obj->docToItem(control->bounds().center()));
    send(obj, QEvent::GraphicsSceneMousePress, at);
    send(obj, QEvent::GraphicsSceneMouseMove, at + reach);
    send(obj, QEvent::GraphicsSceneMouseRelease, at + reach);
    at = obj->mapToScene(obj->docToItem(control->bounds().center()));
    const QSize size = (obj->getSize() * 2).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    send(obj, QEvent::GraphicsSceneMousePress, at);
    bool away = true;
    const double ours = timeMs([&] {
        send(obj, QEvent::GraphicsSceneMouseMove, away ? at + by : at);
        away = !away;
        image.fill(Qt::white);
        QPainter painter(&image);
        apparatus->paintEx(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())), 0);
    }, runs);
    send(obj, QEvent::GraphicsSceneMouseRelease, at);
    const double peer = toolkitCycle(apparatus->document()->toSvg(SvgWriteMode::Export), size, runs);
    out << name << " drag step: ours " << QString::number(ours, 'f', 3) << " ms, toolkit load+draw "
        << QString::number(peer, 'f', 3) << " ms, ratio " << QString::number(ours / std::max(peer, 1e-9), 'f', 2)
        << " (goal: ours <= 3 ms)\n";
    obj->Release();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 51;
    CreateFramework(0);

    {
        ScaleObject obj;
        CSVGBase *apparatus = obj.svgBase();
        QZoSvgNode *body = apparatus->document()->namedNode(QStringLiteral("body"));
        QImage image(600, 200, QImage::Format_ARGB32_Premultiplied);
        double step = 0.5;
        const double ours = timeMs([&] {
            body->translate(step, 0);
            step = -step;
            apparatus->adjustSvgPosition(QPointF(step, 0), 0, 0, true);
            image.fill(Qt::white);
            QPainter painter(&image);
            apparatus->paintEx(&painter, QRectF(0, 0, 600, 200), 0);
        }, runs);
        const double peer = toolkitCycle(apparatus->document()->toSvg(SvgWriteMode::Export), image.size(), runs);
        out << "253-mark scale drag cycle: ours " << QString::number(ours, 'f', 3) << " ms, toolkit load+draw "
            << QString::number(peer, 'f', 3) << " ms, ratio " << QString::number(ours / std::max(peer, 1e-9), 'f', 2)
            << " (goal: ours <= 3 ms)\n";
    }
    {
        auto *board = static_cast<CWBLabrig *>(createObject_physical(0, 100, true));
        QZoSvgNode *control = board->svgBase()->document()->namedNode(QStringLiteral("control_2"));
        QImage image(board->getSize().toSize() * 2, QImage::Format_ARGB32_Premultiplied);
        const QPointF start = board->mapToScene(board->docToItem(control->bounds().center()));
        const double ours = timeMs([&] {
            send(board, QEvent::GraphicsSceneMousePress, start);
            for (int i = 1; i <= 1000; ++i) {
                send(board, QEvent::GraphicsSceneMouseMove, start + QPointF((i % 200) * 2.0, 0));
                image.fill(Qt::white);
                QPainter painter(&image);
                board->svgBase()->paintEx(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())), 0);
            }
            send(board, QEvent::GraphicsSceneMouseRelease, start);
        }, std::max(5, runs / 10));
        const double peer = toolkitCycle(board->svgBase()->document()->toSvg(SvgWriteMode::Export), image.size(),
                                         std::max(5, runs / 10));
        out << "flat board, 1,000 drag steps: ours " << QString::number(ours, 'f', 2) << " ms ("
            << QString::number(ours / 1000, 'f', 4) << " ms a step), toolkit load+draw of the board "
            << QString::number(peer, 'f', 4) << " ms, ratio a step " << QString::number(ours / 1000 / std::max(peer, 1e-9), 'f', 2)
            << "\n";
        board->Release();
    }
    // 253 marks of the caliper follow the jaw; the ruler at 800 units holds 264
    // marks and 26 numbers, three of each step's marks made or removed anew.
    dragCycle("vernier caliper jaw", 110, QStringLiteral("control_1"), QPointF(0, 0), QPointF(9, 0), runs * 4);
    dragCycle("ruler at full length", 109, QStringLiteral("control_1"), QPointF(2000, 0), QPointF(-9, 0), runs * 4);
    ReleaseFramework();
    return 0;
}
