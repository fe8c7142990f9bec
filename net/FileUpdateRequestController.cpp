/*
 * Holds just the constructor, which hands the parent to QObject.
 */
#include "net/FileUpdateRequestController.h"

FileUpdateRequestController::FileUpdateRequestController(QObject *parent)
    : QObject(parent)
{
}
