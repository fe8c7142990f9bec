#pragma once

// The mask records of a body, shared by the mask operations of CBaseObject
// and their undo step.

#include "BaseObject_p.h"
#include "MaskObject.h"
#include "Page.h"

#include "framework/BaseObject.h"
#include "framework/IFrameworkNotify.h"

#include <QByteArray>
#include <QDataStream>

constexpr char kMaskUndoText[] = "IDS_COMMAND_PROPERTY";

// The masks of one body as records: enough to make them again.
struct MaskSnapshot
{
    QByteArray records[2];
    int selectState = MASK_SELECT_BODY;
};

inline QByteArray maskRecord(CMaskObject *mask)
{
    QByteArray bytes;
    if (!mask)
        return bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    if (!mask->save(out) || out.status() != QDataStream::Ok)
        bytes.clear();
    return bytes;
}

inline CPage *pageOf(CBaseObject *obj)
{
    return dynamic_cast<CPage *>(obj->getBelongPage());
}

inline void notifyRow(CBaseObject *body)
{
    if (IFrameworkNotify *sink = frameworkSink())
        sink->notify(NC_LAYER_ROW, 0, static_cast<CKVRootObject *>(body), 0);
}

// Internal access to the mask records of a body (one friend-free road for the
// undo step, commands/MaskSetCommand.h).
struct MaskAccess
{
    static MaskItem *item(CBaseObject *body, int kind) { return body->getMaskItem(kind); }

    static MaskSnapshot snapshot(CBaseObject *body)
    {
        MaskSnapshot shot;
        for (int kind : {MASK_PIXEL, MASK_VECTOR})
            shot.records[kind] = maskRecord(static_cast<CMaskObject *>(item(body, kind)->mask));
        shot.selectState = body->maskSelectState();
        return shot;
    }

    // Detaches the mask of a kind; the caller decides what becomes of it.
    static CMaskObject *detach(CBaseObject *body, int kind)
    {
        MaskItem *record = item(body, kind);
        auto *mask = static_cast<CMaskObject *>(record->mask);
        if (!mask)
            return nullptr;
        if (CPage *page = pageOf(body))
            page->unregisterMask(mask);
        mask->setBody(nullptr);
        // The mask remembers its state should it come back (undo, a move).
        *record = MaskItem();
        body->QGraphicsTextItem::update();
        return mask;
    }

    static void attach(CBaseObject *body, int kind, CMaskObject *mask, const MaskItem &state)
    {
        MaskItem *record = item(body, kind);
        *record = state;
        record->mask = mask;
        mask->setBody(body);
        mask->setBelongPage(body->getBelongPage());
        if (CPage *page = pageOf(body))
            page->registerMask(mask);
        body->QGraphicsTextItem::update();
    }

    static void restore(CBaseObject *body, const MaskSnapshot &shot)
    {
        for (int kind : {MASK_PIXEL, MASK_VECTOR}) {
            if (CMaskObject *old = detach(body, kind))
                old->Release();
            if (shot.records[kind].isEmpty())
                continue;
            auto *mask = new CMaskObject(kind);
            QDataStream in(shot.records[kind]);
            in.setVersion(QDataStream::Qt_5_15);
            if (!mask->load(in)) {
                mask->Release();
                continue;
            }
            attach(body, kind, mask, mask->loadedState());
        }
        body->setMaskSelectState(shot.selectState, false);
        notifyRow(body);
    }
};
