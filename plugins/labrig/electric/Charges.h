#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>

// Base of the point charges: a circle "circle" with an arrow (the group
// "rotate1", drawn pointing right) from its centre to the tip "control_1";
// "control_2" on the circle's lowest point sets its size.
class LABRIG_EXPORT CPointCharge : public CBasic
{
public:
    explicit CPointCharge(CSVGObj *owner);

    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onRecordLoaded() override;

    virtual void notifySetting();
    void setControlValue(double y);
    // The arrow's turn towards p about the charge's centre; NaN on the centre.
    double arrowAngle(const QPointF &p) const;
    double angle() const { return m_dAngle; }

protected:
    // The arrow from the layout of the template, then the first layout.
    void initArrow();
    // The charge grew by dy.
    virtual void growCharge(double dy);
    QString sizePercent();
    QPointF centre() const;

    double m_dTipGap = 0;
    double m_dArrowEnd = 0;
    double m_dAngle = 0;
    bool m_bSettingByCode = false;

private:
    void layoutArrow(QZoSvgNode *tip);
};

// The point charge (508): filled, one colour for charge and arrow.
class LABRIG_EXPORT CElectriccharge : public CPointCharge
{
public:
    static constexpr int kColour = 5100;

    explicit CElectriccharge(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 508; }
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void getContentBounds(QPointF &min, QPointF &max) override;
    void applyColorAttributes(bool flag) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void initAttributes() override;

private:
    QColor m_clrCharge;
    QColor m_clrSaved;
    double m_dSavedY = 0;
};

// The electron or positron (509): a circle with its sign, the arrow can be hidden.
class LABRIG_EXPORT CNegativeelectron : public CPointCharge
{
public:
    static constexpr int kSign = 5100;
    static constexpr int kShowDirection = 5101;

    explicit CNegativeelectron(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 509; }
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void getContentBounds(QPointF &min, QPointF &max) override;
    void applyIntAttributes(bool flag) override;
    void applyBoolAttributes(bool flag) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void initAttributes() override;
    QByteArray getIntPropExtra() override;

protected:
    void growCharge(double dy) override;

private:
    bool m_bNegative = true;
    bool m_bShowDirection = true;
    double m_dSignRatio = 0;
    qint32 m_nSavedSign = 1;
    bool m_bSavedShow = true;
    double m_dSavedY = 0;
};
