#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class CKvLayerStyleUIControl;
class ILayerStyleHost;

// The layer-style commands: opening the layer-style dialog, the blend options
// with their deferred preview and one undo step per confirm, rasterising
// styles, and the relays through which the pickers answer the effect pages
// that opened them. The window forwards its members of the same names here and
// passes the signals on.
class CLayerStyleController : public QObject
{
    Q_OBJECT

public:
    explicit CLayerStyleController(ILayerStyleHost *host, QObject *parent = nullptr);
    ~CLayerStyleController() override;

    // Hands the layer-style panel controller its window side.
    void connectLayerStyleHost(CKvLayerStyleUIControl *control);
    void showPsdLayerStyle(const QString &newIndex);
    // Actions: "preview" (applied 300 ms later, the last one wins),
    // "preview_now", "preview_end", "confirm" (one undo step from the base),
    // "cancel" and "cancel_preview" (back to the parameters saved on opening).
    void doPsdLayerStyle(const QVariantMap &parameters, const QString &action);
    void releaseLayerStyleBase();
    QVariantMap getLayerEffectsParameters();
    void saveOrgLayerEffectsParams();
    void restoreOrgLayerEffectsParams();
    void doRasterLayerStyles();
    void setPsdLayerStyleCheckbox(const QVariantMap &parameters) { m_checkbox = parameters; }
    QVariantMap getPsdLayerStyleCheckbox() const { return m_checkbox; }
    void setPsdStyleColor(const QVariantMap &params);
    void setPsdStyleGradientColor(const QString &opKey, const QVariantMap &params);
    // A layer style takes a copy of the texture in the data folder.
    void setPsdStyleTexture(const QString &opType, const QString &strFilePath);
    void setTextureOpType(const QString &opType) { m_textureOpType = opType; }
    QString getTextureOpType() const { return m_textureOpType; }
    void psdLayerStyleModeChecked(const QString &mode, bool checked);
    void checkLayerStyleInit();
    // The deferred preview of the object's parameters, by object key.
    void scheduleLayerStylePreview(CKVRootObject *obj, const QVariantMap &params);
    void endLayerStylePreview() { m_previewPending = false; }

signals:
    void notifyPsdStyleColorChanged(const QString &opKey, const QString &color, int alpha, const QString &action);
    void notifyPsdStyleGradientColorChanged(const QString &opKey, const QVariantMap &params);
    void notifyPsdStyleTextureChanged(const QString &opType, const QString &path);
    void notifyLayerStyleModeChecked(const QString &mode, bool checked);
    void notifyCheckLayerStyleInit();

private:
    ILayerStyleHost *m_host;
    // The base map of the object under edit (by key), the parameters saved
    // when the page opened, the maps QML stores and the texture picker's caller.
    bool m_baseCaptured = false;
    QString m_baseKey;
    QVariantMap m_baseMap;
    QVariantMap m_orgParams;
    QVariantMap m_checkbox;
    QString m_textureOpType;
    // The deferred preview: the edited object's key and parameters.
    bool m_previewPending = false;
    QString m_previewKey;
    QVariantMap m_previewParams;
};
