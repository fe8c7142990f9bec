#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>

// The propeller (300): a still drawing whose blades and hub may be filled.
class LABRIG_EXPORT CPropeller : public CAttribute
{
public:
    static constexpr int kFilled = 5100;
    static constexpr int kFillColour = 5101;

    explicit CPropeller(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 300; }
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void initAttributes() override;
    void applyColorAttributes(bool flag) override;
    void applyBoolAttributes(bool flag) override;

private:
    bool m_bFilled = true;
    QColor m_fillColor;
    bool m_snapshotFilled = true;
    QColor m_snapshotColour;
};

// The U-tube manometer (301): control 1 the right level, control 3 the left
// one, control 2 the bottom of the U; the liquid shows below each level.
class LABRIG_EXPORT CPressure : public CAttribute
{
public:
    static constexpr int kShowLiquid = 5100;
    static constexpr int kLiquidColour = 5101;

    explicit CPressure(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 301; }
    bool loadSVG(bool bLoad) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    double getYMin(QZoSvgNode *node) override;
    double getYMax(QZoSvgNode *node) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void initAttributes() override;
    void applyColorAttributes(bool flag) override;
    void applyBoolAttributes(bool flag) override;

    // 0 the left level, 1 the right level, 2 the bottom.
    virtual void notifySetting(int index);
    void layoutLiquid();

private:
    QString settingValue(int index);
    void moveByCode(const QString &id, double y);

    bool m_bShowLiquid = true;
    QColor m_liquidColor;
    double m_dLevelGap = 25;
    bool m_bSettingByCode = false;
    bool m_snapshotShow = true;
    QColor m_snapshotColour;
    double m_snapshotY[3] = {0, 0, 0};
};

// The cylinder (302): control 1 the filled part's depth, control 2 the middle
// line's end, control 3 the lower right corner (length and height).
class LABRIG_EXPORT Cylinder : public CBasic
{
public:
    explicit Cylinder(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 302; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    virtual void notifySetting();
    virtual double getControlValue();
    virtual void setControlValue(double x);

private:
    QString settingValue();

    bool m_bSettingByCode = false;
    double m_snapshotX = 0;
};
