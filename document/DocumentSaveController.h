#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>

class IDocument;
class IDocumentFormatHost;
class IDocumentMessageHost;
class IDocumentViewHost;
class IDocumentWindowHost;

// Saving and exporting documents: Save and Save As of the header bar and the
// shortcuts, the choice between writing in place and asking for a name, the
// save-file dialog with its type list, the writer every save road ends in,
// the JPEG options page, the report after a write, and the pictures of the
// selection and the page for export, printing, sharing and the web pages.
class CDocumentSaveController : public QObject
{
    Q_OBJECT

public:
    CDocumentSaveController(IDocumentWindowHost &window, IDocumentViewHost &view, IDocumentMessageHost &messages,
                            IDocumentFormatHost &formats, QObject *parent = nullptr);

    // ---- the main road ----
    // document null: the current one.
    bool doSaveDocument(IDocument *document);
    bool doSaveAsDocument();
    // The current page as the edited costume's picture; the document counts as saved.
    void saveEditedCostume(IDocument *document);
    void doSaveDocumentForAsynImp(const QString &path, IDocument *document);
    bool saveDocumentBody(IDocument *document);
    bool saveDocumentImpl(IDocument *document);
    // How the document is saved: 0 ask for a name, 1 JPEG options, 2 native
    // in place, 3 ask (import-only type), 4 in place, 5 ask (layers to keep);
    // -1 without a document. path receives the document's path.
    int classifySaveTarget(QString &path, IDocument *document);
    // More than one layer, or one that only a layered type keeps.
    bool documentNeedsLayers(IDocument *document);
    // Block programs (or their variables and lists) on the document, a page or an object.
    static bool documentHasPrograms(IDocument *document);
    // Only the native types keep all of it: layers or block programs.
    bool documentNeedsNativeType(IDocument *document);
    // Writing a document into a type that drops its layers or programs asks
    // first; true when nothing is lost or the user agrees.
    bool confirmLossyTarget(const QString &fixed, IDocument *document);
    // Whether a save filter offers this type at all; the writer refuses the rest.
    bool isWritableSuffix(const QString &suffix);
    bool askSaveFileName(bool withAllTypes, bool saveAs, QString &path, IDocument *document);
    // The name the dialog's type changed may exist: the user is asked again.
    bool confirmFixedName(const QString &chosen, const QString &fixed);
    // The target can be written; the user is told otherwise.
    bool probeWritableTarget(const QString &fixed);
    bool showJpegOptionsDialog(const QString &pageData, IDocument *document);
    void reportSaveResult(const QString &path, bool ok, IDocument *document);

    // ---- the type-based road ----
    void saveDocument(bool isSave);
    void saveAsDocument();
    bool saveByFileType();
    bool saveAsByFileType();
    void doMenuSaveAsFile(bool isSave, bool isSingleLayer, bool saveTitle);
    static QString getDefaultFileName();
    QString getAppSaveDir();
    void setAppSaveDir(const QString &filePath);

    // ---- writing files ----
    bool writeDocumentFile(const QString &path, IDocument *document);
    // The JPEG options page's writer; fileSizeOnly: the size estimate only
    // (updateJpegFileSize), the target untouched.
    bool saveToJpgFile(const QString &path, int quality, bool baseLineOptimized, bool progressive,
                       bool fileSizeOnly);
    int jpegQuality() const { return m_jpegQuality; }

    // ---- export ----
    // Writes a copy of the current document under a name the user chooses;
    // the document keeps its own file, name, type and unsaved state.
    bool exportDocumentCopy();
    void doMenuSaveAsImageFile();
    void menuSaveAsImageFile(const QString &filePath);
    void doMenuSaveAsSVGFile();
    QString saveFileForPrint(int maxWidth, int maxHeight);
    QString saveFileForShare();
    QString createPngFile(const QString &folderName);
    static void saveImageFile(const QString &folder, const QString &fileName, const QByteArray &content);
    static void removeCompanionPng(const QString &path);
    QVariantMap imageScalingSave(const QString &filePath);

signals:
    void updateJpegFileSize(int fileSize);
    void notifyPrintImgSaved(const QString &filePath, double scaleValue);
    void notifyShareImgSaved(const QString &filePath);
    void imageRecChanged(int progress);

private:
    IDocument *currentDocument();

    IDocumentWindowHost &m_window;
    IDocumentViewHost &m_view;
    IDocumentMessageHost &m_messages;
    IDocumentFormatHost &m_formats;

    int m_jpegQuality = 100;
    bool m_jpegOptimized = false;
    bool m_jpegProgressive = false;
    // The document the JPEG options page writes; checked against the open
    // documents before use.
    IDocument *m_jpegDialogDocument = nullptr;
    bool m_jpegWriteOk = false;
    // The last write's failure was already told to the user.
    bool m_failureTold = false;
    // The last reported save succeeded (the type-based road reads it after its dialog).
    bool m_lastSaveOk = false;
};
