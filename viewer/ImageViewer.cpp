/*
 * Draws one picture at m_topLeft + m_shift, enlarged by m_scale. m_topLeft is where the scaled
 * picture would sit if centred, and m_shift is the offset that alignment, dragging and zooming add
 * to it. layoutImage works out all three afresh from the scale and alignment modes, while zooming
 * and scrolling change them step by step and end in clampShift, which closes gaps at the edges and
 * asks for a repaint. Mouse events go to the velocity tracker, whose deltas come back through
 * scrollContent.
 */
#include "viewer/ImageViewer.h"

#include "util/KVAppSetting.h"
#include "viewer/VelocityTracker.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTransform>

#include <cmath>

namespace {

// One pixel of vertical slack, used both when fitting a picture and when testing for oversize. The
// two must agree, or a picture just fitted to the widget could count as oversized and become
// draggable.
const QSize kMargin(0, 1);

const char *const kTipStyle = "QLabel{background-color:rgba(85,85,85,125);color:white;font-size:%1px;"
                              "font: bold;font-family:%2;border-radius: 6px;}";
const char *const kInfoStyle = "QLabel{background-color:rgba(55,55,55,125);color:white;font-size:%1px;"
                               "font: bold;font-family:%2;border-radius: 6px;}";

} // namespace

ImageViewer::ImageViewer(QWidget *parent) : QWidget(parent), m_tracker(new VelocityTracker(this))
{
    setMinimumSize(280, 200);
    m_tracker->setTickPeriod(20);
    // scrollContent is overloaded, so the cast picks the version that takes a QPoint.
    connect(m_tracker, &VelocityTracker::changedDelta, this,
            static_cast<void (ImageViewer::*)(const QPoint &)>(&ImageViewer::scrollContent));

    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QVariantMap sizes = setting->getFontSizes();
    const QString family = setting->getFontFamily();
    m_tipLabel = new QLabel(this);
    m_infoLabel = new QLabel(this);
    m_tipLabel->setStyleSheet(
        QString::fromLatin1(kTipStyle).arg(sizes.value(QStringLiteral("font18")).toInt()).arg(family));
    m_infoLabel->setStyleSheet(
        QString::fromLatin1(kInfoStyle).arg(sizes.value(QStringLiteral("font12")).toInt()).arg(family));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_infoLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->hide();
}

QString ImageViewer::tipText() const
{
    return m_tipLabel->text();
}

QString ImageViewer::infoText() const
{
    return m_infoLabel->text();
}

// The rectangle keeps its fractions; callers that need whole pixels round it themselves.
QRectF ImageViewer::imageRect() const
{
    return QRectF(m_topLeft + m_shift, QSizeF(m_picture.width() * m_scale, m_picture.height() * m_scale));
}

QString ImageViewer::sizeText(double fileSize)
{
    // The limits themselves stay in the smaller unit: 1024 gives "1024B", 1536 gives "1.50K" and
    // 1048576 gives "1024.00K".
    if (fileSize > 1048576)
        return QStringLiteral("%1M").arg(fileSize / 1048576, 0, 'f', 2);
    if (fileSize > 1024)
        return QStringLiteral("%1K").arg(fileSize / 1024, 0, 'f', 2);
    return QStringLiteral("%1B").arg(fileSize, 0, 'f', 0);
}

void ImageViewer::calcScaleRatio()
{
    const int pw = m_picture.width();
    const int ph = m_picture.height();
    // An empty picture would make the ratios below divide by zero.
    if (pw == 0 || ph == 0) {
        m_scale = 1;
        m_minScale = kMinScaleCap;
        return;
    }
    const double wr = double(width()) / pw;
    const double hr = double(height()) / ph;
    switch (m_scaleMode) {
    // Mode 0 shows a picture that fits at its own size and only ever shrinks. A 1000 x 1000
    // picture in a 400 x 300 widget is fitted into 400 x 301, becomes 301 x 301 and gets scale
    // 0.301.
    case 0:
        if (width() - pw >= 0 && height() - ph >= 0) {
            m_scale = 1;
        } else {
            const QSize fitted = m_picture.size().scaled(size() + kMargin, Qt::KeepAspectRatio);
            m_scale = double(fitted.width()) / pw;
        }
        break;
    case 1:
        m_scale = 1;
        break;
    case 2:
        m_scale = wr;
        break;
    case 3:
        m_scale = hr;
        break;
    case 4:
        // Mode 4 keeps the whole picture visible and the default case fills the widget. For a 400
        // x 400 picture in an 800 x 600 widget the ratios are 2 and 1.5, so mode 4 takes 1.5 and
        // mode 5 takes 2.
        m_scale = std::min(wr, hr);
        break;
    default:
        m_scale = std::max(wr, hr);
        break;
    }
    // The lower zoom limit is 0.1, or the laid-out scale if that is smaller. A huge picture fitted
    // at 0.05 can thus be zoomed back to 0.05, where a fixed limit would make it jump to 0.1.
    m_minScale = m_scale > kMinScaleCap ? kMinScaleCap : m_scale;
}

void ImageViewer::calcTopLeft()
{
    // A coordinate is negative when the picture is larger than the widget in that direction;
    // layoutImage relies on that sign.
    m_topLeft = QPointF((width() - m_picture.width() * m_scale) / 2, (height() - m_picture.height() * m_scale) / 2);
}

// Sets scale, position and shift from the modes alone, so an earlier zoom or drag is lost. With no
// picture only the cursor is brought up to date.
void ImageViewer::layoutImage()
{
    if (!m_picture.isNull()) {
        calcScaleRatio();
        calcTopLeft();
        if (isOversized()) {
            // The alignment mode is a cell of a 3 x 3 grid, counted row by row, with 4 in the
            // middle. A picture 1000 wide in a widget 800 wide has m_topLeft.x() = -100: column 0
            // shifts by 100 and puts the left edge at 0, column 2 shifts by -100 and puts the
            // right edge at 800. A direction that fits gets no shift.
            const double left = m_topLeft.x() < 0 ? -m_topLeft.x() : 0;
            const double right = m_topLeft.x() < 0 ? m_topLeft.x() : 0;
            const double top = m_topLeft.y() < 0 ? -m_topLeft.y() : 0;
            const double bottom = m_topLeft.y() < 0 ? m_topLeft.y() : 0;
            const int column = m_alignMode % 3;
            const int row = m_alignMode / 3;
            m_shift = QPointF(column == 0 ? left : (column == 2 ? right : 0), row == 0 ? top : (row == 2 ? bottom : 0));
        } else {
            m_shift = QPointF();
        }
    }
    updateCursor();
}

bool ImageViewer::isOversized() const
{
    return m_picture.width() * m_scale > width() + kMargin.width()
        || m_picture.height() * m_scale > height() + kMargin.height();
}

// Keeps an oversized picture from being pulled away from the widget's edges, and centres each
// direction that fits. It works on rounded pixels, so fractions of a pixel do not count as gaps.
void ImageViewer::clampShift()
{
    const QRect view = rect();
    const QPointF at = m_topLeft + m_shift;
    const QRect pic(int(std::lround(at.x())), int(std::lround(at.y())), int(std::lround(m_picture.width() * m_scale)),
                    int(std::lround(m_picture.height() * m_scale)));
    // QRect::right() and bottom() give the last pixel inside, one less than the edge needed here.
    const auto right = [](const QRect &r) { return r.x() + r.width(); };
    const auto bottom = [](const QRect &r) { return r.y() + r.height(); };
    if (pic.width() <= view.width() && pic.height() <= view.height()) {
        m_shift = QPointF();
    } else {
        // A picture wider than the view can leave a gap on one side only. With a view 800 wide and
        // a picture 1000 wide, x = 30 is moved back by 30 to 0, and x = -250 ends at 750 and is
        // moved on by 50.
        if (pic.width() <= view.width())
            m_shift.setX(0);
        else if (pic.x() > 0 && right(pic) > view.width())
            m_shift.rx() -= pic.x();
        else if (pic.x() < 0 && right(pic) < view.width())
            m_shift.rx() += view.width() - right(pic);
        if (pic.height() <= view.height())
            m_shift.setY(0);
        else if (pic.y() > 0 && bottom(pic) > view.height())
            m_shift.ry() -= pic.y();
        else if (pic.y() < 0 && bottom(pic) < view.height())
            m_shift.ry() += view.height() - bottom(pic);
    }
    update();
}

void ImageViewer::updateCursor()
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!m_picture.isNull() && isOversized())
        shape = m_pressed ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

void ImageViewer::updateImageArea()
{
    update(imageRect().toRect());
}

void ImageViewer::scrollContent(int dx, int dy)
{
    // A picture that fits has nowhere to go, so drags and flings are ignored.
    if (m_picture.isNull() || !isOversized())
        return;
    m_shift += QPointF(dx, dy);
    clampShift();
}

void ImageViewer::scrollContent(const QPoint &delta)
{
    scrollContent(delta.x(), delta.y());
}

// Each call makes its own one-shot timer, which deletes itself after firing. Callers check
// m_tipShowing first; otherwise the timer of an earlier tip would hide the new one too soon.
void ImageViewer::startTip()
{
    m_tipShowing = true;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &ImageViewer::timerOut);
    connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    timer->start(kTipTime);
    m_tipLabel->show();
}

void ImageViewer::zoomIn(double delta)
{
    if (m_picture.isNull())
        return;
    const double old = m_scale;
    double scale = old + delta;
    if (scale > kMaxScale)
        scale = kMaxScale;
    if (scale < m_minScale)
        scale = m_minScale;
    // At a limit nothing changes, and no tip appears either.
    if (scale == old)
        return;
    if (!m_tipShowing)
        startTip();
    m_scale = scale;
    calcTopLeft();
    // Scaling the shift along with the picture keeps the picture point at the widget's centre in
    // place: a shift of 40 at scale 1 becomes 80 at scale 2. calcTopLeft has to run with the new
    // scale before clampShift compares the edges.
    m_shift = QPointF(m_shift.x() / old * scale, m_shift.y() / old * scale);
    clampShift();
    updateCursor();
    // From now on resizeEvent keeps this scale instead of laying the picture out again; loadImage
    // clears the flag.
    m_zoomed = true;
    m_tipLabel->setText(QStringLiteral("%1%").arg(m_scale * 100, 0, 'f', 2));
}

void ImageViewer::zoomIn(double delta, const QPoint &pivot)
{
    if (m_picture.isNull() || !rect().contains(pivot))
        return;
    const double old = m_scale;
    zoomIn(delta);
    const double now = m_scale;
    const QPointF c = QRectF(rect()).center();
    const double dx = c.x() - pivot.x();
    const double dy = c.y() - pivot.y();
    // The plain zoom above holds the widget's centre, so the rest of the way to the pivot is added
    // here. For a pivot 100 left of the centre, going from scale 1 to 2 would carry its picture
    // point to 200 left, and dx / old * now - dx = 100 brings it back. If a limit stopped the
    // zoom, old equals now and nothing is added. The clamp may still move the point near an edge.
    m_shift.rx() += dx / old * now - dx;
    m_shift.ry() += dy / old * now - dy;
    clampShift();
}

void ImageViewer::rotate(int degrees)
{
    if (m_picture.isNull())
        return;
    // The remainder keeps its sign, so one left turn gives -90 and four give 0. The picture itself
    // is turned too; the angle is remembered for updateFrame, which gets unturned frames.
    m_rotation = (m_rotation + degrees) % 360;
    m_picture = m_picture.rotated(degrees, 0);
    layoutImage();
    update();
}

void ImageViewer::rotateLeft()
{
    rotate(-90);
}

void ImageViewer::rotateRight()
{
    rotate(90);
}

void ImageViewer::mirror(int direction)
{
    if (m_picture.isNull() || (direction != 0 && direction != 1))
        return;
    // The flags toggle, as a second mirroring in the same direction undoes the first.
    if (direction == 0)
        m_mirrorH = !m_mirrorH;
    else
        m_mirrorV = !m_mirrorV;
    m_picture = QImageEx(m_picture.mirrored(direction == 0, direction == 1));
    layoutImage();
    update();
}

void ImageViewer::mirrorHorizontal()
{
    mirror(0);
}

void ImageViewer::mirrorVertical()
{
    mirror(1);
}

void ImageViewer::copyToClipboard()
{
    QApplication::clipboard()->setImage(m_picture, QClipboard::Clipboard);
}

void ImageViewer::timerOut()
{
    m_tipShowing = false;
    m_tipLabel->hide();
}

void ImageViewer::showTip(const QString &text)
{
    // A tip already on show is not replaced, unlike in zoomIn, which keeps updating the text.
    if (m_tipShowing)
        return;
    m_tipLabel->setText(text);
    startTip();
}

void ImageViewer::loadImage(const QImageEx &picture, const QString &name, const QString &title, double fileSize)
{
    // A fling still running from the last picture would otherwise push the new one along.
    if (m_tracker->isScrolling())
        m_tracker->stop();
    m_picture = picture;
    m_name = name;
    m_rotation = 0;
    m_mirrorH = false;
    m_mirrorV = false;
    m_zoomed = false;
    // Turns, mirroring and zoom belong to the old picture and are reset first. repaint() draws at
    // once instead of waiting for the event loop.
    layoutImage();
    repaint();
    m_infoLabel->setText(QStringLiteral("%1  [w: %2px , h: %3px]  [size: %4]")
                             .arg(title)
                             .arg(m_picture.width())
                             .arg(m_picture.height())
                             .arg(sizeText(fileSize)));
}

void ImageViewer::changeScaleMode(int mode)
{
    // The unsigned cast turns negative modes into huge numbers, so one comparison rejects both
    // ends of the range.
    if (unsigned(mode) > 5 || mode == m_scaleMode)
        return;
    m_scaleMode = mode;
    layoutImage();
    update();
}

void ImageViewer::changeAlignMode(int mode)
{
    if (unsigned(mode) > 8 || mode == m_alignMode)
        return;
    m_alignMode = mode;
    layoutImage();
    update();
}

void ImageViewer::changeAntialiasMode(int mode)
{
    if (unsigned(mode) > 2 || mode == m_antialiasMode)
        return;
    m_antialiasMode = mode;
    // Only the picture's pixels change, so its own area is enough to redraw.
    updateImageArea();
}

void ImageViewer::changeBgColor(const QColor &color)
{
    if (color == m_bgColor)
        return;
    m_bgColor = color;
    update();
}

void ImageViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_bgColor.isValid())
        painter.fillRect(event->rect(), m_bgColor);
    if (m_picture.isNull() && !m_name.isEmpty()) {
        m_tipLabel->setText(m_name);
        m_infoLabel->setText(QString());
        return;
    }
    if (m_picture.isNull())
        return;
    // Mode 0 smooths only enlarged pictures, mode 1 always and mode 2 never.
    const bool smooth = m_antialiasMode == 1 || (m_antialiasMode == 0 && m_scale > 1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    const QPointF at = m_topLeft + m_shift;
    if (m_picture.isBigImage()) {
        const QSize scaled(int(m_picture.width() * m_scale), int(m_picture.height() * m_scale));
        const QRect whole(int(at.x()), int(at.y()), scaled.width(), scaled.height());
        const QRect target = whole & event->rect();
        if (!target.isEmpty()) {
            // A big image is scaled and cropped to the exposed part only, not as a whole. The
            // source rectangle is in scaled picture coordinates: with the picture at x = -500,
            // widget column 0 is source column 500.
            const QRect source = target.translated(-whole.topLeft());
            const Qt::TransformationMode mode =
                scaled.width() >= m_picture.width() ? Qt::SmoothTransformation : Qt::FastTransformation;
            painter.drawImage(target.topLeft(), m_picture.scaleCrop(scaled, source, mode));
        }
    } else {
        painter.save();
        painter.translate(at);
        painter.scale(m_scale, m_scale);
        painter.drawImage(QPointF(0, 0), m_picture);
        painter.restore();
    }
    if (m_tracker->isScrolling()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 80));
        // Position bars, drawn only while the tracker scrolls and only for directions that
        // overflow. With a scaled width of 1600, a widget 800 wide and the picture at x = -400,
        // the bar starts at 400 / 1600 * 800 = 200 and is 800 / 1600 * 800 = 400 long.
        const double sw = m_picture.width() * m_scale;
        const double sh = m_picture.height() * m_scale;
        if (sw > width())
            painter.drawRoundedRect(QRectF(-at.x() / sw * width(), height() - 13, width() / sw * width(), 10), 6, 6,
                                    Qt::AbsoluteSize);
        if (sh > height())
            painter.drawRoundedRect(QRectF(width() - 13, -at.y() / sh * height(), 10, height() / sh * height()), 6,
                                    6, Qt::AbsoluteSize);
    }
}

void ImageViewer::resizeEvent(QResizeEvent *event)
{
    if (m_picture.isNull())
        return;
    if (!m_zoomed) {
        layoutImage();
    } else {
        // After a manual zoom the scale and shift stay; only the centred position depends on the
        // new size, and the clamp closes gaps that a larger widget opens.
        calcTopLeft();
        clampShift();
        updateCursor();
    }
    layoutLabels(width(), height());
    QWidget::resizeEvent(event);
}

void ImageViewer::layoutLabels(int w, int h)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double rw = setting->getObjectWidthRatio();
    const double rh = setting->getObjectHeightRatio();
    // Sizes are design units times the screen ratios. At ratio 1 and width 1000 the tip starts at
    // (1000 - 168) / 2 = 416, and the info label runs from 470 to 990, 10 short of the right edge.
    m_tipLabel->setGeometry(int((w - 168 * rw) / 2), int((h - 48 * rh) / 2), int(168 * rw), int(48 * rh));
    m_infoLabel->setGeometry(int(w - 520 * rw - 10 * rw), int(10 * rh), int(520 * rw), int(36 * rh));
}

void ImageViewer::mousePressEvent(QMouseEvent *event)
{
    m_tracker->mousePress(event);
    if (event->button() == Qt::LeftButton) {
        // updateCursor reads this flag, so a zoom during a drag keeps the closed hand.
        m_pressed = true;
        const Qt::CursorShape shape = isOversized() ? Qt::ClosedHandCursor : Qt::ArrowCursor;
        if (cursor().shape() != shape)
            setCursor(shape);
    }
}

void ImageViewer::mouseReleaseEvent(QMouseEvent *event)
{
    m_tracker->mouseRelease(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        const Qt::CursorShape shape = isOversized() ? Qt::OpenHandCursor : Qt::ArrowCursor;
        if (cursor().shape() != shape)
            setCursor(shape);
    }
}

void ImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    m_tracker->mouseMove(event);
}

// Takes the next frame of an animation without a new layout, so zoom and position stay as they
// are. That suits frames of the same size as the picture loaded first.
void ImageViewer::updateFrame(const QImage &frame)
{
    QImage picture = frame;
    if (m_rotation != 0)
        picture = picture.transformed(QTransform().rotate(m_rotation), Qt::SmoothTransformation);
    if (m_mirrorH || m_mirrorV)
        picture = picture.mirrored(m_mirrorH, m_mirrorV);
    m_picture = picture;
    updateImageArea();
}
