#pragma once

#include <QPoint>
#include <QString>
#include <QVariantMap>

class CKVGraphicsView;
class CKVRootObject;
class CPopupTool;
class IFramework;
class IKvControllerApi;
class IKvPage;
class QObject;

// What the pixel selections read and ask of the window they serve: the page,
// the selected object, the window's messages, cursors and tool switches, and
// the steps of other concerns a selection command hands over to.
class IPixelSelectionHost
{
public:
    virtual IFramework *framework() const = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVGraphicsView *currentView() const = 0;
    virtual CKVRootObject *getSelectedObject() = 0;
    virtual IKvControllerApi *brushController() const = 0;

    // Messages: a QML message page, and a message box answering the button index.
    virtual void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer) = 0;
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;

    // The canvas cursor.
    virtual double viewScale() = 0;
    virtual void setCursorName(const QString &name) = 0;
    virtual void setToolCursor(const QString &name, int angle) = 0;
    virtual void createPenCursor(int size, bool useLast) = 0;

    // Undo records around a duplication on this page.
    virtual void beginLayerCommand(IKvPage *page) = 0;
    virtual void endLayerCommand(IKvPage *page) = 0;

    // Steps of other concerns.
    virtual bool copySelectionImage(bool toNewObject) = 0;
    // The selection saved as one of the user's custom masks; false when it was not.
    virtual bool saveSelectionAsCustomMask() = 0;
    virtual bool convertToImage() = 0;
    virtual void activateImageEditing(bool activate) = 0;
    // The brush parameters kept while a retouch brush borrows the engine.
    virtual void keepBrushParams(const QVariantMap &params) = 0;
    virtual bool applyRetouchBrushParams(const QVariantMap &params, const QString &penType) = 0;
    virtual void setPhantomAttribute(const QVariantMap &values) = 0;
    virtual QVariantMap penAttribute() const = 0;
    virtual void doAfterToolChanged(int operation) = 0;
    virtual void notifyCurrentToolChanged(const QString &toolName) = 0;

    // The pop-up of further selection shapes and where it goes.
    virtual CPopupTool *popupTool() const = 0;
    virtual bool isProgramRunning() const = 0;
    virtual int pageIndex() const = 0;
    virtual QPoint mapToGlobal(const QPoint &windowPos) const = 0;
    // The AI controller the canvas menu's AI entries go to; null when none.
    virtual QObject *aiController() const = 0;

protected:
    virtual ~IPixelSelectionHost() = default;
};
