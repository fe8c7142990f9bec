#pragma once

#include <QList>
#include <QString>

#include <functional>

class CKVRootObject;
class IKvPage;
class QImage;
class QWidget;

// What the costume editor asks of the window: its dialogs, the document that
// holds a costume while it is edited, and the panels it shows or hides.
// vpfront/ may not include the window.
class IAnimatedEditorHost
{
public:
    // The parent of the editor's file dialog.
    virtual QWidget *windowWidget() = 0;
    // The window's message box (answers 0 Yes/OK, 1 No, 2 Cancel).
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    // An image file the user chose ("" when cancelled), and the folders around it.
    virtual QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString curDirectory() const = 0;
    virtual void setCurrentDir(const QString &folder) = 0;
    // A new document whose one page holds the picture as a picture object.
    virtual void initAnimatedPortraitDocument(const QImage &picture) = 0;
    virtual void showHideMulti(bool show) = 0;
    virtual void setPortraitEditTipsVisible(bool visible) = 0;
    // The brush settings kept, the current document saved (a costume being
    // edited goes back to its object), and a document closed (answers 1 when
    // the user cancelled).
    virtual void savePainter() = 0;
    virtual bool saveCurrentDocument() = 0;
    virtual int closeDocument(int index) = 0;
    // One of the window's QML dialogs (modal, full screen, on top).
    virtual void showDialog(const QString &qmlName) = 0;
    // The block palettes reload the costume names.
    virtual void costumeNamesChanged() = 0;
    // A GIF export: the folder remembered as the last save folder, and what the
    // user is told once it ended (not after a cancel).
    virtual void setAppSaveDir(const QString &path) = 0;
    virtual void closeDialog(const QString &qmlName) = 0;
    virtual void showMessage(const QString &title, const QString &text) = 0;
    // The window's progress page of a GIF export: shown (its Cancel calls
    // cancel), its percentage, and its end.
    virtual void showExportProgress(std::function<void()> cancel) = 0;
    virtual void reportExportProgress(int percent) = 0;
    virtual void exportProgressFinished() = 0;

    // --- pictures and animated images turned into each other ---
    // The window's current object (the first selected) and its current page.
    virtual CKVRootObject *currentObject() = 0;
    virtual IKvPage *currentPage() = 0;
    // The window's animated kind ("vpAnimatedType"): read, and stored and announced.
    virtual int animatedType() const = 0;
    virtual void announceAnimatedType(int type) = 0;
    // The programs forget an object that is replaced.
    virtual void deleteBindings(const QList<CKVRootObject *> &objects) = 0;
    // The animated image's settings page reloads.
    virtual void animatedSettingsChanged() = 0;

protected:
    virtual ~IAnimatedEditorHost() = default;
};
