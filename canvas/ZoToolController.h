#pragma once

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVariantMap>

class IZoToolHost;

// The current tool and its parameters ("ZoToolController" in QML, also the
// registered type CZoToolController). A switch records the tool, announces it
// and puts the framework (its operation code) and the window (through
// IZoToolHost) into the tool's mode. The zoom steps of the view's zoom tool
// and wheel are here too.
class CZoToolController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int toolType READ getToolType WRITE setToolTypeProperty NOTIFY toolTypeChanged)

public:
    // The view's zoom stays within these scales; a pinch reaching one of them stops there.
    static constexpr float kMinZoom = 0.01f;
    static constexpr float kMaxZoom = 200.0f;

    enum ToolType {
        SELECT = 0,
        SELECTION = 1,
        LASSO = 2,
        POLYGON = 3,
        BUCKETPEN = 4,
        BLANKIMAGE = 5,
        TEXT = 6,
        ARTTEXT = 7,
        GRAFFITI = 8,
        SIGN = 9,
        MOVE = 10,
        ADJUSTPEN = 11,
        EDU_OBJ = 12,
        DEFORM = 13,
        ERASEBRUSH = 14,
        NEWGRAFFITI = 15,
        BEZIER_PEN = 16,
        LOUPE = 17,
        ZOOMIN = 18,
        ZOOMOUT = 19,
        LIQUEFY = 20,
        STRAWTOOL = 21,
        STRAWTOOL_TEMP = 22,
        CUT_SLICE = 23,
    };
    Q_ENUM(ToolType)

    explicit CZoToolController(QObject *parent = nullptr);

    // The window side of a switch (may be null; not owned).
    void setToolHost(IZoToolHost *host) { m_host = host; }
    IZoToolHost *toolHost() const { return m_host; }

    // The current tool type (0 = SELECT at start).
    Q_INVOKABLE int getToolType() const;
    // Types without a tool (5, 12, 17, unknown) change nothing but end text editing.
    Q_INVOKABLE void setToolType(int tooltype, const QVariantMap &params = QVariantMap(), bool bExecuteAction = true);
    void setToolTypeProperty(int tooltype) { setToolType(tooltype); }
    Q_INVOKABLE QVariantMap getToolParams() const;
    Q_INVOKABLE bool isToolType(int tooltype) const { return m_toolType == tooltype; }
    Q_INVOKABLE int getToolTypeOld() const { return m_previousType; }
    Q_INVOKABLE QVariantMap getToolParamsOld() const { return m_previousParams; }
    // A temporary switch: record, switch, then reset returns to the recorded tool.
    Q_INVOKABLE void recordToolType();
    Q_INVOKABLE void resetToolType();
    Q_INVOKABLE void setToolTypeAgain();
    Q_INVOKABLE void setMoveMode(bool isMove) { m_moveMode = isMove; }
    bool isMoveMode() const { return m_moveMode; }
    // Only ZOOMIN and ZOOMOUT switch.
    Q_INVOKABLE void setZoomTool(int type);
    Q_INVOKABLE void toggleZoomTool();
    Q_INVOKABLE bool isZoomTool() const;
    // enter true switches to the eyedropper, keeping the previous tool; false remembers the current one.
    Q_INVOKABLE void setStrawTool(bool enter);
    int savedToolType() const { return m_savedType; }
    bool isPixelTool() const;
    // What the selection of the current page offers a pixel tool: -1 no page,
    // 1 nothing selected, 2 several, 10 a visible unlocked image, 11 locked,
    // 12 hidden, 13 a mask, 20 not an image, 21 a group, 22 an adjustment
    // layer, 23 a levels, curves or hue adjustment layer.
    int targetState() const;
    // Whether the current pixel tool may act at this scene point; a refusal
    // with warn tells the window which object the tool needs.
    bool checkToolTarget(const QPointF &scenePos, bool warn);
    bool isEraserPen() const;
    // The window takes the framework's cursor names only under these tools.
    bool acceptsFrameworkCursor() const;

    // One smooth step (a tenth) in or out; within 5 % of 1 it snaps to 1.
    // Always within [0.01, 200].
    static float stepZoom(float scale, bool zoomIn);
    // The next of the fixed zoom levels above (zoomIn) or below the scale.
    static float nextZoomLevel(float scale, bool zoomIn);
    // The framework operation code a tool sets, -1 for none.
    static int operationCodeOf(int tooltype);

signals:
    void toolTypeChanged();

private:
    static bool hasTool(int tooltype);
    bool prepareSwitch(int tooltype);
    void store(int tooltype, const QVariantMap &params);
    bool activate(int tooltype, const QVariantMap &params, bool execute);

    IZoToolHost *m_host = nullptr;
    int m_savedType = 0;
    int m_toolType = 0;
    QVariantMap m_params;
    int m_previousType = 0;
    QVariantMap m_previousParams;
    int m_recordedType = 0;
    QVariantMap m_recordedParams;
    bool m_moveMode = false;
};
