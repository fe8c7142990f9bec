/*
 * Computes the box around a turned rectangle and uses it to carry an object round with a page that
 * makes a quarter turn. turnWithPage calls rotatedBox twice: before the turn to find the object's
 * centre, and after it to place the object around the turned centre. No state is kept between
 * calls.
 */
#include "imaging/CanvasGeometry.h"

#include <QtGlobal>

#include <cmath>

namespace CanvasGeometry {

namespace {

constexpr double kPi = 3.141592653589793;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

} // namespace

RotatedBox rotatedBox(double w, double h, double degrees)
{
    RotatedBox box;
    // Compared in hundredths of a degree, so 0, 360 and -360 keep the plain size and a zero
    // offset.
    if (static_cast<long long>(degrees * 100 + 36000) % 36000 == 0) {
        box.size = QSizeF(w, h);
        return box;
    }
    const double s = std::fabs(std::sin(radians(degrees)));
    const double c = std::fabs(std::cos(radians(degrees)));
    box.size = QSizeF(h * s + w * c, w * s + h * c);
    const int turn = static_cast<int>(degrees + 360 + 0.001) % 360;
    auto sinOf = [](int phi) { return std::fabs(std::sin(radians(phi))); };
    auto cosOf = [](int phi) { return std::fabs(std::cos(radians(phi))); };
    if (turn <= 90) {
        box.offset = QPointF(h * s, 0);
    } else if (turn <= 180) {
        // Past 90 degrees phi starts again from 0: 100 x 50 turned by 180 gives phi 90 and offset
        // (100, 50).
        const int phi = turn - 90;
        box.offset = QPointF(w * sinOf(phi) + h * cosOf(phi), h * sinOf(phi));
    } else if (turn <= 270) {
        const int phi = turn - 180;
        box.offset = QPointF(w * cosOf(phi), h * cosOf(phi) + w * sinOf(phi));
    } else {
        const int phi = turn - 270;
        box.offset = QPointF(0, w * cosOf(phi));
    }
    return box;
}

QuarterTurn turnWithPage(const QPointF &pos, const QSizeF &size, double rotation, const QSizeF &page, int angle,
                         bool svg)
{
    const RotatedBox before = rotatedBox(size.width(), size.height(), rotation);
    const double cx = pos.x() - before.offset.x() + before.size.width() / 2;
    const double cy = pos.y() - before.offset.y() + before.size.height() / 2;
    QuarterTurn turn;
    // On an 800 x 600 page a centre at (100, 50) goes to (550, 100) for 90 and to (50, 700) for
    // 270.
    turn.centre = angle == 90 ? QPointF(page.height() - cy, cx) : QPointF(cy, page.width() - cx);
    const RotatedBox after = rotatedBox(size.width(), size.height(), rotation + angle);
    turn.offset = after.offset;
    turn.position = turn.centre - QPointF(after.size.width() / 2, after.size.height() / 2);
    if (!svg)
        turn.position += after.offset;
    turn.rotation = static_cast<int>(angle + rotation + 0.01) % 360;
    return turn;
}

bool isPageSizeAllowed(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return false;
    // Multiplied as doubles, because an int product could overflow.
    return width * height * 4.0 < 2147483648.0;
}

} // namespace CanvasGeometry
