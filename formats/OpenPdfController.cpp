#include "formats/OpenPdfController.h"

#include "ui/ObjectListModel.h"
#include "util/KVLog.h"

COpenPdfController::COpenPdfController(QObject *parent)
    : QObject(parent)
    , m_viewModel(new CObjectListModel(this))
{
    m_viewModel->initRoles(QStringLiteral("selected_flag"));
}

COpenPdfController::~COpenPdfController() = default;

bool COpenPdfController::isAvailable() const
{
    return false;
}

bool COpenPdfController::openPdfFile(const QString &path)
{
    writeLog(QStringLiteral("PDF pages of ") + path + QStringLiteral(" cannot be read yet"));
    return false;
}

QString COpenPdfController::getFileName() const
{
    return m_params.value(QStringLiteral("pdf_name")).toString();
}

int COpenPdfController::getDpi() const
{
    return m_params.value(QStringLiteral("pdf_dpi")).toInt();
}

void COpenPdfController::setParam(const QString &key, const QVariant &value)
{
    m_params.insert(key, value);
}

QList<int> COpenPdfController::getSelectIndexList() const
{
    return m_selected;
}

void COpenPdfController::setSelectIndexList(const QList<int> &indices)
{
    m_selected = indices;
}

QImageEx COpenPdfController::getOpenPdfImage(int)
{
    return QImageEx();
}

QImageEx COpenPdfController::getOpenPdfSingleImage(int)
{
    return QImageEx();
}

void COpenPdfController::pdfViewModelClear()
{
    m_viewModel->clear();
    m_params.clear();
    m_selected.clear();
}
