/*
 * Bends a picture by moving the nodes of a grid laid over it. Nodes are listed row by row in the
 * picture's pixel coordinates, as regularNodes gives them, and makeGrid turns them into moves away
 * from those regular places. Grid::target smooths the moves into a curved surface, which targetOf
 * and gridLines use to show where points and lines land. apply runs the same surface over a fine
 * mesh of triangles and sorts these into bands of rows. It then fills each target pixel from the
 * source, with a mask that lets a pixel be written once.
 */
#include "kvobjects/MeshWarp.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace MeshWarp {

namespace {

// Fine cells are at most this many pixels wide; a picture gets at most this
// many fine cells across and down, whatever its grid.
constexpr int kFineCell = 16;
constexpr int kMaxFine = 256;
// Height in rows of the bands that apply sorts triangles into. It need not match the blocks of
// rows handed out by forRows, because drawRows keeps to its block.
constexpr int kBand = 16;

// The four weights add up to 1. At t = 0 they are 0, 1, 0, 0 and at t = 1 they are 0, 0, 1, 0, so
// the surface passes exactly through the nodes; at 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
void catmullRom(double t, double w[4])
{
    const double t2 = t * t, t3 = t2 * t;
    w[0] = (-t3 + 2 * t2 - t) / 2;
    w[1] = (3 * t3 - 5 * t2 + 2) / 2;
    w[2] = (-3 * t3 + 4 * t2 + t) / 2;
    w[3] = (t3 - t2) / 2;
}

struct Grid
{
    int rows = 1;
    int columns = 1;
    double cellW = 1;
    double cellH = 1;
    // Row by row, with columns + 1 entries to a row.
    std::vector<QPointF> moves; // node minus its regular place

    // The move of node (r, c), continued in a straight line past the edges.
    QPointF move(int r, int c) const
    {
        // With moves of 4 at row 0 and 6 at row 1, row -1 gets 2 * 4 - 6 = 2. Rows are settled
        // before columns, so a corner such as (-1, -1) comes back through the column cases.
        if (r < 0)
            return 2.0 * move(0, c) - move(1 <= rows ? 1 : 0, c);
        if (r > rows)
            return 2.0 * move(rows, c) - move(rows - 1 >= 0 ? rows - 1 : rows, c);
        if (c < 0)
            return 2.0 * move(r, 0) - move(r, 1 <= columns ? 1 : 0);
        if (c > columns)
            return 2.0 * move(r, columns) - move(r, columns - 1 >= 0 ? columns - 1 : columns);
        return moves[size_t(r) * size_t(columns + 1) + size_t(c)];
    }

    QPointF target(const QPointF &at) const
    {
        const double u = at.x() / cellW, v = at.y() / cellH;
        // A point on the right edge has u = columns. It is put in the last cell with t = 1, which
        // is that cell's right-hand node, instead of in a cell that does not exist.
        const int c = std::clamp(int(std::floor(u)), 0, columns - 1);
        const int r = std::clamp(int(std::floor(v)), 0, rows - 1);
        double wx[4], wy[4];
        catmullRom(u - c, wx);
        catmullRom(v - r, wy);
        QPointF sum(0, 0);
        for (int j = 0; j < 4; ++j) {
            QPointF rowSum(0, 0);
            for (int i = 0; i < 4; ++i)
                rowSum += wx[i] * move(r - 1 + j, c - 1 + i);
            sum += wy[j] * rowSum;
        }
        // The sum is a move, not a place, so a grid with no moves returns the point itself.
        return at + sum;
    }
};

// isUsable has to come first: it fixes the number of nodes, so nodes and the regular ones can be
// walked with one index, and it keeps the divisions below within the permitted cell counts.
bool makeGrid(const QSize &size, int rows, int columns, const QVector<QPointF> &nodes, Grid &grid)
{
    if (size.isEmpty() || !isUsable(nodes, rows, columns))
        return false;
    grid.rows = rows;
    grid.columns = columns;
    grid.cellW = double(size.width()) / columns;
    grid.cellH = double(size.height()) / rows;
    const QVector<QPointF> regular = regularNodes(size, rows, columns);
    grid.moves.resize(size_t(nodes.size()));
    for (int i = 0; i < nodes.size(); ++i)
        grid.moves[size_t(i)] = nodes.at(i) - regular.at(i);
    return true;
}

// One triangle of the fine mesh: where it lands and where its colours come from.
struct Triangle
{
    QPointF a, b, c;       // target
    QPointF sa, sb, sc;    // source
    // Already clipped to the picture by apply; drawRows relies on this and does not test x again.
    int top, bottom, left, right; // target pixel bounds, inclusive
};

inline QRgb sample(const QImage &src, double px, double py)
{
    const int w = src.width(), h = src.height();
    // Written as a negation so that a coordinate that is not a number also gives a transparent
    // pixel.
    if (!(px >= 0.0 && py >= 0.0 && px <= w && py <= h))
        return 0;
    // Pixel centres lie at halves: px = 10.5 gives sx = 10 and weight 0, which is exactly pixel
    // 10.
    const double sx = px - 0.5, sy = py - 0.5;
    const int x0f = int(std::floor(sx)), y0f = int(std::floor(sy));
    // 8-bit fixed-point weights.
    const quint32 fx = quint32((sx - x0f) * 256.0 + 0.5), fy = quint32((sy - y0f) * 256.0 + 0.5);
    // At the border both neighbours may fall on the same pixel: px = 0 gives x0f = -1, and x0 and
    // x1 both become 0.
    const int x0 = std::clamp(x0f, 0, w - 1), x1 = std::clamp(x0f + 1, 0, w - 1);
    const int y0 = std::clamp(y0f, 0, h - 1), y1 = std::clamp(y0f + 1, 0, h - 1);
    const QRgb *r0 = reinterpret_cast<const QRgb *>(src.constScanLine(y0));
    const QRgb *r1 = reinterpret_cast<const QRgb *>(src.constScanLine(y1));
    const QRgb p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
    // Two channels at a time: across, then down.
    const auto lerp = [](quint32 a, quint32 b, quint32 f) {
        // Each channel has 16 bits of room. The largest sum is 255 * 256 + 128 = 65408, so nothing
        // spills into the neighbouring channel; the 0x80 in each half rounds. A weight of 256 is
        // allowed and takes b alone.
        const quint32 g = 256 - f;
        const quint32 rb = ((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8;
        const quint32 ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u) >> 8;
        return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
    };
    return lerp(lerp(p00, p10, fx), lerp(p01, p11, fx), fy);
}

// Works backwards from the target: for each pixel centre it finds the shares beta and gamma of the
// two edges and reads the source at the same shares. Only rows from first up to, but not
// including, last are touched.
void drawRows(const Triangle &t, int first, int last, const QImage &src, QImage &out, std::vector<quint8> &written)
{
    const QPointF e1 = t.b - t.a, e2 = t.c - t.a;
    const double det = e1.x() * e2.y() - e1.y() * e2.x();
    // A triangle squeezed to a line covers nothing, and det is a divisor below. A negative det,
    // from a triangle turned over, works as it is.
    if (std::abs(det) < 1e-12)
        return;
    const QPointF s1 = t.sb - t.sa, s2 = t.sc - t.sa;
    // Slightly below zero, so that rounding does not make both neighbours miss a pixel on their
    // common edge; the mask stops the second from writing it again.
    constexpr double kEdge = -1e-9;
    const int w = out.width();
    // beta and gamma step by constants along a row.
    const double betaX = e2.y() / det, gammaX = -e1.y() / det;
    for (int y = std::max(first, t.top); y <= std::min(last - 1, t.bottom); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        quint8 *mask = written.data() + size_t(y) * size_t(w);
        const double qy = y + 0.5 - t.a.y();
        const double qx = t.left + 0.5 - t.a.x();
        // Worked out afresh for each row, so rounding errors from the steps build up along one row
        // at most.
        double beta = (qx * e2.y() - qy * e2.x()) / det;
        double gamma = (e1.x() * qy - e1.y() * qx) / det;
        for (int x = t.left; x <= t.right; ++x, beta += betaX, gamma += gammaX) {
            // Where the bent picture folds over itself, the first triangle to reach a pixel keeps
            // it.
            if (mask[x] || beta < kEdge || gamma < kEdge || 1.0 - beta - gamma < kEdge)
                continue;
            mask[x] = 1;
            line[x] = sample(src, t.sa.x() + beta * s1.x() + gamma * s2.x(), t.sa.y() + beta * s1.y() + gamma * s2.y());
        }
    }
}

} // namespace

int clampCells(int cells)
{
    return std::clamp(cells, kMinCells, kMaxCells);
}

QVector<QPointF> regularNodes(const QSize &size, int rows, int columns)
{
    rows = clampCells(rows);
    columns = clampCells(columns);
    QVector<QPointF> nodes;
    nodes.reserve((rows + 1) * (columns + 1));
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c)
            nodes.append(QPointF(double(size.width()) * c / columns, double(size.height()) * r / rows));
    }
    return nodes;
}

// Counts outside the limits are refused, not clamped. They are tested before the product, which
// thus stays small. One infinite or undefined node would spread through the interpolation to its
// neighbours.
bool isUsable(const QVector<QPointF> &nodes, int rows, int columns)
{
    if (rows != clampCells(rows) || columns != clampCells(columns) || nodes.size() != (rows + 1) * (columns + 1))
        return false;
    return std::all_of(nodes.cbegin(), nodes.cend(),
                       [](const QPointF &p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
}

// An unusable grid counts as no bend and gives the point back.
QPointF targetOf(const QSize &size, int rows, int columns, const QVector<QPointF> &nodes, const QPointF &at)
{
    Grid grid;
    if (!makeGrid(size, rows, columns, nodes, grid))
        return at;
    return grid.target(at);
}

// The rows + 1 lines across come first, then the columns + 1 lines down. A line has samples points
// for each cell plus one: 4 cells with 8 samples make 33. An unusable grid gives no lines.
QVector<QPolygonF> gridLines(const QSize &size, int rows, int columns, const QVector<QPointF> &nodes, int samples)
{
    Grid grid;
    QVector<QPolygonF> lines;
    if (!makeGrid(size, rows, columns, nodes, grid))
        return lines;
    // At least 1, since it is a divisor below.
    samples = std::clamp(samples, 1, 64);
    for (int r = 0; r <= rows; ++r) {
        QPolygonF line;
        for (int i = 0; i <= columns * samples; ++i)
            line << grid.target(QPointF(double(size.width()) * i / (columns * samples), grid.cellH * r));
        lines << line;
    }
    for (int c = 0; c <= columns; ++c) {
        QPolygonF line;
        for (int i = 0; i <= rows * samples; ++i)
            line << grid.target(QPointF(grid.cellW * c, double(size.height()) * i / (rows * samples)));
        lines << line;
    }
    return lines;
}

// Draws into a separate picture, so a refused grid or a stopped run returns false with the image
// as it was.
bool apply(QImage &image, int rows, int columns, const QVector<QPointF> &nodes, const ImageKernels::Control &control)
{
    Grid grid;
    if (image.isNull() || !makeGrid(image.size(), rows, columns, nodes, grid))
        return false;
    // Nothing moves, so the pixels are spared a needless resampling and the format stays.
    if (nodes == regularNodes(image.size(), rows, columns))
        return true;
    const int w = image.width(), h = image.height();
    // RGB32 pixels are opaque premultiplied ones already.
    const QImage src = image.format() == QImage::Format_RGB32 ? image
                                                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Colours are mixed premultiplied, so transparent pixels do not tint their neighbours.
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return false;
    out.fill(Qt::transparent);

    // The fine mesh: its nodes' sources on a regular grid, their targets on the surface.
    const int perColumn = std::max(1, std::min(int(std::ceil(grid.cellW / kFineCell)), kMaxFine / columns));
    // A cell 100 pixels high gets ceil(6.25) = 7 fine rows. A whole number for each cell puts
    // every grid node on a node of the fine mesh.
    const int perRow = std::max(1, std::min(int(std::ceil(grid.cellH / kFineCell)), kMaxFine / rows));
    const int fineW = columns * perColumn, fineH = rows * perRow;
    std::vector<QPointF> sources(size_t(fineW + 1) * size_t(fineH + 1));
    std::vector<QPointF> targets(sources.size());
    for (int j = 0; j <= fineH; ++j) {
        for (int i = 0; i <= fineW; ++i) {
            const QPointF at(double(w) * i / fineW, double(h) * j / fineH);
            const size_t k = size_t(j) * size_t(fineW + 1) + size_t(i);
            sources[k] = at;
            targets[k] = grid.target(at);
        }
    }
    // Triangles sorted into bands of rows.
    std::vector<Triangle> triangles;
    triangles.reserve(size_t(fineW) * size_t(fineH) * 2);
    // Rounded up: 50 rows give 4 bands, the last with 2 rows.
    const int bands = (h + kBand - 1) / kBand;
    std::vector<std::vector<int>> byBand(static_cast<size_t>(bands));
    auto add = [&](size_t a, size_t b, size_t c) {
        Triangle t{targets[a], targets[b], targets[c], sources[a], sources[b], sources[c], 0, 0, 0, 0};
        const double minY = std::min({t.a.y(), t.b.y(), t.c.y()}), maxY = std::max({t.a.y(), t.b.y(), t.c.y()});
        const double minX = std::min({t.a.x(), t.b.x(), t.c.x()}), maxX = std::max({t.a.x(), t.b.x(), t.c.x()});
        if (maxY < 0 || maxX < 0 || minY > h || minX > w)
            return;
        // The half turns an edge into a row of pixel centres. From 10.2 the range starts at row 9,
        // one too many, and drawRows' own test drops it.
        t.top = std::clamp(int(std::floor(minY - 0.5)), 0, h - 1);
        t.bottom = std::clamp(int(std::ceil(maxY - 0.5)), 0, h - 1);
        t.left = std::clamp(int(std::floor(minX - 0.5)), 0, w - 1);
        t.right = std::clamp(int(std::ceil(maxX - 0.5)), 0, w - 1);
        const int index = int(triangles.size());
        triangles.push_back(t);
        for (int band = t.top / kBand; band <= t.bottom / kBand; ++band)
            byBand[size_t(band)].push_back(index);
    };
    // The two triangles of a cell share the diagonal from k00 to k11, and neighbouring cells share
    // their nodes, so the mesh has no gaps.
    for (int j = 0; j < fineH; ++j) {
        for (int i = 0; i < fineW; ++i) {
            const size_t k00 = size_t(j) * size_t(fineW + 1) + size_t(i);
            const size_t k10 = k00 + 1, k01 = k00 + size_t(fineW + 1), k11 = k01 + 1;
            add(k00, k10, k11);
            add(k00, k11, k01);
        }
    }
    std::vector<quint8> written(size_t(w) * size_t(h), 0);
    // Rows 20 to 39 need bands 1 and 2. A triangle lying in both is visited twice, and the mask
    // makes the second visit harmless.
    const bool done = ImageKernels::forRows(h, control, [&](int first, int last) {
        for (int band = first / kBand; band <= (last - 1) / kBand; ++band) {
            for (int index : byBand[size_t(band)])
                drawRows(triangles[size_t(index)], first, last, src, out, written);
        }
    });
    if (!done)
        return false;
    // A picture without alpha gains it (the bend leaves parts uncovered).
    image = image.hasAlphaChannel() ? out.convertToFormat(image.format()) : out;
    return !image.isNull();
}

} // namespace MeshWarp
