#pragma once

#include "document/DocumentFormatHost.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentViewHost.h"
#include "document/DocumentWindowHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the document controllers; a child of the window, so
// a controller never calls a window that is gone.
class CKVMainWindowDocumentHost : public QObject,
                                  public IDocumentWindowHost,
                                  public IDocumentViewHost,
                                  public IDocumentMessageHost,
                                  public IDocumentFormatHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowDocumentHost(CKVMainWindow *window);
    ~CKVMainWindowDocumentHost() override;

    // IDocumentWindowHost
    IFramework *framework() override;
    CLayerListController *layerList() override;
    bool checkOpenDocumentCount() override;
    int documentCount() override;
    IDocument *documentAt(int index) override;
    void switchDocument(int index) override;
    void createDocument() override;
    void notifyDocumentChanged(bool exitPainter) override;
    void markDocumentSaved(IDocument *document) override;
    bool loadImageWithProgress(const QString &path, bool insert, const QString &objectType, QImage *image) override;
    void showEditPage() override;
    void setDocInfoValue(const QString &key, const QVariant &value) override;
    void setPlayRangeMax(int count) override;
    void setWindowTitle(const QString &title) override;
    void saveUsageRecord(const QString &path) override;
    void buildHistoricalData(const QString &path) override;
    void updateUndoRedoStatus() override;
    void notifyImageProcessFinished() override;
    void notifyDocInfo() override;
    void updateDocumentListModel() override;
    void setDocumentModified(bool modified, IDocument *document) override;
    void clearWindowModified() override;
    QVariantMap userOperRecord() override;
    void setUserOperRecord(const QVariantMap &changes) override;
    void setSaveDirectory(const QString &folder) override;
    bool settlePendingPerspective() override;
    void stopRunningPrograms() override;
    void programPageAdded(IKvPage *page) override;
    void programPageDeleted(IKvPage *page) override;
    void programPageSwitched() override;

    // IDocumentViewHost
    IKvPage *currentPage() override;
    void resetDocumentMode(int mode) override;
    void centerScrollBars() override;
    void changeViewZoom(int index, bool fromToolbar) override;
    void updateDocSize(int width, int height, bool keepZoom) override;
    void doSelectObject() override;
    void objectSelectionChanged(const QString &kind) override;
    void triggerCurrentPageSize() override;
    void refreshPageRatios() override;
    void updatePageScene(int index) override;

    // IDocumentMessageHost
    void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer) override;
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;
    void showInformationBox(const QString &text) override;
    void showMessage(const QString &title, const QString &text, const QString &button, const QString &icon) override;
    QString askSaveFilePath(const QString &title, const QString &path, const QString &filters,
                            QString *selectedFilter) override;
    QString runDialog(const QString &page, const QString &pageData) override;

    // IDocumentFormatHost
    bool isJpegFile(const QString &name) override;
    bool isNativeOrPsdFile(const QString &name) override;
    bool isLegacyNativeFile(const QString &name) override;
    bool isInPlaceSaveFormat(const QString &name) override;
    bool isCmykCapableFormat(const QString &name) override;
    bool isImportOnlyFile(const QString &name) override;
    QStringList saveFilters(bool withAllTypes, bool cmyk) override;
    QString saveFilterForSuffix(bool withAllTypes, bool cmyk, const QString &suffix) override;
    QStringList filterExtensions(const QString &filter) override;
    QString applyFilterExtension(const QString &fileName, const QString &filter) override;
    bool savePsd(const QString &path) override;
    bool buildSaveExif(QByteArray &exif, CKVRootObject *source) override;
    QSize imageSize(const QString &path) override;

private:
    CKVMainWindow *m_window;
};
