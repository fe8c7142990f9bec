#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>

// The bar magnet (504): a box in oblique view, its north half left and its
// south half right; "control_1" sets its thickness, "control_2" its length.
class LABRIG_EXPORT CBarMagnet : public CAttribute
{
public:
    static constexpr int kNorth = 5100;
    static constexpr int kSouth = 5101;

    explicit CBarMagnet(CSVGObj *owner);
    ~CBarMagnet() override;

    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    bool loadSVG(bool bLoad) override;
    QString getSVG() override;
    int svgTypeId() const override { return 504; }
    void updateOutlineRegion() override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void applyColorAttributes(bool flag) override;
    void initAttributes() override;

    // 0 the length ("control_2" x), 1 the thickness ("control_1" y).
    virtual void notifySetting(int index);
    double getControlValue(int index);
    void setControlValue(int index, double value);

private:
    QString percent(int index);
    void rebuildFace(const QString &face, const QString &corners);
    void paintPoles(const QColor &north, const QColor &south);

    QColor m_clrSavedNorth;
    QColor m_clrSavedSouth;
    double m_dSavedLength = 0;
    double m_dSavedThickness = 0;
    bool m_bSettingByCode = false;
};

// The U-shaped magnet (505): two mirror halves about x = 0; "control_1" the
// arms' ends, "control_2" the inner and "control_3" the outer edge of the
// south arm.
class LABRIG_EXPORT CUtypeMagnet : public CBasic
{
public:
    static constexpr int kNorth = 5100;
    static constexpr int kSouth = 5101;

    explicit CUtypeMagnet(CSVGObj *owner);
    ~CUtypeMagnet() override;

    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    QString getSVG() override;
    int svgTypeId() const override { return 505; }
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void applyColorAttributes(bool flag) override;
    void initAttributes() override;

    // 0 the width ("control_3" x), 1 the length ("control_1" y, inverted),
    // 2 the arms' thickness ("control_2" x, inverted).
    virtual void notifySetting(int index);
    double getControlValue(int index);
    void setControlValue(int index, double value);

    // A half's outline: the north one (sign -1) or the south one (sign 1).
    static QString halfPath(double sign, double w, double g, double t, double a, double y0);

private:
    QString percent(int index);
    void rebuildPaths();

    QColor m_clrSavedNorth;
    QColor m_clrSavedSouth;
    double m_dSavedWidth = 0;
    double m_dSavedLength = 0;
    double m_dSavedGap = 0;
    bool m_bSettingByCode = false;
};
