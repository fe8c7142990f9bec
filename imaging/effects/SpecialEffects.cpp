// The parameter dialogs of the effect list and the commands they send.

#include "SpecialEffects.h"

#include "ImageEffectCommand.h"

#include <framework/KVRootObject.h>

#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <cmath>
#include <cstring>

namespace SpecialEffects {

// The id must match exactly. Other ids get an empty page and the threshold 0; e-d-3, e-d-4 and
// e-j-1 belong to anchorPointPanel instead.
DialogEntry specialEffectDialog(const QString &eid)
{
    struct Row
    {
        const char *id;
        const char *page;
        qint64 threshold;
    };
    static const Row rows[] = {
        {"e-9-2", "KvObjectFrostedGlass.qml", 0},
        {"e-d-5", "KvObjectLinearBlur.qml", 0},
        {"e-h-1", "KvObjectBrushSmudge.qml", 3240000},
        {"e-h-2", "KvObjectColoredPencil.qml", 4000000},
        {"e-i-1", "KvObjectAddNoise.qml", 0},
        {"e-i-2", "KvObjectReduceNoise.qml", 0},
        {"e-j-2", "KvObjectStereographicProjection.qml", 0},
        {"e-k-1", "KvObjectTricolorPoster.qml", 2560000},
        {"e-l-1", "KvObjectHalftone.qml", 4000000},
        {"e-l-2", "KvObjectSquareLattice.qml", 0},
        {"e-o-1", "KvObjectRepairDocument.qml", 0},
    };
    for (const Row &row : rows) {
        if (eid == QLatin1String(row.id))
            return {QString::fromLatin1(row.page), row.threshold};
    }
    return {};
}

// "right" is the distance from the window's right edge to the panel's left edge, so the panel
// keeps its place at that side when the window widens. For e-d-4 in a window 1920 wide, ratios of
// 1 give x 1200, y 88 and 360 by 270; with wr 1.5 the x becomes 840 and the width 540.
PanelEntry anchorPointPanel(const QString &eid, int windowWidth, double wr, double hr)
{
    struct Row
    {
        const char *id;
        const char *page;
        double right, top, width, height;
    };
    static const Row rows[] = {
        {"e-d-4", "KvObjectRadialBlur.qml", 720, 88, 360, 270},
        {"e-j-1", "KvObjectCircleTransform.qml", 760, 88, 400, 350},
        {"e-d-3", "KvObjectSettingEffectFocusBlur.qml", 795, 96, 420, 540},
    };
    for (const Row &row : rows) {
        if (eid == QLatin1String(row.id)) {
            return {QString::fromLatin1(row.page),
                    QRect(int(windowWidth - row.right * wr), int(row.top * hr), int(row.width * wr),
                          int(row.height * hr))};
        }
    }
    return {};
}

// Covers ids from both tables above. Of those, e-9-2 and e-d-3 have no entry and give a null
// string.
QString gmicCommandOf(const QString &eid)
{
    static const char *const rows[][2] = {
        {"e-h-1", "fx_paint_with_brush"}, {"e-h-2", "fx_sketchbw"},         {"e-d-4", "fx_blur_angular"},
        {"e-d-5", "fx_blur_linear"},      {"e-i-1", "fx_noise"},            {"e-i-2", "iain_nr_2019"},
        {"e-k-1", "fx_poster_hope"},      {"e-j-1", "fx_circle_transform"}, {"e-j-2", "fx_project_stereographic"},
        {"e-l-1", "fx_halftone"},         {"e-l-2", "fx_imagegrid"},        {"e-o-1", "jeje_scandoc"},
    };
    for (const auto &row : rows) {
        if (eid == QLatin1String(row[0]))
            return QString::fromLatin1(row[1]);
    }
    return QString();
}

// ---- focus blur ----

namespace {

// A missing key passes as 0 without a range check. A present value must convert to a finite number
// within the bounds, both ends included; on false, out may hold the refused value.
bool readValue(const QVariantMap &map, const char *key, double low, double high, double &out)
{
    const QVariant v = map.value(QLatin1String(key));
    if (!v.isValid()) {
        out = 0;
        return true;
    }
    bool ok = false;
    out = v.toDouble(&ok);
    return ok && std::isfinite(out) && out >= low && out <= high;
}

// Converting a double beyond the int range is undefined, hence the clamp before the cast.
// Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
qint32 truncInt(double v)
{
    // Values are bounded by the caller; the clamp keeps a huge object in range.
    return qint32(qBound(-2147483647.0, std::trunc(v), 2147483647.0));
}

} // namespace

// The chain stops at the first bad value and leaves the later fields at 0, so out is complete only
// when the answer is true. The shape is read as a double first so that 2.5 can be refused instead
// of cut to 2.
bool readFocusBlurParams(const QVariantMap &map, FocusBlurParams &out)
{
    out = FocusBlurParams();
    double shape = 0;
    if (!readValue(map, "shape_type", 0, 4, shape) || shape != std::trunc(shape))
        return false;
    out.shape = qint32(shape);
    return readValue(map, "blur_radius", 0, 100, out.blurRadius) && readValue(map, "x", 0, 1, out.x)
           && readValue(map, "y", 0, 1, out.y) && readValue(map, "radius", 0, 5, out.radius)
           && readValue(map, "softness", 0, 1, out.softness) && readValue(map, "midpoint", 0, 1, out.midpoint)
           && readValue(map, "aspect_ratio", -1, 1, out.aspectRatio)
           && readValue(map, "rotation", -180, 180, out.rotation);
}

// After the code, id and action come one 32-bit shape and eight doubles. They are told apart by
// position alone, so their order must not change.
QByteArray focusBlurCommand(const QString &action, const FocusBlurParams &p)
{
    return ImageEffectCommand::fullForm(20, QStringLiteral("focus_blur"), action)
        .addInt32(p.shape)
        .addDouble(p.blurRadius)
        .addDouble(p.x)
        .addDouble(p.y)
        .addDouble(p.radius)
        .addDouble(p.softness)
        .addDouble(p.midpoint)
        .addDouble(p.aspectRatio)
        .addDouble(p.rotation)
        .bytes();
}

// The radius is a share of the width for both axes, and the resulting sizes are full extents,
// halved below. With w 1000, h 800, radius 0.5, aspect ratio 0.5, softness 0.5 and x and y 0.5,
// the outer size is 500 by 250, the inner 250 by 125 and the centre (500, 400). Unrotated, the
// outer top point is (500, 275) and the inner one (500, 338).
void computeFocusBlurHandles(int w, int h, const FocusBlurParams &p, FocusBlurHandleRecord &record)
{
    const double r = double(w) * p.radius;
    qint32 bigW, bigH;
    // A positive ratio shrinks the height and a negative one the width; 0 keeps both equal, and 1
    // or -1 brings one of them to 0.
    if (p.aspectRatio >= 0) {
        bigW = truncInt(r);
        bigH = truncInt((1.0 - p.aspectRatio) * r);
    } else {
        bigH = truncInt(r);
        bigW = truncInt((1.0 + p.aspectRatio) * r);
    }
    const qint32 littleW = truncInt(bigW * p.softness);
    const qint32 littleH = truncInt(bigH * p.softness);
    const qint32 bw = bigW / 2, bh = bigH / 2, lw = littleW / 2, lh = littleH / 2;
    const qint32 cx = truncInt(double(w) * p.x);
    const qint32 cy = truncInt(double(h) * p.y);
    // QTransform applies the last call first: the centre moves to the origin, the point turns, and
    // the centre moves back.
    QTransform t;
    t.translate(cx, cy);
    t.rotate(p.rotation);
    t.translate(-cx, -cy);
    // Top, left, bottom, right, first for the inner and then for the outer outline. The loop
    // relies on this order: odd indexes are the left and right points.
    const QPoint points[8] = {
        {cx, cy - lh}, {cx - lw, cy}, {cx, cy + lh}, {cx + lw, cy},
        {cx, cy - bh}, {cx - bw, cy}, {cx, cy + bh}, {cx + bw, cy},
    };
    for (int i = 0; i < 8; ++i) {
        const bool leftOrRight = i % 2 == 1;
        // Shape 3 has no left and right handles, shape 4 no top and bottom ones. Their slots stay
        // in the record with kNoHandle in both coordinates, so the other points keep their
        // indexes.
        const bool absent = (p.shape == 3 && leftOrRight) || (p.shape == 4 && !leftOrRight);
        const QPoint mapped = absent ? QPoint(kNoHandle, kNoHandle) : t.map(points[i]);
        record.points[2 * i] = mapped.x();
        record.points[2 * i + 1] = mapped.y();
    }
    record.shape = p.shape;
    // Shares are stored times 5000, so 0.5 becomes 2500. The rotation follows unscaled in the last
    // slot.
    const double scaled[6] = {p.x, p.y, p.radius, p.softness, p.midpoint, p.aspectRatio};
    for (int i = 0; i < 6; ++i)
        record.values[i] = scaled[i] * 5000.0;
    record.values[6] = p.rotation;
}

// ---- stylize ----

StylizeRoute stylizeRoute(int type, const QString &path, QString &action, bool onlineMode, bool offlineAvailable)
{
    // The action is rewritten before the road is chosen. Style 9 with an empty path and "confirm"
    // therefore becomes "cancel" and, in online mode without the offline way, ends as Nothing.
    if (type == 9 && path.isEmpty())
        action = QStringLiteral("cancel");
    else if (type < 0)
        return StylizeRoute::Ignore;
    // Online mode counts only when the offline way is not available; otherwise the command goes to
    // the picture for any action.
    if (onlineMode && !offlineAvailable)
        return action == QLatin1String("confirm") ? StylizeRoute::Online : StylizeRoute::Nothing;
    return StylizeRoute::Offline;
}

// Shares code 20 with focusBlurCommand; the effect id tells the two records apart.
QByteArray stylizeCommand(const QString &action, int type, bool custom, const QString &path, int mix, int colour,
                          bool background, int width, int height)
{
    return ImageEffectCommand::fullForm(20, QStringLiteral("image_stylize"), action)
        .addInt32(type)
        .addBool(custom)
        .addString(path)
        .addInt32(mix)
        .addInt32(colour)
        .addBool(background)
        .addInt32(width)
        .addInt32(height)
        .bytes();
}

QStringList stylizeTemplateNames()
{
    return {QStringLiteral("candy"),   QStringLiteral("composition_vii"), QStringLiteral("feathers"),
            QStringLiteral("la_muse"), QStringLiteral("mosaic"),          QStringLiteral("starry_night"),
            QStringLiteral("scream"),  QStringLiteral("wave"),            QStringLiteral("udnie")};
}

// Runs parallel to stylizeTemplateNames(): index 6 is "scream" there and its label key here. A
// change to one list needs the same change in the other.
QStringList stylizeTemplateLabelKeys()
{
    return {QStringLiteral("IDS_ITEM_STYLIZE_CANDY"),        QStringLiteral("IDS_ITEM_STYLIZE_COMPOSITION"),
            QStringLiteral("IDS_ITEM_STYLIZE_FEATHERS"),     QStringLiteral("IDS_ITEM_STYLIZE_LA_MUSE"),
            QStringLiteral("IDS_ITEM_STYLIZE_MOSAIC"),       QStringLiteral("IDS_ITEM_STYLIZE_STARRY_NIGHT"),
            QStringLiteral("IDS_ITEM_STYLIZE_SCREAM"),       QStringLiteral("IDS_ITEM_STYLIZE_WAVE"),
            QStringLiteral("IDS_ITEM_STYLIZE_UDNIE")};
}

bool isReadablePicture(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    // Checks that a reader accepts the content and can tell its size, without decoding the pixels.
    // A damaged body can therefore still pass.
    QImageReader reader(path);
    return reader.canRead() && reader.size().isValid();
}

} // namespace SpecialEffects
