#include "slicing/SlicingController.h"

#include "util/KVLog.h"

CSlicingController::CSlicingController(QObject *parent)
    : QObject(parent)
{
}

void CSlicingController::showExportSlicingDialog()
{
    writeLog(QStringLiteral("showExportSlicingDialog: slice export is not available yet"));
}
