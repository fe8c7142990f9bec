#include "canvas/ZoToolController.h"

CZoToolController::CZoToolController(QObject *parent)
    : QObject(parent)
{
}

int CZoToolController::getToolType() const
{
    return 0;
}
