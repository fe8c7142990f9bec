#include "objects/KVEduController.h"

CKVEduController::CKVEduController(QObject *parent)
    : QObject(parent)
{
}
