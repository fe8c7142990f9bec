#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>

// The ruler (109): control 1 at the body's right end sets its length; marks
// (long every 10, medium every 5) and numbers are generated to fill it.
class LABRIG_EXPORT CRuler : public CBasic
{
public:
    static constexpr int kScaleColour = 5100;

    explicit CRuler(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 109; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void initAttributes() override;
    void applyColorAttributes(bool flag) override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    virtual void notifySetting();
    virtual double getControlValue();
    virtual void setControlValue(double x);

    void rebuildScale();
    int lineCount() const { return m_nLineCount; }

private:
    QString settingValue();

    int m_nLineCount = 2;
    QColor m_markColor;
    bool m_bSettingByCode = false;
    QColor m_snapshotColour;
    double m_snapshotX = 0;
};

// The vernier caliper (110): control 1 drags the sliding jaw with its vernier
// scale and the depth rod along the fixed main scale.
class LABRIG_EXPORT CVernierCalipers : public CBasic
{
public:
    static constexpr int kScaleColour = 5100;
    static constexpr int kMarks = 253;

    explicit CVernierCalipers(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 110; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void initAttributes() override;
    void applyColorAttributes(bool flag) override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    virtual void notifySetting();
    void setControlValue(double x);
    // Marks line_first .. line_(end - 1) at `step` from their predecessor.
    void layoutMarks(int first, int end, double step);

private:
    QString settingValue();

    QColor m_markColor;
    double m_dJawX = 0;
    double m_dRodX = 0;
    double m_dLastDx = 0;
    bool m_bSettingByCode = false;
    QColor m_snapshotColour;
    double m_snapshotX = 0;
};
