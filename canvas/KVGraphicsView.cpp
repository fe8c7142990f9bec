#include "canvas/KVGraphicsView.h"

#include <framework/IKvPage.h>

CKVGraphicsView::CKVGraphicsView(IDocument *document, QWidget *parent)
    : QGraphicsView(parent)
    , m_document(document)
{
}

void CKVGraphicsView::setPage(IKvPage *page)
{
    m_page = page;
    setScene(page ? page->getScene() : nullptr);
}

void CKVGraphicsView::updateInfoLabel(CKVRootObject *, const QVariantMap &)
{
}
