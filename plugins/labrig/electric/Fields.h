#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QStringList>

// Base of the two fields: a region sized by its corner "control_1", a
// direction chosen by attribute 5100, the width and height as percentages.
class LABRIG_EXPORT CCornerField : public CBasic
{
public:
    static constexpr int kDirection = 5100;

    CCornerField(CSVGObj *owner, const QString &directionId, const QStringList &directionKeys);

    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;

    // 0 the width, 1 the height.
    virtual void notifySetting(int axis);
    double getControlValue(int axis);
    void setControlValue(int axis, double v);

protected:
    // The user's drag of the corner by (dx, dy) is reported axis by axis.
    void reportDrag(double dx, double dy);

    bool m_bSettingByCode = false;

private:
    QString m_strDirectionId;
    QStringList m_directionKeys;
    qint32 m_nSavedDirection = 1;
    double m_dSavedX = 0;
    double m_dSavedY = 0;
};

// The magnetic field (506): a region filled with a grid of crosses (into the
// page) or dots (out of it), one every 20 units; its corner control resizes
// the region. Symbols are named "<kind>_<row>_<column>", kind "path" for
// crosses and "line" for dots; shrinking hides them, growing shows or clones them.
class LABRIG_EXPORT CMagneticfield : public CCornerField
{
public:
    explicit CMagneticfield(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 506; }
    QString getPropName(int id) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void getContentBounds(QPointF &min, QPointF &max) override;
    void applyIntAttributes(bool flag) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void initAttributes() override;
    QByteArray getIntPropExtra() override;

    void rebuildGrid(bool crosses);
    void showSymbolKind(bool crosses);
    int columns(bool crosses) const { return crosses ? m_nCrossCols : m_nDotCols; }
    int rows(bool crosses) const { return crosses ? m_nCrossRows : m_nDotRows; }

private:
    int m_nCrossCols = 2;
    int m_nDotCols = 2;
    int m_nCrossRows = 1;
    int m_nDotRows = 1;
    bool m_bCrosses = true;
};

// The electric field (507): two plates with field lines between them, one
// every 20 units, their heads down ("line_<part>_<column>") or up
// ("upline_..."), "+" and "-" at the plates.
class LABRIG_EXPORT CElectricfield : public CCornerField
{
public:
    explicit CElectricfield(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 507; }
    QString getPropName(int id) override;
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void getContentBounds(QPointF &min, QPointF &max) override;
    void applyIntAttributes(bool flag) override;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void initAttributes() override;
    QByteArray getIntPropExtra() override;

    void rebuildColumns(bool down);
    void stretchLines(double dy);
    void applyDirection();
    int columns(bool down) const { return down ? m_nDownCols : m_nUpCols; }

private:
    int m_nDownCols = 2;
    int m_nUpCols = 2;
    bool m_bPointsDown = false;
};
