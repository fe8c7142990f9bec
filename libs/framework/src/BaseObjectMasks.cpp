// CBaseObject: masks and layer style.

#include "framework/BaseObject.h"

#include "BaseObject_p.h"
#include "MaskObject.h"
#include "Page.h"
#include "commands/MaskAccess.h"
#include "commands/MaskSetCommand.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/UndoRedo.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

// The kind is used as an index into the masks array, so it must pass here before any lookup.
bool validKind(int kind)
{
    return kind == MASK_PIXEL || kind == MASK_VECTOR;
}

// A mask that left its body and was placed nowhere is released once the
// current operation is over (a caller may still hand it to another body). The
// body's page keeps it until then, so it goes with the page should the page
// go first.
void releaseIfUnplaced(CBaseObject *from, CMaskObject *mask)
{
    if (CPage *page = pageOf(from)) {
        page->releaseMaskIfUnplaced(mask);
        return;
    }
    // Without a page nobody holds the mask. The timer fires once control is back in the event
    // loop, and the conditions are tested again then, since the mask may have got a body or a
    // scene meanwhile. The QPointer turns null if the mask was deleted first.
    QPointer<CMaskObject> guard(mask);
    QTimer::singleShot(0, [guard] {
        if (guard && !guard->body() && !guard->scene())
            guard->Release();
    });
}

// Call it after the change: the caller brings the snapshot from before, and the one for after is
// taken here. During undo or redo nothing is pushed, because replaying a command must not record a
// new one.
void pushMaskChange(CBaseObject *body, const MaskSnapshot &before)
{
    if (CUndoRedo::GetInstance()->isUndoRedoRunning())
        return;
    auto *cmd = new CMaskSetCommand(body, before, MaskAccess::snapshot(body));
    if (CPage *page = pageOf(body))
        page->pushCommand(cmd, true);
    else
        CUndoRedo::GetInstance()->push(cmd);
}

} // namespace

// A mask without a body stands for itself, so the result is not null.
CKVRootObject *CBaseObject::bodyObject()
{
    if (auto *mask = dynamic_cast<CMaskObject *>(this))
        return mask->body() ? static_cast<CKVRootObject *>(mask->body()) : this;
    return this;
}

// Unlike getMaskItem, this does not test the object's own type; an unknown kind gives null.
CKVRootObject *CBaseObject::getMaskObject(int kind)
{
    return validKind(kind) ? m_priv->masks[kind].mask : nullptr;
}

int CBaseObject::getMaskType()
{
    switch (GetType()) {
    case OT_PIXEL_MASK:
        return MASK_PIXEL;
    case OT_VECTOR_MASK:
        return MASK_VECTOR;
    default:
        return -1;
    }
}

// Returns the slot itself, not a copy, so writing through it changes the object at once. The
// setters below rely on that, and on null for objects that cannot carry masks.
MaskItem *CBaseObject::getMaskItem(int kind)
{
    // Masks, groups and the framework's internal kinds carry no masks.
    if (!validKind(kind) || isMaskObject() || GetType() == OT_GROUP || isFrameworkInternalType(GetType()))
        return nullptr;
    return &m_priv->masks[kind];
}

// Takes either an existing mask, which is moved here, or a layer, which is converted by fromLayer.
// The refusals, including a failed conversion, come before this object's old mask is detached, so
// they leave its masks as they were.
bool CBaseObject::addMaskObject(CKVRootObject *source, bool replace, bool undo)
{
    auto *self = static_cast<CKVRootObject *>(this);
    // The last test catches a mask that already belongs to this object.
    if (!source || source == self || !getMaskItem(MASK_PIXEL) || source->bodyObject() == self)
        return false;
    auto *given = dynamic_cast<CMaskObject *>(source);
    // A mask brings its own kind; an image layer becomes a pixel mask and another layer a vector
    // mask.
    const int kind = given ? given->maskKind() : (source->GetType() == OT_IMAGE ? MASK_PIXEL : MASK_VECTOR);
    if (getMaskObject(kind) && !replace)
        return false;
    // A layer may not mask one of its own ancestors or members.
    for (CKVRootObject *p = parentObject(); p; p = p->parentObject()) {
        if (p == source)
            return false;
    }
    // Has to be taken before the detach below, or undo would not bring back the replaced mask.
    const MaskSnapshot before = MaskAccess::snapshot(this);
    CMaskObject *mask = given;
    MaskItem state;
    if (given) {
        if (given->body())
            MaskAccess::detach(given->body(), kind);
        state = given->loadedState();
        // A mask taken from another body keeps its picture in that body's coordinates.
    } else {
        mask = CMaskObject::fromLayer(source, this, kind);
        if (!mask)
            return false;
    }
    IFramework *framework = GetFramework();
    // Converting a layer changes two things, the page and the masks, so both go into one undo
    // step. Moving an existing mask needs no group here.
    const bool grouped = undo && framework && !given;
    if (grouped)
        framework->beginUndoGroup(QString::fromLatin1(kMaskUndoText));
    if (!given) {
        // The layer becomes the mask: it leaves the page.
        if (IKvPage *page = source->getBelongPage(); page && source->GetGraphicsItemPtr()
            && source->GetGraphicsItemPtr()->scene())
            page->removeObject(source, undo);
    }
    // The slot holds one mask, so the old one must leave before the new one is attached. Its
    // release is deferred.
    if (CMaskObject *old = MaskAccess::detach(this, kind))
        releaseIfUnplaced(this, old);
    MaskAccess::attach(this, kind, mask, state);
    if (undo)
        pushMaskChange(this, before);
    if (grouped)
        framework->endUndoGroup();
    notifyRow(this);
    return true;
}

bool CBaseObject::deleteMaskObject(int kind)
{
    return removeMaskObject(kind, true);
}

// Detaches the mask and records the change; keep makes no difference to the result.
bool CBaseObject::removeMaskObject(int kind, bool keep)
{
    if (!getMaskObject(kind))
        return false;
    const MaskSnapshot before = MaskAccess::snapshot(this);
    CMaskObject *mask = MaskAccess::detach(this, kind);
    // A selection pointing at the removed mask falls back to the body, while one on the other mask
    // is kept.
    if (m_priv->maskSelectState & (kind == MASK_PIXEL ? MASK_SELECT_PIXEL_MASK : MASK_SELECT_VECTOR_MASK))
        m_priv->maskSelectState = MASK_SELECT_BODY;
    pushMaskChange(this, before);
    // Kept: the caller may hand it on; it goes anyway once it is placed nowhere.
    Q_UNUSED(keep)
    releaseIfUnplaced(this, mask);
    notifyRow(this);
    return true;
}

// Puts a picture in as the pixel mask, replacing an existing one without asking. The arguments a
// and b are not used.
bool CBaseObject::addMaskImage(const QImage &mask, bool a, bool b, const QRectF &rect,
                               double density, bool inverted, bool undo)
{
    Q_UNUSED(a)
    Q_UNUSED(b)
    MaskItem *record = getMaskItem(MASK_PIXEL);
    if (!record || mask.isNull() || mask.width() > CMaskObject::kMaxSide || mask.height() > CMaskObject::kMaxSide)
        return false;
    // A missing or infinite rectangle makes the mask cover the object's own area.
    const QRectF area = rect.isValid() && qIsFinite(rect.width()) && qIsFinite(rect.height()) ? rect : m_objRect;
    const MaskSnapshot before = MaskAccess::snapshot(this);
    // The settings of the old mask carry over to the new picture. The pointer is cleared because
    // the old mask is detached separately and the new one is handed to attach.
    MaskItem state = *record;
    state.mask = nullptr;
    // Zero or less means keep the present density, and 300 is cut to 255. In the same way,
    // inverted can switch inversion on here but not off.
    if (density > 0)
        state.density = qBound(0.0, density, 255.0);
    if (inverted)
        state.inverted = true;
    auto *made = new CMaskObject(MASK_PIXEL);
    made->setPicture(mask, area);
    if (CMaskObject *old = MaskAccess::detach(this, MASK_PIXEL))
        releaseIfUnplaced(this, old);
    MaskAccess::attach(this, MASK_PIXEL, made, state);
    if (undo)
        pushMaskChange(this, before);
    notifyRow(this);
    return true;
}

// Toggles the present state and asks for an undo step; without a mask of that kind nothing
// happens.
void CBaseObject::enableMaskObject(int kind)
{
    if (MaskItem *record = getMaskItem(kind); record && record->mask)
        setEnableMaskObject(kind, !record->enabled, true);
}

void CBaseObject::setEnableMaskObject(int kind, bool enable, bool undo)
{
    MaskItem *record = getMaskItem(kind);
    // Setting the state it already has returns early, which avoids an undo step without effect.
    if (!record || !record->mask || record->enabled == enable)
        return;
    const MaskSnapshot before = MaskAccess::snapshot(this);
    record->enabled = enable;
    // A repaint is enough, as paintStyled draws the content afresh and compares it with its cached
    // picture.
    QGraphicsTextItem::update();
    if (undo)
        pushMaskChange(this, before);
    notifyRow(this);
}

void CBaseObject::invertMaskObject(int kind)
{
    if (MaskItem *record = getMaskItem(kind); record && record->mask)
        setInvertMaskObject(kind, !record->inverted, true);
}

// Works like setEnableMaskObject: snapshot, change the slot, repaint, record, notify.
void CBaseObject::setInvertMaskObject(int kind, bool invert, bool undo)
{
    MaskItem *record = getMaskItem(kind);
    if (!record || !record->mask || record->inverted == invert)
        return;
    const MaskSnapshot before = MaskAccess::snapshot(this);
    record->inverted = invert;
    QGraphicsTextItem::update();
    if (undo)
        pushMaskChange(this, before);
    notifyRow(this);
}

int CBaseObject::maskSelectState()
{
    return m_priv->maskSelectState;
}

// Replaces the selection as a whole and adds no undo step.
void CBaseObject::setMaskSelectState(int bits, bool notify)
{
    m_priv->maskSelectState = bits;
    if (notify)
        notifyRow(this);
}

// Multiplies the chosen masks into the alpha of an image and then removes them. Removal is
// recorded too, so the undo group joins everything into one step.
bool CBaseObject::maskToAlphaChannel(int bits)
{
    QList<int> kinds;
    for (int kind : {MASK_PIXEL, MASK_VECTOR}) {
        if ((bits & maskKindBit(kind)) && getMaskObject(kind))
            kinds.append(kind);
    }
    if (kinds.isEmpty())
        return false;
    IFramework *framework = GetFramework();
    if (framework)
        framework->beginUndoGroup(QStringLiteral("IDS_LABEL_APPLY_MASK"));
    bool baked = false;
    // Only pictures take the masks into their pixels; others just lose them.
    const QImage pixels = GetType() == OT_IMAGE ? getImage() : QImage();
    if (!pixels.isNull()) {
        // In this format the colours are not multiplied by alpha, so the loop can change alpha
        // alone.
        QImage out = pixels.convertToFormat(QImage::Format_ARGB32);
        for (int kind : qAsConst(kinds)) {
            const MaskItem *record = getMaskItem(kind);
            // A disabled mask leaves the pixels alone but is still removed below.
            if (!record->enabled)
                continue;
            // Asked for at the picture's pixel size, so that c[x] and line[x] refer to the same
            // pixel.
            const QImage cover = static_cast<CMaskObject *>(record->mask)->coverage(m_objRect, out.size(), *record);
            for (int y = 0; y < out.height(); ++y) {
                QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
                const uchar *c = cover.constScanLine(y);
                // Adding 127 rounds to the nearest value: alpha 200 under cover 128 gives 25727 /
                // 255, which is 100. Cover 255 leaves alpha unchanged.
                for (int x = 0; x < out.width(); ++x)
                    line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), (qAlpha(line[x]) * c[x] + 127) / 255);
            }
        }
        // State and rectangle are saved before the new picture goes in. The rectangle is put back
        // afterwards, so the object keeps its place and size whatever loadFromImage does to them.
        const QByteArray before = objectStateBytes(this);
        const QRectF rect = m_objRect;
        baked = loadFromImage(out);
        if (baked) {
            // Qt requires this call before the bounding rectangle changes.
            prepareGeometryChange();
            m_objRect = rect;
            updateAfterObjRectChanged(this, true);
            recordObjectChange(this, before, "IDS_LABEL_APPLY_MASK");
        }
    }
    // Must follow the baking, which reads the masks from their slots.
    for (int kind : qAsConst(kinds))
        removeMaskObject(kind, false);
    if (framework)
        framework->endUndoGroup();
    // For an image the result tells whether the pixels were changed; for other types it is true
    // once the masks are gone.
    return baked || GetType() != OT_IMAGE;
}

// False as well for objects that cannot carry masks, since getMaskItem gives null for them.
bool hasActiveMask(CBaseObject *obj)
{
    for (int kind : {MASK_PIXEL, MASK_VECTOR}) {
        const MaskItem *record = obj->getMaskItem(kind);
        if (record && record->mask && record->enabled)
            return true;
    }
    return false;
}

// Changes drawn in place. Two enabled masks multiply: where each lets half through, a quarter
// remains.
void applyMasks(CBaseObject *obj, QImage &drawn, const QRectF &rect)
{
    if (drawn.isNull())
        return;
    for (int kind : {MASK_PIXEL, MASK_VECTOR}) {
        const MaskItem *item = obj->getMaskItem(kind);
        if (!item || !item->mask || !item->enabled)
            continue;
        const MaskItem &record = *item;
        // The alpha image below uses these pixels without copying them, so cover must live until
        // the painting is done.
        QImage cover = static_cast<CMaskObject *>(record.mask)->coverage(rect, drawn.size(), record);
        // The grey values become an alpha channel the painter composes with.
        QImage alpha(cover.constBits(), cover.width(), cover.height(), cover.bytesPerLine(), QImage::Format_Alpha8);
        QPainter painter(&drawn);
        // Keeps what is already drawn, scaled by the alpha of the mask; the mask's own colour does
        // not show.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }
}

// For use when the body goes. The link to the body is cut first, then the page forgets the mask,
// and then it is released; in another order the page's tables could keep a pointer to a released
// mask. Clearing the record makes a second call harmless.
void releaseObjectMasks(CBaseObjectPrivate *priv)
{
    for (MaskItem &record : priv->masks) {
        if (auto *mask = static_cast<CMaskObject *>(record.mask)) {
            mask->setBody(nullptr);
            // Still in its page's tables while the page lives on (a body released on its own).
            if (CPage *page = dynamic_cast<CPage *>(mask->getBelongPage()))
                page->unregisterMask(mask);
            mask->Release();
        }
        record = MaskItem();
    }
}

