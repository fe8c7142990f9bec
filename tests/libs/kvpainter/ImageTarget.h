/*
 * Gives painting tests a stand-alone paint target and ways to feed input to a controller.
 * ImageTarget lends its own QImage to the engine and records the changed areas, finished strokes
 * and detachments reported back. The input helpers build one Qt event each, mark it as not
 * accepted, pass it straight to handleInputEvent and return its answer. Scene mouse events work
 * without a view, while tablet, touch and view mouse events need a TestView to turn scene points
 * into view and screen positions. The image helpers make inputs and measure results.
 */
#pragma once

#include "KvTestSupport.h"

#include <kvpainter/testing/KvTestHooks.h>

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>

#include <cmath>

// A pixel nothing has painted.
inline constexpr QRgb kTransparent = 0x00000000;

namespace kvtest {

// A paint target as the image object will be: an item in a scene with a QImage,
// recording what the engine reports.
class ImageTarget : public QGraphicsObject, public IKvPaintTarget
{
public:
    explicit ImageTarget(const QImage &pixels) : image(pixels) {}

    QImage image;
    // Identity unless a test sets it, so one image pixel is then one item unit. boundingRect
    // follows it.
    QTransform imageToItem;
    QImage clip;                 // used when not null
    // Kept in the order reported and not merged, so a test can look at single updates;
    // changedUnion gives the area they cover together.
    QVector<QRect> changed;
    QVector<KvStrokeRecord> records;
    int detached = 0;

    QRectF boundingRect() const override { return imageToItem.mapRect(QRectF(image.rect())); }
    // Draws nothing: tests read the pixels of `image` directly, not a rendered scene.
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

    QGraphicsObject *paintTargetItem() override { return this; }
    // The engine gets the address of the member and paints into it in place, so the pointer is
    // good only while this target exists.
    QImage *paintTargetImage() override { return &image; }
    QTransform paintTargetImageToItem() override { return imageToItem; }
    bool paintTargetClip(QImage &mask) override
    {
        // Answers false and leaves the mask untouched when the test set no clip.
        if (clip.isNull())
            return false;
        mask = clip;
        return true;
    }
    void paintTargetChanged(const QRect &rect) override { changed.append(rect); }
    void paintTargetStrokeDone(KvStrokeRecord &&record) override { records.append(std::move(record)); }
    void paintTargetDetached() override { ++detached; }

    // Starts from a null rectangle, which adds nothing to a union, so the result is null when no
    // change was reported.
    QRect changedUnion() const
    {
        QRect all;
        for (const QRect &r : changed)
            all |= r;
        return all;
    }
};

inline QImage filledImage(int w, int h, QImage::Format format, QRgb fill)
{
    QImage image(w, h, format);
    // An 8-bit gray image is filled with a raw byte, so the colour is reduced to its gray value
    // first: opaque red gives 255 * 11 / 32 = 87. Other formats take a QColor, and fromRgba keeps
    // the alpha that the plain QRgb constructor would drop.
    if (format == QImage::Format_Grayscale8)
        image.fill(qGray(fill));
    else
        image.fill(QColor::fromRgba(fill));
    return image;
}

// A scene holding one target; the target is owned by the scene.
struct TargetScene
{
    QGraphicsScene scene;
    // A plain pointer for the test to reach the target; the scene deletes it, so the test must
    // not.
    ImageTarget *target;

    explicit TargetScene(const QImage &image) : target(new ImageTarget(image)) { scene.addItem(target); }
};

// Sets the scene position and the button but no item position. The view stays null unless a test
// passes one.
inline bool sceneMouse(IKvControllerApi &c, QEvent::Type type, const QPointF &pos,
                       Qt::MouseButton button = Qt::LeftButton, QGraphicsView *view = nullptr)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setButton(button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    // Events start out accepted, so the flag is cleared before the controller sees the event.
    event.setAccepted(false);
    return c.handleInputEvent(view, &event);
}

inline bool press(IKvControllerApi &c, const QPointF &pos) { return sceneMouse(c, QEvent::GraphicsSceneMousePress, pos); }
inline bool move(IKvControllerApi &c, const QPointF &pos) { return sceneMouse(c, QEvent::GraphicsSceneMouseMove, pos); }
// Without a position the release happens at (0, 0), so pass one where the end point matters.
inline bool release(IKvControllerApi &c, const QPointF &pos = QPointF())
{
    return sceneMouse(c, QEvent::GraphicsSceneMouseRelease, pos);
}

// Press at the first point, moves through the others, release.
inline void drag(IKvControllerApi &c, const QVector<QPointF> &points)
{
    // Needs at least one point. With exactly one, the press and the release fall on the same spot
    // with no move between them.
    press(c, points.first());
    for (int i = 1; i < points.size(); ++i)
        move(c, points[i]);
    release(c, points.last());
}

// A view on `scene` with a fixed viewport, scene point (0, 0) at the viewport's top left.
struct TestView
{
    QGraphicsView view;
    explicit TestView(QGraphicsScene *scene)
    {
        view.setScene(scene);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFrameShape(QFrame::NoFrame);
        // The viewport and the scene rectangle are both 600 x 600, with no frame or scroll bars to
        // take space or shift the origin. A scene unit is therefore one viewport pixel.
        view.resize(600, 600);
        view.setSceneRect(0, 0, 600, 600);
    }
    QPointF local(const QPointF &scenePos) const { return view.viewportTransform().map(scenePos); }
    QPointF global(const QPointF &scenePos) const
    {
        // The viewport's corner is mapped as whole pixels and the local position added afterwards,
        // which keeps its fraction. Mapping a rounded point would lose it.
        return local(scenePos) + QPointF(view.viewport()->mapToGlobal(QPoint(0, 0)));
    }
};

inline bool tablet(IKvControllerApi &c, TestView &v, QEvent::Type type, const QPointF &scenePos, double pressure,
                   QTabletEvent::PointerType pointer = QTabletEvent::Pen)
{
    // Tilt, rotation and the other axes are 0 and the device id is 1 in each call, so a series of
    // events looks like one pen with varying pressure.
    QTabletEvent event(type, v.local(scenePos), v.global(scenePos), QTabletEvent::Stylus, pointer, pressure, 0, 0, 0,
                       0, 0, Qt::NoModifier, 1, Qt::LeftButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    event.setAccepted(false);
    return c.handleInputEvent(&v.view, &event);
}

// The source lets a test send a mouse event marked as synthesized from another device.
inline bool viewMouse(IKvControllerApi &c, TestView &v, QEvent::Type type, const QPointF &scenePos,
                      Qt::MouseEventSource source = Qt::MouseEventNotSynthesized)
{
    QMouseEvent event(type, v.local(scenePos), v.local(scenePos), v.global(scenePos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier, source);
    event.setAccepted(false);
    return c.handleInputEvent(&v.view, &event);
}

inline QTouchDevice *testTouchDevice()
{
    // Made once on first use and shared, so that the events of one gesture name the same device.
    static QTouchDevice *device = [] {
        auto *d = new QTouchDevice;
        d->setType(QTouchDevice::TouchScreen);
        d->setCapabilities(QTouchDevice::Position);
        return d;
    }();
    return device;
}

inline bool touch(IKvControllerApi &c, TestView &v, QEvent::Type type, const QVector<QPointF> &scenePoints)
{
    QList<QTouchEvent::TouchPoint> points;
    int id = 0;
    // The id is the index in the list, so a test must keep its fingers in the same order from one
    // call to the next. The points share one state, derived from the event type.
    for (const QPointF &p : scenePoints) {
        QTouchEvent::TouchPoint point(id++);
        point.setScreenPos(v.global(p));
        point.setPos(v.local(p));
        point.setState(type == QEvent::TouchBegin ? Qt::TouchPointPressed
                       : type == QEvent::TouchEnd ? Qt::TouchPointReleased
                                                  : Qt::TouchPointMoved);
        points.append(point);
    }
    QTouchEvent event(type, testTouchDevice(), Qt::NoModifier, Qt::TouchPointStates(), points);
    event.setAccepted(false);
    return c.handleInputEvent(&v.view, &event);
}

inline void setBrush(IKvControllerApi &c, const QVariantMap &params)
{
    c.brushCommand(params, 0, QStringLiteral("set"));
}

inline double alphaSum(const QImage &image)
{
    // Counts coverage in opaque pixels: two pixels of alpha 128 add up to about 1.004. A format
    // without alpha gives 1 per pixel.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

// Largest difference of any channel between two images of the same size, compared in `format`.
inline int maxDifference(const QImage &a, const QImage &b, QImage::Format format = QImage::Format_ARGB32)
{
    // Both images go through the same format first, so a difference in storage alone does not
    // count. The loops run over the first image's size, hence the need for equal sizes; 0 means
    // identical.
    const QImage x = a.convertToFormat(format);
    const QImage y = b.convertToFormat(format);
    int worst = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

} // namespace kvtest
