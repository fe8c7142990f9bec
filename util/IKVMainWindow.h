#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class QWidget;

// What the subsystems below the main window may ask of it. `CKVMainWindow`
// implements it and hands itself to whoever needs it (the application instance,
// the start-up thread, the layer list), so none of them includes mainwindow/.
// The destructor is protected and non-virtual: the window is never deleted
// through this type.
class IKVMainWindow
{
public:
    // The window as a widget: parent of dialogs, and the object whose
    // destruction a holder watches (through a QPointer<QWidget>).
    virtual QWidget *windowWidget() = 0;
    // Closes the QML page `qmlName` of the dialog host, if it is open.
    virtual void closeDialog(const QString &qmlName, const QVariantMap &results) = 0;
    // Results of the online image services, relayed by the application instance.
    virtual void onImageProcessResult(int nType, int nCode, const QString &strFilePath, const QString &strUrl) = 0;
    virtual void onImageUserProcessResult(int nType, int nCode, const QJsonObject &result) = 0;
    // What the layer panel must know before it offers to delete layers: the
    // mask type being edited (-1 none), a running perspective warp or warp mode.
    virtual int layerMaskType() const = 0;
    virtual bool isPerspectiveWarp() const = 0;
    virtual bool isWarpMode() const = 0;
    // The layer panel's delete flag, which QML reads through the window.
    virtual void setDelEnabled(bool enabled) = 0;
    // A progress page is up: the canvas takes no press meanwhile.
    virtual bool isProgressDialogVisible() const = 0;

    // What the canvas view asks while it routes input: a live filter preview
    // is up (and follows the view after a zoom or scroll through
    // refreshFilterPreview), Space holds the temporary hand, and the row of a
    // page object in the layer list (-1 when it has none). A window that
    // shows no canvas answers the neutral values.
    virtual bool getFilterState() const { return false; }
    virtual void refreshFilterPreview() {}
    virtual bool getSpacePressed() const { return false; }
    virtual int indexOfLayer(CKVRootObject *obj) const
    {
        Q_UNUSED(obj)
        return -1;
    }
    // What the canvas context menus show: the layer count, a flag of the
    // layer list ("enableClipMask", "clipMaskChecked", "enableMerge",
    // "enableExportImage"), a running block program, and the shortcut suffix
    // " ( keys )" of a function (empty without one).
    virtual int layerCount() const { return 0; }
    virtual bool layerFlag(const QString &name) const
    {
        Q_UNUSED(name)
        return false;
    }
    virtual bool isProgramRunning() const { return false; }
    virtual QString shortcutSuffix(const QString &function) const
    {
        Q_UNUSED(function)
        return QString();
    }

protected:
    ~IKVMainWindow() = default;
};
