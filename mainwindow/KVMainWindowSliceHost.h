#pragma once

#include "slicing/SliceObjectHost.h"

#include <QObject>

class CKVMainWindow;
class CSliceObjectController;

// The window's side of the slice tool; a child of the window.
class CKVMainWindowSliceHost : public QObject, public ISliceObjectHost
{
public:
    explicit CKVMainWindowSliceHost(CKVMainWindow *window);

    // The window's slice object controller, made with its host on first use;
    // its signals are the window's.
    static CSliceObjectController *controllerOf(CKVMainWindow *window);

    IKvPage *currentPage() override;
    void setToolCursor(const QString &name, int angle) override;
    void setCustomCursor(const QString &name) override;
    float viewZoom() override;
    bool isSliceTool() override;
    QPointF cursorScenePos() override;
    float objectWidthRatio() override;
    QString sliceSkinFolder() override;
    void showSliceDialog(const QString &name) override;
    int showMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon) override;
    void showQmlMessage(const QString &title, const QString &text, const QString &type) override;
    QImage currentPageImage() override;
    QByteArray iccProfile(const QString &name) override;
    bool guides(QList<QVariantMap> &out) override;
    QString commonSkinFolder() override;
    QWidget *windowWidget() override;

private:
    CKVMainWindow *m_window;
};
