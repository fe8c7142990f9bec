#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CKVGraphicsView;
class CKVRootObject;
class CZoToolController;
class IFramework;
class IKvPage;

// What selection tracking reads and asks of the window it serves: the page,
// the layer list, the window's records the panels show, the object panels of
// other subsystems and the window's parameter records.
class ISelectionHost
{
public:
    virtual IFramework *framework() const = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVGraphicsView *currentView() const = 0;
    // Null before the application's tool controller exists.
    virtual CZoToolController *toolController() const = 0;
    virtual CKVRootObject *findObjectByKey(const QString &key) = 0;

    // The layer list: its first selected object, the row of an object and the rows.
    virtual CKVRootObject *layerListSelectedObject() = 0;
    virtual int layerRowOfObject(CKVRootObject *obj) = 0;
    virtual int layerRowCount() = 0;
    virtual void updateLayerItem(CKVRootObject *obj) = 0;
    virtual void updateLayerOrChannelItem(CKVRootObject *obj, int flag) = 0;
    virtual void refreshLayerList() = 0;
    virtual void updateUndoRedoStatus() = 0;
    virtual void refreshPageState() = 0;
    virtual void resetDefaultNameIndex() = 0;

    // Modes that hold the selection reaction back.
    virtual bool isPerspectiveWarp() const = 0;
    virtual bool isBlurPreviewOpen() const = 0;
    virtual bool isCreatingImage() const = 0;
    virtual bool tabAddObject() const = 0;
    // -1 while no layer mask is being edited.
    virtual int layerMaskEditState() const = 0;

    // The window's records of the current object.
    virtual void setCurrentObject(CKVRootObject *obj) = 0;
    virtual void registerObject(CKVRootObject *obj) = 0;
    virtual void setObjectMotionEnabled(bool enabled) = 0;
    virtual void setMotionTimerRunning(bool running) = 0;
    virtual void setVpAnimatedType(int type) = 0;
    virtual QVariantList &eduObjSettingList() = 0;
    virtual QVariantMap docInfo() const = 0;

    // The panels of other subsystems that follow the selection; each does
    // nothing while its panel does not exist.
    virtual void setCostumeObject(CKVRootObject *obj) = 0;
    virtual bool isCostumeEditing() const = 0;
    virtual void loadCostumePortraits() = 0;
    virtual void loadCostumeSettings(const QString &json) = 0;
    virtual void setSoundObject(CKVRootObject *obj) = 0;
    virtual void feedSoundPanel(CKVRootObject *obj) = 0;
    virtual void feedVideoPanel(CKVRootObject *obj) = 0;
    virtual void feedFormulaPanel(int type, const QVariantMap &setting, CKVRootObject *obj) = 0;
    // The block programs hear of a selection change while none runs or is open.
    virtual void tellProgramsSelectionChanged() = 0;

    // The window's parameter records and tools.
    virtual void refreshShadowState(CKVRootObject *obj) = 0;
    virtual QVariantMap getTextParam() = 0;
    virtual QVariantMap getArttextParam() = 0;
    virtual QVariantMap getShapeParam() = 0;
    virtual bool doSelectLiquefyTool() = 0;
    // Hands a tool's parameter map to an object (the window's applyToolParams).
    virtual void applyToolParams(CKVRootObject *obj, const QVariantMap &params) = 0;
    virtual double viewScale() = 0;
    virtual void setToolCursor(const QString &name, int angle) = 0;
    virtual void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer) = 0;

protected:
    virtual ~ISelectionHost() = default;
};
