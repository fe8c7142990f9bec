/*
 * Builds page objects for the framework from a type number, a stream record or JSON, and answers
 * its requests for folders and settings. Every creating operation goes through createPageObject,
 * which picks the creator and ties the object to its page; the operations then differ in what they
 * load and whom they tell. createObject reports onObjectCreated and createFromJson onObjectAdded,
 * while the stream path reports nothing to the notify sink. An object that is not handed on after
 * a failed JSON load, or because it is a placeholder, is released here.
 */
#include "app/KVCallback.h"

#include "app/ObjectKinds.h"
#include "plugins/labrig/LabrigExport.h"
#include "slicing/ZoSliceObj.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <framework/CrashHandler.h>
#include <framework/FramedRecord.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/kvobjects.h>

#include <QDataStream>
#include <QDebug>
#include <QGraphicsItem>
#include <QJsonObject>

#include <iterator>

namespace {

// Read anew for each object, so a changed setting applies to the next one made. Without a settings
// interface the shape type is 0.
int currentShapeType()
{
    IAppSetting *setting = CKVAppSetting::appSettingInterface();
    return setting ? setting->getShapeType() : 0;
}

// The page's slice object: id 0 and new; a stored one loads its record after this.
CKVRootObject *createSliceObject()
{
    return new CZoSliceObj(0, true);
}

// Every type the library table makes, and the slice; no other number makes an object.
CKVRootObject *createOfType(int type, int kind, bool isNew, IKvPage *page)
{
    // The slice is made here directly, so the library table is not asked for it.
    if (type == OT_SLICE)
        return createSliceObject();
    const ObjectKinds::Creator create = ObjectKinds::find(type);
    return create ? create(kind, isNew, page, currentShapeType()) : nullptr;
}

struct ToolEntry
{
    int operationCode;
    int objectType;
};

// Maps drawing tools to the object they create. Several tools may share one type: OP_PEN and
// OP_PEN_2 both make OT_SCRIBBLE. The first matching row wins, so list an operation code once. A
// code without a row gives OT_NO_OBJECT.
const ToolEntry kToolTypes[] = {
    {OP_PEN, OT_SCRIBBLE},           {OP_PEN_2, OT_SCRIBBLE},          {OP_PEN_3, OT_SCRIBBLE},
    {OP_PEN_4, OT_SCRIBBLE},         {OP_ART_PEN, OT_BASE_SCRIBBLE},   {OP_FIXED_STROKE, OT_BASE_SCRIBBLE},
    {OP_STROKE, OT_BASE_SCRIBBLE},   {OP_TEXT, OT_BASE_SCRIBBLE},      {OP_FREE_PAINT, OT_FREE_PAINT},
    {OP_SMART_PEN, OT_SMART_PEN},    {OP_LINE, OT_LINE},               {OP_SIMPLE_LINE, OT_SIMPLE_LINE},
    {OP_ARROW_LINE, OT_ARROW_LINE},  {OP_SHAPE_EDIT, OT_MATH},         {OP_BEZIER_PEN, OT_BEZIER_PEN},
    {OP_SHAPES, OT_SVG_SHAPE},
};

using DefaultSetter = bool (*)(int id, QDataStream &stream);

// Picks the library function that takes a type's default properties. OT_MATH and OT_BEZIER_PEN
// share one. Null means the type has none, and setDefaultSpecialProperty then returns false.
DefaultSetter findDefaultSetter(int type)
{
    switch (type) {
    case OT_LINE:
        return &line_SetDefaultSpecialProperty;
    case OT_SIMPLE_LINE:
        return &simpleline_SetDefaultSpecialProperty;
    case OT_FREE_PAINT:
        return &freepaint_SetDefaultSpecialProperty;
    case OT_CHEMICAL:
        return &chemical_SetDefaultSpecialProperty;
    case OT_MATH:
    case OT_BEZIER_PEN:
        return &math_SetDefaultSpecialProperty;
    case OT_PHYSICAL:
        return &physical_SetDefaultSpecialProperty;
    default:
        return nullptr;
    }
}

// Null before the framework exists or when it has no sink; callers must check it before notifying.
IFrameworkNotify *notifySink()
{
    IFramework *framework = GetFramework();
    return framework ? framework->getNotify() : nullptr;
}

} // namespace

CKVRootObject *createPageObject(int type, int kind, bool isNew, IKvPage *page)
{
    CKVRootObject *object = createOfType(type, kind, isNew, page);
    if (!object) {
        qDebug() << "unknow object" << type;
        return nullptr;
    }
    if (page)
        object->setBelongPage(page);
    // Gives the item an explicit false for the drag flag from the start, for the types that use
    // it. An object without a graphics item is skipped.
    if (isCreationDragKind(type)) {
        if (QGraphicsItem *item = object->GetGraphicsItemPtr())
            item->setData(kItemDataCreationDrag, false);
    }
    return object;
}

QString frameworkPathCallback(unsigned kind)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    switch (kind) {
    case 2:
    case 3:
        return setting->getAiPluginPath();
    case 100:
        return setting->getCommonSkinPath();
    default:
        return setting->getDocDataPath();
    }
}

QVariant frameworkValueCallback(const QString &key)
{
    if (key == QLatin1String("auto_save"))
        return CKVAppSetting::GetInstance()->getAutoSave();
    if (key == QLatin1String("auto_select"))
        return CKVAppSetting::GetInstance()->getAutoSelect();
    return QVariant();
}

void installCrashHandler()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CZoCrashSettingInfo info;
    info.dumpFolder = setting->getTempCachePath(false);
    info.terminalCode = setting->getTerminalCode();
    info.uploadUrl = setting->getBackEndUrl() + QStringLiteral("/api/v1/log/clientlog");
    info.product = QStringLiteral("16");
    info.version = QStringLiteral("brumelle") + setting->getSoftWareVersion();
    info.cpuInfo = setting->getCpuInfo();
    info.sysInfo = setting->getSysInfo();
    // A failure is only logged; start-up goes on without the reporter.
    if (!CZoCrashHandler::init(info))
        qDebug() << "crash reporter not installed";
}

CKVRootObject *CKvCallback::createObject(int type, unsigned kind, bool isNew, IKvPage *page)
{
    CKVRootObject *object = createPageObject(type, int(kind), isNew, page);
    if (object) {
        if (IFrameworkNotify *sink = notifySink())
            sink->onObjectCreated(object, 0, nullptr);
    }
    return object;
}

// Loads through createFromStream and hands out the graphics item instead of the object.
bool CKvCallback::createItemFromStream(int type, unsigned kind, QDataStream &stream, QGraphicsItem **item,
                                       IKvPage *page)
{
    // Cleared first because createFromStream can return true without an object; the caller must
    // test the item, not only the result.
    if (item)
        *item = nullptr;
    CKVRootObject *object = nullptr;
    const bool result = createFromStream(type, kind, stream, &object, page);
    // The item is also set when loading failed, since createFromStream hands the object back in
    // that case too.
    if (object && item)
        *item = object->GetGraphicsItemPtr();
    return result;
}

bool CKvCallback::setDefaultSpecialProperty(int type, int id, QDataStream &stream)
{
    const DefaultSetter setter = findDefaultSetter(type);
    // Without a setter the stream is left unread.
    return setter && setter(id, stream);
}

int CKvCallback::toolToObjectType(int operationCode)
{
    for (const ToolEntry &entry : kToolTypes) {
        if (entry.operationCode == operationCode)
            return entry.objectType;
    }
    return OT_NO_OBJECT;
}

// Creates an object, loads the JSON into it and reports it as added. It returns false for an
// unknown type, a placeholder or JSON the object rejects; in those cases item is not written.
bool CKvCallback::createFromJson(int type, unsigned kind, QJsonObject &json, QGraphicsItem **item,
                                 IKvPage *page)
{
    CKVRootObject *object = createPageObject(type, int(kind), true, page);
    if (!object)
        return false;
    // A placeholder cannot keep what the JSON says.
    if (FramedRecordIO::isPlaceholder(object)) {
        object->Release();
        return false;
    }
    // Creation is finished before the JSON is loaded, and only if the constructor has not done so
    // already.
    if (!object->isCreateFinished())
        object->onCreateFinished(false);
    if (page)
        object->setBelongPage(page);
    if (!object->loadJson(json)) {
        object->Release();
        return false;
    }
    if (item)
        *item = object->GetGraphicsItemPtr();
    // Comes last, so the sink sees the object with its content loaded.
    if (IFrameworkNotify *sink = notifySink())
        sink->onObjectAdded(object, 0, nullptr);
    return true;
}

// Makes the object as a new one, then reads its record into it. True with a null object means the
// framework keeps the record itself; false means load failed, and the object is still handed back.
bool CKvCallback::createFromStream(int type, unsigned kind, QDataStream &stream, CKVRootObject **object,
                                   IKvPage *page)
{
    if (object)
        *object = nullptr;
    CKVRootObject *created = createPageObject(type, int(kind), true, page);
    // No creator does not fail the caller: the framework keeps the record as it is.
    if (!created)
        return true;
    // Nor does a placeholder made here: the framework's own keeps the record whole.
    if (FramedRecordIO::isPlaceholder(created)) {
        created->Release();
        return true;
    }

    // A loaded object keeps the id it got at construction, never a stored one.
    const qint64 constructionId = created->getObjId();
    if (page)
        created->setBelongPage(page);
    // Every kind reads its own payload, the slice object included: an object
    // handed back with its record unread would save without its content.
    const bool loaded = created->load(stream);
    // Undoes any id that load took from the record: an object constructed with id 7 whose record
    // says 3 has id 7 again afterwards.
    created->setObjId(constructionId);
    // The caller takes over the object, loaded or not. If no pointer was passed, nobody could
    // release it later, so it is released here.
    if (object)
        *object = created;
    else
        created->Release();
    return loaded;
}
