#include "ui/DrawPanel.h"

#include "util/KVAppSetting.h"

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
    // The window writes the switch and the page in force with every layout.
    const QVariantMap layout = CKVAppSetting::GetInstance()->getLayoutState();
    if (!layout.value(QStringLiteral("showRuler")).toBool())
        return false;
    const QVariant page = layout.value(QStringLiteral("pageName"));
    return !page.isValid() || page.toString() == QLatin1String("KvImageCombine");
}

int CDrawPanel::rulerThickness() const
{
    return 0;
}
