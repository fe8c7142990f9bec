#pragma once

#include "framework/FrameworkGlobal.h"
#include "framework/ToolParamBlock.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstddef>

class CKVRootObject;
class CPageBgProp;
class IAppSetting;
class IDocument;
class IFrameworkNotify;
class IKvCallback;
class IKvControllerApi;
class IKvPage;
class QDataStream;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;
class QGraphicsView;
class QImageEx;

// The framework singleton: start-up configuration, services and hooks,
// documents, the current tool, parameters, objects, undo and zoom.
// CreateFramework makes it, ReleaseFramework destroys it. GUI thread only.
class IFramework
{
public:
    using PathCallback = QString (*)(unsigned kind);
    using ValueCallback = QVariant (*)(const QString &key);

    // --- start-up configuration (called once, in this order) --------------------
    virtual void setVersion(const QString &version) = 0;
    virtual QString getVersion() = 0;
    virtual void setDesktopSize(int w, int h) = 0;
    virtual QSize getDesktopSize() = 0;
    virtual void setStartupIntOption(int value) = 0;
    virtual int startupIntOption() = 0;
    virtual void setObjectCallback(IKvCallback *callback) = 0;
    virtual IKvCallback *getObjectCallback() = 0;
    virtual void setPathCallback(PathCallback callback) = 0;
    virtual PathCallback getPathCallback() = 0;
    virtual void setValueCallback(ValueCallback callback) = 0;
    virtual ValueCallback getValueCallback() = 0;
    // Interface scale (screen width / 1024); getScale answers sx.
    virtual void setScale(float sx, float sy) = 0;
    virtual float getScale() = 0;
    // Screen height / 768.
    virtual void setHeightScale(float scale) = 0;
    virtual float getHeightScale() = 0;
    virtual void setStartupRealOption(double value) = 0;
    virtual double startupRealOption() = 0;
    // Default text-object font.
    virtual void setDefaultFont(const QString &family, int pointSize) = 0;
    virtual QFont getDefaultFont() = 0;
    virtual void getDefaultTextFont(QString &family, int &pointSize) = 0;
    // Finishes initialisation; reads nothing from disk.
    virtual bool start(bool a, bool b) = 0;
    virtual void setStartupFlagOption(bool value) = 0;
    virtual bool startupFlagOption() = 0;
    virtual void setPhysicalDpi(double x, double y) = 0;
    virtual QPointF getPhysicalDpi() = 0;
    // Names of the start-up configuration operations in the order they were
    // called (diagnostics: the order the entry point relies on).
    virtual QStringList getStartupSequence() = 0;

    // --- services and hooks -------------------------------------------------------
    virtual void setAppSetting(IAppSetting *setting) = 0;
    virtual IAppSetting *getAppSetting() = 0;
    // Null = no notifications; set to null before the sink is destroyed.
    virtual void setNotifySink(IFrameworkNotify *sink) = 0;
    virtual IFrameworkNotify *getNotifySink() = 0;
    IFrameworkNotify *getNotify() { return getNotifySink(); }
    // Key "dotsPerInch" (FrameworkKey).
    virtual void setNamedProperty(const QString &key, const QVariant &value) = 0;
    virtual QVariant getNamedProperty(const QString &key) = 0;
    virtual void setSkinPath(const QString &plainPath) = 0;
    virtual QString getSkinPath() = 0;
    // Keys "res_clone_icon", "res_rotate_icon".
    virtual void setResourcePath(const QString &key, const QString &path) = 0;
    virtual QString getResourceFile(const QString &key) = 0;
    // The path callback's answer for kind (100 = common skin folder; may be a file URL).
    virtual QString getResourcePath(unsigned kind) = 0;
    // ILocalize through CKVLocalizeManager; def when there is none.
    virtual QString translate(const QString &id, const QString &def) = 0;
    // Family for framework-drawn widgets (the default font's).
    virtual QString getUiFontFamily() = 0;
    virtual void setView(QGraphicsView *view) = 0;
    virtual QGraphicsView *getView() = 0;
    // Stops engines, ends edits, drops the view.
    virtual void onMainWindowClosing() = 0;
    // Keys = files to open at start-up.
    virtual bool getStartupMap(QVariantMap &map) = 0;
    virtual void getScribbleMarginUnits(int &a, int &b) = 0;
    // Framework-wide on/off of user input and automatic regeneration.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() = 0;
    // Counted: repaints stop and notices 8/9/15 wait until the count is back at 0.
    virtual void setUpdatesSuspended(bool suspended) = 0;
    virtual bool isUpdatesSuspended() = 0;
    void suspendUpdate() { setUpdatesSuspended(true); }
    void resumeUpdate() { setUpdatesSuspended(false); }
    // Forwards to IFrameworkNotify::progressNotice and answers its answer.
    virtual int reportProgress(int param, int percent, int type) = 0;
    // The page object owning a graphics item (walks parents), or null.
    virtual CKVRootObject *objectFromItem(QGraphicsItem *item) = 0;
    virtual IKvPage *pageOfObject(CKVRootObject *obj) = 0;
    virtual QPointF getMouseScenePos() = 0;
    virtual void reportMouseScenePos(const QPointF &pos) = 0;
    // True while an undo, redo or index jump executes.
    virtual bool isUndoRedoRunning() = 0;

    // --- documents ----------------------------------------------------------------
    // kind 0 blank, 1 file-backed.
    virtual IDocument *newDocument(int kind, const QString &key) = 0;
    virtual bool closeDocument(IDocument *doc) = 0;
    virtual IDocument *getCurrentDocument() = 0;
    IDocument *currentDocument() { return getCurrentDocument(); }
    virtual void setCurrentDocument(IDocument *doc) = 0;
    // In creation order.
    virtual QList<IDocument *> documents() = 0;

    // --- tools and parameters -----------------------------------------------------
    // OperationCode; OP_SELECT after start.
    virtual int getOperationCode() = 0;
    // userChoice true ends a pending edit and sends notify 0; extra is unused.
    virtual void setOperationCode(int code, bool userChoice = true, int extra = 0) = 0;
    void setOperationCode(int code, bool userChoice, std::nullptr_t) { setOperationCode(code, userChoice, 0); }
    // "" when unset; keys in GlobalParam.
    virtual QString getGlobalParam(const QString &key) = 0;
    virtual void setGlobalParam(const QString &key, const QString &value) = 0;
    virtual QVariantMap getToolParams() = 0;
    // merge false replaces the record.
    virtual void setToolParams(const QVariantMap &params, bool merge = true) = 0;
    virtual ToolParamBlock &getToolParamBlock() = 0;
    // kind = the creating tool's operation code.
    virtual void setPenColor(const QColor &colour, int kind) = 0;
    virtual QColor getPenColor(int kind) = 0;
    virtual void setPenWidth(int width, int kind) = 0;
    virtual int getPenWidth(int kind) = 0;
    virtual void setArtPenImages(const QList<QImage> &images) = 0;
    virtual QList<QImage> getArtPenImages() = 0;
    virtual bool setDefaultSpecialProperty(int type, int id, QDataStream &stream, bool b) = 0;
    virtual void setBrushController(IKvControllerApi *controller) = 0;
    virtual IKvControllerApi *getPainterEngine() = 0;
    virtual bool isPainterReady() = 0;
    // The page scene's hook for the brush and eraser tools: hands a scene mouse
    // press, move or release to the brush engine, first asking the window for a
    // painter object (notify 200) on a press when the document has none.
    // true = the engine used the event and the scene skips its own handling.
    virtual bool routePainterInput(IKvPage *page, QGraphicsSceneMouseEvent *event) = 0;

    // --- objects ------------------------------------------------------------------
    // With a page the object knows its page but is not added. Null on unknown kind.
    virtual CKVRootObject *createObject(int type, int kind = -1, bool isNew = true,
                                        IKvPage *page = nullptr) = 0;
    virtual CKVRootObject *createImageObject(int type, const QImage &image, int kind = -1,
                                             bool isNew = true, IKvPage *page = nullptr) = 0;
    virtual CKVRootObject *createImageObject(int type, const QImageEx &image, int kind = -1,
                                             bool isNew = true, IKvPage *page = nullptr) = 0;
    // Null when the file cannot be read.
    virtual CKVRootObject *createImageObject(int type, const QString &path, int kind = -1,
                                             bool isNew = true, IKvPage *page = nullptr) = 0;
    // kind 0 say, 1 think.
    virtual CKVRootObject *createBubbleObject(int kind) = 0;
    virtual bool copyObjects(const QList<CKVRootObject *> &objs) = 0;
    virtual bool copyImage(const QImage &image) = 0;
    // Answers the number of objects pasted.
    virtual int pasteObjects(IKvPage *page, const QPointF &pos, QList<CKVRootObject *> &out) = 0;
    int paste(IKvPage *page, const QVariant &data, QList<CKVRootObject *> &out)
    {
        return pasteObjects(page, data.toPointF(), out);
    }
    virtual void lockObjects(const QList<CKVRootObject *> &objs, bool lock) = 0;
    virtual void mirror(CKVRootObject *obj) = 0;
    virtual void flip(CKVRootObject *obj) = 0;
    virtual bool setPageBackground(IKvPage *page, const CPageBgProp &background, bool undo) = 0;
    virtual void previewChanged(CKVRootObject *obj) = 0;

    // --- undo, zoom, navigation -----------------------------------------------------
    virtual bool canUndo() = 0;
    virtual bool canRedo() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Everything pushed in between is one step; nested begins count.
    virtual void beginUndoGroup(const QString &nameKey) = 0;
    virtual void endUndoGroup() = 0;
    // 1.0 = 100 %.
    virtual float getZoom() = 0;
    virtual void setZoom(float zoom, bool fromWheel) = 0;
    virtual void notifyZoomChanging() = 0;
    // Zoom about a viewport point.
    virtual void setCanvasZoom(float zoom, int anchorX, int anchorY) = 0;
    virtual void beginPinch() = 0;
    virtual void endPinch() = 0;
    virtual bool hasNextPage(int reserved = 0) = 0;
    virtual bool hasPrevPage(int reserved = 0) = 0;
    virtual void nextPage(int reserved = 0) = 0;
    virtual void prevPage(int reserved = 0) = 0;
    virtual void gotoPage(int index, int reserved = 0) = 0;
    virtual void deletePage(int index, int reserved = 0) = 0;
    virtual void movePage(int from, int to, int reserved = 0) = 0;
    virtual void movePages(const QList<int> &from, int target, int reserved = 0) = 0;

protected:
    virtual ~IFramework() = default;
};

// Creates the singleton once; later calls answer the same object. Never null.
FRAMEWORK_EXPORT IFramework *CreateFramework(int reserved);
// The singleton, or null before CreateFramework and after ReleaseFramework.
FRAMEWORK_EXPORT IFramework *GetFramework();
// Closes every document without questions, clears the undo stacks and deletes
// the singleton. Idempotent.
FRAMEWORK_EXPORT void ReleaseFramework();

// The picture "preview_01.jpg" of a native document; true when the file could be
// read as a native archive. Thread-safe; writes no file.
FRAMEWORK_EXPORT bool getBrumellePreviewImage(QImage &out, const QString &nativePath);
// The document GUID stored in a native archive ("" on failure, identity then empty).
FRAMEWORK_EXPORT QString getGuidFromDocument(QByteArray &identity, const QString &path);
// GUI thread: true and the picture when the clipboard holds an image.
FRAMEWORK_EXPORT bool getClipbordImage(QImage &out);
inline bool getClipboardImage(QImage &out)
{
    return getClipbordImage(out);
}
