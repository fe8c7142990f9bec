#pragma once

#include "plugins/labrig/base/Attribute.h"

// The dial meters (403 to 406): a needle, the group "pointer" turned about its
// pivot, set by dragging the handle "control_1" on its tip or by typing the
// reading. The ammeter and the voltmeter have two ranges.
//
// The range and the needle's angle (which may lie past the end of the scale
// after a typed reading) travel in the library part's extra map, "meterGrade"
// and "meterAngle"; the JSON form carries that map as "Meter_extra".
class LABRIG_EXPORT CMeter : public CSVGBase
{
public:
    explicit CMeter(CSVGObj *owner);
    ~CMeter() override;

    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(QJsonObject &json) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    bool loadSVG(bool bLoad) override;
    int svgTypeId() const override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    QString getPropName(int id) override;

    virtual void notifySetting(double angle);

    double getNeedleAngle() const;
    void setNeedleAngle(double a);
    double angle() const { return m_dAngle; }
    int grade() const { return m_nGrade; }

protected:
    // The reading of an angle on a scale of span S starting at O, and back.
    double readingOf(double angle, double span, double offset) const;
    double angleOf(double reading, double span, double offset) const;
    // The panel's number text; not a number counts as 0.
    static double panelNumber(const QString &text);
    // Fixed-point text; below `cut` (magnitude) shown as 0.
    static QString fixed(double value, int decimals, double cut);
    void applyRecordState();

    qint32 m_nInitMode = 0;
    double m_dAngleTo = 0;
    double m_dAngleFrom = 0;
    double m_dSavedPointerAngle = 0;
    double m_dSavedAngle = 0;
    double m_dAngle = 0;
    double m_dNeedleLength = 0;
    bool m_bInited = false;
    // Only the ammeter and the voltmeter switch it.
    qint32 m_nGrade = 0;
    qint32 m_nSavedGrade = 0;
};

// The ammeter (403) and the voltmeter (404): two ranges, the larger five times the smaller.
class LABRIG_EXPORT CRangedMeter : public CMeter
{
public:
    CRangedMeter(CSVGObj *owner, bool volts);

    QString getSVG() override;
    int svgTypeId() const override { return m_bVolts ? 404 : 403; }
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void notifySetting(double angle) override;

    double span() const;
    QString readingText(double angle) const;

private:
    bool m_bVolts;
};

class LABRIG_EXPORT CMeterAmpere : public CRangedMeter
{
public:
    explicit CMeterAmpere(CSVGObj *owner) : CRangedMeter(owner, false) {}
};

class LABRIG_EXPORT CMeterVolt : public CRangedMeter
{
public:
    explicit CMeterVolt(CSVGObj *owner) : CRangedMeter(owner, true) {}
};

// The centre-zero meter (405, -30 to 30) and the plain meter (406, 0 to 6).
class LABRIG_EXPORT CFixedMeter : public CMeter
{
public:
    CFixedMeter(CSVGObj *owner, bool centreZero);

    QString getSVG() override;
    int svgTypeId() const override { return m_bCentreZero ? 405 : 406; }
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    void notifySetting(double angle) override;

private:
    bool m_bCentreZero;
};

class LABRIG_EXPORT CMeterElectric : public CFixedMeter
{
public:
    explicit CMeterElectric(CSVGObj *owner) : CFixedMeter(owner, true) {}
};

class LABRIG_EXPORT CMeterCustom : public CFixedMeter
{
public:
    explicit CMeterCustom(CSVGObj *owner) : CFixedMeter(owner, false) {}
};
