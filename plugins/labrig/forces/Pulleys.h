#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QVector>

// The single pulley (204): control 1 sets the wheel's size, control 2 turns
// the bar and the hooks about the wheel's centre.
class LABRIG_EXPORT CPulley : public CBasic
{
public:
    static constexpr int kHook = 5100;

    explicit CPulley(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 204; }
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

    virtual void notifySetting();
    void setControlValue(double x);
    void setHookState(int state);

    // The bar's angle in radians, clockwise from straight up.
    double angle() const { return m_dAngle; }

private:
    QString settingValue();

    double m_dWheelRadius0 = 0;
    double m_dAxleRadius0 = 0;
    double m_dAngle = 0;
    double m_dHandleDist = 0;
    int m_nHookState = 2;
    bool m_bSettingByCode = false;
    int m_nSavedHook = 1;
    double m_dSavedPos = 0;
};

// The pulley block with two wheels (205) on one vertical bar: control k sets
// wheel k's size; a growing wheel pushes the wheels below it and the bottom
// hook down.
class LABRIG_EXPORT CPulleyGroup : public CBasic
{
public:
    static constexpr int kHook = 5100;

    explicit CPulleyGroup(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 205; }
    bool load(QDataStream &stream) override;
    bool loadJson(QJsonObject &json) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void initAttributes() override;
    void applyIntAttributes(bool flag) override;
    QByteArray getIntPropExtra() override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    virtual void notifySetting(int index);
    double getControlValue(int index);
    void setControlValue(int index, double x);

    int wheelCount() const { return m_nWheels; }

protected:
    CPulleyGroup(CSVGObj *owner, int wheels);
    // The panel's id of wheel `index`'s size.
    QString settingId(int index) const;
    QString settingValue(int index);
    // Puts the lower handles back on their axles after a load.
    void centreLowerHandles();

    int m_nWheels;
    double m_dGrowTop = 0;
    double m_dGrowBottom = 0;
    QVector<double> m_wheelRadius0;
    QVector<double> m_axleRadius0;
    int m_nHookState = 2;
    bool m_bSettingByCode = false;
    int m_nSavedHook = 1;
    QVector<double> m_savedX;
};

// The pulley block with three wheels (206).
class LABRIG_EXPORT CPulleyGroup2 : public CPulleyGroup
{
public:
    explicit CPulleyGroup2(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 206; }
};
