#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IDocument;
class IKvPage;
struct PsdTextLayerData;

// What the Photoshop import asks of the main window: its boxes and progress
// page, the current page, the steps around a new document, the guides and
// slices of the canvas, and the object creators of other subsystems.
class IPsdLoaderHost
{
public:
    // The information box and the question box (answers 0 Yes, 1 No, 2 Cancel).
    virtual void showInformationBox(const QString &info) = 0;
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;
    // The progress page of this kind; waitDialogResult runs a nested event loop
    // until the page closes and answers its result ("cancel" when cancelled).
    virtual void showProgressDialog(int kind) = 0;
    virtual QString waitDialogResult(const QString &qmlName) = 0;
    // The window's progress notification: type 1 raises the percentage, 2 ends
    // the progress display (which closes the progress page).
    virtual void notifyProgress(int param, int percent, int type) = 0;

    virtual IKvPage *getCurrentPage() = 0;
    // A new empty document, current, with its view shown.
    virtual void createDocument() = 0;
    virtual void afterLoadImage(const QString &path) = 0;
    virtual void changeViewZoom(int step, bool fromToolbar) = 0;
    // A temporary file the window deletes later.
    virtual void addTempFile(const QString &path) = 0;
    // The import ended: the document is finished (end: the last call) ...
    virtual void insertPsdLayerFinish(const QString &path, bool end) = 0;
    // ... or cancelled: created, when not null, is the document the import
    // made; it is closed without a question and no other document is touched.
    virtual void insertPsdLayerCanceled(IDocument *created) = 0;
    // A side outside 350..2048 is brought into it, the aspect ratio kept.
    virtual void clampPageSize(int &width, int &height) = 0;
    virtual void updateDocSize(int width, int height, bool keepZoom) = 0;
    virtual void setDocInfo(const QVariantMap &values) = 0;
    virtual void setWindowTitle(const QString &title) = 0;
    virtual void showCanvasAdjustedMessage() = 0;
    virtual int addRulerGuide(int direction, int position, int unit) = 0;
    // The profile the last colour check settled (empty: none).
    virtual QByteArray lastIccData() = 0;

    // Places a picture object made from an inserted file on the current page.
    virtual bool addImageObject(CKVRootObject *object, bool insert, const QString &kind, int dpi,
                                const QString &sourcePath, const QString &name, const QPoint &offset) = 0;
    // The pending drop position goes back to none.
    virtual void resetDropPosition() = 0;
    // A text object on the current page rebuilt from a text layer; null when none was made.
    virtual CKVRootObject *createTextObject(const PsdTextLayerData &data) = 0;
    // The page's user slices become these (its slice object made when it has none).
    virtual void setUserSlices(IKvPage *page, const QList<QRect> &slices) = 0;

protected:
    virtual ~IPsdLoaderHost() = default;
};
