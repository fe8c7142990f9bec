#pragma once

#include <QHash>
#include <QString>

class CKVRootObject;

// What the framework notification interface keeps between notices. Other
// window concerns read and set it too (the current object, the image being
// made, a motion path being drawn, strokes being merged).
struct FrameworkNotifyState
{
    // Object key (IFramework's getObjectKey) → object; filled by codes 300 and 302.
    QHash<QString, CKVRootObject *> keyRegistry;
    bool motionPathPending = false;
    // True while recent strokes are being merged: the picture the merge makes
    // is announced as a new object and must not start another merge.
    bool mergingStrokes = false;
    CKVRootObject *motionPathOwner = nullptr;
    CKVRootObject *currentObject = nullptr;
    bool creatingImage = false;
    // Code 211 between "open" and "done"/"close".
    bool frameworkProgress = false;
};
