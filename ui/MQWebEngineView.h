#pragma once

#include <QUrl>
#include <QWebEngineView>

// The web view of the partner platform's pages. Links that ask for a new
// window open in this view, and files dragged from the desktop are opened as
// documents (when the view is told to) instead of reaching the page.
class MQWebEngineView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit MQWebEngineView(QWidget *parent = nullptr, bool openDroppedFiles = true);

    // The link under the pointer as last reported, or the page after the last navigation.
    QUrl linkUrl() const { return m_linkUrl; }

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool m_openDroppedFiles;
    QUrl m_linkUrl;
};
