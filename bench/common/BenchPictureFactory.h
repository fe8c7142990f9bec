/*
 * Answers the framework's object callbacks with picture objects alone: new objects and objects
 * read from a stream both come from createObject_image, and other types get null. The callbacks
 * for graphics items and JSON refuse, clearing the caller's item pointer when one is given.
 */
#pragma once

// The object factory the picture benchmarks hand the framework: picture
// objects of the object library, made new or read back from a stream.

#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QDataStream>

namespace benchtiming {

class PictureFactory : public IKvCallback
{
public:
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
    }
    bool createItemFromStream(int, unsigned, QDataStream &, QGraphicsItem **item, IKvPage *) override
    {
        if (item)
            *item = nullptr;
        return false;
    }
    bool setDefaultSpecialProperty(int, int, QDataStream &) override { return false; }
    int toolToObjectType(int) override { return OT_NO_OBJECT; }
    bool createFromJson(int, unsigned, QJsonObject &, QGraphicsItem **item, IKvPage *) override
    {
        if (item)
            *item = nullptr;
        return false;
    }
    bool createFromStream(int type, unsigned kind, QDataStream &stream, CKVRootObject **obj,
                          IKvPage *page) override
    {
        // Without a place to put the object nothing is created, so none can leak.
        if (!obj)
            return false;
        *obj = type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        // A failed load releases the object and nulls the pointer before answering false. A type
        // other than OT_IMAGE answers true with a null object and leaves the stream unread.
        if (*obj && !(*obj)->load(stream)) {
            (*obj)->Release();
            *obj = nullptr;
            return false;
        }
        return true;
    }
};

} // namespace benchtiming
