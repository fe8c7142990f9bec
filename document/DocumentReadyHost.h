#pragma once

#include <QList>

class CKVRootObject;
class IDocument;
class QString;

// What a document that has just been made or loaded asks of the tools, the
// motion playback, the program panel and the AI windows (document/ may not
// include the canvas, the program front or the AI controllers).
class IDocumentReadyHost
{
public:
    // The motion settings of the selection are emptied and QML is told.
    virtual void clearMotionSettings() = 0;
    // The eyedropper: false remembers the current tool as the one to return
    // to, true enters the eyedropper again.
    virtual void setStrawTool(bool enter) = 0;
    virtual bool isStrawToolCurrent() = 0;
    // The slice tool is the current tool.
    virtual bool isSliceToolCurrent() = 0;
    // The slice tool starts on the current page, and QML is told that the
    // slice selection, the guides and the slices may have changed.
    virtual void startSliceTool() = 0;
    // The cursor is set again by the name it had, so a new view shows it.
    virtual void reapplyToolCursor() = 0;
    // QML lays the program panel out again.
    virtual void initProgramPanelLayout() = 0;
    virtual void restartMotionTimer() = 0;
    // The window's panels follow these selected objects.
    virtual void announceSelection(const QList<CKVRootObject *> &objects) = 0;
    // The real-time AI windows that belong to the current document show, and
    // the AI task scheduler takes its canvas as changed.
    virtual void showDocumentAiDialogs() = 0;
    // A new document gets the profile chosen for it by name (empty: the
    // working space of its colour mode; cmyk true for a CMYK document).
    virtual void settleNewDocumentProfile(IDocument *document, bool cmyk, const QString &profileName) = 0;
    // The zoom index of 100 % and the window's zoom index.
    virtual int defaultZoomIndex() = 0;
    virtual void setZoomIndex(int index) = 0;

protected:
    virtual ~IDocumentReadyHost() = default;
};
