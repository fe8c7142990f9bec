#pragma once

#include "framework/BaseObject.h"
#include "framework/FramedRecord.h"

// Keeps the record of a kind that could not be made (no creator, unknown type,
// failed load) so that nothing is lost: it shows a grey hatched rectangle of
// the stored size with the kind number, takes no edits, and saves the original
// payload unchanged.
class CPlaceholderObject : public CBaseObject
{
public:
    explicit CPlaceholderObject(const FramedRecord &record);

    // The record as it was read (header and payload).
    const FramedRecord &keptRecord() const { return m_record; }

    void OnQPainterDraw(QPainter *painter) override;
    bool canDo(int op) override;
    bool save(QDataStream &stream) override;
    // Takes the rest of the stream as the payload (a snapshot being restored).
    bool load(QDataStream &stream) override;

    // Not editable: the payload is written back as it was read.
    void setObjectGUID(const QString &guid) override;
    void SetSubType(int subType) override;
    void setObjName(const QString &name) override;
    void setVisible(bool visible, bool undo) override;
    using CBaseObject::setVisible;
    void setShowContent(bool show, bool undo, bool notify, bool update) override;
    void setLocked(bool locked, bool undo, bool notify) override;
    void setPos(const QPointF &pos, bool undo = false) override;
    using CBaseObject::setPos;
    void translate(const QPointF &delta, bool undo) override;
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    void setRotate(double degrees, const QPointF &pivot = QPointF(), bool undo = false) override;
    void rotateObj(double degrees, bool aboutCentre) override;
    void setCenterPos(const QPointF &centre, const QSizeF &size, double angle,
                      bool undo = false) override;
    using CBaseObject::setCenterPos;
    void setMirror(bool mirror, bool undo) override;
    void setFlip(bool flip, bool undo) override;
    void setOpacityEx(int percent, bool final) override;
    void setMyPen(const QPen &pen, bool undo) override;
    void setOtherParams(const QString &key, const QVariant &value) override;
    void setOtherParams(const QVariantMap &params, bool undo) override;
    bool setAllAttributes(const QVariantMap &attributes, bool final) override;
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo = true) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    bool SetSettingJson(const QString &json, bool record, bool undo) override;
    void setMotionJson(const QString &json, bool undo) override;

private:
    // Position, size and layer name as the payload's base data gives them.
    void readGeometry();

    FramedRecord m_record;
};
