// The header bar's geometry entries (imaging/GeometryPanelController.h).
#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/GeometryPanelController.h"

bool CKVMainWindow::openGeometryPanel(const QString &name)
{
    return d->geometryPanels->openGeometryPanel(name);
}
