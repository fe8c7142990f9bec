#pragma once

#include "imaging/tonal/HistogramSet.h"

#include <QObject>

class CImageEffectWorker;
class CKVRootObject;
class IKvPage;
class IToningHost;
class QQmlContext;
class QQmlEngine;

// Controller of quick toning, published to QML as "toningUIControl": one-click
// decolour and invert of a picture, the photo-adjust dialogs' effect-layer
// parameters sent to the selected picture, the style group's preset filters and
// the threshold histograms ("ThresholdImage", "ThresholdDialogImage").
class CKvToningUIControl : public QObject
{
    Q_OBJECT

public:
    // Publishes itself in the context.
    CKvToningUIControl(IToningHost *window, QQmlContext *context);

    Q_INVOKABLE void doEffectForQml(const QString &jsonParams, const QString &action, const QString &effectName);
    Q_INVOKABLE void initThresholdImage(bool isAdjustLayer = true);
    Q_INVOKABLE void invertImage();
    Q_INVOKABLE void decoloration();
    Q_INVOKABLE void doFilter(const QString &modeName);

    static bool checkImageObject(CKVRootObject *object);
    void initQmlContext(QQmlContext *context);
    // isAdjustLayer true: the panel's "ThresholdImage", else the dialog's "ThresholdDialogImage".
    void registerImageProvider(QQmlEngine *engine, bool isAdjustLayer);
    // The worker that applies the commands; without one they are set on the picture directly.
    void setEffectWorker(CImageEffectWorker *worker) { m_worker = worker; }

    // The "function_json" record of an action, parameters and effect name.
    static QByteArray functionJsonRecord(const QString &action, const QString &jsonParams, const QString &effectName);
    // The parameters and effect name of a preset mode ("f-5-1" to "f-5-13"); false for other names.
    static bool filterParams(const QString &modeName, QString &json, QString &effectName);
    const CHistogramSet &histograms() const { return m_histograms; }

signals:
    void notifyPreviewImage();
    void callQmlRefeshImg();

private:
    IKvPage *currentPage() const;
    CKVRootObject *firstSelected() const;
    // The one selected picture that toning may change, or null.
    CKVRootObject *toningTarget() const;
    bool apply(CKVRootObject *target, QByteArray record, bool confirm);

    IToningHost *m_window;
    CImageEffectWorker *m_worker = nullptr;
    CHistogramSet m_histograms;
    WatermarkImageProvider *m_panelProvider = nullptr;
    WatermarkImageProvider *m_dialogProvider = nullptr;
};
