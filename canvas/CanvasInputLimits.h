#pragma once

// The canvas rectangle the mouse is kept in while a filter dialog or the
// perspective warp is active (screen coordinates); leftStrip is the right
// edge of the perspective warp's tool strip, which stays reachable (0 when
// the warp is not running).
struct CanvasInputLimits
{
    int left, right, top, bottom, leftStrip;
};
