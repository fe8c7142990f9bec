#include "ui/MouseCatcher.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QCursor>
#include <QGraphicsView>

MouseCatcher::MouseCatcher(QWidget *owner)
    : QWidget(owner)
    , m_view(qobject_cast<QGraphicsView *>(owner))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setContextMenuPolicy(Qt::NoContextMenu);
    hide();
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (IKvPage *page = document ? document->getCurrentPage() : nullptr)
        page->notifyColorPickStart();
}

QColor MouseCatcher::getColor() const
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!m_view || !page || m_view->scene() != page->getScene())
        return QColor();
    const QPoint viewportPos = m_view->viewport()->mapFromGlobal(m_followed ? m_globalPos : QCursor::pos());
    if (!m_view->viewport()->rect().contains(viewportPos))
        return QColor();
    return page->getColorAt(m_view->mapToScene(viewportPos).toPoint());
}

void MouseCatcher::followCursor(const QPoint &globalPos)
{
    m_globalPos = globalPos;
    m_followed = true;
}
