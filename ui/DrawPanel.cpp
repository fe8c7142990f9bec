#include "ui/DrawPanel.h"

CDrawPanel::CDrawPanel(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CDrawPanel::paint(QPainter *)
{
}

void CDrawPanel::setSelectedObject(CKVRootObject *obj)
{
    m_selected = obj;
}

CKVRootObject *CDrawPanel::selectedObject() const
{
    return m_selected;
}

void CDrawPanel::setCursorPos(const QPoint *globalPos)
{
    if (globalPos)
        m_cursorPos = mapFromGlobal(QPointF(*globalPos)).toPoint();
    update();
}

QPoint CDrawPanel::cursorPos() const
{
    return m_cursorPos;
}

bool CDrawPanel::isShowRuler() const
{
    // No ruler is drawn yet, so none takes room from the canvas.
    return false;
}

int CDrawPanel::rulerThickness() const
{
    return 0;
}
