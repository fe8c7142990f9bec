#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariantMap>

class CKVGraphicsView;
class IDocument;
class QWidget;

// The full-window pages that the edit page's layout fits to the window.
enum class WorkAreaPage {
    Browse,
    Puzzle,
    PageMore,
};

// What the work area reads of the window's layout and the widgets it places
// beside the canvas: the window's rectangle, the settings store's design
// ratios and work-area values, and the floating widgets (each may be absent).
class IWorkAreaLayoutHost
{
public:
    // The window's geometry, and a point of the window in global coordinates.
    virtual QRect windowGeometry() const = 0;
    virtual QPoint mapToGlobal(const QPoint &point) const = 0;
    // The design ratios and the settings' "workArea" map ("left", "top",
    // "rightPanelWidth", "footBarHeight", "x_offset", "y_offset").
    virtual float widthRatio() const = 0;
    virtual float heightRatio() const = 0;
    virtual QVariantMap workArea() const = 0;
    // The settings' ruler-state map ("showRuler", "pageName") and the right
    // panel's width for a tab.
    virtual void storeRulerState(bool showRuler, const QString &pageName) = 0;
    virtual void storeRightPanelSize(const QString &panelSize, const QString &tabId) = 0;
    // The rulers mark the current object and repaint.
    virtual void refreshRulers() = 0;

    // The material list tool bar, made on first use when create is true.
    virtual QWidget *materialToolbar(bool create) = 0;
    virtual QWidget *folderTree() const = 0;
    virtual void closeFolderTree() = 0;
    virtual QWidget *imageViewer() const = 0;
    // An open dialog page's container and view; null while it is not open.
    virtual QWidget *dialogContainer(const QString &qmlName) const = 0;
    virtual QWidget *dialogView(const QString &qmlName) const = 0;
    virtual bool isPageOpen(WorkAreaPage page) const = 0;

protected:
    virtual ~IWorkAreaLayoutHost() = default;
};

// What the work area asks of the window around its canvas views and the main
// page switch.
class IWorkAreaPageHost
{
public:
    // The canvas view shown now (null before the first), the start-up view,
    // and a new view for a document (the window builds and wires it).
    virtual CKVGraphicsView *currentView() const = 0;
    virtual CKVGraphicsView *initialView() const = 0;
    virtual CKVGraphicsView *createGraphicsView(IDocument *document) = 0;
    virtual int currentToolType() const = 0;
    // The window's title goes back to the program's name.
    virtual void showProgramTitle() = 0;

    // The main page index the window publishes.
    virtual int mainPageIndex() const = 0;
    virtual void setMainPageIndex(int index) = 0;
    // Leaves layer-mask editing when a mask type is active.
    virtual void leaveMaskEditing() = 0;
    // Shows or hides the real-time AI windows; tells the real-time AI its
    // image position when its large preview is shown.
    virtual void showRealTimeAIWindows(bool show) = 0;
    virtual void notifyRealTimeAIImagePos() = 0;
    // The real-time AI large window takes the right half of the canvas area.
    virtual bool realTimeAILargeWindowShown() const { return false; }
    // Reloads the partner home page when online.
    virtual void reloadPartnerHomePage() = 0;
    // Hides the partner home view when another main page becomes current.
    virtual void hidePartnerHomePage() {}
    // A non-empty object is selected; the brush or the eraser is the operation.
    virtual bool hasSelectedObject() const = 0;
    virtual bool isPaintingOperation() const = 0;
    // The edit page shown before any tool cursor was chosen takes the select tool.
    virtual QString cursorName() const = 0;
    virtual void doSelectObject() = 0;
    // The layer list follows the current page.
    virtual void attachLayerListToCurrentPage() = 0;

protected:
    virtual ~IWorkAreaPageHost() = default;
};
