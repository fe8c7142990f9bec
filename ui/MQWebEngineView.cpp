/*
 * Keeps track of the link under the pointer, so that a request for a new window can load it in
 * this view, and handles files dropped from outside.
 */
#include "ui/MQWebEngineView.h"

#include "ui/WebFileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

MQWebEngineView::MQWebEngineView(QWidget *parent, bool openDroppedFiles)
    : QWebEngineView(parent)
    , m_openDroppedFiles(openDroppedFiles)
{
    // Leaving a link reports an empty address, which clears the stored one.
    connect(page(), &QWebEnginePage::linkHovered, this,
            [this](const QString &url) { m_linkUrl = QUrl(url); });
    connect(page(), &QWebEnginePage::urlChanged, this, [this](const QUrl &url) { m_linkUrl = url; });
}

QWebEngineView *MQWebEngineView::createWindow(QWebEnginePage::WebWindowType)
{
    if (!m_linkUrl.isEmpty())
        load(m_linkUrl);
    // Null means that no window is created; without a stored link the request has no effect.
    return nullptr;
}

void MQWebEngineView::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data && data->hasUrls() && CWebFileDrop::hasLocalFile(data->urls()))
        event->acceptProposedAction();
}

void MQWebEngineView::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void MQWebEngineView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (m_openDroppedFiles && data && data->hasUrls())
        CWebFileDrop::openDroppedFiles(data->urls());
    // The drop is accepted even when opening files is switched off.
    event->acceptProposedAction();
}
