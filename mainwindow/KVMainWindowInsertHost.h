/*
 * Declares the adapter through which the insert, media insert and online result controllers reach
 * the main window. One object implements three host interfaces, so the controllers depend on these
 * interfaces and not on the window class. Queries such as the current page or selected object
 * travel from a controller to this object, and commands and notifications take the same way. The
 * one data member declared here is the window pointer.
 */
#pragma once

#include "media/MediaInsertHost.h"
#include "objects/InsertHost.h"
#include "objects/OnlineResultHost.h"

#include <QObject>

// A forward declaration is enough because this header only stores and passes a pointer; code that
// calls into the window needs its full definition.
class CKVMainWindow;

// The window's side of the insert and media insert controllers; a child of
// the window, made before them, so a controller never calls a window that is gone.
class CKVMainWindowInsertHost : public QObject, public IInsertHost, public IMediaInsertHost, public IOnlineResultHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowInsertHost(CKVMainWindow *window);
    ~CKVMainWindowInsertHost() override;

    // IInsertHost and IMediaInsertHost
    IFramework *framework() override;
    // One override answers for both interfaces, so the signature has to stay the same in each.
    // Changing it in one interface alone would leave that interface without this override.
    IKvPage *currentPage() override;
    QGraphicsView *currentView() override;
    void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer) override;
    void afterToolChanged(int operation) override;

    // IInsertHost and IOnlineResultHost
    CKVRootObject *selectedObject() override;

    // IOnlineResultHost
    void cutCanvasForObject() override;
    void applyMaskToObject(const QString &path) override;
    void objectTurned(CKVRootObject *obj) override;

    // IInsertHost
    IFramework *adoptFramework() override;
    CKVRootObject *findObjectByKey(const QString &key) override;
    CKVRootObject *rootObject() override;
    bool isSvgSelected() override;
    CKVRootObject *firstSelectedLayer() override;
    void createBlankLayer(const QString &name, int width, int height, const QColor &color, bool addToUndo,
                          bool selectObject) override;
    QVariantMap docInfo() override;
    void setDocInfoValue(const QString &key, const QVariant &value) override;
    QVariantMap userOperRecord() override;
    QVariantMap textAttributeRecord() override;
    void setTextAttributeRecord(const QVariantMap &record) override;
    void setShadowAttribute(const QVariantMap &values) override;
    int mainPageIndex() override;
    void updateDocSize(int width, int height, bool keepZoom) override;
    // Both sizes are non-const references, so the caller's own variables can be changed; pass
    // named ints and read them again after the call.
    void clampPageSize(int &width, int &height) override;
    void setCurrentPage(const QString &pageName) override;
    int currentTool() override;
    void selectTool() override;
    void currentToolChanged(const QString &toolName) override;
    void setToolCursor(const QString &name, int angle) override;
    void refreshTextParams() override;
    void setCursor(const QCursor &cursor) override;
    QImage imageByUrl(const QString &url) override;
    void applyOtherParamsUndoable(CKVRootObject *obj, const QVariantMap &params, const QVariantMap &before) override;
    void loadSvg(const QString &path, const QString &fromType, const QString &objectType,
                 const QString &name) override;
    bool loadImage(const QString &path, const QString &objectType, const QString &name) override;
    void openDocument(const QString &path) override;
    // The answer comes through the callback and not as a return value, so work that depends on the
    // chosen path belongs inside the callback.
    void chooseImageFile(const std::function<void(bool, const QString &)> &answer) override;
    void downloadMaterial(const QString &classType, const QString &id, const QString &localPath,
                          const QString &operation, const QString &name) override;
    bool isProgressShown() override;
    bool isWarpMode() override;
    bool isSpaceMoving() override;
    void closeWarp() override;
    void rememberSelectionBeforeCommand() override;
    void rememberSelectionAfterCommand() override;
    bool isEraserPenActive() override;
    void resumeImageEditing() override;
    void cacheObjectListIndexes() override;
    void objectSelectionChanged(const QString &kind) override;
    bool takeAiFillingReplied() override;
    void tabBarSwitch(const QString &tab) override;
    void shadowAttributeChanged() override;
    void dragThumbFinished() override;

    // IMediaInsertHost
    QPointF nextInsertPoint() override;
    QString appSaveDir() override;
    void setAppSaveDir(const QString &filePath) override;
    // Unlike chooseImageFile(), this hands the file name back directly, so the caller has its
    // answer when the call returns.
    QString askOpenFileName(const QString &title, const QString &folder, const QString &filter) override;

private:
    // Plain pointer without ownership: the window is the parent of this object, so it must never
    // be deleted from here.
    CKVMainWindow *m_window;
};
