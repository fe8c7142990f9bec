#pragma once

// Recording fakes of the interfaces the program hands to the framework, for
// tests of every stage: each fake keeps the calls it received, in order, with
// their arguments, and answers what the test configured.

#include "framework/BaseObject.h"
#include "framework/IFrameworkNotify.h"
#include "framework/IKvCallback.h"
#include "framework/ILocalize.h"
#include "framework/ObjectTypes.h"

#include <QDataStream>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace fwtest {

struct RecordedCall
{
    QString name;
    QVariantList args;
};

// The order of calls and their arguments.
class CallLog
{
public:
    void record(const QString &name, const QVariantList &args = {}) { m_calls.append({name, args}); }
    const QList<RecordedCall> &calls() const { return m_calls; }
    QStringList names() const
    {
        QStringList result;
        for (const RecordedCall &call : m_calls)
            result.append(call.name);
        return result;
    }
    int count(const QString &name) const
    {
        int n = 0;
        for (const RecordedCall &call : m_calls)
            n += call.name == name ? 1 : 0;
        return n;
    }
    // Arguments of the last call of that name (empty when there was none).
    QVariantList last(const QString &name) const
    {
        for (int i = m_calls.size() - 1; i >= 0; --i) {
            if (m_calls.at(i).name == name)
                return m_calls.at(i).args;
        }
        return {};
    }
    void clear() { m_calls.clear(); }

private:
    QList<RecordedCall> m_calls;
};

// A page object of any type number, for tests that need one the framework does
// not make itself.
class FakeObject : public CBaseObject
{
public:
    FakeObject(int type, int kind = -1, bool isNew = false, QGraphicsItem *parent = nullptr)
        : CBaseObject(kind, isNew, parent)
    {
        setObjectType(type);
    }
};

// The object factory. By default it makes a FakeObject for every kind and
// reports it to the sink given (as the program's factory does).
class RecordingCallback : public IKvCallback
{
public:
    using Creator = std::function<CKVRootObject *(int type, unsigned kind, bool isNew, IKvPage *page)>;

    Creator creator = [](int type, unsigned kind, bool isNew, IKvPage *) -> CKVRootObject * {
        return new FakeObject(type, int(kind), isNew);
    };
    IFrameworkNotify *sink = nullptr;
    QHash<int, int> toolTypes;         // operation code -> object type
    bool defaultPropertyAnswer = true;
    CallLog log;

    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        log.record(QStringLiteral("createObject"), {type, kind, isNew, page != nullptr});
        CKVRootObject *obj = creator ? creator(type, kind, isNew, page) : nullptr;
        if (obj && sink)
            sink->objectCreatedByCallback(obj, 0, nullptr);
        return obj;
    }
    bool createItemFromStream(int type, unsigned kind, QDataStream &, QGraphicsItem **item,
                              IKvPage *) override
    {
        log.record(QStringLiteral("createItemFromStream"), {type, kind});
        if (item)
            *item = nullptr;
        return false;
    }
    bool setDefaultSpecialProperty(int type, int id, QDataStream &stream) override
    {
        QByteArray rest;
        if (stream.device())
            rest = stream.device()->readAll();
        log.record(QStringLiteral("setDefaultSpecialProperty"), {type, id, rest});
        return defaultPropertyAnswer;
    }
    int toolToObjectType(int operationCode) override
    {
        log.record(QStringLiteral("toolToObjectType"), {operationCode});
        return toolTypes.value(operationCode, OT_NO_OBJECT);
    }
    bool createFromJson(int type, unsigned kind, QJsonObject &, QGraphicsItem **item,
                        IKvPage *) override
    {
        log.record(QStringLiteral("createFromJson"), {type, kind});
        if (item)
            *item = nullptr;
        return false;
    }
    // Makes the object of a record (null = no creator, the default); the
    // object then loads the payload, and a failed load answers false.
    using StreamCreator = std::function<CKVRootObject *(int type, unsigned kind, IKvPage *page)>;
    StreamCreator streamCreator;

    bool createFromStream(int type, unsigned kind, QDataStream &stream, CKVRootObject **obj,
                          IKvPage *page) override
    {
        log.record(QStringLiteral("createFromStream"), {type, kind});
        if (!obj)
            return false;
        *obj = streamCreator ? streamCreator(type, kind, page) : nullptr;
        if (*obj && !(*obj)->load(stream)) {
            (*obj)->Release();
            *obj = nullptr;
            return false;
        }
        return true; // with no object: no creator, the loader keeps the record
    }
};

// The notification sink. Answers: notify true (notifyAnswer), progress reports
// progressAnswer, currentView null.
class RecordingNotify : public IFrameworkNotify
{
public:
    bool notifyAnswer = true;
    int progressAnswer = 1;
    CallLog log;

    bool notify(int code, int param, void *, int extra) override
    {
        log.record(QStringLiteral("notify"), {code, param, extra});
        return notifyAnswer;
    }
    void selectionChanged(QList<CKVRootObject *> objects) override
    {
        log.record(QStringLiteral("selectionChanged"), {objects.size()});
    }
    void feedbackEnd() override { log.record(QStringLiteral("feedbackEnd")); }
    void arrangeObject(int reserved, CKVRootObject *obj, int kind) override
    {
        log.record(QStringLiteral("arrangeObject"), {reserved, keyOf(obj), kind});
    }
    void urlNotice(QUrl url) override { log.record(QStringLiteral("urlNotice"), {url}); }
    void objectAdded(CKVRootObject *obj, int param, void *) override
    {
        log.record(QStringLiteral("objectAdded"), {keyOf(obj), param});
    }
    void layerListChanged(int param) override { log.record(QStringLiteral("layerListChanged"), {param}); }
    void objectListChanged(CKVRootObject *obj) override
    {
        log.record(QStringLiteral("objectListChanged"), {keyOf(obj)});
    }
    QString translate(QString id, QString def) override
    {
        log.record(QStringLiteral("translate"), {id, def});
        return def;
    }
    void editObject(int param, CKVRootObject *obj) override
    {
        log.record(QStringLiteral("editObject"), {param, keyOf(obj)});
    }
    void refreshLayers() override { log.record(QStringLiteral("refreshLayers")); }
    void objectOperation(CKVRootObject *obj, QString name, QVariantMap params) override
    {
        log.record(QStringLiteral("objectOperation"), {keyOf(obj), name, params});
    }
    void objectCreatedByCallback(CKVRootObject *obj, int param, void *) override
    {
        log.record(QStringLiteral("objectCreatedByCallback"), {keyOf(obj), param});
    }
    void setCanvasCursor(QVariantMap *desc) override
    {
        log.record(QStringLiteral("setCanvasCursor"), {desc ? *desc : QVariantMap()});
    }
    void objectPropertyNotice(CBaseObject *obj, int propertyId, QString text) override
    {
        log.record(QStringLiteral("objectPropertyNotice"), {keyOf(obj), propertyId, text});
    }
    int progressNotice(int param, int percent, int type) override
    {
        log.record(QStringLiteral("progressNotice"), {param, percent, type});
        return progressAnswer;
    }
    void undoStackChanged(int type, int index, int count) override
    {
        log.record(QStringLiteral("undoStackChanged"), {type, index, count});
    }
    void elementNotice(int type, QVariantMap params) override
    {
        log.record(QStringLiteral("elementNotice"), {type, params});
    }
    void resizeFeedback(int handle, CKVRootObject *obj) override
    {
        log.record(QStringLiteral("resizeFeedback"), {handle, keyOf(obj)});
    }
    void rotateFeedback(int param, CKVRootObject *obj) override
    {
        log.record(QStringLiteral("rotateFeedback"), {param, keyOf(obj)});
    }
    void moveFeedback(int param, CKVRootObject *obj) override
    {
        log.record(QStringLiteral("moveFeedback"), {param, keyOf(obj)});
    }
    void shapeCreated(CKVRootObject *) override { log.record(QStringLiteral("shapeCreated")); }
    void thumbnailNotice(int param, int code, QString text) override
    {
        log.record(QStringLiteral("thumbnailNotice"), {param, code, text});
    }

private:
    // Objects are recorded by key, never by pointer value.
    static QString keyOf(CKVRootObject *obj) { return obj ? obj->getObjectKey() : QString(); }
};

// A translator with a fixed table.
class FakeLocalize : public ILocalize
{
public:
    QHash<QString, QString> texts;

    QString getString(const QString &key, const QString &def) override { return texts.value(key, def); }
};

} // namespace fwtest
