// The collage written at full size: background, cells and the overlay.

#include "document/PuzzleCanvasWriter.h"

#include "document/PuzzleCanvasHost.h"
#include "document/PuzzleRegionPath.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QColor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Paints a collage into one ARGB32 image and saves it to a file. Each drawItemCanvas call reads
// one parameter map into m_cell; the first call also allocates the output and paints the
// background from that same map. drawCell renders the cell into an image of its own and then lays
// it on the output, with blendJoint doing this for joint cells. finish, called directly or by the
// destructor, writes the file once. A refused size or an unreadable picture is remembered in the
// writer's state, and later cells are then skipped.
const QString kSmart = QStringLiteral("smart");
const QString kJoint = QStringLiteral("joint");
const QString kCreative = QStringLiteral("creative");

constexpr QPainter::RenderHints kHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

// QML hands rectangles and points over as maps ("x", "y", "w", "h"); a real
// QRectF or QPointF is taken as well.
QRectF rectOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QRectF || value.userType() == QMetaType::QRect)
        return value.toRectF();
    // A missing key reads as 0, so a value that is no rectangle at all gives an empty one.
    const QVariantMap m = value.toMap();
    return QRectF(m.value(QStringLiteral("x")).toFloat(), m.value(QStringLiteral("y")).toFloat(),
                  m.value(QStringLiteral("w")).toFloat(), m.value(QStringLiteral("h")).toFloat());
}

QPointF pointOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QPointF || value.userType() == QMetaType::QPoint)
        return value.toPointF();
    const QVariantMap m = value.toMap();
    return QPointF(m.value(QStringLiteral("x")).toFloat(), m.value(QStringLiteral("y")).toFloat());
}

// Numbers from QML may be doubles of any size: they are clamped before they
// become ints, so a hostile map cannot overflow the conversion.
int clampedInt(double d)
{
    // NaN and the infinities become 0 instead of running into one of the limits.
    if (!std::isfinite(d))
        return 0;
    // The cast cuts towards zero: 12.9 gives 12 and -3.7 gives -3.
    return int(std::max(-1e8, std::min(1e8, d)));
}

int intOf(const QVariant &value)
{
    // Goes through double on purpose of range: the value is clamped first and its fraction cut,
    // whereas QVariant's own toInt would round 12.7 to 13.
    return clampedInt(value.toDouble());
}

double realOf(const QVariant &value)
{
    const double d = value.toDouble();
    return std::isfinite(d) ? d : 0;
}

QPainterPath roundedRect(const QRectF &rect, int radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A null result means the file could not be read, which drawCell records as a failure. Other
// formats are converted so that the picture has an alpha channel for the shadow and the rounded
// parts.
QImage readPicture(const QString &path)
{
    QImage image(path);
    if (!image.isNull() && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    return image;
}

} // namespace

// Just stores its arguments; the output is allocated by the first cell. The host must outlive the
// writer, because the destructor may still show a message through it.
CPuzzleCanvasWriter::CPuzzleCanvasWriter(IPuzzleCanvasHost &host, const QString &fileName, int width, int height,
                                         const QString &dataPath)
    : m_host(host)
    , m_fileName(fileName)
    , m_width(width)
    , m_height(height)
    , m_dataPath(dataPath)
{
}

CPuzzleCanvasWriter::~CPuzzleCanvasWriter()
{
    // A writer that goes out of scope without finish still saves its collage; after an explicit
    // finish this call does nothing.
    finish();
}

QString CPuzzleCanvasWriter::toLocalPath(const QString &text)
{
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return text;
}

// Keys the map lacks read as 0, false or empty. For nScale and nOpacity that is no neutral value:
// 0 shrinks the picture to nothing or makes the cell fully clear, so both have to be supplied,
// with 1 for unchanged.
CPuzzleCanvasWriter::Cell CPuzzleCanvasWriter::readCell(const QVariantMap &p)
{
    const auto v = [&p](const char *key) { return p.value(QLatin1String(key)); };
    Cell c;
    c.rcWidget = rectOf(v("rcWidget"));
    c.puzzleType = v("puzzleType").toString();
    c.jointLayout = v("jointLayout").toString();
    c.regionPath = v("regionPath").toStringList();
    c.imgBgColor = v("imgBgColor").toString();
    c.bgColor = v("bgColor").toString();
    c.bgImgFile = v("bgImgFile").toString();
    c.attachImg = v("attachImg").toString();
    c.imgScale = realOf(v("imgScale"));
    c.imgRadius = realOf(v("imgRadius"));
    c.frameBorderWidth = intOf(v("frameBorderWidth"));
    c.jointBgWidth = intOf(v("jointBgWidth"));
    c.jointBgHeight = intOf(v("jointBgHeight"));
    c.translatePos = pointOf(v("translatePos"));
    c.bXMirror = v("bXMirror").toBool();
    c.bYMirror = v("bYMirror").toBool();
    c.currentIndex = intOf(v("currentIndex"));
    c.nRotate = intOf(v("nRotate"));
    c.nScale = realOf(v("nScale"));
    c.maxRect = rectOf(v("maxRect"));
    c.imgFile = v("imgFile").toString();
    c.nOpacity = realOf(v("nOpacity"));
    c.shadowShow = v("shadowShow").toBool();
    // Without a shadow the offsets keep the defaults of Cell, whatever the map holds.
    if (c.shadowShow) {
        c.shadowHoffset = intOf(v("shadowHoffset"));
        c.shadowVoffset = intOf(v("shadowVoffset"));
    }
    c.imgCounts = intOf(v("imgCounts"));
    c.sImgRect = rectOf(v("sImgRect"));
    c.dImgRect = rectOf(v("dImgRect"));
    // The dot is part of the key itself; there is no nested "idCanvas" map.
    c.canvasWidth = intOf(v("idCanvas.width"));
    c.canvasHeight = intOf(v("idCanvas.height"));
    c.drawCenter = pointOf(v("drawCenter"));
    return c;
}

void CPuzzleCanvasWriter::drawItemCanvas(const QVariantMap &param)
{
    if (m_finished || m_refused)
        return;
    // Read before the first-cell branch, because drawBackground takes the background from m_cell.
    // Background keys in later maps have no effect.
    m_cell = readCell(param);
    if (m_firstCell) {
        m_firstCell = false;
        if (!createOutput())
            return;
        drawBackground();
    }
    drawCell();
}

bool CPuzzleCanvasWriter::createOutput()
{
    // The product is formed in 64 bits: 50000 x 50000 pixels would already overflow an int. The
    // limit counts bytes, at 4 per pixel.
    if (m_width > 0 && m_height > 0 && qint64(m_width) * qint64(m_height) <= kMaxPixelBytes / 4)
        m_output = QImage(m_width, m_height, QImage::Format_ARGB32);
    // Reached for a size out of range and for a failed allocation alike. The flag makes later
    // cells return early, so the user gets this message once.
    if (m_output.isNull()) {
        m_refused = true;
        writeLog(QStringLiteral("collage of %1 x %2 pixels refused").arg(m_width).arg(m_height));
        m_host.showInformationBox(CKVTranslator::text("IDS_PUZZLE_SIZE_REFUSED", "A collage of %1 x %2 pixels cannot be made.")
                                      .arg(m_width)
                                      .arg(m_height));
        return false;
    }
    // JPEG stores no alpha, so its unpainted areas start white; other suffixes start fully
    // transparent.
    const QString suffix = QFileInfo(m_fileName).suffix().toLower();
    const bool opaque = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    m_output.fill(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
    return true;
}

void CPuzzleCanvasWriter::drawBackground()
{
    const Cell &c = m_cell;
    QPainter painter(&m_output);
    painter.setRenderHints(kHints);
    const QString bgFile = toLocalPath(c.bgImgFile);
    // A background file takes precedence over the colour. If it cannot be read the initial fill
    // stays, and bgColor is not used in its place.
    if (!bgFile.isEmpty()) {
        const QImage picture(bgFile);
        qint64 tw = m_width;
        qint64 th = m_height;
        // A joint collage fits its background to the given size along its layout direction and to
        // the output size across it.
        if (c.puzzleType == kJoint) {
            if (c.jointLayout == QLatin1String("x"))
                tw = c.jointBgWidth;
            else
                th = c.jointBgHeight;
        }
        // A joint background without its size has nothing to be fitted to.
        if (tw <= 0 || th <= 0) {
            writeLog(QStringLiteral("collage background skipped: no joint background size"));
            return;
        }
        QImage fitted;
        // The picture is scaled whole before it is cut: a size no output
        // could hold is not attempted.
        const auto fits = [](qint64 width, qint64 height) { return width * height * 4 <= kMaxPixelBytes; };
        // The null test comes first because the divisions after it need a picture with a real
        // width and height. Checked are the target itself and both sizes that keep the picture's
        // proportions.
        if (!picture.isNull() && fits(tw, th) && fits(tw, tw * picture.height() / picture.width())
            && fits(th * picture.width() / picture.height(), th)) {
            const qint64 pw = picture.width();
            const qint64 ph = picture.height();
            // Integer arithmetic throughout, as the page's own canvas does.
            if (pw / ph < tw / th) {
                const qint64 sh = tw * ph / pw;
                if (sh < th) {
                    fitted = picture.scaled(int(tw), int(th));
                } else {
                    // Centres the cut. A picture of 800 x 600 for a target of 1000 x 400 has whole
                    // ratios 1 and 2, is scaled to 1000 x 750 and loses the top 175 rows.
                    const qint64 top = std::min(std::max((sh - th) / 2, qint64(0)), sh - th);
                    fitted = picture.scaled(int(tw), int(sh)).copy(0, int(top), m_width, m_height);
                }
            } else {
                const qint64 sw = th * pw / ph;
                // Whole ratios can tie although the real ones differ. A picture of 1200 x 1000 for
                // 1500 x 1000 gives 1 and 1, and sw comes to 1200, too narrow to cut from, so the
                // picture is stretched to the target instead.
                if (sw < tw) {
                    fitted = picture.scaled(int(tw), int(th));
                } else {
                    const qint64 left = std::min(std::max((sw - tw) / 2, qint64(0)), sw - tw);
                    fitted = picture.scaled(int(sw), int(th)).copy(int(left), 0, m_width, m_height);
                }
            }
        }
        if (!fitted.isNull())
            painter.drawImage(QRect(0, 0, m_width, m_height), fitted);
    } else if (!c.bgColor.isEmpty() && c.bgColor != QLatin1String("transparent")) {
        painter.setBrush(QColor(c.bgColor));
        painter.drawRect(QRect(0, 0, m_width, m_height));
    }
}

// Finds the fixed point for the zoom in drawCell. The draw centre is given for the unturned
// picture, so it is moved to match rotation and mirroring; angles other than the ones tested here
// leave it as it is.
QPoint CPuzzleCanvasWriter::zoomCentre(int cx, int cy, int w, int h) const
{
    const Cell &c = m_cell;
    const bool both = c.bXMirror && c.bYMirror;
    const bool xOnly = c.bXMirror && !c.bYMirror;
    const bool yOnly = c.bYMirror && !c.bXMirror;
    const bool quarter = c.nRotate == 90 || c.nRotate == -270;
    const bool threeQuarter = c.nRotate == 270 || c.nRotate == -90;
    // For a cell of 200 x 100 and a centre of (50, 20), a is (180, 50) and b is (20, 50).
    const QPoint a(w - cy, cx); // the centre turned a quarter one way
    const QPoint b(cy, h - cx); // and the other
    if (c.puzzleType == kSmart || c.puzzleType == kJoint) {
        const bool joint = c.puzzleType == kJoint;
        // Joint cells switch to the opposite centre for either single mirror, smart cells just for
        // the vertical one. Two mirrors together count as none. Three quarters swap a and b
        // throughout.
        if (quarter)
            return both ? a : xOnly ? (joint ? b : a) : yOnly ? b : a;
        if (threeQuarter)
            return both ? b : xOnly ? (joint ? a : b) : yOnly ? a : b;
    } else if (c.puzzleType == kCreative) {
        // Creative cells zoom from a corner once turned, whatever the draw centre was; unturned
        // they use the centre as given.
        const bool single = xOnly || yOnly;
        if (c.nRotate == 180 || c.nRotate == -180)
            return QPoint(w, h);
        if (quarter)
            return single ? QPoint(0, h) : QPoint(w, 0);
        if (threeQuarter)
            return single ? QPoint(w, 0) : QPoint(0, h);
    }
    return QPoint(cx, cy);
}

void CPuzzleCanvasWriter::drawCell()
{
    const Cell &c = m_cell;
    const bool joint = c.puzzleType == kJoint;
    const bool creative = c.puzzleType == kCreative;
    // After one unreadable picture finish will not save, so further cells would be wasted work. A
    // cell without a picture is skipped for joint collages, while the other types still get their
    // colour fill.
    if (!m_failed.isEmpty() || (joint && c.imgFile.isEmpty()))
        return;
    // At first these are plain margins, hence the absolute values; a joint shadow later turns them
    // into signed offsets.
    int sx = c.shadowShow ? std::abs(c.shadowHoffset) : 0;
    int sy = c.shadowShow ? std::abs(c.shadowVoffset) : 0;

    QImage picture;
    if (!c.imgFile.isEmpty()) {
        const QString path = toLocalPath(c.imgFile);
        picture = readPicture(path);
        if (picture.isNull()) {
            qDebug().noquote() << "load file failed: " + path;
            m_failed.append(path);
            return;
        }
    }

    const int w = clampedInt(c.rcWidget.width());
    const int h = clampedInt(c.rcWidget.height());
    // A joint cell's image also holds the shadow: a width of 300 with an offset of -10 or 10 makes
    // 310. Other types draw their shadow straight on the output.
    const int cellW = joint ? w + sx : w;
    const int cellH = joint ? h + sy : h;
    if (w <= 0 || h <= 0 || qint64(cellW) * cellH * 4 > kMaxPixelBytes)
        return;
    QImage cell(cellW, cellH, QImage::Format_ARGB32);
    if (cell.isNull())
        return;
    cell.fill(0);
    QRectF place(c.rcWidget.x(), c.rcWidget.y(), cell.width(), cell.height());
    QPainter cp(&cell);
    cp.setRenderHints(kHints);

    if (joint && c.shadowShow) {
        // A shadow to the left or above needs room there. With a horizontal offset of -10 the
        // picture starts at x 10 and the shadow, 10 further left, at 0.
        cp.translate(c.shadowHoffset < 0 ? -c.shadowHoffset : 0, c.shadowVoffset < 0 ? -c.shadowVoffset : 0);
        sx = c.shadowHoffset;
        sy = c.shadowVoffset;
        // Across the layout direction the enlarged image is moved back by the same amount, so the
        // picture keeps its place and the shadow sticks out.
        if (c.jointLayout == QLatin1String("x") && c.shadowVoffset < 0)
            place.translate(0, c.shadowVoffset);
        else if (c.jointLayout == QLatin1String("y") && c.shadowHoffset < 0)
            place.translate(c.shadowHoffset, 0);
    }
    // Cut before rotation and mirroring, so sImgRect is in the coordinates of the picture as
    // stored. Joint cells use the whole picture.
    if (!joint && !picture.isNull())
        picture = picture.copy(c.sImgRect.toRect());

    const QRect base(0, 0, c.canvasWidth, c.canvasHeight);
    QPainterPath outline;
    int radius = 0;
    if (creative) {
        outline = puzzleRegionPath(c.regionPath, {c.translatePos, c.imgScale, c.maxRect.topLeft()});
    } else {
        // imgRadius is a percentage of half the shorter canvas side: 20 on a canvas of 400 x 300
        // gives 30 pixels.
        radius = clampedInt(c.imgRadius / 100 * std::min(base.width(), base.height()) * 0.5);
        outline = roundedRect(QRectF(base.x(), base.y(), w, h), radius);
    }
    const QColor cellColour(c.imgBgColor);
    // An empty or unknown colour name is invalid and leaves the cell unfilled.
    if (cellColour.isValid())
        cp.fillPath(outline, cellColour);
    // Set before the mirrors and the zoom change the painter's transform, so the region stays
    // where it is while the picture moves inside it.
    if (creative)
        cp.setClipPath(outline);

    const bool quarterTurn =
        c.nRotate == 90 || c.nRotate == 270 || c.nRotate == -90 || c.nRotate == -270;
    // Flips about the middle of the cell. In a cell 200 wide, x 50 goes to 150. Two flips along
    // the same axis would cancel out.
    const auto mirror = [&cp, w, h](bool leftRight) {
        cp.translate(w / 2.0, h / 2.0);
        cp.scale(leftRight ? -1 : 1, leftRight ? 1 : -1);
        cp.translate(-w / 2.0, -h / 2.0);
    };
    if (!picture.isNull()) {
        if (c.nRotate != 0) {
            const bool oneMirror = c.bXMirror != c.bYMirror;
            // A single mirror reverses the sense of a rotation. Since the painter mirrors after
            // the picture was turned, the angle is negated beforehand to make up for it, except in
            // smart cells.
            const int angle = oneMirror && c.puzzleType != kSmart ? -c.nRotate : c.nRotate;
            picture = picture.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
        }
        // The painter's flip would throw the shadow to the other side, so the offset along the
        // flipped axis changes sign. At width 200 and offset 10 the shadow is drawn from -10 to
        // 190 and appears from 10 to 210. Joint cells swap the axes when turned by a quarter.
        if (c.bXMirror) {
            const bool upDown = joint && quarterTurn;
            mirror(!upDown);
            (upDown ? sy : sx) = -(upDown ? sy : sx);
        }
        if (c.bYMirror) {
            const bool leftRight = joint && quarterTurn;
            mirror(leftRight);
            (leftRight ? sx : sy) = -(leftRight ? sx : sy);
        }
    }

    // Painted before the picture so that it lies underneath. The blur works on a copy, and save
    // and restore keep the shadow's clip away from the picture.
    if (joint && c.shadowShow && !picture.isNull()) {
        QImage shadow = picture;
        m_host.blurImage(shadow);
        const QRectF target(sx + c.dImgRect.x(), sy + c.dImgRect.y(), w, h);
        cp.save();
        if (c.imgRadius != 0)
            cp.setClipPath(roundedRect(target, radius), Qt::IntersectClip);
        cp.drawImage(target, shadow);
        cp.restore();
    }
    // Comes after the shadow, which the outline would otherwise cut off. The mirrors do not
    // disturb it, as the rounded rectangle is symmetric about the cell's middle.
    if (!creative && c.imgRadius != 0)
        cp.setClipPath(outline);

    const QRectF &shown = c.sImgRect;
    if (!picture.isNull() && shown.x() >= 0 && shown.y() >= 0 && shown.width() > 0 && shown.height() > 0
        && c.canvasWidth > 0 && c.canvasHeight > 0) {
        // Limited while still a double, so the cast cannot overflow.
        int cx = int(std::max(0.0, std::min(double(c.canvasWidth), c.drawCenter.x())));
        int cy = int(std::max(0.0, std::min(double(c.canvasHeight), c.drawCenter.y())));
        if (c.nScale != 1) {
            const QPoint centre = zoomCentre(cx, cy, w, h);
            cx = centre.x();
            cy = centre.y();
            // Scaling after this shift leaves the centre in place: with nScale 2 and cx 50 the
            // shift is -50, and 50 * 2 - 50 is 50 again.
            cp.translate((1 - c.nScale) * cx, (1 - c.nScale) * cy);
            cp.scale(c.nScale, c.nScale);
        }
        cp.drawImage(QRectF(0, 0, w, h), picture);
        if (c.nScale != 1)
            cp.translate((c.nScale - 1) * cx, (c.nScale - 1) * cy);
    }
    if (c.imgRadius != 0)
        cp.setClipping(false);
    // The cell has to be finished here, as its pixels are copied and read below.
    cp.end();

    QPainter op(&m_output);
    op.setRenderHints(kHints);
    const int border = c.frameBorderWidth;
    // blendJoint writes pixels without the painter, so a joint cell gets the border added to its
    // place. For other types the painter is moved, which carries the shadow along.
    if (border != 0) {
        if (joint)
            place.translate(border, border);
        else
            op.translate(border, border);
    }
    if (c.nOpacity != 1)
        op.setOpacity(c.nOpacity);
    // This shadow is made from the finished cell, colour fill and rounded corners included, and
    // goes on the output before the cell covers it.
    if (!joint && c.shadowShow) {
        QImage shadow = cell;
        m_host.blurImage(shadow);
        const QRectF target(c.shadowHoffset + c.rcWidget.x(), c.shadowVoffset + c.rcWidget.y(), w, h);
        op.save();
        if (c.imgRadius != 0)
            op.setClipPath(roundedRect(target, radius), Qt::IntersectClip);
        op.drawImage(target, shadow);
        op.restore();
    }
    if (joint)
        blendJoint(cell, place);
    else
        op.drawImage(place, cell);

    // The overlay spans the whole output and would be painted over by any later cell, so it waits
    // for the cell whose index equals the count. An overlay that cannot be read is left out
    // without a message.
    if (!c.attachImg.isEmpty() && c.currentIndex == c.imgCounts) {
        const QImage overlay(toLocalPath(c.attachImg));
        if (!overlay.isNull())
            op.drawImage(QRect(0, 0, m_width, m_height), overlay);
    }
}

// A joint cell is mixed into what lies below it by its opacity, channel by
// channel; the output keeps its alpha and fully clear cell pixels are skipped.
void CPuzzleCanvasWriter::blendJoint(const QImage &cell, const QRectF &place)
{
    const Cell &c = m_cell;
    const bool alongX = c.jointLayout == QLatin1String("x");
    const int x0 = clampedInt(place.x());
    // For layout "x" a negative top is moved to 0 and the cell is still read from its first row,
    // so it slides down and is not cut at the top.
    const int y0 = alongX ? std::max(clampedInt(place.y()), 0) : clampedInt(place.y());
    int columns = int(place.width());
    int rows = int(place.height());
    if (alongX) {
        columns = std::min(columns, m_width - x0);
        // The rows to leave off at the bottom, so that a shadow reaches no further than the frame.
        // With height 200, offset 10 and border 4 the cell image has 210 rows, t is 6 and 204 are
        // drawn; starting at 4 they end at 208, the height plus both borders.
        int t = 0;
        if (c.shadowShow) {
            const int v = c.shadowVoffset;
            if (v < 0)
                t = v + c.frameBorderWidth <= 0 ? -v : 0;
            else if (v > 0)
                t = std::max(v - c.frameBorderWidth, 0);
        }
        rows = clampedInt(place.height() + y0 - t) - y0;
    } else {
        rows = std::min(rows, m_height - y0);
    }
    // Keeps the reads inside the cell image, whatever the place asks for.
    rows = std::min(rows, cell.height());
    columns = std::min(columns, cell.width());
    const double o = std::max(0.0, std::min(1.0, c.nOpacity));
    for (int r = 0; r < rows; ++r) {
        const int y = y0 + r;
        // For other layouts y0 may be negative; those rows are skipped, which cuts the cell at the
        // top edge.
        if (y < 0 || y >= m_height)
            continue;
        // Reading the lines as QRgb relies on both images being ARGB32, with one 32-bit value per
        // pixel.
        const QRgb *src = reinterpret_cast<const QRgb *>(cell.constScanLine(r));
        QRgb *dst = reinterpret_cast<QRgb *>(m_output.scanLine(y));
        for (int col = 0; col < columns; ++col) {
            const int x = x0 + col;
            if (x < 0 || x >= m_width || src[col] == 0)
                continue;
            const QRgb s = src[col];
            const QRgb d = dst[x];
            // With opacity 0.25, 200 over 100 gives 125. The cell's own alpha has no part in this,
            // so a half-clear pixel mixes as strongly as a solid one.
            const auto mix = [o](int a, int b) { return std::max(0, std::min(255, int(a * o + b * (1 - o)))); };
            dst[x] = qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)), qAlpha(d));
        }
    }
}

bool CPuzzleCanvasWriter::finish()
{
    // A second call returns false even if the first one saved the file, so the result has to be
    // taken from the first.
    if (m_finished)
        return false;
    m_finished = true;
    bool written = false;
    if (!m_failed.isEmpty()) {
        m_host.showInformationBox(
            CKVTranslator::text("IDS_PUZZLE_PICTURE_UNREADABLE", "The collage was not saved: the picture %1 could not be read.")
                .arg(m_failed.join(QStringLiteral(", "))));
        m_failed.clear();
        const QString pageFile = m_dataPath + QStringLiteral("tmp/puzzleFile.png");
        // Without a new collage, an earlier file at the page's own temporary path would pass for
        // the result, so it is removed. A file at another path is left alone.
        if (!m_dataPath.isEmpty() && m_fileName == pageFile && QFile::exists(pageFile))
            QFile::remove(pageFile);
    } else if (!m_output.isNull()) {
        written = writeFile();
    }
    // Frees the pixels now, as the writer itself may live on.
    m_output = QImage();
    return written;
}

bool CPuzzleCanvasWriter::writeFile()
{
    // Named explicitly because the image writer gets a device and not a file name to judge by.
    const QByteArray format = QFileInfo(m_fileName).suffix().toLower().toLatin1();
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves an existing file as it was.
    QSaveFile file(m_fileName);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
    } else {
        QImageWriter writer(&file, format);
        if (writer.write(m_output) && file.commit())
            return true;
        // If the picture was encoded but the commit failed, the image writer has no error of its
        // own and the reason comes from the file.
        error = writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString();
        file.cancelWriting();
    }
    writeLog(QStringLiteral("collage not written to %1: %2").arg(m_fileName, error));
    m_host.showInformationBox(CKVTranslator::text("IDS_PUZZLE_WRITE_FAILED", "The collage could not be saved to %1: %2")
                                  .arg(QDir::toNativeSeparators(m_fileName), error));
    return false;
}
