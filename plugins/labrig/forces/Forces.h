#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>
#include <QList>

// The force diagram (200): one to eight force arrows from the body's centre,
// each following its tip (control k), with the resultant (arrow 9, blue) and
// the force balancing it (arrow 10, red); with two forces the parallelogram.
class LABRIG_EXPORT CForce : public CBasic
{
public:
    static constexpr int kCount = 5100;
    static constexpr int kColour = 5101;
    static constexpr int kTips = 8;

    explicit CForce(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 200; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void initAttributes() override;
    void applyIntAttributes(bool flag) override;
    void applyColorAttributes(bool flag) override;
    QByteArray getIntPropExtra() override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    void setForceCount(int n);
    // Arrow index + 1 turned and stretched to point at target.
    void pointArrow(QPointF target, int index);

    int forceCount() const { return m_nForceCount; }
    QPointF resultant() const { return m_ptResultant; }
    QPointF balance() const { return m_ptBalance; }

private:
    int m_nForceCount = 2;
    QList<double> m_arrowLengths;
    QPointF m_ptResultant;
    QPointF m_ptBalance;
    int m_nSavedCount = 1;
    QColor m_clrSaved;
};

// The hooked weight (207): control 2 sets the width, control 1 the height;
// the body grows about its centre.
class LABRIG_EXPORT CHookCode : public CBasic
{
public:
    static constexpr int kHook = 5100;

    explicit CHookCode(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 207; }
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
    void setControlValue(int index, double value);

private:
    QString settingValue(int index);

    int m_nHookState = 2;
    bool m_bSettingByCode = false;
    int m_nSavedHook = 0;
    double m_dSavedX = 0;
    double m_dSavedY = 0;
};
