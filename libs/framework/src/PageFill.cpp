// CPage fills (the page background and the fill of page objects, with a preview
// phase while a panel control is dragged and one undo step when it is released)
// and the pictures made of objects.

#include "Page_p.h"

#include "BaseObject_p.h"
#include "commands/ObjectStateCommand.h"
#include "commands/PageBackgroundCommand.h"
#include "framework/BaseObject.h"

#include <QDataStream>

namespace {

bool isFillPreview(const QString &action)
{
    return action != QLatin1String("confirm") && action != QLatin1String("cancel");
}

// The record a panel sends: setData's keys plus "fill_type". A type outside
// the known ones gives no record.
bool fillRecordFrom(const QVariantMap &data, CPageBgProp &fill)
{
    bool ok = false;
    const int type = data.value(QStringLiteral("fill_type"), CPageBgProp::FillNone).toInt(&ok);
    if (!ok || type < CPageBgProp::FillNone || type > CPageBgProp::FillPixmap)
        return false;
    fill.setData(type, data);
    fill.setFillEnable(type != CPageBgProp::FillNone);
    return true;
}

QByteArray fillRecordBytes(const CPageBgProp &fill)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    fill.save(out);
    return bytes;
}

// Gives the object the fill: through its attributes when the kind keeps its own
// fill (vector shapes, SVG objects), else as the object's fill record.
void giveObjectFill(CKVRootObject *obj, CPageBgProp fill, bool final)
{
    fill.m_bPageBackground = false;
    if (obj->setAllAttributes({{QStringLiteral("fill_data"), fillRecordBytes(fill)}}, final))
        return;
    obj->fillProperty() = fill;
    obj->update();
}

} // namespace

bool CPage::fill(bool isPage, const QString &action, const QVariantMap &record)
{
    if (!isPage) {
        bool applied = false;
        const QList<CKVRootObject *> targets = getSelectedObjects();
        for (CKVRootObject *obj : targets) {
            if (obj && !obj->isLocked() && objectFill(obj, action, record))
                applied = true;
        }
        return applied;
    }

    if (action == QLatin1String("cancel")) {
        if (!d->backgroundPreviewing)
            return false;
        setBackground(d->backgroundBeforePreview);
        d->backgroundPreviewing = false;
        return true;
    }
    CPageBgProp background(this);
    if (!fillRecordFrom(record, background))
        return false;
    background.m_bPageBackground = true;
    if (isFillPreview(action)) {
        if (!d->backgroundPreviewing) {
            d->backgroundBeforePreview = d->background;
            d->backgroundPreviewing = true;
        }
        setBackground(background);
        return true;
    }
    const CPageBgProp before = d->backgroundPreviewing ? d->backgroundBeforePreview : d->background;
    d->backgroundPreviewing = false;
    pushCommand(new CPageBackgroundCommand(this, before, background), false);
    return true;
}

bool CPage::objectFill(CKVRootObject *obj, const QString &action, const QVariantMap &record)
{
    auto *base = dynamic_cast<CBaseObject *>(obj);
    if (!base || base->getBelongPage() != this)
        return false;
    if (action == QLatin1String("cancel")) {
        const QByteArray before = d->fillBeforePreview.take(obj);
        if (before.isEmpty())
            return false;
        QDataStream in(before);
        in.setVersion(QDataStream::Qt_5_15);
        base->load(in);
        base->update();
        return true;
    }
    CPageBgProp fill(this);
    if (!fillRecordFrom(record, fill))
        return false;
    if (isFillPreview(action)) {
        if (!d->fillBeforePreview.contains(obj))
            d->fillBeforePreview.insert(obj, objectStateBytes(obj));
        giveObjectFill(obj, fill, false);
        return true;
    }
    QByteArray before = d->fillBeforePreview.take(obj);
    if (before.isEmpty())
        before = objectStateBytes(obj);
    giveObjectFill(obj, fill, true);
    recordObjectChange(base, before, UndoText::Property);
    return true;
}

// --- pictures made of objects ---------------------------------------------------------

CKVRootObject *CPage::rasterise(const QList<CKVRootObject *> &objs, int flags, bool undo)
{
    CKVRootObject *out = nullptr;
    return convertToImage(objs, {}, flags, false, out, undo) ? out : nullptr;
}

bool CPage::convertToImage(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items,
                           int flags, bool b, CKVRootObject *&out, bool undo)
{
    Q_UNUSED(b)
    out = nullptr;
    // A picture alone is one already; an empty group has nothing to show.
    if (objs.size() == 1) {
        CKVRootObject *only = objs.first();
        if (!only || only->GetType() == OT_IMAGE
            || (only->GetType() == OT_GROUP && only->getChildObjects(3).isEmpty()))
            return false;
    }
    // The picture takes the place, the stacking and the name of what it replaces.
    return merge(objs, items, flags, false, out, undo);
}
