#pragma once

#include <framework/BaseObject.h>

#include <QByteArray>
#include <QRectF>
#include <QSizeF>

// The page's slice object: it covers the whole page and will hold the slices
// cut from it. For now it only keeps its two visibility switches (all slices,
// automatic slices) and the canvas it covers; it holds no slices and draws
// nothing, so scaling and fitting only follow the canvas.
//
// Seam `CZoSliceObj`, for slicing: keeps its two visibility switches and the canvas it covers
// (`scaleSlices`, `adjustSlicesToCanvas`, `serializeSlices` follow page-size changes); holds no
// slices and draws nothing.
class CZoSliceObj : public CBaseObject
{
    Q_OBJECT

public:
    explicit CZoSliceObj(int kind = 0, bool isNew = false, QGraphicsItem *parent = nullptr);

    void Release() override;

    bool getAllSliceVisible() const { return m_allSliceVisible; }
    void setAllSliceVisible(bool visible);
    bool getAutoSliceVisible() const { return m_autoSliceVisible; }
    void setAutoSliceVisible(bool visible);

    // The canvas the slices are laid on.
    QSizeF canvasSize() const { return m_canvas; }
    // The page took a new size: the slices follow it.
    void scaleSlices(const QSizeF &canvas);
    // The page's area moved or changed size (a crop or a canvas change).
    void adjustSlicesToCanvas(bool keep, const QRectF &canvas);
    // Writes (read false) or reads back (read true) the slice state; a buffer
    // that does not read leaves the state as it is and answers false.
    bool serializeSlices(QByteArray &bytes, bool read);

private:
    QSizeF m_canvas;
    bool m_allSliceVisible = false;
    bool m_autoSliceVisible = true;
};
