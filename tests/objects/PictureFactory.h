/*
 * Gives a test framework the object library's pictures: a request for OT_IMAGE goes to
 * createObject_image, another type yields null, and the stream, JSON and default-property hooks
 * all decline.
 */
#pragma once

#include <framework/IKvCallback.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/kvobjects.h>

#include <QDataStream>

// Pictures come from the object library.
class PictureFactory : public IKvCallback
{
public:
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
    }
    bool createItemFromStream(int, unsigned, QDataStream &, QGraphicsItem **, IKvPage *) override { return false; }
    bool setDefaultSpecialProperty(int, int, QDataStream &) override { return false; }
    int toolToObjectType(int) override { return OT_NO_OBJECT; }
    bool createFromJson(int, unsigned, QJsonObject &, QGraphicsItem **, IKvPage *) override { return false; }
    // Nulls the out pointer before declining, so a caller that reads it after the failure doesn't
    // see an uninitialised value.
    bool createFromStream(int, unsigned, QDataStream &, CKVRootObject **out, IKvPage *) override
    {
        *out = nullptr;
        return false;
    }
};
