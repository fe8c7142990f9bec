#pragma once

#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class CKVEduController;
class CKVRootObject;
class IFramework;
class IKvPage;

// What the teaching-object controller asks of the main window (objects/ may not
// include the window, the canvas or the document controllers).
class IEduObjectHost
{
public:
    // The process's framework, which the window takes as its own from now on.
    virtual IFramework *adoptFramework() = 0;
    virtual IKvPage *currentPage() = 0;
    // The selected object the panels edit, and the object the selection made current.
    virtual CKVRootObject *selectedObject() = 0;
    virtual CKVRootObject *currentObject() = 0;

    // The select tool, and the window's follow-up after a tool change.
    virtual void selectTool() = 0;
    virtual void afterToolChanged(int operation) = 0;
    // The text panel's record is read again.
    virtual void refreshTextParams() = 0;

    // Placement: the cascading point, and the one-shot drop point of a dragged tile.
    virtual QPointF nextInsertPoint() = 0;
    virtual QPointF storedInsertPos() = 0;
    virtual void setStoredInsertPos(const QPointF &pos) = 0;
    // Raised when a tile was dropped beside the canvas: a new document comes first.
    virtual bool isDragOpen() = 0;
    virtual void setDragOpen(bool open) = 0;

    // The document property bag, its announcement and a new document made from
    // it (current when the call returns, where the new-document page makes it).
    virtual void setDocInfoValue(const QString &key, const QVariant &value) = 0;
    virtual void announceDocInfo() = 0;
    virtual void newDocument() = 0;

    // Dialog pages: whether this build ships the page (the user is told when
    // not), and opening it over the whole window.
    virtual bool offerDialogPage(const QString &qmlName) = 0;
    virtual void showWindowDialog(const QString &qmlName, const QString &pageData) = 0;
    // The common skin folder (a path or a "file:" URL).
    virtual QString commonSkinPath() = 0;
    virtual QString translate(const QString &key, const QString &fallback) = 0;
    // A short message that goes by itself.
    virtual void showToast(const QString &text) = 0;

    // The setting rows the property panel shows: the current teaching object's
    // and the current object's motion rows.
    virtual QVariantList &eduObjSettingList() = 0;
    virtual QVariantList &motionSettingList() = 0;
    // The motion paths the current object may follow (maps with at least "used").
    virtual QVariantList motionPathList() = 0;
    virtual void setMotionTimerRunning(bool running) = 0;
    // The formula panel follows the object's first row.
    virtual void feedFormulaPanel(int type, const QVariantMap &firstRow, CKVRootObject *obj) = 0;
    // The block programs hear of the selection again while none runs.
    virtual void tellProgramsSelectionChanged() = 0;

    // The formula panels' controller (the application's).
    virtual CKVEduController *formulaController() = 0;
    // The standard file dialog over the window (save or open); empty when cancelled.
    virtual QString chooseFile(bool save, const QString &caption, const QString &folder, const QString &filter) = 0;
    // The folder save and open dialogs start in, and recording a chosen file's folder.
    virtual QString appSaveDir() = 0;
    virtual void setAppSaveDir(const QString &filePath) = 0;

protected:
    virtual ~IEduObjectHost() = default;
};
