/*
 * Declares the adapter through which the selection controller reaches the window without depending
 * on its class. The controller works against ISelectionHost, and the overrides here carry its
 * queries, its updates of window state and its feeds to the panels. Setup goes through attach(),
 * which creates both objects and joins their signals; the returned controller must then be stored
 * by the window before the queries that lead back to it are used.
 */
#pragma once

#include "canvas/SelectionHost.h"

#include <QObject>

// Forward declarations are enough, since the header uses these two classes only through pointers.
class CKVMainWindow;
class CSelectionController;

// The window's side of selection tracking: answers the selection controller
// for the window and the panels of the other subsystems. A child of the
// window, like the controller.
class CKVMainWindowSelectionHost : public QObject, public ISelectionHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowSelectionHost(CKVMainWindow *window);
    ~CKVMainWindowSelectionHost() override;

    // Builds the window's selection controller with its host and repeats the
    // controller's signals as the window's own.
    static CSelectionController *attach(CKVMainWindow *window);

    IFramework *framework() const override;
    IKvPage *currentPage() override;
    CKVGraphicsView *currentView() const override;
    CZoToolController *toolController() const override;
    CKVRootObject *findObjectByKey(const QString &key) override;
    // May return null: when the layer list has no current page or no row is selected.
    CKVRootObject *layerListSelectedObject() override;
    int layerRowOfObject(CKVRootObject *obj) override;
    int layerRowCount() override;
    void updateLayerItem(CKVRootObject *obj) override;
    void updateLayerOrChannelItem(CKVRootObject *obj, int flag) override;
    void refreshLayerList() override;
    void updateUndoRedoStatus() override;
    void refreshPageState() override;
    void resetDefaultNameIndex() override;
    bool isPerspectiveWarp() const override;
    bool isBlurPreviewOpen() const override;
    bool isCreatingImage() const override;
    bool tabAddObject() const override;
    int layerMaskEditState() const override;
    void setCurrentObject(CKVRootObject *obj) override;
    void registerObject(CKVRootObject *obj) override;
    void setObjectMotionEnabled(bool enabled) override;
    void setMotionTimerRunning(bool running) override;
    void setVpAnimatedType(int type) override;
    // Non-const on purpose of use: the reference gives write access to the window's stored list.
    QVariantList &eduObjSettingList() override;
    QVariantMap docInfo() const override;
    void setCostumeObject(CKVRootObject *obj) override;
    bool isCostumeEditing() const override;
    void loadCostumePortraits() override;
    void loadCostumeSettings(const QString &json) override;
    void setSoundObject(CKVRootObject *obj) override;
    // Needs a non-null object, as does feedVideoPanel, because its settings are read from it;
    // setSoundObject merely passes the pointer on.
    void feedSoundPanel(CKVRootObject *obj) override;
    void feedVideoPanel(CKVRootObject *obj) override;
    void feedFormulaPanel(int type, const QVariantMap &setting, CKVRootObject *obj) override;
    void tellProgramsSelectionChanged() override;
    void refreshShadowState(CKVRootObject *obj) override;
    QVariantMap getTextParam() override;
    QVariantMap getArttextParam() override;
    QVariantMap getShapeParam() override;
    bool doSelectLiquefyTool() override;
    void applyToolParams(CKVRootObject *obj, const QVariantMap &params) override;
    double viewScale() override;
    void setToolCursor(const QString &name, int angle) override;
    void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer) override;

private:
    // Not owned. The window is also the QObject parent, so the host is deleted with it and the
    // pointer is never reseated.
    CKVMainWindow *m_window;
};
