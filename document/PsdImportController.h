#pragma once

#include <QList>
#include <QString>

class CKVRootObject;
class IDocument;
class IKvPage;
class IPsdImportHost;
class QImageEx;
struct PsdLayerData;

// The window's side of a Photoshop import: a page built from a chain of layer
// images a reader decoded (layers, groups, stacking, clipping, guides), one
// text layer as art text, and the finish and cancel steps of an import.
class CPsdImportController
{
public:
    explicit CPsdImportController(IPsdImportHost &host);

    // Takes the chain over (every image is freed); nothing without page or chain.
    void insertPsdFile(IKvPage *page, QImageEx *image, int totalLayers, int canvasWidth, int canvasHeight,
                       const QString &fileName);
    // An art text for a text layer; consumes image. Null when nothing was made.
    CKVRootObject *insertPsdTextLayer(IKvPage *page, PsdLayerData *record, QImageEx *image);
    void insertPsdLayerFinish(const QString &fileName, bool end);
    // Closes the document the running import made, if any is still open, and
    // no other; the image-process page is told the import ended.
    void insertPsdLayerCanceled();
    // The document an import made: the one a cancel may close (null: none).
    void setImportDocument(IDocument *document);

private:
    IPsdImportHost &m_host;
    QString m_importDocumentGuid;
};
