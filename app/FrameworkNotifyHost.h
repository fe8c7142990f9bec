#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class CDrawPanel;
class CKVGraphicsView;
class CKVRootObject;
class IFramework;
class IKvPage;
class QKeyEvent;

// What the framework's notices read of the window they reach, and the view,
// page and document operations they run there.
class IFrameworkNotifyHost
{
public:
    virtual IFramework *framework() const = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *getSelectedObject() = 0;
    // The canvas view shown now (null before the first).
    virtual CKVGraphicsView *currentView() const = 0;
    // 0 home, 1 editor, 2 collage, 3 picture browser.
    virtual int mainPageIndex() const = 0;
    // The rulers, when the window has found them.
    virtual CDrawPanel *drawPanel() = 0;
    virtual bool isSvgType() = 0;
    virtual bool isPerspectiveWarp() const = 0;
    // The object and its siblings in stacking order, bottom first.
    virtual QList<CKVRootObject *> siblingObjects(CKVRootObject *obj) = 0;
    // The document record the view's information label shows.
    virtual QVariantMap docInfo() const = 0;

    // Cursors over the canvas: a named tool cursor (turned by angle) or the arrow.
    virtual void setToolCursor(const QString &name, int angle) = 0;
    virtual void setArrowCursor() = 0;

    // Pages and the view.
    virtual void switchToPage(int index) = 0;
    virtual void refreshViewZoom() = 0;
    virtual void fitPageInView() = 0;
    virtual void programPageSwitched() = 0;
    // The program run window, while shown, follows the current page.
    virtual void followPageInRunWindow(int index) = 0;

    // The document and the keys nobody on the canvas took.
    virtual void setDocumentModified(bool modified) = 0;
    // A painter object for the brush engine; false when none could be made.
    virtual bool createPainterObject() = 0;
    virtual void keyPressEvent(QKeyEvent *event) = 0;
    virtual void keyReleaseEvent(QKeyEvent *event) = 0;

protected:
    virtual ~IFrameworkNotifyHost() = default;
};
