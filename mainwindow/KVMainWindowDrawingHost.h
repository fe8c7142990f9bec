#pragma once

#include "canvas/DrawingHost.h"

#include <QObject>

class CDrawingController;
class CKVMainWindow;

// The window's side of the drawing tools: answers the drawing controller for
// the window. A child of the window, like the controller.
class CKVMainWindowDrawingHost : public QObject, public IDrawingHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowDrawingHost(CKVMainWindow *window);
    ~CKVMainWindowDrawingHost() override;

    // Builds the window's drawing controller with its host and repeats the
    // controller's signals as the window's own.
    static CDrawingController *attach(CKVMainWindow *window);

    IFramework *framework() const override;
    IKvPage *currentPage() override;
    CZoToolController *toolController() const override;
    CKVRootObject *getSelectedObject() override;
    CKVRootObject *currentObject() const override;
    void setVectorObject(bool vector) override;
    void setSignOrBezierpen(bool on) override;
    void setToolCursor(const QString &name, int angle) override;
    void notifyCurrentToolChanged(const QString &toolName) override;
    void doSelectObject() override;
    void setActiveAction(int action, CKVRootObject *obj) override;
    void applyToolParams(CKVRootObject *object, const QVariantMap &params) override;
    QVariantMap getPenParameter() override;
    void setPenParameter(const QVariantMap &params) override;
    QVariantMap getShapeParam() override;
    void setFillProperty(bool isPage, int fillType, const QVariantMap &params) override;
    QVariant getToolColor(const QString &key) const override;
    QVariantMap userOperRecord() const override;
    void beginLayerCommand() override;
    void endLayerCommand() override;
    void refreshLayerList() override;
    void refreshLayerThumbnail(CKVRootObject *obj) override;
    QPointF takeInsertPos() override;
    bool isMotionPathPending() const override;
    void startMotionPath(CKVRootObject *owner) override;
    bool isMergingStrokes() const override;
    void setMergingStrokes(bool merging) override;

private:
    CKVMainWindow *m_window;
};
