#pragma once

#include <QByteArray>
#include <QString>

class CKVRootObject;

class QImage;

// What the open and load roads ask of the window: its pages and dialogs, the
// tool that is paused while a file opens, and the format loaders: the SVG and
// native-archive loaders live with the window; the PDF, EPS and RAW ones are
// CDocumentLoadController's, which the window's side hands these calls to.
class IDocumentOpenHost
{
public:
    // The window's main page (0 the start page, 1 the edit page, 2-4 other pages).
    virtual int mainPageIndex() = 0;
    virtual void closeDialog(const QString &page) = 0;
    // The start page is shown.
    virtual void showHomePage() = 0;
    // The current canvas view is shown.
    virtual void showCurrentView() = 0;
    // The window's current folder (the folder panel is told).
    virtual void setCurrentFolder(const QString &folder) = 0;
    // The batch view lists folder again with this filter.
    virtual void notifyFolderChanged(const QString &folder, bool forceRefresh, const QString &fileFormat) = 0;
    // The eyedropper stops while a file opens and comes back when it was the tool.
    virtual void pauseStrawTool() = 0;
    virtual void resumeStrawTool() = 0;
    virtual void setToolCursor(const QString &name) = 0;
    // The play range spans every page again (QML is not told).
    virtual void resetPlayRange(int pageCount) = 0;
    // The block programs take the variables and lists of a document just opened.
    virtual void loadDocumentPrograms() = 0;
    // The decoding or loading under way has not been cancelled.
    virtual bool isLoadingGoesOn() = 0;
    // False when the disk is nearly full (warn: the user is told).
    virtual bool checkDiskSpace(bool warn) = 0;
    virtual void showFileErrorMessage(const QString &path, int kind) = 0;

    // The loaders: 0 failed, 1 loaded, 2 finished by the loader itself.
    virtual bool openNativeDocument(const QString &path, int &resultCode) = 0;
    virtual bool openPdfOptions(const QString &path, bool singleMode) = 0;
    virtual int loadPdfDocuments(const QString &path, const QString &objectType) = 0;
    virtual bool insertSinglePdfPage(const QString &path) = 0;
    virtual bool openEpsOptions(const QString &path, bool modeEnable) = 0;
    virtual bool openRawOptions(const QString &path) = 0;
    virtual int loadRawDocument(const QString &path) = 0;
    virtual int loadSvgObject(const QString &path, bool insert, const QString &objectType, const QString &fromType,
                              const QString &baseName) = 0;
    // A picture object goes to the current page (insert) or the new document's
    // page as an inserted picture does; false when it was not placed.
    virtual bool addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi, const QString &path,
                                const QString &baseName) = 0;
    // A Photoshop document as a new document rebuilt from its layers, or
    // (insert) its composite as one picture on the current page; false when
    // nothing came of it (the user was told, or cancelled).
    virtual bool loadPsdFile(const QString &path, bool insert) = 0;

    // The colour checks of a file that opens as a document, by the colour
    // settings (asking the user where they say so): a picture's embedded
    // profile, or the profile a camera RAW import chose. False when the user
    // cancelled: the file does not open. profile becomes what the new document
    // is to carry (empty: none).
    virtual bool checkFileProfile(const QString &path, QByteArray &profile) = 0;
    virtual bool checkRawProfile(const QString &path, const QByteArray &rawProfile, QByteArray &profile) = 0;

protected:
    virtual ~IDocumentOpenHost() = default;
};
