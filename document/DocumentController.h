#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

class IDocument;
class IDocumentMessageHost;
class IDocumentViewHost;
class IDocumentWindowHost;
class IKvPage;
class QGraphicsScene;
class QImageEx;

// The pages of the current document and the documents made from PDF and EPS
// pictures. The window forwards its page members here and answers the
// controller through the host interfaces, which outlive it.
class CDocumentController : public QObject
{
    Q_OBJECT

public:
    CDocumentController(IDocumentWindowHost &window, IDocumentViewHost &view, IDocumentMessageHost &messages,
                        QObject *parent = nullptr);

    // ---- PDF and EPS pictures ----
    // A new document holding the picture (owned by the call), named after the
    // EPS file being opened; a document already open from that file is shown.
    void insertEpsImage(QImageEx *image, const QString &width, const QString &height, const QString &resolution,
                        int model);
    void insertEpsObject(const QString &path, bool success, const QString &name, QImageEx *image);
    // The EPS file being opened (insertEpsImage names its document after it).
    QString epsFilePath() const { return m_epsFilePath; }
    void setEpsFilePath(const QString &path) { m_epsFilePath = path; }

    // ---- pages ----
    // A blank page at index (else after the last), keeping the document's resolution.
    void insertPage(int index);
    void deletePage(int index);

    // ---- accessors ----
    IDocument *currentDocument();
    // 1-based; 1 without a document.
    int currentPageIndex();
    QImageEx currentImage();
    // The current page's scene, size and a thumbnail of at most 250 x 150.
    void multiPageListOf(QGraphicsScene **scene, QImage &thumbnail, QSizeF &size);

    // Fits a page into the sides a new document may have, keeping its ratio.
    static void clampPageSize(int &width, int &height);

private:
    IDocumentWindowHost &m_window;
    IDocumentViewHost &m_view;
    IDocumentMessageHost &m_messages;
    QString m_epsFilePath;
};
