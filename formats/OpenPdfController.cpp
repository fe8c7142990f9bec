#include "formats/OpenPdfController.h"

#include "ui/ObjectListModel.h"

COpenPdfController::COpenPdfController(QObject *parent)
    : QObject(parent)
    , m_viewModel(new CObjectListModel(this))
{
    m_viewModel->initRoles(QStringLiteral("selected_flag"));
}
