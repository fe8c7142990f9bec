#include "document/MultiPageController.h"

#include "ui/ObjectListModel.h"

CMultiPageController::CMultiPageController(QObject *parent)
    : QObject(parent)
    , m_pages(new CObjectListModel(this))
    , m_selectedPages(new CObjectListModel(this))
{
}

CObjectListModel *CMultiPageController::getMultiPageModel() const
{
    return m_pages;
}

CObjectListModel *CMultiPageController::getMultiPageSelectedModel() const
{
    return m_selectedPages;
}
