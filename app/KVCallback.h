#pragma once

#include <framework/IKvCallback.h>

#include <QString>
#include <QVariant>

class CKVRootObject;
class IKvPage;

// The host side of the framework: it never makes a page object of another
// kind itself but asks the program, which binds the object libraries and the
// plug-ins here and nowhere else.

// The factory every creating operation shares. Null (and "unknow object" on
// the debug output) for a type without a creator or a creator that made
// nothing. With a page, the object knows it (it is not added to it).
CKVRootObject *createPageObject(int type, int kind, bool isNew, IKvPage *page);

// Folders the framework asks for: 2 and 3 the AI add-on folder, 100 the
// common skin folder, anything else the user's document data folder.
QString frameworkPathCallback(unsigned kind);
// "auto_save" and "auto_select" answer their "y"/"n" setting; other keys nothing.
QVariant frameworkValueCallback(const QString &key);

// Starts the framework's crash reporter with this installation's identity.
void installCrashHandler();

// The object factory handed to the framework at start-up (never deleted).
// Holds no data; every operation runs on the GUI thread.
class CKvCallback : public IKvCallback
{
public:
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override;
    bool createItemFromStream(int type, unsigned kind, QDataStream &stream, QGraphicsItem **item,
                              IKvPage *page) override;
    bool setDefaultSpecialProperty(int type, int id, QDataStream &stream) override;
    int toolToObjectType(int operationCode) override;
    bool createFromJson(int type, unsigned kind, QJsonObject &json, QGraphicsItem **item,
                        IKvPage *page) override;
    bool createFromStream(int type, unsigned kind, QDataStream &stream, CKVRootObject **object,
                          IKvPage *page) override;
};
