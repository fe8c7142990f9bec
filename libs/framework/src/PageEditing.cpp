// CPage editing operations: alignment, scaling, merging and blank pictures (fills,
// rasterising and conversions to pictures are in PageFill.cpp).
#include "Page_p.h"

#include "BaseObject_p.h"
#include "framework/BaseObject.h"
#include "framework/IFramework.h"

#include <algorithm>

namespace {

// The object's client rectangle on the page.
QRectF sceneBox(CKVRootObject *obj)
{
    QGraphicsItem *item = obj ? obj->GetGraphicsItemPtr() : nullptr;
    return item ? item->mapRectToScene(obj->getClientRect()) : QRectF();
}

// Moves an object by `delta` page units as one undo step (nothing for a zero move).
void moveOnPage(CKVRootObject *obj, const QPointF &delta)
{
    auto *base = dynamic_cast<CBaseObject *>(obj);
    if (!base || (qFuzzyIsNull(delta.x()) && qFuzzyIsNull(delta.y())) || !qIsFinite(delta.x())
        || !qIsFinite(delta.y()))
        return;
    const QByteArray before = objectStateBytes(base);
    // The delta is on the page; a member moves in its group's coordinates.
    QPointF step = delta;
    if (QGraphicsItem *parent = base->parentItem())
        step = parent->mapFromScene(delta) - parent->mapFromScene(QPointF(0, 0));
    base->moveBy(step.x(), step.y());
    recordObjectChange(base, before, UndoText::Move);
}

// Where a box goes for a text mode against a reference box.
QPointF alignDelta(const QRectF &box, const QRectF &ref, const QString &mode)
{
    if (mode == QLatin1String("left"))
        return QPointF(ref.left() - box.left(), 0);
    if (mode == QLatin1String("hcenter"))
        return QPointF(ref.center().x() - box.center().x(), 0);
    if (mode == QLatin1String("right"))
        return QPointF(ref.right() - box.right(), 0);
    if (mode == QLatin1String("top"))
        return QPointF(0, ref.top() - box.top());
    if (mode == QLatin1String("vcenter"))
        return QPointF(0, ref.center().y() - box.center().y());
    if (mode == QLatin1String("bottom"))
        return QPointF(0, ref.bottom() - box.bottom());
    return QPointF();
}

class UndoGroup
{
public:
    explicit UndoGroup(const QString &name) : m_framework(GetFramework())
    {
        if (m_framework)
            m_framework->beginUndoGroup(name);
    }
    ~UndoGroup()
    {
        if (m_framework)
            m_framework->endUndoGroup();
    }
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

private:
    IFramework *m_framework;
};

bool movable(CKVRootObject *obj)
{
    return obj && !obj->isMaskObject() && !obj->groupLocked() && obj->canDo(CD_ALIGN);
}

} // namespace

bool CPage::align(CKVRootObject *ref, const QString &mode)
{
    // One object against the page.
    if (!movable(ref) || !isOnPage(ref))
        return false;
    // The six edge and centre modes; distributions need several objects.
    if (alignDelta(QRectF(0, 0, 1, 1), QRectF(5, 5, 1, 1), mode).isNull())
        return false;
    const QPointF delta = alignDelta(sceneBox(ref), d->rect, mode);
    moveOnPage(ref, delta);
    return true;
}

bool CPage::align(CKVRootObject *ref, int mode)
{
    // Nine places on the page: 0 top left, 1 top, 2 top right, 3 left, 4 centre,
    // 5 right, 6 bottom left, 7 bottom, 8 bottom right.
    if (mode < 0 || mode > 8 || !movable(ref) || !isOnPage(ref))
        return false;
    const QRectF box = sceneBox(ref);
    if (!box.isValid())
        return false;
    static const char *const horizontal[] = {"left", "hcenter", "right"};
    static const char *const vertical[] = {"top", "vcenter", "bottom"};
    const QPointF delta = alignDelta(box, d->rect, QLatin1String(horizontal[mode % 3]))
                        + alignDelta(box, d->rect, QLatin1String(vertical[mode / 3]));
    moveOnPage(ref, delta);
    return true;
}

bool CPage::multiAlign(const QString &mode, CKVRootObject *ref)
{
    QList<CKVRootObject *> chosen;
    for (CKVRootObject *obj : getSelectedObjects()) {
        if (movable(obj) && obj != ref)
            chosen.append(obj);
    }
    const bool distribute = mode == QLatin1String("horizontal") || mode == QLatin1String("vertical");
    if (chosen.isEmpty() || (ref == nullptr && chosen.size() < (distribute ? 3 : 2)))
        return false;
    if (!distribute && alignDelta(QRectF(0, 0, 1, 1), QRectF(5, 5, 1, 1), mode).isNull())
        return false;
    QRectF bounds;
    for (CKVRootObject *obj : qAsConst(chosen))
        bounds |= sceneBox(obj);
    const QRectF target = ref ? sceneBox(ref) : bounds;
    UndoGroup group(QStringLiteral("IDS_COMMAND_MOVE"));
    if (!distribute) {
        for (CKVRootObject *obj : qAsConst(chosen))
            moveOnPage(obj, alignDelta(sceneBox(obj), target, mode));
        return true;
    }
    // Even gaps between the boxes, the outermost staying where they are.
    const bool across = mode == QLatin1String("horizontal");
    std::sort(chosen.begin(), chosen.end(), [across](CKVRootObject *a, CKVRootObject *b) {
        return across ? sceneBox(a).left() < sceneBox(b).left() : sceneBox(a).top() < sceneBox(b).top();
    });
    double total = 0;
    for (CKVRootObject *obj : qAsConst(chosen))
        total += across ? sceneBox(obj).width() : sceneBox(obj).height();
    const double span = across ? bounds.width() : bounds.height();
    const double gap = (span - total) / (chosen.size() - 1);
    double at = across ? bounds.left() : bounds.top();
    for (CKVRootObject *obj : qAsConst(chosen)) {
        const QRectF box = sceneBox(obj);
        moveOnPage(obj, across ? QPointF(at - box.left(), 0) : QPointF(0, at - box.top()));
        at += (across ? box.width() : box.height()) + gap;
    }
    return true;
}

bool CPage::scale(CKVRootObject *obj, int mode, double value)
{
    if (!obj || obj->isMaskObject() || !isOnPage(obj) || obj->groupLocked() || !obj->canDo(CD_RESIZE))
        return false;
    const QSizeF now = obj->getSize();
    if (now.width() <= 0 || now.height() <= 0)
        return false;
    QSizeF wanted;
    switch (mode) {
    case 0: {
        // The picture's own size; kinds without pixels keep theirs.
        const QImage pixels = obj->GetType() == OT_IMAGE ? obj->getImage() : QImage();
        wanted = pixels.isNull() ? now : QSizeF(pixels.size());
        break;
    }
    case 1:
    case 2:
        wanted = now.scaled(d->rect.size(), mode == 1 ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        break;
    case 3:
        if (!qIsFinite(value) || value <= 0 || value > 10000)
            return false;
        wanted = now * (value / 100.0);
        break;
    default:
        return false;
    }
    if (!qIsFinite(wanted.width()) || !qIsFinite(wanted.height()) || wanted.width() < 1 || wanted.height() < 1)
        return false;
    UndoGroup group(QString::fromLatin1(UndoText::Resize));
    const QPointF centre = sceneBox(obj).center();
    obj->setSize(wanted, true, true);
    // Fitting and covering put the object on the page's centre; the others keep their centre.
    const QPointF goal = mode == 1 || mode == 2 ? d->rect.center() : centre;
    moveOnPage(obj, goal - sceneBox(obj).center());
    return true;
}

bool CPage::canMerge(const QList<CKVRootObject *> &objs)
{
    if (objs.isEmpty())
        return false;
    // Layers of this page, none locked (they go), something of them shown.
    bool shown = false;
    for (CKVRootObject *obj : objs) {
        if (!obj || obj->isMaskObject() || !isOnPage(obj) || obj->groupLocked() || !obj->canDo(CD_DELETE))
            return false;
        // Displays of block programs belong to their programs.
        const int type = obj->GetType();
        if (type == OT_VP_LIST || type == OT_VP_VARIABLE || type == OT_VP_TIMER)
            return false;
        for (CKVRootObject *member : obj->getChildObjects(2)) {
            if (member->isLocked())
                return false;
        }
        shown = shown || obj->groupShowContent();
    }
    return shown;
}

bool CPage::merge(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items,
                  int flags, bool includeLayerStyles, CKVRootObject *&out, bool undo)
{
    // Styles are always kept: a merge that dropped them would lose what the layers showed.
    Q_UNUSED(includeLayerStyles)
    out = nullptr;
    IFramework *framework = GetFramework();
    if (!framework || !canMerge(objs))
        return false;
    // Bottom to top in the page's order; the lowest keeps the place.
    QList<CKVRootObject *> ordered;
    for (CKVRootObject *obj : getAllObjects()) {
        if (objs.contains(obj))
            ordered.append(obj);
    }
    // A member of a merged group goes with its group.
    for (int i = ordered.size() - 1; i >= 0; --i) {
        for (CKVRootObject *p = ordered.at(i)->parentObject(); p; p = p->parentObject()) {
            if (ordered.contains(p)) {
                ordered.removeAt(i);
                break;
            }
        }
    }
    if (ordered.isEmpty())
        return false;
    QRect area;
    const QImage picture = renderObjects(QColor(), flags, items.isEmpty() ? ordered : QList<CKVRootObject *>(),
                                         items, area, false);
    CKVRootObject *lowest = ordered.first();
    CKVRootObject *image = picture.isNull() ? nullptr : framework->createImageObject(OT_IMAGE, picture, -1, true, this);
    if (!image)
        return false;
    image->setOtherParams(QStringLiteral("object_name"),
                          ordered.last()->getOtherParams(QStringLiteral("object_name")));
    UndoGroup group(QStringLiteral("IDS_OBJLIST_MERGEDIMAGES"));
    if (!insertObject(-1, lowest, image, undo, false, true)) {
        image->Release();
        return false;
    }
    // The picture lies where the merged layers were drawn.
    if (QGraphicsItem *item = image->GetGraphicsItemPtr()) {
        const QPointF at = item->parentItem() ? item->parentItem()->mapFromScene(area.topLeft()) : QPointF(area.topLeft());
        const QRectF client = image->getClientRect();
        item->setPos(at - client.topLeft());
    }
    removeObjects(ordered, undo);
    out = image;
    return true;
}


CKVRootObject *CPage::createBlankImage(const QColor &colour, const QString &name, bool undo,
                                       bool select)
{
    IFramework *framework = GetFramework();
    const QSize size = d->rect.size().toSize();
    if (!framework || size.isEmpty() || size.width() > 30000 || size.height() > 30000)
        return nullptr;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour.isValid() ? colour : QColor(Qt::transparent));
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, picture, -1, true, this);
    if (!obj)
        return nullptr;
    obj->setOtherParams(QStringLiteral("object_name"), name);
    if (!addObject(obj, d->rect.topLeft(), undo, select)) {
        obj->Release();
        return nullptr;
    }
    return obj;
}

