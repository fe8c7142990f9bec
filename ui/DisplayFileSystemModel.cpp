#include "ui/DisplayFileSystemModel.h"

DisplayFileSystemModel::DisplayFileSystemModel(QObject *parent)
    : QFileSystemModel(parent)
{
}
