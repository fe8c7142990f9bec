#pragma once

#include "imaging/tonal/HistogramSet.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CKVRootObject;
class IAdjustLayerHost;
class IKvPage;
class QQmlContext;
class QQmlEngine;

// Controller of the adjustment-layer panels, published to QML as
// "adjustLayerUIControl": creates adjustment layers, changes their parameters
// with preview and one undo step per confirm, reports the kind of the selected
// layer, says which tools a selection allows, and draws the levels panel's
// histogram ("ColorLevelImage").
class CKvAdjustLayerUIControl : public QObject
{
    Q_OBJECT

public:
    // Publishes itself in the context.
    CKvAdjustLayerUIControl(IAdjustLayerHost *window, QQmlContext *context);

    Q_INVOKABLE void clickAdjustLayer(bool newBlankCanvas = false);
    Q_INVOKABLE bool isSupportAdjustLayer() { return true; }
    Q_INVOKABLE bool adjustLayerWhetherSupportTools(const QString &toolName);
    Q_INVOKABLE void createEffectLayer(const QVariantMap &jsonParams);
    Q_INVOKABLE void setEffectLayerParam(const QString &jsonParams, const QString &action);
    Q_INVOKABLE void recordAdjustLayerType(int type) { m_currentType = type; }
    Q_INVOKABLE void initColorScaleImage();
    Q_INVOKABLE void updateColorScaleImage(int channelIndex);
    // The levels panel's shares of pixels around its input markers, from the counts of
    // its own histogram (the window's belong to the levels dialog's picture).
    Q_INVOKABLE QVariantList colorScalePercentages(int channel, int low, int gamma, int high) const;

    // 0 unless the object is an adjustment layer, else its "effecttype".
    static int getAdjustLayerType(CKVRootObject *object);
    void initImageProvider(QQmlEngine *engine);
    void initQmlContext(QQmlContext *context);

    int currentAdjustType() const { return m_currentType; }
    // The translation key of the last warning shown (empty before any).
    QString lastWarning() const { return m_lastWarning; }
    const CHistogramSet &histograms() const { return m_histograms; }
    // The default parameter text of a new layer of `kind` (empty for a kind that is not created).
    QString defaultParams(int kind) const;

signals:
    void upDateMixMode();
    void notifyClickAdjustLayer(int type);
    void notifyPreviewImage();
    void callQmlRefeshImg();

private:
    IKvPage *currentPage() const;
    void warn(const QString &key);

    IAdjustLayerHost *m_window;
    int m_currentType = 0;
    // Per kind: the number of its next default layer name.
    QHash<int, int> m_nameCounters;
    // Per object key: its parameters before the edit now running (kept until its confirm).
    QHash<QString, QString> m_savedParams;
    CHistogramSet m_histograms;
    QString m_lastWarning;
};
