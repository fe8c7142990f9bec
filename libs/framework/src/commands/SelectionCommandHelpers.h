#pragma once

#include "Page.h"
#include "SelectionObject.h"

namespace SelectionCommands {

// The page's selection object, looked up when a step runs.
inline CSelectionObject *selectionOf(CPage *page)
{
    return page ? dynamic_cast<CSelectionObject *>(page->getSelectionObject()) : nullptr;
}

} // namespace SelectionCommands
