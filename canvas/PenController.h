#pragma once

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class CPainterController;
class IPenHost;

// Pens and the brush engine's parameters: the pen parameter map the panels
// read and write, the pen styles, the engine's brush parameters, the retouch
// pens' set-up, the phantom attributes and the image size cache. It keeps the
// pens' state and uses the painter for the brush cursor and the eraser mode;
// the window it serves answers through the host and repeats the signals as
// its own.
class CPenController : public QObject
{
    Q_OBJECT

public:
    CPenController(IPenHost *host, CPainterController *painter, QObject *parent = nullptr);
    ~CPenController() override;

    // ---- the pen parameter map ----
    // The pen parameter map ("type", "pen_width", "pen_color", "pen_style",
    // "fill_color"), filled with defaults on first use.
    QVariantMap getPenParameter();
    // Chooses the pen by "type" and sets its colour ("pen_color", "pen_alpha")
    // and width ("pen_width"); values that cannot be a colour or a width are
    // refused and the pen keeps its own.
    void setPenParameter(const QVariantMap &params);
    void setPenColorParams(const QVariantMap &params, bool updateCursor);
    // The pen style's pen service kind, freehand brush mode and operation code.
    void applyPenStyle(int style, bool setOperation);
    void setFreepaintBrushMode(int selector);
    void setPenOperation(int code);
    int penStyleIndex() const;
    QColor currentPenColor() const;
    int currentPenWidth() const;

    // ---- the brush engine's parameters ----
    QVariantMap getParamForPainter();
    void setParamForPainter(const QString &key, const QVariant &value);
    void setParamForPainter(const QVariantMap &params, const QString &action);
    void resetBrush();
    // The painter back to plain painting (no eraser, normal blend, alpha free).
    void resetPainterBlend();
    QVariant painterRadiusValue() const;
    QVariant toolSizeValue() const;
    // The filter settings the blur and sharpen pens hand to the engine.
    QVariantMap retouchFilterSettings(const QString &brush) const;

    // ---- the retouch pens ----
    // Sets the engine up for a retouch pen ("bright", "dark", "finger",
    // "clone", "blur_filter", "sharp_filter", ...); false, after a notice,
    // while the engine is not ready.
    bool applyRetouchBrushParams(const QVariantMap &params, const QString &brush);
    // One parameter of a tool's cached entry (only one it has); answers the entry.
    QVariantMap updateCacheParam(const QString &cacheKey, const QString &cacheSubKey, const QVariant &cacheValue);

    // ---- the phantom attributes and the image size cache ----
    QVariantMap getPhantomParam();
    QSize getSizeCache(const QString &filePath);

    // The last colour the colour picker reported.
    QColor pickedColor() const;
    void setPickedColor(const QColor &color);

    // The gradient panel's first set-up and whether it records its colours.
    bool gradientInit() const { return m_gradientInit; }
    void setGradientInit(bool init) { m_gradientInit = init; }
    bool gradientRecord() const { return m_gradientRecord; }
    void setGradientRecord(bool record) { m_gradientRecord = record; }

signals:
    void painterParanmterChanged();
    void updatePhantomAttribute();

private:
    IPenHost *m_host;
    CPainterController *m_painter;
    // Which pen style is current (applyPenStyle).
    int m_penStyle = 0;
    // The current pen colour and width the pen styles hand to the pen service.
    QColor m_penColor;
    int m_penWidth = 0;
    // The last brush radius read from or written to the engine, and the last
    // brush size of the pixel tools (retouch pens, eraser).
    QVariant m_painterRadius;
    QVariant m_toolSize;
    // Retouch pens: which were set up already, the blur and sharpen filter
    // settings, the preset last loaded for one (empty at first).
    QVariantMap m_retouchConfigured;
    QVariantMap m_blurSettings;
    QVariantMap m_sharpSettings;
    QString m_retouchPresetPath;
    bool m_retouchPresetLoaded = false;
    QColor m_pickedColor;
    bool m_gradientInit = true;
    bool m_gradientRecord = false;
};
