/*
 * One object serves three interfaces, so the loader, the page builder and the exporter reach the
 * window through the same instance. A function that several of the interfaces declare, such as
 * getCurrentPage, has a single override that answers for each of them. The object holds a window
 * pointer and no other state, and the window must outlive it.
 */
#pragma once

#include "document/PsdImportHost.h"
#include "formats/PsdLoaderHost.h"
#include "formats/PsdSaveHost.h"

class CKVMainWindow;

// The window's side of the Photoshop import and export: answers the loader
// (CPsdLoaderHelper), the page builder (CPsdImportController) and the
// exporter (CPsdSaveHelper).
class CKVMainWindowPsdHost : public IPsdLoaderHost, public IPsdImportHost, public IPsdSaveHost
{
public:
    explicit CKVMainWindowPsdHost(CKVMainWindow *window);

    // IPsdLoaderHost
    void showInformationBox(const QString &info) override;
    int showMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon) override;
    void showProgressDialog(int kind) override;
    QString waitDialogResult(const QString &qmlName) override;
    void notifyProgress(int param, int percent, int type) override;
    IKvPage *getCurrentPage() override;
    // Also makes the new document the import document.
    void createDocument() override;
    void afterLoadImage(const QString &path) override;
    void changeViewZoom(int step, bool fromToolbar) override;
    void addTempFile(const QString &path) override;
    // Ends with no import document set, so it must be set again before more work relies on it.
    void insertPsdLayerFinish(const QString &path, bool end) override;
    // created may be null.
    void insertPsdLayerCanceled(IDocument *created) override;
    // Both parameters are read and written.
    void clampPageSize(int &width, int &height) override;
    void updateDocSize(int width, int height, bool keepZoom) override;
    void setDocInfo(const QVariantMap &values) override;
    void setWindowTitle(const QString &title) override;
    void showCanvasAdjustedMessage() override;
    int addRulerGuide(int direction, int position, int unit) override;
    QByteArray lastIccData() override;
    bool addImageObject(CKVRootObject *object, bool insert, const QString &kind, int dpi, const QString &sourcePath,
                        const QString &name, const QPoint &offset) override;
    void resetDropPosition() override;
    CKVRootObject *createTextObject(const PsdTextLayerData &data) override;
    // Does nothing for a null page, and may make the page's slice object.
    void setUserSlices(IKvPage *page, const QList<QRect> &slices) override;

    // IPsdImportHost
    int mainPageIndex() override;
    void mergeDocInfo(const QVariantMap &values) override;
    void notifyImageProcessFinished() override;
    void buildHistoricalData(const QString &path) override;
    void runAfterLoadCallback() override;
    void setFillProperty(CKVRootObject *object, int fillType, const QVariantMap &params) override;
    // True when the document was found and its close was requested, false when the window does not
    // hold it.
    bool closeDocumentQuietly(IDocument *document) override;

    // IPsdSaveHost (getCurrentPage as above)
    IDocument *getCurrentDocument() override;
    QVariantMap docInfo() override;
    QString layerName(CKVRootObject *object) override;
    bool queryTextState(int state, CKVRootObject *object) override;
    // Answered by the shared font helper, not by the window.
    QString abbrFamily(const QString &fontName) override;
    // Adds to the list given; the result tells whether the page has a slice object.
    bool pageSlices(IKvPage *page, QList<QPair<int, QRect>> &slices) override;
    QString textLayout(CKVRootObject *object) override;

private:
    // Not owned.
    CKVMainWindow *m_window;
};
