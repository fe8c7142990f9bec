#pragma once

#include <framework/BaseObject.h>

// The page's slice object: it covers the whole page and will hold the slices
// cut from it. For now it only keeps its two visibility switches (all slices,
// automatic slices); it holds no slices and draws nothing.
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

private:
    bool m_allSliceVisible = false;
    bool m_autoSliceVisible = true;
};
