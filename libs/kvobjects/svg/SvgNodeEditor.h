#pragma once

#include "SvgPenTool.h"

#include <kvobjects/SvgPathSteps.h>

#include <QSet>

#include <memory>

// The node editor's gestures on a Bezier path, in the path's coordinates: a
// press on an anchor selects and drags it with its handles, a press on a handle
// drags that handle (the opposite one follows on a smooth anchor), a press on a
// segment adds an anchor there without changing the curve, Alt on an anchor
// toggles smooth and corner. deleteSelected removes the selected anchors.
class CSvgNodeEditor
{
public:
    static constexpr double kHitDistance = 6.0;

    explicit CSvgNodeEditor(SvgBezierPath *path) : m_path(path) {}

    // true when the press hit something of the path (and changed or selected it).
    bool press(const QPointF &point, bool alt);
    // true when something moved.
    bool drag(const QPointF &point);
    void release();
    bool deleteSelected();
    bool hasSelection() const { return !m_selected.isEmpty(); }
    void clearSelection() { m_selected.clear(); }
    // The cursor notice's code: 1 normal, 2 over an anchor, 3 over a handle.
    int cursorAt(const QPointF &point) const;

private:
    enum Part { None, AnchorPart, InHandle, OutHandle };
    struct Hit
    {
        int sub = -1;
        int index = -1;
        Part part = None;
    };
    Hit hitTest(const QPointF &point) const;
    // Splits the segment nearest to the point when it lies within reach.
    bool splitAt(const QPointF &point);

    SvgBezierPath *m_path;
    QSet<QPair<int, int>> m_selected;
    Hit m_drag;
    QPointF m_last;
};

// Takes a pen or node-editing session one step back (or forward): the path
// becomes that step's, with a fresh pen and node editor on it. False at
// either end of the session's steps, nothing changed.
inline bool restoreSessionStep(CSvgPathSteps &steps, bool redo, SvgBezierPath &path,
                               std::unique_ptr<CSvgPenTool> &pen, std::unique_ptr<CSvgNodeEditor> &nodes)
{
    QString data;
    if (!steps.step(redo, &data))
        return false;
    path = SvgBezierPath::fromPathData(data);
    pen = std::make_unique<CSvgPenTool>(&path);
    nodes = std::make_unique<CSvgNodeEditor>(&path);
    return true;
}
