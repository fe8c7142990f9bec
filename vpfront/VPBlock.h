#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>

// The outline of one block of the code area and the palettes: a stack block
// with its top notch and bottom tab, a hat, a cap, a block with one or two
// mouths, a hexagonal condition or a rounded reporter. The block items take
// presses only where `contains` finds the point inside the outline.
class CVPBlock : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(int blockType READ blockType WRITE setBlockType NOTIFY blockTypeChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(double penWidth READ penWidth WRITE setPenWidth)
    Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor NOTIFY bgColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(double buckleDeep READ buckleDeep WRITE setBuckleDeep)
    Q_PROPERTY(double embraceLeftWidth READ embraceLeftWidth WRITE setEmbraceLeftWidth)
    Q_PROPERTY(double embraceTopHeight READ embraceTopHeight WRITE setEmbraceTopHeight NOTIFY embraceTopHeightChanged)
    Q_PROPERTY(double embraceBottomHeight READ embraceBottomHeight WRITE setEmbraceBottomHeight
                   NOTIFY embraceBottomHeightChanged)
    Q_PROPERTY(double embraceSecondHeight READ embraceSecondHeight WRITE setEmbraceSecondHeight)
    Q_PROPERTY(bool embraceBuckle READ embraceBuckle WRITE setEmbraceBuckle)
    Q_PROPERTY(bool embrace2Buckle READ embrace2Buckle WRITE setEmbrace2Buckle)
    Q_PROPERTY(bool extraType READ extraType WRITE setExtraType)
    Q_PROPERTY(bool blockHighLight READ blockHighLight WRITE setBlockHighLight)
    Q_PROPERTY(bool blockEnabled READ blockEnabled WRITE setBlockEnabled NOTIFY blockEnabledChanged)

public:
    // What an outline is made of; wr and hr are the screen's width and height ratios.
    struct Shape
    {
        int blockType = 0;
        double penWidth = 1.0;
        double cornerRadius = 0;
        double buckleDeep = 0;
        double embraceLeftWidth = 0;
        double embraceTopHeight = 0;
        double embraceBottomHeight = 0;
        double embraceSecondHeight = 0;
        bool embraceBuckle = true;
        bool embrace2Buckle = true;
        bool extraType = false;
        double wr = 1.0;
        double hr = 1.0;
    };
    static QPainterPath outline(const Shape &shape, double width, double height);
    // The lattice drawn over a disabled block, clipped to its outline.
    static QPainterPath hatch(const QPainterPath &outline);

    explicit CVPBlock(QQuickItem *parent = nullptr);
    ~CVPBlock() override;

    int blockType() const { return m_shape.blockType; }
    void setBlockType(int type);
    double cornerRadius() const { return m_shape.cornerRadius; }
    void setCornerRadius(double radius) { m_shape.cornerRadius = radius; }
    double penWidth() const { return m_shape.penWidth; }
    void setPenWidth(double width);
    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor &colour);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &colour) { m_borderColor = colour; }
    double buckleDeep() const { return m_shape.buckleDeep; }
    void setBuckleDeep(double deep) { m_shape.buckleDeep = deep; }
    double embraceLeftWidth() const { return m_shape.embraceLeftWidth; }
    void setEmbraceLeftWidth(double width) { m_shape.embraceLeftWidth = width; }
    double embraceTopHeight() const { return m_shape.embraceTopHeight; }
    void setEmbraceTopHeight(double height);
    double embraceBottomHeight() const { return m_shape.embraceBottomHeight; }
    void setEmbraceBottomHeight(double height);
    double embraceSecondHeight() const { return m_shape.embraceSecondHeight; }
    void setEmbraceSecondHeight(double height) { m_shape.embraceSecondHeight = height; }
    bool embraceBuckle() const { return m_shape.embraceBuckle; }
    void setEmbraceBuckle(bool buckle);
    bool embrace2Buckle() const { return m_shape.embrace2Buckle; }
    void setEmbrace2Buckle(bool buckle);
    bool extraType() const { return m_shape.extraType; }
    void setExtraType(bool extra) { m_shape.extraType = extra; }
    bool blockHighLight() const { return m_highLight; }
    void setBlockHighLight(bool highLight);
    bool blockEnabled() const { return m_enabled; }
    void setBlockEnabled(bool enabled);

    Q_INVOKABLE bool contains(const QPointF &point) const override;
    void paint(QPainter *painter) override;
    // The stored outline (empty until the first geometry change).
    const QPainterPath &shapePath() const { return m_path; }

signals:
    void blockTypeChanged();
    void embraceTopHeightChanged();
    void embraceBottomHeightChanged();
    void blockEnabledChanged();
    void bgColorChanged();

protected:
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void rebuild(double width, double height);

    Shape m_shape;
    QColor m_bgColor;
    QColor m_borderColor;
    bool m_highLight = false;
    bool m_enabled = true;
    QPainterPath m_path;
};
