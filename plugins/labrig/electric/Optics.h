#pragma once

#include "plugins/labrig/base/Attribute.h"

// The optical bracket (606): a base, a post and a holder drawn upright, turned
// 45 degrees either way or from the side; "control_1" at the post's foot sets
// its height, the canvas growing by the drag.
class LABRIG_EXPORT COpticalBracket : public CAttribute
{
public:
    static constexpr int kHolder = 5102;

    explicit COpticalBracket(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 606; }
    QString getPropName(int id) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void initAttributes() override;
    QByteArray getIntPropExtra() override;
    void applyIntAttributes(bool flag) override;

    virtual void notifySetting();
    void setControlValue(double y);

private:
    bool m_bSettingByCode = false;
    qint32 m_nSavedDirection = 0;
    double m_dSavedY = 0;
};

// The candle (607): dragging its foot makes it taller or shorter, the flame
// staying where it is.
class LABRIG_EXPORT CCandle : public CAttribute
{
public:
    explicit CCandle(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 607; }
    QString getPropName(int id) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;

    virtual void notifySetting();
    virtual double getControlValue();
    virtual void setControlValue(double y);

private:
    bool m_bSettingByCode = false;
    double m_dSavedY = 0;
};
