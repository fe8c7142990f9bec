#pragma once

#include <QString>
#include <QVariant>

class CKVRootObject;
class IFramework;
class IKvPage;
class QImage;

// What replacing pictures and applying mask and frame pictures ask of the
// window: the page and selection, a file chosen in the open dialog, EPS
// drawings rendered, the animated images' costumes, messages and dialogs.
class IPictureReplaceHost
{
public:
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The selected objects' keys, joined by commas.
    virtual QString selectedObjectIds() = 0;
    // The object of the current document with this key; null when none.
    virtual CKVRootObject *findObjectById(const QString &id) = 0;
    // The system's open-file dialog; empty when cancelled.
    virtual QString chooseOpenFile(const QString &caption, const QString &filter) = 0;
    // The per-format entries of the open dialog's filter added to filter.
    virtual void addImageFileFilters(QString &filter) = 0;
    // The temporary folder of the data folder (ends with "/", made when missing).
    virtual QString temporaryFolder() = 0;
    // An EPS drawing rendered at 300 dpi; false when it cannot be.
    virtual bool renderEps(const QString &path, QImage &picture) = 0;
    // An animated image's current costume replaced from a file.
    virtual void replaceAnimatedCostume(CKVRootObject *obj, const QString &path) = 0;
    // The pending online image-processing kind (the masks' "online_cut_out").
    virtual QString onlineProcessKind() = 0;
    virtual void setOnlineProcessKind(const QString &kind) = 0;
    // The online image process's record ("bMask", "MaskFile", ...).
    virtual QVariant onlineProcessValue(const QString &key) = 0;
    virtual void setOnlineProcessValue(const QString &key, const QVariant &value) = 0;
    // The panels follow an object's changed picture.
    virtual void notifyObjectPosition(CKVRootObject *obj) = 0;
    // A page over the whole window, and the window's message box.
    virtual void showFullWindowDialog(const QString &qmlName, const QString &pageData) = 0;
    virtual int showMsgBox(const QString &title, const QString &text, int style, int icon) = 0;
    // The picture of the mask chosen in the mask list (the mask setup's shape).
    virtual QImage maskSetupImage() = 0;

protected:
    virtual ~IPictureReplaceHost() = default;
};
