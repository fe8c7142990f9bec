#pragma once

#include <QObject>
#include <QString>

class CKVRootObject;

// The costume (animated-image frame) editor ("animatedController" in QML).
// Its editing comes with the visual-programming front end; until then it
// keeps no costume list and no object settings.
//
// Seam `CKVAnimatedController`, for Costumes: keeps no costume list and no
// object settings: `setRootObject` keeps only the selected object's key, `loadObjectSettings`
// and `loadPortraitList` log, `isVPEditing` answers false.
class CKVAnimatedController : public QObject
{
    Q_OBJECT

public:
    explicit CKVAnimatedController(QObject *parent = nullptr);

    // A setting an animated image reported ("idImagePlay", "idLoopCount",
    // "idShiftInterval"); ignored until the editor has its properties.
    void objectSettingChanged(const QString &id, const QString &value);
    // Rebuilds the costume list from the selected animated image; not available yet (logged).
    void loadPortraitList();
    // The selected object (null: none); only its key is kept until the editor exists.
    void setRootObject(CKVRootObject *obj);
    QString rootObjectKey() const { return m_rootKey; }
    // Loads an animated image's settings report into the editor; not available yet (logged).
    void loadObjectSettings(const QString &json);
    // Costumes are being edited for a block program; never yet.
    bool isVPEditing() const { return false; }

private:
    QString m_rootKey;
};
