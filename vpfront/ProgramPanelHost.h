#pragma once

class CKVRootObject;
class CKVVPController;
class IDocument;
class QAbstractScrollArea;
class QPoint;
class QWidget;

// What the program panel's controller asks of the window: the block-program
// controller, the tool and the canvas view while programs run, the current
// document's modified mark, the page fit after the panel changed its width,
// and the parent and selected object of the full-screen run window.
class IProgramPanelHost
{
public:
    // The application's block-program controller; null before it exists.
    virtual CKVVPController *programController() = 0;
    // Running takes the select tool, remembering the tool it had; stopping
    // returns to the remembered tool (nothing without a tool controller).
    virtual void takeSelectToolForRun() = 0;
    virtual void restoreToolAfterRun() = 0;
    // The current canvas view; null when none is open.
    virtual QAbstractScrollArea *canvasView() = 0;
    // Announces the undo and redo buttons' state again.
    virtual void updateUndoRedoStatus() = 0;
    // Announces the selected object's position (nothing without a selection).
    virtual void notifySelectedObjectPosition() = 0;
    // The current document (null when none) and the window's modified mark
    // with the document's row in the tab list.
    virtual IDocument *currentDocument() = 0;
    virtual void setDocumentModified(bool modified, IDocument *document) = 0;
    // The work area's program-panel switch flag, read and cleared.
    virtual bool takeProgramPanelSwitched() = 0;
    // The last zoom chosen (-20: the whole page fitted) and choosing one.
    virtual int lastZoomIndex() const = 0;
    virtual void changeViewZoom(int index, bool fromToolbar) = 0;
    // The full-screen run window's parent, the mouse moves it reports, and
    // the object cached as selected at the last selection change.
    virtual QWidget *windowWidget() = 0;
    virtual void slotMouseMove(const QPoint &pos) = 0;
    virtual CKVRootObject *currentObject() = 0;

protected:
    virtual ~IProgramPanelHost() = default;
};
