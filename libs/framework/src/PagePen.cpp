// CPage services of block programs that change the page: the pen layer with
// its trails and stamps, and clones of programmed objects.

#include "Page_p.h"

#include "Document.h"
#include "ObjectGuids.h"
#include "ProgramHost.h"

#include "framework/BaseObject.h"
#include "framework/BlockEngine.h"
#include "framework/FramedRecord.h"
#include "framework/KVRootObject.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The pen layer stands above the page background and below every object.
constexpr double kPenLayerZ = -1;
// Pictures past this many pixels are not made (a page of hostile size).
constexpr qint64 kMaxPenPixels = qint64(16384) * 16384;

// An empty type counts as known and draws the plain line. The match is exact and case-sensitive:
// beginTrail turns an unknown type into an empty one, while setPenType ignores it and keeps the
// old one.
bool knownPenType(const QString &type)
{
    return type.isEmpty() || type == QLatin1String("normal") || type == QLatin1String("pencil") ||
           type == QLatin1String("marker") || type == QLatin1String("spray");
}

bool finitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// A clone held in hand (CPagePrivate::cloneInHand) for as long as this lives;
// the one held before is held again after.
class CloneInHand
{
public:
    // std::exchange hands back the value it replaces, so nested holders unwind in order, the
    // innermost first. The CPagePrivate must outlive the holder, as the destructor writes to it.
    CloneInHand(CPagePrivate &d, CKVRootObject *clone, const QString &origin)
        : m_d(d), m_clone(std::exchange(d.cloneInHand, clone)),
          m_origin(std::exchange(d.cloneInHandOrigin, origin))
    {
    }
    ~CloneInHand()
    {
        m_d.cloneInHand = m_clone;
        m_d.cloneInHandOrigin = m_origin;
    }
    // A copy would put the held clone back a second time, perhaps after another holder has taken
    // over.
    CloneInHand(const CloneInHand &) = delete;
    CloneInHand &operator=(const CloneInHand &) = delete;

private:
    CPagePrivate &m_d;
    CKVRootObject *m_clone;
    QString m_origin;
};

// The page-sized picture the trails are drawn into, shown in the page's place.
class CPenLayerItem : public QGraphicsItem
{
public:
    explicit CPenLayerItem(const QRectF &rect) : m_rect(rect) { setZValue(kPenLayerZ); }

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (!m_image.isNull())
            painter->drawImage(m_rect.topLeft(), m_image);
    }
    int type() const override { return UserType + 905; }

    QImage &image() { return m_image; }
    void setPageRect(const QRectF &rect)
    {
        if (rect == m_rect)
            return;
        // Must come before m_rect changes: the scene still needs the old bounds to repaint and
        // reindex the item.
        prepareGeometryChange();
        m_rect = rect;
    }

private:
    QRectF m_rect;
    QImage m_image;
};

} // namespace

// Returns the picture fitted to the present page rect, or null where there is none to draw on.
// With create false it makes no layer and no first picture, but a picture that exists is still
// refitted. The pointer leads into the layer item, which keeps the image.
QImage *CPage::penPicture(bool create)
{
    auto *layer = static_cast<CPenLayerItem *>(d->penLayer);
    if (!layer) {
        if (!create || !d->scene)
            return nullptr;
        layer = new CPenLayerItem(d->rect);
        d->scene->addItem(layer);
        d->penLayer = layer;
    }
    layer->setPageRect(d->rect);
    // Rounded up so that a partly covered last column or row still has pixels: a page 800.5 wide
    // gets 801.
    const QSize size(int(std::ceil(d->rect.width())), int(std::ceil(d->rect.height())));
    QImage &image = layer->image();
    if (image.size() != size) {
        if (!create && image.isNull())
            return nullptr;
        // The product is taken in 64 bits, as two large int sides could overflow. On this exit the
        // old picture stays in the layer, though the caller gets null.
        if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxPenPixels)
            return nullptr;
        QImage grown(size, QImage::Format_ARGB32_Premultiplied);
        if (grown.isNull())
            return nullptr;
        grown.fill(Qt::transparent);
        // Old trails are carried over unscaled from the top left corner. A page that became
        // smaller loses what lies past its new right and bottom edges.
        if (!image.isNull()) {
            QPainter painter(&grown);
            painter.drawImage(0, 0, image);
        }
        image = grown;
    }
    return &image;
}

QImage CPage::penImage() const
{
    auto *layer = static_cast<CPenLayerItem *>(d->penLayer);
    return layer ? layer->image() : QImage();
}

void CPage::setPenImage(const QImage &image)
{
    if (image.isNull()) {
        clearPen();
        return;
    }
    QImage *picture = penPicture(true);
    if (!picture)
        return;
    // Cleared first because drawing blends: old trails would otherwise show through the
    // transparent parts of the new picture.
    picture->fill(Qt::transparent);
    QPainter painter(picture);
    painter.drawImage(0, 0, image);
    painter.end();
    d->penLayer->update();
}

// Draws one segment into the picture, with both points in scene coordinates. It reads nothing from
// the trails table; beginTrail and extendTrail pass the values in.
void CPage::drawTrail(const QPointF &from, const QPointF &to, double size, const QColor &colour,
                      const QString &type)
{
    if (!finitePoint(from) || !finitePoint(to))
        return;
    QImage *picture = penPicture(true);
    if (!picture)
        return;
    QColor ink = colour;
    // Width is kept within 1 to 1000. A pencil then gets half of it but no less than 1, so 10
    // becomes 5 and 1 stays 1. A marker keeps its width and halves its opacity, so overlapping
    // strokes build up.
    double width = std::max(1.0, std::min(1000.0, size));
    if (type == QLatin1String("pencil"))
        width = std::max(1.0, width / 2);
    else if (type == QLatin1String("marker"))
        ink.setAlphaF(ink.alphaF() / 2);
    QPainter painter(picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps scene points to picture pixels. With a page rect starting at (-400, -300), the scene
    // point (0, 0) lands on pixel (400, 300).
    painter.translate(-d->rect.topLeft());
    painter.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (type == QLatin1String("spray")) {
        // A fixed scatter of dots along the stroke, so a replay draws the same.
        painter.setPen(QPen(ink, 1));
        const QLineF line(from, to);
        // About one step for every two units of length: a stroke of 100 gives 50 steps. The
        // minimum of 1 keeps the division below valid when both points are equal, and the cap of
        // 2000 bounds the work for a very long stroke.
        const int steps = std::max(1, int(std::min(2000.0, line.length() / 2)));
        for (int i = 0; i <= steps; ++i) {
            const QPointF at = line.pointAt(double(i) / steps);
            for (int k = 0; k < 6; ++k) {
                // Angle and distance come from the two counters alone. For i = 1, k = 2 and width
                // 20, the angle is 7 + 122 = 129 degrees and the distance is 10 * 87 / 100 = 8.7.
                // The remainder stays below 100, so a dot's centre stays within half the width of
                // the stroke.
                const double angle = (i * 7 + k * 61) % 360 * M_PI / 180;
                const double r = width / 2 * ((k * 37 + i * 13) % 100) / 100.0;
                painter.drawPoint(at + QPointF(std::cos(angle) * r, std::sin(angle) * r));
            }
        }
    } else {
        painter.drawLine(from, to);
    }
    painter.end();
    // The repainted area must cover half the stroke's width on each side, plus 2 for soft edges:
    // width 10 gives 7. The rect is normalized first, as a stroke going left or up has a negative
    // size.
    const double grow = width / 2 + 2;
    d->penLayer->update(QRectF(from, to).normalized().adjusted(-grow, -grow, grow, grow));
}

void CPage::clearPen()
{
    // Asks without create, so clearing an untouched page makes no layer. Running trails are not
    // ended: the next extendTrail draws on from its last point.
    if (QImage *picture = penPicture(false)) {
        picture->fill(Qt::transparent);
        d->penLayer->update();
    }
}

void CPage::stamp(CKVRootObject *obj)
{
    QGraphicsItem *item = obj ? obj->GetGraphicsItemPtr() : nullptr;
    if (!item || item->scene() != d->scene)
        return;
    const QRectF area = item->sceneBoundingRect().intersected(d->rect);
    if (area.isEmpty())
        return;
    // Size is rounded up to whole numbers and used for both the source area and the target
    // picture, so the object is stamped unscaled: an area of 40.2 by 30 becomes 41 by 30.
    const QRectF source(area.topLeft(), QSizeF(std::ceil(area.width()), std::ceil(area.height())));
    const QImage picture =
        renderArea(source, QColor(), RENDER_SKIP_BACKGROUND, false, {item}, source.size().toSize(), true);
    QImage *layer = penPicture(true);
    if (picture.isNull() || !layer)
        return;
    QPainter painter(layer);
    painter.drawImage(source.topLeft() - d->rect.topLeft(), picture);
    painter.end();
    d->penLayer->update();
}

// Starts the object's trail afresh, replacing its stored colour, size and type, and sets down a
// first dot. Returns false, with the trails table untouched, when an argument is unusable or there
// is no picture to draw on.
bool CPage::beginTrail(CKVRootObject *obj, const QPointF &pos, double size, const QColor &colour,
                       const QString &type)
{
    if (!obj || !isOnPage(obj) || !finitePoint(pos) || !std::isfinite(size) || !colour.isValid())
        return false;
    if (!penPicture(true))
        return false;
    CPagePrivate::Trail &trail = d->trails[obj->getObjectKey()];
    trail.active = true;
    trail.last = pos;
    trail.size = std::max(1.0, std::min(1000.0, size));
    trail.colour = colour;
    trail.type = knownPenType(type) ? type : QString();
    drawTrail(pos, pos, trail.size, trail.colour, trail.type);
    return true;
}

void CPage::extendTrail(CKVRootObject *obj, const QPointF &pos)
{
    if (!obj)
        return;
    const auto it = d->trails.find(obj->getObjectKey());
    // A bad point is skipped without moving the last one, so the next good point joins straight on
    // to the stroke.
    if (it == d->trails.end() || !it->active || !finitePoint(pos))
        return;
    drawTrail(it->last, pos, it->size, it->colour, it->type);
    it->last = pos;
}

void CPage::endTrail(CKVRootObject *obj, const QPointF &pos)
{
    if (!obj)
        return;
    // The last segment has to be drawn while the trail is still active, since extendTrail ignores
    // an ended one.
    extendTrail(obj, pos);
    const auto it = d->trails.find(obj->getObjectKey());
    if (it != d->trails.end())
        it->active = false;
}

void CPage::setPenColor(CKVRootObject *obj, const QColor &colour)
{
    // Takes effect from the next segment of a running trail; what is already drawn keeps its
    // colour. The index operator adds an entry for an object that has none, and beginTrail later
    // writes its own colour over it.
    if (obj && colour.isValid())
        d->trails[obj->getObjectKey()].colour = colour;
}

void CPage::setPenSize(CKVRootObject *obj, double size)
{
    if (obj && std::isfinite(size))
        d->trails[obj->getObjectKey()].size = std::max(1.0, std::min(1000.0, size));
}

void CPage::setPenType(CKVRootObject *obj, const QString &type)
{
    // Only the known pens: a type text never names a file or anything else.
    if (obj && knownPenType(type))
        d->trails[obj->getObjectKey()].type = type;
}

// --- clones ---------------------------------------------------------------------------------

void CPage::createClone(const QString &guid)
{
    if (d->closing || cloneCount() >= kMaxClones)
        return;
    createCloneOf(objectByGUID(guid));
}

// The order matters: the copy gets its own GUID and its parent and origin params before it joins
// the page, is entered in the clones table only once placed, and gets its program values before
// its engine starts.
void CPage::createCloneOf(CKVRootObject *original)
{
    if (d->closing || cloneCount() >= kMaxClones || !original || original->isMaskObject()
        || !isOnPage(original))
        return;
    const QString guid = original->getObjectGUID();
    // A direct copy where the kind has one; else the object's record, saved and loaded.
    auto *base = dynamic_cast<CBaseObject *>(original);
    CBaseObject *copied = base ? base->copyAsRecorded() : nullptr;
    CKVRootObject *clone = copied;
    if (clone) {
        clone->setBelongPage(this);
    } else {
        FramedRecord record;
        if (!FramedRecordIO::fromObject(original, record))
            return;
        clone = FramedRecordIO::createObject(record, this);
        // A placeholder is no working copy of the object, so it is released and no clone is made.
        if (!clone || FramedRecordIO::isPlaceholder(clone)) {
            if (clone)
                clone->Release();
            return;
        }
    }
    if (copied)
        copied->takeNewObjectGUID();
    else
        clone->setObjectGUID(newObjectGuid());
    // This param marks an object as a clone: removeClones goes by it, as does deleteCloneObject
    // for objects the table lacks.
    clone->setOtherParams(QStringLiteral("vpcloneparent"), guid);
    // The object every clone of the chain stems from (whose variables it copies).
    // A clone this page made has its origin in the table, as its params have it.
    const auto made = d->clones.constFind(guid);
    // If B is cloned from A and C from B, then C has B as its parent but A as its origin. An
    // original with no origin of its own is itself the origin.
    QString origin = made != d->clones.cend()
                         ? made.value()
                         : original->getOtherParams(QStringLiteral("vpcloneorigin")).toString();
    if (origin.isEmpty())
        origin = guid;
    clone->setOtherParams(QStringLiteral("vpcloneorigin"), origin);
    Placement placement = placementOf(original);
    // The clone goes in one place after its original; a negative index is passed on unchanged.
    if (placement.index >= 0)
        ++placement.index;
    {
        const CloneInHand hand(*d, clone, origin);
        if (!addPlaced(clone, placement, false, false, true)) {
            // After a failed add the clone is released here only if it did not reach the page.
            if (!isOnPage(clone))
                clone->Release();
            return;
        }
    }
    d->clones.insert(clone->getObjectGUID(), origin);
    if (d->document)
        d->document->copyProgramValues(this, guid, clone);
    QObject *engine = objectEngine(clone);
    if (IBlockEngineDriver *driver = engine ? ProgramHost::driverIfLoaded() : nullptr)
        driver->startAsClone(engine);
}

void CPage::deleteClone(const QString &guid)
{
    deleteCloneObject(objectByGUID(guid));
}

// Removes the object only if it is a clone, by the table or by its params; other objects are left
// alone.
void CPage::deleteCloneObject(CKVRootObject *clone)
{
    if (!isOnPage(clone))
        return;
    // Copied out now because the program values are dropped by this GUID after the object has been
    // removed.
    const QString guid = clone->getObjectGUID();
    // A clone this page made (the table forgets it as it leaves) carries its
    // parent's and its origin's GUIDs as the table holds them: only another
    // object's params need be asked.
    const auto made = d->clones.constFind(guid);
    const bool known = made != d->clones.cend();
    if (!known && clone->getOtherParams(QStringLiteral("vpcloneparent")).toString().isEmpty())
        return;
    const CloneInHand hand(*d, clone,
                           known ? made.value()
                                 : clone->getOtherParams(QStringLiteral("vpcloneorigin")).toString());
    parkCloneEngine(clone);
    removeObject(clone, false);
    if (d->document)
        d->document->forgetProgramValues(guid);
}

// Counts the clones in the table, which is what the limit is held against. An object that merely
// carries the clone params is not included.
int CPage::cloneCount()
{
    return d->clones.size();
}

bool CPage::madeAsClone(CKVRootObject *obj)
{
    if (d->clones.isEmpty())
        return false;
    // Walks up through the parents, so an object nested inside a clone counts as well.
    for (CKVRootObject *at = obj; at; at = at->parentObject()) {
        if (d->clones.contains(at->getObjectGUID()))
            return true;
    }
    return false;
}

void CPage::removeClones()
{
    // Every clone goes: so do the engines kept for later ones.
    dropParkedEngines(QString());
    // Gathered by param rather than from the table, so clones the table does not hold go too.
    // Removal waits until the walk over the page's objects is done.
    QList<CKVRootObject *> clones;
    for (CKVRootObject *obj : getAllObjects(true, false)) {
        if (!obj->getOtherParams(QStringLiteral("vpcloneparent")).toString().isEmpty())
            clones.append(obj);
    }
    if (clones.isEmpty())
        return;
    // GUIDs are noted before the removal, as the objects may not be there to ask afterwards.
    QStringList guids;
    for (CKVRootObject *clone : qAsConst(clones))
        guids.append(clone->getObjectGUID());
    removeObjects(clones, false);
    if (d->document) {
        for (const QString &guid : qAsConst(guids))
            d->document->forgetProgramValues(guid);
    }
}
