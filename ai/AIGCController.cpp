#include "ai/AIGCController.h"

CAIGCController::CAIGCController(QObject *parent)
    : QObject(parent)
{
}
