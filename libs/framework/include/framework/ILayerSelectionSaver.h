#pragma once

class IKvPage;

// Implemented by the layer list: remembers the layer selection around a
// layer-changing command the page pushes itself, so undo can restore it.
// The page calls setBeforeCmdList(page) just before the push and
// setAfterCmdList(page) just after it returns. Never deleted through this interface.
class ILayerSelectionSaver
{
public:
    virtual void setBeforeCmdList(IKvPage *page) = 0;
    virtual void setAfterCmdList(IKvPage *page) = 0;

protected:
    ~ILayerSelectionSaver() = default;
};
