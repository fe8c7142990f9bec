#pragma once

#include <QPoint>
#include <QString>
#include <QVariantMap>

class CKVGraphicsView;
class CKVRootObject;
class CObjectListModel;
class CZoToolController;
class IFramework;
class IKvControllerApi;
class IKvPage;
class QWidget;

// What brush painting reads and asks of the window it serves: the framework,
// the brush engine and the canvas, the tool bar, the layer list's command
// hand-over, the window's messages and file chooser, and the widgets the pen
// size preview and the adjust-pen list live in.
class IPainterHost
{
public:
    virtual IFramework *framework() const = 0;
    // The brush engine; null until it is made.
    virtual IKvControllerApi *brushEngine() const = 0;
    // The engine's resources finished loading.
    virtual bool isPainterResourceLoaded() const = 0;
    virtual CKVGraphicsView *currentView() const = 0;
    virtual CZoToolController *toolController() const = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *getSelectedObject() = 0;

    // The window is making a picture (no tool switch reacts meanwhile).
    virtual bool isCreatingImage() const = 0;
    virtual void setCreatingImage(bool creating) = 0;
    // The panels' brush radius follows the engine.
    virtual void updatePainterRadius() = 0;
    // The layer list takes the next command as its own.
    virtual void setLayerBeforeCmdList(bool before) = 0;
    virtual void objectOperation(CKVRootObject *obj, const QString &name, const QVariantMap &params) = 0;
    virtual void setUserOperRecord(const QVariantMap &changes) = 0;
    virtual void setActiveActionAllSvgShape(int action) = 0;
    // A bracket key is setting the pen width (the size preview stays hidden).
    virtual bool isWidthByKey() const = 0;

    // A message box (buttons and icon of CKVMsgBox); answers the button.
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    // A warning page whose answer nobody waits for.
    virtual void showWarningTip(const QString &title, const QString &text) = 0;
    // A message page with an "OK" button and the information icon.
    virtual void showInformation(const QString &title, const QString &text) = 0;
    // The file chooser for a picture to make a custom brush of; "" when cancelled.
    virtual QString chooseCustomPainterFile() = 0;
    // Puts a picture file on the current page at a view point.
    virtual void insertImageAt(const QString &path, const QPoint &viewPos) = 0;

    // The widget the pen size preview floats over.
    virtual QWidget *penSizerParent() = 0;
    // The adjust-pen list QML shows; null before the QML models exist.
    virtual CObjectListModel *adjustPenListModel() const = 0;
    // The name of the cursor the canvas shows now.
    virtual void setCursorName(const QString &name) = 0;

protected:
    virtual ~IPainterHost() = default;
};
