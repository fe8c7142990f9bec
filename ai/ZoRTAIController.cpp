#include "ai/ZoRTAIController.h"

#include "ai/AITaskScheduler.h"

CZoRTAIController::CZoRTAIController(QObject *parent)
    : QObject(parent)
    , m_scheduler(new CAITaskScheduler(this))
{
}

CAITaskScheduler *CZoRTAIController::getAITaskScheduler() const
{
    return m_scheduler;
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

bool CZoRTAIController::getLargeWindowShow() const
{
    return false;
}

void CZoRTAIController::showHideAigcAllDialg(bool, bool, bool)
{
}

void CZoRTAIController::shoHideDocAigcDialog(IDocument *, IDocument *, bool)
{
}
