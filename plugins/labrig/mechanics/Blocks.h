#pragma once

#include "plugins/labrig/base/Attribute.h"

#include <QColor>
#include <QVector>

// Base of the shaped blocks: the outline "path" is the block's rectangle less
// hidden cut shapes, filled when switched on. The handles' settings are
// percentages of their ranges; the class says which control each one moves.
class LABRIG_EXPORT CShapedBlock : public CBasic
{
public:
    static constexpr int kFilled = 5100;
    static constexpr int kFillColour = 5101;

    explicit CShapedBlock(CSVGObj *owner);

    QString getPropName(int id) override;
    bool GetSettingArray(QJsonArray &out) override;
    bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo) override;
    bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo) override;
    void initAttributes() override;
    void applyColorAttributes(bool flag) override;
    void applyBoolAttributes(bool flag) override;

    virtual void notifySetting(int index);
    double getControlValue(int index);
    void setControlValue(int index, double value);

    void applyFill();
    void rebuildPath();

protected:
    // One position setting: its id, label, control, axis, whether a panel move
    // fits the canvas, and whether its value reads the other way round.
    struct Setting
    {
        QString id;
        QString labelKey;
        int control;
        bool horizontal;
        bool fit;
        bool inverted;
    };
    virtual QVector<Setting> settings() const = 0;
    // The outline: the block less the cut shapes.
    virtual QPainterPath outline() = 0;
    // The construction shapes, hidden.
    virtual QStringList shapes() const = 0;
    QString settingValue(int index);
    // After a move of control k (1-based): its own setting unless moved by
    // code, then the one whose range the move changed (-1: none).
    void notifyMoved(int own, int dependent);
    int controlNumber(QZoSvgNode *control) const;
    QRectF rectOf(const QString &id) const;

    bool m_bFilled = true;
    QColor m_fillColor;
    bool m_bSettingByCode = false;
    bool m_snapshotFilled = true;
    QColor m_snapshotColour;
    QVector<double> m_snapshot;
};

// The block with a circular groove (112): control 1 the groove's depth,
// control 2 the block's thickness.
class LABRIG_EXPORT CircularGroove : public CShapedBlock
{
public:
    explicit CircularGroove(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 112; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void getContentBounds(QPointF &min, QPointF &max) override;

protected:
    QVector<Setting> settings() const override;
    QPainterPath outline() override;
    QStringList shapes() const override;
};

// The block with a rectangular notch (113): control 1 the notch's depth,
// control 2 the thickness, control 3 the notch's half width, control 4 the
// block's half length.
class LABRIG_EXPORT CIndentation : public CShapedBlock
{
public:
    explicit CIndentation(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 113; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void getContentBounds(QPointF &min, QPointF &max) override;

protected:
    QVector<Setting> settings() const override;
    QPainterPath outline() override;
    QStringList shapes() const override;
};

// The block with a curved ramp (114): control 1 the ramp's depth, control 2
// the thickness, control 3 the length.
class LABRIG_EXPORT CSkateboard : public CShapedBlock
{
public:
    explicit CSkateboard(CSVGObj *owner);

    QString getSVG() override;
    int svgTypeId() const override { return 114; }
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override;
    using CSVGBase::updateSVG;
    void onSVGLoaded(bool bLoad, bool bLoaded) override;
    void onRecordLoaded() override;
    void getContentBounds(QPointF &min, QPointF &max) override;

protected:
    QVector<Setting> settings() const override;
    QPainterPath outline() override;
    QStringList shapes() const override;

private:
    double m_dThickness = 110;
};
