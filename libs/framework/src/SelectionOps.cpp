// The selection object's region operations: undo steps of region changes,
// moving the region and its pixels, growing, shrinking and feathering, the
// canvas crop, clearing and copying the selected pixels, and the edge snapping
// of the magnetic lasso.

#include "SelectionObject.h"

#include "Page.h"

#include "commands/SelectionCropCommand.h"
#include "commands/SelectionRegionCommand.h"

#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"

#include "kvpainter/IKvPaintTarget.h"

#include <QGraphicsObject>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Both keys reach commitRegion or beginMacro as the text of an undo step. The localizing code
// looks a step's text up as a key and falls back on the text itself, so a key without a
// translation shows as it stands.
constexpr char kRegionOpText[] = "IDS_TOOL_SELECTION";
constexpr char kMoveText[] = "IDS_ITEM_MOVE";
// Codes returned by HitTestHandle, where 0 means that no handle was hit, so neither code may
// become 0.
constexpr int kHandleMoveRegion = 40;
constexpr int kHandleMovePixels = 41;
constexpr int kKeyStep = 1;
constexpr int kKeyShiftStep = 10;
constexpr int kSnapRadius = 6;        // page pixels searched around the pointer's path
constexpr int kSnapMinEdge = 48;      // weaker edges leave the point where it was drawn
constexpr qreal kSnapSpacing = 2.0;   // the drawn path is filled in to this spacing first

// Any value above 0 counts here, so a region of nothing but faint feathered pixels is still a
// region, while hit testing and inflate draw the line at 128. Only width() bytes of a row are
// looked at, because scan lines may carry padding. A null image has no rows and gives false.
bool hasSelectedPixel(const QImage &mask)
{
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *row = mask.constScanLine(y);
        if (std::any_of(row, row + mask.width(), [](uchar v) { return v != 0; }))
            return true;
    }
    return false;
}

// Accepts null, since dynamic_cast of a null pointer is null, so a failed key lookup can be passed
// straight in. A result that is not null has a non-empty image and an item, and the callers use
// both without checking again.
IKvPaintTarget *pictureTarget(CKVRootObject *obj)
{
    auto *target = dynamic_cast<IKvPaintTarget *>(obj);
    return target && target->paintTargetImage() && !target->paintTargetImage()->isNull()
                   && target->paintTargetItem()
               ? target
               : nullptr;
}

// Exact squared Euclidean distances along one line (lower envelope of
// parabolas): f holds 0 at feature pixels and a large value elsewhere.
void distanceLine(const std::vector<double> &f, std::vector<double> &d, std::vector<int> &v, std::vector<double> &z)
{
    // Needs n of at least 1, v and d with n entries and z with n + 1. v[0..k] holds the centres of
    // the parabolas on the envelope, and parabola v[i] is the lowest one between z[i] and z[i +
    // 1]. With f = {0, far, far, 0} the centres end as 0 and 3 with the border at 1.5, which gives
    // d = {0, 1, 1, 0}.
    const int n = int(f.size());
    constexpr double inf = std::numeric_limits<double>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < n; ++q) {
        double s = ((f[size_t(q)] + double(q) * q) - (f[size_t(v[size_t(k)])] + double(v[size_t(k)]) * v[size_t(k)]))
                   / (2.0 * q - 2.0 * v[size_t(k)]);
        // The new parabola meets the last one at s. If that is at or before the last one's own
        // start, the last one is nowhere the lowest and is dropped. z[0] is minus infinity and s
        // is finite, so the loop stops before k falls below 0.
        while (s <= z[size_t(k)]) {
            --k;
            s = ((f[size_t(q)] + double(q) * q) - (f[size_t(v[size_t(k)])] + double(v[size_t(k)]) * v[size_t(k)]))
                / (2.0 * q - 2.0 * v[size_t(k)]);
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = s;
        z[size_t(k) + 1] = inf;
    }
    k = 0;
    // The borders rise with k, so one forward walk serves the whole line. The infinity after the
    // last border stops the walk at the last parabola.
    for (int q = 0; q < n; ++q) {
        while (z[size_t(k) + 1] < q)
            ++k;
        const double dq = q - v[size_t(k)];
        d[size_t(q)] = dq * dq + f[size_t(v[size_t(k)])];
    }
}

// Squared distance of every pixel to the nearest feature pixel (w × h, row-major).
std::vector<double> squaredDistances(const std::vector<char> &feature, int w, int h)
{
    // Large but finite: with infinity the difference of two featureless pixels in distanceLine
    // would be NaN. When there is no feature at all, the distances stay near this value, far above
    // any squared radius.
    constexpr double far = 1e20;
    std::vector<double> grid(size_t(w) * size_t(h));
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = feature[i] ? 0.0 : far;
    // The buffers are made for the longer side and then resized to the current line length,
    // because distanceLine takes its n from f.size(). v and z are scratch space and may stay
    // longer than needed.
    const size_t longest = size_t(std::max(w, h));
    std::vector<double> f(longest);
    std::vector<double> d(longest);
    std::vector<double> z(longest + 1);
    std::vector<int> v(longest);
    f.resize(size_t(h));
    d.resize(size_t(h));
    // Columns first, then rows over the column results. Squared distances add up per axis, so the
    // two passes give the exact result: a feature 3 columns and 4 rows away leaves 16 after the
    // columns and 9 + 16 = 25 after the rows.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[size_t(y)] = grid[size_t(y) * size_t(w) + size_t(x)];
        distanceLine(f, d, v, z);
        for (int y = 0; y < h; ++y)
            grid[size_t(y) * size_t(w) + size_t(x)] = d[size_t(y)];
    }
    f.resize(size_t(w));
    d.resize(size_t(w));
    for (int y = 0; y < h; ++y) {
        std::copy_n(grid.begin() + std::ptrdiff_t(y) * w, w, f.begin());
        distanceLine(f, d, v, z);
        std::copy_n(d.begin(), w, grid.begin() + std::ptrdiff_t(y) * w);
    }
    return grid;
}

// One separable pass of a Gaussian over rows (horizontal) or columns; edge
// pixels repeat beyond the mask.
void blurPass(const std::vector<float> &in, std::vector<float> &out, int w, int h, const std::vector<float> &kernel,
              bool horizontal)
{
    // The kernel has an odd number of taps, 2r + 1, with its centre at index r. in and out must be
    // different buffers, since later pixels still read the unblurred neighbours.
    const int r = int(kernel.size()) / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int k = -r; k <= r; ++k) {
                const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                sum += kernel[size_t(k + r)] * in[size_t(sy) * size_t(w) + size_t(sx)];
            }
            out[size_t(y) * size_t(w) + size_t(x)] = sum;
        }
    }
}

// Multiplies every pixel's channels (premultiplied) by the factor of the mask
// pixel: keep = the mask itself (255 keeps), else its complement.
QImage scaledByMask(const QImage &pixels, const QImage &mask, bool keepSelected)
{
    QImage out = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        const uchar *m = mask.constScanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            // Scaling all four channels by one factor keeps the pixel validly premultiplied. The
            // division rounds down, so the two complementary results can add up to one less than
            // the source: 200 at mask value 128 gives 100 kept and 99 left over.
            const int f = keepSelected ? m[x] : 255 - m[x];
            if (f == 255)
                continue;
            const QRgb p = row[x];
            row[x] = qRgba(qRed(p) * f / 255, qGreen(p) * f / 255, qBlue(p) * f / 255, qAlpha(p) * f / 255);
        }
    }
    return out;
}

// The region mask translated by whole pixels within its own size.
QImage shiftedMask(const QImage &mask, const QPoint &delta)
{
    QImage out(mask.size(), QImage::Format_Grayscale8);
    out.fill(0);
    // Only the part that lands inside the page is copied. A delta that pushes everything out gives
    // an empty rectangle, whose bottom lies above its top, so the loop does not run and the mask
    // stays all zero.
    const QRect moved = mask.rect().translated(delta) & mask.rect();
    for (int y = moved.top(); y <= moved.bottom(); ++y) {
        const uchar *in = mask.constScanLine(y - delta.y()) + (moved.left() - delta.x());
        std::copy_n(in, moved.width(), out.scanLine(y) + moved.left());
    }
    return out;
}

// Writes pixels into the picture in its own format: where touched is not
// null, only the pixels it marks; the others take before's (a copy of the
// picture in its format), so pixels the change did not reach keep their exact
// values.
void writePixels(QImage &target, const QImage &pixels, const QImage &before = QImage(),
                 const QImage &touched = QImage())
{
    // The conversion comes before the copying because the rows are copied as raw bytes, which is
    // only right when both images share one format.
    const QImage same = pixels.format() == target.format() ? pixels : pixels.convertToFormat(target.format());
    // Formats with less than one byte per pixel give 0 here and are left alone, as is a picture
    // whose size differs from that of the pixels. With touched set, before must match the target
    // in size and format, which is not checked.
    const int bytes = target.depth() / 8;
    if (same.size() != target.size() || bytes <= 0)
        return;
    for (int y = 0; y < target.height(); ++y) {
        uchar *out = target.scanLine(y);
        const uchar *in = same.constScanLine(y);
        if (touched.isNull()) {
            std::copy_n(in, size_t(target.width()) * size_t(bytes), out);
            continue;
        }
        const uchar *mark = touched.constScanLine(y);
        const uchar *kept = before.constScanLine(y);
        for (int x = 0; x < target.width(); ++x) {
            const uchar *from = mark[x] ? in : kept;
            std::copy_n(from + x * bytes, bytes, out + x * bytes);
        }
    }
}

// The alpha of an image of a mask's values, as a Grayscale8 mask.
QImage alphaMask(const QImage &premultiplied)
{
    QImage mask(premultiplied.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            out[x] = uchar(qAlpha(in[x]));
    }
    return mask;
}

} // namespace

// --- recording ---------------------------------------------------------------------

void CSelectionObject::restoreRegion(const QImage &mask)
{
    // An undo or redo in the middle of a move: the move is given up first.
    if (m_move.active) {
        // exchange clears m_move before anything else runs, so code called from the repaint below
        // finds no move under way. The picture is looked up by its key again and is skipped if it
        // has gone.
        const Move move = std::exchange(m_move, Move());
        IKvPaintTarget *target
            = move.pixels ? pictureTarget(m_page ? m_page->findObjectByKey(move.pictureKey) : nullptr) : nullptr;
        if (target) {
            writePixels(*target->paintTargetImage(), move.pictureBefore);
            target->paintTargetChanged(target->paintTargetImage()->rect());
        }
    }
    // A mask that does not fit the page's present size or is not Grayscale8 ends as no region,
    // since other methods index its rows by page pixels without checking.
    if (!mask.isNull() && (mask.size() != pageSize() || mask.format() != QImage::Format_Grayscale8))
        m_mask = QImage();
    else
        m_mask = mask;
    regionChanged();
}

// The common way for a region change to become an undo step. The present m_mask is taken as the
// state before, so a caller that has already shown a preview must put the old mask back first, as
// endMove does.
void CSelectionObject::commitRegion(const QImage &mask, const char *textKey)
{
    // A mask without a selected pixel is stored as a null image, so that "no region" has one form.
    // Shrinking a region to nothing therefore deselects. The comparison after it goes by content,
    // so an unchanged region leaves no step.
    const QImage after = mask.isNull() || !hasSelectedPixel(mask) ? QImage() : mask;
    if (after == m_mask)
        return;
    IFramework *framework = GetFramework();
    // Without an undo stack, or while an undo or redo is running, the region is set directly.
    // Pushing a step in the middle of an undo would disturb the stack that is just being walked.
    if (!m_page || !m_page->undoStack() || (framework && framework->isUndoRedoRunning())) {
        restoreRegion(after);
        return;
    }
    // Pushing runs the step, which sets the region.
    m_page->pushCommand(new CSelectionRegionCommand(m_page, m_mask, after, textKey), false);
}

// --- the active picture --------------------------------------------------------------

CKVRootObject *CSelectionObject::activePicture() const
{
    if (!m_page)
        return nullptr;
    // The first selected object wins if it is a picture, even when it lies away from the region.
    // Otherwise the first visible picture in the page's list whose bounding rectangle meets the
    // region is taken.
    const QList<CKVRootObject *> selected = m_page->getSelectedObjects();
    if (!selected.isEmpty() && pictureTarget(selected.first()))
        return selected.first();
    if (m_bounds.isEmpty())
        return nullptr;
    // m_bounds is in page pixels counted from the page's corner, while the item rectangles are in
    // scene coordinates, so the page's origin is added before they are compared.
    const QRectF region = QRectF(m_bounds).translated(QRectF(m_page->getRect()).topLeft());
    const QList<CKVRootObject *> all = m_page->getAllObjects(false, true);
    for (CKVRootObject *obj : all) {
        IKvPaintTarget *target = pictureTarget(obj);
        if (target && obj->isVisible() && target->paintTargetItem()->sceneBoundingRect().intersects(region))
            return obj;
    }
    return nullptr;
}

// Resamples the region into the picture's own pixel grid. The result has the picture's size, or is
// null when there is no target, no region or no way to invert the transform. It can also be all
// zero when the region misses the picture, so callers test it with hasSelectedPixel as well.
QImage CSelectionObject::maskInPicture(IKvPaintTarget *target) const
{
    const QImage *image = target ? target->paintTargetImage() : nullptr;
    if (!image || m_mask.isNull())
        return QImage();
    bool invertible = false;
    // QTransform products apply the left factor first: image to item, then item to scene. The
    // inverse leads from the scene to image pixels, which is what the painter needs to draw the
    // page's mask into the picture.
    const QTransform sceneToImage
        = (target->paintTargetImageToItem() * target->paintTargetItem()->sceneTransform()).inverted(&invertible);
    if (!invertible)
        return QImage();
    // The region drawn into the picture's pixels, its value carried as alpha.
    QImage shown(m_mask.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < m_mask.height(); ++y) {
        const uchar *in = m_mask.constScanLine(y);
        QRgb *out = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < m_mask.width(); ++x)
            out[x] = qRgba(in[x], in[x], in[x], in[x]);
    }
    QImage drawn(image->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        // Source copies the mask values with their alpha instead of blending them. What the region
        // does not cover keeps the transparent fill and reads as 0 below.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setTransform(sceneToImage);
        p.drawImage(QRectF(m_page->getRect()).topLeft(), shown);
    }
    QImage mask(image->size(), QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            out[x] = uchar(qAlpha(in[x]));
    }
    return mask;
}

// --- grow, shrink, feather ---------------------------------------------------------------

bool CSelectionObject::inflate(int radius)
{
    // A positive radius grows the region and a negative one shrinks it. True means that the
    // request was valid, not that the region changed: radius 0 and a result equal to the old
    // region give true as well.
    if (m_mask.isNull() || radius < -kMaxRadius || radius > kMaxRadius)
        return false;
    if (radius == 0)
        return true;
    // Only the pixels the change can reach are measured.
    const QRect work = radius > 0 ? m_bounds.adjusted(-radius, -radius, radius, radius) & m_mask.rect() : m_bounds;
    const int w = work.width();
    const int h = work.height();
    QImage result(m_mask.size(), QImage::Format_Grayscale8);
    result.fill(0);
    // Distances are compared squared, which avoids roots. Growing by 2 takes in a pixel 2 columns
    // away (4 <= 4) but not one 2 columns and 1 row away (5 > 4), so corners come out round.
    const double limit = double(radius) * radius;
    if (radius > 0) {
        // Every pixel within the radius of a selected one joins.
        std::vector<char> feature(size_t(w) * size_t(h));
        // Soft pixels are split at 128, and the result holds only 0 and 255, so growing or
        // shrinking a feathered region makes its edge hard again.
        for (int y = 0; y < h; ++y) {
            const uchar *row = m_mask.constScanLine(work.top() + y) + work.left();
            for (int x = 0; x < w; ++x)
                feature[size_t(y) * size_t(w) + size_t(x)] = row[x] >= 128;
        }
        const std::vector<double> dist = squaredDistances(feature, w, h);
        for (int y = 0; y < h; ++y) {
            uchar *out = result.scanLine(work.top() + y) + work.left();
            for (int x = 0; x < w; ++x)
                out[x] = dist[size_t(y) * size_t(w) + size_t(x)] <= limit ? 255 : 0;
        }
    } else {
        // A pixel stays when it lies further than the radius from every
        // unselected pixel; beyond the page counts as unselected.
        const int pw = w + 2;
        const int ph = h + 2;
        // The grid is one pixel larger on each side and starts as all features, so this frame
        // stands for the unselected surroundings of the bounds. Shrinking a 5 pixel wide block by
        // 1 drops its outer pixels (distance 1, 1 > 1 fails) and keeps the inner 3 (4 > 1).
        std::vector<char> feature(size_t(pw) * size_t(ph), 1);
        for (int y = 0; y < h; ++y) {
            const uchar *row = m_mask.constScanLine(work.top() + y) + work.left();
            for (int x = 0; x < w; ++x)
                feature[size_t(y + 1) * size_t(pw) + size_t(x + 1)] = row[x] < 128;
        }
        const std::vector<double> dist = squaredDistances(feature, pw, ph);
        for (int y = 0; y < h; ++y) {
            uchar *out = result.scanLine(work.top() + y) + work.left();
            for (int x = 0; x < w; ++x)
                out[x] = dist[size_t(y + 1) * size_t(pw) + size_t(x + 1)] > limit ? 255 : 0;
        }
    }
    commitRegion(result, kRegionOpText);
    return true;
}

bool CSelectionObject::feather(int radius)
{
    if (m_mask.isNull() || radius <= 0 || radius > kMaxRadius)
        return false;
    // The blur reaches the radius around the region; edge pixels of the page
    // repeat beyond it.
    const QRect work = m_bounds.adjusted(-radius, -radius, radius, radius) & m_mask.rect();
    const int w = work.width();
    const int h = work.height();
    // A Gaussian whose taps reach the radius (two standard deviations).
    const float sigma = float(radius) / 2.0f;
    // For radius 2 sigma is 1, and the weights come to about 0.05, 0.24, 0.40, 0.24 and 0.05. At a
    // long straight edge the first pixel inside then gets 179 and the first one outside 76.
    // Dividing by the total makes the weights add up to 1, so the inside of a large region stays
    // at 255.
    std::vector<float> kernel(size_t(2 * radius + 1));
    float total = 0;
    for (int k = -radius; k <= radius; ++k) {
        kernel[size_t(k + radius)] = std::exp(-float(k * k) / (2 * sigma * sigma));
        total += kernel[size_t(k + radius)];
    }
    for (float &weight : kernel)
        weight /= total;
    std::vector<float> a(size_t(w) * size_t(h)), b(a.size());
    for (int y = 0; y < h; ++y) {
        const uchar *row = m_mask.constScanLine(work.top() + y) + work.left();
        for (int x = 0; x < w; ++x)
            a[size_t(y) * size_t(w) + size_t(x)] = row[x];
    }
    // Rows go from a to b and columns from b back to a, so the finished values are in a. Away from
    // the page's border the work area's outermost pixels are unselected, so repeating them adds
    // nothing.
    blurPass(a, b, w, h, kernel, true);
    blurPass(b, a, w, h, kernel, false);
    QImage result(m_mask.size(), QImage::Format_Grayscale8);
    result.fill(0);
    for (int y = 0; y < h; ++y) {
        uchar *out = result.scanLine(work.top() + y) + work.left();
        // The weights add up to 1 only within float precision, so the rounded value is clamped
        // before it is narrowed to a byte.
        for (int x = 0; x < w; ++x)
            out[x] = uchar(std::clamp(std::lround(a[size_t(y) * size_t(w) + size_t(x)]), 0L, 255L));
    }
    commitRegion(result, kRegionOpText);
    return true;
}

// --- moving ------------------------------------------------------------------------------

int CSelectionObject::HitTestHandle(const QPointF &itemPos)
{
    // With the move action on, a hit counts anywhere on the page. In "new" mode it counts only
    // inside the region, so that a press elsewhere can start a new shape. The listed shapes give
    // no handle, even with the move action on.
    if (m_mask.isNull() || !m_page || !(m_moveAction || m_mode == QLatin1String("new"))
        || m_shape == QLatin1String("magic") || m_shape == QLatin1String("color_range")
        || m_shape == QLatin1String("bucket") || m_shape == QLatin1String("polygon"))
        return 0;
    const QPointF scene = mapToScene(itemPos);
    const QPoint p = toPage(scene);
    // The containment test must come first, because the row access is valid only for points inside
    // the mask.
    const bool inside = m_mask.rect().contains(p) && m_mask.constScanLine(p.y())[p.x()] >= 128;
    if (!inside && !m_moveAction)
        return 0;
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier ? kHandleMovePixels : kHandleMoveRegion;
}

// First step of a move: beginMove, then showMoveOffset any number of times, directly or through
// updateMove, then endMove. It returns false only when no region exists or a move is already
// active. When the pixels cannot be moved it still returns true, and the region moves alone.
bool CSelectionObject::beginMove(const QPointF &scenePos, bool pixels)
{
    if (m_mask.isNull() || m_move.active)
        return false;
    m_move = Move();
    m_move.active = true;
    m_move.startScene = scenePos;
    m_move.startMask = m_mask;
    if (!pixels)
        return true;
    CKVRootObject *picture = activePicture();
    IKvPaintTarget *target = pictureTarget(picture);
    const QImage mask = maskInPicture(target);
    if (mask.isNull() || !hasSelectedPixel(mask))
        return true; // nothing of a picture under the region: the region alone moves
    bool invertible = false;
    const QTransform sceneToImage
        = (target->paintTargetImageToItem() * target->paintTargetItem()->sceneTransform()).inverted(&invertible);
    if (!invertible)
        return true;
    m_move.pixels = true;
    // The key is kept rather than the pointer, since the object may be deleted while the move
    // lasts. Each later step looks it up anew.
    m_move.pictureKey = picture->getObjectKey();
    m_move.pictureBefore = target->paintTargetImage()->copy();
    m_move.pictureMask = mask;
    // The picture is split into what stays behind and what travels. Both come from the untouched
    // copy, so each preview is composed afresh and rounding does not build up over a long drag.
    m_move.pictureBase = scaledByMask(m_move.pictureBefore, mask, false);
    m_move.floating = scaledByMask(m_move.pictureBefore, mask, true);
    // Only the linear part is kept, because an offset has to be scaled and turned but not shifted.
    // For a picture shown at half size, a page offset of (10, 0) becomes (20, 0) in picture
    // pixels.
    m_move.pageToPicture = QTransform(sceneToImage.m11(), sceneToImage.m12(), sceneToImage.m21(),
                                      sceneToImage.m22(), 0, 0);
    return true;
}

// delta is the whole offset from the start, not the change since the last call. The mask is
// shifted from startMask each time, so parts pushed off the page come back when the move returns.
void CSelectionObject::showMoveOffset(const QPoint &delta)
{
    if (!m_move.active)
        return;
    m_move.offset = delta;
    m_mask = shiftedMask(m_move.startMask, delta);
    regionChanged();
    if (!m_move.pixels)
        return;
    IKvPaintTarget *target = pictureTarget(m_page ? m_page->findObjectByKey(m_move.pictureKey) : nullptr);
    if (!target)
        return;
    const QPointF shift = m_move.pageToPicture.map(QPointF(delta));
    QImage composed = m_move.pictureBase;
    // Drawn on a transparent image, the floating pixels leave their alpha where they now lie.
    // Joined with the old mask, this marks each pixel that the move emptied or covered.
    QImage reached(composed.size(), QImage::Format_ARGB32_Premultiplied);
    reached.fill(Qt::transparent);
    {
        QPainter p(&composed);
        p.drawImage(shift, m_move.floating);
        // Where the pixels were and where they are now.
        QPainter marks(&reached);
        marks.drawImage(shift, m_move.floating);
    }
    QImage touched = alphaMask(reached);
    for (int y = 0; y < touched.height(); ++y) {
        uchar *row = touched.scanLine(y);
        const uchar *was = m_move.pictureMask.constScanLine(y);
        for (int x = 0; x < touched.width(); ++x)
            row[x] = row[x] | was[x];
    }
    // Composing went through premultiplied ARGB, which can alter values slightly. Unmarked pixels
    // are therefore taken from the copy in the picture's own format, which also wipes the traces
    // of the previous preview.
    writePixels(*target->paintTargetImage(), composed, m_move.pictureBefore, touched);
    target->paintTargetChanged(target->paintTargetImage()->rect());
}

void CSelectionObject::updateMove(const QPointF &scenePos)
{
    // Measured from the start point and rounded to whole pixels, halves away from zero: 2.5 gives
    // 3 and -2.5 gives -3. Summing up small rounded steps would let the region drift away from the
    // pointer.
    const QPointF d = scenePos - m_move.startScene;
    showMoveOffset(QPoint(int(std::lround(d.x())), int(std::lround(d.y()))));
}

void CSelectionObject::endMove()
{
    if (!m_move.active)
        return;
    // The state is taken out before any step is recorded. Otherwise restoreRegion, reached through
    // commitRegion, would find the move active and put the old pixels back.
    Move move = std::exchange(m_move, Move());
    if (move.offset.isNull()) {
        m_mask = move.startMask;
        regionChanged();
        return;
    }
    CUndoRedo *undo = CUndoRedo::GetInstance();
    // A group is opened only if CUndoRedo works on this page's stack. It joins the steps pushed
    // through it for the pixels and for the region, so that one undo takes back both. CUndoRedo
    // opens the macro at the first push, so an empty group leaves nothing behind.
    const bool group = m_page && undo->stack() == m_page->undoStack();
    if (group)
        undo->beginMacro(QString::fromLatin1(kMoveText));
    if (move.pixels) {
        if (IKvPaintTarget *target = pictureTarget(m_page->findObjectByKey(move.pictureKey))) {
            // The picture already shows the moved pixels. The record hands over the whole picture
            // as it was before the move.
            KvStrokeRecord record;
            record.bounds = move.pictureBefore.rect();
            record.before.append({move.pictureBefore.rect(), move.pictureBefore});
            record.presetName = QStringLiteral("move_selection");
            target->paintTargetStrokeDone(std::move(record));
        }
    }
    // The preview has already changed m_mask. The start mask goes back in so that commitRegion
    // sees a difference and records the right state before the move. A region moved wholly off the
    // page is committed as no region.
    const QImage moved = m_mask;
    m_mask = move.startMask;
    commitRegion(moved, kMoveText);
    if (group)
        undo->endMacro();
}

// A complete move in one call. The checks here are the same as beginMove's, so its result needs no
// second look.
bool CSelectionObject::moveRegion(const QPoint &delta, bool pixels)
{
    if (m_mask.isNull() || m_move.active)
        return false;
    beginMove(QPointF(), pixels);
    showMoveOffset(delta);
    endMove();
    return true;
}

// Arrow keys move the region, and the first press opens the move. Presses up to the release add to
// one offset, so holding Shift+Right for three key events gives 30 pixels and one undo step. The
// return value tells whether the key was used up.
bool CSelectionObject::handleKey(QKeyEvent *event, bool press)
{
    if (!event)
        return false;
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (!press) {
        if (!m_move.active || !m_move.byKeys)
            return false;
        // Auto-repeat can send a release between the presses of a held key. Such a release is used
        // up without ending the move, or each repeat would become its own undo step.
        if (!event->isAutoRepeat())
            endMove();
        return true;
    }
    if (m_move.active && !m_move.byKeys)
        return true; // a drag is under way
    if (!m_move.active) {
        // Control is read only here, so whether the pixels come along is settled by the first
        // press. Shift is read at each press and may change the step midway.
        if (!beginMove(QPointF(), event->modifiers() & Qt::ControlModifier))
            return false;
        m_move.byKeys = true;
    }
    const int step = event->modifiers() & Qt::ShiftModifier ? kKeyShiftStep : kKeyStep;
    QPoint delta = m_move.offset;
    switch (key) {
    case Qt::Key_Left: delta.rx() -= step; break;
    case Qt::Key_Right: delta.rx() += step; break;
    case Qt::Key_Up: delta.ry() -= step; break;
    default: delta.ry() += step; break;
    }
    showMoveOffset(delta);
    return true;
}

// --- crop, delete, duplicate ---------------------------------------------------------------

bool CSelectionObject::cropCanvas()
{
    if (m_mask.isNull() || m_bounds.isEmpty() || !m_page)
        return false;
    IFramework *framework = GetFramework();
    IFrameworkNotify *sink = framework ? framework->getNotify() : nullptr;
    if (!sink)
        return false;
    const QSize before = pageSize();
    const QRect bounds = m_bounds;
    // The offsets say how the content shifts, hence the minus signs. Bounds of 300 × 200 at (100,
    // 50) on an 800 × 600 page give xOffset -100, yOffset -50, width 300, height 200 and the old
    // size 800 × 600.
    const QVariantMap params{{QStringLiteral("xOffset"), -bounds.x()},
                             {QStringLiteral("yOffset"), -bounds.y()},
                             {QStringLiteral("widthScale"), 1.0},
                             {QStringLiteral("width"), bounds.width()},
                             {QStringLiteral("height"), bounds.height()},
                             {QStringLiteral("old_width"), before.width()},
                             {QStringLiteral("old_height"), before.height()}};
    // Kept before the notification, because the crop runs in the receiver and may change m_mask on
    // the way.
    const QImage beforeMask = m_mask;
    sink->objectOperation(this, QStringLiteral("canvasCrop"), params);
    // The receiver returns no result, so the page's size afterwards tells whether the crop took
    // place. The undo step is pushed only once the size is the one asked for.
    if (pageSize() != bounds.size()) {
        // Nobody cropped the page: nothing happened.
        if (pageSize() == before)
            return false;
        // The page took another size than asked: the old region cannot follow.
        m_mask = QImage();
        regionChanged();
        return false;
    }
    // The new page starts at the corner of the old bounds, so cutting the mask to them gives a
    // mask of the new page's size with the region in place.
    const QImage afterMask = beforeMask.copy(bounds);
    m_page->pushCommand(new CSelectionCropCommand(m_page, params, beforeMask, afterMask), false);
    return true;
}

// Clears the pixels in proportion to the mask, so soft edges fade out. The region itself stays
// selected. Returns false, with nothing recorded, when no picture lies under the region.
bool CSelectionObject::deletePixels()
{
    CKVRootObject *picture = activePicture();
    IKvPaintTarget *target = pictureTarget(picture);
    const QImage mask = maskInPicture(target);
    if (mask.isNull() || !hasSelectedPixel(mask))
        return false;
    QImage *image = target->paintTargetImage();
    // The copy must be taken before the first write below, since it is the state that undo brings
    // back.
    KvStrokeRecord record;
    record.bounds = image->rect();
    record.before.append({image->rect(), image->copy()});
    record.presetName = QStringLiteral("delete_selection");
    // This format has no alpha, so its values are scaled towards black directly: 200 becomes 0 at
    // mask value 255 and 99 at 128.
    if (image->format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < image->height(); ++y) {
            uchar *row = image->scanLine(y);
            const uchar *m = mask.constScanLine(y);
            for (int x = 0; x < image->width(); ++x)
                row[x] = uchar(row[x] * (255 - m[x]) / 255);
        }
    } else {
        const QImage before = image->copy();
        // Passing the mask as touched keeps each pixel with mask value 0 byte for byte as it was,
        // untouched by the conversion to premultiplied and back.
        writePixels(*image, scaledByMask(before, mask, false), before, mask);
    }
    target->paintTargetChanged(image->rect());
    target->paintTargetStrokeDone(std::move(record));
    return true;
}

// Puts the selected pixels into a new image object and leaves the source picture and the region as
// they are. Returns null when there is nothing to copy or the page does not take the object.
CKVRootObject *CSelectionObject::duplicatePixels()
{
    CKVRootObject *picture = activePicture();
    IKvPaintTarget *target = pictureTarget(picture);
    const QImage mask = maskInPicture(target);
    IFramework *framework = GetFramework();
    if (!framework || mask.isNull() || !hasSelectedPixel(mask))
        return nullptr;
    // The new image keeps the full size of the source and is transparent outside the region. That
    // is why giving it the same size, position, mirroring and rotation is enough to make the
    // pixels coincide.
    const QImage pixels = scaledByMask(*target->paintTargetImage(), mask, true)
                              .convertToFormat(QImage::Format_ARGB32);
    CKVRootObject *copy = framework->createImageObject(OT_IMAGE, pixels, -1, true, m_page);
    if (!copy)
        return nullptr;
    // The copy lies exactly over its source.
    copy->setSize(picture->getSize(), false, false);
    copy->setPos(picture->getPos(), false);
    if (picture->isMirror())
        copy->setMirror(true, false);
    if (picture->isFlip())
        copy->setFlip(true, false);
    if (!qFuzzyIsNull(picture->getRotate()))
        copy->setRotate(picture->getRotate(), QPointF(), false);
    // For a picture that serves as a mask, its body object is the reference for the insertion
    // instead of the picture itself.
    CKVRootObject *anchor = picture->isMaskObject() ? picture->bodyObject() : picture;
    if (!m_page->insertObject(-1, anchor, copy, true, true, true)) {
        // Until the page has accepted the copy it belongs to this method, which has to release it
        // on failure.
        copy->Release();
        return nullptr;
    }
    return copy;
}

// --- the magnetic lasso --------------------------------------------------------------------

QPolygonF CSelectionObject::snapToEdges(const QPolygonF &scenePoints) const
{
    if (!m_page || scenePoints.size() < 2)
        return scenePoints;
    const QPointF origin = QRectF(m_page->getRect()).topLeft();
    const QImage composed = QImage(m_page->render(m_page->getRect(), Qt::white, 0))
                                .convertToFormat(QImage::Format_Grayscale8);
    if (composed.isNull())
        return scenePoints;
    const int w = composed.width();
    const int h = composed.height();
    // Coordinates are clamped, so the border pixels repeat outwards. The page's own border thus
    // does not count as an edge.
    auto grey = [&](int x, int y) {
        return int(composed.constScanLine(std::clamp(y, 0, h - 1))[std::clamp(x, 0, w - 1)]);
    };
    // Edge strength: the Sobel gradient's size (|gx| + |gy|).
    auto strength = [&](int x, int y) {
        const int gx = grey(x + 1, y - 1) + 2 * grey(x + 1, y) + grey(x + 1, y + 1) - grey(x - 1, y - 1)
                       - 2 * grey(x - 1, y) - grey(x - 1, y + 1);
        const int gy = grey(x - 1, y + 1) + 2 * grey(x, y + 1) + grey(x + 1, y + 1) - grey(x - 1, y - 1)
                       - 2 * grey(x, y - 1) - grey(x + 1, y - 1);
        return std::abs(gx) + std::abs(gy);
    };
    // The drawn path filled in, so that the snapped points follow the edge.
    QPolygonF dense;
    for (int i = 0; i < scenePoints.size(); ++i) {
        const QPointF a = scenePoints.at(i);
        dense << a;
        if (i + 1 == scenePoints.size())
            break;
        const QPointF b = scenePoints.at(i + 1);
        // A segment 10 long gives 5 steps and so 4 points in between, 2 apart. Segments shorter
        // than 4 get none, and with 0 steps the loop does not run, so nothing is divided by zero.
        // The result can therefore have more points than the path passed in.
        const int steps = int(QLineF(a, b).length() / kSnapSpacing);
        for (int s = 1; s < steps; ++s)
            dense << a + (b - a) * (qreal(s) / steps);
    }
    QPolygonF snapped;
    for (const QPointF &scene : qAsConst(dense)) {
        const QPointF local = scene - origin;
        const int px = int(std::floor(local.x()));
        const int py = int(std::floor(local.y()));
        // Starts below any real strength, so the first pixel inside the page is accepted even on a
        // flat area. For a point too far outside the page it stays at -1, and the point is kept as
        // drawn.
        int best = -1;
        int bestDist = 0;
        QPoint at(px, py);
        for (int y = py - kSnapRadius; y <= py + kSnapRadius; ++y) {
            for (int x = px - kSnapRadius; x <= px + kSnapRadius; ++x) {
                const int dist = (x - px) * (x - px) + (y - py) * (y - py);
                if (x < 0 || y < 0 || x >= w || y >= h || dist > kSnapRadius * kSnapRadius)
                    continue;
                const int s = strength(x, y);
                // Strongest first; among equals the nearest, then the first in row order.
                if (s > best || (s == best && dist < bestDist)) {
                    best = s;
                    bestDist = dist;
                    at = QPoint(x, y);
                }
            }
        }
        // A straight vertical or horizontal step between two flat greys has four times their
        // difference as its strength. A difference of 12 thus just reaches 48 and attracts the
        // point, while 11 gives 44 and does not. The half pixel puts the point on the pixel's
        // centre, and origin leads back to the scene.
        snapped << (best >= kSnapMinEdge ? QPointF(at) + QPointF(0.5, 0.5) + origin : scene);
    }
    return snapped;
}
