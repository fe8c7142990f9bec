#include "canvas/ZoToolController.h"

CZoToolController::CZoToolController(QObject *parent)
    : QObject(parent)
{
}

int CZoToolController::getToolType() const
{
    return m_toolType;
}

void CZoToolController::setToolType(int tooltype, const QVariantMap &params, bool)
{
    m_params = params;
    if (tooltype == m_toolType)
        return;
    m_toolType = tooltype;
    emit toolTypeChanged();
}

QVariantMap CZoToolController::getToolParams() const
{
    return m_params;
}
