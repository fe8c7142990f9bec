/*
 * Keeps the page panel's rows and passes the panel's wishes on. A move changes the rows here and
 * is then announced, a deletion is only announced, and a copy is made on the current document
 * directly. The rows are filled from outside through appendPage and clearPages, and selectPage
 * relies on them being there.
 */
#include "document/MultiPageController.h"

#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

namespace {

const char kRoles[] = "page_no,aspect_ratio";

} // namespace

CMultiPageController::CMultiPageController(QObject *parent)
    : QObject(parent)
    , m_pages(new CObjectListModel(this))
    , m_selectedPages(new CObjectListModel(this))
{
    m_pages->initRoles(QLatin1String(kRoles));
    m_selectedPages->initRoles(QLatin1String(kRoles));
}

CObjectListModel *CMultiPageController::getMultiPageModel() const
{
    return m_pages;
}

CObjectListModel *CMultiPageController::getMultiPageSelectedModel() const
{
    return m_selectedPages;
}

void CMultiPageController::movePage(int from, int to)
{
    const int rows = m_pages->length();
    // to may equal rows, which is the slot behind the last page.
    if (from < 0 || from >= rows || to < 0 || to > rows)
        return;
    // Taking the row out moves the later slots up by one: from 1 with to 3 ends at row 2. A to of
    // from or from + 1 leaves the page where it is, so nothing is announced.
    const int final = to > from ? to - 1 : to;
    if (final == from)
        return;
    m_pages->move(from, final, 1);
    // Rows keep their place in the list; their numbers follow it.
    for (int i = 0; i < rows; ++i)
        m_pages->setProperty(i, QStringLiteral("page_no"), i);
    emit movePageRequested(from, final);
}

void CMultiPageController::deletePage(int index)
{
    if (m_pages->length() == 1)
        return;
    emit deletePageRequested(index);
}

void CMultiPageController::copyPage(int index)
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getPage(index) : nullptr;
    IKvPage *copy = page ? document->duplicatePage(page) : nullptr;
    if (!copy)
        return;
    if (document->insertPage(index, copy))
        emit pageCopied(index);
}

void CMultiPageController::playPage(int index)
{
    // The last argument is a row index, so 5 rows give 4.
    emit playPageRequested(index, m_pages->length() - 1);
}

void CMultiPageController::gotoPage(int index)
{
    emit gotoPageRequested(index);
}

void CMultiPageController::appendPage(int pageIndex, double aspectRatio)
{
    m_pages->append(QVariantMap{{QStringLiteral("page_no"), pageIndex}, {QStringLiteral("aspect_ratio"), aspectRatio}});
}

void CMultiPageController::clearPages()
{
    m_pages->clear();
}

void CMultiPageController::selectPage(int pageIndex)
{
    // Cleared before the range check, so an index outside the rows leaves no page selected.
    m_selectedPages->clear();
    if (pageIndex >= 0 && pageIndex < m_pages->length())
        m_selectedPages->append(m_pages->get(pageIndex));
}

void CMultiPageController::setAspectRatio(int pageIndex, double ratio)
{
    if (pageIndex >= 0 && pageIndex < m_pages->length())
        m_pages->setProperty(pageIndex, QStringLiteral("aspect_ratio"), ratio);
}
