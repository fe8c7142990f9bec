#include "vpfront/KVAnimatedController.h"

CKVAnimatedController::CKVAnimatedController(QObject *parent)
    : QObject(parent)
{
}
