#pragma once

class CKVRootObject;
class CObjectListModel;
class IDocument;
class IFramework;

// What undo and redo need of the window they serve: the framework and the
// current object, the warp modes with stacks of their own, the history list
// QML shows and the places that follow an undo step.
class IUndoHost
{
public:
    // Null before the framework runs.
    virtual IFramework *framework() const = 0;
    virtual CKVRootObject *currentObject() const = 0;
    virtual bool isPerspectiveWarp() const = 0;
    // The free and control-point warp (their stack is the warp control's).
    virtual bool isWarpMode() const = 0;
    virtual void warpUndo() = 0;
    virtual void warpRedo() = 0;
    // The undo history rows QML shows.
    virtual CObjectListModel *historyList() const = 0;
    // The document's unsaved mark in the document list and title.
    virtual void setDocumentModified(bool modified, IDocument *doc) = 0;
    virtual void refreshProgramPanel() = 0;
    virtual void syncHasGuide() = 0;
    // After an undo or redo step: the settings rows of the selected object
    // show what the object holds now, not the values before the step.
    virtual void refreshSelectedSettings() = 0;

protected:
    virtual ~IUndoHost() = default;
};
