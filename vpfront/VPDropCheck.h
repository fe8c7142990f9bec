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

// What the check reads of a block record, parsed once.
struct TargetBlock
{
    int blockType = 0; // a missing type counts as 0
    double x = 0, y = 0, w = 0, h = 0;
    double embraceTopHeight = 0, embrace2Hoffset = 0, embraceBottomOffset = 0;
    bool buckBlock = false;
    bool topLevel = false;
    bool hasNext = false;
    bool hasParent = false;
    bool mouth1Occupied = false;
    bool mouth2Occupied = false;
};
TargetBlock targetOf(const QVariantMap &record);
// The structure type of a last-block record, -1 when it has none.
int lastTypeOf(const QVariantMap &record);

// Types after which nothing attaches below.
bool isClosingType(int blockType);

int evaluateAttach(const DraggedStack &drag, const TargetBlock &target, int lastType, const DropMetrics &metrics);

// The attach code of the dragged stack against `target`; `last` is the record
// of the stack's last block (empty when unknown).
int evaluateAttach(const DraggedStack &drag, const QVariantMap &target, const QVariantMap &last,
                   const DropMetrics &metrics);

} // namespace vpdrop
