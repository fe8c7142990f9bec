#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QPainterPath>

// Base of the lenses: the circle through three points, from which their
// curved faces are cut.
class LABRIG_EXPORT CGenCircle : public CAttribute
{
public:
    using CAttribute::CAttribute;

    // The circle through three points; false when the perpendicular bisectors
    // give none (a chord within 0.01 rad of vertical, both bisectors vertical).
    // The radius is measured from p1.
    static bool circleThroughPoints(const QPointF &p1, const QPointF &p2, const QPointF &p3, QPointF &centre, double &radius);

protected:
    // Sets a construction circle to the one through the points, its radius to
    // 0 when there is none; points on one slanted line leave it as it was.
    void placeCircle(const QString &id, const QPointF &p1, const QPointF &p2, const QPointF &p3);
    QPainterPath discOf(const QString &id) const;
    QPainterPath rectOf(const QString &id) const;
    QPointF centreOf(int k) const;
    QRectF boundsOf(int k) const;
    void hide(const QString &id);
    void setLensPath(const QPainterPath &path);
    // The canvas spans the controls across and grows by dy above and below;
    // `lower` is the control at the flat face.
    void spanControls(int lower, double dy, bool fit);
    // The shared part of the lenses' outline: the lens and the controls.
    void lensOutline();
};

// Base of the convex lenses (600, 601).
class LABRIG_EXPORT CLens : public CGenCircle
{
public:
    explicit CLens(CSVGObj *owner);

    bool loadSVG(bool bLoad) override;
    void updateOutlineRegion() override;
    QString getPropName(int id) override;

    virtual void rebuildPath();
};

// The biconvex lens (600): "control_1" the bulge, "control_2" the lower end.
class LABRIG_EXPORT CLensRaised : public CLens
{
public:
    explicit CLensRaised(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 600; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    double getXMax(QZoSvgNode *node) override;
    double getYMin(QZoSvgNode *node) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void rebuildPath() override;

    virtual void notifySetting();
    virtual double getControlValue();
    virtual void setControlValue(double x);

private:
    bool m_bSettingByCode = false;
    double m_dSavedX = 0;
};

// The plano-convex lens (601), facing right (0) or left (1).
class LABRIG_EXPORT CLensSemiRaised : public CLens
{
public:
    static constexpr int kFacing = 5100;

    explicit CLensSemiRaised(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 601; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    double getXMin(QZoSvgNode *node) override;
    double getXMax(QZoSvgNode *node) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void applyIntAttributes(bool flag) override;
    void initAttributes() override;
    QByteArray getIntPropExtra() override;
    void rebuildPath() override;

    virtual void notifySetting();
    void setControlValue(double x);
    QString percent();

private:
    bool m_bFacingRight = true;
    bool m_bSettingByCode = false;
    qint32 m_nSavedDirection = 0;
    double m_dSavedX = 0;
};

// The biconcave lens (603): "control_1" the top right corner, "control_2"
// the right face's vertex, "control_3" the bottom on the axis.
class LABRIG_EXPORT CLensConcave : public CGenCircle
{
public:
    explicit CLensConcave(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 603; }
    bool loadSVG(bool bLoad) override;
    void updateOutlineRegion() override;
    QString getPropName(int id) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    double getXMin(QZoSvgNode *node) override;
    double getXMax(QZoSvgNode *node) override;
    double getYMin(QZoSvgNode *node) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;

    virtual void notifySetting();
    virtual void rebuildPath();
    void setControlValue(double x);
    virtual QString percent();

protected:
    bool m_bSettingByCode = false;
    double m_dSavedX = 0;
};

// The plano-concave lens (604), facing right (0) or left (1).
class LABRIG_EXPORT CLensSemiConcave : public CLensConcave
{
public:
    static constexpr int kFacing = 5100;

    explicit CLensSemiConcave(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 604; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    double getXMin(QZoSvgNode *node) override;
    double getXMax(QZoSvgNode *node) override;
    double getYMin(QZoSvgNode *node) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void applyIntAttributes(bool flag) override;
    void initAttributes() override;
    QByteArray getIntPropExtra() override;
    void rebuildPath() override;
    QString percent() override;

private:
    bool m_bFacingRight = true;
    qint32 m_nSavedDirection = 0;
};

// The lens symbols: convex (602) and concave (605).
class LABRIG_EXPORT CLensSymbol : public CSVGBase
{
public:
    CLensSymbol(CSVGObj *owner, bool convex);
    QString getSVG() override;
    int svgTypeId() const override { return m_bConvex ? 602 : 605; }
    QString getPropName(int id) override;

private:
    bool m_bConvex;
};

class LABRIG_EXPORT CLensRaisedImage : public CLensSymbol
{
public:
    explicit CLensRaisedImage(CSVGObj *owner) : CLensSymbol(owner, true) {}
};

class LABRIG_EXPORT CLensConcaveImage : public CLensSymbol
{
public:
    explicit CLensConcaveImage(CSVGObj *owner) : CLensSymbol(owner, false) {}
};
