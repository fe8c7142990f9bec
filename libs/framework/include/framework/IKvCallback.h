#pragma once

class CKVRootObject;
class IKvPage;
class QDataStream;
class QGraphicsItem;
class QJsonObject;

// The program's object factory, handed in with IFramework::setObjectCallback.
// The eight operations are the only virtual slots, in this order; the framework
// never deletes the factory.
class IKvCallback
{
public:
    // Every kind the framework does not make itself. The callback reports each
    // object it makes to the sink (objectCreatedByCallback).
    virtual CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) = 0;
    // Reserved: the program answers null.
    virtual CKVRootObject *reserved2(int, unsigned, bool, IKvPage *) { return nullptr; }
    virtual bool createItemFromStream(int type, unsigned kind, QDataStream &stream,
                                      QGraphicsItem **item, IKvPage *page) = 0;
    // Reserved: answers false.
    virtual bool reserved4() { return false; }
    virtual bool setDefaultSpecialProperty(int type, int id, QDataStream &stream) = 0;
    // Which kind a canvas press creates under the operation code (OT_NO_OBJECT = none).
    virtual int toolToObjectType(int operationCode) = 0;
    // Re-creates an object from its JSON; the callback reports it (objectAdded).
    virtual bool createFromJson(int type, unsigned kind, QJsonObject &json, QGraphicsItem **item,
                                IKvPage *page) = 0;
    // Creates an object and reads its own payload from a stream over exactly
    // that record's bytes. true with a null object = "no creator for this kind".
    virtual bool createFromStream(int type, unsigned kind, QDataStream &stream, CKVRootObject **obj,
                                  IKvPage *page) = 0;

protected:
    ~IKvCallback() = default;
};
