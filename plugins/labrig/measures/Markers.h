#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>

// The scale mark (111): a scale from 1 to 3 with a red mark line that control 1
// drags along it, its reading beside it, and a pointer whose tip (control 2)
// moves freely left of the body.
class LABRIG_EXPORT Calibration : public CBasic
{
public:
    static constexpr int kScaleColour = 5100;

    explicit Calibration(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 111; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void initAttributes() override;
    void applyColorAttributes(bool flag) override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    virtual void notifySetting();
    void setControlValue(double y);
    // The reading of the handle, 1.00 to 3.00 over its range.
    QString reading();

private:
    QColor m_markColor;
    double m_dMinorStep = 18;
    bool m_bSettingByCode = false;
    QColor m_snapshotColour;
    double m_snapshotY = 0;
};

// The dimension marker (201): two end lines, two arrowheads and two centre
// lines round the label "S". Control 1 sets the end lines' height, control 2
// the length (about the fixed middle), control 3 the arrowheads, control 4 the gap.
class LABRIG_EXPORT CDistance : public CBasic
{
public:
    explicit CDistance(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 201; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    virtual void notifySetting();
    virtual double getControlValue();
    virtual void setControlValue(double x);

private:
    QString settingValue();

    double m_dBarbOffset = 0;
    bool m_bSettingByCode = false;
    double m_snapshotX = 0;
};
