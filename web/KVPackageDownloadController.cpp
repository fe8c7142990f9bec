#include "web/KVPackageDownloadController.h"

CKVPackageDownloadController::CKVPackageDownloadController(QObject *parent)
    : QObject(parent)
{
}
