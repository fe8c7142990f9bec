#include "formats/OpenPdfController.h"

COpenPdfController::COpenPdfController(QObject *parent)
    : QObject(parent)
{
}
