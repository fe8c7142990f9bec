#pragma once

#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IMaskHost;
class QGraphicsView;

// Masks made from nothing or online, clip masks, applying a mask to the alpha
// channel and the mask edit mode. The masks of the layer list's rows belong to
// the layer list.
class CMaskController
{
public:
    explicit CMaskController(IMaskHost *host);

    // maskType 0: the pixel mask, 1: the vector mask.
    void applyMask(const QString &objId, int maskType);
    void addMaskImage(CKVRootObject *obj, const QString &filePath);
    // "blank" or "homomorphic" on the selected layer (one undo step, asking
    // before a pixel mask is replaced), or an online kind.
    void createMask(const QString &maskType, const QString &closeQmlName);
    // The online image-processing kind last asked for ("" = none).
    QString onlineProcessKind() const { return m_onlineProcessKind; }
    void setOnlineProcessKind(const QString &kind) { m_onlineProcessKind = kind; }

    bool canSetToBeClipMask();
    bool setObjToClipMask();
    bool unsetObjToClipMask();
    void setParamForEditMaskObject(const QVariantMap &param);
    void upLayerMaskEditDisplayMode(int index);
    // The brush and the eraser keep the view out of the mask edit mode.
    void setLayerMaskEditMode(QGraphicsView *view, bool on);

private:
    IMaskHost *m_host;
    QString m_onlineProcessKind;
};
