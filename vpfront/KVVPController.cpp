#include "vpfront/KVVPController.h"

CKVVPController::CKVVPController(QObject *parent)
    : QObject(parent)
{
}

void CKVVPController::stopVPProgram(bool)
{
}
