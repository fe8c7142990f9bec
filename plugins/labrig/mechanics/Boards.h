#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QList>

// The flat board (100): a board with a hatch under it; control 1 sets its
// thickness, control 2 its length.
class LABRIG_EXPORT CFlatBoard : public CBasic
{
public:
    explicit CFlatBoard(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 100; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;

    virtual void notifySetting(int index);
    virtual double getControlValue(int index);
    virtual void setControlValue(int index, double value);

    int hatchCount() const { return m_nHatchCount; }

private:
    QString settingValue(int index);
    void layoutHatch();

    int m_nHatchCount = 2;
    double m_dHatchStep = 10;
    bool m_bSettingByCode = false;
    double m_snapshot[2] = {0, 0};
};

// The small ball (104), with a highlight that can be switched off.
class LABRIG_EXPORT CSmallBall : public CBasic
{
public:
    static constexpr int kHighlight = 5100;

    explicit CSmallBall(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 104; }
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void applyBoolAttributes(bool flag) override;
    void initAttributes() override;

private:
    bool m_bShowHighlight = true;
    bool m_snapshot = true;
};

// The cart (105): a body on two wheels; control 1 at the body's lower right
// corner sets its length and height, the wheels scale with the length.
class LABRIG_EXPORT CSmallCar : public CBasic
{
public:
    explicit CSmallCar(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 105; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void getContentBounds(QPointF &min, QPointF &max) override;

    virtual void notifySetting(int index);

    int hatchLineCount() const { return m_hatchLines.size(); }

protected:
    QString settingValue(int index);
    // Moves the control to x or y without notification.
    void moveControl(bool horizontal, double value);
    void rebuildHatch();
    void storeBody();
    // The body (and the wheels) after a move of the corner control.
    bool layoutBody(QZoSvgNode *control, const QPointF &delta, bool fit, bool wheels);

    double m_bodyWidth = 170;
    double m_wheelOffset[2] = {0, 0};
    double m_wheelRadius[2] = {0, 0};
    QList<QZoSvgNode *> m_hatchLines;
    bool m_bSettingByCode = false;
    QPointF m_snapshot;
};

// The wooden block (106): the cart without wheels.
class LABRIG_EXPORT CWood : public CSmallCar
{
public:
    explicit CWood(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 106; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void getContentBounds(QPointF &min, QPointF &max) override;
};

// The rod (107): turns about its left end towards its control and reaches it.
class LABRIG_EXPORT CStick : public CBasic
{
public:
    explicit CStick(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 107; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void getContentBounds(QPointF &min, QPointF &max) override;
};
