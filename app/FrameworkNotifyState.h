#pragma once

#include <framework/BaseObject.h>

#include <QHash>
#include <QPointer>
#include <QString>

// A page object kept between notices; it reads null once the object is
// destroyed. Closing a document releases its pages' objects without a notice,
// and the window goes on asking for what it showed (a scroll of the closing
// view refreshes the rulers), so a plain pointer would be read after the free.
class GuardedPageObject
{
public:
    GuardedPageObject() = default;
    // Every page object is a CBaseObject.
    GuardedPageObject(CKVRootObject *obj) : m_object(static_cast<CBaseObject *>(obj)) {}
    operator CKVRootObject *() const { return m_object.data(); }
    CKVRootObject *operator->() const { return m_object.data(); }

private:
    QPointer<CBaseObject> m_object;
};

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
    GuardedPageObject motionPathOwner;
    GuardedPageObject currentObject;
    bool creatingImage = false;
    // Code 211 between "open" and "done"/"close".
    bool frameworkProgress = false;
};
