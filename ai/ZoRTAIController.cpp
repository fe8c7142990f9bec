#include "ai/ZoRTAIController.h"

CZoRTAIController::CZoRTAIController(QObject *parent)
    : QObject(parent)
{
}

bool CZoRTAIController::isRTAIStarted() const
{
    return m_started;
}

void CZoRTAIController::resizeWindowUpLargeWindow(bool bUp)
{
    if (m_started)
        emit notifyUpLargeWindow(bUp);
}
