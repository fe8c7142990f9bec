#pragma once

#include "canvas/PainterHost.h"
#include "canvas/PenHost.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QString>

class CKVMainWindow;
class CKVMainWindowPrivate;

// The window's side of the pens and of brush painting: answers both
// controllers for the window. A child of the window, like the controllers,
// so neither calls a window that is gone.
class CKVMainWindowPenHost : public QObject, public IPenHost, public IPainterHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowPenHost(CKVMainWindow *window);
    ~CKVMainWindowPenHost() override;

    // Builds the window's painter and pen controllers with this host, keeps
    // them in d and repeats their signals as the window's own.
    static void attach(CKVMainWindow *window, CKVMainWindowPrivate &d);

    // ---- shared by both hosts ----
    IFramework *framework() const override;
    IKvControllerApi *brushEngine() const override;
    bool isPainterResourceLoaded() const override;
    CKVGraphicsView *currentView() const override;
    CKVRootObject *getSelectedObject() override;
    void updatePainterRadius() override;

    // ---- IPenHost ----
    QVariantMap &penAttributeRecord() override;
    QVariantMap &phantomAttributeRecord() override;
    QVariantMap userOperRecord() const override;
    QVariant getToolColor(const QString &key) const override;
    void doAfterToolChanged(int code) override;
    bool setParamForImageSelect(const QVariantMap &params) override;
    QSize cachedImageSize(const QString &filePath) override;

    // ---- IPainterHost ----
    CZoToolController *toolController() const override;
    IKvPage *currentPage() override;
    bool isCreatingImage() const override;
    void setCreatingImage(bool creating) override;
    void setLayerBeforeCmdList(bool before) override;
    void objectOperation(CKVRootObject *obj, const QString &name, const QVariantMap &params) override;
    void setUserOperRecord(const QVariantMap &changes) override;
    void setActiveActionAllSvgShape(int action) override;
    bool isWidthByKey() const override;
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;
    void showWarningTip(const QString &title, const QString &text) override;
    void showInformation(const QString &title, const QString &text) override;
    QString chooseCustomPainterFile() override;
    void insertImageAt(const QString &path, const QPoint &viewPos) override;
    QWidget *penSizerParent() override;
    CObjectListModel *adjustPenListModel() const override;
    void setCursorName(const QString &name) override;

private:
    CKVMainWindow *m_window;
    // The files of one drop, each with its view point, inserted together once
    // the drop has been handled.
    QList<QPair<QString, QPoint>> m_droppedFiles;
};
