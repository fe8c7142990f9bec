#pragma once

#include <QList>
#include <QRect>

// One slice of a page: a rectangle in page pixels (right and bottom inclusive)
// with its kind, its reading-order number and three flags.
struct CSliceItem
{
    enum SliceType { AUTO_SLICE = 0, USER_SLICE = 1 };

    QRect rcSlice;
    int type = AUTO_SLICE;
    int index = -1;
    bool bSelect = false;
    bool visible = true;
    // This user slice cut other user slices into pieces when it was added.
    bool bSplit = false;

    bool isUser() const { return type == USER_SLICE; }
};

using SliceList = QList<CSliceItem>;
