#include "slicing/SlicingController.h"

#include "app/KVLog.h"

CSlicingController::CSlicingController(QObject *parent)
    : QObject(parent)
{
}

void CSlicingController::showExportSlicingDialog()
{
    writeLog(QStringLiteral("showExportSlicingDialog: slice export is not available yet"));
}
