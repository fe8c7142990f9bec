#pragma once

#include "plugins/labrig/LabrigExport.h"

#include <svgobj/SVGBase.h>

#include <QColor>
#include <QMap>
#include <QPointF>
#include <QString>

class QZoSvgNode;

// One attribute of an apparatus: a colour, a switch or a number. All three
// value fields are stored; only the one of its type means something.
struct AttributeItem
{
    qint32 nRecordId = 0;
    qint32 nDataType = DT_BOOL;
    QString strName;
    QColor clrValue = QColor(0, 0, 0, 255);
    bool bValue = false;
    qint32 nValue = 0;
};

// Which way a turned part points at angle 0.
enum class ApparatusRest { Right, Left };

// The angle in degrees (positive = clockwise on screen) by which a part pointing
// from pivot towards `rest` must turn to point at p; NaN when p is the pivot or
// not finite (callers keep the angle they had).
LABRIG_EXPORT double pointAngle(const QPointF &pivot, const QPointF &p, ApparatusRest rest);
LABRIG_EXPORT double getDistance(double x1, double y1, double x2, double y2);
// A control's place as a whole percentage (or another scale) of its drag range,
// truncated towards zero; "0" for an empty range.
LABRIG_EXPORT QString rangeValueText(double c, double lo, double hi, double scale = 100);
// The panel's number text (not a number counts as 0) placed on the range.
LABRIG_EXPORT double rangeValueFromText(const QString &text, double lo, double hi, double scale = 100);

// Base of the apparatus with attributes of their own (ids 5100 + k, records
// 1101 + k). Stream part: one record per attribute in ascending id (qint32
// record id, qint32 type, QString label key, QColor, bool, qint32), then the
// library's part. No count is written: the class's attribute set is its format.
class LABRIG_EXPORT CAttribute : public CSVGBase
{
public:
    static constexpr int kFirstAttribute = 5100;
    static constexpr int kFirstRecord = 1101;

    explicit CAttribute(CSVGObj *owner);

    bool save(QDataStream &stream) override;
    // A short record or one of another class: false, the apparatus unchanged.
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(QJsonObject &json) override;
    bool loadSVG(bool bLoad) override;
    bool getInnerProperty(int id, QDataStream &out) override;
    bool setInnerProperty(int id, QDataStream &in, bool bRecord, bool bUndo) override;
    void initSpecialPropItems() override;
    void updateOutlineRegion() override;

    virtual void onSVGLoaded(bool bLoad, bool bLoaded);
    virtual void applyColorAttributes(bool flag);
    virtual void applyBoolAttributes(bool flag);
    virtual void applyIntAttributes(bool flag);
    virtual void initAttributes();
    virtual QByteArray getIntPropExtra();
    // After a stream or JSON load: recount the nodes the class generates, so
    // its counts follow the stored drawing rather than the template.
    virtual void onRecordLoaded();

    const QMap<int, AttributeItem> &attributes() const { return m_attributes; }

protected:
    void addAttribute(int id, qint32 type, const QString &labelKey, const QColor &colour, bool flag, qint32 number);
    // Writes the value and sets it through SetAttribute, as the panel does.
    void setAttributeValue(int id, const QByteArray &value, bool bRecord, bool bUndo);
    void setColourAttribute(int id, const QColor &colour, bool bRecord, bool bUndo);
    void setIntAttribute(int id, qint32 value, bool bRecord, bool bUndo);
    // Panel entries of one attribute.
    QJsonObject switchEntry(const QString &id, const QString &labelKey, int attributeId) const;
    QJsonObject colourEntry(const QString &id, const QString &labelKey, int attributeId) const;
    // Panel text -> attribute.
    void setSwitchFromText(int attributeId, const QString &text, bool bRecord, bool bUndo);
    void setColourFromText(int attributeId, const QString &text, bool bRecord, bool bUndo);
    // The notification of one setting after a user drag.
    static void notifyOneSetting(const QString &id, const QString &value);
    // A control's place on its drag range as the panel shows it: its x when
    // horizontal, else its y; "0" without the control.
    QString controlPercent(const QString &controlId, bool horizontal, double scale = 100);
    // Moves a control to value on one axis as code does, then lays the drawing
    // out for that move; byCode (the class's flag) is set meanwhile, so the
    // move is not reported as the user's. A value that is not finite is ignored.
    void moveControl(const QString &controlId, bool horizontal, double value, bool fit, bool &byCode);
    // A control's x (horizontal) or y; 0 without the control.
    double controlValue(const QString &controlId, bool horizontal) const;
    // The panel's percentage text placed on a control's drag range; NaN
    // without the control.
    double controlFromPercent(const QString &controlId, bool horizontal, const QString &text);
    // The panel entry of a position: an "int" input from 0 to 100.
    static QJsonObject positionInput(const QString &id, const QString &labelKey, const QString &value);
    // A node's centre (of its bounds, document coordinates).
    QPointF nodeCentre(const QString &id) const;
    QZoSvgNode *node(const QString &id) const;
    // Repaint after a layout.
    void updateItem();

    QMap<int, AttributeItem> m_attributes;
    bool m_bOutlineAllItems = false;
};

// Base of most apparatus: content bounds and canvas fitting.
class LABRIG_EXPORT CBasic : public CAttribute
{
public:
    explicit CBasic(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    // The panel lists what each class names; none by default.
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;

    virtual void getContentBounds(QPointF &min, QPointF &max);
    // Canvas moved and resized to span the content bounds.
    virtual void fitToContent(bool fit);

protected:
    // Widens min/max by a node's bounds, or a point.
    void widenBy(QPointF &min, QPointF &max, const QString &id) const;
    static void widenBy(QPointF &min, QPointF &max, const QPointF &p);
};
