#pragma once

#include "framework/BaseObject.h"

#include <QPair>
#include <QPointer>

// The group (type 1010): its members are its child items, kept in its
// coordinates, so its visibility reaches them through the scene; its lock and
// hidden content reach them through groupLocked()/groupShowContent(); its
// opacity and blend mode (other param "org_blendmode") apply to the members
// composed together. Its client rectangle is the members' bounds, with its top-left at
// the group's origin. Its record holds only its own state: members are records
// of their own that name the group as their parent.
class CGroupObject : public CBaseObject
{
public:
    explicit CGroupObject(int kind = -1, bool isNew = false);
    ~CGroupObject() override;

    bool canDo(int op) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool getImageCache(QImage &out, const QRectF &rect, int flags, double scale) override;

    QString getLocalDisplayInfo(const QString &key, ILocalize *localize) override;
    bool isEmpty() override;
    QPointF getPos() override;
    QSizeF getSize() override;
    QRectF getClientRect() override;
    QPolygonF getRotateObjPos() override;
    void updateRectChanged() override;
    void setOtherParams(const QString &key, const QVariant &value) override;
    void setOtherParams(const QVariantMap &params, bool undo) override;
    // A group mirrors and flips its members about its centre (each member is one
    // record of the undo step); the group keeps no flag of its own.
    void setMirror(bool mirror, bool undo) override;
    void setFlip(bool flip, bool undo) override;
    // Resizing scales the members about the group's corner; with undo, or at
    // the end of a handle drag, one step holds the group and every member.
    void setSize(const QSizeF &size, bool undo, bool notify) override;

    // The blend mode the group composes its members with ("SourceOver" when unset).
    QString blendMode();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // Fits the client rectangle to the members, keeping everything where it is on the page.
    void fitToMembers();
    void scheduleFit();
    // Opacity and blend mode act on the members composed together.
    void applyComposition();
    void reflectMembers(bool horizontal, bool undo);

    void scaleMembers(double sx, double sy, const QPointF &corner);
    // Every member at any depth with its record before the change.
    QList<QPair<QPointer<CBaseObject>, QByteArray>> memberRecords();

    bool m_fitScheduled = false;
    // The members' records when a handle drag began resizing the group.
    QList<QPair<QPointer<CBaseObject>, QByteArray>> m_resizeBefore;
};
