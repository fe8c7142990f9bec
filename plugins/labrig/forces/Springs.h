#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>

// The coil spring (202): a chain of equal coils between two hooks; control 1
// under the lower hook stretches or compresses every coil by the same amount.
class LABRIG_EXPORT CSpring : public CAttribute
{
public:
    static constexpr int kHook = 5100;

    explicit CSpring(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 202; }
    bool loadSVG(bool bLoad) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void initAttributes() override;
    void applyIntAttributes(bool flag) override;
    QByteArray getIntPropExtra() override;

    virtual void notifySetting();
    virtual double getControlValue();
    virtual void setControlValue(double y);

    void setHookState(int state);
    void regenerateCoils();
    // A half-turn "M x,y c ..." starting at y0, its end and second control
    // point stretched by `shift`.
    static QString rewriteCoilPath(const QString &d, double y0, double shift);

    int coilCount() const { return m_nCoilCount; }
    int hookState() const { return m_nHookState; }

protected:
    QString settingValue();

    int m_nCoilCount = 10;
    bool m_bSettingByCode = false;
    double m_dTopOffset = 0;
    double m_dCoilPitch = 0;
    int m_nHookState = 2;
    int m_nSavedHook = 1;
    double m_dSavedPos = 0;
};

// The spring balance (203): a 0 to 5 scale; dragging the hook moves the hook,
// the rod and the pointer together.
class LABRIG_EXPORT CSpringbalance : public CBasic
{
public:
    static constexpr int kBodyColour = 5100;

    explicit CSpringbalance(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 203; }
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
    // The reading, 0.00 to 5.00 over the hook's range.
    QString reading();

private:
    QColor m_clrBody;
    double m_dPendingGrow = 0;
    bool m_bSettingByCode = false;
    QColor m_clrSaved;
    double m_dSavedPos = 0;
};
