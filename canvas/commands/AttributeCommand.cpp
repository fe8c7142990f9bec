/*
 * Undoes and redoes a change to an object's attribute map. The constructors store the object's key
 * and both maps as bytes without changing the object; undo and redo pass one of these snapshots to
 * apply, which finds the object by key and sets the unpacked map on it.
 */
#include "canvas/commands/AttributeCommand.h"

#include "canvas/commands/OtherParamCommand.h"

#include <framework/KVRootObject.h>

#include <QDataStream>

namespace {

QByteArray pack(const QVariantMap &attributes)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << attributes;
    return bytes;
}

} // namespace

CAttributeCommand::CAttributeCommand(CKVRootObject *object, const QVariantMap &newAttributes,
                                     const QVariantMap &oldAttributes, QUndoCommand *parent)
    : CWbUndoCmd(parent)
{
    setText(QStringLiteral("IDS_IMAGE_ADJUST_ATTRIBUTE"));
    if (!object)
        return;
    m_key = object->getObjectKey();
    m_oldAttributes = pack(oldAttributes);
    m_newAttributes = pack(newAttributes);
}

CAttributeCommand::CAttributeCommand(CKVRootObject *object, const QVariantMap &newAttributes, QUndoCommand *parent)
    : CWbUndoCmd(parent)
{
    setText(QStringLiteral("IDS_IMAGE_ADJUST_ATTRIBUTE"));
    if (!object)
        return;
    QVariantMap current;
    // The old state is read here, so build the command before changing the object, or undo would
    // restore the changed values.
    object->getAllAttributes(current);
    m_key = object->getObjectKey();
    m_oldAttributes = pack(current);
    m_newAttributes = pack(newAttributes);
}

CAttributeCommand::~CAttributeCommand() = default;

void CAttributeCommand::undo()
{
    apply(m_oldAttributes);
}

void CAttributeCommand::redo()
{
    apply(m_newAttributes);
}

void CAttributeCommand::apply(const QByteArray &attributes)
{
    CKVRootObject *obj = COtherParamCommand::findObject(m_key);
    // When the key finds no object, undo and redo do nothing.
    if (!obj)
        return;
    QVariantMap map;
    QDataStream in(attributes);
    in >> map;
    obj->setAllAttributes(map, false);
}
