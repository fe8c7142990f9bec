#pragma once

#include "plugins/labrig/base/Attribute.h"

// The adjustable incline (101): two arms about one pivot; control 1 sets the
// right arm's end, control 2 the left arm's. Each arm carries a hatch.
class LABRIG_EXPORT CBevel : public CBasic
{
public:
    explicit CBevel(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 101; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    virtual void setArmLength(QPointF p, bool right);
    virtual double getArmAngle(QPointF p, bool right);

    int rightHatchCount() const { return m_nHCount; }
    int leftHatchCount() const { return m_nVCount; }

protected:
    void layoutArmHatch(bool right);

    int m_nHCount = 2;
    int m_nVCount = 2;
    double m_dHatchStep = 10;
};

// The right-angled triangular incline (102): control 1 slides the base's far
// end, control 2 the apex.
class LABRIG_EXPORT CTriangleBevel : public CBasic
{
public:
    explicit CTriangleBevel(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 102; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void getContentBounds(QPointF &min, QPointF &max) override;
};

// The lever (108): a beam on a fulcrum; dragging one end turns the beam and
// sets that side's arm, the other end swings round.
class LABRIG_EXPORT CLever : public CBevel
{
public:
    explicit CLever(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 108; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void getContentBounds(QPointF &min, QPointF &max) override;
    void setArmLength(QPointF p, bool right) override;
    double getArmAngle(QPointF p, bool right) override;

private:
    QPointF pivot() const;

    QPointF m_standCorner[2];
};

// The conveyor belt (103): two pulleys and the belt; control 1 sets the pulley
// radius, control 2 the length. The pulleys may be filled.
class LABRIG_EXPORT Conveyerbelt : public CBasic
{
public:
    static constexpr int kFilled = 5100;
    static constexpr int kFillColour = 5101;

    explicit Conveyerbelt(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 103; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void applyColorAttributes(bool flag) override;
    void applyBoolAttributes(bool flag) override;
    void initAttributes() override;
    void getContentBounds(QPointF &min, QPointF &max) override;

private:
    void fillPulleys();

    bool m_bFilled = true;
    QColor m_fillColor = QColor(188, 190, 192, 255);
    bool m_snapshotFilled = true;
    QColor m_snapshotColour;
};
