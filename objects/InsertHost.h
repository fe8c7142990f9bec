#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class CKVRootObject;
class IFramework;
class IKvPage;
class QCursor;
class QGraphicsView;

// What the insert controller asks of the main window (objects/ may not include
// the window, the canvas view, the layer list or the material downloads).
class IInsertHost
{
public:
    // The framework the window holds; null before it exists.
    virtual IFramework *framework() = 0;
    // The process's framework, which the window takes as its own from now on.
    virtual IFramework *adoptFramework() = 0;
    virtual IKvPage *currentPage() = 0;
    // The canvas view in use; null without a document.
    virtual QGraphicsView *currentView() = 0;
    virtual CKVRootObject *findObjectByKey(const QString &key) = 0;
    // The selected object the panels edit, and the object the element editing targets.
    virtual CKVRootObject *selectedObject() = 0;
    virtual CKVRootObject *rootObject() = 0;
    // The selected object is an SVG object (the text tool hands it its text).
    virtual bool isSvgSelected() = 0;
    // The first layer selected in the layer list; null when none is.
    virtual CKVRootObject *firstSelectedLayer() = 0;
    // A blank layer on the current page, of the given size and colour.
    virtual void createBlankLayer(const QString &name, int width, int height, const QColor &color, bool addToUndo,
                                  bool selectObject) = 0;

    // The window's records QML reads.
    virtual QVariantMap docInfo() = 0;
    virtual void setDocInfoValue(const QString &key, const QVariant &value) = 0;
    virtual QVariantMap userOperRecord() = 0;
    virtual QVariantMap textAttributeRecord() = 0;
    virtual void setTextAttributeRecord(const QVariantMap &record) = 0;
    virtual void setShadowAttribute(const QVariantMap &values) = 0;
    virtual int mainPageIndex() = 0;

    // The page and view follow a document size just given.
    virtual void updateDocSize(int width, int height, bool keepZoom) = 0;
    // Fits a page into the sides a new document may have, keeping its ratio.
    virtual void clampPageSize(int &width, int &height) = 0;
    virtual void setCurrentPage(const QString &pageName) = 0;
    // The tool type of the tool controller (selection without one).
    virtual int currentTool() = 0;
    virtual void selectTool() = 0;
    virtual void afterToolChanged(int operation) = 0;
    virtual void currentToolChanged(const QString &toolName) = 0;
    virtual void setToolCursor(const QString &name, int angle) = 0;
    // The text panel's record is read again (it follows the new text).
    virtual void refreshTextParams() = 0;
    virtual void setCursor(const QCursor &cursor) = 0;
    virtual QImage imageByUrl(const QString &url) = 0;

    // Other parameters set on obj as one undo step back to before.
    virtual void applyOtherParamsUndoable(CKVRootObject *obj, const QVariantMap &params, const QVariantMap &before) = 0;

    // Loading and opening files.
    virtual void loadSvg(const QString &path, const QString &fromType, const QString &objectType,
                         const QString &name) = 0;
    virtual bool loadImage(const QString &path, const QString &objectType, const QString &name) = 0;
    virtual void openDocument(const QString &path) = 0;
    // The picture dialog; answered with whether a file was chosen, and its path.
    virtual void chooseImageFile(const std::function<void(bool, const QString &)> &answer) = 0;
    // A material of the online lists is fetched (and then inserted or opened).
    virtual void downloadMaterial(const QString &classType, const QString &id, const QString &localPath,
                                  const QString &operation, const QString &name) = 0;
    virtual bool isProgressShown() = 0;
    virtual bool isWarpMode() = 0;
    // The canvas is being moved with the space key during a warp.
    virtual bool isSpaceMoving() = 0;
    // The warp is left (committed, without asking; the select tool stays).
    virtual void closeWarp() = 0;
    // The layer list remembers its selection before and after a command, so
    // that undoing the command brings the selection back.
    virtual void rememberSelectionBeforeCommand() = 0;
    virtual void rememberSelectionAfterCommand() = 0;
    // The adjust pen is the tool and erases; its picture editing is taken up
    // again with the window's image-select parameters.
    virtual bool isEraserPenActive() = 0;
    virtual void resumeImageEditing() = 0;

    // Messages and the window's signals.
    virtual void showQmlMessage(const QString &title, const QString &text, const QString &type,
                                bool silentAnswer) = 0;
    virtual void cacheObjectListIndexes() = 0;
    virtual void objectSelectionChanged(const QString &kind) = 0;
    // Whether an AI recognition-filling reply arrived since the last call
    // (the call clears it): a placed filling result is not announced as a
    // newly selected picture.
    virtual bool takeAiFillingReplied() = 0;
    virtual void tabBarSwitch(const QString &tab) = 0;
    virtual void shadowAttributeChanged() = 0;
    virtual void dragThumbFinished() = 0;

protected:
    virtual ~IInsertHost() = default;
};
