#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IPixelSelectionHost;

// Pixel selections: routing the tools' parameter maps to the page's selection
// object or the selected picture, the store of selection settings, the
// selection commands, the paint bucket and the pop-up of further selection
// shapes. It keeps the settings of each selection tool and the last map
// routed; the window it serves answers through the host and repeats the
// signals as its own.
class CPixelSelectionController : public QObject
{
    Q_OBJECT

public:
    explicit CPixelSelectionController(IPixelSelectionHost *host, QObject *parent = nullptr);
    ~CPixelSelectionController() override;

    // ---- the parameter store ----
    // Merges update's entries (maps by tool key) into the store.
    void mergeImageSelectParams(const QVariantMap &update);
    QVariantMap imageSelectParams() const;
    QVariantMap lastImageSelectParams() const;
    QString lastSelectionShapeKey() const;
    // The framework's "key_selection" ("" without a framework).
    QString getSelectionSubType() const;

    // ---- routing ----
    // Applies image-selection parameters; false when nothing received them.
    bool setParamForImageSelect(const QVariantMap &params);
    // Hands params to a page object as its tool parameters.
    void applyToolParams(CKVRootObject *object, const QVariantMap &params);
    // Applies the stored selection parameters again (the selection tool came back).
    void reapplySelectionParams();

    // ---- commands ----
    void invertCanvasSelection();
    void setParamForPhantomSelect(const QVariantMap &params);
    // Warns and answers true when the selected object's selection is empty.
    bool showEmptySelection();
    void showMoreSelection(const QString &tooltype);
    // -1 usable, 0 no selection, 1 not one image selected, 2 the image misses the
    // selection, 3 the image is too large, 4 the selection is too small; -1
    // also without a page.
    int checkImageSelectionState(const QString &strLabel);
    void doInsertSelection(const QString &shapekey, bool generate_polygon, const QString &shapetype, bool offSignal);
    void setSelectionShape(const QString &shapekey);
    bool doPaintBucket();
    static QColor colorToCMYK(double c, double m, double y, double k);
    // A later feature; logs and answers failure.
    bool selectCustomMask();
    // The canvas menu's selection entries: content-aware fill ("inpaint")
    // first says what it misses (no selection, no picture, an empty
    // selection); the rest go on as image-selection parameters.
    bool applyCanvasSelectionAction(const QVariantMap &params);
    // The canvas menu's AI entries, handed to the AI controller by name
    // ("AIIntelligentErasure", …); false when it cannot take them.
    bool performCanvasAIAction(const QString &action);
    // A selection from the outline of the selected Bezier-pen line or SVG
    // shape; then the selection tool (or, making a mask, the tool before).
    void createSelectionByShapeOrBezierpen(bool bCreateMask);

signals:
    void objectSelectionChanged(const QString &kind);
    void notifySelectionOperateChanged();
    void notifySelectionClicked(const QString &shapekey);
    void notifySelectToolTypeClicked(const QString &shapetype, const QString &shapekey);
    void notifyObjectSelected(bool imageSelected);
    void toolTypeChanged(const QString &toolName);

private:
    IPixelSelectionHost *m_host;
    QVariantMap m_lastParams;
    QVariantMap m_store; // tool key -> its parameter map
    QString m_lastShapeKey;
};
