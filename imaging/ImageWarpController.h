#pragma once

#include <QObject>
#include <QString>

class CKVRootObject;
class IImageWarpHost;

// The picture's stretch modes, its step-by-step perspective warp (the window
// selects and drives the steps; the picture does the warp) and the target
// checks of the warp-like tools. The window comes through IImageWarpHost.
class CImageWarpController : public QObject
{
    Q_OBJECT

public:
    explicit CImageWarpController(IImageWarpHost *host, QObject *parent = nullptr);
    ~CImageWarpController() override;

    // Handles 20 to 27 of obj for a stretch mode ("deform", "free_stretch",
    // "horizontal_stretch", "vertical_stretch"); handle 2 always goes.
    void applyStretchMode(CKVRootObject *obj, const QString &mode);
    // The selected picture shows a stretch tool's handles.
    bool getStretchMode();
    // Marks the selected picture's stretch mode; off gives its handles back.
    void setStretchMode(bool transform);
    // Puts the selected picture into transformTool's stretch (stretch) or
    // gives its handles back; the tool is the framework's "transform_tool".
    void setStretchMode(bool stretch, const QString &transformTool);
    // All of obj's handles again, and the view back to object handles
    // (unless the brush or eraser paints).
    void restoreImageHandles(CKVRootObject *obj);
    // restoreImageHandles for every picture of the page in a stretch mode.
    void resetImageEditHandles();
    // Keeps the auto-select setting while a perspective warp runs.
    void saveBeforePerspectiveWarp();
    // Perspective warp step: 0 cancel, 1 and 2 editing stages, 3 confirm.
    void doPerspectiveWarp(int step);
    bool isPerspectiveWarp() const { return m_perspectiveInProgress; }
    int perspectiveStep() const { return m_perspectiveStep; }

    // The target checks of the warp-like tools: one selected object (warn:
    // say why not), and a picture, or what can become one.
    bool checkWarpSelection(bool warn);
    bool checkWarpImageObject(bool warn);
    bool checkAdjustPen();
    // The paint bucket's checks: the same, but only the picture check speaks.
    bool checkPaintBucket();
    // Puts the selected picture into pixel editing, or (active false, no
    // brush painting) tells the page that nothing is being edited.
    void doActivateImageEditing(bool active);

private:
    IImageWarpHost *m_host;
    // The perspective warp of the current picture: its last step, whether it
    // runs (steps 1 and 2), and the auto-select setting from before it began.
    int m_perspectiveStep = 0;
    bool m_perspectiveInProgress = false;
    bool m_autoSelectKept = false;
    QString m_autoSelectBeforePerspective;
};
