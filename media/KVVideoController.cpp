#include "media/KVVideoController.h"

CKVVideoController::CKVVideoController(QObject *parent)
    : QObject(parent)
{
}
