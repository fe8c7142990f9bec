#pragma once

#include "plugins/labrig/base/Attribute.h"
#include "plugins/labrig/forces/Springs.h"

// The wire (500): one cubic curve from control 1 to control 4, with controls
// 2 and 3 its handles; the canvas spans the four.
class LABRIG_EXPORT CWire : public CSVGBase
{
public:
    explicit CWire(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 500; }
    bool loadSVG(bool bLoad) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;

    void updatePath();
};

// The coil (501): the spring's turns with straight leads, five of them.
class LABRIG_EXPORT CCoil : public CSpring
{
public:
    explicit CCoil(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 501; }
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void notifySetting() override;

    // The density, with a ten-thousandth of the range added before it is cut.
    QString density();

private:
    qint32 m_nSavedLeads = 1;
};

// The solenoid (502): turns wound on an iron core. Control 1 the core's
// length (the turns follow it), control 2 its thickness, controls 3 and 4 the
// ends of the leads; arrows on the leads show the current's direction.
class LABRIG_EXPORT CCoilA : public CBasic
{
public:
    static constexpr int kDirection = 5100;

    explicit CCoilA(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 502; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void initAttributes() override;
    void applyIntAttributes(bool flag) override;
    QByteArray getIntPropExtra() override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    // 0 the thickness, 1 the length, 2 the first lead, 3 the last lead.
    virtual void notifySetting(int which);
    double getControlValue(int which);
    void setControlValue(int which, double v);
    void regenerateTurns();
    void placeArrows(double h, bool lastLead);
    void showArrows(bool upArrows, bool visible);

    int turnCount() const { return m_nTurnCount; }

private:
    QString settingValue(int which);

    int m_nTurnCount = 2;
    bool m_bDirectionDown = false;
    bool m_bSettingByCode = false;
    qint32 m_nSavedDirection = 1;
    double m_dSavedThickness = 0;
    double m_dSavedLength = 0;
    double m_dSavedLeftLead = 0;
    double m_dSavedRightLead = 0;
};
