#pragma once

class CKVRootObject;

// What the video panel asks of the main window (media/ may not include it).
class IVideoPanelHost
{
public:
    // The window's single selected object; null when none.
    virtual CKVRootObject *selectedVideoTarget() = 0;
    // Opens the full-screen run window (mode 1: the selected object alone).
    virtual void enterVPFullScreenMode(int mode) = 0;

protected:
    virtual ~IVideoPanelHost() = default;
};
