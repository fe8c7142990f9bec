#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

class IToolSwitchHost;

// The main window's side of tool switching: the tool bars' central switch,
// the select, hand and object modes, the adjust-pen, deform and liquify
// sub-tools with the sub-tool key they leave, and ending brush painting for
// tools that do not paint. The window forwards its members of the same names
// here and repeats the signals as its own.
class CToolSwitchController : public QObject
{
    Q_OBJECT

public:
    explicit CToolSwitchController(IToolSwitchHost *host, QObject *parent = nullptr);
    ~CToolSwitchController() override;

    // The central tool switch (a CZoToolController::ToolType).
    void setAction(int act);
    // The current tool type; SELECT without a tool controller.
    int getAction() const;
    // Back to SELECT unless a zoom tool is current.
    void exitLoupeMode();
    // Ends painting unless toolName is a painting tool.
    void notifyCurrentToolChanged(const QString &toolName);
    void setCustomCursor(const QString &type);
    // After every stored tool switch: the eyedropper overlay closes and the cursor becomes "other".
    void resetMouseState();
    void doSelectObject();
    void doSelectAdjustCanvas();
    void doSelectAdjustImage();
    void doSelectClickNull();
    void doRoam();
    void doSelect();
    bool doSelectAdjustPen(const QString &pentype, bool offSignal);
    bool doSelectDeformTool(const QString &deformtype, bool autoTrigger);
    bool doSelectLiquefyTool();
    void setActiveActionAllSvgShape(int action);
    // The sub-tool of the left tool panel (adjust-pen type, deform type, "liquefy").
    QString currentToolKey() const { return m_currentToolKey; }
    // The cutter box fitted to a locked ratio.
    static QSizeF fitCutterSize(const QSizeF &box, bool lockRatio, int ratioWidth, int ratioHeight);

signals:
    void objectSelectionChanged(const QString &kind);
    void notifyAdjustPenClicked(const QString &pentype);
    void notifyAdjustPenToolTypeClicked(const QString &pentype);
    void notifyDeformToolClicked(const QString &deformtype);
    void notifyTransformClicked(const QString &deformtype);

private:
    IToolSwitchHost *m_host;
    QString m_currentToolKey;
};
