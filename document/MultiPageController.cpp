#include "document/MultiPageController.h"

CMultiPageController::CMultiPageController(QObject *parent)
    : QObject(parent)
{
}
