#include "web/ZoBuryingPointController.h"

namespace {
CZoBuryingPointController *s_instance = nullptr;
}

CZoBuryingPointController *CZoBuryingPointController::GetInstance()
{
    if (!s_instance)
        s_instance = new CZoBuryingPointController;
    return s_instance;
}

CZoBuryingPointController *CZoBuryingPointController::existingInstance()
{
    return s_instance;
}

void CZoBuryingPointController::ReleaseInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

CZoBuryingPointController::CZoBuryingPointController()
{
    m_thread.setObjectName(QStringLiteral("usage events"));
    m_thread.start();
}

CZoBuryingPointController::~CZoBuryingPointController()
{
    stopThread();
}

void CZoBuryingPointController::stopThread()
{
    m_thread.quit();
    m_thread.wait();
}

bool CZoBuryingPointController::isThreadRunning() const
{
    return m_thread.isRunning();
}
