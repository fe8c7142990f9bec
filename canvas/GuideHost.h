#pragma once

#include <QSizeF>

class IGuideManager;
class QWidget;

// What the guide commands read and change of the main window: the current
// document's guide manager and measures, the new-guide dialog's parent and
// the keyboard shortcuts that are off while it runs.
class IGuideHost
{
public:
    // The current document's guide manager; null without a framework or document.
    virtual IGuideManager *guideManager() const = 0;
    // The current document's size in pixels.
    virtual QSizeF documentSize() const = 0;
    // The document's resolution ("docRatio" of the window's document
    // information; 0 when it is not known).
    virtual int documentResolution() const = 0;
    virtual QWidget *dialogParent() const = 0;
    virtual bool shortcutsEnabled() const = 0;
    virtual void setShortcutsEnabled(bool enabled) = 0;

protected:
    virtual ~IGuideHost() = default;
};
