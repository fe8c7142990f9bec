// CPage masks, clip masks, mask editing and linked objects.

#include "Page_p.h"

#include "BaseObject_p.h"
#include "MaskObject.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"

#include <QImageReader>
#include <QPainter>

namespace {

// Largest mask picture read from a file, per side.
constexpr int kMaxMaskFileSide = 8192;

// Sets one clip flag on an object and repaints its item. A flag that already reads as wanted is
// left alone, so an unchanged value makes neither an undo step nor a repaint.
void setClipFlag(CKVRootObject *obj, const char *key, bool on, bool undo)
{
    if (obj->getOtherParams(QLatin1String(key)).toBool() == on)
        return;
    obj->setOtherParams(QVariantMap{{QLatin1String(key), on}}, undo);
    if (QGraphicsItem *item = obj->GetGraphicsItemPtr())
        item->update();
}

} // namespace

// Enters one mask in the page's tables, for a mask that comes to a body already on the page. The
// entries are those registerTree makes, so unregisterTree can later drop the mask with its body.
void CPage::registerMask(CKVRootObject *mask)
{
    if (!mask)
        return;
    d->byId.insert(mask->getObjId(), mask);
    d->maskIds.insert(mask->getObjId());
    d->byGuid.insert(mask->getObjectGUID(), mask);
    // Counted up before use, so a mask added later has the larger serial, which
    // getObjectsNewestFirst sorts by.
    d->addedSerial.insert(mask->getObjId(), ++d->nextSerial);
    mask->setBelongPage(this);
}

void CPage::unregisterMask(CKVRootObject *mask)
{
    if (!mask)
        return;
    // Taken first, because the edit below is recognised by key and ending it looks the mask up in
    // the tables that are cleared afterwards.
    const QString key = mask->getObjectKey();
    // The edit ends while the mask can still be named.
    if (d->maskEditKey == key)
        endMaskEdit();
    // Compared by pointer and not just by id: an entry that meanwhile stands for another object is
    // left in place.
    if (d->byId.value(mask->getObjId()) == mask) {
        d->byId.remove(mask->getObjId());
        d->maskIds.remove(mask->getObjId());
        d->addedSerial.remove(mask->getObjId());
    }
    // The same test for the GUID, which another object may have taken over in the table.
    if (d->byGuid.value(mask->getObjectGUID()) == mask)
        d->byGuid.remove(mask->getObjectGUID());
}

CKVRootObject *CPage::createMask(CKVRootObject *body, const QString &kind)
{
    // The cast is a type test: a body that is no CBaseObject is refused along with one off the
    // page, a mask, or one without a pixel mask item.
    auto *base = dynamic_cast<CBaseObject *>(body);
    if (!base || !isOnPage(body) || body->isMaskObject() || !body->getMaskItem(MASK_PIXEL))
        return nullptr;
    const QRectF rect = body->getClientRect();
    if (!rect.isValid())
        return nullptr;
    // A body over the limit gets a smaller mask of the same shape. One twice kMaxSide wide and
    // kMaxSide high gives a mask kMaxSide wide and half that high.
    QSizeF fitted = rect.size();
    if (fitted.width() > CMaskObject::kMaxSide || fitted.height() > CMaskObject::kMaxSide)
        fitted.scale(CMaskObject::kMaxSide, CMaskObject::kMaxSide, Qt::KeepAspectRatio);
    // Rounding could give a side of 0 for a very thin body, for instance 0.4 wide, and a null
    // image; a side is at least one pixel.
    const QSize size = fitted.toSize().expandedTo(QSize(1, 1));
    QImage grey(size, QImage::Format_Grayscale8);
    if (kind == QLatin1String("blank")) {
        // The full value, the same as an opaque pixel gets in the branch below, so a blank mask
        // treats the entire body as covered.
        grey.fill(255);
    } else if (kind == QLatin1String("homomorphic")) {
        // The mask shows exactly what the layer covers now.
        QImage drawn;
        // The factor is mask width over body width, so the picture comes out near the mask's size:
        // a body 400 wide with a mask 200 wide asks for 0.5.
        if (!body->getImageCache(drawn, rect, 0, size.width() / rect.width()) || drawn.isNull())
            return nullptr;
        // The loop reads size.width() pixels from size.height() rows as QRgb, so the picture must
        // have exactly that size and a 32-bit format, or it would read beyond the rows.
        drawn = drawn.convertToFormat(QImage::Format_ARGB32).scaled(size);
        for (int y = 0; y < size.height(); ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
            uchar *dst = grey.scanLine(y);
            for (int x = 0; x < size.width(); ++x)
                dst[x] = uchar(qAlpha(src[x]));
        }
    } else {
        return nullptr;
    }
    if (!body->addMaskImage(grey, false, false, rect, 0, false, true))
        return nullptr;
    return body->getMaskObject(MASK_PIXEL);
}

bool CPage::addMaskImage(CKVRootObject *body, const QString &path)
{
    if (!body || !isOnPage(body) || !body->getMaskItem(MASK_PIXEL))
        return false;
    QImageReader reader(path);
    // Read before the picture is decoded, so an oversized file is refused without the memory for
    // its pixels. A format that cannot tell its size beforehand gives an invalid one and is
    // refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxMaskFileSide || size.height() > kMaxMaskFileSide)
        return false;
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    const QRectF rect = body->getClientRect();
    QSizeF fitted = rect.size();
    if (fitted.width() > CMaskObject::kMaxSide || fitted.height() > CMaskObject::kMaxSide)
        fitted.scale(CMaskObject::kMaxSide, CMaskObject::kMaxSide, Qt::KeepAspectRatio);
    // The picture is stretched over the body without keeping its proportions: one of 100 by 100 on
    // a body of 300 by 200 becomes 300 by 200.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8)
                            .scaled(fitted.toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    return body->addMaskImage(grey, false, false, rect, 0, false, true);
}

// Gives the combined effect of a body's masks as a grey image in page pixels, with rect saying
// where on the page it lies. On failure both outputs are empty.
bool CPage::maskImage(CKVRootObject *body, bool invert, QImage &out, QRect &rect)
{
    out = QImage();
    rect = QRect();
    auto *base = dynamic_cast<CBaseObject *>(body);
    if (!base || !isOnPage(body) || !hasActiveMask(base))
        return false;
    const QRectF client = body->getClientRect();
    // Rounded outwards so that partly covered pixels count: a span from 0.4 to 10.2 becomes 0 to
    // 11.
    rect = base->mapRectToScene(client).toAlignedRect();
    if (rect.isEmpty() || rect.width() > CMaskObject::kMaxSide || rect.height() > CMaskObject::kMaxSide) {
        rect = QRect();
        return false;
    }
    // The body's masks over its own rectangle, laid onto page pixels.
    QImage own(client.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // Opaque white is the starting point because just the alpha is read later: where the masks
    // take nothing away it stays 255.
    own.fill(Qt::white);
    applyMasks(base, own, client);
    QImage onPage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    // Page pixels in the rectangle but outside a turned body stay at alpha 0, which reads as 0, or
    // as 255 when inverted.
    onPage.fill(Qt::transparent);
    {
        QPainter painter(&onPage);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The shift is set first and the scene transform combined into it, so a point goes to the
        // page first and then into the image. With rect starting at (100, 50), page point (110,
        // 60) lands on (10, 10).
        painter.translate(-rect.topLeft());
        painter.setTransform(base->sceneTransform(), true);
        painter.drawImage(client, own);
    }
    out = QImage(rect.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rect.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(onPage.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < rect.width(); ++x)
            dst[x] = uchar(invert ? 255 - qAlpha(src[x]) : qAlpha(src[x]));
    }
    return true;
}

// --- clip masks ---------------------------------------------------------------------------

CKVRootObject *CPage::clipSourceOf(CKVRootObject *obj)
{
    if (!obj || !isOnPage(obj))
        return nullptr;
    const QList<CKVRootObject *> siblings = childrenOf(obj->parentObject());
    // Siblings run from bottom to top, so this walks down past other clip masks to the first plain
    // object. With A, then clip masks B and C above it, both B and C find A. An object missing
    // from the list gives -1 and the loop does not run.
    for (int i = siblings.indexOf(obj) - 1; i >= 0; --i) {
        if (!siblings.at(i)->isClipMask())
            return siblings.at(i);
    }
    return nullptr;
}

bool CPage::canBeClipMask(CKVRootObject *obj)
{
    if (!obj || obj->isMaskObject() || !isOnPage(obj))
        return false;
    const QList<CKVRootObject *> siblings = childrenOf(obj->parentObject());
    // Index 0 has nothing beneath to be clipped by, and -1 means the object is not among the
    // siblings.
    return siblings.indexOf(obj) > 0;
}

bool CPage::makeClipMask(CKVRootObject *obj, bool undo)
{
    if (!canBeClipMask(obj) || obj->isClipMask())
        return false;
    IFramework *framework = GetFramework();
    // The object's flag and its source's flag change together, so one undo takes back both.
    // Without undo there is no group to open.
    if (undo && framework)
        framework->beginUndoGroup(QStringLiteral("IDS_OBJLIST_CLIPMASK"));
    setClipFlag(obj, OtherParam::ClipMaskEnable, true, undo);
    if (CKVRootObject *source = clipSourceOf(obj))
        setClipFlag(source, OtherParam::ClipMaskSourceEnable, true, undo);
    if (undo && framework)
        framework->endUndoGroup();
    queueLayerListChanged();
    flushNotices();
    return true;
}

bool CPage::releaseClipMask(CKVRootObject *obj)
{
    if (!obj || !isOnPage(obj) || !obj->isClipMask())
        return false;
    // Looked up once, before the flags change, and used again below to decide whether it remains a
    // source.
    CKVRootObject *source = clipSourceOf(obj);
    IFramework *framework = GetFramework();
    if (framework)
        framework->beginUndoGroup(QStringLiteral("IDS_OBJLIST_DEL_CLIPMASK"));
    // Cleared before clipMaskSet is asked, or this object would still be counted. With clip masks
    // B and C on A, releasing C leaves B in the set and A stays a source.
    setClipFlag(obj, OtherParam::ClipMaskEnable, false, true);
    // The source stays one while another clip mask rests on it.
    if (source && clipMaskSet(source).isEmpty())
        setClipFlag(source, OtherParam::ClipMaskSourceEnable, false, true);
    if (framework)
        framework->endUndoGroup();
    queueLayerListChanged();
    flushNotices();
    return true;
}

QList<CKVRootObject *> CPage::clipMaskSet(CKVRootObject *source)
{
    QList<CKVRootObject *> set;
    if (!source || !isOnPage(source) || source->isClipMask())
        return set;
    const QList<CKVRootObject *> siblings = childrenOf(source->parentObject());
    // Takes the unbroken run directly above the source. In A, B, C, D, E with B, C and E as clip
    // masks, the set of A is B and C; plain D ends it.
    for (int i = siblings.indexOf(source) + 1; i < siblings.size() && siblings.at(i)->isClipMask(); ++i)
        set.append(siblings.at(i));
    return set;
}

bool CPage::mayBeClip(CKVRootObject *obj)
{
    return canBeClipMask(obj);
}

// Cuts a drawn picture down to where its clip source is opaque. Without a visible source that
// shows content the alpha picture stays transparent, and so the result is transparent throughout.
void applyClipSource(CBaseObject *obj, QImage &drawn, const QRectF &rect)
{
    auto *page = dynamic_cast<CPage *>(obj->getBelongPage());
    CKVRootObject *source = page ? page->clipSourceOf(obj) : nullptr;
    QGraphicsItem *sourceItem = source ? source->GetGraphicsItemPtr() : nullptr;
    QImage alpha(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    alpha.fill(Qt::transparent);
    if (sourceItem && sourceItem->isVisible() && source->isShowContent()) {
        const QRectF sourceRect = source->getClientRect();
        QImage sourcePicture;
        if (source->getImageCache(sourcePicture, sourceRect, 0, 1.0) && !sourcePicture.isNull()) {
            QPainter painter(&alpha);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The transforms apply in reverse order of these calls: source to object coordinates,
            // then relative to rect, then to pixels. With rect 100 wide drawn 200 pixels wide, a
            // point 10 inside the left edge falls on pixel 20.
            painter.scale(drawn.width() / rect.width(), drawn.height() / rect.height());
            painter.translate(-rect.topLeft());
            painter.setTransform(sourceItem->itemTransform(obj), true);
            painter.drawImage(sourceRect, sourcePicture);
        }
    }
    QPainter painter(&drawn);
    // DestinationIn keeps the drawn colours and multiplies their alpha by the source's, so a
    // source pixel of alpha 128 leaves about half.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, alpha);
}

// --- mask editing -------------------------------------------------------------------------

void CPage::beginMaskEdit(CKVRootObject *mask, int row)
{
    Q_UNUSED(row)
    if (!mask || !mask->isMaskObject() || !isOnPage(mask) || mask->bodyObject() == mask)
        return;
    // A running edit is closed first, so its end notice precedes the begin notice of the new one.
    if (!d->maskEditKey.isEmpty())
        endMaskEdit();
    // Kept as a key, not a pointer: once the mask has left the tables, currentMaskEdit finds null
    // instead of a dead object.
    d->maskEditKey = mask->getObjectKey();
    const int state = mask->getMaskType() == MASK_PIXEL ? MASK_SELECT_PIXEL_MASK : MASK_SELECT_VECTOR_MASK;
    if (IFrameworkNotify *sink = frameworkSink())
        sink->notify(NC_MASK_EDIT, MASK_EDIT_BEGIN, mask, state);
}

CKVRootObject *CPage::currentMaskEdit()
{
    return d->maskEditKey.isEmpty() ? nullptr : findObjectByKey(d->maskEditKey);
}

void CPage::endMaskEdit()
{
    if (d->maskEditKey.isEmpty())
        return;
    // Found before the key is cleared, for the notice. The state is cleared before the notice goes
    // out, so a sink that asks sees no edit, and a repeated call returns at once.
    CKVRootObject *mask = findObjectByKey(d->maskEditKey);
    d->maskEditKey.clear();
    d->maskEditParams.clear();
    if (IFrameworkNotify *sink = frameworkSink())
        sink->notify(NC_MASK_EDIT, MASK_EDIT_END, mask, -1);
}

void CPage::editMaskParams(const QVariantMap &params)
{
    if (d->maskEditKey.isEmpty())
        return;
    // Three known keys are taken and the rest ignored. They are merged in, so a key absent from
    // params keeps its earlier value until the edit ends.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (it.key() == QLatin1String("mask_show_body") || it.key() == QLatin1String("mask_invert")
            || it.key() == QLatin1String("mask_show_mode"))
            d->maskEditParams.insert(it.key(), it.value());
    }
    if (CKVRootObject *mask = currentMaskEdit()) {
        if (QGraphicsItem *item = mask->bodyObject()->GetGraphicsItemPtr())
            item->update();
    }
}

QList<CKVRootObject *> CPage::linkedObjects(CKVRootObject *obj, bool b)
{
    Q_UNUSED(b)
    QList<CKVRootObject *> linked;
    if (!obj || !isOnPage(obj))
        return linked;
    // A mask and its body give the same list, with the body first, then its pixel mask and its
    // vector mask where present.
    CKVRootObject *body = obj->bodyObject();
    linked.append(body);
    for (int kind : {MASK_PIXEL, MASK_VECTOR}) {
        if (CKVRootObject *mask = body->getMaskObject(kind))
            linked.append(mask);
    }
    return linked;
}
