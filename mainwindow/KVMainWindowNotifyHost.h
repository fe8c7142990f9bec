/*
 * Lets the framework notification controller work on the main window through three interfaces: one
 * for the page, view and selection, one for the window features that notices set off, and one for
 * the progress page. The host holds no data of its own beyond a pointer to the window.
 * makeController has to run before notices can flow, since it builds the controller around this
 * host and ties its signals to the window's.
 */
#pragma once

#include "app/FrameworkNoticeTargets.h"
#include "app/FrameworkNotifyHost.h"
#include "app/FrameworkProgressHost.h"

#include <memory>

// Forward declarations are enough for the unique_ptr return type below, but code that lets the
// returned pointer destroy its controller needs the full class, or the default deleter will not
// compile.
class CFrameworkNotifyController;
class CKVMainWindow;
class CLayerListController;

// The window's side of the framework notification interface: answers the
// controller for the window, runs the window's features the notices reach
// and its progress page. Made with the window's private part, which holds
// both it and the controller.
class CKVMainWindowNotifyHost : public IFrameworkNotifyHost,
                                public IFrameworkNoticeTargets,
                                public IFrameworkProgressHost
{
public:
    explicit CKVMainWindowNotifyHost(CKVMainWindow *window);
    // Declaring the copy operations deleted also keeps the compiler from adding moves, so the host
    // stays at the one address its controller was given.
    CKVMainWindowNotifyHost(const CKVMainWindowNotifyHost &) = delete;
    CKVMainWindowNotifyHost &operator=(const CKVMainWindowNotifyHost &) = delete;
    ~CKVMainWindowNotifyHost();

    // Builds the window's notification controller with this host and repeats
    // the controller's signals as the window's own.
    std::unique_ptr<CFrameworkNotifyController> makeController(CLayerListController *layers);

    // ---- IFrameworkNotifyHost ----
    IFramework *framework() const override;
    // Some getters are const and others are not. An override must match the interface's constness
    // exactly, so change it here and in the interface together.
    IKvPage *currentPage() override;
    CKVRootObject *getSelectedObject() override;
    CKVGraphicsView *currentView() const override;
    int mainPageIndex() const override;
    CDrawPanel *drawPanel() override;
    bool isSvgType() override;
    bool isPerspectiveWarp() const override;
    QList<CKVRootObject *> siblingObjects(CKVRootObject *obj) override;
    QVariantMap docInfo() const override;
    void setToolCursor(const QString &name, int angle) override;
    void setArrowCursor() override;
    void switchToPage(int index) override;
    void refreshViewZoom() override;
    void fitPageInView() override;
    void programPageSwitched() override;
    void followPageInRunWindow(int index) override;
    void setDocumentModified(bool modified) override;
    bool createPainterObject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

    // ---- IFrameworkNoticeTargets ----
    void clickAdjustLayer(bool newBlankCanvas) override;
    void doDeleteObj() override;
    void doAfterToolChanged(int action) override;
    void appendMotionRow(const QVariantMap &row) override;
    void setMotionList(CKVRootObject *owner) override;
    void setMotionTimerRunning(bool running) override;
    void notifyObjectPosition(CKVRootObject *obj) override;
    void updateObjectInfo(CKVRootObject *obj) override;
    void onObjectPropertyChanged(int propertyCode, CKVRootObject *obj, int extra) override;
    void setActiveAction(int action, CKVRootObject *obj) override;
    void updateLayerOrChannelItem(CKVRootObject *obj, int flag) override;
    void createOriginalThumbnail() override;
    void setVpAnimatedType(int type) override;
    QVariantList setEduObjSettings(const QString &json) override;
    void storeLayerMaskEditState(int state) override;
    void storeLayerMaskType(int type) override;
    void createPenCursor(int size, bool useLast) override;
    void doPerspectiveWarp(int step) override;
    // The window's method of the same name goes to the application-wide sound controller, which
    // must exist by the time this is called.
    void refreshSoundUndoRedoStatus() override;
    bool setParamForImageSelect(const QVariantMap &params) override;
    void warpFrameworkNotify(const QString &action) override;
    void updateWarpUndoRedoStatus() override;
    void applyControlWarp(const QString &action) override;
    void pushControlWarpStep() override;
    void updateChannelModelData(const QVariantList &rows, bool withImages) override;
    void updateChannelListModel(const QVariantMap &row, bool append) override;

    // ---- IFrameworkProgressHost ----
    void showProgressDialog(int kind) override;
    void pollProgressResults() override;
    bool isProgressShown() const override;
    QString pollProgressDialogResult() override;
    void closeDialog(const QString &qmlName, const QVariantMap &results) override;
    // Buttons and icon are names, not codes; the window's own showMessage is given "YESNO" and
    // "INFO" for a yes/no question, for example.
    int showMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon) override;

private:
    // Plain back pointer to the window whose private part holds this host. It keeps nothing alive,
    // so the host must not be used once the window is gone.
    CKVMainWindow *m_window;
};
