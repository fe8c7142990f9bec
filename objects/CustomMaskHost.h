#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IKvPage;
class QImage;

// What the custom masks ask of the window: the page and its selected object,
// the mask folder and the material library's list of custom masks, the
// custom-mask page's source picture, and the login.
class ICustomMaskHost
{
public:
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The custom mask folder, made when missing; empty when it cannot be.
    virtual QString customMaskFolder() = 0;
    // The material library's list "mask.dat" of a folder (JSON text; empty
    // when there is none), its replacement, and the mask list shown in QML.
    virtual QString readCustomMaskList(const QString &folder) = 0;
    virtual bool saveCustomMaskList(const QString &folder, const QJsonObject &list) = 0;
    virtual void rebuildMaskList() = 0;
    virtual void deleteCustomMaskFile(const QString &fileName, int itemIndex) = 0;
    // The picture the custom-mask page previews and saves from (the "maskcustom"
    // picture fills it from the selected object).
    virtual QImage customMaskSource() = 0;
    virtual void setCustomMaskSource(const QImage &image) = 0;
    // A page over the whole window.
    virtual void showFullWindowDialog(const QString &qmlName, const QString &pageData) = 0;
    // The login: whether a user is logged on, and the login page shown until it closes.
    virtual bool isUserLoggedOn() = 0;
    virtual void runLoginDialog() = 0;
    // A custom mask was added (the mask list selects its custom category).
    virtual void customMaskAdded() = 0;
    // The selected shape or Bezier path becomes the image selection (for a mask).
    virtual void createSelectionFromShape() = 0;
    // The image-selection tool's parameters ("action", "type", "msgbox").
    virtual void setParamForImageSelect(const QVariantMap &params) = 0;
    // The online image process's record ("MaskFile", "bMask").
    virtual void setOnlineProcessValue(const QString &key, const QVariant &value) = 0;

protected:
    virtual ~ICustomMaskHost() = default;
};
