#pragma once

#include "canvas/CanvasInputHost.h"

#include <QObject>

class CCanvasInputController;
class CKVMainWindow;

// The window's side of canvas input: answers the input controller for the
// window. A child of the window, like the controller.
class CKVMainWindowInputHost : public QObject, public ICanvasInputHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowInputHost(CKVMainWindow *window);
    ~CKVMainWindowInputHost() override;

    // Builds the window's input controller with its host and repeats the
    // controller's signal as the window's own.
    static CCanvasInputController *attach(CKVMainWindow *window);

    IFramework *framework() const override;
    IKvPage *currentPage() override;
    CKVGraphicsView *currentView() const override;
    CZoToolController *toolController() const override;
    bool takesFrameworkNotices() const override;
    bool isPerspectiveWarp() const override;
    bool isStretchMode() const override;
    bool isProgramActive() const override;
    QGraphicsView *fullScreenView() const override;
    CKVRootObject *currentObject() const override;
    CDrawPanel *rulers() override;
    IKvControllerApi *brushController() const override;
    QString cursorName() const override;
    void setCursorName(const QString &name) override;
    int cursorAngle() const override;
    void setCursorAngle(int angle) override;
    QMap<QString, QCursor> &cursorCache() override;
    void createToolCursor(const QString &name, int angle) override;
    void createPenCursor(int size, bool useLast) override;
    void refreshBrushCursor() override;
    QRect windowGeometry() const override;
    CDrawPanel *madeRulers() const override;
    bool isFilterDialogShown() const override;
    void notifyObjectPosition(CKVRootObject *obj) override;
    void refreshRulers() override;
    QObject *menuCommandTarget() override;
    void tellNotAvailable() override;

private:
    CKVMainWindow *m_window;
};
