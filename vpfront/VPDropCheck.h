#pragma once

// Where a dragged stack of blocks attaches to one target block. Positions are
// code-area coordinates; the records are block records of the program JSON.

#include <QVariantMap>

namespace vpdrop {

enum AttachCode {
    AttachNone = -1,
    AttachAbove = 0,
    AttachBelow = 1,
    AttachMouth1 = 2,
    AttachMouth2 = 3,
    AttachWrap = 4
};

// Scale of the check's constants and the height of its attach strips.
struct DropMetrics
{
    double widthRatio = 1.0;
    double heightRatio = 1.0;
    double dropAreaHeight = 30.0;
};

struct DraggedStack
{
    int blockType = 0;       // structure type of the dragged (top) block
    double x = 0, y = 0;     // its top-left corner
    double w = 0;            // its width
    double h = 0;            // height of the whole stack
    bool isContainer = false; // its first mouth is empty
    double embraceTopHeight = 0;
};

// Types after which nothing attaches below.
bool isClosingType(int blockType);

// The attach code of the dragged stack against `target`; `last` is the record
// of the stack's last block (empty when unknown).
int evaluateAttach(const DraggedStack &drag, const QVariantMap &target, const QVariantMap &last,
                   const DropMetrics &metrics);

} // namespace vpdrop
