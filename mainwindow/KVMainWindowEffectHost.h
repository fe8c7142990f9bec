#pragma once

#include "imaging/ImageEffectDialogHost.h"
#include "imaging/ImageEffectRecordHost.h"
#include "imaging/ImageEffectTargetHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the image-effect controllers: the document and its
// selection, the dialog host, the records and the layer panel. A child of the
// window, so a controller never calls a window that is gone.
class CKVMainWindowEffectHost : public QObject,
                                public IImageEffectTargetHost,
                                public IImageEffectDialogHost,
                                public IImageEffectRecordHost
{
public:
    CKVMainWindowEffectHost(CKVMainWindow *window, IFramework *framework);

    // IImageEffectTargetHost
    IFramework *framework() override;
    CKVRootObject *firstSelected() override;
    CKVRootObject *selectedObject() override;
    void repaintPage() override;
    int docColorSpace() override;
    bool histogramValues(QVector<QVector<int>> &arrays, bool &isCmyk) override;
    bool isSupportFunction(const QString &name) override;
    CKvChannelUIControl *channelControl() override;
    bool applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag,
                              bool confirm) override;

    // IImageEffectDialogHost
    void showPage(const QString &qmlName, const QString &pageData) override;
    void closePage(const QString &qmlName, const QVariantMap &results) override;
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;
    WatermarkImageProvider *dialogImageProvider(const QString &providerName) override;

    // IImageEffectRecordHost
    QVariant userRecord(const QString &key) override;
    void updateColorInfo(const QVariantMap &entries) override;
    void pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                            int kind) override;
    void refreshLayerRow(CKVRootObject *obj) override;

private:
    CKVMainWindow *m_window;
    IFramework *m_framework;
};
