#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>
#include <QRectF>
#include <QString>

// The symbols of circuit diagrams (700 to 714). The labelled ones carry an
// editable value label ("1.5V", "10uF") in the node "textInput" above the
// symbol; the state ones show a blade or marks chosen by one attribute; the
// static ones only draw their template.

// Base of the labelled symbols. Stream part: QString text, QColor colour, then
// the library's part. JSON: "ImageTextBasic_text" and "ImageTextBasic_textClr"
// (the framework's JSON form of the colour), then the library's keys.
class LABRIG_EXPORT CImageTextBasic : public CSVGBase
{
public:
    static constexpr int kTextProp = 5100;
    static constexpr int kColourProp = 5101;

    explicit CImageTextBasic(CSVGObj *owner);
    ~CImageTextBasic() override;

    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(QJsonObject &json) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    bool loadSVG(bool bLoad) override;
    QString getSVG() override;
    int svgTypeId() const override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool getInnerProperty(int id, QDataStream &out) override;
    bool setInnerProperty(int id, QDataStream &in, bool bRecord, bool bUndo) override;
    void initSpecialPropItems() override;
    QString getPropName(int id) override;

    // The first call adds the label space above the template and takes the
    // label's text and colour from it; later calls only refresh the symbol's bounds.
    void initLabel(bool fit);
    // The label node shows the text and colour; the canvas widens for a long
    // label and narrows back to the symbol, never below its right edge.
    void updateLabel();

    QString text() const { return m_strText; }
    QColor textColour() const { return m_clrText; }
    double textWidth() const { return m_dTextWidth; }

protected:
    double measureText() const;
    // "10" and the ohm sign, in the label and the node.
    void setOhmLabel();

    double m_dLabelSpace = 25.0;
    double m_dTextWidth = 0;
    int m_nTextPropId = kTextProp;
    int m_nTextRecordId = 1101;
    int m_nColorPropId = kColourProp;
    int m_nColorRecordId = 1102;
    QString m_strText;
    QColor m_clrText = QColor(0, 0, 0, 255);
    QRectF m_rcSymbol;
    int m_nFontSize = 10;
    QString m_strTextSaved;
    QColor m_clrTextSaved;
};

class LABRIG_EXPORT CBatteryImage : public CImageTextBasic
{
public:
    using CImageTextBasic::CImageTextBasic;
    QString getSVG() override;
    int svgTypeId() const override { return 700; }
};

class LABRIG_EXPORT CBatteryPackImage : public CImageTextBasic
{
public:
    using CImageTextBasic::CImageTextBasic;
    QString getSVG() override;
    int svgTypeId() const override { return 701; }
};

class LABRIG_EXPORT CResistanceImage : public CImageTextBasic
{
public:
    using CImageTextBasic::CImageTextBasic;
    QString getSVG() override;
    int svgTypeId() const override { return 710; }
    bool loadSVG(bool bLoad) override;
};

class LABRIG_EXPORT CCapacitanceImage : public CImageTextBasic
{
public:
    using CImageTextBasic::CImageTextBasic;
    QString getSVG() override;
    int svgTypeId() const override { return 713; }
};

// The slide rheostat's symbol (711): the label and a slider over the body,
// its position a percentage of the slider's drag range.
class LABRIG_EXPORT CSlideRhostImage : public CImageTextBasic
{
public:
    using CImageTextBasic::CImageTextBasic;
    QString getSVG() override;
    int svgTypeId() const override { return 711; }
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    bool loadSVG(bool bLoad) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;

    virtual void notifySetting();
    QString sliderPercent() const;
    void setControlValue(double x);

private:
    bool m_bSettingByCode = false;
    double m_dSavedX = 0;
};

// Base of the state symbols: one attribute, kept by 2804 and set back by 2805.
class LABRIG_EXPORT CStateSymbol : public CAttribute
{
public:
    CStateSymbol(CSVGObj *owner, int attributeId);

    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    QString getPropName(int id) override;

protected:
    int m_nAttributeId;
    qint32 m_nSavedState = 0;
    bool m_bSavedRinging = false;
};

// The two-way switch (702): 0 open (blade level), 1 closed on the upper
// contact, 2 on the lower.
class LABRIG_EXPORT CBilateralSwitchImage : public CStateSymbol
{
public:
    static constexpr int kState = 5102;
    explicit CBilateralSwitchImage(CSVGObj *owner);
    QString getSVG() override;
    int svgTypeId() const override { return 702; }
    void initAttributes() override;
    QByteArray getIntPropExtra() override;
    void applyIntAttributes(bool flag) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
};

// The switch (703): 0 closed, 1 open.
class LABRIG_EXPORT CSwitchImage : public CStateSymbol
{
public:
    static constexpr int kState = 5102;
    explicit CSwitchImage(CSVGObj *owner);
    QString getSVG() override;
    int svgTypeId() const override { return 703; }
    void initAttributes() override;
    QByteArray getIntPropExtra() override;
    void applyIntAttributes(bool flag) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
};

// The electric bell (705): the ringing marks shown while it rings.
class LABRIG_EXPORT CRingImage : public CStateSymbol
{
public:
    static constexpr int kRinging = 5101;
    explicit CRingImage(CSVGObj *owner);
    QString getSVG() override;
    int svgTypeId() const override { return 705; }
    void initAttributes() override;
    void applyBoolAttributes(bool flag) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
};

// The static symbols: their template, their type and the label of their pen colour.
class LABRIG_EXPORT CStaticSymbol : public CSVGBase
{
public:
    CStaticSymbol(CSVGObj *owner, int type);
    QString getSVG() override;
    int svgTypeId() const override { return m_nType; }
    QString getPropName(int id) override;

private:
    int m_nType;
};

class LABRIG_EXPORT CLampImage : public CStaticSymbol
{
public:
    explicit CLampImage(CSVGObj *owner);
    QString getPropName(int id) override;
};

#define LABRIG_STATIC_SYMBOL(Name, type)                                                                               \
    class LABRIG_EXPORT Name : public CStaticSymbol                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(CSVGObj *owner) : CStaticSymbol(owner, type) {}                                                  \
    };
LABRIG_STATIC_SYMBOL(CDCMotorImage, 706)
LABRIG_STATIC_SYMBOL(CACMotorImage, 707)
LABRIG_STATIC_SYMBOL(CAmmeterImage, 708)
LABRIG_STATIC_SYMBOL(CVoltmeterImage, 709)
LABRIG_STATIC_SYMBOL(CEarthWireImage, 712)
LABRIG_STATIC_SYMBOL(CSpeakerImage, 714)
#undef LABRIG_STATIC_SYMBOL
