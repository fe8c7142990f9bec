#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class CKVRootObject;

// The window's records and layer panel as the image-effect controllers use
// them: the user's stored choices, the colour records QML reads, the undo
// step of an object's parameters and the object's layer row.
class IImageEffectRecordHost
{
public:
    virtual QVariant userRecord(const QString &key) = 0;
    virtual QVariantMap colorInfo() = 0;
    // Stores the entries in the colour records and tells QML once.
    virtual void updateColorInfo(const QVariantMap &entries) = 0;
    // A picture the user chose: its folder becomes the current and the save folder.
    virtual void rememberPictureFolder(const QString &path) = 0;
    virtual void pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                                    int kind) = 0;
    virtual void refreshLayerRow(CKVRootObject *obj) = 0;

protected:
    virtual ~IImageEffectRecordHost() = default;
};
