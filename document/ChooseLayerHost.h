#pragma once

class CKVRootObject;

// What the layer chooser asks of the window: the object it holds selected
// (choosing that one again does nothing).
class IChooseLayerHost
{
public:
    virtual CKVRootObject *getSelectedObject() = 0;

protected:
    virtual ~IChooseLayerHost() = default;
};
