#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>

// The pictorial apparatus of the electricity lessons: the knife switch, the
// rotary knob, the lamp on its stand and the sliding rheostat.

// The knife switch (400): the group "on" (blade on the far contact) or "off"
// (blade raised), chosen by one switch attribute; open when new.
class LABRIG_EXPORT CSwitch : public CAttribute
{
public:
    static constexpr int kClosed = 5100;

    explicit CSwitch(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 400; }
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void initAttributes() override;
    void applyBoolAttributes(bool flag) override;

private:
    bool m_bSavedClosed = false;
};

// The rotary knob (401): its pointer group "knob" turns after the control
// dragged around it, and the control snaps back onto the knob's circle.
class LABRIG_EXPORT CKnob : public CAttribute
{
public:
    static constexpr int kOuterColour = 5100;
    static constexpr int kInnerColour = 5101;
    static constexpr int kPointerColour = 5102;

    explicit CKnob(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 401; }
    bool loadSVG(bool bLoad) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void initAttributes() override;
    void applyColorAttributes(bool flag) override;

    double knobRadius() const { return m_dKnobRadius; }
    // The pointer's turn for a control centred at p about the knob's centre k:
    // 0 at 12 o'clock, clockwise positive, within -180..180; the direction
    // angle (radians, y up, 0..2 pi) comes back in `direction`.
    static double pointerAngle(const QPointF &k, const QPointF &p, double *direction = nullptr);

private:
    QColor m_clrSaved1;
    QColor m_clrSaved2;
    QColor m_clrSaved3;
    double m_dKnobRadius = 0;
};

// The lamp on its stand (402): its template and nothing else.
class LABRIG_EXPORT CLight : public CSVGBase
{
public:
    explicit CLight(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 402; }
    QString getPropName(int id) override;
};

// The sliding rheostat (407): the slider's two pieces follow the control along
// the bar; its place is a percentage of the control's drag range.
class LABRIG_EXPORT CSlidingRheostat : public CSVGBase
{
public:
    explicit CSlidingRheostat(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 407; }
    bool loadSVG(bool bLoad) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;

    virtual void notifySetting();
    virtual double getControlValue();
    virtual void setControlValue(double x);
    QString percent();

private:
    double m_dSavedX = 0;
    bool m_bSettingByCode = false;
};
