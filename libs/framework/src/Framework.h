/*
 * Declares the single object that holds the program-wide state behind IFramework: start-up values,
 * the interfaces the program hands in, the current tool, the view state and the open documents.
 * Callers pass plain IDocument pointers, which documentOf() matches against the owned list before
 * the implementation class is used. Page navigation and zoom act on the current document and do
 * nothing useful without one. Changes of tool or document are reported through the notify sink
 * when one is set. The undo stack in CUndoRedo has to follow the current document, so switching
 * and closing documents also switch or clear that stack.
 */
#pragma once

#include "framework/IFramework.h"
#include "framework/ObjectTypes.h"

#include <QGraphicsView>
#include <QHash>
#include <QPointer>
#include <QStringList>


class CDocument;

// The sink slots of the layer notices that wait while updates are suspended or
// a document loads: layerListChanged, objectListChanged, refreshLayers.
enum LayerNoticeSlot { LAYER_NOTICE_LIST = 8, LAYER_NOTICE_OBJECTS = 9, LAYER_NOTICE_REFRESH = 15 };

// The framework singleton behind IFramework (CreateFramework / ReleaseFramework).
class CFramework final : public IFramework
{
public:
    // GetFramework() as the implementation (null outside its lifetime).
    static CFramework *instance();
    // Every document's engines stop and go idle.
    void stopAllPrograms();
    CFramework();
    // Deletes the documents still open, so pointers obtained from newDocument(),
    // getCurrentDocument() or documents() are dead afterwards.
    ~CFramework() override;

    // IFramework: start-up configuration
    void setVersion(const QString &version) override;
    QString getVersion() override;
    void setDesktopSize(int w, int h) override;
    QSize getDesktopSize() override;
    void setStartupIntOption(int value) override;
    int startupIntOption() override;
    void setObjectCallback(IKvCallback *callback) override;
    IKvCallback *getObjectCallback() override;
    void setPathCallback(PathCallback callback) override;
    PathCallback getPathCallback() override;
    void setValueCallback(ValueCallback callback) override;
    ValueCallback getValueCallback() override;
    void setScale(float sx, float sy) override;
    float getScale() override;
    void setHeightScale(float scale) override;
    float getHeightScale() override;
    void setStartupRealOption(double value) override;
    double startupRealOption() override;
    void setDefaultFont(const QString &family, int pointSize) override;
    QFont getDefaultFont() override;
    void getDefaultTextFont(QString &family, int &pointSize) override;
    bool start(bool a, bool b) override;
    void setStartupFlagOption(bool value) override;
    bool startupFlagOption() override;
    void setPhysicalDpi(double x, double y) override;
    QPointF getPhysicalDpi() override;
    QStringList getStartupSequence() override;

    // IFramework: services and hooks
    void setAppSetting(IAppSetting *setting) override;
    IAppSetting *getAppSetting() override;
    // The sink may be null. Without it tool and document changes still take effect unannounced,
    // but a brush press that needs a new painter object is refused.
    void setNotifySink(IFrameworkNotify *sink) override;
    IFrameworkNotify *getNotifySink() override;
    void setNamedProperty(const QString &key, const QVariant &value) override;
    QVariant getNamedProperty(const QString &key) override;
    void setSkinPath(const QString &plainPath) override;
    QString getSkinPath() override;
    void setResourcePath(const QString &key, const QString &path) override;
    QString getResourceFile(const QString &key) override;
    QString getResourcePath(unsigned kind) override;
    QString translate(const QString &id, const QString &def) override;
    QString getUiFontFamily() override;
    void setView(QGraphicsView *view) override;
    QGraphicsView *getView() override;
    void onMainWindowClosing() override;
    bool getStartupMap(QVariantMap &map) override;
    void getScribbleMarginUnits(int &a, int &b) override;
    void setEnabled(bool enabled) override;
    bool isEnabled() override;
    void setUpdatesSuspended(bool suspended) override;
    bool isUpdatesSuspended() override;
    int reportProgress(int param, int percent, int type) override;
    CKVRootObject *objectFromItem(QGraphicsItem *item) override;
    IKvPage *pageOfObject(CKVRootObject *obj) override;
    QPointF getMouseScenePos() override;
    void reportMouseScenePos(const QPointF &pos) override;
    bool isUndoRedoRunning() override;

    // IFramework: documents
    IDocument *newDocument(int kind, const QString &key) override;
    // Returns false for null and for a pointer that is not in the list. After true the pointer is
    // dead.
    bool closeDocument(IDocument *doc) override;
    IDocument *getCurrentDocument() override;
    // Null is a valid argument and leaves no document current. A pointer that is not in the list
    // changes nothing.
    void setCurrentDocument(IDocument *doc) override;
    // Returns a new list in creation order. Changing that list does not affect the framework, but
    // the documents in it stay owned here.
    QList<IDocument *> documents() override;

    // IFramework: tools and parameters
    int getOperationCode() override;
    // With userChoice false just the code changes: no running edit is ended and the sink is not
    // told.
    void setOperationCode(int code, bool userChoice = true, int extra = 0) override;
    using IFramework::setOperationCode;
    QString getGlobalParam(const QString &key) override;
    void setGlobalParam(const QString &key, const QString &value) override;
    QVariantMap getToolParams() override;
    void setToolParams(const QVariantMap &params, bool merge = true) override;
    ToolParamBlock &getToolParamBlock() override;
    void setPenColor(const QColor &colour, int kind) override;
    QColor getPenColor(int kind) override;
    void setPenWidth(int width, int kind) override;
    int getPenWidth(int kind) override;
    void setArtPenImages(const QList<QImage> &images) override;
    QList<QImage> getArtPenImages() override;
    bool setDefaultSpecialProperty(int type, int id, QDataStream &stream, bool b) override;
    // Keeps a plain pointer, so the program must pass null here before it releases the engine.
    void setBrushController(IKvControllerApi *controller) override;
    IKvControllerApi *getPainterEngine() override;
    // True as soon as a controller is set. It does not ask the engine about its own state.
    bool isPainterReady() override;
    // True means the engine took the event. False covers a missing engine, a disabled canvas, a
    // tool other than brush or eraser, and any event that is not a scene press, move or release.
    // Without an active painter a left press first asks the sink to make one, while moves and
    // releases pass just when the engine is busy.
    bool routePainterInput(IKvPage *page, QGraphicsSceneMouseEvent *event) override;

    // IFramework: objects
    CKVRootObject *createObject(int type, int kind = -1, bool isNew = true,
                                IKvPage *page = nullptr) override;
    CKVRootObject *createImageObject(int type, const QImage &image, int kind = -1, bool isNew = true,
                                     IKvPage *page = nullptr) override;
    CKVRootObject *createImageObject(int type, const QImageEx &image, int kind = -1,
                                     bool isNew = true, IKvPage *page = nullptr) override;
    CKVRootObject *createImageObject(int type, const QString &path, int kind = -1, bool isNew = true,
                                     IKvPage *page = nullptr) override;
    CKVRootObject *createBubbleObject(int kind) override;
    bool copyObjects(const QList<CKVRootObject *> &objs) override;
    bool copyImage(const QImage &image) override;
    int pasteObjects(IKvPage *page, const QPointF &pos, QList<CKVRootObject *> &out) override;
    void lockObjects(const QList<CKVRootObject *> &objs, bool lock) override;
    void mirror(CKVRootObject *obj) override;
    void flip(CKVRootObject *obj) override;
    // Returns false when the page is null or not a CPage. The undo flag chooses between a command
    // on the page's stack and a direct change.
    bool setPageBackground(IKvPage *page, const CPageBgProp &background, bool undo) override;
    void previewChanged(CKVRootObject *obj) override;

    // IFramework: undo, zoom, navigation
    bool canUndo() override;
    bool canRedo() override;
    void undo() override;
    void redo() override;
    void beginUndoGroup(const QString &nameKey) override;
    void endUndoGroup() override;
    float getZoom() override;
    void setZoom(float zoom, bool fromWheel) override;
    // To be called after the zoom has changed by other means than setCanvasZoom(), which ends with
    // this call itself.
    void notifyZoomChanging() override;
    // The anchor is in viewport pixels, not scene units. A zoom that is zero, negative or not
    // finite is ignored.
    void setCanvasZoom(float zoom, int anchorX, int anchorY) override;
    void beginPinch() override;
    void endPinch() override;
    // False without a current document, so callers may ask at any time. The reserved argument of
    // the navigation methods is not read.
    bool hasNextPage(int reserved = 0) override;
    bool hasPrevPage(int reserved = 0) override;
    void nextPage(int reserved = 0) override;
    void prevPage(int reserved = 0) override;
    // The index counts from 0, and one outside the current document's pages is ignored.
    void gotoPage(int index, int reserved = 0) override;
    void deletePage(int index, int reserved = 0) override;
    void movePage(int from, int to, int reserved = 0) override;
    void movePages(const QList<int> &from, int target, int reserved = 0) override;

    // Documents and pages (FrameworkDocuments.cpp).
    CDocument *documentOf(IDocument *doc) const;
    // Layer notices (slots 8, 9, 15) wait while updates are suspended; true =
    // kept for later (sent once when the count is back at 0).
    bool deferLayerNotice(int slot);

private:
    // What the entry point configures once at start-up.
    struct Startup
    {
        QStringList sequence;        // operation names in call order
        QString version;
        QSize desktopSize;
        int intOption = 0;
        double realOption = 0;
        bool flagOption = false;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float heightScale = 1.0f;
        QString fontFamily;
        int fontPointSize = 20;
        QPointF physicalDpi;
        bool started = false;
    };

    // Interfaces and paths the program hands in (not owned).
    struct Services
    {
        IKvCallback *objectCallback = nullptr;
        PathCallback pathCallback = nullptr;
        ValueCallback valueCallback = nullptr;
        IAppSetting *appSetting = nullptr;
        // May be null, so test it before every call.
        IFrameworkNotify *sink = nullptr;
        IKvControllerApi *brushController = nullptr;
        // Becomes null by itself when the view is destroyed. Fetch it for each use and test it, as
        // setCanvasZoom() does.
        QPointer<QGraphicsView> view;
        QString skinPath;
        QHash<QString, QString> resourceFiles;
        QVariantMap namedProperties;
    };

    // The current tool and its parameters.
    struct Tools
    {
        // routePainterInput() compares this with the brush and eraser codes to decide whether the
        // engine gets the mouse.
        int operationCode = OP_SELECT;
        QHash<QString, QString> globalParams;
        QVariantMap toolParams;
        ToolParamBlock paramBlock;
        QHash<int, QColor> penColors;   // by creating tool
        QHash<int, int> penWidths;      // by creating tool
        QList<QImage> artPenImages;
    };

    // Canvas-wide view state.
    struct ViewState
    {
        // While false, routePainterInput() hands nothing to the brush engine.
        bool enabled = true;
        // A count and not a flag, so overlapping suspensions can be nested. deferLayerNotice()
        // holds notices back at any value other than 0.
        int updatesSuspended = 0;
        // Each slot is kept at most once, in the order of its first arrival.
        QList<int> deferredLayerNotices;   // slots 8, 9, 15 held while suspended
        float zoom = 1.0f;
        int pinchDepth = 0;
        QPointF mouseScenePos;
    };

    void recordStartup(const char *operation);
    // Null is a normal result: callers test it before use.
    IDocument *currentDocumentOrNull();

    Startup m_startup;
    Services m_services;
    Tools m_tools;
    ViewState m_view;
    // Either null or an entry of m_documents. closeDocument() resets it before the delete to keep
    // that true.
    IDocument *m_currentDocument = nullptr;
    // Also serves as the test for which document pointers are valid, so an entry has to leave the
    // list before its document is deleted.
    QList<CDocument *> m_documents;    // owned, in creation order
};
