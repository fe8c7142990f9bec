#pragma once

#include "plugins/labrig/base/Attribute.h"

// The iron core (503): a frame with a window; four handles set the outer and
// inner width and height, each rectangle keeping its centre.
class LABRIG_EXPORT CIroncore : public CBasic
{
public:
    explicit CIroncore(CSVGObj *owner);

    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    QString getSVG() override;
    int svgTypeId() const override { return 503; }
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    // 0 outer width, 1 outer height, 2 inner width, 3 inner height.
    virtual void notifySetting(int index);
    double getControlValue(int index);
    void setControlValue(int index, double c);

private:
    double m_dSaved[4] = {0, 0, 0, 0};
    bool m_bSettingByCode = false;
};

// The compass needle (510): "control_1" turns the needle and sets its length,
// "control_2" the stand's height; a switch shows or hides the stand.
class LABRIG_EXPORT CSmallneedle : public CBasic
{
public:
    static constexpr int kBracket = 5100;

    explicit CSmallneedle(CSVGObj *owner);

    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    QString getSVG() override;
    int svgTypeId() const override { return 510; }
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void applyBoolAttributes(bool flag) override;
    void initAttributes() override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    virtual void notifySetting();
    double needleAngle() const { return m_dNeedleAngle; }

private:
    double m_dNeedleAngle = 0;
    double m_dNeedleRadius = 0;
    bool m_bShowBracket = true;
    bool m_bSavedShowBracket = true;
    double m_dSavedBracketY = 0;
    bool m_bSettingByCode = false;
};
