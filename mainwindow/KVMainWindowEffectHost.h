/*
 * Declares one object that serves four separate host interfaces, so that each effect controller
 * can depend on just the group of calls it needs. All four groups share the same window and
 * framework pointers, and the implementations forward to them without caching answers. A
 * controller therefore sees the state at the time of the call and should ask again after anything
 * that may change the page or the selection.
 */
#pragma once

#include "imaging/ImageEffectDialogHost.h"
#include "imaging/ImageEffectRecordHost.h"
#include "imaging/ImageEffectTargetHost.h"
#include "imaging/ImageEffectWindowHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the image-effect controllers: the document and its
// selection, the dialog host, the records and the layer panel, the frame,
// tools and puzzle page. A child of the window, so a controller never calls a
// window that is gone.
class CKVMainWindowEffectHost : public QObject,
                                public IImageEffectTargetHost,
                                public IImageEffectDialogHost,
                                public IImageEffectRecordHost,
                                public IImageEffectWindowHost
{
public:
    // Needs a window that is not null, since the calls below use it unchecked.
    CKVMainWindowEffectHost(CKVMainWindow *window, IFramework *framework);

    // IImageEffectTargetHost
    IFramework *framework() override;
    bool hasCurrentPage() override;
    // Null when there is no page or no selection, so check the result before using it.
    CKVRootObject *firstSelected() override;
    CKVRootObject *selectedObject() override;
    void repaintPage() override;
    int docColorSpace() override;
    // The outputs are meaningful only as far as the returned bool allows; test it before reading
    // the arrays.
    bool histogramValues(QVector<QVector<int>> &arrays, bool &isCmyk) override;
    bool isSupportFunction(const QString &name) override;
    CKvChannelUIControl *channelControl() override;
    double selectionPixels() override;
    int effectCode(const QString &name) override;
    bool isFilterCommandAvailable(const QString &command) override;
    // The bytes go in by non-const reference, so do not count on them being unchanged afterwards.
    bool applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag,
                              bool confirm) override;

    // IImageEffectDialogHost
    void showPage(const QString &qmlName, const QString &pageData) override;
    void showPanel(const QString &qmlName, const QRect &geometry) override;
    void closePage(const QString &qmlName, const QVariantMap &results) override;
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;
    int showMessage(const QString &title, const QString &text, const QString &buttons,
                    const QString &icon) override;
    void showInformationBox(const QString &text) override;
    void sendOnlineStylize(const QVariantMap &parameters) override;
    void showProgressDialog(int kind) override;
    void stopProgressBar(int percent) override;
    bool isLoadingGoesOn() override;
    void setShortcutEnabled(bool enabled) override;
    WatermarkImageProvider *dialogImageProvider(const QString &providerName) override;

    // IImageEffectRecordHost
    QVariant userRecord(const QString &key) override;
    QVariantMap colorInfo() override;
    // Shares its name with a signal of the window, which it emits after storing the entries.
    void updateColorInfo(const QVariantMap &entries) override;
    void rememberPictureFolder(const QString &path) override;
    // Takes the state after the change before the state preceding it; both are plain maps, so the
    // compiler cannot catch a swap.
    void pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                            int kind) override;
    void refreshLayerRow(CKVRootObject *obj) override;

    // IImageEffectWindowHost
    int windowWidth() override;
    QWidget *currentCanvasView() override;
    void switchToSelectTool() override;
    bool mergeSelectedRotation() override;
    void repaintWindow() override;
    void addPuzzleTempFile(const QString &path) override;
    // Each entry is keyed by its source id, and removal needs that same id.
    void addPendingScaling(const QString &sourceId, std::function<void()> cancel) override;
    void removePendingScaling(const QString &sourceId) override;

private:
    // Not owned: the window is this object's parent and deletes it.
    CKVMainWindow *m_window;
    IFramework *m_framework;
};
