#pragma once

#include <QGraphicsView>
#include <QVariantMap>

class CKVRootObject;
class IDocument;
class IKvPage;

// The canvas view of one document. Input routing, decorations and zoom come
// with the canvas; so far the view shows the page it is bound to.
class CKVGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit CKVGraphicsView(IDocument *document, QWidget *parent = nullptr);

    IDocument *document() const { return m_document; }
    IKvPage *getPage() const { return m_page; }
    // Shows the page's scene (null shows nothing).
    void setPage(IKvPage *page);
    // The size and position readout of the selected object (not shown yet).
    void updateInfoLabel(CKVRootObject *obj, const QVariantMap &docInfo);

private:
    IDocument *m_document;
    IKvPage *m_page = nullptr;
};
