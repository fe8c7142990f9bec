#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CKVRootObject;

// The window's features the framework's notices report to: object panels,
// tools, motion paths, masks, channels, warps and the records QML reads.
// A feature the window does not hold at the moment ignores its notice.
class IFrameworkNoticeTargets
{
public:
    // The adjustment-layer panel closes its chooser.
    virtual void clickAdjustLayer(bool newBlankCanvas) = 0;
    virtual void doDeleteObj() = 0;
    virtual void doAfterToolChanged(int action) = 0;

    // Motion paths: a row of the motion list and the owner's list written back.
    virtual void appendMotionRow(const QVariantMap &row) = 0;
    virtual void setMotionList(CKVRootObject *owner) = 0;
    virtual void setMotionTimerRunning(bool running) = 0;

    // The selected object's panels and records.
    virtual void notifyObjectPosition(CKVRootObject *obj) = 0;
    virtual void updateObjectInfo(CKVRootObject *obj) = 0;
    virtual void onObjectPropertyChanged(int propertyCode, CKVRootObject *obj, int extra) = 0;
    virtual void setActiveAction(int action, CKVRootObject *obj) = 0;
    virtual void updateLayerOrChannelItem(CKVRootObject *obj, int flag) = 0;
    virtual void createOriginalThumbnail() = 0;
    virtual void setVpAnimatedType(int type) = 0;
    // Parses a teaching object's settings into the window's list; answers the list.
    virtual QVariantList setEduObjSettings(const QString &json) = 0;
    // The mask edit records (stored only; the caller announces them).
    virtual void storeLayerMaskEditState(int state) = 0;
    virtual void storeLayerMaskType(int type) = 0;

    // Brushes, perspective warp, sound editing, image selection.
    virtual void createPenCursor(int size, bool useLast) = 0;
    virtual void doPerspectiveWarp(int step) = 0;
    virtual void refreshSoundUndoRedoStatus() = 0;
    virtual bool setParamForImageSelect(const QVariantMap &params) = 0;

    // The free and control-point warps.
    virtual void warpFrameworkNotify(const QString &action) = 0;
    virtual void updateWarpUndoRedoStatus() = 0;
    virtual void applyControlWarp(const QString &action) = 0;
    virtual void pushControlWarpStep() = 0;

    // The channel rows.
    virtual void updateChannelModelData(const QVariantList &rows, bool withImages) = 0;
    virtual void updateChannelListModel(const QVariantMap &row, bool append) = 0;

protected:
    virtual ~IFrameworkNoticeTargets() = default;
};
