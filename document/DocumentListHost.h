#pragma once

class IDocument;
class IKvPage;

// What switching and closing documents ask of the window: its canvas views
// (one per open document, in the order of the document list) and the state
// that follows the current one.
class IDocumentListHost
{
public:
    // The current view's place among the open documents; -1 when it shows none.
    virtual int currentDocumentIndex() = 0;
    // The layer mask being edited is left; the window's mask records follow.
    virtual void leaveMaskEditing() = 0;
    // The view at index becomes the current one and shows its document on
    // the edit page; the old view is hidden, its running brush stroke ended
    // and its zoom kept with the current tool, and its cursor remembered.
    virtual void makeViewCurrent(int index) = 0;
    // The now current view takes back the zoom it had when it was left and
    // the cursor the view before it showed.
    virtual void restoreViewState() = 0;
    // After a switch the adjust pen's eraser and the Bezier pen are taken up
    // again on the now current page.
    virtual void resumeDrawingTools() = 0;
    // The current view, the layer list and the panels show page.
    virtual void showPageInView(IKvPage *page) = 0;
    // The current view's status line names the document information.
    virtual void updateViewInfoLabel() = 0;
    virtual void upOriginalThumbnail() = 0;
    // With the slice tool current, the now current page's slices are taken up
    // again (the panels are told).
    virtual void resumeSliceTool() = 0;

    // Before a document closes: motion on its view stops and the text tool is left.
    virtual void prepareClose(int index) = 0;
    // The save question is up (other prompts keep away meanwhile).
    virtual void setSavePromptShowing(bool showing) = 0;
    // The window forgets the objects of the document's pages.
    virtual void forgetDocumentObjects(IDocument *document) = 0;
    // The view at index lets its document go and leaves the list; true when it was the current one.
    virtual bool detachDocumentView(int index) = 0;
    // After the current view closed: the view now at index (else the first)
    // becomes current, named after its document; with none, the start view.
    virtual void showNextDocumentView(int index) = 0;
    virtual void hideAllViews() = 0;
    virtual void programDocumentClosed(IDocument *document) = 0;

protected:
    virtual ~IDocumentListHost() = default;
};
